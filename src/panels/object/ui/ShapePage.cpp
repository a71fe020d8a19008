#include "panels/object/ui/ShapePage.h"

#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "panels/object/StringIds.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/RGBA.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The dash lists of the named line styles, by index (1 Solid has none).
const std::vector<std::vector<uint32_t>>& NamedDashes()
{
    static const std::vector<std::vector<uint32_t>> a = {
        {}, {}, {18, 6}, {9, 3}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}, {1, 1},
    };
    return a;
}

constexpr double kMaxLineWidth = 3276.75; // pixels

uint16_t WidthInTwips(double dPixels)
{
    return uint16_t(std::lround(std::clamp(dPixels, 0.0, kMaxLineWidth) * 20));
}
} // namespace

CShapePage::CShapePage()
    : CSymbolPage(IDD_SHAPE_PAGE)
{
}

bool CShapePage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsShape();
}

CBrivoObj* CShapePage::GetDrawingToolSettings() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetDrawingToolSettings() : nullptr;
}

CGraphicObj* CShapePage::GetEditedShape() const
{
    if (auto* pShape = DynamicDowncast<CGraphicObj>(GetEditedSymbol()))
    {
        return pShape;
    }
    return DynamicDowncast<CGraphicObj>(GetDrawingToolSettings());
}

int CShapePage::LineStyleIndexOf(const std::vector<uint32_t>& aDashes)
{
    const auto& a = NamedDashes();
    for (int i = 1; i < int(a.size()); ++i)
    {
        if (a[i] == aDashes)
        {
            return i;
        }
    }
    return 8;
}

std::vector<uint32_t> CShapePage::DashesOfLineStyle(int nIndex)
{
    return (nIndex >= 1 && nIndex < int(NamedDashes().size())) ? NamedDashes()[nIndex]
                                                               : std::vector<uint32_t>();
}

CShapePage::SValues CShapePage::ReadShape(const CGraphicObj* pShape)
{
    SValues v;
    const CShapeWithStyle* pLayer = pShape ? pShape->GetLayerAt(0) : nullptr;
    if (!pLayer)
    {
        return v;
    }
    if (const CLineStyle* pLine = pLayer->GetLines().GetAt(0))
    {
        v.dLineWidth = pLine->m_nWidth / 20.0;
        if (pLine->m_pColor)
        {
            v.clrLine = pLine->m_pColor->m_color;
        }
        v.nLineStyle = LineStyleIndexOf(pLine->m_aDashPattern);
    }
    const CFillStyle* pFill = pLayer->GetFills().GetAt(0);
    if (!pFill)
    {
        v.nFillKind = 0;
    }
    else if (pFill->IsBitmap())
    {
        v.nFillKind = 3;
    }
    else if (pFill->IsGradient())
    {
        v.nFillKind = 2;
    }
    else
    {
        v.nFillKind = 1;
        if (const auto* pSolid = dynamic_cast<const CFillSolid*>(pFill))
        {
            v.clrFill = pSolid->GetColor();
        }
    }
    return v;
}

void CShapePage::BuildPage(QVBoxLayout* pBody)
{
    auto* pForm = new QFormLayout;
    pBody->addLayout(pForm);
    m_pLineStyle = new QComboBox(this);
    SetControlId(m_pLineStyle, IDC_SHAPE_LINE_STYLE);
    for (unsigned nId = IDS_LINE_STYLE_NONE; nId <= IDS_LINE_STYLE_CUSTOM; ++nId)
    {
        m_pLineStyle->addItem(LoadResString(nId));
    }
    m_pLineColor = new CColorMenuButton(true, false, this);
    SetControlId(m_pLineColor, IDC_SHAPE_LINE_COLOR);
    m_pLineWidth = new QDoubleSpinBox(this);
    SetControlId(m_pLineWidth, IDC_SHAPE_LINE_WIDTH);
    m_pLineWidth->setRange(0, kMaxLineWidth);
    m_pLineWidth->setDecimals(2);
    m_pFillStyle = new QComboBox(this);
    SetControlId(m_pFillStyle, IDC_SHAPE_FILL_STYLE);
    for (unsigned nId = IDS_FILL_STYLE_NONE; nId <= IDS_FILL_STYLE_IMAGE; ++nId)
    {
        m_pFillStyle->addItem(LoadResString(nId));
    }
    m_pFillColor = new CColorMenuButton(true, false, this);
    SetControlId(m_pFillColor, IDC_SHAPE_FILL_COLOR);
    pForm->addRow(LoadResString(IDS_SHAPE_LINE), m_pLineStyle);
    pForm->addRow(LoadResString(IDS_SHAPE_LINE_COLOR), m_pLineColor);
    pForm->addRow(LoadResString(IDS_SHAPE_LINE_WIDTH), m_pLineWidth);
    pForm->addRow(LoadResString(IDS_SHAPE_FILL), m_pFillStyle);
    pForm->addRow(LoadResString(IDS_SHAPE_FILL_COLOR), m_pFillColor);
}

void CShapePage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    CGraphicObj* pShape = GetEditedShape();
    m_values = ReadShape(pShape);
    m_loaded = m_values;
    if (pShape && m_values.nLineStyle == 8)
    {
        m_aCustomDashes = pShape->GetLayerAt(0)->GetLines().GetAt(0)->m_aDashPattern;
    }
}

void CShapePage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    if (!m_pLineStyle)
    {
        return;
    }
    if (bSave)
    {
        m_values.nLineStyle = m_pLineStyle->currentIndex();
        m_values.clrLine = m_pLineColor->GetColor();
        m_values.dLineWidth = m_pLineWidth->value();
        m_values.nFillKind = m_pFillStyle->currentIndex();
        m_values.clrFill = m_pFillColor->GetColor();
        return;
    }
    m_pLineStyle->setCurrentIndex(m_values.nLineStyle);
    m_pLineColor->SetColor(m_values.clrLine);
    m_pLineWidth->setValue(m_values.dLineWidth);
    m_pFillStyle->setCurrentIndex(m_values.nFillKind);
    m_pFillColor->SetColor(m_values.clrFill);
    // Outline colour and width only with an outline; the fill colour for a solid fill. Changing the
    // kind of a fill or adding an outline to a shape without one is not offered here.
    const CGraphicObj* pShape = GetEditedShape();
    const bool bLocked = !CanEdit() || !pShape || (GetObject() && GetObject()->HasLibraryItemName());
    const bool bLine = m_loaded.nLineStyle > 0;
    EnableChild(m_pLineStyle, !bLocked && bLine);
    EnableChild(m_pLineColor, !bLocked && bLine);
    EnableChild(m_pLineWidth, !bLocked && bLine);
    EnableChild(m_pFillStyle, false);
    ShowChild(m_pFillColor, m_values.nFillKind <= 1);
    EnableChild(m_pFillColor, !bLocked && m_values.nFillKind == 1);
    LockControls();
}

bool CShapePage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    return !m_bHeaderOnly && GetObject() && GetEditedShape() && !(m_values == ReadShape(GetEditedShape()));
}

void CShapePage::CopyFrom(const CSubDlg* pOther)
{
    CSymbolPage::CopyFrom(pOther);
    if (const auto* pPage = dynamic_cast<const CShapePage*>(pOther))
    {
        m_values = pPage->m_values;
        m_aCustomDashes = pPage->m_aCustomDashes;
    }
}

bool CShapePage::ApplyToShape(CGraphicObj* pShape,
                              const std::function<void(const char*, const char*)>& fnRecord)
{
    if (pShape->ArePropertiesLocked())
    {
        return false;
    }
    bool bChanged = false;
    const auto change = [&](const char* pszFor, const char* pszWithin)
    {
        fnRecord(pszFor, pszWithin);
        bChanged = true;
    };
    CMovieDocument* pDoc = pShape->GetDocObj();
    for (CShapeWithStyle* pLayer : pShape->GetShapeCore().GetLayers())
    {
        CLineStyleArray& lines = pLayer->GetLines();
        for (int i = 0; i < lines.GetCount(); ++i)
        {
            CLineStyle* pLine = lines.GetAt(i);
            if (!pLine)
            {
                continue;
            }
            if (m_values.dLineWidth != m_loaded.dLineWidth &&
                pLine->m_nWidth != WidthInTwips(m_values.dLineWidth))
            {
                change("Change line widths for ", "Change line widths within ");
                pLine->SetWidth(WidthInTwips(m_values.dLineWidth));
            }
            if (!(m_values.clrLine == m_loaded.clrLine) &&
                !(pLine->m_pColor && pLine->m_pColor->m_color == m_values.clrLine))
            {
                change("Change line color for ", "Change line color within ");
                pLine->SetColor(m_values.clrLine.GetArgb());
            }
            const std::vector<uint32_t> aDashes =
                m_values.nLineStyle == 8 ? m_aCustomDashes : DashesOfLineStyle(m_values.nLineStyle);
            if (m_values.nLineStyle != m_loaded.nLineStyle && m_values.nLineStyle > 0 &&
                pLine->m_aDashPattern != aDashes)
            {
                change("Change line style for ", "Change line styles within ");
                pLine->m_aDashPattern = aDashes;
            }
        }
        CFillStyleArray& fills = pLayer->GetFills();
        if (m_values.nFillKind == 1 && !(m_values.clrFill == m_loaded.clrFill))
        {
            for (int i = 0; i < fills.GetCount(); ++i)
            {
                const auto* pSolid = dynamic_cast<const CFillSolid*>(fills.GetAt(i));
                if (pSolid && !(pSolid->GetColor() == m_values.clrFill))
                {
                    change("Change fill color for ", "Change fill color within ");
                    CGraphicObj::SetSolidFillAt(fills, i, pDoc, m_values.clrFill);
                }
            }
        }
    }
    if (bChanged)
    {
        pShape->InvalidateCaches();
        pShape->Invalidate();
    }
    return bChanged;
}

bool CShapePage::Apply(bool bUndo)
{
    CDocUpdateScope batch(GetDocObj());
    // The header's own values go first, under their own step ("Changes to ").
    m_bHeaderOnly = true;
    const bool bApplied = CSymbolPage::Apply(bUndo);
    m_bHeaderOnly = false;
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
    const auto record = [&](const char* pszFor, const char* pszWithin)
    {
        if (bRecorded)
        {
            return;
        }
        bRecorded = true;
        CBrivoObj* pStepOwner = bSeveral ? pOwner : pCurrent;
        pStepOwner->AnnounceChange(
            QLatin1String(bSeveral ? pszWithin : pszFor) + pStepOwner->GetInstanceName(), false, 0);
    };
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
        ApplyToShape(pShape, record);
    }
    m_loaded = m_values;
    return true;
}

void CShapePage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    const auto is = [&strKey](const char* psz)
    { return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0; };
    if (is("LineStyle"))
    {
        a.insert(a.end(), {m_pLineStyle, m_pLineColor, m_pLineWidth});
    }
    else if (is("FillStyle"))
    {
        a.insert(a.end(), {m_pFillStyle, m_pFillColor});
    }
    else if (is("LineStyleCombo"))
    {
        a.push_back(m_pLineStyle);
    }
    else if (is("LineColor"))
    {
        a.push_back(m_pLineColor);
    }
    else if (is("LineWidthEdit"))
    {
        a.push_back(m_pLineWidth);
    }
    else if (is("FillColor"))
    {
        a.push_back(m_pFillColor);
    }
}
