// Undo and redo around the symbol editor: the steps taken inside it, the closing that puts the edited
// symbol back, and a stored step that can no longer be read.
#include <functional>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "RecordedMessages.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/DoublePoint.h"
#include "model/DocUpdateScope.h"
#include "model/timeline/SymbolEditor.h"

namespace
{
constexpr int kOpenInSymbolEditor = 33061;
// The symbol editor's close button.
constexpr int kCloseSymbolEditor = 33587;

// The clips movie with a library movie clip "Star" (collapsed) holding a square; clip "a" links to it
// and is selected.
struct SLibraryEditMovie : SClipsMovie
{
    SLibraryEditMovie()
    {
        auto* pItem = new CSpriteObj(nullptr, 0);
        pItem->SetNameRaw(QStringLiteral("Star"));
        CSymbolObj* pStar = pDoc->AddNewSymbolToLibrary(pItem);
        pStar->AddRectangleShape(0, 0, 200, 200, false, false);
        // As a clip made into a library symbol on the stage is.
        pStar->SetExpanded(false);
        a->SetLibraryItemName(QStringLiteral("Star"));
        pDoc->SelectOnlyChild(pScene);
        pScene->SelectOnlyChild(a);
        app.SetModifiedFlag(false);
    }
    CSymbolObj* EditorContent() const
    {
        CSymbolEditor* pEditor = pDoc->GetDirectEditor();
        return pEditor && pEditor->HasChildren() ? AsSymbol(pEditor->GetChildren().GetHead()) : nullptr;
    }
    // What the user has while the editor is open: the saved movie and what the editor holds.
    bztest::Bytes EditingState()
    {
        bztest::Bytes bytes = SaveToBytes(app);
        if (CSymbolEditor* pEditor = pDoc->IsDirectEditing() ? pDoc->GetDirectEditor() : nullptr)
        {
            const bztest::Bytes editor =
                WriteBytes([pEditor](CArchive& ar) { pEditor->Serialize(ar); }, &app);
            bytes.insert(bytes.end(), editor.begin(), editor.end());
        }
        return bytes;
    }
};

// One edit of the symbol in the editor, announced as the program's commands announce it.
struct SEditorEdit
{
    const char* pszName;
    std::function<void(CSymbolObj* pCopy)> fnEdit;
    // What the user does first, without an undo step (picking the object to change).
    std::function<void(CSymbolObj* pCopy)> fnPrepare = {};
};

const SEditorEdit kEditorEdits[] = {
    {"rename",
     [](CSymbolObj* pCopy)
     {
         pCopy->AnnounceChange(QStringLiteral("Rename"), false, 0);
         pCopy->SetName(QStringLiteral("Nova"));
     }},
    {"script",
     [](CSymbolObj* pCopy)
     {
         pCopy->AnnounceChange(QStringLiteral("Script"), false, 0);
         pCopy->SetScriptText(QStringLiteral("stop();\n"));
     }},
    {"shape nudged",
     [](CSymbolObj* pCopy)
     {
         CSymbolObj* pSquare = AsSymbol(pCopy->GetChildren().GetHead());
         ASSERT_NE(pSquare, nullptr);
         pSquare->AnnounceChange(QStringLiteral("Move"), false, 0);
         pSquare->SetPosition(CDoublePoint(3, 2));
     },
     [](CSymbolObj* pCopy) { pCopy->SelectOnlyChild(pCopy->GetChildren().GetHead()); }},
    {"object added",
     [](CSymbolObj* pCopy)
     {
         pCopy->AnnounceChange(QStringLiteral("Add Rectangle"), false, 0);
         pCopy->AddRectangleShape(300, 0, 400, 100, false, false);
     }},
};

// Opens the library symbol in the symbol editor and does what the edit needs done first.
void OpenForEdit(SLibraryEditMovie& m, const SEditorEdit& edit)
{
    ASSERT_TRUE(m.app.RunMenuCommand(kOpenInSymbolEditor));
    ASSERT_TRUE(m.pDoc->IsDirectEditing());
    if (edit.fnPrepare)
    {
        edit.fnPrepare(m.EditorContent());
    }
}
} // namespace

TEST(DirectEditingUndo, EveryStepAroundTheEditorRestoresTheMovie)
{
    for (const SEditorEdit& edit : kEditorEdits)
    {
        SCOPED_TRACE(edit.pszName);
        SLibraryEditMovie m;
        const bztest::Bytes before = SaveToBytes(m.app);
        ASSERT_NO_FATAL_FAILURE(OpenForEdit(m, edit));
        const bztest::Bytes opened = m.EditingState();
        edit.fnEdit(m.EditorContent());
        const bztest::Bytes edited = m.EditingState();
        ASSERT_NE(edited, opened);

        // Inside the editor, the edit is undone and redone there.
        m.app.Undo();
        EXPECT_TRUE(m.pDoc->IsDirectEditing());
        EXPECT_TRUE(bztest::BytesEqual(opened, m.EditingState()));
        m.app.Redo();
        EXPECT_TRUE(m.pDoc->IsDirectEditing());
        EXPECT_TRUE(bztest::BytesEqual(edited, m.EditingState()));

        ASSERT_TRUE(m.app.RunMenuCommand(kCloseSymbolEditor));
        ASSERT_FALSE(m.pDoc->IsDirectEditing());
        const bztest::Bytes after = SaveToBytes(m.app);
        EXPECT_NE(after, before);
        EXPECT_FALSE(m.app.CanRedo());

        // Once closed, the whole editing is one step.
        for (int nRound = 0; nRound < 2; ++nRound)
        {
            ASSERT_TRUE(m.app.CanUndo());
            m.app.Undo();
            EXPECT_FALSE(m.pDoc->IsDirectEditing());
            EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
            ASSERT_TRUE(m.app.CanRedo());
            m.app.Redo();
            EXPECT_FALSE(m.pDoc->IsDirectEditing());
            EXPECT_TRUE(bztest::BytesEqual(after, SaveToBytes(m.app)));
        }
        // Reading the movie back gives what was saved.
        CBrivoDoc reopened;
        LoadFromBytes(reopened, after);
        EXPECT_TRUE(bztest::BytesEqual(after, SaveToBytes(reopened)));
    }
}

// Undoing past the opening while the editor is still open closes it first: what it holds goes back,
// and the movie returns to what it was before the opening.
TEST(DirectEditingUndo, UndoingTheOpeningInsideTheEditorClosesItAndGoesBack)
{
    for (const SEditorEdit& edit : kEditorEdits)
    {
        SCOPED_TRACE(edit.pszName);
        SLibraryEditMovie m;
        const bztest::Bytes before = SaveToBytes(m.app);
        ASSERT_NO_FATAL_FAILURE(OpenForEdit(m, edit));
        edit.fnEdit(m.EditorContent());
        m.app.Undo();
        ASSERT_TRUE(m.pDoc->IsDirectEditing());
        m.app.Undo();
        EXPECT_FALSE(m.pDoc->IsDirectEditing());
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
        // Redo gives the movie as the closing left it: the symbol as it was opened.
        ASSERT_TRUE(m.app.CanRedo());
        m.app.Redo();
        EXPECT_FALSE(m.pDoc->IsDirectEditing());
        const bztest::Bytes closed = SaveToBytes(m.app);
        CBrivoObj* pStar = m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star"));
        ASSERT_NE(pStar, nullptr);
        EXPECT_EQ(pStar->GetChildCount(), 1);
        EXPECT_TRUE(AsSymbol(pStar)->GetScriptText().isEmpty());
        m.app.Undo();
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
        m.app.Redo();
        EXPECT_TRUE(bztest::BytesEqual(closed, SaveToBytes(m.app)));
    }
    // Right after the opening, one step takes it back, whether the library symbol was open or closed
    // in its own right.
    for (const bool bItemExpanded : {true, false})
    {
        SCOPED_TRACE(bItemExpanded ? "expanded item" : "collapsed item");
        SLibraryEditMovie m;
        m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star"))->SetExpanded(bItemExpanded);
        const bztest::Bytes before = SaveToBytes(m.app);
        ASSERT_TRUE(m.app.RunMenuCommand(kOpenInSymbolEditor));
        m.app.Undo();
        EXPECT_FALSE(m.pDoc->IsDirectEditing());
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
    }
}

// Opening the editor changes nothing the file holds: the movie keeps its modified mark, and so does
// undoing the opening.
TEST(DirectEditingUndo, OpeningTheEditorKeepsTheModifiedMark)
{
    for (const bool bModified : {false, true})
    {
        for (const bool bItemExpanded : {true, false})
        {
            SCOPED_TRACE(bModified ? "modified" : "saved");
            SCOPED_TRACE(bItemExpanded ? "expanded item" : "collapsed item");
            SLibraryEditMovie m;
            m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star"))->SetExpanded(bItemExpanded);
            m.app.SetModifiedFlag(bModified);
            {
                // As the library panel opens it, inside an edit batch.
                const CDocUpdateScope scope(m.pDoc);
                ASSERT_TRUE(m.app.RunMenuCommand(kOpenInSymbolEditor));
            }
            ASSERT_TRUE(m.pDoc->IsDirectEditing());
            EXPECT_EQ(m.app.IsModified(), bModified);
            m.app.Undo();
            EXPECT_FALSE(m.pDoc->IsDirectEditing());
            EXPECT_EQ(m.app.IsModified(), bModified);
        }
    }
}

// A step whose object was replaced by one of another kind behind the store's back cannot be read:
// the user is told, the movie stays as it was, and the store goes on working.
TEST(DirectEditingUndo, AStepThatCannotBeReadLeavesTheMovieAsItWas)
{
    for (const bool bRedo : {false, true})
    {
        SCOPED_TRACE(bRedo ? "redo" : "undo");
        SClipsMovie m;
        CSymbolObj* pSquare = m.pScene->AddRectangleShape(0, 0, 200, 200, false, false);
        pSquare->SetNameRaw(QStringLiteral("square"));
        pSquare->AnnounceChange(QStringLiteral("Move"), false, 0);
        pSquare->SetPosition(CDoublePoint(5, 5));
        if (bRedo)
        {
            m.app.Undo();
            ASSERT_TRUE(m.app.CanRedo());
        }
        // The square's place now holds a movie clip.
        auto* pClip = new CSpriteObj(m.pScene, 0);
        pClip->SetNameRaw(QStringLiteral("square"));
        pClip->AddRectangleShape(0, 0, 50, 50, false, false);
        m.pScene->ReplaceChildAt(m.pScene->FindChildPosition(ChildNamed(m.pScene, QStringLiteral("square"))),
                                 pClip);
        m.pScene->SelectOnlyChild(pClip);
        const bztest::Bytes present = SaveToBytes(m.app);
        CRecordedMessages messages;
        bRedo ? m.app.Redo() : m.app.Undo();
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_EQ(messages.m_aTexts[0],
                  bRedo
                      ? QStringLiteral("The step \"Move\" could not be redone: what was kept of it cannot be "
                                       "read. The movie is left as it was.")
                      : QStringLiteral("The step \"Move\" could not be undone: what was kept of it cannot be "
                                       "read. The movie is left as it was."));
        EXPECT_TRUE(bztest::BytesEqual(present, SaveToBytes(m.app)));
        EXPECT_FALSE(bRedo ? m.app.CanRedo() : m.app.CanUndo());
        // The store takes and gives back the next step as ever.
        CSymbolObj* pNow = ChildNamed(m.pScene, QStringLiteral("square"));
        ASSERT_NE(pNow, nullptr);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app,
            [pNow]
            {
                pNow->AnnounceChange(QStringLiteral("Move"), false, 0);
                pNow->SetPosition(CDoublePoint(9, 9));
            },
            QStringLiteral("Move")));
        EXPECT_EQ(messages.m_aTexts.size(), 1u);
    }
}
