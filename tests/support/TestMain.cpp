// Shared main of the test programs: a Qt application object exists for tests that need one, and
// settings go to a temporary file so tests never touch the user's own. Objects deleted through the
// model's deferred deletion are freed at the end of each test, so a test leaves no pending deletions behind.
#include <QCoreApplication>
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
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFlushPendingDeletes);
#ifdef BZ_TEST_WIDGETS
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
