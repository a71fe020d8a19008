// The statement level of the parser: dispatch, the statement end rule, blocks and statement lists,
// expression statements and the simple statements (return, break, continue, throw, trace and the
// tool's own sound, label and preload statements).
#include "ScriptParser.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"

namespace
{
template <typename T, typename... Args>
CScriptHandle Make(Args&&... args)
{
    return CScriptHandle(new T(std::forward<Args>(args)...));
}
} // namespace

// ---- Debug markers and the end rule ----

void CScriptParser::AttachDebugMarker(const CScriptHandle& node, int& nMark)
{
    if (!node)
    {
        m_pLexer->DropMark(nMark);
        return;
    }
    const CScriptPositionInfo position = m_pLexer->GetMarkInfo();
    node->SetDebugMarkerFrom(position, m_pLexer->GetReadText(), TakeTrimmedView(nMark));
}

// A simple statement ends at ";" (taken), or without taking anything before a lexeme that starts a new
// statement after a line break, at "}" or at the end of the text.
bool CScriptParser::ApplyEndRule()
{
    if (Cur().IsOperator(u';'))
    {
        Advance();
        return true;
    }
    auto endsStatement = [this]
    { return Cur().IsStatementStartAfterBreak() || Cur().kind == LexEnd || Cur().IsOperator(u'}'); };
    if (endsStatement())
    {
        return true;
    }
    RecordPosition();
    const QString strFound = CurText();
    do
    {
        Advance();
        if (Cur().IsOperator(u';'))
        {
            Advance();
            break;
        }
    } while (!endsStatement());
    ErrorExpectingFound(QStringLiteral("}"), strFound);
    return false;
}

CScriptHandle CScriptParser::EndSimpleStatement(CScriptHandle node, int& nMark)
{
    AttachDebugMarker(node, nMark);
    if (!ApplyEndRule())
    {
        return CScriptHandle();
    }
    return node;
}

// ---- Dispatch ----

CScriptHandle CScriptParser::ParseStatement(bool bInClassBody, bool bIsClassMethod)
{
    struct CDepth
    {
        int& n;
        ~CDepth() { --n; }
    } depth{++m_nStatementDepth};
    if (m_nStatementDepth > kMaxStatementDepth)
    {
        RecordPosition();
        ErrorTooDeeplyNested(CurText());
        return CScriptHandle();
    }
    const CScriptPositionInfo start = m_pLexer->CurrentStart();
    CScriptHandle node = ParseStatementAt(bInClassBody, bIsClassMethod);
    if (node && node->GetStatementTextPos() < 0)
    {
        // Compound statements carry no debug marker, but a refusal of theirs still needs a place.
        node->SetStatementStart(start.textPos, start.textLine);
    }
    return node;
}

CScriptHandle CScriptParser::ParseStatementAt(bool bInClassBody, bool bIsClassMethod)
{
    const Lexeme& l = Cur();
    if (l.IsOperator(u'{') && !bInClassBody)
    {
        return ParseBlock();
    }
    if (l.IsOperator(u';'))
    {
        int nMark = m_pLexer->PushMarkAtCurrent();
        return EndSimpleStatement(Make<CScript_Empty>(), nMark);
    }
    // The #include directive is no word, but is an include all the same.
    const bool bInclude = l.IsDirective("include") || l.IsWordNoCase("include");
    if (l.kind != LexWord && !bInclude)
    {
        if (bInClassBody)
        {
            int nMark = m_pLexer->PushMarkAtCurrent();
            EndSimpleStatement(CScriptHandle(), nMark);
            return CScriptHandle();
        }
        return ParseExpressionStatement();
    }
    if (bInclude)
    {
        return ParseInclude();
    }
    if (bInClassBody)
    {
        return ParseClassMemberDeclaration();
    }
    if (l.IsWordNoCase("import"))
    {
        return ParseImport();
    }
    if (l.IsWordNoCase("setLabel") || l.IsWordNoCase("setLabelAnchor") || l.IsWordNoCase("preloadContent") ||
        l.IsWordNoCase("stopSound") || l.IsWordNoCase("playSound"))
    {
        return ParseToolStatement();
    }
    if (l.IsWordNoCase("trace"))
    {
        return ParseTrace();
    }
    if (l.IsWord("throw"))
    {
        return ParseThrow();
    }
    if (l.IsWord("return"))
    {
        return ParseReturn();
    }
    if (l.IsWord("break"))
    {
        return ParseBreakOrContinue(true);
    }
    if (l.IsWord("continue"))
    {
        return ParseBreakOrContinue(false);
    }
    if (l.IsWord("var") || l.IsWord("const"))
    {
        return ParseVarStatement();
    }
    if (l.IsWord("function"))
    {
        return ParseFunctionDeclaration(bIsClassMethod);
    }
    if (l.IsWord("if"))
    {
        return ParseIf();
    }
    if (l.IsWord("for"))
    {
        return ParseFor();
    }
    if (l.IsWord("switch"))
    {
        return ParseSwitch();
    }
    if (l.IsWord("try"))
    {
        return ParseTry();
    }
    if (l.IsWord("while"))
    {
        return ParseWhile();
    }
    if (l.IsWord("do"))
    {
        return ParseDoWhile();
    }
    if (l.IsWord("tellTarget"))
    {
        return ParseWithOrTellTarget(false);
    }
    if (l.IsWord("with"))
    {
        return ParseWithOrTellTarget(true);
    }
    return ParseExpressionStatement();
}

// ---- Blocks and lists ----

CScriptHandle CScriptParser::ParseBlock()
{
    Advance();
    CScriptHandle list = ParseStatementList();
    if (Cur().IsOperator(u'}'))
    {
        Advance();
        return list;
    }
    RecordPosition();
    ErrorExpectingFound(QStringLiteral("}"), CurText());
    while (!Cur().IsOperator(u'}') && Cur().kind != LexEnd && Cur().kind != LexInvalid)
    {
        Advance();
    }
    return CScriptHandle();
}

CScriptHandle CScriptParser::ParseStatementList()
{
    auto atListEnd = [this] { return Cur().IsOperator(u'}') || Cur().kind == LexEnd; };
    if (atListEnd())
    {
        return Make<CScript_Empty>();
    }
    CScriptHandleArray aStatements;
    aStatements.reserve(4); // the usual block's few statements without growing step by step
    bool bFirst = true;
    bool bFailed = false;
    while (!atListEnd())
    {
        const QString strStart = CurText();
        const int nBefore = m_pLexer->CurrentStartOffset();
        CScriptHandle statement = ParseStatement();
        // A statement that consumed nothing cannot be followed: treat it as failed so the list ends.
        if (statement && !HasAdvancedFrom(nBefore))
        {
            statement = CScriptHandle();
        }
        if (statement)
        {
            aStatements.push_back(std::move(statement));
        }
        else if (bFirst)
        {
            bFailed = true;
        }
        else
        {
            while (!atListEnd())
            {
                Advance();
            }
            RecordPosition();
            ErrorExpectingStatement(CurText(), strStart);
            return CScriptHandle();
        }
        bFirst = false;
    }
    return bFailed ? CScriptHandle() : Make<CScript_Semicolon>(std::move(aStatements));
}

// ---- Expression statements ----

// An expression that changes nothing (a name, a literal, a comparison) is refused as a statement.
CScriptHandle CScriptParser::ParseExpressionStatement()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    CScriptHandle expression = ParseExpression();
    if (expression && (expression->IsConstantWithoutContext() || expression->HasNoEffect()))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("= or ("), CurText());
        expression = CScriptHandle();
    }
    return EndSimpleStatement(expression, nMark);
}

// ---- return, break, continue, throw, trace ----

CScriptHandle CScriptParser::ParseReturn()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    m_bReturnSeen = true;
    CScriptHandle node;
    if (Cur().IsOperator(u';') || Cur().IsOperator(u'}') || Cur().kind == LexEnd)
    {
        if (!m_strReturnType.isEmpty() && m_strReturnType != QLatin1String("void"))
        {
            RecordPosition();
            FormatScriptErrorUnquoted(IDS_SCRIPT_MUST_RETURN_VALUE, m_strReturnType);
        }
        else
        {
            node = Make<CScript_Return>(Make<CScript_Undefined>());
        }
    }
    else
    {
        const QString strFirst = CurText();
        CScriptHandle value = ParseExpression();
        if (!value)
        {
            RecordPosition();
            ErrorExpectingExpression(CurText(), strFirst);
        }
        else if (m_strReturnType == QLatin1String("void"))
        {
            RecordPosition();
            SetScriptErrorId(IDS_SCRIPT_MUST_NOT_RETURN_VALUE);
        }
        else if (!m_strReturnType.isEmpty() && m_strReturnType != QLatin1String("*") &&
                 !value->IsCompatibleWith(nullptr, m_strReturnType))
        {
            RecordPosition();
            FormatScriptErrorUnquoted(IDS_SCRIPT_MUST_RETURN_VALUE, m_strReturnType);
        }
        else
        {
            node = Make<CScript_Return>(value);
        }
    }
    if (node && !m_bInFunction)
    {
        RecordPosition();
        FormatScriptErrorUnquoted(IDS_SCRIPT_ONLY_IN_FUNCTION, QStringLiteral("return"));
        node = CScriptHandle();
    }
    return EndSimpleStatement(node, nMark);
}

CScriptHandle CScriptParser::ParseBreakOrContinue(bool bBreak)
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    CScriptHandle node;
    if (bBreak ? m_bBreakAllowed : m_bContinueAllowed)
    {
        node = bBreak ? Make<CScript_Break>() : Make<CScript_Continue>();
    }
    else
    {
        RecordPosition();
        ErrorUnexpected(bBreak ? QStringLiteral("break") : QStringLiteral("continue"));
    }
    Advance();
    return EndSimpleStatement(node, nMark);
}

CScriptHandle CScriptParser::ParseThrow()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    CScriptHandle value = ParseExpression();
    if (!value)
    {
        RecordPosition();
        ErrorExpectingExpression(CurText(), QStringLiteral("throw"));
    }
    return EndSimpleStatement(value ? Make<CScript_Throw>(value) : CScriptHandle(), nMark);
}

CScriptHandle CScriptParser::ParseTrace()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    CScriptHandle node;
    if (!Cur().IsOperator(u'('))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("("), CurText());
        return EndSimpleStatement(node, nMark);
    }
    Advance();
    CScriptHandle value = ParseExpression();
    if (!value)
    {
        RecordPosition();
        ErrorExpectingStringExpression(CurText(), QStringLiteral("("));
    }
    else if (!Cur().IsOperator(u')'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral(")"), CurText());
    }
    else
    {
        Advance();
        node = Make<CScript_Trace>(value);
    }
    return EndSimpleStatement(node, nMark);
}

// ---- The tool's own statements ----

namespace
{
enum ToolArgumentType
{
    TOOL_STRING,
    TOOL_BOOLEAN,
    TOOL_NUMBER
};

// setLabel and setLabelAnchor take one String, stopSound one String, preloadContent nothing, and
// playSound a String followed by up to six arguments of the types below.
const ToolArgumentType kPlaySoundTypes[] = {TOOL_STRING,  TOOL_BOOLEAN, TOOL_NUMBER, TOOL_NUMBER,
                                            TOOL_BOOLEAN, TOOL_BOOLEAN, TOOL_STRING};

bool HasToolType(const CScriptHandle& argument, ToolArgumentType eType)
{
    if (!argument->IsConstantWithoutContext())
    {
        return false;
    }
    const QString strType = argument->GetStaticTypeWithoutContext();
    switch (eType)
    {
    case TOOL_STRING:
        return strType == QLatin1String("String");
    case TOOL_BOOLEAN:
        return strType == QLatin1String("Boolean");
    case TOOL_NUMBER:
        return IsNumericTypeName(strType);
    }
    return false;
}
} // namespace

// "(" arguments ")", each a constant primary of its type; nMaxCount arguments at most.
bool CScriptParser::ParseToolArguments(int nMaxCount, CScriptHandleArray& aArguments)
{
    if (!Cur().IsOperator(u'('))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("("), CurText());
        return false;
    }
    Advance();
    while (nMaxCount > 0)
    {
        const QString strAfter = aArguments.empty() ? QStringLiteral("(") : QStringLiteral(",");
        CScriptHandle argument = ParsePrimary(true);
        if (!argument)
        {
            RecordPosition();
            ErrorExpectingQuotedString(CurText(), strAfter);
            return false;
        }
        aArguments.push_back(std::move(argument));
        if (int(aArguments.size()) == nMaxCount || !Cur().IsOperator(u','))
        {
            break;
        }
        Advance();
    }
    if (!Cur().IsOperator(u')'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral(")"), CurText());
        return false;
    }
    Advance();
    for (size_t i = 0; i < aArguments.size(); ++i)
    {
        if (!HasToolType(aArguments[i], kPlaySoundTypes[nMaxCount == 1 ? 0 : i]))
        {
            RecordPosition();
            ErrorUnexpectedAfter(CurText(), QStringLiteral(")"));
            return false;
        }
    }
    return true;
}

CScriptHandle CScriptParser::ParseToolStatement()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    const Lexeme& l = Cur();
    const bool bAnchor = l.IsWordNoCase("setLabelAnchor");
    const bool bLabel = bAnchor || l.IsWordNoCase("setLabel");
    const bool bPreload = l.IsWordNoCase("preloadContent");
    const bool bStop = l.IsWordNoCase("stopSound");
    const QString strName = bAnchor    ? QStringLiteral("setLabelAnchor")
                            : bLabel   ? QStringLiteral("setLabel")
                            : bPreload ? QStringLiteral("preloadContent")
                            : bStop    ? QStringLiteral("stopSound")
                                       : QStringLiteral("playSound");
    Advance();
    CScriptHandleArray aArguments;
    const int nMax = bPreload ? 0 : (bLabel || bStop) ? 1 : CScript_PlaySound::kArgumentCount;
    if (!ParseToolArguments(nMax, aArguments))
    {
        return EndSimpleStatement(CScriptHandle(), nMark);
    }
    CScriptHandle node;
    if (bLabel)
    {
        node = Make<CScript_SetLabel>(aArguments[0], bAnchor);
    }
    else if (bPreload)
    {
        node = Make<CScript_PreloadContent>();
    }
    else if (bStop)
    {
        node = Make<CScript_StopSound>(aArguments[0]);
    }
    else
    {
        node = Make<CScript_PlaySound>(aArguments);
    }
    // Labels and preloading belong to frames; sounds to frames and mouse events; none of them may
    // depend on a condition, since they act on the frame's tags rather than at run time.
    const bool bFrameOnly = bLabel || bPreload;
    if (bFrameOnly && !m_bInFrameEvent)
    {
        RecordPosition();
        FormatScriptErrorUnquoted(IDS_SCRIPT_ONLY_IN_FRAME_EVENT, strName);
        node = CScriptHandle();
    }
    else if (!bFrameOnly && !m_bInFrameEvent && !m_bInMouseEvent)
    {
        RecordPosition();
        FormatScriptErrorUnquoted(IDS_SCRIPT_ONLY_IN_FRAME_OR_MOUSE_EVENT, strName);
        node = CScriptHandle();
    }
    else if (m_bInConditionalOrLoop)
    {
        RecordPosition();
        FormatScriptErrorUnquoted(IDS_SCRIPT_NOT_IN_CONDITIONAL, strName);
        node = CScriptHandle();
    }
    return EndSimpleStatement(node, nMark);
}
