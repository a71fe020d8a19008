#pragma once

#include <functional>

#include <QString>

#include <gtest/gtest.h>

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

// The movie file saved before a command, after it, after Undo and after Redo, with the undo
// description the command left (empty when it recorded no state).
struct SCommandRound
{
    bztest::Bytes before;
    bztest::Bytes after;
    bztest::Bytes undone;
    bztest::Bytes redone;
    QString strDescription;
};

inline SCommandRound RunCommandRound(CBrivoDoc& app, const std::function<void()>& command)
{
    SCommandRound r;
    r.before = SaveToBytes(app);
    const int nStates = app.GetUndoStore()->GetCount();
    command();
    r.after = SaveToBytes(app);
    if (app.GetUndoStore()->GetCount() > nStates)
    {
        r.strDescription = app.GetUndoStore()->GetUndoDescription();
        app.Undo();
        r.undone = SaveToBytes(app);
        app.Redo();
        r.redone = SaveToBytes(app);
    }
    return r;
}

// The command changed the movie; Undo gives back the file before it byte for byte, Redo the file
// after it.
inline ::testing::AssertionResult UndoRedoRestore(const SCommandRound& r)
{
    if (r.after == r.before)
    {
        return ::testing::AssertionFailure() << "the command changed nothing";
    }
    if (r.strDescription.isEmpty())
    {
        return ::testing::AssertionFailure() << "the command recorded no undo state";
    }
    if (auto res = bztest::BytesEqual(r.before, r.undone); !res)
    {
        return ::testing::AssertionFailure() << "after Undo: " << res.message();
    }
    if (auto res = bztest::BytesEqual(r.after, r.redone); !res)
    {
        return ::testing::AssertionFailure() << "after Redo: " << res.message();
    }
    return ::testing::AssertionSuccess();
}

// The Undo half of UndoRedoRestore alone, for a command that places a new unnamed object: Redo reads
// that object back under the name "_", so the file after Redo differs in that name.
inline ::testing::AssertionResult UndoRestores(const SCommandRound& r)
{
    if (r.after == r.before || r.strDescription.isEmpty())
    {
        return ::testing::AssertionFailure() << "the command changed nothing or recorded no undo state";
    }
    return bztest::BytesEqual(r.before, r.undone);
}
