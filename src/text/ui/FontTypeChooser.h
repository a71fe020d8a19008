#pragma once

#include "text/ui/IconChoice.h"
#include "ui/framework/dialogs/XDialog.h"

class QSpinBox;

// Control ids and templates of the font type choosers.
enum : int
{
    IDD_FONT_TYPE_CHOOSER = 5097,
    IDD_FLASH_TYPE_SETTINGS = 5949,
    IDC_FONT_TYPE_VECTOR = 1713,
    IDC_FONT_TYPE_VECTOR_ALIGNED = 1709,
    IDC_FONT_TYPE_PIXEL_SHARP = 1711,
    IDC_FONT_TYPE_PIXEL_SMOOTH = 1712,
    IDC_FONT_TYPE_FLASH_TYPE = 1744,
    IDC_FONT_TYPE_FLASH_TYPE_ALIGNED = 1745,
    IDC_FLASH_TYPE_THICKNESS = 3148,
    IDC_FLASH_TYPE_THICKNESS_SPIN = 3149,
    IDC_FLASH_TYPE_SHARPNESS = 3150,
    IDC_FLASH_TYPE_SHARPNESS_SPIN = 3151,
    IDC_FLASH_TYPE_INSIDE_CUTOFF = 3152,
    IDC_FLASH_TYPE_OUTSIDE_CUTOFF = 3153,
};

// The column of font rendering types under the font type button: the vector type, then the vector
// pixel-aligned type, the two pixel types when pixel fonts may be offered (sizes up to 1024), and the
// two Flash Type types for movies that can show them (SWF 8 and later).
class CFontTypeDlg : public CIconChoiceDlg
{
    Q_OBJECT
public:
    CFontTypeDlg(bool bPixelFonts, bool bFlashType, int nType, QWidget* pParent);
    // Every type with its control, icon and caption.
    static const std::vector<SIconChoice>& AllTypes();
    static std::vector<SIconChoice> OfferedTypes(bool bPixelFonts, bool bFlashType);
};

// The flat drop-down button that shows the icon of a text's font rendering type and opens the type
// chooser under itself.
class CFontTypeButton : public CIconChoiceButton
{
    Q_OBJECT
public:
    explicit CFontTypeButton(QWidget* pParent = nullptr);
    // Set by the text page: the selection's size is below 1025 (a mixed size counts as below).
    void SetPixelFontsAllowed(bool b) { m_bPixelFonts = b; }
    bool ArePixelFontsAllowed() const { return m_bPixelFonts; }
    void SetFlashTypeAllowed(bool b) { m_bFlashType = b; }

protected:
    std::vector<SIconChoice> OfferedChoices() const override;

private:
    bool m_bPixelFonts = true;
    bool m_bFlashType = false;
};

// The two anti-aliasing parameters of Flash Type text: thickness (-200 to 200) and sharpness (-400 to
// 400). A value outside its range is refused with the standard range message, and the dialog stays
// open with the focus on that field.
class CFlashTypeDlg : public CXDialog
{
    Q_OBJECT
public:
    static constexpr int kThicknessLimit = 200;
    static constexpr int kSharpnessLimit = 400;

    explicit CFlashTypeDlg(QWidget* pParent = nullptr);
    void SetThickness(int n) { m_nThickness = n; }
    void SetSharpness(int n) { m_nSharpness = n; }
    int GetThickness() const { return m_nThickness; }
    int GetSharpness() const { return m_nSharpness; }
    QSpinBox* GetThicknessEdit() const { return m_pThickness; }
    QSpinBox* GetSharpnessEdit() const { return m_pSharpness; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

private:
    // The edit's value when it lies within ±nLimit; otherwise says so, focuses the edit and answers false.
    static bool ReadInRange(QSpinBox* pEdit, int nLimit, int& nValue);

    int m_nThickness = 0;
    int m_nSharpness = 0;
    QSpinBox* m_pThickness = nullptr;
    QSpinBox* m_pSharpness = nullptr;
};
