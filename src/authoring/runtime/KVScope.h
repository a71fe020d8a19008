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
// fill the fields directly.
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

    // ---- Names ----
    // The object that holds the name, searched in order: this, the with objects (last first), the
    // locals, the locals the running function captured, the host and, with a global pointer, the
    // global object; empty when none does (the value is then untouched). "a.b" looks b up on a.
    virtual KVObjectHandle LookupVariable(const QString& strName, CKVValue& value);
    // Stores where the name already lives (with objects, locals, captured locals), else on the
    // host; the object that took the value.
    virtual KVObjectHandle AssignVariable(const QString& strName, const CKVValue& value);
    virtual CKVValue GetVariable(const QString& strName);
    // A call of a plain name: the method of the object that holds it, else a global function.
    virtual CKVValue CallFunction(const QString& strName, std::vector<CKVValue>& aArgs);
    virtual CKVValue CallFunctionNoArgs(const QString& strName);

    // The value of the text as one expression, and the value a statement list produced; bSuccess
    // tells whether the text parsed and ran without error.
    virtual CKVValue EvaluateExpression(const QString& strText, bool& bSuccess);
    virtual CKVValue ExecuteScript(const QString& strText, bool& bSuccess);

    CKVGlobal* m_pGlobal = nullptr;
    KVObjectHandle m_global;
    KVObjectHandle m_host;
    KVObjectHandle m_locals;
    KVObjectHandle m_this;
    KVObjectHandle m_function;
    std::vector<KVObjectHandle> m_withStack;

private:
    // For a dotted name: sets up inner over the object the head names; false when it names none.
    bool HeadObjectScope(const QString& strHead, CKVGlobal* pGlobal, CKVScope& inner);
};
