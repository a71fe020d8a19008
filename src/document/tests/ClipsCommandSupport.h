#pragma once

#include <functional>

#include <QString>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "document/undo/StateList.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

// A new movie with one scene and two movie clips "a" and "b" on it, with an undo store of unlimited
// size.
struct SClipsMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CSceneObj* pScene = nullptr;
    CSpriteObj* a = nullptr;
    CSpriteObj* b = nullptr;

    SClipsMovie()
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        pDoc->InitNewMovie();
        pScene = static_cast<CSceneObj*>(pDoc->ResetScenes());
        a = AddClip(pScene, QStringLiteral("a"));
        b = AddClip(pScene, QStringLiteral("b"));
    }
    ~SClipsMovie() { CStateList::SetMaxUndoRedoBufferSize(0); }

    static CSpriteObj* AddClip(CBrivoObj* pParent, const QString& strName)
    {
        auto* p = new CSpriteObj(pParent, 0);
        p->SetNameRaw(strName);
        pParent->AddChildTail(p);
        return p;
    }
};

// A movement effect of the object from nStart for nCount frames.
inline CEffectObj* AddMove(CSymbolObj* s, int nStart, int nCount)
{
    auto* e = new CEffectTransform;
    e->SetStartFrame(nStart);
    e->SetFrameCount(nCount);
    s->GetEffectList().AddChildTail(e);
    return e;
}

// The child of that name (the commands replace the objects that Undo and Redo restore).
inline CSymbolObj* ChildNamed(CBrivoObj* pParent, const QString& strName)
{
    for (POSITION p = pParent->GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* c = pParent->GetChildren().GetNext(p);
        if (c->GetName() == strName)
        {
            return AsSymbol(c);
        }
    }
    return nullptr;
}
