// The Effect panel inside the real main window: it follows effects picked on the timeline, whether it
// is hidden at the time (closed, or a tab behind another panel) and shown afterwards, or showing.
#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "GalleryReady.h"
#include "SyntheticMouse.h"
#include "app/ui/tests/AppFixture.h"
#include "document/CommandIds.h"
#include "effects/LetterEffects.h"
#include "effects_ui/ui/EffectCustomPages.h"
#include "effects_ui/ui/EffectMediaPages.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "effects_ui/ui/EffectTransformPages.h"
#include "effects_ui/ui/LetterPages.h"
#include "effects_ui/ui/Text3dPages.h"
#include "effects_ui/ui/WholeObjectPages.h"
#include "foundation/Profile.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "text/TextObj.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
constexpr int kMoveEffect = 35045;
constexpr int kEndXValue = 2127;

class EffectPanelInWindow : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        CDocObj* pDoc = Active()->GetDocObj();
        m_pScene = DynamicDowncast<CSceneObj>(pDoc->GetFirstSelectedChild());
        ASSERT_NE(m_pScene, nullptr);
        m_pB = AddMovingRectangle(QStringLiteral("B"), 200, 0, 150);
        m_pA = AddMovingRectangle(QStringLiteral("A"), 40, 12, 320);
        m_pScene->DeselectAll(false);
        pDoc->UpdatePanels();
        auto* pTimeline = dynamic_cast<CTimelinePage*>(Frame()->GetPanel(ID_VIEW_TIMELINE_PANEL));
        ASSERT_NE(pTimeline, nullptr);
        Frame()->ShowPanel(ID_VIEW_TIMELINE_PANEL);
        m_pTimeline = pTimeline->GetTimelineCtrl();
        ASSERT_NE(m_pTimeline, nullptr);
        m_pTimeline->OnContainerChanged();
        m_pPanel = dynamic_cast<CEffectSheetDlg*>(Frame()->GetPanel(ID_VIEW_EFFECT_PANEL));
        ASSERT_NE(m_pPanel, nullptr);
    }

    // A rectangle with a Move effect over frames nStart..nStart+9 that ends at x = nEndX.
    CSymbolObj* AddMovingRectangle(const QString& strName, int x, int nStart, int nEndX)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(x * 20, 2000, (x + 50) * 20, 3000, false, false);
        p->SetNameRaw(strName);
        CEffectObj* e = CreateEffectForCommand(kMoveEffect, &p->GetEffectList());
        e->SetStartFrame(nStart);
        e->SetFrameCount(10);
        e->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE_X;
        e->EndState().m_ptPosition.x = nEndX;
        p->AddEffect(e);
        return p;
    }

    CEffectObj* MoveOf(CSymbolObj* p)
    {
        return p->GetEffectAt(p->GetEffectList().GetChildren().GetHeadPosition());
    }

    // A left click on the middle of the object's effect bar, as the user picks it.
    void PickEffectBar(CSymbolObj* p)
    {
        int nRow = -1;
        for (int r = 1; r <= m_pTimeline->GetChildCount(); ++r)
        {
            if (m_pTimeline->GetRowObject(r) == p)
            {
                nRow = r;
            }
        }
        ASSERT_GT(nRow, 0);
        const int nFrame = MoveOf(p)->GetStartFrame() + 4;
        const QPoint cell((m_pTimeline->XFromFrame(nFrame) + m_pTimeline->XFromFrame(nFrame + 1)) / 2,
                          (m_pTimeline->YFromRow(nRow) + m_pTimeline->YFromRow(nRow + 1)) / 2);
        bztest::SendMouse(m_pTimeline->viewport(), QEvent::MouseButtonPress, cell, Qt::LeftButton,
                          Qt::LeftButton);
        bztest::SendMouse(m_pTimeline->viewport(), QEvent::MouseButtonRelease, cell, Qt::LeftButton,
                          Qt::NoButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(p->GetFirstSelectedEffect(), MoveOf(p)) << "the click picked no effect";
    }

    // What the panel's Motion page shows as the end x; empty without that page.
    QString ShownEndX()
    {
        auto* pMotion = dynamic_cast<CEffectTransformEndPage*>(
            m_pPanel->GetSheet()->FindPage(typeid(CEffectTransformEndPage)));
        auto* pEdit = pMotion ? qobject_cast<QLineEdit*>(FindControl(pMotion, kEndXValue)) : nullptr;
        return pEdit ? pEdit->text() : QString();
    }

    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pA = nullptr;
    CSymbolObj* m_pB = nullptr;
    CTimelineCtrl* m_pTimeline = nullptr;
    CEffectSheetDlg* m_pPanel = nullptr;
};
} // namespace

TEST_F(EffectPanelInWindow, ShownAfterATimelinePickItShowsThePickedEffect)
{
    enum EHidden
    {
        CLOSED,
        TAB_BEHIND_ANOTHER
    };
    for (const EHidden hidden : {CLOSED, TAB_BEHIND_ANOTHER})
    {
        SCOPED_TRACE(hidden == CLOSED ? "closed" : "a tab behind another panel");
        m_pScene->DeselectAll(false);
        Frame()->ShowPanel(ID_VIEW_EFFECT_PANEL);
        QCoreApplication::processEvents();
        if (hidden == CLOSED)
        {
            m_pPanel->hide();
        }
        else
        {
            QDockWidget* pOutline = Frame()->GetPanel(ID_VIEW_OUTLINE_PANEL);
            ASSERT_TRUE(Frame()->tabifiedDockWidgets(pOutline).contains(m_pPanel));
            Frame()->ShowPanel(ID_VIEW_OUTLINE_PANEL);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_pPanel->visibleRegion().isEmpty()) << "the panel still shows";
        ASSERT_NO_FATAL_FAILURE(PickEffectBar(hidden == CLOSED ? m_pA : m_pB));
        CSymbolObj* pPicked = hidden == CLOSED ? m_pA : m_pB;

        Frame()->ShowPanel(ID_VIEW_EFFECT_PANEL);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_pPanel->GetShownEffect(), MoveOf(pPicked));
        EXPECT_EQ(ShownEndX().toDouble(), MoveOf(pPicked)->GetEndState().m_ptPosition.x);

        // Showing, it follows the next pick at once.
        CSymbolObj* pOther = pPicked == m_pA ? m_pB : m_pA;
        ASSERT_NO_FATAL_FAILURE(PickEffectBar(pOther));
        EXPECT_EQ(m_pPanel->GetShownEffect(), MoveOf(pOther));
        EXPECT_EQ(ShownEndX().toDouble(), MoveOf(pOther)->GetEndState().m_ptPosition.x);
    }
}

// The Motion page of a Move effect has a dozen rows. Picking the effect in the default arrangement
// leaves the panels where they were: the page scrolls inside the Effect panel, where it once made the
// dock column as tall as itself and the window took that height from the Timeline.
TEST_F(EffectPanelInWindow, ATallEffectPageScrollsInsteadOfTakingTheTimelinesHeight)
{
    CBrivoFrame* pFrame = Frame();
    pFrame->showNormal();
    pFrame->setGeometry(0, 0, 1280, 740);
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT));
    bztest::SettleEvents();
    auto* pTimeline = dynamic_cast<CTimelinePage*>(pFrame->GetPanel(ID_VIEW_TIMELINE_PANEL));
    ASSERT_NE(pTimeline, nullptr);
    m_pTimeline = pTimeline->GetTimelineCtrl();
    m_pTimeline->OnContainerChanged();
    bztest::SettleEvents();
    const int nTimelineHeight = pTimeline->GetDialog()->height();
    ASSERT_GE(nTimelineHeight, CTimelinePage::kDesignHeight);

    ASSERT_NO_FATAL_FAILURE(PickEffectBar(m_pA));
    pFrame->ShowPanel(ID_VIEW_EFFECT_PANEL);
    bztest::SettleEvents();
    ASSERT_FALSE(ShownEndX().isEmpty()) << "the Motion page is not shown";
    auto* pMotion = m_pPanel->GetSheet()->FindPage(typeid(CEffectTransformEndPage));
    ASSERT_NE(pMotion, nullptr);
    EXPECT_LT(m_pPanel->minimumSizeHint().height(), pMotion->minimumSizeHint().height());
    EXPECT_EQ(pTimeline->GetDialog()->height(), nTimelineHeight);
}

namespace
{
// The object of a page family of the gallery, with its effect: a rectangle with a Blur, a text with
// a Transform or a 3D Spin, a rectangle with custom parameters, a sound object with a Move.
CSymbolObj* AddGalleryObject(CSceneObj* pScene, const QString& strFamily)
{
    CSymbolObj* p = nullptr;
    if (strFamily == QLatin1String("letter") || strFamily == QLatin1String("3d"))
    {
        auto* pText = new CTextObj(QStringLiteral("Letters"), nullptr);
        pScene->AddChildTail(pText);
        pText->SetFontSizeInRange(0, 7, 36);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(1600, 4000));
        pText->SetLocalMatrix(m);
        pText->RefreshLayout();
        p = pText;
    }
    else if (strFamily == QLatin1String("media"))
    {
        auto* pSound = new CAudioObj;
        pScene->AddChildTail(pSound);
        auto* pCore = new CMediaCore;
        auto* pSource = new CMediaObj;
        const std::vector<int16_t> aSamples(22050, 0);
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
        pCore->SetMediaObj(pSource);
        pSound->AttachMediaCore(pCore);
        p = pSound;
    }
    else
    {
        p = pScene->AddRectangleShape(3000, 3000, 6000, 5000, false, false);
    }
    p->SetNameRaw(QStringLiteral("Shown"));
    const int nCommand = strFamily == QLatin1String("letter")   ? 35020
                         : strFamily == QLatin1String("3d")     ? 35001
                         : strFamily == QLatin1String("media")  ? 35045
                         : strFamily == QLatin1String("custom") ? 35008
                                                                : 35004;
    CEffectObj* e = CreateEffectForCommand(nCommand, &p->GetEffectList());
    e->SetStartFrame(0);
    e->SetFrameCount(12);
    if (strFamily == QLatin1String("custom"))
    {
        e->CustomRows() = {{QStringLiteral("size"), QStringLiteral("Size"), 2, 0, 100, QStringLiteral("40")},
                           {QStringLiteral("bold"), QStringLiteral("Bold"), 1, 0, 0, QStringLiteral("1")},
                           {QStringLiteral("ink"), QStringLiteral("Ink"), 3, 0, 0, QStringLiteral("255")}};
    }
    p->AddEffect(e);
    return p;
}
} // namespace

// The Effect panel floating beside the main window on the page family named by BZ_EFFECT_PAGES
// (whole, letter, 3d, custom, media): scripts/screenshot-gallery.sh photographs it.
TEST_F(EffectPanelInWindow, DISABLED_EffectPagesGallery)
{
    const QString strFamily = qEnvironmentVariable("BZ_EFFECT_PAGES", QStringLiteral("whole"));
    if (strFamily == QLatin1String("custom"))
    {
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowAuthoring"), 1);
        SetEffectAuthoringMode(true);
    }
    CSymbolObj* p = AddGalleryObject(m_pScene, strFamily);
    m_pScene->SelectOnlyChild(p);
    p->GetEffectList().ClearSelection();
    p->GetEffectList().AddToSelection(MoveOf(p), false);
    Frame()->setGeometry(10, 30, 760, 720);
    Frame()->show();
    Frame()->ShowPanel(ID_VIEW_EFFECT_PANEL);
    bztest::SettleEvents();
    XMultiMiniFrame* pMini = Frame()->FloatGroup(m_pPanel);
    ASSERT_NE(pMini, nullptr);
    pMini->setGeometry(790, 30, 480, 720); // beside the frame: Xvfb shows no window over another
    Active()->GetDocObj()->UpdatePanels();
    bztest::SettleEvents();
    CXPropertySheet* pSheet = m_pPanel->GetSheet();
    const std::type_index page =
        strFamily == QLatin1String("letter")   ? std::type_index(typeid(CEffectScaleLetterDlg))
        : strFamily == QLatin1String("3d")     ? std::type_index(typeid(CEffect3dSpinDlg))
        : strFamily == QLatin1String("custom") ? std::type_index(typeid(CEffectEditCustomDlg))
        : strFamily == QLatin1String("media")  ? std::type_index(typeid(CEffectAudioPage))
                                               : std::type_index(typeid(CEffectBlurDlg));
    ASSERT_NE(pSheet->FindPage(page), nullptr);
    pSheet->SetActivePage(pSheet->FindPage(page));
    bztest::SettleEvents();
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
    SetEffectAuthoringMode(false);
}

// Effects picked in the default arrangement, where the Effect panel is shorter than the Blur page and
// narrower than the Transforms page with its middle column: every page keeps its check boxes and radios
// (the has-middle toggles, the column switches, "X=Y" among them) whole and scrolls instead of squeezing
// them to strips or to nothing.
TEST_F(EffectPanelInWindow, EffectPagesScrollInsteadOfSqueezingTheirButtons)
{
    CBrivoFrame* pFrame = Frame();
    pFrame->showNormal();
    pFrame->setGeometry(0, 0, 1280, 740);
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT));
    pFrame->ShowPanel(ID_VIEW_EFFECT_PANEL);
    const int nBlur = 35004;
    const int nTransform = 35020;
    const struct
    {
        int nCommand;
        const char* pszFamily; // the object, as the gallery makes it
    } cases[] = {{nBlur, "whole"},       {35005, "whole"},  {35007, "whole"}, {kMoveEffect, "whole"},
                 {nTransform, "letter"}, {35003, "letter"}, {35001, "letter"}};
    for (const auto& c : cases)
    {
        CSymbolObj* p = AddGalleryObject(m_pScene, QLatin1String(c.pszFamily));
        p->DeleteAllEffects();
        CEffectObj* e = CreateEffectForCommand(c.nCommand, &p->GetEffectList());
        e->SetFrameCount(12);
        if (auto* pLetters = DynamicDowncast<CEffectScaleLetter>(e))
        {
            pLetters->m_abHasMiddle[4] = true; // the scale row has a middle: the middle column shows
        }
        p->AddEffect(e);
        m_pScene->SelectOnlyChild(p);
        p->GetEffectList().ClearSelection();
        p->GetEffectList().AddToSelection(e, false);
        Active()->GetDocObj()->UpdatePanels();
        bztest::SettleEvents();
        CXPropertySheet* pSheet = m_pPanel->GetSheet();
        ASSERT_GT(pSheet->GetPageCount(), 0) << c.nCommand;
        for (int i = 0; i < pSheet->GetPageCount(); ++i)
        {
            CXPropertyPage* pPage = pSheet->GetPage(i);
            pSheet->SetActivePage(pPage);
            bztest::SettleEvents();
            const std::string strPage = CXPropertySheet::GetPageTitle(pPage).toStdString();
            if (i == 0 && c.nCommand == nBlur)
            {
                ASSERT_LT(m_pPanel->height(), pPage->layout()->sizeHint().height())
                    << "the panel is not short";
            }
            if (i == 0 && c.nCommand == nTransform)
            {
                ASSERT_LT(m_pPanel->width(), pPage->layout()->sizeHint().width())
                    << "the panel is not narrow";
            }
            int nButtons = 0;
            for (const CFlatButton* pButton : pPage->findChildren<CFlatButton*>())
            {
                if (pButton->isVisibleTo(pPage))
                {
                    ++nButtons;
                    const std::string strButton = strPage + ": " + std::to_string(GetControlId(pButton)) +
                                                  " " + pButton->GetWindowText().toStdString();
                    EXPECT_GE(pButton->height(), pButton->sizeHint().height()) << strButton;
                    EXPECT_GE(pButton->width(), pButton->sizeHint().width()) << strButton;
                }
            }
            EXPECT_GT(nButtons, 0) << strPage;
        }
        m_pScene->DeselectAll(false);
    }
}
