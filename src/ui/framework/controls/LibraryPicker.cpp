#include "ui/framework/controls/LibraryPicker.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "images/ImageObj.h"
#include "model/ContentList.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "model/SolidColorObj.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GradientObj.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// Every live picker, newest first.
std::vector<CLibraryPicker*>& LivePickers()
{
    static std::vector<CLibraryPicker*> s_aPickers;
    return s_aPickers;
}

CColor ColourOf(const CBrivoObj* pItem)
{
    const auto* pColour = dynamic_cast<const CSolidColorObj*>(pItem);
    if (pColour && pColour->GetSolidColor())
    {
        return pColour->GetSolidColor()->m_color;
    }
    return CColor();
}
} // namespace

CLibraryPicker::CLibraryPicker(QWidget* pParent)
    : QAbstractScrollArea(pParent)
{
    LivePickers().insert(LivePickers().begin(), this);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

CLibraryPicker::~CLibraryPicker()
{
    auto& a = LivePickers();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

void CLibraryPicker::InvalidateAllLibraryPickers()
{
    for (CLibraryPicker* p : LivePickers())
    {
        p->m_bNeedsRebuild = true;
        p->viewport()->update();
    }
}

// ---- Items ----

bool CLibraryPicker::Matches(CBrivoObj* pItem) const
{
    switch (m_nKind)
    {
    case KIND_COLOR:
        return dynamic_cast<CSolidColorObj*>(pItem) != nullptr;
    case KIND_GRADIENT:
        return dynamic_cast<CGradientObj*>(pItem) != nullptr;
    case KIND_IMAGE:
        return dynamic_cast<CImageObj*>(pItem) != nullptr;
    case KIND_SOUND:
    case KIND_VIDEO:
    {
        // Media items and audio or video symbols alike, by what their media character holds.
        const CMediaCore* pCore = LibraryItemMedia(pItem).Get();
        if (!pCore)
        {
            return false;
        }
        return m_nKind == KIND_VIDEO ? pCore->HasVideo() : pCore->HasAudio() && !pCore->HasVideo();
    }
    default:
        // Font-style items have no library class of their own in this program yet.
        return false;
    }
}

std::vector<CLibraryPicker::SItem> CLibraryPicker::Collect(CDocObj* pDoc) const
{
    std::vector<SItem> a;
    if (!pDoc || !pDoc->GetContentList() || m_nKind == KIND_NONE)
    {
        return a;
    }
    const CObjectList& children = pDoc->GetContentList()->GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = children.GetNext(p);
        CBrivoObj* pItem = pChild->HasLibraryItemName() ? pChild->ResolveLibraryItem() : pChild;
        if (pItem && Matches(pItem))
        {
            a.push_back(SItem{pItem, QRect()});
        }
    }
    return a;
}

void CLibraryPicker::Rebuild(CDocObj* pDoc, int nKind, QSize sizeCell, bool bListMode)
{
    if (!pDoc)
    {
        CBrivoDoc* pActive = CXGetDocument().GetDocument();
        pDoc = pActive ? pActive->GetDocObj() : nullptr;
    }
    const int nOldKind = m_nKind;
    m_nKind = nKind;
    std::vector<SItem> aNew = Collect(pDoc);
    m_nKind = nOldKind;
    const bool bSameItems = aNew.size() == m_aItems.size() &&
                            std::equal(aNew.begin(), aNew.end(), m_aItems.begin(),
                                       [](const SItem& a, const SItem& b) { return a.pItem == b.pItem; });
    if (nKind == m_nKind && pDoc == m_pDoc && sizeCell == m_sizeCell && bListMode == m_bListMode &&
        bSameItems)
    {
        return;
    }
    m_nKind = nKind;
    m_pDoc = pDoc;
    m_sizeCell = sizeCell;
    m_bListMode = bListMode;
    m_aItems = std::move(aNew);
    if (IndexOf(m_pSelected) < 0)
    {
        m_pSelected = nullptr;
    }
    if (IndexOf(m_pHot) < 0)
    {
        m_pHot = nullptr;
    }
    if (IndexOf(m_pToolTipItem) < 0)
    {
        m_pToolTipItem = nullptr;
    }
    Layout();
    viewport()->update();
}

void CLibraryPicker::Refresh()
{
    // A rebuild with the same values still picks up added and removed items.
    Rebuild(m_pDoc, m_nKind, m_sizeCell, m_bListMode);
    viewport()->update();
}

int CLibraryPicker::IndexOf(const CBrivoObj* pItem) const
{
    if (!pItem)
    {
        return -1;
    }
    for (size_t i = 0; i < m_aItems.size(); ++i)
    {
        if (m_aItems[i].pItem == pItem)
        {
            return int(i);
        }
    }
    return -1;
}

// ---- Layout and scrolling ----

void CLibraryPicker::Layout()
{
    const QRect rcArea = viewport()->rect().adjusted(1, 1, -1, -1);
    QRect rc(rcArea.left(), rcArea.top(), m_sizeCell.width(), m_sizeCell.height());
    for (SItem& item : m_aItems)
    {
        item.rc = rc;
        if (m_bListMode)
        {
            rc.translate(0, m_sizeCell.height() + 1);
        }
        else
        {
            rc.translate(m_sizeCell.width() + 1, 0);
            if (rc.left() + rc.width() > rcArea.left() + rcArea.width())
            {
                // Rows move apart by the cell width: grid cells are square wherever a grid is used.
                rc.moveTo(rcArea.left(), rc.top() + m_sizeCell.width() + 1);
            }
        }
    }
    const int nBottom = m_aItems.empty() ? 0 : std::max(0, m_aItems.back().rc.bottom() + 1);
    const int nPage = rcArea.top() + rcArea.height();
    QScrollBar* pBar = verticalScrollBar();
    pBar->setPageStep(std::max(1, nPage));
    pBar->setSingleStep(m_sizeCell.width() > 0 ? m_sizeCell.width() : std::max(1, nPage));
    pBar->setRange(0, std::max(0, nBottom - nPage));
}

void CLibraryPicker::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    m_bNeedsLayout = true;
}

void CLibraryPicker::scrollContentsBy(int, int)
{
    viewport()->update();
}

QRect CLibraryPicker::ViewRect(const SItem& item) const
{
    return item.rc.translated(0, -verticalScrollBar()->value());
}

int CLibraryPicker::HitTest(QPoint pt) const
{
    for (size_t i = 0; i < m_aItems.size(); ++i)
    {
        QRect rc = ViewRect(m_aItems[i]).adjusted(-1, -1, 1, 1);
        if (m_bListMode)
        {
            rc.setLeft(0);
            rc.setRight(viewport()->width() - 1);
        }
        if (rc.contains(pt))
        {
            return int(i);
        }
    }
    return -1;
}

CBrivoObj* CLibraryPicker::ItemAt(QPoint pt) const
{
    const int n = HitTest(pt);
    return n >= 0 ? m_aItems[size_t(n)].pItem : nullptr;
}

void CLibraryPicker::InvalidateItem(const CBrivoObj* pItem)
{
    const int n = IndexOf(pItem);
    if (n >= 0)
    {
        QRect rc = ViewRect(m_aItems[size_t(n)]).adjusted(-2, -2, 2, 2);
        if (m_bListMode)
        {
            rc.setLeft(0);
            rc.setRight(viewport()->width());
        }
        viewport()->update(rc);
    }
}

void CLibraryPicker::ScrollIntoView(const QRect& rcView, bool bQuarter)
{
    QScrollBar* pBar = verticalScrollBar();
    const int nVisible = viewport()->height();
    const int nSlack = bQuarter ? rcView.height() / 4 : 0;
    if (rcView.top() + nSlack < 0)
    {
        pBar->setValue(pBar->value() + rcView.top());
    }
    else if (rcView.bottom() - nSlack >= nVisible)
    {
        pBar->setValue(pBar->value() + rcView.bottom() - nVisible + 1);
    }
}

// ---- Selection ----

void CLibraryPicker::SetSelection(CBrivoObj* pItem, bool bHot)
{
    CBrivoObj*& pCurrent = bHot ? m_pHot : m_pSelected;
    if (m_bBusy || pItem == pCurrent)
    {
        return;
    }
    InvalidateItem(pCurrent);
    pCurrent = IndexOf(pItem) >= 0 ? pItem : nullptr;
    if (pCurrent)
    {
        ScrollIntoView(ViewRect(m_aItems[size_t(IndexOf(pCurrent))]), true);
        InvalidateItem(pCurrent);
    }
    if (m_pToolTipItem != pItem)
    {
        m_pToolTipItem = nullptr;
    }
}

void CLibraryPicker::Select(CBrivoObj* pItem)
{
    SetSelection(pItem, false);
}

void CLibraryPicker::SelectByName(const QString& strName)
{
    if (m_bBusy)
    {
        return;
    }
    InvalidateItem(m_pSelected);
    m_pSelected = nullptr;
    for (const SItem& item : m_aItems)
    {
        if (item.pItem->GetName() == strName)
        {
            m_pSelected = item.pItem;
            ScrollIntoView(ViewRect(item).adjusted(-2, -2, 2, 2), false);
            InvalidateItem(m_pSelected);
            break;
        }
    }
}

bool CLibraryPicker::SelectColour(const CColor& clr)
{
    if (m_nKind != KIND_COLOR)
    {
        return false;
    }
    for (const SItem& item : m_aItems)
    {
        if (ColourOf(item.pItem) == clr)
        {
            Select(item.pItem);
            return true;
        }
    }
    Select(nullptr);
    return false;
}

void CLibraryPicker::SelectItemOf(CBrivoObj* pObject)
{
    CBrivoObj* pFound = nullptr;
    auto* pShape = dynamic_cast<CGraphicObj*>(pObject);
    CFillStyle* pFill = pShape ? CGraphicObj::GetFillAt(pShape->GetLayerAt(-1), 0) : nullptr;
    if (pFill)
    {
        for (const SItem& item : m_aItems)
        {
            if (auto* pBitmapFill = dynamic_cast<CFillBitmap*>(pFill))
            {
                auto* pImage = dynamic_cast<CImageObj*>(item.pItem);
                if (pImage && pImage->GetBitsHandle() == pBitmapFill->GetBitmapHandle())
                {
                    pFound = pImage;
                }
            }
            else if (auto* pGradFill = dynamic_cast<CFillGrad*>(pFill))
            {
                auto* pGradient = dynamic_cast<CGradientObj*>(item.pItem);
                const CFillGrad::Handle h = pGradFill->GetGradientHandle();
                if (pGradient && pGradient->GetGradientHandle() && h &&
                    (pGradient->GetGradientHandle() == h || pGradient->GetGradientHandle()->IsEqual(h.Get())))
                {
                    pFound = pGradient;
                }
            }
            else if (auto* pSolidFill = dynamic_cast<CFillSolid*>(pFill))
            {
                if (dynamic_cast<CSolidColorObj*>(item.pItem) &&
                    ColourOf(item.pItem) == pSolidFill->GetColor())
                {
                    pFound = item.pItem;
                }
            }
            if (pFound)
            {
                break;
            }
        }
    }
    Select(pFound);
}

void CLibraryPicker::SetFontFrom(const QWidget* pWnd)
{
    if (pWnd)
    {
        setFont(pWnd->font());
        m_bHasFont = true;
    }
}

void CLibraryPicker::SetPreviewTarget(XColorButton* pTarget)
{
    m_pPreviewTarget = pTarget;
}

bool CLibraryPicker::LooksDisabled() const
{
    return !isEnabled() || m_bReadOnly;
}

// ---- The library-item interface ----

CImageObj* CLibraryPicker::GetSelectedImage() const
{
    return m_nKind == KIND_IMAGE ? dynamic_cast<CImageObj*>(m_pSelected) : nullptr;
}

CGradientObj* CLibraryPicker::GetSelectedGradient() const
{
    return m_nKind == KIND_GRADIENT ? dynamic_cast<CGradientObj*>(m_pSelected) : nullptr;
}

CSolidColorObj* CLibraryPicker::GetSelectedColorItem() const
{
    return m_nKind == KIND_COLOR ? dynamic_cast<CSolidColorObj*>(m_pSelected) : nullptr;
}

CBrivoObj* CLibraryPicker::GetSelectedFontItem() const
{
    return m_nKind == KIND_FONT ? m_pSelected : nullptr;
}

CBrivoObj* CLibraryPicker::GetSelectedMediaItem() const
{
    return m_nKind == KIND_SOUND || m_nKind == KIND_VIDEO ? m_pSelected : nullptr;
}

BitmapHandle CLibraryPicker::GetSelectedImageHandle() const
{
    CImageObj* pImage = GetSelectedImage();
    return pImage ? pImage->GetBitsHandle() : BitmapHandle();
}

bool CLibraryPicker::AddColorToLibrary(const CColor& clr)
{
    const bool bAdded = ObjectPropertiesEditor::AddColorToLibrary(clr);
    if (bAdded)
    {
        Refresh();
    }
    return bAdded;
}

// ---- Mouse ----

void CLibraryPicker::mousePressEvent(QMouseEvent* pEvent)
{
    m_pHot = nullptr;
    QAbstractScrollArea::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton && !m_bReadOnly)
    {
        m_bCapture = true;
        Select(ItemAt(pEvent->position().toPoint()));
    }
    pEvent->accept();
}

void CLibraryPicker::mouseMoveEvent(QMouseEvent* pEvent)
{
    QAbstractScrollArea::mouseMoveEvent(pEvent);
    const QPoint pt = pEvent->position().toPoint();
    CBrivoObj* pItem = ItemAt(pt);
    const bool bLeftDown = (pEvent->buttons() & Qt::LeftButton) != 0;
    if (m_pPreviewTarget && m_nKind == KIND_COLOR && pItem && !bLeftDown && !IsTimerSet())
    {
        m_colorSaved = m_pPreviewTarget->GetColor();
        SetTimer(100);
    }
    if (bLeftDown && m_bCapture)
    {
        Select(pItem);
        return;
    }
    if (pItem != m_pToolTipItem)
    {
        m_pToolTipItem = pItem;
        if (QToolTip::isVisible())
        {
            QToolTip::showText(pEvent->globalPosition().toPoint(), GetToolTipAt(pt), viewport());
        }
    }
}

void CLibraryPicker::mouseReleaseEvent(QMouseEvent* pEvent)
{
    KillTimer();
    QAbstractScrollArea::mouseReleaseEvent(pEvent);
    if (m_bCapture && pEvent->button() == Qt::LeftButton)
    {
        m_bCapture = false;
        Select(ItemAt(pEvent->position().toPoint()));
        Q_EMIT Command(GetControlId(this), 0);
    }
    m_bReleased = true;
}

void CLibraryPicker::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        return;
    }
    // The second press of a double click selects like the first.
    mousePressEvent(pEvent);
    if (!m_pSelected || m_bNoDoubleClick)
    {
        return;
    }
    if (m_bReadOnly && ItemAt(pEvent->position().toPoint()) != m_pSelected)
    {
        return;
    }
    EditSelectedItem();
}

void CLibraryPicker::contextMenuEvent(QContextMenuEvent* pEvent)
{
    CBrivoObj* pItem = ItemAt(viewport()->mapFromGlobal(pEvent->globalPos()));
    pEvent->accept();
    if (!pItem)
    {
        return;
    }
    if (m_bReadOnly && pItem != m_pSelected)
    {
        QApplication::beep();
        return;
    }
    if (pItem != m_pSelected)
    {
        Select(pItem);
    }
    Q_EMIT ContextMenuRequested(pEvent->globalPos());
    if (!m_fnFillMenu || !m_pSelected)
    {
        return;
    }
    QMenu menu(this);
    m_fnFillMenu(menu);
    if (menu.isEmpty())
    {
        return;
    }
    if (const QAction* pChosen = menu.exec(pEvent->globalPos()))
    {
        m_fnRunMenu(GetMenuCommandId(pChosen));
    }
}

void CLibraryPicker::SetItemMenu(std::function<void(QMenu&)> fnFill, std::function<void(int nId)> fnRun)
{
    m_fnFillMenu = std::move(fnFill);
    m_fnRunMenu = std::move(fnRun);
}

CDocObj* CLibraryPicker::GetEditorDocument() const
{
    return m_pDoc ? m_pDoc : ObjectPropertiesEditor::GetEditorDocument();
}

bool CLibraryPicker::OnTimer()
{
    if (!m_pPreviewTarget)
    {
        return false;
    }
    const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
    const bool bInside = viewport()->rect().contains(pt);
    if (!bInside)
    {
        m_bReleased = false;
    }
    CBrivoObj* pItem = bInside ? ItemAt(pt) : nullptr;
    const CColor clr = dynamic_cast<CSolidColorObj*>(pItem) ? ColourOf(pItem) : m_colorSaved;
    if (!m_bReleased)
    {
        const CScopedFlag guard(m_bBusy);
        m_pPreviewTarget->SetColor(clr);
    }
    SetSelection(pItem, true);
    return bInside;
}

QString CLibraryPicker::GetToolTipAt(QPoint pt) const
{
    CBrivoObj* pItem = ItemAt(pt);
    if (pItem && (!m_bReadOnly || pItem == m_pSelected))
    {
        return pItem->GetName();
    }
    const int nId = GetControlId(this);
    return nId && HasResString(unsigned(nId)) ? LoadResString(unsigned(nId)) : QString();
}

bool CLibraryPicker::viewportEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ToolTip)
    {
        auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        const QString strTip = GetToolTipAt(pHelp->pos());
        if (strTip.isEmpty())
        {
            QToolTip::hideText();
        }
        else
        {
            QToolTip::showText(pHelp->globalPos(), strTip, viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(pEvent);
}

// ---- Painting ----

void CLibraryPicker::DrawItem(QPainter& dc, const SItem& item, const QRect& rc) const
{
    if (auto* pColour = dynamic_cast<CSolidColorObj*>(item.pItem))
    {
        if (pColour->GetSolidColor())
        {
            pColour->GetSolidColor()->DrawSwatch(dc, rc);
        }
    }
    else if (auto* pGradient = dynamic_cast<CGradientObj*>(item.pItem))
    {
        if (pGradient->GetGradientHandle())
        {
            pGradient->GetGradientHandle()->DrawPreview(dc, rc);
        }
    }
    else if (auto* pImage = dynamic_cast<CImageObj*>(item.pItem))
    {
        pImage->DrawIcon2(dc, rc, 0);
    }
    else if (const int nIcon = item.pItem->GetStateIconIndex(); nIcon > 0)
    {
        // Sounds and videos show their item's icon, as high as the cell, from its top left corner.
        CXFlat::LoadIconById(nIcon).paint(&dc, QRect(rc.topLeft(), QSize(rc.height(), rc.height())),
                                          Qt::AlignCenter, LooksDisabled() ? QIcon::Disabled : QIcon::Normal);
    }
}

void CLibraryPicker::FrameCell(QPainter& dc, const QRect& rc, const QColor& clr, bool bOuter)
{
    dc.setBrush(Qt::NoBrush);
    dc.setPen(Qt::white);
    dc.drawRect(rc.adjusted(0, 0, -1, -1));
    dc.setPen(clr);
    dc.drawRect(rc.adjusted(1, 1, -2, -2));
    if (bOuter)
    {
        dc.drawRect(rc.adjusted(-1, -1, 0, 0));
    }
}

void CLibraryPicker::paintEvent(QPaintEvent*)
{
    if (m_bNeedsRebuild)
    {
        // A rebuild with nothing changed keeps the cells, so a pending layout still runs.
        m_bNeedsRebuild = false;
        Refresh();
    }
    if (m_bNeedsLayout)
    {
        m_bNeedsLayout = false;
        Layout();
    }
    QPainter painter(viewport());
    const QRect rcClient = viewport()->rect();
    CMemDC dc(&painter, rcClient);
    dc.setFont(font());
    const bool bDisabled = LooksDisabled();
    const QPalette& pal = palette();
    const QColor clrBack =
        bDisabled || m_aItems.empty() ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
    const QColor clrGray = pal.color(QPalette::Disabled, QPalette::Text);
    QRect rcArea = rcClient;
    if (bDisabled)
    {
        dc.fillRect(rcArea, clrBack);
        dc.setPen(clrGray);
        dc.drawRect(rcArea.adjusted(0, 0, -1, -1));
        rcArea.adjust(1, 1, -1, -1);
    }
    else
    {
        LibraryPickerStyle style(this);
        QRect rc = rcArea;
        style.DrawBackground(&dc, 1, &rc);
        rcArea.adjust(1, 1, -1, -1);
    }
    dc.fillRect(rcArea, clrBack);

    const QColor clrLine = bDisabled ? clrGray : clrBack;
    dc.save();
    dc.setClipRect(rcArea);
    std::vector<QRect> aFramed;
    for (const SItem& item : m_aItems)
    {
        const QRect rc = ViewRect(item);
        if (!rc.intersects(rcArea))
        {
            continue;
        }
        const bool bSelected = item.pItem == m_pSelected;
        if (m_bListMode)
        {
            const QRect rcRow(rc.right() + 3, rc.top(), rcArea.right() - rc.right() - 2, rc.height());
            QColor clrText = bDisabled ? clrGray : pal.color(QPalette::Text);
            if (bSelected)
            {
                dc.fillRect(QRect(rcArea.left(), rc.top(), rcArea.width(), rc.height()),
                            pal.color(QPalette::Highlight));
                clrText = isEnabled() ? pal.color(QPalette::HighlightedText) : clrGray;
            }
            dc.setPen(clrText);
            const QString strName = dc.fontMetrics().elidedText(item.pItem->GetName(), Qt::ElideRight,
                                                                std::max(0, rcRow.width()));
            dc.drawText(rcRow, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strName);
        }
        DrawItem(dc, item, rc);
        if (bSelected || item.pItem == m_pHot)
        {
            aFramed.push_back(rc);
        }
        if (!m_bListMode)
        {
            // Along the right and bottom edges, just outside the cell.
            const int nRight = rc.left() + rc.width();
            const int nBottom = rc.top() + rc.height();
            dc.setPen(clrLine);
            dc.drawLine(nRight, rc.top(), nRight, nBottom);
            dc.drawLine(nRight, nBottom, rc.left() - 2, nBottom);
        }
    }
    dc.restore();
    for (const QRect& rc : aFramed)
    {
        FrameCell(dc, rc, bDisabled ? QColor(Qt::black) : clrBack, bDisabled || m_bListMode);
    }
}
