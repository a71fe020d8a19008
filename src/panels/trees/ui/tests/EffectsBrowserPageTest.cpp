// The Effects panel driven offscreen on a movie with one rectangle: the tree of effect kinds and presets,
// clicks that put effects on the rectangle, and the context menu.
#include "panels/trees/ui/EffectsBrowserPage.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/BrivoDoc.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "effects/EffectPresets.h"
#include "effects/WholeObjectEffects.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/AddMenus.h"

namespace
{
constexpr int kMove = 35045;

class EffectsBrowserTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        EffectsLocation location;
        m_nOldMode = location.GetMode();
        m_strOldFolder = location.GetSpecifiedFolder();
        location.SetSpecifiedFolder(m_dir.path());
        location.SetMode(1);
        CEffectFileTree::Reload();

        CDocObj* pDocObj = m_doc.GetDocObj();
        pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(pDocObj->ResetScenes());
        ASSERT_NE(m_pScene, nullptr);
        pDocObj->SelectOnlyChild(m_pScene);
        m_pRect = m_pScene->AddRectangleShape(2000, 2000, 4000, 3200, false, false);
        m_pRect->SetNameRaw(QStringLiteral("A"));
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
        m_pPanel = std::make_unique<CEffectsBrowserPage>();
        m_pPanel->InitPanel();
        m_pPanel->setFloating(true);
        m_pPanel->resize(260, 600);
        m_pPanel->show();
        QApplication::processEvents();
        m_pPanel->UpdateFromSelection();
    }
    void TearDown() override
    {
        m_pPanel.reset();
        CXGetDocument::SetActiveDocumentSource(nullptr);
        EffectsLocation location;
        location.SetSpecifiedFolder(m_strOldFolder);
        location.SetMode(m_nOldMode);
        CEffectFileTree::Reload();
    }

    void SelectRect(bool bSelect)
    {
        bSelect ? m_pScene->SelectOnlyChild(m_pRect) : m_pScene->ResetSelectionList();
        m_pPanel->UpdateFromSelection();
    }
    CEffectsTree* Tree() const { return m_pPanel->GetTree(); }
    CXTree::Item ItemByText(const QString& str) const
    {
        for (CXTree::Item p = Tree()->GetNextItem(nullptr); p; p = Tree()->GetNextItem(p))
        {
            if (p->text(0) == str)
            {
                return p;
            }
        }
        return nullptr;
    }
    // A left click on the item's label, its folders opened first so that it shows.
    void Click(CXTree::Item item, Qt::KeyboardModifiers mods = {})
    {
        for (CXTree::Item p = item->parent(); p; p = p->parent())
        {
            p->setExpanded(true);
        }
        Tree()->scrollToItem(item);
        const QRect rc = Tree()->visualItemRect(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, mods, QPoint(rc.left() + 8, rc.center().y()));
    }
    int EffectCount() const { return int(m_pRect->GetEffectList().GetChildren().GetCount()); }
    std::vector<int> Effects() const
    {
        std::vector<int> a;
        for (POSITION pos = m_pRect->GetEffectList().GetChildren().GetHeadPosition(); pos;)
        {
            a.push_back(m_pRect->GetEffectAt(pos)->GetStartFrame());
            m_pRect->GetEffectList().GetChildren().GetNext(pos);
        }
        return a;
    }
    QStringList MenuTexts(CXTree::Item hit)
    {
        QMenu menu;
        Tree()->BuildContextMenu(menu, hit);
        QStringList a;
        for (QAction* p : menu.actions())
        {
            a << (p->isSeparator() ? QStringLiteral("-") : p->text().section(u'\t', 0, 0));
        }
        return a;
    }

    CProfileScope m_profile;
    QTemporaryDir m_dir;
    int m_nOldMode = 0;
    QString m_strOldFolder;
    CBrivoDoc m_doc;
    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pRect = nullptr;
    std::unique_ptr<CEffectsBrowserPage> m_pPanel;
};
} // namespace

// The tree follows the add-effect menu: groups are folders, kinds carry their commands; with an empty
// effects folder "None" stands for the presets. Without an object that takes effects it is disabled.
TEST_F(EffectsBrowserTest, ListsTheEffectKindsAndIsEnabledForAnObjectThatTakesEffects)
{
    EXPECT_EQ(m_pPanel->windowTitle(), QStringLiteral("Effects"));
    SelectRect(false);
    EXPECT_FALSE(Tree()->isEnabled());
    SelectRect(true);
    EXPECT_TRUE(Tree()->isEnabled());
    CXTree::Item move = Tree()->FindCommandItem(kMove);
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(CEffectsTree::IsFolder(move));
    EXPECT_NE(ItemByText(QStringLiteral("None")), nullptr);
    EXPECT_EQ(ItemByText(QStringLiteral("Effects folder")), nullptr);
    // "Browse..." first, and the presets between the single kinds and the groups of further effects.
    QStringList aTop;
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
    {
        aTop << Tree()->topLevelItem(i)->text(0);
    }
    EXPECT_EQ(aTop, QStringList({QStringLiteral("Browse..."), QStringLiteral("Place"),
                                 QStringLiteral("Remove"), QStringLiteral("Move"), QStringLiteral("Fade"),
                                 QStringLiteral("Zoom"), QStringLiteral("Slide"), QStringLiteral("Blur"),
                                 QStringLiteral("Repeat Frames"), QStringLiteral("Revert"),
                                 QStringLiteral("None"), QStringLiteral("Core Effects")}));
    // Every command of the menu is in the tree.
    QMenu menu;
    InsertEffectMenu(&menu);
    std::function<void(QMenu*)> check = [&](QMenu* pMenu)
    {
        for (QAction* p : pMenu->actions())
        {
            if (p->menu())
            {
                check(p->menu());
            }
            else if (const int nId = MenuCommandId(p); nId > 0)
            {
                EXPECT_NE(Tree()->FindCommandItem(nId), nullptr) << p->text().toStdString();
            }
        }
    };
    check(&menu);
    SelectRect(false);
    EXPECT_FALSE(Tree()->isEnabled());
}

// A click adds the effect with one undo step; with the selected effect under the current frame a click
// replaces it and an Alt-click inserts another; a folder adds nothing.
TEST_F(EffectsBrowserTest, ClickReplacesTheSelectedEffectAndAltClickInserts)
{
    SelectRect(true);
    const int nSteps = m_doc.GetUndoStore()->GetCount();
    Click(Tree()->FindCommandItem(kMove));
    ASSERT_EQ(EffectCount(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nSteps + 1);
    CEffectObj* pFirst = m_pRect->GetFirstSelectedEffect();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Tree()->GetSelectedItem(), Tree()->FindCommandItem(kMove));

    // The current frame now lies at the end of the new effect: a click replaces it.
    m_pScene->SetCurrentFrame(pFirst->GetStartFrame(), true);
    CXTree::Item fade = nullptr;
    for (CXTree::Item p = Tree()->GetNextItem(nullptr); p && !fade; p = Tree()->GetNextItem(p))
    {
        if (CEffectsTree::CommandOf(p) > 0 && CEffectsTree::CommandOf(p) != kMove &&
            m_pRect->CanInsertEffect(CEffectsTree::CommandOf(p)) && CEffectsTree::CommandOf(p) < 35048)
        {
            fade = p;
        }
    }
    ASSERT_NE(fade, nullptr);
    Click(fade);
    EXPECT_EQ(EffectCount(), 1);
    EXPECT_NE(m_pRect->GetFirstSelectedEffect(), pFirst);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nSteps + 2);

    m_pScene->SetCurrentFrame(m_pRect->GetFirstSelectedEffect()->GetStartFrame(), true);
    CXTree::Item selected = Tree()->GetSelectedItem();
    Click(Tree()->FindCommandItem(kMove), Qt::AltModifier);
    EXPECT_EQ(EffectCount(), 2);
    EXPECT_EQ(Tree()->GetSelectedItem(), selected); // Alt-click leaves the selection

    CXTree::Item folder = nullptr;
    for (CXTree::Item p = Tree()->GetNextItem(nullptr); p && !folder; p = Tree()->GetNextItem(p))
    {
        folder = CEffectsTree::IsFolder(p) ? p : nullptr;
    }
    ASSERT_NE(folder, nullptr);
    Click(folder);
    EXPECT_EQ(EffectCount(), 2);
}

// Presets of the effects folder sit under "Effects folder"; one saved later appears after F5 and a
// click on it puts its effect on the object.
TEST_F(EffectsBrowserTest, PresetsAreListedUnderTheEffectsFolderAndReloadWithF5)
{
    SelectRect(true);
    Click(Tree()->FindCommandItem(kMove));
    CEffectObj* pMove = m_pRect->GetFirstSelectedEffect();
    ASSERT_NE(pMove, nullptr);
    pMove->SetFrameCount(17);
    const QString strFolder = QDir(m_dir.path()).filePath(GetEffectTypeName(*pMove));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    QString strReason;
    ASSERT_TRUE(WriteEffectPreset(*pMove, QDir(strFolder).filePath(QStringLiteral("Glide.sfx")), &strReason))
        << strReason.toStdString();
    EXPECT_EQ(ItemByText(QStringLiteral("Glide")), nullptr);

    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_F5);
    CXTree::Item glide = ItemByText(QStringLiteral("Glide"));
    ASSERT_NE(glide, nullptr);
    CXTree::Item root = glide;
    while (root->parent())
    {
        root = root->parent();
    }
    EXPECT_EQ(root->text(0), QStringLiteral("Effects folder"));
    EXPECT_EQ(ItemByText(QStringLiteral("None")), nullptr);
    EXPECT_GE(CEffectsTree::CommandOf(glide), 38000);

    Click(glide, Qt::AltModifier);
    ASSERT_EQ(EffectCount(), 2);
    EXPECT_EQ(m_pRect->GetFirstSelectedEffect()->GetFrameCount(), 17);
}

// Every preset menu built numbers the preset files again. A preset of the tree stays the file it
// shows when another menu numbered a new preset before it; and the tree lists the new one as soon as
// the presets have been read again, without F5.
TEST_F(EffectsBrowserTest, APresetStaysItsFileWhenThePresetsAreNumberedAgain)
{
    SelectRect(true);
    Click(Tree()->FindCommandItem(kMove));
    CEffectObj* pMove = m_pRect->GetFirstSelectedEffect();
    ASSERT_NE(pMove, nullptr);
    const QString strFolder = QDir(m_dir.path()).filePath(GetEffectTypeName(*pMove));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    pMove->SetFrameCount(17);
    ASSERT_TRUE(WriteEffectPreset(*pMove, QDir(strFolder).filePath(QStringLiteral("Glide.sfx")), nullptr));
    Tree()->Reload();
    CXTree::Item glide = ItemByText(QStringLiteral("Glide"));
    ASSERT_NE(glide, nullptr);
    const int nGlide = CEffectsTree::CommandOf(glide);

    // "Arc" sorts before "Glide": a menu built now gives it Glide's number.
    pMove->SetFrameCount(5);
    ASSERT_TRUE(WriteEffectPreset(*pMove, QDir(strFolder).filePath(QStringLiteral("Arc.sfx")), nullptr));
    {
        QMenu menu;
        InsertEffectMenu(&menu);
    }
    CFileSpec file;
    ASSERT_TRUE(FindFileTreeCommand(unsigned(nGlide), file));
    ASSERT_EQ(QFileInfo(file.GetFullPath()).fileName(), QStringLiteral("Arc.sfx"));
    EXPECT_NE(CEffectsTree::CommandOf(glide), nGlide);
    Tree()->AddItemEffect(glide, true);
    ASSERT_EQ(EffectCount(), 2);
    EXPECT_EQ(m_pRect->GetFirstSelectedEffect()->GetName(), QStringLiteral("Glide"));
    EXPECT_EQ(m_pRect->GetFirstSelectedEffect()->GetFrameCount(), 17);

    EXPECT_EQ(ItemByText(QStringLiteral("Arc")), nullptr);
    QApplication::processEvents();
    EXPECT_NE(ItemByText(QStringLiteral("Arc")), nullptr);
    EXPECT_NE(ItemByText(QStringLiteral("Glide")), nullptr);
}

// The context menu keeps only its enabled commands; "Collapse All Except" keeps the folder clicked open
// and closes the others; Reload refills the tree with the open folders kept.
TEST_F(EffectsBrowserTest, ContextMenuOffersWhatTheClickedRowAllows)
{
    SelectRect(true);
    CXTree::Item move = Tree()->FindCommandItem(kMove);
    CXTree::Item folder = nullptr;
    std::vector<CXTree::Item> aFolders;
    for (CXTree::Item p = Tree()->GetNextItem(nullptr); p; p = Tree()->GetNextItem(p))
    {
        if (CEffectsTree::IsFolder(p))
        {
            aFolders.push_back(p);
        }
    }
    ASSERT_GE(aFolders.size(), 2u);
    folder = aFolders[0];
    const QStringList aAlways{QStringLiteral("Collapse All"), QStringLiteral("Expand All"),
                              QStringLiteral("-"), QStringLiteral("Reload")};
    EXPECT_EQ(MenuTexts(nullptr), aAlways);
    EXPECT_EQ(MenuTexts(move), aAlways); // no selected effect to replace
    EXPECT_EQ(MenuTexts(folder),
              QStringList({QStringLiteral("Collapse All"), QStringLiteral("Expand All"), QStringLiteral("-"),
                           QStringLiteral("Collapse All Except"), QStringLiteral("Expand All Except"),
                           QStringLiteral("-"), QStringLiteral("Reload")}));
    Click(move);
    EXPECT_EQ(MenuTexts(move).mid(0, 3),
              QStringList({QStringLiteral("Replace in Timeline"), QStringLiteral("Insert in Timeline"),
                           QStringLiteral("-")}));
    Tree()->RunContextCommand(CEffectsTree::ID_INSERT_IN_TIMELINE, move);
    EXPECT_EQ(EffectCount(), 2);

    Tree()->RunContextCommand(CEffectsTree::ID_EXPAND_ALL, nullptr);
    Tree()->RunContextCommand(CEffectsTree::ID_COLLAPSE_ALL_EXCEPT, folder);
    for (CXTree::Item p : aFolders)
    {
        EXPECT_EQ(p->isExpanded(), p == folder) << p->text(0).toStdString();
    }
    const QString strFolder = folder->text(0);
    Tree()->RunContextCommand(CEffectsTree::ID_RELOAD, nullptr);
    CXTree::Item again = ItemByText(strFolder);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isExpanded());
}

// A folder opened by a click on its arrow, or by Right or "+" on the keyboard, shows its entries in a
// panel too short for them: all of them below the folder when they fit, else as many as fit, the folder
// at the top.
TEST_F(EffectsBrowserTest, AFolderOpenedByItsArrowShowsItsEntries)
{
    SelectRect(true);
    struct
    {
        int nHeight;
        bool bAllShown;
    } const heights[] = {{300, true}, {140, false}};
    enum eOpen
    {
        byArrow,
        byRight,
        byPlus
    };
    for (const eOpen open : {byArrow, byRight, byPlus})
    {
        for (const auto& c : heights)
        {
            SCOPED_TRACE(testing::Message() << "gesture " << open << ", height " << c.nHeight);
            m_pPanel->resize(260, c.nHeight);
            QApplication::processEvents();
            CXTree::Item core = ItemByText(QStringLiteral("Core Effects"));
            ASSERT_NE(core, nullptr);
            ASSERT_GT(core->childCount(), 3);
            core->setExpanded(false);
            Tree()->scrollToItem(core, QAbstractItemView::PositionAtBottom);
            QApplication::processEvents();
            const QRect rc = Tree()->visualItemRect(core);
            ASSERT_LT(rc.bottom(), Tree()->viewport()->height());
            if (open == byArrow)
            {
                QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                                  QPoint(rc.left() - Tree()->indentation() / 2, rc.center().y()));
            }
            else
            {
                Tree()->setCurrentItem(core);
                Tree()->scrollToItem(core, QAbstractItemView::PositionAtBottom);
                QApplication::processEvents();
                ASSERT_EQ(Tree()->visualItemRect(core), rc);
                QTest::keyClick(Tree(), open == byRight ? Qt::Key_Right : Qt::Key_Plus);
            }
            QApplication::processEvents();
            ASSERT_TRUE(core->isExpanded());
            const int nView = Tree()->viewport()->height();
            const QRect rcFolder = Tree()->visualItemRect(core);
            EXPECT_GE(rcFolder.top(), 0) << "the folder stays in sight";
            const QRect rcFirst = Tree()->visualItemRect(core->child(0));
            EXPECT_LE(rcFirst.bottom(), nView) << "its first entry shows";
            const QRect rcLast = Tree()->visualItemRect(core->child(core->childCount() - 1));
            EXPECT_EQ(rcLast.bottom() <= nView, c.bAllShown);
            if (!c.bAllShown)
            {
                EXPECT_EQ(rcFolder.top(), 0);
            }
        }
    }
}
