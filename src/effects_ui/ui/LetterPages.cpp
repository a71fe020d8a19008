#include "effects_ui/ui/LetterPages.h"

#include <cmath>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "effects/LetterEffects.h"
#include "effects/SnakeEffect.h"
#include "effects_ui/StringIds.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using F = CEffectSettingsPage;
bool Same(double a, double b)
{
    return IsNearlyEqual(a, b);
}

// ---- Cascade ----

constexpr int kWholeObject = 2772;
constexpr int kEnableCascade = 1263;
constexpr int kDirections[4] = {1720, 2929, 1894, 2098};
constexpr int kDirectionIcons[4] = {534, 533, 536, 538}; // forward, backward, inwards, outwards
constexpr int kInterleaved = 1891;
constexpr int kForwardBackward = 1970;
constexpr int kIncludes[4] = {1882, 1878, 1880, 1881};
constexpr int kAtStarts[4] = {1043, 1732, 1336, 2183};
constexpr int kAtEnds[4] = {2178, 1731, 1335, 2182};
constexpr int kTimings[3] = {2521, 2523, 2522}; // delay, overlap, duration
constexpr int kPercents[3] = {1411, 2099, 1442};
constexpr int kPercentUnits[3] = {1728, 1729, 1730};
constexpr int kDirectionGroup = 1421;
constexpr int kIncludeGroup = 1879;
constexpr int kAtStartGroup = 1142;
constexpr int kAtEndGroup = 1141;
constexpr int kRepeating = 3;

const std::vector<F::SField> kCascadeFields = {
    {kWholeObject, F::FIELD_FLAG, "_iswholeobject"},
    {kEnableCascade, F::FIELD_FLAG, "_iscascading"},
    F::Choice(kDirections[0], "_cdirection", {1720, 2929, 1894, 2098}),
    {kInterleaved, F::FIELD_FLAG, "_cisinterleaved"},
    F::NoExpression(kForwardBackward, F::FIELD_FLAG, "_isloop"),
    F::Choice(kIncludes[0], "_cinclude", {1882, 1878, 1880, 1881}),
    F::Choice(kAtStarts[0], "_catstart", {1043, 1732, 1336, 2183}),
    F::Choice(kAtEnds[0], "_catend", {2178, 1731, 1335, 2182}),
    // The timing belongs to the page: the effect keeps one percentage and works out the others.
    F::Choice(kTimings[0], nullptr, {2521, 2523, 2522}),
    F::PageValue(kPercents[0], F::FIELD_NUMBER, "_cdelay"),
    F::PageValue(kPercents[1], F::FIELD_NUMBER, "_coverlap"),
    F::PageValue(kPercents[2], F::FIELD_NUMBER, "_cduration")};

// ---- Transforms ----

// One row of the Transforms page: its fields, unit labels, its own "X:" or "Y:" label, its
// properties and the value that leaves a letter as it is.
struct SKeyRow
{
    int nStart, nHasMiddle, nMiddle, nEnd;
    int anUnits[3]; // start, middle, end; 0 none
    int nLabel;     // 0 none
    const char* pszStart;
    const char* pszHasMiddle;
    const char* pszMiddle;
    const char* pszEnd;
    double dNeutral;
};
const SKeyRow kKeyRows[CEffectScaleLetterDlg::kRowCount] = {{2317,
                                                             2275,
                                                             2297,
                                                             2258,
                                                             {0, 0, 0},
                                                             0,
                                                             "_xoffsetstart",
                                                             "_hasxoffsetmiddle",
                                                             "_xoffsetmiddle",
                                                             "_xoffsetend",
                                                             0},
                                                            {2318,
                                                             2276,
                                                             2298,
                                                             2259,
                                                             {0, 0, 0},
                                                             0,
                                                             "_yoffsetstart",
                                                             "_hasyoffsetmiddle",
                                                             "_yoffsetmiddle",
                                                             "_yoffsetend",
                                                             0},
                                                            {2323,
                                                             2279,
                                                             2303,
                                                             2264,
                                                             {2324, 2304, 2265},
                                                             2285,
                                                             "_xspacingstart",
                                                             "_hasxspacingmiddle",
                                                             "_xspacingmiddle",
                                                             "_xspacingend",
                                                             100},
                                                            {2325,
                                                             2280,
                                                             2305,
                                                             2266,
                                                             {2326, 2306, 2267},
                                                             2286,
                                                             "_yspacingstart",
                                                             "_hasyspacingmiddle",
                                                             "_yspacingmiddle",
                                                             "_yspacingend",
                                                             100},
                                                            {2319,
                                                             2277,
                                                             2299,
                                                             2260,
                                                             {2320, 2300, 2261},
                                                             2283,
                                                             "_xscalestart",
                                                             "_hasxscalemiddle",
                                                             "_xscalemiddle",
                                                             "_xscaleend",
                                                             100},
                                                            {2321,
                                                             2278,
                                                             2301,
                                                             2262,
                                                             {2322, 2302, 2263},
                                                             2284,
                                                             "_yscalestart",
                                                             "_hasyscalemiddle",
                                                             "_yscalemiddle",
                                                             "_yscaleend",
                                                             100},
                                                            {2310,
                                                             2272,
                                                             2290,
                                                             2251,
                                                             {2311, 2291, 2252},
                                                             2281,
                                                             "_xanglestart",
                                                             "_hasxanglemiddle",
                                                             "_xanglemiddle",
                                                             "_xangleend",
                                                             0},
                                                            {2312,
                                                             2273,
                                                             2292,
                                                             2253,
                                                             {2313, 2293, 2254},
                                                             2282,
                                                             "_yanglestart",
                                                             "_hasyanglemiddle",
                                                             "_yanglemiddle",
                                                             "_yangleend",
                                                             0},
                                                            {2308,
                                                             2271,
                                                             2288,
                                                             2249,
                                                             {2309, 2289, 2250},
                                                             0,
                                                             "_alphastart",
                                                             "_hasalphamiddle",
                                                             "_alphamiddle",
                                                             "_alphaend",
                                                             100},
                                                            {2315,
                                                             2274,
                                                             2295,
                                                             2256,
                                                             {2316, 2296, 2257},
                                                             0,
                                                             "_colormulstart",
                                                             "_hascolormiddle",
                                                             "_colormulmiddle",
                                                             "_colormulend",
                                                             0}};
constexpr int kColorRow = 9;
constexpr int kColorStart = 2314;
constexpr int kColorMiddle = 2294;
constexpr int kColorEnd = 2255;
constexpr int kStartSwitch = 2307;
constexpr int kMiddleSwitch = 2287;
constexpr int kEndSwitch = 2248;
// The X=Y links and the X row each joins its Y row to.
struct SLink
{
    int nId;
    int nXRow;
};
constexpr SLink kKeyLinks[3] = {{2270, 2}, {2269, 4}, {2268, 6}};

std::vector<F::SField> TransformFields()
{
    std::vector<F::SField> a;
    for (const SKeyRow& r : kKeyRows)
    {
        a.push_back({r.nStart, F::FIELD_NUMBER, r.pszStart});
        a.push_back({r.nHasMiddle, F::FIELD_FLAG, r.pszHasMiddle});
        a.push_back({r.nMiddle, F::FIELD_NUMBER, r.pszMiddle});
        a.push_back({r.nEnd, F::FIELD_NUMBER, r.pszEnd});
    }
    a.push_back({kColorStart, F::FIELD_COLOR, "_coloraddstart"});
    a.push_back({kColorMiddle, F::FIELD_COLOR, "_coloraddmiddle"});
    a.push_back({kColorEnd, F::FIELD_COLOR, "_coloraddend"});
    for (const int nSwitch : {kStartSwitch, kMiddleSwitch, kEndSwitch})
    {
        a.push_back({nSwitch, F::FIELD_FLAG});
    }
    for (const SLink& link : kKeyLinks)
    {
        a.push_back({link.nId, F::FIELD_FLAG});
    }
    return a;
}

// The mean of two colours channel by channel, rounded down.
uint32_t MeanColor(double a, double c)
{
    return CEffectScaleLetter::MeanColor(uint32_t(a), uint32_t(c));
}

// ---- Alternate ----

// A row of the Alternate page: its "All", "Opposite" and "Same" buttons and its "X:" or "Y:" label.
struct SAlternateRow
{
    int anButtons[3];
    int nLabel;
    const char* pszSetting;
};
const SAlternateRow kAlternateRows[10] = {
    {{1098, 1099, 1097}, 0, "_xoffsetalt"},     {{1101, 1102, 1100}, 0, "_yoffsetalt"},
    {{1112, 1113, 1111}, 1114, "_xspacingalt"}, {{1116, 1117, 1115}, 1118, "_yspacingalt"},
    {{1104, 1105, 1103}, 1106, "_xscalealt"},   {{1108, 1109, 1107}, 1110, "_yscalealt"},
    {{1087, 1088, 1086}, 1089, "_xanglealt"},   {{1091, 1092, 1090}, 1093, "_yanglealt"},
    {{1084, 1085, 1083}, 0, "_alphaalt"},       {{1095, 1096, 1094}, 0, "_coloralt"}};
constexpr SLink kAlternateLinks[3] = {{1121, 2}, {1120, 4}, {1119, 6}};
constexpr int kAlternatePhase = 1123;
constexpr int kAlternatePeriod = 1122;

std::vector<F::SField> AlternateFields()
{
    std::vector<F::SField> a = {{kAlternatePhase, F::FIELD_NUMBER, "_phase"},
                                {kAlternatePeriod, F::FIELD_NUMBER, "_period"}};
    for (const SAlternateRow& r : kAlternateRows)
    {
        a.push_back(
            F::Choice(r.anButtons[0], r.pszSetting, {r.anButtons[0], r.anButtons[1], r.anButtons[2]}));
    }
    for (const SLink& link : kAlternateLinks)
    {
        a.push_back({link.nId, F::FIELD_FLAG});
    }
    return a;
}

// ---- Squeeze ----

constexpr int kSqueezeButtons[3] = {1266, 1939, 2197};
const std::vector<F::SField> kSqueezeFields = {
    F::Choice(kSqueezeButtons[0], "_alignment", {1266, 1939, 2197})};
} // namespace

// ---- CEffectCascadeDlg ----

CEffectCascadeDlg::CEffectCascadeDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_CASCADE_PAGE, kCascadeFields, pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(NewFieldControl(kWholeObject, IDS_WHOLE_OBJECT), 0, 0);
    pGrid->addWidget(NewFieldControl(kEnableCascade, IDS_ENABLE_CASCADE), 0, 1);
    QGroupBox* pDirection = NewButtonColumn(IDS_GROUP_DIRECTION, kDirectionGroup,
                                            {{1720, IDS_ORDER_FORWARD},
                                             {2929, IDS_ORDER_BACKWARD},
                                             {1894, IDS_ORDER_INWARDS},
                                             {2098, IDS_ORDER_OUTWARDS},
                                             {kInterleaved, IDS_INTERLEAVED},
                                             {kForwardBackward, IDS_FORWARD_BACKWARD}});
    // The order buttons show their picture in place of their "-->-->" text; interleaved and
    // forward-and-back show theirs beside the caption.
    for (int i = 0; i < 4; ++i)
    {
        SetButtonPicture(kDirections[i], kDirectionIcons[i], false);
    }
    SetButtonPicture(kInterleaved, 537, true);
    SetButtonPicture(kForwardBackward, 535, true);
    pGrid->addWidget(pDirection, 1, 0);
    pGrid->addWidget(NewButtonColumn(IDS_GROUP_INCLUDE, kIncludeGroup,
                                     {{1882, IDS_INCLUDE_VISIBLE},
                                      {1878, IDS_INCLUDE_ALL},
                                      {1880, IDS_INCLUDE_BY_X},
                                      {1881, IDS_INCLUDE_BY_Y}}),
                     1, 1);
    pGrid->addWidget(NewButtonColumn(IDS_AT_START, kAtStartGroup,
                                     {{1043, IDS_CASCADE_ADD},
                                      {1732, IDS_CASCADE_FREEZE},
                                      {1336, IDS_CASCADE_CONTINUOUS},
                                      {2183, IDS_CASCADE_REPEATING}}),
                     2, 0);
    pGrid->addWidget(NewButtonColumn(IDS_AT_END, kAtEndGroup,
                                     {{2178, IDS_CASCADE_REMOVE},
                                      {1731, IDS_CASCADE_FREEZE},
                                      {1335, IDS_CASCADE_CONTINUOUS},
                                      {2182, IDS_CASCADE_REPEATING}}),
                     2, 1);
    auto* pTiming = new QGridLayout;
    const unsigned kTimingTexts[3] = {IDS_TIMING_DELAY, IDS_TIMING_OVERLAP, IDS_TIMING_DURATION};
    for (int i = 0; i < 3; ++i)
    {
        pTiming->addWidget(NewFieldControl(kTimings[i], kTimingTexts[i]), i, 0);
        pTiming->addWidget(NewFieldControl(kPercents[i]), i, 1);
        pTiming->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT, kPercentUnits[i]), i, 2);
    }
    pGrid->addLayout(pTiming, 3, 0, 1, 2);
    pGrid->setRowStretch(4, 1);
    pGrid->setColumnStretch(2, 1);
}

void CEffectCascadeDlg::LoadFromEffectValues(CEffectObj& effect)
{
    CEffectSettingsPage::LoadFromEffectValues(effect);
    SCascadeTiming timing;
    LoadCascadeTiming(effect, timing);
    SetFieldValue(kTimings[0], timing.m_nMode);
    for (int i = 0; i < 3; ++i)
    {
        SetFieldValue(kPercents[i], timing.m_adPercent[i]);
    }
    // Only letters that run one way can run forward and back again; a wave always runs on.
    m_bForwardBackward = !DynamicDowncast<CEffectWave>(&effect);
}

bool CEffectCascadeDlg::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    bool bChanged = CEffectSettingsPage::StoreIntoEffect(effect, shown);
    SCascadeTiming timing;
    timing.m_nMode = int(GetFieldValue(kTimings[0]));
    for (int i = 0; i < 3; ++i)
    {
        timing.m_adPercent[i] = GetFieldValue(kPercents[i]);
    }
    bChanged |= SaveCascadeTiming(effect, shown, timing);
    return bChanged;
}

void CEffectCascadeDlg::UpdateControls()
{
    const bool bWhole = IsFieldOn(kWholeObject);
    const bool bOn = !bWhole && IsFieldOn(kEnableCascade);
    const bool bRepeating =
        GetFieldValue(kAtStarts[0]) == kRepeating || GetFieldValue(kAtEnds[0]) == kRepeating;
    const int nTiming = int(GetFieldValue(kTimings[0]));
    EnableId(kEnableCascade, !bWhole);
    for (const int* pGroup : {kDirections, kIncludes, kAtStarts, kAtEnds})
    {
        for (int i = 0; i < 4; ++i)
        {
            EnableId(pGroup[i], bOn);
        }
    }
    EnableControls({kInterleaved, kTimings[0], kTimings[1], kIncludeGroup, kAtStartGroup, kAtEndGroup}, bOn);
    EnableId(kForwardBackward, bOn && m_bForwardBackward);
    EnableId(kTimings[2], bOn && !bRepeating);
    EnableControls({kPercents[0], kPercentUnits[0]}, bOn && nTiming == 0);
    EnableControls({kPercents[1], kPercentUnits[1]}, bOn && nTiming == 1);
    EnableId(kPercents[2], bOn && !bRepeating && nTiming == 2);
    EnableId(kPercentUnits[2], bOn && nTiming == 2);
}

// ---- CEffectScaleLetterDlg ----

CEffectScaleLetterDlg::CEffectScaleLetterDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_TRANSFORMS_PAGE, TransformFields(), pParent)
{
    // Columns: the row's name, "X:"/"Y:", start and unit, has-middle, middle and unit, end and unit,
    // the X=Y link.
    auto* pGrid = new QGridLayout(this);
    pGrid->setHorizontalSpacing(3);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(NewFieldControl(kStartSwitch, IDS_COLUMN_START), 0, 2, 1, 2);
    pGrid->addWidget(NewFieldControl(kMiddleSwitch, IDS_COLUMN_MIDDLE), 0, 4, 1, 3);
    pGrid->addWidget(NewFieldControl(kEndSwitch, IDS_COLUMN_END), 0, 7, 1, 2);
    const unsigned kNames[kRowCount] = {
        IDS_ROW_MOVE_BY, 0, IDS_ROW_SPACING, 0, IDS_ROW_SCALE, 0, IDS_ROW_SPIN_BY, 0, IDS_ROW_ALPHA,
        IDS_ROW_COLOR};
    int nLine = 1;
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        const SKeyRow& r = kKeyRows[nRow];
        if (kNames[nRow])
        {
            pGrid->addWidget(NewLabel(kNames[nRow]), nLine, 0);
        }
        if (nRow < 8)
        {
            pGrid->addWidget(NewLabel(nRow % 2 ? IDS_AXIS_Y : IDS_AXIS_X, r.nLabel), nLine, 1);
        }
        const unsigned nUnit = nRow >= 6 && nRow < 8 ? IDS_UNIT_DEGREES : IDS_EFFECT_UNIT_PERCENT;
        const int anColumns[3] = {2, 5, 7};
        const int anFields[3] = {r.nStart, r.nMiddle, r.nEnd};
        for (int c = 0; c < 3; ++c)
        {
            pGrid->addWidget(NewFieldControl(anFields[c]), nLine, anColumns[c]);
            if (r.anUnits[c])
            {
                pGrid->addWidget(NewLabel(nUnit, r.anUnits[c]), nLine, anColumns[c] + 1);
            }
        }
        pGrid->addWidget(NewFieldControl(r.nHasMiddle), nLine, 4);
        for (const SLink& link : kKeyLinks)
        {
            if (link.nXRow + 1 == nRow)
            {
                pGrid->addWidget(NewFieldControl(link.nId, IDS_LABEL_XY), nLine, 9);
            }
        }
        ++nLine;
    }
    pGrid->addWidget(NewFieldControl(kColorStart), nLine, 2);
    pGrid->addWidget(NewFieldControl(kColorMiddle), nLine, 5);
    pGrid->addWidget(NewFieldControl(kColorEnd), nLine, 7);
    pGrid->setRowStretch(nLine + 1, 1);
    pGrid->setColumnStretch(10, 1);
    // The page starts with its start and end columns in use and its X and Y rows joined.
    for (const int nId : {kStartSwitch, kEndSwitch, kKeyLinks[0].nId, kKeyLinks[1].nId, kKeyLinks[2].nId})
    {
        SetFieldValue(nId, 1);
    }
}

void CEffectScaleLetterDlg::LoadFromEffectValues(CEffectObj& effect)
{
    CEffectSettingsPage::LoadFromEffectValues(effect);
    // A Snake channel with the "Fixed" wave keeps one value over the whole effect.
    const auto* pSnake = DynamicDowncast<CEffectSnake>(&effect);
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        m_abSingle[size_t(nRow)] = pSnake && pSnake->m_anWave[nRow] == 0;
    }
}

void CEffectScaleLetterDlg::OnStore()
{
    // A Y row joined to its X row takes the X row's values and expressions.
    for (const SLink& link : kKeyLinks)
    {
        if (!IsFieldOn(link.nId))
        {
            continue;
        }
        const SKeyRow& x = kKeyRows[link.nXRow];
        const SKeyRow& y = kKeyRows[link.nXRow + 1];
        const int anX[4] = {x.nStart, x.nHasMiddle, x.nMiddle, x.nEnd};
        const int anY[4] = {y.nStart, y.nHasMiddle, y.nMiddle, y.nEnd};
        for (int i = 0; i < 4; ++i)
        {
            SetFieldValue(anY[i], GetFieldValue(anX[i]));
            SetFieldExpression(anY[i], GetFieldExpression(anX[i]));
        }
    }
    const bool bStart = IsFieldOn(kStartSwitch);
    const bool bMiddle = IsFieldOn(kMiddleSwitch);
    const bool bEnd = IsFieldOn(kEndSwitch);
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        const SKeyRow& r = kKeyRows[nRow];
        if (!bStart)
        {
            SetFieldValue(r.nStart, r.dNeutral);
        }
        if (!bMiddle)
        {
            SetFieldValue(r.nHasMiddle, 0);
        }
        if (!m_abSingle[size_t(nRow)] && !IsFieldOn(r.nHasMiddle))
        {
            SetFieldValue(r.nMiddle, (GetFieldValue(r.nStart) + GetFieldValue(r.nEnd)) / 2);
        }
    }
    if (!bStart)
    {
        SetFieldValue(kColorStart, 0);
    }
    const SKeyRow& color = kKeyRows[kColorRow];
    if (!m_abSingle[kColorRow] && !IsFieldOn(color.nHasMiddle))
    {
        SetFieldValue(kColorMiddle, MeanColor(GetFieldValue(kColorStart), GetFieldValue(kColorEnd)));
    }
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        const SKeyRow& r = kKeyRows[nRow];
        if (!bEnd)
        {
            SetFieldValue(r.nEnd, r.dNeutral);
        }
        if (m_abSingle[size_t(nRow)])
        {
            // A single value is the row's value all through the effect.
            for (const int nId : {r.nStart, r.nEnd})
            {
                SetFieldValue(nId, GetFieldValue(r.nMiddle));
                SetFieldExpression(nId, GetFieldExpression(r.nMiddle));
            }
        }
    }
    if (!bEnd)
    {
        SetFieldValue(kColorEnd, 0);
    }
    if (m_abSingle[kColorRow])
    {
        SetFieldValue(kColorStart, GetFieldValue(kColorMiddle));
        SetFieldValue(kColorEnd, GetFieldValue(kColorMiddle));
    }
}

void CEffectScaleLetterDlg::ShowRow(int nRow, bool bLinkedAway)
{
    const SKeyRow& r = kKeyRows[nRow];
    const bool bStart = IsFieldOn(kStartSwitch);
    const bool bMiddle = IsFieldOn(kMiddleSwitch);
    const bool bEnd = IsFieldOn(kEndSwitch);
    const bool bSingle = m_abSingle[size_t(nRow)];
    const bool bHasMiddle = IsFieldOn(r.nHasMiddle);
    const bool bShowMiddle = !bLinkedAway && (bSingle || (bMiddle && bHasMiddle));
    ShowControls({r.nStart, r.anUnits[0], r.nEnd, r.anUnits[2]}, !bLinkedAway && !bSingle);
    ShowId(r.nHasMiddle, !bLinkedAway && !bSingle && bMiddle);
    ShowControls({r.nMiddle, r.anUnits[1]}, bShowMiddle);
    EnableId(r.nStart, bStart);
    EnableId(r.nEnd, bEnd);
    EnableId(r.nMiddle, bShowMiddle);
    if (nRow == kColorRow)
    {
        ShowId(kColorStart, !bSingle);
        ShowId(kColorEnd, !bSingle);
        ShowId(kColorMiddle, bShowMiddle);
        EnableId(kColorStart, bStart);
        EnableId(kColorEnd, bEnd);
        EnableId(kColorMiddle, bShowMiddle);
    }
}

void CEffectScaleLetterDlg::UpdateControls()
{
    // A link holds only while the two rows agree in every value and expression.
    for (const SLink& link : kKeyLinks)
    {
        const SKeyRow& x = kKeyRows[link.nXRow];
        const SKeyRow& y = kKeyRows[link.nXRow + 1];
        const int anX[4] = {x.nStart, x.nHasMiddle, x.nMiddle, x.nEnd};
        const int anY[4] = {y.nStart, y.nHasMiddle, y.nMiddle, y.nEnd};
        bool bEqual = true;
        for (int i = 0; i < 4; ++i)
        {
            bEqual = bEqual && Same(GetFieldValue(anX[i]), GetFieldValue(anY[i])) &&
                     GetFieldExpression(anX[i]) == GetFieldExpression(anY[i]);
        }
        SetFieldValue(link.nId, IsFieldOn(link.nId) && bEqual);
    }
    // A column in use is switched on; an unused one keeps the user's switch.
    bool bStartUsed = GetFieldValue(kColorStart) != 0 || !GetFieldExpression(kColorStart).isEmpty();
    bool bEndUsed = GetFieldValue(kColorEnd) != 0 || !GetFieldExpression(kColorEnd).isEmpty();
    bool bMiddleUsed = false;
    for (const SKeyRow& r : kKeyRows)
    {
        bStartUsed = bStartUsed || !Same(GetFieldValue(r.nStart), r.dNeutral) ||
                     !GetFieldExpression(r.nStart).isEmpty();
        bEndUsed =
            bEndUsed || !Same(GetFieldValue(r.nEnd), r.dNeutral) || !GetFieldExpression(r.nEnd).isEmpty();
        bMiddleUsed = bMiddleUsed || IsFieldOn(r.nHasMiddle);
    }
    const std::pair<int, bool> aColumns[3] = {
        {kStartSwitch, bStartUsed}, {kMiddleSwitch, bMiddleUsed}, {kEndSwitch, bEndUsed}};
    for (const auto& [nSwitch, bUsed] : aColumns)
    {
        if (bUsed)
        {
            SetFieldValue(nSwitch, 1);
        }
    }
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        ShowRow(nRow, false);
    }
    for (const SLink& link : kKeyLinks)
    {
        const bool bLinked = IsFieldOn(link.nId);
        ShowRow(link.nXRow + 1, bLinked);
        ShowControls({kKeyRows[link.nXRow].nLabel, kKeyRows[link.nXRow + 1].nLabel}, !bLinked);
    }
    for (const int nId :
         {kStartSwitch, kMiddleSwitch, kEndSwitch, kKeyLinks[0].nId, kKeyLinks[1].nId, kKeyLinks[2].nId})
    {
        ShowFieldValue(nId);
    }
}

// ---- CEffectAlternateDlg ----

CEffectAlternateDlg::CEffectAlternateDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_ALTERNATE_PAGE, AlternateFields(), pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(NewLabel(IDS_ALT_START_AT), 0, 0, 1, 2);
    pGrid->addWidget(NewFieldControl(kAlternatePhase), 0, 2);
    pGrid->addWidget(NewLabel(IDS_ALT_REPEAT_EVERY), 1, 0, 1, 2);
    pGrid->addWidget(NewFieldControl(kAlternatePeriod), 1, 2);
    pGrid->addWidget(NewLabel(IDS_ALT_ELEMENTS), 1, 3);
    QGroupBox* pGroup = NewGroup(IDS_GROUP_APPLY_TO);
    auto* pRows = new QGridLayout(pGroup);
    // The headings stand centred over their column of buttons.
    pRows->addWidget(NewLabel(IDS_ALT_ALL), 0, 2, Qt::AlignHCenter);
    pRows->addWidget(NewLabel(IDS_ALT_OPPOSITE), 0, 3, Qt::AlignHCenter);
    pRows->addWidget(NewLabel(IDS_ALT_SAME), 0, 4, Qt::AlignHCenter);
    const unsigned kNames[10] = {
        IDS_ALT_POSITION, 0, IDS_ALT_SPACING, 0, IDS_ALT_SCALE, 0, IDS_ALT_ANGLE, 0, IDS_ROW_ALPHA,
        IDS_ROW_COLOR};
    for (int nRow = 0; nRow < 10; ++nRow)
    {
        const SAlternateRow& r = kAlternateRows[nRow];
        if (kNames[nRow])
        {
            pRows->addWidget(NewLabel(kNames[nRow]), nRow + 1, 0);
        }
        if (nRow < 8)
        {
            pRows->addWidget(NewLabel(nRow % 2 ? IDS_AXIS_Y : IDS_AXIS_X, r.nLabel), nRow + 1, 1);
        }
        for (int c = 0; c < 3; ++c)
        {
            pRows->addWidget(NewFieldControl(r.anButtons[c]), nRow + 1, 2 + c, Qt::AlignHCenter);
        }
        for (const SLink& link : kAlternateLinks)
        {
            if (link.nXRow == nRow)
            {
                pRows->addWidget(NewFieldControl(link.nId, IDS_LABEL_XY), nRow + 1, 5, 2, 1);
            }
        }
    }
    pGrid->addWidget(pGroup, 2, 0, 1, 5);
    pGrid->setRowStretch(3, 1);
    pGrid->setColumnStretch(4, 1);
    for (const SLink& link : kAlternateLinks)
    {
        SetFieldValue(link.nId, 1);
    }
}

void CEffectAlternateDlg::OnStore()
{
    for (const SLink& link : kAlternateLinks)
    {
        if (IsFieldOn(link.nId))
        {
            SetFieldValue(kAlternateRows[link.nXRow + 1].anButtons[0],
                          GetFieldValue(kAlternateRows[link.nXRow].anButtons[0]));
        }
    }
}

void CEffectAlternateDlg::UpdateControls()
{
    for (const SLink& link : kAlternateLinks)
    {
        const SAlternateRow& x = kAlternateRows[link.nXRow];
        const SAlternateRow& y = kAlternateRows[link.nXRow + 1];
        const bool bLinked =
            IsFieldOn(link.nId) && GetFieldValue(x.anButtons[0]) == GetFieldValue(y.anButtons[0]);
        SetFieldValue(link.nId, bLinked);
        ShowControls({x.nLabel, y.nLabel, y.anButtons[0], y.anButtons[1], y.anButtons[2]}, !bLinked);
        ShowFieldValue(link.nId);
    }
}

// ---- CEffectSqueezeDlg ----

CEffectSqueezeDlg::CEffectSqueezeDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_SQUEEZE_PAGE, kSqueezeFields, pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(NewButtonColumn(IDS_GROUP_DIRECTION, 0,
                                       {{kSqueezeButtons[0], IDS_SQUEEZE_TO_ORIGIN},
                                        {kSqueezeButtons[1], IDS_SQUEEZE_TO_LEFT},
                                        {kSqueezeButtons[2], IDS_SQUEEZE_TO_RIGHT}}));
    pLayout->addStretch(1);
}
