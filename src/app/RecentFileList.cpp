#include "app/RecentFileList.h"

#include <QFileInfo>

#include "foundation/Profile.h"

namespace
{
bool IsSep(QChar c)
{
    return c == u'/' || c == u'\\';
}

qsizetype LastSep(const QString& str)
{
    for (qsizetype i = str.size() - 1; i >= 0; --i)
    {
        if (IsSep(str[i]))
        {
            return i;
        }
    }
    return -1;
}

bool SamePath(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
} // namespace

QString AbbreviateRecentPath(const QString& strPath, int nMaxLength, bool bAtLeastName)
{
    if (nMaxLength < 0 || strPath.size() <= nMaxLength)
    {
        return strPath;
    }
    QString strName = strPath.mid(LastSep(strPath) + 1);
    if (strName.size() > nMaxLength)
    {
        return bAtLeastName ? strName : QString();
    }
    // The volume: a drive ("C:"), a server ("//host") or, for a path from the root, nothing.
    qsizetype nVolume = 0;
    if (strPath.size() >= 2 && strPath[1] == u':')
    {
        nVolume = 2;
    }
    else if (strPath.size() >= 2 && IsSep(strPath[0]) && IsSep(strPath[1]))
    {
        qsizetype i = 2;
        while (i < strPath.size() && !IsSep(strPath[i]))
        {
            ++i;
        }
        nVolume = i;
    }
    const QString strVolume = strPath.left(nVolume);
    if (strVolume.size() + 5 + strName.size() > nMaxLength)
    {
        return strName;
    }
    // Drop folders after the volume from the left until volume + "/..." + rest fits.
    QString strRest = strPath.mid(nVolume);
    if (!strRest.isEmpty() && IsSep(strRest[0]))
    {
        strRest.remove(0, 1);
    }
    QChar sep = strPath.contains(u'\\') && !strPath.contains(u'/') ? u'\\' : u'/';
    while (strVolume.size() + 4 + 1 + strRest.size() > nMaxLength)
    {
        qsizetype n = -1;
        for (qsizetype i = 0; i < strRest.size(); ++i)
        {
            if (IsSep(strRest[i]))
            {
                n = i;
                break;
            }
        }
        if (n < 0)
        {
            break;
        }
        strRest = strRest.mid(n + 1);
    }
    return strVolume + sep + QStringLiteral("...") + sep + strRest;
}

CXRecentFileList::CXRecentFileList(const QString& strSection, const QString& strEntryFormat, int nSize,
                                   int nMaxDisplayLength)
    : m_strSection(strSection)
    , m_strEntryFormat(strEntryFormat)
    , m_nSize(nSize)
    , m_nMaxDisplayLength(nMaxDisplayLength)
{
}

QString CXRecentFileList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_aNames.size() ? m_aNames[nIndex] : QString();
}

void CXRecentFileList::Add(const QString& strPath)
{
    if (strPath.isEmpty())
    {
        return;
    }
    for (qsizetype i = 0; i < m_aNames.size(); ++i)
    {
        if (SamePath(m_aNames[i], strPath))
        {
            m_aNames.removeAt(i);
            break;
        }
    }
    m_aNames.prepend(strPath);
    while (m_aNames.size() > m_nSize)
    {
        m_aNames.removeLast();
    }
}

void CXRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_aNames.size())
    {
        m_aNames.removeAt(nIndex);
    }
}

void CXRecentFileList::RemovePath(const QString& strPath)
{
    for (qsizetype i = 0; i < m_aNames.size(); ++i)
    {
        if (SamePath(m_aNames[i], strPath))
        {
            m_aNames.removeAt(i);
            return;
        }
    }
}

void CXRecentFileList::ReadList()
{
    m_aNames.clear();
    for (int i = 0; i < m_nSize; ++i)
    {
        QString str = Profile::GetString(m_strSection, m_strEntryFormat.arg(i + 1));
        if (!str.isEmpty())
        {
            m_aNames.append(str);
        }
    }
}

void CXRecentFileList::WriteList() const
{
    for (int i = 0; i < m_nSize; ++i)
    {
        Profile::WriteString(m_strSection, m_strEntryFormat.arg(i + 1), GetAt(i));
    }
}

QString CXRecentFileList::GetDisplayName(int nIndex, const QString& strCurrentDir, bool bAtLeastName) const
{
    QString strPath = GetAt(nIndex);
    if (strPath.isEmpty())
    {
        return QString();
    }
    qsizetype nSep = LastSep(strPath);
    QString strFolder = strPath.left(nSep + 1);
    QString strName = strPath.mid(nSep + 1);
    if (!strCurrentDir.isEmpty())
    {
        QString strCur = strCurrentDir;
        if (!strCur.endsWith(u'/') && !strCur.endsWith(u'\\'))
        {
            strCur += u'/';
        }
        if (strFolder.size() == strCur.size() && strFolder == strCur)
        {
            return strName;
        }
    }
    if (m_nMaxDisplayLength == -1)
    {
        return strPath;
    }
    return AbbreviateRecentPath(strPath, m_nMaxDisplayLength, bAtLeastName);
}

QStringList CXRecentFileList::GetNames(int nMaxLength)
{
    QStringList a;
    int nOld = m_nMaxDisplayLength;
    m_nMaxDisplayLength = nMaxLength;
    for (int i = 0; i < m_nSize; ++i)
    {
        a.append(nMaxLength > 0 ? GetDisplayName(i, QString()) : GetAt(i));
    }
    m_nMaxDisplayLength = nOld;
    return a;
}
