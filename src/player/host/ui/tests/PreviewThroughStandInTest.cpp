// The preview control (Test Movie and the SWF previews of dialogs and panels) plays a SWF file through the
// stand-in: its trace output reaches the preview's script output, and its loads reach the file's folder.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "FlashStandInSupport.h"
#include "player/script/ScriptMessages.h"
#include "player/ui/PreviewControl.h"
#include "script/codegen/ScriptMovie.h"

using namespace flashtest;

namespace
{
struct SRecordingOutput : IScriptOutput
{
    void PostDebugOutput(const QString& strText, bool, bool) override
    {
        aLines << strText.split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList aLines;
};
} // namespace

TEST_F(FlashStandInTest, ThePreviewControlPlaysASwfFileWithItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("data.txt")), "beside the movie"));
    const SScriptMovieResult compiled =
        CompileScriptMovie(QStringLiteral("var v = new LoadVars();\n"
                                          "v.onData = function(s) { trace(\"loaded: \" + s); };\n"
                                          "v.load(\"data.txt\");\n"
                                          "trace(\"started\");\n"),
                           8);
    ASSERT_TRUE(compiled.bOk);
    const QString strMovie = dir.filePath(QStringLiteral("preview.swf"));
    ASSERT_TRUE(WriteFile(strMovie, compiled.movie));
    SRecordingOutput output;
    QWidget window;
    window.resize(700, 500);
    CPicture picture(CPicture::LOAD_DIRECT, true, &window);
    picture.SetScriptOutput(&output);
    picture.resize(640, 480);
    window.show();
    ASSERT_TRUE(picture.SetFile(strMovie));
    picture.repaint();
    ASSERT_NE(picture.GetFlashControl(), nullptr);
    EXPECT_TRUE(picture.IsPlayingMovie());
    // 550 x 400 pixels in 640 x 480: at 100 %, centred.
    EXPECT_EQ(picture.GetFlashControl()->geometry(), QRect(45, 40, 550, 400));
    QElapsedTimer bound; // only stops a broken test from hanging
    bound.start();
    while (output.aLines.size() < 2 && bound.elapsed() < CShockwaveFlash::kWaitLimitMs)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(output.aLines.join(u'|').toStdString(), "started|loaded: beside the movie");
    // A window of no size lets the control go; the next paint at a size makes it again.
    picture.resize(0, 0);
    EXPECT_EQ(picture.GetFlashControl(), nullptr);
    picture.resize(320, 240);
    picture.repaint();
    ASSERT_NE(picture.GetFlashControl(), nullptr);
    EXPECT_EQ(picture.GetFlashControl()->geometry().size(), QSize(320, 232)); // scaled down, its shape kept
}
