#include "ui/framework/frame/VisualLook.h"

#include <algorithm>

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStyleFactory>
#include <QWidget>

#include "foundation/Profile.h"
#include "ui/framework/frame/LookStyle.h"

namespace
{
int s_nLook = visuallook::kProgramLook;

// The program's look and the kit's five: Office 2000, Office 2003, Visual Studio 2005, Windows XP and
// Office XP.
constexpr int kLooks[] = {visuallook::kProgramLook, 33359, 33360, 33361, 33362, 33363};
constexpr int kLineStepPercent = 111;
} // namespace

namespace visuallook
{
int GetApplicationLook()
{
    return s_nLook;
}

bool SetApplicationLook(int nLook)
{
    if (std::find(std::begin(kLooks), std::end(kLooks), nLook) == std::end(kLooks))
    {
        return false;
    }
    s_nLook = nLook;
    Profile::WriteInt(QStringLiteral("VisualManager"), QStringLiteral("ApplicationLook"), nLook);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        // The program's look draws over the platform's style; the other looks are the style's own.
        auto* pLook = qobject_cast<CLookStyle*>(QApplication::style());
        if (nLook == kProgramLook && !pLook)
        {
            QApplication::setStyle(new CLookStyle);
        }
        else if (nLook != kProgramLook && pLook)
        {
            QApplication::setStyle(QStyleFactory::create(pLook->baseStyle()->name()));
        }
        for (QWidget* pWindow : QApplication::topLevelWidgets())
        {
            pWindow->update();
        }
    }
    return true;
}

QColor ScaleColour(const QColor& clr, int nPercent)
{
    auto scale = [nPercent](int n) { return std::min(255, n * nPercent / 100); };
    return QColor(scale(clr.red()), scale(clr.green()), scale(clr.blue()), clr.alpha());
}

QColor WithLightnessFloor(const QColor& clr)
{
    if (clr.lightnessF() >= 0.4)
    {
        return clr;
    }
    // A grey has no hue (-1): it stays a grey.
    QColor out;
    out.setHslF(std::max(0.0f, clr.hslHueF()), clr.hslSaturationF(), 0.4f, clr.alphaF());
    return out;
}

QColor DividerShade(const QColor& clrDarkShadow, int nTop, int nHeight)
{
    const int nPercent = nHeight > 0 ? 100 + nTop * 15 / nHeight : 100;
    return WithLightnessFloor(ScaleColour(clrDarkShadow, nPercent));
}

void PaintDivider(QPainter& painter, const QRect& rc, bool bVertical, int nTop, int nHeight,
                  const QPalette& palette)
{
    const QColor clrDark = palette.color(QPalette::Shadow);
    const QColor clrLight = palette.color(QPalette::Midlight);
    QColor clrTop = DividerShade(clrDark, nTop, nHeight);
    QColor clrBottom = DividerShade(clrDark, nTop + rc.height(), nHeight);
    const int nThickness = bVertical ? rc.width() : rc.height();
    for (int i = 0; i < nThickness; ++i)
    {
        for (const int nAt : {i, nThickness - 1 - i})
        {
            const QRect line = bVertical ? QRect(rc.left() + nAt, rc.top(), 1, rc.height())
                                         : QRect(rc.left(), rc.top() + nAt, rc.width(), 1);
            if (i == 0)
            {
                painter.fillRect(line, clrLight);
            }
            else if (bVertical)
            {
                QLinearGradient gradient(line.topLeft(), line.bottomLeft());
                gradient.setColorAt(0.0, clrTop);
                gradient.setColorAt(1.0, clrBottom);
                painter.fillRect(line, gradient);
            }
            else
            {
                painter.fillRect(line, clrTop);
            }
        }
        if (i > 0)
        {
            clrTop = ScaleColour(clrTop, kLineStepPercent);
            clrBottom = ScaleColour(clrBottom, kLineStepPercent);
        }
    }
}
} // namespace visuallook
