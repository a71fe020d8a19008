// Every page of the Preferences sheet as it opens over the main window, for a designer to look at: with
// BZ_PREFS_SHOTS naming a folder, a picture of the screen is saved there for each page (run it under a
// virtual X server with a window manager: scripts/screenshot-prefs.sh).
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/ui/ToolsOptionsDialog.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

TEST_F(BrivoAppTest, DISABLED_PreferencesGallery)
{
    ASSERT_TRUE(Start());
    const QString strShots = qEnvironmentVariable("BZ_PREFS_SHOTS");
    auto* pScene = DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    pScene->SelectOnlyChild(pScene->AddRectangleShape(1200, 1600, 5200, 4800, false, false));
    Frame()->resize(1280, 800);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QStringList aShown;
    WhenModalOpens(
        [&](QWidget* pModal)
        {
            auto* pSheet = qobject_cast<CToolsOptionsDialog*>(pModal);
            ASSERT_NE(pSheet, nullptr);
            pSheet->resize(760, 600);
            for (int i = 0; i < pSheet->GetPageCount(); ++i)
            {
                pSheet->SetActivePage(i);
                QTest::qWait(400); // the window manager and the sanitizer build draw slowly
                const QString strTitle = CPropertySheetWithTree::GetPageTitle(pSheet->GetPage(i));
                aShown.append(strTitle);
                if (!strShots.isEmpty())
                {
                    const QPixmap screen = QGuiApplication::platformName() == QLatin1String("xcb")
                                               ? QGuiApplication::primaryScreen()->grabWindow(0)
                                               : Frame()->grab();
                    screen.save(QStringLiteral("%1/prefs-%2-%3.png")
                                    .arg(strShots)
                                    .arg(i + 1, 2, 10, QLatin1Char('0'))
                                    .arg(QString(strTitle).replace(u' ', u'-').toLower()));
                }
            }
            pSheet->reject();
        });
    ASSERT_TRUE(Frame()->SendCommand(33096));
    EXPECT_EQ(aShown.size(), 14);
}
