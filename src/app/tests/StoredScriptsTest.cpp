// Scripts stored in movie files: which run, who is asked, what is remembered, and what a movie with
// misbehaving scripts does to an export without a window.
#include "app/StoredScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "HostileMovie.h"
#include "ProfileScope.h"
#include "ScriptErrorCapture.h"
#include "TestSupport.h"
#include "app/BrivoCommandLineInfo.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVRunLimits.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "model/MovieSettings.h"

namespace
{
// Answers as told and counts the questions.
class CCountingPolicy : public IStoredScriptPolicy
{
public:
    CCountingPolicy() { m_pPrevious = SetStoredScriptPolicy(this); }
    ~CCountingPolicy() override { SetStoredScriptPolicy(m_pPrevious); }
    bool AllowStoredScripts(const QString&, bool& bRemember) override
    {
        ++m_nAsked;
        bRemember = true;
        return m_bAnswer;
    }
    bool m_bAnswer = false;
    int m_nAsked = 0;

private:
    IStoredScriptPolicy* m_pPrevious = nullptr;
};

// A movie whose After Open script sets its frame rate to 20.
QString WriteMovieWithScript(const QString& strPath, bool bScript)
{
    CBrivoDoc doc;
    doc.GetDocObj()->ResetScenes();
    if (bScript)
    {
        doc.GetDocObj()->SetEventScript(ceAfterOpen, QStringLiteral("this.frameRate = 20;"));
    }
    doc.GetDocObj()->SetStoredScriptsAllowed(false); // made elsewhere
    EXPECT_TRUE(doc.SaveDocument(strPath));
    return strPath;
}

// Opens the movie; whether its queued script ran.
bool ScriptRan(const QString& strPath)
{
    CBrivoDoc doc;
    EXPECT_TRUE(doc.OpenDocument(strPath));
    doc.ResetAfterClose();
    return doc.GetDocObj()->GetSettings().m_dFrameRate == 20.0;
}

// The movie in dir/movie, writing outside into dir/outside.
bztest::SHostileMovie HostileMovieIn(const QTemporaryDir& dir)
{
    EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("movie"))));
    EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("outside"))));
    return bztest::WriteHostileMovie(dir.filePath(QStringLiteral("movie")),
                                     dir.filePath(QStringLiteral("outside")));
}

struct SExport
{
    int nExit = -1;
    QString strErr;
};

SExport Export(const QStringList& aArgs)
{
    CBrivoCommandLineInfo info;
    info.ParseCommandLine(aArgs);
    SExport run;
    QString strOut;
    QTextStream out(&strOut);
    QTextStream err(&run.strErr);
    run.nExit = RunCommandLineExport(info, out, err);
    return run;
}
} // namespace

// A movie asks once; the answer holds for that file while its content is what it was answered for.
TEST(StoredScripts, EachFileIsAskedOnceAndItsAnswerKept)
{
    CProfileScope profile;
    QTemporaryDir dir;
    CCountingPolicy policy;
    struct SStep
    {
        const char* name;
        QString strPath;
        bool bAnswer;
        bool bRuns;
        int nAsked; // questions so far
    };
    const QString strYes = WriteMovieWithScript(dir.filePath(QStringLiteral("yes.bzm")), true);
    const QString strNo = WriteMovieWithScript(dir.filePath(QStringLiteral("no.bzm")), true);
    const QString strNone = WriteMovieWithScript(dir.filePath(QStringLiteral("none.bzm")), false);
    const SStep steps[] = {
        {"a movie without stored scripts is not asked about", strNone, false, false, 0},
        {"yes: the scripts run", strYes, true, true, 1},
        {"yes is remembered", strYes, false, true, 1},
        {"no: they are held back", strNo, false, false, 2},
        {"no is remembered", strNo, true, false, 2},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(s.name);
        policy.m_bAnswer = s.bAnswer;
        EXPECT_EQ(ScriptRan(s.strPath), s.bRuns);
        EXPECT_EQ(policy.m_nAsked, s.nAsked);
    }
    // Another file put in place of an answered one is asked about again.
    {
        CBrivoDoc doc;
        doc.GetDocObj()->SetEventScript(ceAfterOpen, QStringLiteral("this.frameRate = 21;"));
        doc.GetDocObj()->SetStoredScriptsAllowed(false);
        ASSERT_TRUE(doc.SaveDocument(strYes));
    }
    policy.m_bAnswer = false;
    CBrivoDoc replaced;
    ASSERT_TRUE(replaced.OpenDocument(strYes));
    replaced.ResetAfterClose();
    EXPECT_EQ(policy.m_nAsked, 3);
    // Held back, the scripts stay in the movie; saved with them allowed, the file runs them unasked.
    EXPECT_EQ(replaced.GetDocObj()->GetSettings().m_dFrameRate, 25.0);
    EXPECT_FALSE(replaced.GetDocObj()->GetEventScript(ceAfterOpen).isEmpty());
    replaced.GetDocObj()->SetStoredScriptsAllowed(true);
    ASSERT_TRUE(replaced.SaveDocument(strYes));
    CBrivoDoc reopened;
    ASSERT_TRUE(reopened.OpenDocument(strYes));
    reopened.ResetAfterClose();
    EXPECT_EQ(reopened.GetDocObj()->GetSettings().m_dFrameRate, 21.0);
    EXPECT_EQ(policy.m_nAsked, 3);
}

// Movies of the program's template and component folders set up what they open: nobody is asked.
TEST(StoredScripts, TemplatesAndComponentsRunUnasked)
{
    CProfileScope profile;
    QTemporaryDir dir;
    for (const char* pszKey : {"MovieTemplates", "Components"})
    {
        SCOPED_TRACE(pszKey);
        const QString strFolder = dir.filePath(QLatin1String(pszKey));
        ASSERT_TRUE(QDir().mkpath(strFolder));
        Profile::WriteInt(QStringLiteral("Options"), QLatin1String(pszKey) + QStringLiteral("Mode"), 1);
        Profile::WriteString(QStringLiteral("Options"), QLatin1String(pszKey) + QStringLiteral("Folder"),
                             strFolder);
        CCountingPolicy policy;
        const QString strMovie = WriteMovieWithScript(strFolder + QStringLiteral("/set-up.bzm"), true);
        EXPECT_TRUE(IsInTemplateOrComponentFolders(strMovie));
        EXPECT_TRUE(ScriptRan(strMovie));
        EXPECT_EQ(policy.m_nAsked, 0);
    }
    // A link in a template folder to a movie elsewhere is the movie elsewhere.
    const QString strElsewhere = WriteMovieWithScript(dir.filePath(QStringLiteral("elsewhere.bzm")), true);
    const QString strLink = dir.filePath(QStringLiteral("MovieTemplates/link.bzm"));
    ASSERT_TRUE(QFile::link(strElsewhere, strLink));
    EXPECT_FALSE(IsInTemplateOrComponentFolders(strLink));
    EXPECT_FALSE(ScriptRan(strLink));
}

// The export without a window has nobody to ask: it runs none of the movie's scripts and still writes
// the movie; -runScripts lets them run, and then they stop at the bounds of their run and reach no
// file outside the movie's folder.
TEST(StoredScripts, TheExportWithoutAWindowRunsThemOnlyWhenAsked)
{
    CProfileScope profile;
    QTemporaryDir dir;
    const bztest::SHostileMovie m = HostileMovieIn(dir);
    SKVRunLimits small;
    small.nMaxWork = 20000;
    small.nMaxBytes = int64_t(1) << 20;
    const SKVRunLimits previous = SetKVRunLimits(small);
    struct SCase
    {
        const char* name;
        QStringList aSwitches;
        bool bInsideWritten;
    };
    const SCase cases[] = {
        {"no switch: no script runs", {QStringLiteral("-exportSWF")}, false},
        {"-runScripts: they run within their bounds",
         {QStringLiteral("-exportSWF"), QStringLiteral("-runScripts")},
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QFile::remove(m.strInside);
        const QString strSwf = dir.filePath(QStringLiteral("movie/out.swf"));
        QFile::remove(strSwf);
        bztest::CCapturedScriptErrors errors;
        const SExport run = Export(c.aSwitches + QStringList{m.strMovie, strSwf});
        EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
        EXPECT_TRUE(QFileInfo(strSwf).size() > 0);
        EXPECT_EQ(QFile::exists(m.strInside), c.bInsideWritten);
        EXPECT_FALSE(QFile::exists(m.strOutside));
        EXPECT_FALSE(QFile::exists(m.strExportOutside));
        const QString strErrors = errors.aLines.join(u'\n');
        EXPECT_EQ(strErrors.contains(QStringLiteral("more work than one script may do")), c.bInsideWritten)
            << strErrors.toStdString();
        EXPECT_EQ(strErrors.contains(QStringLiteral("passed 1 MB")), c.bInsideWritten)
            << strErrors.toStdString();
    }
    SetKVRunLimits(previous);
}

// The program itself, started as a command line starts it: the export of the movie runs none of its
// scripts and exits 0 with the movie written.
TEST(StoredScripts, TheProgramsExportOfAHostileMovieRunsNoScript)
{
    const QString strProgram = QStringLiteral(BZ_BINARY_DIR "/brivozanth");
    if (!QFileInfo::exists(strProgram))
    {
        GTEST_SKIP() << "the program is not built in " BZ_BINARY_DIR;
    }
    CProfileScope profile;
    QTemporaryDir dir;
    const bztest::SHostileMovie m = HostileMovieIn(dir);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    program.start(strProgram, {QStringLiteral("-exportSWF"), m.strMovie});
    ASSERT_TRUE(program.waitForFinished(120000)); // a bound for a broken program, not a timing
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("movie/hostile.swf"))).size() > 0);
    for (const QString& strWritten : {m.strInside, m.strOutside, m.strExportOutside})
    {
        EXPECT_FALSE(QFile::exists(strWritten)) << strWritten.toStdString();
    }
}
