#pragma once

#include <QPointer>

#include "foundation/Color.h"
#include "ui/framework/controls/FlatButton.h"

class QComboBox;
class QLineEdit;

// The button through which a colour property is shown and edited: a swatch with the colour's transparency
// (optionally beside the colour it started from), keeping linked edit boxes in step with its colour.
class XColorButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit XColorButton(QWidget* pParent = nullptr);

    CColor GetColor() const { return m_color; }
    void SetColor(const CColor& clr);
    // Snapped to the web-safe colours first unless the button uses the named colours.
    void SetColorRef(uint32_t nColorRef, int nAlpha);
    void SetAlpha(int nAlpha);
    void SetUseNamedColours(bool b);
    bool GetUseNamedColours() const { return m_bUseNamedColours; }
    void SetInitialColor(const CColor& clr);
    const CColor& GetInitialColor() const { return m_initial; }
    void SetShowInitial(bool b);

    // Each stores its links and brings them up to date at once. The alpha link may be an edit or the
    // editable alpha combo box of the colour dialogs.
    void SetLinkedHexEdit(QLineEdit* pHex);
    void SetLinkedRgbEdits(QLineEdit* pRed, QLineEdit* pGreen, QLineEdit* pBlue, QLineEdit* pWebHex,
                           QWidget* pAlpha);
    void SetLinkedHsvEdits(QLineEdit* pHue, QLineEdit* pSaturation, QLineEdit* pValue);

    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    // The caption part and the swatch square of the content rectangle; false when the swatch takes it all.
    bool SplitCaption(QRect& rcContent, QRect& rcSwatch) const;
    void UpdateLinks();

    CColor m_color{0, 255, 0, 255};
    CColor m_initial{0, 255, 0, 255};
    bool m_bShowInitial = false;
    bool m_bUseNamedColours = false;

private:
    QPointer<QLineEdit> m_pHex, m_pRed, m_pGreen, m_pBlue, m_pWebHex, m_pHue, m_pSaturation, m_pValue;
    QPointer<QWidget> m_pAlpha;
};

// A colour button whose "More Colors..." command (2017) opens the advanced colour chooser.
class CColorButtonWithDropdown : public XColorButton
{
    Q_OBJECT
public:
    static constexpr int ID_MORE_COLORS = 2017;

    explicit CColorButtonWithDropdown(bool bAlphaEnabled = true, bool bUseNamedColours = false,
                                      QWidget* pParent = nullptr);
    bool IsAlphaEnabled() const { return m_bAlphaEnabled; }
    // Runs the chooser; on OK takes its colour and sends the parent the button's command at once.
    void OnMoreColors();

Q_SIGNALS:
    // The user chose a colour (perhaps the one the button showed already).
    void ColorChosen();

protected:
    bool m_bAlphaEnabled;
};

// The colour button of the property panels, effect settings and preference pages: drops down the colour
// menu and draws its swatch with a drop corner mark.
class CColorMenuButton : public CColorButtonWithDropdown
{
    Q_OBJECT
public:
    explicit CColorMenuButton(bool bAlphaEnabled = true, bool bUseNamedColours = false,
                              QWidget* pParent = nullptr);
    void SetShowWhenDisabled(bool b);
    bool GetShowWhenDisabled() const { return m_bShowWhenDisabled; }

    void DrawFrame(QPainter& dc, QRect& rc, unsigned nState) override;
    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;

protected:
    void OpenDropdown() override;

private:
    bool m_bShowWhenDisabled = false;
};

// ---- Data exchange ----
void DDX_ColorMenuButton(bool bSave, XColorButton& button, CColor& clr);
void DDX_ColorMenuButtonRGB(bool bSave, XColorButton& button, uint32_t& nColorRef);

// The texts of the linked edits.
QString ColourHexText(const CColor& clr); // "FF8000"
int AlphaPercent(int nAlpha);             // MulDiv(alpha, 100, 255)
int MulDiv(int a, int b, int c);          // a * b / c rounded half away from zero
