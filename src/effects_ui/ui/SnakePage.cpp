#include "effects_ui/ui/SnakePage.h"

#include <cmath>
#include <string>

#include <QGridLayout>
#include <QLabel>

#include "effects/EffectSettings.h"
#include "effects/SnakeEffect.h"
#include "effects_ui/StringIds.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using F = CEffectSettingsPage;
constexpr int kRowCount = 10;

constexpr int kByElement = 2400;
constexpr int kOrient = 2435;
constexpr int kForward = 2436;
constexpr int kStartFlat = 2483;
constexpr int kLengthMode = 2401;
constexpr int kPeriodMode = 0;
constexpr int kFixedShape = 0;

// One row: its controls from left to right, its own "X:"/"Y:" label and its properties' stem.
struct SSnakeRow
{
    int nShape, nLength, nLengthUnit, nPhase, nPhaseUnit, nAmplitude, nPeriod, nHalfLife, nFlow;
    int nLabel;
    const char* pszStem;
};
const SSnakeRow kRows[kRowCount] = {{2488, 2451, 2452, 2471, 2472, 2407, 2422, 2416, 2498, 0, "xoffset"},
                                    {2489, 2453, 2454, 2473, 2474, 2408, 2423, 2417, 2499, 0, "yoffset"},
                                    {2492, 2459, 2460, 2479, 2480, 2411, 2426, 2430, 2502, 2441, "xspacing"},
                                    {2493, 2461, 2462, 2481, 2482, 2412, 2427, 2431, 2503, 2442, "yspacing"},
                                    {2490, 2455, 2456, 2475, 2476, 2409, 2424, 2428, 2500, 2439, "xscale"},
                                    {2491, 2457, 2458, 2477, 2478, 2410, 2425, 2429, 2501, 2440, "yscale"},
                                    {2485, 2445, 2446, 2465, 2466, 2404, 2419, 2413, 2495, 2437, "xangle"},
                                    {2486, 2447, 2448, 2467, 2468, 2405, 2420, 2414, 2496, 2438, "yangle"},
                                    {2484, 2443, 2444, 2463, 2464, 2403, 2418, 2402, 2494, 0, "alpha"},
                                    {2487, 2449, 2450, 2469, 2470, 2406, 2421, 2415, 2497, 0, "color"}};
// The "=" links and the X row each joins its Y row to.
struct SLink
{
    int nId;
    int nXRow;
};
constexpr SLink kLinks[3] = {{2434, 2}, {2433, 4}, {2432, 6}};

const std::vector<unsigned> kShapes = {
    IDS_SHAPE_FIXED,   IDS_SHAPE_SINE,     IDS_SHAPE_TRIANGLE,        IDS_SHAPE_SQUARE,
    IDS_SHAPE_SAW_UP,  IDS_SHAPE_SAW_DOWN, IDS_SHAPE_SQUARE_TRIANGLE, IDS_SHAPE_BOUNCE,
    IDS_SHAPE_GRAVITY, IDS_SHAPE_PULSE};
const std::vector<unsigned> kFlows = {IDS_FLOW_TO_START,   IDS_FLOW_TO_MIDDLE,   IDS_FLOW_TO_END,
                                      IDS_FLOW_FROM_START, IDS_FLOW_FROM_MIDDLE, IDS_FLOW_FROM_END};

// The length mode the page showed last, for every Snake page (-1 before the first).
int g_nShownLengthMode = -1;

// The cells of a row that an "=" link copies, in one order.
std::vector<int> LinkedCells(const SSnakeRow& r)
{
    return {r.nShape, r.nLength, r.nPhase, r.nHalfLife, r.nFlow, r.nAmplitude, r.nPeriod};
}

std::vector<F::SField> SnakeFields()
{
    // The property names live as long as the page table: "_" + stem + cell.
    static std::vector<std::string> s_aNames;
    if (s_aNames.empty())
    {
        for (const SSnakeRow& r : kRows)
        {
            for (const char* pszCell :
                 {"wave", "period", "phase", "decayamplitude", "decayperiod", "decay", "which"})
            {
                s_aNames.push_back(std::string("_") + r.pszStem + pszCell);
            }
        }
    }
    std::vector<F::SField> a = {
        {kByElement, F::FIELD_FLAG, "_isanimate"},
        {kOrient, F::FIELD_FLAG, "_isfollow"},
        {kForward, F::FIELD_FLAG, "_isforward"},
        {kStartFlat, F::FIELD_FLAG, "_isstartstraight"},
        F::Menu(kLengthMode, "_iscyclesorperiod", {IDS_SNAKE_PERIOD, IDS_SNAKE_CYCLES})};
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        const SSnakeRow& r = kRows[nRow];
        const auto name = [&](int nCell) { return s_aNames[size_t(nRow * 7 + nCell)].c_str(); };
        a.push_back(F::Menu(r.nShape, name(0), kShapes));
        a.push_back({r.nLength, F::FIELD_NUMBER, name(1)});
        a.push_back({r.nPhase, F::FIELD_NUMBER, name(2)});
        a.push_back({r.nAmplitude, F::FIELD_FLAG, name(3)});
        a.push_back({r.nPeriod, F::FIELD_FLAG, name(4)});
        a.push_back({r.nHalfLife, F::FIELD_NUMBER, name(5)});
        a.push_back(F::Menu(r.nFlow, name(6), kFlows));
    }
    for (const SLink& link : kLinks)
    {
        a.push_back({link.nId, F::FIELD_FLAG});
    }
    return a;
}
} // namespace

CEffectSnakeDlg::CEffectSnakeDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_SNAKE_PAGE, SnakeFields(), pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setHorizontalSpacing(3);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(NewFieldControl(kByElement, IDS_SNAKE_BY_ELEMENT), 0, 0, 1, 3);
    pGrid->addWidget(NewFieldControl(kOrient, IDS_SNAKE_ORIENT), 0, 3, 1, 3);
    pGrid->addWidget(NewFieldControl(kForward, IDS_SNAKE_FORWARD), 0, 6, 1, 2);
    pGrid->addWidget(NewFieldControl(kStartFlat, IDS_SNAKE_START_FLAT), 0, 8, 1, 3);
    // Columns: name, "X:"/"Y:", shape, length and "%", phase and "°", A, P, half-life, flow, link.
    pGrid->addWidget(NewLabel(IDS_SNAKE_WAVE), 1, 2);
    pGrid->addWidget(NewFieldControl(kLengthMode), 1, 3, 1, 2);
    pGrid->addWidget(NewLabel(IDS_SNAKE_DECAY), 1, 7, 1, 4);
    pGrid->addWidget(NewLabel(IDS_SNAKE_PHASE), 2, 5);
    pGrid->addWidget(NewLabel(IDS_SNAKE_AMPLITUDE), 2, 7);
    pGrid->addWidget(NewLabel(IDS_SNAKE_DECAY_PERIOD), 2, 8);
    pGrid->addWidget(NewLabel(IDS_SNAKE_HALF_LIFE), 2, 9);
    pGrid->addWidget(NewLabel(IDS_SNAKE_FLOW), 2, 10);
    const unsigned kNames[kRowCount] = {
        IDS_SNAKE_POS, 0, IDS_SNAKE_GAP, 0, IDS_SNAKE_SCL, 0, IDS_SNAKE_ANG, 0, IDS_ROW_ALPHA, IDS_ROW_COLOR};
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        const SSnakeRow& r = kRows[nRow];
        const int nLine = nRow + 3;
        if (kNames[nRow])
        {
            pGrid->addWidget(NewLabel(kNames[nRow]), nLine, 0);
        }
        if (nRow < 8)
        {
            pGrid->addWidget(NewLabel(nRow % 2 ? IDS_AXIS_Y : IDS_AXIS_X, r.nLabel), nLine, 1);
        }
        pGrid->addWidget(NewFieldControl(r.nShape), nLine, 2);
        pGrid->addWidget(NewFieldControl(r.nLength), nLine, 3);
        pGrid->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT, r.nLengthUnit), nLine, 4);
        pGrid->addWidget(NewFieldControl(r.nPhase), nLine, 5);
        pGrid->addWidget(NewLabel(IDS_UNIT_DEGREES, r.nPhaseUnit), nLine, 6);
        pGrid->addWidget(NewFieldControl(r.nAmplitude), nLine, 7);
        pGrid->addWidget(NewFieldControl(r.nPeriod), nLine, 8);
        pGrid->addWidget(NewFieldControl(r.nHalfLife), nLine, 9);
        pGrid->addWidget(NewFieldControl(r.nFlow), nLine, 10);
        for (const SLink& link : kLinks)
        {
            if (link.nXRow + 1 == nRow)
            {
                pGrid->addWidget(NewFieldControl(link.nId, IDS_SNAKE_LINK), nLine, 11);
            }
        }
    }
    pGrid->setRowStretch(kRowCount + 3, 1);
    pGrid->setColumnStretch(12, 1);
    for (const SLink& link : kLinks)
    {
        SetFieldValue(link.nId, 1);
    }
}

void CEffectSnakeDlg::LoadFromEffectValues(CEffectObj& effect)
{
    CEffectSettingsPage::LoadFromEffectValues(effect);
    // The letters are counted afresh: the object's text may have changed since the last frame
    // was written.
    m_dLetterTimelineLength = 0;
    if (auto* pSnake = DynamicDowncast<CEffectSnake>(&effect))
    {
        const int nFrames = pSnake->GetFrameCount();
        m_dLetterTimelineLength = pSnake->GetLetterTimelineLength(
            nFrames, pSnake->GetLetterDuration(CountCascadeSlots(*pSnake), nFrames));
    }
}

void CEffectSnakeDlg::OnStore()
{
    for (const SLink& link : kLinks)
    {
        if (IsFieldOn(link.nId))
        {
            const std::vector<int> aX = LinkedCells(kRows[link.nXRow]);
            const std::vector<int> aY = LinkedCells(kRows[link.nXRow + 1]);
            for (size_t i = 0; i < aX.size(); ++i)
            {
                SetFieldValue(aY[i], GetFieldValue(aX[i]));
            }
        }
    }
    // A length is a percentage of the letters' timeline in one mode and a number of cycles in the
    // other: switching converts every length.
    const int nMode = int(GetFieldValue(kLengthMode));
    if (g_nShownLengthMode >= 0 && nMode != g_nShownLengthMode)
    {
        for (const SSnakeRow& r : kRows)
        {
            const double x = GetFieldValue(r.nLength);
            SetFieldValue(r.nLength, IsWithinTolerance(x) ? 100.0 : 100.0 / x);
        }
    }
}

void CEffectSnakeDlg::ShowRow(int nRow, bool bLinkedAway)
{
    const SSnakeRow& r = kRows[nRow];
    const bool bWave = !bLinkedAway && int(GetFieldValue(r.nShape)) != kFixedShape;
    const bool bDecay = bWave && (IsFieldOn(r.nAmplitude) || IsFieldOn(r.nPeriod));
    ShowId(r.nShape, !bLinkedAway);
    ShowControls({r.nLength, r.nPhase, r.nPhaseUnit, r.nAmplitude, r.nPeriod}, bWave);
    ShowId(r.nLengthUnit, bWave && int(GetFieldValue(kLengthMode)) == kPeriodMode);
    ShowId(r.nHalfLife, bDecay);
    ShowId(r.nFlow, bDecay && !IsWithinTolerance(GetFieldValue(r.nHalfLife)));
}

void CEffectSnakeDlg::UpdateControls()
{
    g_nShownLengthMode = int(GetFieldValue(kLengthMode));
    for (const SLink& link : kLinks)
    {
        const std::vector<int> aX = LinkedCells(kRows[link.nXRow]);
        const std::vector<int> aY = LinkedCells(kRows[link.nXRow + 1]);
        bool bEqual = true;
        for (size_t i = 0; i < aX.size(); ++i)
        {
            bEqual = bEqual && IsNearlyEqual(GetFieldValue(aX[i]), GetFieldValue(aY[i]));
        }
        SetFieldValue(link.nId, IsFieldOn(link.nId) && bEqual);
        ShowFieldValue(link.nId);
    }
    for (int nRow = 0; nRow < kRowCount; ++nRow)
    {
        ShowRow(nRow, false);
    }
    for (const SLink& link : kLinks)
    {
        const bool bLinked = IsFieldOn(link.nId);
        ShowRow(link.nXRow + 1, bLinked);
        ShowControls({kRows[link.nXRow].nLabel, kRows[link.nXRow + 1].nLabel}, !bLinked);
    }
}
