// The FileSpec class functions: paths split into drive (C:), directory (\dir\sub\), name and
// extension (.txt), read or changed part by part and joined again. Scripts written for the
// program's paths use backslashes; slashes are read as separators too. Nothing touches the file
// system.
#include "KVClasses.h"

namespace
{
bool IsSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

struct SPathParts
{
    QString strDrive;
    QString strDirectory;
    QString strName;
    QString strExtension;

    explicit SPathParts(const QString& strPath)
    {
        qsizetype nPos = 0;
        if (strPath.size() >= 2 && strPath[1] == u':')
        {
            strDrive = strPath.left(2);
            nPos = 2;
        }
        qsizetype nLastSeparator = -1;
        for (qsizetype i = nPos; i < strPath.size(); ++i)
        {
            if (IsSeparator(strPath[i]))
            {
                nLastSeparator = i;
            }
        }
        if (nLastSeparator >= 0)
        {
            strDirectory = strPath.mid(nPos, nLastSeparator + 1 - nPos);
            nPos = nLastSeparator + 1;
        }
        const QString strFile = strPath.mid(nPos);
        const qsizetype nDot = strFile.lastIndexOf(u'.');
        strName = nDot >= 0 ? strFile.left(nDot) : strFile;
        strExtension = nDot >= 0 ? strFile.mid(nDot) : QString();
    }

    QString Full() const { return strDrive + strDirectory + strName + strExtension; }
};

// Slashes become backslashes and a backslash ends the text (an empty text stays empty).
QString NormaliseFolder(const QString& strFolder)
{
    QString str = strFolder;
    str.replace(u'/', u'\\');
    if (!str.isEmpty() && !str.endsWith(u'\\'))
    {
        str += u'\\';
    }
    return str;
}

QString MakeAbsolute(const QString& strPath, const QString& strFolderIn)
{
    const SPathParts path(strPath);
    if (!path.strDrive.isEmpty() || (!strPath.isEmpty() && IsSeparator(strPath[0])))
    {
        return strPath; // an absolute path keeps its own folder
    }
    QString strFolder = NormaliseFolder(strFolderIn);
    QString strRest = strPath;
    while (strRest.startsWith(QLatin1String("..\\")) || strRest.startsWith(QLatin1String("../")))
    {
        strRest.remove(0, 3);
        const qsizetype nUp = strFolder.lastIndexOf(u'\\', strFolder.size() - 2);
        if (nUp >= 0)
        {
            strFolder.truncate(nUp + 1);
        }
    }
    return strFolder + strRest;
}

QString MakeRelative(const QString& strPath, const QString& strFolderIn)
{
    const QString strFolder = NormaliseFolder(strFolderIn);
    const SPathParts path(strPath);
    const QString strDriveAndPath = path.strDrive + path.strDirectory;
    if (!strPath.isEmpty() && !strFolder.isEmpty() && !strDriveAndPath.isEmpty() &&
        strDriveAndPath.startsWith(strFolder, Qt::CaseInsensitive))
    {
        return strPath.mid(strFolder.size());
    }
    return strPath;
}

QString Get(const QString& strName, const SPathParts& p, bool& bFound)
{
    bFound = true;
    if (strName == QLatin1String("getDrive"))
    {
        return p.strDrive;
    }
    if (strName == QLatin1String("getPath"))
    {
        return p.strDirectory;
    }
    if (strName == QLatin1String("getDriveAndPath"))
    {
        return p.strDrive + p.strDirectory;
    }
    if (strName == QLatin1String("getName"))
    {
        return p.strName;
    }
    if (strName == QLatin1String("getExtension"))
    {
        return p.strExtension;
    }
    if (strName == QLatin1String("getNameAndExtension"))
    {
        return p.strName + p.strExtension;
    }
    if (strName == QLatin1String("getDrivePathAndName"))
    {
        return p.strDrive + p.strDirectory + p.strName;
    }
    bFound = false;
    return QString();
}

// One setter without its IfUndefined condition; false for names that are no setter.
bool Set(const QString& strSetter, SPathParts& p, const QString& v)
{
    if (strSetter == QLatin1String("setDrive"))
    {
        p.strDrive += v;
    }
    else if (strSetter == QLatin1String("setPath"))
    {
        p.strDirectory = SPathParts(NormaliseFolder(v)).strDirectory;
    }
    else if (strSetter == QLatin1String("setDriveAndPath"))
    {
        const SPathParts folder(NormaliseFolder(v));
        p.strDrive += folder.strDrive;
        p.strDirectory = folder.strDirectory;
    }
    else if (strSetter == QLatin1String("setName"))
    {
        p.strName += v;
    }
    else if (strSetter == QLatin1String("setExtension"))
    {
        p.strExtension = v.isEmpty() || v.startsWith(u'.') ? v : u'.' + v;
    }
    else if (strSetter == QLatin1String("setNameAndExtension"))
    {
        const SPathParts file(v);
        p.strName = file.strName;
        p.strExtension = file.strExtension;
    }
    else
    {
        return false;
    }
    return true;
}

// Whether the parts an IfUndefined setter fills are all empty.
bool PartsUndefined(const QString& strSetter, const SPathParts& p)
{
    if (strSetter == QLatin1String("setDrive"))
    {
        return p.strDrive.isEmpty();
    }
    if (strSetter == QLatin1String("setPath"))
    {
        return p.strDirectory.isEmpty();
    }
    if (strSetter == QLatin1String("setDriveAndPath"))
    {
        return p.strDrive.isEmpty() && p.strDirectory.isEmpty();
    }
    if (strSetter == QLatin1String("setName"))
    {
        return p.strName.isEmpty();
    }
    if (strSetter == QLatin1String("setExtension"))
    {
        return p.strExtension.isEmpty();
    }
    return p.strName.isEmpty() && p.strExtension.isEmpty();
}

CKVValue FileSpecUnguarded(const QString& strName, const std::vector<CKVValue>& a)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const QString strPath = a[0].ToString();
    bool bFound = false;
    const QString strPart = Get(strName, SPathParts(strPath), bFound);
    if (bFound)
    {
        return CKVValue(strPart);
    }
    if (a.size() < 2)
    {
        return CKVValue();
    }
    const QString v = a[1].ToString();
    if (strName == QLatin1String("makeAbsolute"))
    {
        return CKVValue(MakeAbsolute(strPath, v));
    }
    if (strName == QLatin1String("makeRelative"))
    {
        return CKVValue(MakeRelative(strPath, v));
    }
    SPathParts parts(strPath);
    static const QLatin1String kIfUndefined("IfUndefined");
    if (strName.endsWith(kIfUndefined))
    {
        const QString strSetter = strName.chopped(kIfUndefined.size());
        SPathParts probe(strPath);
        if (!Set(strSetter, probe, v))
        {
            return CKVValue();
        }
        return CKVValue(PartsUndefined(strSetter, parts) ? probe.Full() : strPath);
    }
    return Set(strName, parts, v) ? CKVValue(parts.Full()) : CKVValue();
}
} // namespace

CKVValue FileSpecFunction(const QString& strName, const std::vector<CKVValue>& aArgs)
{
    static bool s_bBusy = false;
    CKVReentrancyGuard guard(s_bBusy);
    return guard.Entered() ? FileSpecUnguarded(strName, aArgs) : CKVValue();
}
