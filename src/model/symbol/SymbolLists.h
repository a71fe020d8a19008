#pragma once

#include "model/BrivoObj.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"

// A node whose children are all of one element class, with typed access to them.
template <typename T>
class CBrivoObjWithChildren : public CBrivoObj
{
public:
    CBrivoObjWithChildren() = default;
    explicit CBrivoObjWithChildren(CBrivoObj* pOwner)
        : CBrivoObj(pOwner)
    {
    }
    T* GetItemAt(POSITION pos) const { return pos ? static_cast<T*>(GetChildren().GetAt(pos)) : nullptr; }
    T* GetNextItem(POSITION& pos) const { return static_cast<T*>(GetChildren().GetNext(pos)); }
    T* GetHeadItem() const { return static_cast<T*>(GetChildren().GetHead()); }
    T* GetTailItem() const { return static_cast<T*>(GetChildren().GetTail()); }
};

// The effects of a symbol, in frame order. The outline shows it as a node of its own.
class CEffectList : public CBrivoObjWithChildren<CEffectObj>
{
    DECLARE_SERIAL(CEffectList)
public:
    CEffectList() = default;
    explicit CEffectList(CBrivoObj* pOwner)
        : CBrivoObjWithChildren(pOwner)
    {
    }
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("effects"); }
};

// The events of a symbol: those parsed from its script text for the editor, or those the compiler
// builds from it.
class CEventList : public CBrivoObjWithChildren<CEventObj>
{
    DECLARE_SERIAL(CEventList)
public:
    CEventList() = default;
    explicit CEventList(CBrivoObj* pOwner)
        : CBrivoObjWithChildren(pOwner)
    {
    }
    bool IsSelectionRoot() const override { return true; }
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("scripts"); }
};
