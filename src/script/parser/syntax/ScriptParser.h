#pragma once

#include <vector>

#include <QString>

#include "ExpressionScanner.h"
#include "ScriptEventInfo.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/tree/ScriptOp.h"

struct CScriptCompileContext;

// The recursive-descent parser of the script language, built over a lexer for one parse (a plain value
// on the caller's stack; the lexer stays the caller's). Every parse routine starts at the current
// lexeme, leaves the lexer on the first lexeme it did not use and returns the node it built; an empty
// handle means failure, and the error (position first, then message) has already been recorded.
class CScriptParser
{
public:
    explicit CScriptParser(CScriptLexer* pLexer);

    // ---- Expressions (ParserExpressions.cpp) ----
    CScriptHandle ParseExpression();
    CScriptHandle ParseAssignment();
    CScriptHandle ParseConditional();
    // The binary operators from || (level 0) to * / % (level 9), as far as the loosest level given.
    CScriptHandle ParseBinary(int nMinLevel);
    CScriptHandle ParseUnary();
    CScriptHandle ParsePostfix();
    CScriptHandle ParseLeftHandSide();
    CScriptHandle ParseMemberExpression(bool bAllowCalls, bool bAllowLiterals,
                                        const CScriptHandle& objectContext);
    CScriptHandle ParsePrimary(bool bAllowLiterals);
    CScriptHandle ParseParameter() { return ParsePrimary(true); }

    // ---- Statements (ParserStatements.cpp, ParserControl.cpp) ----
    CScriptHandle ParseStatement(bool bInClassBody = false, bool bIsClassMethod = false);
    CScriptHandle ParseClassMember() { return ParseStatement(true, false); }
    CScriptHandle ParseClassMethod() { return ParseStatement(false, true); }
    CScriptHandle ParseStatementList();
    void AttachDebugMarker(const CScriptHandle& node, int& nMark);

    // ---- Declarations (ParserDeclarations.cpp) ----
    CScriptHandle ParseVarDeclaration();
    CScriptHandle ParseClassBody();
    QString ParseQualifiedName(bool bAllowWildcard);

    // ---- Top level of a symbol's script (ParserEvents.cpp) ----
    int ParseEvents(CScriptCompileContext& ctx, bool bUseSecondList,
                    std::vector<CScriptEventInfo>* pEvents = nullptr);
    bool ParseEventHeader(CScriptCompileContext& ctx, CScriptEventInfo& event, bool bKeepComments);

    // ---- Expression text scanning (ExpressionScanner.cpp) ----
    QString ScanExpressionText(const QString& strTerminator, bool& bIsLiteral, CKVValue& literal,
                               bool bStopAtParenthesis);
    void SplitCallChain(CScriptCallChain& chain);

    // Text between the previous and the current lexeme, or since a mark, without surrounding blanks.
    QString TakeTrimmedText();
    QStringView TakeTrimmedView(int& nMark); // in place: valid while the source text is unchanged

    CScriptLexer* GetLexer() const { return m_pLexer; }

    CScriptLexer* m_pLexer;
    bool m_bInConditionalOrLoop = false;
    bool m_bInFunction = false;
    bool m_bInClassOrFunction = false;
    bool m_bInMouseEvent = false;
    bool m_bInFrameEvent = false;
    bool m_bBreakAllowed = false;
    bool m_bContinueAllowed = false;
    int m_nStatementDepth = 0;
    int m_nExpressionDepth = 0;
    QString m_strReturnType;
    bool m_bReturnSeen = false;
    // Kept for the conversion of script text into guided statements, which builds its own parser;
    // no parse routine reads them.
    bool m_bConverting = false;
    int m_nConvertLevel = 1;
    int m_nConvertIndex = 0;

    static constexpr int kMaxStatementDepth = 40;
    static constexpr int kMaxExpressionDepth = 20;
    // Nesting that the two limits above do not see (prefix operators, right-hand sides, member chains,
    // array and object initialisers) is bounded too, so that no input can exhaust the stack.
    static constexpr int kMaxNestingDepth = 100;
    // The runs that build a tree one level deeper per operator without nesting anything (a + b + c ...,
    // a, b, c ..., a[0][0] ..., f()() ..., a++ ++ ...) are bounded by the height of what they build: the
    // passes over a tree (types, folding, evaluation, code, text) recurse once per level. In the
    // sanitizer build a chain of 2,000 additions compiles in a 4 MB stack and not in 2 MB, so this
    // leaves half of the usual 8 MB for what surrounds the chain.
    static constexpr int kMaxTreeHeight = 2000;

private:
    friend class CNestingGuard;

    // ---- Lexemes ----
    const Lexeme& Cur() const { return m_pLexer->Current(); }
    QString CurText() const { return Cur().GetText(); }
    void Advance() { m_pLexer->Next(); }
    void RecordPosition();
    bool Expect(QChar cOperator);
    // Whether the current lexeme starts past the offset an earlier one started at.
    bool HasAdvancedFrom(int nStartOffset) const { return m_pLexer->CurrentStartOffset() != nStartOffset; }

    // ---- Expression helpers ----
    using ChildParser = CScriptHandle (CScriptParser::*)();
    CScriptHandle ParseRightOperand(ChildParser parse, const QString& strOperator, unsigned nExpectedWord);
    // The operand after a binary operator, inside the nesting limit; a missing one is reported as
    // the expected word after the operator.
    template <typename ParseOperand>
    CScriptHandle ParseGuardedOperand(ParseOperand parse, const QString& strOperator, unsigned nExpectedWord);
    CScriptHandle ParseMemberLoop(CScriptHandle node, bool bAllowCalls);
    bool ParseArgumentList(CScriptHandleArray& aArguments);
    bool CheckCallable(const CScriptHandle& node);
    CScriptHandle ParseSubscript(CScriptHandle node, bool bAllowCalls);
    CScriptHandle ParseCall(CScriptHandle node);
    CScriptHandle ParseParenthesised();
    CScriptHandle ParseWord(bool bAllowLiterals);
    CScriptHandle ParseArrayInitialiser();
    CScriptHandle ParseObjectInitialiser();
    CScriptHandle ParseFunctionLiteral();
    bool ParseCommaList(QChar cClose, CScriptHandleArray& aItems);
    bool ParseTypeExpression(CScriptHandle& type, bool bPlaceholderIsNone, bool& bPlaceholder);
    bool ParseTypeAnnotation(QString& strType);
    bool ParseParameterList(CScriptHandleArray& aParameters);
    bool ParseReturnType(QString& strReturnType);
    CScriptHandle ParseFunctionBody(const QString& strReturnType, bool& bReturnSeen);
    bool EnterNesting();
    // Whether an operator at hand may make the node one level higher; false (the error recorded at
    // the operator) once it has reached kMaxTreeHeight.
    bool CanGoHigher(const CScriptHandle& node);
    // The "++" or "--" at hand stands after a line break with an operand after it on its line.
    bool PrefixBeginsNextStatement() const;

    // ---- Statement helpers ----
    bool ApplyEndRule();
    CScriptHandle EndSimpleStatement(CScriptHandle node, int& nMark);
    CScriptHandle ParseStatementAt(bool bInClassBody, bool bIsClassMethod);
    CScriptHandle ParseBlock();
    CScriptHandle ParseExpressionStatement();
    CScriptHandle ParseReturn();
    CScriptHandle ParseBreakOrContinue(bool bBreak);
    CScriptHandle ParseThrow();
    CScriptHandle ParseTrace();
    CScriptHandle ParseToolStatement();
    bool ParseToolArguments(int nMaxCount, CScriptHandleArray& aArguments);

    // ---- Control statements ----
    CScriptHandle ParseCondition(const QString& strAfter);
    bool ExpectCloseOfCondition(const QString& strClose);
    CScriptHandle ParseBody(const QString& strAfter);
    CScriptHandle ParseConditionHead();
    CScriptHandle ParseIf();
    CScriptHandle ParseWhile();
    CScriptHandle ParseDoWhile();
    CScriptHandle ParseFor();
    CScriptHandle ParseForIn(CScriptHandle init, bool bDeclaration, int& nMark);
    CScriptHandle ParseSwitch();
    CScriptHandle ParseSwitchCase(const QString& strType);
    CScriptHandle ParseTry();
    CScriptHandle ParseCatchClause(bool& bCatchAll);
    CScriptHandle ParseWithOrTellTarget(bool bWith);

    // ---- Declaration helpers ----
    CScriptHandle ParseVarStatement();
    bool ParseDeclarationType(QString& strType, bool& bPlaceholder);
    CScriptHandle ParseDeclarators(bool bStatement);
    CScriptHandle ParseFunctionDeclaration(bool bIsClassMethod);
    CScriptHandle ParseFunctionBlock(const QString& strName, const CScriptHandleArray& aParameters,
                                     const QString& strReturnType, bool bGetter, bool bSetter);
    CScriptHandle ParseClassMemberDeclaration();
    CScriptHandle ParseInclude();
    CScriptHandle ParseImport();

    // ---- Event header helpers ----
    bool ParseEventBody(CScriptCompileContext& ctx, const CScriptEventInfo& event, bool bKeepComments);
    void CheckEventAllowed(CScriptCompileContext& ctx, bool bAllowed, const QString& strWord);
    void RefuseEventWord(const QString& strWord);
    bool ParseImportHeader(CScriptEventInfo& event);
    bool ParseIncludeHeader(CScriptEventInfo& event);
    bool ParseFrameHeader(CScriptEventInfo& event);
    bool ParseHeaderType(QString& strType);
    bool ParseFunctionHeader(CScriptEventInfo& event);
    bool ParseNameList(QString& strNames, const char* pszExpected, const char* pszAfter);
    bool ParseClassHeader(CScriptEventInfo& event);
    bool ParseHandlerHeader(CScriptCompileContext& ctx, CScriptEventInfo& event);
    bool ParseMouseConditions(CScriptCompileContext& ctx, CScriptEventInfo& event, bool bSelf);

    int m_nNestingDepth = 0;
};

// Counts one level of the nesting that kMaxNestingDepth bounds; ok() is false past the limit, after the
// error has been recorded.
class CNestingGuard
{
public:
    explicit CNestingGuard(CScriptParser& parser)
        : m_parser(parser)
        , m_bOk(parser.EnterNesting())
    {
    }
    ~CNestingGuard() { --m_parser.m_nNestingDepth; }
    bool ok() const { return m_bOk; }

private:
    CScriptParser& m_parser;
    bool m_bOk;
};

// The parser's SWF 5 syntax flag, process-wide: on unless a compile targets a SWF version below 5.
// Every parsing entry point saves and restores it.
bool GetScriptSwf5Syntax();
void SetScriptSwf5Syntax(bool bOn);
