#include "Profile.h"

#include <memory>

#include <QFile>
#include <QSettings>

#include "CachedOptions.h"

namespace
{
QString s_strFile;

std::unique_ptr<QSettings> Open()
{
    if (!s_strFile.isEmpty())
    {
        return std::make_unique<QSettings>(s_strFile, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(Profile::kOrganization),
                                       QString::fromLatin1(Profile::kApplication));
}

QString Key(const QString& strSection, const QString& strEntry)
{
    return strSection + u'/' + strEntry;
}

// Writes the settings and leaves the file to its owner alone. QSettings replaces the file through a
// new one that keeps the old one's permissions, so they are set once, after the first write.
bool Sync(QSettings& s)
{
    s.sync();
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QString strFile = s.fileName();
    if (s.status() == QSettings::NoError && (QFile::permissions(strFile) & ~kOwnerOnly) != 0)
    {
        QFile::setPermissions(strFile, kOwnerOnly);
    }
    return s.status() == QSettings::NoError;
}
} // namespace

namespace Profile
{
int GetInt(const QString& strSection, const QString& strEntry, int nDefault)
{
    bool ok = false;
    int v = Open()->value(Key(strSection, strEntry)).toInt(&ok);
    return ok ? v : nDefault;
}

bool WriteInt(const QString& strSection, const QString& strEntry, int nValue)
{
    auto s = Open();
    s->setValue(Key(strSection, strEntry), nValue);
    return Sync(*s);
}

QString GetString(const QString& strSection, const QString& strEntry, const QString& strDefault)
{
    auto s = Open();
    QString key = Key(strSection, strEntry);
    return s->contains(key) ? s->value(key).toString() : strDefault;
}

bool WriteString(const QString& strSection, const QString& strEntry, const QString& strValue)
{
    auto s = Open();
    s->setValue(Key(strSection, strEntry), strValue);
    return Sync(*s);
}

QByteArray GetBinary(const QString& strSection, const QString& strEntry)
{
    return Open()->value(Key(strSection, strEntry)).toByteArray();
}

bool WriteBinary(const QString& strSection, const QString& strEntry, const QByteArray& data)
{
    auto s = Open();
    s->setValue(Key(strSection, strEntry), data);
    return Sync(*s);
}

bool Contains(const QString& strSection, const QString& strEntry)
{
    return Open()->contains(Key(strSection, strEntry));
}

void Remove(const QString& strSection, const QString& strEntry)
{
    auto s = Open();
    s->remove(strEntry.isEmpty() ? strSection : Key(strSection, strEntry));
    Sync(*s);
}

std::map<QString, QString> GetSection(const QString& strSection)
{
    auto s = Open();
    std::map<QString, QString> values;
    s->beginGroup(strSection);
    for (const QString& strKey : s->childKeys())
    {
        values[strKey] = s->value(strKey).toString();
    }
    s->endGroup();
    return values;
}

bool ReplaceSection(const QString& strSection, const std::vector<std::pair<QString, QString>>& aValues)
{
    auto s = Open();
    s->remove(strSection);
    for (const auto& [strEntry, strValue] : aValues)
    {
        s->setValue(Key(strSection, strEntry), strValue);
    }
    return Sync(*s);
}

void SetFile(const QString& strPath)
{
    s_strFile = strPath;
    // Options cached from the other file would hide this one's.
    ResetOptionCache();
}

QString GetFile()
{
    return s_strFile.isEmpty() ? Open()->fileName() : s_strFile;
}
} // namespace Profile
