// The Script panel in the main window on the sample movie examples/hello.bzm: the outline lists the
// movie's scripts, and with the caret in a statement of a frame script and of an object's script the
// assistant shows that statement's page. With BZ_PANEL_SHOTS naming a folder, a picture of the screen is
// saved there for each (run it under a virtual X server to see the panel as the user does; a screen
// 1024 pixels high gives the docked panel room for the assistant, the outline and ten lines of script).
// The current-line marker stands on the caret's line in each.
#include <algorithm>
#include <functional>

#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "GalleryReady.h"
#include "app/ui/tests/AppFixture.h"
#include "document/CommandIds.h"
#include "model/DocUpdateScope.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "script/statements/panel/ui/ActionTree.h"
#include "script/statements/ui/ActionSubDlg.h"

namespace
{

class ScriptPanelShotsTest : public BrivoAppTest
{
protected:
    void Shot(const QString& strName)
    {
        const QString strShots = qEnvironmentVariable("BZ_PANEL_SHOTS");
        if (strShots.isEmpty())
        {
            return;
        }
        QTest::qWait(400);
        QPixmap picture;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
        {
            picture = QGuiApplication::primaryScreen()->grabWindow(0);
        }
        else
        {
            picture = Frame()->grab();
        }
        EXPECT_TRUE(picture.save(QStringLiteral("%1/%2.png").arg(strShots, strName)));
    }
};

// The symbols of the movie that have a script with at least one statement, in tree order.
void CollectScripted(CBrivoObj* pObject, std::vector<CSymbolObj*>& aFound)
{
    if (auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject))
    {
        if (!pSymbol->GetScriptText().trimmed().isEmpty())
        {
            aFound.push_back(pSymbol);
        }
    }
    POSITION pos = pObject->GetChildren().GetHeadPosition();
    while (pos)
    {
        CollectScripted(pObject->GetNextChild(pos), aFound);
    }
}

// Where the first statement of the symbol's script begins, or -1.
int FirstStatementStart(CSymbolObj* pSymbol)
{
    pSymbol->AssignStatementPositions();
    POSITION pos = pSymbol->GetEventList().GetChildren().GetHeadPosition();
    while (pos)
    {
        std::vector<CActionObj*> aStatements;
        CollectStatements(pSymbol->GetEventList().GetNextChild(pos), aStatements);
        if (!aStatements.empty() && aStatements.front()->GetTextStart() >= 0)
        {
            return aStatements.front()->GetTextStart();
        }
    }
    return -1;
}
} // namespace

TEST_F(ScriptPanelShotsTest, TheOutlineAndTheAssistantShowTheSampleMoviesScripts)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    // As tall as the screen allows, so that the docked panel has room for its three parts.
    const QRect rcScreen = QGuiApplication::primaryScreen()->availableGeometry();
    pFrame->setGeometry(0, 0, std::min(1270, std::max(rcScreen.width(), 800) - 10),
                        std::min(1000, std::max(rcScreen.height(), 790)));
    pFrame->show();
    ASSERT_NE(m_pApp->OpenDocumentFile(QStringLiteral(BZ_SOURCE_DIR "/examples/hello.bzm")), nullptr);
    CBrivoDoc* pDoc = Active();
    ASSERT_NE(pDoc, nullptr);
    pFrame->ShowPanel(ID_VIEW_SCRIPT_PANEL);
    auto* pPanel = dynamic_cast<CActionPage*>(pFrame->GetPanel(ID_VIEW_SCRIPT_PANEL));
    ASSERT_NE(pPanel, nullptr);
    // Docked below the stage, tall enough for the assistant, the outline and a few lines of script.
    pFrame->DockPanelAt(pPanel, Qt::BottomDockWidgetArea);
    bztest::SettleEvents();
    QWidget* pDock = pPanel;
    while (pDock && !qobject_cast<QDockWidget*>(pDock))
    {
        pDock = pDock->parentWidget();
    }
    if (auto* pDockWidget = qobject_cast<QDockWidget*>(pDock))
    {
        pFrame->resizeDocks({pDockWidget}, {pFrame->height() * 45 / 100}, Qt::Vertical);
    }
    bztest::SettleEvents();
    pPanel->SetOutlineShown(true);
    pPanel->SetAssistantShown(true);

    std::vector<CSymbolObj*> aScripted;
    CollectScripted(pDoc->GetDocObj(), aScripted);
    ASSERT_FALSE(aScripted.empty());
    int nShots = 0;
    for (CSymbolObj* pSymbol : aScripted)
    {
        SCOPED_TRACE(pSymbol->GetInstanceName().toStdString());
        // Chosen as the user does, in the outline.
        CBrivoObj* pParent = pSymbol->GetParent();
        if (!pParent)
        {
            continue;
        }
        {
            // In an edit batch, as the user's clicks make it: its end shows the new selection in every
            // panel.
            CDocUpdateScope batch(pDoc->GetDocObj());
            pParent->SelectOnly(pSymbol, true);
            if (CBrivoObj* pGrand = pParent->GetParent())
            {
                pGrand->SelectOnly(pParent, true);
            }
        }
        pDoc->GetDocObj()->UpdateViews();
        bztest::SettleEvents();
        pPanel->UpdateFromSelection();
        if (pPanel->GetSelectedSymbol() != pSymbol)
        {
            continue;
        }
        const int nStatement = FirstStatementStart(pSymbol);
        if (nStatement < 0)
        {
            continue;
        }
        EXPECT_EQ(pPanel->GetEditor()->text(), pSymbol->GetScriptText());
        pPanel->GetEditor()->setFocus();
        pSymbol->SetScriptSelection(nStatement + 1, nStatement + 1);
        pPanel->GetEditor()->SetCaret(nStatement + 1);
        pPanel->UpdateAssistant();
        bztest::SettleEvents();
        EXPECT_EQ(pPanel->GetEditor()->GetCaret(), nStatement + 1);
        int nLine = 0, nIndex = 0;
        pPanel->GetEditor()->getCursorPosition(&nLine, &nIndex);
        EXPECT_EQ(pPanel->GetEditor()->GetCurrentLineMarkerLine(), nLine);
        EXPECT_FALSE(pPanel->GetAssistLine().trimmed().isEmpty());
        ASSERT_NE(pPanel->GetAssistantPage(), nullptr) << pPanel->GetAssistLine().toStdString();
        EXPECT_TRUE(pPanel->GetAssistantPage()->isVisible());
        EXPECT_GT(pPanel->GetTree()->topLevelItemCount(), 0);
        EXPECT_TRUE(pPanel->GetTree()->isVisible());
        Shot(QStringLiteral("script-panel-%1").arg(++nShots));
        if (nShots == 3)
        {
            break;
        }
    }
    EXPECT_GE(nShots, 2);
}
