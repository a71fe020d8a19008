// The frame commands of the timeline (insert and delete frames or seconds) and Insert Keyframe. They
// act on the open timeline container, a scene or a movie clip opened on its own timeline; the symbol
// editor has no timeline of its own to edit.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
const QString kInsertKeyframeInto = QStringLiteral("Insert keyframe into ");

// The open timeline container when its frames may be edited.
CSceneObj* EditableTimeline(CDocObj* pDoc)
{
    CBrivoObj* c = pDoc->GetOpenTimelineContainer();
    if (!c || c->IsSymbolEditor())
    {
        return nullptr;
    }
    return DynamicDowncast<CSceneObj>(c);
}

// A negative count takes the timeline's selected frame range: the current frame moves to its lower
// end. Without a range one frame at the current frame.
int ResolveFrameCount(CSceneObj* c, int nCount)
{
    if (nCount >= 0)
    {
        return nCount;
    }
    const int s = c->GetFrameSelectionStart();
    if (s < 0)
    {
        return 1;
    }
    const int e = c->GetFrameSelectionEnd() < 0 ? s : c->GetFrameSelectionEnd();
    c->SetCurrentFrame(std::min(s, e), false);
    return std::abs(e - s) + 1;
}

std::vector<CSymbolObj*> SelectedSymbols(CBrivoObj* c)
{
    std::vector<CSymbolObj*> a;
    for (POSITION p = c->GetSelection().GetHeadPosition(); p;)
    {
        const POSITION entry = p;
        c->GetSelection().GetNext(p);
        if (CSymbolObj* s = AsSymbol(c->GetSelectedChildSymbol(entry)))
        {
            a.push_back(s);
        }
    }
    return a;
}

std::vector<CEffectObj*> EffectsOf(CSymbolObj* s)
{
    std::vector<CEffectObj*> a;
    const CEffectList& list = s->GetEffectList();
    for (POSITION p = list.GetChildren().GetHeadPosition(); p;)
    {
        a.push_back(list.GetNextItem(p));
    }
    return a;
}

bool IsMovement(const CEffectObj* e)
{
    return DynamicDowncast<CEffectTransform>(const_cast<CEffectObj*>(e)) != nullptr;
}

void ScaleEasing(CEffectObj* e, double dRatio)
{
    for (double& d : e->Easing().m_aAmount)
    {
        d *= dRatio;
    }
}
} // namespace

// ---- Frames ----

bool CDocObj::CanInsertFrames()
{
    CSceneObj* c = EditableTimeline(this);
    if (!c)
    {
        return false;
    }
    const int n = c->GetFrameCount();
    const int f = c->GetCurrentFrame();
    const int s = c->GetFrameSelectionStart();
    const int e = c->GetFrameSelectionEnd();
    if (c->HasChildren() && f >= n)
    {
        // Past the end only an object whose effect ends on the last frame can be lengthened.
        CBrivoObj* pParent = c->GetParent();
        const bool bAll = pParent && pParent->IsChildSelected(c) && !c->HasSelection();
        std::vector<CSymbolObj*> aRelevant;
        if (bAll)
        {
            for (POSITION p = c->GetChildren().GetHeadPosition(); p;)
            {
                if (CSymbolObj* o = AsSymbol(c->GetChildren().GetNext(p)))
                {
                    aRelevant.push_back(o);
                }
            }
        }
        else
        {
            aRelevant = SelectedSymbols(c);
        }
        const bool bEndsAtLast =
            std::any_of(aRelevant.begin(), aRelevant.end(),
                        [n](CSymbolObj* o)
                        {
                            const auto a = EffectsOf(o);
                            return std::any_of(a.begin(), a.end(),
                                               [n](CEffectObj* x) { return x->GetLastFrame() + 1 == n; });
                        });
        if (!bEndsAtLast)
        {
            return false;
        }
    }
    if (s >= n && e >= n)
    {
        return false;
    }
    return !(s < 0 && e < 0 && f >= n);
}

void CDocObj::InsertFrames(int nCount)
{
    if (CSceneObj* c = EditableTimeline(this))
    {
        c->InsertFrames(ResolveFrameCount(c, nCount));
        c->RefreshAfterFrameChange(false);
    }
}

void CDocObj::InsertSecond()
{
    InsertFrames(RoundToInt(GetFrameRate()));
}

bool CDocObj::CanDeleteFrames()
{
    CSceneObj* c = EditableTimeline(this);
    if (!c)
    {
        return false;
    }
    const int n = c->GetFrameCount();
    const int s = c->GetFrameSelectionStart();
    const int e = c->GetFrameSelectionEnd();
    return (s < n || e < n) && (s >= 0 || e >= 0 || c->GetCurrentFrame() < n);
}

void CDocObj::DeleteFrames(int nCount)
{
    if (CSceneObj* c = EditableTimeline(this))
    {
        c->DeleteFrames(ResolveFrameCount(c, nCount));
        c->RefreshAfterFrameChange(false);
    }
}

void CDocObj::DeleteSecond()
{
    DeleteFrames(RoundToInt(GetFrameRate()));
}

// ---- Insert Keyframe ----

bool CDocObj::CanInsertKeyframe()
{
    CSceneObj* c = EditableTimeline(this);
    if (!c || c->GetCurrentFrame() < 0 || !c->HasSelection())
    {
        return false;
    }
    const int f = c->GetCurrentFrame();
    for (CSymbolObj* s : SelectedSymbols(c))
    {
        const auto aEffects = EffectsOf(s);
        if (aEffects.empty())
        {
            return true;
        }
        for (CEffectObj* e : aEffects)
        {
            if (e->GetLastFrame() < f)
            {
                continue;
            }
            // The first effect that reaches the frame decides for this object.
            if (e->GetStartFrame() > f || (IsMovement(e) && f < e->GetLastFrame()))
            {
                return true;
            }
            break;
        }
    }
    return false;
}

namespace
{
// Splits the movement effect at frame f: it ends there at the object's placement at f, and a copy
// goes on from f + 1 to where it ended. Answers the copy.
CEffectObj* SplitMovement(CDocObj* pDoc, CSymbolObj* s, CEffectObj* e, int f)
{
    const int nStart = e->GetStartFrame();
    const int nLast = e->GetLastFrame();
    const int n = e->GetFrameCount();
    const CMatrix3 m = s->GetMatrixAtFrame(f);
    const CColorTransform ct = s->GetColorTransformAtFrame(f);
    auto* e2 = new CEffectTransform;
    pDoc->CopyRecordInto(*e, *e2);
    e2->SetStartFrame(f + 1);
    e2->SetFrameCount(nLast - f);
    ScaleEasing(e2, double(nLast - f) / n);
    e->SetFrameCount(f - nStart + 1);
    ScaleEasing(e, double(f - nStart + 1) / n);
    CEffectList& list = s->GetEffectList();
    const POSITION pos = list.FindChildPosition(e);
    POSITION posPrevious = pos;
    list.GetChildren().GetPrev(posPrevious);
    e->GetKeyMatrix(m, posPrevious ? list.GetItemAt(posPrevious) : nullptr);
    e->SetEndColorTransform(ct);
    // The copy starts exactly where the first part now ends: its placement and colour.
    e2->StartState() = e->GetEndState();
    POSITION posNext = pos;
    list.GetChildren().GetNext(posNext);
    CEffectObj* pNext = list.GetItemAt(posNext);
    // The new keyframe breaks a curve smoothed across both sides of the old ones.
    for (CEffectObj* x : {e, pNext, static_cast<CEffectObj*>(e2)})
    {
        if (x && x->GetSmoothing() == 2)
        {
            x->SetSmoothing(1);
        }
    }
    list.InsertChildAfter(pos, e2);
    return e2;
}
} // namespace

void CDocObj::InsertKeyframe(bool bAnnounce)
{
    CSceneObj* c = EditableTimeline(this);
    if (!c || !c->HasSelection())
    {
        return;
    }
    EditSettings().m_nPreviewFrame = 1;
    c->Invalidate();
    if (bAnnounce)
    {
        c->AnnounceChange(kInsertKeyframeInto + c->GetInstanceName(), false, 0);
    }
    const int f = c->GetCurrentFrame();
    const bool bSingle = c->HasSingleSelection();
    bool bChanged = false;
    for (CSymbolObj* s : SelectedSymbols(c))
    {
        CEffectList& list = s->GetEffectList();
        CEffectObj* pNew = nullptr;
        int g = 0;
        bool bDone = false;
        for (CEffectObj* e : EffectsOf(s))
        {
            if (e->GetStartFrame() > f)
            {
                pNew = new CEffectTransform;
                pNew->SetStartFrame(g);
                pNew->SetFrameCount(f - g + 1);
                list.InsertChildBefore(list.FindChildPosition(e), pNew);
                bDone = true;
            }
            else if (e->GetStartFrame() <= f && f < e->GetLastFrame())
            {
                if (IsMovement(e))
                {
                    pNew = SplitMovement(this, s, e, f);
                }
                bDone = true;
            }
            else if (e->GetLastFrame() == f)
            {
                bDone = true;
            }
            else
            {
                g = e->GetEndFrame();
            }
            if (bDone)
            {
                break;
            }
        }
        if (!bDone)
        {
            pNew = new CEffectTransform;
            pNew->SetStartFrame(g);
            pNew->SetFrameCount(f - g + 1);
            list.AddChildTail(pNew);
        }
        if (pNew)
        {
            if (bSingle)
            {
                list.SelectOnly(pNew, false);
            }
            s->InvalidateCachedFrame();
            bChanged = true;
        }
    }
    if (bChanged)
    {
        c->Invalidate();
        c->RefreshAfterFrameChange(false);
    }
}
