// What each page of the Preferences sheet changes in the program: the option set on its page and
// confirmed with OK acts where the program uses it.
#include <functional>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include "PrefsFixture.h"
#include "RecordingShell.h"
#include "app/AutoSave.h"
#include "app/StringIds.h"
#include "app/files/FileTree.h"
#include "app/ui/NewProjectDialog.h"
#include "app/ui/prefs/BrowserPrefsPage.h"
#include "app/ui/prefs/ExportPrefsPage.h"
#include "app/ui/prefs/FileTreeButton.h"
#include "app/ui/prefs/HiddenMessagesDialog.h"
#include "app/ui/prefs/PlayerPrefsPage.h"
#include "app/ui/prefs/TemplatePrefsPage.h"
#include "app/ui/prefs/UIPrefsPage.h"
#include "app/ui/prefs/UpdatePrefsPage.h"
#include "authoring/components/ui/ComponentPrefsPage.h"
#include "document/CommandIds.h"
#include "document/StringIds.h"
#include "document/tests/RecordedMessages.h"
#include "document/ui/DocumentPrefsPage.h"
#include "effects_ui/ui/EffectPrefsPage.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "images/BitsObj.h"
#include "images/StringIds.h"
#include "model/EffectObj.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/tools/ui/SpritePrefsPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "player/ui/PreviewControl.h"
#include "stage/StringIds.h"
#include "stage/ui/BrivoView.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/WidgetMessageService.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/docking/StringIds.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// Answers the warning of that key in its own box, "Do not display this warning again" ticked, and counts it.
std::function<void(QWidget*)> TickAndAccept(unsigned nKey, int& nShown)
{
    return [nKey, &nShown](QWidget* pModal)
    {
        auto* pDlg = qobject_cast<DoNotDisplayAgainDlg*>(pModal);
        ASSERT_NE(pDlg, nullptr) << "a plain message box instead of the warning's own";
        ++nShown;
        EXPECT_EQ(pDlg->windowTitle(), LoadResString(nKey));
        pDlg->GetCheckBox()->click();
        pDlg->GetButton(IDC_OK)->click();
    };
}

constexpr int kTestInBrowser = 33100;
constexpr int kTestInPlayer = 33101;
constexpr int kEffectAuthorBox = 1566;

class PreferenceBehaviourTest : public PrefsTest
{
protected:
    CSceneObj* Scene() { return DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild()); }
    // A "firefox" program on the browsers' search path, listed as the first browser; answers its path.
    QString ListAFirefox()
    {
        const QString strBin = Folder("bin");
        const QString strFirefox = MakeProgram(QDir(strBin).filePath(QStringLiteral("firefox")));
        SBrowserSources sources;
        sources.aSearchPath = {strBin};
        ResetBrowserList(&sources);
        return strFirefox;
    }
    // A saved movie opened in the program, with one rectangle.
    CBrivoDoc* OpenSavedMovie(const char* pszName)
    {
        CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(WriteMovie(Path(pszName), 300, 0x20));
        EXPECT_NE(pDoc, nullptr);
        return pDoc;
    }
    static void Change(CBrivoDoc* pDoc)
    {
        auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetDocObj()->GetFirstSelectedChild());
        ASSERT_NE(pScene, nullptr);
        pScene->AddRectangleShape(200, 200, 1200, 900, false, false);
        pDoc->SetModifiedFlag(true);
    }
    static QByteArray Bytes(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Sets one page's options and presses OK.
    template <class TPage>
    void ConfirmOn(const char* pszClass, const std::function<void(TPage*)>& fnSet)
    {
        OpenSheet();
        auto* pPage = Page<TPage>(pszClass);
        ASSERT_NE(pPage, nullptr);
        fnSet(pPage);
        PressOk();
        m_pSheet.reset();
    }
};

int CountPixels(const QImage& image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF) ? 1 : 0;
        }
    }
    return n;
}
} // namespace

// Appearance: the colour chosen for handles is the one the stage draws a selection's handles in.
TEST_F(PreferenceBehaviourTest, TheHandleColourReachesTheStage)
{
    ASSERT_TRUE(Start());
    Frame()->resize(900, 700);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    CSymbolObj* pBox = Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    Scene()->SelectOnlyChild(pBox);
    CViewWnd* pView = Frame()->GetViewWnd();
    ASSERT_NE(pView, nullptr);
    const QRgb standard = qRgb(79, 128, 255);
    const QRgb chosen = qRgb(10, 200, 30);
    QImage shown = pView->viewport()->grab().toImage();
    EXPECT_GT(CountPixels(shown, standard), 0);
    ASSERT_EQ(CountPixels(shown, chosen), 0);

    ConfirmOn<CUIPrefsPage>(
        "CUIPrefsPage", [](CUIPrefsPage* p)
        { p->GetColourButton(CUIPrefsPage::IDC_HIGHLIGHT)->SetColor(CColor(10, 200, 30, 255)); });
    shown = pView->viewport()->grab().toImage();
    EXPECT_GT(CountPixels(shown, chosen), 0);
    EXPECT_EQ(CountPixels(shown, standard), 0);
}

// Appearance: "Layout and Timeline background" is the colour around the stage, the timeline's ground and
// the ground of the template list of the New Movie or Project dialog, from the default on a fresh profile
// to the colour chosen.
TEST_F(PreferenceBehaviourTest, TheBackgroundColourReachesTheStageTimelineAndTemplateList)
{
    ASSERT_TRUE(Start());
    Frame()->resize(900, 700);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    CViewWnd* pView = Frame()->GetViewWnd();
    auto* pTimeline = Frame()->findChild<CTimelineCtrl*>();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pTimeline, nullptr);
    const auto groundsIn = [&](QRgb rgb)
    {
        const CNewProjectDialog dlg;
        const auto* pList = dlg.findChild<QListWidget*>();
        return std::vector<bool>{CountPixels(pView->viewport()->grab().toImage(), rgb) > 0,
                                 CountPixels(pTimeline->grab().toImage(), rgb) > 0,
                                 pList && pList->palette().color(QPalette::Base).rgb() == rgb};
    };
    const std::vector<bool> aAll = {true, true, true};
    const QRgb standard = qRgb(102, 102, 102);
    const QRgb chosen = qRgb(20, 40, 160);
    EXPECT_EQ(groundsIn(standard), aAll);

    ConfirmOn<CUIPrefsPage>(
        "CUIPrefsPage", [](CUIPrefsPage* p)
        { p->GetColourButton(CUIPrefsPage::IDC_BACKGROUND)->SetColor(CColor(20, 40, 160, 255)); });
    EXPECT_EQ(groundsIn(chosen), aAll);
}

// Editing: "Auto save movies every 5 minutes" saves a changed movie with a file of its own five minutes
// after its change, and leaves a movie never saved for the user.
TEST_F(PreferenceBehaviourTest, AutoSaveSavesAChangedMovieAfterItsInterval)
{
    ASSERT_TRUE(Start());
    int64_t nNow = 1000;
    m_pApp->GetAutoSaver().SetClock([&nNow] { return nNow; });
    ConfirmOn<CSpritePrefsPage>("CSpritePrefsPage",
                                [](CSpritePrefsPage* p)
                                {
                                    p->GetAutoSaveBox()->click();
                                    p->GetAutoSaveMinutes()->setValue(5);
                                });
    CBrivoDoc* pUntitled = Active();
    Change(pUntitled);
    CBrivoDoc* pDoc = OpenSavedMovie("autosave.bzm");
    ASSERT_NE(pDoc, nullptr);
    const QByteArray saved = Bytes(pDoc->GetPathName());
    Change(pDoc);
    constexpr int64_t kMinute = 60 * 1000;
    const struct
    {
        const char* pszName;
        int64_t nAfter;
        bool bSaved;
    } aLooks[] = {{"the change seen", 0, false},
                  {"a second short", 5 * kMinute - 1, false},
                  {"five minutes", 5 * kMinute, true}};
    for (const auto& look : aLooks)
    {
        SCOPED_TRACE(look.pszName);
        nNow = 1000 + look.nAfter;
        m_pApp->GetAutoSaver().Check();
        EXPECT_EQ(!pDoc->IsModified(), look.bSaved);
        EXPECT_EQ(Bytes(pDoc->GetPathName()) != saved, look.bSaved);
    }
    EXPECT_TRUE(pUntitled->IsModified());
    // Switched off, a new change stays unsaved however long it waits.
    ConfirmOn<CSpritePrefsPage>("CSpritePrefsPage",
                                [](CSpritePrefsPage* p) { p->GetAutoSaveBox()->click(); });
    Change(pDoc);
    nNow += 60 * kMinute;
    m_pApp->GetAutoSaver().Check();
    nNow += 60 * kMinute;
    m_pApp->GetAutoSaver().Check();
    EXPECT_TRUE(pDoc->IsModified());
}

// Templates: the default movie template chosen on the page is what File > New starts from.
TEST_F(PreferenceBehaviourTest, FileNewStartsFromTheDefaultTemplate)
{
    ASSERT_TRUE(Start());
    const QString strFolder = Folder("my templates");
    const QString strTemplate = WriteMovie(QDir(strFolder).filePath(QStringLiteral("wide.bzm")), 777, 0x10);
    ConfirmOn<CTemplatePrefsPage>("CTemplatePrefsPage",
                                  [&](CTemplatePrefsPage* p)
                                  {
                                      Click(p, CTemplatePrefsPage::IDC_MOVIE_SPECIFY_FOLDER);
                                      Browse(p, CTemplatePrefsPage::IDC_MOVIE_BROWSE, strFolder);
                                      const int nCommand = FindFileTreeCommandId(strTemplate);
                                      ASSERT_GT(nCommand, 0) << "the template is not in the button's menu";
                                      p->GetMovieTemplateButton()->Choose(nCommand);
                                      EXPECT_EQ(p->GetMovieTemplateButton()->text(),
                                                QStringLiteral("wide.bzm"));
                                  });
    EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("MovieTemplatesDefFile")).toString(),
              strTemplate);
    m_pApp->OnFileNew();
    EXPECT_EQ(Active()->GetDocObj()->GetSettings().m_stageSize.x, 777.0);
}

// Components: another components folder is listed by the Components panel at once.
TEST_F(PreferenceBehaviourTest, TheComponentsPanelListsTheChosenFolder)
{
    ASSERT_TRUE(Start());
    const QString strFolder = Folder("gadgets");
    WriteMovie(QDir(strFolder).filePath(QStringLiteral("Spinner.bzm")), 100, 0x30);
    Frame()->ShowPanel(ID_VIEW_COMPONENTS_PANEL);
    QCoreApplication::processEvents();
    const auto listed = [this]
    {
        QStringList aTexts;
        for (CComponentsTree* pTree : Frame()->findChildren<CComponentsTree*>())
        {
            for (QTreeWidgetItem* pItem :
                 pTree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            {
                aTexts.append(pItem->text(0));
            }
        }
        return aTexts;
    };
    ASSERT_FALSE(Frame()->findChildren<CComponentsTree*>().isEmpty());
    EXPECT_FALSE(listed().join(u'|').contains(QStringLiteral("Spinner")));
    ConfirmOn<CComponentPrefsPage>("CComponentPrefsPage",
                                   [&](CComponentPrefsPage* p)
                                   {
                                       Click(p, CComponentPrefsPage::IDC_SPECIFY_FOLDER);
                                       Browse(p, CComponentPrefsPage::IDC_BROWSE, strFolder);
                                   });
    EXPECT_TRUE(listed().join(u'|').contains(QStringLiteral("Spinner")));
}

// Export: "Always export SWF" writes the movie's SWF file beside it at each save; "Do not export SWF" not.
TEST_F(PreferenceBehaviourTest, SavingExportsTheSwfFileAsChosen)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = OpenSavedMovie("exported.bzm");
    ASSERT_NE(pDoc, nullptr);
    const QString strSwf = Path("exported.swf");
    const struct
    {
        const char* pszName;
        int nChoice;
        bool bExported;
    } aCases[] = {{"never", CExportPrefsPage::CHOICE_NEVER, false},
                  {"always", CExportPrefsPage::CHOICE_ALWAYS, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QFile::remove(strSwf);
        ConfirmOn<CExportPrefsPage>("CExportPrefsPage", [&c](CExportPrefsPage* p)
                                    { p->GetOnSaveButton()->SetCurSel(c.nChoice); });
        Change(pDoc);
        ASSERT_TRUE(m_pApp->OnFileSave(pDoc));
        EXPECT_EQ(QFileInfo(strSwf).isFile(), c.bExported);
    }
    EXPECT_EQ(Bytes(strSwf).mid(1, 2), QByteArray("WS")); // a SWF movie, compressed or not
}

// Effects: with effect authoring allowed the Effect panel offers its "Author" box when it next loads.
TEST_F(PreferenceBehaviourTest, EffectAuthoringShowsTheAuthorBox)
{
    ASSERT_TRUE(Start());
    Frame()->show();
    CSymbolObj* pBox = Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    auto* pMove = new CEffectTransform;
    pMove->SetStartFrame(0);
    pMove->SetFrameCount(12);
    pBox->GetEffectList().AddChildTail(pMove);
    // The rectangle's effect is picked, as on the timeline.
    Scene()->SelectOnlyChild(pBox);
    pBox->GetEffectList().SelectOnlyChild(pMove);
    Frame()->ShowPanel(ID_VIEW_EFFECT_PANEL);
    auto* pPanel = dynamic_cast<CEffectSheetDlg*>(Frame()->GetPanel(ID_VIEW_EFFECT_PANEL));
    ASSERT_NE(pPanel, nullptr);
    pPanel->UpdateFromSelection();
    ASSERT_EQ(pPanel->GetShownEffect(), pMove);
    QWidget* pAuthor = FindControl(pPanel, kEffectAuthorBox);
    ASSERT_NE(pAuthor, nullptr);
    EXPECT_FALSE(pAuthor->isVisibleTo(pPanel));
    ConfirmOn<CEffectPrefsPage>("CEffectPrefsPage",
                                [](CEffectPrefsPage* p) { p->GetAllowAuthoringBox()->click(); });
    pPanel->UpdateFromSelection();
    EXPECT_TRUE(pAuthor->isVisibleTo(pPanel));
}

// Effects: with "Show dialog when inserting effect" on, an effect inserted from the Effect menu that has a
// settings page of its own brings the Effect panel up on it; Place, Move and Remove do not, nor does any
// effect while the option is off. Insert Keyframe shows the effect it leaves selected.
TEST_F(PreferenceBehaviourTest, InsertingAnEffectShowsItsSettingsWhenAsked)
{
    ASSERT_TRUE(Start());
    Frame()->show();
    CSymbolObj* pBox = Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    const QString strPanel = QStringLiteral("CEffectSheetDlg");
    const auto insert = [&](int nCommand)
    {
        Frame()->HidePanelByName(strPanel);
        Scene()->SelectOnlyChild(pBox);
        pBox->GetEffectList().ResetSelectionList();
        EXPECT_TRUE(Frame()->SendCommand(nCommand));
    };
    constexpr int kZoomIn = 35046;
    constexpr int kMove = 35045;
    insert(kZoomIn);
    EXPECT_FALSE(Frame()->IsPanelVisible(strPanel));

    ConfirmOn<CEffectPrefsPage>("CEffectPrefsPage",
                                [](CEffectPrefsPage* p) { p->GetShowSettingsBox()->click(); });
    insert(kZoomIn);
    EXPECT_TRUE(Frame()->IsPanelVisible(strPanel));
    auto* pPanel = dynamic_cast<CEffectSheetDlg*>(Frame()->GetPanel(ID_VIEW_EFFECT_PANEL));
    ASSERT_NE(pPanel, nullptr);
    ASSERT_NE(pPanel->GetShownEffect(), nullptr);
    EXPECT_EQ(pPanel->GetShownEffect(), pBox->GetFirstSelectedEffect());
    EXPECT_EQ(pPanel->GetShownEffect()->GetDisplayName(), QStringLiteral("Zoom In"));
    insert(kMove);
    EXPECT_FALSE(Frame()->IsPanelVisible(strPanel));
    // A keyframe inserted brings up the effect it leaves selected, whatever its kind.
    constexpr int kInsertKeyframe = 33201;
    CEffectObj* pMove = pBox->GetFirstSelectedEffect();
    ASSERT_NE(pMove, nullptr);
    ASSERT_GT(pMove->GetLastFrame(), pMove->GetStartFrame());
    Scene()->SetCurrentFrame(pMove->GetStartFrame(), true); // a keyframe can split the Move there
    EXPECT_TRUE(Frame()->SendCommand(kInsertKeyframe));
    EXPECT_TRUE(Frame()->IsPanelVisible(strPanel));
    EXPECT_EQ(pPanel->GetShownEffect(), pBox->GetFirstSelectedEffect());
}

// Player: the stand-alone player chosen is what Test Movie starts, on the movie's SWF file written to the
// Test/Load movie folder chosen; the player matching the export version is the program's own test window.
TEST_F(PreferenceBehaviourTest, TestMovieRunsThePlayerChosen)
{
    ASSERT_TRUE(Start());
    const QString strPlayer = MakeProgram(QDir(Folder("players")).filePath(QStringLiteral("Brivoplayer8")));
    const QString strTested = Folder("tested");
    Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    const auto testWindows = []
    {
        int n = 0;
        for (QWidget* p : QApplication::topLevelWidgets())
        {
            n += dynamic_cast<CPicture*>(p) && p->isVisible() ? 1 : 0;
        }
        return n;
    };
    ConfirmOn<CPlayerPrefsPage>("CPlayerPrefsPage",
                                [this, &strTested](CPlayerPrefsPage* p)
                                {
                                    p->GetFolderButton(CPlayerPrefsPage::kSpecifiedFolder)->click();
                                    Browse(p, CPlayerPrefsPage::IDC_BROWSE, strTested);
                                    p->GetCustomPlayerButton()->click();
                                    EXPECT_EQ(p->GetPlayerList()->currentText(),
                                              QStringLiteral("Brivoplayer8"));
                                });
    ASSERT_TRUE(Frame()->SendCommand(kTestInPlayer));
    ASSERT_EQ(m_aStarted.size(), 1);
    EXPECT_EQ(m_aStarted[0].value(0), strPlayer);
    EXPECT_TRUE(m_aStarted[0].value(1).endsWith(QStringLiteral(".swf")));
    EXPECT_EQ(QFileInfo(m_aStarted[0].value(1)).absolutePath(), QDir::cleanPath(strTested));
    EXPECT_EQ(Bytes(m_aStarted[0].value(1)).mid(1, 2), QByteArray("WS"));
    EXPECT_EQ(testWindows(), 0);

    ConfirmOn<CPlayerPrefsPage>("CPlayerPrefsPage",
                                [](CPlayerPrefsPage* p) { p->GetVersionPlayerButton()->click(); });
    ASSERT_TRUE(Frame()->SendCommand(kTestInPlayer));
    EXPECT_EQ(m_aStarted.size(), 1);
    EXPECT_EQ(testWindows(), 1);
}

// Warnings: the page lists unticked exactly the warnings switched off, and "Enable All" brings them back:
// the warning shows again.
TEST_F(PreferenceBehaviourTest, EnableAllShowsTheWarningsSwitchedOffAgain)
{
    ASSERT_TRUE(Start());
    // Answered once with "Do not display this warning again" ticked; another switched off on its own.
    WhenModalOpens(
        [](QWidget* pModal)
        {
            auto* pDlg = qobject_cast<DoNotDisplayAgainDlg*>(pModal);
            ASSERT_NE(pDlg, nullptr);
            pDlg->GetCheckBox()->click();
            pDlg->GetButton(IDC_OK)->click();
        });
    DoNotDisplayAgainDlg(IDS_PLAY_ZOOM_TITLE, QStringLiteral("Zoom reduced"), Frame()).DoModal();
    ASSERT_FALSE(IsMessageEnabled(IDS_PLAY_ZOOM_TITLE));
    EnableMessage(7796, false);

    OpenSheet();
    auto* pPage = Page<HiddenMessagesDialog>("HiddenMessagesDialog");
    ASSERT_NE(pPage, nullptr);
    std::vector<unsigned> aOff, aOn;
    const std::vector<unsigned> aKeys = pPage->GetListedKeys();
    for (size_t i = 0; i < aKeys.size(); ++i)
    {
        (pPage->GetList()->item(int(i))->checkState() == Qt::Checked ? aOn : aOff).push_back(aKeys[i]);
    }
    std::sort(aOff.begin(), aOff.end());
    EXPECT_EQ(aOff, (std::vector<unsigned>{IDS_PLAY_ZOOM_TITLE, 7796}));
    EXPECT_GE(aOn.size(), 3u);
    EXPECT_EQ(std::count(aKeys.begin(), aKeys.end(), 5159u), 0) << "the startup menu is no warning";
    Click(pPage, HiddenMessagesDialog::IDC_ENABLE_ALL);
    PressOk();
    m_pSheet.reset();
    EXPECT_TRUE(IsMessageEnabled(IDS_PLAY_ZOOM_TITLE));
    EXPECT_TRUE(IsMessageEnabled(7796));

    bool bShown = false;
    WhenModalOpens(
        [&bShown](QWidget* pModal)
        {
            bShown = qobject_cast<DoNotDisplayAgainDlg*>(pModal) != nullptr;
            static_cast<QDialog*>(pModal)->accept();
        });
    DoNotDisplayAgainDlg(IDS_PLAY_ZOOM_TITLE, QStringLiteral("Zoom reduced"), Frame()).DoModal();
    EXPECT_TRUE(bShown);
}

// Warnings: a click on a warning's title flips its tick as a click on its box does, each once.
TEST_F(PreferenceBehaviourTest, AClickOnAWarningsLineFlipsItsTick)
{
    ASSERT_TRUE(Start());
    HiddenMessagesDialog page;
    page.OnInitDialog();
    page.resize(600, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QListWidget* pList = page.GetList();
    ASSERT_GT(pList->count(), 1);
    QListWidgetItem* pItem = pList->item(1);
    const QRect rect = pList->visualItemRect(pItem);
    const int nBox = pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pList) + 1 +
                     pList->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pList) / 2;
    const struct
    {
        const char* pszWhere;
        QPoint point;
    } aClicks[] = {{"title", QPoint(rect.left() + rect.width() / 2, rect.center().y())},
                   {"box", QPoint(rect.left() + nBox, rect.center().y())}};
    for (const auto& c : aClicks)
    {
        SCOPED_TRACE(c.pszWhere);
        ASSERT_EQ(pItem->checkState(), Qt::Checked);
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, c.point);
        EXPECT_EQ(pItem->checkState(), Qt::Unchecked);
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, c.point);
        EXPECT_EQ(pItem->checkState(), Qt::Checked);
    }
    EXPECT_EQ(pList->item(0)->checkState(), Qt::Checked) << "only the line clicked";
}

// The Warnings page lists, from the first start, every warning of the program that can be switched off,
// under its title; the answers that earlier versions kept under other keys are kept.
TEST_F(PreferenceBehaviourTest, TheWarningsPageListsEveryWarning)
{
    Profile::WriteInt(QStringLiteral("SuppressWarning"), QStringLiteral("50141"), MSGSTATE_POSITIVE);
    Profile::WriteInt(QStringLiteral("SuppressWarning"), QStringLiteral("42010"), MSGSTATE_OFF);
    ASSERT_TRUE(Start());
    const std::map<unsigned, QString> aWarnings = {
        {6214, QStringLiteral("JPEG Recompression Required")},
        {7503, QStringLiteral("Close Symbol Editor")},
        {7205, QStringLiteral("Too many errors in script")},
        {7211, QStringLiteral("Error in script")},
        {6218, QStringLiteral("The layout panel cannot be undocked")},
        {6031, QStringLiteral("Device font with stretch, mirror, rotation, skew or alpha")},
        {6225, QStringLiteral("Delete All Component Passwords")},
        {6243, QStringLiteral("Zoom level too high for playback")},
        {6265, QStringLiteral("Show tooltips immediately for panel gripper, tabs and titlebar ")},
        {6325, QStringLiteral("Warn on startup if no MP3 encoder is found")},
        {6322, QStringLiteral("Enable Sound Capture")},
        {6318, QStringLiteral("Exporting AVI with external FLV movie content")},
        {7740, QStringLiteral("Mismatching component parameter count")},
        {7735, QStringLiteral("Confirm event deletion")},
        {7799, QStringLiteral("Reserved Keyword Conflict Detection")},
        {7796, QStringLiteral("Undo/redo overwrites unapplied component change")},
    };
    OpenSheet();
    auto* pPage = Page<HiddenMessagesDialog>("HiddenMessagesDialog");
    ASSERT_NE(pPage, nullptr);
    const std::vector<unsigned> aKeys = pPage->GetListedKeys();
    std::map<unsigned, QString> aListed;
    for (size_t i = 0; i < aKeys.size(); ++i)
    {
        aListed[aKeys[i]] = pPage->GetList()->item(int(i))->text();
    }
    EXPECT_EQ(aListed, aWarnings);
    EXPECT_EQ(GetMessageState(6214), MSGSTATE_POSITIVE);
    EXPECT_EQ(GetMessageState(6243), MSGSTATE_OFF);
    EXPECT_FALSE(Profile::Contains(QStringLiteral("SuppressWarning"), QStringLiteral("50141")));
    EXPECT_FALSE(Profile::Contains(QStringLiteral("SuppressWarning"), QStringLiteral("42010")));
}

// A warning the movie asks for shows in the program's box with "Do not display this warning again"; once
// switched off on the Warnings page it is not shown again.
TEST_F(PreferenceBehaviourTest, AReservedNameWarningSwitchedOffIsNotShown)
{
    ASSERT_TRUE(Start());
    CWidgetMessageService boxes(Frame());
    ISwitchableMessages* pPrevious = SetSwitchableMessages(&boxes);
    CSymbolObj* pShape = Scene()->AddRectangleShape(200, 200, 1200, 900, false, false);
    int nShown = 0;
    WhenModalOpens(
        [&nShown](QWidget* pModal)
        {
            auto* pDlg = qobject_cast<DoNotDisplayAgainDlg*>(pModal);
            ASSERT_NE(pDlg, nullptr) << "a plain message box instead of the warning's own";
            ++nShown;
            EXPECT_EQ(pDlg->windowTitle(), QStringLiteral("Reserved Keyword Conflict Detection"));
            pDlg->GetButton(IDC_OK)->click();
        });
    pShape->SetName(QStringLiteral("_alpha"));
    EXPECT_EQ(nShown, 1);

    ConfirmOn<HiddenMessagesDialog>(
        "HiddenMessagesDialog",
        [](HiddenMessagesDialog* p)
        {
            const std::vector<unsigned> aKeys = p->GetListedKeys();
            const auto it = std::find(aKeys.begin(), aKeys.end(), 7799u);
            ASSERT_NE(it, aKeys.end());
            p->GetList()->item(int(it - aKeys.begin()))->setCheckState(Qt::Unchecked);
        });
    EXPECT_FALSE(IsMessageEnabled(7799));
    pShape->SetName(QStringLiteral("_x"));
    bztest::SettleEvents();
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(pShape->GetName(), QStringLiteral("_x")) << "the name is taken all the same";
    SetSwitchableMessages(pPrevious);
}

// The JPEG recompression notice is one of the warnings the user may switch off: the Warnings page lists
// it from the start, its box offers "Do not display this warning again", and once ticked the notice stays
// away until the page brings it back.
TEST_F(PreferenceBehaviourTest, JpegRecompressionNoticeCanBeSwitchedOff)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    auto* pPage = Page<HiddenMessagesDialog>("HiddenMessagesDialog");
    ASSERT_NE(pPage, nullptr);
    std::vector<unsigned> aKeys = pPage->GetListedKeys();
    EXPECT_EQ(std::count(aKeys.begin(), aKeys.end(), unsigned(IDS_JPEG_RECOMPRESSION_TITLE)), 1);
    m_pSheet.reset();

    CBitsObj progressive;
    ASSERT_TRUE(progressive.LoadJpegFile(QStringLiteral(BZ_SOURCE_DIR "/tests/data/images/progressive.jpg")));
    int nShown = 0;
    const auto tickAndAccept = TickAndAccept(IDS_JPEG_RECOMPRESSION_TITLE, nShown);
    WhenModalOpens(tickAndAccept);
    progressive.WarnJpegRecompression();
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(GetMessageState(IDS_JPEG_RECOMPRESSION_TITLE), MSGSTATE_POSITIVE);
    progressive.WarnJpegRecompression(); // remembered: nothing to answer
    EXPECT_EQ(nShown, 1);

    OpenSheet();
    pPage = Page<HiddenMessagesDialog>("HiddenMessagesDialog");
    aKeys = pPage->GetListedKeys();
    const auto it = std::find(aKeys.begin(), aKeys.end(), unsigned(IDS_JPEG_RECOMPRESSION_TITLE));
    ASSERT_NE(it, aKeys.end());
    QListWidgetItem* pItem = pPage->GetList()->item(int(it - aKeys.begin()));
    EXPECT_EQ(pItem->checkState(), Qt::Unchecked);
    pItem->setCheckState(Qt::Checked);
    PressOk();
    m_pSheet.reset();
    WhenModalOpens(tickAndAccept);
    progressive.WarnJpegRecompression();
    EXPECT_EQ(nShown, 2);
}

// Double-clicking the Layout tab tells that the stage does not float, in the warning box the user may switch
// off; the Warnings page lists the notice from the start.
TEST_F(PreferenceBehaviourTest, TheLayoutTabNoticeCanBeSwitchedOff)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    auto* pPage = Page<HiddenMessagesDialog>("HiddenMessagesDialog");
    ASSERT_NE(pPage, nullptr);
    const std::vector<unsigned> aKeys = pPage->GetListedKeys();
    EXPECT_EQ(std::count(aKeys.begin(), aKeys.end(), unsigned(IDS_LAYOUT_NOT_UNDOCKABLE)), 1);
    m_pSheet.reset();

    CBrivoView* pView = Frame()->GetView();
    ASSERT_NE(pView, nullptr);
    QTabBar* pTabs = pView->GetTabWidget()->tabBar();
    int nShown = 0;
    WhenModalOpens(TickAndAccept(IDS_LAYOUT_NOT_UNDOCKABLE, nShown));
    pTabs->tabBarDoubleClicked(pView->IndexOfLayoutTab());
    EXPECT_EQ(nShown, 1);
    EXPECT_FALSE(IsMessageEnabled(IDS_LAYOUT_NOT_UNDOCKABLE));
    pTabs->tabBarDoubleClicked(pView->IndexOfLayoutTab()); // remembered: nothing to answer
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(pView->GetTabWidget()->indexOf(pView->GetTabWidget()->widget(pView->IndexOfLayoutTab())),
              pView->IndexOfLayoutTab())
        << "the stage stays in its tab";
}

// Browsers: the browser chosen instead of the system's is what Test in Browser starts, the exported page
// one argument of its command.
TEST_F(PreferenceBehaviourTest, TestInBrowserStartsTheBrowserChosen)
{
    ASSERT_TRUE(Start());
    const QString strApps = Folder("applications");
    QFile entry(QDir(strApps).filePath(QStringLiteral("reader.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Web Reader\nExec=\"/opt/web reader\" --new %U\n"
                "MimeType=text/html;\n");
    entry.close();
    SBrowserSources sources;
    sources.aApplicationFolders = {strApps};
    ResetBrowserList(&sources);
    Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    ConfirmOn<BrowserPrefsPage>("BrowserPrefsPage",
                                [](BrowserPrefsPage* p)
                                {
                                    p->GetUseSystemDefaultBox()->click();
                                    ASSERT_EQ(p->GetChoiceButton(0)->text(), QStringLiteral("Web Reader"));
                                    p->GetChoiceButton(0)->click();
                                });
    ASSERT_TRUE(Frame()->SendCommand(kTestInBrowser));
    ASSERT_EQ(m_aStarted.size(), 1);
    const QStringList aRun = m_aStarted[0];
    ASSERT_EQ(aRun.size(), 3);
    EXPECT_EQ(aRun[0], QStringLiteral("/opt/web reader"));
    EXPECT_EQ(aRun[1], QStringLiteral("--new"));
    EXPECT_TRUE(aRun[2].endsWith(QStringLiteral(".html")));
    EXPECT_TRUE(QFileInfo(aRun[2]).isFile());
}

// Browsers: "Other" with the program of a browser the list has already is that browser: Test in Browser
// starts it (its file name names no browser of the list).
TEST_F(PreferenceBehaviourTest, AnOtherBrowserThatIsListedIsStarted)
{
    ASSERT_TRUE(Start());
    const QString strFirefox = ListAFirefox();
    BrowserPrefsPage::SetProgramPrompt([strFirefox](const QString&) { return strFirefox; });
    Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    ConfirmOn<BrowserPrefsPage>("BrowserPrefsPage",
                                [](BrowserPrefsPage* p)
                                {
                                    p->GetUseSystemDefaultBox()->click();
                                    ASSERT_EQ(p->GetChoiceButton(0)->text(),
                                              LoadResString(IDS_BROWSER_FIREFOX));
                                    p->GetChoiceButton(BrowserPrefsPage::kOther)->click();
                                });
    BrowserPrefsPage::SetProgramPrompt({});
    // Otherwise no browser would be in use and Test in Browser would ask for the system's.
    ASSERT_NE(GetActiveBrowser(), nullptr);
    EXPECT_EQ(GetActiveBrowser()->strName, LoadResString(IDS_BROWSER_FIREFOX));
    ASSERT_TRUE(Frame()->SendCommand(kTestInBrowser));
    ASSERT_EQ(m_aStarted.size(), 1);
    EXPECT_EQ(m_aStarted[0].value(0), strFirefox);
    EXPECT_TRUE(m_aStarted[0].value(1).endsWith(QStringLiteral(".html")));
    OpenSheet();
    auto* pPage = Page<BrowserPrefsPage>("BrowserPrefsPage");
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(pPage->GetChoiceButton(0)->isChecked());
}

// Browsers: a chosen browser that does not start says why, as the shell's failures do, and offers the
// system's browser; No opens nothing more.
TEST_F(PreferenceBehaviourTest, ABrowserThatDoesNotStartSaysWhyAndOffersTheDefault)
{
    ASSERT_TRUE(Start());
    const QString strFirefox = ListAFirefox();
    Scene()->AddRectangleShape(1000, 1000, 4000, 3000, false, false);
    ConfirmOn<BrowserPrefsPage>("BrowserPrefsPage",
                                [](BrowserPrefsPage* p)
                                {
                                    p->GetUseSystemDefaultBox()->click();
                                    p->GetChoiceButton(0)->click();
                                });
    ASSERT_NE(GetActiveBrowser(), nullptr);
    const struct
    {
        bool bRemoved;
        unsigned nReason;
    } kCases[] = {{false, IDS_SHELL_ACCESS_DENIED}, {true, IDS_SHELL_FILE_NOT_FOUND}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.bRemoved ? "program gone" : "program there");
        if (c.bRemoved)
        {
            QFile::remove(strFirefox);
        }
        int nStarts = 0;
        SetProgramStarter(
            [&nStarts](const QString&, const QStringList&, const QString&)
            {
                ++nStarts;
                return false;
            });
        CRecordedMessages messages(IDNO);
        ASSERT_TRUE(Frame()->SendCommand(kTestInBrowser));
        EXPECT_EQ(nStarts, 1);
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_EQ(messages.m_aTexts[0].toStdString(),
                  FormatResString(IDS_SHELL_UNABLE_TO_OPEN_ASK,
                                  {LoadResString(c.nReason), LoadResString(IDS_BROWSER_TRY_DEFAULT)})
                      .toStdString());
    }
}

// Check for Update: "Check for updates now" runs Help > Check for Update while the sheet stays open.
TEST_F(PreferenceBehaviourTest, CheckNowRunsTheUpdateCommand)
{
    ASSERT_TRUE(Start());
    int nChecks = 0;
    Frame()->BindCommand(
        CUpdatePrefsPage::ID_CHECK_FOR_UPDATE, [&nChecks] { ++nChecks; },
        [] { return CBrivoFrame::SCommandState{true}; });
    OpenSheet();
    auto* pPage = Page<CUpdatePrefsPage>("CUpdatePrefsPage");
    ASSERT_NE(pPage, nullptr);
    // On a fresh profile: automatic, weekly, no pre-releases; clearing automatic greys the frequencies.
    EXPECT_TRUE(pPage->GetAutomaticBox()->isChecked());
    EXPECT_TRUE(pPage->GetFrequencyButton(CUpdatePrefsPage::kWeekly)->isChecked());
    EXPECT_FALSE(pPage->GetPreReleasesBox()->isChecked());
    pPage->GetAutomaticBox()->click();
    EXPECT_FALSE(pPage->GetFrequencyButton(0)->isEnabled());
    pPage->GetCheckNowButton()->click();
    EXPECT_EQ(nChecks, 1);
}

// Editing: with "Log changes into [AppPath]/log.bzm" on, every recorded change first copies the movie as
// it stands to log.bzm in the program's folder; the movie keeps its own file and its changed state.
TEST_F(PreferenceBehaviourTest, LogChangesKeepsTheMovieBeforeEachChangeInTheProgramFolder)
{
    class CProgramFolder : public IFolderLocations
    {
    public:
        explicit CProgramFolder(QString strFolder)
            : m_strFolder(std::move(strFolder))
        {
        }
        QString GetBaseFolder(int nKind) const override
        {
            return nKind == 1 ? m_strFolder : IFolderLocations::GetBaseFolder(nKind);
        }
        QString m_strFolder;
    } program(Folder("program"));
    const struct SRestore
    {
        IFolderLocations* pOld;
        ~SRestore() { SetFolderLocations(pOld); }
    } restore{SetFolderLocations(&program)};
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = OpenSavedMovie("logged.bzm");
    ASSERT_NE(pDoc, nullptr);
    const QString strLog = QDir(program.m_strFolder).filePath(QStringLiteral("log.bzm"));
    const auto changeScene = [&]
    {
        auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetDocObj()->GetFirstSelectedChild());
        pScene->AnnounceChange(QStringLiteral("Insert rectangle"), false, 0);
        pScene->AddRectangleShape(200, 200, 1200, 900, false, false);
        return pScene->GetChildren().GetCount();
    };
    changeScene();
    EXPECT_FALSE(QFileInfo::exists(strLog));

    ConfirmOn<CSpritePrefsPage>("CSpritePrefsPage",
                                [](CSpritePrefsPage* p) { Click(p, CSpritePrefsPage::IDC_LOG_CHANGES); });
    ASSERT_EQ(m_messages.m_aMessages.size(), 1);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("affect performance")));
    const QString strPath = pDoc->GetPathName();
    const bool bModified = pDoc->IsModified();
    const qsizetype nAfter = changeScene();
    ASSERT_TRUE(QFileInfo(strLog).isFile());
    std::unique_ptr<CBrivoDoc> pLogged = CBrivoDoc::LoadDetachedDocument(strLog);
    ASSERT_NE(pLogged, nullptr);
    const CBrivoObj* pLoggedScene = pLogged->GetDocObj()->GetChildren().GetHead();
    ASSERT_NE(pLoggedScene, nullptr);
    EXPECT_EQ(pLoggedScene->GetChildren().GetCount(), nAfter - 1);
    EXPECT_EQ(pDoc->GetPathName(), strPath);
    EXPECT_EQ(pDoc->IsModified(), bModified);
}

// Check for Update: the page's button reaches the program's own Help > Check for Update, which opens the
// maker's update page in the browser with the stored pre-release choice, and reports a browser that cannot
// be started.
TEST_F(PreferenceBehaviourTest, CheckNowOpensTheUpdatePage)
{
    ASSERT_TRUE(Start());
    bztest::CRecordingShell shell;
    const QStringList& aOpened = shell.m_aOpened;
    ConfirmOn<CUpdatePrefsPage>("CUpdatePrefsPage",
                                [](CUpdatePrefsPage* p) { p->GetPreReleasesBox()->click(); });
    OpenSheet();
    auto* pPage = Page<CUpdatePrefsPage>("CUpdatePrefsPage");
    ASSERT_NE(pPage, nullptr);
    pPage->GetCheckNowButton()->click();
    ASSERT_EQ(aOpened.size(), 1);
    EXPECT_TRUE(aOpened[0].contains(QStringLiteral("downloadupdate.php?p=27&"))) << aOpened[0].toStdString();
    EXPECT_TRUE(aOpened[0].endsWith(QStringLiteral("&checkfreq=&showprerel=1")));
    EXPECT_TRUE(m_messages.m_aMessages.empty());

    shell.m_nResult = bztest::CRecordingShell::kFileNotFound;
    pPage->GetCheckNowButton()->click();
    EXPECT_EQ(aOpened.size(), 2);
    EXPECT_EQ(m_messages.m_aMessages.size(), 1);
}

// Backups: no ".bzk" is written while backups are off; beside the movie, the file a save replaces is kept.
TEST_F(PreferenceBehaviourTest, TheBackupModeDecidesWhetherASaveKeepsABackup)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = OpenSavedMovie("kept.bzm");
    ASSERT_NE(pDoc, nullptr);
    const QString strBackup = Path("kept.bzk");
    const struct
    {
        const char* pszName;
        int nMode;
        bool bBackup;
    } aCases[] = {{"no backups", DocumentPrefsPage::IDC_MODE_NONE, false},
                  {"beside the movie", DocumentPrefsPage::IDC_MODE_SAME_FOLDER, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QFile::remove(strBackup);
        ConfirmOn<DocumentPrefsPage>("DocumentPrefsPage", [&c](DocumentPrefsPage* p) { Click(p, c.nMode); });
        const QByteArray before = Bytes(pDoc->GetPathName());
        Change(pDoc);
        ASSERT_TRUE(m_pApp->OnFileSave(pDoc));
        EXPECT_EQ(QFileInfo(strBackup).isFile(), c.bBackup);
        if (c.bBackup)
        {
            EXPECT_EQ(Bytes(strBackup), before);
        }
    }
    // A folder that does not exist is not stored: the backups stay beside the movie.
    ConfirmOn<DocumentPrefsPage>("DocumentPrefsPage",
                                 [this](DocumentPrefsPage* p)
                                 {
                                     Click(p, DocumentPrefsPage::IDC_MODE_FOLDER);
                                     Browse(p, DocumentPrefsPage::IDC_BROWSE, Path("no such folder"));
                                 });
    EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("BZKMode")).toInt(), 1);
}
