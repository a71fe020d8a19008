#include "ui/framework/controls/TipWnd.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "text/GlyphCache.h"
#include "ui/framework/controls/MemDC.h"

CTipWnd::CTipWnd(QWidget* pOwner)
    : QWidget(pOwner,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
}

const QString& CTipWnd::SampleText()
{
    static const QString s_strSample = QStringLiteral("ABCDEFGHIJ abcdefghij 0123456789");
    return s_strSample;
}

QPoint CTipWnd::PlaceInWorkArea(const QSize& size, int xAlternative, int x, int y, const QRect& rcWork)
{
    const int xEnd = rcWork.x() + rcWork.width();
    const int yEnd = rcWork.y() + rcWork.height();
    if (x + size.width() > xEnd)
    {
        x = xAlternative - size.width();
    }
    if (y + size.height() > yEnd)
    {
        y = yEnd - size.height();
    }
    return QPoint(x, y);
}

void CTipWnd::ShowFontSample(int xAlternative, int x, int y, const QString& strFace)
{
    if (strFace == m_strFace)
    {
        return;
    }
    m_strFace = strFace;
    // "_sans" and the other device-font names preview in the face the player draws them with.
    m_font = QFont(MapDeviceFontName(strFace));
    m_font.setPixelSize(kSampleHeight);
    m_font.setWeight(QFont::Normal);
    m_font.setItalic(false);
    m_font.setStyleStrategy(QFont::PreferQuality);
    m_strText = SampleText();
    const QFontMetrics metrics(m_font);
    const QSize size(metrics.horizontalAdvance(m_strText) + 2 * kMargin, metrics.height() + 2 * kMargin);
    QRect rcWork;
    if (const QScreen* pScreen = QGuiApplication::screenAt(QPoint(x, y)))
    {
        rcWork = pScreen->availableGeometry();
    }
    else
    {
        GetMonitorWorkArea(&rcWork);
    }
    setGeometry(QRect(PlaceInWorkArea(size, xAlternative, x, y, rcWork), size));
    show();
    raise();
    repaint();
}

void CTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setFont(m_font);
    p.drawText(QPoint(kMargin, kMargin + QFontMetrics(m_font).ascent()), m_strText);
    // The thin frame of a popup window.
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
