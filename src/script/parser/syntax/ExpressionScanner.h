#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "authoring/runtime/KVValue.h"

class CScriptLexer;

// Cutting script text into the pieces the guided statements hold (a target, a value, a function name
// and its arguments) without building a syntax tree.

// The source text of the expression at the lexer's current lexeme, which is left on the lexeme that
// ended it. Without a terminator any operator at depth 0 ends it; with one, that operator or word.
// bIsLiteral is set when the expression is exactly one literal (its value in literal).
QString ScanExpressionText(CScriptLexer& lexer, const QString& strTerminator, bool& bIsLiteral,
                           CKVValue& literal, bool bStopAtParenthesis);

// a.b.f(x, y) split into the object path a.b, the name f and the argument text x, y.
struct CScriptCallChain
{
    bool isCall = false;
    QString objectPath;
    bool nameIsLiteral = true;
    QString name;
    bool argumentsAreLiteral = true;
    QString argumentText;
    CKVValue literalValue;
};
void SplitCallChain(CScriptLexer& lexer, CScriptCallChain& chain);
void SplitCallChainText(const QString& strText, CScriptCallChain& chain);

// The arguments of a call one by one: whether each is a single literal, its value (or its text as a
// string value), and its trimmed source text. A list in parentheses is read up to its ")".
void SplitArguments(CScriptLexer& lexer, std::vector<unsigned char>& aLiteralFlags,
                    std::vector<CKVValue>& aValues, QStringList& aTexts);
void SplitArgumentsText(const QString& strText, std::vector<unsigned char>& aLiteralFlags,
                        std::vector<CKVValue>& aValues, QStringList& aTexts);
