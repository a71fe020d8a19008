// The shape page's actions: choosing a fill, transforming it, picking and editing its image, linking it
// to the library.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "images/ImageObj.h"
#include "model/DocUpdateScope.h"
#include "model/SolidColorObj.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "panels/dialogs/ui/FillOptionsDlg.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/ShapePage.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/object/GradientObj.h"
#include "shapes/object/GraphicObj.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"

// ---- User actions ----

void CShapePage::OnFillStyleChosen(int nPosition)
{
    if (!m_pFillStyle || nPosition < 0 || nPosition >= m_pFillStyle->count())
    {
        return;
    }
    const int nKind = m_pFillStyle->itemData(nPosition).toInt();
    if (nKind == FILL_LINK)
    {
        return;
    }
    if (!m_values.strFillLink.isEmpty() && nKind == m_loaded.nFillKind)
    {
        // The same kind again: the fill keeps its look and leaves the library item.
        SetFillLink(false, true);
        return;
    }
    if (!m_values.strFillLink.isEmpty())
    {
        m_values.strFillLink.clear();
        m_nDirty |= DIRTY_BREAK_LINK;
    }
    m_nDirty |= DIRTY_FILL_KIND;
    m_pFillStyle->setCurrentIndex(nPosition);
    ApplyAndRefresh();
}

void CShapePage::OnFillTransformCommand(int nId)
{
    CGraphicObj* pShape = GetEditedShape();
    const bool bImage = m_values.nFillKind == FILL_IMAGE;
    if (!pShape || (!bImage && m_values.nFillKind != FILL_GRADIENT))
    {
        return;
    }
    // The dialog works on the fill's own matrix: one that refers to the fill's natural size.
    CFillOptionsDlg dlg(&pShape->GetShapeCore(), this);
    if (bImage)
    {
        dlg.SetBitmap(m_pPreviewBits.get());
    }
    const CFillStyle* pFirst = pShape->GetShapeCore().GetFirstFillStyle();
    if (m_fillMatrix)
    {
        dlg.LoadFromMatrix(*m_fillMatrix);
    }
    else if (pFirst && pFirst->GetMatrix())
    {
        dlg.LoadFromMatrix(*pFirst->GetMatrix());
    }
    else
    {
        dlg.FitToShape();
    }
    // A tiled image has no shape to fit to.
    dlg.EnableFit(!(bImage && m_values.nBitmapType == 1));
    if (nId == ID_SHAPE_FIT_TO_SHAPE)
    {
        dlg.FitToShape();
    }
    else if (nId == ID_SHAPE_RESET_TRANSFORM)
    {
        dlg.ResetTransform();
    }
    else if (nId != ID_SHAPE_EDIT_TRANSFORM || dlg.exec() != QDialog::Accepted)
    {
        return;
    }
    m_nTransformMode = 0x101;
    m_fillMatrix = dlg.GetMatrix();
    if (bImage && m_pPreviewBits && m_pPreviewBits->GetWidth() > 0)
    {
        m_nRefWidth = m_pPreviewBits->GetWidth() * 20;
        m_nRefHeight = m_pPreviewBits->GetHeight() * 20;
    }
    else
    {
        m_nRefWidth = m_nRefHeight = kGradientSquare;
    }
    m_nDirty |= DIRTY_FILL_TRANSFORM;
    ApplyAndRefresh();
}

bool CShapePage::LoadImageFile(const QString& strPathIn, int nFilterIndex)
{
    CDocObj* pDoc = GetDocObj();
    QString strPath = strPathIn;
    if (QFileInfo(strPath).suffix().isEmpty() && nFilterIndex >= 2 && nFilterIndex <= 5)
    {
        static const char* const apszExtensions[] = {".bmp", ".gif", ".jpg", ".png"};
        strPath += QLatin1String(apszExtensions[nFilterIndex - 2]);
    }
    auto pBits = std::make_shared<CBitsJPEG>(pDoc);
    if (!QFileInfo::exists(strPath) || !pBits->LoadFromFile(strPath))
    {
        BzMessageBox(LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE) + QStringLiteral(": ") +
                         LoadResString(IDS_INSERT_UNABLE_TO_READ),
                     MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!pDoc)
    {
        return false;
    }
    if (!m_pPreviewBits || !m_pPreviewBits->IsEqual(pBits.get()))
    {
        m_pPreviewBits = pBits;
        m_bImageChanged = true;
    }
    ShowPreview();
    if (GetEditedShape())
    {
        m_nDirty |= DIRTY_FILL_CONTENT;
        ApplyAndRefresh();
    }
    return true;
}

void CShapePage::OnLibraryPick()
{
    CBrivoObj* pItem = m_pPicker ? m_pPicker->GetSelectedItem() : nullptr;
    if (!pItem)
    {
        return;
    }
    if (!m_values.strFillLink.isEmpty())
    {
        SetFillLink(true, true);
        return;
    }
    bool bChanged = false;
    if (auto* pColor = DynamicDowncast<CSolidColorObj>(pItem); pColor && m_values.nFillKind == FILL_SOLID)
    {
        const CSolidColor* p = pColor->GetSolidColor().Get();
        if (p && !(p->m_color == m_values.clrFill))
        {
            m_pFillColor->SetColor(p->m_color);
            bChanged = true;
        }
    }
    else if (auto* pGradItem = DynamicDowncast<CGradientObj>(pItem);
             pGradItem && m_values.nFillKind == FILL_GRADIENT)
    {
        const CGradient* p = pGradItem->GetGradientHandle().Get();
        if (p && !p->IsEqual(m_pGradient.get()))
        {
            m_pGradient = std::make_unique<CGradient>(*p);
            m_values.nGradientType = p->IsRadial() ? 1 : 0;
            m_pGradientType->setCurrentIndex(m_values.nGradientType);
            bChanged = true;
        }
    }
    else if (auto* pImage = DynamicDowncast<CImageObj>(pItem); pImage && m_values.nFillKind == FILL_IMAGE)
    {
        const CBitsJPEG* p = pImage->GetBitsHandle().Get();
        if (p && (!m_pPreviewBits || !m_pPreviewBits->IsEqual(p)))
        {
            m_pPreviewBits = std::make_shared<CBitsJPEG>(GetDocObj());
            m_pPreviewBits->CopyFrom(p);
            m_values.nBitmapType = p->IsTiled() ? 1 : 0;
            m_pBitmapType->setCurrentIndex(m_values.nBitmapType);
            m_bImageChanged = true;
            bChanged = true;
        }
    }
    if (bChanged)
    {
        m_nDirty |= DIRTY_FILL_CONTENT;
        ApplyAndRefresh();
    }
}

void CShapePage::OnEditFillImage()
{
    CGraphicObj* pPrimary = GetEditedShape();
    CDocObj* pDoc = GetDocObj();
    if (!pPrimary || !pDoc)
    {
        return;
    }
    std::vector<BitmapHandle> aBitmaps;
    std::vector<CBrivoObj*> aObjects;
    const auto add = [&](CGraphicObj* pShape, CBrivoObj* pObject)
    {
        auto* pFill = dynamic_cast<CFillBitmap*>(pShape->GetShapeCore().GetFirstFillStyle());
        const BitmapHandle h = pFill ? pFill->GetBitmapHandle() : BitmapHandle();
        if (h && std::none_of(aBitmaps.begin(), aBitmaps.end(),
                              [&h](const BitmapHandle& o) { return o.Get() == h.Get(); }))
        {
            aBitmaps.push_back(h);
            aObjects.push_back(pObject);
        }
    };
    // The shape's own fill keeps its size on the stage while previewing; the others are listed after it.
    add(pPrimary, pPrimary);
    if (pPrimary != GetDrawingToolSettings() && GetObject())
    {
        std::vector<CBrivoObj*> aSelected;
        CollectSelection(GetObject(), aSelected);
        for (CBrivoObj* p : aSelected)
        {
            if (auto* pShape = DynamicDowncast<CGraphicObj>(ResolveLibraryInstance(p));
                pShape && pShape != pPrimary)
            {
                add(pShape, nullptr);
            }
        }
    }
    if (libraryedit::EditImages(aBitmaps, pDoc, this, aObjects))
    {
        UpdateFromObject();
    }
}

void CShapePage::SetFillLink(bool bLink, bool bUndo)
{
    CGraphicObj* pPrimary = GetEditedShape();
    CBrivoObj* pItem = m_pPicker ? m_pPicker->GetSelectedItem() : nullptr;
    if (!pPrimary || (bLink && !pItem))
    {
        return;
    }
    const bool bToolMode = pPrimary == GetDrawingToolSettings();
    std::vector<CGraphicObj*> aTargets{pPrimary};
    CBrivoObj* pOwner = pPrimary;
    if (!bToolMode && GetObject())
    {
        std::vector<CBrivoObj*> aSelected;
        CBrivoObj* pContainer = CollectSelection(GetObject(), aSelected);
        if (pContainer != GetObject())
        {
            pOwner = pContainer;
            aTargets.clear();
            for (CBrivoObj* p : aSelected)
            {
                if (auto* pShape = DynamicDowncast<CGraphicObj>(ResolveLibraryInstance(p)))
                {
                    aTargets.push_back(pShape);
                }
            }
        }
    }
    {
        CDocUpdateScope scope(GetDocObj());
        bool bRecorded = !bUndo || bToolMode;
        for (CGraphicObj* pShape : aTargets)
        {
            CFillStyle* pFill = pShape->GetShapeCore().GetFirstFillStyle();
            if (!pFill || pShape->ArePropertiesLocked())
            {
                continue;
            }
            if (!bRecorded)
            {
                bRecorded = true;
                pOwner->AnnounceChange(bLink ? LoadResString(IDS_UNDO_SET_FILL_LINK) + pItem->GetName()
                                             : LoadResString(IDS_UNDO_BREAK_FILL_LINK) + pFill->GetLinkName(),
                                       false, 0);
            }
            pFill->SetLinkName(bLink ? pItem->GetName() : QString());
            pShape->InvalidateCaches();
            pShape->Invalidate();
        }
    }
    LoadFromObject();
}

void CShapePage::FillPickerMenu(QMenu& menu) const
{
    FillLibraryItemMenu(menu, true, m_values.strFillLink.isEmpty(), true);
}

bool CShapePage::RunPickerCommand(int nId)
{
    QMenu menu;
    FillPickerMenu(menu);
    return RunLibraryItemCommand(menu, nId);
}

void CShapePage::OnAddToLibrary()
{
    CGraphicObj* pShape = GetEditedShape();
    CDocObj* pDoc = GetDocObj();
    if (!pShape || !pDoc)
    {
        return;
    }
    const bool bPicked = m_pPicker && m_pPicker->GetSelectedItem();
    if (!m_values.strFillLink.isEmpty() || bPicked)
    {
        // The button changes the link: a picked item links, a linked fill leaves its item.
        const bool bLink = m_values.strFillLink.isEmpty();
        Apply(true);
        SetFillLink(bLink, true);
        return;
    }
    Apply(true);
    CFillStyle* pFill = pShape->GetShapeCore().GetFirstFillStyle();
    if (!pFill)
    {
        return;
    }
    if (!pFill->GetLinkName().isEmpty())
    {
        BzMessageBox(LoadResString(IDS_SHAPE_ALREADY_INSTANCE), MB_OK);
        return;
    }
    CAddToLibraryDlg dlg(pDoc, this, false, true, false);
    if (const auto* pBitmap = DynamicDowncast<CFillBitmap>(pFill); pBitmap && pBitmap->GetBitmapHandle())
    {
        dlg.SetName(QFileInfo(pBitmap->GetBitmapHandle()->GetFileName()).completeBaseName());
    }
    if (dlg.RunModal() != QDialog::Accepted || dlg.GetName().isEmpty())
    {
        return;
    }
    const QString strName = dlg.GetName();
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(LoadResString(IDS_UNDO_ADD_FILL).arg(strName), false, 0);
        if (const auto* pBitmap = DynamicDowncast<CFillBitmap>(pFill))
        {
            pDoc->AddImageCopyToLibrary(pBitmap->GetBitmapHandle(), strName, false);
        }
        else if (const auto* pGrad = DynamicDowncast<CFillGrad>(pFill))
        {
            pDoc->AddGradientCopyToLibrary(pGrad->GetGradientHandle(), strName, false);
        }
        else if (const auto* pSolid = DynamicDowncast<CFillSolid>(pFill))
        {
            pDoc->AddSolidColorCopyToLibrary(pSolid->GetColorHandle(), strName, false);
        }
        if (dlg.GetMode() == 0)
        {
            pFill->SetLinkName(strName);
        }
    }
    LoadFromObject();
}

void CShapePage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    const auto is = [&strKey](const char* psz)
    { return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0; };
    if (is("sizing"))
    {
        a.insert(a.end(), {m_pXSize, m_pYSize});
    }
    else if (is("LineStyle"))
    {
        a.insert(a.end(), {m_pLineStyle, m_pLineColor, m_pLineWidth});
    }
    else if (is("FillStyle"))
    {
        a.insert(a.end(),
                 {m_pFillStyle, m_pFillColor, m_pTransform, m_pGradientType, m_pBitmapType, m_pPicture,
                  m_pPictureText, m_pPictureText2, m_pImageOpen, m_pImageRefresh, m_pPicker, m_pGradientBar});
    }
    else if (is("all"))
    {
        a.insert(a.end(),
                 {m_pXSize, m_pYSize, m_pLineStyle, m_pLineColor, m_pLineWidth, m_pFillStyle, m_pFillColor,
                  m_pTransform, m_pAddToLibrary, m_pGradientType, m_pBitmapType, m_pFillOverlaps, m_pPicture,
                  m_pPictureText, m_pPictureText2, m_pImageOpen, m_pImageRefresh, m_pPicker, m_pGradientBar});
    }
    const struct
    {
        const char* pszKey;
        QWidget* pControl;
    } aSingle[] = {
        {"XSizeEdit", m_pXSize},
        {"YSizeEdit", m_pYSize},
        {"LineStyleCombo", m_pLineStyle},
        {"LineColor", m_pLineColor},
        {"LineWidthEdit", m_pLineWidth},
        {"FillStyle", nullptr},
        {"FillColor", m_pFillColor},
        {"GradientType", m_pGradientType},
        {"BitmapType", m_pBitmapType},
        {"FillOptionsButton", m_pTransform},
        {"FillAddToLibrary", m_pAddToLibrary},
        {"GradientEditCtrl", m_pGradientBar},
        {"DefineAsFont", m_pFillOverlaps},
        {"PicturePreview", m_pPicture},
        {"PictureTextCtrl", m_pPictureText},
        {"PictureTextCtrl2", m_pPictureText2},
        {"ImageOpenButton", m_pImageOpen},
        {"ImageRefreshButton", m_pImageRefresh},
        {"CLibraryPicker", m_pPicker},
    };
    for (const auto& s : aSingle)
    {
        if (s.pControl && is(s.pszKey))
        {
            a.push_back(s.pControl);
        }
    }
}
