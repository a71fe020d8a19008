#pragma once

#include <vector>

#include <QDoubleSpinBox>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
class CColorMenuButton;
class CCursorCharButton;
class CFontCombo;
class CFontTypeButton;
class CJustifyButton;
class CTextFlowButton;

// Control ids of the text page.
enum : int
{
    IDD_TEXT_PAGE = 5143,
    IDC_TEXT_BOLD = 1201,
    IDC_TEXT_FLASH_TYPE = 1352,
    IDC_TEXT_DEVICE_FONTS = 1418,
    IDC_TEXT_EDIT = 1507,
    IDC_TEXT_INDENT_SPIN = 1698,
    IDC_TEXT_INDENT = 1699,
    IDC_TEXT_SIZE = 1704,
    IDC_TEXT_COLOR = 1706,
    IDC_TEXT_FONT = 1707,
    IDC_TEXT_FONT_TYPE = 1708,
    IDC_TEXT_INDENT_ICON = 1883,
    IDC_TEXT_ITALIC = 1900,
    IDC_TEXT_ALIGNMENT = 1905,
    IDC_TEXT_SPACING = 1913,
    IDC_TEXT_LEADING = 1937,
    IDC_TEXT_LEADING_ICON = 1938,
    IDC_TEXT_WIDTH = 2200,
    IDC_TEXT_VARIABLE = 2610,
    IDC_TEXT_VARIABLE_LABEL = 2611,
    IDC_TEXT_AUTO_HEIGHT = 2612,
    IDC_TEXT_AUTO_KERN = 2613,
    IDC_TEXT_BORDER = 2614,
    IDC_TEXT_CHARACTER_OPTIONS = 2625,
    IDC_TEXT_HEIGHT = 2627,
    IDC_TEXT_HEIGHT_UNITS = 2629,
    IDC_TEXT_HTML = 2630,
    IDC_TEXT_INSERT_CHAR = 2633,
    IDC_TEXT_MARGINS = 2638,
    IDC_TEXT_MAX_CHARS = 2639,
    IDC_TEXT_MAX_CHARS_LABEL = 2640,
    IDC_TEXT_MULTILINE = 2641,
    IDC_TEXT_PASSWORD = 2643,
    IDC_TEXT_SELECTABLE = 2644,
    IDC_TEXT_WIDTH_LABEL = 2648,
    IDC_TEXT_WORD_WRAP = 2650,
    IDC_TEXT_FLOW = 2651,
    IDC_TEXT_TYPE = 2656,
    IDC_TEXT_TRACK_AS_MENU = 2680,
    IDC_TEXT_SPACING_SPIN = 2712,
    IDC_TEXT_LEADING_SPIN = 2713,
};

// Commands of the text page's object menu.
enum : int
{
    ID_TEXT_BOUNDS_HIT_AREA = 33328,
    ID_TEXT_USE_PARENT_NAME = 33329,
};

// A number edit with spin arrows that can show no number, for a selection whose values differ. The
// arrows move a value shown as none from 0, and stop at the lower limit.
class CPageSpin : public QDoubleSpinBox
{
public:
    CPageSpin(QWidget* pParent, int nId, double dLimit, int nDecimals);
    void SetMixed();
    bool IsMixed() const { return value() == minimum(); }
    // The value, or dMixed while none is shown.
    double GetValueOr(double dMixed) const { return IsMixed() ? dMixed : value(); }
    void SetLowerLimit(double d) { m_dLower = d; }
    void stepBy(int nSteps) override;

private:
    double m_dLower;
};

// The controls of the text page, built in the page's body: the kind and font rows, the paragraph and
// box rows, the field options and the embedding buttons. The page exchanges their values.
struct STextPageControls
{
    QComboBox* pType = nullptr;
    CFontCombo* pFont = nullptr;
    QComboBox* pSize = nullptr;
    CColorMenuButton* pColor = nullptr;
    QToolButton* pBold = nullptr;
    QToolButton* pItalic = nullptr;
    CFontTypeButton* pFontType = nullptr;
    CCursorCharButton* pInsertChar = nullptr;
    CJustifyButton* pAlignment = nullptr;
    CTextFlowButton* pFlow = nullptr;
    QCheckBox* pAutoKern = nullptr;
    CPageSpin* pSpacing = nullptr;
    QCheckBox* pMargins = nullptr;
    QLabel* pIndentIcon = nullptr;
    CPageSpin* pIndent = nullptr;
    QLabel* pWidthLabel = nullptr;
    CPageSpin* pWidth = nullptr;
    QCheckBox* pAutoHeight = nullptr;
    QComboBox* pHeightUnits = nullptr;
    CPageSpin* pHeight = nullptr;
    QLabel* pLeadingIcon = nullptr;
    CPageSpin* pLeading = nullptr;
    QCheckBox* pHtml = nullptr;
    QCheckBox* pWordWrap = nullptr;
    QCheckBox* pSelectable = nullptr;
    QCheckBox* pBorder = nullptr;
    QCheckBox* pPassword = nullptr;
    QCheckBox* pMultiline = nullptr;
    QCheckBox* pDeviceFonts = nullptr;
    QCheckBox* pFlashType = nullptr;
    QLabel* pVariableLabel = nullptr;
    QLineEdit* pVariable = nullptr;
    QLabel* pMaxCharsLabel = nullptr;
    QLineEdit* pMaxChars = nullptr;
    QPushButton* pCharacterOptions = nullptr;
    QPushButton* pEdit = nullptr;
    QCheckBox* pTrackAsMenu = nullptr;

    // Makes the controls as children of pPage and lays them out in pBody.
    void Build(QWidget* pPage, QVBoxLayout* pBody);
    // The controls of a locked-controls key ("all", "FontDetails", "Formatting", "InputText" or a
    // control's own key); keys compare ignoring case.
    void CollectByKey(std::vector<QWidget*>& a, const QString& strKey) const;
};
