#pragma once

#include <QByteArray>
#include <QString>

// Per-user settings, kept by section and value name as the program has always named them, in an INI
// file under the company "QMT Holdings" (QSettings).
namespace Profile
{
constexpr const char* kOrganization = "QMT Holdings";
constexpr const char* kApplication = "Brivo Zanth3";

int GetInt(const QString& strSection, const QString& strEntry, int nDefault);
bool WriteInt(const QString& strSection, const QString& strEntry, int nValue);
QString GetString(const QString& strSection, const QString& strEntry, const QString& strDefault = {});
bool WriteString(const QString& strSection, const QString& strEntry, const QString& strValue);
QByteArray GetBinary(const QString& strSection, const QString& strEntry);
bool WriteBinary(const QString& strSection, const QString& strEntry, const QByteArray& data);
bool Contains(const QString& strSection, const QString& strEntry);
void Remove(const QString& strSection, const QString& strEntry = {});

// Uses another settings file (tests, portable runs); an empty path returns to the user's own file.
void SetFile(const QString& strPath);
QString GetFile();
} // namespace Profile
