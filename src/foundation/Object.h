#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CArchive;
class CObject;

// Schema words of serialisable classes: the low 16 bits are the version written into class records,
// the high bit says the class reads older versions itself.
constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;
constexpr unsigned NON_SERIAL_SCHEMA = 0xFFFFu;

// Run-time class record: the class name (part of the file format), its base, its schema and, for
// dynamically creatable classes, a factory. Records are registered by name so archives can create
// objects from the names they read.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    bool IsSerializable() const { return m_wSchema != NON_SERIAL_SCHEMA; }
    // The 16-bit schema word written into new-class records.
    uint16_t GetSchemaWord() const { return static_cast<uint16_t>(m_wSchema & 0xFFFFu); }

    static const CRuntimeClass* FromName(std::string_view className);
    static CObject* CreateObject(std::string_view className);
    static std::vector<const CRuntimeClass*> GetRegisteredClasses();
};

// Adds a class record to the registry; run once per class by the IMPLEMENT_* macros.
struct CRuntimeClassRegistrar
{
    explicit CRuntimeClassRegistrar(const CRuntimeClass* pClass);
};

// Root of every run-time typed object.
class CObject
{
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    static const CRuntimeClass* GetThisClass()                                                               \
    {                                                                                                        \
        return &class##class_name;                                                                           \
    }                                                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define BZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                              \
    const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name), wSchema,     \
                                                         pfnNew, RUNTIME_CLASS(base_class_name)};            \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                 \
    {                                                                                                        \
        return RUNTIME_CLASS(class_name);                                                                    \
    }                                                                                                        \
    static const CRuntimeClassRegistrar s_registrar##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    BZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NON_SERIAL_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    BZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NON_SERIAL_SCHEMA, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    BZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

// Checked downcast in the manner of DYNAMIC_DOWNCAST: null when the object is not of that kind.
template <typename T>
T* DynamicDowncast(CObject* p)
{
    return (p && p->IsKindOf(T::GetThisClass())) ? static_cast<T*>(p) : nullptr;
}

template <typename T>
const T* DynamicDowncast(const CObject* p)
{
    return (p && p->IsKindOf(T::GetThisClass())) ? static_cast<const T*>(p) : nullptr;
}
