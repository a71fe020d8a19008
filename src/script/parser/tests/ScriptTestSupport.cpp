#include "ScriptTestSupport.h"

#include <cstdlib>
#include <typeinfo>

#include <QStringList>

#include <cxxabi.h>

#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/tree/ScriptNodes.h"

namespace scripttest
{
QString KindName(const CScript& node)
{
    int nStatus = 0;
    char* pszName = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &nStatus);
    QString strName = QString::fromLatin1(pszName != nullptr ? pszName : typeid(node).name());
    std::free(pszName);
    return strName.startsWith(QLatin1String("CScript_")) ? strName.mid(8) : strName;
}

namespace
{
void ForEachIn(const CScriptHandleArray& aNodes, const std::function<void(const CScript&)>& fn)
{
    for (const CScriptHandle& node : aNodes)
    {
        ForEachNode(node, fn);
    }
}

QString Join(const QString& strHead, const QStringList& aParts)
{
    return u'(' + (aParts.isEmpty() ? strHead : strHead + u' ' + aParts.join(u' ')) + u')';
}

QStringList Texts(const CScriptHandleArray& aNodes)
{
    QStringList aTexts;
    for (const CScriptHandle& node : aNodes)
    {
        aTexts << TreeText(node);
    }
    return aTexts;
}

QString LeafText(const CScript& node, bool& bLeaf)
{
    bLeaf = true;
    if (auto* p = dynamic_cast<const CScript_Number*>(&node))
    {
        return p->isInteger ? QString::number(p->intValue)
                            : (KindName(node) == QLatin1String("Number") ? QString::number(p->value, 'g', 17)
                                                                         : KindName(node));
    }
    if (dynamic_cast<const CScript_Newline*>(&node) || dynamic_cast<const CScript_Tab*>(&node))
    {
        return KindName(node).toLower();
    }
    if (auto* p = dynamic_cast<const CScript_String*>(&node))
    {
        return u'"' + p->text + u'"';
    }
    if (auto* p = dynamic_cast<const CScript_Boolean*>(&node))
    {
        return p->value ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (dynamic_cast<const CScript_Null*>(&node))
    {
        return QStringLiteral("null");
    }
    if (dynamic_cast<const CScript_Undefined*>(&node))
    {
        return QStringLiteral("undefined");
    }
    if (auto* p = dynamic_cast<const CScript_Placeholder*>(&node))
    {
        return u'`' + p->text + u'`';
    }
    if (auto* p = dynamic_cast<const CScript_Property*>(&node))
    {
        return u'@' + p->name;
    }
    if (auto* p = dynamic_cast<const CScript_TypeName*>(&node))
    {
        return u'#' + p->name;
    }
    if (auto* p = dynamic_cast<const CScript_PackageAndClass*>(&node))
    {
        return Join(QStringLiteral("Package"), {p->packageName, p->className});
    }
    if (dynamic_cast<const CScript_New*>(&node))
    {
        return QStringLiteral("new");
    }
    if (auto* p = dynamic_cast<const CScript_Variable*>(&node))
    {
        return p->name;
    }
    if (auto* p = dynamic_cast<const CScript_Id*>(&node))
    {
        return u'<' + p->name + u'>';
    }
    bLeaf = false;
    return QString();
}

QString StatementText(const CScript& node, bool& bDone)
{
    bDone = true;
    if (auto* p = dynamic_cast<const CScript_Var*>(&node))
    {
        QStringList aParts{TreeText(p->name)};
        if (!p->typeName.isEmpty())
        {
            aParts << u':' + p->typeName;
        }
        if (p->initialValue)
        {
            aParts << TreeText(p->initialValue);
        }
        return Join(p->isConst ? QStringLiteral("Const") : QStringLiteral("Var"), aParts);
    }
    if (auto* p = dynamic_cast<const CScript_Function*>(&node))
    {
        QString strKind = p->isGetter   ? QStringLiteral("Getter")
                          : p->isSetter ? QStringLiteral("Setter")
                                        : QStringLiteral("Function");
        return Join(strKind, {p->name.isEmpty() ? QStringLiteral("_") : p->name,
                              Join(QStringLiteral("Params"), Texts(p->parameters)), TreeText(p->body)});
    }
    if (auto* p = dynamic_cast<const CScript_IfElse*>(&node))
    {
        QStringList aParts;
        for (size_t i = 0; i < p->bodies.size(); ++i)
        {
            aParts << (i < p->conditions.size() ? TreeText(p->conditions[i]) : QStringLiteral("_"))
                   << TreeText(p->bodies[i]);
        }
        return Join(QStringLiteral("IfElse"), aParts);
    }
    if (auto* p = dynamic_cast<const CScript_Switch*>(&node))
    {
        QStringList aParts{TreeText(p->operand)};
        for (size_t i = 0; i < p->labels.size(); ++i)
        {
            if (p->statements[i])
            {
                aParts << TreeText(p->statements[i]);
            }
            else
            {
                aParts << (p->labels[i] ? Join(QStringLiteral("case"), {TreeText(p->labels[i])})
                                        : QStringLiteral("(default)"));
            }
        }
        return Join(QStringLiteral("Switch"), aParts);
    }
    if (auto* p = dynamic_cast<const CScript_Try*>(&node))
    {
        QStringList aParts{TreeText(p->body)};
        aParts << Texts(p->catches);
        aParts << TreeText(p->finallyBody);
        return Join(QStringLiteral("Try"), aParts);
    }
    if (auto* p = dynamic_cast<const CScript_Catch*>(&node))
    {
        return Join(QStringLiteral("Catch"),
                    {TreeText(p->variable), TreeText(p->condition), TreeText(p->body)});
    }
    if (auto* p = dynamic_cast<const CScript_Include*>(&node))
    {
        return Join(QStringLiteral("Include"), {TreeText(p->file)});
    }
    if (auto* p = dynamic_cast<const CScript_SetLabel*>(&node))
    {
        return Join(p->isAnchor ? QStringLiteral("SetLabelAnchor") : QStringLiteral("SetLabel"),
                    {TreeText(p->label)});
    }
    if (auto* p = dynamic_cast<const CScript_StopSound*>(&node))
    {
        return Join(QStringLiteral("StopSound"), {TreeText(p->sound)});
    }
    if (auto* p = dynamic_cast<const CScript_PlaySound*>(&node))
    {
        QStringList aParts = Texts(p->arguments);
        while (!aParts.isEmpty() && aParts.back() == QLatin1String("_"))
        {
            aParts.removeLast();
        }
        return Join(QStringLiteral("PlaySound"), aParts);
    }
    bDone = false;
    return QString();
}
} // namespace

void ForEachNode(const CScriptHandle& handle, const std::function<void(const CScript&)>& fn)
{
    const CScript* pNode = handle.Get();
    if (pNode == nullptr)
    {
        return;
    }
    fn(*pNode);
    if (auto* p = dynamic_cast<const CScript_Unary*>(pNode))
    {
        ForEachNode(p->operand, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Binary*>(pNode))
    {
        ForEachNode(p->second, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Ternary*>(pNode))
    {
        ForEachNode(p->third, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Quadary*>(pNode))
    {
        ForEachNode(p->fourth, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Nary*>(pNode))
    {
        ForEachIn(p->children, fn);
    }
    if (auto* p = dynamic_cast<const CScript_ArgPlusNary*>(pNode))
    {
        ForEachIn(p->arguments, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Function*>(pNode))
    {
        ForEachIn(p->parameters, fn);
        ForEachNode(p->body, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Var*>(pNode))
    {
        ForEachNode(p->name, fn);
        ForEachNode(p->initialValue, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Catch*>(pNode))
    {
        ForEachIn({p->variable, p->condition, p->body}, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Try*>(pNode))
    {
        ForEachNode(p->body, fn);
        ForEachIn(p->catches, fn);
        ForEachNode(p->finallyBody, fn);
    }
    if (auto* p = dynamic_cast<const CScript_IfElse*>(pNode))
    {
        ForEachIn(p->conditions, fn);
        ForEachIn(p->bodies, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Switch*>(pNode))
    {
        ForEachIn(p->labels, fn);
        ForEachIn(p->statements, fn);
    }
    if (auto* p = dynamic_cast<const CScript_Include*>(pNode))
    {
        ForEachNode(p->file, fn);
    }
    if (auto* p = dynamic_cast<const CScript_SetLabel*>(pNode))
    {
        ForEachNode(p->label, fn);
    }
    if (auto* p = dynamic_cast<const CScript_StopSound*>(pNode))
    {
        ForEachNode(p->sound, fn);
    }
    if (auto* p = dynamic_cast<const CScript_PlaySound*>(pNode))
    {
        ForEachIn(p->arguments, fn);
    }
}

QString TreeText(const CScriptHandle& handle)
{
    const CScript* pNode = handle.Get();
    if (pNode == nullptr)
    {
        return QStringLiteral("_");
    }
    bool bDone = false;
    QString strText = LeafText(*pNode, bDone);
    if (bDone)
    {
        return strText;
    }
    strText = StatementText(*pNode, bDone);
    if (bDone)
    {
        return strText;
    }
    QString strKind = KindName(*pNode);
    if (auto* p = dynamic_cast<const CScript_Add*>(pNode); p && (p->numericAdd || p->stringAdd))
    {
        strKind += p->numericAdd ? QStringLiteral(":n") : QStringLiteral(":s");
    }
    if (auto* p = dynamic_cast<const CScript_AddTo*>(pNode); p && (p->numericAdd || p->stringAdd))
    {
        strKind += p->numericAdd ? QStringLiteral(":n") : QStringLiteral(":s");
    }
    if (auto* p = dynamic_cast<const CScript_Nary*>(pNode))
    {
        return Join(strKind, Texts(p->children));
    }
    if (auto* p = dynamic_cast<const CScript_ArgPlusNary*>(pNode))
    {
        QStringList aParts{TreeText(p->operand)};
        aParts << Texts(p->arguments);
        return Join(p->IsMethodCall() ? QStringLiteral("Call") : strKind, aParts);
    }
    QStringList aParts;
    if (auto* p = dynamic_cast<const CScript_Unary*>(pNode))
    {
        aParts << TreeText(p->operand);
    }
    if (auto* p = dynamic_cast<const CScript_Binary*>(pNode))
    {
        aParts << TreeText(p->second);
    }
    if (auto* p = dynamic_cast<const CScript_Ternary*>(pNode))
    {
        aParts << TreeText(p->third);
    }
    if (auto* p = dynamic_cast<const CScript_Quadary*>(pNode))
    {
        aParts << TreeText(p->fourth);
    }
    return Join(strKind, aParts);
}

namespace
{
CParseResult Parse(const QString& strText, bool bAsStatements, const CScriptEventFlags& flags,
                   bool bExpand = true)
{
    ClearScriptError();
    CScriptSource source(strText);
    source.expandIncludes = bExpand;
    source.Prepare(QStringLiteral("test"));
    CScriptLexer lexer(&source);
    lexer.keepBackQuoted = true;
    CParseResult result;
    result.tree = ParseScript(lexer, bAsStatements, false, flags);
    result.strTree = result.tree ? TreeText(result.tree) : QString();
    const CScriptErrorState& state = GetScriptErrorState();
    result.strError = state.strMessage;
    result.nErrorOffset = state.nTextOffset;
    result.nErrorLine = state.nTextLine;
    ClearScriptError();
    return result;
}
} // namespace

CParseResult ParseStatements(const QString& strText, const CScriptEventFlags& flags)
{
    return Parse(strText, true, flags);
}

CParseResult ParseStatementsUnexpanded(const QString& strText)
{
    return Parse(strText, true, CScriptEventFlags(), false);
}

CParseResult ParseExpressionText(const QString& strText)
{
    return Parse(strText, false, CScriptEventFlags());
}

CScriptEventFlags FrameEvent()
{
    CScriptEventFlags flags;
    flags.isFrameEvent = true;
    return flags;
}

CScriptEventFlags FunctionReturning(const QString& strType)
{
    CScriptEventFlags flags;
    flags.isFunction = true;
    flags.returnType = strType;
    return flags;
}
} // namespace scripttest
