#pragma once

#include <QProxyStyle>

// The program's own look over the platform's style: the places where it departs from the style's own
// drawing. A docked panel's caption is drawn as a tab on a shaded strip; the tab strips of docked panel
// groups get the same shaded strip with only the current tab filled; a horizontal toolbar's gripper is
// a dotted texture; the dividers between docked panels are shaded by their height in the window.
// Everything else, and every metric, is the platform style's.
class CLookStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Over the style with that name (the application's current one when empty).
    explicit CLookStyle(const QString& strBaseStyle = QString());

    void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget = nullptr) const override;
    void polish(QWidget* pWidget) override;
    void unpolish(QWidget* pWidget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // The strip behind tabs and docked captions: from the dark shadow colour (no darker than 40 per
    // cent lightness) to the button face at 80 per cent, reversed for tabs along the bottom.
    static void FillTabArea(QPainter& painter, const QRect& rc, const QPalette& palette, bool bTabsAtBottom);
    // The current tab: from the button face to the face at 120 per cent, reversed along the bottom.
    static void FillActiveTab(QPainter& painter, const QRect& rc, const QPalette& palette,
                              bool bTabsAtBottom);
    // The horizontal gripper's dotted texture: in each six by six cell, pairs of dark dots (the
    // background at 70 per cent) each with a light dot (130 per cent) below and to their right.
    static void PaintGripper(QPainter& painter, const QRect& rc, const QColor& clrBase);
    // Whether a tab bar takes the program's tab look: the tab strips of docked panel groups.
    static bool HasTabLook(const QWidget* pWidget);
};
