#pragma once

#include "KVObjectBase.h"

// The global object of the authoring-time script runtime: the last object searched for a name, and
// the owner of every object created for it, which it keeps in a list of live objects (newest at the
// head) so that it can reach objects that keep each other alive. The program uses one shared
// instance. The built-in classes, trace, _app and _global come with the runtime's library.
class CKVGlobal : public CKVObjectBase
{
public:
    CKVGlobal();
    ~CKVGlobal() override;

    QString GetClassName() const override { return QStringLiteral("CKVGlobal"); }
    int GetKind() const override { return okGlobal; }

    // The shared instance, created on first use and kept until the process ends.
    static CKVGlobal* GetInstance();
    static KVObjectHandle GetInstanceHandle();

    bool IsGlobalCaseSensitive() const { return m_bCaseSensitive; }
    void SetCaseSensitive(bool b) { m_bCaseSensitive = b; }
    // Lower case when names are compared without regard to case.
    void NormalizeGlobalName(QString& strName) const;

    CKVObjectBase* GetNewestObject() const { return m_pNewest; }
    CKVObjectBase* GetOldestObject() const { return m_pOldest; }

private:
    friend class CKVObjectBase;

    CKVObjectBase* m_pNewest = nullptr;
    bool m_bCaseSensitive = true;
    CKVObjectBase* m_pOldest = nullptr;
};
