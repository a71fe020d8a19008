#pragma once

#include <vector>

#include "KVObjectBase.h"

// The global object of the authoring-time script runtime: the last object searched for a name, and
// the owner of every object created for it, which it keeps in a list of live objects (newest at the
// head) so that a reset can reach objects that keep each other alive. It holds the built-in classes
// (Object, Function, Array, Math, FileSpec, String, Timer, TextFormat) as read-only, permanent
// properties and answers trace, _app and _global itself. The program uses one shared instance.
class CKVGlobal : public CKVObjectBase
{
public:
    CKVGlobal();
    ~CKVGlobal() override;

    QString GetClassName() const override { return QStringLiteral("CKVGlobal"); }
    int GetKind() const override { return okGlobal; }
    QString ToString() override { return QStringLiteral("[type Object]"); }
    // Installs the built-in classes.
    void SealProperties() override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override;
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
    // Resets the runtime: every property goes, and every live object but the Object and Function
    // classes, their prototypes and trace is emptied, which breaks the reference cycles between
    // script objects.
    void Clear() override;
    void NormalizeName(QString& strName) const override { NormalizeGlobalName(strName); }
    bool IsCaseSensitive() const override { return m_bCaseSensitive; }
    // Clear, then a fresh installation with the same Object and Function classes.
    void Reinstall();

    // The shared instance, created and installed on first use and kept until the process ends.
    static CKVGlobal* GetInstance();
    static KVObjectHandle GetInstanceHandle();

    bool IsGlobalCaseSensitive() const { return m_bCaseSensitive; }
    void SetCaseSensitive(bool b) { m_bCaseSensitive = b; }
    // Lower case when names are compared without regard to case.
    void NormalizeGlobalName(QString& strName) const;

    CKVObjectBase* GetNewestObject() const { return m_pNewest; }
    CKVObjectBase* GetOldestObject() const { return m_pOldest; }

    // ---- Installed classes (empty after Clear) ----
    const KVObjectHandle& GetObjectPrototype() const { return m_objectPrototype; }
    const KVObjectHandle& GetFunctionPrototype() const { return m_functionPrototype; }
    const KVObjectHandle& GetObjectClass() const { return m_objectClass; }
    const KVObjectHandle& GetFunctionClass() const { return m_functionClass; }
    const KVObjectHandle& GetArrayClass() const { return m_arrayClass; }

    // trace(...): the arguments' script texts joined with "," as one line of the Debug panel; the
    // line is also the result.
    static CKVValue TraceCallback(CKVScope* pScope, std::vector<CKVValue>& aArgs);

private:
    friend class CKVObjectBase;

    // Empties every live object that fNeeded answers true for; the handles taken keep each one
    // whole until all are emptied.
    template <typename F>
    void EmptyLiveObjects(F&& fNeeded);

    CKVObjectBase* m_pNewest = nullptr;
    bool m_bCaseSensitive = true;
    KVObjectHandle m_objectPrototype;
    KVObjectHandle m_functionPrototype;
    KVObjectHandle m_objectClass;
    KVObjectHandle m_functionClass;
    KVObjectHandle m_coreObjectPrototype;
    KVObjectHandle m_coreFunctionPrototype;
    KVObjectHandle m_coreObjectClass;
    KVObjectHandle m_coreFunctionClass;
    KVObjectHandle m_traceFunction;
    KVObjectHandle m_arrayClass;
    KVObjectHandle m_mathClass;
    KVObjectHandle m_fileSpecClass;
    KVObjectHandle m_stringClass;
    KVObjectHandle m_timerClass;
    KVObjectHandle m_textFormatClass;
    CKVObjectBase* m_pOldest = nullptr;
};
