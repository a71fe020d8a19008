// The built-ins that reach outside the movie: URLs, loading and unloading movies and variables,
// JavaScript, fscommand, mail and printing. SWF 4 writes GetURL and GetURL2; SWF 5 and later call the
// player's getURL, loadMovie, loadVariables and unloadMovie.
#include <functional>

#include "ScriptCodegen.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"

namespace
{
// Percent-escapes what a URL cannot carry as it stands (spaces, quotes, controls, non-ASCII as UTF-8),
// keeping the URL's own punctuation.
QString EscapeUrl(const QString& strUrl)
{
    static const char kKeep[] = "-_.!~*'()/:?#[]@!$&+,;=%";
    QString strResult;
    for (const char ch : strUrl.toUtf8())
    {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            (c < 128 && c != 0 && strchr(kKeep, c) != nullptr))
        {
            strResult += QChar(c);
        }
        else
        {
            strResult += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
        }
    }
    return strResult;
}

struct SUrl
{
    CScriptCompileContext& ctx;
    const CSourceText& source;
    const QString& strName;
    const CScriptHandleArray& aArgs;
    // A clip's method form: what makes the clip the target, run right before the final action.
    const std::function<int()>* pBeforeAction = nullptr;

    CSwf& Swf() const { return Out(ctx); }
    bool InTarget() const { return pBeforeAction != nullptr; }
    bool Is(const char* psz) const { return SameName(ctx, strName, psz); }
    size_t Count() const { return aArgs.size(); }
    int Value(size_t i) const { return aArgs[i]->CompileValue(ctx); }
    bool Constant(size_t i) const { return i < aArgs.size() && aArgs[i]->IsConstant(&ctx); }
    QString Text(size_t i) const { return aArgs[i]->EvaluateConstant(ctx).ToString(); }
    // The URL argument, through unescape when the writer's options ask for it (SWF 5 and later).
    int Url(size_t i) const
    {
        int n = Value(i);
        if (!IsSwf4(ctx) && Swf().WantsUnescapedUrls())
        {
            n += Swf().EmitCallFunctionNamed(1, QStringLiteral("unescape"));
        }
        return n;
    }
    int Empty() const { return Swf().PushString(QString()); }
    // GetURL2 takes the URL and the target off the stack and leaves nothing there.
    int GetURL2(uint32_t nFlags) const
    {
        int n = InTarget() ? (*pBeforeAction)() : 0;
        ctx.valuesLeft = 0;
        return n + Swf().EmitGetURL2(nFlags);
    }
};

int RefuseMethod(const SUrl& u)
{
    SetScriptErrorSource(u.source.ToString());
    ErrorExpecting(QStringLiteral("GET or POST"));
    u.ctx.ok = false;
    return 0;
}

// "_level" and the level: one string for a literal, joined at run time otherwise.
int LevelText(const SUrl& u, size_t i)
{
    CSwf& swf = u.Swf();
    if (u.aArgs[i]->IsLiteral())
    {
        return swf.PushString(QStringLiteral("_level") + u.aArgs[i]->GetText());
    }
    int n = swf.PushString(QStringLiteral("_level"));
    n += u.Value(i);
    return n + swf.EmitStringAdd();
}

// The player's function of that name, the URL last pushed (arguments last to first).
int PlayerCall(const SUrl& u, const QString& strFunction)
{
    int n = 0;
    for (size_t i = u.Count(); i > 1; --i)
    {
        n += u.Value(i - 1);
    }
    n += u.Url(0);
    n += u.Swf().EmitCallFunctionNamed(int(u.Count()), strFunction);
    u.ctx.valuesLeft = 1;
    return n;
}

int GetUrl(const SUrl& u)
{
    CSwf& swf = u.Swf();
    if (!IsSwf4(u.ctx))
    {
        return PlayerCall(u, QStringLiteral("getURL"));
    }
    if (u.Count() == 3)
    {
        const int nMethod = ParseGetPostArgument(u.ctx, u.aArgs[2]);
        int n = u.Value(0);
        n += u.Value(1);
        return nMethod < 0 ? n + RefuseMethod(u) : n + u.GetURL2(uint32_t(nMethod));
    }
    if (!u.InTarget() && u.Constant(0) && (u.Count() == 1 || u.Constant(1)))
    {
        return swf.EmitGetURL(u.Text(0), u.Count() == 2 ? u.Text(1) : QString());
    }
    int n = u.Value(0);
    n += u.Count() == 2 ? u.Value(1) : u.Empty();
    return n + u.GetURL2(0);
}

int GetUrlWithMethod(const SUrl& u, bool bPost)
{
    CSwf& swf = u.Swf();
    int n = 0;
    if (!IsSwf4(u.ctx))
    {
        n += swf.PushString(bPost ? QStringLiteral("POST") : QStringLiteral("GET"));
        n += u.Count() == 2 ? u.Value(1) : swf.PushUndefined();
        n += u.Url(0);
        n += swf.EmitCallFunctionNamed(3, QStringLiteral("getURL"));
        u.ctx.valuesLeft = 1;
        return n;
    }
    n += u.Value(0);
    n += u.Count() == 2 ? u.Value(1) : u.Empty();
    return n + u.GetURL2(bPost ? 2 : 1);
}

// loadMovie and loadVariables into the own timeline; the Num forms into a level, the Target forms into
// a clip. nFlags: the load bits added to the method (0x40 where the target is a clip's path, which the
// Target forms need: without it players take the target for a browser window's name).
int Load(const SUrl& u, const QString& strFunction, int nFlags, bool bSecondArgument, bool bLevel)
{
    const size_t nMethodArg = bSecondArgument ? 2 : 1;
    if (!bSecondArgument && !IsSwf4(u.ctx))
    {
        return PlayerCall(u, strFunction);
    }
    int n = bSecondArgument ? u.Url(0) : u.Value(0);
    if (!bSecondArgument)
    {
        n += u.Empty();
    }
    else
    {
        n += bLevel ? LevelText(u, 1) : u.Value(1);
    }
    const int nMethod =
        ParseGetPostArgument(u.ctx, nMethodArg < u.Count() ? u.aArgs[nMethodArg] : CScriptHandle());
    if (nMethod < 0)
    {
        return n + RefuseMethod(u);
    }
    return n + u.GetURL2(uint32_t(nMethod | nFlags));
}

int Unload(const SUrl& u, bool bLevel)
{
    if (u.Count() == 0 && !IsSwf4(u.ctx))
    {
        return CompilePlainCall(u.ctx, u.strName, u.aArgs);
    }
    int n = u.Empty();
    if (u.Count() == 0)
    {
        n += u.Empty();
    }
    else
    {
        n += bLevel ? LevelText(u, 0) : u.Value(0);
    }
    return n + u.GetURL2(0x40);
}

int JavaScript(const SUrl& u)
{
    CSwf& swf = u.Swf();
    if (u.Constant(0))
    {
        const QString strUrl =
            QStringLiteral("javascript:") + u.Text(0).trimmed() + QStringLiteral(";void(0)");
        return swf.EmitGetURL(EscapeUrl(strUrl), QString());
    }
    int n = swf.PushString(QStringLiteral("javascript:"));
    n += u.Value(0);
    n += swf.EmitStringAdd();
    n += swf.PushString(QStringLiteral(";void(0)"));
    n += swf.EmitStringAdd();
    n += u.Empty();
    return n + u.GetURL2(0);
}

int FSCommand(const SUrl& u)
{
    CSwf& swf = u.Swf();
    int n = 0;
    if (u.Constant(0))
    {
        n += swf.PushString(EscapeUrl(QStringLiteral("fscommand:") + u.Text(0).trimmed()));
    }
    else
    {
        n += swf.PushString(QStringLiteral("fscommand:"));
        n += u.Value(0);
        n += swf.EmitStringAdd();
    }
    n += u.Count() == 2 ? u.Value(1) : u.Empty();
    return n + u.GetURL2(0);
}

int FSCommand2(const SUrl& u)
{
    int n = CompileArgumentsReversed(u.ctx, u.aArgs);
    n += u.Swf().PushInteger(int(u.Count()));
    n += u.Swf().EmitFSCommand2();
    u.ctx.valuesLeft = 1;
    return n;
}

int MailTo(const SUrl& u)
{
    CSwf& swf = u.Swf();
    // to, [cc, [bcc,]] subject, body
    const size_t nCount = u.Count();
    const CScriptHandle parts[5] = {u.aArgs[0], nCount >= 4 ? u.aArgs[1] : CScriptHandle(),
                                    nCount == 5 ? u.aArgs[2] : CScriptHandle(), u.aArgs[nCount - 2],
                                    u.aArgs[nCount - 1]};
    const char* const kKeys[5] = {"", "cc=", "bcc=", "subject=", "body="};
    bool bAllConstant = true;
    QString aTexts[5];
    for (int i = 0; i < 5; ++i)
    {
        const bool bConstant = parts[i].Get() == nullptr || parts[i]->IsConstant(&u.ctx);
        bAllConstant = bAllConstant && bConstant;
        aTexts[i] =
            parts[i].Get() != nullptr && bConstant ? parts[i]->EvaluateConstant(u.ctx).ToString() : QString();
    }
    if (bAllConstant)
    {
        QString strUrl = QStringLiteral("mailto:") + aTexts[0];
        bool bFirst = true;
        for (int i = 1; i < 5; ++i)
        {
            if (!aTexts[i].isEmpty())
            {
                strUrl += (bFirst ? u'?' : u'&') + QLatin1String(kKeys[i]) + aTexts[i];
                bFirst = false;
            }
        }
        strUrl = EscapeUrl(strUrl);
        if (strUrl.size() >= 456)
        {
            // Longer than the mail programs take; the compile fails with the generic message.
            SetScriptErrorSource(u.source.ToString());
            u.ctx.ok = false;
        }
        return swf.EmitGetURL(strUrl, QString());
    }
    int n = swf.PushString(QStringLiteral("mailto:"));
    if (!(parts[0]->IsConstant(&u.ctx) && aTexts[0].isEmpty()))
    {
        n += parts[0]->CompileValue(u.ctx);
        n += swf.EmitStringAdd();
    }
    bool bFirst = true;
    for (int i = 1; i < 5; ++i)
    {
        if (parts[i].Get() == nullptr || (parts[i]->IsConstant(&u.ctx) && aTexts[i].isEmpty()))
        {
            continue;
        }
        n += swf.PushString((bFirst ? u'?' : u'&') + QLatin1String(kKeys[i]));
        n += swf.EmitStringAdd();
        n += parts[i]->CompileValue(u.ctx);
        n += swf.EmitStringAdd();
        bFirst = false;
    }
    n += u.Empty();
    return n + u.GetURL2(0);
}

// nKind: 0 the own timeline, 1 a level, 2 a clip given first or, as a clip's method, the clip itself.
int Print(const SUrl& u, int nKind, const CScriptHandle& clip = CScriptHandle())
{
    CSwf& swf = u.Swf();
    const size_t nBounds = nKind == 0 || clip.Get() != nullptr ? 0 : 1;
    QString strOption;
    if (nBounds < u.Count())
    {
        const QString strBounds = u.aArgs[nBounds]->EvaluateConstant(u.ctx).ToString();
        if (!u.ctx.ok)
        {
            return 0;
        }
        if (strBounds.compare(QLatin1String("bmax"), Qt::CaseInsensitive) == 0 ||
            strBounds.compare(QLatin1String("bframe"), Qt::CaseInsensitive) == 0)
        {
            strOption = u'#' + strBounds;
        }
        else if (strBounds.compare(QLatin1String("bmovie"), Qt::CaseInsensitive) != 0)
        {
            SetScriptErrorSource(u.source.ToString());
            ErrorExpecting(QStringLiteral("bmovie, bmax or bframe"));
            u.ctx.ok = false;
            return 0;
        }
    }
    int n = swf.PushString(u.strName + u':' + strOption);
    if (nKind == 0)
    {
        n += u.Empty();
    }
    else if (nKind == 1)
    {
        n += LevelText(u, 0);
    }
    else
    {
        n += (clip.Get() != nullptr ? clip : u.aArgs[0])->CompileTargetPath(u.ctx);
    }
    return n + u.GetURL2(0);
}

struct SUrlRow
{
    const char* pszName;
    size_t nMin;
    size_t nMax;
    std::function<int(const SUrl&)> compile;
};

const std::vector<SUrlRow>& UrlTable()
{
    static const std::vector<SUrlRow> s_rows = {
        {"getURL", 1, 3, GetUrl},
        {"getURLGet", 1, 2, [](const SUrl& u) { return GetUrlWithMethod(u, false); }},
        {"getURLPost", 1, 2, [](const SUrl& u) { return GetUrlWithMethod(u, true); }},
        {"loadMovie", 1, 2,
         [](const SUrl& u) { return Load(u, QStringLiteral("loadMovie"), 0x40, false, false); }},
        {"loadMovieNum", 2, 3, [](const SUrl& u) { return Load(u, QString(), 0, true, true); }},
        {"loadMovieTarget", 2, 3, [](const SUrl& u) { return Load(u, QString(), 0x40, true, false); }},
        {"loadVariables", 1, 2,
         [](const SUrl& u) { return Load(u, QStringLiteral("loadVariables"), 0xC0, false, false); }},
        {"loadVariablesNum", 2, 3, [](const SUrl& u) { return Load(u, QString(), 0x80, true, true); }},
        {"loadVariablesTarget", 2, 3, [](const SUrl& u) { return Load(u, QString(), 0xC0, true, false); }},
        {"unloadMovie", 0, 0, [](const SUrl& u) { return Unload(u, false); }},
        {"unloadMovieTarget", 1, 1, [](const SUrl& u) { return Unload(u, false); }},
        {"unloadMovieNum", 1, 1, [](const SUrl& u) { return Unload(u, true); }},
        {"javascript", 1, 1, JavaScript},
        {"fscommand", 1, 2, FSCommand},
        {"fscommand2", 1, 1000000, FSCommand2},
        {"mailto", 3, 5, MailTo},
        {"mailTo", 3, 5, MailTo},
        {"print", 0, 1, [](const SUrl& u) { return Print(u, 0); }},
        {"printAsBitmap", 0, 1, [](const SUrl& u) { return Print(u, 0); }},
        {"printNum", 1, 2, [](const SUrl& u) { return Print(u, 1); }},
        {"printAsBitmapNum", 1, 2, [](const SUrl& u) { return Print(u, 1); }},
        {"printTarget", 1, 2, [](const SUrl& u) { return Print(u, 2); }},
        {"printAsBitmapTarget", 1, 2, [](const SUrl& u) { return Print(u, 2); }},
    };
    return s_rows;
}
} // namespace

void AddUrlFunctionNames(CBuiltInNameIndex& index)
{
    for (const SUrlRow& row : UrlTable())
    {
        index.Add(row.pszName);
    }
}

namespace
{
int CompileUrlRow(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                  const CScriptHandleArray& aArgs, bool* pbMatched, const std::function<int()>* pBeforeAction)
{
    static const CBuiltInNameIndex s_index =
        IndexOfNames(UrlTable(), [](const SUrlRow& row) { return row.pszName; });
    const SUrl u{ctx, source, strName, aArgs, pBeforeAction};
    for (const CBuiltInNameIndex::SEntry& entry : s_index.Candidates(strName))
    {
        const SUrlRow& row = UrlTable()[size_t(entry.nIndex)];
        if (!u.Is(row.pszName))
        {
            continue;
        }
        *pbMatched = true;
        if (ctx.mode != 0)
        {
            return 0;
        }
        ctx.valuesLeft = 0;
        const bool bOk = ctx.ok;
        ctx.ok = true;
        int n = 0;
        if (CheckArgumentCount(ctx, source, strName, aArgs.size(), row.nMin, row.nMax))
        {
            n = row.compile(u);
        }
        if (!ctx.ok)
        {
            ctx.valuesLeft = 1;
        }
        ctx.ok = ctx.ok && bOk;
        return n;
    }
    *pbMatched = false;
    return 0;
}
} // namespace

int CompileUrlFunction(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                       const CScriptHandleArray& aArgs, bool* pbMatched)
{
    return CompileUrlRow(ctx, source, strName, aArgs, pbMatched, nullptr);
}

int CompileUrlFunctionBeforeAction(CScriptCompileContext& ctx, const CSourceText& source,
                                   const QString& strName, const CScriptHandleArray& aArgs,
                                   const std::function<int()>& beforeAction)
{
    bool bMatched = false;
    return CompileUrlRow(ctx, source, strName, aArgs, &bMatched, &beforeAction);
}

int CompileClipPrint(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                     const CScriptHandle& clip, const CScriptHandleArray& aArgs)
{
    const SUrl u{ctx, source, strName, aArgs};
    ctx.valuesLeft = 0;
    return Print(u, 2, clip);
}
