// The parameter value editors the program adds to the component grid: a pop-up text parameter is
// edited in the modal text pop-up. The Parameters panel's menu offers the main window's commands for
// the symbol.
#include <map>

#include <QMenu>
#include <QPlainTextEdit>

#include "AppFixture.h"
#include "authoring/components/ui/PropEditors.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/object/ui/PropListPage.h"
#include "text/ui/TextEntryPopupDialog.h"

using namespace bztest_app;

TEST_F(BrivoAppTest, PopUpTextParametersAreEditedInTheTextPopUp)
{
    struct SCase
    {
        const char* pszName;
        bool bOk;
        bool bExpected;
        QString strExpected;
    };
    const SCase aCases[] = {
        {"OK hands back the edited text", true, true, QStringLiteral("first\rsecond")},
        {"Cancel changes nothing", false, false, QStringLiteral("first")},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QString strShown;
        WhenModalOpens(
            [&strShown, bOk = c.bOk](QWidget* pModal)
            {
                auto* pPopup = qobject_cast<TextEntryPopupDialog*>(pModal);
                if (!pPopup)
                {
                    pModal->close();
                    return;
                }
                strShown = pPopup->GetText();
                pPopup->GetEdit()->setPlainText(QStringLiteral("first\nsecond"));
                if (bOk)
                {
                    pPopup->Apply();
                }
                else
                {
                    pPopup->Close();
                }
            });
        QString strText = QStringLiteral("first");
        EXPECT_EQ(PropValueEditors().EditPopupText(nullptr, strText), c.bExpected);
        EXPECT_EQ(strShown, QStringLiteral("first"));
        EXPECT_EQ(strText, c.strExpected);
    }
}

// The panel menu holds, after the docking commands, the symbol commands that can be carried out now,
// with the main window's texts; one chosen there is the main window's command.
TEST_F(BrivoAppTest, TheParametersPanelMenuOffersTheSymbolCommands)
{
    ASSERT_TRUE(Start());
    Frame()->ShowPanel(ID_VIEW_PARAMETERS_PANEL);
    auto* pPanel = dynamic_cast<CPropListPage*>(Frame()->GetPanel(ID_VIEW_PARAMETERS_PANEL));
    ASSERT_NE(pPanel, nullptr);
    auto* pScene = DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* pBox = pScene->AddRectangleShape(0, 0, 400, 200, false, false);
    pScene->SelectOnlyChild(pBox);
    bztest::SettleEvents();
    QMenu menu;
    pPanel->BuildPanelMenu(&menu);
    std::map<int, QString> aOffered;
    for (QAction* pAction : menu.actions())
    {
        aOffered[pAction->data().toInt()] = pAction->text().remove(u'&');
    }
    for (const int nId : {33743, 33048, 33076, 33073})
    {
        EXPECT_EQ(aOffered.count(nId) == 1, Frame()->GetCommandState(nId).bEnabled) << nId;
    }
    EXPECT_EQ(aOffered[33076], QStringLiteral("Object Attributes..."));
}
