// The Properties panel's shape page: telling what the user changed and applying it to the shapes.

#include "document/DocObj.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "panels/dialogs/ui/CustomLineDlg.h"
#include "panels/object/ShapeStyleEdit.h"
#include "panels/object/ui/ShapePage.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/object/GraphicObj.h"
#include "ui/framework/colour/ColorButton.h"

namespace
{
uint16_t WidthInTwips(double dPixels, double dMaxPixels)
{
    return uint16_t(std::lround(std::clamp(dPixels, 0.0, dMaxPixels) * 20));
}

CMatrix3 ScaleMatrix(double sx, double sy)
{
    CMatrix3 m;
    m.SetScales(sx, sy);
    return m;
}
} // namespace

// ---- Modified test and apply ----

unsigned CShapePage::ComputeDirty() const
{
    unsigned n = m_nDirty;
    if (std::fabs(m_values.dLineWidth - m_loaded.dLineWidth) > kTolerance)
    {
        n |= DIRTY_LINE_WIDTH;
    }
    if (m_values.nLineStyle != m_loaded.nLineStyle)
    {
        n |= DIRTY_LINE_STYLE;
    }
    if (m_values.nFillKind != FILL_LINK && m_values.nFillKind != m_loaded.nFillKind)
    {
        n |= DIRTY_FILL_KIND;
    }
    const bool bGradient = !m_pLoadedGradient || !m_pGradient->IsEqual(m_pLoadedGradient.get());
    if (m_values.nGradientType != m_loaded.nGradientType || m_values.nBitmapType != m_loaded.nBitmapType ||
        bGradient || m_bImageChanged)
    {
        n |= DIRTY_FILL_CONTENT;
    }
    return n;
}

bool CShapePage::IsSizeChanged(CGraphicObj* pShape) const
{
    if (!pShape || !GetObject() || !pShape->GetLayerAt(0))
    {
        return false;
    }
    // Only a size the user changed on the page: the shape may have been resized on the stage since the
    // page loaded, and the page must not put its old size back.
    return std::fabs(m_loaded.size.x - m_values.size.x) >= kTolerance ||
           std::fabs(m_loaded.size.y - m_values.size.y) >= kTolerance;
}

bool CShapePage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    CGraphicObj* pShape = GetEditedShape();
    if (m_bHeaderOnly || !pShape)
    {
        return false;
    }
    const CFillStyle* pFirst = pShape->GetShapeCore().GetFirstFillStyle();
    const QString strLink = pFirst ? pFirst->GetLinkName() : QString();
    return m_values.bFillOverlaps != m_loaded.bFillOverlaps || m_values.strFillLink != strLink ||
           ComputeDirty() != 0 || m_bLineColorChosen || m_bFillColorChosen ||
           !(m_values.clrLine == m_loaded.clrLine) || !(m_values.clrFill == m_loaded.clrFill) ||
           IsSizeChanged(pShape);
}

bool CShapePage::EditCustomDashes()
{
    CCustomLineDlg dlg(this);
    if (!m_aCustomDashes.empty())
    {
        dlg.SetDashArray(m_aCustomDashes);
    }
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    dlg.GetDashArray(m_aCustomDashes);
    return true;
}

std::unique_ptr<CLineStyle> CShapePage::BuildLineStyle() const
{
    if (m_values.nLineStyle <= 0)
    {
        return nullptr;
    }
    auto pLine = std::make_unique<CLineStyle>(GetDocObj(), m_values.clrLine.GetArgb(),
                                              WidthInTwips(m_values.dLineWidth, kMaxLineWidth));
    pLine->m_aDashPattern =
        m_values.nLineStyle == 8 ? m_aCustomDashes : DashesOfLineStyle(m_values.nLineStyle);
    return pLine;
}

std::unique_ptr<CFillStyle> CShapePage::BuildFill(CGraphicObj* pPrimary, bool& bFitted)
{
    bFitted = false;
    CDocObj* pDoc = GetDocObj();
    int nKind = m_values.nFillKind;
    if (nKind == FILL_LINK)
    {
        const CFillStyle* pFirst = pPrimary->GetShapeCore().GetFirstFillStyle();
        nKind = !pFirst                ? FILL_NONE
                : pFirst->IsBitmap()   ? FILL_IMAGE
                : pFirst->IsGradient() ? FILL_GRADIENT
                                       : FILL_SOLID;
    }
    if (nKind != FILL_SOLID && m_values.bFillOverlaps)
    {
        m_values.bFillOverlaps = false;
        m_nDirty |= DIRTY_FILL_KIND;
    }
    std::unique_ptr<CFillStyle> pFill;
    if (nKind == FILL_SOLID)
    {
        pFill = std::make_unique<CFillSolid>(pDoc, m_values.clrFill);
    }
    else if (nKind == FILL_GRADIENT)
    {
        // The matrix referred to the previous fill's natural size; it now refers to the gradient square.
        if (m_fillMatrix && m_nRefWidth != 0 && m_nRefHeight != 0)
        {
            CMatrix3 m =
                ScaleMatrix(double(m_nRefWidth) / kGradientSquare, double(m_nRefHeight) / kGradientSquare);
            m *= *m_fillMatrix;
            m_fillMatrix = m;
        }
        else
        {
            m_fillMatrix.reset();
        }
        m_nRefWidth = m_nRefHeight = kGradientSquare;
        m_pGradient->SetRadial(m_values.nGradientType == 1);
        auto pGrad = std::make_unique<CFillGrad>(pDoc, m_values.nGradientType == 1);
        pGrad->SetGradientFrom(pDoc, m_pGradient.get());
        pGrad->SetMatrix(m_fillMatrix.value_or(CMatrix3()));
        pFill = std::move(pGrad);
    }
    else if (nKind == FILL_IMAGE)
    {
        if (!m_pPreviewBits || !m_pPreviewBits->GetPixelsHandle())
        {
            m_pPreviewBits = std::make_shared<CBitsJPEG>(pDoc);
            m_pPreviewBits->SetImage(PlaceholderImage(pDoc));
            ShowPreview();
        }
        const bool bTiled = m_values.nBitmapType == 1;
        const double w = m_pPreviewBits->GetWidth() * 20.0;
        const double h = m_pPreviewBits->GetHeight() * 20.0;
        if (m_fillMatrix && m_nRefWidth != 0 && m_nRefHeight != 0 && w > 0 && h > 0)
        {
            CMatrix3 m = ScaleMatrix(m_nRefWidth / w, m_nRefHeight / h);
            m *= *m_fillMatrix;
            m_fillMatrix = m;
        }
        else if (bTiled)
        {
            m_fillMatrix = CMatrix3();
        }
        else
        {
            m_fillMatrix.reset();
        }
        m_nRefWidth = int(w);
        m_nRefHeight = int(h);
        m_pPreviewBits->SetTiled(bTiled);
        pFill = std::make_unique<CFillBitmap>(pDoc, bTiled, m_pPreviewBits.get(),
                                              m_fillMatrix.value_or(CMatrix3()));
    }
    if (pFill)
    {
        pFill->SetLinkName(m_values.strFillLink);
        if (!m_fillMatrix && pFill->GetMatrix())
        {
            FitFillToShape(pPrimary->GetShapeCore(), pFill.get());
            m_fillMatrix = *pFill->GetMatrix();
            bFitted = true;
        }
    }
    return pFill;
}

bool CShapePage::Apply(bool bUndo)
{
    CDocUpdateScope batch(GetDocObj());
    // The header's own values go first, under their own step ("Changes to ").
    const bool bApplied = [this, bUndo]
    {
        // Set only for the base's part, and cleared when that part fails with an exception.
        const CScopedFlag headerOnly(m_bHeaderOnly);
        return CSymbolPage::Apply(bUndo);
    }();
    if (!bApplied)
    {
        return false;
    }
    CGraphicObj* pPrimary = GetEditedShape();
    CBrivoObj* pObject = GetObject();
    const bool bToolMode = pPrimary && pPrimary == GetDrawingToolSettings();
    if (!pPrimary || (!pObject && !bToolMode) || !IsModified())
    {
        return true;
    }
    std::vector<CBrivoObj*> aSelected;
    CBrivoObj* pOwner = bToolMode ? pPrimary : CollectSelection(pObject, aSelected);
    const bool bSeveral = !bToolMode && pOwner != pObject;
    // One step for the whole apply, named by its first change; the tool's settings record none.
    bool bRecorded = !bUndo || bToolMode;
    CGraphicObj* pCurrent = nullptr;
    const ShapeStepRecorder record = [&](unsigned nFor, unsigned nWithin)
    {
        if (bRecorded)
        {
            return;
        }
        bRecorded = true;
        CBrivoObj* pStepOwner = bSeveral ? pOwner : pCurrent;
        const QString strStep = !m_strGradientStep.isEmpty() ? m_strGradientStep
                                                             : LoadResString(bSeveral ? nWithin : nFor) +
                                                                   pStepOwner->GetInstanceName();
        pStepOwner->AnnounceChange(strStep, false, 0);
    };

    const std::unique_ptr<CLineStyle> pLine = BuildLineStyle();
    bool bFitted = false;
    const std::unique_ptr<CFillStyle> pFill = BuildFill(pPrimary, bFitted);
    const unsigned nDirty = ComputeDirty();
    const CFillStyle* pFirst = pPrimary->GetShapeCore().GetFirstFillStyle();
    SShapeStyleChange change;
    change.pLine = pLine.get();
    change.pFill = pFill.get();
    change.bLineWidths = (nDirty & DIRTY_LINE_WIDTH) != 0;
    change.bLineColor = m_bLineColorChosen || !(m_values.clrLine == m_loaded.clrLine);
    change.bLineStyle = (nDirty & DIRTY_LINE_STYLE) != 0;
    change.bRelink = m_values.strFillLink != (pFirst ? pFirst->GetLinkName() : QString());
    change.bFillTransform = (nDirty & DIRTY_FILL_TRANSFORM) && (m_nTransformMode & 0x101);
    change.bFillColor =
        (nDirty & DIRTY_FILL_CONTENT) || m_bFillColorChosen || !(m_values.clrFill == m_loaded.clrFill);
    change.bFillKind = (nDirty & DIRTY_FILL_KIND) != 0;
    change.bBreakLink = (nDirty & DIRTY_BREAK_LINK) != 0;
    change.bFitEachShape = bFitted;
    change.pPrimary = pPrimary;
    change.bFillOverlaps = m_values.bFillOverlaps != pPrimary->GetShapeCore().GetFillOverlaps();
    change.bFillOverlapsValue = m_values.bFillOverlaps;
    if (IsSizeChanged(pPrimary))
    {
        change.bResizeX = std::fabs(m_loaded.size.x - m_values.size.x) >= kTolerance;
        change.bResizeY = std::fabs(m_loaded.size.y - m_values.size.y) >= kTolerance;
    }
    change.size = m_values.size;
    change.bKeepStyles = bToolMode;

    std::vector<CGraphicObj*> aTargets;
    for (CBrivoObj* p : aSelected)
    {
        if (auto* pShape = DynamicDowncast<CGraphicObj>(ResolveLibraryInstance(p));
            pShape && pShape != pPrimary)
        {
            aTargets.push_back(pShape);
        }
    }
    aTargets.push_back(pPrimary);
    for (CGraphicObj* pShape : aTargets)
    {
        pCurrent = pShape;
        // An unnamed shape is labelled by its image fill's file: the rows that show it follow a new fill.
        const QString strLabel = pShape->GetInstanceName();
        ApplyShapeStyle(*pShape, change, record);
        if (pShape->GetInstanceName() != strLabel)
        {
            OutlineTrees().UpdateObjectInAllTrees(pShape);
        }
    }
    // The frame that moves several selected shapes as one spans their old sizes: it is built anew.
    if (change.bResizeX || change.bResizeY)
    {
        StageTools().EndGroupTransform();
    }
    m_nDirty = 0;
    m_loaded = m_values;
    m_pLoadedGradient = std::make_unique<CGradient>(*m_pGradient);
    m_bImageChanged = false;
    m_bLineColorChosen = m_bFillColorChosen = false;
    return true;
}

void CShapePage::CopyFrom(const CSubDlg* pOther)
{
    CSymbolPage::CopyFrom(pOther);
    if (const auto* pPage = dynamic_cast<const CShapePage*>(pOther))
    {
        m_values = pPage->m_values;
        m_loaded = pPage->m_loaded;
        m_aCustomDashes = pPage->m_aCustomDashes;
        m_fillMatrix = pPage->m_fillMatrix;
        m_nRefWidth = pPage->m_nRefWidth;
        m_nRefHeight = pPage->m_nRefHeight;
        m_bClosedOutlines = pPage->m_bClosedOutlines;
        m_pGradient = std::make_unique<CGradient>(*pPage->m_pGradient);
        if (pPage->m_pLoadedGradient)
        {
            m_pLoadedGradient = std::make_unique<CGradient>(*pPage->m_pLoadedGradient);
        }
        m_pPreviewBits = pPage->m_pPreviewBits;
    }
}
