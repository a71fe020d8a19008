#pragma once
// A movie of one scene for the tests of panels and pages: it is the active document of the panels, and
// the end of every outermost edit batch reloads the panels as the main frame does.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QString>

#include "MovieBytes.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "ui/framework/app/ShellUtils.h"

namespace bztest_panels
{
// Stands in for the main frame: the end of an edit batch that asks for it reloads the panels.
class CReloadingFrame : public IDocumentFrame
{
public:
    void RefreshAllPanels(CBrivoDoc*) override
    {
        ++m_nRefreshes;
        UpdatePanels();
    }
    int m_nRefreshes = 0;
};

struct SPanelMovie
{
    SPanelMovie()
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        pOldFrame = SetDocumentFrame(&frame);
        pDoc = app.GetDocObj();
        pDoc->InitNewMovie();
        pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
        CXGetDocument::SetActiveDocumentSource([this] { return &app; });
        // The pages reach the library's item commands as in the program.
        libraryedit::InstallLibraryItemCommands();
    }
    ~SPanelMovie()
    {
        CXGetDocument::SetActiveDocumentSource(nullptr);
        SetDocumentFrame(pOldFrame);
        CStateList::SetMaxUndoRedoBufferSize(0);
    }
    SPanelMovie(const SPanelMovie&) = delete;
    SPanelMovie& operator=(const SPanelMovie&) = delete;

    // A filled rectangle shape (twips) on top of the scene's children.
    CSymbolObj* AddRectangle(const QString& strName, int left = 0, int top = 0, int right = 400,
                             int bottom = 400)
    {
        CSymbolObj* p = pScene->AddRectangleShape(left, top, right, bottom, false, false);
        if (p)
        {
            p->SetNameRaw(strName);
        }
        return p;
    }
    // Selects exactly these children of the scene, as the stage does (in an edit batch).
    void Select(std::initializer_list<CBrivoObj*> aObjects)
    {
        CDocUpdateScope scope(pDoc);
        pScene->DeselectAll(false);
        for (CBrivoObj* p : aObjects)
        {
            pScene->AddToSelection(p, false);
        }
    }
    // The movie as a save writes it.
    std::vector<uint8_t> SavedBytes() { return bztest::SavedMovieBytes(app); }
    int UndoCount() { return app.GetUndoStore()->GetCount(); }
    QString UndoText() { return app.GetUndoStore()->GetUndoDescription(); }

    CReloadingFrame frame;
    IDocumentFrame* pOldFrame = nullptr;
    CBrivoDoc app;
    CDocObj* pDoc = nullptr;
    CSceneObj* pScene = nullptr;
};
} // namespace bztest_panels
