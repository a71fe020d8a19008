// Control statements: if, while, do-while, for and for-in, switch, try, with and tellTarget.
#include "ScriptParser.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"

namespace
{
template <typename T, typename... Args>
CScriptHandle Make(Args&&... args)
{
    return CScriptHandle(new T(std::forward<Args>(args)...));
}

void CopyMarker(const CScriptHandle& to, const CScriptHandle& from)
{
    if (to && from)
    {
        to->CopyDebugMarker(*from.Get());
    }
}
} // namespace

// Every flag a construct changes comes back when the construct ends, also after an error.
class CSavedParserFlags
{
public:
    explicit CSavedParserFlags(CScriptParser& parser)
        : m_parser(parser)
        , m_bInConditionalOrLoop(parser.m_bInConditionalOrLoop)
        , m_bBreakAllowed(parser.m_bBreakAllowed)
        , m_bContinueAllowed(parser.m_bContinueAllowed)
    {
    }
    ~CSavedParserFlags()
    {
        m_parser.m_bInConditionalOrLoop = m_bInConditionalOrLoop;
        m_parser.m_bBreakAllowed = m_bBreakAllowed;
        m_parser.m_bContinueAllowed = m_bContinueAllowed;
    }

private:
    CScriptParser& m_parser;
    bool m_bInConditionalOrLoop;
    bool m_bBreakAllowed;
    bool m_bContinueAllowed;
};

// ---- Shared pieces ----

bool CScriptParser::Expect(QChar cOperator)
{
    if (Cur().IsOperator(cOperator))
    {
        Advance();
        return true;
    }
    RecordPosition();
    ErrorExpectingFound(QString(cOperator), CurText());
    return false;
}

// A condition may not be a String: it would always be true for the player.
CScriptHandle CScriptParser::ParseCondition(const QString& strAfter)
{
    CScriptHandle condition = ParseConditional();
    if (!condition || condition->GetStaticTypeWithoutContext() == QLatin1String("String"))
    {
        RecordPosition();
        ErrorExpectingBoolean(CurText(), strAfter);
        return CScriptHandle();
    }
    return condition;
}

// The ")" after a condition; "if (a = 1)" is the classic mistake and gets its own message.
bool CScriptParser::ExpectCloseOfCondition(const QString& strClose)
{
    if (Cur().IsOperator(strClose))
    {
        Advance();
        return true;
    }
    RecordPosition();
    if (Cur().IsAssignmentOperator())
    {
        ErrorAssignmentInCondition();
    }
    else
    {
        ErrorExpectingFound(strClose, CurText());
    }
    return false;
}

CScriptHandle CScriptParser::ParseBody(const QString& strAfter)
{
    CScriptHandle body = ParseStatement();
    if (!body)
    {
        RecordPosition();
        ErrorExpectingStatement(CurText(), strAfter);
    }
    return body;
}

// "(" condition ")" of if, while and do-while.
CScriptHandle CScriptParser::ParseConditionHead()
{
    if (!Expect(u'('))
    {
        return CScriptHandle();
    }
    CScriptHandle condition = ParseCondition(QStringLiteral("("));
    if (!condition || !ExpectCloseOfCondition(QStringLiteral(")")))
    {
        return CScriptHandle();
    }
    return condition;
}

// ---- if ----

CScriptHandle CScriptParser::ParseIf()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    CSavedParserFlags saved(*this);
    CScriptHandle condition = ParseConditionHead();
    if (!condition)
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    m_bInConditionalOrLoop = true;
    AttachDebugMarker(condition, nMark);
    CScriptHandle body = ParseBody(QStringLiteral(")"));
    if (!body)
    {
        return CScriptHandle();
    }
    if (!Cur().IsWord("else"))
    {
        CScriptHandle node = Make<CScript_If>(condition, body);
        CopyMarker(node, condition);
        return node;
    }
    auto* pIfElse = new CScript_IfElse;
    CScriptHandle node(pIfElse);
    CopyMarker(node, condition);
    pIfElse->AddBranch(condition, body);
    while (Cur().IsWord("else"))
    {
        Advance();
        if (Cur().IsWord("if"))
        {
            Advance();
            CScriptHandle elseCondition = ParseConditionHead();
            CScriptHandle elseBody = elseCondition ? ParseBody(QStringLiteral(")")) : CScriptHandle();
            if (!elseBody)
            {
                return CScriptHandle();
            }
            pIfElse->AddBranch(elseCondition, elseBody);
            continue;
        }
        CScriptHandle elseBody = ParseBody(QStringLiteral("else"));
        if (!elseBody)
        {
            return CScriptHandle();
        }
        pIfElse->AddElse(elseBody);
    }
    return node;
}

// ---- Loops ----

CScriptHandle CScriptParser::ParseWhile()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    CSavedParserFlags saved(*this);
    CScriptHandle condition = ParseConditionHead();
    if (!condition)
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    AttachDebugMarker(condition, nMark);
    m_bInConditionalOrLoop = m_bBreakAllowed = m_bContinueAllowed = true;
    CScriptHandle body = ParseBody(QStringLiteral(")"));
    if (!body)
    {
        return CScriptHandle();
    }
    CScriptHandle node = Make<CScript_While>(condition, body);
    CopyMarker(node, condition);
    return node;
}

CScriptHandle CScriptParser::ParseDoWhile()
{
    Advance();
    CScriptHandle body;
    {
        CSavedParserFlags saved(*this);
        m_bBreakAllowed = m_bContinueAllowed = true;
        body = ParseBody(QStringLiteral("do"));
    }
    if (!body)
    {
        return CScriptHandle();
    }
    int nMark = m_pLexer->PushMarkAtCurrent();
    if (!Cur().IsWord("while"))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("while"), CurText());
        return EndSimpleStatement(CScriptHandle(), nMark);
    }
    Advance();
    CScriptHandle condition = ParseConditionHead();
    return EndSimpleStatement(condition ? Make<CScript_DoWhile>(body, condition) : CScriptHandle(), nMark);
}

CScriptHandle CScriptParser::ParseFor()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    const bool bErrorBefore = HasScriptError();
    CScriptHandle init;
    bool bDeclaration = false;
    if (Expect(u'(') && !Cur().IsOperator(u';'))
    {
        bDeclaration = Cur().IsWord("var");
        init = bDeclaration ? ParseVarDeclaration() : ParseExpression();
    }
    // A declaration list may end without a message; anything else that failed has reported.
    if (!bErrorBefore && HasScriptError())
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    if (Cur().IsWord("in"))
    {
        return ParseForIn(init, bDeclaration, nMark);
    }
    CScriptHandle condition;
    CScriptHandle update;
    bool bOk = Expect(u';');
    if (bOk && !Cur().IsOperator(u';'))
    {
        condition = ParseConditional();
        bOk = bool(condition);
    }
    bOk = bOk && ExpectCloseOfCondition(QStringLiteral(";"));
    if (bOk && !Cur().IsOperator(u')'))
    {
        update = ParseExpression();
        bOk = bool(update);
    }
    if (!bOk || !Expect(u')'))
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    CScriptHandle header(new CScript);
    AttachDebugMarker(header, nMark);
    CScriptHandle body;
    {
        CSavedParserFlags saved(*this);
        m_bBreakAllowed = m_bContinueAllowed = true;
        body = ParseBody(QStringLiteral(")"));
    }
    if (!body)
    {
        return CScriptHandle();
    }
    CScriptHandle node = Make<CScript_For>(init, condition, update, body);
    CopyMarker(node, header);
    return node;
}

// for (v in o): the loop variable must be a name that can hold a string. A declaration of several
// variables ('for (var a, b in o)') names no single variable and is refused.
CScriptHandle CScriptParser::ParseForIn(CScriptHandle init, bool bDeclaration, int& nMark)
{
    auto* pVar = bDeclaration ? dynamic_cast<CScript_Var*>(init.Get()) : nullptr;
    CScriptHandle variable;
    if (pVar != nullptr)
    {
        if (pVar->typeName.isEmpty() || pVar->typeName == QLatin1String("String"))
        {
            variable = pVar->name;
        }
        else
        {
            RecordPosition();
            ErrorExpectingStringVariable();
        }
    }
    else if (!init || !(init->IsVariable() || init->IsDot() || init->IsPlaceholder()) ||
             (bDeclaration && !init->IsPlaceholder()))
    {
        RecordPosition();
        ErrorExpectingVariable();
    }
    else if (!init->IsCompatibleWithString(nullptr))
    {
        RecordPosition();
        ErrorExpectingStringVariable();
    }
    else
    {
        variable = init;
    }
    if (!variable)
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    Advance();
    CScriptHandle object = ParseExpression();
    if (!object)
    {
        RecordPosition();
        ErrorExpectingExpression(CurText(), QStringLiteral("in"));
    }
    if (!object || !Expect(u')'))
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    AttachDebugMarker(object, nMark);
    CScriptHandle body;
    {
        CSavedParserFlags saved(*this);
        m_bInConditionalOrLoop = m_bBreakAllowed = m_bContinueAllowed = true;
        body = ParseBody(QStringLiteral(")"));
    }
    if (!body)
    {
        return CScriptHandle();
    }
    CScriptHandle forIn = Make<CScript_ForIn>(variable, object, body);
    CopyMarker(forIn, object);
    return pVar != nullptr ? Make<CScript_Comma>(init, forIn) : forIn;
}

// ---- switch ----

CScriptHandle CScriptParser::ParseSwitch()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    CScriptHandle value;
    if (Expect(u'('))
    {
        value = ParseConditional();
        if (!value)
        {
            RecordPosition();
            ErrorExpectingBoolean(CurText(), QStringLiteral("("));
        }
    }
    if (!value || !ExpectCloseOfCondition(QStringLiteral(")")))
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    AttachDebugMarker(value, nMark);
    const QString strType = value->GetStaticTypeWithoutContext();
    if (!Expect(u'{'))
    {
        return CScriptHandle();
    }
    auto* pSwitch = new CScript_Switch(value);
    CScriptHandle node(pSwitch);
    CopyMarker(node, value);
    CSavedParserFlags saved(*this);
    m_bInConditionalOrLoop = m_bBreakAllowed = true;
    bool bLabelSeen = false;
    bool bDefaultSeen = false;
    while (!Cur().IsOperator(u'}'))
    {
        if (Cur().kind == LexEnd)
        {
            RecordPosition();
            ErrorExpectingFound(QStringLiteral("}"), CurText());
            return CScriptHandle();
        }
        if (Cur().IsWord("default"))
        {
            if (bDefaultSeen)
            {
                RecordPosition();
                ErrorUnexpected(QStringLiteral("default"));
                return CScriptHandle();
            }
            Advance();
            if (!Expect(u':'))
            {
                return CScriptHandle();
            }
            pSwitch->AddDefault();
            bLabelSeen = bDefaultSeen = true;
        }
        else if (Cur().IsWord("case"))
        {
            Advance();
            CScriptHandle caseValue = ParseSwitchCase(strType);
            if (!caseValue)
            {
                return CScriptHandle();
            }
            pSwitch->AddCase(caseValue);
            bLabelSeen = true;
        }
        else
        {
            if (!bLabelSeen)
            {
                RecordPosition();
                ErrorExpectingFound(QStringLiteral("case/default"), CurText());
                return CScriptHandle();
            }
            const int nBefore = m_pLexer->CurrentStartOffset();
            CScriptHandle statement = ParseStatement();
            if (!statement || !HasAdvancedFrom(nBefore))
            {
                RecordPosition();
                ErrorExpectingStatement(CurText(), QStringLiteral(":"));
                return CScriptHandle();
            }
            pSwitch->AddStatement(statement);
        }
    }
    Advance();
    return node;
}

// The value of a case label, after "case": it must fit the type of the switch's value.
CScriptHandle CScriptParser::ParseSwitchCase(const QString& strType)
{
    CScriptHandle value = ParseConditional();
    if (!value)
    {
        RecordPosition();
        if (strType.isEmpty())
        {
            ErrorExpectingExpression(CurText(), QStringLiteral("case"));
        }
        else
        {
            ErrorExpectingFoundAfter(strType, CurText(), QStringLiteral("case"));
        }
        return CScriptHandle();
    }
    if (!value->IsCompatibleWith(nullptr, strType))
    {
        RecordPosition();
        ErrorTypeMismatchAfter(strType, value->GetStaticTypeWithoutContext(), QStringLiteral("case"));
        return CScriptHandle();
    }
    return Expect(u':') ? value : CScriptHandle();
}

// ---- try ----

CScriptHandle CScriptParser::ParseTry()
{
    Advance();
    if (!Cur().IsOperator(u'{'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("{"), CurText());
        return CScriptHandle();
    }
    CScriptHandle body = ParseStatement();
    if (!body)
    {
        return CScriptHandle();
    }
    CScriptHandleArray aCatches;
    bool bCatchAll = false;
    while (!bCatchAll && Cur().IsWord("catch"))
    {
        CScriptHandle clause = ParseCatchClause(bCatchAll);
        if (!clause)
        {
            return CScriptHandle();
        }
        aCatches.push_back(std::move(clause));
    }
    CScriptHandle finallyBody;
    if (Cur().IsWord("finally"))
    {
        Advance();
        if (!Cur().IsOperator(u'{'))
        {
            RecordPosition();
            ErrorExpectingFound(QStringLiteral("{"), CurText());
            return CScriptHandle();
        }
        finallyBody = ParseStatement();
        if (!finallyBody)
        {
            return CScriptHandle();
        }
    }
    CScriptHandle node = Make<CScript_Try>(body, std::move(aCatches), finallyBody);
    CopyMarker(node, body);
    return node;
}

// catch (e) catches everything and ends the clauses; catch (e:T) catches instances of the class T;
// "*", a placeholder and Object as the type catch everything without ending the clauses.
CScriptHandle CScriptParser::ParseCatchClause(bool& bCatchAll)
{
    Advance();
    if (!Expect(u'('))
    {
        return CScriptHandle();
    }
    if (Cur().kind != LexWord && Cur().kind != LexBackQuoted)
    {
        RecordPosition();
        ErrorExpectingVariableFound(CurText());
        return CScriptHandle();
    }
    CScriptHandle variable = ParsePrimary(true);
    if (!variable || !(variable->IsId() || variable->IsPlaceholder()))
    {
        RecordPosition();
        ErrorExpectingVariable();
        return CScriptHandle();
    }
    CScriptHandle type;
    if (Cur().IsOperator(u':'))
    {
        Advance();
        if (Cur().IsOperator(u'*') || Cur().kind == LexBackQuoted || Cur().IsWord("Object"))
        {
            Advance();
        }
        else
        {
            type = ParseLeftHandSide();
            if (!type || !type->IsCompatibleWith(nullptr, QStringLiteral("Function")))
            {
                RecordPosition();
                ErrorExpectingTypeName(CurText(), QStringLiteral(":"));
                return CScriptHandle();
            }
        }
    }
    else
    {
        bCatchAll = true;
    }
    if (!Expect(u')'))
    {
        return CScriptHandle();
    }
    if (!Cur().IsOperator(u'{'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("{"), CurText());
        return CScriptHandle();
    }
    CScriptHandle block = ParseStatement();
    if (!block)
    {
        return CScriptHandle();
    }
    if (variable->IsPlaceholder() || block->IsPlaceholder() || (type && type->IsPlaceholder()))
    {
        return Make<CScript_Placeholder>();
    }
    return Make<CScript_Catch>(variable, type, block);
}

// ---- with and tellTarget ----

CScriptHandle CScriptParser::ParseWithOrTellTarget(bool bWith)
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    CScriptHandle target;
    if (Expect(u'('))
    {
        target = ParseAssignment();
        if (!target)
        {
            RecordPosition();
            ErrorExpectingTarget(CurText(), QStringLiteral("("));
        }
    }
    if (!target || !Expect(u')'))
    {
        m_pLexer->DropMark(nMark);
        return CScriptHandle();
    }
    const CScriptPositionInfo position = m_pLexer->GetMarkInfo();
    const QStringView text = TakeTrimmedView(nMark);
    CScriptHandle body;
    {
        CSavedParserFlags saved(*this);
        m_bBreakAllowed = m_bContinueAllowed = false;
        body = ParseBody(QStringLiteral(")"));
    }
    if (!body)
    {
        return CScriptHandle();
    }
    CScriptHandle node = bWith ? Make<CScript_With>(target, body) : Make<CScript_TellTarget>(target, body);
    node->SetDebugMarkerFrom(position, m_pLexer->GetReadText(), text);
    return node;
}
