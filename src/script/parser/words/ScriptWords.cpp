#include "ScriptWords.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <QStringView>

#include "foundation/ScriptNames.h"

namespace
{
// ---- Comparisons ----

// Folds only A-Z: the lists are ASCII, and the player's own case rule for names is the same.
inline char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

int CompareNoCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
    {
        const char16_t ca = FoldAscii(a[i].unicode());
        const char16_t cb = FoldAscii(b[i].unicode());
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The order of the exact binary search only: shorter words first, then by code unit. Most words
// asked about differ in length from the entry they meet, so the search mostly decides at the length,
// and for these short words a loop in place beats the library's general comparison.
inline int CompareExact(QStringView a, QStringView b)
{
    if (a.size() != b.size())
    {
        return a.size() < b.size() ? -1 : 1;
    }
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
    }
    return 0;
}

// ---- Word lists ----

// One list held twice: in its own order, sorted exactly and sorted without case, so that both kinds of
// lookup are a binary search. Built once on first use; lookups allocate nothing.
class CWordList
{
public:
    CWordList(std::initializer_list<const char*> words)
    {
        for (const char* w : words)
        {
            m_aWords.push_back(QString::fromLatin1(w));
        }
        m_aExact = m_aWords;
        std::sort(m_aExact.begin(), m_aExact.end(),
                  [](const QString& a, const QString& b) { return CompareExact(a, b) < 0; });
        for (const QString& w : m_aWords)
        {
            m_nShortest = std::min(m_nShortest, w.size());
            m_nLongest = std::max(m_nLongest, w.size());
            const char16_t c = w.isEmpty() ? 0 : w[0].unicode();
            if (c < 128)
            {
                m_abFirst[c] = true;
                m_abFirstFolded[FoldAscii(c)] = true;
            }
        }
        m_aNoCase = m_aWords;
        std::stable_sort(m_aNoCase.begin(), m_aNoCase.end(),
                         [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
    }

    bool ContainsExact(const QString& strWord) const { return FindExact(strWord) != nullptr; }

    // The entry of the sorted copy equal to the word.
    const QString* FindExact(const QString& strWord) const
    {
        if (strWord.size() < m_nShortest || strWord.size() > m_nLongest || !MayStartWith(strWord, false))
        {
            return nullptr;
        }
        auto it = std::lower_bound(m_aExact.begin(), m_aExact.end(), strWord,
                                   [](const QString& a, const QString& b) { return CompareExact(a, b) < 0; });
        return it != m_aExact.end() && CompareExact(*it, strWord) == 0 ? &*it : nullptr;
    }

    // The first entry (in sorted order) equal to the word without case.
    const QString* FindNoCase(const QString& strWord) const
    {
        if (!MayStartWith(strWord, true))
        {
            return nullptr;
        }
        auto it =
            std::lower_bound(m_aNoCase.begin(), m_aNoCase.end(), strWord,
                             [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
        if (it != m_aNoCase.end() && CompareNoCase(*it, strWord) == 0)
        {
            return &*it;
        }
        return nullptr;
    }

    // Searched from first to last in the list's own order (class names and special names). The names
    // are unique, so the exact search may use the sorted copy.
    const QString* FindInOrder(const QString& strWord, bool bExact) const
    {
        if (!MayStartWith(strWord, !bExact))
        {
            return nullptr;
        }
        if (bExact)
        {
            return FindExact(strWord);
        }
        for (const QString& w : m_aWords)
        {
            if (CompareNoCase(w, strWord) == 0)
            {
                return &w;
            }
        }
        return nullptr;
    }

private:
    // Most words asked about are the script's own names, and most of those start with a character no
    // listed word starts with: one look at a table turns them away before the binary search (a compile
    // asks about every name several times). A word starting outside ASCII is always searched.
    bool MayStartWith(const QString& strWord, bool bNoCase) const
    {
        if (strWord.isEmpty())
        {
            return true;
        }
        const char16_t c = strWord[0].unicode();
        if (c >= 128)
        {
            return true;
        }
        return bNoCase ? m_abFirstFolded[FoldAscii(c)] : m_abFirst[c];
    }

    std::vector<QString> m_aWords;
    bool m_abFirst[128] = {};
    bool m_abFirstFolded[128] = {};
    qsizetype m_nShortest = 1000;
    qsizetype m_nLongest = 0;
    std::vector<QString> m_aExact;
    std::vector<QString> m_aNoCase;
};

const CWordList& MathConstants()
{
    static const CWordList list{"E", "LN10", "LN2", "LOG10E", "LOG2E", "PI", "SQRT1_2", "SQRT2"};
    return list;
}

const CWordList& StatementWords()
{
    static const CWordList list{"include",        "newline", "not",         "on",
                                "onClipEvent",    "onFrame", "onSelfEvent", "playSound",
                                "preloadContent", "set",     "setLabel",    "setLabelAnchor",
                                "stopSound",      "tab",     "tellTarget",  "trace"};
    return list;
}

const CWordList& Keywords()
{
    static const CWordList list{
        "as",        "break",    "case",      "cast",      "catch",      "class",   "const",  "continue",
        "default",   "delete",   "do",        "else",      "enum",       "extends", "false",  "final",
        "finally",   "for",      "function",  "if",        "implements", "import",  "in",     "instanceof",
        "interface", "internal", "intrinsic", "is",        "let",        "native",  "new",    "null",
        "override",  "package",  "private",   "protected", "public",     "return",  "static", "super",
        "switch",    "this",     "throw",     "to",        "true",       "try",     "typeof", "undefined",
        "use",       "var",      "void",      "while",     "with"};
    return list;
}

const CWordList& KeywordSubset()
{
    static const CWordList list{"cast",   "enum",    "finally",   "internal", "let",
                                "native", "package", "protected", "to",       "use"};
    return list;
}

const CWordList& FutureReservedWords()
{
    static const CWordList list{"DECIMAL",  "call", "debugger", "decimal", "display", "double", "external",
                                "filters",  "geom", "get",      "goto",    "int",     "lang",   "net",
                                "rounding", "set",  "standard", "strict",  "text",    "uint",   "yield"};
    return list;
}

const CWordList& WordOperators()
{
    static const CWordList list{"add", "and", "eq", "ge", "gt", "le", "lt", "ne", "or", "plus"};
    return list;
}

const CWordList& BuiltInClassNames()
{
    static const CWordList list{"Accessibility",
                                "arguments",
                                "Array",
                                "AsBroadcaster",
                                "Boolean",
                                "Button",
                                "Camera",
                                "Color",
                                "ContextMenu",
                                "ContextMenuItem",
                                "Date",
                                "Error",
                                "flash",
                                "Function",
                                "int",
                                "Key",
                                "LoadVars",
                                "LocalConnection",
                                "Math",
                                "Microphone",
                                "Mouse",
                                "MovieClip",
                                "MovieClipLoader",
                                "mx",
                                "NetConnection",
                                "NetStream",
                                "Null",
                                "Number",
                                "Object",
                                "PrintJob",
                                "Selection",
                                "SharedObject",
                                "Sound",
                                "Stage",
                                "String",
                                "System",
                                "TextField",
                                "TextFormat",
                                "TextSnapshot",
                                "uint",
                                "Video",
                                "void",
                                "XML",
                                "XMLNode",
                                "XMLSocket",
                                "XMLUI"};
    return list;
}

const CWordList& SpecialNames()
{
    static const CWordList list{"length", "NaN", "_root", "_parent", "_global", "Timer"};
    return list;
}

const CWordList& BuiltInNames()
{
    static const CWordList list{"$export",
                                "$version",
                                "_parent",
                                "_root",
                                "abs",
                                "acos",
                                "acosdeg",
                                "approach",
                                "asin",
                                "asindeg",
                                "atan",
                                "atan2",
                                "atan2deg",
                                "atandeg",
                                "break",
                                "call",
                                "case",
                                "charAt",
                                "charCodeAt",
                                "chr",
                                "clamp",
                                "concat",
                                "const",
                                "continue",
                                "cos",
                                "cosdeg",
                                "createEmptyMovieClip",
                                "createEmptySprite",
                                "default",
                                "degrees",
                                "delete",
                                "distance",
                                "distancesq",
                                "do",
                                "duplicateMovieClip",
                                "duplicateSprite",
                                "else",
                                "eval",
                                "exp",
                                "floor",
                                "for",
                                "fromCharCode",
                                "function",
                                "getAscii",
                                "getBounds",
                                "getBytesLoaded",
                                "getBytesTotal",
                                "getCode",
                                "getDate",
                                "getDay",
                                "getDepth",
                                "getFullYear",
                                "getHours",
                                "getMilliseconds",
                                "getMinutes",
                                "getMonth",
                                "getPercentLoaded",
                                "getProperty",
                                "getSeconds",
                                "getTime",
                                "getTimer",
                                "getTimezoneOffset",
                                "getURL",
                                "getURLGet",
                                "getURLPost",
                                "getUTCDate",
                                "getUTCDay",
                                "getUTCFullYear",
                                "getUTCHours",
                                "getUTCMilliseconds",
                                "getUTCMinutes",
                                "getUTCMonth",
                                "getUTCSeconds",
                                "getVersion",
                                "getYear",
                                "globalToLocal",
                                "gotoAndPlay",
                                "gotoAndStop",
                                "hitTest",
                                "if",
                                "in",
                                "indexOf",
                                "instanceOf",
                                "isDown",
                                "isFinite",
                                "isNaN",
                                "isToggled",
                                "join",
                                "lastIndexOf",
                                "length",
                                "loadMovie",
                                "loadMovieNum",
                                "loadMovieTarget",
                                "loadVariables",
                                "loadVariablesNum",
                                "loadVariablesTarget",
                                "localToGlobal",
                                "log",
                                "log10",
                                "mailto",
                                "max",
                                "mbchr",
                                "mblength",
                                "mbord",
                                "min",
                                "new",
                                "newline",
                                "nextFrame",
                                "nextFrameAndPlay",
                                "nextFrameAndStop",
                                "ord",
                                "parseFloat",
                                "parseInt",
                                "percentLoaded",
                                "play",
                                "pop",
                                "pow",
                                "prevFrame",
                                "prevFrameAndPlay",
                                "prevFrameAndStop",
                                "print",
                                "printAsBitmap",
                                "printAsBitmapNum",
                                "printNum",
                                "printTarget",
                                "push",
                                "radians",
                                "random",
                                "randomInt",
                                "randomRange",
                                "removeMovieClip",
                                "removeSprite",
                                "return",
                                "reverse",
                                "round",
                                "set",
                                "setDate",
                                "setFullYear",
                                "setHours",
                                "setMilliseconds",
                                "setMinutes",
                                "setMonth",
                                "setProperty",
                                "setSeconds",
                                "setTime",
                                "setUTCDate",
                                "setUTCFullYear",
                                "setUTCHours",
                                "setUTCMilliseconds",
                                "setUTCMinutes",
                                "setUTCMonth",
                                "setUTCSeconds",
                                "setYear",
                                "shift",
                                "sign",
                                "sin",
                                "sindeg",
                                "skipFrameAndPlay",
                                "skipFrameAndStop",
                                "slice",
                                "sort",
                                "sortOn",
                                "splice",
                                "split",
                                "sqrt",
                                "startDragTarget",
                                "stop",
                                "stopAllSounds",
                                "substr",
                                "substring",
                                "swapDepths",
                                "switch",
                                "tab",
                                "tan",
                                "tandeg",
                                "targetPath",
                                "tellTarget",
                                "this",
                                "ticks",
                                "toggleHighQuality",
                                "toLowerCase",
                                "toString",
                                "toUpperCase",
                                "trim",
                                "trimLeft",
                                "trimRight",
                                "typeof",
                                "unloadMovie",
                                "unloadMovieTarget",
                                "unshift",
                                "var",
                                "variable",
                                "while",
                                "with"};
    return list;
}

const CWordList& KnownPropertyNames()
{
    static const CWordList list{"__proto__",
                                "__resolve",
                                "_alpha",
                                "_currentframe",
                                "_droptarget",
                                "_focusrect",
                                "_framesloaded",
                                "_height",
                                "_highquality",
                                "_lockroot",
                                "_name",
                                "_parent",
                                "_quality",
                                "_rotation",
                                "_soundbuftime",
                                "_target",
                                "_totalframes",
                                "_url",
                                "_visible",
                                "_width",
                                "_x",
                                "_xmouse",
                                "_xscale",
                                "_y",
                                "_ymouse",
                                "_yscale",
                                "addListener",
                                "addProperty",
                                "antiAliasType",
                                "attachAudio",
                                "attachBitmap",
                                "attachMovie",
                                "autoSize",
                                "background",
                                "backgroundColor",
                                "beginBitmapFill",
                                "beginFill",
                                "beginGradientFill",
                                "blendMode",
                                "border",
                                "borderColor",
                                "bottomScroll",
                                "cacheAsBitmap",
                                "clear",
                                "condenseWhite",
                                "constructor",
                                "createEmptyMovieClip",
                                "createTextField",
                                "curveTo",
                                "duplicateMovieClip",
                                "embedFonts",
                                "enabled",
                                "endFill",
                                "filters",
                                "focusEnabled",
                                "forceSmoothing",
                                "getBounds",
                                "getBytesLoaded",
                                "getBytesTotal",
                                "getDepth",
                                "getFontList",
                                "getInstanceAtDepth",
                                "getNewTextFormat",
                                "getNextHighestDepth",
                                "getRect",
                                "getSWFVersion",
                                "getTextFormat",
                                "getTextSnapshot",
                                "getURL",
                                "globalToLocal",
                                "gotoAndPlay",
                                "gotoAndStop",
                                "gridFitType",
                                "hasOwnProperty",
                                "hitArea",
                                "hitTest",
                                "hscroll",
                                "html",
                                "htmlText",
                                "isPropertyEnumerable",
                                "isPrototypeOf",
                                "length",
                                "lineGradientStyle",
                                "lineStyle",
                                "lineTo",
                                "loadMovie",
                                "loadVariables",
                                "localToGlobal",
                                "maxChars",
                                "maxhscroll",
                                "maxscroll",
                                "menu",
                                "mouseWheelEnabled",
                                "moveTo",
                                "multiline",
                                "nextFrame",
                                "Object",
                                "onChanged",
                                "onData",
                                "onDragOut",
                                "onDragOver",
                                "onEnterFrame",
                                "onKeyDown",
                                "onKeyUp",
                                "onKillFocus",
                                "onLoad",
                                "onMouseDown",
                                "onMouseMove",
                                "onMouseUp",
                                "onPress",
                                "onRelease",
                                "onReleaseOutside",
                                "onRollOut",
                                "onRollOver",
                                "onScroller",
                                "onSetFocus",
                                "onUnload",
                                "opaqueBackground",
                                "password",
                                "play",
                                "prevFrame",
                                "prototype",
                                "registerClass",
                                "removeListener",
                                "removeMovieClip",
                                "removeTextField",
                                "replaceSel",
                                "replaceText",
                                "restrict",
                                "scale9Grid",
                                "scroll",
                                "scrollRect",
                                "selectable",
                                "setMask",
                                "setNewTextFormat",
                                "setTextFormat",
                                "sharpness",
                                "startDrag",
                                "stop",
                                "stopDrag",
                                "styleSheet",
                                "swapDepths",
                                "tabChildren",
                                "tabEnabled",
                                "tabIndex",
                                "text",
                                "textColor",
                                "textHeight",
                                "textWidth",
                                "thickness",
                                "toString",
                                "trackAsMenu",
                                "transform",
                                "type",
                                "unloadMovie",
                                "unwatch",
                                "useHandCursor",
                                "valueOf",
                                "variable",
                                "watch",
                                "wordWrap"};
    return list;
}

const CWordList& FoldableFunctionNames()
{
    static const CWordList list{
        "abs",        "acos",        "acosdeg",  "approach",     "asin",     "asindeg",    "atan",
        "atandeg",    "atan2",       "atan2deg", "Boolean",      "ceil",     "charAt",     "charCodeAt",
        "chr",        "clamp",       "concat",   "cos",          "cosdeg",   "degrees",    "distance",
        "distancesq", "exp",         "floor",    "fromCharCode", "indexOf",  "int",        "isFinite",
        "isNaN",      "lastIndexOf", "length",   "log",          "log10",    "max",        "mbchr",
        "mblength",   "mbord",       "min",      "Number",       "ord",      "parseFloat", "parseInt",
        "pow",        "radians",     "round",    "sign",         "sin",      "sindeg",     "slice",
        "sqrt",       "String",      "substr",   "substring",    "tan",      "tandeg",     "toLowerCase",
        "toString",   "toUpperCase", "trim",     "trimLeft",     "trimRight"};
    return list;
}
} // namespace

// ---- Lookups ----

namespace
{
bool LookupIn(const CWordList& list, const QString& strWord, bool bExact, QString& strSpelling)
{
    if (bExact)
    {
        return list.ContainsExact(strWord);
    }
    const QString* pFound = list.FindNoCase(strWord);
    if (pFound != nullptr)
    {
        strSpelling = *pFound;
    }
    return pFound != nullptr;
}

bool LookupInOrder(const CWordList& list, const QString& strWord, bool bExact, QString& strSpelling)
{
    const QString* pFound = list.FindInOrder(strWord, bExact);
    if (pFound != nullptr)
    {
        strSpelling = *pFound;
    }
    return pFound != nullptr;
}
} // namespace

bool IsMathConstant(const QString& strWord)
{
    return MathConstants().ContainsExact(strWord);
}

bool NormaliseMathConstant(const QString& strWord, QString& strSpelling)
{
    return LookupIn(MathConstants(), strWord, false, strSpelling);
}

bool LookupStatementWord(const QString& strWord, bool bExact, QString& strSpelling)
{
    if (LookupIn(MathConstants(), strWord, bExact, strSpelling))
    {
        return true;
    }
    // Statement words are the language's own and were always matched in any case.
    if (StatementWords().FindNoCase(strWord) != nullptr)
    {
        strSpelling = strWord;
        return true;
    }
    return false;
}

bool IsStatementWord(const QString& strWord)
{
    QString strIgnored;
    return LookupStatementWord(strWord, true, strIgnored);
}

bool LookupKeyword(const QString& strWord, bool bExact, QString& strSpelling)
{
    return LookupIn(Keywords(), strWord, bExact, strSpelling);
}

bool IsKeyword(const QString& strWord)
{
    return Keywords().ContainsExact(strWord);
}

bool LookupKeywordSubset(const QString& strWord, QString& strSpelling)
{
    return LookupIn(KeywordSubset(), strWord, false, strSpelling);
}

bool LookupFutureReservedWord(const QString& strWord, bool bExact, QString& strSpelling)
{
    if (bExact)
    {
        return FutureReservedWords().ContainsExact(strWord);
    }
    // "DECIMAL" and "decimal" are two entries; any spelling but the capitals gives the lower-case one.
    if (strWord == QLatin1String("DECIMAL"))
    {
        strSpelling = strWord;
        return true;
    }
    if (CompareNoCase(strWord, u"decimal") == 0)
    {
        strSpelling = QStringLiteral("decimal");
        return true;
    }
    return LookupIn(FutureReservedWords(), strWord, false, strSpelling);
}

bool IsFutureReservedWord(const QString& strWord)
{
    return FutureReservedWords().ContainsExact(strWord);
}

bool LookupWordOperator(const QString& strWord, QString& strSpelling)
{
    return LookupIn(WordOperators(), strWord, false, strSpelling);
}

bool IsWordOperator(const QString& strWord)
{
    return WordOperators().FindNoCase(strWord) != nullptr;
}

bool LookupBuiltInClassName(const QString& strWord, bool bExact, QString& strSpelling)
{
    return LookupInOrder(BuiltInClassNames(), strWord, bExact, strSpelling);
}

bool IsBuiltInClassName(const QString& strWord)
{
    QString strIgnored;
    return LookupBuiltInClassName(strWord, true, strIgnored);
}

bool LookupSpecialName(const QString& strWord, bool bExact, QString& strSpelling)
{
    return LookupInOrder(SpecialNames(), strWord, bExact, strSpelling);
}

bool IsSpecialName(const QString& strWord)
{
    QString strIgnored;
    return LookupSpecialName(strWord, true, strIgnored);
}

bool LookupBuiltInName(const QString& strWord, QString& strSpelling)
{
    return LookupIn(BuiltInNames(), strWord, false, strSpelling);
}

bool IsFoldableFunctionName(const QString& strWord, bool bExact)
{
    return bExact ? FoldableFunctionNames().ContainsExact(strWord)
                  : FoldableFunctionNames().FindNoCase(strWord) != nullptr;
}

bool LookupFoldableFunctionName(const QString& strWord, QString& strSpelling)
{
    return LookupIn(FoldableFunctionNames(), strWord, false, strSpelling);
}

bool IsKnownPropertyName(const QString& strWord)
{
    return KnownPropertyNames().FindNoCase(strWord) != nullptr;
}

bool IsSwfPropertyName(const QString& strWord)
{
    return FindSwfPropertyIndex(strWord) >= 0;
}

int FindSwfPropertyIndex(QStringView strName)
{
    static const std::vector<QString> s_aNames = []
    {
        std::vector<QString> aNames;
        for (int i = 0; i < kSwfPropertyCount; ++i)
        {
            aNames.push_back(GetSwfPropertyName(i));
        }
        return aNames;
    }();
    if (strName.size() < 2 || strName[0] != u'_')
    {
        return -1;
    }
    for (size_t i = 0; i < s_aNames.size(); ++i)
    {
        if (s_aNames[i].size() == strName.size() && CompareNoCase(s_aNames[i], strName) == 0)
        {
            return int(i);
        }
    }
    return -1;
}

bool IsScriptKeyword(const QString& strWord)
{
    return IsKeyword(strWord) || IsStatementWord(strWord) || IsBuiltInClassName(strWord) ||
           IsSpecialName(strWord) || IsSwfPropertyName(strWord);
}

bool IsReservedWord(const QString& strWord)
{
    return IsWordOperator(strWord) || IsFutureReservedWord(strWord);
}

// ---- The lists for the name helpers of the foundation ----

namespace
{
class CScriptWordLists : public IScriptWordLists
{
public:
    CScriptWordLists() { SetScriptWordLists(this); }
    bool IsScriptKeyword(const QString& strWord) const override { return ::IsScriptKeyword(strWord); }
    bool IsReservedWord(const QString& strWord) const override { return ::IsReservedWord(strWord); }
    bool IsStatementWord(const QString& strWord) const override { return ::IsStatementWord(strWord); }
    bool IsKnownPropertyName(const QString& strWord) const override { return ::IsKnownPropertyName(strWord); }
};

// bzcore is a shared library, so this registration runs whenever the program or a test loads it.
CScriptWordLists g_scriptWordLists;
} // namespace
