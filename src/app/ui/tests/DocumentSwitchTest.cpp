#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "document/CommandIds.h"
#include "document/DocumentActivityObserver.h"
#include "foundation/LastUsedFolders.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/frame/Customize.h"

namespace
{
// Three saved movies opened in the order A, B, C, so that C is active and most recent.
class DocumentSwitchTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        QDir(m_dir.path()).mkpath(QStringLiteral("other"));
        for (const char* psz : {"A.bzm", "B.bzm", "other/C.bzm"})
        {
            CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(WriteMovie(Path(psz), 300, 0x20));
            ASSERT_NE(pDoc, nullptr);
            m_aDocs.push_back(pDoc);
        }
        ASSERT_EQ(Active(), m_aDocs[2]);
    }
    void Key(QEvent::Type type, int nKey, Qt::KeyboardModifiers mods)
    {
        QKeyEvent e(type, nKey, mods);
        QApplication::sendEvent(Frame(), &e);
    }
    void CtrlTab(bool bShift = false)
    {
        const Qt::KeyboardModifiers mods =
            Qt::ControlModifier | (bShift ? Qt::ShiftModifier : Qt::NoModifier);
        Key(QEvent::KeyPress, bShift ? Qt::Key_Backtab : Qt::Key_Tab, mods);
        Key(QEvent::KeyRelease, bShift ? Qt::Key_Backtab : Qt::Key_Tab, mods);
    }
    void ReleaseCtrl() { Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier); }
    QStringList Titles(int nOrder)
    {
        QStringList a;
        for (CBrivoDoc* p : m_pApp->GetOpenDocuments(nOrder))
        {
            a.append(p->GetTitle());
        }
        return a;
    }

    std::vector<CBrivoDoc*> m_aDocs;
};
} // namespace

TEST_F(DocumentSwitchTest, CtrlTabWalksTheMoviesInTheOrderOfTheirLastUse)
{
    CtrlTab();
    EXPECT_EQ(Active(), m_aDocs[1]);
    CtrlTab(); // Ctrl still held: one further back
    EXPECT_EQ(Active(), m_aDocs[0]);
    ReleaseCtrl();
    EXPECT_EQ(Active(), m_aDocs[0]);
    // A is now the most recent; the next Ctrl+Tab goes to C, the most recent before it.
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_ACTIVATION).front(), m_aDocs[0]);
    CtrlTab();
    ReleaseCtrl();
    EXPECT_EQ(Active(), m_aDocs[2]);
    // Ctrl+Shift+Tab from the most recent goes to the least recently used (B).
    CtrlTab(true);
    ReleaseCtrl();
    EXPECT_EQ(Active(), m_aDocs[1]);
}

TEST_F(DocumentSwitchTest, ListsInEachOrderAndSkipsHiddenMovies)
{
    m_aDocs[0]->SetHidden(true);
    EXPECT_EQ(Titles(CBrivoApp::DOC_ORDER_CREATION), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED, true).size(), 3u);
    m_aDocs[0]->SetHidden(false);
    m_pApp->ActivateDocument(m_aDocs[0], true);
    EXPECT_EQ(Titles(CBrivoApp::DOC_ORDER_ACTIVATION),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    m_aDocs[1]->SetTitle(QStringLiteral("a second"));
    EXPECT_EQ(Titles(CBrivoApp::DOC_ORDER_TITLE),
              (QStringList{QStringLiteral("A"), QStringLiteral("a second"), QStringLiteral("C")}));
    // Activating without a stamp leaves the order of use alone.
    m_pApp->ActivateDocument(m_aDocs[1], false);
    EXPECT_EQ(Active(), m_aDocs[1]);
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_ACTIVATION).front(), m_aDocs[0]);
}

// A panel's control that has the focus keeps it over a switch to another movie; one that goes with the
// switch (the Effect panel builds the pages of the other movie's effect afresh) is left alone.
TEST_F(DocumentSwitchTest, TheFocusGoesBackToAPanelControlThatOutlivesTheSwitch)
{
    auto* pDock = new QDockWidget(Frame());
    auto* pHolder = new QWidget(pDock);
    auto* pLayout = new QVBoxLayout(pHolder);
    auto* pKept = new QLineEdit(pHolder);
    QPointer<QLineEdit> pGoing = new QLineEdit(pHolder);
    pLayout->addWidget(pKept);
    pLayout->addWidget(pGoing);
    pDock->setWidget(pHolder);
    Frame()->addDockWidget(Qt::RightDockWidgetArea, pDock);
    pDock->show();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    struct SPagesRebuilt : DocumentActivityObserver
    {
        QPointer<QLineEdit> pGone;
        void OnDocumentActivated(CBrivoDoc*) override { delete pGone.data(); }
    } rebuilt;

    pKept->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pKept);
    ASSERT_TRUE(m_pApp->ActivateDocument(m_aDocs[0], true));
    EXPECT_EQ(QApplication::focusWidget(), pKept);

    pGoing->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pGoing.data());
    rebuilt.pGone = pGoing;
    ASSERT_TRUE(m_pApp->ActivateDocument(m_aDocs[1], true));
    EXPECT_EQ(Active(), m_aDocs[1]);
    EXPECT_TRUE(pGoing.isNull());
    delete pDock;
}

TEST_F(DocumentSwitchTest, ActivatingAMovieMakesItsFolderTheMovieFolder)
{
    m_pApp->ActivateDocument(m_aDocs[0], true);
    EXPECT_EQ(QDir::currentPath(), m_dir.path());
    m_pApp->ActivateDocument(m_aDocs[2], true);
    EXPECT_EQ(QDir::currentPath(), Path("other"));
    EXPECT_EQ(GetLastUsedFolder(FILE_KIND_MOVIE, false), Path("other") + u'/');
    EXPECT_EQ(m_pApp->FindOpenDocumentByPath(Path("other/C.bzm")), m_aDocs[2]);
    EXPECT_EQ(m_pApp->FindOpenDocumentByPath(Path("other/c.bzm")), nullptr); // exact text
}

TEST_F(DocumentSwitchTest, CtrlTabDoesNothingInAModalDialogOrWithOneMovie)
{
    QDialog dialog(Frame());
    CBrivoDoc* pSeen = nullptr;
    QTimer::singleShot(0, &dialog,
                       [&]
                       {
                           CtrlTab();
                           ReleaseCtrl();
                           pSeen = Active();
                           dialog.reject();
                       });
    dialog.exec();
    EXPECT_EQ(pSeen, m_aDocs[2]);

    // In a modeless sheet (the toolbar customisation's) the keys turn the sheet's pages, not the movies.
    XToolbarCustomize* pSheet = Frame()->OnCustomize();
    ASSERT_NE(pSheet, nullptr);
    auto* pPages = pSheet->findChild<QTabWidget*>();
    ASSERT_NE(pPages, nullptr);
    pPages->setCurrentIndex(0);
    QWidget* pFocus = pPages->currentWidget();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    {
        QKeyEvent e(type, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(pFocus, &e);
    }
    ReleaseCtrl();
    EXPECT_EQ(Active(), m_aDocs[2]);
    EXPECT_EQ(pPages->currentIndex(), 1);
    pSheet->close();

    m_pApp->OnCloseOtherMovies(m_aDocs[2]);
    CtrlTab();
    ReleaseCtrl();
    EXPECT_EQ(Active(), m_aDocs[2]);
}

// Close Other Movies closes the other movies the user sees; one that a script keeps hidden stays open,
// and beside the active movie alone it leaves the command off.
TEST_F(DocumentSwitchTest, CloseOtherMoviesLeavesAHiddenMovieOpen)
{
    m_aDocs[0]->SetHidden(true);
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Frame()->FindCommand(ID_FILE_CLOSE_OTHERS)->isEnabled());
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_OTHERS));
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED, true),
              (std::vector<CBrivoDoc*>{m_aDocs[0], m_aDocs[2]}));
    EXPECT_EQ(Active(), m_aDocs[2]);
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->FindCommand(ID_FILE_CLOSE_OTHERS)->isEnabled());
}

TEST_F(DocumentSwitchTest, OpenOrActivateOpensInTheBackground)
{
    const QString strD = WriteMovie(Path("D.bzm"), 300, 0x30);
    CBrivoDoc* pD = m_pApp->OpenOrActivate(strD);
    ASSERT_NE(pD, nullptr);
    EXPECT_EQ(Active(), m_aDocs[2]);
    EXPECT_EQ(m_pApp->OpenOrActivate(strD), pD);
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED).size(), 4u);
}

namespace
{
// Counts what the document observers hear.
struct SActivityCounter : DocumentActivityObserver
{
    void OnDocumentsChanged() override { ++nChanged; }
    void OnDocumentActivated(CBrivoDoc* pDoc) override { aActivated.push_back(pDoc); }
    int nChanged = 0;
    std::vector<CBrivoDoc*> aActivated;
};
} // namespace

// A movie already open is found under its name without the extension too, as opening names it; found,
// it stays in the background: the stage does not visit it and its place in the order of use is kept.
TEST_F(DocumentSwitchTest, OpenOrActivateFindsAnOpenMovieWithoutShowingIt)
{
    SActivityCounter counter;
    const QStringList aUse = Titles(CBrivoApp::DOC_ORDER_ACTIVATION);
    for (const QString& strPath : {m_aDocs[0]->GetPathName(), Path("A")})
    {
        SCOPED_TRACE(strPath.toStdString());
        EXPECT_EQ(m_pApp->OpenOrActivate(strPath), m_aDocs[0]);
        EXPECT_EQ(Active(), m_aDocs[2]);
        EXPECT_EQ(Titles(CBrivoApp::DOC_ORDER_ACTIVATION), aUse);
        EXPECT_TRUE(counter.aActivated.empty());
    }
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED).size(), 3u);
}

TEST_F(BrivoAppTest, FilesChosenTogetherOpenInOrderAndOnlyTheLastIsShown)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pBefore = Active();
    const QStringList aPaths = {WriteMovie(Path("one.bzm"), 300, 0x10),
                                WriteMovie(Path("two.bzm"), 400, 0x20),
                                WriteMovie(Path("three.bzm"), 500, 0x30)};
    m_strOpenAnswer = aPaths.join(u'\n');
    SActivityCounter counter;
    m_pApp->OnFileOpen();
    EXPECT_FALSE(m_pApp->IsBatchOpen());
    QStringList aOpened;
    for (CBrivoDoc* p : m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION))
    {
        aOpened.append(p->GetPathName());
    }
    EXPECT_EQ(aOpened, aPaths); // the untouched new movie took the first file
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetPathName(), aPaths[2]);
    EXPECT_EQ(counter.nChanged, 1);
    ASSERT_EQ(counter.aActivated.size(), 1u);
    EXPECT_EQ(counter.aActivated[0], Active());
    EXPECT_EQ(Frame()->GetViewWnd()->GetDocument(), Active());
    EXPECT_EQ(pBefore, m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION).front());

    // One file alone is shown at once, as ever.
    m_strOpenAnswer = WriteMovie(Path("four.bzm"), 300, 0x40);
    m_pApp->OnFileOpen();
    EXPECT_EQ(Active()->GetPathName(), m_strOpenAnswer);
}
