#pragma once

#include <cstdint>

#include <QDialog>
#include <QPointer>
#include <QValidator>

class CColorPaletteButton;
class CFlatButton;
class MRUColorPaletteButton;
class QComboBox;
class QLabel;
class QLineEdit;
class XColorButton;

// Reads a typed hex colour: upper-cased, trimmed, cut to six characters and read as far as its hex
// digits go (zero when none). COLORREF order: red in the low byte.
uint32_t ParseHexColour(const QString& strText);
// "25%" or "25" gives 25, clamped to 0-100.
int ParseAlphaPercent(const QString& strText);

// The hex code edits take up to six hexadecimal digits, shown upper-case; the "#" and the spaces of a
// code pasted from elsewhere are dropped.
class CHexCodeValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& str, int& nPos) const override;
};

// The pop-up colour menu a colour menu button drops down: a swatch of the colour being chosen, its hex
// code and alpha, the web-safe palette, the recently used (or named) colours, the eye dropper and the
// way to the advanced chooser. Ends with Accepted, Rejected or ID_MORE_COLORS (2017).
class CColorMenuDlg : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        ID_SWATCH = 2591,
        ID_HEX = 1816,
        ID_ALPHA = 1066,
        ID_EYE_DROPPER = 1685,
        ID_MORE_COLORS = 2017,
        ID_PALETTE = 2100,
        ID_RECENT = 2025
    };

    CColorMenuDlg(QWidget* pOwner, bool bAlphaEnabled, bool bUseNamedColours);
    void SetColor(uint32_t nColorRef, int nAlpha);
    uint32_t GetColorRef() const { return m_nColorRef; }
    int GetAlphaPercent() const { return m_nAlphaPercent; }

    XColorButton* GetSwatch() const { return m_pSwatch; }
    QLineEdit* GetHexEdit() const { return m_pHex; }
    QComboBox* GetAlphaCombo() const { return m_pAlpha; }
    CColorPaletteButton* GetPalette() const { return m_pPalette; }
    MRUColorPaletteButton* GetStrip() const { return m_pStrip; }
    CFlatButton* GetEyeDropper() const { return m_pEyeDropper; }
    CFlatButton* GetMoreColors() const { return m_pMore; }
    bool IsEyeDropperOn() const { return m_bEyeDropper; }
    void SetEyeDropper(bool bOn);

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void LayOut();
    void OnPaletteClick(bool bStrip);
    void TakeSwatch();
    void OnHexOrAlphaEdited();
    void ApplyFields();

    bool m_bAlphaEnabled;
    bool m_bUseNamedColours;
    uint32_t m_nColorRef = 0;
    int m_nAlphaPercent = 100;
    bool m_bEyeDropper = false;
    bool m_bAlphaListDropped = false;
    XColorButton* m_pSwatch;
    QLabel* m_pHashLabel;
    QLineEdit* m_pHex;
    QLabel* m_pAlphaLabel;
    QComboBox* m_pAlpha;
    QLabel* m_pPercentLabel;
    CFlatButton* m_pEyeDropper;
    CFlatButton* m_pMore;
    CColorPaletteButton* m_pPalette;
    MRUColorPaletteButton* m_pStrip;
};
