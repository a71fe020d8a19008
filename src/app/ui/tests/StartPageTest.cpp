// The start page over an empty movie: it shows after the last movie closes, lists the recent movies with
// links that open them, and its links run the main window's commands.
#include <QUrl>

#include "AppFixture.h"
#include "document/CommandIds.h"
#include "stage/ui/BrivoView.h"
#include "stage/ui/StartPageView.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
class StartPageTest : public BrivoAppTest
{
protected:
    CBrivoView* View() { return Frame()->GetView(); }
    // Handles what the click queued (the page's check and the link's command).
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    void ClickLink(const char* pszLink)
    {
        ASSERT_NE(View()->GetStartPage(), nullptr);
        Q_EMIT View()->GetStartPage()->anchorClicked(QUrl(QString::fromLatin1(pszLink)));
        Settle();
    }
};
} // namespace

TEST_F(StartPageTest, ClosingTheLastMovieShowsThePageWithTheRecentMovies)
{
    ASSERT_TRUE(Start());
    Settle();
    EXPECT_FALSE(View()->IsStartPageShown()); // a movie with a scene hides it
    const QString strFirst = WriteMovie(Path("first.bzm"), 300, 0x10);
    const QString strSecond = WriteMovie(Path("second.bzm"), 300, 0x20);
    ASSERT_NE(m_pApp->OpenDocumentFile(strFirst), nullptr);
    ASSERT_NE(m_pApp->OpenDocumentFile(strSecond), nullptr);
    m_pApp->OnFileClose(Active());
    m_pApp->OnFileClose(Active());
    Settle();
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    EXPECT_EQ(Active()->GetDocObj()->GetChildCount(), 0);
    EXPECT_EQ(Active()->GetTitle(), QStringLiteral("Startup Screen"));
    ASSERT_TRUE(View()->IsStartPageShown());
    EXPECT_TRUE(View()->GetStartPage()->isVisible());
    // The newest first, by their menu names; the links' titles carry the full paths; no placeholder is left.
    const QString strPage = View()->GetStartPage()->toHtml();
    EXPECT_LT(strPage.indexOf(QStringLiteral("second.bzm")), strPage.indexOf(QStringLiteral("first.bzm")));
    EXPECT_GE(strPage.indexOf(QStringLiteral("second.bzm")), 0);
    EXPECT_FALSE(strPage.contains(QStringLiteral("[RECENT_")));
    EXPECT_FALSE(strPage.contains(QStringLiteral("[LOAD_RESOURCE]")));

    // The second recent entry is the first movie: its link opens it, which hides the page.
    ClickLink("app:recentmovie2");
    EXPECT_EQ(Active()->GetPathName(), strFirst);
    EXPECT_FALSE(View()->IsStartPageShown());
    EXPECT_FALSE(View()->GetStartPage()->isVisible());
    EXPECT_TRUE(View()->GetStartPage()->toPlainText().isEmpty()); // blanked
}

TEST_F(StartPageTest, ItsLinksRunTheirCommands)
{
    ASSERT_TRUE(Start());
    m_pApp->OnFileClose(Active());
    Settle();
    ASSERT_TRUE(View()->IsStartPageShown());
    // "new" makes a movie with a scene, which the page gives way to.
    ClickLink("app:new");
    EXPECT_GT(Active()->GetDocObj()->GetChildCount(), 0);
    EXPECT_FALSE(View()->IsStartPageShown());

    // "open" asks for a movie (the test answers for the user).
    m_pApp->OnFileClose(Active());
    Settle();
    m_strOpenAnswer = WriteMovie(Path("asked.bzm"), 300, 0x30);
    ClickLink("app:open");
    EXPECT_EQ(Active()->GetPathName(), m_strOpenAnswer);
}

TEST_F(StartPageTest, DontShowAgainSwitchesThePageOff)
{
    ASSERT_TRUE(Start());
    m_pApp->OnFileClose(Active());
    Settle();
    ASSERT_TRUE(View()->IsStartPageShown());
    ClickLink("app:dontshowagain");
    EXPECT_FALSE(IsStartupScreenEnabled());
    EXPECT_EQ(GetMessageState(5159), MSGSTATE_OFF);
    EXPECT_FALSE(View()->IsStartPageShown());
    // Without the page, closing the last movie leaves a fresh movie to draw on.
    m_pApp->OnFileClose(Active());
    Settle();
    EXPECT_GT(Active()->GetDocObj()->GetChildCount(), 0);
    EXPECT_FALSE(View()->IsStartPageShown());
    // The command switches it on again while the page is not shown.
    ASSERT_TRUE(Frame()->SendCommand(ID_START_PAGE_TOGGLE));
    EXPECT_TRUE(IsStartupScreenEnabled());
}
