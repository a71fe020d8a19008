// Declarations: var and const, functions, class members and bodies, include, import and qualified
// names.
#include "ScriptParser.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"
#include "script/parser/words/ScriptWords.h"

namespace
{
template <typename T, typename... Args>
CScriptHandle Make(Args&&... args)
{
    return CScriptHandle(new T(std::forward<Args>(args)...));
}
} // namespace

// ---- var and const ----

CScriptHandle CScriptParser::ParseVarStatement()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    return EndSimpleStatement(ParseDeclarators(true), nMark);
}

CScriptHandle CScriptParser::ParseVarDeclaration()
{
    return ParseDeclarators(false);
}

// ":" and a type after a declared name: "*" or a placeholder mean none.
bool CScriptParser::ParseDeclarationType(QString& strType, bool& bPlaceholder)
{
    CScriptHandle type;
    if (!ParseTypeExpression(type, true, bPlaceholder))
    {
        return false;
    }
    strType = type ? DottedTypeName(type->GetTargetPath(nullptr)) : QString();
    return true;
}

// The declarators of var or const: "var a, b = 2, c" is ((Var a, Var b), Var c). As a statement
// (bStatement) the first name is required and values are checked against their declared type; as the
// head of a for loop a list that ends early simply ends.
CScriptHandle CScriptParser::ParseDeclarators(bool bStatement)
{
    const bool bConst = Cur().IsWord("const");
    CScriptHandle result;
    for (bool bFirst = true;; bFirst = false)
    {
        const QString strBefore = CurText();
        Advance();
        if (Cur().kind != LexWord && Cur().kind != LexBackQuoted)
        {
            if (bStatement && bFirst)
            {
                RecordPosition();
                ErrorExpectingVariableFound(CurText());
                return CScriptHandle();
            }
            return result;
        }
        CScriptHandle name = ParsePrimary(true);
        if (!name)
        {
            RecordPosition();
            if (bStatement)
            {
                ErrorExpectingExpression(CurText(), strBefore);
            }
            else
            {
                ErrorExpectingVariableFound(CurText());
            }
            return CScriptHandle();
        }
        QString strType;
        bool bTypePlaceholder = false;
        if (!ParseDeclarationType(strType, bTypePlaceholder))
        {
            return CScriptHandle();
        }
        if (!name->IsId() && !name->IsPlaceholder())
        {
            RecordPosition();
            ErrorExpectingVariable();
            return CScriptHandle();
        }
        CScriptHandle value;
        if (Cur().IsOperator(u'='))
        {
            Advance();
            value = ParseAssignment();
            if (!value)
            {
                RecordPosition();
                ErrorExpectingExpression(CurText(), QStringLiteral("="));
                return CScriptHandle();
            }
            if (!strType.isEmpty() && !bTypePlaceholder && !value->IsCompatibleWith(nullptr, strType))
            {
                RecordPosition();
                ErrorTypeMismatchAfter(strType, value->GetStaticTypeWithoutContext(), QStringLiteral("="));
                return CScriptHandle();
            }
        }
        CScriptHandle declarator;
        if (name->IsPlaceholder() || bTypePlaceholder || (value && value->IsPlaceholder()))
        {
            declarator = Make<CScript_Placeholder>();
        }
        else
        {
            declarator = Make<CScript_Var>(name, value, strType, bConst);
        }
        result = result ? Make<CScript_Comma>(result, declarator) : declarator;
        if (!Cur().IsOperator(u','))
        {
            return result;
        }
    }
}

// ---- Functions ----

CScriptHandle CScriptParser::ParseFunctionDeclaration(bool bIsClassMethod)
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    bool bGetter = false;
    bool bSetter = false;
    if (bIsClassMethod && (Cur().IsWord("get") || Cur().IsWord("set")))
    {
        bGetter = Cur().IsWord("get");
        bSetter = !bGetter;
        Advance();
    }
    QString strName;
    const bool bNamed = Cur().kind == LexWord;
    if (bNamed)
    {
        strName = CurText();
        Advance();
    }
    else
    {
        // The rest is still read, so that later errors of the declaration are not reported instead.
        RecordPosition();
        ErrorExpectingFound(QStringLiteral("function name"), CurText());
    }
    CScriptHandleArray aParameters;
    QString strReturnType;
    CScriptHandle node;
    if (ParseParameterList(aParameters) && ParseReturnType(strReturnType))
    {
        node = ParseFunctionBlock(strName, aParameters, strReturnType, bGetter, bSetter);
        if (!bNamed)
        {
            node = CScriptHandle();
        }
    }
    return EndSimpleStatement(node, nMark);
}

// The block of a function literal or declaration, checked against the declared return type.
CScriptHandle CScriptParser::ParseFunctionBlock(const QString& strName, const CScriptHandleArray& aParameters,
                                                const QString& strReturnType, bool bGetter, bool bSetter)
{
    if (!Cur().IsOperator(u'{'))
    {
        RecordPosition();
        ErrorExpectingFoundAfter(QStringLiteral("{"), CurText(), QStringLiteral(")"));
        return CScriptHandle();
    }
    bool bReturnSeen = false;
    CScriptHandle body = ParseFunctionBody(strReturnType, bReturnSeen);
    if (!body)
    {
        RecordPosition();
        ErrorExpectingStatement(CurText(), QStringLiteral(")"));
        return CScriptHandle();
    }
    if (!bReturnSeen && !strReturnType.isEmpty() && strReturnType != QLatin1String("void"))
    {
        RecordScriptErrorPositionAfterPrevious(m_pLexer);
        FormatScriptErrorUnquoted(IDS_SCRIPT_MUST_RETURN_VALUE, strReturnType);
        return CScriptHandle();
    }
    return Make<CScript_Function>(strName, std::move(aParameters), body, bGetter, bSetter);
}

// ---- Classes ----

// public, private and the other modifiers are read and dropped; static makes a static member. A var
// or const member ends with the statement end rule here; a function or a static member has already
// ended with its own.
CScriptHandle CScriptParser::ParseClassMemberDeclaration()
{
    static const char* const kModifiers[] = {"public", "protected", "private",  "internal",
                                             "native", "final",     "override", "static"};
    int nMark = m_pLexer->PushMarkAtCurrent();
    bool bStatic = false;
    for (bool bModifier = true; bModifier;)
    {
        bModifier = false;
        for (const char* pszModifier : kModifiers)
        {
            if (Cur().IsWord(QLatin1String(pszModifier)))
            {
                bStatic = bStatic || Cur().IsWord("static");
                bModifier = true;
                Advance();
                break;
            }
        }
    }
    CScriptHandle node;
    if (bStatic)
    {
        CScriptHandle member = ParseClassMember();
        node = member ? Make<CScript_Static>(member) : CScriptHandle();
    }
    else if (Cur().IsWord("function"))
    {
        node = ParseClassMethod();
    }
    else if (Cur().IsWord("var") || Cur().IsWord("const"))
    {
        return EndSimpleStatement(ParseVarDeclaration(), nMark);
    }
    AttachDebugMarker(node, nMark);
    return node;
}

CScriptHandle CScriptParser::ParseClassBody()
{
    CScriptHandleArray aMembers;
    if (!Cur().IsOperator(u'{'))
    {
        return Make<CScript_Semicolon>(std::move(aMembers));
    }
    Advance();
    auto atEnd = [this] { return Cur().IsOperator(u'}') || Cur().kind == LexEnd; };
    // An empty body is an empty member list.
    for (bool bFirst = true; bFirst || !atEnd(); bFirst = false)
    {
        if (bFirst && Cur().IsOperator(u'}'))
        {
            break;
        }
        const QString strStart = CurText();
        const int nBefore = m_pLexer->CurrentStartOffset();
        CScriptHandle member = ParseClassMember();
        if (!member || !HasAdvancedFrom(nBefore))
        {
            // A member that is no declaration yields nothing without a message of its own.
            while (!atEnd())
            {
                Advance();
            }
            RecordPosition();
            ErrorExpectingStatement(CurText(), strStart);
            return CScriptHandle();
        }
        aMembers.push_back(std::move(member));
    }
    if (Cur().kind != LexEnd)
    {
        Advance();
    }
    return Make<CScript_Semicolon>(std::move(aMembers));
}

// ---- include and import ----

CScriptHandle CScriptParser::ParseInclude()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    const QString strWord = CurText();
    Advance();
    const QString strFirst = CurText();
    CScriptHandle file = ParsePrimary(true);
    if (!file)
    {
        RecordPosition();
        ErrorExpectingQuotedString(CurText(), strWord);
    }
    else if (!file->IsConstantWithoutContext() ||
             file->GetStaticTypeWithoutContext() != QLatin1String("String"))
    {
        RecordPosition();
        ErrorUnexpectedAfter(CurText(), strFirst);
        file = CScriptHandle();
    }
    return EndSimpleStatement(file ? Make<CScript_Include>(file) : CScriptHandle(), nMark);
}

CScriptHandle CScriptParser::ParseImport()
{
    int nMark = m_pLexer->PushMarkAtCurrent();
    Advance();
    const QString strName = ParseQualifiedName(true);
    return EndSimpleStatement(strName.isEmpty() ? CScriptHandle() : Make<CScript_PackageAndClass>(strName),
                              nMark);
}

namespace
{
// Names that cannot be part of a package or class name: properties, literals and the language's own
// words.
bool IsRefusedNamePart(const QString& strWord)
{
    static const char* const kRefused[] = {
        "true", "false", "newline", "tab",   "null",   "undefined", "this",    "new",  "function", "PI",
        "E",    "LN10",  "LN2",     "LOG2E", "LOG10E", "SQRT2",     "SQRT1_2", "eval", "set"};
    if (FindSwfPropertyIndex(strWord) >= 0 || strWord == QLatin1String("_parent") ||
        strWord == QLatin1String("_root") ||
        strWord.compare(QLatin1String("_xmouseglobal"), Qt::CaseInsensitive) == 0 ||
        strWord.compare(QLatin1String("_ymouseglobal"), Qt::CaseInsensitive) == 0 ||
        (strWord.size() > 6 && strWord.startsWith(QLatin1String("_level"))))
    {
        return true;
    }
    for (const char* pszWord : kRefused)
    {
        if (strWord == QLatin1String(pszWord))
        {
            return true;
        }
    }
    return false;
}
} // namespace

QString CScriptParser::ParseQualifiedName(bool bAllowWildcard)
{
    QString strResult;
    while (Cur().kind != LexEnd)
    {
        if (Cur().kind == LexInvalid)
        {
            RecordPosition();
            SetScriptError(CurText());
            return QString();
        }
        if (bAllowWildcard && Cur().IsOperator(u'*') && !strResult.isEmpty())
        {
            Advance();
            return strResult + QLatin1String(".*");
        }
        if (Cur().kind != LexWord && Cur().kind != LexBackQuoted)
        {
            RecordPosition();
            ErrorUnexpected(CurText());
            return QString();
        }
        const QString strPart = CurText();
        if (Cur().kind == LexWord && IsRefusedNamePart(strPart))
        {
            RecordPosition();
            ErrorUnexpected(strPart);
            while (Cur().kind == LexWord)
            {
                Advance();
            }
            return QString();
        }
        Advance();
        strResult += strResult.isEmpty() ? strPart : u'.' + strPart;
        if (!Cur().IsOperator(u'.'))
        {
            break;
        }
        Advance();
    }
    return strResult;
}
