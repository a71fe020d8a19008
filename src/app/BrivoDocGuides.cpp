// View > Show, View > Snap to and View > Guides: the movie's grid, guide and snap switches and
// Clear All Guides.
#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

namespace
{
enum : int
{
    kClearAllGuides = 33164
};

struct SSwitch
{
    int nId;
    int nId2;
    bool CMovieSettings::*pFlag;
    bool bDirtiesStage;
};

constexpr SSwitch kSwitches[] = {
    {33383, 33432, &CMovieSettings::m_bShowGrid, true},
    {33384, 33433, &CMovieSettings::m_bSnapToGrid, false},
    {33386, 33434, &CMovieSettings::m_bSnapToPixels, true},
    {33385, 33435, &CMovieSettings::m_bSnapToObjectHandles, false},
    {33166, 33441, &CMovieSettings::m_bShowGuides, true},
    {33167, 33442, &CMovieSettings::m_bSnapToGuides, false},
    {33165, 33443, &CMovieSettings::m_bLockGuides, false},
};
} // namespace

void CBrivoDoc::HandleGuideCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    const bool bHasScene = pDoc->GetFirstSelectedChild() != nullptr;
    if (nId == kClearAllGuides)
    {
        ui.bKnown = true;
        ui.bEnabled = bHasScene && pDoc->GetGuideCount(false) > 0;
        if (bRun && ui.bEnabled)
        {
            CDocUpdateScope scope(pDoc);
            pDoc->RemoveAllGuides(true);
            InvalidateStage();
        }
        return;
    }
    for (const SSwitch& s : kSwitches)
    {
        if (s.nId != nId && s.nId2 != nId)
        {
            continue;
        }
        bool& bFlag = pDoc->EditSettings().*s.pFlag;
        ui.bKnown = true;
        ui.bEnabled = bHasScene;
        ui.bChecked = bFlag;
        if (bRun && ui.bEnabled)
        {
            CDocUpdateScope scope(pDoc);
            // A view switch, not a change of the movie: no undo step.
            bFlag = !bFlag;
            if (s.bDirtiesStage)
            {
                pDoc->OnModified();
                InvalidateStage();
            }
            // The Guides panel shows the switches: it reloads whichever switch changed.
            RefreshPanels();
        }
        return;
    }
}
