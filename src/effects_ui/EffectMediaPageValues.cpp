#include "effects_ui/EffectMediaPageValues.h"

#include <algorithm>
#include <cmath>

#include "foundation/Numeric.h"
#include "model/EffectObj.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"

namespace
{
// Stored levels: below 0 at the start the level in force before the effect; at the end -1 the
// start's level and -2 (or any other below 0) the level before the effect.
constexpr double kKeep = -1.0;
constexpr double kBefore = -2.0;
constexpr int kMonoChannels = 1;

bool Near(double a, double b)
{
    return IsNearlyEqual(a, b);
}

struct SLevels
{
    double a[4]; // left and right at the start, left and right at the end
};

// The levels each choice stores (the entered ones stand for themselves: NAN).
constexpr double kEntered = NAN;
const SLevels kChoiceLevels[AUDIO_CHOICE_COUNT] = {{{kKeep, kKeep, kKeep, kKeep}},
                                                   {{1, 1, 1, 1}},
                                                   {{0, 0, 0, 0}},
                                                   {{kKeep, kKeep, 1, 1}},
                                                   {{kKeep, kKeep, 0, 0}},
                                                   {{kKeep, 0, kKeep, 0}},
                                                   {{0, kKeep, 0, kKeep}},
                                                   {{kKeep, 0, 0, kBefore}},
                                                   {{0, kKeep, kBefore, 0}},
                                                   {{kEntered, kEntered, kKeep, kKeep}},
                                                   {{kKeep, kKeep, kEntered, kEntered}},
                                                   {{kEntered, kEntered, kEntered, kEntered}}};

// A stored level matches a pattern's: both unset, or the same number.
bool Matches(double dStored, double dPattern)
{
    return dPattern < 0 ? dStored < 0 && (dPattern == kKeep || Near(dStored, dPattern))
                        : Near(dStored, dPattern);
}

int ChoiceOf(const double* a)
{
    for (int nChoice = AUDIO_UNCHANGED; nChoice < AUDIO_JUMP_TO; ++nChoice)
    {
        const double* p = kChoiceLevels[nChoice].a;
        // "Unchanged" is every level left as it was, whichever marker says so.
        const bool bUnchanged =
            nChoice == AUDIO_UNCHANGED && std::all_of(a, a + 4, [](double d) { return d < 0; });
        if (bUnchanged || (nChoice != AUDIO_UNCHANGED && std::equal(a, a + 4, p, Matches)))
        {
            return nChoice;
        }
    }
    if (a[2] == kKeep && a[3] == kKeep && a[0] >= 0 && a[1] >= 0)
    {
        return AUDIO_JUMP_TO;
    }
    if (a[0] == kKeep && a[1] == kKeep && a[2] >= 0 && a[3] >= 0)
    {
        return AUDIO_RAMP_TO;
    }
    return AUDIO_CUSTOM;
}

// The levels fit a choice of entered levels: each level the choice enters is set, each other one is
// the choice's own.
bool FitsEnteredChoice(const double* a, int nChoice)
{
    if (nChoice != AUDIO_JUMP_TO && nChoice != AUDIO_RAMP_TO && nChoice != AUDIO_CUSTOM)
    {
        return false;
    }
    const double* p = kChoiceLevels[nChoice].a;
    for (int i = 0; i < 4; ++i)
    {
        if (std::isnan(p[i]) ? a[i] < 0 : !Matches(a[i], p[i]))
        {
            return false;
        }
    }
    return true;
}

// The levels in force when the effect starts: full volume, as each earlier effect of the object
// leaves it.
void LevelsBefore(const CEffectObj& effect, double* aLevels)
{
    aLevels[0] = aLevels[1] = 1.0;
    const CBrivoObj* pList = effect.GetParent();
    if (!pList)
    {
        return;
    }
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        const auto* e = DynamicDowncast<CEffectObj>(pList->GetChildren().GetNext(pos));
        if (!e || e == &effect)
        {
            break;
        }
        double aStart[2];
        double aEnd[2];
        e->ResolveAudioLevels(aLevels, aStart, aEnd);
        aLevels[0] = aEnd[0];
        aLevels[1] = aEnd[1];
    }
}

// Takes a pair of levels where the page differs from the shown effect and from the effect.
void MergePair(CEffectObj& effect, const CEffectObj& shown, int nFirst, const double* aPage, bool& bChanged)
{
    const auto differs = [&](const CEffectObj& e)
    { return !Near(e.GetAudioLevel(nFirst), aPage[0]) || !Near(e.GetAudioLevel(nFirst + 1), aPage[1]); };
    if (differs(shown) && differs(effect))
    {
        effect.SetAudioLevel(nFirst, aPage[0]);
        effect.SetAudioLevel(nFirst + 1, aPage[1]);
        bChanged = true;
    }
}

// ---- Video ----

// How a row's page value stands for the effect's stored one: contrast, brightness, saturation and
// resolution are fractions shown in percent.
double VideoScale(int nRow)
{
    return nRow == VIDEO_HUE ? 1.0 : 100.0;
}

bool StoredSet(const CEffectObj& e, int nSide, int nRow)
{
    return nRow == VIDEO_BACKGROUND ? e.GetVideoColor(nSide != 0) < 0x1000000u
                                    : e.IsVideoValueSet(nSide != 0, nRow - 1);
}

bool SameStoredRow(const CEffectObj& a, const CEffectObj& b, int nSide, int nRow)
{
    const bool bEnd = nSide != 0;
    if (StoredSet(a, nSide, nRow) != StoredSet(b, nSide, nRow))
    {
        return false;
    }
    if (!StoredSet(a, nSide, nRow))
    {
        return true;
    }
    return nRow == VIDEO_BACKGROUND ? a.GetVideoColor(bEnd) == b.GetVideoColor(bEnd)
                                    : Near(a.GetVideoValue(bEnd, nRow - 1), b.GetVideoValue(bEnd, nRow - 1));
}

// Writes one row of the page into an effect as it stores it.
void StoreRow(CEffectObj& e, const SVideoPageValues& page, int nSide, int nRow)
{
    const bool bEnd = nSide != 0;
    const bool bSet = page.m_abSet[nSide][nRow];
    if (nRow == VIDEO_BACKGROUND)
    {
        e.SetVideoColor(bEnd, bSet ? page.m_anBackground[nSide] & 0xFFFFFFu : 0xFFFFFFFFu);
        return;
    }
    if (!bSet)
    {
        e.ClearVideoValue(bEnd, nRow - 1);
        return;
    }
    double dMin = 0;
    double dMax = 0;
    GetVideoRowRange(nRow, dMin, dMax);
    e.SetVideoValue(bEnd, nRow - 1, std::clamp(page.m_adValue[nSide][nRow], dMin, dMax) / VideoScale(nRow));
}
} // namespace

// ---- Audio ----

bool IsMonoSound(const CEffectObj& effect)
{
    const CMovieDocument* pDoc = effect.GetDocObj();
    return pDoc && pDoc->GetSettings().m_nSoundChannels == kMonoChannels;
}

void LoadAudioPage(const CEffectObj& effect, SAudioPageValues& page)
{
    const double aStored[4] = {effect.GetAudioLevel(0), effect.GetAudioLevel(1), effect.GetAudioLevel(2),
                               effect.GetAudioLevel(3)};
    page.m_bRestart = effect.IsAudioRestart();
    // Levels entered for "Jump to", "Ramp to" or "Custom" may be those of another choice (100 %
    // throughout is "Reset to 100%" too): the choice the page holds stays while the levels fit it, or
    // the entered choice could never be made from such levels and its fields would stay disabled.
    const int nHeld = page.m_nChoice;
    page.m_nChoice = ChoiceOf(aStored);
    if (nHeld != page.m_nChoice && FitsEnteredChoice(aStored, nHeld))
    {
        page.m_nChoice = nHeld;
    }
    double aBefore[2];
    LevelsBefore(effect, aBefore);
    double aStart[2];
    double aEnd[2];
    CEffectObj::ResolveAudioLevels(aStored, aBefore, aStart, aEnd);
    const double aShown[4] = {aStart[0], aStart[1], aEnd[0], aEnd[1]};
    for (int i = 0; i < 4; ++i)
    {
        page.m_adPercent[i] = aShown[i] * 100.0;
    }
    if (IsMonoSound(effect))
    {
        page.m_adPercent[1] = page.m_adPercent[0];
        page.m_adPercent[3] = page.m_adPercent[2];
        page.m_bStartUniform = page.m_bEndUniform = true;
        return;
    }
    // "Uniform" stays ticked only for a pair that is set and equal.
    const auto uniform = [&](int i)
    { return aStored[i] >= 0 && aStored[i + 1] >= 0 && Near(aStored[i], aStored[i + 1]); };
    page.m_bStartUniform = page.m_bStartUniform && uniform(0);
    page.m_bEndUniform = page.m_bEndUniform && uniform(2);
}

bool SaveAudioPage(CEffectObj& effect, const CEffectObj& shown, const SAudioPageValues& page)
{
    double aPercent[4];
    for (int i = 0; i < 4; ++i)
    {
        aPercent[i] = std::clamp(page.m_adPercent[i], 0.0, 100.0);
    }
    const bool bMono = IsMonoSound(effect);
    if (page.m_bStartUniform || bMono)
    {
        aPercent[1] = aPercent[0];
    }
    if (page.m_bEndUniform || bMono)
    {
        aPercent[3] = aPercent[2];
    }
    const int nChoice = std::clamp(page.m_nChoice, 0, AUDIO_CHOICE_COUNT - 1);
    double aLevels[4];
    for (int i = 0; i < 4; ++i)
    {
        const double d = kChoiceLevels[nChoice].a[i];
        aLevels[i] = std::isnan(d) ? aPercent[i] / 100.0 : d;
    }
    bool bChanged = false;
    if (page.m_bRestart != shown.IsAudioRestart() && page.m_bRestart != effect.IsAudioRestart())
    {
        effect.SetAudioRestart(page.m_bRestart);
        bChanged = true;
    }
    MergePair(effect, shown, 0, aLevels, bChanged);
    MergePair(effect, shown, 2, aLevels + 2, bChanged);
    if (bChanged)
    {
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}

// ---- Video ----

void GetVideoRowRange(int nRow, double& dMin, double& dMax)
{
    switch (nRow)
    {
    case VIDEO_HUE:
        dMin = -180;
        dMax = 180;
        break;
    case VIDEO_RESOLUTION:
        dMin = 0;
        dMax = 100;
        break;
    default:
        dMin = -100;
        dMax = 100;
        break;
    }
}

void LoadVideoPage(const CEffectObj& effect, SVideoPageValues& page)
{
    page.m_bRestart = effect.IsVideoRestart();
    page.m_bStartKeyframe = effect.IsVideoStartKeyframe();
    page.m_bExhaustiveSearch = effect.IsVideoExhaustiveSearch();
    const SVideoPageValues neutral;
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        const bool bEnd = nSide != 0;
        for (int nRow = 0; nRow < VIDEO_ROW_COUNT; ++nRow)
        {
            const bool bSet = StoredSet(effect, nSide, nRow);
            page.m_abSet[nSide][nRow] = bSet;
            if (nRow == VIDEO_BACKGROUND)
            {
                page.m_anBackground[nSide] =
                    bSet ? effect.GetVideoColor(bEnd) : neutral.m_anBackground[nSide];
                continue;
            }
            page.m_adValue[nSide][nRow] = bSet ? effect.GetVideoValue(bEnd, nRow - 1) * VideoScale(nRow)
                                               : neutral.m_adValue[nSide][nRow];
        }
    }
}

bool SaveVideoPage(CEffectObj& effect, const CEffectObj& shown, const SVideoPageValues& page)
{
    bool bChanged = false;
    const bool abFlags[2] = {page.m_bRestart, page.m_bStartKeyframe};
    for (int i = 0; i < 2; ++i)
    {
        const bool bShown = shown.GetVideoInt(i) != 0;
        if (abFlags[i] != bShown && abFlags[i] != (effect.GetVideoInt(i) != 0))
        {
            effect.SetVideoInt(i, abFlags[i] ? 1 : 0);
            bChanged = true;
        }
    }
    if (page.m_bExhaustiveSearch != shown.IsVideoExhaustiveSearch() &&
        page.m_bExhaustiveSearch != effect.IsVideoExhaustiveSearch())
    {
        effect.SetVideoExhaustiveSearch(page.m_bExhaustiveSearch);
        bChanged = true;
    }
    // Each row as the shown effect would store the page: where that is not what it holds, the user
    // changed the row.
    CEffectObj asShown;
    asShown.CopyEffectFrom(shown);
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        for (int nRow = 0; nRow < VIDEO_ROW_COUNT; ++nRow)
        {
            StoreRow(asShown, page, nSide, nRow);
            if (!SameStoredRow(asShown, shown, nSide, nRow) && !SameStoredRow(asShown, effect, nSide, nRow))
            {
                StoreRow(effect, page, nSide, nRow);
                bChanged = true;
            }
        }
    }
    if (bChanged)
    {
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}
