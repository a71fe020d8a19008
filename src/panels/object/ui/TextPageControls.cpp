#include "panels/object/ui/TextPageControls.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/object/StringIds.h"
#include "text/ui/FontCombo.h"
#include "text/ui/FontTypeChooser.h"
#include "text/ui/TextFlowChooser.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/DropdownPickers.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The edits take values up to this many pixels or percent either way, as the spins do.
constexpr double kSpinLimit = 32767;
// The font sizes the size box lists.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 80, 88, 96};

template <class T>
T* Named(T* p, int nId, unsigned nTip)
{
    SetControlId(p, nId);
    if (nTip)
    {
        p->setToolTip(LoadResString(nTip));
    }
    return p;
}

QCheckBox* NewCheck(QWidget* pPage, int nId, unsigned nCaption, unsigned nTip)
{
    return Named(new QCheckBox(LoadResString(nCaption), pPage), nId, nTip);
}

QToolButton* NewStyleButton(QWidget* pPage, int nId, const QString& strText, unsigned nTip, bool bBold)
{
    auto* p = Named(new QToolButton(pPage), nId, nTip);
    p->setText(strText);
    p->setCheckable(true);
    QFont font = p->font();
    font.setBold(bBold);
    font.setItalic(!bBold);
    p->setFont(font);
    return p;
}

QLabel* NewLabel(QWidget* pPage, int nId, const QString& strText)
{
    auto* p = new QLabel(strText, pPage);
    SetControlId(p, nId);
    return p;
}

bool IsKey(const QString& strKey, const char* psz)
{
    return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0;
}
} // namespace

// ---- CPageSpin ----

CPageSpin::CPageSpin(QWidget* pParent, int nId, double dLimit, int nDecimals)
    : QDoubleSpinBox(pParent)
    , m_dLower(-dLimit)
{
    SetControlId(this, nId);
    setDecimals(nDecimals);
    // One step below the range stands for "no value", shown as an empty field.
    setRange(-dLimit - 1, dLimit);
    setSpecialValueText(QStringLiteral(" "));
}

void CPageSpin::SetMixed()
{
    setValue(minimum());
}

void CPageSpin::stepBy(int nSteps)
{
    const double dFrom = IsMixed() ? 0.0 : value();
    setValue(std::clamp(dFrom + nSteps * singleStep(), m_dLower, maximum()));
}

// ---- Building ----

void STextPageControls::Build(QWidget* pPage, QVBoxLayout* pBody)
{
    auto* pGrid = new QGridLayout;
    pGrid->setContentsMargins(0, 0, 0, 0);
    pBody->addLayout(pGrid);
    int nRow = 0;

    // The kind and the font.
    pType = Named(new QComboBox(pPage), IDC_TEXT_TYPE, IDS_TEXT_TYPE_TIP);
    for (unsigned nId : {IDS_TEXT_STATIC, IDS_TEXT_DYNAMIC, IDS_TEXT_INPUT})
    {
        pType->addItem(LoadResString(nId).remove(u'&'));
    }
    pFont = Named(new CFontCombo(pPage), IDC_TEXT_FONT, IDS_TEXT_FONT_TIP);
    pGrid->addWidget(pType, nRow, 0, 1, 2);
    pGrid->addWidget(pFont, nRow++, 2, 1, 4);

    // Size, colour, style, font type and the character map.
    pSize = Named(new QComboBox(pPage), IDC_TEXT_SIZE, IDS_TEXT_SIZE_TIP);
    pSize->setEditable(true);
    pSize->setInsertPolicy(QComboBox::NoInsert);
    pSize->setCompleter(nullptr);
    for (int n : kSizes)
    {
        pSize->addItem(QString::number(n));
    }
    pColor = Named(new CColorMenuButton(true, false, pPage), IDC_TEXT_COLOR, IDS_TEXT_COLOR_TIP);
    pBold = NewStyleButton(pPage, IDC_TEXT_BOLD, QStringLiteral("B"), IDS_TEXT_BOLD_TIP, true);
    pItalic = NewStyleButton(pPage, IDC_TEXT_ITALIC, QStringLiteral("I"), IDS_TEXT_ITALIC_TIP, false);
    pFontType = Named(new CFontTypeButton(pPage), IDC_TEXT_FONT_TYPE, IDS_TEXT_FONT_TYPE_TIP);
    pInsertChar = Named(new CCursorCharButton(pPage), IDC_TEXT_INSERT_CHAR, IDS_TEXT_INSERT_CHAR_TIP);
    // The choosers apply when a choice is made, not on the click that opens them.
    for (QWidget* p : std::initializer_list<QWidget*>{pFontType, pInsertChar})
    {
        CApplyTriggers::SetOwnHandler(p);
    }
    auto* pStyleRow = new QHBoxLayout;
    pStyleRow->addWidget(pSize, 1);
    for (QWidget* p : std::initializer_list<QWidget*>{pColor, pBold, pItalic, pFontType, pInsertChar})
    {
        p->setFixedSize(24, 24);
        pStyleRow->addWidget(p);
    }
    pGrid->addLayout(pStyleRow, nRow++, 0, 1, 6);

    // Alignment, flow and spacing.
    pAlignment = Named(new CJustifyButton(pPage), IDC_TEXT_ALIGNMENT, IDS_TEXT_ALIGNMENT_TIP);
    pFlow = Named(new CTextFlowButton(pPage), IDC_TEXT_FLOW, IDS_TEXT_FLOW_TIP);
    for (QWidget* p : std::initializer_list<QWidget*>{pAlignment, pFlow})
    {
        p->setFixedSize(24, 24);
        CApplyTriggers::SetOwnHandler(p);
    }
    pAutoKern = NewCheck(pPage, IDC_TEXT_AUTO_KERN, IDS_TEXT_AUTO_KERN, IDS_TEXT_AUTO_KERN_TIP);
    pSpacing = new CPageSpin(pPage, IDC_TEXT_SPACING, kSpinLimit, 2);
    pSpacing->setToolTip(LoadResString(IDS_TEXT_SPACING_TIP));
    auto* pParagraphRow = new QHBoxLayout;
    pParagraphRow->addWidget(pAlignment);
    pParagraphRow->addWidget(pFlow);
    pParagraphRow->addWidget(pAutoKern);
    pParagraphRow->addWidget(pSpacing, 1);
    pGrid->addLayout(pParagraphRow, nRow++, 0, 1, 6);

    // Margins, indent and width.
    pMargins = NewCheck(pPage, IDC_TEXT_MARGINS, IDS_TEXT_MARGINS, IDS_TEXT_MARGINS_TIP);
    pIndentIcon = NewLabel(pPage, IDC_TEXT_INDENT_ICON, QStringLiteral("\u21E5"));
    pIndent = new CPageSpin(pPage, IDC_TEXT_INDENT, kSpinLimit, 2);
    pIndent->setToolTip(LoadResString(IDS_TEXT_INDENT_TIP));
    pWidthLabel = NewLabel(pPage, IDC_TEXT_WIDTH_LABEL, LoadResString(IDS_TEXT_WIDTH));
    pWidth = new CPageSpin(pPage, IDC_TEXT_WIDTH, 1e6, 2);
    pWidth->setToolTip(LoadResString(IDS_TEXT_WIDTH_TIP));
    pWidth->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pGrid->addWidget(pMargins, nRow, 0, 1, 2);
    pGrid->addWidget(pIndentIcon, nRow, 2);
    pGrid->addWidget(pIndent, nRow, 3);
    pGrid->addWidget(pWidthLabel, nRow, 4);
    pGrid->addWidget(pWidth, nRow++, 5);

    // Height and leading.
    pAutoHeight = NewCheck(pPage, IDC_TEXT_AUTO_HEIGHT, IDS_TEXT_AUTO_HEIGHT, IDS_TEXT_AUTO_HEIGHT_TIP);
    pHeightUnits = Named(new QComboBox(pPage), IDC_TEXT_HEIGHT_UNITS, IDS_TEXT_HEIGHT_UNITS_TIP);
    pHeightUnits->addItems(
        {LoadResString(IDS_TEXT_HEIGHT).remove(u'&'), LoadResString(IDS_TEXT_LINES).remove(u'&')});
    pHeight = new CPageSpin(pPage, IDC_TEXT_HEIGHT, 1e6, 0);
    pHeight->setToolTip(LoadResString(IDS_TEXT_HEIGHT_TIP));
    pHeight->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pLeadingIcon = NewLabel(pPage, IDC_TEXT_LEADING_ICON, QStringLiteral("\u2195"));
    pLeading = new CPageSpin(pPage, IDC_TEXT_LEADING, kSpinLimit, 2);
    pLeading->setToolTip(LoadResString(IDS_TEXT_LEADING_TIP));
    pGrid->addWidget(pAutoHeight, nRow, 0, 1, 2);
    pGrid->addWidget(pHeightUnits, nRow, 2);
    pGrid->addWidget(pHeight, nRow, 3);
    pGrid->addWidget(pLeadingIcon, nRow, 4);
    pGrid->addWidget(pLeading, nRow++, 5);

    // The field options.
    pHtml = NewCheck(pPage, IDC_TEXT_HTML, IDS_TEXT_HTML, IDS_TEXT_HTML_TIP);
    pWordWrap = NewCheck(pPage, IDC_TEXT_WORD_WRAP, IDS_TEXT_WORD_WRAP, IDS_TEXT_WORD_WRAP_TIP);
    pSelectable = NewCheck(pPage, IDC_TEXT_SELECTABLE, IDS_TEXT_SELECTABLE, IDS_TEXT_SELECTABLE_TIP);
    pBorder = NewCheck(pPage, IDC_TEXT_BORDER, IDS_TEXT_BORDER, IDS_TEXT_BORDER_TIP);
    pPassword = NewCheck(pPage, IDC_TEXT_PASSWORD, IDS_TEXT_PASSWORD, IDS_TEXT_PASSWORD_TIP);
    pMultiline = NewCheck(pPage, IDC_TEXT_MULTILINE, IDS_TEXT_MULTILINE, IDS_TEXT_MULTILINE_TIP);
    pDeviceFonts = NewCheck(pPage, IDC_TEXT_DEVICE_FONTS, IDS_TEXT_DEVICE_FONTS, IDS_TEXT_DEVICE_FONTS_TIP);
    pFlashType = NewCheck(pPage, IDC_TEXT_FLASH_TYPE, IDS_TEXT_FLASH_TYPE, IDS_TEXT_FLASH_TYPE_TIP);
    // A click on these two changes the value itself; the page then applies.
    for (QWidget* p : std::initializer_list<QWidget*>{pDeviceFonts, pFlashType})
    {
        CApplyTriggers::SetOwnHandler(p);
    }
    QWidget* const aOptions[] = {pHtml,     pWordWrap,  pSelectable,  pBorder,
                                 pPassword, pMultiline, pDeviceFonts, pFlashType};
    for (int i = 0; i < int(std::size(aOptions)); ++i)
    {
        pGrid->addWidget(aOptions[i], nRow + i / 3, (i % 3) * 2, 1, 2);
    }
    nRow += 3;

    // Variable and character limit.
    pVariableLabel = NewLabel(pPage, IDC_TEXT_VARIABLE_LABEL, LoadResString(IDS_TEXT_VARIABLE));
    pVariable = Named(new QLineEdit(pPage), IDC_TEXT_VARIABLE, IDS_TEXT_VARIABLE_TIP);
    pMaxCharsLabel = NewLabel(pPage, IDC_TEXT_MAX_CHARS_LABEL, LoadResString(IDS_TEXT_MAX_CHARS));
    pMaxChars = Named(new QLineEdit(pPage), IDC_TEXT_MAX_CHARS, IDS_TEXT_MAX_CHARS_TIP);
    pGrid->addWidget(pVariableLabel, nRow, 0);
    pGrid->addWidget(pVariable, nRow, 1, 1, 2);
    pGrid->addWidget(pMaxCharsLabel, nRow, 3, 1, 2);
    pGrid->addWidget(pMaxChars, nRow++, 5);

    // Embedding and the pop-up editor.
    pCharacterOptions = Named(new QPushButton(LoadResString(IDS_TEXT_CHARACTER_OPTIONS), pPage),
                              IDC_TEXT_CHARACTER_OPTIONS, 0);
    pEdit = Named(new QPushButton(LoadResString(IDS_TEXT_EDIT), pPage), IDC_TEXT_EDIT, IDS_TEXT_EDIT_TIP);
    for (QWidget* p : std::initializer_list<QWidget*>{pCharacterOptions, pEdit})
    {
        CApplyTriggers::SetOwnHandler(p);
    }
    pTrackAsMenu = NewCheck(pPage, IDC_TEXT_TRACK_AS_MENU, IDS_TRACK_AS_MENU, 0);
    pTrackAsMenu->hide();
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pCharacterOptions);
    pButtons->addStretch(1);
    pButtons->addWidget(pEdit);
    pGrid->addLayout(pButtons, nRow++, 0, 1, 6);
}

// ---- Locked-controls keys ----

void STextPageControls::CollectByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    const struct
    {
        const char* pszKey;
        std::vector<QWidget*> aControls;
    } aKeys[] = {
        {"TextType", {pType}},
        {"Font", {pFont}},
        {"Size", {pSize}},
        {"TextColor", {pColor}},
        {"Bold", {pBold}},
        {"Italic", {pItalic}},
        {"FontType", {pFontType}},
        {"InsertCharacter", {pInsertChar}},
        {"Alignment", {pAlignment}},
        {"TextFlow", {pFlow}},
        {"AutoKern", {pAutoKern}},
        {"CharacterSpacing", {pSpacing}},
        {"Margins", {pMargins}},
        {"Indent", {pIndentIcon, pIndent}},
        {"RightMargin", {pWidthLabel, pWidth}},
        {"AutoHeight", {pAutoHeight}},
        {"BoxHeight", {pHeightUnits, pHeight}},
        {"LineSpacing", {pLeadingIcon, pLeading}},
        {"HTML", {pHtml}},
        {"WordWrap", {pWordWrap}},
        {"Selectable", {pSelectable}},
        {"Border", {pBorder}},
        {"Password", {pPassword}},
        {"MultiLine", {pMultiline}},
        {"UseDeviceFonts", {pDeviceFonts}},
        {"FlashType", {pFlashType}},
        {"Variable", {pVariableLabel, pVariable}},
        {"MaxChars", {pMaxCharsLabel, pMaxChars}},
        {"EmbeddedCharacters", {pCharacterOptions}},
        {"EditText", {pEdit}},
        {"TrackAsMenu", {pTrackAsMenu}},
    };
    // The groups name the keys they hold.
    const struct
    {
        const char* pszGroup;
        std::vector<const char*> aMembers;
    } aGroups[] = {
        {"FontDetails", {"Font", "Size", "TextColor", "Bold", "Italic", "FontType"}},
        {"Formatting",
         {"Alignment", "Margins", "Indent", "RightMargin", "AutoHeight", "BoxHeight", "WordWrap", "AutoKern",
          "CharacterSpacing", "LineSpacing", "FlashType"}},
        {"InputText", {"Variable", "MaxChars"}},
    };
    std::vector<const char*> aWanted;
    for (const auto& g : aGroups)
    {
        if (IsKey(strKey, g.pszGroup))
        {
            aWanted = g.aMembers;
        }
    }
    const bool bAll = IsKey(strKey, "all");
    for (const auto& k : aKeys)
    {
        const bool bInGroup = std::any_of(aWanted.begin(), aWanted.end(),
                                          [&](const char* psz) { return qstrcmp(psz, k.pszKey) == 0; });
        if (!(bAll || bInGroup || IsKey(strKey, k.pszKey)))
        {
            continue;
        }
        for (QWidget* p : k.aControls)
        {
            if (p && std::find(a.begin(), a.end(), p) == a.end())
            {
                a.push_back(p);
            }
        }
    }
}
