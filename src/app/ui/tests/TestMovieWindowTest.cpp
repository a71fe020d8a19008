// Test Movie in the real program under a virtual X server: the movie plays in a window of its own
// through the web player (Ruffle's files in Qt WebEngine), and the keys a user types into that window
// go to the movie while the program keeps running.
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "RealWindowSession.h"
#include "player/host/FlashPlayerFiles.h"

namespace
{
const QString kTestWindow = QStringLiteral("Movie1 - Test Movie");
// A point inside the Test Movie window, which the window manager puts at the screen's top left corner
// (the main window fills the screen behind it).
const QPoint kInsideTestWindow(200, 200);
constexpr QRgb kMovieBackground = 0xFFFFFFFF; // a new movie's white
} // namespace

TEST(RealWindowTestMovie, KeysTypedIntoThePlayedMovieLeaveTheProgramRunning)
{
    if (const QString strMissing = bztest_app::CRealWindowSession::MissingTools(); !strMissing.isEmpty())
    {
        GTEST_SKIP() << strMissing.toStdString();
    }
    const QString strRuffle = flashfiles::RuffleFolder();
    if (!flashfiles::HasRuffleFiles(strRuffle))
    {
        GTEST_SKIP() << "Ruffle's player files are not installed in " << strRuffle.toStdString();
    }
    // The scratch home has an empty cache: the program is told where the player's files are.
    const QByteArray before = qgetenv(flashfiles::kRuffleFolderVariable);
    qputenv(flashfiles::kRuffleFolderVariable, strRuffle.toLocal8Bit());
    bztest_app::CRealWindowSession session;
    QString strWhyNot;
    const bool bStarted = session.Start(&strWhyNot);
    before.isNull() ? qunsetenv(flashfiles::kRuffleFolderVariable)
                    : qputenv(flashfiles::kRuffleFolderVariable, before);
    ASSERT_TRUE(bStarted) << strWhyNot.toStdString();

    session.Key(QStringLiteral("ctrl+Return")); // File > Test > SWF in Flash Player
    ASSERT_TRUE(
        session.WaitFor([&] { return session.Ask(QStringLiteral("windows")).contains(kTestWindow); }));
    session.ActivateWindow(kTestWindow);
    // The keys are typed once the player shows the movie: before that they reach no part of it.
    ASSERT_TRUE(session.WaitFor(
        [&]
        {
            const QImage picture(session.Shot(QStringLiteral("test-movie-loading")));
            return picture.valid(kInsideTestWindow) && picture.pixel(kInsideTestWindow) == kMovieBackground;
        }));
    session.Key(QStringLiteral("a"));
    session.Key(QStringLiteral("alt+s"));
    session.Key(QStringLiteral("Return"));
    // The probe answers once the keys have been handled: the program and both windows are still there.
    const QString strWindows = session.Ask(QStringLiteral("windows"));
    EXPECT_TRUE(strWindows.contains(kTestWindow)) << strWindows.toStdString();
    EXPECT_TRUE(strWindows.contains(QStringLiteral("Movie1 - Brivo Zanth"))) << strWindows.toStdString();
    // A question that walks every window, the player's among them, is answered too.
    EXPECT_EQ(session.Ask(QStringLiteral("find No such control")), QStringLiteral("none"));
    EXPECT_TRUE(session.IsProgramRunning());
    session.Shot(QStringLiteral("test-movie-keys"));
}
