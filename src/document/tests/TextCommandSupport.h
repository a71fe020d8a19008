#pragma once

#include "CommandTestSupport.h"
#include "model/timeline/SceneObj.h"
#include "text/TextObj.h"

// A text object named strName holding strText, added on top of the movie's scene and laid out.
inline CTextObj* AddText(SCommandMovie& m, const QString& strName, const QString& strText)
{
    auto* p = new CTextObj(strText, m.pScene);
    m.pScene->AddChildTail(p);
    p->SetNameRaw(strName);
    p->RefreshLayout();
    return p;
}
