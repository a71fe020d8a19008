#include "panels/timeline/ui/TimelinePage.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "IdPictures.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/trees/ui/TreeNotices.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/events/EventCommands.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// The Timeline panel on a movie of one scene with a rectangle R carrying a Move effect over frames
// 0..9; the panel reaches the movie as the active document.
class TimelinePageTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        Profile::Remove(QStringLiteral("Timeline"));
        // As in the program, the movie's selection changes reach the trees and reload the panels once
        // the events of the moment are handled.
        InstallTreeNotices();
        CTimelineCtrl::SetBaseMetrics(16, 8);
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->ResetScenes());
        m_pDocObj->SelectOnlyChild(m_pScene);
        m_pRect = m_pScene->AddRectangleShape(2000, 2000, 4000, 3000, false, false);
        m_pRect->SetNameRaw(QStringLiteral("R"));
        CEffectObj* e = CreateEffectForCommand(35045, &m_pRect->GetEffectList());
        e->SetFrameCount(10);
        m_pRect->AddEffect(e);
        m_pScene->DeselectAll(false);
        m_pScene->SetCurrentFrame(0, false);
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
        m_pPage = std::make_unique<CTimelinePage>();
        m_pPage->InitPanel();
        m_pPage->resize(600, 200);
        m_pPage->show();
        m_pPage->UpdateFromSelection();
    }
    void TearDown() override
    {
        m_pPage.reset();
        CXGetDocument::SetActiveDocumentSource(nullptr);
    }
    QString Caption(int nId) { return m_pPage->GetButtonCaption(nId); }

    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pRect = nullptr;
    std::unique_ptr<CTimelinePage> m_pPage;
};
} // namespace

TEST_F(TimelinePageTest, ButtonsFollowTheSelection)
{
    EXPECT_EQ(m_pPage->GetTitle(), QStringLiteral("Timeline"));
    // Row 0: the frame script's statements; no event, so no scene to delete here.
    EXPECT_EQ(Caption(CTimelinePage::IDC_ADD), QStringLiteral("Add Script"));
    EXPECT_EQ(m_pPage->GetButtonToolTip(CTimelinePage::IDC_ADD), QStringLiteral("Add an action at frame 1"));
    EXPECT_EQ(Caption(CTimelinePage::IDC_DELETE), QStringLiteral("Del Scene"));
    EXPECT_FALSE(m_pPage->GetDeleteState().bEnabled);

    m_pScene->SelectOnlyChild(m_pRect);
    m_pPage->UpdateFromSelection();
    EXPECT_EQ(Caption(CTimelinePage::IDC_ADD), QStringLiteral("Add Effect"));
    EXPECT_EQ(Caption(CTimelinePage::IDC_DELETE), QStringLiteral("Del Object"));
    ASSERT_NE(m_pPage->GetAddMenu(), nullptr);
    EXPECT_FALSE(m_pPage->GetAddMenu()->actions().isEmpty());

    m_pRect->StartEffectSelectionAt(m_pRect->GetEffectList().GetChildren().GetHeadPosition());
    m_pPage->UpdateFromSelection();
    EXPECT_EQ(Caption(CTimelinePage::IDC_DELETE), QStringLiteral("Del Effect"));
    EXPECT_FALSE(m_pPage->IsDeleteObjectMode());
    // Delete takes the effect and leaves the object.
    m_pPage->OnDelete();
    CSceneObj* pScene = DynamicDowncast<CSceneObj>(m_pDocObj->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    ASSERT_EQ(pScene->GetChildCount(), 1);
    CSymbolObj* pRect = AsSymbol(pScene->GetChildren().GetHead());
    EXPECT_FALSE(pRect->HasEffects());
    EXPECT_EQ(Caption(CTimelinePage::IDC_DELETE), QStringLiteral("Del Object"));
}

// Row 0 of a scene without a chosen frame script: "Del Scene" is greyed, and neither the button's command
// nor the timeline's Delete key takes the scene or asks about it.
TEST_F(TimelinePageTest, AGreyedDelSceneLeavesTheSceneAlone)
{
    ASSERT_NE(m_pDocObj->AddNewScene(), nullptr);
    m_pDocObj->SelectOnlyChild(m_pScene);
    m_pScene->DeselectAll(false);
    m_pPage->UpdateFromSelection();
    ASSERT_EQ(Caption(CTimelinePage::IDC_DELETE), QStringLiteral("Del Scene"));
    ASSERT_FALSE(m_pPage->GetDeleteState().bEnabled);
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = IDYES;
    m_pPage->OnDelete();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(m_pPage->GetTimelineCtrl(), &key);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pDocObj->GetChildCount(), 2);
    EXPECT_EQ(m_pDocObj->GetFirstSelectedChild(), m_pScene);
    EXPECT_EQ(m_pScene->GetChildCount(), 1);
    EXPECT_TRUE(messages.m_aMessages.empty());
}

// Del Script on the second frame script, after its question: that script's text leaves the scene's
// script with one of the blank lines around it; the text before it stays as it was.
TEST_F(TimelinePageTest, DelScriptTakesTheFrameScriptsTextOut)
{
    const QString strFirst = QStringLiteral("// the first frame\nonFrame (1) {\n    stop();\n}\n");
    const QString strSecond = QStringLiteral("\nonFrame (2) {\n    play();\n}\n");
    m_pScene->SetScriptText(strFirst + strSecond, false);
    CEventList& events = m_pScene->GetEventList();
    ASSERT_GE(events.GetChildCount(), 2);
    m_pScene->DeselectAll(false);
    events.SelectOnlyChild(events.GetChildren().GetTail());
    m_pPage->UpdateFromSelection();
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = IDOK;
    m_pPage->OnDelete();
    EXPECT_EQ(messages.m_aMessages.size(), 1U);
    EXPECT_EQ(m_pScene->GetScriptText().toStdString(), strFirst.toStdString());
    EXPECT_EQ(events.GetChildCount(), 2); // the comment and the first frame script
}

// The Add Script button's menu lists every statement once, by its command's name; the frame and scene
// jumps, one statement kind among them, each under a name of its own.
TEST_F(TimelinePageTest, TheAddScriptMenuNamesEveryStatementOnce)
{
    ASSERT_EQ(Caption(CTimelinePage::IDC_ADD), QStringLiteral("Add Script"));
    ASSERT_NE(m_pPage->GetAddMenu(), nullptr);
    QStringList aNames;
    for (QAction* p : m_pPage->GetAddMenu()->actions())
    {
        EXPECT_TRUE(IsInsertStatementCommand(MenuCommandId(p))) << MenuCommandId(p);
        EXPECT_FALSE(p->text().isEmpty()) << "command " << MenuCommandId(p) << " has no name";
        aNames.append(p->text());
    }
    for (const QString& str : aNames)
    {
        EXPECT_EQ(aNames.count(str), 1) << str.toStdString();
    }
    for (const char* pszName :
         {"Goto Frame Number", "Goto Frame Number And Stop", "Next Frame", "Next Frame And Stop",
          "Next Scene", "Previous Frame", "Previous Scene And Stop"})
    {
        EXPECT_TRUE(aNames.contains(QString::fromLatin1(pszName))) << pszName;
    }
}

// In the Script panel's Guided mode the buttons speak of actions and events, and the Add menu is the
// panel's action menu in its order (its short form while the advanced actions are hidden) with the item
// that shows or hides them; otherwise they speak of scripts and the menu lists every statement.
TEST_F(TimelinePageTest, GuidedModeNamesActionsAndEventsAndOffersTheActionMenu)
{
    m_pScene->SetScriptText(QStringLiteral("onFrame (3) {\n    stop();\n}\n"));
    ASSERT_EQ(m_pScene->GetEventList().GetChildCount(), 1);
    const bool bShortBefore = IsShortActionMenu();
    const SScriptServices previous = GetScriptServices();
    const struct
    {
        bool bGuided, bShort;
        const char *pszAdd, *pszDelete;
    } aCases[] = {
        {false, false, "Add Script", "Del Script"},
        {true, true, "Add Action", "Del Event"},
        {true, false, "Add Action", "Del Event"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszAdd + std::string(c.bShort ? " short" : ""));
        SScriptServices services = previous;
        services.bSimplifiedScripting = c.bGuided;
        SetScriptServices(services);
        SetShortActionMenu(c.bShort);
        m_pScene->DeselectAll(false);
        m_pPage->UpdateFromSelection();
        EXPECT_EQ(Caption(CTimelinePage::IDC_ADD), QString::fromLatin1(c.pszAdd));
        ASSERT_NE(m_pPage->GetAddMenu(), nullptr);
        std::vector<int> aCommands;
        QAction* pAdvanced = nullptr;
        for (QAction* p : m_pPage->GetAddMenu()->actions())
        {
            if (MenuCommandId(p) == 33702)
            {
                pAdvanced = p;
            }
            else if (IsInsertStatementCommand(MenuCommandId(p)))
            {
                aCommands.push_back(MenuCommandId(p));
            }
        }
        if (c.bGuided)
        {
            std::vector<int> aExpected;
            for (const int n : ActionMenuCommands(c.bShort))
            {
                if (IsInsertStatementCommand(n))
                {
                    aExpected.push_back(n);
                }
            }
            EXPECT_EQ(aCommands, aExpected);
            ASSERT_NE(pAdvanced, nullptr);
            EXPECT_EQ(pAdvanced->text(), QStringLiteral("Show Ad&vanced Actions"));
            EXPECT_TRUE(pAdvanced->isCheckable());
            EXPECT_EQ(pAdvanced->isChecked(), !c.bShort);
        }
        else
        {
            EXPECT_EQ(pAdvanced, nullptr);
            // Every statement in command order.
            EXPECT_TRUE(std::is_sorted(aCommands.begin(), aCommands.end()));
            EXPECT_GT(aCommands.size(), ActionMenuCommands(true).size());
        }
        m_pScene->StartEventSelectionAt(m_pScene->GetEventList().GetChildren().GetHeadPosition());
        m_pPage->UpdateFromSelection();
        EXPECT_EQ(Caption(CTimelinePage::IDC_DELETE), QString::fromLatin1(c.pszDelete));
    }
    SetScriptServices(previous);
    SetShortActionMenu(bShortBefore);
}

TEST_F(TimelinePageTest, WidthTogglesSmallButtonsAndBack)
{
    QWidget* pAdd = m_pPage->GetButton(CTimelinePage::IDC_ADD);
    CTimelineCtrl* pTimeline = m_pPage->GetTimelineCtrl();
    const int nWide = pAdd->width();
    const int nLeft = pTimeline->x();
    m_pPage->OnToggleSmallButtons();
    EXPECT_TRUE(m_pPage->HasSmallButtons());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Timeline"), QStringLiteral("SmallButtons"), 0), 1);
    EXPECT_EQ(pAdd->width(), pAdd->height());
    EXPECT_TRUE(Caption(CTimelinePage::IDC_WIDTH).isEmpty());
    EXPECT_LT(pTimeline->x(), nLeft);
    m_pPage->OnToggleSmallButtons();
    EXPECT_EQ(pAdd->width(), nWide);
    EXPECT_EQ(pTimeline->x(), nLeft);
    EXPECT_EQ(Caption(CTimelinePage::IDC_WIDTH), QStringLiteral("Shrink"));
}

TEST_F(TimelinePageTest, ViewOptionsScaleAndToggleTheTimeline)
{
    CTimelineCtrl* pTimeline = m_pPage->GetTimelineCtrl();
    m_pPage->OnViewOption(33332); // Wide
    EXPECT_EQ(pTimeline->GetFrameWidth(), 12);
    EXPECT_TRUE(m_pPage->IsViewOptionChecked(33332));
    EXPECT_FALSE(m_pPage->IsViewOptionChecked(33331));
    m_pPage->OnViewOption(33336); // Show Seconds
    EXPECT_TRUE(pTimeline->GetShowSeconds());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Timeline"), QStringLiteral("ShowSeconds"), 0), 1);
    m_pPage->OnViewOption(33331);
    m_pPage->OnViewOption(33336);
}

TEST_F(TimelinePageTest, ButtonsShowThePictureOfTheirStateAlsoWhenSmall)
{
    CXFlat::SetIconLoader(&bztest::IdPicture);
    auto iconOf = [this](int nId) { return static_cast<CFlatButton*>(m_pPage->GetButton(nId))->GetIconId(); };
    m_pPage->OnToggleSmallButtons();
    ASSERT_TRUE(m_pPage->HasSmallButtons());
    struct Case
    {
        const char* szWhat;
        std::function<void()> fnSelect;
        int nAdd, nDelete;
    };
    const Case aCases[] = {
        {"nothing selected", [] {}, 590, 549},
        {"an object", [this] { m_pScene->SelectOnlyChild(m_pRect); }, 589, 549},
        {"an effect of the object",
         [this]
         { m_pRect->StartEffectSelectionAt(m_pRect->GetEffectList().GetChildren().GetHeadPosition()); },
         589, 550},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        c.fnSelect();
        m_pPage->UpdateFromSelection();
        EXPECT_EQ(iconOf(CTimelinePage::IDC_ADD), c.nAdd);
        EXPECT_EQ(iconOf(CTimelinePage::IDC_DELETE), c.nDelete);
        EXPECT_EQ(iconOf(CTimelinePage::IDC_WIDTH), 569);
        // Without captions the pictures are all the small buttons show.
        for (int nId :
             {int(CTimelinePage::IDC_ADD), int(CTimelinePage::IDC_DELETE), int(CTimelinePage::IDC_WIDTH)})
        {
            QWidget* pButton = m_pPage->GetButton(nId);
            if (pButton->isEnabled())
            {
                EXPECT_GT(bztest::CountIdPixels(pButton->grab().toImage(), iconOf(nId)), 40) << nId;
            }
        }
    }
    m_pPage->OnToggleSmallButtons();
    EXPECT_EQ(iconOf(CTimelinePage::IDC_WIDTH), 653);
    CXFlat::SetIconLoader(nullptr);
}

// Each view command changes the timeline's picture and state, writes its setting, and a timeline made
// afterwards (the next start of the program) comes up in the same state.
TEST_F(TimelinePageTest, ViewCommandsRedrawTheTimelineAndAreKeptInTheSettings)
{
    // A labelled frame script at frame 3, so that the labels have something to show.
    m_pScene->SetScriptText(QStringLiteral("onFrame (3) {\n    setLabel(\"intro\");\n}\n"));
    CTimelineCtrl* pTimeline = m_pPage->GetTimelineCtrl();
    struct SState
    {
        int nFrameWidth;
        int nRowHeight;
        bool bSeconds, bWaveforms, bOverlaps, bLabels;
        bool operator==(const SState&) const = default;
    };
    auto stateOf = [](const CTimelineCtrl& c)
    {
        return SState{c.GetFrameWidth(),    c.GetRowHeight(),         c.GetShowSeconds(),
                      c.GetShowWaveforms(), c.GetShowSceneOverlaps(), c.GetShowFrameLabels()};
    };
    struct Case
    {
        const char* szName;
        int nBefore; // a command run first, so that the command changes something; 0 none
        int nCommand;
        const char* szEntry;
        int nStored;
        SState expected;
    };
    // Base metrics of the fixture: rows 16 pixels tall, frames 8 pixels wide.
    const Case aCases[] = {
        {"Narrow", 0, 33330, "Width", 75, {6, 16, false, false, false, true}},
        {"Standard Width", 33332, 33331, "Width", 100, {8, 16, false, false, false, true}},
        {"Wide", 0, 33332, "Width", 150, {12, 16, false, false, false, true}},
        {"Short", 0, 33334, "Height", 75, {8, 12, false, false, false, true}},
        {"Standard Height", 33335, 33333, "Height", 100, {8, 16, false, false, false, true}},
        {"Tall", 0, 33335, "Height", 150, {8, 24, false, false, false, true}},
        {"Show Seconds", 0, 33336, "ShowSeconds", 1, {8, 16, true, false, false, true}},
        {"Show Scene Overlaps", 0, 33525, "ShowSceneOverlaps", 1, {8, 16, false, false, true, true}},
        {"Show Frame Labels", 0, 33526, "ShowFrameLabels", 0, {8, 16, false, false, false, false}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        Profile::Remove(QStringLiteral("Timeline"));
        pTimeline->SetScale(1, 1);
        for (const int nId : {33336, 33338, 33525})
        {
            if (m_pPage->IsViewOptionChecked(nId))
            {
                m_pPage->OnViewOption(nId);
            }
        }
        if (!pTimeline->GetShowFrameLabels())
        {
            m_pPage->OnViewOption(33526);
        }
        if (c.nBefore)
        {
            m_pPage->OnViewOption(c.nBefore);
        }
        const QImage before = pTimeline->viewport()->grab().toImage();
        m_pPage->OnViewOption(c.nCommand);
        EXPECT_TRUE(stateOf(*pTimeline) == c.expected);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(c.nCommand), c.nCommand != 33526);
        EXPECT_NE(pTimeline->viewport()->grab().toImage(), before);
        QSettings stored(Profile::GetFile(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("Timeline/") + QLatin1String(c.szEntry)).toInt(), c.nStored);
        CTimelineCtrl restarted;
        EXPECT_TRUE(stateOf(restarted) == c.expected);
    }
    // The waveforms switch is kept and read back the same way.
    m_pPage->OnViewOption(33338);
    EXPECT_TRUE(pTimeline->GetShowWaveforms());
    EXPECT_TRUE(m_pPage->IsViewOptionChecked(33338));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Timeline"), QStringLiteral("ShowWaveforms"), 0), 1);
    EXPECT_TRUE(CTimelineCtrl().GetShowWaveforms());
}

// The width and height marks compare the factor with 1: below it Narrow (Short), within 0.1 of it
// Standard, above it Wide (Tall); a factor just under 1 marks two items.
TEST_F(TimelinePageTest, ViewCommandMarksFollowTheScaleFactors)
{
    CTimelineCtrl::SetBaseMetrics(20, 20); // so that a factor of 0.95 is a whole number of pixels
    CTimelineCtrl* pTimeline = m_pPage->GetTimelineCtrl();
    struct Case
    {
        double dFactor;
        bool bSmaller, bStandard, bLarger;
    };
    const Case aCases[] = {
        {0.75, true, false, false}, {0.95, true, true, false}, {1, false, true, false},
        {1.05, false, true, true},  {1.5, false, false, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.dFactor);
        pTimeline->SetScale(c.dFactor, c.dFactor);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(33330), c.bSmaller);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(33331), c.bStandard);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(33332), c.bLarger);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(33334), c.bSmaller);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(33333), c.bStandard);
        EXPECT_EQ(m_pPage->IsViewOptionChecked(33335), c.bLarger);
    }
    // A factor of 0 leaves that dimension as it is.
    pTimeline->SetScale(0, 1.5);
    EXPECT_EQ(pTimeline->GetFrameWidth(), 30);
    EXPECT_EQ(pTimeline->GetRowHeight(), 30);
}

// The view commands in the panel's menu, in the timeline menu's order with their texts and prompts,
// checked as the timeline stands.
TEST_F(TimelinePageTest, ViewCommandItemsCarryTheirTextsAndMarks)
{
    m_pPage->OnViewOption(33332); // Wide
    QMenu menu;
    m_pPage->AppendViewOptions(&menu);
    QStringList aTexts;
    for (QAction* p : menu.actions())
    {
        if (!p->isSeparator())
        {
            aTexts.append(p->text());
            EXPECT_EQ(p->isChecked(), m_pPage->IsViewOptionChecked(p->data().toInt())) << p->data().toInt();
        }
    }
    EXPECT_EQ(aTexts,
              QStringList({"Narrow", "Standard Width", "Wide", "Short", "Standard Height", "Tall",
                           "Show Seconds", "Show Waveforms", "Show Scene Overlaps", "Show Frame Labels"}));
    QAction* pWide = FindMenuCommand(&menu, 33332);
    ASSERT_NE(pWide, nullptr);
    EXPECT_TRUE(pWide->isChecked());
    EXPECT_EQ(pWide->statusTip(), QStringLiteral("Wide timeline frame width"));
}

// A click on the Add button opens the whole add menu: the statements for the scene's frame script, the
// effect groups for a selected object (not only the first group's effects, nor nothing at all). The
// menu is compared as it shows: the reload that follows a change of the selection makes it anew.
TEST_F(TimelinePageTest, TheAddButtonOpensTheWholeAddMenu)
{
    QMenu* pShown = nullptr;
    SetMenuTracker(
        [&pShown, this](QMenu* pMenu, const QPoint&, bool)
        {
            EXPECT_EQ(pMenu, m_pPage->GetAddMenu());
            pShown = pMenu;
            return 0;
        });
    auto* pAdd = static_cast<CFlatButton*>(m_pPage->GetButton(CTimelinePage::IDC_ADD));
    ASSERT_NE(pAdd, nullptr);
    for (const bool bObject : {false, true})
    {
        SCOPED_TRACE(bObject ? "the rectangle selected" : "the scene");
        if (bObject)
        {
            m_pScene->SelectOnlyChild(m_pRect);
        }
        m_pPage->UpdateFromSelection();
        pShown = nullptr;
        QTest::mouseClick(pAdd, Qt::LeftButton);
        EXPECT_NE(pShown, nullptr);
        QCoreApplication::processEvents();
    }
    SetMenuTracker(nullptr);
}
