#include "ui/framework/colour/ColourViews.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/controls/XStyle.h"

namespace
{
CColor FromHsv(double h, double s, double v, uint8_t nAlpha)
{
    CColor clr;
    clr.m_nAlpha = nAlpha;
    clr.SetHsv(std::fmod(std::max(0.0, h), 360.0), std::clamp(s, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
    return clr;
}

uint8_t Channel(double t)
{
    return uint8_t(std::clamp(int(std::lround(t * 255)), 0, 255));
}

CColor WithHsvCache(const CColor& clr)
{
    CColor c = clr;
    if (c.IsHsvOff())
    {
        c.UpdateHsv();
    }
    return c;
}
} // namespace

CColor ColourInField(int nMode, const CColor& base, double x, double y)
{
    const CColor b = WithHsvCache(base);
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);
    switch (nMode)
    {
    case MODE_RED:
        return CColor(b.m_nRed, Channel(y), Channel(x), b.m_nAlpha);
    case MODE_GREEN:
        return CColor(Channel(y), b.m_nGreen, Channel(x), b.m_nAlpha);
    case MODE_BLUE:
        return CColor(Channel(x), Channel(y), b.m_nBlue, b.m_nAlpha);
    case MODE_HUE:
        return FromHsv(b.m_dHue, x, y, b.m_nAlpha);
    case MODE_SATURATION:
        return FromHsv(x * 359.999, b.m_dSaturation, y, b.m_nAlpha);
    default:
        return FromHsv(x * 359.999, y, b.m_dValue, b.m_nAlpha);
    }
}

void FieldPosition(int nMode, const CColor& clr, double* pX, double* pY)
{
    const CColor c = WithHsvCache(clr);
    switch (nMode)
    {
    case MODE_RED:
        *pX = c.m_nBlue / 255.0, *pY = c.m_nGreen / 255.0;
        break;
    case MODE_GREEN:
        *pX = c.m_nBlue / 255.0, *pY = c.m_nRed / 255.0;
        break;
    case MODE_BLUE:
        *pX = c.m_nRed / 255.0, *pY = c.m_nGreen / 255.0;
        break;
    case MODE_HUE:
        *pX = c.m_dSaturation, *pY = c.m_dValue;
        break;
    case MODE_SATURATION:
        *pX = c.m_dHue / 360.0, *pY = c.m_dValue;
        break;
    default:
        *pX = c.m_dHue / 360.0, *pY = c.m_dSaturation;
        break;
    }
}

CColor ColourOnSlider(int nMode, const CColor& base, double t)
{
    const CColor b = WithHsvCache(base);
    t = std::clamp(t, 0.0, 1.0);
    switch (nMode)
    {
    case MODE_RED:
        return CColor(Channel(t), b.m_nGreen, b.m_nBlue, b.m_nAlpha);
    case MODE_GREEN:
        return CColor(b.m_nRed, Channel(t), b.m_nBlue, b.m_nAlpha);
    case MODE_BLUE:
        return CColor(b.m_nRed, b.m_nGreen, Channel(t), b.m_nAlpha);
    case MODE_HUE:
        return FromHsv(t * 359.999, b.m_dSaturation, b.m_dValue, b.m_nAlpha);
    case MODE_SATURATION:
        return FromHsv(b.m_dHue, t, b.m_dValue, b.m_nAlpha);
    default:
        return FromHsv(b.m_dHue, b.m_dSaturation, t, b.m_nAlpha);
    }
}

double SliderPosition(int nMode, const CColor& clr)
{
    const CColor c = WithHsvCache(clr);
    switch (nMode)
    {
    case MODE_RED:
        return c.m_nRed / 255.0;
    case MODE_GREEN:
        return c.m_nGreen / 255.0;
    case MODE_BLUE:
        return c.m_nBlue / 255.0;
    case MODE_HUE:
        return c.m_dHue / 360.0;
    case MODE_SATURATION:
        return c.m_dSaturation;
    default:
        return c.m_dValue;
    }
}

// ---- CColourChannelView ----

void CColourChannelView::SetMode(int nMode)
{
    m_nMode = std::clamp(nMode, 0, 5);
    update();
}

void CColourChannelView::SetColor(const CColor& clr)
{
    m_color = clr;
    update();
}

void CColourChannelView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The second press moves the colour as a single press would, then the double click chooses it.
    mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
    {
        Q_EMIT DoubleClicked();
    }
}

// ---- CColourField ----

CColourField::CColourField(QWidget* pParent)
    : CColourChannelView(pParent)
{
    setMinimumSize(64, 64);
}

void CColourField::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QRect rc = Deflated(rect(), 1);
    QImage img(rc.size(), QImage::Format_RGB32);
    const int w = std::max(1, img.width() - 1), h = std::max(1, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
        {
            const CColor c = ColourInField(m_nMode, m_color, double(x) / w, 1.0 - double(y) / h);
            pLine[x] = qRgb(c.m_nRed, c.m_nGreen, c.m_nBlue);
        }
    }
    dc.drawImage(rc.topLeft(), img);
    dc.setPen(GetSysColor(COLOR_BTNSHADOW));
    dc.drawRect(rect().adjusted(0, 0, -1, -1));
    double fx = 0, fy = 0;
    FieldPosition(m_nMode, m_color, &fx, &fy);
    const QPoint pt(rc.left() + int(fx * w), rc.top() + int((1.0 - fy) * h));
    dc.setPen(m_color.m_dValue > 0.6 ? Qt::black : Qt::white);
    dc.setBrush(Qt::NoBrush);
    dc.drawEllipse(pt, 4, 4);
}

void CColourField::PickAt(const QPoint& pt)
{
    const QRect rc = Deflated(rect(), 1);
    const double x = double(pt.x() - rc.left()) / std::max(1, rc.width() - 1);
    const double y = 1.0 - double(pt.y() - rc.top()) / std::max(1, rc.height() - 1);
    m_color = ColourInField(m_nMode, m_color, x, y);
    update();
    Q_EMIT ColourMoved(m_color);
}

void CColourField::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        PickAt(pEvent->position().toPoint());
    }
}

void CColourField::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (pEvent->buttons() & Qt::LeftButton)
    {
        PickAt(pEvent->position().toPoint());
    }
}

// ---- CColourSlider ----

CColourSlider::CColourSlider(QWidget* pParent)
    : CColourChannelView(pParent)
{
    setMinimumSize(32, 64);
    setFocusPolicy(Qt::StrongFocus);
}

QRect CColourSlider::GetBar() const
{
    // Room for the 12 x 10 arrows at each side and half an arrow above and below.
    return RectLTRB(12, 5, width() - 12, height() - 6);
}

void CColourSlider::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QRect rcBar = GetBar();
    const int h = std::max(1, rcBar.height() - 1);
    for (int y = 0; y < rcBar.height(); ++y)
    {
        const CColor c = ColourOnSlider(m_nMode, m_color, 1.0 - double(y) / h);
        dc.fillRect(QRect(rcBar.left(), rcBar.top() + y, rcBar.width(), 1),
                    QColor(c.m_nRed, c.m_nGreen, c.m_nBlue));
    }
    dc.setPen(GetSysColor(COLOR_BTNSHADOW));
    dc.drawRect(rcBar.adjusted(-1, -1, 0, 0));
    const int y = rcBar.top() + int((1.0 - SliderPosition(m_nMode, m_color)) * h);
    const unsigned nState = isEnabled() ? 0 : ODS_DISABLED;
    DrawArrowRight(&dc, QRect(0, y - 6, 10, 12), nState);
    DrawArrowLeft(&dc, QRect(width() - 10, y - 6, 10, 12), nState);
}

void CColourSlider::PickAt(int y)
{
    const QRect rcBar = GetBar();
    m_color =
        ColourOnSlider(m_nMode, m_color, 1.0 - double(y - rcBar.top()) / std::max(1, rcBar.height() - 1));
    update();
    Q_EMIT ColourMoved(m_color);
}

void CColourSlider::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        PickAt(pEvent->position().toPoint().y());
    }
}

void CColourSlider::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (pEvent->buttons() & Qt::LeftButton)
    {
        PickAt(pEvent->position().toPoint().y());
    }
}

void CColourSlider::keyPressEvent(QKeyEvent* pEvent)
{
    const double dStep = (m_nMode <= MODE_BLUE) ? 1.0 / 255 : (m_nMode == MODE_HUE ? 1.0 / 360 : 0.01);
    double t = SliderPosition(m_nMode, m_color);
    if (pEvent->key() == Qt::Key_Up)
    {
        t += dStep;
    }
    else if (pEvent->key() == Qt::Key_Down)
    {
        t -= dStep;
    }
    else
    {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    m_color = ColourOnSlider(m_nMode, m_color, t);
    update();
    Q_EMIT ColourMoved(m_color);
}
