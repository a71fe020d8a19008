// Small queries of the movie that the command updates and the stage tools ask: the current symbol's
// arrange and script tests, the text output mode, where an object lives, and tree helpers.
#include <vector>

#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// The deepest selected symbol below the object, or the object itself; null when it may not be
// arranged (not placeable, read-only children when asked, a button).
CBrivoObj* ArrangedContainer(CBrivoObj* pObject, bool bCheckReadonly)
{
    if (!pObject)
    {
        return nullptr;
    }
    CBrivoObj* pDeepest = pObject->GetDeepestSelectedSymbol(false);
    CBrivoObj* p = pDeepest ? pDeepest : pObject;
    if (!p->IsPlaceable() || (bCheckReadonly && p->AreChildrenReadonly()) || p->IsButton())
    {
        return nullptr;
    }
    return p;
}
} // namespace

int CDocObj::GetTextOutputMode(bool bForEffects) const
{
    const CMovieSettings& s = GetSettings();
    if (s.m_nTextDefinedAs != 0)
    {
        return s.m_nTextDefinedAs;
    }
    return bForEffects ? s.m_nTextEffectsUse : 0;
}

bool CDocObj::CanBringForward(CBrivoObj* pObject, bool bCheckReadonly)
{
    CBrivoObj* p = ArrangedContainer(pObject, bCheckReadonly);
    return p && p->CanMoveSelectionForward();
}

bool CDocObj::CanSendBackward(CBrivoObj* pObject, bool bCheckReadonly)
{
    CBrivoObj* p = ArrangedContainer(pObject, bCheckReadonly);
    return p && p->CanMoveSelectionBackward();
}

bool CDocObj::IsInLibrary(const CBrivoObj* pObject) const
{
    return pObject && m_pContentList && pObject->GetParent() == static_cast<const CBrivoObj*>(m_pContentList);
}

CDoublePoint CDocObj::GetStageCenter() const
{
    return CDoublePoint(GetSettings().m_stageSize.x * 20.0 / 2.0, GetSettings().m_stageSize.y * 20.0 / 2.0);
}

bool CDocObj::CanEditCurrentScript()
{
    CBrivoObj* pCurrent = GetCurrentSymbol();
    return pCurrent && pCurrent->IsSymbol() && !pCurrent->IsScriptConcealed() &&
           !pCurrent->IsScriptReadonly();
}

bool CDocObj::SelectionHasEditableContent(CBrivoObj* pSymbol, bool bOnlyUnlocked)
{
    if (!pSymbol || (bOnlyUnlocked && pSymbol->AreChildrenReadonly()))
    {
        return false;
    }
    std::vector<CBrivoObj*> aSelected;
    pSymbol->CollectSelectedChildren(aSelected);
    for (CBrivoObj* p : aSelected)
    {
        CSymbolObj* s = AsSymbol(p);
        if (!s || (bOnlyUnlocked && s->ArePropertiesLocked()))
        {
            continue;
        }
        if (s->IsShape() || s->IsExternal() || (s->IsText() && s->IsFieldText()))
        {
            return true;
        }
    }
    return false;
}

CBrivoObj* CDocObj::GetFirstChild(const CBrivoObj* pObject)
{
    if (!pObject)
    {
        return nullptr;
    }
    for (POSITION pos = pObject->GetChildren().GetHeadPosition(); pos;)
    {
        if (CBrivoObj* p = pObject->GetChildren().GetNext(pos))
        {
            return p;
        }
    }
    return nullptr;
}

CBrivoObj* CDocObj::GetLastChild(const CBrivoObj* pObject)
{
    if (!pObject)
    {
        return nullptr;
    }
    for (POSITION pos = pObject->GetChildren().GetTailPosition(); pos;)
    {
        if (CBrivoObj* p = pObject->GetChildren().GetPrev(pos))
        {
            return p;
        }
    }
    return nullptr;
}

int CDocObj::IndexOfChild(const CObjectList& list, const CBrivoObj* pObject)
{
    if (!pObject)
    {
        return -1;
    }
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++i)
    {
        if (list.GetNext(pos) == pObject)
        {
            return i;
        }
    }
    return -1;
}
