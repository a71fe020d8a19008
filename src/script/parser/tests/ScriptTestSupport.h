#pragma once

#include <functional>
#include <ostream>

#include <QString>

#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/tree/Script.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& str, std::ostream* pOut)
{
    *pOut << '"' << str.toStdString() << '"';
}

namespace scripttest
{
// A compact printed form of a tree: leaves as written (names, 5, "s"; @_x a property, #Array a
// built-in class name, <a> a plain identifier), every other node as (Kind children...), a missing
// child as _.
QString TreeText(const CScriptHandle& node);
// The class name of a node without its "CScript_" prefix ("Add", "MethodCall").
QString KindName(const CScript& node);
// Calls fn for the node and every node below it.
void ForEachNode(const CScriptHandle& node, const std::function<void(const CScript&)>& fn);

struct CParseResult
{
    CScriptHandle tree;
    QString strTree;  // TreeText of the tree, empty on failure
    QString strError; // the kept error message
    int nErrorOffset = -1;
    int nErrorLine = -1;
};

// Parses a text as a statement list (or one expression) with a fresh error state; the parse must use
// the whole text, as the compile entry points require.
CParseResult ParseStatements(const QString& strText, const CScriptEventFlags& flags = CScriptEventFlags());
// The same without include expansion, so that include statements reach the parser.
CParseResult ParseStatementsUnexpanded(const QString& strText);
CParseResult ParseExpressionText(const QString& strText);
CScriptEventFlags FrameEvent();
CScriptEventFlags FunctionReturning(const QString& strType);
} // namespace scripttest
