// Placing a simple symbol into a generated movie: whether it gets a character and placement of its
// own, depth allocation, flattening into the parent's placement, and the PlaceObject2 and
// RemoveObject2 records with their change detection between frames.
#include <cmath>
#include <optional>

#include "SimpleSymbolObj.h"
#include "foundation/StringTable.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/StringIds.h"
#include "script/parser/StringIds.h"
#include "script/parser/words/ScriptWords.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"

namespace
{
void ReportScriptMessage(const QString& strText)
{
    if (GetSwfServices().pfnReportScriptMessage)
    {
        GetSwfServices().pfnReportScriptMessage(strText);
    }
}
} // namespace

bool CSimpleSymbolObj::IsHiddenForWriter(CSwf* pSwf)
{
    if (pSwf && pSwf->GetMode() == 0)
    {
        return IsExcluded();
    }
    return IsHiddenInLayout();
}

bool CSimpleSymbolObj::UsesReferenceOffset()
{
    CMovieDocument* pDoc = GetDocObj();
    return pDoc && pDoc->GetCurrentSwf() && IsDefined();
}

// ---- Own character or not ----

bool CSimpleSymbolObj::IsOnStage(CSwf*)
{
    if (!IsCullable() || !m_bCullOffStage || IsSprite() || PlaceIds().m_nSecondCharacterId > 0)
    {
        return true;
    }
    for (CBrivoObj* p = GetParent() ? GetParent()->FindSymbolAncestor() : nullptr; p;
         p = p->GetParent() ? p->GetParent()->FindSymbolAncestor() : nullptr)
    {
        auto* pSymbol = DynamicDowncast<CSimpleSymbolObj>(p);
        if (p->IsSprite() ||
            (pSymbol && (!pSymbol->m_bCullOffStage || pSymbol->PlaceIds().m_nSecondCharacterId > 0)))
        {
            return true;
        }
    }
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return true;
    }
    const CDoublePoint stage = pDoc->GetSettings().m_stageSize;
    const CDoubleRect rcStage(0.0, 0.0, stage.x * 20, stage.y * 20);
    const CDoubleRect rcObject =
        PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_WRITTEN].TransformRect(GetCullingBounds());
    return rcStage.Intersects(rcObject);
}

bool CSimpleSymbolObj::NeedsOwnCharacter(CSwf* pSwf, bool bCull)
{
    if (PlacesChildrenDirectly())
    {
        return HasChildNeedingOwnCharacter(pSwf, bCull && m_bCullOffStage);
    }
    // Without culling, an object on the display with content needs its character whatever the tests
    // below say: asked on every move, it answers before the instance test.
    if (!bCull && (IsPlacedOnDisplay() || IsOwnCharacterPlaced()) && HasDrawableContent())
    {
        return true;
    }
    if (NeedsInstance(0) || HasEvents())
    {
        return true;
    }
    if (!IsPlacedOnDisplay() && !IsOwnCharacterPlaced())
    {
        return false;
    }
    if (!HasDrawableContent() || (bCull && !IsOnStage(pSwf)))
    {
        return false;
    }
    return true;
}

bool CSimpleSymbolObj::HasChildNeedingOwnCharacter(CSwf* pSwf, bool bCull)
{
    if (!HasDrawableContent())
    {
        return false;
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p->NeedsOwnCharacter(pSwf, bCull && m_bCullOffStage))
        {
            return true;
        }
    }
    return false;
}

// ---- Depths ----

void CSimpleSymbolObj::AllocateDepths(CSwf* pSwf, int& nCounter, int& nFirst, int& nOwn, CBrivoObj* pRoot)
{
    nCounter += GetLeadingDepthCount(pSwf);
    nFirst = nCounter;
    nCounter += GetOwnDepthCount(pSwf);
    nOwn = nCounter;
    if ((pRoot && IsAncestorOrSelf(pRoot)) || IsFlattenable(pSwf))
    {
        for (POSITION pos = GetChildren().GetTailPosition(); pos;)
        {
            CSimpleSymbolObj* p = SymbolOf(GetChildren().GetPrev(pos));
            if (p && !p->IsHiddenForWriter(pSwf))
            {
                AllocateChildDepths(pSwf, p, nCounter, pRoot);
            }
        }
    }
    nCounter += GetTrailingDepthCount(pSwf);
}

void CSimpleSymbolObj::AllocateChildDepths(CSwf* pSwf, CSimpleSymbolObj* pChild, int& nCounter,
                                           CBrivoObj* pRoot)
{
    int nFirst = pChild->PlaceInfo().m_nFirstDepth;
    int nOwn = pChild->PlaceInfo().m_nNextDepth;
    pChild->AllocateDepths(pSwf, nCounter, nFirst, nOwn, pRoot);
    pChild->PlaceInfo().m_nFirstDepth = nFirst;
    pChild->PlaceInfo().m_nNextDepth = nFirst;
}

// ---- Frames ----

void CSimpleSymbolObj::WriteFrame(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c,
                                  bool bForcePlacement)
{
    if (!IsReadyToPlace(pSwf) && !WriteDefinition(pSwf, 0, 0))
    {
        return;
    }
    // The cheap display test first: a leaf moved on the display (most frames) is then not asked the
    // flattening questions at all.
    if (!bForcePlacement && ((pSwf && pSwf->GetMode() == 2) || !IsOnDisplay() || PlacesChildrenDirectly()) &&
        IsFlattenable(pSwf) && CanWriteChildrenFlattened())
    {
        WriteChildrenFlattened(pSwf, m, c);
        return;
    }
    if (!HasCharacter() && !EnsureDefined(pSwf, 0))
    {
        return;
    }
    if (HasOwnFrameWriter(pSwf))
    {
        WriteOwnFrame(pSwf, m, c, false);
    }
    else
    {
        WritePlacement(pSwf, m, c);
    }
}

void CSimpleSymbolObj::WriteChildrenFlattened(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c)
{
    for (POSITION pos = GetChildren().GetTailPosition(); pos;)
    {
        CSimpleSymbolObj* s = SymbolOf(GetChildren().GetPrev(pos));
        if (!s || s->IsHiddenForWriter(pSwf) || !s->HasDrawableContent())
        {
            continue;
        }
        if (s->HasCharacter() || s->EnsureDefined(pSwf, 0))
        {
            PlaceFlattenedChild(s, pSwf, s->PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_PREVIEW],
                                s->PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_PREVIEW], m, c);
        }
    }
    PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_WRITTEN] = m;
    PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_WRITTEN] = c;
}

void CSimpleSymbolObj::PlaceFlattenedChild(CSimpleSymbolObj* pChild, CSwf* pSwf, const CMatrix3& mChild,
                                           const CColorTransform& cChild, const CMatrix3& mParent,
                                           const CColorTransform& cParent)
{
    CPlaceInfo& child = pChild->PlaceInfo();
    child.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = mChild;
    child.m_aColorTransform[CPlaceInfo::PAIR_PREVIEW] = cChild;
    CMatrix3 composed = mChild.Multiplied(mParent);
    const CColorTransform composedColor = cChild * cParent;
    if (PlaceInfo().m_nNextDepth == 0)
    {
        PlaceInfo().m_nNextDepth = PlaceInfo().m_nFirstDepth + GetOwnDepthCount(pSwf);
    }
    if (child.m_nDepth == 0 && child.m_nFirstDepth == 0)
    {
        PlaceInfo().m_nNextDepth += pChild->GetLeadingDepthCount(pSwf);
        child.m_nFirstDepth = PlaceInfo().m_nNextDepth;
        PlaceInfo().m_nNextDepth += pChild->GetOwnDepthCount(pSwf);
        child.m_nNextDepth = PlaceInfo().m_nNextDepth;
        PlaceInfo().m_nNextDepth += pChild->GetFollowingDepthCount(pSwf);
    }
    // Glyphs of embedded-outline text land on whole stage pixels, or they blur in the player.
    if (SnapsGlyphsToPixels(pSwf) && GetParent() && GetParent()->FindSymbolAncestor())
    {
        const CMatrix3 parentMatrix = GetAccumulatedParentMatrix();
        if (std::fabs(parentMatrix.GetDeterminant()) > 1e-10)
        {
            const CDoublePoint glyph = pChild->GetGlyphOffset();
            CDoublePoint pt = parentMatrix.TransformPoint(composed.GetTranslation() + glyph);
            pt = CDoublePoint(RoundToInt(pt.x / 20) * 20.0, RoundToInt(pt.y / 20) * 20.0);
            composed.SetTranslation(parentMatrix.InverseTransformPoint(pt) - glyph);
        }
    }
    pChild->WriteFrame(pSwf, composed, composedColor, false);
}

void CSimpleSymbolObj::RemoveChildrenFromFrame(CSwf* pSwf)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p->PlaceInfo().m_nDepth != 0)
        {
            p->RemoveFromFrame(pSwf);
        }
    }
}

// ---- Placements ----

void CSimpleSymbolObj::WritePlacement(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c)
{
    if (pSwf && !pSwf->IsOutputOn())
    {
        PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_WRITTEN] = m;
        PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_WRITTEN] = c;
        return;
    }
    if (!HasCharacter() && !EnsureDefined(pSwf, 0))
    {
        return;
    }
    if (PlaceInfo().m_nDepth == 0)
    {
        PlaceNewOnDisplay(pSwf, m, c);
    }
    else if (PlaceInfo().m_bPlaced)
    {
        MovePlacedOnDisplay(pSwf, m, c);
    }
}

void CSimpleSymbolObj::PlaceNewOnDisplay(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c)
{
    CPlaceInfo& info = PlaceInfo();
    if (info.m_bPlaced || !pSwf)
    {
        return;
    }
    info.m_nDepth = info.m_nFirstDepth;
    info.m_bPlaced = true;
    info.m_aMatrix[CPlaceInfo::PAIR_WRITTEN] = m;
    info.m_aColorTransform[CPlaceInfo::PAIR_WRITTEN] = c;
    if (!NeedsOwnCharacter(pSwf, pSwf->GetCullOption()) && pSwf->GetMode() != 1)
    {
        info.m_nDepth = 0;
        info.m_bPlaced = false;
        return;
    }
    if (pSwf->GetMode() == 0 && pSwf->GetVersion() < 6 && IsMask() &&
        (IsSprite() || info.m_nCharacterId == info.m_nSecondCharacterId))
    {
        ReportScriptMessage(FormatResString(IDS_MASK_NEEDS_SWF6, {GetTargetPath()}));
    }
    Place(pSwf, info.m_nCharacterId, &m, &c, info.m_nDepth, false);
}

void CSimpleSymbolObj::MovePlacedOnDisplay(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c)
{
    CPlaceInfo& info = PlaceInfo();
    const bool bSameMatrix = m == info.m_aMatrix[CPlaceInfo::PAIR_WRITTEN];
    const bool bSameColor = c == info.m_aColorTransform[CPlaceInfo::PAIR_WRITTEN];
    const bool bForced =
        pSwf && !pSwf->GetForcedObjects().empty() && pSwf->GetForcedObjects().front() == this;
    if (bSameMatrix && bSameColor && !bForced && !NeedsPlacementEachFrame() && !ShowsVideo())
    {
        return;
    }
    const bool bCull = pSwf && pSwf->GetCullOption();
    const bool bNeededBefore = pSwf && NeedsOwnCharacter(pSwf, bCull);
    info.m_aMatrix[CPlaceInfo::PAIR_WRITTEN] = m;
    info.m_aColorTransform[CPlaceInfo::PAIR_WRITTEN] = c;
    if (!pSwf)
    {
        return;
    }
    // Of what the answer depends on, only the test for the stage reads the placement just written.
    const bool bNeededAfter = bCull ? NeedsOwnCharacter(pSwf, true) : bNeededBefore;
    if (bNeededBefore && !bNeededAfter)
    {
        pSwf->WriteRemoveObject2(uint32_t(info.m_nDepth));
        info.m_bPlaced = false;
        info.m_nDepth = 0;
        return;
    }
    if (!bNeededBefore && !bNeededAfter)
    {
        return;
    }
    // A placement that comes back after it was not needed writes both terms again.
    const bool bAll = !bNeededBefore || bForced;
    Place(pSwf, info.m_nCharacterId, (bAll || !bSameMatrix) ? &m : nullptr,
          (bAll || !bSameColor) ? &c : nullptr, info.m_nDepth, true);
}

void CSimpleSymbolObj::Place(CSwf* pSwf, int nCharacterId, const CMatrix3* pMatrix,
                             const CColorTransform* pColor, int nDepth, bool bMove)
{
    PlaceInstance(pSwf, nCharacterId, GetPathName(), pMatrix, pColor, nDepth, bMove, IsMask());
}

bool CSimpleSymbolObj::CheckReservedName(CSwf* pSwf, const QString& strName)
{
    if (!pSwf || pSwf->GetMode() != 0)
    {
        return false;
    }
    if (!IsNamedInstance(pSwf, true) &&
        !(IsText() && HasTextVariableFlag() && GetTextVariableName().isEmpty()))
    {
        return false;
    }
    if (IsKeyword(strName))
    {
        ReportScriptMessage(FormatResString(IDS_SCRIPT_RESERVED_OBJECT_NAME, {strName}));
    }
    else if (IsKnownPropertyName(strName))
    {
        ReportScriptMessage(FormatResString(IDS_RESERVED_NAME_WARNING, {strName}));
    }
    return true;
}

int CSimpleSymbolObj::ComputeVideoRatio(CSwf* pSwf, int nDepth)
{
    int nRatio = 0;
    if (pSwf->GetMode() == 0 && pSwf->IsInCharacterTable(uint16_t(PlaceInfo().m_nCharacterId)))
    {
        nRatio = m_nShownFrames < 2 ? 0 : m_nShownFrames - 1;
    }
    if (nRatio == PlaceInfo().m_nRatio && nDepth == PlaceInfo().m_nDepth)
    {
        return 0; // unchanged: no ratio field
    }
    const int nPrevious = PlaceInfo().m_nRatio;
    PlaceInfo().m_nRatio = nRatio;
    // A return to the first video frame must be written, not left out as "no ratio".
    return (nRatio == 0 && nPrevious != 0) ? -1 : nRatio;
}

void CSimpleSymbolObj::PlaceInstance(CSwf* pSwf, int nCharacterId, const QString& strName,
                                     const CMatrix3* pMatrix, const CColorTransform* pColor, int nDepth,
                                     bool bMove, bool bMask)
{
    if ((nCharacterId & 0xFFFF) == 0)
    {
        return;
    }
    if (CSimpleSymbolObj* pMaster = GetLibraryMaster())
    {
        pMaster->PlaceInstance(pSwf, nCharacterId, strName, pMatrix, pColor, nDepth, bMove, bMask);
        return;
    }
    if (!pSwf)
    {
        return;
    }
    QString strWritten;
    const bool bTextWithVariable = IsText() && !GetTextVariableName().isEmpty();
    if (!strName.isEmpty() && (NeedsInstance(0) || (!IsShape() && (!IsText() || bTextWithVariable))))
    {
        strWritten = strName;
        if (pSwf->GetVersion() <= 5 && !NeedsInstance(0) && bTextWithVariable)
        {
            const bool bKeep = pSwf->GetVersion() == 5 && GetTextVariableName() != strName;
            if (!bKeep)
            {
                strWritten += QStringLiteral("_txt");
            }
        }
        CheckReservedName(pSwf, strName);
    }
    // A definition written relative to the reference point (a symbol's children sprite, a shape drawn
    // for a previewed frame) stands moved by minus that point; the writer takes the offset off through
    // the matrix (T - L.o), so adding the definition's shift puts the content where the stage shows it.
    CDoublePoint offset = GetPlacementOffset();
    if (UsesReferenceOffset())
    {
        offset += PlaceInfo().m_definitionShift;
    }
    pSwf->SetOriginOffsetB(offset);
    int64_t nRatio = 0;
    std::optional<CMatrix3>
        videoMatrix; // made only for a video (the placement writer's every move passes here)
    if (IsVideo())
    {
        nRatio = ComputeVideoRatio(pSwf, nDepth);
        if (pMatrix && (!NeedsInstance(0) || !IsDefined()))
        {
            // The player puts a video's top-left corner on the origin; the object is its centre.
            const CDoublePoint size = GetVideoFrameSize();
            videoMatrix.emplace();
            *videoMatrix = *pMatrix;
            videoMatrix->SetTranslation(pMatrix->TransformPoint(CDoublePoint(-10 * size.x, -10 * size.y)));
            pMatrix = &*videoMatrix;
        }
    }
    pSwf->WritePlaceObject2(uint16_t(nCharacterId), pMatrix, pColor, uint16_t(nDepth), bMove, strWritten,
                            bMask ? 0xFFFF : 0, nRatio);
    pSwf->SetOriginOffsetB(CDoublePoint(0, 0));
}

void CSimpleSymbolObj::RemoveOwnCharacter(CSwf* pSwf)
{
    if (!IsOwnCharacterPlaced() || !pSwf)
    {
        return;
    }
    pSwf->WriteRemoveObject2(uint32_t(PlaceInfo().m_nDepth));
    PlaceInfo().m_nDepth = 0;
    PlaceInfo().m_bOwnPlaced = false;
}

void CSimpleSymbolObj::RemoveFromFrame(CSwf* pSwf)
{
    if (!pSwf)
    {
        return;
    }
    if (IsOwnCharacterPlaced())
    {
        RemoveOwnCharacter(pSwf);
    }
    if (PlacesChildrenDirectly())
    {
        RemoveChildrenFromFrame(pSwf);
    }
    if (IsOnDisplay())
    {
        pSwf->WriteRemoveObject2(uint32_t(PlaceInfo().m_nDepth));
        PlaceInfo().m_bPlaced = false;
        PlaceInfo().m_nDepth = 0;
    }
}
