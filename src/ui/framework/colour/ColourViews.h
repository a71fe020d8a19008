#pragma once

#include <QWidget>

#include "foundation/Color.h"

// The channel modes of the colour chooser's field and slider: the slider shows the chosen channel, the
// field the other two.
enum EColourMode
{
    MODE_RED,
    MODE_GREEN,
    MODE_BLUE,
    MODE_HUE,
    MODE_SATURATION,
    MODE_BRIGHTNESS
};
// The colour at a point of the field: x and y run 0..1, y upwards.
CColor ColourInField(int nMode, const CColor& base, double x, double y);
// Where the colour stands in the field.
void FieldPosition(int nMode, const CColor& clr, double* pX, double* pY);
// The colour with the slider's channel at t (0..1), and the slider position of a colour.
CColor ColourOnSlider(int nMode, const CColor& base, double t);
double SliderPosition(int nMode, const CColor& clr);

// What the chooser's field and slider share: a channel mode and the colour they show.
class CColourChannelView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    void SetColor(const CColor& clr);
    const CColor& GetColor() const { return m_color; }

Q_SIGNALS:
    // The user moved the colour.
    void ColourMoved(const CColor& clr);
    // The user double-clicked: the colour under the pointer is chosen.
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

    int m_nMode = MODE_BRIGHTNESS;
    CColor m_color;
};

// The chooser's 2-D colour field.
class CColourField : public CColourChannelView
{
    Q_OBJECT
public:
    explicit CColourField(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
    void PickAt(const QPoint& pt);
};

// The chooser's 1-D channel slider, drawn with an arrow at each side of the current position.
class CColourSlider : public CColourChannelView
{
    Q_OBJECT
public:
    explicit CColourSlider(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void PickAt(int y);
    QRect GetBar() const;
};
