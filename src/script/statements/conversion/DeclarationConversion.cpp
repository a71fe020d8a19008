// Declarations and target blocks read from typed text: the access words in front of a member, the
// name, type and value of a variable, the signature of a method header, the names of imports and
// includes, and the clip of a tellTarget block or a drop-target condition.
#include <QRegularExpression>

#include "ConversionText.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/DeclarationStatements.h"

namespace
{
QString WithoutSemicolons(const QString& strText)
{
    QString str = strText.trimmed();
    while (str.endsWith(u';'))
    {
        str.chop(1);
        str = str.trimmed();
    }
    return str;
}

// The position of the first of the characters outside strings and brackets, or the text's end.
qsizetype FirstOf(const QString& strText, const QString& strCharacters)
{
    const qsizetype n = FindAtTopLevel(strText, [&strCharacters](qsizetype, QChar c, bool bClosing)
                                       { return !bClosing && strCharacters.contains(c); });
    return n < 0 ? strText.size() : n;
}

// "name : Type = value": the name ends at the first operator, the type at "=".
CActionObj* ReadVariable(const QString& strRest, bool bConstant, const SMemberAccess& access,
                         CBrivoObj* pOwner)
{
    const QString str = WithoutSemicolons(strRest);
    const qsizetype nNameEnd = FirstOf(str, QStringLiteral(":=,"));
    QString strType, strValue;
    qsizetype i = nNameEnd;
    if (i < str.size() && str[i] == u':')
    {
        const qsizetype nTypeEnd = FirstOf(str.mid(i + 1), QStringLiteral("=")) + i + 1;
        strType = str.mid(i + 1, nTypeEnd - i - 1).trimmed();
        i = nTypeEnd;
    }
    if (i < str.size() && str[i] == u'=')
    {
        strValue = str.mid(i + 1).trimmed();
    }
    else if (i < str.size())
    {
        return nullptr; // a list of variables stays as typed
    }
    auto* p = new CActionDeclaration(pOwner, bConstant);
    p->m_access = access;
    p->SetDeclaration(str.left(nNameEnd).trimmed(), strType, strValue);
    return p;
}

// "[get|set] name (a : T, b) : R", without the body.
CActionObj* ReadMethod(const QString& strRest, const SMemberAccess& access, CBrivoObj* pOwner)
{
    QString str = WithoutSemicolons(strRest);
    if (str.endsWith(u'{'))
    {
        str.chop(1);
    }
    auto* p = new CActionMethod(pOwner);
    p->m_access = access;
    str = str.trimmed();
    const bool bGet = StartsWithWord(str, QLatin1String("get")) && !str.mid(3).trimmed().startsWith(u'(');
    const bool bSet = StartsWithWord(str, QLatin1String("set")) && !str.mid(3).trimmed().startsWith(u'(');
    if (bGet || bSet)
    {
        str = str.mid(3).trimmed();
    }
    p->SetGetter(bGet);
    p->SetSetter(bSet);
    const qsizetype nOpen = str.indexOf(u'(');
    QString strInside, strAfter;
    if (nOpen < 0 || !ReadParenthesisedText(str, nOpen, strInside, strAfter))
    {
        delete p;
        return nullptr;
    }
    QStringList aParameters;
    for (const QString& strParameter : SplitArguments(strInside))
    {
        // "a : Number" is kept as "a:Number".
        const qsizetype nColon = strParameter.indexOf(u':');
        aParameters << (nColon < 0 ? strParameter
                                   : strParameter.left(nColon).trimmed() + u':' +
                                         strParameter.mid(nColon + 1).trimmed());
    }
    const QString strReturn = strAfter.startsWith(u':') ? strAfter.mid(1).trimmed() : QString();
    const QString strName = str.left(nOpen).trimmed();
    p->SetSignature(strName == u"unnamed" ? QString() : strName, aParameters, strReturn);
    return p;
}
} // namespace

bool ReadDropTargetCondition(const QString& strCondition, QString& strPath)
{
    static const QRegularExpression re(QStringLiteral("^_droptarget\\s*==\\s*(.+)\\._target$"));
    const QRegularExpressionMatch m = re.match(strCondition.trimmed());
    if (!m.hasMatch())
    {
        return false;
    }
    strPath = m.captured(1).trimmed();
    return true;
}

CActionObj* ReadDeclarationStatement(const QString& strText, CBrivoObj* pOwner)
{
    QString str = strText;
    SMemberAccess access;
    bool bAccess = false;
    for (;;)
    {
        if (StartsWithWord(str, QLatin1String("public")))
        {
            access.SetPublic(true);
        }
        else if (StartsWithWord(str, QLatin1String("private")))
        {
            access.SetPrivate(true);
        }
        else if (StartsWithWord(str, QLatin1String("static")))
        {
            access.bStatic = true;
        }
        else
        {
            break;
        }
        bAccess = true;
        str = str.mid(str.indexOf(u' ') < 0 ? str.size() : str.indexOf(u' ')).trimmed();
    }
    if (StartsWithWord(str, QLatin1String("var")) || StartsWithWord(str, QLatin1String("const")))
    {
        const bool bConstant = str.startsWith(u'c');
        return ReadVariable(str.mid(bConstant ? 5 : 3), bConstant, access, pOwner);
    }
    if (StartsWithWord(str, QLatin1String("function")))
    {
        return ReadMethod(str.mid(8), access, pOwner);
    }
    if (bAccess)
    {
        return nullptr;
    }
    if (StartsWithWord(str, QLatin1String("import")))
    {
        auto* p = new CActionImport(pOwner);
        p->SetFullName(WithoutSemicolons(str.mid(6)));
        return p;
    }
    if (StartsWithWord(str, QLatin1String("include")) || StartsWithWord(str, QLatin1String("#include")))
    {
        const QString strFile = WithoutSemicolons(str.mid(str.indexOf(QLatin1String("include")) + 7));
        QString strContent;
        auto* p = new CActionInclude(pOwner);
        p->SetFileName(IsSingleStringLiteral(strFile) && EvaluateStringText(strFile, strContent) ? strContent
                                                                                                 : strFile);
        return p;
    }
    QString strInside, strRest;
    if (StartsWithWord(str, QLatin1String("tellTarget")) &&
        ReadParenthesisedText(str, 10, strInside, strRest) && (strRest.isEmpty() || strRest == u"{"))
    {
        auto* p = new CActionSetTarget(pOwner);
        p->SetTargetPath(strInside);
        return p;
    }
    return nullptr;
}

CActionObj* ReadAssignment(const QString& strText, CBrivoObj* pOwner)
{
    QString str = WithoutSemicolons(strText);
    int nOperator = -1;
    if (str.startsWith(QLatin1String("++")) || str.startsWith(QLatin1String("--")))
    {
        nOperator = str.startsWith(u'+') ? 15 : 16;
        str = str.mid(2).trimmed();
    }
    // The path: names joined by dots, with subscripts; or the placeholder of a name not given yet, as a
    // new assignment is inserted ("`object name` = `expression`;").
    qsizetype i = 0;
    if (str.startsWith(u'`') && str.indexOf(u'`', 1) > 0)
    {
        i = str.indexOf(u'`', 1) + 1;
    }
    while (i < str.size())
    {
        if (IsIdentifierChar(str[i]) || str[i] == u'.')
        {
            ++i;
        }
        else if (str[i] == u'[')
        {
            const qsizetype nClose = FindAtTopLevel(
                str, [](qsizetype, QChar c, bool bClosing) { return bClosing && c == u']'; }, i);
            if (nClose < 0)
            {
                return nullptr;
            }
            i = nClose + 1;
        }
        else
        {
            break;
        }
    }
    const QString strPath = str.left(i).trimmed();
    // No name at all is still an assignment when an operator follows: a new one is inserted that way
    // and gets its name on its page.
    if (!strPath.isEmpty() && (strPath[0].isDigit() || strPath.startsWith(u'.') || strPath.endsWith(u'.')))
    {
        return nullptr;
    }
    QString strRest = str.mid(i).trimmed();
    if (nOperator < 0)
    {
        for (int nCode : {14, 12, 13, 1, 2, 3, 4, 5, 9, 10, 11, 7, 8, 0})
        {
            const QLatin1String op(CActionAssign::OperatorText(nCode));
            if (strRest.startsWith(op) && !(nCode == 0 && strRest.startsWith(QLatin1String("=="))))
            {
                nOperator = nCode;
                strRest = strRest.mid(op.size()).trimmed();
                break;
            }
        }
    }
    const bool bNoValue = nOperator == 7 || nOperator == 8 || nOperator == 15 || nOperator == 16;
    if (nOperator < 0 || (bNoValue && !strRest.isEmpty()))
    {
        return nullptr;
    }
    // The name is the last part of the path; what stands before it is the clip.
    qsizetype nDot = -1;
    FindAtTopLevel(strPath,
                   [&nDot](qsizetype n, QChar c, bool bClosing)
                   {
                       if (!bClosing && c == u'.')
                       {
                           nDot = n;
                       }
                       return false;
                   });
    auto* p = new CActionAssign(pOwner);
    p->SetOperator(nOperator);
    p->SetVariableName(nDot < 0 ? strPath : strPath.mid(nDot + 1));
    p->SetTargetPath(nDot < 0 ? QString() : strPath.left(nDot));
    p->SetExpression(bNoValue ? QString() : strRest);
    return p;
}
