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

::testing::AssertionResult RunCommandWithUndo(CBrivoDoc& app, const std::function<void()>& fnCommand,
                                              const QString& strDescription,
                                              const std::function<void()>& fnCheck)
{
    const bztest::Bytes before = SaveToBytes(app);
    const int nStates = app.GetUndoStore()->GetCount();
    const QString strLastUndo = app.GetUndoStore()->GetUndoDescription();
    fnCommand();
    const bztest::Bytes after = SaveToBytes(app);
    if (fnCheck)
    {
        fnCheck();
    }
    if (strDescription.isEmpty())
    {
        if (app.GetUndoStore()->GetCount() != nStates ||
            app.GetUndoStore()->GetUndoDescription() != strLastUndo)
        {
            return ::testing::AssertionFailure()
                   << "an undo step was recorded: " << app.GetUndoStore()->GetUndoDescription().toStdString();
        }
        if (after != before)
        {
            return ::testing::AssertionFailure() << "the saved movie changed";
        }
        return ::testing::AssertionSuccess();
    }
    if (!app.CanUndo() || app.GetUndoStore()->GetUndoDescription() != strDescription)
    {
        return ::testing::AssertionFailure()
               << "undo step \"" << app.GetUndoStore()->GetUndoDescription().toStdString()
               << "\", expected \"" << strDescription.toStdString() << "\"";
    }
    if (after == before)
    {
        return ::testing::AssertionFailure() << "the command changed nothing in the saved movie";
    }
    app.Undo();
    if (SaveToBytes(app) != before)
    {
        return ::testing::AssertionFailure() << "after Undo the saved movie differs from before the command";
    }
    app.Redo();
    if (SaveToBytes(app) != after)
    {
        return ::testing::AssertionFailure() << "after Redo the saved movie differs from after the command";
    }
    return ::testing::AssertionSuccess();
}
