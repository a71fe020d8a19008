// Shared main of the test programs: a Qt application object exists for tests that need one, and
// settings go to a temporary file so tests never touch the user's own.
#include <QCoreApplication>
#ifdef BZ_TEST_WIDGETS
#include <QApplication>
#endif
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/Profile.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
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
