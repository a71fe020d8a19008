#pragma once

#include "KVObjectBase.h"

// An ordinary script object: a property container with a prototype chain ("__proto__"), the
// methods every object answers (toString, valueOf, hasOwnProperty, propertyIsEnumerable) and the
// class machinery that instances and the built-in classes are made of.
class CKVObject : public CKVObjectBase
{
public:
    explicit CKVObject(CKVGlobal* pGlobal);

    void Initialize() override;
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override;
    QString GetClassName() const override { return QStringLiteral("CKVObject"); }
    int GetKind() const override { return okObject; }
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override;
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;

    // A new instance of this class (CreateInstance with this object's global) that knows this
    // object as its constructor; empty when the class makes no instances. No script body runs.
    virtual KVObjectHandle Construct();
    // Makes this object an instance of the constructor: its "__proto__" becomes the constructor's
    // "prototype", and the standard properties become hidden, permanent and read-only.
    virtual void InitInstance(const KVObjectHandle& constructor);
    // Whether the constructor's prototype lies on this object's "__proto__" chain.
    bool IsInstanceOf(const KVObjectHandle& constructor);

protected:
    // The object methods shared by every ordinary object; false for names they do not answer.
    bool CallObjectMethod(const QString& strName, std::vector<CKVValue>& aArgs, CKVValue& result);
};

// A function object. Calling it gives undefined; the native and scripted kinds give calls a body.
class CKVFunction : public CKVObject
{
public:
    explicit CKVFunction(CKVGlobal* pGlobal);

    void Initialize() override;
    bool IsFunction() const override { return true; }
    QString GetClassName() const override { return QStringLiteral("CKVFunction"); }
    int GetKind() const override { return okFunction; }
    QString ToString() override { return QStringLiteral("[type Function]"); }
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
    CKVValue Call(CKVScope* pScope, std::vector<CKVValue>& aArgs) override;
    virtual void HideProperties();

    // For a scripted function: the locals of the scope it was defined in, and the function that
    // was running there (both empty for the program's own functions).
    KVObjectHandle m_capturedLocals;
    KVObjectHandle m_outerFunction;
};
