// The status bar's movie tabs: one per shown movie, labelled and kept in step with the movies, and the
// movie menu of a tab.
#include <functional>
#include <map>
#include <utility>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "SyntheticMouse.h"
#include "app/ui/DocumentSelectorDialog.h"
#include "app/ui/DocumentSelectorTabCtrl.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/DocumentActivityObserver.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/frame/XStatusBar.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// Three saved movies opened in the order A, B, C: C is the active one.
class DocumentTabsTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        for (const char* psz : {"A.bzm", "B.bzm", "C.bzm"})
        {
            CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(WriteMovie(Path(psz), 300, 0x20));
            ASSERT_NE(pDoc, nullptr);
            m_aDocs.push_back(pDoc);
        }
        m_pTabs = qobject_cast<DocumentSelectorTabCtrl*>(Frame()->GetStatusBar()->GetDocumentTabs());
        ASSERT_NE(m_pTabs, nullptr);
    }
    QStringList Texts() const
    {
        QStringList a;
        for (int i = 0; i < m_pTabs->count(); ++i)
        {
            a.append(m_pTabs->tabText(i));
        }
        return a;
    }
    QPoint TabCentre(int nTab) const { return m_pTabs->tabRect(nTab).center(); }

    std::vector<CBrivoDoc*> m_aDocs;
    DocumentSelectorTabCtrl* m_pTabs = nullptr;
};
} // namespace

TEST(DocumentTabLabel, DropsTheMovieEndingAndMarksChanges)
{
    struct SCase
    {
        const char* pszTitle;
        bool bModified;
        const char* pszLabel;
    };
    // A document's title is its file's name without the last ending; the label also drops a ".bzm" the
    // title itself ends in.
    const SCase aCases[] = {
        {"Intro.BZM", false, "Intro"},     {"Intro.BZM", true, "Intro*"},
        {"Intro.bzm.BZM", false, "Intro"}, {"Intro.bzmx.bzm", false, "Intro.bzmx"},
        {"Untitled1", true, "Untitled1*"},
    };
    for (const SCase& c : aCases)
    {
        CBrivoDoc doc;
        doc.SetTitle(QString::fromLatin1(c.pszTitle));
        doc.SetModifiedFlag(c.bModified);
        EXPECT_EQ(DocumentSelectorTabCtrl::GetTabLabel(&doc), QString::fromLatin1(c.pszLabel)) << c.pszTitle;
    }
}

TEST_F(DocumentTabsTest, EachMovieHasATabAndClickingOneMakesItsMovieActive)
{
    EXPECT_EQ(Texts(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(m_pTabs->currentIndex(), 2);
    EXPECT_EQ(m_pTabs->tabToolTip(0), Path("A.bzm"));

    bztest::ClickOn(m_pTabs, TabCentre(0));
    EXPECT_EQ(Active(), m_aDocs[0]);

    // Activated elsewhere (here through the application), the movie's tab is selected.
    m_pApp->ActivateDocument(m_aDocs[1], true);
    EXPECT_EQ(m_pTabs->currentIndex(), 1);
    EXPECT_EQ(Active(), m_aDocs[1]);
}

// While component authoring is allowed, the tab of the movie whose object the Author Component panel edits
// is drawn in the "Component Authoring" colour.
TEST_F(DocumentTabsTest, TheTabOfTheMovieBeingAuthoredHasTheAuthoringColour)
{
    doccmd::SetAllowComponentAuthoringOption(true);
    SetOption(OPT_AC_COLOR, 0x563412);
    CBrivoDoc* pB = m_aDocs[1];
    ShowComponentAuthoring(pB->GetDocObj()->GetFirstSelectedChild());
    bztest::SettleEvents();
    const int nTab = m_pTabs->FindTab(pB);
    ASSERT_GE(nTab, 0);
    EXPECT_EQ(m_pTabs->GetAuthoringTab(), nTab);
    const QImage image = m_pTabs->grab().toImage();
    const QRect rc = m_pTabs->tabRect(nTab);
    EXPECT_EQ(image.pixelColor(rc.left() + 3, rc.top() + 3), QColor(0x12, 0x34, 0x56));
    EXPECT_NE(image.pixelColor(m_pTabs->tabRect(m_pTabs->FindTab(m_aDocs[0])).topLeft() + QPoint(3, 3)),
              QColor(0x12, 0x34, 0x56));
    doccmd::SetAllowComponentAuthoringOption(false);
    EXPECT_EQ(m_pTabs->GetAuthoringTab(), -1);
    SetOption(OPT_AC_COLOR, OptionDefault(OPT_AC_COLOR));
}

TEST_F(DocumentTabsTest, TabsFollowChangesHidingAndClosing)
{
    m_aDocs[0]->SetModifiedFlag(true);
    EXPECT_EQ(m_pTabs->tabText(0), QStringLiteral("A*"));
    m_aDocs[0]->SetModifiedFlag(false);
    EXPECT_EQ(m_pTabs->tabText(0), QStringLiteral("A"));

    // A movie hidden from the user has no tab; shown again, its tab comes at the end.
    m_aDocs[0]->SetHidden(true);
    NotifyDocumentsChanged();
    EXPECT_EQ(Texts(), (QStringList{"B", "C"}));
    m_aDocs[0]->SetHidden(false);
    NotifyDocumentsChanged();
    EXPECT_EQ(Texts(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(m_pTabs->GetTabDocument(2), m_aDocs[0]);
}

// Close Other Movies takes each closed movie's tab away at once: the question about the next changed
// movie is asked beside the tabs of the movies still open.
TEST_F(DocumentTabsTest, CloseOtherMoviesTakesEachTabAwayAsItsMovieCloses)
{
    // Answers No to each question, noting the tabs shown while it is asked.
    class CTabsAtEachQuestion : public IMessageService
    {
    public:
        explicit CTabsAtEachQuestion(std::function<QStringList()> fnTabs)
            : m_fnTabs(std::move(fnTabs))
            , m_pPrevious(SetMessageService(this))
        {
        }
        ~CTabsAtEachQuestion() override { SetMessageService(m_pPrevious); }
        int ShowMessage(const QString& strText, unsigned, unsigned) override
        {
            m_aSeen.append(strText + QStringLiteral(" | ") + m_fnTabs().join(u' '));
            return IDNO;
        }
        QStringList m_aSeen;

    private:
        std::function<QStringList()> m_fnTabs;
        IMessageService* m_pPrevious;
    };
    m_aDocs[0]->SetModifiedFlag(true);
    m_aDocs[1]->SetModifiedFlag(true);
    ASSERT_EQ(Active(), m_aDocs[2]);
    CTabsAtEachQuestion questions([this] { return Texts(); });
    m_pApp->OnCloseOtherMovies(m_aDocs[2]);
    EXPECT_EQ(questions.m_aSeen, (QStringList{"Save changes to A? | A* B* C", "Save changes to B? | B* C"}));
    EXPECT_EQ(Texts(), (QStringList{"C"}));
    EXPECT_EQ(Active(), m_aDocs[2]);
}

TEST_F(DocumentTabsTest, CloseFromTheMenuOfAnInactiveMoviesTabClosesThatMovie)
{
    ChooseFromNextPopup(57602); // Close
    QContextMenuEvent e(QContextMenuEvent::Mouse, TabCentre(0), m_pTabs->mapToGlobal(TabCentre(0)));
    QCoreApplication::sendEvent(m_pTabs, &e);
    // The command reaches the main window once the menu is gone.
    QCoreApplication::processEvents();
    WaitFor([&] { return m_pTabs->count() == 2; });
    EXPECT_EQ(Texts(), (QStringList{"B", "C"}));
    const std::vector<CBrivoDoc*> aOpen = m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION);
    EXPECT_EQ(aOpen, (std::vector<CBrivoDoc*>{m_aDocs[1], m_aDocs[2]}));
}

// The tab menu's items are enabled as the main window would carry their commands out: Close Other Movies
// needs another movie, Save All a movie with changes.
TEST_F(DocumentTabsTest, TheTabMenuDisablesWhatCannotBeDoneNow)
{
    const auto statesOfTabMenu = [&]
    {
        std::map<int, bool> aEnabled;
        QTimer::singleShot(0, m_pTabs,
                           [&]
                           {
                               auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               ASSERT_NE(pMenu, nullptr);
                               for (QAction* pAction : pMenu->actions())
                               {
                                   if (const int nId = GetMenuCommandId(pAction))
                                   {
                                       aEnabled[nId] = pAction->isEnabled();
                                   }
                               }
                               pMenu->close();
                           });
        m_pTabs->ShowTabMenu(TabCentre(m_pTabs->currentIndex()));
        return aEnabled;
    };
    struct Case
    {
        const char* pszName;
        std::function<void()> fnSetUp;
        bool bCloseOthers, bSaveAll;
    } kCases[] = {
        {"three saved movies", [] {}, true, false},
        {"one of them changed", [&] { m_aDocs[0]->SetModifiedFlag(true); }, true, true},
        {"the changed one alone", [&] { m_pApp->OnCloseOtherMovies(m_aDocs[0]); }, false, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        c.fnSetUp();
        bztest::SettleEvents();
        std::map<int, bool> aEnabled = statesOfTabMenu();
        ASSERT_TRUE(aEnabled.count(ID_FILE_CLOSE_OTHERS) && aEnabled.count(ID_FILE_SAVE_ALL));
        EXPECT_EQ(aEnabled[ID_FILE_CLOSE_OTHERS], c.bCloseOthers);
        EXPECT_EQ(aEnabled[ID_FILE_SAVE_ALL], c.bSaveAll);
        EXPECT_TRUE(aEnabled[ID_FILE_CLOSE]);
    }
}

// The button at the end of the view's tab row closes the active movie ("Close this movie"); while the
// symbol editor is open it closes that instead.
TEST_F(DocumentTabsTest, TheViewsCloseButtonClosesTheActiveMovie)
{
    CBrivoView* pView = Frame()->GetView();
    ASSERT_NE(pView, nullptr);
    QToolButton* pButton = pView->GetCloseButton();
    ASSERT_NE(pButton, nullptr);
    bztest::SettleEvents();
    EXPECT_EQ(pView->GetCloseCommand(), 57602);
    EXPECT_EQ(pButton->toolTip(), QStringLiteral("Close this movie"));
    ASSERT_EQ(Active(), m_aDocs[2]);
    pButton->click();
    WaitFor([&] { return m_pTabs->count() == 2; });
    EXPECT_EQ(Texts(), (QStringList{"A", "B"}));

    Active()->GetDocObj()->SetDirectEditing(true);
    pView->UpdateCloseButton();
    EXPECT_EQ(pView->GetCloseCommand(), 33587);
    EXPECT_EQ(pButton->toolTip(), QStringLiteral("Close Symbol Editor"));
    Active()->GetDocObj()->SetDirectEditing(false);
    pView->UpdateCloseButton();
    EXPECT_EQ(pButton->toolTip(), QStringLiteral("Close this movie"));
}

// Opened in the layout, a movie clip is what the button closes, while it stays open there: clicking
// closes the clip and leaves the movie open, and the button goes back to closing the movie.
TEST_F(DocumentTabsTest, TheViewsCloseButtonClosesAMovieClipOpenInTheLayout)
{
    constexpr int kOpenInLayout = 33063;
    CBrivoView* pView = Frame()->GetView();
    ASSERT_NE(pView, nullptr);
    CDocObj* pMovie = Active()->GetDocObj();
    auto* pScene = dynamic_cast<CSceneObj*>(pMovie->GetChildren().GetHead());
    ASSERT_NE(pScene, nullptr);
    auto* pClip = new CSpriteObj(pScene, 0);
    pClip->SetNameRaw(QStringLiteral("clip"));
    pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 200, 200, false, false);
    pClip->SetExpanded(false, false);
    pMovie->SelectOnlyChild(pScene);
    pScene->SelectOnlyChild(pClip);
    bztest::SettleEvents();
    ASSERT_EQ(pView->GetCloseCommand(), 57602);

    ASSERT_TRUE(Frame()->SendCommand(kOpenInLayout));
    bztest::SettleEvents();
    ASSERT_TRUE(pClip->IsExpanded());
    EXPECT_EQ(pView->GetCloseCommand(), 33589);
    EXPECT_EQ(pView->GetCloseButton()->toolTip(), QStringLiteral("Close Movie Clip"));
    // Later refreshes leave it so, whether the clip's content or the clip itself is selected.
    for (CBrivoObj* pSelected : {pClip->GetChildren().GetHead(), static_cast<CBrivoObj*>(pClip)})
    {
        pSelected->GetParent()->SelectOnlyChild(pSelected);
        Active()->RefreshPanels();
        bztest::SettleEvents();
        EXPECT_EQ(pView->GetCloseCommand(), 33589) << pSelected->GetName().toStdString();
    }

    pView->GetCloseButton()->click();
    bztest::SettleEvents();
    ASSERT_EQ(m_pTabs->count(), 3) << "the movie stays open";
    ASSERT_EQ(Active(), m_aDocs[2]);
    EXPECT_FALSE(pClip->IsExpanded());
    EXPECT_EQ(pView->GetCloseCommand(), 57602);
    EXPECT_EQ(pView->GetCloseButton()->toolTip(), QStringLiteral("Close this movie"));
}

// The button shows the program's pictures of what it closes: normal, hot while hovered and pressed while
// held; without them in the resources it falls back on the style's close picture.
TEST_F(DocumentTabsTest, TheViewsCloseButtonShowsTheProgramsPictures)
{
    CBrivoView* pView = Frame()->GetView();
    ASSERT_NE(pView, nullptr);
    QToolButton* pButton = pView->GetCloseButton();
    bztest::SettleEvents();
    EXPECT_FALSE(pButton->icon().isNull());

    // A picture per id, its colour telling the id.
    CXFlat::SetIconLoader(
        [](int nId)
        {
            QPixmap pixmap(16, 16);
            pixmap.fill(QColor(nId % 256, nId / 256, 0));
            return QIcon(pixmap);
        });
    const auto colourOf = [](const QIcon& icon, QIcon::Mode mode)
    {
        const QImage image = icon.pixmap(QSize(16, 16), mode).toImage();
        return image.pixelColor(8, 8);
    };
    const auto idColour = [](int nId) { return QColor(nId % 256, nId / 256, 0); };
    struct SCase
    {
        const char* pszName;
        bool bSymbolEditor;
        int aIds[3]; // normal, hot, pressed
    };
    const SCase aCases[] = {
        {"symbol editor", true, {742, 743, 748}},
        {"movie", false, {750, 751, 752}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Active()->GetDocObj()->SetDirectEditing(c.bSymbolEditor);
        pView->UpdateCloseButton();
        EXPECT_EQ(colourOf(pButton->icon(), QIcon::Normal), idColour(c.aIds[0]));
        EXPECT_EQ(colourOf(pButton->icon(), QIcon::Active), idColour(c.aIds[1]));
        Q_EMIT pButton->pressed();
        EXPECT_EQ(colourOf(pButton->icon(), QIcon::Normal), idColour(c.aIds[2]));
        Q_EMIT pButton->released();
        EXPECT_EQ(colourOf(pButton->icon(), QIcon::Normal), idColour(c.aIds[0]));
    }
    CXFlat::SetIconLoader(nullptr);
}

// The width the user drags the tabs to is part of the saved layout: the next start and a layout file
// loaded later give it back.
TEST_F(DocumentTabsTest, TheDraggedWidthOfTheTabsComesBackAtTheNextStartAndWithALayoutFile)
{
    auto dragTo = [this](int nWidth)
    {
        CXStatusBar* pBar = Frame()->GetStatusBar();
        const QPoint ptSplitter = pBar->GetSplitterRect().center();
        const int nGrab = ptSplitter.x() - pBar->GetStripWidth();
        bztest::SendMouse(pBar, QEvent::MouseButtonPress, ptSplitter);
        bztest::SendMouse(pBar, QEvent::MouseMove, QPoint(nWidth + nGrab, 5), Qt::NoButton);
        bztest::SendMouse(pBar, QEvent::MouseButtonRelease, QPoint(nWidth + nGrab, 5), Qt::LeftButton,
                          Qt::NoButton);
        return pBar->GetStripWidth();
    };
    ASSERT_NE(Frame()->GetStatusBar()->GetStripWidth(), 230);
    ASSERT_EQ(dragTo(230), 230);
    const QString strLayout = Path("tabs.lyt");
    ASSERT_TRUE(Frame()->SaveLayoutState(strLayout));

    // Quit and start again: the first movie's tab comes with the width of the last run.
    ASSERT_EQ(dragTo(310), 310);
    DocumentTabsTest::TearDown();
    m_aDocs.clear();
    DocumentTabsTest::SetUp();
    CXStatusBar* pBar = Frame()->GetStatusBar();
    EXPECT_EQ(pBar->GetStripWidth(), 310);
    EXPECT_EQ(m_pTabs->width(), 310);

    // The layout file holds the width it was saved with.
    ASSERT_TRUE(Frame()->RestoreLayout(strLayout));
    bztest::SettleEvents();
    EXPECT_EQ(pBar->GetStripWidth(), 230);
    EXPECT_EQ(m_pTabs->width(), 230);
}

namespace
{
class DocumentSelectorTest : public DocumentTabsTest
{
protected:
    void SetUp() override
    {
        DocumentTabsTest::SetUp();
        m_pDlg = std::make_unique<DocumentSelectorDialog>(m_pApp.get(), Frame());
        m_pDlg->show(); // fills the list
    }
    void TearDown() override
    {
        m_pDlg.reset();
        DocumentTabsTest::TearDown();
    }
    QStringList Items() const
    {
        QStringList a;
        for (int i = 0; i < m_pDlg->GetList()->count(); ++i)
        {
            a.append(m_pDlg->GetList()->item(i)->text());
        }
        return a;
    }
    void Select(std::initializer_list<int> aRows)
    {
        m_pDlg->GetList()->clearSelection();
        for (int n : aRows)
        {
            m_pDlg->GetList()->item(n)->setSelected(true);
        }
        m_pDlg->UpdateButtons(); // what a click on the list does
    }
    QList<bool> Enabled() const
    {
        QList<bool> a;
        for (int nId : {DocumentSelectorDialog::IDC_ACTIVATE, DocumentSelectorDialog::IDC_SAVE,
                        DocumentSelectorDialog::IDC_SAVE_AS, DocumentSelectorDialog::IDC_CLOSE,
                        DocumentSelectorDialog::IDC_CLOSE_ALL, DocumentSelectorDialog::IDC_SAVE_ALL})
        {
            a.append(m_pDlg->GetButton(nId)->isEnabled());
        }
        return a;
    }

    std::unique_ptr<DocumentSelectorDialog> m_pDlg;
};
} // namespace

TEST_F(DocumentSelectorTest, ButtonsFollowTheSelectionAndAnUnclosableMovie)
{
    EXPECT_EQ(Items(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(m_pDlg->GetSelectedDocuments(), (std::vector<CBrivoDoc*>{m_aDocs[2]}));
    // Activate, Save, Save As, Close, Close All, Save All.
    EXPECT_EQ(Enabled(), (QList<bool>{true, true, true, true, true, true}));
    m_aDocs[1]->SetUnclosable(true);
    Select({0, 1, 2});
    EXPECT_EQ(Enabled(), (QList<bool>{false, true, false, false, false, true}));
    Select({0});
    EXPECT_EQ(Enabled(), (QList<bool>{true, true, true, true, true, true}));
    m_pDlg->OnActivate();
    EXPECT_EQ(Active(), m_aDocs[0]);
}

TEST_F(DocumentSelectorTest, CloseTakesTheSelectedMoviesAndSaveAllClearsTheMarks)
{
    m_aDocs[1]->SetModifiedFlag(true);
    m_pDlg->Fill();
    EXPECT_EQ(Items(), (QStringList{"A", "B*", "C"}));
    m_pDlg->OnSaveAll();
    EXPECT_EQ(Items(), (QStringList{"A", "B", "C"}));

    Select({0});
    m_pDlg->OnClose();
    EXPECT_EQ(Items(), (QStringList{"B", "C"}));
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION).size(), 2u);
    // The active movie's item is selected again.
    EXPECT_EQ(m_pDlg->GetSelectedDocuments(), (std::vector<CBrivoDoc*>{Active()}));
}

// Closing the last movie puts a fresh one in its place (with the start page switched off); its tab names
// the fresh movie.
using LastMovieTabTest = BrivoAppTest;
TEST_F(LastMovieTabTest, TheFreshMovieAfterClosingTheLastOneHasItsOwnTabName)
{
    SetStartupScreenEnabled(false);
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(WriteMovie(Path("Only.bzm"), 300, 0x20));
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    auto* pTabs = qobject_cast<DocumentSelectorTabCtrl*>(Frame()->GetStatusBar()->GetDocumentTabs());
    ASSERT_NE(pTabs, nullptr);
    ASSERT_EQ(pTabs->count(), 1);
    EXPECT_EQ(pTabs->tabText(0), QStringLiteral("Only"));
    m_pApp->OnFileClose(Active());
    ASSERT_EQ(pTabs->count(), 1);
    EXPECT_EQ(pTabs->tabText(0), DocumentSelectorTabCtrl::GetTabLabel(Active()));
    EXPECT_NE(pTabs->tabText(0), QStringLiteral("Only"));
}
