// HTML template files and the HTML parameters in the published page: reading a template whatever its
// encoding, registering what it declares, and the page carrying the movie's parameter values, checked
// by xmllint and Python's HTML parser.
#include "app/HtmlTemplates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "app/MovieExport.h"
#include "document/DocObj.h"
#include "model/ContentList.h"

namespace
{
bool WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The standard output of a tool and its exit code; a null text when the tool is not installed.
QString RunTool(const QString& strProgram, const QStringList& aArgs, int* pnExit)
{
    if (QStandardPaths::findExecutable(strProgram).isEmpty())
    {
        return QString();
    }
    QProcess process;
    process.start(strProgram, aArgs);
    process.waitForFinished(60000);
    *pnExit = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

struct SNewMovie
{
    SNewMovie()
    {
        pDoc->InitNewMovie();
        pDoc->ResetScenes();
    }
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
};
} // namespace

TEST(HtmlTemplates, ReadsEveryEncodingAndAddsTheExtension)
{
    QTemporaryDir dir;
    const QString strText = QStringLiteral("<b>[[na\u00efve]]</b>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(strText.utf16()), strText.size() * 2);
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("wide.bzhtml")), utf16));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("narrow.bzhtml")), "\xEF\xBB\xBF" + strText.toUtf8()));
    bool bEight = true;
    EXPECT_EQ(ReadHtmlTemplateFile(dir.filePath(QStringLiteral("wide")), &bEight), strText);
    EXPECT_FALSE(bEight);
    EXPECT_EQ(ReadHtmlTemplateFile(dir.filePath(QStringLiteral("narrow.bzhtml")), &bEight), strText);
    EXPECT_TRUE(bEight);
    EXPECT_TRUE(ReadHtmlTemplateFile(dir.filePath(QStringLiteral("missing")), &bEight).isEmpty());
    EXPECT_FALSE(bEight);

    SNewMovie m;
    CBrivoObj* pOwner = m.pDoc->GetExportSettings();
    EXPECT_FALSE(RegisterHtmlTemplateParameters(dir.filePath(QStringLiteral("missing")), pOwner));
    ASSERT_TRUE(RegisterHtmlTemplateParameters(dir.filePath(QStringLiteral("wide")), pOwner));
    const CComponentDefinition& d = pOwner->GetComponentDefinition();
    ASSERT_GT(d.GetParameterCount(), 0);
    EXPECT_EQ(d.m_aParameterNames.back(), QStringLiteral("na\u00efve"));
}

TEST(HtmlTemplates, PlaceholdersTakeTheMoviesValuesEscaped)
{
    SNewMovie m;
    m.pDoc->SetHtmlBase(QStringLiteral("a\"<b>&$SWF$"));
    const QString strPage =
        FillHtmlParameters(QStringLiteral("[[play]]|[[quality]]|[[base]]|[[unknown]]|[[]]|[[open"), m.pDoc);
    EXPECT_EQ(strPage,
              QStringLiteral("true|high|a&quot;&lt;b&gt;&amp;&#36;SWF&#36;|[[unknown]]|[[]]|[[open"));
}

TEST(HtmlTemplates, ThePublishedPageCarriesTheParameters)
{
    QTemporaryDir dir;
    SNewMovie m;
    m.pDoc->SetHtmlLoop(false);
    m.pDoc->SetHtmlQuality(QStringLiteral("low"));
    m.pDoc->SetHtmlWMode(QStringLiteral("transparent"));
    const QString strPage = dir.filePath(QStringLiteral("page.html"));
    const SMovieExportResult r = ExportMovieAs(m.pDoc, MOVIE_EXPORT_HTML, strPage, dir.path());
    ASSERT_TRUE(r.bOk) << r.strError.toStdString();

    int nExit = -1;
    const QString strLint = RunTool(QStringLiteral("xmllint"),
                                    {QStringLiteral("--html"), QStringLiteral("--noout"), strPage}, &nExit);
    if (!strLint.isNull())
    {
        EXPECT_EQ(nExit, 0);
        EXPECT_TRUE(strLint.isEmpty()) << strLint.toStdString();
    }
    const QString strScript =
        QStringLiteral("import sys, html.parser\n"
                       "class P(html.parser.HTMLParser):\n"
                       "    def handle_starttag(self, tag, attrs):\n"
                       "        a = dict(attrs)\n"
                       "        if tag == 'param' and a['name'] in ('play', 'loop', 'quality', 'wmode'):\n"
                       "            print(a['name'] + '=' + a['value'])\n"
                       "        if tag == 'embed':\n"
                       "            print('embed', a['loop'], a['quality'], a['wmode'])\n"
                       "P().feed(open(sys.argv[1], encoding='utf-8').read())\n");
    const QString strParsed =
        RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), strScript, strPage}, &nExit);
    if (!strParsed.isNull())
    {
        EXPECT_EQ(strParsed, QStringLiteral("play=true\nloop=false\nquality=low\nwmode=transparent\n"
                                            "embed false low transparent\n"));
    }
}
