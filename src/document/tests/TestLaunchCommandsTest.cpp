// File > Test through the application document: the movie written and handed to the player window,
// the web page written and handed to the browser, the size report; and the movie's thumbnail.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "RecordedMessages.h"
#include "authoring/runtime/KVHostServices.h"
#include "document/DocumentServices.h"
#include "document/MovieFolders.h"
#include "foundation/CachedOptions.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

namespace
{
// The player window and browser of the program, remembering the files they were given.
struct SRecordingLaunchers : IKVHostServices
{
    SRecordingLaunchers() { pPrevious = SetKVHostServices(this); }
    ~SRecordingLaunchers() override { SetKVHostServices(pPrevious); }
    SRecordingLaunchers(const SRecordingLaunchers&) = delete;
    SRecordingLaunchers& operator=(const SRecordingLaunchers&) = delete;

    void DebugTrace(const QString&) override {}
    KVObjectHandle GetAppScriptObject() override { return KVObjectHandle(); }
    void ShellOpen(const QString&, const QString&) override {}
    void ShellEdit(const QString&) override {}
    void ShellExplore(const QString&) override {}
    void OpenInPlayer(const QString& strPath, int nVersion) override
    {
        strPlayed = strPath;
        nPlayedVersion = nVersion;
    }
    void OpenInBrowser(const QString& strPath) override { strBrowsed = strPath; }
    bool MakeThumbnail(const QString&, const QString&, int, int) override { return false; }

    IKVHostServices* pPrevious = nullptr;
    QString strPlayed;
    int nPlayedVersion = 0;
    QString strBrowsed;
};

// A report window that keeps what it was shown.
struct SRecordingReportWindow : IChangeReportWindow
{
    SRecordingReportWindow() { pPrevious = SetChangeReportWindow(this); }
    ~SRecordingReportWindow() override { SetChangeReportWindow(pPrevious); }
    SRecordingReportWindow(const SRecordingReportWindow&) = delete;
    SRecordingReportWindow& operator=(const SRecordingReportWindow&) = delete;
    void ShowReport(const QString& strTitle, const QString& strText) override
    {
        strShownTitle = strTitle;
        strShownText = strText;
    }
    IChangeReportWindow* pPrevious = nullptr;
    QString strShownTitle;
    QString strShownText;
};

QByteArray ReadFile(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(TestLaunchCommands, EnabledWithAScene)
{
    SCommandMovie m;
    for (int nId : {33100, 33101, 33102})
    {
        SCOPED_TRACE(nId);
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bKnown);
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bEnabled);
    }
    CBrivoDoc empty;
    empty.GetDocObj()->InitNewMovie();
    for (int nId : {33100, 33101, 33102})
    {
        EXPECT_FALSE(empty.UpdateMenuCommand(nId).bEnabled);
        EXPECT_FALSE(empty.RunMenuCommand(nId));
    }
}

TEST(TestLaunchCommands, TestInPlayerHandsTheWrittenMovieToThePlayerWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetOption(OPT_TMP_MODE, 3);
    SetStringOption(OPT_TMP_FOLDER, dir.path());
    SCommandMovie m;
    m.app.SetTitle(QStringLiteral("player test's \"movie\"; $(x)"));
    m.AddRectangle(QStringLiteral("box"), 0, 0, 400, 400);
    SRecordingLaunchers launch;
    ASSERT_TRUE(m.app.RunMenuCommand(33101));
    ASSERT_FALSE(launch.strPlayed.isEmpty());
    EXPECT_EQ(QFileInfo(launch.strPlayed).absolutePath(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(QFileInfo(launch.strPlayed).fileName(), QStringLiteral("player test's \"movie\"; $(x).swf"));
    const QByteArray swf = ReadFile(launch.strPlayed);
    EXPECT_TRUE(swf.startsWith("FWS") || swf.startsWith("CWS"));
    EXPECT_EQ(launch.nPlayedVersion, uint8_t(swf[3]));
    SetOption(OPT_TMP_MODE, OptionDefault(OPT_TMP_MODE));
    SetStringOption(OPT_TMP_FOLDER, QString());
}

// The movie tested in the player is written to the Test/Load movie folder of the preferences, so that
// the files it loads by relative paths are found: the movie's own folder, its SWF or HTML export folder,
// or the folder specified.
TEST(TestLaunchCommands, TestInPlayerWritesToTheTestFolderChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        int nMode;
        const char* pszFolder;
    } aCases[] = {{0, "movies"}, {1, "swf"}, {2, "html"}, {3, "chosen"}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nMode);
        const QString strFolder = dir.filePath(QLatin1String(c.pszFolder));
        ASSERT_TRUE(QDir().mkpath(strFolder));
        SCommandMovie m;
        m.AddRectangle(QStringLiteral("box"), 0, 0, 400, 400);
        m.app.SetPathName(QDir(dir.filePath(QStringLiteral("movies"))).filePath(QStringLiteral("clip.bzm")));
        m.app.SetTitle(QStringLiteral("clip.bzm"));
        SetBaseFolder(*m.pDoc, 1, dir.filePath(QStringLiteral("swf")));
        SetBaseFolder(*m.pDoc, 2, dir.filePath(QStringLiteral("html")));
        SetOption(OPT_TMP_MODE, c.nMode);
        SetStringOption(OPT_TMP_FOLDER, dir.filePath(QStringLiteral("chosen")));
        SRecordingLaunchers launch;
        ASSERT_TRUE(m.app.RunMenuCommand(33101));
        EXPECT_EQ(launch.strPlayed, QDir(strFolder).filePath(QStringLiteral("clip.swf")));
        EXPECT_TRUE(QFileInfo(launch.strPlayed).isFile());
    }
    SetOption(OPT_TMP_MODE, OptionDefault(OPT_TMP_MODE));
    SetStringOption(OPT_TMP_FOLDER, QString());
}

TEST(TestLaunchCommands, TestInBrowserHandsTheWrittenPageToTheBrowser)
{
    SCommandMovie m;
    m.app.SetTitle(QStringLiteral("browser test"));
    SRecordingLaunchers launch;
    ASSERT_TRUE(m.app.RunMenuCommand(33100));
    ASSERT_FALSE(launch.strBrowsed.isEmpty());
    EXPECT_EQ(QFileInfo(launch.strBrowsed).fileName(), QStringLiteral("browser test.html"));
    const QString strPage = QString::fromUtf8(ReadFile(launch.strBrowsed));
    EXPECT_TRUE(strPage.contains(QStringLiteral("\"browser%20test.swf\"")));
    const QString strSwf = QFileInfo(launch.strBrowsed).dir().filePath(QStringLiteral("browser test.swf"));
    EXPECT_TRUE(QFile::exists(strSwf));
    QFile::remove(launch.strBrowsed);
    QFile::remove(strSwf);
}

TEST(TestLaunchCommands, ReportNamesAnUntitledMovieAndShowsTheSizes)
{
    SCommandMovie m;
    m.AddRectangle(QStringLiteral("box"), 0, 0, 400, 400);
    EXPECT_EQ(m.pDoc->GetTestReportFileName(), QStringLiteral("Untitled.swf"));
    SRecordingReportWindow window;
    ASSERT_TRUE(m.app.RunMenuCommand(33102));
    EXPECT_EQ(window.strShownTitle, QStringLiteral("Size Report for Untitled.swf"));
    EXPECT_TRUE(window.strShownText.startsWith(QStringLiteral("Filename: Untitled.swf")));
    EXPECT_FALSE(m.pDoc->IsPreviewLocked());
    EXPECT_FALSE(m.app.CanUndo());
    m.app.SetTitle(QStringLiteral("intro.bzm"));
    EXPECT_EQ(m.pDoc->GetTestReportFileName(), QStringLiteral("intro.swf"));
}

TEST(MovieThumbnail, KeepsTheStageProportionsInsideTheLimit)
{
    struct SCase
    {
        double w, h;
        int nWidth, nHeight;
    };
    const SCase cases[] = {{560, 410, 101, 74}, {100, 400, 18, 74}, {1080, 100, 108, 10}};
    QTemporaryDir dir;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.w);
        SCommandMovie m;
        m.pDoc->EditSettings().m_stageSize = CDoublePoint(c.w, c.h);
        const QString strPath = dir.filePath(QStringLiteral("sub/folder/thumb.jpg"));
        ASSERT_TRUE(m.pDoc->SaveThumbnail(strPath, 108, 74, 100));
        const QImage image(strPath, "JPEG");
        EXPECT_EQ(image.size(), QSize(c.nWidth, c.nHeight));
        QFile::remove(strPath);
    }
}

TEST(MovieThumbnail, DrawsTheFirstSceneAndNeedsOne)
{
    QTemporaryDir dir;
    SCommandMovie m;
    // A red rectangle over the left half of the stage.
    m.AddRectangle(QStringLiteral("left"), 0, 0, 280 * 20, 410 * 20);
    const QString strPath = dir.filePath(QStringLiteral("thumb.jpg"));
    ASSERT_TRUE(m.pDoc->SaveThumbnail(strPath, 108, 74, 100));
    const QImage image(strPath, "JPEG");
    ASSERT_FALSE(image.isNull());
    const QColor left = image.pixelColor(20, 37);
    const QColor right = image.pixelColor(80, 37);
    EXPECT_NE(left, right);

    // Without scenes, or with no room, nothing is written.
    EXPECT_FALSE(m.pDoc->SaveThumbnail(strPath, 0, 74, 100));
    CBrivoDoc empty;
    empty.GetDocObj()->InitNewMovie();
    EXPECT_FALSE(empty.GetDocObj()->SaveThumbnail(dir.filePath(QStringLiteral("none.jpg")), 108, 74, 100));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.jpg"))));
}
