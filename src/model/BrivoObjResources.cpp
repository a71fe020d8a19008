// Use and removal of shared resources over a subtree. Shapes, text objects and media streams hold
// the resources themselves and answer for them in their own overrides; the walks here decide which
// children are asked, stripped or deleted.
#include "BrivoObj.h"
#include "model/MovieDocument.h"

namespace
{
// In the library only the symbols can be users: its content items hold the resources themselves.
bool IsWalked(const CBrivoObj& node, const CBrivoObj* pChild)
{
    return !node.IsContentList() || pChild->IsSymbol();
}

template <typename FnUses>
bool AnyChildUses(const CBrivoObj& node, FnUses&& fnUses)
{
    if (node.IsText())
    {
        return false; // text objects answer for their own characters
    }
    for (POSITION p = node.GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = node.GetChildren().GetNext(p);
        if (IsWalked(node, pChild) && fnUses(pChild))
        {
            return true;
        }
    }
    return false;
}

// The common removal walk: children of the user kind are stripped of the resource, or deleted when
// they use it and users are to be deleted; other children walk their own subtrees.
template <typename FnIsUser, typename FnUses, typename FnDrop>
void DropFromChildren(CBrivoObj& node, bool bDeleteUsers, FnIsUser&& fnIsUser, FnUses&& fnUses,
                      FnDrop&& fnDrop)
{
    if (node.IsText())
    {
        return;
    }
    CObjectList& children = node.GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        const POSITION pos = p;
        CBrivoObj* pChild = children.GetNext(p); // the next position is taken first: the child may go
        if (!IsWalked(node, pChild))
        {
            continue;
        }
        if (!fnIsUser(pChild))
        {
            fnDrop(pChild, bDeleteUsers);
        }
        else if (!bDeleteUsers)
        {
            fnDrop(pChild, false);
        }
        else if (fnUses(pChild))
        {
            // The instances of a user that goes go with it, a library symbol's among them. They may
            // be siblings further on: the walk then starts again, past users already gone.
            CMovieDocument* pDoc = node.GetDocObj();
            const bool bInstances = pDoc && (pDoc->GetEditedContainer() == &node || node.IsContentList());
            if (bInstances)
            {
                pDoc->DropLibraryItem(pChild, true);
            }
            node.DeleteChildAt(pos);
            if (bInstances)
            {
                p = children.GetHeadPosition();
            }
        }
    }
}

bool IsShapeUser(CBrivoObj* p)
{
    return p->IsShape();
}
} // namespace

bool CBrivoObj::UsesBitmap(const BitmapHandle& h) const
{
    return h.Get() && AnyChildUses(*this, [&h](CBrivoObj* c) { return c->UsesBitmap(h); });
}

void CBrivoObj::DropBitmap(const BitmapHandle& h, bool bDeleteUsers)
{
    DropFromChildren(
        *this, bDeleteUsers, IsShapeUser, [&h](CBrivoObj* c) { return c->UsesBitmap(h); },
        [&h](CBrivoObj* c, bool b) { c->DropBitmap(h, b); });
}

bool CBrivoObj::UsesGradient(const GradientHandle& h) const
{
    return h.Get() && AnyChildUses(*this, [&h](CBrivoObj* c) { return c->UsesGradient(h); });
}

void CBrivoObj::DropGradient(const GradientHandle& h, bool bDeleteUsers)
{
    DropFromChildren(
        *this, bDeleteUsers, IsShapeUser, [&h](CBrivoObj* c) { return c->UsesGradient(h); },
        [&h](CBrivoObj* c, bool b) { c->DropGradient(h, b); });
}

bool CBrivoObj::UsesSolidColor(const SolidColorHandle& h) const
{
    return h.Get() && AnyChildUses(*this, [&h](CBrivoObj* c) { return c->UsesSolidColor(h); });
}

void CBrivoObj::DropSolidColor(const SolidColorHandle& h, bool bDeleteUsers)
{
    DropFromChildren(
        *this, bDeleteUsers, IsShapeUser, [&h](CBrivoObj* c) { return c->UsesSolidColor(h); },
        [&h](CBrivoObj* c, bool b) { c->DropSolidColor(h, b); });
}

bool CBrivoObj::UsesMedia(const MediaHandle& h) const
{
    return h.Get() && AnyChildUses(*this, [&h](CBrivoObj* c) { return c->UsesMedia(h); });
}

void CBrivoObj::DropMedia(const MediaHandle& h, bool bDeleteUsers)
{
    if (!h.Get())
    {
        return;
    }
    DropFromChildren(
        *this, bDeleteUsers, [](CBrivoObj* c) { return c->IsMediaStream(); },
        [&h](CBrivoObj* c) { return c->UsesMedia(h); },
        [&h](CBrivoObj* c, bool b)
        {
            if (!c->IsMediaStream() || c->UsesMedia(h))
            {
                c->DropMedia(h, b);
            }
        });
}

bool CBrivoObj::UsesFontStyle(const FontStyleHandle& h) const
{
    return h.Get() && AnyChildUses(*this, [&h](CBrivoObj* c) { return c->UsesFontStyle(h); });
}

void CBrivoObj::DropFontStyle(const FontStyleHandle& h, bool bDeleteUsers)
{
    DropFromChildren(
        *this, bDeleteUsers, [](CBrivoObj* c) { return c->IsText(); },
        [&h](CBrivoObj* c) { return c->UsesFontStyle(h); },
        [&h](CBrivoObj* c, bool b) { c->DropFontStyle(h, b); });
}

bool CBrivoObj::UsesLibraryItem(const CBrivoObj* pItem)
{
    if (!pItem || IsText())
    {
        return false;
    }
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = GetChildren().GetNext(p);
        if (pChild->GetLibraryItem() == pItem || pChild->UsesLibraryItem(pItem))
        {
            return true;
        }
    }
    return false;
}

void CBrivoObj::DropLibraryItem(const CBrivoObj* pItem, bool bDeleteUsers)
{
    if (!pItem || IsText())
    {
        return;
    }
    CObjectList& children = GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        const POSITION pos = p;
        CBrivoObj* pChild = children.GetNext(p);
        if (pChild != pItem && pChild->GetLibraryItem() == pItem)
        {
            if (bDeleteUsers)
            {
                CMovieDocument* pDoc = GetDocObj();
                if (pDoc && pDoc->GetEditedContainer() == this)
                {
                    pDoc->DropLibraryItem(pChild, true);
                }
                DeleteChildAt(pos);
                continue;
            }
            CBrivoObj* pStanding = pChild->SetLibraryItemName(QString());
            // An instance that became a copy may have taken its place in this list already.
            if (pStanding != pChild && children.GetAt(pos) != pStanding)
            {
                ReplaceChildAt(pos, pStanding);
                pChild = pStanding;
            }
        }
        pChild->DropLibraryItem(pItem, bDeleteUsers);
    }
}

// ---- Users of the media cache ----

void CBrivoObj::CollectMediaUsers(MediaCache& cache)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CBrivoObj* p = GetChildren().GetNext(pos))
        {
            p->CollectMediaUsers(cache);
        }
    }
}

void CBrivoObj::CollectMediaUsers2(MediaCache& cache)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CBrivoObj* p = GetChildren().GetNext(pos))
        {
            p->CollectMediaUsers2(cache);
        }
    }
}
