// New child shapes of a container (an empty shape, rectangle, oval, line or contour) and the merging
// of selected shapes into one. The shape objects themselves come from the shape subsystem through
// ISymbolShapes; the container decides where they go and what gets selected.
#include <algorithm>

#include "SymbolObj.h"
#include "SymbolServices.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/ModelServices.h"
#include "model/StringIds.h"
#include "model/timeline/SceneObj.h"

namespace
{
// A rectangle with an empty axis is drawn two units wide on it and scaled to nothing there.
SShapeRequest SpanRequest(SShapeRequest::EKind nKind, int left, int top, int right, int bottom)
{
    SShapeRequest r;
    r.nKind = nKind;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    r.dScaleX = right != left ? 1 : 0;
    r.dScaleY = bottom != top ? 1 : 0;
    if (right == left)
    {
        --r.left, ++r.right;
    }
    if (bottom == top)
    {
        --r.top, ++r.bottom;
    }
    return r;
}
} // namespace

CSymbolObj* CSymbolObj::AddNewShape(const SShapeRequest& request)
{
    if (AreChildrenReadonly())
    {
        return nullptr;
    }
    CSymbolObj* pShape = SymbolShapes().CreateShape(this, GetDocObj(), request);
    if (!pShape)
    {
        return nullptr;
    }
    SelectOnlyChildAtAsLeaf(AddChildHead(pShape));
    InvalidateView();
    return pShape;
}

CSymbolObj* CSymbolObj::AddEmptyShape(int x, int y, bool bNoFill, bool bNoLine)
{
    SShapeRequest r;
    r.left = r.right = x;
    r.top = r.bottom = y;
    r.bNoFill = bNoFill;
    r.bNoLine = bNoLine;
    return AddNewShape(r);
}

CSymbolObj* CSymbolObj::AddRectangleShape(int left, int top, int right, int bottom, bool bNoFill,
                                          bool bNoLine)
{
    SShapeRequest r = SpanRequest(SShapeRequest::SHAPE_RECTANGLE, left, top, right, bottom);
    r.bNoFill = bNoFill;
    r.bNoLine = bNoLine;
    return AddNewShape(r);
}

CSymbolObj* CSymbolObj::AddOvalShape(int left, int top, int right, int bottom, bool bNoFill, bool bNoLine)
{
    SShapeRequest r = SpanRequest(SShapeRequest::SHAPE_OVAL, left, top, right, bottom);
    r.bNoFill = bNoFill;
    r.bNoLine = bNoLine;
    return AddNewShape(r);
}

CSymbolObj* CSymbolObj::AddLineShape(int x1, int y1, int x2, int y2)
{
    // A line always takes a line style and never a fill.
    SShapeRequest r = SpanRequest(SShapeRequest::SHAPE_LINE, x1, y1, x2, y2);
    r.bNoFill = true;
    return AddNewShape(r);
}

CSymbolObj* CSymbolObj::AddContourShape(const CKVValue& contour, bool bNoFill, bool bNoLine)
{
    SShapeRequest r;
    r.nKind = SShapeRequest::SHAPE_CONTOUR;
    r.pContour = &contour;
    r.bNoFill = bNoFill;
    r.bNoLine = bNoLine;
    return AddNewShape(r);
}

// ---- Merging selected shapes ----

// One preparation pass: dissolves the first selected plain group without effects or events, or else
// breaks the first selected text without effects or events into shapes (they take its place and its
// selection, and the next pass dissolves their group); true when it changed something.
bool CSymbolObj::PrepareSelectionForMerge()
{
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    for (CBrivoObj* p : a)
    {
        p->ResetComponentDefinition();
        CSymbolObj* s = AsSymbol(p);
        const POSITION pos = FindChildPosition(p);
        if (s && pos && !s->HasEffectsOrEvents() && s->IsGroup())
        {
            s->Ungroup(this, pos); // an empty group goes too, so the pass changed something
            return true;
        }
    }
    for (CBrivoObj* p : a)
    {
        CSymbolObj* s = AsSymbol(p);
        if (s && s->IsText() && FindChildPosition(p) && !s->HasEffectsOrEvents() && s->BreakIntoShapes())
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::YieldsShapeForMerge(const CBrivoObj* p)
{
    const CSymbolObj* s = AsSymbol(p);
    if (!s || s->HasEffectsOrEvents())
    {
        return false;
    }
    if (SymbolShapes().IsVectorShape(s))
    {
        return true;
    }
    if (s->IsText())
    {
        return s->HasChildren();
    }
    if (!s->IsGroup())
    {
        return false;
    }
    for (POSITION pos = s->GetChildren().GetHeadPosition(); pos;)
    {
        if (YieldsShapeForMerge(s->GetChildren().GetNext(pos)))
        {
            return true;
        }
    }
    return false;
}

CSymbolObj* CSymbolObj::MergeSelectionIntoShape(bool bShareStyles)
{
    std::vector<CBrivoObj*> aSelected;
    CollectSelectedChildren(aSelected);
    if (std::none_of(aSelected.begin(), aSelected.end(), YieldsShapeForMerge))
    {
        // Nothing would be merged: the groups and texts stay as they are.
        if (!aSelected.empty())
        {
            BzMessageBox(LoadResString(IDS_GROUPED_AS_SHAPE_LEFT_OUT), MB_OK);
        }
        return nullptr;
    }
    OutlineTrees().InvalidateAllTrees();
    while (PrepareSelectionForMerge())
    {
    }
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    ResetSelection();
    CSymbolObj* pResult = nullptr;
    bool bLeftOut = false;
    for (CBrivoObj* p : a)
    {
        CSymbolObj* x = AsSymbol(p);
        const POSITION pos = FindChildPosition(p);
        if (!x || !pos || !SymbolShapes().IsVectorShape(x) || x->HasEffectsOrEvents())
        {
            bLeftOut = true;
            continue;
        }
        if (!pResult)
        {
            pResult = SymbolShapes().CreateMergedShape(this, x);
            if (!pResult)
            {
                return nullptr;
            }
            InsertChildBefore(pos, pResult);
        }
        SymbolShapes().AppendShape(pResult, x, bShareStyles);
        const int nIndex = GetChildIndex(pos);
        if (auto* pScene = DynamicDowncast<CSceneObj>(this))
        {
            pScene->OnChildRemovedAtIndex(nIndex);
        }
        DeleteChildAt(pos);
    }
    if (bLeftOut)
    {
        BzMessageBox(LoadResString(IDS_GROUPED_AS_SHAPE_LEFT_OUT), MB_OK);
    }
    if (pResult)
    {
        ResetSelection();
        AddToSelectionAt(FindChildPosition(pResult), true);
        SymbolShapes().Recenter(pResult);
    }
    return pResult;
}
