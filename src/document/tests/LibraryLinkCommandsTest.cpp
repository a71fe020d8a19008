// The library link commands reached through the application document: opening the linked library
// symbol in the symbol editor, breaking links, placing library symbols and linking objects to them.
#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "RecordedMessages.h"
#include "document/DocObj.h"
#include "document/commands/LibraryLinks.h"
#include "model/ContentList.h"
#include "model/timeline/SymbolEditor.h"

namespace
{
constexpr int kOpenInSymbolEditor = 33061;
constexpr int kBreakLink = 33021;
constexpr int kInsertLibrarySymbol = 33200;
constexpr int kChangeLinkedSymbol = 33025;
constexpr int kLinkToSymbol = 34649;

// The library symbol chooser, answering with the symbols of the names given.
struct CFakeLinkDialog : ILinkSymbolChooser
{
    CFakeLinkDialog() { m_pPrevious = SetLinkSymbolChooser(this); }
    ~CFakeLinkDialog() override { SetLinkSymbolChooser(m_pPrevious); }
    bool Choose(CDocObj& doc, SLinkSymbolChoice& choice) override
    {
        m_aFor.push_back(choice.pFor);
        for (const QString& str : m_aNames)
        {
            choice.aItems.push_back(doc.FindSymbolLibraryItem(str));
        }
        choice.bCopy = m_bCopy;
        return true;
    }
    ILinkSymbolChooser* m_pPrevious = nullptr;
    QStringList m_aNames;
    bool m_bCopy = false;
    std::vector<CBrivoObj*> m_aFor;
};

// The clips movie with a library movie clip "Star" holding a square; clip "a" links to it.
struct SLinkedMovie : SClipsMovie
{
    CSymbolObj* pStar = nullptr;
    CSymbolObj* pMoon = nullptr;
    SLinkedMovie()
    {
        auto* pItem = new CSpriteObj(nullptr, 0);
        pItem->SetNameRaw(QStringLiteral("Star"));
        pItem->AddRectangleShape(0, 0, 200, 200, false, false);
        pStar = pDoc->AddNewSymbolToLibrary(pItem);
        auto* pSecond = new CSpriteObj(nullptr, 0);
        pSecond->SetNameRaw(QStringLiteral("Moon"));
        pMoon = pDoc->AddNewSymbolToLibrary(pSecond);
        pMoon->AddRectangleShape(0, 0, 100, 300, false, false);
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

// A library symbol renamed in the symbol editor goes back under its new name in place of the old
// item, and the objects linked to it follow it.
TEST(LibraryLinkCommands, ALibrarySymbolRenamedInTheEditorTakesItsInstancesAlong)
{
    SLinkedMovie m;
    ASSERT_TRUE(m.app.RunMenuCommand(kOpenInSymbolEditor));
    CSymbolObj* pCopy = AsSymbol(m.pDoc->GetDirectEditor()->GetChildren().GetHead());
    ASSERT_NE(pCopy, nullptr);
    pCopy->SetName(QStringLiteral("Nova"));

    CBrivoObj* pEdited = nullptr;
    m.pDoc->EndDirectEditing(nullptr, &pEdited);
    CSymbolObj* pNova = m.pDoc->FindSymbolLibraryItem(QStringLiteral("Nova"));
    ASSERT_NE(pNova, nullptr);
    EXPECT_EQ(pNova, pEdited);
    EXPECT_EQ(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star")), nullptr);
    EXPECT_EQ(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Moon")), m.pMoon);
    CBrivoObj* pA = ChildNamed(m.pScene, QStringLiteral("a"));
    ASSERT_NE(pA, nullptr);
    EXPECT_EQ(pA->GetLibraryItemName(), QStringLiteral("Nova"));
    EXPECT_EQ(pA->GetLibraryItem(), pNova);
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

TEST(LibraryLinkCommands, InsertLibrarySymbolPlacesEachChosenSymbolAsOneStep)
{
    SLinkedMovie m;
    CFakeLinkDialog dialog;
    dialog.m_aNames = {QStringLiteral("Star"), QStringLiteral("Moon")};
    EXPECT_TRUE(m.app.UpdateMenuCommand(kInsertLibrarySymbol).bEnabled);
    const int nBefore = int(m.pScene->GetChildren().GetCount());
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kInsertLibrarySymbol)); },
        QStringLiteral("Multiple library insert"),
        [&]
        {
            ASSERT_EQ(int(m.pScene->GetChildren().GetCount()), nBefore + 2);
            std::vector<CBrivoObj*> aSelected;
            m.pScene->CollectSelectedChildren(aSelected);
            ASSERT_EQ(aSelected.size(), 2u);
            QStringList aLinks;
            for (CBrivoObj* p : aSelected)
            {
                aLinks.push_back(p->GetLibraryItemName());
            }
            aLinks.sort();
            EXPECT_EQ(aLinks, (QStringList{QStringLiteral("Moon"), QStringLiteral("Star")}));
        }));
    ASSERT_EQ(dialog.m_aFor.size(), 1u);
    EXPECT_EQ(dialog.m_aFor[0], nullptr);
}

// In the symbol editor on Star, Star cannot be placed into itself; Moon still is.
TEST(LibraryLinkCommands, ASymbolIsNotPlacedIntoItself)
{
    SLinkedMovie m;
    CRecordedMessages shown;
    ASSERT_TRUE(m.app.RunMenuCommand(kOpenInSymbolEditor));
    ASSERT_TRUE(m.pDoc->IsDirectEditing());
    const std::vector<CSymbolObj*> aPlaced = doccmd::InsertLibrarySymbols(*m.pDoc, {m.pStar, m.pMoon});
    ASSERT_EQ(aPlaced.size(), 1u);
    EXPECT_EQ(aPlaced[0]->GetLibraryItemName(), QStringLiteral("Moon"));
    ASSERT_EQ(shown.m_aTexts.size(), 1u);
    EXPECT_EQ(shown.m_aTexts[0], QStringLiteral("You cannot add an instance of an object to itself"));
}

TEST(LibraryLinkCommands, ChangeLinkedSymbolMakesTheObjectAnInstanceOfAnother)
{
    SLinkedMovie m;
    CFakeLinkDialog dialog;
    dialog.m_aNames = {QStringLiteral("Moon")};
    // Change Linked Symbol wants a linked object and a second symbol in the library.
    EXPECT_TRUE(m.app.UpdateMenuCommand(kChangeLinkedSymbol).bEnabled);
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kChangeLinkedSymbol)); },
        QStringLiteral("Make a instance Moon"),
        [&]
        {
            CSymbolObj* pNow = ChildNamed(m.pScene, QStringLiteral("a"));
            ASSERT_NE(pNow, nullptr);
            EXPECT_EQ(pNow->GetLibraryItemName(), QStringLiteral("Moon"));
        }));
}

// An object without a link: only Link to Symbol is offered; a copy keeps no link but takes the content.
TEST(LibraryLinkCommands, LinkToSymbolAsACopyKeepsNoLink)
{
    SLinkedMovie m;
    CFakeLinkDialog dialog;
    dialog.m_aNames = {QStringLiteral("Moon")};
    dialog.m_bCopy = true;
    ASSERT_TRUE(m.pMoon->HasChildren());
    m.pScene->SelectOnlyChild(m.b);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kChangeLinkedSymbol).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kLinkToSymbol).bEnabled);
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kLinkToSymbol)); }, QStringLiteral("Make b copy Moon"),
        [&]
        {
            CSymbolObj* pNow = ChildNamed(m.pScene, QStringLiteral("b"));
            ASSERT_NE(pNow, nullptr);
            EXPECT_FALSE(pNow->HasLibraryItemName());
            EXPECT_TRUE(pNow->HasChildren());
        }));
}

TEST(LibraryLinkCommands, ChangeLinkedSymbolWantsTwoLibrarySymbols)
{
    SLinkedMovie m;
    m.pMoon->SetReadonlyProperties(true); // a read-only item is no link target
    EXPECT_FALSE(m.app.UpdateMenuCommand(kChangeLinkedSymbol).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kLinkToSymbol).bEnabled);
}
