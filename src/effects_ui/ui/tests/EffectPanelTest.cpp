// The Effect panel and its pages, driven offscreen on a real movie: a rectangle with Move effects.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "EffectMovieFixture.h"
#include "MovieBytes.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "app/files/ContentTrees.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "document/undo/StateList.h"
#include "effects/EffectPresets.h"
#include "effects/TextCameraEffect.h"
#include "effects/WholeObjectEffects.h"
#include "effects_ui/ui/EffectPresetMenu.h"
#include "effects_ui/ui/EffectSettingsPage.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "effects_ui/ui/EffectTransformPages.h"
#include "effects_ui/ui/LetterPages.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/Profile.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
// A movie of one scene with rectangle A (100..200 x 100..160 pixels) carrying three Move effects of
// ten frames each, the first selected, and an Effect panel on it.
class EffectPanelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_pScene = bztest::NewEffectMovie(m_doc);
        ASSERT_NE(m_pScene, nullptr);
        m_pRect = m_pScene->AddRectangleShape(2000, 2000, 4000, 3200, false, false);
        m_pRect->SetNameRaw(QStringLiteral("A"));
        for (int i = 0; i < 3; ++i)
        {
            auto* pMove = new CEffectTransform(&m_pRect->GetEffectList());
            pMove->SetStartFrame(10 * i);
            pMove->SetFrameCount(10);
            pMove->SetSmoothing(0);
            m_pRect->AddEffect(pMove);
            m_aMoves.push_back(pMove);
        }
        m_pScene->SelectOnlyChild(m_pRect);
        SelectEffects({0});
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
        m_pPanel = std::make_unique<CEffectSheetDlg>();
        m_pPanel->InitPanel();
        m_pPanel->resize(420, 520);
        m_pPanel->show();
        m_pPanel->UpdateFromSelection();
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }
    void TearDown() override
    {
        m_pPanel.reset();
        CXGetDocument::SetActiveDocumentSource(nullptr);
    }

    void SelectEffects(std::initializer_list<int> a)
    {
        CEffectList& list = m_pRect->GetEffectList();
        list.ClearSelection();
        for (const int i : a)
        {
            list.AddToSelection(m_aMoves[size_t(i)], false);
        }
    }
    template <class TPage>
    TPage* Page() const
    {
        return dynamic_cast<TPage*>(m_pPanel->GetSheet()->FindPage(typeid(TPage)));
    }
    QLineEdit* Edit(QWidget* pPage, int nId) const
    {
        return qobject_cast<QLineEdit*>(FindControl(pPage, nId));
    }
    void Type(QLineEdit* pEdit, const QString& str)
    {
        pEdit->selectAll();
        QTest::keyClicks(pEdit, str);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    // The first effect of the selected object, looked up afresh (Undo replaces objects).
    CEffectObj* FirstEffect() const
    {
        auto* pRect = DynamicDowncast<CSymbolObj>(m_pScene->GetFirstSelectedChild());
        return pRect ? pRect->GetEffectAt(pRect->GetEffectList().GetChildren().GetHeadPosition()) : nullptr;
    }
    int NewSteps() { return m_doc.GetUndoStore()->GetCount() - m_nStates; }
    std::vector<uint8_t> SavedBytes() { return bztest::SavedMovieBytes(m_doc); }
    QString LastStep() { return m_doc.GetUndoStore()->GetUndoDescription(); }

    CBrivoDoc m_doc;
    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pRect = nullptr;
    std::vector<CEffectTransform*> m_aMoves;
    std::unique_ptr<CEffectSheetDlg> m_pPanel;
    int m_nStates = 0;
};

// The translation of the object's placement at every frame of the exported movie.
std::vector<CDoublePoint> PlacementsByFrame(CBrivoDoc& doc)
{
    SSwfOptions options;
    options.pDocument = doc.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
    CSwf writer(options);
    CSwfFile swf;
    swf.ImportData(writer.GetResult() ? writer.GetFileBytes(false) : QByteArray(),
                   QStringLiteral("movie.swf"));
    std::vector<CDoublePoint> a;
    for (const CFrame* pFrame : swf.GetRootSprite().GetFrames())
    {
        a.push_back(pFrame->GetEntries().empty() ? CDoublePoint(-1, -1)
                                                 : pFrame->GetEntries().back()->GetMatrix().GetTranslation());
    }
    return a;
}
} // namespace

// The panel shows the first selected effect of the selected object with its pages; another
// effect rebuilds the pages, none leaves the panel empty and disabled.
TEST_F(EffectPanelTest, PanelFollowsTheSelectedEffect)
{
    EXPECT_EQ(m_pPanel->GetShownEffect(), m_aMoves[0]);
    EXPECT_TRUE(m_pPanel->IsApplicable());
    EXPECT_EQ(m_pPanel->GetNameEdit()->text(), QStringLiteral("Move"));
    EXPECT_EQ(m_pPanel->GetDurationEdit()->text(), QStringLiteral("10"));
    // A Move continues from the effect before it: no start page.
    ASSERT_NE(Page<CEffectTransformEndPage>(), nullptr);
    EXPECT_NE(Page<CEffectTransformEasingPage>(), nullptr);
    EXPECT_EQ(Page<CEffectTransformStartPage>(), nullptr);
    EXPECT_EQ(Page<CEffectTransformEndPage>()->GetTitle(), QStringLiteral("Motion"));

    CEffectPage* pFirst = Page<CEffectTransformEndPage>();
    m_pPanel->UpdateFromSelection();
    EXPECT_EQ(Page<CEffectTransformEndPage>(), pFirst) << "the same effect keeps its pages";

    m_aMoves[1]->SetContinueFromPrevious(false);
    SelectEffects({1});
    m_pPanel->UpdateFromSelection();
    EXPECT_EQ(m_pPanel->GetShownEffect(), m_aMoves[1]);
    EXPECT_NE(Page<CEffectTransformStartPage>(), nullptr);
    EXPECT_EQ(m_pPanel->GetSheet()->GetActiveIndex(), 0);

    m_pRect->GetEffectList().ClearSelection();
    m_pPanel->UpdateFromSelection();
    EXPECT_EQ(m_pPanel->GetShownEffect(), nullptr);
    EXPECT_FALSE(m_pPanel->IsApplicable());
    EXPECT_FALSE(m_pPanel->GetNameEdit()->isEnabled());
}

// "Move to X" and an end position typed into the Motion page change the effect in one undo step each,
// and the exported movie ends with the object there.
TEST_F(EffectPanelTest, TypingAnEndPositionMovesTheObjectInTheExportedMovie)
{
    auto* pPage = Page<CEffectTransformEndPage>();
    ASSERT_NE(pPage, nullptr);
    m_pPanel->GetSheet()->SetActivePage(pPage);
    pPage->OnRowCommand(ROW_X, CMD_SET);
    EXPECT_EQ(m_aMoves[0]->GetEndState().m_nPositionMode, int(SEffectState::MODE_ABSOLUTE_X));
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change effect settings for Move"));
    EXPECT_TRUE(Edit(pPage, 2127)->isEnabled());
    EXPECT_FALSE(Edit(pPage, 2128)->isEnabled()) << "an unchanged row has no value to edit";

    Type(Edit(pPage, 2127), QStringLiteral("250"));
    EXPECT_EQ(m_aMoves[0]->GetEndState().m_ptPosition.x, 250.0);
    EXPECT_EQ(NewSteps(), 2);
    EXPECT_EQ(LastStep(), QStringLiteral("Change effect settings for Move"));
    EXPECT_EQ(Edit(pPage, 2127)->text(), QStringLiteral("250"));

    // BZ_PANEL_SHOTS names a folder for a picture of the panel (run under a display to see it).
    if (const QString strShots = qEnvironmentVariable("BZ_PANEL_SHOTS"); !strShots.isEmpty())
    {
        m_pPanel->grab().save(strShots + QStringLiteral("/effect-panel.png"));
    }

    const std::vector<CDoublePoint> a = PlacementsByFrame(m_doc);
    ASSERT_GE(a.size(), 10u);
    EXPECT_NEAR(a[9].x, 250 * 20, 0.5) << "the end frame places the object at x 250";
    EXPECT_LT(a[0].x, a[9].x);

    m_doc.Undo();
    EXPECT_EQ(FirstEffect()->GetEndState().m_ptPosition.x, 0.0);
    EXPECT_EQ(FirstEffect()->GetEndState().m_nPositionMode, int(SEffectState::MODE_ABSOLUTE_X));
}

// A text that is no finite number is refused with a message: the effect keeps its value, no step is
// left behind and the box shows the value again.
TEST_F(EffectPanelTest, TextThatIsNoFiniteNumberIsRefused)
{
    auto* pPage = Page<CEffectTransformEndPage>();
    ASSERT_NE(pPage, nullptr);
    m_pPanel->GetSheet()->SetActivePage(pPage);
    pPage->OnRowCommand(ROW_X, CMD_SET);
    Type(Edit(pPage, 2127), QStringLiteral("30"));
    m_nStates = m_doc.GetUndoStore()->GetCount();
    for (const char* pszText : {"nan", "NaN", "inf", "-inf", "1e400", "abc", " "})
    {
        SCOPED_TRACE(pszText);
        bztest::CRecordingMessageService messages;
        Type(Edit(pPage, 2127), QString::fromLatin1(pszText));
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_EQ(messages.m_aMessages[0], QStringLiteral("Please enter a number."));
        EXPECT_EQ(FirstEffect()->GetEndState().m_ptPosition.x, 30.0);
        EXPECT_EQ(NewSteps(), 0);
        EXPECT_EQ(Edit(pPage, 2127)->text(), QStringLiteral("30"));
    }
}

namespace
{
// A stage window that is there and plays what it is given.
struct SPlayingStage : IStagePreview
{
    SPlayingStage() { pPrevious = SetStagePreview(this); }
    ~SPlayingStage() override { SetStagePreview(pPrevious); }
    SPlayingStage(const SPlayingStage&) = delete;
    SPlayingStage& operator=(const SPlayingStage&) = delete;
    bool IsStageReady(CDocObj*) override { return bReady; }
    bool PlayInStage(CDocObj*, const QByteArray&, bool) override { return bPlaying = true; }
    bool IsStagePlaying(CDocObj*) override { return bPlaying; }
    void StopStagePlay(CDocObj*) override { bPlaying = false; }
    IStagePreview* pPrevious = nullptr;
    bool bReady = true;
    bool bPlaying = false;
};
} // namespace

// Play is offered while the stage can play; while the effect or the selected frames play, Stop
// takes its place, and Play comes back when they stop. A movie playing as a whole keeps Play.
TEST_F(EffectPanelTest, StopTakesThePlaceOfPlayWhileTheEffectPlays)
{
    SPlayingStage stage;
    CFlatButton* pPlay = m_pPanel->GetPlayButton();
    CFlatButton* pStop = m_pPanel->GetStopButton();
    const auto shows = [this](QWidget* p) { return p->isVisibleTo(m_pPanel.get()); };
    stage.bReady = false;
    m_pPanel->UpdateButtonCmdUI();
    EXPECT_FALSE(pPlay->isEnabled()) << "no stage to play in";
    stage.bReady = true;
    m_pPanel->UpdateButtonCmdUI();
    EXPECT_TRUE(pPlay->isEnabled());
    EXPECT_TRUE(shows(pPlay));
    EXPECT_FALSE(shows(pStop));

    for (const int nCommand : {33270, 33271})
    {
        SCOPED_TRACE(nCommand);
        m_doc.StartPlaying(nCommand);
        ASSERT_TRUE(m_doc.GetDocObj()->IsPlaying());
        m_pPanel->UpdateFromSelection();
        EXPECT_TRUE(shows(pStop)) << "a reload while playing keeps Stop";
        EXPECT_FALSE(shows(pPlay));
        m_pPanel->UpdateButtonCmdUI();
        EXPECT_TRUE(shows(pStop));
        EXPECT_TRUE(pStop->isEnabled());
        m_doc.StopPlaying();
        m_pPanel->UpdateButtonCmdUI();
        EXPECT_TRUE(shows(pPlay));
        EXPECT_FALSE(shows(pStop));
    }

    m_doc.StartPlaying(33272);
    ASSERT_TRUE(m_doc.GetDocObj()->IsPlaying());
    m_pPanel->UpdateButtonCmdUI();
    EXPECT_TRUE(shows(pPlay)) << "the whole movie plays: Stop is the main window's";
    EXPECT_FALSE(shows(pStop));
    m_doc.StopPlaying();

    m_pRect->GetEffectList().ClearSelection();
    m_pPanel->UpdateFromSelection();
    m_pPanel->UpdateButtonCmdUI();
    EXPECT_FALSE(shows(pStop));
    EXPECT_FALSE(pPlay->isEnabled());
}

// Leaving a box unchanged or re-choosing the row's own command records nothing and writes nothing.
TEST_F(EffectPanelTest, UnchangedValuesWriteNothing)
{
    m_aMoves[0]->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ADD_Y;
    m_aMoves[0]->EndState().m_ptPosition = CDoublePoint(40, 7);
    m_pPanel->UpdateFromSelection();
    const SEffectState before = m_aMoves[0]->GetEndState();
    auto* pPage = Page<CEffectTransformEndPage>();
    m_pPanel->GetSheet()->SetActivePage(pPage);
    Type(Edit(pPage, 2127), QStringLiteral("40"));
    pPage->ApplyAndUpdate();
    pPage->OnRowCommand(ROW_Y, CMD_INCREASE);
    auto* pEasing = Page<CEffectTransformEasingPage>();
    m_pPanel->GetSheet()->SetActivePage(pEasing);
    pEasing->ApplyAndUpdate();
    EXPECT_EQ(NewSteps(), 0);
    EXPECT_EQ(m_aMoves[0]->GetEndState(), before);
}

// With three effects selected, one edited setting goes into all three; the others stay each
// effect's own, and one Undo gives all three back.
TEST_F(EffectPanelTest, AnEditAppliesToEverySelectedEffect)
{
    for (int i = 0; i < 3; ++i)
    {
        m_aMoves[size_t(i)]->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE_Y;
        m_aMoves[size_t(i)]->EndState().m_ptPosition = CDoublePoint(0, 10.0 * (i + 1));
    }
    SelectEffects({0, 1, 2});
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectTransformEndPage>();
    m_pPanel->GetSheet()->SetActivePage(pPage);
    pPage->OnRowCommand(ROW_X, CMD_SET);
    Type(Edit(pPage, 2127), QStringLiteral("75"));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const SEffectState& s = m_aMoves[size_t(i)]->GetEndState();
        EXPECT_EQ(s.m_nPositionMode, int(SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ABSOLUTE_Y));
        EXPECT_EQ(s.m_ptPosition.x, 75.0);
        EXPECT_EQ(s.m_ptPosition.y, 10.0 * (i + 1));
    }
    EXPECT_EQ(NewSteps(), 2);
    m_doc.Undo();
    m_doc.Undo();
    // Undo replaced the objects: look them up again.
    CSymbolObj* pRect = DynamicDowncast<CSymbolObj>(m_pScene->GetFirstSelectedChild());
    ASSERT_NE(pRect, nullptr);
    int i = 0;
    for (POSITION pos = pRect->GetEffectList().GetChildren().GetHeadPosition(); pos; ++i)
    {
        auto* p = DynamicDowncast<CEffectObj>(pRect->GetEffectList().GetChildren().GetNext(pos));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetEndState().m_nPositionMode, int(SEffectState::MODE_ABSOLUTE_Y)) << i;
    }
    EXPECT_EQ(i, 3);
}

// The header: a new name renames every selected effect that had another name, in one step; a longer
// effect pushes the effect after it.
TEST_F(EffectPanelTest, HeaderEditsApplyToTheSelectedEffects)
{
    SelectEffects({0, 1});
    m_pPanel->UpdateFromSelection();
    Type(m_pPanel->GetNameEdit(), QStringLiteral("Glide"));
    EXPECT_EQ(m_aMoves[0]->GetName(), QStringLiteral("Glide"));
    EXPECT_EQ(m_aMoves[1]->GetName(), QStringLiteral("Glide"));
    EXPECT_EQ(m_aMoves[2]->GetName(), QString());
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change effect settings for Move"));

    SelectEffects({0});
    m_pPanel->UpdateFromSelection();
    Type(m_pPanel->GetDurationEdit(), QStringLiteral("15"));
    EXPECT_EQ(m_aMoves[0]->GetFrameCount(), 15);
    EXPECT_EQ(m_aMoves[1]->GetStartFrame(), 15);
    EXPECT_EQ(m_aMoves[2]->GetStartFrame(), 25);
    EXPECT_EQ(NewSteps(), 2);
    EXPECT_EQ(LastStep(), QStringLiteral("Change effect settings for Glide"));

    Type(m_pPanel->GetDurationEdit(), QStringLiteral("15"));
    EXPECT_EQ(NewSteps(), 2) << "the same duration again changes nothing";
}

// "Continue previous" decides whether the effect has a start state to set: turned off, the "Start at"
// page comes at once, turned on it goes again; each click is one step, and Undo brings the pages of
// the state it gives back.
TEST_F(EffectPanelTest, ContinuePreviousBringsAndTakesTheStartPage)
{
    CProfileScope profile;
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ShowMoreTabs"), 1);
    SelectEffects({1});
    m_pPanel->UpdateFromSelection();
    SelectEffects({0});
    m_pPanel->UpdateFromSelection();
    auto* pContinue = qobject_cast<CFlatButton*>(FindControl(m_pPanel.get(), 2111));
    ASSERT_NE(pContinue, nullptr);
    ASSERT_TRUE(pContinue->isVisible());
    ASSERT_EQ(pContinue->GetButtonCheck(), 1);
    ASSERT_EQ(Page<CEffectTransformStartPage>(), nullptr);
    const struct
    {
        const char* pszName;
        bool bContinues;
    } aClicks[] = {{"turned off", false}, {"turned on", true}};
    int nSteps = 0;
    for (const auto& c : aClicks)
    {
        SCOPED_TRACE(c.pszName);
        QTest::mouseClick(pContinue, Qt::LeftButton);
        // The pages are built again once the click has been applied.
        EXPECT_TRUE(QTest::qWaitFor(
            [this, &c] { return (Page<CEffectTransformStartPage>() != nullptr) == !c.bContinues; }, 2000));
        EXPECT_EQ(FirstEffect()->IsContinueFromPrevious(), c.bContinues);
        EXPECT_NE(Page<CEffectTransformEndPage>(), nullptr);
        EXPECT_EQ(NewSteps(), ++nSteps);
        pContinue = qobject_cast<CFlatButton*>(FindControl(m_pPanel.get(), 2111));
        ASSERT_NE(pContinue, nullptr);
        EXPECT_EQ(pContinue->GetButtonCheck(), c.bContinues ? 1 : 0);
    }
    m_doc.Undo();
    CEffectObj* pUndone = FirstEffect();
    ASSERT_NE(pUndone, nullptr);
    EXPECT_FALSE(pUndone->IsContinueFromPrevious());
    pUndone->GetParent()->SelectOnlyChild(pUndone);
    m_pPanel->UpdateFromSelection();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pPanel->GetShownEffect(), pUndone);
    EXPECT_NE(Page<CEffectTransformStartPage>(), nullptr);
}

// An effect is at least one frame long: a duration below that, typed for an effect of one frame,
// changes nothing and leaves no step behind; the box shows the frame again.
TEST_F(EffectPanelTest, ADurationBelowOneFrameOfAOneFrameEffectLeavesNoStep)
{
    m_aMoves[0]->SetFrameCount(1);
    m_pPanel->UpdateFromSelection();
    for (const char* pszText : {"0", "-4"})
    {
        SCOPED_TRACE(pszText);
        Type(m_pPanel->GetDurationEdit(), QString::fromLatin1(pszText));
        EXPECT_EQ(FirstEffect()->GetFrameCount(), 1);
        EXPECT_EQ(NewSteps(), 0);
        EXPECT_EQ(m_pPanel->GetDurationEdit()->text(), QStringLiteral("1"));
    }
    m_aMoves[0]->SetFrameCount(10);
    m_pPanel->UpdateFromSelection();
    Type(m_pPanel->GetDurationEdit(), QStringLiteral("0"));
    EXPECT_EQ(FirstEffect()->GetFrameCount(), 1) << "a longer effect becomes one frame long";
    EXPECT_EQ(NewSteps(), 1);
}

// Scale presets: "Scale to 100%" stores a set scale of 100 and shows again; "Scale to" with 100
// stays while the page lives, a fresh page recognises the preset; X=Y disables and follows.
TEST_F(EffectPanelTest, ScaleRowPresetsAndTheXYLink)
{
    auto* pPage = Page<CEffectTransformEndPage>();
    m_pPanel->GetSheet()->SetActivePage(pPage);
    pPage->OnRowCommand(ROW_X_SCALE, CMD_PRESET_FULL);
    const SEffectState& s = m_aMoves[0]->GetEndState();
    EXPECT_EQ(s.m_nScaleMode & 0x1C, int(SEffectState::MODE_ABSOLUTE_X));
    EXPECT_EQ(s.m_ptScale.x, 100.0);
    EXPECT_EQ(pPage->GetRowCommand(ROW_X_SCALE), int(CMD_PRESET_FULL));
    EXPECT_FALSE(Edit(pPage, 2241)->isEnabled());

    pPage->OnRowCommand(ROW_X_SCALE, CMD_SET);
    EXPECT_EQ(pPage->GetRowCommand(ROW_X_SCALE), int(CMD_SET)) << "the page keeps the user's choice";
    EXPECT_EQ(s.m_ptScale.x, 100.0);
    EXPECT_TRUE(Edit(pPage, 2241)->isEnabled());

    CEffectTransformEndPage fresh;
    fresh.LoadFromEffectValues(*m_aMoves[0]);
    fresh.UpdateData(false);
    EXPECT_EQ(fresh.GetRowCommand(ROW_X_SCALE), int(CMD_PRESET_FULL));

    // X=Y: the y row is disabled and takes the x row's mode and value.
    Type(Edit(pPage, 2241), QStringLiteral("40"));
    auto* pXY = qobject_cast<CFlatButton*>(FindControl(pPage, 2245));
    ASSERT_NE(pXY, nullptr);
    pXY->SetButtonCheck(1);
    pPage->ApplyAndUpdate();
    EXPECT_EQ(s.m_nScaleMode, int(SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ABSOLUTE_Y));
    EXPECT_EQ(s.m_ptScale.y, 40.0);
    EXPECT_FALSE(pPage->GetRowButton(ROW_Y_SCALE)->isEnabled());
}

// Pages built for an effect show the row states the effect implies: differing colour percents open
// the advanced colour mode, a start page never offers the path rows, a set y angle shows as skew.
TEST_F(EffectPanelTest, TransformPagesShowTheEffectsStates)
{
    SEffectState& end = m_aMoves[0]->EndState();
    end.m_nColorMode = SEffectState::MODE_ABSOLUTE_X;
    end.m_dRed = 50;
    end.m_dGreen = 60;
    end.m_dBlue = 70;
    end.m_nAngleMode = SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ABSOLUTE_Y;
    end.m_ptAngles = CDoublePoint(30, 120);
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectTransformEndPage>();
    EXPECT_TRUE(pPage->GetValues().m_bAdvancedColor);
    EXPECT_FALSE(FindControl(pPage, 1291)->isVisibleTo(pPage));
    EXPECT_TRUE(FindControl(pPage, 2164)->isVisibleTo(pPage));
    EXPECT_EQ(Edit(pPage, 2207)->text(), QStringLiteral("30"));

    CEffectTransformStartPage start;
    start.LoadFromEffectValues(*m_aMoves[0]);
    start.UpdateData(false);
    EXPECT_FALSE(start.GetRowButton(ROW_PATH)->isEnabled());
    EXPECT_FALSE(start.GetRowButton(ROW_SMOOTHING)->isEnabled());
}

// Easing: a row's acceleration shows only with easing at its start or end; a checked box applies.
TEST_F(EffectPanelTest, EasingRowsShowTheirAcceleration)
{
    auto* pPage = Page<CEffectTransformEasingPage>();
    ASSERT_NE(pPage, nullptr);
    m_pPanel->GetSheet()->SetActivePage(pPage);
    EXPECT_FALSE(FindControl(pPage, 2126)->isVisibleTo(pPage));
    auto* pStart = qobject_cast<CFlatButton*>(FindControl(pPage, 2125));
    ASSERT_NE(pStart, nullptr);
    pStart->SetButtonCheck(1);
    pPage->ApplyAndUpdate();
    EXPECT_TRUE(m_aMoves[0]->GetEasing().m_abEaseIn[SEffectEasing::CHANNEL_POSITION]);
    EXPECT_TRUE(FindControl(pPage, 2126)->isVisibleTo(pPage));
    EXPECT_EQ(NewSteps(), 1);
    // An object without sound has no audio easing to set.
    EXPECT_FALSE(FindControl(pPage, 1145)->isEnabled());
}

namespace
{
// A host of one page and one effect, without a panel.
class CSingleEffectHost : public IEffectPageHost
{
public:
    CEffectObj* GetShownEffect() const override { return m_pEffect; }
    CBrivoDoc* GetHostDocument() const override { return nullptr; }
    bool IsReady() const override { return true; }
    void ApplyChanges() override {}
    void UpdateFromSelection() override {}
    void StorePage(CEffectPage* p) override { p->StoreIntoEffect(*m_pEffect, *m_pEffect); }
    void LoadPage(CEffectPage* p) override { p->LoadFromEffectValues(*m_pEffect); }
    void RefreshAfterChange(CEffectObj*) override {}
    void RequestResetPages() override {}
    CEffectObj* m_pEffect = nullptr;
};
} // namespace

// The camera page: a row without its middle stores the mean of start and end; without perspective
// the zoom controls are disabled but keep and store their values.
TEST(CameraPage, MiddlesAndTheZoomRow)
{
    CEffect3dSpin spin;
    spin.m_roll = SKeyedValue{10, false, 0, 50};
    spin.m_zoom = SKeyedValue{100, true, 150, 200};
    spin.m_bPerspective = false;
    CSingleEffectHost host;
    host.m_pEffect = &spin;
    CCameraDlg page;
    page.SetHostPanel(&host);
    page.OnInitDialog();
    EXPECT_FALSE(FindControl(&page, 2568)->isEnabled()) << "zoom start";
    EXPECT_FALSE(FindControl(&page, 1997)->isEnabled()) << "zoom middle";
    EXPECT_FALSE(FindControl(&page, 1992)->isEnabled()) << "rotation middle without its toggle";
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&page, 2568))->text(), QStringLiteral("100"));

    qobject_cast<QLineEdit*>(FindControl(&page, 1600))->setText(QStringLiteral("300"));
    page.StoreToEffect();
    EXPECT_EQ(spin.m_roll.dMiddle, 30.0);
    EXPECT_EQ(spin.m_zoom.dEnd, 300.0) << "a disabled zoom field still stores";
    EXPECT_EQ(spin.m_zoom.dMiddle, 150.0) << "a row with its own middle keeps it";

    qobject_cast<CFlatButton*>(FindControl(&page, 1800))->SetButtonCheck(1);
    page.StoreToEffect();
    page.LoadFromEffect();
    EXPECT_TRUE(spin.m_roll.bHasMiddle);
    EXPECT_TRUE(FindControl(&page, 1992)->isEnabled());
}

namespace
{
// Shows a page without a panel, laid out at the size it asks for and wider by nExtraWidth.
void ShowLaidOut(CEffectPage& page, int nExtraWidth = 0)
{
    page.OnInitDialog();
    page.resize(page.sizeHint() + QSize(nExtraWidth, 0));
    page.show();
    QCoreApplication::processEvents();
}
} // namespace

// The camera page's units: each "%" and "°" sits right beside its own field, before the next control of
// its row.
TEST(CameraPage, EachUnitSitsBesideItsField)
{
    CCameraDlg page;
    ShowLaidOut(page);
    const struct
    {
        int nField;
        int nUnit;
        int nNext; // the control after the unit in its row; 0 none
    } cases[] = {{2568, 2569, 1804}, {1997, 1998, 1600}, {1600, 1601, 0}, {1992, 1993, 1592}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nUnit);
        QWidget* pField = FindControl(&page, c.nField);
        QWidget* pUnit = FindControl(&page, c.nUnit);
        ASSERT_NE(pField, nullptr);
        ASSERT_NE(pUnit, nullptr);
        const QRect field = pField->geometry();
        const QRect unit = pUnit->geometry();
        EXPECT_GT(unit.left(), field.right());
        EXPECT_TRUE(unit.top() <= field.center().y() && field.center().y() <= unit.bottom()) << "same row";
        if (c.nNext)
        {
            EXPECT_LT(unit.right(), FindControl(&page, c.nNext)->geometry().left());
        }
    }
}

// The Alternate page's column headings stand over their own column of buttons.
TEST(AlternatePage, HeadingsStandOverTheirButtons)
{
    CEffectAlternateDlg page;
    ShowLaidOut(page, 400); // a wide panel widens the columns
    const struct
    {
        const char* pszHeading;
        int nButton; // the column's button of the first row
    } cases[] = {{"All", 1098}, {"Opposite", 1099}, {"Same", 1097}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszHeading);
        const QLabel* pHeading = nullptr;
        for (const QLabel* p : page.findChildren<QLabel*>())
        {
            if (p->text() == QLatin1String(c.pszHeading))
            {
                pHeading = p;
            }
        }
        ASSERT_NE(pHeading, nullptr);
        QWidget* pButton = FindControl(&page, c.nButton);
        ASSERT_NE(pButton, nullptr);
        // Where the label draws its text within its own rectangle.
        const QRect text =
            QStyle::alignedRect(pHeading->layoutDirection(), pHeading->alignment(),
                                QSize(pHeading->fontMetrics().horizontalAdvance(pHeading->text()),
                                      pHeading->fontMetrics().height()),
                                pHeading->contentsRect());
        const int nHeading = pHeading->mapTo(&page, text.center()).x();
        const int nColumn = pButton->mapTo(&page, pButton->rect().center()).x();
        EXPECT_LE(std::abs(nHeading - nColumn), 4);
    }
}

namespace
{
// The effects folder of the presets in a scratch folder, and the file dialogs answered in the user's place.
class EffectPresetTest : public EffectPanelTest
{
public:
    void SetUp() override
    {
        EffectsLocation location;
        m_nOldMode = location.GetMode();
        m_strOldFolder = location.GetSpecifiedFolder();
        location.SetSpecifiedFolder(m_dir.path());
        location.SetMode(1);
        CEffectFileTree::Reload();
        CEffectPresetMenu::SetFileQuestion(
            [this](bool bSave, const QString& strProposed, const QString& strTitle, QWidget*)
            {
                m_aAsked.push_back(strProposed);
                m_aTitles.push_back(strTitle);
                return bSave ? m_strSaveAnswer : m_strOpenAnswer;
            });
        EffectPanelTest::SetUp();
    }
    void TearDown() override
    {
        EffectPanelTest::TearDown();
        CEffectPresetMenu::SetFileQuestion(nullptr);
        EffectsLocation location;
        location.SetSpecifiedFolder(m_strOldFolder);
        location.SetMode(m_nOldMode);
        CEffectFileTree::Reload();
    }
    // The load menu's command whose text is given; 0 when none.
    int MenuCommand(const QString& strText, bool* pbEnabled = nullptr) const
    {
        std::function<int(QMenu*)> find = [&](QMenu* pMenu)
        {
            for (QAction* p : pMenu->actions())
            {
                if (p->menu())
                {
                    if (const int n = find(p->menu()))
                    {
                        return n;
                    }
                }
                else if (p->text() == strText)
                {
                    if (pbEnabled)
                    {
                        *pbEnabled = p->isEnabled();
                    }
                    return p->data().toInt();
                }
            }
            return 0;
        };
        return find(m_pPanel->GetLoadMenu());
    }

    QTemporaryDir m_dir;
    bztest::CRecordingMessageService m_messages;
    int m_nOldMode = 0;
    QString m_strOldFolder;
    QStringList m_aAsked;
    QStringList m_aTitles;
    QString m_strSaveAnswer;
    QString m_strOpenAnswer;
};
} // namespace

// Save writes the shown effect into its type's folder under the name asked for (proposed from the
// effect's name); the effect takes the file's title, and the preset shows in the load menu.
TEST_F(EffectPresetTest, SaveWritesAPresetThatTheLoadMenuLists)
{
    Type(m_pPanel->GetNameEdit(), QStringLiteral("Glide"));
    const QString strFolder = QDir(m_dir.path()).filePath(QStringLiteral("Move"));
    m_strSaveAnswer = QDir(strFolder).filePath(QStringLiteral("Slow glide.sfx"));
    m_pPanel->OnSave();
    ASSERT_EQ(m_aAsked.size(), 1);
    EXPECT_EQ(m_aAsked[0], QDir(strFolder).filePath(QStringLiteral("Glide.sfx")));
    // The dialog is titled with the effect's kind, not its name.
    ASSERT_EQ(m_aTitles.size(), 1);
    EXPECT_EQ(m_aTitles[0], FirstEffect()->GetDisplayLabel());
    EXPECT_FALSE(m_aTitles[0].isEmpty());
    EXPECT_TRUE(QFile::exists(m_strSaveAnswer));
    EXPECT_EQ(FirstEffect()->GetName(), QStringLiteral("Slow glide"));
    bool bEnabled = false;
    EXPECT_GE(MenuCommand(QStringLiteral("Slow glide"), &bEnabled), CEffectPresetMenu::kFirstPresetCommand);
    EXPECT_TRUE(bEnabled);

    // A cancelled dialog writes nothing.
    m_strSaveAnswer.clear();
    const int nSteps = NewSteps();
    m_pPanel->OnSave();
    EXPECT_EQ(NewSteps(), nSteps);
}

// The name is proposed as a file name; a preset that cannot be written is reported with the effect's
// label and the path, and the effect keeps its name with no step left behind.
TEST_F(EffectPresetTest, SaveProposesAFileNameAndAFailedSaveChangesNothing)
{
    const QString strFolder = QDir(m_dir.path()).filePath(QStringLiteral("Move"));
    const struct
    {
        const char* pszName;
        const char* pszProposed;
    } aCases[] = {{"In/Out", "In_Out.sfx"}, {"CON", "_CON.sfx"}, {"a:b", "a_b.sfx"}, {"Glide", "Glide.sfx"}};
    for (const auto& c : aCases)
    {
        m_aAsked.clear();
        Type(m_pPanel->GetNameEdit(), QString::fromUtf8(c.pszName));
        m_pPanel->OnSave(); // the dialog cancelled
        ASSERT_EQ(m_aAsked.size(), 1) << c.pszName;
        EXPECT_EQ(m_aAsked[0], QDir(strFolder).filePath(QString::fromUtf8(c.pszProposed))) << c.pszName;
    }

    // A folder in the way of the file: nothing can be written there.
    QFile blocker(QDir(m_dir.path()).filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_strSaveAnswer = QDir(blocker.fileName()).filePath(QStringLiteral("Slow.sfx"));
    const QString strName = FirstEffect()->GetName();
    const int nSteps = NewSteps();
    m_pPanel->OnSave();
    EXPECT_EQ(FirstEffect()->GetName(), strName);
    EXPECT_EQ(m_pPanel->GetNameEdit()->text(), strName);
    EXPECT_EQ(NewSteps(), nSteps);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_EQ(m_messages.m_aMessages[0],
              QStringLiteral("Cannot save %1 effect named %2 - may be write protected")
                  .arg(FirstEffect()->GetDisplayLabel(), QDir::toNativeSeparators(m_strSaveAnswer)));
}

// Presets written or removed by someone else in the shown effect's folder come and go in the load
// menu, also when the folder itself is made after the effect was shown.
TEST_F(EffectPresetTest, TheLoadMenuFollowsThePresetFolder)
{
    const QString strFolder = QDir(m_dir.path()).filePath(QStringLiteral("Move"));
    ASSERT_FALSE(QFileInfo::exists(strFolder));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    // The folder made: the panel moves its watch there.
    QTest::qWait(400);
    const QString strPath = QDir(strFolder).filePath(QStringLiteral("Quick.sfx"));
    ASSERT_TRUE(WriteEffectPreset(*FirstEffect(), strPath, nullptr));
    EXPECT_TRUE(QTest::qWaitFor([this] { return MenuCommand(QStringLiteral("Quick")) != 0; }, 5000));
    ASSERT_TRUE(QFile::remove(strPath));
    EXPECT_TRUE(QTest::qWaitFor([this] { return MenuCommand(QStringLiteral("Quick")) == 0; }, 5000));
}

// A kind of the load menu takes the shown effect's place (its start and duration) as one step, and Undo
// gives the movie back; a preset from the menu or through "Browse..." comes in with its settings; a file
// that cannot be read is reported and changes nothing.
TEST_F(EffectPresetTest, LoadReplacesTheShownEffect)
{
    const std::vector<uint8_t> before = SavedBytes();
    const int nFadeOut = MenuCommand(QStringLiteral("Fade Out"));
    ASSERT_NE(nFadeOut, 0);
    m_pPanel->OnLoad(nFadeOut);
    CEffectObj* pFirst = FirstEffect();
    ASSERT_NE(dynamic_cast<CEffectFade*>(pFirst), nullptr);
    EXPECT_EQ(pFirst->GetStartFrame(), 0);
    EXPECT_EQ(pFirst->GetFrameCount(), 10);
    EXPECT_EQ(m_pRect->GetEffectList().GetChildren().GetCount(), 3);
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change effect settings for A"));
    m_doc.Undo();
    EXPECT_TRUE(bztest::BytesEqual(before, SavedBytes()));

    // A preset of the Move folder, saved from the first effect under a name of its own. Undo replaced
    // the objects: look them up again.
    m_pRect = DynamicDowncast<CSymbolObj>(m_pScene->GetFirstSelectedChild());
    ASSERT_NE(m_pRect, nullptr);
    m_pRect->GetEffectList().ClearSelection();
    m_pRect->GetEffectList().AddToSelection(FirstEffect(), false);
    m_pPanel->UpdateFromSelection();
    Type(m_pPanel->GetNameEdit(), QStringLiteral("Far"));
    m_strSaveAnswer = QDir(m_dir.path()).filePath(QStringLiteral("Move/Far.sfx"));
    m_pPanel->OnSave();
    ASSERT_TRUE(QFile::exists(m_strSaveAnswer));
    m_pPanel->OnLoad(MenuCommand(QStringLiteral("Fade Out")));
    ASSERT_NE(dynamic_cast<CEffectFade*>(FirstEffect()), nullptr);
    m_pPanel->UpdateFromSelection();
    m_pPanel->OnLoad(MenuCommand(QStringLiteral("Far")));
    ASSERT_NE(dynamic_cast<CEffectTransform*>(FirstEffect()), nullptr);
    EXPECT_EQ(FirstEffect()->GetName(), QStringLiteral("Far"));

    m_pPanel->UpdateFromSelection();
    m_strOpenAnswer = m_strSaveAnswer;
    m_pPanel->OnLoad(MenuCommand(QStringLiteral("Fade Out")));
    m_pPanel->UpdateFromSelection();
    m_pPanel->OnLoad(CEffectPresetMenu::kBrowseCommand);
    EXPECT_EQ(FirstEffect()->GetName(), QStringLiteral("Far"));

    QFile damaged(QDir(m_dir.path()).filePath(QStringLiteral("damaged.sfx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xff\x04Move\x01\x02");
    damaged.close();
    m_strOpenAnswer = damaged.fileName();
    const int nSteps = NewSteps();
    m_pPanel->UpdateFromSelection();
    m_pPanel->OnLoad(CEffectPresetMenu::kBrowseCommand);
    EXPECT_EQ(NewSteps(), nSteps);
    EXPECT_EQ(FirstEffect()->GetName(), QStringLiteral("Far"));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("damaged.sfx")));
}
