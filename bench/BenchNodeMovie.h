#pragma once

// A movie of plain nodes for the save and open benchmarks and the tests that read such a movie back:
// ten scenes of groups of ten nodes; every tenth node carries an event script and a parameter.
#include <algorithm>

#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "model/BrivoObj.h"

namespace benchmovie
{
inline void BuildNodeMovie(CDocObj* pDoc, int nNodes)
{
    const int nPerScene = std::max(nNodes / 10, 1);
    int nMade = 0;
    for (int s = 0; s < 10 && nMade < nNodes; ++s)
    {
        auto* pScene = new CBrivoObj;
        pScene->SetNameRaw(QStringLiteral("Scene %1").arg(s + 1));
        pDoc->AddChildTail(pScene);
        ++nMade;
        CBrivoObj* pGroup = nullptr;
        for (int i = 0; i < nPerScene - 1 && nMade < nNodes; ++i, ++nMade)
        {
            auto* pNode = new CBrivoObj;
            pNode->SetNameRaw(QStringLiteral("node%1").arg(nMade));
            if (i % 10 == 0)
            {
                pGroup = pNode;
                pScene->AddChildTail(pNode);
                pNode->SetEventScript(ceUpdate, QStringLiteral("this._x = parameters.x * %1;").arg(i));
                pNode->EditComponentDefinition().AddParameter(QStringLiteral("x"), QStringLiteral("X"),
                                                              QString(), 2, 1, QStringLiteral("this._x"),
                                                              true);
                pNode->GetComponentScope().Get()->SetProperty(QStringLiteral("x"), CKVValue(i), false);
            }
            else
            {
                pGroup->AddChildTail(pNode);
            }
        }
    }
}
} // namespace benchmovie
