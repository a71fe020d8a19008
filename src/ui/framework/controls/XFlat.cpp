#include "ui/framework/controls/XFlat.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"

namespace
{
// The same property as SetControlId (dialogs/ControlId.h), so both name one id.
const char* const kCtrlIdProperty = "bzControlId";

CXFlat::IconLoader& IconLoaderSlot()
{
    static CXFlat::IconLoader s_fn;
    return s_fn;
}

// The caption as measured: each '&' is deleted, so "&&" measures as one '&'.
QString StripMnemonics(const QString& str)
{
    QString out;
    out.reserve(str.size());
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        if (str[i] == u'&')
        {
            if (i + 1 < str.size())
            {
                out += str[++i];
            }
            continue;
        }
        out += str[i];
    }
    return out;
}
} // namespace

void SetDlgCtrlID(QWidget* pWnd, int nId)
{
    pWnd->setProperty(kCtrlIdProperty, nId);
}

int GetDlgCtrlID(const QWidget* pWnd)
{
    return pWnd ? pWnd->property(kCtrlIdProperty).toInt() : 0;
}

// ---- Construction, font, flags ----

CXFlat::CXFlat(QWidget* pOwner)
    : m_pOwner(pOwner)
    , m_pNext(this)
    , m_pPrev(this)
{
    m_pOwner->setFocusPolicy(Qt::StrongFocus);
}

CXFlat::~CXFlat()
{
    // Leave the radio ring so that the other members never reach a destroyed control.
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
}

void CXFlat::SetLogFont(const QFont& font)
{
    if (!m_pFont)
    {
        m_pFont = std::make_unique<QFont>(font);
    }
    else
    {
        *m_pFont = font;
    }
}

void CXFlat::SetFont(const QFont* pFont)
{
    if (!pFont)
    {
        m_pFont.reset();
        return;
    }
    SetLogFont(*pFont);
}

void CXFlat::Invalidate()
{
    if (m_pOwner)
    {
        m_pOwner->update();
    }
}

void CXFlat::SetFlag(EFlag f, bool b, bool bRepaint)
{
    if (HasFlag(f) == b)
    {
        return;
    }
    m_nFlags = b ? (m_nFlags | f) : (m_nFlags & ~f);
    if (bRepaint)
    {
        Invalidate();
    }
}

void CXFlat::SetModeFlag(EFlag f, bool b)
{
    if (HasFlag(f) == b)
    {
        return;
    }
    // The three modes exclude each other; switching one off leaves none.
    m_nFlags &= ~(CHECKBOX_MODE | RADIO_MODE | COMBO_MODE);
    if (b)
    {
        m_nFlags |= f;
    }
    Invalidate();
}

void CXFlat::SetFocusOnClick(bool b)
{
    SetFlag(FOCUS_ON_CLICK, b, false);
    m_pOwner->setFocusPolicy(b ? Qt::StrongFocus : Qt::TabFocus);
}

QString CXFlat::GetWindowText() const
{
    return m_pOwner->windowTitle();
}

// ---- Icon ----

void CXFlat::SetIconLoader(IconLoader fn)
{
    IconLoaderSlot() = std::move(fn);
}

QIcon CXFlat::LoadIconById(int nId)
{
    return nId != 0 && IconLoaderSlot() ? IconLoaderSlot()(nId) : QIcon();
}

void CXFlat::SetIconId(int nId)
{
    if (nId == m_nIconId)
    {
        return;
    }
    m_nIconId = nId;
    m_icon = QIcon();
    m_bIconLoaded = false;
    Invalidate();
}

const QIcon& CXFlat::GetIcon(int)
{
    // A failed load leaves the icon empty and is tried again at the next paint.
    if (!m_bIconLoaded && m_nIconId != 0 && IconLoaderSlot())
    {
        m_icon = IconLoaderSlot()(m_nIconId);
        m_bIconLoaded = !m_icon.isNull();
    }
    return m_icon;
}

// ---- Check state and radio group ----

void CXFlat::SetCheckRaw(int nValue)
{
    if (!HasFlag(CHECK_UNLOCKED) || nValue == m_nCheck)
    {
        return;
    }
    m_nCheck = nValue;
    Invalidate();
}

void CXFlat::SetCheck(int nValue)
{
    if (!HasFlag(CHECK_UNLOCKED) || nValue == m_nCheck)
    {
        return;
    }
    SetCheckRaw(nValue);
    if (nValue > 0)
    {
        for (CXFlat* p = m_pNext; p != this; p = p->m_pNext)
        {
            p->SetCheckRaw(0);
        }
    }
}

void CXFlat::JoinRadioGroup(CXFlat* pLeader)
{
    SetRadioMode(true);
    if (pLeader == m_pPrev && pLeader != this)
    {
        return;
    }
    if (pLeader && pLeader != this)
    {
        pLeader->SetRadioMode(true);
        // Out of the old ring, into the leader's directly after it.
        m_pPrev->m_pNext = m_pNext;
        m_pNext->m_pPrev = m_pPrev;
        m_pNext = pLeader->m_pNext;
        m_pPrev = pLeader;
        pLeader->m_pNext->m_pPrev = this;
        pLeader->m_pNext = this;
    }
    SetGroupValue(pLeader && pLeader != this ? pLeader->m_nGroupValue + 1 : 0);
}

void CXFlat::SetGroupValue(int nValue)
{
    if (nValue == m_nGroupValue)
    {
        return;
    }
    m_nGroupValue = nValue;
    // The members before this one count down to 0; that member starts the group, and the members after
    // this one count up until the walk comes round to it.
    CXFlat* pHead = this;
    int n = nValue;
    for (CXFlat* p = m_pPrev; p != this && n > 0; p = p->m_pPrev)
    {
        p->m_nGroupValue = --n;
        pHead = p;
    }
    n = nValue;
    for (CXFlat* p = m_pNext; p != this && p != pHead; p = p->m_pNext)
    {
        p->m_nGroupValue = ++n;
    }
}

int CXFlat::GetGroupSelection() const
{
    if (m_nCheck > 0)
    {
        return m_nGroupValue;
    }
    for (const CXFlat* p = m_pNext; p != this; p = p->m_pNext)
    {
        if (p->m_nCheck > 0)
        {
            return p->m_nGroupValue;
        }
    }
    return -1;
}

void CXFlat::SelectInGroup(int nValue)
{
    if (m_nGroupValue == nValue)
    {
        SetCheckRaw(1);
    }
    for (CXFlat* p = m_pNext; p != this; p = p->m_pNext)
    {
        if (p->m_nGroupValue == nValue && p->m_nCheck <= 0)
        {
            p->SetCheckRaw(1);
        }
        else if (p->m_nGroupValue != nValue && p->m_nCheck > 0)
        {
            p->SetCheckRaw(0);
        }
    }
}

void CXFlat::SelectValueInGroup(int nValue)
{
    CXFlat* pChosen = this;
    for (CXFlat* p = m_pNext; p != this; p = p->m_pNext)
    {
        if (p->m_nGroupValue == nValue)
        {
            pChosen = p;
            break;
        }
    }
    pChosen->SelectInGroup(nValue);
}

// ---- Mouse ----

void CXFlat::OnMouseMove(const QPoint&)
{
    if (HasFlag(FLAT) && !HasFlag(HOT))
    {
        SetHot(true);
    }
}

void CXFlat::OnMouseLeave()
{
    if (HasFlag(PRESSED) && !HasFlag(DROPDOWN_BUTTON))
    {
        SetPressed(false);
        SetCheckUnlocked(true);
    }
    if (HasFlag(FLAT))
    {
        SetHot(false);
    }
}

void CXFlat::OnLButtonDown(const QPoint& pt)
{
    if (HasFlag(FOCUS_ON_CLICK) && !m_pOwner->hasFocus())
    {
        m_pOwner->setFocus(Qt::MouseFocusReason);
    }
    SetCheckUnlocked(false);
    SetPressed(true);
    if (!IsCheckMode() && !IsRadioMode() && HasFlag(DROPDOWN_BUTTON))
    {
        if (HasFlag(DROPDOWN_OPEN))
        {
            // This press closes the pop-up that is still marked open and opens nothing.
            SetFlag(DROPDOWN_OPEN, false, false);
            SetFlag(DROPDOWN_SHOWN, false, true);
        }
        else
        {
            SetFlag(DROPDOWN_OPEN, true, false);
            SetFlag(DROPDOWN_SHOWN, true, true);
            m_pOwner->repaint();
            QPointer<QWidget> pAlive(m_pOwner);
            OpenDropdown();
            if (!pAlive)
            {
                return;
            }
            // The release that belongs to this press went to the pop-up.
            QMetaObject::invokeMethod(
                m_pOwner,
                [this, pAlive, pt]
                {
                    if (pAlive)
                    {
                        OnLButtonUp(pt);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    OnMouseMove(pt);
}

void CXFlat::OnLButtonUp(const QPoint&)
{
    if (!HasFlag(PRESSED) && !HasFlag(SELECT_ON_RELEASE))
    {
        return;
    }
    SetCheckUnlocked(true);
    SetPressed(false);
    if (IsCheckMode() && HasFlag(AUTO_CHECK))
    {
        SetCheck(m_nCheck > 0 ? 0 : 1);
    }
    else if (IsRadioMode() && HasFlag(AUTO_CHECK))
    {
        SetCheck(1);
    }
    else if (HasFlag(DROPDOWN_BUTTON))
    {
        SetFlag(DROPDOWN_SHOWN, false, true);
        SetFlag(DROPDOWN_OPEN, false, false);
        if (QWidget* pParent = m_pOwner->parentWidget())
        {
            pParent->update();
        }
    }
    if (HasFlag(NOTIFY_PARENT) && m_pOwner->parentWidget())
    {
        PostNotify(0);
    }
}

// ---- Drawing ----

void CXFlat::DrawItem(QPainter* pDC, const QRect& rc, unsigned nState)
{
    // Drawn off-screen and copied in one piece; what the control leaves undrawn shows its parent's
    // background, as the bitmap starts transparent.
    CMemDC dc(pDC, rc);
    dc.setFont(m_pOwner->font());
    Draw(&dc, rc, nState);
}

void CXFlat::Draw(QPainter* pDC, QRect rc, unsigned nState)
{
    if (HasFlag(DROPDOWN_BUTTON) && HasFlag(DROPDOWN_SHOWN))
    {
        nState |= ODS_SELECTED;
    }
    pDC->setPen(GetSysColor(COLOR_BTNTEXT));
    pDC->setBackgroundMode(Qt::TransparentMode);
    if (m_nCheck > 0)
    {
        nState |= ODS_CHECKED;
    }
    DrawFrame(*pDC, rc, nState);
    DrawContent(*pDC, rc, nState);
    DrawOverlay(*pDC, rc, nState);
}

void CXFlat::DrawFrame(QPainter& dc, QRect& rc, unsigned nState)
{
    bool bHot = HasFlag(HOT);
    if (HasFlag(NO_FEEDBACK))
    {
        nState &= ~(ODS_SELECTED | ODS_FOCUS);
        bHot = false;
    }
    bool bGlyph = false;
    if ((IsCheckMode() || IsRadioMode()) && HasFlag(CHECK_GLYPH))
    {
        if (IsCheckMode())
        {
            DrawCheckGlyph(m_pOwner, &dc, &rc, nState, bHot);
        }
        else
        {
            DrawRadioGlyph(m_pOwner, &dc, &rc, nState, bHot);
        }
        bGlyph = true;
    }
    else if (HasFlag(COMBO_MODE))
    {
        DrawComboLook(m_pOwner, &dc, &rc, nState, bHot);
    }
    else if (HasFlag(DROP_ARROW))
    {
        if (rc.width() < 2 * rc.height())
        {
            DrawButtonLook(m_pOwner, &dc, &rc, nState, HasFlag(FLAT), bHot,
                           HasFlag(TOGGLE_LOOK) || IsCheckMode() || IsRadioMode());
            rc.adjust(0, 0, -1, -1);
        }
        else
        {
            DrawSplitLook(m_pOwner, &dc, &rc, nState, HasFlag(FLAT), bHot);
        }
    }
    else
    {
        DrawButtonLook(m_pOwner, &dc, &rc, nState, HasFlag(FLAT), bHot,
                       HasFlag(TOGGLE_LOOK) || IsCheckMode() || IsRadioMode());
    }
    rc = Deflated(rc, 1);
    if (HasFlag(FOCUS_RECT) && (nState & ODS_FOCUS) &&
        (HasFlag(FOCUS_RECT_ICON) || !GetWindowText().isEmpty()))
    {
        QStyleOptionFocusRect opt;
        opt.rect = rc;
        opt.palette = m_pOwner->palette();
        opt.state = QStyle::State_KeyboardFocusChange;
        m_pOwner->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &dc, m_pOwner);
    }
    rc = Deflated(rc, 1);
    if (!bGlyph && (nState & (ODS_SELECTED | ODS_CHECKED)))
    {
        rc.translate(1, 1);
    }
}

void CXFlat::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    const QString strText = GetWindowText();
    DrawIcon(dc, rc, nState, !strText.isEmpty());
    DrawText(dc, rc, nState, strText);
}

void CXFlat::DrawIcon(QPainter& dc, QRect& rc, unsigned nState, bool bHasCaption)
{
    if (m_icon.isNull() && m_nIconId == 0)
    {
        return;
    }
    const int w = rc.width(), h = rc.height();
    int c = std::min(w, h);
    const bool bScale = HasFlag(SCALE_ICON);
    if (bScale)
    {
        c = std::max(16, c / 8 * 8);
    }
    const int m = (h - c + 1) / 2;
    QPoint pt;
    if ((bHasCaption && w >= 2 * c) || HasFlag(DROP_ARROW))
    {
        pt = bScale ? QPoint(rc.left() + m, rc.top() + m) : rc.topLeft();
        rc.setLeft(rc.left() + c + 3);
    }
    else
    {
        pt = bScale ? QPoint((rc.left() + RightOf(rc) - c) / 2, rc.top() + m) : rc.topLeft();
        rc = QRect(rc.topLeft(), QSize(0, 0));
    }
    const QIcon& icon = GetIcon(c);
    if (icon.isNull())
    {
        return;
    }
    const int nSize = bScale ? c : icon.actualSize(QSize(256, 256)).height();
    icon.paint(&dc, QRect(pt, QSize(nSize, nSize)), Qt::AlignCenter,
               (nState & ODS_DISABLED) ? QIcon::Disabled : QIcon::Normal);
}

void CXFlat::DrawCaption(QPainter& dc, QRect& rc, unsigned nState)
{
    DrawText(dc, rc, nState, GetWindowText());
}

void CXFlat::DrawText(QPainter& dc, QRect& rc, unsigned nState, const QString& strText)
{
    if (rc.width() <= 0)
    {
        return;
    }
    dc.save();
    dc.setFont(m_pFont ? *m_pFont : m_pOwner->font());
    const QFontMetrics fm(dc.font());
    const bool bPrefix = !HasFlag(NO_PREFIX);
    const QString strMeasured = bPrefix ? StripMnemonics(strText) : strText;
    const int nMnemonic = bPrefix ? Qt::TextShowMnemonic : 0;
    dc.setPen(GetSysColor((nState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    const int nTextW = fm.horizontalAdvance(strMeasured);
    if (nTextW > rc.width())
    {
        const int nAlign = HasFlag(CAPTION_LEFT) ? Qt::AlignLeft : Qt::AlignHCenter;
        auto drawCentred = [&](const QSize& block, const QString& str, int nFlags)
        {
            const QRect rcBlock(rc.left() + (rc.width() - block.width() - 1) / 2,
                                rc.top() + (rc.height() - block.height() - 1) / 2, block.width(),
                                block.height());
            dc.drawText(rcBlock, nFlags | nAlign | nMnemonic, str);
        };
        if (HasFlag(WRAP_CAPTION))
        {
            const QRect block =
                fm.boundingRect(QRect(0, 0, rc.width(), 10000), Qt::TextWordWrap | nAlign, strMeasured);
            if (block.width() <= rc.width() && block.height() <= rc.height())
            {
                drawCentred(block.size(), strText, Qt::TextWordWrap);
                dc.restore();
                return;
            }
        }
        if (HasFlag(ELLIPSIS_CAPTION))
        {
            const QString strElided = fm.elidedText(strMeasured, Qt::ElideRight, rc.width());
            const QSize block(fm.horizontalAdvance(strElided), fm.height());
            if (!(block.width() > rc.width() && block.height() > rc.height()))
            {
                // The elided text loses its mnemonic mark, as the cut may fall before it.
                drawCentred(block, strElided, 0);
                dc.restore();
                return;
            }
        }
    }
    const int y = rc.top() + (rc.height() - fm.height() - 1) / 2;
    QRect rcText;
    if (HasFlag(CAPTION_LEFT))
    {
        rcText = QRect(rc.left(), y, rc.width(), fm.height());
    }
    else
    {
        rcText = QRect(rc.left() + (rc.width() - nTextW - 1) / 2, y, nTextW, fm.height());
    }
    dc.drawText(rcText, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | nMnemonic,
                strText);
    dc.restore();
}

void CXFlat::DrawOverlay(QPainter& dc, const QRect& rc, unsigned nState)
{
    if (((IsCheckMode() || IsRadioMode()) && HasFlag(CHECK_GLYPH)) || HasFlag(COMBO_MODE))
    {
        return;
    }
    if (HasFlag(DROP_ARROW) && rc.width() < 2 * rc.height())
    {
        DrawDropCorner(m_pOwner, &dc, rc, nState);
    }
}
