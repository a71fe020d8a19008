#include "KVGlobalFunctions.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "KVBuiltIns.h"
#include "KVClasses.h"
#include "KVFileAccess.h"
#include "KVGlobal.h"
#include "KVHostServices.h"
#include "KVObject.h"
#include "KVRunLimits.h"
#include "KVScope.h"
#include "foundation/Folders.h"
#include "foundation/StdioFileEx.h"

namespace
{
using Arguments = std::vector<CKVValue>;

bool IsOneOf(const QString& strName, std::initializer_list<const char*> aNames)
{
    return std::any_of(aNames.begin(), aNames.end(),
                       [&](const char* p) { return strName == QLatin1String(p); });
}

const std::initializer_list<const char*> kMathNames = {
    "abs",       "acos",        "acosdeg", "approach", "asin", "asindeg", "atan",    "atandeg",  "atan2",
    "atan2deg",  "chance",      "ceil",    "clamp",    "cos",  "cosdeg",  "degrees", "distance", "distancesq",
    "exp",       "floor",       "log",     "log10",    "max",  "min",     "pow",     "radians",  "random",
    "randomInt", "randomRange", "round",   "sign",     "sin",  "sindeg",  "sqrt",    "tan",      "tandeg"};

const std::initializer_list<const char*> kStringMethodNames = {
    "charAt", "charCodeAt", "concat", "indexOf",     "lastIndexOf", "length", "mblength", "mbord",
    "ord",    "slice",      "substr", "toLowerCase", "toUpperCase", "trim",   "trimLeft", "trimRight"};

// ---- Numbers from text ----

// The number at the start of a text (blanks, a sign, digits, a fraction and an exponent), as the
// run-time library reads it in the C locale; nUsed receives how many characters it took (0 when
// none).
double ReadNumberPrefix(const QString& s, qsizetype& nUsed)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r')))
    {
        ++i;
    }
    const qsizetype nStart = i;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
    {
        ++i;
    }
    auto digits = [&]
    {
        const qsizetype nFrom = i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
        {
            ++i;
        }
        return i - nFrom;
    };
    qsizetype nDigits = digits();
    if (i < n && s[i] == u'.')
    {
        ++i;
        nDigits += digits();
    }
    if (nDigits == 0)
    {
        nUsed = 0;
        return 0.0;
    }
    const qsizetype nMantissaEnd = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E'))
    {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
        {
            ++i;
        }
        if (digits() == 0)
        {
            i = nMantissaEnd;
        }
    }
    nUsed = i;
    return QLocale::c().toDouble(s.mid(nStart, i - nStart));
}

CKVValue IsNaN(const CKVValue& v)
{
    if (std::isnan(v.ToNumber()))
    {
        return CKVValue(true);
    }
    const QString s = v.ToString();
    qsizetype nUsed = 0;
    const double d = ReadNumberPrefix(s, nUsed);
    return CKVValue(nUsed != s.size() || std::isnan(d));
}

CKVValue IsFinite(const CKVValue& v)
{
    if (std::isfinite(v.ToNumber()))
    {
        return CKVValue(true);
    }
    const QString s = v.ToString();
    qsizetype nUsed = 0;
    const double d = ReadNumberPrefix(s, nUsed);
    return CKVValue(nUsed == s.size() ? false : bool(std::isfinite(d)));
}

// Reads digits of a radix from the start of a text as far as they go.
qint64 ReadDigits(const QString& s, int nRadix)
{
    qint64 n = 0;
    for (QChar c : s)
    {
        const int nDigit = c.isDigit()                                    ? c.digitValue()
                           : (c.toLower() >= u'a' && c.toLower() <= u'z') ? c.toLower().unicode() - u'a' + 10
                                                                          : 99;
        if (nDigit >= nRadix || n > (qint64(1) << 40))
        {
            break;
        }
        n = n * nRadix + nDigit;
    }
    return n;
}

CKVValue NumberOf(const CKVValue& v)
{
    if (v.IsNumeric())
    {
        return v;
    }
    if (v.IsString())
    {
        QString s = v.ToString();
        int nSign = 1;
        while (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-'))
        {
            nSign = s[0] == u'-' ? -nSign : nSign;
            s.remove(0, 1);
        }
        if (s.startsWith(u'0'))
        {
            if (s.size() > 1 && (s[1] == u'x' || s[1] == u'X') && !s.contains(u'.'))
            {
                return CKVValue(int(nSign * ReadDigits(s.mid(2), 16)));
            }
            if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'E'))
            {
                return CKVValue(int(nSign * ReadDigits(s.mid(1), 8)));
            }
        }
    }
    return CKVValue(CKVValue::ComputeNumberStrict(v.ToString()));
}

CKVValue IntOf(const CKVValue& v)
{
    if (v.IsNumeric())
    {
        return CKVValue(v.ToInteger());
    }
    return CKVValue(CKVValue(std::trunc(CKVValue::ComputeNumberStrict(v.ToString()))).ToInteger());
}

// ---- Files ----

QString ReadTextFile(CKVScope* pScope, const QString& strPath)
{
    if (strPath.isEmpty() || !QFileInfo::exists(strPath))
    {
        return QString();
    }
    if (!MayKVScriptRead(pScope, strPath))
    {
        ReportKVFileRefused(strPath);
        return QString();
    }
    // Even a file the script may read can be too large for a text of the runtime.
    if (QFileInfo(strPath).size() > int64_t(kMaxKVText))
    {
        RefuseKVGrowth();
        return QString();
    }
    CStdioFileEx file;
    if (strPath.isEmpty() || !file.Open(strPath, CFile::modeRead | CStdioFileEx::typeText))
    {
        return QString();
    }
    QString strText;
    QString strLine;
    while (file.ReadString(strLine))
    {
        strText += strLine;
    }
    return strText;
}

void WriteTextFile(CKVScope* pScope, const QString& strPath, const QString& strText)
{
    if (!strPath.isEmpty() && !MayKVScriptWrite(pScope, strPath))
    {
        ReportKVFileRefused(strPath);
        return;
    }
    CStdioFileEx file;
    file.m_nEncoding = CStdioFileEx::ENCODING_UTF8;
    if (!strPath.isEmpty() &&
        file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CStdioFileEx::typeText))
    {
        file.WriteString(strText);
        file.Close();
    }
}

// name=value pairs separated by "&"; names are a letter or "_" and then letters, digits and "_";
// values are taken raw up to the next "&".
CKVValue ReadVars(CKVScope* pScope, const QString& strPath)
{
    const QString s = ReadTextFile(pScope, strPath);
    KVObjectHandle object = MakeKVObject(new CKVObjectBase(pScope ? pScope->m_pGlobal : nullptr));
    auto isNameStart = [](QChar c)
    { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    auto isNamePart = [&](QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9'); };
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n)
    {
        while (i < n && !isNameStart(s[i]))
        {
            ++i;
        }
        const qsizetype nNameStart = i;
        while (i < n && isNamePart(s[i]))
        {
            ++i;
        }
        const QString strName = s.mid(nNameStart, i - nNameStart);
        while (i < n && s[i] != u'=')
        {
            ++i;
        }
        i = std::min(i + 1, n);
        const qsizetype nValueStart = i;
        while (i < n && s[i] != u'&')
        {
            ++i;
        }
        const QString strValue = s.mid(nValueStart, i - nValueStart);
        if (!strName.isEmpty())
        {
            object->SetProperty(strName, CKVValue(strValue), false);
        }
        ++i;
    }
    return CKVValue(object);
}

// Each pair on a line of its own: "&name=value&". The text file's writer ends lines with CR LF
// itself, so the pairs end with a line feed alone (a CR of ours would come out doubled).
void WriteVars(CKVScope* pScope, const QString& strPath, CKVValue v)
{
    QStringList aNames;
    v.GetPropertyNames(aNames);
    std::sort(aNames.begin(), aNames.end());
    QString strText;
    for (const QString& strName : aNames)
    {
        strText += u'&' + strName + u'=' + v.GetMember(strName, false).ToString() + QStringLiteral("&\n");
    }
    WriteTextFile(pScope, strPath, strText);
}

// A new folder of the program's temporary folder (emptied when the last run ends, even after a run that
// crashed), named "TMP" and random characters, made with the owner's permissions only, so that no other
// user can guess or claim it first. Empty on failure.
QString CreateTemporaryFolder()
{
    QTemporaryDir folder(ProgramTempFolder() + QStringLiteral("TMPXXXXXX"));
    if (!folder.isValid())
    {
        return QString();
    }
    folder.setAutoRemove(false);
    AddKVTemporaryFolder(folder.path());
    return folder.path() + u'/';
}

// ---- The functions of their own ----

CKVValue Conversion(const QString& strName, const Arguments& a, bool& bFound)
{
    bFound = true;
    const CKVValue v = a.empty() ? CKVValue() : a[0];
    if (strName == QLatin1String("Boolean"))
    {
        return a.empty() ? CKVValue() : CKVValue(v.ToBoolean());
    }
    if (strName == QLatin1String("int"))
    {
        return a.empty() ? CKVValue() : IntOf(v);
    }
    if (strName == QLatin1String("isNaN"))
    {
        return a.empty() ? CKVValue() : IsNaN(v);
    }
    if (strName == QLatin1String("isFinite"))
    {
        return a.empty() ? CKVValue() : IsFinite(v);
    }
    if (strName == QLatin1String("Number"))
    {
        return a.empty() ? CKVValue() : NumberOf(v);
    }
    if (strName == QLatin1String("parseFloat"))
    {
        return a.empty()       ? CKVValue()
               : v.IsNumeric() ? v
                               : CKVValue(CKVValue::ComputeNumberLoose(v.ToString()));
    }
    if (strName == QLatin1String("parseInt"))
    {
        if (a.empty())
        {
            return CKVValue();
        }
        return CKVValue(a.size() == 1 ? ParseScriptIntegerWithPrefix(v.ToString())
                                      : ParseScriptIntegerInRadix(v.ToString(), a[1].ToInteger()));
    }
    if (strName == QLatin1String("String") || strName == QLatin1String("targetPath"))
    {
        return a.empty() ? CKVValue() : CKVValue(v.ToString());
    }
    bFound = false;
    return CKVValue();
}

CKVValue FileFunction(CKVScope* pScope, const QString& strName, Arguments& a, bool& bFound)
{
    bFound = true;
    const size_t n = a.size();
    auto text = [&](size_t i) { return a[i].ToString(); };
    IKVHostServices& host = GetKVHostServices();
    if (strName == QLatin1String("readTextFile"))
    {
        return CKVValue(n == 0 ? QString() : ReadTextFile(pScope, text(0)));
    }
    if (strName == QLatin1String("writeTextFile"))
    {
        if (n < 2)
        {
            return CKVValue(QString());
        }
        WriteTextFile(pScope, text(0), text(1));
        return CKVValue(text(1));
    }
    if (strName == QLatin1String("readVars"))
    {
        return n == 0 ? CKVValue() : ReadVars(pScope, text(0));
    }
    if (strName == QLatin1String("writeVars"))
    {
        if (n < 2)
        {
            return CKVValue();
        }
        WriteVars(pScope, text(0), a[1]);
        return a[1];
    }
    if (strName == QLatin1String("createTemporaryFolder"))
    {
        return CKVValue(CreateTemporaryFolder());
    }
    if (strName == QLatin1String("makeThumbnail"))
    {
        const QString strSource = n > 0 ? text(0) : QString();
        const QString strDestination = n > 1 ? text(1) : strSource;
        if (!QFileInfo::exists(strSource))
        {
            return CKVValue(false);
        }
        if (!MayKVScriptRead(pScope, strSource) || !MayKVScriptWrite(pScope, strDestination))
        {
            ReportKVFileRefused(MayKVScriptRead(pScope, strSource) ? strDestination : strSource);
            return CKVValue(false);
        }
        return CKVValue(host.MakeThumbnail(strSource, strDestination, n > 2 ? a[2].ToInteger() : 32,
                                           n > 3 ? a[3].ToInteger() : 100));
    }
    const bool bLauncher =
        IsOneOf(strName, {"shellOpen", "shellEdit", "shellExplore", "openInPlayer", "openInBrowser"});
    if (n == 0 || (bLauncher && !MayKVScriptOpen(pScope, text(0))))
    {
        // Opening a file with its program runs whatever the file makes that program do.
        if (n > 0)
        {
            ReportKVFileRefused(text(0));
        }
        bFound = bLauncher;
        return CKVValue();
    }
    if (strName == QLatin1String("shellOpen"))
    {
        host.ShellOpen(text(0), n > 1 ? text(1) : QString());
    }
    else if (strName == QLatin1String("shellEdit"))
    {
        host.ShellEdit(text(0));
    }
    else if (strName == QLatin1String("shellExplore"))
    {
        host.ShellExplore(text(0));
    }
    else if (strName == QLatin1String("openInPlayer"))
    {
        host.OpenInPlayer(text(0), n > 1 ? a[1].ToInteger() : -1);
    }
    else if (strName == QLatin1String("openInBrowser"))
    {
        host.OpenInBrowser(text(0));
    }
    else
    {
        bFound = false;
    }
    return CKVValue();
}

CKVValue OwnFunction(CKVScope* pScope, const QString& strName, Arguments& a, bool& bFound)
{
    CKVValue result = Conversion(strName, a, bFound);
    if (bFound)
    {
        return result;
    }
    bFound = true;
    if (strName == QLatin1String("toString"))
    {
        if (a.empty())
        {
            return CKVValue();
        }
        Arguments aRest(a.begin() + 1, a.end());
        return a[0].CallMethod(pScope, QStringLiteral("toString"), aRest);
    }
    if (strName == QLatin1String("getTimer"))
    {
        return CKVValue(KVMillisecondsSinceStart());
    }
    if (strName == QLatin1String("getVersion"))
    {
        return CKVValue(u"BRIVO 4,0,0,0");
    }
    if (strName == QLatin1String("new"))
    {
        auto* pClass = a.empty() ? nullptr : dynamic_cast<CKVObject*>(a[0].GetObjectPointer());
        const KVObjectHandle instance =
            pClass && pClass->IsFunction() ? pClass->Construct() : KVObjectHandle();
        return instance.Get() ? CKVValue(instance) : CKVValue();
    }
    return FileFunction(pScope, strName, a, bFound);
}
} // namespace

CKVValue CallGlobalFunction(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs)
{
    static bool s_bBusy = false;
    CKVReentrancyGuard guard(s_bBusy);
    if (!guard.Entered())
    {
        return CKVValue();
    }
    if (IsOneOf(strName, kMathNames))
    {
        return MathFunction(strName, aArgs);
    }
    if (strName == QLatin1String("ticks"))
    {
        return CKVValue(KVMillisecondsSinceStart());
    }
    if (IsOneOf(strName, {"chr", "fromCharCode", "substring", "mbchr"}))
    {
        return StringClassFunction(strName, aArgs);
    }
    if (IsOneOf(strName, kStringMethodNames))
    {
        if (aArgs.empty())
        {
            throw CKVInvalidArgument(strName);
        }
        const CKVValue subject = aArgs[0];
        std::vector<CKVValue> aRest(aArgs.begin() + 1, aArgs.end());
        return subject.CallMethod(pScope, strName, aRest);
    }
    bool bFound = false;
    CKVValue result = OwnFunction(pScope, strName, aArgs, bFound);
    if (bFound)
    {
        return result;
    }
    return pScope ? pScope->CallFunction(strName, aArgs) : CKVValue();
}
