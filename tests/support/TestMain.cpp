// Shared main of the test programs: a Qt application object exists for tests that need one, and
// settings go to a temporary file so tests never touch the user's own. Objects deleted through the
// model's deferred deletion are freed at the end of each test, so a test leaves no pending deletions behind.
// Opening a movie makes its folder the current directory, and most tests open theirs from a temporary folder
// they then remove: each test's starting directory is restored at its end, so the next test (and any program
// it starts) does not run in a folder that no longer exists.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#ifdef BZ_TEST_WIDGETS
#include <QApplication>
#endif
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/Profile.h"
#include "model/BrivoObj.h"
#include "player/host/FlashPlayerFiles.h"

namespace
{
class CFlushPendingDeletes : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { CBrivoObj::FlushPendingDeletes(); }
};

class CRestoreCurrentDirectory : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { m_strStart = QDir::currentPath(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QDir::currentPath() != m_strStart)
        {
            QDir::setCurrent(m_strStart);
        }
    }

    QString m_strStart;
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFlushPendingDeletes);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CRestoreCurrentDirectory);
#ifdef BZ_TEST_WIDGETS
    // The program's temporary folder is named for the user and shared by its instances, and the one
    // that owns it empties it on exit: the tests run in parallel as separate programs, so each gets a
    // temporary folder of its own, lest one test's exit delete another's test movie.
    QTemporaryDir tempDir;
    if (tempDir.isValid())
    {
        qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
    }
    // Test discovery runs the program at build time, where no display may exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The Flash player stand-in's web view shares OpenGL contexts with the windows (set before the
    // application object, as the web engine asks).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The window tests play their movies on the program's own player, as they were written for; the
    // stand-in's own tests (src/player/host/ui/tests) turn it on.
    flashfiles::SetStandInAllowed(false);
#else
    QCoreApplication app(argc, argv);
#endif
    QTemporaryDir settingsDir;
    Profile::SetFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    return RUN_ALL_TESTS();
}
