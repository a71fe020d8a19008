#include "CommandTestSupport.h"

#include "document/undo/StateList.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

SCommandMovie::SCommandMovie()
{
    CStateList::SetMaxUndoRedoBufferSize(0);
    pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
}

SCommandMovie::~SCommandMovie()
{
    CStateList::SetMaxUndoRedoBufferSize(0);
}

CSymbolObj* SCommandMovie::AddRectangle(const QString& strName, int left, int top, int right, int bottom)
{
    CSymbolObj* p = pScene->AddRectangleShape(left, top, right, bottom, false, false);
    if (p)
    {
        p->SetNameRaw(strName);
    }
    return p;
}

void SCommandMovie::Select(std::initializer_list<CBrivoObj*> aObjects)
{
    pScene->DeselectAll(false);
    for (CBrivoObj* p : aObjects)
    {
        pScene->AddToSelection(p, false);
    }
}

CSymbolObj* SCommandMovie::Find(const QString& strName) const
{
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pScene->GetChildren().GetNext(pos);
        if (p->GetName() == strName)
        {
            return AsSymbol(p);
        }
    }
    return nullptr;
}

SCommandRound RunCommandRound(CBrivoDoc& app, const std::function<void()>& fnCommand,
                              const std::function<void()>& fnCheck)
{
    SCommandRound r;
    r.before = SaveToBytes(app);
    const int nStates = app.GetUndoStore()->GetCount();
    const QString strLastUndo = app.GetUndoStore()->GetUndoDescription();
    fnCommand();
    r.after = SaveToBytes(app);
    if (fnCheck)
    {
        fnCheck();
    }
    // Recording a step first drops the states kept for Redo, so the count need not grow, and a step
    // may repeat the one before it: a changed movie with a step to undo is the command's step.
    if (app.CanUndo() && (app.GetUndoStore()->GetCount() != nStates ||
                          app.GetUndoStore()->GetUndoDescription() != strLastUndo || r.after != r.before))
    {
        r.strDescription = app.GetUndoStore()->GetUndoDescription();
        app.Undo();
        r.undone = SaveToBytes(app);
        app.Redo();
        r.redone = SaveToBytes(app);
    }
    return r;
}

::testing::AssertionResult UndoRedoRestore(const SCommandRound& r)
{
    if (r.after == r.before)
    {
        return ::testing::AssertionFailure() << "the command changed nothing in the saved movie";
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

::testing::AssertionResult RunCommandWithUndo(CBrivoDoc& app, const std::function<void()>& fnCommand,
                                              const QString& strDescription,
                                              const std::function<void()>& fnCheck)
{
    const QString strLastUndo = app.GetUndoStore()->GetUndoDescription();
    const SCommandRound r = RunCommandRound(app, fnCommand, fnCheck);
    if (strDescription.isEmpty())
    {
        if (!r.strDescription.isEmpty() || app.GetUndoStore()->GetUndoDescription() != strLastUndo)
        {
            return ::testing::AssertionFailure()
                   << "an undo step was recorded: " << app.GetUndoStore()->GetUndoDescription().toStdString();
        }
        if (r.after != r.before)
        {
            return ::testing::AssertionFailure() << "the saved movie changed";
        }
        return ::testing::AssertionSuccess();
    }
    if (r.strDescription != strDescription)
    {
        return ::testing::AssertionFailure() << "undo step \"" << r.strDescription.toStdString()
                                             << "\", expected \"" << strDescription.toStdString() << "\"";
    }
    return UndoRedoRestore(r);
}
