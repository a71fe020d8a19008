#include "stage/MotionPathGeometry.h"

#include "foundation/Matrix3.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"

namespace motionpath
{
std::vector<CEffectObj*> EffectsOf(CSymbolObj* pObject)
{
    std::vector<CEffectObj*> a;
    CObjectList& list = pObject->GetEffectList().GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CEffectObj>(list.GetNext(pos)))
        {
            a.push_back(p);
        }
    }
    return a;
}

void RefreshPaths(CSymbolObj* pObject)
{
    pObject->InvalidateCachedFramesUpward();
    for (CEffectObj* p : EffectsOf(pObject))
    {
        pObject->GetMatrixAtFrame(p->GetLastFrame());
    }
}

CDoublePoint ReferenceUnder(CSymbolObj* pObject, const CMatrix3& m)
{
    return m.TransformPoint(pObject->GetReferenceAnchorPoint());
}

CDoublePoint PathStart(CSymbolObj* pObject)
{
    const std::vector<CEffectObj*> a = EffectsOf(pObject);
    return a.empty() ? ReferenceUnder(pObject, pObject->GetLocalMatrix()) : a.front()->GetMotionStart();
}

CDoublePoint PathEnd(CSymbolObj* pObject)
{
    const std::vector<CEffectObj*> a = EffectsOf(pObject);
    return a.empty() ? ReferenceUnder(pObject, pObject->GetLocalMatrix()) : a.back()->GetMotionEnd();
}

CDoublePointArray SegmentOf(const CEffectObj& e)
{
    return e.GetBuiltSegment();
}
} // namespace motionpath
