#include "KVGlobal.h"

#include "KVClasses.h"
#include "KVHostServices.h"
#include "KVScope.h"

namespace
{
CKVObjectBase* CreateGlobal()
{
    return new CKVGlobal;
}

struct SRegisterGlobalKind
{
    SRegisterGlobalKind() { RegisterKVObjectKind(okGlobal, CreateGlobal); }
} s_registerGlobalKind;

// A new class object of this global, handed to its handle and initialised.
template <typename TClass>
KVObjectHandle MakeClass(CKVGlobal* pGlobal)
{
    return MakeKVObject(new TClass(pGlobal));
}
} // namespace

CKVGlobal::CKVGlobal()
    : CKVObjectBase(nullptr)
{
}

CKVGlobal::~CKVGlobal()
{
    Clear();
    m_coreObjectPrototype.Reset();
    m_coreFunctionPrototype.Reset();
    m_coreObjectClass.Reset();
    m_coreFunctionClass.Reset();
    m_traceFunction.Reset();
    m_textFormatClass.Reset();
    EmptyLiveObjects([](CKVObjectBase*) { return true; });
    // Objects that the program still holds outlive the global: they forget it.
    while (CKVObjectBase* p = m_pOldest)
    {
        p->UnlinkFromGlobal();
        p->m_pGlobal = nullptr;
    }
}

KVObjectHandle CKVGlobal::GetInstanceHandle()
{
    // Held by this handle until the process ends; MakeKVObject installs the classes.
    static KVObjectHandle s_instance = MakeKVObject(new CKVGlobal);
    return s_instance;
}

CKVGlobal* CKVGlobal::GetInstance()
{
    return static_cast<CKVGlobal*>(GetInstanceHandle().Get());
}

void CKVGlobal::NormalizeGlobalName(QString& strName) const
{
    if (!m_bCaseSensitive)
    {
        strName = strName.toLower();
    }
}

// ---- Installation and reset ----

void CKVGlobal::SealProperties()
{
    SetAllPropertyFlags(pfHidden | pfPermanent, 0);
    if (m_coreObjectPrototype.Get() == nullptr)
    {
        m_coreObjectPrototype.Attach(new CKVPrototype_Object_Prototype(this));
        m_coreFunctionPrototype.Attach(new CKVPrototype_Function_Prototype(this));
        m_coreFunctionClass.Attach(new CKVClass_Function(this));
        m_coreObjectClass.Attach(new CKVClass_Object(this));
    }
    m_objectPrototype = m_coreObjectPrototype;
    m_functionPrototype = m_coreFunctionPrototype;
    m_functionClass = m_coreFunctionClass;
    m_objectClass = m_coreObjectClass;
    m_objectClass->SetPrototype(m_objectPrototype);
    m_functionClass->SetPrototype(m_functionPrototype);
    m_objectPrototype->Initialize();
    m_functionPrototype->Initialize();
    m_functionClass->Initialize();
    m_objectClass->Initialize();

    m_arrayClass = MakeClass<CKVClass_Array>(this);
    m_mathClass = MakeClass<CKVClass_Math>(this);
    m_fileSpecClass = MakeClass<CKVClass_FileSpec>(this);
    m_stringClass = MakeClass<CKVClass_String>(this);
    m_timerClass = MakeClass<CKVClass_Timer>(this);
    m_textFormatClass = MakeClass<CKVClass_TextFormat>(this);

    const std::pair<const char16_t*, const KVObjectHandle*> aClasses[] = {
        {u"Object", &m_objectClass}, {u"Function", &m_functionClass},    {u"Array", &m_arrayClass},
        {u"Math", &m_mathClass},     {u"FileSpec", &m_fileSpecClass},    {u"String", &m_stringClass},
        {u"Timer", &m_timerClass},   {u"TextFormat", &m_textFormatClass}};
    for (const auto& [pszName, pClass] : aClasses)
    {
        SetProperty(QString::fromUtf16(pszName), CKVValue(*pClass), false);
    }
    // Scripts can neither delete nor overwrite the class names.
    SetAllPropertyFlags(pfPermanent | pfReadOnly, 0);
}

template <typename F>
void CKVGlobal::EmptyLiveObjects(F&& fNeeded)
{
    std::vector<KVObjectHandle> aHeld;
    for (CKVObjectBase* p = m_pOldest; p; p = p->GetPrevLive())
    {
        if (fNeeded(p))
        {
            aHeld.emplace_back();
            aHeld.back().Attach(p);
        }
    }
    // Emptying one object may release others; the handles keep every listed one alive meanwhile.
    for (KVObjectHandle& h : aHeld)
    {
        h->Clear();
    }
}

void CKVGlobal::Clear()
{
    CKVObjectBase::Clear();
    m_objectPrototype.Reset();
    m_functionPrototype.Reset();
    m_objectClass.Reset();
    m_functionClass.Reset();
    m_arrayClass.Reset();
    m_mathClass.Reset();
    m_fileSpecClass.Reset();
    m_stringClass.Reset();
    m_timerClass.Reset();
    // The handles of a reset program may still name emptied objects; they read as objects
    // without properties rather than as freed memory.
    EmptyLiveObjects(
        [this](CKVObjectBase* p)
        {
            return p != m_coreObjectPrototype.Get() && p != m_coreFunctionPrototype.Get() &&
                   p != m_coreObjectClass.Get() && p != m_coreFunctionClass.Get() &&
                   p != m_traceFunction.Get();
        });
}

void CKVGlobal::Reinstall()
{
    Clear();
    SealProperties();
}

// ---- Names of its own ----

bool CKVGlobal::GetProperty(const QString& strNameIn, CKVValue& value, bool bOwnOnly)
{
    QString strName = strNameIn;
    NormalizeName(strName);
    if (strName == QLatin1String("trace"))
    {
        if (m_traceFunction.Get() == nullptr)
        {
            m_traceFunction = MakeKVObject(new CKVFunctionNative(this, &CKVGlobal::TraceCallback));
        }
        value = CKVValue(m_traceFunction);
        return true;
    }
    if (strName == QLatin1String("_global"))
    {
        // The authoring runtime answers true here, not the global object.
        value = CKVValue(true);
        return true;
    }
    if (strName == QLatin1String("_app"))
    {
        value = CKVValue(GetKVHostServices().GetAppScriptObject());
        return true;
    }
    return CKVObjectBase::GetProperty(strName, value, bOwnOnly);
}

CKVValue CKVGlobal::CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs)
{
    if (strName == QLatin1String("trace"))
    {
        return TraceCallback(pScope, aArgs);
    }
    return CKVObjectBase::CallMethod(pScope, strName, aArgs);
}

CKVValue CKVGlobal::TraceCallback(CKVScope*, std::vector<CKVValue>& aArgs)
{
    QString strLine;
    for (size_t i = 0; i < aArgs.size(); ++i)
    {
        if (i > 0)
        {
            strLine += u',';
        }
        strLine += aArgs[i].ToScript(false, 4, 0);
    }
    GetKVHostServices().DebugTrace(strLine);
    return CKVValue(strLine);
}
