#include "ui/framework/controls/DropdownPickers.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/controls/ControlDialog.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// A 15 x 15 dialog-unit choice button, in pixels.
constexpr int kChoiceSize = 24;

// Characters 128 to 159 of the Western ANSI code page; 0 where it has none.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

CRadioboxButton* NewChoice(QWidget* pParent, int nId, int nIcon, int nIndex)
{
    auto* p = new CRadioboxButton(pParent);
    SetDlgCtrlID(p, nId);
    p->SetCheckGlyph(false);
    p->SetIconId(nIcon);
    p->setGeometry(0, nIndex * kChoiceSize, kChoiceSize, kChoiceSize);
    return p;
}
} // namespace

QString AnsiCharText(int nChar)
{
    nChar &= 0xFF;
    if (nChar >= 0x80 && nChar < 0xA0)
    {
        return kAnsiHigh[nChar - 0x80] ? QString(QChar(kAnsiHigh[nChar - 0x80])) : QString();
    }
    return QString(QChar(char16_t(nChar)));
}

// ---- DropdownButtonDlg ----

DropdownButtonDlg::DropdownButtonDlg(int nTemplateId, QWidget* pParent)
    : CXDialog(nTemplateId, pParent)
{
    // A pop-up: a click outside closes it and goes on to the window clicked.
    setWindowFlags(Qt::Popup);
    // The click that closes the pop-up is passed on by the pop-up itself, once.
    setAttribute(Qt::WA_NoMouseReplay);
    PlaceUnderAnchorWindow(true);
}

bool DropdownButtonDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    for (CFlatButton* p : findChildren<CFlatButton*>())
    {
        if (qobject_cast<CRadioboxButton*>(p))
        {
            // A release over a choice picks it although the press began on the opening button.
            p->SetSelectOnRelease(true);
            // The arrow keys move the focus between choices that have no caption: the focus shows.
            p->SetFocusRectWithoutCaption(true);
        }
        connect(p, &CFlatButton::Command, this, [this](int nId, int) { OnChildCommand(nId); });
    }
    return true;
}

void DropdownButtonDlg::OnChildCommand(int nId)
{
    if (nId >= 16)
    {
        DoDataExchange(true);
        done(QDialog::Accepted);
    }
}

std::vector<CRadioboxButton*> DropdownButtonDlg::ShownChoices() const
{
    std::vector<CRadioboxButton*> a;
    for (CRadioboxButton* p : findChildren<CRadioboxButton*>())
    {
        if (p->isVisible() && p->isEnabled())
        {
            a.push_back(p);
        }
    }
    std::stable_sort(a.begin(), a.end(),
                     [](const QWidget* l, const QWidget* r)
                     { return l->y() != r->y() ? l->y() < r->y() : l->x() < r->x(); });
    return a;
}

void DropdownButtonDlg::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    const std::vector<CRadioboxButton*> aChoices = ShownChoices();
    if ((pEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || aChoices.empty())
    {
        CXDialog::keyPressEvent(pEvent);
        return;
    }
    const auto it = std::find(aChoices.begin(), aChoices.end(), focusWidget());
    switch (nKey)
    {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
    {
        // From one choice to the next, round at the ends; without a focused choice, from the first.
        const int nCount = int(aChoices.size());
        const int nStep = nKey == Qt::Key_Up || nKey == Qt::Key_Left ? -1 : 1;
        const int nFrom = it == aChoices.end() ? (nStep > 0 ? -1 : 0) : int(it - aChoices.begin());
        aChoices[size_t(((nFrom + nStep) % nCount + nCount) % nCount)]->setFocus(Qt::TabFocusReason);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (it != aChoices.end())
        {
            // As Space on it: the choice is checked and reports its command, which picks it.
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(*it, &space);
            return;
        }
        break;
    default:
        break;
    }
    CXDialog::keyPressEvent(pEvent);
}

void DropdownButtonDlg::mousePressEvent(QMouseEvent* pEvent)
{
    if (rect().contains(pEvent->position().toPoint()))
    {
        m_bArmed = true;
    }
    else if (pEvent->button() == Qt::LeftButton)
    {
        // A click outside closes the pop-up and still reaches the window clicked, unless that is the
        // button that opened it: a second click there just closes the pop-up.
        const QPoint ptScreen = pEvent->globalPosition().toPoint();
        QWidget* pTarget = QApplication::widgetAt(ptScreen);
        reject();
        if (pTarget && pTarget->window() != this && pTarget != parentWidget())
        {
            PostClickTo(pTarget, pTarget->mapFromGlobal(ptScreen), Qt::LeftButton);
        }
        return;
    }
    CXDialog::mousePressEvent(pEvent);
}

void DropdownButtonDlg::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_bArmed && !rect().contains(pEvent->position().toPoint()))
    {
        reject();
        return;
    }
    CXDialog::mouseReleaseEvent(pEvent);
}

// ---- Text alignment ----

const SJustifyChoice g_aJustifyChoices[6] = {{1910, 600, 602}, {1906, 596, 603}, {1911, 601, 595},
                                             {1907, 597, 604}, {1908, 598, 605}, {1909, 599, 606}};

CJustifyDlg::CJustifyDlg(bool bVertical, bool bAllChoices, QWidget* pParent)
    : DropdownButtonDlg(IDD, pParent)
    , m_bVertical(bVertical)
    , m_bAllChoices(bAllChoices)
{
    for (int i = 0; i < 6; ++i)
    {
        const SJustifyChoice& c = g_aJustifyChoices[i];
        m_aButtons[i] = NewChoice(this, c.nId, bVertical ? c.nVerticalIcon : c.nIcon, i);
        m_aButtons[i]->SetGroupValue(i);
        if (i > 0)
        {
            m_aButtons[i]->JoinRadioGroup(m_aButtons[0]);
        }
        m_aButtons[i]->setVisible(bAllChoices || i < 3);
    }
    // Without all choices the dialog ends at the bottom of the third button.
    setFixedSize(kChoiceSize, kChoiceSize * (bAllChoices ? 6 : 3));
}

CRadioboxButton* CJustifyDlg::GetChoice(int nValue) const
{
    return nValue >= 0 && nValue < 6 ? m_aButtons[nValue] : nullptr;
}

void CJustifyDlg::DoDataExchange(bool bSave)
{
    DropdownButtonDlg::DoDataExchange(bSave);
    const int nCount = m_bAllChoices ? 6 : 3;
    if (bSave)
    {
        for (int i = 0; i < nCount; ++i)
        {
            if (m_aButtons[i]->GetCheck() > 0)
            {
                m_nValue = i;
            }
        }
    }
    else
    {
        for (int i = 0; i < nCount; ++i)
        {
            m_aButtons[i]->SetCheck(i == m_nValue ? 1 : 0);
        }
    }
}

bool CJustifyDlg::OnInitDialog()
{
    DoDataExchange(false);
    DropdownButtonDlg::OnInitDialog();
    if (CRadioboxButton* p = GetChoice(m_nValue))
    {
        p->setFocus();
    }
    return true;
}

void CJustifyDlg::OnChildCommand(int nId)
{
    for (int i = 0; i < 6; ++i)
    {
        if (g_aJustifyChoices[i].nId == nId)
        {
            m_nValue = i;
            done(QDialog::Accepted);
            return;
        }
    }
}

CChooserButton::CChooserButton(QWidget* pParent)
    : CFlatButton(pParent)
{
    SetDropdown(true);
    SetToggle(CXStyle::IsThemeActive());
}

void CChooserButton::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    QRect rcContent = rc.adjusted(-2, -2, 1, 1);
    CFlatButton::DrawContent(dc, rcContent, nState);
    const QRect rcClient = rect();
    DrawDropCorner(this, &dc, QRect(rcClient.right() - 6 - 3 + 1, rcClient.bottom() - 5 - 3 + 1, 6, 5),
                   nState);
}

CJustifyButton::CJustifyButton(QWidget* pParent)
    : CChooserButton(pParent)
{
    UpdateIcon();
}

void CJustifyButton::SetSelection(int n)
{
    m_nValue = n;
    UpdateIcon();
    update();
}

void CJustifyButton::SetVertical(bool b)
{
    m_bVertical = b;
    UpdateIcon();
    update();
}

void CJustifyButton::UpdateIcon()
{
    // A value outside the choices (paragraphs of mixed alignment) shows no icon rather than the one
    // last shown.
    int nIcon = 0;
    if (m_nValue >= 0 && m_nValue < 6)
    {
        const SJustifyChoice& c = g_aJustifyChoices[m_nValue];
        nIcon = m_bVertical ? c.nVerticalIcon : c.nIcon;
    }
    SetIconId(nIcon);
}

void CJustifyButton::OpenDropdown()
{
    CJustifyDlg dlg(m_bVertical, m_bAllChoices, this);
    dlg.SetValue(m_nValue);
    if (dlg.exec() == QDialog::Accepted)
    {
        SetSelection(dlg.GetValue());
    }
}

// ---- Library fill link ----

LibFillDlg::LibFillDlg(int nSelected, QWidget* pParent)
    : DropdownButtonDlg(IDD, pParent)
{
    CRadioboxButton* pBreak = NewChoice(this, ID_BREAK_LINK, 729, 0);
    CRadioboxButton* pMake = NewChoice(this, ID_MAKE_LINK, 730, 1);
    pMake->SetGroupValue(1);
    pMake->JoinRadioGroup(pBreak);
    (nSelected == ID_BREAK_LINK ? pBreak : pMake)->SetCheck(1);
    setFixedSize(kChoiceSize, 2 * kChoiceSize);
}

void LibFillDlg::OnChildCommand(int nId)
{
    if (nId == ID_BREAK_LINK || nId == ID_MAKE_LINK)
    {
        m_nChosen = nId;
        done(QDialog::Accepted);
    }
}

LibFillButton::LibFillButton(QWidget* pParent)
    : CFlatButton(pParent)
{
    SetDropdown(false);
    SetFlat(false);
    SetToggle(true);
    SetFocusOnClick(false);
    SetIconId(506);
}

void LibFillButton::SetState(int n)
{
    m_nState = n;
    SetDropdown(n != 0);
    SetIconId(n == 1 ? 729 : n == 2 ? 730 : 506);
    update();
}

void LibFillButton::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    QRect rcContent = rc.adjusted(-2, -2, 1, 1);
    CFlatButton::DrawContent(dc, rcContent, nState);
    if (m_nState != 0)
    {
        const QRect rcClient = rect();
        DrawDropCorner(this, &dc, QRect(rcClient.right() - 8, rcClient.bottom() - 7, 6, 5), nState);
    }
}

void LibFillButton::OpenDropdown()
{
    LibFillDlg dlg(m_nState == 1 ? LibFillDlg::ID_BREAK_LINK : LibFillDlg::ID_MAKE_LINK, this);
    if (dlg.exec() == QDialog::Accepted)
    {
        SetState(dlg.GetChosen() == LibFillDlg::ID_BREAK_LINK ? 1 : 2);
    }
}

void DDX_LibFillButton(bool bSave, LibFillButton& button, int& nState)
{
    if (bSave)
    {
        nState = button.GetState();
    }
    else
    {
        button.SetState(nState);
    }
}

// ---- Character grid ----

CCharChooserButton::CCharChooserButton(QWidget* pParent)
    : CFlatButton(pParent)
{
    SetCharFont(nullptr);
    SetFocusOnClick(false);
}

void CCharChooserButton::SetCellSize(int nWidth, int nHeight)
{
    m_nCellWidth = std::max(nWidth, 1);
    m_nCellHeight = std::max(nHeight, 1);
    update();
}

void CCharChooserButton::SetCharFont(const QFont* pFont)
{
    if (pFont)
    {
        m_fontDesc = *pFont;
        QString strFamily = m_fontDesc.family();
        if (strFamily.startsWith(u'@'))
        {
            m_fontDesc.setFamily(strFamily.mid(1)); // vertical fonts show upright here
        }
    }
    else
    {
        m_fontDesc = QApplication::font();
        m_fontDesc.setWeight(QFont::Normal);
        m_fontDesc.setItalic(false);
        m_fontDesc.setUnderline(false);
        m_fontDesc.setStrikeOut(false);
    }
    update();
}

QRect CCharChooserButton::CellRect(int nColumn, int nRow) const
{
    return QRect(m_nCellWidth * nColumn + m_nCellWidth / 2, m_nCellHeight * nRow + m_nCellHeight / 2,
                 m_nCellWidth, m_nCellHeight);
}

QPoint CCharChooserButton::CellAt(QPoint pt, bool bLenient) const
{
    const int w = m_nCellWidth;
    const int h = m_nCellHeight;
    if (pt.x() < w / 2 || pt.y() < h / 2)
    {
        return QPoint(-1, -1);
    }
    int nColumn = (pt.x() - w / 2) / w;
    int nRow = (pt.y() - h / 2) / h;
    if (bLenient)
    {
        if (nColumn == COLUMNS && pt.x() < (COLUMNS + 1) * w)
        {
            nColumn = COLUMNS - 1;
        }
        if (nRow == ROWS && pt.y() < (ROWS + 1) * h)
        {
            nRow = ROWS - 1;
        }
    }
    if (nColumn >= COLUMNS || nRow >= ROWS)
    {
        return QPoint(-1, -1);
    }
    return QPoint(nColumn, nRow);
}

QRect CCharChooserButton::MagnifierRect() const
{
    const int w = m_nCellWidth;
    const int h = m_nCellHeight;
    const int nRight = width() - w / 4;
    return RectLTRB(nRight - 3 * w, w / 2, nRight, 3 * h / 2 + w / 2 + (h / 2) * 3 / 2 + 6);
}

void CCharChooserButton::PickAt(QPoint pt)
{
    const QPoint cell = CellAt(pt, true);
    if (cell.x() < 0)
    {
        return;
    }
    m_ptHot = cell;
    m_nHot = m_nChosen = 32 + COLUMNS * cell.y() + cell.x();
    m_ptPressed = cell;
    update();
}

void CCharChooserButton::UpdateHover(QPoint pt)
{
    const QPoint cell = CellAt(pt, false);
    if (cell == m_ptHot)
    {
        return;
    }
    m_ptHot = cell;
    if (cell.x() < 0)
    {
        m_nHot = -1;
        m_nChosen = m_nInitial;
    }
    else
    {
        m_nHot = m_nChosen = 32 + COLUMNS * cell.y() + cell.x();
    }
    update();
}

bool CCharChooserButton::OnTimer()
{
    UpdateHover(mapFromGlobal(QCursor::pos()));
    return true;
}

void CCharChooserButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        PickAt(pEvent->position().toPoint());
    }
    CFlatButton::mousePressEvent(pEvent);
}

void CCharChooserButton::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!IsTimerSet())
    {
        SetTimer(100);
    }
    UpdateHover(pEvent->position().toPoint());
    CFlatButton::mouseMoveEvent(pEvent);
}

void CCharChooserButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && m_ptPressed.x() < 0)
    {
        // The press began on the opening button: the release over a cell picks it.
        PickAt(pEvent->position().toPoint());
        if (m_ptPressed.x() >= 0)
        {
            SetPressed(true);
        }
    }
    CFlatButton::mouseReleaseEvent(pEvent);
}

void CCharChooserButton::DrawCell(QPainter& dc, int nChar, const QRect& rc, bool bHot)
{
    dc.setPen(GetSysColor(COLOR_BTNTEXT));
    if (nChar < 0)
    {
        return;
    }
    if (bHot)
    {
        QRect r = rc;
        DrawButtonLook(this, &dc, &r, 0, false, true, false);
    }
    else
    {
        dc.fillRect(rc, palette().color(QPalette::Window));
    }
    dc.setPen(palette().color(QPalette::WindowText));
    dc.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, AnsiCharText(nChar));
}

void CCharChooserButton::DrawMagnifier(QPainter& dc, int nChar)
{
    if (nChar < 0)
    {
        nChar = m_nHot >= 0 ? m_nHot : m_nInitial;
    }
    const QRect rc = MagnifierRect();
    QRect r = rc;
    DrawButtonLook(this, &dc, &r, 0, false, true, false);
    if (nChar >= 0)
    {
        QFont f = dc.font();
        f.setPixelSize(std::max(1, f.pixelSize() > 0 ? f.pixelSize() * 3 : int(f.pointSizeF() * 4)));
        dc.setFont(f);
        dc.setPen(palette().color(QPalette::WindowText));
        dc.drawText(rc.adjusted(0, 3, 0, -3), Qt::AlignCenter | Qt::TextSingleLine, AnsiCharText(nChar));
    }
}

void CCharChooserButton::Draw(QPainter* pDC, QRect rc, unsigned)
{
    pDC->fillRect(rc, palette().color(QPalette::Window));
    // The grid font: as large as lets the widest and the tallest character fit a cell.
    QFont f = m_fontDesc;
    f.setPixelSize(16);
    const QFontMetrics fm(f);
    int nWidest = 1;
    int nTallest = 1;
    for (int c = 33; c <= 254; ++c)
    {
        const QRect rcChar = fm.boundingRect(AnsiCharText(c));
        nWidest = std::max(nWidest, rcChar.width());
        nTallest = std::max(nTallest, rcChar.height());
    }
    const double dScale = std::max(double(nWidest) / m_nCellWidth, double(nTallest / m_nCellHeight));
    f.setPixelSize(std::max(6, int(std::floor(16.0 / std::max(dScale, 1e-6)))));
    pDC->setFont(f);
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        for (int nColumn = 0; nColumn < COLUMNS; ++nColumn)
        {
            const bool bHot = QPoint(nColumn, nRow) == m_ptHot;
            DrawCell(*pDC, 32 + COLUMNS * nRow + nColumn, CellRect(nColumn, nRow), bHot);
        }
    }
    pDC->save();
    DrawMagnifier(*pDC, -1);
    pDC->restore();
}

CCharChooserDlg::CCharChooserDlg(QWidget* pParent)
    : DropdownButtonDlg(IDD, pParent)
    , m_pGrid(new CCharChooserButton(this))
{
    SetDlgCtrlID(m_pGrid, ID_GRID);
    m_pGrid->SetCellSize(18, 22);
    // Twenty cells wide and fifteen high: the grid and its magnified preview.
    setFixedSize(20 * 18, 15 * 22);
    m_pGrid->setGeometry(0, 0, 20 * 18, 15 * 22);
    m_pGrid->setMouseTracking(true);
}

void CCharChooserDlg::OnChildCommand(int nId)
{
    if (nId == ID_GRID)
    {
        done(QDialog::Accepted);
    }
}

// ---- Character button ----

CCursorCharButton::CCursorCharButton(QWidget* pParent)
    : CMenuButton(pParent)
{
    SetFlat(false);
    UpdateCaption();
}

CCursorCharButton::~CCursorCharButton() = default;

QString CCursorCharButton::CaptionOf(int nChar)
{
    const QString str = AnsiCharText(nChar);
    return str == QStringLiteral("&") ? QStringLiteral("&&") : str;
}

void CCursorCharButton::SetChar(int n)
{
    m_nChar = n;
    UpdateCaption();
    update();
}

void CCursorCharButton::SetCharFont(const QFont* pFont)
{
    if (pFont && m_pFont && *pFont == *m_pFont)
    {
        return;
    }
    m_pFont = std::make_unique<QFont>(pFont ? *pFont : QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QFont caption = *m_pFont;
    caption.setPixelSize(16);
    SetLogFont(caption);
    UpdateCaption();
}

void CCursorCharButton::UpdateCaption()
{
    const QString str = CaptionOf(m_nChar);
    if (str != GetWindowText())
    {
        SetWindowText(str);
    }
}

void CCursorCharButton::OpenDropdown()
{
    CCharChooserDlg dlg(this);
    CCharChooserButton* pGrid = dlg.GetGrid();
    if (m_pFont)
    {
        pGrid->SetCharFont(m_pFont.get());
    }
    pGrid->SetInitialChar(m_nChar);
    pGrid->SetChosenChar(m_nChar);
    // Shown pressed while the grid is open; the release of the opening press, which the flat layer still
    // hands the button, lets it go and makes the next press open the grid again.
    SetPressed(true);
    const bool bPicked = dlg.exec() == QDialog::Accepted;
    // Escape or a click elsewhere picks nothing, even over a hovered cell: the button keeps its character
    // and tells no one, so no character is inserted or set.
    const int nChosen = pGrid->GetChosenChar();
    if (bPicked && nChosen != -1)
    {
        SetChar(nChosen);
        const int nCode = IsShowingSelection() ? CBN_SELENDOK : 0;
        QMetaObject::invokeMethod(
            this, [this, nCode] { Q_EMIT Command(GetDlgCtrlID(this), nCode); }, Qt::QueuedConnection);
    }
}

// ---- DrawLinkStatic ----

DrawLinkStatic::DrawLinkStatic(QWidget* pParent)
    : CFlatStatic(pParent)
{
}

void DrawLinkStatic::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    const int L = rc.left();
    const int T = rc.top();
    const int R = RightOf(rc);
    const int B = BottomOf(rc);
    const bool bDisabled = (nState & ODS_DISABLED) != 0;
    dc.save();
    if (bDisabled)
    {
        dc.setPen(GetSysColor(COLOR_WINDOW));
        const QPoint a[] = {{L + 3, T + 3}, {R - 1, T + 3}, {R - 1, B - 1}, {L + 2, B - 1}};
        dc.drawPolyline(a, 4);
    }
    dc.setPen(GetSysColor(bDisabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
    const QPoint a1[] = {{L + 2, T + 1}, {R - 2, T + 1}, {R - 2, B - 2}, {L + 1, B - 2}};
    const QPoint a2[] = {{L + 2, T + 2}, {R - 3, T + 2}, {R - 3, B - 3}, {L + 1, B - 3}};
    dc.drawPolyline(a1, 4);
    dc.drawPolyline(a2, 4);
    dc.restore();
}
