#pragma once

#include <vector>

#include "KVValue.h"

class CKVGlobal;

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

    CKVGlobal* m_pGlobal = nullptr;
    KVObjectHandle m_global;
    KVObjectHandle m_host;
    KVObjectHandle m_locals;
    KVObjectHandle m_this;
    KVObjectHandle m_function;
    std::vector<KVObjectHandle> m_withStack;
};
