// Editing a scene's timeline: frame count and current frame, inserting and deleting frames, frame
// labels, splitting a scene into several and merging scenes, taking another symbol's contents.
#include <algorithm>

#include "SceneObj.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

namespace
{
// Keeps the quiet flag set while frames move, so that no selection follows the script text.
struct SQuiet
{
    CSymbolObj* p;
    bool bSaved;
    explicit SQuiet(CSymbolObj* pSymbol)
        : p(pSymbol)
        , bSaved(pSymbol->GetQuietFlag())
    {
        p->SetQuietFlag(true);
    }
    ~SQuiet() { p->SetQuietFlag(bSaved); }
};

// The symbols among the children, all of them or only the selected ones when there is a selection.
std::vector<CSymbolObj*> AffectedChildren(CBrivoObj* pScene)
{
    std::vector<CSymbolObj*> a;
    const bool bSelectedOnly = pScene->HasSelection();
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pScene->GetChildren().GetNext(pos));
        if (p && (!bSelectedOnly || pScene->IsChildSelected(p)))
        {
            a.push_back(p);
        }
    }
    return a;
}

std::vector<CEffectObj*> EffectsOf(CSymbolObj* p)
{
    std::vector<CEffectObj*> a;
    for (POSITION pos = p->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        a.push_back(p->GetEffectList().GetNextItem(pos));
    }
    return a;
}

void DeleteEffect(CSymbolObj* p, CEffectObj* pEffect)
{
    p->GetEffectList().DeleteChildAt(p->GetEffectList().FindChildPosition(pEffect));
}

// The visible span of a child: from its first effect's start to where it disappears.
struct SSpan
{
    int nStart = 0;
    int nEnd = 0;
};

SSpan VisibleSpan(CSymbolObj* p, int nFrameCount)
{
    SSpan s;
    s.nStart = p->GetFirstEffectFrame();
    const CEffectObj* pLast = p->GetEffectList().GetTailItem();
    if (!pLast || pLast->LeavesVisible())
    {
        s.nEnd = nFrameCount;
    }
    else if (pLast->IsHide())
    {
        s.nEnd = pLast->GetStartFrame() - 1;
    }
    else
    {
        s.nEnd = pLast->GetLastFrame();
    }
    return s;
}
} // namespace

// ---- Frame count and current frame ----

int CSceneObj::GetUsedFrameCount()
{
    CSymbolScriptLock lock(this);
    int n = 0;
    for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = EventList().GetNextItem(pos);
        if (e->IsFrameEvent())
        {
            n = std::max(n, e->GetFrame() + 1);
        }
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            n = std::max(n, p->GetFrameSpan(nullptr, false, false));
        }
    }
    return n;
}

int CSceneObj::GetFrameCount()
{
    const int n = GetUsedFrameCount();
    if (n > 0)
    {
        return n;
    }
    const CMovieDocument* pDoc = GetDocObj();
    const bool bLast = GetParent() && GetParent()->GetChildren().GetTail() == this;
    return (HasChildren() || HasEvents() || !pDoc || bLast) ? 1 : 0;
}

void CSceneObj::SetCurrentFrame(int nFrame, bool bNotify)
{
    if (nFrame < 0)
    {
        nFrame = -1;
    }
    if (nFrame == m_nCurrentFrame)
    {
        return;
    }
    m_nCurrentFrame = nFrame;
    if (bNotify)
    {
        RefreshAfterFrameChange(false);
    }
}

void CSceneObj::RefreshAfterFrameChange(bool bForce)
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    if (bForce || pDoc->IsPreviewFrameActive())
    {
        pDoc->UpdateViews();
        pDoc->RefreshPanels();
    }
}

// ---- Inserting and deleting frames ----

void CSceneObj::InsertFrames(int nCount)
{
    const int c = m_nCurrentFrame;
    AnnounceChange(QStringLiteral("Insert frame into ") + GetInstanceName(), false, 0);
    {
        SQuiet quiet(this);
        if (!HasSelection())
        {
            CSymbolScriptLock lock(this);
            for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
            {
                CEventObj* e = EventList().GetNextItem(pos);
                if (e->IsFrameEvent() && e->GetFrame() >= 0 && e->GetFrame() >= c)
                {
                    e->SetFrame(e->GetFrame() + nCount);
                }
            }
        }
    }
    const int n = GetFrameCount();
    for (CSymbolObj* p : AffectedChildren(this))
    {
        for (CEffectObj* e : EffectsOf(p))
        {
            const int s = e->GetStartFrame();
            const int l = e->GetLastFrame();
            if (((s < c && l >= c) || (c >= n && l == n - 1)) && e->IsDurationEditable())
            {
                e->SetFrameCount(e->GetFrameCount() + nCount);
            }
            if (s >= c)
            {
                e->SetStartFrame(s + nCount);
            }
            e->RefreshTiming();
        }
        p->InvalidateCachedFrame();
    }
    SetCurrentFrame(c + nCount, true);
}

void CSceneObj::DeleteFrames(int nCount)
{
    if (nCount < 0)
    {
        const int a = m_nFrameSelectionStart;
        const int b = m_nFrameSelectionEnd;
        m_nCurrentFrame = a < 0 ? m_nCurrentFrame : std::min(a, b);
        nCount = a < 0 ? 1 : std::abs(b - a) + 1;
    }
    const int c = m_nCurrentFrame;
    const int e = c + nCount - 1;
    AnnounceChange(QStringLiteral("Delete frame from ") + GetInstanceName(), false, 0);
    {
        SQuiet quiet(this);
        if (!HasSelection())
        {
            CSymbolScriptLock lock(this);
            std::vector<POSITION> aDelete;
            for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
            {
                const POSITION posEvent = pos;
                CEventObj* ev = EventList().GetNextItem(pos);
                const int f = ev->GetFrame();
                if (!ev->IsFrameEvent() || f < c)
                {
                    continue;
                }
                if (f <= e)
                {
                    aDelete.push_back(posEvent);
                }
                else
                {
                    ev->SetFrame(f - nCount);
                }
            }
            for (POSITION pos : aDelete)
            {
                EventList().DeleteChildAt(pos);
            }
        }
        for (CSymbolObj* p : AffectedChildren(this))
        {
            for (CEffectObj* ef : EffectsOf(p))
            {
                const int s = ef->GetStartFrame();
                const int l = ef->GetLastFrame();
                const bool bEditable = ef->IsDurationEditable();
                if (l < c)
                {
                    continue;
                }
                if (s > e)
                {
                    ef->SetStartFrame(s - nCount);
                }
                else if (s >= c && l <= e)
                {
                    DeleteEffect(p, ef);
                    continue;
                }
                else if (s <= c && l >= e)
                {
                    if (bEditable)
                    {
                        ef->SetFrameCount(ef->GetFrameCount() - nCount);
                    }
                }
                else if (s < c && l < e)
                {
                    if (bEditable)
                    {
                        ef->SetFrameCount(c - s);
                    }
                }
                else if (s > c && l > e)
                {
                    ef->SetStartFrame(c);
                    if (bEditable)
                    {
                        ef->SetFrameCount(l - e);
                    }
                }
                ef->RefreshTiming();
            }
            p->InvalidateCachedFrame();
        }
    }
    SetCurrentFrame(c, true);
}

// ---- Labels ----

namespace
{
// The frame events' labels and markers are read from their bodies when the script changed.
void UpdateFrameDeclarations(CSceneObj* pScene, CEventList& list)
{
    const QString strScript = pScene->GetScriptText();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = list.GetNextItem(pos);
        if (e->IsFrameEvent())
        {
            e->UpdateDeclarations(pScene, strScript);
        }
    }
}
} // namespace

int CSceneObj::FindFrameLabel(const QString& strLabel, bool& bUnique)
{
    int nResult = -1;
    bUnique = true;
    if (m_bLabelScene && GetPathName().compare(strLabel, Qt::CaseInsensitive) == 0)
    {
        nResult = 0;
    }
    CSymbolScriptLock lock(this);
    UpdateFrameDeclarations(this, EventList());
    for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = EventList().GetNextItem(pos);
        if (!e->IsFrameEvent())
        {
            continue;
        }
        for (const QString& str : e->GetDeclaredLabels())
        {
            if (str.compare(strLabel, Qt::CaseInsensitive) != 0)
            {
                continue;
            }
            if (nResult >= 0)
            {
                bUnique = false;
                return nResult;
            }
            nResult = e->GetFrame();
        }
    }
    return nResult;
}

int CSceneObj::FindLabelInMovie(const QString& strLabel, bool& bUnique)
{
    bUnique = true;
    CBrivoObj* pMovie = GetParent();
    if (!IsScene() || IsSprite() || !pMovie)
    {
        return FindFrameLabel(strLabel, bUnique);
    }
    int nResult = -1;
    for (POSITION pos = pMovie->GetChildren().GetHeadPosition(); pos;)
    {
        CSceneObj* pScene = DynamicDowncast<CSceneObj>(pMovie->GetChildren().GetNext(pos));
        if (!pScene)
        {
            continue;
        }
        bool bSceneUnique = true;
        const int f = pScene->FindFrameLabel(strLabel, bSceneUnique);
        if (f < 0)
        {
            continue;
        }
        if (nResult >= 0 || !bSceneUnique)
        {
            bUnique = false;
            return nResult >= 0 ? nResult : (pScene->m_nSwfFrame < 0 ? f : pScene->m_nSwfFrame + f);
        }
        nResult = pScene->m_nSwfFrame < 0 ? f : pScene->m_nSwfFrame + f;
    }
    return nResult;
}

bool CSceneObj::GetFramesWithFirstMarker(std::vector<int>& aFrames)
{
    aFrames.clear();
    UpdateFrameDeclarations(this, EventList());
    for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = EventList().GetNextItem(pos);
        if (e->IsFrameEvent() && e->HasFirstMarker())
        {
            aFrames.push_back(e->GetFrame());
        }
    }
    return !aFrames.empty();
}

bool CSceneObj::GetFramesWithSecondMarker(std::vector<int>& aFrames)
{
    aFrames.clear();
    UpdateFrameDeclarations(this, EventList());
    for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = EventList().GetNextItem(pos);
        if (e->IsFrameEvent() && e->HasSecondMarker())
        {
            aFrames.push_back(e->GetFrame());
        }
    }
    return !aFrames.empty();
}

void CSceneObj::MarkFrameScriptsDirty()
{
    for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = EventList().GetNextItem(pos);
        if (e->IsFrameEvent())
        {
            e->MarkDeclarationsStale();
        }
    }
}

// ---- Click behaviour ----

bool CSceneObj::HasClickAction() const
{
    return (m_bClickAdvance && !m_bBackground) || !m_strClickLinkUrl.isEmpty();
}

bool CSceneObj::NeedsButtonWrapperPlacement(CSwf* pSwf)
{
    if (HasClickAction() || NeedsButtonWrapper(pSwf))
    {
        return true;
    }
    if (!HasFrameEvents())
    {
        return false;
    }
    static const char* const kLabels[] = {"_up",    "_down",    "_over",    "_rollOver", "_rollOut",
                                          "_press", "_release", "_dragOut", "_dragOver", "_releaseOutside"};
    for (const char* psz : kLabels)
    {
        bool bUnique = true;
        if (FindFrameLabel(QLatin1String(psz), bUnique) >= 0)
        {
            return true;
        }
    }
    return false;
}

// ---- Editing at the current frame ----

bool CSceneObj::CanEditAtCurrentFrame()
{
    CBrivoObj* t = FollowSelection(false, false);
    if (!t)
    {
        return false;
    }
    if (t != this)
    {
        return !t->IsSprite();
    }
    if (!HasSelection())
    {
        return false;
    }
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    for (CBrivoObj* p : a)
    {
        CSymbolObj* s = AsSymbol(p);
        if (!s)
        {
            continue;
        }
        for (CEffectObj* e : EffectsOf(s))
        {
            if (e->GetEditableFrame() != m_nCurrentFrame && e->GetStartFrame() <= m_nCurrentFrame &&
                m_nCurrentFrame <= e->GetLastFrame())
            {
                return false;
            }
        }
    }
    return true;
}

bool CSceneObj::IsBeforeSelectedEffects()
{
    if (FollowSelection(false, false) != this || !HasSelection())
    {
        return false;
    }
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    for (CBrivoObj* p : a)
    {
        CSymbolObj* s = AsSymbol(p);
        if (s && s->HasEffects() && s->GetFirstEffectFrame() <= m_nCurrentFrame)
        {
            return false;
        }
    }
    return true;
}

// ---- Splitting and merging ----

int CSceneObj::SplitIntoSmallerScenes(bool bDryRun)
{
    const int nFrames = GetFrameCount();
    std::vector<CSymbolObj*> aChildren;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            aChildren.push_back(p);
        }
    }
    struct SGroup
    {
        size_t nFirst;
        size_t nLast;
        SSpan span;
    };
    std::vector<SGroup> aAccepted;
    SSpan rest; // the remainder's span, which stays in this scene
    size_t i = 0;
    while (i < aChildren.size())
    {
        SGroup g{i, i, VisibleSpan(aChildren[i], nFrames)};
        for (size_t j = i + 1; j < aChildren.size(); ++j)
        {
            const SSpan s = VisibleSpan(aChildren[j], nFrames);
            if (s.nEnd >= g.span.nEnd)
            {
                g.span.nEnd = std::max(g.span.nEnd, s.nEnd);
                g.span.nStart = std::min(g.span.nStart, s.nStart);
                g.nLast = j;
            }
        }
        if (g.nLast + 1 >= aChildren.size())
        {
            rest = g.span;
            break; // the remainder
        }
        if (!aAccepted.empty() && g.span.nStart > aAccepted.back().span.nStart)
        {
            return 0;
        }
        aAccepted.push_back(g);
        i = g.nLast + 1;
    }
    const int nCount = 1 + int(aAccepted.size());
    if (nCount < 2 || bDryRun)
    {
        return nCount;
    }
    CBrivoObj* pMovie = GetParent();
    const QString strName = GetName();
    int nNumber = nCount;
    int nPreviousStart = -1;
    CSceneObj* pInsertAfter = this;
    auto renumber = [&](CSceneObj* pScene, const SSpan& span, int nOverlap)
    {
        pScene->SetNameRaw(strName + QLatin1Char('_') + QString::number(nNumber));
        pScene->m_nOverlap = nOverlap;
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CSymbolObj* p = AsSymbol(pScene->GetChildren().GetNext(pos));
            for (CEffectObj* e : p ? EffectsOf(p) : std::vector<CEffectObj*>())
            {
                if (e->IsHide() && e->GetStartFrame() > span.nEnd)
                {
                    DeleteEffect(p, e);
                }
                else
                {
                    e->SetStartFrame(e->GetStartFrame() - span.nStart);
                }
            }
        }
        for (POSITION pos = pScene->EventList().GetChildren().GetHeadPosition(); pos;)
        {
            CEventObj* e = pScene->EventList().GetNextItem(pos);
            if (e->IsFrameEvent())
            {
                e->SetFrame(e->GetFrame() - span.nStart);
            }
        }
    };
    for (const SGroup& g : aAccepted)
    {
        auto* pScene = new CSceneObj(*this, pMovie);
        pScene->DeleteAllEffects();
        pScene->ClearScriptObjects();
        pScene->SetScriptText(QString());
        if (pMovie)
        {
            pMovie->InsertChildAfter(pMovie->FindChildPosition(pInsertAfter), pScene);
        }
        for (size_t k = g.nFirst; k <= g.nLast; ++k)
        {
            const POSITION pos = FindChildPosition(aChildren[k]);
            RemoveChildAt(pos);
            pScene->AddChildTail(aChildren[k]);
        }
        std::vector<POSITION> aMove;
        for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
        {
            const POSITION posEvent = pos;
            const CEventObj* e = EventList().GetNextItem(pos);
            if (e->IsFrameEvent() && e->GetFrame() >= g.span.nStart && e->GetFrame() <= g.span.nEnd)
            {
                aMove.push_back(posEvent);
            }
        }
        for (POSITION pos : aMove)
        {
            CBrivoObj* e = EventList().GetChildAt(pos);
            EventList().RemoveChildAt(pos);
            pScene->EventList().AddChildTail(e);
        }
        const int nOverlap = nPreviousStart < 0 ? m_nOverlap : g.span.nEnd - nPreviousStart + 1;
        renumber(pScene, g.span, nOverlap);
        nPreviousStart = g.span.nStart;
        --nNumber;
    }
    // The remainder counts from frame 0 and ends where its own objects disappear.
    rest.nStart = 0;
    renumber(this, rest, rest.nEnd - nPreviousStart + 1);
    return nCount;
}

void CSceneObj::AppendScene(CSceneObj* pOther, int nFrameOffset)
{
    if (!pOther || pOther == this)
    {
        return;
    }
    const int nFrames = GetFrameCount();
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            if (!p->HasEffects())
            {
                p->AddShowEffect(0, false);
            }
            p->AddHideEffect(nFrames, false);
        }
    }
    std::vector<CBrivoObj*> aMoved;
    for (POSITION pos = pOther->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pNode = pOther->GetChildren().GetNext(pos);
        if (CSymbolObj* p = AsSymbol(pNode))
        {
            if (!p->HasEffects())
            {
                p->AddShowEffect(0, false);
            }
            for (CEffectObj* e : EffectsOf(p))
            {
                e->SetStartFrame(e->GetStartFrame() + nFrameOffset);
            }
            p->InvalidateCachedFrame();
        }
        aMoved.push_back(pNode);
    }
    for (auto it = aMoved.rbegin(); it != aMoved.rend(); ++it)
    {
        pOther->RemoveChildAt(pOther->FindChildPosition(*it));
        AddChildHead(*it);
    }
    std::vector<CBrivoObj*> aEvents;
    for (POSITION pos = pOther->EventList().GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = pOther->EventList().GetNextItem(pos);
        if (e->IsFrameEvent())
        {
            e->SetFrame(e->GetFrame() + nFrameOffset);
        }
        aEvents.push_back(e);
    }
    for (CBrivoObj* e : aEvents)
    {
        pOther->EventList().RemoveChildAt(pOther->EventList().FindChildPosition(e));
        EventList().AddChildTail(e);
    }
    m_nOverlap = pOther->m_nOverlap;
}

bool CSceneObj::TakeContentsFrom(CSymbolObj* pSymbol)
{
    if (!pSymbol)
    {
        return false;
    }
    CSymbolScriptLock lockThis(this);
    CSymbolScriptLock lockOther(pSymbol);
    const QString strScript = pSymbol->GetScriptText();
    if (CSceneObj* pScene = DynamicDowncast<CSceneObj>(pSymbol))
    {
        const QString strName = GetName();
        const CMatrix3 m = GetLocalMatrix();
        CopySceneFrom(*pScene, true);
        SetNameRaw(strName);
        SetLocalMatrix(m);
    }
    ReplaceChildrenFrom(pSymbol);
    m_effectList.ReplaceChildrenFrom(&pSymbol->GetEffectList());
    ClearScriptObjects();
    SetScriptText(strScript);
    if (HasChildren() || HasEffects() || HasEvents())
    {
        OnTransformChanged();
        return true;
    }
    return false;
}

CBrivoObj* CSceneObj::HitTestFromSelection(const CDoublePoint& ptPixels)
{
    const CDoublePoint pt = ptPixels * 20.0;
    CBrivoObj* pStart = FollowSelection(false, false);
    for (CSymbolObj* c = AsSymbol(pStart ? pStart : this); c;)
    {
        CBrivoObj* pHit = c->AreChildrenConcealed() ? nullptr : c->FindChildAtPoint(0, pt);
        while (CSymbolObj* s = AsSymbol(pHit))
        {
            CBrivoObj* pInner =
                s->IsExpanded() && s->IsTimelineContainer() ? s->FindChildAtPoint(0, pt) : nullptr;
            if (!pInner)
            {
                break;
            }
            pHit = pInner;
        }
        if (pHit)
        {
            CBrivoObj* pConcealing = pHit->GetConcealingAncestor();
            CBrivoObj* pSymbol = pConcealing ? pConcealing->FindSymbolAncestor() : nullptr;
            return pSymbol ? pSymbol : pHit;
        }
        if (c->IsScene())
        {
            break;
        }
        c = AsSymbol(c->GetParent() ? c->GetParent()->FindTimelineContainer() : nullptr);
    }
    return nullptr;
}
