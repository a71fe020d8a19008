// The customisation of toolbars and keys and the keyboard map: what they list, what OK changes, and the
// customisation restored in a frame made anew.
#include "ui/framework/frame/Customize.h"

#include <memory>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "TestSupport.h"
#include "document/CommandIds.h"
#include "foundation/Profile.h"
#include "ui/framework/frame/XMainFrame.h"

namespace
{
enum : int
{
    kNew = 57600,
    kOpen = 57601,
    kSave = 57603,
    kCut = 57635,
    kCopy = 57634,
    kSwitchMovie = 35901, // an entry of the window list
    kPlaceholder = 33592, // the Modify menu's placeholder
};

// A frame with two menus and three toolbars, one of them the program's hidden one; made again by
// Restart on the same profile.
class CustomizeTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }

    void Start()
    {
        m_pFrame = std::make_unique<CXMainFrame>();
        QMenu* pFile = m_pFrame->menuBar()->addMenu(QStringLiteral("&File"));
        QMenu* pEdit = m_pFrame->menuBar()->addMenu(QStringLiteral("&Edit"));
        QMenu* pWindow = m_pFrame->menuBar()->addMenu(QStringLiteral("&Window"));
        auto add = [](QMenu* pMenu, int nId, const char* pszText, const char* pszKeys)
        {
            QAction* p = pMenu->addAction(QString::fromLatin1(pszText));
            p->setData(nId);
            p->setShortcut(QKeySequence(QString::fromLatin1(pszKeys)));
            p->setStatusTip(QString::fromLatin1(pszText).remove(u'&') + QStringLiteral(" prompt"));
            return p;
        };
        add(pFile, kNew, "&New", "Ctrl+N");
        add(pFile, kOpen, "&Open...", "Ctrl+O");
        add(pFile, kSave, "&Save", "Ctrl+S");
        add(pEdit, kCut, "Cu&t", "Ctrl+X");
        add(pEdit, kCopy, "&Copy", "Ctrl+C");
        add(pEdit, kPlaceholder, "Placeholder", "");
        add(pWindow, kSwitchMovie, "1 movie", "");
        m_pStandard = AddBar("Standard", {kNew, kOpen, 0, kSave});
        m_pEdit = AddBar("Editing", {kCut, kCopy});
        AddBar("Hidden", {kNew});
        LoadCustomization(m_pFrame.get());
    }
    QToolBar* AddBar(const char* pszTitle, std::initializer_list<int> aButtons)
    {
        auto* pBar = new QToolBar(QString::fromLatin1(pszTitle), m_pFrame.get());
        pBar->setObjectName(QString::fromLatin1(pszTitle));
        m_pFrame->addToolBar(pBar);
        SetToolbarButtons(m_pFrame.get(), pBar, aButtons);
        return pBar;
    }
    void Restart()
    {
        m_pFrame.reset();
        Start();
    }

    CProfileScope m_profile;
    std::unique_ptr<CXMainFrame> m_pFrame;
    QToolBar* m_pStandard = nullptr;
    QToolBar* m_pEdit = nullptr;
};

QStringList Titles(const QList<QToolBar*>& aBars)
{
    QStringList a;
    for (QToolBar* p : aBars)
    {
        a.append(p->windowTitle());
    }
    return a;
}
} // namespace

TEST_F(CustomizeTest, TheKeyboardMapListsEachMenusCommandsWithTheirKeysButNoDynamicOnes)
{
    XKeyMapDlg dlg(m_pFrame.get());
    ASSERT_EQ(dlg.GetCategoryBox()->count(), 3);
    EXPECT_EQ(dlg.GetCategoryBox()->itemText(0), QStringLiteral("File"));
    QTableWidget* pTable = dlg.GetTable();
    ASSERT_EQ(pTable->rowCount(), 3);
    EXPECT_EQ(pTable->item(1, 0)->text(), QStringLiteral("Open"));
    EXPECT_EQ(pTable->item(1, 1)->text(),
              QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));
    EXPECT_EQ(pTable->item(1, 2)->text(), QStringLiteral("Open... prompt"));
    // The keyboard map keeps the Modify placeholder; the movie switches are never listed.
    dlg.GetCategoryBox()->setCurrentIndex(1);
    EXPECT_EQ(pTable->rowCount(), 3);
    dlg.GetCategoryBox()->setCurrentIndex(2);
    EXPECT_EQ(pTable->rowCount(), 0);

    const QList<SCommandCategory> aCustomize = GetMenuCommands(m_pFrame->menuBar(), true);
    EXPECT_EQ(aCustomize[1].aCommands.size(), 2); // without the placeholder
    EXPECT_TRUE(IsDynamicCommand(35900, false) && IsDynamicCommand(37000, false) &&
                IsDynamicCommand(39999, false));
    EXPECT_FALSE(IsDynamicCommand(37900, false) || IsDynamicCommand(kPlaceholder, false));
}

TEST_F(CustomizeTest, ToolbarButtonsAndKeysChangedInTheSheetAreKeptAfterARestart)
{
    auto* pSheet = m_pFrame->OnCustomize();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(m_pFrame->OnCustomize(), pSheet); // one sheet at a time
    // The hidden toolbar cannot be shown from the sheet.
    EXPECT_EQ(Titles(pSheet->GetListedToolbars()), QStringList({"Standard", "Editing"}));

    pSheet->SelectToolbar(m_pStandard);
    pSheet->SelectButton(1); // Open
    pSheet->RemoveSelectedButton();
    pSheet->SelectButton(0);
    pSheet->AddButton(kCut);
    pSheet->MoveSelectedButton(1);
    EXPECT_EQ(pSheet->GetEditedButtons(m_pStandard), QList<int>({kNew, 0, kCut, kSave}));
    pSheet->SetToolbarShown(m_pEdit, false);
    // Keys given to one command are taken from the command that had them.
    pSheet->AssignKeys(kSave, QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(pSheet->GetEditedKeys(kCut), QKeySequence());
    // Nothing changes before OK.
    EXPECT_EQ(GetToolbarButtons(m_pStandard), QList<int>({kNew, kOpen, 0, kSave}));
    pSheet->accept();
    EXPECT_EQ(GetToolbarButtons(m_pStandard), QList<int>({kNew, 0, kCut, kSave}));
    EXPECT_TRUE(m_pEdit->isHidden());
    EXPECT_EQ(m_pFrame->FindCommandAction(kSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_TRUE(m_pFrame->FindCommandAction(kCut)->shortcut().isEmpty());

    Restart();
    EXPECT_EQ(GetToolbarButtons(m_pStandard), QList<int>({kNew, 0, kCut, kSave}));
    EXPECT_EQ(GetDefaultToolbarButtons(m_pStandard), QList<int>({kNew, kOpen, 0, kSave}));
    EXPECT_EQ(GetToolbarButtons(m_pEdit), QList<int>({kCut, kCopy}));
    EXPECT_EQ(m_pFrame->FindCommandAction(kSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_TRUE(m_pFrame->FindCommandAction(kCut)->shortcut().isEmpty());
    EXPECT_EQ(m_pFrame->FindCommandAction(kOpen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    // Reset gives the toolbar its built-in buttons back; Cancel keeps what is shown.
    auto* pAgain = m_pFrame->OnCustomize();
    pAgain->SelectToolbar(m_pStandard);
    pAgain->ResetToolbar();
    EXPECT_EQ(pAgain->GetEditedButtons(m_pStandard), QList<int>({kNew, kOpen, 0, kSave}));
    pAgain->reject();
    EXPECT_EQ(GetToolbarButtons(m_pStandard), QList<int>({kNew, 0, kCut, kSave}));
    pAgain = m_pFrame->OnCustomize();
    pAgain->SelectToolbar(m_pStandard);
    pAgain->ResetToolbar();
    pAgain->accept();
    Restart();
    EXPECT_EQ(GetToolbarButtons(m_pStandard), QList<int>({kNew, kOpen, 0, kSave}));
}

TEST_F(CustomizeTest, ADamagedEntryLeavesOutUnknownCommands)
{
    Profile::WriteString(QStringLiteral("Customization"), QStringLiteral("ToolBarStandard"),
                         QStringLiteral("57600,x,99999,,57603"));
    Profile::WriteString(QStringLiteral("Customization"), QStringLiteral("Keys"),
                         QStringLiteral("garbage;57601=;=Ctrl+Q"));
    Restart();
    EXPECT_EQ(GetToolbarButtons(m_pStandard), QList<int>({kNew, kSave}));
    EXPECT_TRUE(m_pFrame->FindCommandAction(kOpen)->shortcut().isEmpty());
    EXPECT_EQ(m_pFrame->FindCommandAction(kNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

TEST_F(CustomizeTest, TheToolbarsContextMenuHoldsTheToolbarCommandsThenCustomize)
{
    // The window menu gets the show commands of two of the program's toolbars (Insert and Export, in
    // that order) and Customize; the frame has no standard toolbar command.
    QMenu* pWindow = m_pFrame->menuBar()->actions().at(2)->menu();
    for (int nId : {9064, 9044, int(ID_TOOLS_CUSTOMIZE)})
    {
        pWindow->addAction(QStringLiteral("Command %1").arg(nId))->setData(nId);
    }

    std::unique_ptr<QMenu> pMenu(m_pFrame->createPopupMenu());
    QList<int> aIds;
    for (QAction* pAction : pMenu->actions())
    {
        aIds.append(pAction->isSeparator() ? 0 : pAction->data().toInt());
    }
    EXPECT_EQ(aIds, (QList<int>{9044, 9064, 0, ID_TOOLS_CUSTOMIZE}));
    // The entries are the commands themselves: choosing one runs the command.
    EXPECT_EQ(pMenu->actions().at(0), m_pFrame->FindCommandAction(9044));
}

namespace
{
QList<int> MenuIds(QMenu* pMenu)
{
    QList<int> aIds;
    for (QAction* pAction : pMenu->actions())
    {
        aIds.append(pAction->isSeparator() ? 0 : pAction->data().toInt());
    }
    return aIds;
}
} // namespace

TEST_F(CustomizeTest, AUserToolbarIsMadeFilledRenamedAndDeletedAndKeptAfterARestart)
{
    bztest::CRecordingMessageService messages;
    QMenu* pWindow = m_pFrame->menuBar()->actions().at(2)->menu();
    pWindow->addAction(QStringLiteral("Customize"))->setData(int(ID_TOOLS_CUSTOMIZE));

    auto* pSheet = m_pFrame->OnCustomize();
    QToolBar* pMine = pSheet->NewToolbar(QStringLiteral("  Mine "));
    ASSERT_NE(pMine, nullptr);
    EXPECT_EQ(GetUserToolbarId(pMine), int(ID_FIRST_USER_TOOLBAR));
    EXPECT_EQ(Titles(pSheet->GetListedToolbars()), QStringList({"Standard", "Editing", "Mine"}));
    // Its buttons are chosen like any toolbar's; nothing shows before OK.
    pSheet->SelectToolbar(pMine);
    pSheet->AddButton(kCut);
    pSheet->AddButton(kSave);
    EXPECT_TRUE(pMine->isHidden());
    pSheet->accept();
    EXPECT_FALSE(pMine->isHidden());
    EXPECT_EQ(GetToolbarButtons(pMine), QList<int>({kCut, kSave}));
    // Its show command is 33397, in the toolbars' context menu before Customize, and toggles it.
    QAction* pShow = m_pFrame->FindCommandAction(ID_FIRST_USER_TOOLBAR_COMMAND);
    ASSERT_EQ(pShow, pMine->toggleViewAction());
    EXPECT_EQ(pShow->text(), QStringLiteral("Mine"));
    std::unique_ptr<QMenu> pMenu(m_pFrame->createPopupMenu());
    EXPECT_EQ(MenuIds(pMenu.get()), (QList<int>{ID_FIRST_USER_TOOLBAR_COMMAND, 0, ID_TOOLS_CUSTOMIZE}));
    pMenu.reset(); // the frame's child: it goes before the frame
    EXPECT_TRUE(messages.m_aMessages.empty());

    Restart();
    QList<QToolBar*> aUser = GetUserToolbars(m_pFrame.get());
    ASSERT_EQ(Titles(aUser), QStringList({"Mine"}));
    EXPECT_EQ(GetToolbarButtons(aUser[0]), QList<int>({kCut, kSave}));
    EXPECT_EQ(GetUserToolbarId(aUser[0]), int(ID_FIRST_USER_TOOLBAR));

    // Names no toolbar may have are refused with a message and change nothing.
    pSheet = m_pFrame->OnCustomize();
    for (const char* pszName : {"", "   ", "standard", "Hidden"})
    {
        SCOPED_TRACE(pszName);
        const size_t nBefore = messages.m_aMessages.size();
        EXPECT_FALSE(pSheet->RenameToolbar(aUser[0], QString::fromLatin1(pszName)));
        EXPECT_EQ(messages.m_aMessages.size(), nBefore + 1);
        EXPECT_EQ(pSheet->NewToolbar(QString::fromLatin1(pszName)), nullptr);
    }
    EXPECT_EQ(messages.m_aMessages.back(),
              QStringLiteral("A toolbar named 'Hidden' already exists. Please choose a different name."));
    // The program's toolbars cannot be renamed or deleted.
    EXPECT_FALSE(pSheet->RenameToolbar(m_pStandard, QStringLiteral("Mine 2")));
    EXPECT_FALSE(pSheet->DeleteToolbar(m_pStandard));
    // A rename frees the old name at once, within the sheet.
    ASSERT_TRUE(pSheet->RenameToolbar(aUser[0], QStringLiteral("Theirs")));
    QToolBar* pSecond = pSheet->NewToolbar(QStringLiteral("mine"));
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(GetUserToolbarId(pSecond), int(ID_FIRST_USER_TOOLBAR) + 1);
    EXPECT_EQ(aUser[0]->windowTitle(), QStringLiteral("Mine")); // renamed by OK
    pSheet->accept();
    EXPECT_EQ(Titles(GetUserToolbars(m_pFrame.get())), QStringList({"Theirs", "mine"}));

    Restart();
    aUser = GetUserToolbars(m_pFrame.get());
    ASSERT_EQ(Titles(aUser), QStringList({"Theirs", "mine"}));
    EXPECT_EQ(m_pFrame->FindCommandAction(ID_FIRST_USER_TOOLBAR_COMMAND + 1), aUser[1]->toggleViewAction());
    pSheet = m_pFrame->OnCustomize();
    EXPECT_TRUE(pSheet->DeleteToolbar(aUser[0]));
    EXPECT_EQ(Titles(pSheet->GetListedToolbars()), QStringList({"Standard", "Editing", "mine"}));
    EXPECT_EQ(GetUserToolbars(m_pFrame.get()).size(), 2); // deleted by OK
    pSheet->accept();
    Restart();
    aUser = GetUserToolbars(m_pFrame.get());
    ASSERT_EQ(Titles(aUser), QStringList({"mine"}));
    EXPECT_EQ(GetUserToolbarId(aUser[0]), int(ID_FIRST_USER_TOOLBAR) + 1);
    EXPECT_FALSE(Profile::Contains(QStringLiteral("Customization"), QStringLiteral("UserToolbar59442")));
}

TEST_F(CustomizeTest, CancelUndoesEveryToolbarChangeOfTheSheet)
{
    bztest::CRecordingMessageService messages;
    auto* pSheet = m_pFrame->OnCustomize();
    QToolBar* pKept = pSheet->NewToolbar(QStringLiteral("Kept"));
    ASSERT_NE(pKept, nullptr);
    pSheet->accept();

    pSheet = m_pFrame->OnCustomize();
    ASSERT_NE(pSheet->NewToolbar(QStringLiteral("Gone")), nullptr);
    EXPECT_TRUE(pSheet->RenameToolbar(pKept, QStringLiteral("Other")));
    EXPECT_TRUE(pSheet->DeleteToolbar(pKept));
    pSheet->reject();
    EXPECT_EQ(Titles(GetUserToolbars(m_pFrame.get())), QStringList({"Kept"}));
    EXPECT_FALSE(pKept->isHidden());
    Restart();
    EXPECT_EQ(Titles(GetUserToolbars(m_pFrame.get())), QStringList({"Kept"}));
}

TEST_F(CustomizeTest, TenUserToolbarsAtMostEachWithItsIdAndShowCommand)
{
    bztest::CRecordingMessageService messages;
    auto* pSheet = m_pFrame->OnCustomize();
    for (int i = 0; i < USER_TOOLBAR_COUNT; ++i)
    {
        QToolBar* pBar = pSheet->NewToolbar(NextUserToolbarName(m_pFrame.get()));
        ASSERT_NE(pBar, nullptr);
        EXPECT_EQ(pBar->windowTitle(), QStringLiteral("Custom %1").arg(i + 1));
        EXPECT_EQ(GetUserToolbarId(pBar), ID_FIRST_USER_TOOLBAR + i);
        EXPECT_EQ(pBar->toggleViewAction()->data().toInt(), ID_FIRST_USER_TOOLBAR_COMMAND + i);
    }
    EXPECT_EQ(pSheet->NewToolbar(QStringLiteral("Eleventh")), nullptr);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0],
              QStringLiteral("No more toolbars can be made: delete one of your own toolbars first."));
    pSheet->accept();
    EXPECT_EQ(FindUserToolbarByCommand(m_pFrame.get(), 33406)->windowTitle(), QStringLiteral("Custom 10"));
    EXPECT_EQ(FindUserToolbarByCommand(m_pFrame.get(), 33407), nullptr);

    // A damaged list in the profile makes only the toolbars it can: ids in range, once, with a name.
    Profile::WriteString(QStringLiteral("Customization"), QStringLiteral("UserToolbars"),
                         QStringLiteral("59442,59442,1,x,59450,59451"));
    Profile::WriteString(QStringLiteral("Customization"), QStringLiteral("UserToolbar59451"), QString());
    Restart();
    EXPECT_EQ(Titles(GetUserToolbars(m_pFrame.get())), QStringList({"Custom 1", "Custom 9"}));
}

TEST_F(CustomizeTest, AUserToolbarHiddenByItsShowCommandStaysHiddenInTheSavedLayout)
{
    auto* pSheet = m_pFrame->OnCustomize();
    QToolBar* pBar = pSheet->NewToolbar(QStringLiteral("Mine"));
    ASSERT_NE(pBar, nullptr);
    pSheet->accept();
    m_pFrame->show();
    m_pFrame->FindCommandAction(ID_FIRST_USER_TOOLBAR_COMMAND)->trigger();
    EXPECT_TRUE(pBar->isHidden());
    m_pFrame->SaveDockingState(QStringLiteral("Workspace"));
    Restart();
    m_pFrame->show();
    EXPECT_FALSE(GetUserToolbars(m_pFrame.get()).at(0)->isHidden());
    EXPECT_TRUE(m_pFrame->LoadDockingState(QStringLiteral("Workspace")));
    EXPECT_TRUE(GetUserToolbars(m_pFrame.get()).at(0)->isHidden());
}
