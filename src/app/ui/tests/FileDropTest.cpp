#include "app/ui/FileDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <dlfcn.h>

#include "AppFixture.h"
#include "RealWindowSession.h"
#include "XdndSource.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/FtpPlugin.h"
#include "document/CommandIds.h"

namespace
{
using FileDropTest = BrivoAppTest;

// Drops the files onto the main window as the desktop would.
bool Drop(QWidget* pWindow, const QStringList& aPaths)
{
    QMimeData data;
    QList<QUrl> aUrls;
    for (const QString& s : aPaths)
    {
        aUrls.append(QUrl::fromLocalFile(s));
    }
    data.setUrls(aUrls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWindow, &enter);
    if (!enter.isAccepted())
    {
        return false;
    }
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWindow, &drop);
    return drop.isAccepted();
}
} // namespace

TEST_F(FileDropTest, DroppedMoviesOpenAndOtherFilesAreImported)
{
    ASSERT_TRUE(Start());
    const QString strMovie = WriteMovie(Path("dropped.bzm"), 320, 0x10);
    ASSERT_TRUE(Drop(Frame(), {strMovie}));
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetPathName(), strMovie);

    // A picture joins the open movie.
    const QString strPicture = Path("dot.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(strPicture));
    CDocObj* pMovie = Active()->GetDocObj();
    ASSERT_GT(pMovie->GetChildCount(), 0);
    CBrivoObj* pScene = pMovie->GetFirstSelectedChild();
    ASSERT_NE(pScene, nullptr);
    const int nBefore = pScene->GetChildCount();
    ASSERT_TRUE(Drop(Frame(), {strPicture}));
    EXPECT_EQ(pScene->GetChildCount(), nBefore + 1);
    EXPECT_TRUE(Active()->IsModified());

    // A file of no known kind says why it was not added; the movie stays as it was.
    QFile unknown(Path("notes.xyz"));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write("?");
    unknown.close();
    m_messages.m_aMessages.clear();
    EXPECT_EQ(OpenDroppedFiles(*m_pApp, {unknown.fileName()}), 0);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(unknown.fileName()));
    EXPECT_EQ(pScene->GetChildCount(), nBefore + 1);
    // A failure with more files to come asks whether to go on; No stops the drop there.
    m_messages.m_aMessages.clear();
    m_messages.m_nAnswer = IDNO;
    EXPECT_EQ(OpenDroppedFiles(*m_pApp, {unknown.fileName(), strPicture}), 0);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("add the remaining files")));
    EXPECT_EQ(pScene->GetChildCount(), nBefore + 1);
    // Anything but local files is left to the window.
    EXPECT_FALSE(Drop(Frame(), {}));
}

// Several files dropped at once: the pictures join the active movie in order, the movie files open
// after them. Each picture that cannot be read says so under "Drag/Drop Error"; while more files
// follow the user is asked whether to go on (here: yes), the last one is only reported.
TEST_F(FileDropTest, UnreadableFilesOfADropAreReportedAndTheOthersStillCome)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Active(), nullptr);
    CBrivoDoc* pFirst = Active();
    CBrivoObj* pScene = pFirst->GetDocObj()->GetFirstSelectedChild();
    ASSERT_NE(pScene, nullptr);
    const int nBefore = pScene->GetChildCount();
    QStringList aBad;
    for (const char* psz : {"bad1.png", "bad2.png", "bad3.png"})
    {
        QFile file(Path(psz));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        aBad.append(file.fileName());
    }
    const QString strPicture = Path("good.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(strPicture));
    const QString strMovie = WriteMovie(Path("second.bzm"), 320, 0x20);

    // Files that all fail leave the movie unmarked and with nothing to undo.
    m_messages.m_nAnswer = IDYES;
    EXPECT_EQ(OpenDroppedFiles(*m_pApp, aBad), 0);
    EXPECT_EQ(m_messages.m_aMessages.size(), 3u);
    EXPECT_FALSE(pFirst->IsModified());
    EXPECT_FALSE(pFirst->CanUndo());

    m_messages.m_aMessages.clear();
    m_messages.m_aTitles.clear();
    m_messages.m_nAnswer = IDYES;
    ASSERT_TRUE(Drop(Frame(), {aBad[0], strMovie, aBad[1], strPicture, aBad[2]}));
    ASSERT_EQ(m_messages.m_aMessages.size(), 3u);
    EXPECT_EQ(m_messages.m_aTitles, std::vector<QString>(3, QStringLiteral("Drag/Drop Error")));
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m_messages.m_aMessages[i].contains(aBad[int(i)]));
        EXPECT_EQ(m_messages.m_aMessages[i].contains(QStringLiteral("add the remaining files")), i < 2);
    }
    EXPECT_EQ(pScene->GetChildCount(), nBefore + 1) << "the readable picture joined the movie";
    ASSERT_NE(Active(), pFirst);
    EXPECT_EQ(Active()->GetPathName(), strMovie) << "the movie file opened after the pictures";

    // No at the question stops the pictures there; the movie files still open.
    m_messages.m_aMessages.clear();
    m_messages.m_nAnswer = IDNO;
    const QString strThird = WriteMovie(Path("third.bzm"), 320, 0x30);
    CBrivoObj* pSecondScene = Active()->GetDocObj()->GetFirstSelectedChild();
    ASSERT_NE(pSecondScene, nullptr);
    const int nSecond = pSecondScene->GetChildCount();
    ASSERT_TRUE(Drop(Frame(), {aBad[0], strPicture, strThird}));
    EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_EQ(pSecondScene->GetChildCount(), nSecond);
    EXPECT_EQ(Active()->GetPathName(), strThird);
}

TEST_F(FileDropTest, WithoutThePluginTheFtpCommandSaysSo)
{
    ASSERT_TRUE(Start());
    CFtpPlugin plugin;
    EXPECT_FALSE(plugin.Load(QStringLiteral("libBrivoFTP-not-there.so")));
    // A library without the entry points is not used.
    EXPECT_FALSE(plugin.Load(QStringLiteral("libc.so.6")));
    EXPECT_FALSE(plugin.IsBound());
    EXPECT_FALSE(plugin.LaunchConnectionDialog(0));
    EXPECT_EQ(plugin.IsUploading(), 0);
    EXPECT_FALSE(plugin.StopUpload());
    ASSERT_FALSE(CFtpPlugin::Get().IsBound());
    m_messages.m_aMessages.clear();
    EXPECT_TRUE(Frame()->SendCommand(ID_FTP_UPLOAD));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].startsWith(QStringLiteral("No FTP plug-in is installed")));
}

// Exit while the plug-in still uploads asks first: No keeps the program and the upload running, Yes
// stops the upload and the program ends. A plug-in's answer below zero is no upload.
TEST_F(FileDropTest, ExitAsksBeforeStoppingAnFtpUploadStillRunning)
{
    ASSERT_TRUE(Start());
    CFtpPlugin& plugin = CFtpPlugin::Get();
    ASSERT_TRUE(plugin.Load(QStringLiteral(BZ_FAKE_FTP_PLUGIN)));
    void* pLibrary = dlopen(BZ_FAKE_FTP_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(pLibrary);
    auto pfnSetUploading = reinterpret_cast<void (*)(int)>(dlsym(pLibrary, "FakeFtp_SetUploading"));
    auto pfnStops = reinterpret_cast<int (*)()>(dlsym(pLibrary, "FakeFtp_Stops"));
    ASSERT_TRUE(pfnSetUploading && pfnStops);
    const int nStopsBefore = pfnStops();
    // A plug-in that answers below zero has no upload running: nothing to ask, nothing to stop.
    pfnSetUploading(-1);
    m_messages.m_aMessages.clear();
    EXPECT_TRUE(m_pApp->QueryStopFtpUpload());
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    EXPECT_EQ(pfnStops(), nStopsBefore);
    pfnSetUploading(1);
    m_messages.m_aMessages.clear();
    m_messages.m_nAnswer = IDNO;
    ASSERT_TRUE(Frame()->SendCommand(ID_APP_EXIT));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_EQ(m_messages.m_aMessages[0],
              QStringLiteral("An FTP upload operation is still in progress.  Do you want to cancel it?"));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(pfnStops(), nStopsBefore);
    EXPECT_NE(plugin.IsUploading(), 0);

    m_messages.m_nAnswer = IDYES;
    ASSERT_TRUE(Frame()->SendCommand(ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_messages.m_aMessages.size(), 2u);
    EXPECT_EQ(pfnStops(), nStopsBefore + 1);
    EXPECT_EQ(plugin.IsUploading(), 0);
    EXPECT_TRUE(!Frame() || !Frame()->isVisible());
    dlclose(pLibrary);
    plugin.Unload();
}

// Files dragged from outside onto the real main window under an X server and a window manager: a
// picture that cannot be read is reported under "Drag/Drop Error" and the movies of the drop still
// open.
TEST_F(FileDropTest, SeveralFilesDroppedThroughTheWindowSystem)
{
    if (const QString strMissing = bztest_app::CRealWindowSession::MissingTools(); !strMissing.isEmpty())
    {
        GTEST_SKIP() << strMissing.toStdString();
    }
    if (!bztest_app::CXdndSource::IsAvailable())
    {
        GTEST_SKIP() << "built without the X client library";
    }
    const QString strFirst = WriteMovie(Path("first.bzm"), 320, 0x10);
    const QString strSecond = WriteMovie(Path("second.bzm"), 400, 0x20);
    QFile broken(Path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    bztest_app::CRealWindowSession session;
    QString strWhyNot;
    ASSERT_TRUE(session.Start(&strWhyNot)) << strWhyNot.toStdString();
    bztest_app::CXdndSource source(session.Display());
    ASSERT_TRUE(
        source.Drop(QStringLiteral("Brivo Zanth"), {broken.fileName(), strFirst, strSecond}, &strWhyNot))
        << strWhyNot.toStdString();
    ASSERT_TRUE(session.WaitForWindow(QStringLiteral("Drag/Drop Error")));
    // The message box can be up before the window manager has given it the focus; a key sent then goes
    // to whichever window has it, and the box, left open, holds back the movies of the drop.
    session.ActivateWindow(QStringLiteral("Drag/Drop Error"));
    session.Key(QStringLiteral("Return"));
    EXPECT_TRUE(session.WaitForWindow(QStringLiteral("second - Brivo Zanth")));
    // The first movie of the drop opened too: it has its tab in the status bar.
    EXPECT_TRUE(session.Find(QStringLiteral("first")).isValid());
    EXPECT_TRUE(session.IsProgramRunning());
}
