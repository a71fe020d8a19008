#pragma once

#include "BrivoObj.h"
#include "authoring/runtime/KVObjectBase.h"

// The script wrapper of one node: scripts read and write the node's properties through it. Its
// property operations go to the node's GetProperty and SetProperty; names the node does not
// answer live in the wrapper's own map. The node cuts the link (Detach) before it goes, so a
// script that still holds the wrapper sees a detached object.
class CBrivoObj::CKVBrivoObjObject : public CKVObjectBase
{
public:
    CKVBrivoObjObject(CKVGlobal* pGlobal, CBrivoObj* pHost);

    QString GetClassName() const override { return QStringLiteral("CKVBrivoObjObject"); }
    QString ToString() override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent) override;
    // Cuts the link to the node as well as the object's own properties and list place.
    void Detach() override;
    // Cuts the link to the node only: the node goes while scripts may still hold the wrapper.
    void DetachHost() { m_pHost = nullptr; }
    // A node that takes another's place in the tree takes its wrapper too, so scripts that hold the
    // old node go on reaching the one that stands there now. A node with a wrapper of its own keeps it.
    static void HandOver(CBrivoObj& from, CBrivoObj& to);

    CBrivoObj* GetHostObject() const { return m_pHost; }
    // The wrapper's own map, for the node's fallback.
    bool GetOwnProperty(const QString& strName, CKVValue& value, bool bOwnOnly)
    {
        return CKVObjectBase::GetProperty(strName, value, bOwnOnly);
    }
    bool SetOwnProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent)
    {
        return CKVObjectBase::SetProperty(strName, value, bOnlyIfPresent);
    }

private:
    CBrivoObj* m_pHost;
};

// The node a script value stands for: a wrapper of a live node, else null.
CBrivoObj* NodeOfScriptValue(const CKVValue& value);
