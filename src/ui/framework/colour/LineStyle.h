#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWidget>

// The preview of a custom stroke style: a pattern in which a minus sign stands for a drawn pixel and any
// other character for a gap, repeated along a line across the control.
class CLinePreview : public QWidget
{
    Q_OBJECT
public:
    explicit CLinePreview(QWidget* pParent = nullptr);
    void SetPattern(const QString& str);
    const QString& GetPattern() const { return m_strPattern; }
    // Whether the pixel at offset n from the line's start is drawn.
    static bool IsDrawn(const QString& strPattern, int n);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strPattern;
};

// The drop-down list of the preset line styles, each shown as a drawn sample: 0 "None", 1 solid, 2 dashed,
// 3 dashes of 9 with gaps of 3, 4 dotted, 5 dash-dot, 6 dash-dot-dot, 7 every other pixel, 8 "Custom".
class CLineStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CLineStyleComboBox(QWidget* pParent = nullptr);
    // Draws one item: a style index, or -1 for no selection ("Custom").
    static void DrawItem(QPainter* pDC, const QRect& rc, int nIndex, bool bSelected, bool bEnabled,
                         bool bEditField);
    // Whether a line style's sample draws the pixel n pixels from its start (styles 1 to 7).
    static bool IsLineStylePixelDrawn(int nIndex, int n);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

// The pattern editor of the custom stroke style dialog: takes only minus signs, spaces and control keys,
// in a fixed-pitch font; the line beyond the typed pattern shows gray.
class CLineStyleEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineStyleEdit(QWidget* pParent = nullptr);
    static bool IsAccepted(QChar c);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
};
