#pragma once

#include <vector>

#include <QString>

#include "app/prefs/KnownPasswords.h"

// Password list files, in which users hand known passwords to each other: a root element "passwords"
// with one "password" element per entry, its description in "desc". The program writes no password
// in the clear: an entry's "key" holds its verifier (PasswordVerifier.h), which recognises the
// password and cannot be turned back into it. Reading also takes the older form, whose "id" held the
// password as typed; only its digest is kept. Attributes may also be given as child elements of the
// same name holding text.

// Written as UTF-8 after its byte-order mark (bUtf8), or in the system's 8-bit encoding. Entries
// without a password are left out. False when the file cannot be written.
bool ExportPasswordsXml(const QString& strPath, const std::vector<SKnownPassword>& aEntries, bool bUtf8);

enum class EPasswordListRead
{
    ok,
    cannotOpen,
    notAList, // not well formed, another root, a document type with entities
    tooLarge  // past the size, entry, text or work limits below
};

// Limits that keep a damaged or hostile file from filling memory or making the program derive keys
// for minutes: the file, the number of entries, the length of a text, and the rounds of all the keys
// together (those of the entries of a full list of new keys).
constexpr qint64 kMaxPasswordListBytes = 1 << 20;
constexpr int kMaxPasswordListEntries = 256;
constexpr int kMaxPasswordListText = 1024;
constexpr quint64 kMaxPasswordListRounds =
    quint64(kMaxPasswordListEntries) * CPasswordVerifier::kDefaultRounds;

// Reads a list: decoded by its byte-order mark (UTF-16LE, UTF-8, else the system's 8-bit encoding);
// entries without a password are passed over. Anything but ok leaves aEntries empty.
EPasswordListRead ImportPasswordsXml(const QString& strPath, std::vector<SKnownPassword>& aEntries);
// The same for the file's bytes.
EPasswordListRead ParsePasswordsXml(const QByteArray& bytes, std::vector<SKnownPassword>& aEntries);
// What the user is told when a list cannot be imported (empty for ok).
QString DescribePasswordListRead(EPasswordListRead nResult, const QString& strPath);
