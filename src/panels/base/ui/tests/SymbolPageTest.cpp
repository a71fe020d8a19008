// The symbol page base: the header row, one undo step for the selection, protected values, locks.
#include "panels/base/ui/SymbolPage.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "PageHostTestSupport.h"
#include "PanelTestSupport.h"
#include "model/ModelServices.h"
#include "panels/base/ui/PanelFrame.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/menus/MenuUtil.h"

using namespace bztest_panels;

namespace
{
class CPlainSymbolPage : public CSymbolPage
{
public:
    CSubDlg* CreateSameClass() const override { return new CPlainSymbolPage; }
};

// A main frame with a Library menu of two commands, the first available; it keeps the posted commands.
class CLibraryMenuFrame : public QWidget, public IPanelFrame
{
public:
    CLibraryMenuFrame()
    {
        AddMenuCommand(&m_menu, QStringLiteral("Add to Library..."), ID_SYMBOL_ADD_TO_LIBRARY);
        AddMenuCommand(&m_menu, QStringLiteral("Edit Linked"), ID_SYMBOL_EDIT_LINKED);
    }
    QAction* GetCommand(int nId) override
    {
        QAction* p = FindCommand(nId);
        return p ? p : AddMenuCommand(&m_other, QStringLiteral("Command %1").arg(nId), nId);
    }
    QAction* FindCommand(int nId) const override
    {
        for (QAction* p : m_menu.actions())
        {
            if (GetMenuCommandId(p) == nId)
            {
                return p;
            }
        }
        return nullptr;
    }
    SCommandState GetCommandState(int nId) override { return {nId == ID_SYMBOL_ADD_TO_LIBRARY}; }
    bool SendCommand(int) override { return false; }
    void PostCommand(int nId) override { m_aPosted.push_back(nId); }
    CViewWnd* GetViewWnd() const override { return nullptr; }
    CBrivoTool* GetCurrentTool() override { return nullptr; }
    void SetKeepTool(bool) override {}
    void SetAutoShapeKind(int) override {}
    int GetAutoShapeKind() const override { return 0; }
    CBrivoDoc* GetActiveBrivoDoc() override { return nullptr; }
    std::vector<CBrivoDoc*> GetOpenDocumentsByTitle() const override { return {}; }
    void ShowDocument(CBrivoDoc*) override {}
    bool IsWizardMode() const override { return false; }
    void SetWizardMode(bool) override {}
    bool CloseWizard() override { return false; }

    QMenu m_menu;  // the Library menu
    QMenu m_other; // the other commands, made when asked for
    std::vector<int> m_aPosted;
};

struct SPageFixture
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    CSymbolObj* c = movie.AddRectangle(QStringLiteral("c"));
    CPageHostPanel panel;
    CPlainSymbolPage prototype;
    CSymbolPage* pPage = nullptr;

    void Show() { pPage = static_cast<CSymbolPage*>(panel.ShowPage(&prototype)); }
    void TypeName(const QString& str)
    {
        pPage->GetNameEdit()->selectAll();
        QTest::keyClicks(pPage->GetNameEdit(), str);
        QTest::keyClick(pPage->GetNameEdit(), Qt::Key_Return);
    }
};

// The object trees, recording which objects they were told to show anew.
struct CRecordingTrees : IOutlineTrees
{
    void UpdateObjectInAllTrees(CBrivoObj* p) override { aUpdated.push_back(p); }
    std::vector<CBrivoObj*> aUpdated;
};
} // namespace

TEST(CSymbolPage, RenamingOneObjectRecordsOneStepOnTheObject)
{
    SPageFixture f;
    f.movie.Select({f.b});
    f.Show();
    EXPECT_EQ(f.pPage->GetNameEdit()->text(), QStringLiteral("b"));
    const int nSteps = f.movie.UndoCount();
    f.TypeName(QStringLiteral("ball"));
    EXPECT_EQ(f.b->GetName(), QStringLiteral("ball"));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    // The step names the object as it was.
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Changes to b"));
    // Undo gives the old name back.
    f.movie.app.Undo();
    QStringList aNames;
    for (POSITION pos = f.movie.pScene->GetChildren().GetHeadPosition(); pos;)
    {
        aNames.append(f.movie.pScene->GetChildren().GetNext(pos)->GetName());
    }
    EXPECT_TRUE(aNames.contains(QStringLiteral("b")));
    EXPECT_FALSE(aNames.contains(QStringLiteral("ball")));
}

TEST(CSymbolPage, ANameTypedWithThreeSelectedGoesToAllUnderOneStepOnTheirContainer)
{
    SPageFixture f;
    f.movie.Select({f.a, f.b, f.c});
    f.Show();
    const int nSteps = f.movie.UndoCount();
    f.TypeName(QStringLiteral("part"));
    for (CSymbolObj* p : {f.a, f.b, f.c})
    {
        EXPECT_TRUE(p->GetName().startsWith(QStringLiteral("part"))) << p->GetName().toStdString();
    }
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Changes to ") + f.movie.pScene->GetInstanceName());
}

// The trees label a named object by its name: a rename from the page tells them to refresh the row of
// every renamed object, and an unchanged name tells them nothing.
TEST(CSymbolPage, ARenameRefreshesTheRenamedRowsInTheTrees)
{
    CRecordingTrees trees;
    SPageFixture f;
    f.movie.Select({f.a, f.b});
    f.Show();
    IOutlineTrees* pOld = SetOutlineTrees(&trees);
    QTest::keyClick(f.pPage->GetNameEdit(), Qt::Key_Return);
    const std::vector<CBrivoObj*> aUnchanged = trees.aUpdated;
    f.TypeName(QStringLiteral("ball"));
    SetOutlineTrees(pOld);
    EXPECT_TRUE(aUnchanged.empty());
    for (CBrivoObj* p : {static_cast<CBrivoObj*>(f.a), static_cast<CBrivoObj*>(f.b)})
    {
        SCOPED_TRACE(p->GetName().toStdString());
        EXPECT_TRUE(p->GetName().startsWith(QStringLiteral("ball")));
        EXPECT_NE(std::find(trees.aUpdated.begin(), trees.aUpdated.end(), p), trees.aUpdated.end());
    }
    EXPECT_EQ(std::find(trees.aUpdated.begin(), trees.aUpdated.end(), f.c), trees.aUpdated.end());
}

// Ticking the Target box of an object whose name scripts cannot use renames it, and the trees show the
// new name.
TEST(CSymbolPage, TheTargetBoxRenamesTheObjectInTheTrees)
{
    CRecordingTrees trees;
    SPageFixture f;
    f.a->SetNameRaw(QStringLiteral("2 bad name"));
    f.movie.Select({f.a});
    f.Show();
    IOutlineTrees* pOld = SetOutlineTrees(&trees);
    f.pPage->GetTargetBox()->setChecked(true);
    f.pPage->SendApplyMessage();
    SetOutlineTrees(pOld);
    EXPECT_TRUE(f.a->GetTargetable());
    EXPECT_EQ(f.a->GetName(), QStringLiteral("_2_bad_name"));
    EXPECT_NE(std::find(trees.aUpdated.begin(), trees.aUpdated.end(), f.a), trees.aUpdated.end());
}

TEST(CSymbolPage, UnchangedValuesWriteNothingAndRecordNoStep)
{
    SPageFixture f;
    f.movie.Select({f.a});
    f.Show();
    const int nSteps = f.movie.UndoCount();
    const bool bModified = f.movie.app.IsModified();
    QTest::keyClick(f.pPage->GetNameEdit(), Qt::Key_Return);
    f.pPage->SendApplyMessage();
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    EXPECT_EQ(f.movie.app.IsModified(), bModified);
}

TEST(CSymbolPage, ProtectedValuesStayAsTheyAre)
{
    // Read-only properties keep the targetable flag; a read-only parent keeps the name.
    SPageFixture f;
    f.a->SetReadonlyProperties(true);
    f.movie.Select({f.a});
    f.Show();
    EXPECT_FALSE(f.pPage->CanEdit());
    EXPECT_FALSE(f.pPage->GetTargetBox()->isEnabled());
    f.pPage->GetNameEdit()->setText(QStringLiteral("other"));
    f.pPage->GetTargetBox()->setChecked(true);
    f.pPage->SendApplyMessage();
    EXPECT_FALSE(f.a->GetTargetable());

    f.a->SetReadonlyProperties(false);
    f.movie.pScene->SetReadonlyChildren(true);
    f.pPage->LoadFromObject();
    EXPECT_TRUE(IsInReadonlyParent(f.a));
    EXPECT_FALSE(f.pPage->GetNameEdit()->isEnabled());
    f.pPage->GetNameEdit()->setText(QStringLiteral("renamed"));
    f.pPage->SendApplyMessage();
    EXPECT_NE(f.a->GetName(), QStringLiteral("renamed"));
}

TEST(CSymbolPage, TypingANameIntoAnUnnamedObjectEnablesTheTargetBox)
{
    SPageFixture f;
    f.a->SetNameRaw(QString());
    f.movie.Select({f.a});
    f.Show();
    EXPECT_FALSE(f.pPage->GetTargetBox()->isEnabled());
    QTest::keyClick(f.pPage->GetNameEdit(), Qt::Key_X);
    EXPECT_TRUE(f.pPage->GetTargetBox()->isEnabled());
    f.pPage->GetTargetBox()->setChecked(true);
    QTest::keyClick(f.pPage->GetNameEdit(), Qt::Key_Return);
    EXPECT_EQ(f.a->GetName(), QStringLiteral("x"));
    EXPECT_TRUE(f.a->GetTargetable());
}

TEST(CSymbolPage, ALockedControlsTextDisablesItsGroups)
{
    struct SCase
    {
        const char* pszSpec;
        bool bName;
        bool bTarget;
    };
    const SCase aCases[] = {
        {"", true, true},
        {"-all+symbolname", true, false},
        {" - all + SymbolName ", true, false},
        {"-targetable", true, false},
        {"-symbolname-targetable+targetable", false, true},
        {"-all", false, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszSpec);
        SPanelMovie movie;
        CSymbolObj* a = movie.AddRectangle(QStringLiteral("named"));
        CModalPageHost host(movie.pDoc, a, QString::fromLatin1(c.pszSpec));
        CPlainSymbolPage prototype;
        auto* pPage = static_cast<CSymbolPage*>(host.ShowPage(&prototype));
        EXPECT_EQ(pPage->GetNameEdit()->isEnabled(), c.bName);
        EXPECT_EQ(pPage->GetTargetBox()->isEnabled(), c.bTarget);
    }
}

TEST(CSymbolPage, TheLibraryButtonDropsDownTheLibraryCommandsAndAppliesBeforeOne)
{
    CLibraryMenuFrame frame;
    SPageFixture f;
    f.movie.Select({f.b});
    f.Show();
    CMenuButton* pButton = f.pPage->GetLibraryMenuButton();
    ASSERT_TRUE(pButton->isVisible());
    EXPECT_TRUE(pButton->isEnabled());
    QStringList aShown;
    SetMenuTracker(
        [&aShown](QMenu* pMenu, const QPoint&, bool)
        {
            QAction* pAdd = nullptr;
            for (QAction* p : pMenu->actions())
            {
                aShown << p->text() + (p->isEnabled() ? QString() : QStringLiteral(" (off)"));
                pAdd = GetMenuCommandId(p) == ID_SYMBOL_ADD_TO_LIBRARY ? p : pAdd;
            }
            if (pAdd)
            {
                pAdd->trigger();
            }
            return pAdd ? ID_SYMBOL_ADD_TO_LIBRARY : 0;
        });
    f.pPage->GetNameEdit()->setText(QStringLiteral("box"));
    QTest::mouseClick(pButton, Qt::LeftButton);
    SetMenuTracker(nullptr);
    EXPECT_EQ(aShown, QStringList({"Add to Library...", "Edit Linked (off)"}));
    // The name typed so far is the object's before the command runs.
    EXPECT_EQ(f.b->GetName(), QStringLiteral("box"));
    EXPECT_EQ(frame.m_aPosted, std::vector<int>({ID_SYMBOL_ADD_TO_LIBRARY}));
}

TEST(CSymbolPage, ThePanelMenuEndsWithTheObjectCommandsWhichGoToTheMainWindow)
{
    CLibraryMenuFrame frame;
    SPageFixture f;
    f.movie.Select({f.b});
    f.Show();
    QMenu menu;
    menu.addAction(QStringLiteral("Float Panel"));
    EXPECT_TRUE(f.pPage->AppendPanelMenuItems(&menu));
    QStringList aTexts;
    for (const QAction* p : menu.actions())
    {
        aTexts << (p->isSeparator() ? QStringLiteral("-") : p->text());
    }
    EXPECT_EQ(aTexts, QStringList({"Float Panel", "-", "Command 33743", "Command 33048", "Command 33076", "-",
                                   "Command 33073"}));
    // An object command is the main window's; any other id is not the page's.
    EXPECT_FALSE(f.pPage->OnPanelMenuCommand(ID_SYMBOL_OBJECT_ATTRIBUTES));
    EXPECT_TRUE(f.pPage->OnPanelMenuCommand(12345));
    EXPECT_EQ(frame.m_aPosted, std::vector<int>({ID_SYMBOL_OBJECT_ATTRIBUTES}));
}
