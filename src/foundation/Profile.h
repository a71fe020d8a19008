#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

// Per-user settings, kept by section and value name as the program has always named them, in an INI
// file under the company "QMT Holdings" (QSettings). The file is readable by its owner only: it holds
// what recognises the user's component passwords.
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
// Every value of a section as text, read in one go.
std::map<QString, QString> GetSection(const QString& strSection);
// Replaces a whole section by these values in one write of the file, so that a failure leaves either
// the old section or the new one.
bool ReplaceSection(const QString& strSection, const std::vector<std::pair<QString, QString>>& aValues);

// Uses another settings file (tests, portable runs); an empty path returns to the user's own file.
void SetFile(const QString& strPath);
QString GetFile();
} // namespace Profile
