// Add to Library through the application document, with the dialog's answer played by a fake: the
// names the new items take, linking or copying, and one undo step.
#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "document/commands/AddToLibrary.h"
#include "text/TextObj.h"

namespace
{
constexpr int kAddCurrent = 33060;
constexpr int kAddSelection = 34525;

struct CFakeAddDialog : IAddToLibraryChooser
{
    CFakeAddDialog() { m_pPrevious = SetAddToLibraryChooser(this); }
    ~CFakeAddDialog() override { SetAddToLibraryChooser(m_pPrevious); }
    bool Choose(CDocObj&, SAddToLibraryChoice& choice) override
    {
        m_aShown.push_back(choice);
        if (!m_strAnswer.isEmpty())
        {
            choice.strName = m_strAnswer;
        }
        choice.bLink = m_bLink;
        return m_bOk;
    }
    IAddToLibraryChooser* m_pPrevious = nullptr;
    std::vector<SAddToLibraryChoice> m_aShown;
    QString m_strAnswer;
    bool m_bLink = false;
    bool m_bOk = true;
};

struct SAddMovie : SClipsMovie
{
    SAddMovie()
    {
        pDoc->SelectOnlyChild(pScene);
        pScene->SelectOnlyChild(a);
    }
    CFakeAddDialog dialog;
};

// Adds the object to the library as a link under the name and answers the object placed for it.
CSymbolObj* LinkToNewItem(SAddMovie& m, CSymbolObj* pObject, const QString& strName)
{
    m.pScene->SelectOnlyChild(pObject);
    m.dialog.m_bLink = true;
    m.dialog.m_strAnswer = strName;
    if (!m.app.RunMenuCommand(kAddCurrent))
    {
        return nullptr;
    }
    CSymbolObj* pPlaced = nullptr;
    for (POSITION pos = m.pScene->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(m.pScene->GetChildren().GetNext(pos));
        if (p && p->GetLibraryItemName() == strName)
        {
            pPlaced = p;
        }
    }
    return pPlaced;
}
} // namespace

TEST(AddToLibraryCommands, LibraryNamesAreValidNames)
{
    const struct
    {
        const char* pszIn;
        const char* pszOut;
    } aCases[] = {
        {"  Star ", "Star"}, {"3 stars", "_3_stars"}, {"a-b.c", "a_b_c"}, {"$x_1", "$x_1"}, {"", ""},
        {"   ", ""}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(doccmd::MakeLibraryName(QString::fromLatin1(c.pszIn)), QString::fromLatin1(c.pszOut))
            << c.pszIn;
    }
}

// Two objects "Star (3)" and "Star": the numbered suffix is dropped and the second name is taken,
// so the items are Star and Star_1; copies leave the objects as they were.
TEST(AddToLibraryCommands, SeveralObjectsGoInUnderFreeNamesAsOneStep)
{
    SAddMovie m;
    m.a->SetNameRaw(QStringLiteral("Star (3)"));
    m.b->SetNameRaw(QStringLiteral("Star"));
    m.pScene->AddToSelection(m.b, false);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kAddSelection).bEnabled);
    // (Names such as these are made valid when a movie is read, so the step is checked here by its
    // name; the next test undoes and redoes byte for byte.)
    EXPECT_TRUE(m.app.RunMenuCommand(kAddSelection));
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Add Star to library"));
    EXPECT_NE(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star")), nullptr);
    EXPECT_NE(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star_1")), nullptr);
    EXPECT_FALSE(m.a->HasLibraryItemName());
    ASSERT_EQ(m.dialog.m_aShown.size(), 1u);
    EXPECT_EQ(m.dialog.m_aShown[0].strName, QStringLiteral("Multiple objects selected."));
    EXPECT_FALSE(m.dialog.m_aShown[0].bForceCopy);
}

// One object: the dialog proposes its name; with the link choice the object becomes an
// instance of the new item.
TEST(AddToLibraryCommands, TheCurrentObjectIsLinkedToItsNewItem)
{
    SAddMovie m;
    m.a->SetNameRaw(QStringLiteral("clip"));
    m.dialog.m_bLink = true;
    m.dialog.m_strAnswer = QStringLiteral("Logo");
    EXPECT_TRUE(m.app.UpdateMenuCommand(kAddCurrent).bEnabled);
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kAddCurrent)); }, QStringLiteral("Add Logo to library"),
        [&]
        {
            EXPECT_NE(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Logo")), nullptr);
            CSymbolObj* pPlaced = AsSymbol(m.pScene->GetChildren().GetHead());
            ASSERT_NE(pPlaced, nullptr);
            EXPECT_EQ(pPlaced->GetLibraryItemName(), QStringLiteral("Logo"));
        }));
    ASSERT_EQ(m.dialog.m_aShown.size(), 1u);
    EXPECT_EQ(m.dialog.m_aShown[0].strName, QStringLiteral("clip"));
}

// Linked, a shape, a group, a clip or a text becomes a clip showing its new item; the clip covers the
// box the object covered, so it keeps its size and its handles on the stage.
TEST(AddToLibraryCommands, ALinkedObjectKeepsItsBox)
{
    enum class Kind
    {
        Shape,
        Group,
        Clip,
        Text
    };
    const struct
    {
        const char* pszName;
        Kind kind;
    } aCases[] = {
        {"shape", Kind::Shape}, {"group", Kind::Group}, {"clip", Kind::Clip}, {"caption", Kind::Text}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SAddMovie m;
        CSymbolObj* pObject = nullptr;
        if (c.kind == Kind::Shape)
        {
            pObject = m.pScene->AddRectangleShape(200, 100, 1800, 900, false, false);
        }
        else if (c.kind == Kind::Text)
        {
            // A text's box is centred on its origin, which stands away from the scene's origin.
            auto* pText = new CTextObj(QStringLiteral("Crest"), m.pScene);
            m.pScene->AddChildTail(pText);
            pText->SetLocalTranslation(CDoublePoint(1000, 500));
            pText->RefreshLayout();
            pObject = pText;
        }
        else
        {
            pObject = c.kind == Kind::Clip ? new CSpriteObj(m.pScene, 0) : new CSymbolObj(m.pScene);
            m.pScene->AddChildTail(pObject);
            ASSERT_NE(pObject->AddRectangleShape(200, 100, 1800, 900, false, false), nullptr);
        }
        ASSERT_NE(pObject, nullptr);
        pObject->SetNameRaw(QString::fromLatin1(c.pszName));
        const CDoubleRect rcBefore = pObject->GetBoundsInParent(0, false);
        const CDoublePoint ptBefore = pObject->GetLocalTranslation();
        ASSERT_GT(rcBefore.GetWidth(), 0);
        ASSERT_TRUE(c.kind == Kind::Text || rcBefore.GetWidth() == 1600);
        CSymbolObj* pPlaced = LinkToNewItem(m, pObject, QStringLiteral("Crest"));
        ASSERT_NE(pPlaced, nullptr);
        EXPECT_TRUE(pPlaced->IsSprite());
        const CDoubleRect rcAfter = pPlaced->GetBoundsInParent(0, false);
        EXPECT_DOUBLE_EQ(rcAfter.GetWidth(), rcBefore.GetWidth());
        EXPECT_DOUBLE_EQ(rcAfter.GetHeight(), rcBefore.GetHeight());
        EXPECT_DOUBLE_EQ(rcAfter.left, rcBefore.left);
        EXPECT_DOUBLE_EQ(rcAfter.top, rcBefore.top);
        EXPECT_DOUBLE_EQ(pPlaced->GetLocalTranslation().x, ptBefore.x);
        EXPECT_DOUBLE_EQ(pPlaced->GetLocalTranslation().y, ptBefore.y);
    }
}

// A turned object whose transform origin was moved off its centre keeps that origin where it stood on
// the stage once it is linked to a new item: the clip that takes its place takes its whole placement,
// turn included, so the origin is the same point of the clip's own coordinates.
TEST(AddToLibraryCommands, ALinkedTurnedObjectKeepsItsTransformOrigin)
{
    const struct
    {
        const char* pszName;
        bool bGroup;
        int nCode;
    } aCases[] = {{"shape, custom origin", false, 0},
                  {"shape, origin off the centre", false, 10},
                  {"group, custom origin", true, 0},
                  {"group, origin off the centre", true, 10}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SAddMovie m;
        CSymbolObj* pObject = nullptr;
        if (c.bGroup)
        {
            pObject = new CSymbolObj(m.pScene);
            m.pScene->AddChildTail(pObject);
            ASSERT_NE(pObject->AddRectangleShape(200, 100, 1800, 900, false, false), nullptr);
        }
        else
        {
            pObject = m.pScene->AddRectangleShape(200, 100, 1800, 900, false, false);
        }
        ASSERT_NE(pObject, nullptr);
        CMatrix3 mat = pObject->GetMatrix();
        mat.SetAngles(30, 120);
        pObject->SetMatrix(mat);
        pObject->SetTransformAnchor(c.nCode);
        const CDoublePoint ptCentre = pObject->GetBounds(0, true, false).GetCenter();
        pObject->SetTransformOrigin(c.nCode == 0 ? ptCentre + CDoublePoint(500, 300)
                                                 : CDoublePoint(500, 300));
        const CDoublePoint ptBefore = pObject->GetTransformOriginStagePosition(false);
        CSymbolObj* pPlaced = LinkToNewItem(m, pObject, QStringLiteral("Turned"));
        ASSERT_NE(pPlaced, nullptr);
        const CDoublePoint ptAfter = pPlaced->GetTransformOriginStagePosition(false);
        EXPECT_NEAR(ptAfter.x, ptBefore.x, 0.05);
        EXPECT_NEAR(ptAfter.y, ptBefore.y, 0.05);
    }
}

// The clip that carries a text's effects inside a new button holds the text from the start: the button
// covers the text's box, and a plain clip keeps its reference point as an absolute point.
TEST(AddToLibraryCommands, AButtonAroundATextWithEffectsKeepsItsBox)
{
    SAddMovie m;
    auto* pText = new CTextObj(QStringLiteral("Crest"), m.pScene);
    m.pScene->AddChildTail(pText);
    pText->SetLocalTranslation(CDoublePoint(1000, 500));
    pText->RefreshLayout();
    AddMove(pText, 0, 10);
    const CDoubleRect rcBefore = pText->GetBoundsInParent(0, false);
    CSymbolObj* pButton = pText->ConvertToButton(true, true);
    ASSERT_NE(pButton, nullptr);
    CSymbolObj* pUp = AsSymbol(pButton->GetChildren().GetHead());
    ASSERT_NE(pUp, nullptr);
    CSymbolObj* pClip = AsSymbol(pUp->GetChildren().GetHead());
    ASSERT_NE(pClip, nullptr);
    ASSERT_TRUE(pClip->IsSprite());
    EXPECT_EQ(pClip->GetStoredReferenceAnchor(), 0);
    EXPECT_EQ(pButton->GetStoredReferenceAnchor(), 0);
    const CDoubleRect rcAfter = pButton->GetBoundsInParent(0, false);
    EXPECT_DOUBLE_EQ(rcAfter.left, rcBefore.left);
    EXPECT_DOUBLE_EQ(rcAfter.top, rcBefore.top);
}

TEST(AddToLibraryCommands, RefusedForScenesLockedObjectsAndCancel)
{
    SAddMovie m;
    // The scene itself as the current symbol.
    m.pScene->DeselectAll(false);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kAddCurrent).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kAddSelection).bEnabled);
    // A locked object goes in only as a copy, through Modify > Library.
    m.pScene->SelectOnlyChild(m.a);
    m.a->SetReadonlyProperties(true);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kAddCurrent).bEnabled);
    m.dialog.m_bLink = true;
    EXPECT_TRUE(m.app.RunMenuCommand(kAddSelection));
    ASSERT_EQ(m.dialog.m_aShown.size(), 1u);
    EXPECT_TRUE(m.dialog.m_aShown[0].bForceCopy);
    EXPECT_FALSE(m.a->HasLibraryItemName());
    EXPECT_NE(m.pDoc->FindSymbolLibraryItem(QStringLiteral("a")), nullptr);
    // Cancel: nothing, no step.
    m.a->SetReadonlyProperties(false);
    m.dialog.m_bOk = false;
    EXPECT_TRUE(RunCommandWithUndo(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kAddCurrent)); }, {}));
}

// A clip linked to its library item shows the item's content in every movie made from it: a second
// export, and one after the item was duplicated, still define the clip's rectangle.
TEST(AddToLibraryCommands, ALinkedClipIsInEveryExport)
{
    constexpr uint16_t kDefineShape = 2, kDefineShape3 = 32;
    SAddMovie m;
    ASSERT_NE(m.a->AddRectangleShape(800, 800, 4000, 2800, false, true), nullptr);
    m.a->DeselectAll(false);
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    m.dialog.m_bLink = true;
    m.dialog.m_strAnswer = QStringLiteral("Logo");
    ASSERT_TRUE(m.app.RunMenuCommand(kAddCurrent));
    CSymbolObj* pClip = AsSymbol(m.pScene->GetChildren().GetHead());
    ASSERT_NE(pClip, nullptr);
    ASSERT_EQ(pClip->GetLibraryItemName(), QStringLiteral("Logo"));
    const auto shapes = [&]
    {
        const swfread::SMovie movie = swfread::ReadMovie(symswf::ExportMovie(m.app));
        return swfread::TagsWithCode(movie.aTags, kDefineShape).size() +
               swfread::TagsWithCode(movie.aTags, kDefineShape3).size();
    };
    EXPECT_EQ(shapes(), 1u);
    EXPECT_EQ(shapes(), 1u) << "the second export";
    CSymbolObj* pItem = m.pDoc->FindSymbolLibraryItem(QStringLiteral("Logo"));
    ASSERT_NE(pItem, nullptr);
    pItem->AddCopyToLibrary(QStringLiteral("Logo_Copy"), true);
    ASSERT_NE(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Logo_Copy")), nullptr);
    EXPECT_EQ(shapes(), 1u) << "after the item was duplicated";
}
