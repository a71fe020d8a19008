// The vector shape object in the SWF output: its effective quality, the coordinate precision chosen
// from it, and the shape character written for the object.
#include "GraphicObj.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeRecords.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/writer/Swf.h"

namespace
{
// A coarser coordinate grid must make the written shape at least this many bytes smaller than full
// precision; below that the extra scaling placement costs more than it saves.
constexpr int kMinimumDivisorSaving = 29;
} // namespace

// ---- Quality ----

double CGraphicObj::GetEffectiveQuality()
{
    double dQuality = m_dShapeQuality;
    CBrivoObj* pFrom = GetParent();
    for (;;)
    {
        CBrivoObj* pContainer = pFrom ? pFrom->FindTimelineContainer() : nullptr;
        double dReduction = 0.0;
        if (pContainer)
        {
            const auto* pScene = DynamicDowncast<CSceneObj>(pContainer);
            dReduction = pScene ? pScene->GetReduction(1) : 0.0;
        }
        else
        {
            CMovieDocument* pDoc = GetDocObj();
            if (!pDoc)
            {
                break;
            }
            dReduction = pDoc->GetSettings().m_dShapeQualityReduction;
        }
        if (dReduction != 0.0)
        {
            dQuality = dQuality * (100.0 - dReduction) / 100.0;
        }
        if (!pContainer)
        {
            break;
        }
        pFrom = pContainer->GetParent();
    }
    return dQuality;
}

// ---- Output precision ----

int CGraphicObj::MeasureCharacterBytes(int nDivisor)
{
    CSwf scratch;
    m_core.SetOutputScaleDivisor(nDivisor);
    const uint32_t nBefore = scratch.GetPosition();
    KeepCharacterId(&scratch, &m_core);
    scratch.WriteCharacterTag(&m_core, 0xFFFF, nullptr);
    return int(scratch.GetPosition() - nBefore);
}

int CGraphicObj::GetOutputScaleDivisor(CSwf* pSwf)
{
    const bool bNeedInstance = IsExportInstance(pSwf);
    if (m_core.GetFillOverlaps() && m_core.AreContoursClosed())
    {
        return 1; // the glyph form is written at full precision
    }
    const double dQuality = GetEffectiveQuality();
    const bool bExportMode = !pSwf || pSwf->IsExportMode();
    const int nMinimum = m_core.GetMinimumOutputScaleDivisor();
    if (nMinimum <= 1 && !bExportMode)
    {
        return 1;
    }
    if (m_nCachedOutputScaleDivisor != 0)
    {
        return m_nCachedOutputScaleDivisor;
    }
    m_core.SetQualityTolerance(CShapeCore::QualityToTolerance(dQuality));
    m_core.SetOutputScaleDivisor(1);
    const int nChosen = m_core.ComputeOutputScaleDivisor();
    m_nCachedOutputScaleDivisor = nChosen;
    if (bExportMode && nChosen > nMinimum && !bNeedInstance)
    {
        const int nFull = MeasureCharacterBytes(1);
        const int nCoarse = MeasureCharacterBytes(nChosen);
        if (nFull - nCoarse < kMinimumDivisorSaving)
        {
            m_nCachedOutputScaleDivisor = nMinimum;
        }
    }
    m_core.SetOutputScaleDivisor(m_nCachedOutputScaleDivisor);
    return m_nCachedOutputScaleDivisor;
}

CDoublePoint CGraphicObj::GetOutputOffset()
{
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc && pDoc->IsPreviewFrameActive())
    {
        const CDoublePoint anchor = GetAnchorPoint(GetReferenceAnchor());
        return CDoublePoint(-anchor.x, -anchor.y);
    }
    return CDoublePoint(0, 0);
}

CDoublePoint CGraphicObj::GetOutputOrigin()
{
    return GetOutputOffset();
}

// ---- The character ----

// The generation asks for the definition before the first placement and again when it is missing; the
// character is written once per generation.
bool CGraphicObj::WriteDefinition(CSwf* pSwf, int, int)
{
    if (HasCharacter())
    {
        return true;
    }
    const uint16_t nId = WriteCharacter(pSwf);
    PlaceInfo().m_nCharacterId = nId ? int(nId) : -1;
    if (nId)
    {
        // The mark is the id of the definition, as a sprite's is: a button's Hit state places the
        // object by its mark.
        PlaceInfo().m_nDefinitionMark = nId;
        PlaceInfo().m_definitionShift = GetOutputOffset();
    }
    return nId != 0;
}

uint16_t CGraphicObj::WriteCharacter(CSwf* pSwf)
{
    if (!pSwf || GetExcluded())
    {
        return 0;
    }
    const bool bExportMode = pSwf->IsExportMode();
    if (bExportMode && !HasDrawableContent())
    {
        PlaceInfo().m_nCharacterId = 0;
        return 0;
    }
    m_nCachedOutputScaleDivisor = 0;
    m_nLastOutputDivisor = 1;
    uint16_t nId = 0;
    if (bExportMode && GetLinkageImportForRS() && !GetLinkageURL().isEmpty() &&
        !GetLinkageImportName().isEmpty())
    {
        // A shape shared from another movie at run time: only its import is written.
        nId = pSwf->WriteAssetLinkage(pSwf->NewCharacterId(), this);
        WriteExportName(pSwf, nId);
        return nId;
    }
    m_core.SetOutputScaleDivisor(1);
    CDoublePoint origin = GetOutputOrigin();
    int nDivisor = 1;
    if (bExportMode)
    {
        nDivisor = GetOutputScaleDivisor(pSwf);
        if (nDivisor > 1)
        {
            m_core.SetOutputScaleDivisor(nDivisor);
            origin = CDoublePoint(origin.x / nDivisor, origin.y / nDivisor);
        }
    }
    m_core.SetOutputOffset(origin.x, origin.y);
    if (m_core.GetFillOverlaps() && m_core.AreContoursClosed())
    {
        nId = m_core.WriteAsGlyphText(*pSwf);
    }
    else
    {
        KeepCharacterId(pSwf, &m_core);
        nId = pSwf->WriteCharacterTag(&m_core, 0xFFFF, nullptr);
    }
    m_core.SetOutputOffset(0, 0);
    m_nLastOutputDivisor = nDivisor;
    WriteExportName(pSwf, nId);
    m_core.SetOutputScaleDivisor(1);
    return nId;
}

void CGraphicObj::WriteExportName(CSwf* pSwf, uint16_t nId)
{
    if (pSwf->GetVersion() >= 5 && !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nId, GetLinkageExportName(), GetLinkageClassName());
    }
}

void CGraphicObj::Place(CSwf* pSwf, int nCharacterId, const CMatrix3* pMatrix, const CColorTransform* pColor,
                        int nDepth, bool bMove)
{
    if (m_nLastOutputDivisor <= 1 || !pMatrix)
    {
        CSymbolObj::Place(pSwf, nCharacterId, pMatrix, pColor, nDepth, bMove);
        return;
    }
    // A character written on a coarser grid is scaled back up by its placement.
    CMatrix3 scale;
    scale.SetScale(m_nLastOutputDivisor);
    const CMatrix3 m = scale.Multiplied(*pMatrix);
    CSymbolObj::Place(pSwf, nCharacterId, &m, pColor, nDepth, bMove);
}

// ---- Answers to the generation ----

CDoubleRect CGraphicObj::ComputeBounds(int, bool)
{
    return m_core.GetBounds(false, false, true);
}

bool CGraphicObj::NeedsOwnCharacter(CSwf* pSwf, bool bCull)
{
    return HasDrawableContent() && CSymbolObj::NeedsOwnCharacter(pSwf, bCull);
}

bool CGraphicObj::NeedsSeparateHitArea() const
{
    const CShapeWithStyle* pFirst = m_core.GetFirstLayer();
    return !(pFirst && !pFirst->GetFills().IsEmpty() && pFirst->IsClosed());
}
