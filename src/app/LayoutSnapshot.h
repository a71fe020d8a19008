#pragma once

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// A snapshot of a settings section with its subsections: the form in which window layouts are copied
// between the workspace section, the scratch section of a save in progress, and layout files.
struct SProfileValue
{
    enum : int32_t
    {
        TYPE_NONE = -1,
        TYPE_TEXT = 1,
        TYPE_BINARY = 3,
        TYPE_NUMBER = 4
    };
    int32_t nType = TYPE_NONE;
    QByteArray data; // text: UTF-16LE with its terminating zero; number: 32 bits little-endian
    QString strName;
};

struct SProfileKey
{
    QString strName; // empty for the root of a snapshot
    QList<SProfileKey> aSubKeys;
    QList<SProfileValue> aValues;
};

// Reads a section of the settings file into a key record (its name left to the caller); false when a
// value is of a kind a snapshot cannot hold.
bool ReadProfileKey(const QString& strSection, SProfileKey& key);
// Writes a key record into a section: its subsections first, then its values.
bool WriteProfileKey(const QString& strSection, const SProfileKey& key);

// A layout file: one key record, 32-bit little-endian integers and UTF-16LE texts without terminator.
bool WriteKeyRecord(QIODevice& device, const SProfileKey& key);
// False for a damaged or cut-off record (nothing of it is to be used then).
bool ReadKeyRecord(QIODevice& device, SProfileKey& key);
