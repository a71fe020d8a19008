#include "effects_ui/ui/EffectTransformPages.h"

#include <vector>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "effects_ui/StringIds.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// ---- Rows and their menus ----

struct SRowControls
{
    int nButtonId;
    int nValueId; // 0: none
    int nUnitId;  // 0: none
    unsigned nLabel;
};
constexpr SRowControls kRows[ROW_COUNT] = {
    {2129, 2127, 0, IDS_LABEL_X_POSITION}, {2130, 2128, 0, IDS_LABEL_Y_POSITION},
    {2243, 2241, 2246, IDS_LABEL_X_SCALE}, {2244, 2242, 2247, IDS_LABEL_Y_SCALE},
    {2208, 2206, 2210, IDS_LABEL_X_ANGLE}, {2209, 2207, 2211, IDS_LABEL_Y_ANGLE},
    {1077, 1073, 0, IDS_LABEL_ALPHA},      {1302, 1291, 0, IDS_LABEL_COLOR},
    {2104, 0, 0, IDS_LABEL_PATH_AT_KEY},   {3328, 0, 0, IDS_LABEL_PATH}};

// Value fields of the colour row's two modes and of the alpha row's advanced part.
constexpr int kAlphaAddId = 1067;
constexpr int kColorAmountId = 1298;
constexpr int kColorAmountUnitId = 1299;
constexpr int kPercentIds[3] = {2164, 1782, 1186};
constexpr int kAddIds[3] = {2163, 1781, 1185};
constexpr int kAlphaAddUnitId = 1068;
// The names of the advanced colour's channel lines.
constexpr int kChannelLabelIds[3] = {2165, 1783, 1187};
constexpr unsigned kChannelLabels[3] = {IDS_LABEL_RED, IDS_LABEL_GREEN, IDS_LABEL_BLUE};

struct SItem
{
    unsigned nText;
    int nCommand;
};
using Menu = std::vector<SItem>;

const Menu kStartX = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                      {IDS_MENU_JUMP_TO_X, CMD_SET},
                      {IDS_MENU_JUMP_RIGHT, CMD_INCREASE},
                      {IDS_MENU_JUMP_LEFT, CMD_DECREASE}};
const Menu kStartY = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                      {IDS_MENU_JUMP_TO_Y, CMD_SET},
                      {IDS_MENU_JUMP_DOWN, CMD_INCREASE},
                      {IDS_MENU_JUMP_UP, CMD_DECREASE}};
const Menu kStartScale = {
    {IDS_MENU_UNCHANGED, CMD_UNCHANGED}, {IDS_MENU_UNSCALED, CMD_PRESET_FULL}, {IDS_MENU_SCALE_OF, CMD_SET}};
const Menu kStartAngle = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                          {IDS_MENU_ZERO_ANGLE, CMD_PRESET_ZERO},
                          {IDS_MENU_ANGLE_OF, CMD_SET}};
const Menu kStartAlpha = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                          {IDS_MENU_TRANSPARENT, CMD_PRESET_ZERO},
                          {IDS_MENU_OPAQUE, CMD_PRESET_FULL},
                          {IDS_MENU_ALPHA_OF, CMD_SET}};
const Menu kStartColor = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                          {IDS_MENU_BLACK, CMD_PRESET_ZERO},
                          {IDS_MENU_WHITE, CMD_PRESET_FULL},
                          {IDS_MENU_COLOR_OF, CMD_SET}};
const Menu kEndX = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                    {IDS_MENU_MOVE_TO_X, CMD_SET},
                    {IDS_MENU_MOVE_RIGHT, CMD_INCREASE},
                    {IDS_MENU_MOVE_LEFT, CMD_DECREASE}};
const Menu kEndY = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                    {IDS_MENU_MOVE_TO_Y, CMD_SET},
                    {IDS_MENU_MOVE_DOWN, CMD_INCREASE},
                    {IDS_MENU_MOVE_UP, CMD_DECREASE}};
const Menu kEndScale = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                        {IDS_MENU_SCALE_100, CMD_PRESET_FULL},
                        {IDS_MENU_SCALE_TO, CMD_SET},
                        {IDS_MENU_INCREASE, CMD_INCREASE},
                        {IDS_MENU_DECREASE, CMD_DECREASE}};
const Menu kEndAngle = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                        {IDS_MENU_ROTATE_ZERO, CMD_PRESET_ZERO},
                        {IDS_MENU_ROTATE_TO, CMD_SET},
                        {IDS_MENU_ROTATE_CW, CMD_INCREASE},
                        {IDS_MENU_ROTATE_CCW, CMD_DECREASE}};
const Menu kEndAlpha = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},   {IDS_MENU_TO_TRANSPARENT, CMD_PRESET_ZERO},
                        {IDS_MENU_TO_OPAQUE, CMD_PRESET_FULL}, {IDS_MENU_FADE_TO, CMD_SET},
                        {IDS_MENU_INCREASE, CMD_INCREASE},     {IDS_MENU_DECREASE, CMD_DECREASE}};
const Menu kEndColor = {{IDS_MENU_UNCHANGED, CMD_UNCHANGED},
                        {IDS_MENU_FADE_BLACK, CMD_PRESET_ZERO},
                        {IDS_MENU_FADE_WHITE, CMD_PRESET_FULL},
                        {IDS_MENU_FADE_TO, CMD_SET}};
const Menu kChangeBy = {{IDS_MENU_INCREASE, CMD_INCREASE}, {IDS_MENU_DECREASE, CMD_DECREASE}};
const Menu kSmoothing = {{CMD_SYMMETRICAL, CMD_SYMMETRICAL}, {CMD_SMOOTH, CMD_SMOOTH}, {CMD_CUSP, CMD_CUSP}};
const Menu kPathKind = {{CMD_CUBIC, CMD_CUBIC}, {CMD_QUADRATIC, CMD_QUADRATIC}, {CMD_LINEAR, CMD_LINEAR}};

// The row's menu on a page; the colour row's advanced menu adds relative changes.
Menu RowMenu(bool bStartPage, int nRow, bool bAdvanced)
{
    static const Menu* const kStart[ROW_COUNT] = {&kStartX,     &kStartY,     &kStartScale, &kStartScale,
                                                  &kStartAngle, &kStartAngle, &kStartAlpha, &kStartColor,
                                                  &kSmoothing,  &kPathKind};
    static const Menu* const kEnd[ROW_COUNT] = {&kEndX,     &kEndY,     &kEndScale, &kEndScale,  &kEndAngle,
                                                &kEndAngle, &kEndAlpha, &kEndColor, &kSmoothing, &kPathKind};
    Menu menu = *(bStartPage ? kStart : kEnd)[nRow];
    if (nRow == ROW_COLOR && bAdvanced)
    {
        menu.insert(menu.end(), kChangeBy.begin(), kChangeBy.end());
    }
    return menu;
}

QString ItemText(unsigned nText)
{
    // The path menus name their items as the commands' menu items do, without the access letter.
    if (nText == unsigned(CMD_SYMMETRICAL) || nText == unsigned(CMD_SMOOTH) || nText == unsigned(CMD_CUSP) ||
        nText == unsigned(CMD_CUBIC) || nText == unsigned(CMD_QUADRATIC) || nText == unsigned(CMD_LINEAR))
    {
        return LoadResString(200000 + nText).remove(QLatin1Char('&'));
    }
    const QString str = LoadResString(nText);
    const int n = str.indexOf(QLatin1Char('\n'));
    return n < 0 ? str : str.mid(n + 1);
}

bool NeedsValue(int nCommand)
{
    return nCommand == CMD_INCREASE || nCommand == CMD_DECREASE || nCommand == CMD_SET;
}

// ---- Mode words ----

constexpr int kIncrease = SEffectState::MODE_ADD_X;
constexpr int kDecrease = SEffectState::MODE_SUBTRACT_X;
constexpr int kSet = SEffectState::MODE_ABSOLUTE_X;
constexpr int kAxisMask = kIncrease | kDecrease | kSet;
constexpr int kSecondAxisShift = 3;

int AxisBits(int nMode, int nAxis)
{
    return (nMode >> (nAxis * kSecondAxisShift)) & kAxisMask;
}

int AxisCommand(int nMode, int nAxis, int nCurrent)
{
    const int n = AxisBits(nMode, nAxis);
    if (n & kSet)
    {
        return nCurrent == CMD_PRESET_ZERO || nCurrent == CMD_PRESET_FULL ? nCurrent : CMD_SET;
    }
    if (n & kIncrease)
    {
        return CMD_INCREASE;
    }
    if (n & kDecrease)
    {
        return CMD_DECREASE;
    }
    return CMD_UNCHANGED;
}

int CommandBits(int nCommand)
{
    switch (nCommand)
    {
    case CMD_SET:
    case CMD_PRESET_ZERO:
    case CMD_PRESET_FULL:
        return kSet;
    case CMD_INCREASE:
        return kIncrease;
    case CMD_DECREASE:
        return kDecrease;
    default:
        return 0;
    }
}

void SetAxisBits(int& nMode, int nAxis, int nBits)
{
    const int nShift = nAxis * kSecondAxisShift;
    nMode = (nMode & ~(kAxisMask << nShift)) | (nBits << nShift);
}

int SmoothingCommand(int n)
{
    return n == 0 ? CMD_CUSP : n == 2 ? CMD_SYMMETRICAL : CMD_SMOOTH;
}
int SmoothingFromCommand(int nCommand)
{
    return nCommand == CMD_CUSP ? 0 : nCommand == CMD_SYMMETRICAL ? 2 : 1;
}
int PathCommand(int n)
{
    return n == 0 ? CMD_LINEAR : n == 1 ? CMD_QUADRATIC : CMD_CUBIC;
}
int PathFromCommand(int nCommand)
{
    return nCommand == CMD_LINEAR ? 0 : nCommand == CMD_QUADRATIC ? 1 : 2;
}

uint8_t Channel(uint32_t nColor, int i)
{
    return uint8_t(nColor >> (8 * i));
}
} // namespace

// ---- CEffectTransformPage ----

CEffectTransformPage::CEffectTransformPage(bool bStartPage, QWidget* pParent)
    : CEffectPage(IDD, pParent)
    , m_bStartPage(bStartPage)
{
    SetTitle(LoadResString(bStartPage ? IDS_START_AT_TAB : IDS_MOTION_TAB));
    m_anRowCommands.fill(0);
    BuildControls();
}

CEffectTransformPage::~CEffectTransformPage() = default;

CEffectTransformStartPage::CEffectTransformStartPage(QWidget* pParent)
    : CEffectTransformPage(true, pParent)
{
}

CEffectTransformEndPage::CEffectTransformEndPage(QWidget* pParent)
    : CEffectTransformPage(false, pParent)
{
}

QLineEdit* CEffectTransformPage::Edit(int nId) const
{
    return qobject_cast<QLineEdit*>(FindControl(this, nId));
}

void CEffectTransformPage::BuildControls()
{
    // Columns: the row's name, its menu, the value, its unit, a second value, a link box.
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(6, 6, 6, 6);
    pGrid->setHorizontalSpacing(4);
    pGrid->setVerticalSpacing(3);
    const auto unitLabel = [this](int nId, const QString& str)
    {
        auto* p = new QLabel(str, this);
        SetControlId(p, nId);
        return p;
    };
    int nLine = 0;
    for (int nRow = 0; nRow < ROW_COUNT; ++nRow)
    {
        const SRowControls& r = kRows[nRow];
        auto* pButton = new CComboboxButton(true, this);
        SetControlId(pButton, r.nButtonId);
        pButton->setToolTip(LoadResString(r.nLabel));
        pButton->setMinimumWidth(110);
        SetOwnHandler(pButton);
        m_apRowButtons[size_t(nRow)] = pButton;
        connect(pButton, &CFlatButton::Command, this,
                [this, nRow](int, int nCode)
                {
                    if (nCode == CBN_SELENDOK)
                    {
                        OnRowCommand(nRow, m_apRowButtons[size_t(nRow)]->GetSelectedCommand());
                    }
                });
        auto* pName = new QLabel(LoadResString(r.nLabel), this);
        pName->setBuddy(pButton);
        m_apRowLabels[size_t(nRow)] = pName;
        pGrid->addWidget(pName, nLine, 0);
        pGrid->addWidget(pButton, nLine, 1);
        if (nRow == ROW_COLOR)
        {
            m_pColorButton = new CColorMenuButton(false, false, this);
            SetControlId(m_pColorButton, r.nValueId);
            SetOwnHandler(m_pColorButton);
            connect(m_pColorButton, &CFlatButton::Command, this, [this](int, int) { OnColorChanged(); });
            pGrid->addWidget(m_pColorButton, nLine, 2);
            pGrid->addWidget(NewNumberEdit(this, kColorAmountId), nLine, 3);
            pGrid->addWidget(unitLabel(kColorAmountUnitId, QStringLiteral("%")), nLine, 4);
            m_pAdvanced = NewCheckBox(this, 1049, LoadResString(IDS_LABEL_ADVANCED));
            SetOwnHandler(m_pAdvanced);
            connect(m_pAdvanced, &CFlatButton::Command, this, [this](int, int) { OnAdvancedToggled(); });
            pGrid->addWidget(m_pAdvanced, nLine, 5);
            // The advanced colour: per channel a percentage and an added amount.
            for (int i = 0; i < 3; ++i)
            {
                ++nLine;
                QLabel* pChannel = unitLabel(kChannelLabelIds[i], LoadResString(kChannelLabels[i]));
                pChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                pGrid->addWidget(pChannel, nLine, 1);
                pGrid->addWidget(NewNumberEdit(this, kPercentIds[i]), nLine, 2);
                pGrid->addWidget(unitLabel(kPercentIds[i] + 10000, QStringLiteral("% +")), nLine, 3);
                pGrid->addWidget(NewNumberEdit(this, kAddIds[i]), nLine, 4);
            }
        }
        else if (r.nValueId)
        {
            pGrid->addWidget(NewNumberEdit(this, r.nValueId), nLine, 2);
            if (r.nUnitId)
            {
                pGrid->addWidget(
                    unitLabel(r.nUnitId, nRow < ROW_X_ANGLE ? QStringLiteral("%") : QStringLiteral("°")),
                    nLine, 3);
            }
            if (nRow == ROW_ALPHA)
            {
                pGrid->addWidget(unitLabel(kAlphaAddUnitId, QStringLiteral("% +")), nLine, 3);
                pGrid->addWidget(NewNumberEdit(this, kAlphaAddId), nLine, 4);
            }
            if (nRow == ROW_X_SCALE || nRow == ROW_X_ANGLE)
            {
                CFlatButton* pXY =
                    NewCheckBox(this, nRow == ROW_X_SCALE ? 2245 : 2218, LoadResString(IDS_LABEL_XY));
                (nRow == ROW_X_SCALE ? m_pScaleXY : m_pAngleXY) = pXY;
                pGrid->addWidget(pXY, nLine, 5);
            }
        }
        ++nLine;
        FillRowMenu(nRow);
    }
    m_pOrient = NewCheckBox(this, 2095, LoadResString(IDS_LABEL_ORIENT));
    m_pOverride = NewCheckBox(this, 2094, LoadResString(IDS_LABEL_OVERRIDE));
    pGrid->addWidget(m_pOrient, nLine, 0, 1, 2);
    pGrid->addWidget(m_pOverride, nLine, 2, 1, 3);
    pGrid->setRowStretch(nLine + 1, 1);
    pGrid->setColumnStretch(6, 1);
    if (m_bStartPage)
    {
        // A start state has no path: its path rows and options never show.
        for (const int nRow : {ROW_SMOOTHING, ROW_PATH})
        {
            m_apRowButtons[size_t(nRow)]->hide();
            m_apRowLabels[size_t(nRow)]->hide();
        }
        m_pOrient->hide();
        m_pOverride->hide();
    }
}

void CEffectTransformPage::FillRowMenu(int nRow)
{
    CComboboxButton* pButton = m_apRowButtons[size_t(nRow)];
    pButton->ResetMenu();
    for (const SItem& item : RowMenu(m_bStartPage, nRow, m_values.m_bAdvancedColor))
    {
        pButton->AddItem(ItemText(item.nText), item.nCommand);
    }
}

void CEffectTransformPage::LoadFromEffectValues(CEffectObj& effect)
{
    // The X=Y links and the colour mode the user chose belong to the page; the effect can only
    // contradict them.
    const STransformPageValues old = m_values;
    LoadTransformPage(effect, m_bStartPage, m_values);
    m_values.m_bAdvancedColor = m_values.m_bAdvancedColor || (old.m_bAdvancedColor && IsInitialized());
    m_values.m_bScaleXY = old.m_bScaleXY &&
                          AxisBits(m_values.m_nScaleMode, 0) == AxisBits(m_values.m_nScaleMode, 1) &&
                          m_values.m_dXScale == m_values.m_dYScale;
    m_values.m_bAngleXY = old.m_bAngleXY &&
                          AxisBits(m_values.m_nAngleMode, 0) == AxisBits(m_values.m_nAngleMode, 1) &&
                          m_values.m_dXAngle == m_values.m_dYAngle;
}

bool CEffectTransformPage::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    return SaveTransformPage(effect, shown, m_bStartPage, m_values);
}

void CEffectTransformPage::DeriveRowCommands()
{
    STransformPageValues& v = m_values;
    const int anModes[ROW_COLOR + 1] = {v.m_nPositionMode, v.m_nPositionMode, v.m_nScaleMode, v.m_nScaleMode,
                                        v.m_nAngleMode,    v.m_nAngleMode,    v.m_nAlphaMode, v.m_nColorMode};
    for (int nRow = 0; nRow <= ROW_COLOR; ++nRow)
    {
        const int nAxis = nRow <= ROW_Y_ANGLE ? nRow % 2 : 0;
        int& nCommand = m_anRowCommands[size_t(nRow)];
        const bool bFirstLoad = nCommand == 0;
        nCommand = AxisCommand(anModes[nRow], nAxis, nCommand);
        if (!bFirstLoad || nCommand != CMD_SET)
        {
            continue;
        }
        // A page built afresh recognises the presets its menus hold.
        const double adValues[ROW_COLOR] = {v.m_dX,      v.m_dY,      v.m_dXScale, v.m_dYScale,
                                            v.m_dXAngle, v.m_dYAngle, v.m_dAlpha};
        if ((nRow == ROW_X_SCALE || nRow == ROW_Y_SCALE) && adValues[nRow] == 100)
        {
            nCommand = CMD_PRESET_FULL;
        }
        else if ((nRow == ROW_X_ANGLE || nRow == ROW_Y_ANGLE) && adValues[nRow] == 0)
        {
            nCommand = CMD_PRESET_ZERO;
        }
        else if (nRow == ROW_ALPHA && adValues[nRow] == 0)
        {
            nCommand = CMD_PRESET_ZERO;
        }
        else if (nRow == ROW_ALPHA && adValues[nRow] == 100)
        {
            nCommand = CMD_PRESET_FULL;
        }
        else if (nRow == ROW_COLOR && v.m_dRed == 0 && v.m_dGreen == 0 && v.m_dBlue == 0)
        {
            if (v.m_nRedAdd == 0 && v.m_nGreenAdd == 0 && v.m_nBlueAdd == 0)
            {
                nCommand = CMD_PRESET_ZERO;
            }
            else if (v.m_nRedAdd == 255 && v.m_nGreenAdd == 255 && v.m_nBlueAdd == 255)
            {
                nCommand = CMD_PRESET_FULL;
            }
        }
    }
    m_anRowCommands[ROW_SMOOTHING] = SmoothingCommand(v.m_nSmoothing);
    m_anRowCommands[ROW_PATH] = PathCommand(v.m_nPathKind);
}

void CEffectTransformPage::StoreRowCommands()
{
    STransformPageValues& v = m_values;
    int* const apModes[ROW_COLOR + 1] = {&v.m_nPositionMode, &v.m_nPositionMode, &v.m_nScaleMode,
                                         &v.m_nScaleMode,    &v.m_nAngleMode,    &v.m_nAngleMode,
                                         &v.m_nAlphaMode,    &v.m_nColorMode};
    double* const apValues[ROW_COLOR] = {&v.m_dX,      &v.m_dY,      &v.m_dXScale, &v.m_dYScale,
                                         &v.m_dXAngle, &v.m_dYAngle, &v.m_dAlpha};
    for (int nRow = 0; nRow <= ROW_COLOR; ++nRow)
    {
        const int nAxis = nRow <= ROW_Y_ANGLE ? nRow % 2 : 0;
        const int nCommand = m_anRowCommands[size_t(nRow)];
        // A mode word is rewritten only where the row's command says something else than it does,
        // so that an effect's own combination of bits survives an unchanged page.
        if (AxisCommand(*apModes[nRow], nAxis, nCommand) != nCommand)
        {
            SetAxisBits(*apModes[nRow], nAxis, CommandBits(nCommand));
        }
        if (nRow >= ROW_X_SCALE && nRow <= ROW_ALPHA)
        {
            if (nCommand == CMD_PRESET_FULL)
            {
                *apValues[nRow] = 100;
            }
            else if (nCommand == CMD_PRESET_ZERO)
            {
                *apValues[nRow] = 0;
            }
        }
    }
    // The colour row: the presets give black or white, the simple mode a tint of an amount.
    const int nColorCommand = m_anRowCommands[ROW_COLOR];
    if (nColorCommand == CMD_PRESET_ZERO || nColorCommand == CMD_PRESET_FULL)
    {
        const bool bWhite = nColorCommand == CMD_PRESET_FULL;
        v.m_nColor = bWhite ? 0xFFFFFF : 0;
        v.m_nRedAdd = v.m_nGreenAdd = v.m_nBlueAdd = bWhite ? 255 : 0;
        v.m_dColorAmount = 100;
        v.m_dRed = v.m_dGreen = v.m_dBlue = 0;
    }
    else if (nColorCommand == CMD_SET && !v.m_bAdvancedColor)
    {
        STransformPageValues loaded;
        if (CEffectObj* pEffect = GetEffect())
        {
            LoadTransformPage(*pEffect, m_bStartPage, loaded);
        }
        if (v.m_dColorAmount != loaded.m_dColorAmount || v.m_nColor != loaded.m_nColor || !GetEffect())
        {
            v.m_dRed = v.m_dGreen = v.m_dBlue = 100 - v.m_dColorAmount;
            v.m_nRedAdd = RoundToInt(Channel(v.m_nColor, 0) * v.m_dColorAmount / 100);
            v.m_nGreenAdd = RoundToInt(Channel(v.m_nColor, 1) * v.m_dColorAmount / 100);
            v.m_nBlueAdd = RoundToInt(Channel(v.m_nColor, 2) * v.m_dColorAmount / 100);
        }
    }
    if (m_anRowCommands[ROW_SMOOTHING] != SmoothingCommand(v.m_nSmoothing))
    {
        v.m_nSmoothing = SmoothingFromCommand(m_anRowCommands[ROW_SMOOTHING]);
    }
    if (m_anRowCommands[ROW_PATH] != PathCommand(v.m_nPathKind))
    {
        v.m_nPathKind = PathFromCommand(m_anRowCommands[ROW_PATH]);
    }
    // X=Y: the y part follows the x part.
    if (v.m_bScaleXY)
    {
        SetAxisBits(v.m_nScaleMode, 1, AxisBits(v.m_nScaleMode, 0));
        v.m_dYScale = v.m_dXScale;
    }
    if (v.m_bAngleXY)
    {
        SetAxisBits(v.m_nAngleMode, 1, AxisBits(v.m_nAngleMode, 0));
        v.m_dYAngle = v.m_dXAngle;
    }
}

bool CEffectTransformPage::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    STransformPageValues& v = m_values;
    const std::pair<int, double*> numbers[] = {
        {2127, &v.m_dX},      {2128, &v.m_dY},      {2241, &v.m_dXScale}, {2242, &v.m_dYScale},
        {2206, &v.m_dXAngle}, {2207, &v.m_dYAngle}, {1073, &v.m_dAlpha},  {kColorAmountId, &v.m_dColorAmount},
        {2164, &v.m_dRed},    {1782, &v.m_dGreen},  {1186, &v.m_dBlue}};
    for (const auto& [nId, pValue] : numbers)
    {
        if (!ExchangeNumber(bSave, Edit(nId), *pValue))
        {
            return false;
        }
    }
    const std::pair<int, int*> wholes[] = {
        {kAlphaAddId, &v.m_nAlphaAdd}, {2163, &v.m_nRedAdd}, {1781, &v.m_nGreenAdd}, {1185, &v.m_nBlueAdd}};
    for (const auto& [nId, pValue] : wholes)
    {
        if (!ExchangeWhole(bSave, Edit(nId), *pValue))
        {
            return false;
        }
    }
    DDX_ColorMenuButtonRGB(bSave, *m_pColorButton, v.m_nColor);
    ExchangeCheck(bSave, m_pScaleXY, v.m_bScaleXY);
    ExchangeCheck(bSave, m_pAngleXY, v.m_bAngleXY);
    ExchangeCheck(bSave, m_pAdvanced, v.m_bAdvancedColor);
    ExchangeCheck(bSave, m_pOrient, v.m_bOrientToPath);
    ExchangeCheck(bSave, m_pOverride, v.m_bOverrideAngle);
    if (bSave)
    {
        StoreRowCommands();
        return true;
    }
    DeriveRowCommands();
    EnableExpressionFreeControls();
    UpdateControls();
    EnableControlsByExpression();
    return true;
}

void CEffectTransformPage::UpdateControls()
{
    const STransformPageValues& v = m_values;
    bool bColorValueEnabled = false;
    for (int nRow = 0; nRow < ROW_COUNT; ++nRow)
    {
        const bool bDisabled = (v.m_nDisabledRows & (1 << nRow)) || (nRow == ROW_Y_SCALE && v.m_bScaleXY) ||
                               (nRow == ROW_Y_ANGLE && v.m_bAngleXY);
        const int nCommand = m_anRowCommands[size_t(nRow)];
        CComboboxButton* pButton = m_apRowButtons[size_t(nRow)];
        pButton->SelectById(nCommand);
        EnableChild(pButton, !bDisabled);
        m_apRowLabels[size_t(nRow)]->setEnabled(pButton->isEnabled());
        const bool bValue = !bDisabled && NeedsValue(nCommand);
        const SRowControls& r = kRows[nRow];
        if (r.nValueId)
        {
            EnableDlgControl(r.nValueId, bValue);
        }
        if (r.nUnitId)
        {
            EnableDlgControl(r.nUnitId, bValue);
        }
        if (nRow == ROW_ALPHA)
        {
            EnableDlgControl(kAlphaAddId, bValue);
        }
        if (nRow == ROW_COLOR)
        {
            bColorValueEnabled = bValue;
        }
    }
    // The colour row: one tint and its amount, or per channel a percentage and an amount added.
    EnableChild(m_pAdvanced, m_anRowCommands[ROW_COLOR] == CMD_SET && bColorValueEnabled);
    const bool bAdvanced = v.m_bAdvancedColor;
    ShowChild(m_pColorButton, !bAdvanced);
    ShowDlgControl(kColorAmountId, !bAdvanced);
    ShowDlgControl(kColorAmountUnitId, !bAdvanced);
    EnableDlgControl(kColorAmountId, bColorValueEnabled);
    for (int i = 0; i < 3; ++i)
    {
        for (const int nId : {kPercentIds[i], kAddIds[i], kPercentIds[i] + 10000, kChannelLabelIds[i]})
        {
            ShowDlgControl(nId, bAdvanced);
            EnableDlgControl(nId, bColorValueEnabled);
        }
    }
    ShowDlgControl(kAlphaAddId, bAdvanced);
    ShowDlgControl(kAlphaAddUnitId, bAdvanced);
    const bool bPath = !(v.m_nDisabledRows & ((1 << ROW_SMOOTHING) | (1 << ROW_PATH)));
    EnableChild(m_pOrient, bPath);
    EnableChild(m_pOverride, bPath && v.m_bOrientToPath);
}

void CEffectTransformPage::OnRowCommand(int nRow, int nCommand)
{
    if (nRow < 0 || nRow >= ROW_COUNT || !nCommand || (GetHostPanel() && !GetHostPanel()->IsReady()))
    {
        return;
    }
    if (!Exchange(true))
    {
        return;
    }
    m_anRowCommands[size_t(nRow)] = nCommand;
    StoreRowCommands();
    ApplyAndUpdate();
}

void CEffectTransformPage::OnColorChanged()
{
    if (GetHostPanel() && !GetHostPanel()->IsReady())
    {
        return;
    }
    if (!Exchange(true))
    {
        return;
    }
    STransformPageValues& v = m_values;
    v.m_nRedAdd = RoundToInt(Channel(v.m_nColor, 0) * v.m_dColorAmount / 100);
    v.m_nGreenAdd = RoundToInt(Channel(v.m_nColor, 1) * v.m_dColorAmount / 100);
    v.m_nBlueAdd = RoundToInt(Channel(v.m_nColor, 2) * v.m_dColorAmount / 100);
    Exchange(false);
    ApplyAndUpdate();
}

void CEffectTransformPage::OnAdvancedToggled()
{
    if (GetHostPanel() && !GetHostPanel()->IsReady())
    {
        return;
    }
    if (!Exchange(true))
    {
        return;
    }
    STransformPageValues& v = m_values;
    if (v.m_bAdvancedColor)
    {
        v.m_dRed = v.m_dGreen = v.m_dBlue = 100 - v.m_dColorAmount;
        v.m_nRedAdd = RoundToInt(Channel(v.m_nColor, 0) * v.m_dColorAmount / 100);
        v.m_nGreenAdd = RoundToInt(Channel(v.m_nColor, 1) * v.m_dColorAmount / 100);
        v.m_nBlueAdd = RoundToInt(Channel(v.m_nColor, 2) * v.m_dColorAmount / 100);
    }
    FillRowMenu(ROW_COLOR);
    Exchange(false);
    ApplyAndUpdate();
}

// ---- CEffectTransformEasingPage ----

namespace
{
struct SEasingRow
{
    unsigned nLabel;
    int nStartId;
    int nEndId;
    int nAccelerationId;
};
constexpr SEasingRow kEasingRows[SEffectEasing::CHANNEL_COUNT] = {
    {IDS_LABEL_EASE_POSITION, 2125, 2124, 2126}, {IDS_LABEL_EASE_SCALE, 2239, 2238, 2240},
    {IDS_LABEL_EASE_ANGLE, 2216, 2215, 2217},    {IDS_LABEL_EASE_ALPHA, 1071, 1070, 1072},
    {IDS_LABEL_EASE_COLOR, 1296, 1295, 1297},    {IDS_LABEL_EASE_AUDIO, 1145, 1144, 1146},
    {IDS_LABEL_EASE_VIDEO, 2724, 2723, 2725}};
} // namespace

CEffectTransformEasingPage::CEffectTransformEasingPage(QWidget* pParent)
    : CEffectPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_EASING_PAGE));
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(6, 6, 6, 6);
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_EASE_START), this), 0, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_EASE_END), this), 0, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_ACCELERATION), this), 0, 3);
    for (int i = 0; i < SEffectEasing::CHANNEL_COUNT; ++i)
    {
        const SEasingRow& r = kEasingRows[i];
        pGrid->addWidget(new QLabel(LoadResString(r.nLabel), this), i + 1, 0);
        pGrid->addWidget(NewCheckBox(this, r.nStartId, {}), i + 1, 1);
        pGrid->addWidget(NewCheckBox(this, r.nEndId, {}), i + 1, 2);
        pGrid->addWidget(NewNumberEdit(this, r.nAccelerationId), i + 1, 3);
    }
    pGrid->setRowStretch(SEffectEasing::CHANNEL_COUNT + 1, 1);
    pGrid->setColumnStretch(4, 1);
}

void CEffectTransformEasingPage::LoadFromEffectValues(CEffectObj& effect)
{
    m_values = effect.GetEasing();
    m_target = GetEffectTarget(effect);
}

bool CEffectTransformEasingPage::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    return SaveEasingPage(effect, shown, m_values);
}

bool CEffectTransformEasingPage::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    for (int i = 0; i < SEffectEasing::CHANNEL_COUNT; ++i)
    {
        const SEasingRow& r = kEasingRows[i];
        ExchangeCheck(bSave, qobject_cast<CFlatButton*>(FindControl(this, r.nStartId)),
                      m_values.m_abEaseIn[i]);
        ExchangeCheck(bSave, qobject_cast<CFlatButton*>(FindControl(this, r.nEndId)),
                      m_values.m_abEaseOut[i]);
        if (!ExchangeNumber(bSave, qobject_cast<QLineEdit*>(FindControl(this, r.nAccelerationId)),
                            m_values.m_aAmount[i]))
        {
            return false;
        }
    }
    if (bSave)
    {
        return true;
    }
    EnableExpressionFreeControls();
    for (int i = 0; i < SEffectEasing::CHANNEL_COUNT; ++i)
    {
        const SEasingRow& r = kEasingRows[i];
        ShowDlgControl(r.nAccelerationId, m_values.m_abEaseIn[i] || m_values.m_abEaseOut[i]);
        const bool bEnabled = i == SEffectEasing::CHANNEL_AUDIO   ? m_target.m_bSound
                              : i == SEffectEasing::CHANNEL_VIDEO ? m_target.m_bVideo
                                                                  : !m_target.IsSoundOnly();
        for (const int nId : {r.nStartId, r.nEndId, r.nAccelerationId})
        {
            EnableDlgControl(nId, bEnabled);
        }
    }
    EnableControlsByExpression();
    return true;
}
