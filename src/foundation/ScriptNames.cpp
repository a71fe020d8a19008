#include "foundation/ScriptNames.h"

#include <array>

#include <QStringList>

#include "foundation/ServiceSlot.h"

namespace
{
CServiceSlot<IScriptWordLists> s_wordLists;

bool IsScriptKeyword(const QString& str)
{
    return s_wordLists.Get() && s_wordLists->IsScriptKeyword(str);
}
bool IsReservedWord(const QString& str)
{
    return s_wordLists.Get() && s_wordLists->IsReservedWord(str);
}
bool IsStatementWord(const QString& str)
{
    return s_wordLists.Get() && s_wordLists->IsStatementWord(str);
}
bool IsKnownPropertyName(const QString& str)
{
    return s_wordLists.Get() && s_wordLists->IsKnownPropertyName(str);
}

constexpr std::array<const char*, kSwfPropertyCount> kPropertyNames = {
    "x",          "y",     "xscale",      "yscale",    "currentframe", "totalframes",  "alpha",
    "visible",    "width", "height",      "rotation",  "target",       "framesloaded", "name",
    "droptarget", "url",   "highquality", "focusrect", "soundbuftime", "quality",      "xmouse",
    "ymouse"};

bool EqualsNoCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool StartsNoCase(const QString& a, const char* b)
{
    return a.startsWith(QLatin1String(b), Qt::CaseInsensitive);
}

bool IsIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

bool IsIdentifierPart(QChar c)
{
    return IsIdentifierStart(c) || c.isDigit();
}

// Makes one path component valid by the rules the caller chose.
QString ValidPart(const QString& strPart, bool bInstanceNames)
{
    return bInstanceNames ? MakeValidInstanceName(strPart) : MakeValidMemberName(strPart);
}
} // namespace

IScriptWordLists* SetScriptWordLists(IScriptWordLists* pLists)
{
    return s_wordLists.Install(pLists);
}

// ---- SWF properties ----

bool IsSwfPropertySettable(int nIndex, int nSwfVersion)
{
    switch (nIndex)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 13:
    case 16:
    case 17:
    case 18:
        return true;
    case 8:
    case 9:
    case 19: // _width, _height and _quality became settable with SWF 5
        return nSwfVersion >= 5;
    default:
        return false;
    }
}

bool IsSwfPropertyNumeric(int nIndex)
{
    return (nIndex >= 0 && nIndex <= 6) || nIndex == 8 || nIndex == 9 || nIndex == 10 || nIndex == 12 ||
           nIndex == 18 || nIndex == 20 || nIndex == 21;
}

bool IsSwfPropertyBoolean(int nIndex)
{
    return nIndex == 7 || nIndex == 16 || nIndex == 17;
}

int GetSwfPropertyIndex(const QString& strName)
{
    if (!strName.startsWith(u'_'))
    {
        return -1;
    }
    const QString strBare = strName.mid(1);
    for (int i = 0; i < kSwfPropertyCount; ++i)
    {
        if (EqualsNoCase(strBare, kPropertyNames[i]))
        {
            return i;
        }
    }
    return -1;
}

int GetSwfPropertyIndexOfName(const QString& strName)
{
    if (strName.startsWith(u'_'))
    {
        return GetSwfPropertyIndex(strName);
    }
    if (strName.toLower() != strName)
    {
        return -1;
    }
    return GetSwfPropertyIndex(u'_' + strName);
}

QString GetSwfPropertyNameByIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= kSwfPropertyCount)
    {
        return {};
    }
    return QString::fromLatin1(kPropertyNames[nIndex]);
}

QString GetSwfPropertyName(int nIndex)
{
    return u'_' + GetSwfPropertyNameByIndex(nIndex);
}

// ---- Identifiers and names ----

QString MakeValidIdentifier(const QString& strText)
{
    QString str = strText.trimmed();
    if (str.isEmpty())
    {
        return QStringLiteral("_");
    }
    if (!IsIdentifierStart(str[0]))
    {
        str.prepend(u'_');
    }
    for (QChar& c : str)
    {
        if (!IsIdentifierPart(c))
        {
            c = u'_';
        }
    }
    return str;
}

QString MakeValidInstanceName(const QString& strText)
{
    QString str = MakeValidIdentifier(strText);
    const bool bPathWord = EqualsNoCase(str, "_parent") || EqualsNoCase(str, "_root") ||
                           EqualsNoCase(str, "this") || StartsNoCase(str, "_level");
    if (!bPathWord && IsScriptKeyword(str))
    {
        str += u'_';
    }
    return str;
}

QString MakeValidMemberName(const QString& strText)
{
    QString str = MakeValidIdentifier(strText);
    const bool bAllowed =
        EqualsNoCase(str, "this") || EqualsNoCase(str, "super") || EqualsNoCase(str, "void");
    if (!bAllowed && (IsReservedWord(str) || IsStatementWord(str)))
    {
        str += u'_';
    }
    return str;
}

QString MakeValidVariableName(const QString& strText, bool* pbKnownProperty)
{
    QString str = MakeValidIdentifier(strText);
    bool bKnown = false;
    if (IsScriptKeyword(str))
    {
        str += u'_';
    }
    else if (IsKnownPropertyName(str))
    {
        bKnown = true;
    }
    if (pbKnownProperty)
    {
        *pbKnownProperty = bKnown;
    }
    return str;
}

QString MakeValidIdentifierOrEmpty(const QString& strText)
{
    return strText.isEmpty() ? strText : MakeValidIdentifier(strText);
}

QString MakeValidInstanceNameOrEmpty(const QString& strText)
{
    return strText.isEmpty() ? strText : MakeValidInstanceName(strText);
}

QString MakeValidMemberNameOrEmpty(const QString& strText)
{
    return strText.isEmpty() ? strText : MakeValidMemberName(strText);
}

QString MakeValidVariableNameOrEmpty(const QString& strText, bool* pbKnownProperty)
{
    if (strText.isEmpty())
    {
        if (pbKnownProperty)
        {
            *pbKnownProperty = false;
        }
        return strText;
    }
    return MakeValidVariableName(strText, pbKnownProperty);
}

// ---- Target paths ----

QString SlashPathToDotPath(const QString& strPath, bool bInstanceNames)
{
    QString strRest = strPath.trimmed();
    if (!strRest.contains(u'/') && !strRest.startsWith(u'.'))
    {
        if (strRest.contains(u'.') || strRest.isEmpty())
        {
            return strRest; // already dot syntax
        }
        return ValidPart(strRest, bInstanceNames);
    }
    QString strResult;
    if (strRest.startsWith(u'/'))
    {
        strResult = QStringLiteral("_root");
        strRest.remove(0, 1);
    }
    else if (strRest.startsWith(QLatin1String("..")))
    {
        strResult = QStringLiteral("_parent");
        strRest.remove(0, 2);
    }
    else if (strRest.startsWith(u'.'))
    {
        strRest.remove(0, 1); // "./x" names x itself
    }
    for (const QString& strPart : strRest.split(u'/'))
    {
        if (strPart.isEmpty())
        {
            continue;
        }
        if (!strResult.isEmpty())
        {
            strResult += u'.';
        }
        strResult +=
            strPart == QLatin1String("..") ? QStringLiteral("_parent") : ValidPart(strPart, bInstanceNames);
    }
    return strResult;
}

QString DotPathToSlashPath(const QString& strPath, bool bSanitise)
{
    const QString str = strPath.trimmed();
    const bool bDotSyntax = str.contains(u'.') && !str.contains(u'/') && !str.startsWith(u'.');
    if (!bDotSyntax)
    {
        if (EqualsNoCase(str, "_root"))
        {
            return QStringLiteral("/");
        }
        if (EqualsNoCase(str, "_parent"))
        {
            return QStringLiteral("..");
        }
        if (bSanitise && !str.isEmpty() && !str.contains(u'/') && !str.startsWith(u'.'))
        {
            return MakeValidMemberName(str);
        }
        return str;
    }
    QString strResult;
    for (const QString& strPart : str.split(u'.'))
    {
        QString strName = strPart;
        if (EqualsNoCase(strPart, "_root"))
        {
            strResult = QStringLiteral("/");
            continue;
        }
        if (EqualsNoCase(strPart, "_parent"))
        {
            strName = QStringLiteral("..");
        }
        else if (bSanitise && !strPart.isEmpty())
        {
            strName = MakeValidMemberName(strPart);
        }
        if (strName.isEmpty())
        {
            continue;
        }
        if (!strResult.isEmpty() && !strResult.endsWith(u'/'))
        {
            strResult += u'/';
        }
        strResult += strName;
    }
    return strResult;
}

QString ToSlashTargetPath(const QString& strPath)
{
    QString str = DotPathToSlashPath(strPath, true);
    if (str == QLatin1String("./") || str == QLatin1String("."))
    {
        return {};
    }
    if (str.size() >= 2 && str.endsWith(u'/'))
    {
        str.chop(1);
    }
    return str;
}

QString ToDotTargetPath(const QString& strPath)
{
    QString str = SlashPathToDotPath(strPath, false);
    if (str.size() >= 2 && str.endsWith(u'.'))
    {
        str.chop(1);
    }
    return str;
}

QString JoinTargetPath(const QString& strBase, const QString& strPath, QChar chSeparator)
{
    QString strResult;
    if (strPath.isEmpty())
    {
        strResult = strBase;
    }
    else if (strBase.isEmpty())
    {
        strResult = strPath;
    }
    else if (strPath.startsWith(chSeparator))
    {
        // An absolute path starts again from the root, which is the level the base names, if any.
        if (StartsNoCase(strBase, "_level"))
        {
            const qsizetype nCut = strBase.indexOf(chSeparator);
            strResult = nCut < 0 ? strBase : strBase.left(nCut);
        }
        strResult += strPath;
    }
    else
    {
        strResult = strBase;
        if (!strResult.endsWith(chSeparator))
        {
            strResult += chSeparator;
        }
        strResult += strPath;
    }
    if (chSeparator == u'/')
    {
        return ToSlashTargetPath(strResult);
    }
    if (chSeparator == u'.')
    {
        return ToDotTargetPath(strResult);
    }
    return strResult;
}

QString ToVariablePath(const QString& strPath)
{
    const QString str = ToSlashTargetPath(strPath);
    const qsizetype nLast = str.lastIndexOf(u'/');
    if (nLast < 0)
    {
        return str;
    }
    return str.left(nLast) + (nLast == 0 ? QStringLiteral("/:") : QStringLiteral(":")) + str.mid(nLast + 1);
}

QString MakeVariablePath(const QString& strTarget, const QString& strVariable)
{
    if (strTarget.isEmpty())
    {
        return strVariable;
    }
    return ToSlashTargetPath(strTarget) + u':' + strVariable;
}

QString MakeVariablePath(const QString& strTarget, int nVariable)
{
    return MakeVariablePath(strTarget, QString::number(nVariable));
}

// ---- Literals ----

QString QuoteScriptString(const QString& strText)
{
    QString str = strText;
    // Already escaped quotes are taken back first, so that they are not escaped twice below.
    str.replace(QLatin1String("\\\""), QLatin1String("\""));
    str.replace(QLatin1String("\\'"), QLatin1String("'"));
    str.replace(u'\\', QLatin1String("\\\\"));
    static const struct
    {
        char16_t c;
        const char* escape;
    } kEscapes[] = {{u'\a', "\\a"}, {u'\b', "\\b"}, {u'\f', "\\f"}, {u'\n', "\\n"},
                    {u'\r', "\\r"}, {u'\t', "\\t"}, {u'\v', "\\v"}};
    for (const auto& e : kEscapes)
    {
        str.replace(QChar(e.c), QLatin1String(e.escape));
    }
    if (!str.contains(u'"'))
    {
        return u'"' + str + u'"';
    }
    if (!str.contains(u'\''))
    {
        return u'\'' + str + u'\'';
    }
    str.replace(u'"', QLatin1String("\\\""));
    return u'"' + str + u'"';
}
