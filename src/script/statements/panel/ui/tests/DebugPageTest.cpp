#include "script/statements/panel/ui/DebugPage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "player/ui/PreviewControl.h"
#include "swf/writer/Swf.h"

TEST(CDebugPage, ShowsLinesKeepsTheTailAndStops)
{
    CDebugPage page;
    page.AppendOutput(QStringLiteral("one\r\ntwo\rthree  "));
    EXPECT_EQ(page.GetOutputText(), QStringLiteral("one\ntwo\nthree\n"));
    page.SetOutputStopped(true);
    page.AppendOutput(QStringLiteral("dropped"));
    EXPECT_EQ(page.GetOutputText(), QStringLiteral("one\ntwo\nthree\n"));
    page.SetOutputStopped(false);
    page.ClearOutput();
    for (int i = 0; i < 40; ++i)
    {
        QStringList aLines;
        for (int j = 0; j < 100; ++j)
        {
            aLines << QStringLiteral("line %1").arg(i * 100 + j);
        }
        page.AppendOutput(aLines.join(u'\n'));
    }
    // The tail is kept, from a line start.
    EXPECT_LE(page.GetOutputText().size(), 32000);
    EXPECT_TRUE(page.GetOutputText().startsWith(QStringLiteral("line ")));
    EXPECT_TRUE(page.GetOutputText().endsWith(QStringLiteral("line 3999\n")));
}

TEST(CDebugPage, TakesPreviewTraceAndPendingOutput)
{
    CDebugPage::DebugOutput(QStringLiteral("before any panel"));
    CDebugPage page;
    EXPECT_EQ(CDebugPage::GetActive(), &page);
    EXPECT_EQ(page.GetOutputText(), QStringLiteral("before any panel\n"));
    CDebugPage::GetPreviewOutput()->PostDebugOutput(QStringLiteral("hello from the movie"), false, false);
    EXPECT_TRUE(page.GetOutputText().endsWith(QStringLiteral("hello from the movie\n")));
}

TEST(CDebugPage, ShowsTheScriptErrorsOfCompilingTheMovie)
{
    CDebugPage page;
    CBrivoDoc app;
    auto* pScene = new CSceneObj;
    pScene->SetNameRaw(QStringLiteral("s"));
    app.GetDocObj()->AddChildTail(pScene);
    pScene->SetScriptText(QStringLiteral("onFrame (1) {\n    x = ;\n}\n"));
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    CSwf swf(options);
    EXPECT_FALSE(page.GetOutputText().isEmpty());
    EXPECT_TRUE(page.GetOutputText().contains(QStringLiteral("x = ;"))) << page.GetOutputText().toStdString();
}

// A movie played in a preview window sends its trace output and its script errors to the Debug panel,
// as it runs.
TEST(CDebugPage, ShowsTheTraceAndErrorsOfAMoviePlayingInThePreview)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("preview.swf"));
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
        auto* pScene = new CSceneObj;
        pScene->SetNameRaw(QStringLiteral("s"));
        app.GetDocObj()->AddChildTail(pScene);
        pScene->SetScriptText(QStringLiteral(
            "onFrame (1) {\n    trace(\"from the preview \" + (2 + 3));\n    var n;\n    n.go();\n}\n"));
        SSwfOptions options;
        options.pDocument = app.GetDocObj();
        options.strOutputPath = strPath;
        CSwf swf(options);
        ASSERT_TRUE(swf.GetResult());
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(swf.GetFileBytes(false));
    }
    CDebugPage page;
    CPicture preview(CPicture::LOAD_DIRECT, false);
    preview.SetScriptOutput(CDebugPage::GetPreviewOutput());
    preview.resize(200, 150);
    preview.show();
    ASSERT_TRUE(preview.SetFile(strPath));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return page.GetOutputText().contains(QStringLiteral("from the preview 5")); }, 10000))
        << page.GetOutputText().toStdString();
    // The script error of the next statement follows the trace, with where it happened.
    EXPECT_TRUE(QTest::qWaitFor(
        [&]
        {
            return page.GetOutputText().contains(
                QStringLiteral("from the preview 5\nERROR: Cannot find function or member 'go'\nReferenced "
                               "from: \"_root\""));
        },
        10000))
        << page.GetOutputText().toStdString();
}
