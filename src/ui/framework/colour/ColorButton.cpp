#include "ui/framework/colour/ColorButton.h"

#include <cmath>

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourPickerDialog.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/controls/XStyle.h"

int MulDiv(int a, int b, int c)
{
    if (c == 0)
    {
        return -1;
    }
    const long long n = (long long)a * b;
    const long long q = (std::llabs(n) + std::llabs((long long)c) / 2) / std::llabs((long long)c);
    return int(((n < 0) != (c < 0)) ? -q : q);
}

QString ColourHexText(const CColor& clr)
{
    return QStringLiteral("%1%2%3")
        .arg(clr.m_nRed, 2, 16, QLatin1Char('0'))
        .arg(clr.m_nGreen, 2, 16, QLatin1Char('0'))
        .arg(clr.m_nBlue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

int AlphaPercent(int nAlpha)
{
    return MulDiv(nAlpha, 100, 255);
}

namespace
{
// A linked edit the user is typing in is left alone; the others get a text only when it differs.
void SetLinkText(QWidget* pWnd, const QString& str)
{
    if (!pWnd || pWnd->hasFocus())
    {
        return;
    }
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWnd))
    {
        if (pEdit->text() != str)
        {
            pEdit->setText(str);
        }
    }
    else if (auto* pCombo = qobject_cast<QComboBox*>(pWnd))
    {
        if (pCombo->currentText() != str)
        {
            pCombo->setEditText(str);
        }
    }
}

void DrawSunkenFrame(QPainter& dc, QRect& rc)
{
    dc.fillRect(QRect(rc.left(), rc.top(), rc.width(), 1), GetSysColor(COLOR_BTNSHADOW));
    dc.fillRect(QRect(rc.left(), rc.top(), 1, rc.height()), GetSysColor(COLOR_BTNSHADOW));
    dc.fillRect(QRect(rc.left(), rc.bottom(), rc.width(), 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.fillRect(QRect(rc.right(), rc.top(), 1, rc.height()), GetSysColor(COLOR_BTNHIGHLIGHT));
    rc = Deflated(rc, 1);
}

QColor ToQColor(const CColor& clr)
{
    return QColor(clr.m_nRed, clr.m_nGreen, clr.m_nBlue);
}
} // namespace

// ---- XColorButton ----

XColorButton::XColorButton(QWidget* pParent)
    : CFlatButton(pParent)
{
}

void XColorButton::SetColor(const CColor& clr)
{
    if (clr == m_color)
    {
        return;
    }
    m_color = clr;
    UpdateLinks();
    repaint();
}

void XColorButton::SetColorRef(uint32_t nColorRef, int nAlpha)
{
    if (!m_bUseNamedColours)
    {
        nColorRef = SnapToWebSafe(nColorRef);
    }
    if (m_color.GetColorRef() == nColorRef && m_color.m_nAlpha == nAlpha)
    {
        return;
    }
    CColor clr(nColorRef, uint8_t(std::clamp(nAlpha, 0, 255)));
    m_color = clr;
    UpdateLinks();
    repaint();
}

void XColorButton::SetAlpha(int nAlpha)
{
    if (m_color.m_nAlpha == nAlpha)
    {
        return;
    }
    m_color.m_nAlpha = uint8_t(std::clamp(nAlpha, 0, 255));
    SetLinkText(m_pAlpha, QString::number(AlphaPercent(m_color.m_nAlpha)));
    repaint();
}

void XColorButton::SetUseNamedColours(bool b)
{
    m_bUseNamedColours = b;
    SetColorRef(m_color.GetColorRef(), m_color.m_nAlpha);
    update();
}

void XColorButton::SetInitialColor(const CColor& clr)
{
    m_initial = clr;
    update();
}

void XColorButton::SetShowInitial(bool b)
{
    m_bShowInitial = b;
    update();
}

void XColorButton::SetLinkedHexEdit(QLineEdit* pHex)
{
    m_pHex = pHex;
    UpdateLinks();
}

void XColorButton::SetLinkedRgbEdits(QLineEdit* pRed, QLineEdit* pGreen, QLineEdit* pBlue, QLineEdit* pWebHex,
                                     QWidget* pAlpha)
{
    m_pRed = pRed;
    m_pGreen = pGreen;
    m_pBlue = pBlue;
    m_pWebHex = pWebHex;
    m_pAlpha = pAlpha;
    UpdateLinks();
}

void XColorButton::SetLinkedHsvEdits(QLineEdit* pHue, QLineEdit* pSaturation, QLineEdit* pValue)
{
    m_pHue = pHue;
    m_pSaturation = pSaturation;
    m_pValue = pValue;
    UpdateLinks();
}

void XColorButton::UpdateLinks()
{
    const QString strHex = ColourHexText(m_color);
    if (m_pHex)
    {
        // The hex edit is rewritten even while focused, its text then selected whole.
        m_pHex->setText(strHex);
        if (m_pHex->hasFocus())
        {
            m_pHex->selectAll();
        }
    }
    SetLinkText(m_pRed, QString::number(m_color.m_nRed));
    SetLinkText(m_pGreen, QString::number(m_color.m_nGreen));
    SetLinkText(m_pBlue, QString::number(m_color.m_nBlue));
    SetLinkText(m_pWebHex, strHex);
    SetLinkText(m_pAlpha, QString::number(AlphaPercent(m_color.m_nAlpha)));
    CColor hsv = m_color;
    if (hsv.IsHsvOff())
    {
        hsv.UpdateHsv();
    }
    SetLinkText(m_pHue, QString::number(std::lround(hsv.m_dHue)));
    SetLinkText(m_pSaturation, QString::number(std::lround(hsv.m_dSaturation * 100)));
    SetLinkText(m_pValue, QString::number(std::lround(hsv.m_dValue * 100)));
}

bool XColorButton::SplitCaption(QRect& rc, QRect& rcSwatch) const
{
    if (!GetWindowText().isEmpty() && rc.width() >= 2 * rc.height())
    {
        rcSwatch = QRect(RightOf(rc) - rc.height(), rc.top(), rc.height(), rc.height());
        rc.setRight(rcSwatch.left() - 1);
        return true;
    }
    rcSwatch = rc;
    return false;
}

void XColorButton::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    QRect rcSwatch;
    if (SplitCaption(rc, rcSwatch))
    {
        CFlatButton::DrawContent(dc, rc, nState);
    }
    if (nState & (ODS_SELECTED | ODS_CHECKED))
    {
        rcSwatch.translate(-1, -1);
    }
    DrawSunkenFrame(dc, rcSwatch);
    if (m_bShowInitial)
    {
        const QRect rcLeft(rcSwatch.left(), rcSwatch.top(), rcSwatch.width() / 2, rcSwatch.height());
        DrawColorSwatch(&dc, rcLeft, ToQColor(m_initial), m_initial.m_nAlpha, true);
        rcSwatch.setLeft(RightOf(rcLeft));
    }
    DrawColorSwatch(&dc, rcSwatch, ToQColor(m_color), m_color.m_nAlpha, true);
}

void XColorButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (m_bShowInitial && pEvent->button() == Qt::LeftButton)
    {
        const QRect rc = Deflated(rect(), 2);
        const QRect rcLeft(rc.left(), rc.top(), rc.width() / 2, rc.height());
        if (rcLeft.contains(pEvent->position().toPoint()))
        {
            SetColor(m_initial);
        }
    }
    CFlatButton::mousePressEvent(pEvent);
}

// ---- CColorButtonWithDropdown ----

CColorButtonWithDropdown::CColorButtonWithDropdown(bool bAlphaEnabled, bool bUseNamedColours,
                                                   QWidget* pParent)
    : XColorButton(pParent)
    , m_bAlphaEnabled(bAlphaEnabled)
{
    SetFlat(false);
    SetDropdown(true);
    SetUseNamedColours(bUseNamedColours);
}

void CColorButtonWithDropdown::OnMoreColors()
{
    ModalColourPickerDialog dlg(m_color, this);
    // The chooser opens at its button, below it or, where the screen ends, above it, not in the middle
    // of the window the button is in.
    dlg.PlaceUnderAnchorWindow(true);
    dlg.SetAlphaEnabled(m_bAlphaEnabled);
    dlg.SetUseNamedColours(m_bUseNamedColours);
    if (dlg.exec() != QDialog::Accepted)
    {
        return;
    }
    SetColor(dlg.GetColor());
    update();
    Q_EMIT ColorChosen();
    // Sent, not posted: the parent reads the new colour before anything else happens.
    Q_EMIT Command(GetDlgCtrlID(this), BN_CLICKED);
}

// ---- CColorMenuButton ----

CColorMenuButton::CColorMenuButton(bool bAlphaEnabled, bool bUseNamedColours, QWidget* pParent)
    : CColorButtonWithDropdown(bAlphaEnabled, bUseNamedColours, pParent)
{
    SetDropArrow(false);
    if (CXStyle::IsThemeActive())
    {
        SetToggle(true);
    }
}

void CColorMenuButton::SetShowWhenDisabled(bool b)
{
    if (b != m_bShowWhenDisabled)
    {
        m_bShowWhenDisabled = b;
        update();
    }
}

void CColorMenuButton::DrawFrame(QPainter& dc, QRect& rc, unsigned nState)
{
    // The frame always looks enabled; the swatch shows the disabled state.
    CColorButtonWithDropdown::DrawFrame(dc, rc, nState & ~ODS_DISABLED);
}

void CColorMenuButton::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    QRect rcSwatch;
    if (SplitCaption(rc, rcSwatch))
    {
        CFlatButton::DrawContent(dc, rc, nState);
    }
    rcSwatch = HasFlag(TOGGLE_LOOK) ? Deflated(rcSwatch, 1) : Deflated(rcSwatch, -1);
    DrawSunkenFrame(dc, rcSwatch);
    const bool bDisabled = nState & ODS_DISABLED;
    if (m_color.IsHsvOff())
    {
        // No colour: white with a dash mark.
        dc.fillRect(rcSwatch, Qt::white);
        dc.setPen(GetSysColor(COLOR_WINDOWTEXT));
        dc.drawText(rcSwatch, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QStringLiteral("---"));
    }
    else if (bDisabled && !m_bShowWhenDisabled)
    {
        dc.fillRect(rcSwatch, GetSysColor(COLOR_BTNFACE));
    }
    else
    {
        DrawColorSwatch(&dc, rcSwatch, ToQColor(m_color), m_bAlphaEnabled ? m_color.m_nAlpha : 255, true);
    }
    if (!bDisabled)
    {
        DrawDropCorner(nullptr, &dc, rcSwatch.translated(-1, -1), nState);
        rcSwatch = Deflated(rcSwatch, 1);
    }
}

void CColorMenuButton::OpenDropdown()
{
    CColorMenuDlg dlg(this, m_bAlphaEnabled, m_bUseNamedColours);
    dlg.SetColor(m_color.GetColorRef(), m_color.m_nAlpha);
    const int nResult = dlg.exec();
    if (nResult == QDialog::Accepted)
    {
        CColor clr(dlg.GetColorRef(), uint8_t(std::clamp(MulDiv(dlg.GetAlphaPercent(), 255, 100), 0, 255)));
        SetColor(clr);
        repaint();
        Q_EMIT ColorChosen();
    }
    else if (nResult == CColorButtonWithDropdown::ID_MORE_COLORS)
    {
        QPointer<CColorMenuButton> pAlive(this);
        QMetaObject::invokeMethod(
            this,
            [pAlive]
            {
                if (pAlive)
                {
                    pAlive->OnMoreColors();
                }
            },
            Qt::QueuedConnection);
    }
}

// ---- Data exchange ----

void DDX_ColorMenuButton(bool bSave, XColorButton& button, CColor& clr)
{
    if (bSave)
    {
        clr = button.GetColor();
    }
    else if (clr != button.GetColor())
    {
        button.SetColor(clr);
    }
}

void DDX_ColorMenuButtonRGB(bool bSave, XColorButton& button, uint32_t& nColorRef)
{
    if (bSave)
    {
        nColorRef = button.GetColor().GetColorRef();
    }
    else if ((nColorRef & 0xFFFFFF) != button.GetColor().GetColorRef())
    {
        button.SetColorRef(nColorRef, button.GetColor().m_nAlpha);
    }
}
