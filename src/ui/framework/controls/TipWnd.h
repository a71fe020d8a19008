#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// A small popup that previews a font: while the font list of a font combo is open it stands beside
// the highlighted entry with a sample line drawn in that entry's face. It stays on top and never takes
// the focus or activation.
class CTipWnd : public QWidget
{
    Q_OBJECT
public:
    // The sample's height in pixels.
    static constexpr int kSampleHeight = 18;
    // The space around the sample inside the border.
    static constexpr int kMargin = 4;

    explicit CTipWnd(QWidget* pOwner);

    // Shows the sample in strFace with its top-left corner at (x, y) (screen pixels), or, when it would
    // pass the right edge of the monitor's work area, with its right edge at xAlternative; pushed up to
    // end at the work area's bottom when it would pass it. The same face again changes nothing.
    void ShowFontSample(int xAlternative, int x, int y, const QString& strFace);

    // The face of the current preview, as it was asked for (before the device-font aliases are
    // mapped), and the text drawn.
    const QString& GetFace() const { return m_strFace; }
    const QString& GetText() const { return m_strText; }
    const QFont& GetSampleFont() const { return m_font; }
    static const QString& SampleText();

    // Where a window of that size goes for the request (x, y) with its alternative, in a work area.
    static QPoint PlaceInWorkArea(const QSize& size, int xAlternative, int x, int y, const QRect& rcWork);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QFont m_font;
    QString m_strFace;
    QString m_strText;
};
