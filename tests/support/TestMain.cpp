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
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QTemporaryDir settingsDir;
    Profile::SetFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    return RUN_ALL_TESTS();
}
