#include "script/statements/panel/ui/ActionPage.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "GalleryReady.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionTree.h"
#include "script/statements/panel/ui/CustomFindReplaceDialog.h"
#include "script/statements/panel/ui/EventScriptDlg.h"
#include "script/statements/ui/EventPages.h"
#include "script/statements/ui/StatementFieldPages.h"
#include "script/statements/ui/StatementPages.h"

namespace
{
// A movie with one scene, selected, whose script the panel shows.
class ActionPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath(QStringLiteral("p.ini")));
        Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("MuggleMode"), 1);
        ScriptEditorSettings::Shared().Load();
        m_pScene = new CSceneObj;
        m_pScene->SetNameRaw(QStringLiteral("Scene1"));
        m_app.GetDocObj()->AddChildTail(m_pScene);
        m_app.GetDocObj()->SelectOnly(m_pScene, true);
        m_pPage = std::make_unique<CActionPage>();
        m_pPage->SetDocument(&m_app);
        m_pPage->InitPanel();
        m_pPage->resize(640, 420);
        m_pPage->show();
    }
    void TearDown() override
    {
        m_pPage.reset();
        Profile::SetFile(m_strOld);
        ScriptEditorSettings::Shared().Load();
    }

    // Simplified scripting on, as the preferences switch it: every open editor takes the setting.
    void SetSimplified()
    {
        Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("SimpScript"), 1);
        ScriptEditorSettings::Shared().Load();
        ScriptEditorSettings::Shared().Save();
    }
    void ShowScript(const QString& strText)
    {
        m_pScene->SetScriptText(strText);
        m_pPage->UpdateFromSelection();
    }
    // Shows the script with the outline, the window active and the keyboard in the editor; answers the
    // scene's row (null when the window did not come up).
    QTreeWidgetItem* ShowInOutline(const QString& strText)
    {
        ShowScript(strText);
        m_pPage->SetOutlineShown(true);
        m_pPage->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pPage->window()))
        {
            return nullptr;
        }
        m_pPage->GetEditor()->setFocus();
        return m_pPage->GetTree()->FindItem(m_pScene);
    }
    // A script already in the statement view's layout, so that Undo gives it back as it is.
    void ShowLaidOut(const QString& strText)
    {
        ShowScript(strText);
        m_pScene->ConvertToSimplifiedLayout(0);
        m_pPage->UpdateFromSelection();
        ASSERT_EQ(m_pScene->GetScriptText().toStdString(), strText.toStdString());
    }
    // Puts the caret into the script at the first occurrence of the text, and lets the panel look.
    void CaretAt(const QString& strText, int nOffset = 1)
    {
        const int nAt = int(m_pPage->GetEditor()->text().indexOf(strText));
        ASSERT_GE(nAt, 0) << strText.toStdString();
        m_pPage->GetEditor()->SetCaret(nAt + nOffset);
        m_pPage->UpdateAssistant();
    }
    CActionScriptBox* FirstBox() const
    {
        return m_pPage->GetAssistantPage() ? m_pPage->GetAssistantPage()->findChild<CActionScriptBox*>()
                                           : nullptr;
    }
    // Types a new text into the page's first box and leaves it with Enter.
    void ChangeFirstBox(const QString& strText)
    {
        CActionScriptBox* pBox = FirstBox();
        ASSERT_NE(pBox, nullptr);
        pBox->setFocus();
        pBox->selectAll();
        QTest::keyClicks(pBox, strText);
        QTest::keyClick(pBox, Qt::Key_Return);
    }

    QTemporaryDir m_dir;
    QString m_strOld = Profile::GetFile();
    CBrivoDoc m_app;
    CSceneObj* m_pScene = nullptr;
    std::unique_ptr<CActionPage> m_pPage;
};
} // namespace

TEST_F(ActionPageTest, TheAssistantShowsTheStatementAtTheCaret)
{
    ShowScript(QStringLiteral("onFrame (1) {\n    trace(\"hi\");\n    stop();\n}\n"));
    EXPECT_EQ(m_pPage->GetEditor()->text(), m_pScene->GetScriptText());
    CaretAt(QStringLiteral("trace"));
    ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
    EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CActionTraceDlg"));
    EXPECT_EQ(FirstBox()->text(), QStringLiteral("\"hi\""));
    EXPECT_TRUE(m_pPage->GetAssistLine().contains(QStringLiteral("Debug Panel")));
    int nStart = 0, nEnd = 0;
    m_pPage->GetEditor()->GetStatementRange(nStart, nEnd);
    EXPECT_EQ(m_pPage->GetEditor()->text().mid(nStart, nEnd - nStart), QStringLiteral("trace(\"hi\")"));
    // Stop is edited on the target page.
    CaretAt(QStringLiteral("stop"));
    ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
    EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CActionSetTargetDlgSpritesOnly"));
    EXPECT_FALSE(m_pPage->GetAssistLine().isEmpty());
}

TEST_F(ActionPageTest, ChangingAFieldRewritesTheStatementWithOneUndoStep)
{
    const QString strOld = QStringLiteral("onFrame (1) {\n    if (a > 1) {\n        stop();\n    }\n}\n");
    ShowScript(strOld);
    CaretAt(QStringLiteral("if"));
    ASSERT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CActionIfDlg"));
    EXPECT_EQ(FirstBox()->text(), QStringLiteral("a > 1"));
    ChangeFirstBox(QStringLiteral("b == 2"));
    const QString strNew = QStringLiteral("onFrame (1) {\n    if (b == 2) {\n        stop();\n    }\n}\n");
    EXPECT_EQ(m_pScene->GetScriptText(), strNew);
    EXPECT_EQ(m_pPage->GetEditor()->text(), strNew);
    // The page follows the new statement.
    EXPECT_EQ(FirstBox()->text(), QStringLiteral("b == 2"));
    ASSERT_TRUE(m_app.CanUndo());
    m_app.Undo();
    EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    m_pPage->UpdateFromSelection();
    EXPECT_EQ(m_pPage->GetEditor()->text(), strOld);
}

TEST_F(ActionPageTest, EveryStatementKindWithAPageRoundTrips)
{
    struct
    {
        const char* pszLine;   // the statement as written in the script
        const char* pszPage;   // its page
        const char* pszBox;    // what the first box shows
        const char* pszTyped;  // a new value typed there ("" for pages without boxes)
        const char* pszResult; // the statement's line afterwards
    } const cases[] = {
        {"if (a > 1) {", "CActionIfDlg", "a > 1", "b", "if (b) {"},
        {"if (chance(25)) {", "CActionIfRandomDlg", "25", "50", "if (chance(50)) {"},
        {"while (n > 0) {", "CActionWhileDlg", "n > 0", "k < 3", "while (k < 3) {"},
        {"with (_root.clip) {", "CActionWithDlg", "_root.clip", "other", "with (other) {"},
        {"switch (key) {", "CActionSwitchDlg", "key", "code", "switch (code) {"},
        {"case 1 :", "CActionCaseDlg", "1", "2", "case 2 :"},
        {"return n * 2;", "CActionReturnDlg", "n * 2", "0", "return 0;"},
        {"throw new Error(msg);", "CActionThrowDlg", "new Error(msg)", "e", "throw e;"},
        {"trace(\"score \" + score);", "CActionTraceDlg", "\"score \" + score", "x", "trace(x);"},
        {"// a note", "CActionCommentDlg", nullptr, "", "// a note"},
        {"score = 10;", "CActionAssignDlg", "score", "points", "points = 10;"},
        // A new assignment, as the insert menu writes it, gets its name on the page.
        {"=;", "CActionAssignDlg", "", "points", "points =;"},
        {"break;", "CActionNoOptionsDlg", nullptr, "", "break;"},
        {"stopAllSounds();", "CActionNoOptionsDlg", nullptr, "", "stopAllSounds();"},
        {"try {", "CActionNoOptionsDlg", nullptr, "", "try {"},
        {"do {", "CActionNoOptionsDlg", nullptr, "", "do {"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszLine);
        const QString strLine = QString::fromUtf8(c.pszLine);
        const bool bBlock = strLine.endsWith(u'{');
        const QString strTail = bBlock ? QStringLiteral("\n    }\n}\n") : QStringLiteral("\n}\n");
        ShowScript(QStringLiteral("onFrame (1) {\n    ") + strLine + strTail);
        CaretAt(strLine.left(4), 1);
        ASSERT_NE(m_pPage->GetAssistantPage(), nullptr)
            << m_pPage->GetCaretInfo().statementText.toStdString() << "|"
            << m_pPage->GetAssistLine().toStdString() << "|" << m_pPage->GetCaretInfo().statementStart << " "
            << m_pPage->GetEditor()->GetCaret();
        EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QString::fromUtf8(c.pszPage));
        // Loading and applying without a change leaves the script as it was.
        const QString strBefore = m_pScene->GetScriptText();
        EXPECT_FALSE(m_pPage->GetAssistantPage()->Apply(1));
        EXPECT_EQ(m_pScene->GetScriptText(), strBefore);
        if (c.pszBox)
        {
            EXPECT_EQ(FirstBox()->text(), QString::fromUtf8(c.pszBox));
        }
        if (*c.pszTyped)
        {
            ChangeFirstBox(QString::fromUtf8(c.pszTyped));
        }
        EXPECT_EQ(m_pScene->GetScriptText(),
                  QStringLiteral("onFrame (1) {\n    ") + QString::fromUtf8(c.pszResult) + strTail);
    }
}

namespace
{
// Waits out the editor's pause (longer on a busy machine, whose timers fire late).
void WaitForThePause(CActionPage& page)
{
    QTest::qWait(QApplication::doubleClickInterval() + 400);
    for (int i = 0; i < 100 && page.GetEditorPage()->IsChangeTimerRunning(); ++i)
    {
        QTest::qWait(100);
    }
    QApplication::processEvents();
}
} // namespace

TEST_F(ActionPageTest, SyntaxErrorsAreMarkedAfterThePause)
{
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    pEditor->setFocus();
    pEditor->setCursorPosition(1, 11);
    QTest::keyClick(pEditor, Qt::Key_Return);
    QTest::keyClicks(pEditor, QStringLiteral("x = ;"));
    // Nothing is checked while the user types...
    EXPECT_EQ(pEditor->GetErrorLine(), -1);
    EXPECT_TRUE(m_pPage->GetEditorPage()->IsChangeTimerRunning());
    // ...and after the pause the line the parser reports carries the marker and its message.
    WaitForThePause(*m_pPage);
    EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    stop();\n    x = ;\n}\n"));
    EXPECT_EQ(pEditor->GetErrorLine(), 2);
    EXPECT_FALSE(m_pScene->IsScriptValid());
    EXPECT_EQ(pEditor->GetErrorMessage(), m_pScene->GetScriptErrorText());
    EXPECT_FALSE(pEditor->GetErrorMessage().isEmpty());
    // Mending the line takes the marker away after the next pause.
    QTest::keyClick(pEditor, Qt::Key_Left);
    QTest::keyClicks(pEditor, QStringLiteral("1"));
    WaitForThePause(*m_pPage);
    EXPECT_EQ(pEditor->GetErrorLine(), -1);
    EXPECT_TRUE(pEditor->GetErrorMessage().isEmpty());
}

// A script typed in the editor is one edit of the movie: when it is applied after the pause the
// panels reload once, so the Timeline shows the events and labels the new text gives the scene. The
// editor keeps what the user typed and the caret where it was.
TEST_F(ActionPageTest, AnAppliedScriptReloadsThePanels)
{
    class CCountingFrame : public IDocumentFrame
    {
    public:
        CCountingFrame() { m_pPrevious = SetDocumentFrame(this); }
        ~CCountingFrame() override { SetDocumentFrame(m_pPrevious); }
        void RefreshAllPanels(CBrivoDoc*) override { ++nReloads; }
        void ReloadPanels(CBrivoDoc*, bool) override { ++nReloads; }
        int nReloads = 0;

    private:
        IDocumentFrame* m_pPrevious = nullptr;
    };
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    pEditor->setFocus();
    pEditor->setCursorPosition(3, 0);
    CCountingFrame frame;
    QTest::keyClicks(pEditor, QStringLiteral("onFrame (40) { setLabel(\"end\"); }"));
    const int nCaret = pEditor->GetCaret();
    WaitForThePause(*m_pPage);
    EXPECT_EQ(m_pScene->GetScriptText(),
              QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (40) { setLabel(\"end\"); }"));
    EXPECT_GE(frame.nReloads, 1);
    EXPECT_EQ(pEditor->text(), m_pScene->GetScriptText());
    EXPECT_EQ(pEditor->GetCaret(), nCaret);
    // A caret moved without a change of text reloads nothing.
    const int nBefore = frame.nReloads;
    QTest::keyClick(pEditor, Qt::Key_Home);
    WaitForThePause(*m_pPage);
    EXPECT_EQ(frame.nReloads, nBefore);
}

// The current-line marker stands on the caret's line whenever the panel reloads the script: another
// symbol chosen (whose script is as long as the first, with the caret put on the same line), this one
// chosen again, its script changed in the movie, a statement rewritten through the assistant. The edit
// control carries markers along with replaced text, so a reload that kept the caret's line used to
// leave the marker on the last line.
TEST_F(ActionPageTest, TheCurrentLineMarkerStaysOnTheCaretsLineAfterAReload)
{
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    auto caretLine = [pEditor]
    {
        int nLine = 0, nIndex = 0;
        pEditor->getCursorPosition(&nLine, &nIndex);
        return nLine;
    };
    auto* pOther = new CSceneObj;
    pOther->SetNameRaw(QStringLiteral("Scene2"));
    m_app.GetDocObj()->AddChildTail(pOther);
    pOther->SetScriptText(QStringLiteral("onFrame (2) {\n    trace(\"b\");\n}\n"));
    ShowScript(QStringLiteral("onFrame (1) {\n    trace(\"a\");\n}\n"));
    CaretAt(QStringLiteral("trace"));
    bztest::SettleEvents();
    ASSERT_EQ(caretLine(), 1);
    EXPECT_EQ(pEditor->GetCurrentLineMarkerLine(), 1);
    const struct
    {
        const char* pszReload;
        std::function<void()> fnReload;
    } cases[] = {
        {"another symbol, the caret on the same line",
         [&]
         {
             m_app.GetDocObj()->SelectOnly(pOther, true);
             m_pPage->UpdateFromSelection();
             CaretAt(QStringLiteral("trace"));
         }},
        {"the first symbol again",
         [&]
         {
             m_app.GetDocObj()->SelectOnly(m_pScene, true);
             m_pPage->UpdateFromSelection();
         }},
        {"the script changed in the movie",
         [&]
         {
             m_pScene->SetScriptText(QStringLiteral("onFrame (1) {\n    trace(\"c\");\n}\n"));
             m_pPage->UpdateFromSelection();
         }},
        {"a line added above the caret",
         [&]
         {
             m_pScene->SetScriptText(QStringLiteral("// x\nonFrame (1) {\n    trace(\"c\");\n}\n"));
             m_pPage->UpdateFromSelection();
         }},
        {"the statement rewritten by the assistant",
         [&]
         {
             CaretAt(QStringLiteral("trace"));
             ChangeFirstBox(QStringLiteral("\"d\""));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszReload);
        c.fnReload();
        bztest::SettleEvents();
        EXPECT_GT(caretLine(), 0);
        EXPECT_EQ(pEditor->GetCurrentLineMarkerLine(), caretLine());
    }
}

TEST_F(ActionPageTest, UndoInTheEditorIsTheMoviesUndo)
{
    const QString strOld = QStringLiteral("onFrame (1) {\n    stop();\n}\n");
    ShowScript(strOld);
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    pEditor->setFocus();
    pEditor->setCursorPosition(1, 11);
    QTest::keyClicks(pEditor, QStringLiteral(" play();"));
    // The typed text becomes one step of the movie's history, and Ctrl+Z takes it back.
    QTest::keyClick(pEditor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    EXPECT_EQ(pEditor->text(), strOld);
    QTest::keyClick(pEditor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pEditor->text(), QStringLiteral("onFrame (1) {\n    stop(); play();\n}\n"));
}

TEST_F(ActionPageTest, TheOutlineListsSymbolsAndEventsAndShowsThem)
{
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    play();\n}\n"));
    m_pPage->SetOutlineShown(true);
    CActionTree* pTree = m_pPage->GetTree();
    QTreeWidgetItem* pSceneItem = pTree->FindItem(m_pScene);
    ASSERT_NE(pSceneItem, nullptr);
    ASSERT_EQ(pSceneItem->childCount(), 2);
    EXPECT_EQ(pSceneItem->child(1)->text(0), QStringLiteral("onFrame (2)"));
    // The selected scene and event are marked; with no event selected, the event at the caret.
    CEventList& list = m_pScene->GetEventList();
    list.SelectOnlyChild(list.GetChildren().GetTail());
    m_pPage->SetOutlineShown(true);
    pSceneItem = pTree->FindItem(m_pScene);
    ASSERT_NE(pSceneItem, nullptr);
    EXPECT_TRUE(pSceneItem->isSelected());
    EXPECT_FALSE(pSceneItem->child(0)->isSelected());
    EXPECT_TRUE(pSceneItem->child(1)->isSelected());
    list.DeselectAll(false);
    m_pScene->SetScriptSelection(2, 2);
    m_pPage->SetOutlineShown(true);
    pSceneItem = pTree->FindItem(m_pScene);
    EXPECT_TRUE(pSceneItem->child(0)->isSelected());
    EXPECT_FALSE(pSceneItem->child(1)->isSelected());
    // A selection is marked where its path ends: a clip selected in the scene, not the scene.
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("clip"));
    m_pScene->AddChildTail(pClip);
    m_pScene->SelectOnlyChild(pClip);
    m_pPage->SetOutlineShown(true);
    ASSERT_NE(pTree->FindItem(pClip), nullptr);
    EXPECT_TRUE(pTree->FindItem(pClip)->isSelected());
    EXPECT_FALSE(pTree->FindItem(m_pScene)->isSelected());
    EXPECT_FALSE(pTree->FindItem(m_pScene)->child(0)->isSelected());
    m_pScene->DeselectAll(false);
    m_pPage->SetOutlineShown(true);
    pSceneItem = pTree->FindItem(m_pScene);
    // Choosing an event puts the caret on its header.
    Q_EMIT pTree->itemClicked(pSceneItem->child(1), 0);
    const int nCaret = m_pPage->GetEditor()->GetCaret();
    EXPECT_EQ(m_pPage->GetEditor()->text().mid(nCaret, 11), QStringLiteral("onFrame (2)"));
    m_pPage->SetOutlineShown(false);
    EXPECT_FALSE(pTree->isVisible());
}

// Choosing the scene, or one of its events, in the outline while a clip inside the scene is selected
// shows the scene's script: the clip is no longer selected.
TEST_F(ActionPageTest, ChoosingASymbolOrItsEventInTheOutlineLeavesTheSelectionInsideIt)
{
    const QString strScene = QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    play();\n}\n");
    const QString strClip = QStringLiteral("onClipEvent (load) {\n    trace(\"clip\");\n}\n");
    ShowScript(strScene);
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("clip"));
    pClip->SetScriptText(strClip);
    m_pScene->AddChildTail(pClip);
    m_pPage->SetOutlineShown(true);
    CActionTree* pTree = m_pPage->GetTree();
    for (int nChild : {-1, 1})
    {
        SCOPED_TRACE(nChild);
        m_pScene->SelectOnlyChild(pClip);
        m_pPage->UpdateFromSelection();
        ASSERT_EQ(m_pPage->GetEditor()->text(), strClip);
        QTreeWidgetItem* pSceneItem = pTree->FindItem(m_pScene);
        ASSERT_NE(pSceneItem, nullptr);
        ASSERT_GT(pSceneItem->childCount(), 1);
        Q_EMIT pTree->itemClicked(nChild < 0 ? pSceneItem : pSceneItem->child(nChild), 0);
        EXPECT_EQ(m_pPage->GetEditor()->text().toStdString(), strScene.toStdString());
        EXPECT_FALSE(m_pScene->IsChildSelected(pClip));
    }
}

// A right click in the outline selects the row's object and offers the commands for it: the event
// commands on an event, the object commands on a symbol, and the insert menu of the symbol's script.
TEST_F(ActionPageTest, TheOutlineMenuOffersTheCommandsOfTheRowsEventOrObject)
{
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    play();\n}\n"));
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("clip"));
    m_pScene->AddChildTail(pClip);
    m_pPage->SetOutlineShown(true);
    QApplication::clipboard()->clear();
    CActionTree* pTree = m_pPage->GetTree();
    struct SRow
    {
        bool bEvent;
        std::vector<int> aCommands; // Cut, Copy, Paste, Delete
    };
    const SRow aRows[] = {{true, {33686, 33687, 33646, 33689}}, {false, {33690, 33691, 57637, 33692}}};
    for (const SRow& row : aRows)
    {
        SCOPED_TRACE(row.bEvent);
        m_pScene->DeselectAll(false);
        m_pPage->SetOutlineShown(true);
        QTreeWidgetItem* pSceneItem = pTree->FindItem(m_pScene);
        ASSERT_NE(pSceneItem, nullptr);
        QTreeWidgetItem* pItem = row.bEvent ? pSceneItem->child(1) : pTree->FindItem(pClip);
        ASSERT_NE(pItem, nullptr);
        CBrivoObj* pObject = CActionTree::GetItemObject(pItem);
        std::unique_ptr<QMenu> pMenu = m_pPage->BuildTreeMenu(pTree->visualItemRect(pItem).center());
        ASSERT_NE(pMenu, nullptr);
        if (row.bEvent)
        {
            EXPECT_TRUE(m_pScene->GetEventList().IsChildSelected(pObject));
        }
        else
        {
            EXPECT_TRUE(m_pScene->IsChildSelected(pClip));
        }
        const QList<QAction*> aActions = pMenu->actions();
        ASSERT_EQ(aActions.size(), 5);
        const QStringList aTexts = {QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                                    QStringLiteral("&Delete")};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(aActions[i]->text(), aTexts[i]);
            EXPECT_EQ(aActions[i]->data().toInt(), row.aCommands[size_t(i)]);
            // Nothing copied: no paste.
            EXPECT_EQ(aActions[i]->isEnabled(), i != 2) << i;
        }
        ASSERT_NE(aActions[4]->menu(), nullptr);
        EXPECT_EQ(aActions[4]->text(), QStringLiteral("Script"));
        EXPECT_FALSE(aActions[4]->menu()->actions().isEmpty());
    }
    // "Copy" on the second event copies it: the next menu can paste it.
    m_pScene->DeselectAll(false);
    m_pPage->SetOutlineShown(true);
    QTreeWidgetItem* pSecond = pTree->FindItem(m_pScene)->child(1);
    std::unique_ptr<QMenu> pMenu = m_pPage->BuildTreeMenu(pTree->visualItemRect(pSecond).center());
    ASSERT_NE(pMenu, nullptr);
    m_pPage->RunTreeMenuCommand(pMenu->actions()[1]->data().toInt());
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)));
    pMenu = m_pPage->BuildTreeMenu(pTree->visualItemRect(pTree->FindItem(m_pScene)->child(0)).center());
    ASSERT_NE(pMenu, nullptr);
    EXPECT_TRUE(pMenu->actions()[2]->isEnabled());
    // "Delete" on the second event removes that event, not the scene.
    pSecond = pTree->FindItem(m_pScene)->child(1);
    pMenu = m_pPage->BuildTreeMenu(pTree->visualItemRect(pSecond).center());
    ASSERT_NE(pMenu, nullptr);
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = IDOK;
    m_pPage->RunTreeMenuCommand(pMenu->actions()[3]->data().toInt());
    EXPECT_EQ(m_pScene->GetScriptText().toStdString(), "onFrame (1) {\n    stop();\n}\n");
    EXPECT_EQ(m_app.GetDocObj()->GetChildCount(), 1);
}

// An event clicked in the outline stays the keyboard's and the movie's choice: Delete pressed in the
// window, or the movie's Delete, removes that event after its confirm box, not a character of the
// script nor the scene; the caret comes back where the event stood.
TEST_F(ActionPageTest, DeleteOnAnEventClickedInTheOutlineDeletesTheEvent)
{
    const QString strFirst = QStringLiteral("onFrame (1) {\n    stop();\n}\n");
    const QString strScript = strFirst + QStringLiteral("onFrame (2) {\n    play();\n}\n");
    const struct
    {
        const char* name;
        bool bKey; // Delete pressed in the window, else the movie's Delete command
        int nAnswer;
        QString strLeft;
    } cases[] = {
        {"Delete key, confirmed", true, IDOK, strFirst},
        {"Delete key, cancelled", true, IDCANCEL, strScript},
        {"Edit > Delete, confirmed", false, IDOK, strFirst},
    };
    CActionTree* pTree = m_pPage->GetTree();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem* pSceneItem = ShowInOutline(strScript);
        ASSERT_NE(pSceneItem, nullptr);
        ASSERT_EQ(pSceneItem->childCount(), 2);
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {},
                          pTree->visualItemRect(pSceneItem->child(1)).center());
        EXPECT_EQ(QApplication::focusWidget(), pTree);
        bztest::CRecordingMessageService messages;
        messages.m_nAnswer = c.nAnswer;
        if (c.bKey)
        {
            QTest::keyClick(m_pPage->window()->windowHandle(), Qt::Key_Delete);
        }
        else
        {
            m_app.OnObjectCommand(57632);
            m_pPage->UpdateFromSelection();
        }
        ASSERT_EQ(messages.m_aMessages.size(), 1U);
        EXPECT_TRUE(
            messages.m_aMessages[0].startsWith(QStringLiteral("Do you want to delete the script for the ")))
            << messages.m_aMessages[0].toStdString();
        EXPECT_EQ(m_app.GetDocObj()->GetChildCount(), 1);
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strLeft.toStdString());
        EXPECT_EQ(m_pPage->GetEditor()->text().toStdString(), c.strLeft.toStdString());
        if (c.nAnswer == IDOK)
        {
            EXPECT_EQ(m_pScene->GetScriptSelectionEnd(), int(strFirst.size()));
            EXPECT_EQ(m_pPage->GetEditor()->GetCaret(), int(strFirst.size()));
        }
        m_pScene->GetEventList().DeselectAll(false);
    }
}

namespace
{
bool ClipboardHoldsEvents()
{
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    return pData && pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT));
}

// A right click on the row in the window, and a click on the menu's item that carries nCommand.
void ChooseFromTreeMenu(CActionTree* pTree, QTreeWidgetItem* pItem, int nCommand)
{
    bool bChosen = false;
    QTimer::singleShot(0, pTree,
                       [&]
                       {
                           auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           ASSERT_NE(pMenu, nullptr) << "no menu came up";
                           for (QAction* pAction : pMenu->actions())
                           {
                               if (pAction->data().toInt() == nCommand && !pAction->menu())
                               {
                                   EXPECT_TRUE(pAction->isEnabled());
                                   QTest::mouseClick(pMenu, Qt::LeftButton, {},
                                                     pMenu->actionGeometry(pAction).center());
                                   bChosen = true;
                                   return;
                               }
                           }
                           pMenu->close();
                       });
    QWindow* pWindow = pTree->window()->windowHandle();
    const QPoint pt = pTree->viewport()->mapTo(pTree->window(), pTree->visualItemRect(pItem).center());
    QTest::mouseClick(pWindow, Qt::RightButton, {}, pt);
    EXPECT_TRUE(bChosen) << "the menu has no item " << nCommand;
}
} // namespace

// The outline's menu on an event runs the main window's event commands on that event: Delete and
// Cut ask the "Confirm event deletion" question first, Copy puts the event on the clipboard. The
// editor's caret, in the other event, loses nothing.
TEST_F(ActionPageTest, TheOutlineMenuRunsTheMainWindowsEventCommandsOnTheRowsEvent)
{
    const QString strFirst = QStringLiteral("onFrame (1) {\n    stop();\n}\n");
    const QString strScript = strFirst + QStringLiteral("onFrame (2) {\n    play();\n}\n");
    const struct
    {
        const char* name;
        int nCommand;
        int nAnswer;
        size_t nBoxes;
        bool bCopied; // the clipboard holds the event afterwards
        QString strLeft;
    } cases[] = {
        {"Delete, confirmed", 33689, IDOK, 1, false, strFirst},
        {"Delete, cancelled", 33689, IDCANCEL, 1, false, strScript},
        {"Cut, confirmed", 33686, IDOK, 1, true, strFirst},
        {"Copy", 33687, IDOK, 0, true, strScript},
    };
    CActionTree* pTree = m_pPage->GetTree();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->clear();
        m_pScene->GetEventList().DeselectAll(false);
        ASSERT_NE(ShowInOutline(strScript), nullptr);
        CaretAt(QStringLiteral("stop"));
        QTreeWidgetItem* pSceneItem = pTree->FindItem(m_pScene);
        ASSERT_NE(pSceneItem, nullptr);
        ASSERT_EQ(pSceneItem->childCount(), 2);
        bztest::CRecordingMessageService messages;
        messages.m_nAnswer = c.nAnswer;
        ChooseFromTreeMenu(pTree, pSceneItem->child(1), c.nCommand);
        ASSERT_EQ(messages.m_aMessages.size(), c.nBoxes);
        if (c.nBoxes)
        {
            EXPECT_TRUE(messages.m_aMessages[0].startsWith(
                QStringLiteral("Do you want to delete the script for the ")))
                << messages.m_aMessages[0].toStdString();
        }
        EXPECT_EQ(ClipboardHoldsEvents(), c.bCopied);
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strLeft.toStdString());
        EXPECT_EQ(m_pPage->GetEditor()->text().toStdString(), c.strLeft.toStdString());
        EXPECT_EQ(m_app.GetDocObj()->GetChildCount(), 1);
    }
}

// What each key asks for, by the current row: the main window's commands on the event or the
// object, the symbol's events, the panel's keyboard, or nothing of the tree's own.
TEST(ActionTreeKeys, EachKeyAsksForWhatTheRowStandsFor)
{
    CSceneObj scene;
    scene.SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    ASSERT_EQ(scene.GetEventList().GetChildCount(), 1);
    CBrivoObj* pEvent = scene.GetEventList().GetChildren().GetHead();
    CSceneObj locked;
    locked.SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    locked.SetReadonlyScript(true);
    ASSERT_TRUE(locked.IsScriptReadonly());
    CBrivoObj* pLockedEvent = locked.GetEventList().GetChildren().GetHead();
    using A = CActionTree::SKeyAction;
    const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier, kShift = Qt::ShiftModifier, kNone = {};
    const struct
    {
        const char* name;
        int nKey;
        Qt::KeyboardModifiers mods;
        CBrivoObj* pCurrent;
        A::EKind kind;
        int nCommand;
    } cases[] = {
        {"Ctrl+C on an event", Qt::Key_C, kCtrl, pEvent, A::COMMAND, 33687},
        {"Ctrl+Insert on an event", Qt::Key_Insert, kCtrl, pEvent, A::COMMAND, 33687},
        {"Ctrl+C on an object", Qt::Key_C, kCtrl, &scene, A::COMMAND, 57634},
        {"Ctrl+X on an event", Qt::Key_X, kCtrl, pEvent, A::COMMAND, 33686},
        {"Shift+Delete on an event", Qt::Key_Delete, kShift, pEvent, A::COMMAND, 33686},
        {"Ctrl+X on a read-only script's event", Qt::Key_X, kCtrl, pLockedEvent, A::PASS, 0},
        {"Shift+Delete on a read-only script's event", Qt::Key_Delete, kShift, pLockedEvent, A::PASS, 0},
        {"Ctrl+X on an object", Qt::Key_X, kCtrl, &scene, A::COMMAND, 57635},
        {"Shift+Delete on an object", Qt::Key_Delete, kShift, &scene, A::COMMAND, 57635},
        {"Delete on an event", Qt::Key_Delete, kNone, pEvent, A::COMMAND, 33689},
        {"Delete on an object", Qt::Key_Delete, kNone, &scene, A::COMMAND, 57632},
        {"Delete without a current row", Qt::Key_Delete, kNone, nullptr, A::COMMAND, 57632},
        {"Ctrl+C without a current row", Qt::Key_C, kCtrl, nullptr, A::PASS, 0},
        {"Ctrl+A on an event", Qt::Key_A, kCtrl, pEvent, A::SELECT_ALL_EVENTS, 0},
        {"Ctrl+A on an object", Qt::Key_A, kCtrl, &scene, A::PASS, 0},
        {"Tab", Qt::Key_Tab, kNone, pEvent, A::LEAVE, 0},
        {"Shift+Tab", Qt::Key_Backtab, kShift, &scene, A::LEAVE, 0},
        {"Ctrl+Tab", Qt::Key_Tab, kCtrl, pEvent, A::PASS, 0},
        {"Ctrl+Up", Qt::Key_Up, kCtrl, &scene, A::COMMAND, 33145},
        {"Ctrl+Down", Qt::Key_Down, kCtrl, &scene, A::COMMAND, 33147},
        {"Ctrl+Up with the right Alt key", Qt::Key_Up, kCtrl | Qt::GroupSwitchModifier, &scene, A::PASS, 0},
        {"Up", Qt::Key_Up, kNone, pEvent, A::PASS, 0},
        {"F2", Qt::Key_F2, kNone, &scene, A::PASS, 0},
        {"Enter", Qt::Key_Return, kNone, pEvent, A::PASS, 0},
        {"Ctrl+V", Qt::Key_V, kCtrl, pEvent, A::PASS, 0},
        {"Ctrl+Shift+C", Qt::Key_C, kCtrl | kShift, pEvent, A::PASS, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const A action = CActionTree::MapKey(c.nKey, c.mods, c.pCurrent);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.nCommand, c.nCommand);
    }
}

// The keys pressed in the window with a row chosen by a click: the event's and the object's commands
// run, Ctrl+A takes all events, Tab goes to the editor, the arrows choose the next row; the tree
// keeps the keyboard except after Tab.
TEST_F(ActionPageTest, TheOutlineKeysActOnTheChosenRow)
{
    const QString strFirst = QStringLiteral("onFrame (1) {\n    stop();\n}\n");
    const QString strScript = strFirst + QStringLiteral("onFrame (2) {\n    play();\n}\n");
    enum ERow
    {
        kSecondEvent,
        kClip
    };
    enum EAfter
    {
        kEventGone,
        kNothingChanged,
        kClipGone,
        kBothEventsSelected,
        kFirstEventChosen
    };
    const struct
    {
        const char* name;
        ERow row;
        int nKey;
        Qt::KeyboardModifiers mods;
        size_t nBoxes;
        bool bCopied; // the clipboard holds something afterwards
        EAfter after;
        bool bTreeKeepsFocus;
    } cases[] = {
        {"Delete on an event", kSecondEvent, Qt::Key_Delete, {}, 1, false, kEventGone, true},
        {"Ctrl+C on an event", kSecondEvent, Qt::Key_C, Qt::ControlModifier, 0, true, kNothingChanged, true},
        {"Ctrl+Insert on an event", kSecondEvent, Qt::Key_Insert, Qt::ControlModifier, 0, true,
         kNothingChanged, true},
        {"Ctrl+X on an event", kSecondEvent, Qt::Key_X, Qt::ControlModifier, 1, true, kEventGone, true},
        {"Shift+Delete on an event", kSecondEvent, Qt::Key_Delete, Qt::ShiftModifier, 1, true, kEventGone,
         true},
        {"Ctrl+A on an event", kSecondEvent, Qt::Key_A, Qt::ControlModifier, 0, false, kBothEventsSelected,
         true},
        {"Up on an event", kSecondEvent, Qt::Key_Up, {}, 0, false, kFirstEventChosen, true},
        {"F2 on an event", kSecondEvent, Qt::Key_F2, {}, 0, false, kNothingChanged, true},
        {"Tab on an event", kSecondEvent, Qt::Key_Tab, {}, 0, false, kNothingChanged, false},
        {"Delete on an object", kClip, Qt::Key_Delete, {}, 0, false, kClipGone, true},
        {"Ctrl+C on an object", kClip, Qt::Key_C, Qt::ControlModifier, 0, true, kNothingChanged, true},
        {"Ctrl+X on an object", kClip, Qt::Key_X, Qt::ControlModifier, 0, true, kClipGone, true},
    };
    CActionTree* pTree = m_pPage->GetTree();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->clear();
        while (m_pScene->HasChildren())
        {
            m_pScene->SelectAllChildren(true);
            m_pScene->DeleteSelectedChildren();
        }
        auto* pClip = new CSpriteObj(m_pScene, 0);
        pClip->SetNameRaw(QStringLiteral("clip"));
        m_pScene->AddChildTail(pClip);
        m_pScene->DeselectAll(false);
        m_pScene->GetEventList().DeselectAll(false);
        m_app.GetDocObj()->SelectOnly(m_pScene, true);
        QTreeWidgetItem* pSceneItem = ShowInOutline(strScript);
        ASSERT_NE(pSceneItem, nullptr);
        ASSERT_GE(pSceneItem->childCount(), 2);
        QTreeWidgetItem* pRow = c.row == kClip ? pTree->FindItem(pClip) : pSceneItem->child(1);
        ASSERT_NE(pRow, nullptr);
        // The click fills the tree again: the row's object is what stays.
        CBrivoObj* pRowObject = CActionTree::GetItemObject(pRow);
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, pTree->visualItemRect(pRow).center());
        ASSERT_EQ(QApplication::focusWidget(), pTree);
        ASSERT_NE(pTree->currentItem(), nullptr);
        ASSERT_EQ(CActionTree::GetItemObject(pTree->currentItem()), pRowObject);
        bztest::CRecordingMessageService messages;
        messages.m_nAnswer = IDOK;
        QTest::keyClick(m_pPage->window()->windowHandle(), Qt::Key(c.nKey), c.mods);
        EXPECT_EQ(messages.m_aMessages.size(), c.nBoxes);
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        EXPECT_EQ(pData && !pData->formats().isEmpty(), c.bCopied);
        if (c.bCopied && c.row == kSecondEvent)
        {
            EXPECT_TRUE(ClipboardHoldsEvents());
        }
        else if (c.bCopied)
        {
            // The movie's copy of the object, not the row's text.
            EXPECT_NE(pData->formats(), QStringList{QStringLiteral("text/plain")})
                << pData->formats().join(u' ').toStdString();
        }
        CEventList& events = m_pScene->GetEventList();
        const QString strLeft = c.after == kEventGone ? strFirst : strScript;
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strLeft.toStdString());
        EXPECT_EQ(m_pScene->GetChildCount(), c.after == kClipGone ? 0 : 1);
        EXPECT_EQ(m_app.GetDocObj()->GetChildCount(), 1);
        if (c.after == kBothEventsSelected)
        {
            ASSERT_EQ(events.GetChildCount(), 2);
            for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
            {
                EXPECT_TRUE(events.IsChildSelected(events.GetChildren().GetNext(pos)));
            }
        }
        if (c.after == kFirstEventChosen)
        {
            ASSERT_EQ(events.GetChildCount(), 2);
            CBrivoObj* pFirst = events.GetChildren().GetHead();
            EXPECT_TRUE(events.IsChildSelected(pFirst));
            EXPECT_FALSE(events.IsChildSelected(events.GetChildren().GetTail()));
            EXPECT_EQ(CActionTree::GetItemObject(pTree->currentItem()), pFirst);
            EXPECT_EQ(m_pPage->GetEditor()->GetCaret(), 0);
        }
        if (c.bTreeKeepsFocus)
        {
            EXPECT_EQ(QApplication::focusWidget(), pTree);
        }
        else
        {
            EXPECT_EQ(QApplication::focusWidget(), m_pPage->GetEditor());
        }
    }
}

// Ctrl+Up and Ctrl+Down on an object's row move it forward and backward among its neighbours.
TEST_F(ActionPageTest, CtrlUpAndDownInTheOutlineMoveTheObject)
{
    auto* pBack = new CSpriteObj(m_pScene, 0);
    pBack->SetNameRaw(QStringLiteral("back"));
    m_pScene->AddChildTail(pBack);
    auto* pFront = new CSpriteObj(m_pScene, 0);
    pFront->SetNameRaw(QStringLiteral("front"));
    m_pScene->AddChildTail(pFront);
    m_pPage->UpdateFromSelection();
    m_pPage->SetOutlineShown(true);
    m_pPage->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pPage->window()));
    CActionTree* pTree = m_pPage->GetTree();
    QTreeWidgetItem* pRow = pTree->FindItem(pBack);
    ASSERT_NE(pRow, nullptr);
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, pTree->visualItemRect(pRow).center());
    ASSERT_TRUE(m_pScene->IsChildSelected(pBack));
    // The two objects trade places one way or the other: the two keys leave different orders.
    auto head = [this] { return m_pScene->GetChildren().GetHead(); };
    QTest::keyClick(m_pPage->window()->windowHandle(), Qt::Key_Up, Qt::ControlModifier);
    const CBrivoObj* pAfterUp = head();
    EXPECT_EQ(QApplication::focusWidget(), pTree);
    QTest::keyClick(m_pPage->window()->windowHandle(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NE(head(), pAfterUp);
    EXPECT_TRUE(m_pScene->IsChildSelected(pBack));
}

TEST_F(ActionPageTest, TheEventPageWritesConditionsAndKeysIntoTheHeader)
{
    struct
    {
        const char* pszHeader;                  // the handler's header in the script
        uint32_t nConditions;                   // what the page should show
        std::function<void(CEventDlg*)> change; // what the user does on the page
        uint32_t nNewConditions;
        bool bSelf;
    } const cases[] = {
        {"on (press)", EVENT_PRESS, [](CEventDlg* p) { p->GetConditionButton(1)->click(); },
         EVENT_PRESS | EVENT_RELEASE, false},
        {"on (release)", EVENT_RELEASE, [](CEventDlg* p) { p->ChooseKey(QStringLiteral("space")); },
         EVENT_RELEASE | KeyCodeFromName(QStringLiteral("Space")), false},
        {"on (keyPress(\"<Left>\"))", KeyCodeFromName(QStringLiteral("Left")),
         [](CEventDlg* p) { p->GetSelfButton()->click(); }, KeyCodeFromName(QStringLiteral("Left")), true},
        // Only one of the drag-over bits: applying any change sets both.
        {"on (press, dragOver)", EVENT_PRESS | EVENT_DRAG_OVER,
         [](CEventDlg* p) { p->GetConditionButton(0)->click(); }, EVENT_DRAG_OVER, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszHeader);
        const QString strHeader = QString::fromUtf8(c.pszHeader);
        const QString strBody = QStringLiteral(" {\n    play();\n}\n");
        ShowScript(strHeader + strBody);
        CaretAt(strHeader.left(2));
        ASSERT_NE(m_pPage->GetAssistantPage(), nullptr) << m_pPage->GetAssistLine().toStdString();
        auto* pPage = qobject_cast<CEventDlg*>(m_pPage->GetAssistantPage());
        ASSERT_NE(pPage, nullptr) << m_pPage->GetAssistantPage()->objectName().toStdString();
        EXPECT_EQ(pPage->GetConditionsFromControls(), c.nConditions);
        EXPECT_FALSE(pPage->Apply(1));
        EXPECT_EQ(m_pScene->GetScriptText(), strHeader + strBody);
        c.change(pPage);
        const QString strNew = FormatEventHeader(c.nNewConditions, c.bSelf) + strBody;
        EXPECT_EQ(m_pScene->GetScriptText(), strNew);
        EXPECT_EQ(m_pPage->GetEditor()->text(), strNew);
        // The page follows the new header and shows what the user set.
        ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
        pPage = qobject_cast<CEventDlg*>(m_pPage->GetAssistantPage());
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->GetConditionsFromControls(), c.nNewConditions);
        EXPECT_EQ(pPage->GetSelfButton()->isChecked(), c.bSelf);
        // One undo step takes it back.
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText(), strHeader + strBody);
    }
    // The key text and the header agree on the named key.
    EXPECT_TRUE(FormatEventHeader(KeyCodeFromName(QStringLiteral("space")), false)
                    .contains(QStringLiteral("<Space>")));
    EXPECT_EQ(KeyCodeFromName(QStringLiteral("space")) >> 9, 32u);
}

TEST_F(ActionPageTest, FrameAndSelfEventPagesRewriteTheirHeaders)
{
    auto setText = [](CActionFieldsDlg* p, int nField, const char* pszOld, const char* pszNew)
    {
        auto* pBox = qobject_cast<CActionScriptBox*>(p->GetFieldControl(nField));
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->text(), QString::fromUtf8(pszOld));
        pBox->setText(QString::fromUtf8(pszNew));
        p->ApplyAndRefresh();
    };
    struct
    {
        const char* pszHeader;
        const char* pszPage;
        std::function<void(CActionFieldsDlg*)> change;
        const char* pszNewHeader;
        const char* pszBody;
    } const cases[] = {
        {"onFrame (2)", "CEventAtFrameDlg", [&](CActionFieldsDlg* p) { setText(p, 0, "2", "-3"); },
         "onFrame (1)", nullptr},
        {"onSelfEvent (enterFrame)", "CEventEnterFrameDlg",
         [](CActionFieldsDlg* p) { qobject_cast<QCheckBox*>(p->GetFieldControl(0))->click(); },
         "onSelfEvent (enterFrame, includingFirstFrame)", nullptr},
        {"class shapes.Circle extends Shape", "CEventClassDlg",
         [](CActionFieldsDlg* p) { qobject_cast<QCheckBox*>(p->GetFieldControl(3))->click(); },
         "dynamic class shapes.Circle extends Shape", " {\n    var r;\n}\n"},
        {"class shapes.Circle extends Shape", "CEventClassDlg",
         [&](CActionFieldsDlg* p) { setText(p, 2, "", "IDrawable"); },
         "class shapes.Circle extends Shape implements IDrawable", " {\n    var r;\n}\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszNewHeader);
        const QString strBody = QString::fromUtf8(c.pszBody ? c.pszBody : " {\n    play();\n}\n");
        ShowScript(QString::fromUtf8(c.pszHeader) + strBody);
        CaretAt(QString::fromUtf8(c.pszHeader).left(2));
        auto* pPage = qobject_cast<CActionFieldsDlg*>(m_pPage->GetAssistantPage());
        ASSERT_NE(pPage, nullptr) << m_pPage->GetAssistLine().toStdString();
        EXPECT_EQ(pPage->objectName(), QString::fromUtf8(c.pszPage));
        EXPECT_FALSE(pPage->Apply(1));
        c.change(pPage);
        EXPECT_EQ(m_pScene->GetScriptText(), QString::fromUtf8(c.pszNewHeader) + strBody);
    }
}

// A comment standing between the handlers is edited on the comment page, as a comment statement is;
// the change rewrites the comment in the script as one undo step.
TEST_F(ActionPageTest, ACommentBetweenTheHandlersIsEditedOnTheCommentPage)
{
    const QString strBody = QStringLiteral("\nonFrame (1) {\n    stop();\n}\n");
    struct
    {
        const char* pszComment;
        bool bBlock;
        const char* pszShown;
        std::function<void(CActionCommentDlg*)> change;
        const char* pszNewComment;
    } const cases[] = {
        {"// a note", false, " a note",
         [](CActionCommentDlg* p)
         {
             p->GetLineEdit()->setText(QStringLiteral(" changed"));
             p->ApplyAndRefresh();
         },
         "// changed"},
        {"/* a note */", true, " a note ",
         [](CActionCommentDlg* p)
         {
             p->GetBlockEdit()->setPlainText(QStringLiteral(" two\nlines "));
             p->ApplyAndRefresh();
         },
         "/* two\nlines */"},
        {"// a note", false, " a note", [](CActionCommentDlg* p) { p->GetFormButton(true)->click(); },
         "/* a note*/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszNewComment);
        const QString strOld = QString::fromUtf8(c.pszComment) + strBody;
        ShowScript(strOld);
        CaretAt(QStringLiteral("note"));
        auto* pPage = qobject_cast<CActionCommentDlg*>(m_pPage->GetAssistantPage());
        ASSERT_NE(pPage, nullptr) << (m_pPage->GetAssistantPage()
                                          ? m_pPage->GetAssistantPage()->objectName().toStdString()
                                          : std::string("no page"));
        EXPECT_TRUE(pPage->CanEdit());
        EXPECT_EQ(pPage->GetFormButton(true)->isChecked(), c.bBlock);
        EXPECT_EQ(c.bBlock ? pPage->GetBlockEdit()->toPlainText() : pPage->GetLineEdit()->text(),
                  QString::fromUtf8(c.pszShown));
        EXPECT_FALSE(pPage->Apply(1));
        EXPECT_EQ(m_pScene->GetScriptText(), strOld);
        c.change(pPage);
        EXPECT_EQ(m_pScene->GetScriptText(), QString::fromUtf8(c.pszNewComment) + strBody);
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    }
}

// An include or import line between the handlers is edited on the include or import page: the new
// file or class name rewrites the line as one undo step.
TEST_F(ActionPageTest, IncludeAndImportLinesBetweenTheHandlersAreEditedOnTheirPages)
{
    const QString strBody = QStringLiteral("\nonFrame (1) {\n    stop();\n}\n");
    struct
    {
        const char* pszLine;
        const char* pszCaretAt;
        const char* pszPage;
        const char* pszShown;
        const char* pszTyped;
        const char* pszNewLine;
    } const cases[] = {
        {"include \"parts.as\"", "parts", "CActionIncludeDlg", "parts.as", "more/tools.as",
         "include \"more/tools.as\""},
        {"import flash.geom.Point", "geom", "CActionImportDlg", "flash.geom.Point", "mx.utils.Delegate",
         "import mx.utils.Delegate"},
        {"import Shape", "Shape", "CActionImportDlg", "Shape", "shapes.*", "import shapes.*"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszNewLine);
        const QString strOld = QString::fromUtf8(c.pszLine) + strBody;
        ShowScript(strOld);
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        CActionSubDlg* pPage = m_pPage->GetAssistantPage();
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->objectName(), QString::fromUtf8(c.pszPage));
        EXPECT_TRUE(pPage->CanEdit());
        ASSERT_NE(FirstBox(), nullptr);
        EXPECT_EQ(FirstBox()->text(), QString::fromUtf8(c.pszShown));
        EXPECT_FALSE(pPage->Apply(1));
        EXPECT_EQ(m_pScene->GetScriptText(), strOld);
        ChangeFirstBox(QString::fromUtf8(c.pszTyped));
        EXPECT_EQ(m_pScene->GetScriptText(), QString::fromUtf8(c.pszNewLine) + strBody);
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    }
}

// The function page keeps the parameters in a list: each button and each name typed in place rewrites
// the header as one undo step, and the buttons follow the selected row.
TEST_F(ActionPageTest, FunctionPageEditsItsParametersInAList)
{
    const QString strBody = QStringLiteral(" {\n    play();\n}\n");
    const QString strOld = QStringLiteral("function move (a,b)") + strBody;
    struct
    {
        const char* pszWhat;
        std::function<void(CEventFunctionDlg*)> change;
        const char* pszNewHeader;
    } const cases[] = {
        {"down", [](CEventFunctionDlg* p) { p->SelectRow(0), p->GetDownButton()->click(); },
         "function move (b,a)"},
        {"up", [](CEventFunctionDlg* p) { p->SelectRow(1), p->GetUpButton()->click(); },
         "function move (b,a)"},
        // A new parameter goes after the selected row, or last; until it is named it is "unnamed".
        {"add last",
         [](CEventFunctionDlg* p)
         {
             p->GetParameterList()->clearSelection();
             p->GetAddButton()->click();
         },
         "function move (a,b,unnamed)"},
        {"add after", [](CEventFunctionDlg* p) { p->SelectRow(0), p->GetAddButton()->click(); },
         "function move (a,unnamed,b)"},
        {"remove", [](CEventFunctionDlg* p) { p->SelectRow(0), p->GetRemoveButton()->click(); },
         "function move (b)"},
        {"rename", [](CEventFunctionDlg* p) { p->GetParameterList()->topLevelItem(1)->setText(1, "c"); },
         "function move (a,c)"},
        {"return type",
         [](CEventFunctionDlg* p)
         {
             p->GetTypeBox()->setText(QStringLiteral("Number"));
             p->ApplyAndRefresh();
         },
         "function move (a,b) : Number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        ShowScript(strOld);
        CaretAt(QStringLiteral("fu"));
        auto* pPage = qobject_cast<CEventFunctionDlg*>(m_pPage->GetAssistantPage());
        ASSERT_NE(pPage, nullptr) << m_pPage->GetAssistLine().toStdString();
        QTreeWidget* pList = pPage->GetParameterList();
        ASSERT_EQ(pList->topLevelItemCount(), 2);
        EXPECT_EQ(pList->topLevelItem(1)->text(0), QStringLiteral("2"));
        EXPECT_EQ(pList->topLevelItem(1)->text(1), QStringLiteral("b"));
        EXPECT_FALSE(pPage->Apply(1));
        c.change(pPage);
        EXPECT_EQ(m_pScene->GetScriptText(), QString::fromUtf8(c.pszNewHeader) + strBody);
        // The list shows the new parameters in order.
        pPage = qobject_cast<CEventFunctionDlg*>(m_pPage->GetAssistantPage());
        ASSERT_NE(pPage, nullptr);
        const QString strHeader = QString::fromUtf8(c.pszNewHeader);
        const QString strParameters =
            strHeader.mid(strHeader.indexOf(u'(') + 1, strHeader.indexOf(u')') - strHeader.indexOf(u'(') - 1);
        EXPECT_EQ(pPage->GetParameters().join(u','), strParameters);
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    }
    // The buttons follow the selection: nothing selected leaves only "+".
    ShowScript(strOld);
    CaretAt(QStringLiteral("fu"));
    auto* pPage = qobject_cast<CEventFunctionDlg*>(m_pPage->GetAssistantPage());
    ASSERT_NE(pPage, nullptr);
    pPage->GetParameterList()->clearSelection();
    EXPECT_TRUE(pPage->GetAddButton()->isEnabled());
    EXPECT_FALSE(pPage->GetRemoveButton()->isEnabled());
    EXPECT_FALSE(pPage->GetUpButton()->isEnabled());
    EXPECT_FALSE(pPage->GetDownButton()->isEnabled());
    pPage->SelectRow(0);
    EXPECT_TRUE(pPage->GetRemoveButton()->isEnabled());
    EXPECT_FALSE(pPage->GetUpButton()->isEnabled());
    EXPECT_TRUE(pPage->GetDownButton()->isEnabled());
    pPage->SelectRow(1);
    EXPECT_TRUE(pPage->GetUpButton()->isEnabled());
    EXPECT_FALSE(pPage->GetDownButton()->isEnabled());
}

TEST_F(ActionPageTest, TheAddMenuInsertsTheStatementAtTheCaretAsOneUndoStep)
{
    const char* const pszStop = "onFrame (1) {\n    stop();\n}\n";
    const char* const pszIf = "onFrame (1) {\n    if (a) {\n        stop();\n    }\n}\n";
    const char* const pszLong = "onFrame (1) {\n    n = 3 +\n        4;\n    stop();\n}\n";
    const char* const pszCall = "onFrame (1) {\n    trace(a,\n          b);\n}\n";
    struct
    {
        const char* pszScript;
        const char* pszCaretAt; // the caret goes just after this text
        int nCommand;
        const char* pszResult;
    } const cases[] = {
        // An empty value is inserted as its placeholder, as the script owner inserts it.
        {pszStop, "stop();", 35154, "onFrame (1) {\n    stop();\n    trace(`expression`);\n}\n"},
        {pszStop, "onFrame", 35136, "onFrame (1) {\n    play();\n    stop();\n}\n"},
        {pszStop, "stop", 35120, "onFrame (1) {\n    stop();\n    if (`condition`) {\n    }\n}\n"},
        // Just behind the closing brace the caret still stands in that event: the statement goes last.
        {pszStop, "}", 35136, "onFrame (1) {\n    stop();\n    play();\n}\n"},
        // On the closing brace of an if the else follows the if's block.
        {pszIf, "    }", 35111,
         "onFrame (1) {\n    if (a) {\n        stop();\n    }\n    else {\n    }\n}\n"},
        {pszIf, "stop();\n    ", 35136,
         "onFrame (1) {\n    if (a) {\n        stop();\n    }\n    play();\n}\n"},
        // A statement over several lines: the new one follows its last line, never splits it.
        {pszLong, "n = 3", 35154,
         "onFrame (1) {\n    n = 3 +\n        4;\n    trace(`expression`);\n    stop();\n}\n"},
        {pszLong, "    n", 35136, "onFrame (1) {\n    n = 3 +\n        4;\n    play();\n    stop();\n}\n"},
        {pszLong, "4", 35136, "onFrame (1) {\n    n = 3 +\n        4;\n    play();\n    stop();\n}\n"},
        {pszCall, "trace(a,", 35136, "onFrame (1) {\n    trace(a,\n          b);\n    play();\n}\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCaretAt);
        const QString strOld = QString::fromUtf8(c.pszScript);
        ShowScript(strOld);
        CaretAt(QString::fromUtf8(c.pszCaretAt), int(strlen(c.pszCaretAt)));
        m_pPage->UpdateAddMenu();
        QAction* pItem = nullptr;
        for (QAction* p : m_pPage->GetAddMenu()->actions())
        {
            pItem = p->data().toInt() == c.nCommand ? p : pItem;
        }
        ASSERT_NE(pItem, nullptr);
        EXPECT_TRUE(pItem->isEnabled());
        pItem->trigger();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.pszResult);
        EXPECT_EQ(m_pPage->GetEditor()->text().toStdString(), c.pszResult);
        // The caret stands in the new statement, whose page the assistant shows.
        EXPECT_FALSE(m_pPage->GetAssistLine().isEmpty());
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    }
}

TEST_F(ActionPageTest, FindAndReplaceInTheCurrentScript)
{
    const QString strOld = QStringLiteral("onFrame (1) {\n    n = N + 1;\n    trace(n);\n}\n");
    ShowScript(strOld);
    m_pPage->GetEditor()->SetCaret(0);
    m_pPage->ShowFindReplaceDialog(true);
    CustomFindReplaceDialog* pDialog = m_pPage->GetFindReplaceDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->windowTitle(), QStringLiteral("Replace"));
    // Nothing to find: the buttons wait for a text.
    pDialog->GetFindEdit()->clear();
    EXPECT_FALSE(pDialog->GetFindNextButton()->isEnabled());
    EXPECT_FALSE(pDialog->GetReplaceAllButton()->isEnabled());
    pDialog->GetFindEdit()->setText(QStringLiteral("n"));
    EXPECT_TRUE(pDialog->GetReplaceAllButton()->isEnabled());
    pDialog->GetScopeButton(CustomFindReplaceDialog::SCOPE_CURRENT_SCRIPT)->setChecked(true);
    pDialog->GetReplaceEdit()->setText(QStringLiteral("count"));
    // Whole words only: "onFrame" keeps its n; every match is found in turn, wrapping at the end.
    pDialog->findChildren<QCheckBox*>().at(0)->setChecked(true);
    pDialog->GetFindNextButton()->click();
    int nStart = 0, nEnd = 0;
    m_pPage->GetEditor()->GetSelection(nStart, nEnd);
    EXPECT_EQ(nStart, int(strOld.indexOf(QStringLiteral("n ="))));
    EXPECT_EQ(nEnd, nStart + 1);
    pDialog->GetReplaceButton()->click();
    EXPECT_EQ(m_pScene->GetScriptText(),
              QStringLiteral("onFrame (1) {\n    count = N + 1;\n    trace(n);\n}\n"));
    m_pPage->GetEditor()->GetSelection(nStart, nEnd);
    EXPECT_EQ(m_pPage->GetEditor()->text().mid(nStart, nEnd - nStart), QStringLiteral("N"));
    m_app.Undo();
    m_pPage->UpdateFromSelection();
    EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    // Replace all with a text holding the find text: each match once, one undo step.
    pDialog->GetReplaceEdit()->setText(QStringLiteral("nn"));
    pDialog->GetReplaceAllButton()->click();
    EXPECT_EQ(m_pScene->GetScriptText(),
              QStringLiteral("onFrame (1) {\n    nn = nn + 1;\n    trace(nn);\n}\n"));
    m_app.Undo();
    EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    // Closing tells the panel, which forgets the dialog.
    pDialog->reject();
    EXPECT_EQ(m_pPage->GetFindReplaceDialog(), nullptr);
}

// Find Next in the movie's scripts selects each match in the editor in turn, the second one of the
// same script too, and then the one in the next object's script.
TEST_F(ActionPageTest, FindNextInTheMovieSelectsEachMatchInTheEditor)
{
    const QString strScene = QStringLiteral("stop();\ngotoFrame(2);\nstop();\n");
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("clip"));
    pClip->SetScriptText(QStringLiteral("play();\nstop();\n"));
    m_pScene->AddChildTail(pClip);
    ShowScript(strScene);
    m_pPage->ShowFindReplaceDialog(false);
    CustomFindReplaceDialog* pDialog = m_pPage->GetFindReplaceDialog();
    ASSERT_NE(pDialog, nullptr);
    pDialog->GetFindEdit()->setText(QStringLiteral("stop"));
    pDialog->GetScopeButton(CustomFindReplaceDialog::SCOPE_SCRIPT)->setChecked(true);
    const struct
    {
        const CSymbolObj* pFound;
        int nAt;
    } aSteps[] = {{m_pScene, 0}, {m_pScene, int(strScene.lastIndexOf(QStringLiteral("stop")))}, {pClip, 8}};
    for (const auto& step : aSteps)
    {
        SCOPED_TRACE(step.nAt);
        pDialog->GetFindNextButton()->click();
        EXPECT_EQ(m_app.GetDocObj()->GetCurrentSymbol(), step.pFound);
        int nStart = 0, nEnd = 0;
        m_pPage->GetEditor()->GetSelection(nStart, nEnd);
        EXPECT_EQ(nStart, step.nAt);
        EXPECT_EQ(nEnd, step.nAt + 4);
    }
    pDialog->reject();
}

// A match selected before the panel was ever shown (Find brings the panel up afterwards) leaves the
// lines shown from their start: the editor not yet laid out does not scroll them sideways.
TEST_F(ActionPageTest, ASelectionMadeBeforeThePanelShowsKeepsTheLinesFromTheirStart)
{
    m_pPage.reset();
    const QString strScript = QStringLiteral("onFrame (1) {\n    gotoAndStop(2);\n}\n");
    m_pScene->SetScriptText(strScript);
    const int nAt = int(strScript.indexOf(QStringLiteral("Stop")));
    m_pScene->SetScriptSelection(nAt, nAt + 4);
    m_pPage = std::make_unique<CActionPage>();
    m_pPage->SetDocument(&m_app);
    m_pPage->InitPanel();
    m_pPage->UpdateFromSelection();
    m_pPage->resize(640, 420);
    m_pPage->show();
    QApplication::processEvents();
    int nStart = 0, nEnd = 0;
    m_pPage->GetEditor()->GetSelection(nStart, nEnd);
    EXPECT_EQ(nStart, nAt);
    EXPECT_EQ(m_pPage->GetEditor()->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0);
}

// The dialog starts from the document's last search (direction, match case, whole word) until it has
// remembered options of its own when it closed; from then on those come back.
TEST_F(ActionPageTest, TheFindDialogStartsFromTheLastSearchThenFromItsOwnOptions)
{
    const int nNames = CDocObj::kFindNames;
    ASSERT_TRUE(
        m_app.Find(QStringLiteral("Scene1"), nNames | CDocObj::kFindMatchCase | CDocObj::kFindWholeWord));
    struct SOpened
    {
        bool bWholeWord, bMatchCase, bDown;
    };
    auto open = [this](bool bReplace)
    {
        m_pPage->ShowFindReplaceDialog(bReplace);
        CustomFindReplaceDialog* p = m_pPage->GetFindReplaceDialog();
        return p ? SOpened{p->IsWholeWord(), p->IsMatchCase(), p->IsSearchDown()} : SOpened{};
    };
    SOpened opened = open(false);
    EXPECT_TRUE(opened.bWholeWord);
    EXPECT_TRUE(opened.bMatchCase);
    EXPECT_FALSE(opened.bDown);
    ASSERT_NE(m_pPage->GetFindReplaceDialog(), nullptr);
    m_pPage->GetFindReplaceDialog()->findChildren<QCheckBox*>().at(0)->setChecked(false); // whole word
    m_pPage->GetFindReplaceDialog()->reject();
    // Another search of the document does not change what the dialog remembered, in either mode.
    ASSERT_TRUE(m_app.Find(QStringLiteral("Scene1"), nNames | CDocObj::kFindForward));
    for (const bool bReplace : {true, false})
    {
        SCOPED_TRACE(bReplace);
        opened = open(bReplace);
        EXPECT_FALSE(opened.bWholeWord);
        EXPECT_TRUE(opened.bMatchCase);
        EXPECT_FALSE(opened.bDown);
    }
    m_pPage->GetFindReplaceDialog()->reject();
}

// With simplified scripting, a function name that would break the script is refused with one message:
// leaving the box right after does not say it again, and the script keeps its old declaration.
TEST_F(ActionPageTest, SimplifiedScriptingRefusesAFunctionNameThatBreaksTheScriptOnce)
{
    Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("SimpScript"), 1);
    ScriptEditorSettings::Shared().Load();
    const QString strOld = QStringLiteral("function move (a,b) {\n    play();\n}\n");
    ShowScript(strOld);
    CaretAt(QStringLiteral("fu"));
    auto* pPage = qobject_cast<CEventFunctionDlg*>(m_pPage->GetAssistantPage());
    ASSERT_NE(pPage, nullptr) << m_pPage->GetAssistLine().toStdString();
    bztest::CRecordingMessageService messages;
    pPage->GetNameBox()->setText(QStringLiteral("mo ve"));
    pPage->ApplyAndRefresh();
    pPage->ApplyAndRefresh(); // the focus leaving the box at once
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].startsWith(
        QStringLiteral("This action would result in script containing errors.\n\nThe error was \"")));
    EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    // Later the same name is checked (and refused) again.
    QApplication::processEvents();
    pPage->ApplyAndRefresh();
    EXPECT_EQ(messages.m_aMessages.size(), 2u);
    // A good name goes through.
    pPage->GetNameBox()->setText(QStringLiteral("go"));
    pPage->ApplyAndRefresh();
    EXPECT_EQ(messages.m_aMessages.size(), 2u);
    EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("function go (a,b) {\n    play();\n}\n"));
}

namespace
{
// One statement kind in the statement view of simplified scripting: where it stands, its page, the
// box changed there and what the statement's line reads afterwards.
struct SSimplifiedCase
{
    const char* pszLine;   // the statement's line, as printed
    const char* pszBefore; // lines of the body before it ("" for none)
    const char* pszAfter;  // lines of the body after it
    const char* pszPage;   // its page; "" for a kind without a page
    int nBox;              // the page's box to change (in the page's order), -1 for none
    const char* pszBox;    // what that box shows
    const char* pszTyped;  // the new value typed there
    const char* pszResult; // the statement's line afterwards
    const char* pszHeader = "onFrame (1) {";
    bool bPlaced = true; // the statement has its place in the text (not a class member)
};

QString IndentedLines(const char* psz)
{
    QString str;
    for (const QString& strLine : QString::fromUtf8(psz).split(u'\n', Qt::SkipEmptyParts))
    {
        str += QStringLiteral("    ") + strLine + u'\n';
    }
    return str;
}
} // namespace

// With simplified scripting the caret in a statement shows its page; the statement is marked over
// whole lines and its construct (from the blanks before it to the end of its block) is the fainter
// range; a changed field rewrites the statement's line in the read-only view, one step that Undo takes
// back. Every statement kind with a page, and the kinds without one.
TEST_F(ActionPageTest, SimplifiedScriptingEditsEveryStatementKindThroughItsPage)
{
    SetSimplified();
    // The scene's script is in the statement view's layout already (as in a movie saved with simplified
    // scripting), so that Undo restores the texts below as they were.
    ShowScript(QStringLiteral("import a.b.C\n"));
    m_pScene->ConvertToSimplifiedLayout(0);
    ASSERT_TRUE(m_pScene->IsSimplifiedLayout());
    const SSimplifiedCase cases[] = {
        {"var x = 1;", "", "", "CActionDeclareDlg", 2, "1", "2", "var x = 2;"},
        // The assignment's name is its second box, after the target's.
        {"score = 10;", "", "", "CActionAssignDlg", 1, "score", "points", "points = 10;"},
        {"break;", "while (a) {", "}", "CActionNoOptionsDlg", -1, "", "", "break;"},
        {"continue;", "while (a) {", "}", "CActionNoOptionsDlg", -1, "", "", "continue;"},
        {"default :", "switch (k) {", "}", "CActionNoOptionsDlg", -1, "", "", "default :"},
        {"do {", "", "} while (a);", "CActionNoOptionsDlg", -1, "", "", "do {"},
        {"try {", "", "}\nfinally {\n}", "CActionNoOptionsDlg", -1, "", "", "try {"},
        {"finally {", "try {\n}", "}", "CActionNoOptionsDlg", -1, "", "", "finally {"},
        {"stopDrag();", "", "", "CActionNoOptionsDlg", -1, "", "", "stopDrag();"},
        {"stopAllSounds();", "", "", "CActionNoOptionsDlg", -1, "", "", "stopAllSounds();"},
        {"case 1 :", "switch (k) {", "}", "CActionCaseDlg", 0, "1", "2", "case 2 :"},
        {"call(\"intro\");", "", "", "CActionCallDlg", 1, "intro", "outro", "call(\"outro\");"},
        {"format(x);", "", "", "CActionCallFunctionDlg", 2, "x", "y", "format(y);"},
        {"catch (e) {", "try {\n}", "}", "CActionCatchDlg", 0, "e", "err", "catch (err) {"},
        {"// a note", "", "", "CActionCommentDlg", 0, " a note", " changed", "// changed"},
        {"clip.duplicateMovieClip(\"copy\", 1);", "", "", "CActionDuplicateSpriteDlg", 1, "copy", "twin",
         "clip.duplicateMovieClip(\"twin\", 1);"},
        {"else if (b == 2) {", "if (a) {\n}", "}", "CActionElseDlg", 0, "b == 2", "c", "else if (c) {"},
        {"for (i = 0; i < 10; i++) {", "", "}", "CActionForDlg", 1, "i < 10", "i < 5",
         "for (i = 0; i < 5; i++) {"},
        {"fscommand(\"quit\");", "", "", "CActionFSCommandDlg", 0, "quit", "fullscreen",
         "fscommand(\"fullscreen\");"},
        {"gotoAndPlay(5);", "", "", "CActionGotoFrameDlg", 2, "5", "7", "gotoAndPlay(7);"},
        {"getURL(\"x.html\");", "", "", "CActionGotoURLDlg", 0, "x.html", "y.html", "getURL(\"y.html\");"},
        {"if (a > 1) {", "", "}", "CActionIfDlg", 0, "a > 1", "b", "if (b) {"},
        {"if (_droptarget==_root.bin._target) {", "", "}", "CActionIfDroppedOnDlg", 0, "_root.bin",
         "_root.can", "if (_droptarget==_root.can._target) {"},
        {"if (frameLoaded(10)) {", "", "}", "CActionIfFrameLoadedDlg", 2, "10", "12",
         "if (frameLoaded(12)) {"},
        {"if (isNearThis(50)) {", "", "}", "CActionIfNearDlg", 2, "50", "60", "if (isNearThis(60)) {"},
        {"if (chance(25)) {", "", "}", "CActionIfRandomDlg", 0, "25", "50", "if (chance(50)) {"},
        {"javascript(\"alert(1)\");", "", "", "CActionJavascriptDlg", 0, "alert(1)", "alert(2)",
         "javascript(\"alert(2)\");"},
        {"setLabel(\"start\");", "", "", "CActionLabelDlg", 0, "start", "end", "setLabel(\"end\");"},
        {"loadMovieNum(\"a.swf\",1);", "", "", "CActionLoadMovieDlg", 0, "a.swf", "b.swf",
         "loadMovieNum(\"b.swf\",1);"},
        {"mailTo(\"a@b.c\", \"\", subject, \"hi\");", "", "", "CActionMailtoDlg", 2, "subject", "topic",
         "mailTo(\"a@b.c\", \"\", topic, \"hi\");"},
        {"play();", "", "", "CActionSetTargetDlgSpritesOnly", 0, "", "clip", "clip.play();"},
        {"stop();", "", "", "CActionSetTargetDlgSpritesOnly", 0, "", "clip", "clip.stop();"},
        {"playSound(\"boom\");", "", "", "CActionPlaySoundDlg", 0, "boom", "bang", "playSound(\"bang\");"},
        {"preloadContent();", "", "", "CActionPreloadContentDlg", -1, "", "", "preloadContent();"},
        {"_root.a.removeMovieClip();", "", "", "CActionSetTargetDlg", 0, "_root.a", "_root.b",
         "_root.b.removeMovieClip();"},
        {"tellTarget (_root.menu) {", "", "}", "CActionSetTargetDlg", 0, "_root.menu", "_root.bar",
         "tellTarget (_root.bar) {"},
        {"return n * 2;", "", "", "CActionReturnDlg", 0, "n * 2", "0", "return 0;", "function f () {"},
        {"startDrag(_target, true);", "", "", "CActionStartDragDlg", 0, "_target", "clip",
         "clip.startDrag(true);"},
        {"switch (key) {", "", "}", "CActionSwitchDlg", 0, "key", "code", "switch (code) {"},
        {"throw new Error(msg);", "", "", "CActionThrowDlg", 0, "new Error(msg)", "e", "throw e;"},
        {"trace(x);", "", "", "CActionTraceDlg", 0, "x", "y", "trace(y);"},
        {"unloadMovieNum(2);", "", "", "CActionUnloadMovieDlg", 0, "2", "3", "unloadMovieNum(3);"},
        {"while (n > 0) {", "", "}", "CActionWhileDlg", 0, "n > 0", "k < 3", "while (k < 3) {"},
        {"with (_root.clip) {", "", "}", "CActionWithDlg", 0, "_root.clip", "other", "with (other) {"},
        {"import a.b.C", "", "", "CActionImportDlg", 0, "a.b.C", "a.b.D", "import a.b.D"},
        {"include \"lib.as\"", "", "", "CActionIncludeDlg", 0, "lib.as", "other.as", "include \"other.as\""},
        {"function get size () : Number {", "", "    return 1;\n}", "CActionMethodDlg", 0, "size", "area",
         "function get area () : Number {", "class Shape {", false},
        // Kinds without a page (the box column: what the assist line names).
        {"x + f(1);", "", "", "", -1, "", "", "x + f(1);"},
        {"wait(3);", "", "", "", -1, "Wait", "", "wait(3);"},
    };
    for (const SSimplifiedCase& c : cases)
    {
        SCOPED_TRACE(c.pszLine);
        const QString strLine = QString::fromUtf8(c.pszLine);
        const QString strHead = QString::fromUtf8(c.pszHeader) + u'\n' + IndentedLines(c.pszBefore);
        const QString strTail = IndentedLines(c.pszAfter) + QStringLiteral("}\n");
        const QString strOld = strHead + QStringLiteral("    ") + strLine + u'\n' + strTail;
        ShowScript(strOld);
        ASSERT_TRUE(m_pScene->IsScriptValid()) << m_pScene->GetScriptErrorText().toStdString();
        const int nLineAt = int(strHead.size());
        m_pPage->GetEditor()->SetCaret(nLineAt + 5);
        m_pPage->UpdateAssistant();
        CActionSubDlg* pPage = m_pPage->GetAssistantPage();
        if (!*c.pszPage)
        {
            EXPECT_EQ(pPage, nullptr);
            EXPECT_TRUE(m_pPage->GetAssistLine().contains(QString::fromUtf8(c.pszBox)));
            continue;
        }
        EXPECT_FALSE(m_pPage->GetAssistLine().trimmed().isEmpty());
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->objectName(), QString::fromUtf8(c.pszPage));
        // The statement over whole lines; its construct from the blanks before it to the end of its line
        // or of its block.
        ScriptEditCtrl* pEditor = m_pPage->GetEditor();
        int nStart = 0, nEnd = 0;
        pEditor->GetStatementRange(nStart, nEnd);
        EXPECT_EQ(pEditor->IsStatementRangeWholeLines(), c.bPlaced);
        EXPECT_TRUE(strLine.startsWith(strOld.mid(nStart, nEnd - nStart)))
            << strOld.mid(nStart, nEnd - nStart).toStdString();
        pEditor->GetSecondaryRange(nStart, nEnd);
        const QString strConstruct = strOld.mid(nStart, nEnd - nStart);
        if (c.bPlaced)
        {
            EXPECT_EQ(nStart, nLineAt);
            EXPECT_TRUE(strConstruct.startsWith(QStringLiteral("    ") + strLine))
                << strConstruct.toStdString();
            EXPECT_TRUE(strConstruct.endsWith(u'\n')) << strConstruct.toStdString();
        }
        // Applying the page unchanged leaves the script as it was.
        EXPECT_FALSE(pPage->Apply(1));
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strOld.toStdString());
        if (c.nBox < 0)
        {
            continue;
        }
        // The page's text boxes: script boxes, and the comment's one-line box.
        QList<QWidget*> aBoxes;
        for (QWidget* pChild : pPage->findChildren<QWidget*>())
        {
            if (qobject_cast<CActionScriptBox*>(pChild) || qobject_cast<QLineEdit*>(pChild))
            {
                aBoxes.push_back(pChild);
            }
        }
        ASSERT_LT(c.nBox, aBoxes.size());
        QWidget* pBox = aBoxes[c.nBox];
        auto* pScriptBox = qobject_cast<CActionScriptBox*>(pBox);
        auto* pLineBox = qobject_cast<QLineEdit*>(pBox);
        EXPECT_EQ(pScriptBox ? pScriptBox->text() : pLineBox->text(), QString::fromUtf8(c.pszBox));
        const bool bUndo = m_app.CanUndo();
        pBox->setFocus();
        pScriptBox ? pScriptBox->selectAll() : pLineBox->selectAll();
        QTest::keyClicks(pBox, QString::fromUtf8(c.pszTyped));
        QTest::keyClick(pBox, Qt::Key_Return);
        const QString strNew =
            strHead + QStringLiteral("    ") + QString::fromUtf8(c.pszResult) + u'\n' + strTail;
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strNew.toStdString());
        EXPECT_EQ(pEditor->text(), strNew);
        EXPECT_TRUE(pEditor->isReadOnly());
        // One step of the movie's history.
        ASSERT_TRUE(m_app.CanUndo());
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strOld.toStdString());
        EXPECT_EQ(m_app.CanUndo(), bUndo);
    }
}

// With simplified scripting a field that would break the script is refused with one message; the
// script and the view stay as they were and the page shows the statement as it still stands.
TEST_F(ActionPageTest, SimplifiedScriptingRefusesAStatementThatBreaksTheScript)
{
    SetSimplified();
    const QString strOld = QStringLiteral("onFrame (1) {\n    score = 10;\n    stop();\n}\n");
    ShowScript(strOld);
    CaretAt(QStringLiteral("score"));
    ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
    ASSERT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CActionAssignDlg"));
    bztest::CRecordingMessageService messages;
    ChangeFirstBox(QStringLiteral("my score"));
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].startsWith(
        QStringLiteral("This action would result in script containing errors.\n\nThe error was \"")));
    EXPECT_EQ(m_pScene->GetScriptText(), strOld);
    EXPECT_EQ(m_pPage->GetEditor()->text(), strOld);
    QApplication::processEvents();
    ASSERT_NE(m_pPage->GetCaretInfo().GetStatement(), nullptr);
    EXPECT_EQ(m_pPage->GetCaretInfo().GetStatement()->GetText(), QStringLiteral("score = 10;"));
    // A sound name goes through.
    ChangeFirstBox(QStringLiteral("points"));
    EXPECT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    points = 10;\n    stop();\n}\n"));
}

// In the statement view a click on a statement's line (the view has no caret to move by keys) brings up
// that statement's page shortly after.
TEST_F(ActionPageTest, SimplifiedScriptingFollowsAClickIntoAStatement)
{
    SetSimplified();
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n    gotoAndPlay(5);\n}\n"));
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    const int nAt = pEditor->ToBytePos(int(pEditor->text().indexOf(QStringLiteral("gotoAndPlay"))) + 3);
    const QPoint point(
        int(pEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(nAt))),
        int(pEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(nAt))) + 2);
    QTest::mouseClick(pEditor->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_TRUE(QTest::qWaitFor(
        [&]
        {
            return m_pPage->GetAssistantPage() &&
                   m_pPage->GetAssistantPage()->objectName() == QStringLiteral("CActionGotoFrameDlg");
        },
        5000));
    int nStart = 0, nEnd = 0;
    pEditor->GetStatementRange(nStart, nEnd);
    EXPECT_EQ(pEditor->text().mid(nStart, nEnd - nStart), QStringLiteral("gotoAndPlay(5)"));
}

// The statement view's toolbar: the line-number toggle and the delete button stand in place of the
// assistant and error toggles, and the title follows the setting as soon as it is saved.
TEST_F(ActionPageTest, TheStatementViewHasItsOwnToolbarAndTitle)
{
    EXPECT_EQ(m_pPage->windowTitle(), QStringLiteral("Script"));
    EXPECT_FALSE(m_pPage->GetAssistantToggle()->isHidden());
    EXPECT_FALSE(m_pPage->GetErrorToggle()->isHidden());
    EXPECT_TRUE(m_pPage->GetLineNumberToggle()->isHidden());
    EXPECT_TRUE(m_pPage->GetDeleteButton()->isHidden());
    SetSimplified();
    EXPECT_EQ(m_pPage->windowTitle(), QStringLiteral("Actions"));
    EXPECT_TRUE(m_pPage->GetAssistantToggle()->isHidden());
    EXPECT_TRUE(m_pPage->GetErrorToggle()->isHidden());
    EXPECT_FALSE(m_pPage->GetLineNumberToggle()->isHidden());
    EXPECT_FALSE(m_pPage->GetDeleteButton()->isHidden());
    EXPECT_TRUE(m_pPage->IsAssistantShown());

    // The line-number toggle switches the shared setting and shows its state.
    const bool bNumbers = ScriptEditorSettings::Shared().bLineNumbers;
    EXPECT_EQ(m_pPage->GetLineNumberToggle()->isChecked(), bNumbers);
    QTest::mouseClick(m_pPage->GetLineNumberToggle(), Qt::LeftButton);
    EXPECT_EQ(ScriptEditorSettings::Shared().bLineNumbers, !bNumbers);
    EXPECT_EQ(m_pPage->GetLineNumberToggle()->isChecked(), !bNumbers);

    Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("SimpScript"), 0);
    ScriptEditorSettings::Shared().Load();
    ScriptEditorSettings::Shared().Save();
    EXPECT_EQ(m_pPage->windowTitle(), QStringLiteral("Script"));
    EXPECT_FALSE(m_pPage->GetAssistantToggle()->isHidden());
    EXPECT_TRUE(m_pPage->GetDeleteButton()->isHidden());
}

// Delete in the statement view takes the statement at the caret with its block and its line, or the
// whole event on its header, as one step of the movie's history; the Delete key does the same.
TEST_F(ActionPageTest, DeleteRemovesTheStatementOrEventAtTheCaretAsOneUndoStep)
{
    SetSimplified();
    // The scripts are in the statement view's layout already, so that Undo gives them back as they are.
    const QString strOne = QStringLiteral("onFrame (1) {\n    stop();\n    play();\n}");
    const QString strBlock =
        QStringLiteral("onFrame (1) {\n    if (a == 1) {\n        stop();\n    }\n    play();\n}");
    const QString strTwo = QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    play();\n}");
    struct
    {
        const QString& strScript;
        const char* pszCaretAt;
        bool bKey;
        const char* pszResult;
    } const cases[] = {
        {strOne, "play", false, "onFrame (1) {\n    stop();\n}"},
        {strOne, "stop", true, "onFrame (1) {\n    play();\n}"},
        {strBlock, "if", false, "onFrame (1) {\n    play();\n}"},
        {strBlock, "stop", false, "onFrame (1) {\n    if (a == 1) {\n    }\n    play();\n}"},
        {strTwo, "onFrame (2", false, "onFrame (1) {\n    stop();\n}\n"},
        {strTwo, "onFrame (1", false, "onFrame (2) {\n    play();\n}"},
    };
    // A whole event goes through the main window's question.
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = IDOK;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCaretAt);
        ShowScript(c.strScript);
        m_pScene->ConvertToSimplifiedLayout(0);
        m_pPage->UpdateFromSelection();
        ASSERT_EQ(m_pScene->GetScriptText().toStdString(), c.strScript.toStdString());
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        EXPECT_TRUE(m_pPage->GetDeleteButton()->isEnabled());
        if (c.bKey)
        {
            QTest::keyClick(m_pPage->GetEditor(), Qt::Key_Delete);
        }
        else
        {
            QTest::mouseClick(m_pPage->GetDeleteButton(), Qt::LeftButton);
        }
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.pszResult);
        EXPECT_EQ(m_pPage->GetEditor()->text().toStdString(), c.pszResult);
        ASSERT_TRUE(m_app.CanUndo());
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strScript.toStdString());
    }
    // Nothing to delete in an empty script.
    ShowScript(QString());
    EXPECT_FALSE(m_pPage->GetDeleteButton()->isEnabled());
    EXPECT_FALSE(m_pPage->DeleteAtCaret());
}

namespace
{
QStringList MenuTexts(QMenu* pMenu)
{
    QStringList a;
    for (QAction* p : pMenu->actions())
    {
        if (!p->isSeparator())
        {
            a << p->text();
        }
    }
    return a;
}

QAction* FindItem(QMenu* pMenu, int nCommand)
{
    for (QAction* p : pMenu->actions())
    {
        if (QMenu* pSub = p->menu())
        {
            if (QAction* pFound = FindItem(pSub, nCommand))
            {
                return pFound;
            }
        }
        else if (p->data().toInt() == nCommand)
        {
            return p;
        }
    }
    return nullptr;
}
} // namespace

// The add button follows the caret in the statement view: actions inside an event, events after its
// closing brace or in an empty script; the action menu has a short form, switched by its "Show
// Advanced Actions" item and kept in the profile. Outside the statement view it offers the whole
// script menu, statements and events.
TEST_F(ActionPageTest, TheAddButtonOffersActionsOrEventsForTheCaret)
{
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    CaretAt(QStringLiteral("stop"));
    m_pPage->UpdateAddMenu();
    EXPECT_EQ(m_pPage->GetAddButton()->text(), QStringLiteral("Add Script"));
    ASSERT_NE(FindItem(m_pPage->GetAddMenu(), 35136), nullptr);
    ASSERT_NE(FindItem(m_pPage->GetAddMenu(), 35605), nullptr);
    EXPECT_TRUE(FindItem(m_pPage->GetAddMenu(), 35304)->isEnabled());

    SetSimplified();
    QApplication::processEvents();
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}"));
    m_pScene->ConvertToSimplifiedLayout(0);
    m_pPage->UpdateFromSelection();
    CaretAt(QStringLiteral("stop"));
    m_pPage->UpdateAddMenu();
    EXPECT_EQ(m_pPage->GetAddMode(), int(CActionPage::ADD_ACTION));
    EXPECT_EQ(m_pPage->GetAddButton()->text(), QStringLiteral("Add Action"));
    QAction* pAdvanced = FindItem(m_pPage->GetAddMenu(), 33702);
    ASSERT_NE(pAdvanced, nullptr);
    EXPECT_TRUE(pAdvanced->isChecked());
    const qsizetype nFull = m_pPage->GetAddMenu()->actions().size();
    // Each statement once, under its command's own name (the frame jumps share a class, not a name).
    const auto expectEachOnce = [this]
    {
        const QStringList aTexts = MenuTexts(m_pPage->GetAddMenu());
        for (const QString& str : aTexts)
        {
            EXPECT_EQ(aTexts.count(str), str.isEmpty() ? aTexts.count(QString()) : 1) << str.toStdString();
        }
        EXPECT_EQ(FindItem(m_pPage->GetAddMenu(), 35117)->text(), QStringLiteral("Goto Frame Label"));
        EXPECT_EQ(FindItem(m_pPage->GetAddMenu(), 35116)->text(),
                  QStringLiteral("Goto Frame Number And Stop"));
    };
    expectEachOnce();
    pAdvanced->trigger();
    expectEachOnce();
    EXPECT_EQ(Profile::GetInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("shMenu"), 0), 1);
    pAdvanced = FindItem(m_pPage->GetAddMenu(), 33702);
    ASSERT_NE(pAdvanced, nullptr);
    EXPECT_FALSE(pAdvanced->isChecked());
    EXPECT_LT(m_pPage->GetAddMenu()->actions().size(), nFull);
    ASSERT_NE(FindItem(m_pPage->GetAddMenu(), 35136), nullptr);
    EXPECT_EQ(FindItem(m_pPage->GetAddMenu(), 35166), nullptr);
    pAdvanced->trigger();
    EXPECT_EQ(m_pPage->GetAddMenu()->actions().size(), nFull);

    // On the event's closing brace: the event menu, greyed where the scene cannot take the event.
    CaretAt(QStringLiteral("}"), 0);
    m_pPage->UpdateAddMenu();
    EXPECT_EQ(m_pPage->GetAddButton()->text(), QStringLiteral("Add Event"));
    EXPECT_EQ(MenuTexts(m_pPage->GetAddMenu()).join(u'|'),
              QStringLiteral("On Frame Number|On Every Frame|On Loading this Object|On a Mouse Event|"
                             "On a Keystroke|On Text Changing|Define a Function|Define a Class"));
    EXPECT_FALSE(FindItem(m_pPage->GetAddMenu(), 35308)->isEnabled());
    QAction* pEveryFrame = FindItem(m_pPage->GetAddMenu(), 35304);
    ASSERT_TRUE(pEveryFrame->isEnabled());
    const QString strOld = m_pScene->GetScriptText();
    pEveryFrame->trigger();
    EXPECT_TRUE(m_pScene->GetScriptText().startsWith(strOld));
    EXPECT_TRUE(m_pScene->GetScriptText().contains(QStringLiteral("onSelfEvent (enterFrame)")))
        << m_pScene->GetScriptText().toStdString();
    EXPECT_EQ(m_pPage->GetEditor()->text(), m_pScene->GetScriptText());
    // The caret stands on the new header: actions go into it next.
    EXPECT_EQ(m_pPage->GetAddMode(), int(CActionPage::ADD_ACTION));
    m_app.Undo();
    EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strOld.toStdString());

    // An empty script takes events.
    ShowScript(QString());
    EXPECT_EQ(m_pPage->GetAddButton()->text(), QStringLiteral("Add Event"));
}

// Outside the statement view the Add Script menu lists every statement once under its command's own
// name: the frame and scene jumps, which share one statement kind, each with a name of its own.
// In the statement view a new statement with a value to fill in keeps the script free of errors, so
// that its page opens with the box for that value.
TEST_F(ActionPageTest, SimplifiedScriptingAddsAStatementWhosePageOpens)
{
    SetSimplified();
    struct
    {
        int nCommand;
        const char* pszLine;
        const char* pszPage;
    } const cases[] = {
        {35154, "    trace(`expression`);\n", "CActionTraceDlg"},
        {35120, "    if (`condition`) {\n    }\n", "CActionIfDlg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPage);
        ShowLaidOut(QStringLiteral("onFrame (1) {\n    stop();\n}"));
        CaretAt(QStringLiteral("stop"));
        m_pPage->UpdateAddMenu();
        QAction* pItem = FindItem(m_pPage->GetAddMenu(), c.nCommand);
        ASSERT_NE(pItem, nullptr);
        pItem->trigger();
        QApplication::processEvents();
        EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    stop();\n") +
                                                 QString::fromUtf8(c.pszLine) + QStringLiteral("}"));
        EXPECT_TRUE(m_pScene->CheckScript());
        ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
        EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QString::fromUtf8(c.pszPage));
    }
    // A statement the view shows over several lines is followed, not split.
    ShowLaidOut(QStringLiteral("onFrame (1) {\n    n = 3 +\n    4;\n    stop();\n}"));
    CaretAt(QStringLiteral("n = 3"));
    m_pPage->UpdateAddMenu();
    QAction* pTrace = FindItem(m_pPage->GetAddMenu(), 35154);
    ASSERT_NE(pTrace, nullptr);
    pTrace->trigger();
    QApplication::processEvents();
    EXPECT_EQ(m_pScene->GetScriptText().toStdString(),
              "onFrame (1) {\n    n = 3 +\n    4;\n    trace(`expression`);\n    stop();\n}");
    EXPECT_TRUE(m_pScene->CheckScript());
}

TEST_F(ActionPageTest, TheAddScriptMenuNamesEveryStatementOnce)
{
    ShowScript(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    CaretAt(QStringLiteral("stop"));
    m_pPage->UpdateAddMenu();
    ASSERT_EQ(m_pPage->GetAddButton()->text(), QStringLiteral("Add Script"));
    QStringList aNames;
    for (QAction* p : m_pPage->GetAddMenu()->actions())
    {
        if (IsInsertStatementCommand(p->data().toInt()))
        {
            EXPECT_FALSE(p->text().isEmpty()) << "command " << p->data().toInt() << " has no name";
            aNames.append(p->text());
        }
    }
    for (const QString& str : aNames)
    {
        EXPECT_EQ(aNames.count(str), 1) << str.toStdString();
    }
    const struct
    {
        int nCommand;
        const char* pszName;
    } cases[] = {
        {35115, "Goto Frame Number"}, {35116, "Goto Frame Number And Stop"},
        {35132, "Next Frame"},        {35133, "Next Frame And Stop"},
        {35134, "Next Scene"},        {35135, "Next Scene And Stop"},
        {35139, "Previous Frame"},    {35140, "Previous Frame And Stop"},
        {35141, "Previous Scene"},    {35142, "Previous Scene And Stop"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        QAction* pItem = FindItem(m_pPage->GetAddMenu(), c.nCommand);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->text().toStdString(), c.pszName);
        EXPECT_FALSE(pItem->statusTip().isEmpty());
    }
}

// A statement chosen where the caret stands in no handler (an empty frame script, or below the last
// handler) goes into the frame's handler, made for it when the frame has none, as one undo step; the
// panel shows the statement with its page.
TEST_F(ActionPageTest, TheAddMenuPutsAStatementOutsideEveryHandlerIntoTheFrameHandler)
{
    struct
    {
        const char* pszName;
        const char* pszOld;
        const char* pszResult;
    } const cases[] = {
        {"empty script", "", "onFrame (1) {\n    trace(`expression`);\n}\n"},
        {"below a handler", "onFrame (1) {\n    stop();\n}\n",
         "onFrame (1) {\n    stop();\n    trace(`expression`);\n}\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const QString strOld = QString::fromUtf8(c.pszOld);
        ShowScript(strOld);
        m_pPage->GetEditor()->SetCaret(int(strOld.size()));
        m_pPage->UpdateAssistant();
        m_pPage->UpdateAddMenu();
        EXPECT_EQ(m_pPage->GetAddButton()->text(), QStringLiteral("Add Script"));
        QAction* pTrace = FindItem(m_pPage->GetAddMenu(), 35154);
        ASSERT_NE(pTrace, nullptr);
        ASSERT_TRUE(pTrace->isEnabled());
        pTrace->trigger();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.pszResult);
        EXPECT_EQ(m_pPage->GetEditor()->text(), m_pScene->GetScriptText());
        ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
        EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CActionTraceDlg"));
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strOld.toStdString());
    }
}

namespace
{
QString ClipboardScript()
{
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    return pData ? QString::fromUtf8(pData->data(ClipboardMimeType(IDS_CLIPBOARD_ACTION))) : QString();
}

void PutScriptOnClipboard(const QString& strText)
{
    auto* pData = new QMimeData;
    pData->setData(ClipboardMimeType(IDS_CLIPBOARD_ACTION), strText.toUtf8());
    QApplication::clipboard()->setMimeData(pData);
}
} // namespace

// Cut, copy and paste of whole statements in the statement view: the script after the command, the
// clipboard, and one step of the movie's history that Undo takes back and Redo brings again. Paste
// puts the statement on the line after the caret's statement (or first in the body on a header) with
// that line's indentation; where statements share a line, with one blank on each side.
TEST_F(ActionPageTest, StatementCommandsEditTheScriptAsOneUndoStep)
{
    SetSimplified();
    const QString strOne = QStringLiteral("onFrame (1) {\n    stop();\n    play();\n}");
    const QString strBlock =
        QStringLiteral("onFrame (1) {\n    if (a == 1) {\n        stop();\n    }\n    play();\n}");
    struct
    {
        const QString& strScript;
        const char* pszCaretAt;
        int nCommand;
        const char* pszClipboard; // the statement text on the clipboard before (paste) or after
        const char* pszResult;    // the script afterwards; null: unchanged
    } const cases[] = {
        {strOne, "play", CActionPage::CMD_CUT, "play();", "onFrame (1) {\n    stop();\n}"},
        {strOne, "stop", CActionPage::CMD_COPY, "stop();", nullptr},
        {strBlock, "if", CActionPage::CMD_CUT, "if (a == 1) {\n        stop();\n    }",
         "onFrame (1) {\n    play();\n}"},
        {strBlock, "if", CActionPage::CMD_COPY, "if (a == 1) {\n        stop();\n    }", nullptr},
        {strOne, "stop", CActionPage::CMD_PASTE, "trace(\"x\");",
         "onFrame (1) {\n    stop();\n    trace(\"x\");\n    play();\n}"},
        {strOne, "onFrame", CActionPage::CMD_PASTE, "trace(\"x\");",
         "onFrame (1) {\n    trace(\"x\");\n    stop();\n    play();\n}"},
        {strBlock, "if", CActionPage::CMD_PASTE, "gotoAndPlay(2);",
         "onFrame (1) {\n    if (a == 1) {\n        stop();\n    }\n    gotoAndPlay(2);\n    play();\n}"},
        {strBlock, "stop", CActionPage::CMD_PASTE, "if (b) {\n    play();\n}",
         "onFrame (1) {\n    if (a == 1) {\n        stop();\n        if (b) {\n            play();\n        "
         "}\n"
         "    }\n    play();\n}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszCaretAt) + " " + std::to_string(c.nCommand) + " " + c.pszClipboard);
        ShowLaidOut(c.strScript);
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        if (c.nCommand == CActionPage::CMD_PASTE)
        {
            PutScriptOnClipboard(QString::fromUtf8(c.pszClipboard));
        }
        else
        {
            QApplication::clipboard()->clear();
        }
        const bool bUndo = m_app.CanUndo();
        ASSERT_TRUE(m_pPage->IsStatementCommandEnabled(c.nCommand));
        const bool bDone = c.nCommand == CActionPage::CMD_CUT    ? m_pPage->CutAtCaret()
                           : c.nCommand == CActionPage::CMD_COPY ? m_pPage->CopyAtCaret()
                                                                 : m_pPage->PasteAtCaret();
        EXPECT_TRUE(bDone);
        EXPECT_EQ(ClipboardScript().toStdString(), c.pszClipboard);
        if (!c.pszResult)
        {
            // A copy leaves the script and the history as they were.
            EXPECT_EQ(m_pScene->GetScriptText(), c.strScript);
            EXPECT_EQ(m_app.CanUndo(), bUndo);
            continue;
        }
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.pszResult);
        EXPECT_EQ(m_pPage->GetEditor()->text().toStdString(), c.pszResult);
        ASSERT_TRUE(m_app.CanUndo());
        EXPECT_EQ(m_app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Event script for Scene1"));
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strScript.toStdString());
        ASSERT_TRUE(m_app.CanRedo());
        m_app.Redo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.pszResult);
    }
    // In the free editor, between statements that share a line: one blank on each side.
    Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("SimpScript"), 0);
    ScriptEditorSettings::Shared().Load();
    ScriptEditorSettings::Shared().Save();
    const QString strShared = QStringLiteral("onFrame (1) {\n    stop(); play();\n}\n");
    ShowScript(strShared);
    CaretAt(QStringLiteral("stop"));
    PutScriptOnClipboard(QStringLiteral("x = 1;"));
    EXPECT_TRUE(m_pPage->PasteAtCaret());
    EXPECT_EQ(m_pScene->GetScriptText().toStdString(), "onFrame (1) {\n    stop(); x = 1; play();\n}\n");
    m_app.Undo();
    EXPECT_EQ(m_pScene->GetScriptText(), strShared);
}

// Pastes that cannot act change nothing and leave the history alone: statements pasted outside an
// event's body, and a statement that would break the script (refused with the parser's message).
TEST_F(ActionPageTest, StatementCommandsRefuseWhatTheScriptCannotTake)
{
    SetSimplified();
    const QString strOne = QStringLiteral("onFrame (1) {\n    stop();\n}");
    ShowLaidOut(strOne);
    bztest::CRecordingMessageService messages;
    PutScriptOnClipboard(QStringLiteral("play();"));
    CaretAt(QStringLiteral("}"), 0);
    EXPECT_FALSE(m_pPage->IsStatementCommandEnabled(CActionPage::CMD_PASTE));
    EXPECT_TRUE(m_pPage->GetEditor()->IsPasteBlocked());
    EXPECT_FALSE(m_pPage->PasteAtCaret());
    EXPECT_EQ(m_pScene->GetScriptText(), strOne);

    PutScriptOnClipboard(QStringLiteral("x = ;"));
    CaretAt(QStringLiteral("stop"));
    EXPECT_TRUE(m_pPage->IsStatementCommandEnabled(CActionPage::CMD_PASTE));
    EXPECT_FALSE(m_pPage->GetEditor()->IsPasteBlocked());
    EXPECT_FALSE(m_pPage->PasteAtCaret());
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].startsWith(
        QStringLiteral("This action would result in script containing errors.\n\nThe error was \"")));
    EXPECT_EQ(m_pScene->GetScriptText(), strOne);
    EXPECT_EQ(m_pPage->GetEditor()->text(), strOne);
    EXPECT_FALSE(m_app.CanUndo());
}

// On an event's header the commands take the whole event: copy puts it on the clipboard as copied
// events, cut also takes it out of the script as one undo step, and paste hands copied events to the
// main window's "Paste Script", which puts them into the script.
TEST_F(ActionPageTest, EventCommandsCopyCutAndPasteWholeEvents)
{
    SetSimplified();
    const QString strTwo = QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    play();\n}");
    ShowLaidOut(strTwo);
    QApplication::clipboard()->clear();
    CaretAt(QStringLiteral("onFrame (2"));
    EXPECT_TRUE(m_pPage->IsStatementCommandEnabled(CActionPage::CMD_COPY));
    EXPECT_TRUE(m_pPage->CopyAtCaret());
    EXPECT_TRUE(ClipboardHoldsEvents());
    EXPECT_EQ(m_pScene->GetScriptText(), strTwo);
    EXPECT_FALSE(m_app.CanUndo());

    // Pasted into the first event: the second one comes again, as one step.
    CaretAt(QStringLiteral("stop"));
    EXPECT_TRUE(m_pPage->IsStatementCommandEnabled(CActionPage::CMD_PASTE));
    EXPECT_TRUE(m_pPage->PasteAtCaret());
    EXPECT_EQ(m_pScene->GetScriptText().count(QStringLiteral("onFrame (2) {\n    play();\n}")), 2)
        << m_pScene->GetScriptText().toStdString();
    EXPECT_EQ(m_pPage->GetEditor()->text(), m_pScene->GetScriptText());
    ASSERT_TRUE(m_app.CanUndo());
    m_app.Undo();
    EXPECT_EQ(m_pScene->GetScriptText(), strTwo);
    m_pPage->UpdateFromSelection();

    // Cut of the first event, once the main window's question is answered.
    QApplication::clipboard()->clear();
    CaretAt(QStringLiteral("onFrame (1"));
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = IDOK;
    EXPECT_TRUE(m_pPage->CutAtCaret());
    EXPECT_EQ(messages.m_aMessages.size(), 1U);
    EXPECT_TRUE(ClipboardHoldsEvents());
    EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("onFrame (2) {\n    play();\n}"));
    m_app.Undo();
    EXPECT_EQ(m_pScene->GetScriptText(), strTwo);
}

// Delete and Cut in the editor: on a statement, or on what Shift gathered of statements, the panel
// takes the text out itself; on a whole event (its header, its closing brace, or the events Shift gathered)
// the main window's "Delete event" and "Cut event" do it, after their question. A read-only script changes
// not at all, and in the free editor a selection is plain text. The keys go to the window, as typed.
TEST_F(ActionPageTest, DeleteAndCutOfAWholeEventAskTheMainWindow)
{
    const QString strFirst = QStringLiteral("onFrame (1) {\n    stop();\n    play();\n}");
    const QString strSecond = QStringLiteral("onFrame (2) {\n    gotoAndPlay(1);\n}");
    const QString strScript = strFirst + u'\n' + strSecond;
    enum EClipboard
    {
        kNone,
        kStatements,
        kEvents
    };
    const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier, kPlain = {};
    const struct
    {
        const char* name;
        const char* pszCaretAt;
        int nCaretOffset;
        bool bGather;   // Shift+Down before the key
        bool bReadonly; // the scene's script is read-only
        bool bFree;     // the free editor, with the caret's word selected
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int nAnswer;
        size_t nBoxes;
        EClipboard clipboard;
        QString strLeft;
    } cases[] = {
        {"Delete in a body", "stop", 1, false, false, false, Qt::Key_Delete, kPlain, IDOK, 0, kNone,
         QStringLiteral("onFrame (1) {\n    play();\n}\n") + strSecond},
        {"Ctrl+X in a body", "play", 1, false, false, false, Qt::Key_X, kCtrl, IDOK, 0, kStatements,
         QStringLiteral("onFrame (1) {\n    stop();\n}\n") + strSecond},
        {"Delete of gathered statements", "stop", 1, true, false, false, Qt::Key_Delete, kPlain, IDOK, 0,
         kNone, QStringLiteral("onFrame (1) {\n}\n") + strSecond},
        {"Delete on a header, confirmed", "onFrame (2", 1, false, false, false, Qt::Key_Delete, kPlain, IDOK,
         1, kNone, strFirst + u'\n'},
        {"Delete on a header, cancelled", "onFrame (2", 1, false, false, false, Qt::Key_Delete, kPlain,
         IDCANCEL, 1, kNone, strScript},
        {"Ctrl+X on a header, confirmed", "onFrame (1", 1, false, false, false, Qt::Key_X, kCtrl, IDOK, 1,
         kEvents, strSecond},
        {"Ctrl+X on a header, cancelled", "onFrame (1", 1, false, false, false, Qt::Key_X, kCtrl, IDCANCEL, 1,
         kEvents, strScript},
        {"Delete of gathered events", "onFrame (1", 1, true, false, false, Qt::Key_Delete, kPlain, IDOK, 1,
         kNone, QString()},
        {"Delete on an event's closing brace, confirmed", "}\nonFrame (2", 0, false, false, false,
         Qt::Key_Delete, kPlain, IDOK, 1, kNone, strSecond},
        {"Delete on the last event's closing brace, confirmed", "gotoAndPlay(1);\n}", 16, false, false, false,
         Qt::Key_Delete, kPlain, IDOK, 1, kNone, strFirst + u'\n'},
        {"Delete on an event's closing brace, cancelled", "}\nonFrame (2", 0, false, false, false,
         Qt::Key_Delete, kPlain, IDCANCEL, 1, kNone, strScript},
        {"Delete on a header of a read-only script", "onFrame (2", 1, false, true, false, Qt::Key_Delete,
         kPlain, IDOK, 0, kNone, strScript},
        {"Ctrl+X of a selection in the free editor", "stop", 0, false, false, true, Qt::Key_X, kCtrl, IDOK, 0,
         kNone, QStringLiteral("onFrame (1) {\n    ();\n    play();\n}\n") + strSecond},
    };
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("SimpScript"),
                          c.bFree ? 0 : 1);
        ScriptEditorSettings::Shared().Load();
        ScriptEditorSettings::Shared().Save();
        m_pScene->SetReadonlyScript(c.bReadonly);
        m_pScene->GetEventList().DeselectAll(false);
        if (c.bFree)
        {
            ShowScript(strScript);
        }
        else
        {
            ShowLaidOut(strScript);
        }
        m_pPage->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pPage->window()));
        pEditor->setFocus();
        QApplication::clipboard()->clear();
        CaretAt(QString::fromUtf8(c.pszCaretAt), c.nCaretOffset);
        if (c.bGather)
        {
            QTest::keyClick(m_pPage->window()->windowHandle(), Qt::Key_Down, Qt::ShiftModifier);
        }
        if (c.bFree)
        {
            const int nAt = pEditor->GetCaret();
            pEditor->SetSelection(nAt, nAt + 4);
        }
        bztest::CRecordingMessageService messages;
        messages.m_nAnswer = c.nAnswer;
        QTest::keyClick(m_pPage->window()->windowHandle(), c.key, c.mods);
        ASSERT_EQ(messages.m_aMessages.size(), c.nBoxes);
        if (c.nBoxes)
        {
            EXPECT_TRUE(messages.m_aMessages[0].startsWith(
                QStringLiteral("Do you want to delete the script for the ")))
                << messages.m_aMessages[0].toStdString();
        }
        EXPECT_EQ(ClipboardHoldsEvents(), c.clipboard == kEvents);
        if (c.clipboard == kStatements)
        {
            EXPECT_FALSE(ClipboardScript().isEmpty());
        }
        EXPECT_EQ(pEditor->text().toStdString(), c.strLeft.toStdString());
        if (!c.bFree)
        {
            EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strLeft.toStdString());
        }
        if (c.strLeft != strScript && !c.bFree)
        {
            // One step of the movie's history.
            ASSERT_TRUE(m_app.CanUndo());
            m_app.Undo();
            EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strScript.toStdString());
        }
    }
    m_pScene->SetReadonlyScript(false);
}

// Move up and down: the selected events (else the caret's) change places with their neighbour, as one
// undo step; the caret follows to the place one above (below) where its event stood. The first event
// does not go up and the last not down: the command is off there and changes nothing.
TEST_F(ActionPageTest, MoveUpAndDownReorderTheEvents)
{
    SetSimplified();
    const QString strThree = QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    "
                                            "play();\n}\nonFrame (3) {\n    gotoAndPlay(1);\n}");
    const QString strOne = QStringLiteral("onFrame (1) {\n    stop();\n}");
    const QString strTwo = QStringLiteral("onFrame (2) {\n    play();\n}");
    const QString strLast = QStringLiteral("onFrame (3) {\n    gotoAndPlay(1);\n}");
    struct
    {
        const char* pszCaretAt;
        bool bUp;
        bool bEnabled;
        QString strResult;
        const char* pszCaretEvent; // the header the caret stands on afterwards
    } const cases[] = {
        {"onFrame (2", true, true, strTwo + u'\n' + strOne + u'\n' + strLast, "onFrame (2)"},
        {"onFrame (2", false, true, strOne + u'\n' + strLast + u'\n' + strTwo, "onFrame (2)"},
        {"onFrame (3", true, true, strOne + u'\n' + strLast + u'\n' + strTwo, "onFrame (3)"},
        {"onFrame (1", false, true, strTwo + u'\n' + strOne + u'\n' + strLast, "onFrame (1)"},
        {"onFrame (1", true, false, strThree, nullptr},
        {"onFrame (3", false, false, strThree, nullptr},
        {"play", true, false, strThree, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszCaretAt) + (c.bUp ? " up" : " down"));
        ShowLaidOut(strThree);
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        const int nCommand = c.bUp ? CActionPage::CMD_MOVE_UP : CActionPage::CMD_MOVE_DOWN;
        EXPECT_EQ(m_pPage->IsStatementCommandEnabled(nCommand), c.bEnabled);
        const bool bUndo = m_app.CanUndo();
        EXPECT_EQ(m_pPage->MoveSelectedEvents(c.bUp), c.bEnabled);
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strResult.toStdString());
        EXPECT_EQ(m_pPage->GetEditor()->text(), m_pScene->GetScriptText());
        if (!c.bEnabled)
        {
            EXPECT_EQ(m_app.CanUndo(), bUndo);
            continue;
        }
        const int nCaret = m_pPage->GetEditor()->GetCaret();
        EXPECT_EQ(m_pScene->GetScriptText().mid(nCaret, 11), QString::fromUtf8(c.pszCaretEvent));
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText(), strThree);
        m_app.Redo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strResult.toStdString());
    }
    // Two selected events move together.
    ShowLaidOut(strThree);
    CaretAt(QStringLiteral("onFrame (3"));
    CEventList& list = m_pScene->GetEventList();
    list.SelectOnlyChild(list.GetChildren().GetTail());
    list.AddToSelection(list.GetChildAt(list.GetChildren().NextOf(list.GetChildren().GetHeadPosition())),
                        false);
    EXPECT_TRUE(m_pPage->MoveSelectedEvents(true));
    EXPECT_EQ(m_pScene->GetScriptText().toStdString(),
              (strTwo + u'\n' + strLast + u'\n' + strOne).toStdString());
}

// The statement view's keys carry the commands: Ctrl+C and Ctrl+X on the marked statement, Ctrl+V
// (a second one within half the double-click time is the same request and pastes nothing more).
TEST_F(ActionPageTest, TheStatementViewsKeysCarryTheCommands)
{
    SetSimplified();
    ShowLaidOut(QStringLiteral("onFrame (1) {\n    stop();\n    play();\n}"));
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    pEditor->setFocus();
    CaretAt(QStringLiteral("play"));
    QTest::keyClick(pEditor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardScript(), QStringLiteral("play();"));
    CaretAt(QStringLiteral("stop"));
    QTest::keyClick(pEditor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ClipboardScript(), QStringLiteral("stop();"));
    EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    play();\n}"));
    CaretAt(QStringLiteral("play"));
    QTest::keyClick(pEditor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(pEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    play();\n    stop();\n}"));
    // The context menu offers the same commands.
    CaretAt(QStringLiteral("stop"));
    std::unique_ptr<QMenu> pMenu(pEditor->CreateContextMenu());
    QStringList aTexts;
    for (QAction* p : pMenu->actions())
    {
        if (!p->isSeparator())
        {
            aTexts << p->text();
        }
    }
    EXPECT_TRUE(aTexts.contains(QStringLiteral("Cu&t"))) << aTexts.join(u'|').toStdString();
    EXPECT_TRUE(aTexts.contains(QStringLiteral("&Paste")));
    EXPECT_FALSE(aTexts.contains(QStringLiteral("Select &All")));
}

// The statement view's arrows move the caret from header to statement to statement, and the assistant
// follows; up and down step over the statements inside a block. With nowhere to go the caret stays.
// The event the caret goes into becomes the selected event.
TEST_F(ActionPageTest, TheStatementViewsArrowsMoveFromStatementToStatement)
{
    SetSimplified();
    const QString strScript =
        QStringLiteral("onFrame (1) {\n    if (a == 1) {\n        stop();\n    }\n    play();\n}\n"
                       "onFrame (2) {\n    stop();\n}");
    ShowLaidOut(strScript);
    struct
    {
        const char* pszFrom;
        Qt::Key key;
        const char* pszTo; // null: the caret stays
    } const cases[] = {
        {"onFrame (1", Qt::Key_Right, "if (a"},
        {"onFrame (1", Qt::Key_Down, "onFrame (2"},
        {"if (a", Qt::Key_Right, "stop();\n    }"},
        {"if (a", Qt::Key_Down, "play"},
        {"play", Qt::Key_Up, "if (a"},
        {"play", Qt::Key_Left, "stop();\n    }"},
        {"play", Qt::Key_Right, "onFrame (2"},
        {"onFrame (2", Qt::Key_Left, "play"},
        {"onFrame (1", Qt::Key_Left, nullptr},
        {"stop();\n}", Qt::Key_Right, nullptr},
    };
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszFrom) + " " + std::to_string(c.key));
        CaretAt(QString::fromUtf8(c.pszFrom));
        const int nBefore = pEditor->GetCaret();
        QTest::keyClick(pEditor, c.key);
        const int nExpected = c.pszTo ? int(strScript.indexOf(QString::fromUtf8(c.pszTo))) : nBefore;
        EXPECT_EQ(pEditor->GetCaret(), nExpected);
        EXPECT_EQ(m_pScene->GetScriptText(), strScript);
        if (c.pszTo && m_pPage->GetCaretInfo().GetStatement())
        {
            EXPECT_EQ(m_pPage->GetCaretInfo().statementStart, nExpected);
        }
    }
    // Into the second event: it is the selected one now.
    CaretAt(QStringLiteral("play"));
    QTest::keyClick(pEditor, Qt::Key_Right);
    auto* pSelected = dynamic_cast<CEventObj*>(m_pScene->GetEventList().GetFirstSelectedChild());
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(pSelected->GetHeaderPosition(), int(strScript.indexOf(QStringLiteral("onFrame (2"))));
    EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CEventAtFrameDlg"));
}

namespace
{
// The script of the Shift tests: a body with a block, and three events.
const QString kGathered =
    QStringLiteral("onFrame (1) {\n    stop();\n    if (a == 1) {\n        play();\n    }\n"
                   "    gotoAndPlay(2);\n}\nonFrame (2) {\n    stop();\n}\nonFrame (3) {\n"
                   "    play();\n}");

// The headers of the scene's selected events, in list order.
QStringList SelectedHeaders(CSymbolObj* pSymbol)
{
    QStringList a;
    CEventList& list = pSymbol->GetEventList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (pEvent && list.IsChildSelected(pEvent))
        {
            a << pEvent->GetHeaderText().trimmed().section(u' ', 0, 1);
        }
    }
    return a;
}
} // namespace

// Shift with the arrows gathers whole statements of the caret's list (a block with its statements) or
// whole events, the next one in the arrow's direction at each press; the caret stays and the gathered
// lines are marked. The events gathered become the selected events. With nothing further that way
// nothing changes.
TEST_F(ActionPageTest, ShiftArrowsGatherTheNextStatementOrEvent)
{
    SetSimplified();
    ShowLaidOut(kGathered);
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    pEditor->setFocus();
    struct
    {
        const char* pszCaretAt;
        std::vector<Qt::Key> aKeys;
        const char* pszGathered; // the marked text, trimmed; null: nothing gathered
        const char* pszEvents;   // the selected events afterwards; null: not looked at
    } const cases[] = {
        {"stop();\n    if", {Qt::Key_Down}, "stop();\n    if (a == 1) {\n        play();\n    }", nullptr},
        {"stop();\n    if",
         {Qt::Key_Down, Qt::Key_Right},
         "stop();\n    if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);",
         nullptr},
        // Nothing beyond the last statement of the body: the gathered lines stay.
        {"stop();\n    if",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         "stop();\n    if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);",
         nullptr},
        {"gotoAndPlay", {Qt::Key_Up}, "if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);", nullptr},
        {"gotoAndPlay",
         {Qt::Key_Left, Qt::Key_Left},
         "stop();\n    if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);",
         nullptr},
        // On a block's closing brace the block is what gathers.
        {" }\n    gotoAndPlay",
         {Qt::Key_Down},
         "if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);",
         nullptr},
        // The only statement of a block has nothing beside it.
        {"play();\n    }", {Qt::Key_Down}, nullptr, nullptr},
        {"play();\n    }", {Qt::Key_Up}, nullptr, nullptr},
        {"onFrame (2",
         {Qt::Key_Down},
         "onFrame (2) {\n    stop();\n}\nonFrame (3) {\n    play();\n}",
         "onFrame (2)|onFrame (3)"},
        {"onFrame (2", {Qt::Key_Up, Qt::Key_Down}, nullptr, "onFrame (1)|onFrame (2)|onFrame (3)"},
        {"onFrame (1", {Qt::Key_Left}, nullptr, "onFrame (1)"},
        {"onFrame (3", {Qt::Key_Down}, nullptr, "onFrame (3)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCaretAt);
        ShowLaidOut(kGathered);
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        const int nCaret = pEditor->GetCaret();
        int nBeforeStart = 0, nBeforeEnd = 0;
        pEditor->GetStatementRange(nBeforeStart, nBeforeEnd);
        for (Qt::Key key : c.aKeys)
        {
            QTest::keyClick(pEditor, key, Qt::ShiftModifier);
        }
        m_pPage->UpdateAssistant(); // a later look at the caret keeps what was gathered
        EXPECT_EQ(pEditor->GetCaret(), nCaret);
        EXPECT_EQ(m_pScene->GetScriptText(), kGathered);
        int nStart = 0, nEnd = 0;
        m_pPage->GetExtendedSelection(nStart, nEnd);
        if (c.pszGathered)
        {
            EXPECT_EQ(kGathered.mid(nStart, nEnd - nStart).trimmed().toStdString(), c.pszGathered);
            int nMarkStart = 0, nMarkEnd = 0;
            pEditor->GetStatementRange(nMarkStart, nMarkEnd);
            EXPECT_EQ(nMarkStart, nStart);
            EXPECT_EQ(nMarkEnd, nEnd);
        }
        else if (c.pszEvents == nullptr || QByteArray(c.pszEvents).count('|') == 0)
        {
            EXPECT_EQ(nStart, -1);
            int nMarkStart = 0, nMarkEnd = 0;
            pEditor->GetStatementRange(nMarkStart, nMarkEnd);
            EXPECT_EQ(nMarkStart, nBeforeStart);
            EXPECT_EQ(nMarkEnd, nBeforeEnd);
        }
        if (c.pszEvents)
        {
            EXPECT_EQ(SelectedHeaders(m_pScene).join(u'|').toStdString(), c.pszEvents);
        }
    }
    // A move of the caret lets go of what was gathered: the next statement alone is marked.
    ShowLaidOut(kGathered);
    CaretAt(QStringLiteral("stop();\n    if"));
    QTest::keyClick(pEditor, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(pEditor, Qt::Key_Down);
    int nStart = 0, nEnd = 0;
    m_pPage->GetExtendedSelection(nStart, nEnd);
    EXPECT_EQ(nStart, -1);
    pEditor->GetStatementRange(nStart, nEnd);
    EXPECT_EQ(kGathered.mid(nStart, nEnd - nStart).trimmed().toStdString(), "if (a == 1)");
}

// Delete, cut, copy and the moves of events act on everything Shift gathered, as one undo step.
TEST_F(ActionPageTest, TheCommandsActOnWhatShiftGathered)
{
    SetSimplified();
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    struct
    {
        const char* pszCaretAt;
        Qt::Key shiftKey;
        std::function<void()> fnCommand;
        const char* pszClipboard; // the statements on the clipboard afterwards; null: none
        QString strResult;        // the script afterwards
    } const cases[] = {
        {"stop();\n    if", Qt::Key_Down, [&] { QTest::keyClick(pEditor, Qt::Key_Delete); }, nullptr,
         QStringLiteral(
             "onFrame (1) {\n    gotoAndPlay(2);\n}\nonFrame (2) {\n    stop();\n}\nonFrame (3) {\n"
             "    play();\n}")},
        {"gotoAndPlay", Qt::Key_Up, [&] { QTest::keyClick(pEditor, Qt::Key_X, Qt::ControlModifier); },
         "if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);",
         QStringLiteral(
             "onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    stop();\n}\nonFrame (3) {\n    play();\n}")},
        {"stop();\n    if", Qt::Key_Down, [&] { QTest::keyClick(pEditor, Qt::Key_C, Qt::ControlModifier); },
         "stop();\n    if (a == 1) {\n        play();\n    }", kGathered},
        {"onFrame (2", Qt::Key_Down, [&] { QTest::keyClick(pEditor, Qt::Key_Delete); }, nullptr,
         kGathered.left(kGathered.indexOf(QStringLiteral("\nonFrame (2")) + 1)},
        {"onFrame (1", Qt::Key_Down, [&] { EXPECT_TRUE(m_pPage->MoveSelectedEvents(false)); }, nullptr,
         QStringLiteral("onFrame (3) {\n    play();\n}\n") +
             kGathered.left(kGathered.indexOf(QStringLiteral("\nonFrame (3")))},
    };
    // Events go only once the main window's question is answered.
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = IDOK;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCaretAt);
        ShowLaidOut(kGathered);
        pEditor->setFocus();
        QApplication::clipboard()->clear();
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        QTest::keyClick(pEditor, c.shiftKey, Qt::ShiftModifier);
        const bool bUndo = m_app.CanUndo();
        c.fnCommand();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), c.strResult.toStdString());
        EXPECT_EQ(pEditor->text(), m_pScene->GetScriptText());
        EXPECT_EQ(ClipboardScript().toStdString(), c.pszClipboard ? c.pszClipboard : "");
        if (c.strResult == kGathered)
        {
            EXPECT_EQ(m_app.CanUndo(), bUndo);
            continue;
        }
        ASSERT_TRUE(m_app.CanUndo());
        m_app.Undo();
        EXPECT_EQ(m_pScene->GetScriptText().toStdString(), kGathered.toStdString());
    }
    // Events gathered go to the clipboard together, and paste back together.
    ShowLaidOut(kGathered);
    pEditor->setFocus();
    CaretAt(QStringLiteral("onFrame (2"));
    QTest::keyClick(pEditor, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(pEditor, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(ClipboardHoldsEvents());
    const QString strText = QApplication::clipboard()->mimeData()->text();
    EXPECT_TRUE(strText.contains(QStringLiteral("onFrame (2)")) &&
                strText.contains(QStringLiteral("onFrame (3)")))
        << strText.toStdString();
    EXPECT_FALSE(strText.contains(QStringLiteral("onFrame (1)")));
}

// Shift-click gathers from the caret's statement (or event) to the clicked one, the caret staying; a
// plain click lets go.
TEST_F(ActionPageTest, ShiftClickGathersFromTheCaretToTheClickedStatement)
{
    SetSimplified();
    ScriptEditCtrl* pEditor = m_pPage->GetEditor();
    auto pointAt = [pEditor](const QString& strText)
    {
        const int nAt = int(pEditor->text().indexOf(strText)) + 1;
        const long nByte = pEditor->ToBytePos(nAt);
        return QPoint(int(pEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, nByte)),
                      int(pEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, nByte)) + 2);
    };
    struct
    {
        const char* pszCaretAt;
        const char* pszClicked;
        const char* pszGathered;
        const char* pszEvents;
    } const cases[] = {
        {"stop();\n    if", "gotoAndPlay",
         "stop();\n    if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);", "onFrame (1)"},
        {"gotoAndPlay", "stop();\n    if",
         "stop();\n    if (a == 1) {\n        play();\n    }\n    gotoAndPlay(2);", "onFrame (1)"},
        // A click inside a block gathers the block.
        {"stop();\n    if", "play();\n    }", "stop();\n    if (a == 1) {\n        play();\n    }",
         "onFrame (1)"},
        {"onFrame (1", "onFrame (3", nullptr, "onFrame (1)|onFrame (2)|onFrame (3)"},
        {"onFrame (3", "onFrame (2", "onFrame (2) {\n    stop();\n}\nonFrame (3) {\n    play();\n}",
         "onFrame (2)|onFrame (3)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszCaretAt) + " to " + c.pszClicked);
        ShowLaidOut(kGathered);
        pEditor->setFocus();
        CaretAt(QString::fromUtf8(c.pszCaretAt));
        const int nCaret = pEditor->GetCaret();
        QTest::mouseClick(pEditor->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          pointAt(QString::fromUtf8(c.pszClicked)));
        EXPECT_EQ(pEditor->GetCaret(), nCaret);
        int nStart = 0, nEnd = 0;
        m_pPage->GetExtendedSelection(nStart, nEnd);
        ASSERT_GE(nStart, 0);
        if (c.pszGathered)
        {
            EXPECT_EQ(kGathered.mid(nStart, nEnd - nStart).trimmed().toStdString(), c.pszGathered);
        }
        EXPECT_EQ(SelectedHeaders(m_pScene).join(u'|').toStdString(), c.pszEvents);
    }
    // A plain click lets go of what was gathered.
    QTest::mouseClick(pEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pointAt(QStringLiteral("stop();\n}")));
    int nStart = 0, nEnd = 0;
    m_pPage->GetExtendedSelection(nStart, nEnd);
    EXPECT_EQ(nStart, -1);
}

// The statement's page made while the assistant is hidden shows when the assistant is turned on.
TEST_F(ActionPageTest, TurningTheAssistantOnShowsThePageOfTheStatementAtTheCaret)
{
    m_pPage->SetAssistantShown(false);
    ShowScript(QStringLiteral("onFrame (1) {\n    trace(\"hi\");\n}\n"));
    CaretAt(QStringLiteral("trace"));
    ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
    EXPECT_FALSE(m_pPage->GetAssistantPage()->isVisible());
    m_pPage->SetAssistantShown(true);
    ASSERT_NE(m_pPage->GetAssistantPage(), nullptr);
    EXPECT_EQ(m_pPage->GetAssistantPage()->objectName(), QStringLiteral("CActionTraceDlg"));
    EXPECT_TRUE(m_pPage->GetAssistantPage()->isVisible());
    ASSERT_NE(FirstBox(), nullptr);
    EXPECT_TRUE(FirstBox()->isVisible());
}

// What is typed into the editor for a scene or a movie clip that has no script yet becomes its script,
// also when another object is chosen before the pause is over: the choice first writes the typed text
// to the object it was typed for, as one step that Undo takes back.
TEST_F(ActionPageTest, TextTypedForAnObjectWithoutScriptIsKeptWhenTheSelectionChanges)
{
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("Instance of Box"));
    m_pScene->AddChildTail(pClip);
    auto* pOther = new CSceneObj;
    pOther->SetNameRaw(QStringLiteral("Scene2"));
    m_app.GetDocObj()->AddChildTail(pOther);
    const QString strTyped = QStringLiteral("onFrame (1) {\n    trace(\"typed\");\n}\n");
    struct SCase
    {
        const char* pszName;
        std::function<CSymbolObj*()> fnSelect;
    };
    const SCase kCases[] = {{"a scene",
                             [&]() -> CSymbolObj*
                             {
                                 m_app.GetDocObj()->SelectOnly(m_pScene, true);
                                 m_pScene->DeselectAll(false);
                                 return m_pScene;
                             }},
                            {"a movie clip",
                             [&]() -> CSymbolObj*
                             {
                                 // Undo reads the scene back with new children.
                                 m_app.GetDocObj()->SelectOnly(m_pScene, true);
                                 auto* pNow = dynamic_cast<CSymbolObj*>(m_pScene->GetChildren().GetHead());
                                 m_pScene->SelectOnlyChild(pNow);
                                 return pNow;
                             }}};
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CSymbolObj* pTarget = c.fnSelect();
        m_pPage->UpdateFromSelection();
        ASSERT_TRUE(pTarget->GetScriptText().isEmpty());
        ScriptEditCtrl* pEditor = m_pPage->GetEditor();
        ASSERT_TRUE(pEditor->IsEditable());
        pEditor->setFocus();
        QTest::keyClicks(pEditor, QStringLiteral("onFrame (1) {"));
        QTest::keyClick(pEditor, Qt::Key_Return);
        // The editor indents the line inside the braces itself.
        QTest::keyClicks(pEditor, QStringLiteral("trace(\"typed\");"));
        QTest::keyClick(pEditor, Qt::Key_Return);
        QTest::keyClicks(pEditor, QStringLiteral("}"));
        QTest::keyClick(pEditor, Qt::Key_Return);
        ASSERT_EQ(pEditor->text().toStdString(), strTyped.toStdString());
        // Another object is chosen before the pause is over, without the editor losing the keyboard.
        m_app.GetDocObj()->SelectOnly(pOther, true);
        m_pPage->UpdateFromSelection();
        EXPECT_EQ(pTarget->GetScriptText().toStdString(), strTyped.toStdString());
        EXPECT_TRUE(pEditor->text().isEmpty());
        // Chosen again, it shows what was typed; Undo takes the typing away as one step.
        c.fnSelect();
        m_pPage->UpdateFromSelection();
        EXPECT_EQ(pEditor->text().toStdString(), strTyped.toStdString());
        m_app.Undo();
        pTarget = c.fnSelect();
        ASSERT_NE(pTarget, nullptr);
        EXPECT_TRUE(pTarget->GetScriptText().isEmpty());
        m_pPage->UpdateFromSelection();
        EXPECT_TRUE(pEditor->text().isEmpty());
    }
}
