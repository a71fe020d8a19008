#pragma once

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

namespace bztest
{
// A new movie for the Effect panel's tests: one selected scene on a 400 x 300 stage, no limit on
// the undo store, and the panel showing fewer options; null when the movie could not be made.
inline CSceneObj* NewEffectMovie(CBrivoDoc& doc)
{
    CStateList::SetMaxUndoRedoBufferSize(0);
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ShowMoreTabs"), 0);
    CDocObj* pDocObj = doc.GetDocObj();
    pDocObj->InitNewMovie();
    auto* pScene = DynamicDowncast<CSceneObj>(pDocObj->ResetScenes());
    if (pScene)
    {
        pDocObj->SelectOnlyChild(pScene);
        pDocObj->EditSettings().m_stageSize = CDoublePoint(400, 300);
    }
    return pScene;
}
} // namespace bztest
