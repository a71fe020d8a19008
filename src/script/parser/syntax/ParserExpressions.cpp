// The expression levels of the parser, from the comma operator down to literals, names, function
// literals and array and object initialisers.
#include <algorithm>
#include <array>

#include "ScriptParser.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"
#include "script/parser/words/ScriptWords.h"

namespace
{
bool g_bSwf5Syntax = true;

template <typename T, typename... Args>
CScriptHandle Make(Args&&... args)
{
    return CScriptHandle(new T(std::forward<Args>(args)...));
}

QString Word(unsigned nId)
{
    return LoadResString(nId);
}

// ---- Operator tables ----

enum MatchKind
{
    MATCH_OPERATOR,    // a LexOperator lexeme
    MATCH_WORD_NOCASE, // the older word operators: and, or, add, eq ...
    MATCH_WORD_EXACT,  // instanceof, is, as
};

using NodeMaker = CScriptHandle (*)(CScriptHandle, CScriptHandle);

struct CBinaryOperator
{
    QLatin1String text;
    MatchKind eMatch;
    unsigned nExpected; // the word of the message when the right operand is missing
    NodeMaker make;
    bool bTypeOperand; // the right operand is a type: ParseLeftHandSide
};

bool Matches(const Lexeme& lexeme, const CBinaryOperator& op)
{
    switch (op.eMatch)
    {
    case MATCH_OPERATOR:
        return lexeme.IsOperatorExact(op.text);
    case MATCH_WORD_NOCASE:
        return lexeme.IsWordNoCase(op.text);
    case MATCH_WORD_EXACT:
        return lexeme.IsWord(op.text);
    }
    return false;
}

template <typename T>
CScriptHandle MakeBinary(CScriptHandle a, CScriptHandle b)
{
    return CScriptHandle(new T(std::move(a), std::move(b)));
}

CScriptHandle MakeNumericAdd(CScriptHandle a, CScriptHandle b)
{
    return CScriptHandle(new CScript_Add(std::move(a), std::move(b), true, false));
}

CScriptHandle MakeStringAdd(CScriptHandle a, CScriptHandle b)
{
    return CScriptHandle(new CScript_Add(std::move(a), std::move(b), false, true));
}

const CBinaryOperator kEquality[] = {
    {QLatin1String("=="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_EQ>, false},
    {QLatin1String("==="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_EQStrict>, false},
    {QLatin1String("!="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_NE>, false},
    {QLatin1String("<>"), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_NE>, false},
    {QLatin1String("!=="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_NEStrict>, false},
    {QLatin1String("eq"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeBinary<CScript_EQString>,
     false},
    {QLatin1String("ne"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeBinary<CScript_NEString>,
     false},
};

const CBinaryOperator kRelational[] = {
    {QLatin1String("<"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_LT>, false},
    {QLatin1String(">="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_GE>, false},
    {QLatin1String(">"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_GT>, false},
    {QLatin1String("<="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_LE>, false},
    {QLatin1String("lt"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeBinary<CScript_LTString>,
     false},
    {QLatin1String("ge"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeBinary<CScript_GEString>,
     false},
    {QLatin1String("gt"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeBinary<CScript_GTString>,
     false},
    {QLatin1String("le"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeBinary<CScript_LEString>,
     false},
    {QLatin1String("instanceof"), MATCH_WORD_EXACT, IDS_SCRIPT_WORD_TYPE_NAME, MakeBinary<CScript_Instanceof>,
     true},
    {QLatin1String("is"), MATCH_WORD_EXACT, IDS_SCRIPT_WORD_TYPE_NAME, MakeBinary<CScript_Is>, true},
    {QLatin1String("as"), MATCH_WORD_EXACT, IDS_SCRIPT_WORD_TYPE_NAME, MakeBinary<CScript_As>, true},
};

const CBinaryOperator kShift[] = {
    {QLatin1String("<<"), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_BitLShift>, false},
    {QLatin1String(">>"), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_BitRShift>, false},
    {QLatin1String(">>>"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_BitURShift>,
     false},
};

const CBinaryOperator kAdditive[] = {
    {QLatin1String("+"), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_Add>, false},
    {QLatin1String("-"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_Subtract>,
     false},
    {QLatin1String("plus"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_EXPRESSION, MakeNumericAdd, false},
    {QLatin1String("add"), MATCH_WORD_NOCASE, IDS_SCRIPT_WORD_STRING_EXPRESSION, MakeStringAdd, false},
};

const CBinaryOperator kMultiplicative[] = {
    {QLatin1String("*"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_Multiply>,
     false},
    {QLatin1String("/"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_Divide>,
     false},
    {QLatin1String("%"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_Mod>, false},
};

const CBinaryOperator kBitOr[] = {{QLatin1String("|"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION,
                                   MakeBinary<CScript_BitOr>, false}};
const CBinaryOperator kBitXor[] = {{QLatin1String("^"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION,
                                    MakeBinary<CScript_BitXor>, false}};
const CBinaryOperator kBitAnd[] = {{QLatin1String("&"), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION,
                                    MakeBinary<CScript_BitAnd>, false}};

const CBinaryOperator kAssignments[] = {
    {QLatin1String("="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_Assign>, false},
    {QLatin1String("+="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_AddTo>, false},
    {QLatin1String("-="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION,
     MakeBinary<CScript_SubtractFrom>, false},
    {QLatin1String("*="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_MultiplyBy>,
     false},
    {QLatin1String("/="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_DivideBy>,
     false},
    {QLatin1String("%="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_ModBy>,
     false},
    {QLatin1String("&="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_BitAndBy>,
     false},
    {QLatin1String("^="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_BitXorBy>,
     false},
    {QLatin1String("|="), MATCH_OPERATOR, IDS_SCRIPT_WORD_NUMERIC_EXPRESSION, MakeBinary<CScript_BitOrBy>,
     false},
    {QLatin1String("<<="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_BitLShiftBy>,
     false},
    {QLatin1String(">>="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_BitRShiftBy>,
     false},
    {QLatin1String(">>>="), MATCH_OPERATOR, IDS_SCRIPT_WORD_EXPRESSION, MakeBinary<CScript_BitURShiftBy>,
     false},
};

// The operators of one precedence level, with the first characters they can start with: most lexemes
// that reach a level (names, ";", ")", the operators of other levels) start none of them and are
// turned away by one table look-up instead of a comparison with each operator.
class COperatorLevel
{
public:
    template <size_t N>
    explicit COperatorLevel(const CBinaryOperator (&ops)[N])
        : m_pOps(ops)
        , m_nCount(N)
    {
        for (const CBinaryOperator& op : ops)
        {
            const uchar c = uchar(op.text.data()[0]);
            m_abFirst[c] = true;
            if (op.eMatch == MATCH_WORD_NOCASE && c >= 'a' && c <= 'z')
            {
                m_abFirst[c - 'a' + 'A'] = true;
            }
        }
    }

    bool MayStartWith(char16_t c) const { return c < 128 && m_abFirst[c]; }

    const CBinaryOperator* Find(const Lexeme& lexeme) const
    {
        if (lexeme.kind != LexOperator && lexeme.kind != LexWord)
        {
            return nullptr;
        }
        const QString& strText = lexeme.GetText();
        if (strText.isEmpty() || strText[0].unicode() >= 128 || !m_abFirst[strText[0].unicode()])
        {
            return nullptr;
        }
        for (size_t i = 0; i < m_nCount; ++i)
        {
            if (Matches(lexeme, m_pOps[i]))
            {
                return &m_pOps[i];
            }
        }
        return nullptr;
    }

private:
    const CBinaryOperator* m_pOps;
    size_t m_nCount;
    bool m_abFirst[128] = {};
};

const COperatorLevel kEqualityLevel(kEquality);
const COperatorLevel kRelationalLevel(kRelational);
const COperatorLevel kShiftLevel(kShift);
const COperatorLevel kAdditiveLevel(kAdditive);
const COperatorLevel kMultiplicativeLevel(kMultiplicative);
const COperatorLevel kBitOrLevel(kBitOr);
const COperatorLevel kBitXorLevel(kBitXor);
const COperatorLevel kBitAndLevel(kBitAnd);
const COperatorLevel kAssignmentLevel(kAssignments);

// The name of a node that IsVariable, whose text it is.
const QString& VariableName(const CScriptHandle& node)
{
    return static_cast<const CScript_Variable*>(node.Get())->name;
}

// The Math constants a bare name or a member of Math stands for.
CScriptHandle MakeMathConstant(const QString& strName)
{
    // Every name is asked: most start with none of the constants' letters.
    const char16_t c = strName.isEmpty() ? 0 : strName[0].unicode();
    if (c != u'E' && c != u'L' && c != u'P' && c != u'S')
    {
        return CScriptHandle();
    }
    if (strName == QLatin1String("PI"))
    {
        return Make<CScript_PI>();
    }
    if (strName == QLatin1String("E"))
    {
        return Make<CScript_E>();
    }
    if (strName == QLatin1String("LN10"))
    {
        return Make<CScript_LN10>();
    }
    if (strName == QLatin1String("LN2"))
    {
        return Make<CScript_LN2>();
    }
    if (strName == QLatin1String("LOG2E"))
    {
        return Make<CScript_LOG2E>();
    }
    if (strName == QLatin1String("LOG10E"))
    {
        return Make<CScript_LOG10E>();
    }
    if (strName == QLatin1String("SQRT2"))
    {
        return Make<CScript_SQRT2>();
    }
    if (strName == QLatin1String("SQRT1_2"))
    {
        return Make<CScript_SQRT1_2>();
    }
    return CScriptHandle();
}

// Makes node the innermost left operand of a member chain parsed to its right, so that a.b.c(1) is a
// call of (a.b).c rather than a member c(1) of a.b.
void InsertLeftmost(CScript_Unary* pChain, const CScriptHandle& node)
{
    for (;;)
    {
        CScript* pLeft = pChain->operand.Get();
        if (pLeft != nullptr && (pLeft->IsDot() || pLeft->IsSubscript() || pLeft->IsMethodCall()))
        {
            pChain = static_cast<CScript_Unary*>(pLeft);
            continue;
        }
        pChain->operand = Make<CScript_Dot>(node, pChain->operand);
        return;
    }
}
} // namespace

bool GetScriptSwf5Syntax()
{
    return g_bSwf5Syntax;
}

void SetScriptSwf5Syntax(bool bOn)
{
    g_bSwf5Syntax = bOn;
}

// ---- The parser record ----

CScriptParser::CScriptParser(CScriptLexer* pLexer)
    : m_pLexer(pLexer)
{
    m_pLexer->Restart();
}

void CScriptParser::RecordPosition()
{
    RecordScriptErrorPositionAt(m_pLexer);
}

bool CScriptParser::EnterNesting()
{
    if (++m_nNestingDepth > kMaxNestingDepth)
    {
        RecordPosition();
        ErrorTooComplex(CurText());
        return false;
    }
    return true;
}

bool CScriptParser::CanGoHigher(const CScriptHandle& node)
{
    if (node->GetHeight() >= kMaxTreeHeight)
    {
        RecordPosition();
        ErrorTooLong(CurText());
        return false;
    }
    return true;
}

QString CScriptParser::TakeTrimmedText()
{
    return m_pLexer->GetTextBetweenLexemes().trimmed();
}

QStringView CScriptParser::TakeTrimmedView(int& nMark)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    const QStringView text = m_pLexer->TakeViewSinceMark(nMark);
    qsizetype nFirst = 0;
    qsizetype nLast = text.size();
    while (nFirst < nLast && isBlank(text[nFirst]))
    {
        ++nFirst;
    }
    while (nLast > nFirst && isBlank(text[nLast - 1]))
    {
        --nLast;
    }
    return text.mid(nFirst, nLast - nFirst);
}

// The right operand of a two-operand level; when it comes back empty the level reports what it
// expected, with the lexeme at hand and the operator (only the first message of a run survives).
// The binary levels, loosest first: || and && (right-associative: a || b || c is a || (b || c)), then
// the eight left-associative levels (a - b - c is (a - b) - c).
enum EBinaryLevel : int
{
    kLevelLogicalOr = 0,
    kLevelLogicalAnd,
    kLevelBitOr,
    kLevelBitXor,
    kLevelBitAnd,
    kLevelEquality,
    kLevelRelational,
    kLevelShift,
    kLevelAdditive,
    kLevelMultiplicative,
    kBinaryLevelCount
};

CScriptHandle CScriptParser::ParseRightOperand(ChildParser parse, const QString& strOperator,
                                               unsigned nExpectedWord)
{
    return ParseGuardedOperand([this, parse] { return (this->*parse)(); }, strOperator, nExpectedWord);
}

template <typename ParseOperand>
CScriptHandle CScriptParser::ParseGuardedOperand(ParseOperand parse, const QString& strOperator,
                                                 unsigned nExpectedWord)
{
    CNestingGuard guard(*this);
    if (!guard.ok())
    {
        return CScriptHandle();
    }
    CScriptHandle right = parse();
    if (!right)
    {
        RecordPosition();
        ErrorExpectingFoundAfter(Word(nExpectedWord), CurText(), strOperator);
    }
    return right;
}

// ---- Comma, assignment, conditional ----

CScriptHandle CScriptParser::ParseExpression()
{
    struct CDepth
    {
        int& n;
        ~CDepth() { --n; }
    } depth{++m_nExpressionDepth};
    if (m_nExpressionDepth > kMaxExpressionDepth)
    {
        RecordPosition();
        ErrorTooComplex(CurText());
        return CScriptHandle();
    }
    CScriptHandle left = ParseAssignment();
    while (left && Cur().IsOperator(u','))
    {
        if (!CanGoHigher(left))
        {
            return CScriptHandle();
        }
        Advance();
        CScriptHandle right = ParseRightOperand(&CScriptParser::ParseAssignment, QStringLiteral(","),
                                                IDS_SCRIPT_WORD_EXPRESSION);
        if (!right)
        {
            return CScriptHandle();
        }
        left = Make<CScript_Comma>(std::move(left), std::move(right));
    }
    return left;
}

CScriptHandle CScriptParser::ParseAssignment()
{
    CScriptHandle left = ParseConditional();
    if (!left || !Cur().IsAssignmentOperator())
    {
        return left;
    }
    if (!left->IsAssignable() && !left->IsPlaceholder())
    {
        RecordPosition();
        ErrorExpectingVariable();
        return CScriptHandle();
    }
    const CBinaryOperator* pOp = kAssignmentLevel.Find(Cur());
    const QString strOperator = CurText();
    Advance();
    CScriptHandle right = ParseRightOperand(&CScriptParser::ParseAssignment, strOperator, pOp->nExpected);
    if (!right)
    {
        return CScriptHandle();
    }
    // An assignment that involves a template placeholder is a placeholder itself.
    if (left->IsPlaceholder() || right->IsPlaceholder())
    {
        return Make<CScript_Placeholder>();
    }
    return pOp->make(std::move(left), std::move(right));
}

CScriptHandle CScriptParser::ParseConditional()
{
    CScriptHandle condition = ParseBinary(kLevelLogicalOr);
    if (!condition || !Cur().IsOperator(u'?'))
    {
        return condition;
    }
    Advance();
    CNestingGuard guard(*this);
    if (!guard.ok())
    {
        return CScriptHandle();
    }
    CScriptHandle whenTrue = ParseAssignment();
    if (!whenTrue)
    {
        return CScriptHandle();
    }
    if (!Cur().IsOperator(u':'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral(":"), CurText());
        return CScriptHandle();
    }
    Advance();
    CScriptHandle whenFalse = ParseAssignment();
    if (!whenFalse)
    {
        return CScriptHandle();
    }
    return Make<CScript_Conditional>(condition, whenTrue, whenFalse);
}

// ---- Logical, bitwise, equality, relational, shift, additive, multiplicative ----

namespace
{
const COperatorLevel& OperatorsOf(int nLevel)
{
    static const COperatorLevel* const kTables[] = {
        &kBitOrLevel,      &kBitXorLevel, &kBitAndLevel,   &kEqualityLevel,
        &kRelationalLevel, &kShiftLevel,  &kAdditiveLevel, &kMultiplicativeLevel,
    };
    return *kTables[nLevel - kLevelBitOr];
}

// Whether a binary operator of any level, && and || and their words included, may start with the
// character. Every operand ends at a lexeme that is no operator at all (";", ")", ",", a name), and
// one look here turns it away instead of a look at each level's table in turn.
bool MayStartBinaryOperator(const QString& strText)
{
    static const auto kFirst = []
    {
        std::array<bool, 128> abFirst{};
        for (int nLevel = kLevelBitOr; nLevel < kBinaryLevelCount; ++nLevel)
        {
            for (char16_t c = 0; c < 128; ++c)
            {
                abFirst[c] = abFirst[c] || OperatorsOf(nLevel).MayStartWith(c);
            }
        }
        for (const char c : {'&', '|', 'a', 'A', 'o', 'O'})
        {
            abFirst[size_t(c)] = true;
        }
        return abFirst;
    }();
    return !strText.isEmpty() && strText[0].unicode() < 128 && kFirst[strText[0].unicode()];
}

// The tightest level from nMaxLevel down to nMinLevel that has the lexeme as an operator (-1: none).
// A lexeme belongs to the tightest level that lists it, as when each level is a routine that asks
// the next tighter one first.
int FindBinaryLevel(const Lexeme& lexeme, int nMinLevel, int nMaxLevel, const CBinaryOperator*& pOp)
{
    pOp = nullptr;
    if ((lexeme.kind != LexOperator && lexeme.kind != LexWord) || !MayStartBinaryOperator(lexeme.GetText()))
    {
        return -1;
    }
    for (int nLevel = nMaxLevel; nLevel >= std::max(nMinLevel, int(kLevelBitOr)); --nLevel)
    {
        pOp = OperatorsOf(nLevel).Find(lexeme);
        if (pOp != nullptr)
        {
            return nLevel;
        }
    }
    if (nMinLevel <= kLevelLogicalAnd && nMaxLevel >= kLevelLogicalAnd &&
        (lexeme.IsOperator("&&") || lexeme.IsWordNoCase("and")))
    {
        return kLevelLogicalAnd;
    }
    if (nMinLevel <= kLevelLogicalOr && (lexeme.IsOperator("||") || lexeme.IsWordNoCase("or")))
    {
        return kLevelLogicalOr;
    }
    return -1;
}
} // namespace

// Every binary level from nMinLevel on, by precedence climbing: one loop instead of a routine per
// level, each asking the next for its left operand, which cost ten calls for every plain operand.
CScriptHandle CScriptParser::ParseBinary(int nMinLevel)
{
    CScriptHandle left = ParseUnary();
    // After an operator of some level, only that level and looser ones may follow: a tighter operator
    // was taken into its right operand, or (after a type operand) may not follow at all.
    int nMaxLevel = kBinaryLevelCount - 1;
    while (left)
    {
        const CBinaryOperator* pOp = nullptr;
        const int nLevel = FindBinaryLevel(Cur(), nMinLevel, nMaxLevel, pOp);
        if (nLevel < 0)
        {
            break;
        }
        if (!CanGoHigher(left))
        {
            return CScriptHandle();
        }
        nMaxLevel = nLevel;
        const QString strOperator = CurText();
        Advance();
        if (nLevel <= kLevelLogicalAnd)
        {
            CScriptHandle right = ParseGuardedOperand([this, nLevel] { return ParseBinary(nLevel); },
                                                      strOperator, IDS_SCRIPT_WORD_BOOLEAN_EXPRESSION);
            if (!right)
            {
                return CScriptHandle();
            }
            left = nLevel == kLevelLogicalOr ? Make<CScript_Or>(std::move(left), std::move(right))
                                             : Make<CScript_And>(std::move(left), std::move(right));
            continue;
        }
        CScriptHandle right =
            pOp->bTypeOperand
                ? ParseGuardedOperand([this] { return ParseLeftHandSide(); }, strOperator, pOp->nExpected)
                : ParseGuardedOperand([this, nLevel] { return ParseBinary(nLevel + 1); }, strOperator,
                                      pOp->nExpected);
        if (!right)
        {
            return CScriptHandle();
        }
        left = pOp->make(std::move(left), std::move(right));
    }
    return left;
}

// ---- Prefix and postfix ----

CScriptHandle CScriptParser::ParseUnary()
{
    const Lexeme& l = Cur();
    using Unary = CScriptHandle (*)(CScriptHandle);
    Unary makeUnary = nullptr;
    if (l.IsOperator(u'+'))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_Positive>(std::move(h)); };
    }
    else if (l.IsOperator(u'-'))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_Negative>(std::move(h)); };
    }
    else if (l.IsOperator(u'!') || l.IsWordNoCase("not"))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_Not>(std::move(h)); };
    }
    else if (l.IsOperator(u'~'))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_BitNot>(std::move(h)); };
    }
    else if (l.IsOperator("++"))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_PreIncrement>(std::move(h)); };
    }
    else if (l.IsOperator("--"))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_PreDecrement>(std::move(h)); };
    }
    else if (l.IsWord("typeof"))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_TypeOf>(std::move(h)); };
    }
    else if (l.IsWord("delete"))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_Delete>(std::move(h)); };
    }
    else if (l.IsWord("void"))
    {
        makeUnary = [](CScriptHandle h) { return Make<CScript_Void>(std::move(h)); };
    }
    if (makeUnary == nullptr)
    {
        return ParsePostfix();
    }
    Advance();
    CNestingGuard guard(*this);
    if (!guard.ok())
    {
        return CScriptHandle();
    }
    CScriptHandle operand = ParseUnary();
    return operand ? makeUnary(std::move(operand)) : CScriptHandle();
}

// A line break before a postfix ++ or -- does not end the operand before it, unless an operand follows
// the ++ or -- on its line: a = b, a line break and ++c are two statements, as in the player's language.
CScriptHandle CScriptParser::ParsePostfix()
{
    CScriptHandle operand = ParseLeftHandSide();
    while (operand)
    {
        const bool bIncrement = Cur().IsOperator("++");
        if ((!bIncrement && !Cur().IsOperator("--")) || PrefixBeginsNextStatement())
        {
            break;
        }
        if (!CanGoHigher(operand))
        {
            return CScriptHandle();
        }
        operand = bIncrement ? Make<CScript_PostIncrement>(std::move(operand))
                             : Make<CScript_PostDecrement>(std::move(operand));
        Advance();
    }
    return operand;
}

bool CScriptParser::PrefixBeginsNextStatement() const
{
    if (!Cur().newlineBefore)
    {
        return false;
    }
    const QStringView rest = m_pLexer->GetViewBetween(m_pLexer->pos, m_pLexer->GetEffectiveEnd());
    for (const QChar c : rest)
    {
        if (c == u' ' || c == u'\t')
        {
            continue;
        }
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'"' || c == u'\'' || c == u'(' ||
               c == u'[' || c == u'`';
    }
    return false;
}

CScriptHandle CScriptParser::ParseLeftHandSide()
{
    return ParseMemberExpression(true, true, CScriptHandle());
}

// ---- Member expressions ----

CScriptHandle CScriptParser::ParseMemberExpression(bool bAllowCalls, bool bAllowLiterals,
                                                   const CScriptHandle& objectContext)
{
    CScriptHandle node = ParsePrimary(bAllowLiterals);
    if (!node)
    {
        return CScriptHandle();
    }
    // A bare PI, and PI as a member of Math, are the constant. A variable's text is its name, read in
    // place instead of copied.
    if (node->IsVariable() && (!objectContext || (objectContext->IsVariable() &&
                                                  VariableName(objectContext) == QLatin1String("Math"))))
    {
        CScriptHandle constant = MakeMathConstant(VariableName(node));
        if (constant)
        {
            node = constant;
        }
    }
    node = ParseMemberLoop(std::move(node), bAllowCalls);
    if (node && node->IsNew())
    {
        RecordPosition();
        ErrorExpectingTypeName(CurText(), QStringLiteral("new"));
        return CScriptHandle();
    }
    return node;
}

CScriptHandle CScriptParser::ParseMemberLoop(CScriptHandle node, bool bAllowCalls)
{
    while (node)
    {
        // Only a node at the limit asks what follows: most chains are a name and one member or call.
        if (node->GetHeight() >= kMaxTreeHeight &&
            (Cur().IsOperator(u'.') || Cur().IsOperator(u'[') || (bAllowCalls && Cur().IsOperator(u'('))) &&
            !CanGoHigher(node))
        {
            return CScriptHandle();
        }
        if (bAllowCalls && Cur().IsOperator(u'(') && node->IsVariable() &&
            (VariableName(node) == QLatin1String("eval") || VariableName(node) == QLatin1String("variable")))
        {
            const QString strName = VariableName(node);
            Advance();
            CNestingGuard guard(*this);
            if (!guard.ok())
            {
                return CScriptHandle();
            }
            if (Cur().IsOperator(u')'))
            {
                RecordPosition();
                ErrorExpectingStringExpressionFound(QStringLiteral(")"));
                return CScriptHandle();
            }
            CScriptHandle argument = ParseAssignment();
            if (!argument)
            {
                RecordPosition();
                ErrorExpectingStringArgument(strName);
                return CScriptHandle();
            }
            if (!Cur().IsOperator(u')'))
            {
                RecordPosition();
                ErrorExpectingFound(QStringLiteral(")"), CurText());
                return CScriptHandle();
            }
            Advance();
            node = Make<CScript_Eval>(argument);
        }
        else if (Cur().IsOperator(u'.'))
        {
            Advance();
            CNestingGuard guard(*this);
            if (!guard.ok())
            {
                return CScriptHandle();
            }
            CScriptHandle member = ParseMemberExpression(bAllowCalls, false, node);
            if (!member)
            {
                RecordPosition();
                ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_MEMBER), CurText(), QStringLiteral("."));
                return CScriptHandle();
            }
            if (!node->IsCompatibleWith(nullptr, QStringLiteral("Object")))
            {
                RecordPosition();
                ErrorExpectingFound(QStringLiteral("Object"), node->GetStaticTypeWithoutContext());
                return CScriptHandle();
            }
            if (member->IsNumberLiteral())
            {
                node = member; // Math.PI: the constant itself
            }
            else if (member->IsDot() || member->IsSubscript() || member->IsMethodCall())
            {
                InsertLeftmost(static_cast<CScript_Unary*>(member.Get()), node);
                node = member;
            }
            else
            {
                node = Make<CScript_Dot>(std::move(node), std::move(member));
            }
        }
        else if (Cur().IsOperator(u'['))
        {
            node = ParseSubscript(std::move(node), bAllowCalls);
        }
        else if (bAllowCalls && (Cur().IsOperator(u'(') || (Cur().kind == LexWord && node->IsNew())))
        {
            node = ParseCall(std::move(node));
        }
        else
        {
            break;
        }
    }
    return node;
}

// Items separated by "," up to cClose, which must follow (it is not taken); an item that is missing
// is reported as a missing cClose.
bool CScriptParser::ParseCommaList(QChar cClose, CScriptHandleArray& aItems)
{
    if (!Cur().IsOperator(cClose))
    {
        // Room for the usual few items at once, instead of growing one item, two, then four.
        aItems.reserve(aItems.size() + 4);
        for (;;)
        {
            const bool bErrorBefore = HasScriptError();
            CScriptHandle item = ParseAssignment();
            if (!item)
            {
                // An item that failed with its own message (a function literal whose body is refused)
                // fails the list: when its recovery stops at the closing bracket, the list would
                // otherwise end as if the item had never been written.
                if (!bErrorBefore && HasScriptError())
                {
                    return false;
                }
                break;
            }
            aItems.push_back(std::move(item));
            if (!Cur().IsOperator(u','))
            {
                break;
            }
            Advance();
        }
    }
    if (!Cur().IsOperator(cClose))
    {
        RecordPosition();
        ErrorExpectingFound(QString(cClose), CurText());
        return false;
    }
    return true;
}

// The arguments of a call, the lexer standing after "(": up to and including ")".
bool CScriptParser::ParseArgumentList(CScriptHandleArray& aArguments)
{
    if (!ParseCommaList(u')', aArguments))
    {
        return false;
    }
    Advance();
    return true;
}

bool CScriptParser::CheckCallable(const CScriptHandle& node)
{
    if (node->IsCompatibleWith(nullptr, QStringLiteral("Function")))
    {
        return true;
    }
    RecordPosition();
    ErrorExpectingFound(QStringLiteral("Function"), node->GetStaticTypeWithoutContext());
    return false;
}

CScriptHandle CScriptParser::ParseSubscript(CScriptHandle node, bool bAllowCalls)
{
    Advance();
    CNestingGuard guard(*this);
    if (!guard.ok())
    {
        return CScriptHandle();
    }
    CScriptHandleArray aIndices;
    if (!ParseCommaList(u']', aIndices))
    {
        return CScriptHandle();
    }
    if (aIndices.empty())
    {
        RecordPosition();
        ErrorExpectingExpressionFound(QStringLiteral("]"));
        return CScriptHandle();
    }
    if (!node->IsCompatibleWith(nullptr, QStringLiteral("Object")))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("Object"), node->GetStaticTypeWithoutContext());
        return CScriptHandle();
    }
    Advance();
    CScriptHandle subscript = Make<CScript_Subscript>(std::move(node), std::move(aIndices));
    if (!bAllowCalls || !Cur().IsOperator(u'('))
    {
        return subscript;
    }
    Advance();
    CScriptHandleArray aArguments;
    if (!ParseArgumentList(aArguments) || !CheckCallable(subscript))
    {
        return CScriptHandle();
    }
    return Make<CScript_MethodCall>(std::move(subscript), std::move(aArguments));
}

// f(args), and new C(args) or new C: a call of the word new whose first argument is the class.
CScriptHandle CScriptParser::ParseCall(CScriptHandle node)
{
    CScriptHandleArray aArguments;
    if (node->IsNew() && Cur().kind == LexWord)
    {
        CNestingGuard guard(*this);
        if (!guard.ok())
        {
            return CScriptHandle();
        }
        CScriptHandle classNode = ParseMemberExpression(false, false, CScriptHandle());
        if (!classNode || !classNode->IsCompatibleWith(nullptr, QStringLiteral("Function")))
        {
            RecordPosition();
            ErrorExpectingTypeName(CurText(), QStringLiteral("new"));
            return CScriptHandle();
        }
        aArguments.push_back(classNode);
        if (Cur().IsOperator(u'('))
        {
            Advance();
            if (!ParseArgumentList(aArguments))
            {
                return CScriptHandle();
            }
        }
    }
    else
    {
        Advance();
        CNestingGuard guard(*this);
        if (!guard.ok() || !ParseArgumentList(aArguments))
        {
            return CScriptHandle();
        }
    }
    if (!CheckCallable(node))
    {
        return CScriptHandle();
    }
    return Make<CScript_MethodCall>(std::move(node), std::move(aArguments));
}

// ---- Primary expressions ----

CScriptHandle CScriptParser::ParsePrimary(bool bAllowLiterals)
{
    const Lexeme& l = Cur();
    switch (l.kind)
    {
    case LexInvalid:
        // The lexer's message, or the character that begins no lexeme, is the error itself.
        RecordPosition();
        SetScriptError(l.GetText());
        return CScriptHandle();
    case LexEnd:
        return CScriptHandle();
    case LexBackQuoted:
    {
        CScriptHandle placeholder = Make<CScript_Placeholder>(l.GetText());
        Advance();
        return placeholder;
    }
    case LexNumber:
        if (bAllowLiterals)
        {
            // '5.' and '1e3' are integers once read; the literal keeps the integer form.
            const CKVValue value = l.GetValue();
            Advance();
            if (value.IsInteger() || value.IsExactInteger())
            {
                return Make<CScript_Number>(value.ToInteger());
            }
            return Make<CScript_Number>(value.ToNumber());
        }
        break;
    case LexString:
        if (bAllowLiterals)
        {
            CScriptHandle literal = Make<CScript_String>(l.GetText());
            Advance();
            return literal;
        }
        break;
    case LexWord:
        return ParseWord(bAllowLiterals);
    case LexOperator:
        if (!bAllowLiterals)
        {
            break;
        }
        if (l.IsOperator(u'('))
        {
            return ParseParenthesised();
        }
        if (l.IsOperator(u'['))
        {
            return ParseArrayInitialiser();
        }
        if (l.IsOperator(u'{'))
        {
            return ParseObjectInitialiser();
        }
        break;
    default:
        break;
    }
    // A closing lexeme where an operand should be: the construct that wanted the operand says what it
    // expected ("Expecting numeric expression but found ';' after '*'").
    if (l.IsClosingToken())
    {
        return CScriptHandle();
    }
    RecordPosition();
    ErrorUnexpected(l.GetText());
    return CScriptHandle();
}

CScriptHandle CScriptParser::ParseParenthesised()
{
    Advance();
    CScriptHandle inner = ParseExpression();
    if (!inner)
    {
        // The expression is missing after the opening bracket, the one the script holds: "(;" has no ")".
        RecordPosition();
        ErrorExpectingExpression(CurText(), QStringLiteral("("));
        return CScriptHandle();
    }
    if (!Cur().IsOperator(u')'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral(")"), CurText());
        return CScriptHandle();
    }
    Advance();
    return Make<CScript_Paren>(inner);
}

namespace
{
// What a word in an expression stands for, by its text alone; noted per distinct word (see
// CScriptLexer::WordNote), so the lists are searched once per word, not at every use.
enum EWordClass : uint8_t
{
    kWordNotLooked = 0,
    kWordProperty,
    kWordLiteral, // true, false, newline, tab, null, undefined, new, function
    kWordTypeName,
    kWordVariable,
};

EWordClass ClassifyWord(const QString& strWord)
{
    if (FindSwfPropertyIndex(strWord) >= 0 || strWord == QLatin1String("_parent") ||
        strWord == QLatin1String("_root") ||
        strWord.compare(QLatin1String("_xmouseglobal"), Qt::CaseInsensitive) == 0 ||
        strWord.compare(QLatin1String("_ymouseglobal"), Qt::CaseInsensitive) == 0 ||
        (strWord.size() >= 7 && strWord.startsWith(QLatin1String("_level"))))
    {
        return kWordProperty;
    }
    static const char* const kLiteralWords[] = {"true", "false",     "newline", "tab",
                                                "null", "undefined", "new",     "function"};
    for (const char* pszWord : kLiteralWords)
    {
        if (strWord == QLatin1String(pszWord))
        {
            return kWordLiteral;
        }
    }
    return IsBuiltInClassName(strWord) ? kWordTypeName : kWordVariable;
}
} // namespace

CScriptHandle CScriptParser::ParseWord(bool bAllowLiterals)
{
    const QString strWord = CurText();
    EWordClass eClass = kWordNotLooked;
    const int nWord = Cur().GetWordIndex();
    if (nWord >= 0)
    {
        uint8_t& nNote = m_pLexer->WordNote(nWord);
        if (nNote == kWordNotLooked)
        {
            nNote = ClassifyWord(strWord);
        }
        eClass = EWordClass(nNote);
    }
    else
    {
        eClass = ClassifyWord(strWord);
    }
    if (eClass == kWordProperty)
    {
        Advance();
        return Make<CScript_Property>(strWord);
    }
    if (eClass == kWordTypeName)
    {
        Advance();
        return Make<CScript_TypeName>(strWord);
    }
    if (eClass == kWordVariable)
    {
        Advance();
        return Make<CScript_Variable>(strWord);
    }
    if (!bAllowLiterals)
    {
        RecordPosition();
        ErrorUnexpected(strWord);
        return CScriptHandle();
    }
    Advance();
    if (strWord == QLatin1String("true"))
    {
        return Make<CScript_True>();
    }
    if (strWord == QLatin1String("false"))
    {
        return Make<CScript_False>();
    }
    if (strWord == QLatin1String("newline"))
    {
        return Make<CScript_Newline>();
    }
    if (strWord == QLatin1String("tab"))
    {
        return Make<CScript_Tab>();
    }
    if (strWord == QLatin1String("null"))
    {
        return Make<CScript_Null>();
    }
    if (strWord == QLatin1String("undefined"))
    {
        return Make<CScript_Undefined>();
    }
    if (strWord == QLatin1String("new"))
    {
        return Make<CScript_New>();
    }
    return ParseFunctionLiteral();
}

// [a, b]: a call of the identifier "[" with the elements as arguments.
CScriptHandle CScriptParser::ParseArrayInitialiser()
{
    Advance();
    CNestingGuard guard(*this);
    if (!guard.ok())
    {
        return CScriptHandle();
    }
    CScriptHandleArray aElements;
    if (!ParseCommaList(u']', aElements))
    {
        return CScriptHandle();
    }
    Advance();
    return Make<CScript_MethodCall>(Make<CScript_Id>(QStringLiteral("[")), std::move(aElements));
}

// {a: 1, b: 2}: a call of the identifier "{" with names and values alternating.
CScriptHandle CScriptParser::ParseObjectInitialiser()
{
    Advance();
    CNestingGuard guard(*this);
    if (!guard.ok())
    {
        return CScriptHandle();
    }
    CScriptHandleArray aEntries;
    if (Cur().IsOperator(u'}'))
    {
        Advance();
        return Make<CScript_MethodCall>(Make<CScript_Id>(QStringLiteral("{")), std::move(aEntries));
    }
    for (;;)
    {
        if (Cur().kind != LexWord)
        {
            RecordPosition();
            ErrorExpectingVariableFound(CurText());
            return CScriptHandle();
        }
        aEntries.push_back(Make<CScript_Id>(CurText()));
        Advance();
        if (!Cur().IsOperator(u':'))
        {
            RecordPosition();
            ErrorExpectingFound(QStringLiteral(":"), CurText());
            return CScriptHandle();
        }
        Advance();
        CScriptHandle value = ParseAssignment();
        if (!value)
        {
            RecordPosition();
            ErrorExpectingFound(QStringLiteral(","), CurText());
            return CScriptHandle();
        }
        aEntries.push_back(std::move(value));
        if (Cur().IsOperator(u'}'))
        {
            Advance();
            return Make<CScript_MethodCall>(Make<CScript_Id>(QStringLiteral("{")), std::move(aEntries));
        }
        if (!Cur().IsOperator(u','))
        {
            RecordPosition();
            ErrorExpectingFound(QStringLiteral(","), CurText());
            return CScriptHandle();
        }
        Advance();
    }
}

// ---- Function literals ----

// ":" and a type: "*" (and, where bPlaceholderIsNone, a placeholder) means none, and bNone tells so;
// any other type must be a class. No ":" leaves type empty and bNone clear.
bool CScriptParser::ParseTypeExpression(CScriptHandle& type, bool bPlaceholderIsNone, bool& bPlaceholder)
{
    type = CScriptHandle();
    bPlaceholder = false;
    if (!Cur().IsOperator(u':'))
    {
        return true;
    }
    Advance();
    if (Cur().IsOperator(u'*') || (bPlaceholderIsNone && Cur().kind == LexBackQuoted))
    {
        bPlaceholder = Cur().kind == LexBackQuoted;
        Advance();
        return true;
    }
    type = ParseLeftHandSide();
    if (!type || !type->IsCompatibleWith(nullptr, QStringLiteral("Function")))
    {
        RecordPosition();
        ErrorExpectingTypeName(CurText(), QStringLiteral(":"));
        return false;
    }
    return true;
}

// The type after a parameter or a parameter list, by its name: the target path in dot form.
bool CScriptParser::ParseTypeAnnotation(QString& strType)
{
    CScriptHandle type;
    bool bPlaceholder = false;
    if (!ParseTypeExpression(type, false, bPlaceholder))
    {
        return false;
    }
    strType = type ? DottedTypeName(type->GetTargetPath(nullptr)) : QString();
    return true;
}

// A function body, parsed as one statement (the block) under the function's own state; every flag
// comes back afterwards whatever the outcome. bReturnSeen tells whether a return was met.
CScriptHandle CScriptParser::ParseFunctionBody(const QString& strReturnType, bool& bReturnSeen)
{
    const bool bBreak = m_bBreakAllowed;
    const bool bContinue = m_bContinueAllowed;
    const bool bFunction = m_bInFunction;
    const bool bClassOrFunction = m_bInClassOrFunction;
    const bool bMouse = m_bInMouseEvent;
    const bool bFrame = m_bInFrameEvent;
    const bool bSeen = m_bReturnSeen;
    const QString strSavedType = m_strReturnType;
    m_strReturnType = strReturnType;
    m_bReturnSeen = m_bBreakAllowed = m_bContinueAllowed = m_bInMouseEvent = m_bInFrameEvent = false;
    m_bInFunction = m_bInClassOrFunction = true;
    CScriptHandle body = ParseStatement();
    bReturnSeen = m_bReturnSeen;
    m_bBreakAllowed = bBreak;
    m_bContinueAllowed = bContinue;
    m_bInFunction = bFunction;
    m_bInClassOrFunction = bClassOrFunction;
    m_bInMouseEvent = bMouse;
    m_bInFrameEvent = bFrame;
    m_bReturnSeen = bSeen;
    m_strReturnType = strSavedType;
    return body;
}

bool CScriptParser::ParseParameterList(CScriptHandleArray& aParameters)
{
    if (!Cur().IsOperator(u'('))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("("), CurText());
        return false;
    }
    Advance();
    if (!Cur().IsOperator(u')'))
    {
        for (;;)
        {
            CScriptHandle parameter = ParseParameter();
            aParameters.push_back(parameter);
            QString strType;
            if (!parameter || !ParseTypeAnnotation(strType))
            {
                return false;
            }
            if (!Cur().IsOperator(u','))
            {
                break;
            }
            Advance();
        }
    }
    if (!Cur().IsOperator(u')'))
    {
        RecordPosition();
        ErrorExpectingFound(QStringLiteral(")"), CurText());
        return false;
    }
    Advance();
    return true;
}

bool CScriptParser::ParseReturnType(QString& strReturnType)
{
    if (!ParseTypeAnnotation(strReturnType))
    {
        return false;
    }
    if (strReturnType == QLatin1String("Void"))
    {
        strReturnType = QStringLiteral("void");
    }
    return true;
}

// After the word function: (parameters) [: type] { body }.
CScriptHandle CScriptParser::ParseFunctionLiteral()
{
    CScriptHandleArray aParameters;
    QString strReturnType;
    if (!ParseParameterList(aParameters) || !ParseReturnType(strReturnType))
    {
        return CScriptHandle();
    }
    return ParseFunctionBlock(QString(), aParameters, strReturnType, false, false);
}
