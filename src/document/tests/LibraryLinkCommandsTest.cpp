// The library link commands reached through the application document: opening the linked library
// symbol in the symbol editor and breaking links.
#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/timeline/SymbolEditor.h"

namespace
{
constexpr int kOpenInSymbolEditor = 33061;
constexpr int kBreakLink = 33021;

// The clips movie with a library movie clip "Star" holding a square; clip "a" links to it.
struct SLinkedMovie : SClipsMovie
{
    CSymbolObj* pStar = nullptr;
    SLinkedMovie()
    {
        auto* pItem = new CSpriteObj(nullptr, 0);
        pItem->SetNameRaw(QStringLiteral("Star"));
        pItem->AddRectangleShape(0, 0, 200, 200, false, false);
        pStar = pDoc->AddNewSymbolToLibrary(pItem);
        a->SetLibraryItemName(QStringLiteral("Star"));
        pDoc->SelectOnlyChild(pScene);
        pScene->SelectOnlyChild(a);
    }
};
} // namespace

TEST(LibraryLinkCommands, OpenInSymbolEditorEditsTheLibrarySymbolAndPutsItBack)
{
    SLinkedMovie m;
    ASSERT_NE(m.pStar, nullptr);
    ASSERT_EQ(m.pStar->GetParent(), m.pDoc->GetContentList());
    EXPECT_TRUE(m.app.UpdateMenuCommand(kOpenInSymbolEditor).bEnabled);
    // Two selected objects: disabled.
    m.pScene->AddToSelection(m.b, false);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kOpenInSymbolEditor).bEnabled);
    m.pScene->SelectOnlyChild(m.a);

    ASSERT_TRUE(m.app.RunMenuCommand(kOpenInSymbolEditor));
    ASSERT_TRUE(m.pDoc->IsDirectEditing());
    EXPECT_EQ(m.pDoc->GetDirectEditor()->GetName(), QStringLiteral("Star"));
    EXPECT_EQ(m.pDoc->FindDirectEditSource(nullptr), m.pStar);
    CSymbolObj* pCopy = AsSymbol(m.pDoc->GetDirectEditor()->GetChildren().GetHead());
    ASSERT_NE(pCopy, nullptr);
    pCopy->SetScriptText(QStringLiteral("stop();\n"));

    CBrivoObj* pSource = nullptr;
    CBrivoObj* pEdited = nullptr;
    m.pDoc->EndDirectEditing(&pSource, &pEdited);
    EXPECT_EQ(pSource, m.pStar);
    CSymbolObj* pNow = m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star"));
    ASSERT_NE(pNow, nullptr);
    EXPECT_EQ(pNow, pEdited);
    EXPECT_TRUE(pNow->GetScriptText().contains(QStringLiteral("stop()")));
    // The placed clip still links to the library symbol, and nothing in the scene was replaced.
    EXPECT_EQ(ChildNamed(m.pScene, QStringLiteral("a")), m.a);
    EXPECT_EQ(m.a->GetLibraryItemName(), QStringLiteral("Star"));
}

TEST(LibraryLinkCommands, BreakLinkBreaksOnlyTheLinkedObjectsInOneStep)
{
    SLinkedMovie m;
    EXPECT_TRUE(m.app.UpdateMenuCommand(kBreakLink).bEnabled);
    m.pScene->SelectOnlyChild(m.b);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kBreakLink).bEnabled); // b is not linked
    m.pScene->AddToSelection(m.a, false);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kBreakLink).bEnabled);
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kBreakLink)); },
        QStringLiteral("Break library link for ") + m.pScene->GetTargetPath(),
        [&]
        {
            EXPECT_FALSE(m.a->HasLibraryItemName());
            EXPECT_FALSE(m.b->HasLibraryItemName());
        }));
    // A locked object keeps its link.
    SLinkedMovie locked;
    locked.a->SetReadonlyProperties(true);
    EXPECT_FALSE(locked.app.UpdateMenuCommand(kBreakLink).bEnabled);
}
