#include "CommandTestSupport.h"

#include <string>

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

namespace
{
// Where two saved movies part: the first differing byte and both sizes.
std::string WhereTheyDiffer(const bztest::Bytes& a, const bztest::Bytes& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
    {
        ++i;
    }
    std::string str = " (first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) +
                      " and " + std::to_string(b.size()) + ":";
    for (size_t k = i; k < i + 8 && k < a.size() && k < b.size(); ++k)
    {
        str += " " + std::to_string(a[k]) + "/" + std::to_string(b[k]);
    }
    return str + ")";
}
} // namespace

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
    const bztest::Bytes undone = SaveToBytes(app);
    if (undone != before)
    {
        return ::testing::AssertionFailure() << "after Undo the saved movie differs from before the command"
                                             << WhereTheyDiffer(before, undone);
    }
    app.Redo();
    const bztest::Bytes redone = SaveToBytes(app);
    if (redone != after)
    {
        return ::testing::AssertionFailure() << "after Redo the saved movie differs from after the command"
                                             << WhereTheyDiffer(after, redone);
    }
    return ::testing::AssertionSuccess();
}
