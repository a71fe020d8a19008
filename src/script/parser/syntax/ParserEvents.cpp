// The top level of a symbol's script: a sequence of event handlers, function and class declarations,
// imports, includes and comments, read into event records. In check mode every body is parsed; in
// apply mode bodies are skipped by counting braces (they are compiled later from their text).
#include "ScriptParser.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"

namespace
{
// The SWF button condition bits of the mouse words of on (...) and onSelfEvent (...).
int MouseConditionBits(const Lexeme& word)
{
    static const struct
    {
        const char* pszWord;
        int nBits;
    } kConditions[] = {{"rollOver", 0x1},  {"rollOut", 0x2},   {"press", 0x4},          {"release", 0x8},
                       {"dragOut", 0x110}, {"dragOver", 0xA0}, {"releaseOutside", 0x40}};
    for (const auto& condition : kConditions)
    {
        if (word.IsWordNoCase(QLatin1String(condition.pszWord)))
        {
            return condition.nBits;
        }
    }
    return 0;
}

// The SWF key code of a keyPress text, shifted into the condition bits: named keys, "0x.." codes, or
// the first character.
int KeyPressCondition(const QString& strKey)
{
    static const struct
    {
        const char* pszName;
        int nCode;
    } kKeys[] = {{"Left", 1},    {"Right", 2},     {"Home", 3},   {"End", 4},     {"Insert", 5},
                 {"Delete", 6},  {"Backspace", 8}, {"Enter", 13}, {"Up", 14},     {"Down", 15},
                 {"PageUp", 16}, {"PageDown", 17}, {"Tab", 18},   {"Escape", 19}, {"Space", 32}};
    QString strText = strKey.trimmed();
    while (!strText.isEmpty() &&
           (strText.front() == u'<' || strText.front() == u'"' || strText.front() == u'\''))
    {
        strText.remove(0, 1);
    }
    while (!strText.isEmpty() &&
           (strText.back() == u'>' || strText.back() == u'"' || strText.back() == u'\''))
    {
        strText.chop(1);
    }
    strText = strText.trimmed();
    for (const auto& key : kKeys)
    {
        if (strText.compare(QLatin1String(key.pszName), Qt::CaseInsensitive) == 0)
        {
            return key.nCode << 9;
        }
    }
    if (strText.size() >= 3 && strText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    {
        return (strText.mid(2).toInt(nullptr, 16) & 0x7F) << 9;
    }
    return strText.isEmpty() ? 0 : (strText[0].unicode() & 0x7F) << 9;
}
} // namespace

// ---- The whole text ----

int CScriptParser::ParseEvents(CScriptCompileContext& ctx, bool bUseSecondList,
                               std::vector<CScriptEventInfo>* pEvents)
{
    const bool bSavedKeepComments = m_pLexer->keepComments;
    std::vector<CScriptEventInfo> aEvents;
    int nCount = 0;
    while (Cur().kind != LexEnd)
    {
        CScriptEventInfo event;
        const bool bRead = ParseEventHeader(ctx, event, !bUseSecondList);
        m_pLexer->keepComments = false;
        event.headerEnd = m_pLexer->PreviousEnd();
        event.bodyStart = m_pLexer->CurrentStart();
        if (bRead && !event.HasNoBody())
        {
            m_bInFunction = event.IsFunctionEvent();
            m_bInClassOrFunction = event.IsClassEvent();
            m_bInFrameEvent = event.IsFrameEvent();
            m_bInMouseEvent = event.IsMouseScript();
            m_strReturnType = event.IsFunctionEvent() ? event.returnType : QString();
            m_bReturnSeen = false;
            ParseEventBody(ctx, event, bSavedKeepComments);
        }
        else if (!bRead && ctx.checkOnly && Cur().kind != LexEnd && ctx.ok)
        {
            ctx.ok = false;
            RecordPosition();
            ErrorExpectingFound(QStringLiteral("}"), CurText());
        }
        m_bInFunction = m_bInFrameEvent = m_bInMouseEvent = false;
        m_strReturnType.clear();
        event.bodyEnd = m_pLexer->PreviousEnd();
        while (Cur().IsOperator(u';'))
        {
            Advance();
        }
        if (!bRead || (ctx.checkOnly && !ctx.ok))
        {
            break;
        }
        aEvents.push_back(event);
        ++nCount;
    }
    m_pLexer->keepComments = bSavedKeepComments;
    if (!ctx.ok)
    {
        return -1;
    }
    if (!ctx.checkOnly && ctx.eventSymbol != nullptr)
    {
        ctx.eventSymbol->ApplyEvents(aEvents, bUseSecondList);
    }
    if (pEvents != nullptr)
    {
        *pEvents = std::move(aEvents);
    }
    return nCount;
}

// The body of an event: parsed in check mode, skipped by counting braces in apply mode.
bool CScriptParser::ParseEventBody(CScriptCompileContext& ctx, const CScriptEventInfo& event,
                                   bool bKeepComments)
{
    if (!Cur().IsOperator(u'{'))
    {
        if (ctx.checkOnly)
        {
            ctx.ok = false;
            RecordPosition();
            ErrorExpectingFound(QStringLiteral("{"), CurText());
        }
        return false;
    }
    if (ctx.checkOnly)
    {
        CScriptHandle body = event.IsClassEvent() ? ParseClassBody() : ParseStatement();
        if (!body)
        {
            ctx.ok = false;
            return false;
        }
        if (!m_bReturnSeen && !m_strReturnType.isEmpty() && m_strReturnType != QLatin1String("void"))
        {
            ctx.ok = false;
            RecordScriptErrorPositionAfterPrevious(m_pLexer);
            FormatScriptErrorUnquoted(IDS_SCRIPT_MUST_RETURN_VALUE, m_strReturnType);
            return false;
        }
        return true;
    }
    Advance();
    for (int nDepth = 1; Cur().kind != LexEnd;)
    {
        if (Cur().IsOperator(u'{'))
        {
            ++nDepth;
        }
        else if (Cur().IsOperator(u'}') && --nDepth == 0)
        {
            m_pLexer->keepComments = bKeepComments;
            Advance();
            return true;
        }
        Advance();
    }
    ctx.ok = false;
    RecordPosition();
    ErrorExpectingFound(QStringLiteral("}"), CurText());
    return false;
}

// ---- One header ----

void CScriptParser::CheckEventAllowed(CScriptCompileContext& ctx, bool bAllowed, const QString& strWord)
{
    // Only reported: the event is still built and the run goes on.
    if (!bAllowed)
    {
        RecordPosition();
        ErrorEventNotAllowed(strWord, ctx.eventSymbol != nullptr ? ctx.eventSymbol->GetName() : QString());
    }
}

bool CScriptParser::ParseEventHeader(CScriptCompileContext& ctx, CScriptEventInfo& event, bool bKeepComments)
{
    IScriptEventSymbol* pSymbol = ctx.eventSymbol;
    for (;;)
    {
        m_pLexer->keepComments = bKeepComments;
        while (Cur().IsOperator(u';'))
        {
            Advance();
        }
        event.headerStart = m_pLexer->CurrentStart();
        m_pLexer->keepComments = false;
        if (Cur().IsWord("final"))
        {
            Advance();
        }
        if (Cur().kind == LexEnd)
        {
            return false;
        }
        const Lexeme& l = Cur();
        const QString strWord = CurText();
        bool bOk = true;
        if (l.IsWord("import"))
        {
            CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveImportEvents(), strWord);
            bOk = ParseImportHeader(event);
        }
        else if (l.IsDirective("include") || l.IsWord("include"))
        {
            CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveIncludeEvents(), strWord);
            bOk = ParseIncludeHeader(event);
        }
        else if (l.kind == LexLineComment || l.kind == LexBlockComment)
        {
            CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveCommentEvents(), strWord);
            event.kind = SCRIPT_EVENT_COMMENT;
            event.text = strWord;
            event.blockComment = l.kind == LexBlockComment;
            Advance();
        }
        else if (l.IsWord("onSelfEvent") || l.IsWord("on"))
        {
            bOk = ParseHandlerHeader(ctx, event);
        }
        else if (l.IsWord("onFrame"))
        {
            CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveFrameEvents(), strWord);
            bOk = ParseFrameHeader(event);
        }
        else if (l.IsWord("function"))
        {
            CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveFunctionEvents(), strWord);
            bOk = ParseFunctionHeader(event);
        }
        else if (l.IsWord("class") || l.IsWord("intrinsic") || l.IsWord("interface") || l.IsWord("dynamic"))
        {
            CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveClassEvents(), strWord);
            bOk = ParseClassHeader(event);
        }
        else if (!ctx.checkOnly)
        {
            Advance(); // apply mode: words between handlers begin nothing
            continue;
        }
        else
        {
            RefuseEventWord(strWord);
            bOk = false;
        }
        if (!bOk)
        {
            ctx.ok = false;
        }
        return bOk;
    }
}

// A word that begins no event (check mode); the old event words get a message of their own.
void CScriptParser::RefuseEventWord(const QString& strWord)
{
    RecordPosition();
    if (strWord.compare(QLatin1String("onload"), Qt::CaseInsensitive) == 0)
    {
        SetScriptErrorId(IDS_SCRIPT_DEPRECATED_ONLOAD);
    }
    else if (strWord.compare(QLatin1String("onenterframe"), Qt::CaseInsensitive) == 0)
    {
        SetScriptErrorId(IDS_SCRIPT_DEPRECATED_ONENTERFRAME);
    }
    else if (strWord.compare(QLatin1String("onchange"), Qt::CaseInsensitive) == 0)
    {
        SetScriptErrorId(IDS_SCRIPT_DEPRECATED_ONCHANGE);
    }
    else
    {
        ErrorExpectingFound(LoadResString(IDS_SCRIPT_WORD_EVENT), strWord);
    }
    Advance();
}

bool CScriptParser::ParseImportHeader(CScriptEventInfo& event)
{
    Advance();
    if (Cur().kind != LexWord)
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("package and class name"), CurText());
        return false;
    }
    event.kind = SCRIPT_EVENT_IMPORT;
    event.text = ParseQualifiedName(false);
    return !event.text.isEmpty();
}

bool CScriptParser::ParseIncludeHeader(CScriptEventInfo& event)
{
    Advance();
    if (Cur().kind != LexString)
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("filename"), CurText());
        return false;
    }
    event.kind = SCRIPT_EVENT_INCLUDE;
    event.text = CurText();
    Advance();
    return true;
}

// onFrame ([label,] number [, before/afterPlacedObjectEvents])
bool CScriptParser::ParseFrameHeader(CScriptEventInfo& event)
{
    Advance();
    if (!Expect(u'('))
    {
        return false;
    }
    if (Cur().kind == LexString)
    {
        Advance();
        if (!Expect(u','))
        {
            return false;
        }
    }
    event.kind = SCRIPT_EVENT_FRAME;
    event.frame = Cur().GetValue().ToInteger() - 1;
    Advance();
    if (Cur().IsOperator(u','))
    {
        Advance();
        if (Cur().IsWordNoCase("afterPlacedObjectEvents"))
        {
            event.afterPlacedObjectEvents = true;
        }
        else if (!Cur().IsWordNoCase("beforePlacedObjectEvents"))
        {
            RecordPosition();
            ErrorExpectingFound(QStringLiteral("before/afterPlacedObjectEvents"), CurText());
            return false;
        }
        Advance();
    }
    return Expect(u')');
}

// A parameter or return type of a function event: "*" for none, or a class; only a class written as a
// plain name is kept.
bool CScriptParser::ParseHeaderType(QString& strType)
{
    CScriptHandle type;
    bool bPlaceholder = false;
    if (!ParseTypeExpression(type, false, bPlaceholder))
    {
        return false;
    }
    strType = type && type->IsId() ? type->GetText() : QString();
    return true;
}

bool CScriptParser::ParseFunctionHeader(CScriptEventInfo& event)
{
    Advance();
    if (Cur().kind != LexWord)
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("function name"), CurText());
        return false;
    }
    event.kind = SCRIPT_EVENT_FUNCTION;
    event.functionName = CurText();
    Advance();
    if (!Expect(u'('))
    {
        return false;
    }
    while (Cur().kind == LexWord)
    {
        const QString strName = CurText();
        Advance();
        QString strType;
        if (!ParseHeaderType(strType))
        {
            return false;
        }
        event.parameters << (strType.isEmpty() ? strName : strName + u':' + strType);
        if (!Cur().IsOperator(u','))
        {
            break;
        }
        Advance();
    }
    if (!Expect(u')') || !ParseHeaderType(event.returnType))
    {
        return false;
    }
    if (event.returnType == QLatin1String("Void"))
    {
        event.returnType = QStringLiteral("void");
    }
    return true;
}

// Names separated by "," after extends or implements, joined with ",".
bool CScriptParser::ParseNameList(QString& strNames, const char* pszExpected, const char* pszAfter)
{
    QStringList aNames;
    do
    {
        if (!aNames.isEmpty())
        {
            Advance();
        }
        const QString strName = Cur().kind == LexWord ? ParseQualifiedName(false) : QString();
        if (strName.isEmpty())
        {
            RecordPosition();
            ErrorExpectingFoundAfter(QLatin1String(pszExpected), CurText(), QLatin1String(pszAfter));
            return false;
        }
        aNames << strName;
    } while (Cur().IsOperator(u','));
    strNames = aNames.join(u',');
    return true;
}

// [dynamic] class | intrinsic [class] | interface, a name, then extends and implements.
bool CScriptParser::ParseClassHeader(CScriptEventInfo& event)
{
    event.kind = SCRIPT_EVENT_CLASS;
    if (Cur().IsWord("interface"))
    {
        event.isInterface = true;
        Advance();
    }
    else
    {
        if (Cur().IsWord("dynamic"))
        {
            event.isDynamic = true;
            Advance();
        }
        if (Cur().IsWord("intrinsic"))
        {
            event.isIntrinsic = true;
            Advance();
            if (Cur().IsWord("class"))
            {
                Advance(); // "intrinsic class X" reads as "intrinsic X"
            }
        }
        else if (Cur().IsWord("class"))
        {
            Advance();
        }
        else
        {
            RecordPosition();
            ErrorExpectingFoundAfter(QStringLiteral("class"), CurText(), QStringLiteral("dynamic"));
            return false;
        }
    }
    event.className = Cur().kind == LexWord ? ParseQualifiedName(false) : QString();
    if (event.className.isEmpty())
    {
        RecordPosition();
        ErrorExpectingFoundAfter(QStringLiteral("class name"), CurText(), QStringLiteral("class"));
        return false;
    }
    if (Cur().IsWord("extends"))
    {
        Advance();
        if (event.isInterface)
        {
            return ParseNameList(event.interfaces, "interface name", "extends");
        }
        event.baseClass = Cur().kind == LexWord ? ParseQualifiedName(false) : QString();
        if (event.baseClass.isEmpty())
        {
            RecordPosition();
            ErrorExpectingFoundAfter(QStringLiteral("base class name"), CurText(), QStringLiteral("extends"));
            return false;
        }
    }
    if (!event.isInterface && Cur().IsWord("implements"))
    {
        Advance();
        return ParseNameList(event.interfaces, "interface name", "implements");
    }
    return true;
}

// on (mouse conditions) and onSelfEvent (load, enterFrame, changed or mouse conditions).
bool CScriptParser::ParseHandlerHeader(CScriptCompileContext& ctx, CScriptEventInfo& event)
{
    const bool bSelf = Cur().IsWord("onSelfEvent");
    Advance();
    if (!Expect(u'('))
    {
        return false;
    }
    bool bLoad = false;
    bool bEnterFrame = false;
    bool bChanged = false;
    if (bSelf)
    {
        while (Cur().kind == LexWord)
        {
            if (Cur().IsWordNoCase("enterFrame"))
            {
                event.everyFrame = event.everyFrame || bLoad;
                bEnterFrame = true;
                bLoad = false;
            }
            else if (Cur().IsWordNoCase("load"))
            {
                event.everyFrame = event.everyFrame || bEnterFrame;
                bLoad = !bEnterFrame;
            }
            else if (Cur().IsWordNoCase("includingFirstFrame") || Cur().IsWordNoCase("excludingFirstFrame"))
            {
                bEnterFrame = true;
                event.everyFrame = Cur().IsWordNoCase("includingFirstFrame");
            }
            else if (Cur().IsWordNoCase("changed"))
            {
                bChanged = true;
                Advance();
                break;
            }
            else
            {
                break; // the mouse conditions begin here
            }
            Advance();
            if (!Cur().IsOperator(u','))
            {
                break;
            }
            Advance();
        }
    }
    else
    {
        while (Cur().IsOperator(u','))
        {
            Advance();
        }
        if (Cur().IsWordNoCase("changed"))
        {
            bChanged = true;
            Advance();
        }
    }
    if (!ParseMouseConditions(ctx, event, bSelf) || !Expect(u')'))
    {
        return false;
    }
    IScriptEventSymbol* pSymbol = ctx.eventSymbol;
    if (bLoad || bEnterFrame)
    {
        CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveSelfEvents(), CurText());
    }
    else if (bChanged)
    {
        CheckEventAllowed(ctx, !pSymbol || pSymbol->CanHaveChangedEvents(), CurText());
    }
    if (bLoad)
    {
        event.kind = SCRIPT_EVENT_LOAD;
    }
    else if (bEnterFrame)
    {
        event.kind = SCRIPT_EVENT_ENTER_FRAME;
    }
    else if (bChanged)
    {
        event.kind = SCRIPT_EVENT_CHANGED;
        event.selfEvent = bSelf;
    }
    else
    {
        event.kind = SCRIPT_EVENT_MOUSE;
        event.selfEvent = bSelf;
        event.mouseEvent = !bSelf;
    }
    return true;
}

bool CScriptParser::ParseMouseConditions(CScriptCompileContext& ctx, CScriptEventInfo& event, bool bSelf)
{
    IScriptEventSymbol* pSymbol = ctx.eventSymbol;
    while (Cur().kind == LexWord)
    {
        if (Cur().IsWordNoCase("keyPress"))
        {
            Advance();
            if (!Expect(u'('))
            {
                return false;
            }
            event.conditions |= KeyPressCondition(CurText());
            Advance();
            if (!Expect(u')'))
            {
                return false;
            }
        }
        else
        {
            const int nBits = MouseConditionBits(Cur());
            if (nBits != 0)
            {
                const bool bAllowed = !pSymbol || (bSelf ? pSymbol->CanHaveSelfMouseEvents()
                                                         : pSymbol->CanHaveButtonMouseEvents());
                CheckEventAllowed(ctx, bAllowed, CurText());
            }
            event.conditions |= nBits;
            Advance();
        }
        if (!Cur().IsOperator(u','))
        {
            break;
        }
        Advance();
    }
    return true;
}
