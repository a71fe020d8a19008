// Conversions that bring the subtree of an older movie up to date after it was read. Each walks the
// tree depth first, children from the head; the node classes that hold the converted data (shapes,
// symbols, text, audio) override the operations and act on themselves.
#include "BrivoObj.h"

namespace
{
using PFN_CONVERSION = void (CBrivoObj::*)();

// Every conversion but the text option stops at text objects.
void ConvertChildren(CBrivoObj& node, PFN_CONVERSION pfn)
{
    if (node.IsText())
    {
        return;
    }
    for (POSITION p = node.GetChildren().GetHeadPosition(); p;)
    {
        (node.GetChildren().GetNext(p)->*pfn)();
    }
}

// Replaces the picture objects of old files; installed by the picture object's subsystem.
PFN_PICTURE_REPLACER s_pfnReplacePicture = nullptr;
} // namespace

void SetPictureObjectReplacer(PFN_PICTURE_REPLACER pfn)
{
    s_pfnReplacePicture = pfn;
}

void CBrivoObj::ConvertPictureObjects()
{
    if (IsText())
    {
        return;
    }
    CObjectList& children = GetChildren();
    for (POSITION p = children.GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        CBrivoObj* pChild = children.GetAt(p);
        if (!s_pfnReplacePicture || !s_pfnReplacePicture(this, p, pChild))
        {
            pChild->ConvertPictureObjects();
        }
    }
}

void CBrivoObj::ApplyDocumentTextOption(bool bValue)
{
    // Text inside groups is reached: this walk alone descends through everything but text.
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->ApplyDocumentTextOption(bValue);
    }
}

void CBrivoObj::RefreshBitmapFills(bool bForce)
{
    if (IsText())
    {
        return;
    }
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->RefreshBitmapFills(bForce);
    }
}

void CBrivoObj::ConvertSoundPlayEffects()
{
    ConvertChildren(*this, &CBrivoObj::ConvertSoundPlayEffects);
}

void CBrivoObj::AdoptMasterReferenceAnchors()
{
    ConvertChildren(*this, &CBrivoObj::AdoptMasterReferenceAnchors);
}

void CBrivoObj::ConvertReferenceAnchorPoints()
{
    ConvertChildren(*this, &CBrivoObj::ConvertReferenceAnchorPoints);
}
