#include "effects_ui/ui/Text3dPages.h"

#include <cmath>
#include <functional>
#include <string>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "effects_ui/StringIds.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using F = CEffectSettingsPage;

const std::vector<unsigned> kRotationOrders = {IDS_ORDER_XYZ, IDS_ORDER_XZY, IDS_ORDER_YXZ,
                                               IDS_ORDER_YZX, IDS_ORDER_ZXY, IDS_ORDER_ZYX};
constexpr int kRotationOrder = 1259;
constexpr int kCommonAxis = 1306;

// ---- 3D Spin ----

// A Start / Middle / End row: its fields, the middle's unit label and its properties.
struct SSpinRow
{
    int nStart, nHasMiddle, nMiddle, nEnd, nMiddleUnit;
    unsigned nName;
    unsigned nUnit;
    const char *pszStart, *pszHasMiddle, *pszMiddle, *pszEnd;
};
const SSpinRow kSpinRows[6] = {{2565, 1808, 2007, 1597, 2008, IDS_ROW_X_SPIN, IDS_UNIT_DEGREES,
                                "_xanglestart", "_hasxanglemid", "_xanglemid", "_xangleend"},
                               {2566, 1809, 2009, 1598, 2010, IDS_ROW_Y_SPIN, IDS_UNIT_DEGREES,
                                "_yanglestart", "_hasyanglemid", "_yanglemid", "_yangleend"},
                               {2567, 1810, 2011, 1599, 2012, IDS_ROW_Z_SPIN, IDS_UNIT_DEGREES,
                                "_zanglestart", "_haszanglemid", "_zanglemid", "_zangleend"},
                               {2561, 1807, 2005, 1593, 2006, IDS_ROW_SCALE, IDS_EFFECT_UNIT_PERCENT,
                                "_scalestart", "_hasscalemid", "_scalemid", "_scaleend"},
                               {2553, 1805, 2000, 1586, 2001, IDS_ROW_ALPHA, IDS_EFFECT_UNIT_PERCENT,
                                "_alphastart", "_hasalphamid", "_alphamid", "_alphaend"},
                               {2555, 1806, 2003, 1588, 2004, IDS_ROW_COLOR, IDS_EFFECT_UNIT_PERCENT,
                                "_colormulstart", "_hascolormid", "_colormulmid", "_colormulend"}};
constexpr int kSpinColorRow = 5;
constexpr int kColorStart = 2554;
constexpr int kColorMiddle = 2002;
constexpr int kColorEnd = 1587;
constexpr int kMiddleSwitch = 1999;

std::vector<F::SField> SpinFields()
{
    std::vector<F::SField> a = {F::Choice(1006, "_playdirection", {1006, 1005}),
                                {kCommonAxis, F::FIELD_FLAG, "_commonaxis"},
                                F::Menu(kRotationOrder, "_rotate", kRotationOrders),
                                {kMiddleSwitch, F::FIELD_FLAG}};
    for (const SSpinRow& r : kSpinRows)
    {
        a.push_back({r.nStart, F::FIELD_NUMBER, r.pszStart});
        a.push_back({r.nHasMiddle, F::FIELD_FLAG, r.pszHasMiddle});
        a.push_back({r.nMiddle, F::FIELD_NUMBER, r.pszMiddle});
        a.push_back({r.nEnd, F::FIELD_NUMBER, r.pszEnd});
    }
    a.push_back({kColorStart, F::FIELD_COLOR, "_coloraddstart"});
    a.push_back({kColorMiddle, F::FIELD_COLOR, "_coloraddmid"});
    a.push_back({kColorEnd, F::FIELD_COLOR, "_coloraddend"});
    return a;
}

// ---- 3D Wave ----

constexpr int kWaveChannels = 5; // X, Y, Z, colour, alpha
const char* const kChannelSuffixes[kWaveChannels] = {"x", "y", "z", "color", "alpha"};
constexpr int kColorChannel = 3;
constexpr int kAlphaChannel = 4;
constexpr int kWaveSwitches[kWaveChannels] = {1280, 1284, 1285, 1271, 1269};
struct SWaveRow
{
    int anIds[kWaveChannels];
    unsigned nName;
    unsigned nUnit;
    const char* pszPrefix;
};
const SWaveRow kWaveRows[6] = {
    {{1446, 1447, 1448, 1445, 1444}, IDS_ROW_AMPLITUDE, IDS_EFFECT_UNIT_PERCENT, "_amplitude"},
    {{1464, 1465, 1466, 1463, 1462}, IDS_ROW_FREQ_HORZ, IDS_UNIT_CYCLES, "_frequencyhorz"},
    {{1479, 1480, 1481, 1478, 1477}, IDS_ROW_FREQ_VERT, IDS_UNIT_CYCLES, "_frequencyvert"},
    {{1474, 1475, 1476, 1473, 1472}, IDS_ROW_FREQ_TIME, IDS_UNIT_CYCLES, "_frequencytime"},
    {{1469, 1470, 1471, 1468, 1467}, IDS_ROW_FREQ_RADIUS, IDS_UNIT_CYCLES, "_frequencyradius"},
    {{1498, 1499, 1500, 1497, 1496}, IDS_ROW_PHASE, IDS_UNIT_DEGREES, "_phase"}};
struct SExtremeRow
{
    int nLabel, nNegative, nNegativeUnit, nHasMiddle, nBase, nBaseUnit, nPositive, nPositiveUnit;
};
constexpr SExtremeRow kAlphaExtremes = {2572, 2553, 2577, 1805, 2000, 2001, 1586, 2576};
constexpr SExtremeRow kColorExtremes = {2573, 2555, 2579, 1806, 2003, 2004, 1588, 2578};
constexpr int kExtremeHeadings[3] = {2574, 2571, 2580};

std::vector<F::SField> Wave3dFields()
{
    static std::vector<std::string> s_aNames;
    if (s_aNames.empty())
    {
        for (const char* pszSuffix : kChannelSuffixes)
        {
            s_aNames.push_back(std::string("_has") + pszSuffix);
        }
        for (const SWaveRow& r : kWaveRows)
        {
            for (const char* pszSuffix : kChannelSuffixes)
            {
                s_aNames.push_back(std::string(r.pszPrefix) + pszSuffix);
            }
        }
    }
    std::vector<F::SField> a;
    size_t nName = 0;
    for (const int nSwitch : kWaveSwitches)
    {
        a.push_back({nSwitch, F::FIELD_FLAG, s_aNames[nName++].c_str()});
    }
    for (const SWaveRow& r : kWaveRows)
    {
        for (const int nId : r.anIds)
        {
            a.push_back({nId, F::FIELD_NUMBER, s_aNames[nName++].c_str()});
        }
    }
    const std::pair<int, const char*> aFlags[] = {{1274, "_fixleft"},    {1276, "_fixtop"},
                                                  {1273, "_fixbottom"},  {1275, "_fixright"},
                                                  {1278, "_mirrorvert"}, {1277, "_mirrorhorz"}};
    for (const auto& [nId, pszName] : aFlags)
    {
        a.push_back({nId, F::FIELD_FLAG, pszName});
    }
    a.push_back({1460, F::FIELD_NUMBER, "_delayin"});
    a.push_back({1459, F::FIELD_NUMBER, "_decayout"});
    a.push_back({kAlphaExtremes.nNegative, F::FIELD_NUMBER, "_alphastart"});
    a.push_back({kAlphaExtremes.nHasMiddle, F::FIELD_FLAG, "_hasalphamid"});
    a.push_back({kAlphaExtremes.nBase, F::FIELD_NUMBER, "_alphamid"});
    a.push_back({kAlphaExtremes.nPositive, F::FIELD_NUMBER, "_alphaend"});
    a.push_back({kColorExtremes.nNegative, F::FIELD_NUMBER, "_colormulstart"});
    a.push_back({kColorExtremes.nHasMiddle, F::FIELD_FLAG, "_hascolormid"});
    a.push_back({kColorExtremes.nBase, F::FIELD_NUMBER, "_colormulmid"});
    a.push_back({kColorExtremes.nPositive, F::FIELD_NUMBER, "_colormulend"});
    a.push_back({kColorStart, F::FIELD_COLOR, "_coloraddstart"});
    a.push_back({kColorMiddle, F::FIELD_COLOR, "_coloraddmid"});
    a.push_back({kColorEnd, F::FIELD_COLOR, "_coloraddend"});
    return a;
}

// ---- Vortex and Explode: the start and end of scale, alpha and colour ----

struct SEndsRow
{
    int nStart, nEnd;
    int nStartUnit, nEndUnit;
    unsigned nName;
    const char *pszStart, *pszEnd;
};
const SEndsRow kEndsRows[3] = {{2561, 1593, 0, 0, IDS_ROW_SCALE, "_scalestart", "_scaleend"},
                               {2553, 1586, 0, 0, IDS_ROW_ALPHA, "_alphastart", "_alphaend"},
                               {2555, 1588, 2316, 2257, IDS_ROW_COLOR, "_colormulstart", "_colormulend"}};

void AddEndsFields(std::vector<F::SField>& a)
{
    for (const SEndsRow& r : kEndsRows)
    {
        a.push_back({r.nStart, F::FIELD_NUMBER, r.pszStart});
        a.push_back({r.nEnd, F::FIELD_NUMBER, r.pszEnd});
    }
    a.push_back({kColorStart, F::FIELD_COLOR, "_coloraddstart"});
    a.push_back({kColorEnd, F::FIELD_COLOR, "_coloraddend"});
}

constexpr int kGravitation = 1257;
constexpr int kMidpoint = 1258;
constexpr int kMidpointFields[3] = {2013, 2014, 2015};
const std::vector<unsigned> kGravitationPoints = {
    IDS_POINT_CUSTOM,       IDS_POINT_LEFT,       IDS_POINT_RIGHT,       IDS_POINT_TOP_LEFT,
    IDS_POINT_TOP,          IDS_POINT_TOP_RIGHT,  IDS_POINT_BOTTOM_LEFT, IDS_POINT_BOTTOM,
    IDS_POINT_BOTTOM_RIGHT, IDS_POINT_CURRENT_XY, IDS_POINT_CURRENT_X,   IDS_POINT_CURRENT_Y};

std::vector<unsigned> MidpointChoices()
{
    std::vector<unsigned> a = kGravitationPoints;
    a.insert(a.end(), {IDS_POINT_CUR_XY_ONLY, IDS_POINT_CUR_X_ONLY, IDS_POINT_CUR_Y_ONLY, IDS_POINT_CUSTOM_XY,
                       IDS_POINT_CUSTOM_XZ, IDS_POINT_CUSTOM_YZ, IDS_POINT_CUSTOM_X, IDS_POINT_CUSTOM_Y,
                       IDS_POINT_CUSTOM_Z, IDS_POINT_NONE});
    return a;
}

std::vector<F::SField> VortexFields()
{
    std::vector<F::SField> a = {F::Choice(1261, "_playdirection", {1261, 1260}),
                                {kCommonAxis, F::FIELD_FLAG, "_commonaxis"},
                                F::Menu(kGravitation, "_gravitation", kGravitationPoints),
                                {1778, F::FIELD_NUMBER, "_xgravitation"},
                                {1779, F::FIELD_NUMBER, "_ygravitation"},
                                {1780, F::FIELD_NUMBER, "_zgravitation"},
                                F::Menu(kMidpoint, "_midpoint", MidpointChoices()),
                                {kMidpointFields[0], F::FIELD_NUMBER, "_xmidpoint"},
                                {kMidpointFields[1], F::FIELD_NUMBER, "_ymidpoint"},
                                {kMidpointFields[2], F::FIELD_NUMBER, "_zmidpoint"},
                                F::Menu(kRotationOrder, "_rotate", kRotationOrders),
                                {2219, F::FIELD_NUMBER, "_xrotate"},
                                {2220, F::FIELD_NUMBER, "_yrotate"},
                                {2221, F::FIELD_NUMBER, "_zrotate"}};
    AddEndsFields(a);
    return a;
}

// ---- Explode ----

constexpr int kGravityDirection = 1617;
constexpr int kGravityAngle = 1618;
constexpr int kOtherDirection = 4;
// The named directions' angles, and the same directions a turn away.
constexpr double kDirectionAngles[kOtherDirection] = {90, 270, 180, 0};
constexpr double kEquivalentAngles[kOtherDirection] = {-270, -90, -180, 360};

bool IsDirection(int nDirection, double dAngle)
{
    return nDirection >= 0 && nDirection < kOtherDirection &&
           (IsNearlyEqual(dAngle, kDirectionAngles[nDirection]) ||
            IsNearlyEqual(dAngle, kEquivalentAngles[nDirection]));
}

std::vector<F::SField> ExplodeFields()
{
    std::vector<F::SField> a = {
        F::Choice(1623, "_playdirection", {1623, 1624}),
        {1626, F::FIELD_NUMBER, "_zspread"},
        {1614, F::FIELD_NUMBER, "_xcenter"},
        {1615, F::FIELD_NUMBER, "_ycenter"},
        {1616, F::FIELD_NUMBER, "_zcenter"},
        {1613, F::FIELD_NUMBER, "_centerrandom"},
        {1612, F::FIELD_FLAG, "_iscenterindividual"},
        {1620, F::FIELD_WHOLE, "_randomseed"},
        {1625, F::FIELD_NUMBER, "_velocity"},
        {1619, F::FIELD_NUMBER, "_gravitystrength"},
        F::Menu(kGravityDirection, nullptr,
                {IDS_GRAVITY_DOWN, IDS_GRAVITY_UP, IDS_GRAVITY_LEFT, IDS_GRAVITY_RIGHT, IDS_GRAVITY_OTHER}),
        {kGravityAngle, F::FIELD_NUMBER, "_gravitydirection"},
        {1621, F::FIELD_NUMBER, "_rotate"},
        {1622, F::FIELD_FLAG, "_isrotateuniform"}};
    AddEndsFields(a);
    return a;
}
} // namespace

// ---- CEffect3dSpinDlg ----

CEffect3dSpinDlg::CEffect3dSpinDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_3D_SPIN_PAGE, SpinFields(), pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(
        NewButtonColumn(IDS_GROUP_SPIN_DIRECTION, 0, {{1006, IDS_SPIN_FORWARD}, {1005, IDS_SPIN_BACKWARDS}}),
        0, 0, 1, 4);
    pGrid->addWidget(NewFieldControl(kCommonAxis, IDS_COMMON_AXIS), 0, 4, 1, 3);
    pGrid->addWidget(NewLabel(IDS_ROT_ORDER), 1, 0);
    pGrid->addWidget(NewFieldControl(kRotationOrder), 1, 1, 1, 2);
    // Columns: name, start and unit, has-middle, middle and unit, end and unit.
    QGroupBox* pGroup = NewGroup(IDS_GROUP_TRANSFORMS);
    auto* pRows = new QGridLayout(pGroup);
    pRows->setVerticalSpacing(2);
    pRows->addWidget(NewLabel(IDS_COLUMN_START), 0, 1);
    pRows->addWidget(NewFieldControl(kMiddleSwitch, IDS_COLUMN_MIDDLE), 0, 3, 1, 3);
    pRows->addWidget(NewLabel(IDS_COLUMN_END), 0, 6);
    int nLine = 1;
    for (const SSpinRow& r : kSpinRows)
    {
        pRows->addWidget(NewLabel(r.nName), nLine, 0);
        pRows->addWidget(NewFieldControl(r.nStart), nLine, 1);
        pRows->addWidget(NewLabel(r.nUnit), nLine, 2);
        pRows->addWidget(NewFieldControl(r.nHasMiddle), nLine, 3);
        pRows->addWidget(NewFieldControl(r.nMiddle), nLine, 4);
        pRows->addWidget(NewLabel(r.nUnit, r.nMiddleUnit), nLine, 5);
        pRows->addWidget(NewFieldControl(r.nEnd), nLine, 6);
        pRows->addWidget(NewLabel(r.nUnit), nLine, 7);
        ++nLine;
    }
    pRows->addWidget(NewFieldControl(kColorStart), nLine, 1);
    pRows->addWidget(NewFieldControl(kColorMiddle), nLine, 4);
    pRows->addWidget(NewFieldControl(kColorEnd), nLine, 6);
    pGrid->addWidget(pGroup, 2, 0, 1, 8);
    pGrid->setRowStretch(3, 1);
    pGrid->setColumnStretch(8, 1);
}

void CEffect3dSpinDlg::OnStore()
{
    // Without the middle column no row has a middle; the middle values stay for later.
    if (!IsFieldOn(kMiddleSwitch))
    {
        for (const SSpinRow& r : kSpinRows)
        {
            SetFieldValue(r.nHasMiddle, 0);
        }
    }
}

void CEffect3dSpinDlg::UpdateControls()
{
    bool bAnyMiddle = false;
    for (const SSpinRow& r : kSpinRows)
    {
        bAnyMiddle = bAnyMiddle || IsFieldOn(r.nHasMiddle);
    }
    if (bAnyMiddle)
    {
        SetFieldValue(kMiddleSwitch, 1);
        ShowFieldValue(kMiddleSwitch);
    }
    const bool bMiddle = IsFieldOn(kMiddleSwitch);
    for (const SSpinRow& r : kSpinRows)
    {
        ShowId(r.nHasMiddle, bMiddle);
        ShowControls({r.nMiddle, r.nMiddleUnit}, bMiddle && IsFieldOn(r.nHasMiddle));
    }
    ShowId(kColorMiddle, bMiddle && IsFieldOn(kSpinRows[kSpinColorRow].nHasMiddle));
}

// ---- CEffect3dWaveDlg ----

CEffect3dWaveDlg::CEffect3dWaveDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_3D_WAVE_PAGE, Wave3dFields(), pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    QGroupBox* pWave = NewGroup(IDS_GROUP_WAVE);
    auto* pGrid = new QGridLayout(pWave);
    pGrid->setVerticalSpacing(2);
    const unsigned kSwitchTexts[kWaveChannels] = {IDS_COLUMN_X, IDS_COLUMN_Y, IDS_COLUMN_Z, IDS_ROW_COLOR,
                                                  IDS_ROW_ALPHA};
    for (int c = 0; c < kWaveChannels; ++c)
    {
        pGrid->addWidget(NewFieldControl(kWaveSwitches[c], kSwitchTexts[c]), 0, c + 1);
    }
    int nLine = 1;
    for (const SWaveRow& r : kWaveRows)
    {
        pGrid->addWidget(NewLabel(r.nName), nLine, 0);
        for (int c = 0; c < kWaveChannels; ++c)
        {
            pGrid->addWidget(NewFieldControl(r.anIds[c]), nLine, c + 1);
        }
        pGrid->addWidget(NewLabel(r.nUnit), nLine, kWaveChannels + 1);
        ++nLine;
    }
    pLayout->addWidget(pWave);
    QGroupBox* pConstraints = NewGroup(IDS_GROUP_CONSTRAINTS);
    auto* pFix = new QGridLayout(pConstraints);
    pFix->addWidget(NewLabel(IDS_FIX), 0, 0);
    pFix->addWidget(NewFieldControl(1274, IDS_FIX_LEFT), 0, 1);
    pFix->addWidget(NewFieldControl(1276, IDS_FIX_TOP), 0, 2);
    pFix->addWidget(NewFieldControl(1273, IDS_FIX_BOTTOM), 0, 3);
    pFix->addWidget(NewFieldControl(1275, IDS_FIX_RIGHT), 0, 4);
    pFix->addWidget(NewFieldControl(1278, IDS_MIRROR_VERT), 1, 1, 1, 2);
    pFix->addWidget(NewFieldControl(1277, IDS_MIRROR_HORZ), 1, 3, 1, 2);
    pFix->addWidget(NewLabel(IDS_DELAY_IN), 2, 0);
    pFix->addWidget(NewFieldControl(1460), 2, 1);
    pFix->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT), 2, 2);
    pFix->addWidget(NewLabel(IDS_DECAY_OUT), 2, 3);
    pFix->addWidget(NewFieldControl(1459), 2, 4);
    pFix->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT), 2, 5);
    pLayout->addWidget(pConstraints);
    auto* pExtremes = new QGridLayout;
    pExtremes->addWidget(NewLabel(IDS_NEGATIVE_EXTREME, kExtremeHeadings[0]), 0, 1, 1, 2);
    pExtremes->addWidget(NewLabel(IDS_BASE_VALUE, kExtremeHeadings[1]), 0, 4, 1, 2);
    pExtremes->addWidget(NewLabel(IDS_POSITIVE_EXTREME, kExtremeHeadings[2]), 0, 6, 1, 2);
    int nRow = 1;
    for (const SExtremeRow* r : {&kAlphaExtremes, &kColorExtremes})
    {
        pExtremes->addWidget(NewLabel(r == &kAlphaExtremes ? IDS_ROW_ALPHA : IDS_ROW_COLOR, r->nLabel), nRow,
                             0);
        pExtremes->addWidget(NewFieldControl(r->nNegative), nRow, 1);
        pExtremes->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT, r->nNegativeUnit), nRow, 2);
        pExtremes->addWidget(NewFieldControl(r->nHasMiddle), nRow, 3);
        pExtremes->addWidget(NewFieldControl(r->nBase), nRow, 4);
        pExtremes->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT, r->nBaseUnit), nRow, 5);
        pExtremes->addWidget(NewFieldControl(r->nPositive), nRow, 6);
        pExtremes->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT, r->nPositiveUnit), nRow, 7);
        ++nRow;
    }
    pExtremes->addWidget(NewFieldControl(kColorStart), nRow, 1);
    pExtremes->addWidget(NewFieldControl(kColorMiddle), nRow, 4);
    pExtremes->addWidget(NewFieldControl(kColorEnd), nRow, 6);
    pLayout->addLayout(pExtremes);
    pLayout->addStretch(1);
}

void CEffect3dWaveDlg::UpdateControls()
{
    for (int c = 0; c < kWaveChannels; ++c)
    {
        const bool bOn = IsFieldOn(kWaveSwitches[c]);
        for (const SWaveRow& r : kWaveRows)
        {
            // The colour and alpha waves always span the whole range between their extremes.
            const bool bAmplitude = &r == &kWaveRows[0];
            EnableId(r.anIds[c], bOn && !(bAmplitude && c >= kColorChannel));
        }
    }
    const bool bColor = IsFieldOn(kWaveSwitches[kColorChannel]);
    const bool bAlpha = IsFieldOn(kWaveSwitches[kAlphaChannel]);
    EnableControls({kExtremeHeadings[0], kExtremeHeadings[1], kExtremeHeadings[2]}, bColor || bAlpha);
    const auto extremes = [this](const SExtremeRow& r, bool bOn)
    {
        EnableControls({r.nLabel, r.nNegative, r.nNegativeUnit, r.nPositive, r.nPositiveUnit, r.nHasMiddle},
                       bOn);
        EnableControls({r.nBase, r.nBaseUnit}, bOn && IsFieldOn(r.nHasMiddle));
    };
    extremes(kAlphaExtremes, bAlpha);
    extremes(kColorExtremes, bColor);
    EnableControls({kColorStart, kColorEnd}, bColor);
    EnableId(kColorMiddle, bColor && IsFieldOn(kColorExtremes.nHasMiddle));
}

// ---- CEffectCartwheelDlg ----

namespace
{
// The rows of scale, alpha and colour with their start and end, shared by Vortex and Explode.
void AddEndsRows(QGridLayout* pGrid, int nLine, const std::function<QWidget*(int)>& field,
                 const std::function<QLabel*(unsigned, int)>& label)
{
    pGrid->addWidget(label(IDS_COLUMN_START, 0), nLine, 1);
    pGrid->addWidget(label(IDS_COLUMN_END, 0), nLine, 3);
    for (const SEndsRow& r : kEndsRows)
    {
        ++nLine;
        pGrid->addWidget(label(r.nName, 0), nLine, 0);
        pGrid->addWidget(field(r.nStart), nLine, 1);
        pGrid->addWidget(label(IDS_EFFECT_UNIT_PERCENT, r.nStartUnit), nLine, 2);
        pGrid->addWidget(field(r.nEnd), nLine, 3);
        pGrid->addWidget(label(IDS_EFFECT_UNIT_PERCENT, r.nEndUnit), nLine, 4);
    }
    ++nLine;
    pGrid->addWidget(field(kColorStart), nLine, 1);
    pGrid->addWidget(field(kColorEnd), nLine, 3);
}
} // namespace

CEffectCartwheelDlg::CEffectCartwheelDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_VORTEX_PAGE, VortexFields(), pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(
        NewButtonColumn(IDS_GROUP_DIRECTION, 0, {{1261, IDS_SWIRL_OUTWARDS}, {1260, IDS_SWIRL_INWARDS}}), 0,
        0, 1, 3);
    pGrid->addWidget(NewFieldControl(kCommonAxis, IDS_COMMON_AXIS), 0, 3, 1, 2);
    pGrid->addWidget(NewLabel(IDS_COLUMN_X), 1, 2);
    pGrid->addWidget(NewLabel(IDS_COLUMN_Y), 1, 3);
    pGrid->addWidget(NewLabel(IDS_COLUMN_Z), 1, 4);
    const struct
    {
        unsigned nName;
        int nChoice;
        int anFields[3];
    } kPointRows[] = {{IDS_GRAVITATION_POINT, kGravitation, {1778, 1779, 1780}},
                      {IDS_MIDPOINT, kMidpoint, {2013, 2014, 2015}},
                      {IDS_ROTATION_ORDER, kRotationOrder, {0, 0, 0}}};
    int nLine = 2;
    for (const auto& r : kPointRows)
    {
        pGrid->addWidget(NewLabel(r.nName), nLine, 0);
        pGrid->addWidget(NewFieldControl(r.nChoice), nLine, 1);
        for (int c = 0; c < 3 && r.anFields[0]; ++c)
        {
            pGrid->addWidget(NewFieldControl(r.anFields[c]), nLine, 2 + c);
        }
        ++nLine;
    }
    pGrid->addWidget(NewLabel(IDS_ANGLE), nLine, 0);
    for (int c = 0; c < 3; ++c)
    {
        pGrid->addWidget(NewFieldControl(2219 + c), nLine, 2 + c);
    }
    pGrid->addWidget(NewLabel(IDS_UNIT_DEGREES), nLine, 5);
    auto* pEnds = new QGridLayout;
    AddEndsRows(
        pEnds, 0, [this](int nId) { return NewFieldControl(nId); },
        [this](unsigned nText, int nId) { return NewLabel(nText, nId); });
    pGrid->addLayout(pEnds, nLine + 1, 0, 1, 6);
    pGrid->setRowStretch(nLine + 2, 1);
    pGrid->setColumnStretch(6, 1);
}

void CEffectCartwheelDlg::ShowMidpointFields()
{
    // Which of X, Y and Z each midpoint choice leaves to be given (bits 0, 1, 2).
    static constexpr int kShown[22] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3, 1, 2, 3, 5, 6, 1, 2, 4, 0};
    const int nChoice = int(GetFieldValue(kMidpoint));
    const int nShown = nChoice >= 0 && nChoice < 22 ? kShown[nChoice] : 7;
    for (int c = 0; c < 3; ++c)
    {
        ShowId(kMidpointFields[c], (nShown & (1 << c)) != 0);
    }
}

void CEffectCartwheelDlg::UpdateControls()
{
    ShowMidpointFields();
}

// ---- CEffectExplodeDlg ----

CEffectExplodeDlg::CEffectExplodeDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_EXPLODE_PAGE, ExplodeFields(), pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(NewButtonColumn(IDS_GROUP_DIRECTION, 0, {{1623, IDS_EXPLODE}, {1624, IDS_IMPLODE}}), 0,
                     0, 1, 2);
    pGrid->addWidget(NewLabel(IDS_Z_SPREAD), 0, 2);
    pGrid->addWidget(NewFieldControl(1626), 0, 3);
    QGroupBox* pBomb = NewGroup(IDS_GROUP_BOMB);
    auto* pBombGrid = new QGridLayout(pBomb);
    const unsigned kAxes[3] = {IDS_AXIS_X, IDS_AXIS_Y, IDS_AXIS_Z};
    for (int c = 0; c < 3; ++c)
    {
        pBombGrid->addWidget(NewLabel(kAxes[c]), 0, 2 * c);
        pBombGrid->addWidget(NewFieldControl(1614 + c), 0, 2 * c + 1);
    }
    pBombGrid->addWidget(NewLabel(IDS_RANDOM), 1, 0);
    pBombGrid->addWidget(NewFieldControl(1613), 1, 1);
    pBombGrid->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT), 1, 2);
    pBombGrid->addWidget(NewFieldControl(1612, IDS_MULTIPLE), 1, 3);
    pBombGrid->addWidget(NewLabel(IDS_RANDOM_SEED), 2, 0);
    pBombGrid->addWidget(NewFieldControl(1620), 2, 1);
    pBombGrid->addWidget(NewLabel(IDS_STRENGTH), 2, 2);
    pBombGrid->addWidget(NewFieldControl(1625), 2, 3);
    pGrid->addWidget(pBomb, 1, 0, 1, 5);
    QGroupBox* pGravity = NewGroup(IDS_GROUP_GRAVITY);
    auto* pGravityGrid = new QGridLayout(pGravity);
    pGravityGrid->addWidget(NewLabel(IDS_STRENGTH), 0, 0);
    pGravityGrid->addWidget(NewFieldControl(1619), 0, 1);
    pGravityGrid->addWidget(NewLabel(IDS_BLUR_DIRECTION), 1, 0);
    pGravityGrid->addWidget(NewFieldControl(kGravityDirection), 1, 1);
    pGravityGrid->addWidget(NewFieldControl(kGravityAngle), 1, 2);
    pGravityGrid->addWidget(NewLabel(IDS_UNIT_DEGREES), 1, 3);
    pGrid->addWidget(pGravity, 2, 0, 1, 5);
    pGrid->addWidget(NewLabel(IDS_ROTATION), 3, 0);
    pGrid->addWidget(NewFieldControl(1621), 3, 1);
    pGrid->addWidget(NewLabel(IDS_UNIT_DEGREES), 3, 2);
    pGrid->addWidget(NewFieldControl(1622, IDS_UNIFORM), 3, 3);
    auto* pEnds = new QGridLayout;
    AddEndsRows(
        pEnds, 0, [this](int nId) { return NewFieldControl(nId); },
        [this](unsigned nText, int nId) { return NewLabel(nText, nId); });
    pGrid->addLayout(pEnds, 4, 0, 1, 5);
    pGrid->setRowStretch(5, 1);
    pGrid->setColumnStretch(5, 1);
    // A new page starts at "Down", so that its first load picks the direction the angle names.
    SetFieldValue(kGravityDirection, 0);
}

void CEffectExplodeDlg::OnStore()
{
    // A named direction just chosen gives its angle; "Other" keeps the angle typed.
    const int nDirection = int(GetFieldValue(kGravityDirection));
    if (nDirection != m_nLoadedDirection && nDirection >= 0 && nDirection < kOtherDirection &&
        !IsDirection(nDirection, GetFieldValue(kGravityAngle)))
    {
        SetFieldValue(kGravityAngle, kDirectionAngles[nDirection]);
    }
}

void CEffectExplodeDlg::UpdateControls()
{
    if (int(GetFieldValue(kGravityDirection)) != kOtherDirection)
    {
        const double dAngle = GetFieldValue(kGravityAngle);
        int nDirection = kOtherDirection;
        for (int i = 0; i < kOtherDirection && nDirection == kOtherDirection; ++i)
        {
            nDirection = IsDirection(i, dAngle) ? i : kOtherDirection;
        }
        SetFieldValue(kGravityDirection, nDirection);
        ShowFieldValue(kGravityDirection);
    }
    m_nLoadedDirection = int(GetFieldValue(kGravityDirection));
    EnableId(kGravityAngle, m_nLoadedDirection == kOtherDirection);
}
