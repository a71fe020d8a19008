#include "Profile.h"

#include <memory>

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
    s->sync();
    return s->status() == QSettings::NoError;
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
    s->sync();
    return s->status() == QSettings::NoError;
}

QByteArray GetBinary(const QString& strSection, const QString& strEntry)
{
    return Open()->value(Key(strSection, strEntry)).toByteArray();
}

bool WriteBinary(const QString& strSection, const QString& strEntry, const QByteArray& data)
{
    auto s = Open();
    s->setValue(Key(strSection, strEntry), data);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool Contains(const QString& strSection, const QString& strEntry)
{
    return Open()->contains(Key(strSection, strEntry));
}

void Remove(const QString& strSection, const QString& strEntry)
{
    auto s = Open();
    s->remove(strEntry.isEmpty() ? strSection : Key(strSection, strEntry));
    s->sync();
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
