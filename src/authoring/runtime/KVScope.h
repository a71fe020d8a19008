#pragma once

#include <vector>

#include "KVValue.h"

class CKVGlobal;
class CKVScope;

// The script evaluator: parses a text and runs it in a scope. The parser and code generator install
// theirs; without one, no text runs and every evaluation reports failure.
class IScriptEvaluator
{
public:
    virtual ~IScriptEvaluator() = default;
    virtual CKVValue EvaluateExpressionText(const QString& strText, CKVScope& scope, bool& bSuccess) = 0;
    virtual CKVValue ExecuteStatementsText(const QString& strText, CKVScope& scope, bool& bSuccess) = 0;
};
// Installs the evaluator (null: none) and answers the previous one.
IScriptEvaluator* SetScriptEvaluator(IScriptEvaluator* pEvaluator);

// The environment one piece of authoring script runs in: the objects that names resolve against.
// Scopes are plain values on the stack of whoever runs the script; the object operations and calls
// fill the fields directly. The name lookup and the evaluation entry points belong to the
// evaluator and come with it.
class CKVScope
{
public:
    CKVScope() = default;
    virtual ~CKVScope();
    CKVScope(const CKVScope&) = delete;
    CKVScope& operator=(const CKVScope&) = delete;

    // A scope for a script whose this-object and host are pObject; without a global pointer the
    // shared global object is held instead.
    void Init(const KVObjectHandle& thisObject, CKVGlobal* pGlobal);
    // A lighter set-up for code that runs on one object: no locals object.
    void InitForObject(const KVObjectHandle& object);

    // The value of the text as one expression, and the value a statement list produced; bSuccess
    // tells whether the text parsed and ran without error.
    CKVValue EvaluateExpression(const QString& strText, bool& bSuccess);
    CKVValue ExecuteScript(const QString& strText, bool& bSuccess);

    CKVGlobal* m_pGlobal = nullptr;
    KVObjectHandle m_global;
    KVObjectHandle m_host;
    KVObjectHandle m_locals;
    KVObjectHandle m_this;
    KVObjectHandle m_function;
    std::vector<KVObjectHandle> m_withStack;
};
