#pragma once

#include "KVFunctionNative.h"

// The built-in classes of the authoring runtime, installed by the global object under "Object",
// "Function", "Array", "Math", "FileSpec", "String", "Timer" and "TextFormat". A class is a
// native function without a callback (calling it gives undefined) that has a prototype, makes
// instances through Construct and answers its static functions through CallMethod.
class CKVClass : public CKVFunctionNative
{
public:
    explicit CKVClass(CKVGlobal* pGlobal);

    QString GetClassName() const override { return QStringLiteral("CKVClass"); }
    void SealProperties() override {}
    // Math, FileSpec, String and Timer make no instances; the other classes say what theirs are.
    CKVObjectBase* CreateInstance(CKVGlobal*) override { return nullptr; }
    // Gives the class a prototype of its own when it has none (inheriting from the parent class's
    // prototype), then makes it an instance of the Function class.
    virtual void SetupClass(const KVObjectHandle& parent);

protected:
    // The Object, Math, FileSpec, String, Timer and TextFormat classes share the Object prototype.
    void InitializeSharingObjectPrototype();
};

class CKVClass_Object : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_Object"); }
    void Initialize() override { InitializeSharingObjectPrototype(); }
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override;
};

class CKVClass_Function : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_Function"); }
    void Initialize() override;
    void SealProperties() override { SetAllPropertyFlags(pfHidden, 0); }
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override;
};

// Array carries the sort flags as constants (Array.NUMERIC ...); it has no static functions.
class CKVClass_Array : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_Array"); }
    void Initialize() override;
    void SealProperties() override;
    void HideProperties() override {}
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override;
};

class CKVClass_Math : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_Math"); }
    void Initialize() override { InitializeSharingObjectPrototype(); }
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
};

class CKVClass_FileSpec : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_FileSpec"); }
    void Initialize() override { InitializeSharingObjectPrototype(); }
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
};

class CKVClass_String : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_String"); }
    void Initialize() override { InitializeSharingObjectPrototype(); }
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
};

class CKVClass_Timer : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_Timer"); }
    void Initialize() override { InitializeSharingObjectPrototype(); }
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
};

class CKVClass_TextFormat : public CKVClass
{
public:
    using CKVClass::CKVClass;
    QString GetClassName() const override { return QStringLiteral("CKVClass_TextFormat"); }
    void Initialize() override { InitializeSharingObjectPrototype(); }
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override;
    CKVValue CallMethod(CKVScope*, const QString&, std::vector<CKVValue>&) override { return CKVValue(); }
};

// The prototype object of a class: its "constructor" is the class and its "__proto__" the parent
// class's prototype.
class CKVPrototype : public CKVObject
{
public:
    using CKVObject::CKVObject;
    QString GetClassName() const override { return QStringLiteral("CKVPrototype"); }
    void Initialize() override {}
    void SealProperties() override {}
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override { return new CKVPrototype(pGlobal); }
    virtual void LinkPrototype(const KVObjectHandle& classObject, const KVObjectHandle& parent);
};

class CKVPrototype_Object_Prototype : public CKVPrototype
{
public:
    using CKVPrototype::CKVPrototype;
    QString GetClassName() const override { return QStringLiteral("CKVPrototype_Object_Prototype"); }
    void Initialize() override;
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override
    {
        return new CKVPrototype_Object_Prototype(pGlobal);
    }
};

class CKVPrototype_Function_Prototype : public CKVPrototype
{
public:
    using CKVPrototype::CKVPrototype;
    QString GetClassName() const override { return QStringLiteral("CKVPrototype_Function_Prototype"); }
    void Initialize() override;
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override
    {
        return new CKVPrototype_Function_Prototype(pGlobal);
    }
};

// An instance of TextFormat: an ordinary object that the program's text objects read.
class CKVTextFormat : public CKVObject
{
public:
    using CKVObject::CKVObject;
    QString GetClassName() const override { return QStringLiteral("CKVTextFormat"); }
    int GetKind() const override { return okTextFormat; }
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override { return new CKVTextFormat(pGlobal); }
};

// Milliseconds since the runtime's clock started (the first use in the process): getTimer and
// Timer.ticks.
int KVMillisecondsSinceStart();

// The static functions of the Math class by name; undefined for names they do not know and for
// too few arguments. A call made while another runs gives undefined.
CKVValue MathFunction(const QString& strName, const std::vector<CKVValue>& aArgs);
// The String class functions (chr, mbchr, fromCharCode, substring).
CKVValue StringClassFunction(const QString& strName, const std::vector<CKVValue>& aArgs);
// The FileSpec class functions (getName, setExtension, makeRelative ...).
CKVValue FileSpecFunction(const QString& strName, const std::vector<CKVValue>& aArgs);

// Each static dispatcher of the runtime (Math, Timer, String, FileSpec, the global functions) has its
// own process-wide busy byte: a call that arrives while the dispatcher runs (a getter run by a
// conversion, a scripted method reached from a string function) gives undefined instead of
// recursing.
class CKVReentrancyGuard
{
public:
    explicit CKVReentrancyGuard(bool& bBusy)
        : m_bBusy(bBusy)
        , m_bEntered(!bBusy)
    {
        bBusy = true;
    }
    ~CKVReentrancyGuard()
    {
        if (m_bEntered)
        {
            m_bBusy = false;
        }
    }
    CKVReentrancyGuard(const CKVReentrancyGuard&) = delete;
    CKVReentrancyGuard& operator=(const CKVReentrancyGuard&) = delete;

    bool Entered() const { return m_bEntered; }

private:
    bool& m_bBusy;
    bool m_bEntered;
};
