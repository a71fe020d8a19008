#include "ui/framework/controls/XStyle.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace
{
bool s_bThemesActive = true;

QStyle* StyleOf(QWidget* pOwner)
{
    return pOwner ? pOwner->style() : QApplication::style();
}

// ---- Classic frame controls ----
void DrawEdge3D(QPainter* p, const QRect& rc, bool bSunken)
{
    const QColor clrLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const QColor clrDark = GetSysColor(COLOR_BTNSHADOW);
    const QColor clrOuter = bSunken ? clrDark : GetSysColor(COLOR_WINDOWFRAME);
    const int l = rc.left(), t = rc.top(), r = rc.right(), b = rc.bottom();
    p->setPen(bSunken ? clrOuter : clrLight);
    p->drawLine(l, t, r - 1, t);
    p->drawLine(l, t, l, b - 1);
    p->setPen(bSunken ? clrLight : clrOuter);
    p->drawLine(l, b, r, b);
    p->drawLine(r, t, r, b);
    if (!bSunken)
    {
        p->setPen(clrDark);
        p->drawLine(l + 1, b - 1, r - 1, b - 1);
        p->drawLine(r - 1, t + 1, r - 1, b - 1);
    }
}

void DrawCheckMark(QPainter* p, const QRect& box, const QColor& clr)
{
    p->setPen(clr);
    const int x = box.left() + 3, y = box.top() + 5;
    for (int i = 0; i < 7; ++i)
    {
        const int dy = i < 3 ? i : 4 - i + 2;
        p->drawLine(x + i, y + dy, x + i, y + dy + 2);
    }
}

void DrawFrameControl(QPainter* p, const QRect& rc, unsigned nType, unsigned nState)
{
    const bool bInactive = nState & DFCS_INACTIVE;
    if (nType == DFC_SCROLL)
    {
        p->fillRect(rc, GetSysColor(COLOR_BTNFACE));
        DrawEdge3D(p, rc, nState & DFCS_PUSHED);
        const QRect box(rc.center().x() - 3, rc.center().y() - 2, 7, 7);
        DrawArrowDown(p, box, bInactive ? ODS_DISABLED : 0);
        return;
    }
    if ((nState & 0x1F) == DFCS_BUTTONPUSH)
    {
        p->fillRect(rc, GetSysColor(COLOR_BTNFACE));
        DrawEdge3D(p, rc, nState & (DFCS_PUSHED | DFCS_CHECKED));
        return;
    }
    const QRect box(rc.left(), rc.top() + (rc.height() - 13) / 2, 13, 13);
    const QColor clrFill =
        (bInactive || (nState & DFCS_PUSHED)) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    const QColor clrMark = bInactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    p->save();
    if ((nState & 0x1F) == DFCS_BUTTONRADIO)
    {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(GetSysColor(COLOR_BTNSHADOW));
        p->setBrush(clrFill);
        p->drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        if (nState & DFCS_CHECKED)
        {
            p->setPen(Qt::NoPen);
            p->setBrush(clrMark);
            p->drawEllipse(QRectF(box).adjusted(4, 4, -4, -4));
        }
    }
    else
    {
        p->fillRect(box, clrFill);
        DrawEdge3D(p, box, true);
        if (nState & DFCS_CHECKED)
        {
            DrawCheckMark(p, box, clrMark);
        }
        else if (nState & DFCS_BUTTON3STATE)
        {
            p->fillRect(box.adjusted(3, 3, -3, -3), GetSysColor(COLOR_GRAYTEXT));
        }
    }
    p->restore();
}

unsigned GlyphFrameState(int nState, bool bMixedAllowed)
{
    unsigned n = 0;
    int nBase = nState;
    if (bMixedAllowed && nState >= 9 && nState <= 12)
    {
        n |= DFCS_BUTTON3STATE;
        nBase = nState - 8;
    }
    else if (nState >= 5 && nState <= 8)
    {
        n |= DFCS_CHECKED;
        nBase = nState - 4;
    }
    if (nBase == 2)
    {
        n |= DFCS_HOT;
    }
    else if (nBase == 3)
    {
        n |= DFCS_PUSHED;
    }
    else if (nBase == 4)
    {
        n |= DFCS_INACTIVE;
    }
    return n;
}
} // namespace

QColor GetSysColor(ESysColor nColor)
{
    const QPalette pal = QApplication::palette();
    switch (nColor)
    {
    case COLOR_WINDOW:
        return pal.color(QPalette::Base);
    case COLOR_WINDOWFRAME:
        return pal.color(QPalette::Shadow);
    case COLOR_BTNFACE:
        return pal.color(QPalette::Button);
    case COLOR_BTNSHADOW:
        return pal.color(QPalette::Dark);
    case COLOR_BTNHIGHLIGHT:
        return pal.color(QPalette::Light);
    case COLOR_BTNTEXT:
        return pal.color(QPalette::ButtonText);
    case COLOR_GRAYTEXT:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case COLOR_HIGHLIGHT:
        return pal.color(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT:
        return pal.color(QPalette::HighlightedText);
    case COLOR_WINDOWTEXT:
        return pal.color(QPalette::WindowText);
    case COLOR_INACTIVECAPTION:
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case COLOR_GRADIENTINACTIVECAPTION:
        return pal.color(QPalette::Midlight);
    case COLOR_CAPTIONTEXT:
        return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    }
    return {};
}

// ---- CXStyle ----

CXStyle::CXStyle(QWidget* pOwner, EClass nClass)
    : m_pOwner(pOwner)
    , m_nClass(nClass)
    , m_bThemed(s_bThemesActive)
{
}

void CXStyle::SetThemesActive(bool bActive)
{
    s_bThemesActive = bActive;
}

bool CXStyle::IsThemeActive()
{
    return s_bThemesActive;
}

void CXStyle::DrawBackground(QPainter* pDC, int nState, QRect* pRect)
{
    if (!m_bThemed)
    {
        DrawFallback(pDC, GetPartId(), nState, pRect, pRect);
        return;
    }
    DrawThemed(pDC, nState, pRect);
}

void CXStyle::DrawFallback(QPainter* pDC, int nPart, int nState, QRect* pRect, QRect* pContent)
{
    unsigned nType = 0, nFrameState = 0;
    QRect rc = *pRect;
    if (GetFrameControl(pDC, nPart, nState, &rc, &nType, &nFrameState) != 0)
    {
        return;
    }
    if (pContent)
    {
        nFrameState |= DFCS_ADJUSTRECT;
    }
    if (nType != 0)
    {
        DrawFrameControl(pDC, rc, nType, nFrameState);
        if (nFrameState & DFCS_ADJUSTRECT)
        {
            rc = Deflated(rc, 2);
        }
    }
    if (pContent)
    {
        *pContent = rc;
        if (nPart == 2 || nPart == 3)
        {
            pContent->setLeft(pContent->left() + 15);
        }
    }
}

int CXStyle::GetFrameControl(QPainter*, int, int, QRect*, unsigned* pType, unsigned* pFrameState)
{
    *pType = 0;
    *pFrameState = 0;
    return E_FAIL;
}

// ---- Buttons ----

int CXButtonStyle::GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                                   unsigned* pFrameState)
{
    *pType = DFC_BUTTON;
    switch (nPart)
    {
    case 1:
        *pFrameState = DFCS_BUTTONPUSH;
        if (nState == 2)
        {
            *pFrameState |= DFCS_HOT;
        }
        else if (nState == 3)
        {
            *pFrameState |= DFCS_PUSHED;
        }
        else if (nState == 4)
        {
            *pFrameState |= DFCS_INACTIVE;
        }
        else if (nState == 5)
        {
            // The default button carries a one-pixel window-frame ring outside its push frame.
            pDC->save();
            pDC->setPen(GetSysColor(COLOR_WINDOWFRAME));
            pDC->setBrush(Qt::NoBrush);
            pDC->drawRect(pRect->adjusted(0, 0, -1, -1));
            pDC->restore();
            *pRect = Deflated(*pRect, 1);
        }
        return 0;
    case 2:
        *pFrameState = DFCS_BUTTONRADIO | GlyphFrameState(nState, false);
        return 0;
    case 3:
        *pFrameState = DFCS_BUTTONCHECK | GlyphFrameState(nState, true);
        return 0;
    default:
        *pType = 0;
        *pFrameState = 0;
        return E_FAIL;
    }
}

void CXButtonStyle::DrawThemed(QPainter* pDC, int nState, QRect* pRect)
{
    QStyle* pStyle = StyleOf(m_pOwner);
    const int nPart = GetPartId();
    if (nPart == 1)
    {
        QStyleOptionButton opt;
        opt.rect = *pRect;
        opt.state = QStyle::State_Raised;
        if (nState != 4)
        {
            opt.state |= QStyle::State_Enabled;
        }
        if (nState == 2)
        {
            opt.state |= QStyle::State_MouseOver;
        }
        if (nState == 3)
        {
            opt.state = (opt.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
        }
        if (nState == 5)
        {
            opt.features |= QStyleOptionButton::DefaultButton;
        }
        pStyle->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, pDC, m_pOwner);
        *pRect = Deflated(*pRect, 3);
        return;
    }
    const unsigned nFrame = GlyphFrameState(nState, nPart == 3);
    QStyleOptionButton opt;
    opt.rect = QRect(pRect->left(), pRect->top() + (pRect->height() - 13) / 2, 13, 13);
    opt.state = QStyle::State_None;
    if (!(nFrame & DFCS_INACTIVE))
    {
        opt.state |= QStyle::State_Enabled;
    }
    if (nFrame & DFCS_HOT)
    {
        opt.state |= QStyle::State_MouseOver;
    }
    if (nFrame & DFCS_PUSHED)
    {
        opt.state |= QStyle::State_Sunken;
    }
    opt.state |= (nFrame & DFCS_CHECKED)        ? QStyle::State_On
                 : (nFrame & DFCS_BUTTON3STATE) ? QStyle::State_NoChange
                                                : QStyle::State_Off;
    pStyle->drawPrimitive(nPart == 3 ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton, &opt,
                          pDC, m_pOwner);
    pRect->setLeft(pRect->left() + 15);
}

// ---- Toolbar buttons ----

int CXToolbarStyle::GetFrameControl(QPainter*, int nPart, int nState, QRect* pRect, unsigned* pType,
                                    unsigned* pFrameState)
{
    *pType = 0;
    *pFrameState = 0;
    if (nPart != 1 && nPart != 2)
    {
        return E_FAIL;
    }
    switch (nState)
    {
    case 1:
        // A flat toolbar button at rest draws nothing but keeps the frame's room.
        *pRect = Deflated(*pRect, 2);
        return 0;
    case 2:
        *pFrameState = DFCS_BUTTONPUSH | DFCS_HOT;
        break;
    case 3:
        *pFrameState = DFCS_BUTTONPUSH | DFCS_PUSHED;
        break;
    case 5:
        *pFrameState = DFCS_BUTTONPUSH | DFCS_CHECKED;
        break;
    case 6:
        *pFrameState = DFCS_BUTTONPUSH | DFCS_CHECKED | DFCS_HOT;
        break;
    default:
        return 0;
    }
    *pType = DFC_BUTTON;
    return 0;
}

void CXToolbarStyle::DrawThemed(QPainter* pDC, int nState, QRect* pRect)
{
    QStyleOptionToolButton opt;
    opt.rect = *pRect;
    opt.state = QStyle::State_AutoRaise;
    if (nState != 4)
    {
        opt.state |= QStyle::State_Enabled;
    }
    if (nState == 2 || nState == 6)
    {
        opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    }
    if (nState == 3)
    {
        opt.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    }
    if (nState == 5 || nState == 6)
    {
        opt.state |= QStyle::State_On | QStyle::State_Sunken;
    }
    if (nState != 1 && nState != 4)
    {
        StyleOf(m_pOwner)->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, pDC, m_pOwner);
    }
    *pRect = Deflated(*pRect, 2);
}

// ---- Combo box drop-down button ----

int CXComboboxStyle::GetFrameControl(QPainter*, int nPart, int nState, QRect*, unsigned* pType,
                                     unsigned* pFrameState)
{
    *pType = 0;
    *pFrameState = 0;
    if (nPart != 1)
    {
        return E_FAIL;
    }
    *pType = DFC_SCROLL;
    *pFrameState = DFCS_SCROLLDOWN;
    if (nState == 2)
    {
        *pFrameState |= DFCS_HOT;
    }
    else if (nState == 3)
    {
        *pFrameState |= DFCS_PUSHED;
    }
    else if (nState == 4)
    {
        *pFrameState |= DFCS_INACTIVE;
    }
    return 0;
}

void CXComboboxStyle::DrawThemed(QPainter* pDC, int nState, QRect* pRect)
{
    QStyle* pStyle = StyleOf(m_pOwner);
    QStyleOptionButton opt;
    opt.rect = *pRect;
    opt.state = nState == 4 ? QStyle::State_None : QStyle::State_Enabled;
    if (nState == 2)
    {
        opt.state |= QStyle::State_MouseOver;
    }
    opt.state |= nState == 3 ? QStyle::State_Sunken : QStyle::State_Raised;
    pStyle->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, pDC, m_pOwner);
    QStyleOption arrow;
    arrow.rect = Deflated(*pRect, std::max(2, std::min(pRect->width(), pRect->height()) / 4));
    arrow.state = opt.state;
    arrow.palette = QApplication::palette();
    pStyle->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, pDC, m_pOwner);
    *pRect = Deflated(*pRect, 2);
}

// ---- Edit field ----

int CXEditStyle::GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                                 unsigned* pFrameState)
{
    *pType = 0;
    *pFrameState = 0;
    if (nPart != 1)
    {
        return E_FAIL;
    }
    pDC->save();
    pDC->setPen(GetSysColor(COLOR_WINDOWFRAME));
    pDC->setBrush(GetSysColor(nState == 4 ? COLOR_BTNFACE : COLOR_WINDOW));
    pDC->drawRect(pRect->adjusted(0, 0, -1, -1));
    pDC->restore();
    *pRect = Deflated(*pRect, 2);
    return 0;
}

void CXEditStyle::DrawThemed(QPainter* pDC, int nState, QRect* pRect)
{
    QStyleOptionFrame opt;
    opt.rect = *pRect;
    opt.state = QStyle::State_Sunken;
    if (nState != 4)
    {
        opt.state |= QStyle::State_Enabled;
    }
    opt.lineWidth = 1;
    opt.palette = QApplication::palette();
    pDC->fillRect(*pRect, GetSysColor(nState == 4 ? COLOR_BTNFACE : COLOR_WINDOW));
    StyleOf(m_pOwner)->drawPrimitive(QStyle::PE_FrameLineEdit, &opt, pDC, m_pOwner);
    *pRect = Deflated(*pRect, 2);
}

// ---- Looks ----

SLook GetButtonLook(unsigned nState, bool bFlat, bool bHot, bool bToggle)
{
    if (nState & ODS_FOCUS)
    {
        bHot = true;
    }
    if (bToggle && !bFlat)
    {
        // An unchecked raised toggle always shows its raised frame.
        bHot = !(nState & ODS_CHECKED);
    }
    SLook look;
    look.bPushStyle = !bFlat && !bToggle;
    if (nState & ODS_DEFAULT)
    {
        look.nState = bFlat ? 2 : 5;
    }
    if (bHot)
    {
        look.nState = 2;
    }
    if (nState & ODS_SELECTED)
    {
        look.nState = 3;
    }
    if (nState & ODS_CHECKED)
    {
        look.nState = look.bPushStyle ? 3 : (bHot ? 6 : 5);
    }
    else if (nState & ODS_DISABLED)
    {
        look.nState = 4;
    }
    return look;
}

int GetComboLookState(unsigned nState, bool bHot)
{
    int n = 1;
    if (bHot || (nState & ODS_FOCUS))
    {
        n = 2;
    }
    if (nState & ODS_SELECTED)
    {
        n = 3;
    }
    if (nState & ODS_DISABLED)
    {
        n = 4;
    }
    return n;
}

SLook GetSplitLook(unsigned nState, bool bFlat, bool bHot)
{
    SLook look;
    look.bPushStyle = !bFlat;
    bHot = bHot || (nState & ODS_FOCUS);
    if (bHot)
    {
        look.nState = 2;
    }
    if (bFlat)
    {
        if (nState & ODS_SELECTED)
        {
            look.nState = 3;
        }
        if (nState & ODS_CHECKED)
        {
            look.nState = bHot ? 6 : 5;
        }
    }
    else if (nState & (ODS_SELECTED | ODS_CHECKED))
    {
        look.nState = 3;
    }
    if (nState & ODS_DISABLED)
    {
        look.nState = 4;
    }
    return look;
}

int GetGlyphLookState(unsigned nState, bool bHot)
{
    if (nState & ODS_CHECKED)
    {
        return 4 + ((nState & ODS_DISABLED)          ? 4
                    : (nState & ODS_SELECTED)        ? 3
                    : (bHot || (nState & ODS_FOCUS)) ? 2
                                                     : 1);
    }
    if (nState & ODS_DISABLED)
    {
        return 4;
    }
    if (nState & ODS_SELECTED)
    {
        return 3;
    }
    return (bHot || (nState & ODS_FOCUS)) ? 2 : 1;
}

QRect GetGlyphRect(const QRect& rc)
{
    const int nCentre = (rc.top() + BottomOf(rc)) / 2;
    return RectLTRB(rc.left(), nCentre - 6, rc.left() + 13, nCentre + 7);
}

void DrawButtonLook(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bFlat, bool bHot,
                    bool bToggle)
{
    const SLook look = GetButtonLook(nState, bFlat, bHot, bToggle);
    if (look.bPushStyle)
    {
        CXPushButtonStyle(pOwner).DrawBackground(pDC, look.nState, pRect);
    }
    else
    {
        CXToolbarButtonStyle(pOwner).DrawBackground(pDC, look.nState, pRect);
    }
}

void DrawComboLook(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot)
{
    CXComboboxDropdownButtonStyle(pOwner).DrawBackground(pDC, GetComboLookState(nState, bHot), pRect);
}

void DrawSplitLook(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bFlat, bool bHot)
{
    const SLook look = GetSplitLook(nState, bFlat, bHot);
    if (look.bPushStyle)
    {
        CXDropdownButtonStyle(pOwner).DrawBackground(pDC, look.nState, pRect);
    }
    else
    {
        CXToolbarDropdownButtonStyle(pOwner).DrawBackground(pDC, look.nState, pRect);
    }
    const int nStrip = GetScrollBarWidth();
    pRect->setRight(pRect->right() - nStrip);
    const int nRight = RightOf(*pRect) + nStrip;
    const QRect box(nRight - (nStrip + 7) / 2, (pRect->top() + BottomOf(*pRect) - 7) / 2, 7, 7);
    DrawArrowDown(pDC, box, look.nState == 4 ? ODS_DISABLED : 0);
}

namespace
{
void DrawGlyph(CXButtonStyle&& style, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot)
{
    QRect box = GetGlyphRect(*pRect);
    style.DrawBackground(pDC, GetGlyphLookState(nState, bHot), &box);
    pRect->setLeft(box.left() + 2);
}
} // namespace

void DrawCheckGlyph(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot)
{
    DrawGlyph(CXCheckboxStyle(pOwner), pDC, pRect, nState, bHot);
}

void DrawRadioGlyph(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot)
{
    DrawGlyph(CXRadioboxStyle(pOwner), pDC, pRect, nState, bHot);
}

// ---- Arrows, drop corner, swatch ----

void DrawArrowDown(QPainter* pDC, const QRect& rc, unsigned nState)
{
    const int l = rc.left(), t = rc.top(), r = RightOf(rc), b = BottomOf(rc);
    const int n = std::min((r - l) / 2 + 1, b - t);
    const int y0 = (t + b - 1) / 2 - n / 2;
    const int cx = (l + r - 1) / 2;
    pDC->save();
    pDC->setPen(GetSysColor((nState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    for (int k = 0; k < n; ++k)
    {
        const int d = n - 1 - k;
        pDC->drawLine(cx - d, y0 + k, cx + d, y0 + k);
    }
    pDC->restore();
}

namespace
{
void DrawArrowSide(QPainter* pDC, const QRect& rc, unsigned nState, bool bRight)
{
    const int l = rc.left(), t = rc.top(), r = RightOf(rc), b = BottomOf(rc);
    const int n = std::min((b - t) / 2 + 1, r - l);
    const int x0 = (l + r - 1) / 2 - n / 2;
    const int cy = (t + b - 1) / 2;
    pDC->save();
    pDC->setPen(GetSysColor((nState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    for (int k = 0; k < n; ++k)
    {
        const int d = bRight ? n - 1 - k : k;
        pDC->drawLine(x0 + k, cy - d, x0 + k, cy + d);
    }
    pDC->restore();
}
} // namespace

void DrawArrowLeft(QPainter* pDC, const QRect& rc, unsigned nState)
{
    DrawArrowSide(pDC, rc, nState, false);
}

void DrawArrowRight(QPainter* pDC, const QRect& rc, unsigned nState)
{
    DrawArrowSide(pDC, rc, nState, true);
}

void DrawDropCorner(QWidget* pOwner, QPainter* pDC, const QRect& rc, unsigned nState, QColor clr)
{
    int r = RightOf(rc), b = BottomOf(rc);
    const bool bThemed = CXStyle::IsThemeActive();
    if (!bThemed && pOwner)
    {
        r = pOwner->rect().width() - 3;
        b = pOwner->rect().height() - 3;
    }
    if (!clr.isValid())
    {
        clr = GetSysColor((nState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    }
    pDC->save();
    pDC->setRenderHint(QPainter::Antialiasing, false);
    pDC->setPen(GetSysColor(bThemed ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    pDC->drawLine(r, b - 7, r - 8, b + 1);
    pDC->setPen(GetSysColor(COLOR_BTNFACE));
    const QPoint tri[] = {{r, b - 6}, {r, b}, {r - 6, b}, {r, b - 6}};
    pDC->drawPolyline(tri, 4);
    pDC->drawLine(r, b - 5, r - 5, b);
    pDC->setPen(clr);
    pDC->drawLine(r - 1, b - 3, r - 1, b - 1);
    pDC->drawLine(r - 2, b - 2, r - 2, b - 1);
    pDC->drawPoint(r - 3, b - 1);
    pDC->restore();
}

void DrawColorSwatch(QPainter* pDC, const QRect& rc, QColor clr, int nAlpha, bool bFillOpaque)
{
    clr.setAlpha(255);
    if (bFillOpaque)
    {
        pDC->fillRect(rc, clr);
    }
    if (nAlpha >= 255)
    {
        return;
    }
    const int nInset = std::max(1, std::min(rc.width() * 10 / 100, rc.height() * 10 / 100));
    const QRect inner = Deflated(rc, nInset);
    const double f = std::max(0, nAlpha) / 255.0;
    auto mix = [f](int c, int nOver) { return std::min(255, int((1 - f) * nOver + f * c + 0.5)); };
    pDC->fillRect(inner, QColor(mix(clr.red(), 255), mix(clr.green(), 255), mix(clr.blue(), 255)));
    // The hatch lines alone: every eighth row and column, as a cross-hatch brush draws them.
    pDC->fillRect(inner, QBrush(QColor(mix(clr.red(), 192), mix(clr.green(), 192), mix(clr.blue(), 192)),
                                Qt::CrossPattern));
}

int GetScrollBarWidth()
{
    static const int s_nWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return s_nWidth;
}
