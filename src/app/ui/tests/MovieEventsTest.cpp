// The event scripts a movie runs when it opens and before it closes, on each road of the window.
#include "AppFixture.h"
#include "app/AppScriptObject.h"
#include "app/MovieExport.h"
#include "app/ui/BrivoDocTemplate.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/CommandIds.h"
#include "model/ModelServices.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
const QString kLog = QStringLiteral("bzEventLog");

// What the movies' event scripts have written so far; the log starts empty.
// The log is a property of the application's script object, which outlives every movie.
QString EventLog()
{
    return GetAppScriptObjectHandle().Get()->GetPropertyValue(kLog, true).ToString();
}
void ClearEventLog()
{
    GetAppScriptObjectHandle().Get()->SetProperty(kLog, CKVValue(QString()), false);
}

// A movie whose After Open and Before Close scripts add "open NAME;" and "close NAME;" to the log; its
// After Open script ends with strMore.
QString WriteEventMovie(const QString& strPath, const QString& strName, const QString& strMore = QString())
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->ResetScenes();
    pDoc->SetEventScript(ceAfterOpen,
                         QStringLiteral("_app.%1 = _app.%1 + 'open %2;';").arg(kLog, strName) + strMore);
    pDoc->SetEventScript(ceBeforeClose,
                         QStringLiteral("_app.%1 = _app.%1 + 'close %2;';").arg(kLog, strName));
    EXPECT_TRUE(doc.SaveDocument(strPath));
    return strPath;
}

class MovieEventsTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ClearEventLog();
    }
    CBrivoDoc* Open(const char* pszName)
    {
        return m_pApp->OpenDocumentFile(WriteEventMovie(Path(pszName), QString::fromUtf8(pszName)));
    }
};
} // namespace

// Opening a file runs After Open once the movie is the window's; File > Close, and closing the window,
// run Before Close of each movie that goes; the fresh movie left after the last close runs the After
// Open of the default template it is made from, as does a new movie beside it.
TEST_F(MovieEventsTest, OpenAndCloseRunTheMovieEventsOnEachRoad)
{
    ASSERT_TRUE(Start());
    SetStartupScreenEnabled(false);
    struct SStep
    {
        const char* name;
        std::function<void()> fnDo;
        const char* pszLog; // what the step adds to the log
    };
    const SStep steps[] = {
        {"opening a file", [this] { ASSERT_NE(Open("a.bzm"), nullptr); }, "open a.bzm;"},
        {"opening a second file", [this] { ASSERT_NE(Open("b.bzm"), nullptr); }, "open b.bzm;"},
        {"File > Close of one of two", [this] { ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE)); },
         "close b.bzm;"},
        {"File > Close of the last, replaced from the default template",
         [this]
         {
             MovieTemplateLocation().SetDefaultFile(
                 WriteEventMovie(Path("default.bzm"), QStringLiteral("new")));
             ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
         },
         "close a.bzm;open new;"},
        {"File > New beside it", [this] { m_pApp->OnFileNew(); }, "open new;"},
        {"closing the window with both", [this] { ASSERT_TRUE(Frame()->close()); }, "close new;close new;"},
    };
    QString strExpected;
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(s.name);
        s.fnDo();
        strExpected += QString::fromUtf8(s.pszLog);
        EXPECT_EQ(EventLog(), strExpected);
    }
}

// The After Open script ran on the movie itself: what it set is the open movie's.
TEST_F(MovieEventsTest, AfterOpenChangesTheOpenMovie)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(
        WriteEventMovie(Path("a.bzm"), QStringLiteral("a.bzm"), QStringLiteral("this.frameRate = 17;")));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetDocObj()->GetSettings().m_dFrameRate, 17.0);
}

// No event runs while a movie file is read only for its content, while the program switches the
// movies' events off, or in a movie whose stored scripts the user has held back.
TEST_F(MovieEventsTest, NoEventRunsWhileALoadIsInProgressOrEventsAreOff)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Open("a.bzm");
    ASSERT_NE(pDoc, nullptr);
    ClearEventLog();
    struct SCase
    {
        const char* name;
        std::function<void(const std::function<void()>&)> fnAround;
    };
    const SCase cases[] = {
        {"a load in progress",
         [](const std::function<void()>& fn)
         {
             const CLoadInProgressScope loading;
             fn();
         }},
        {"document events switched off",
         [](const std::function<void()>& fn)
         {
             SetSuppressDocumentEvents(true);
             fn();
             SetSuppressDocumentEvents(false);
         }},
        {"stored scripts held back",
         [pDoc](const std::function<void()>& fn)
         {
             pDoc->GetDocObj()->SetStoredScriptsAllowed(false);
             fn();
             pDoc->GetDocObj()->SetStoredScriptsAllowed(true);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.fnAround(
            [pDoc]
            {
                pDoc->ResetAfterClose();
                pDoc->RunBeforeCloseEvent();
            });
        EXPECT_EQ(EventLog(), QString());
    }
    // Afterwards they run again.
    pDoc->ResetAfterClose();
    pDoc->RunBeforeCloseEvent();
    EXPECT_EQ(EventLog(), QStringLiteral("open a.bzm;close a.bzm;"));
}

// Before Export runs when the movie is exported to a file, not when it is generated only in memory (the
// preview), nor while the switch that lets wizards be opened for editing is on.
TEST_F(MovieEventsTest, BeforeExportRunsOnlyForAnExportToAFile)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Open("a.bzm");
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetDocObj()->SetEventScript(ceBeforeExport,
                                      QStringLiteral("_app.%1 = _app.%1 + 'export;';").arg(kLog));
    const QString strSwf = Path("a.swf");
    struct SCase
    {
        const char* name;
        std::function<void()> fnDo;
        const char* pszLog;
    };
    const SCase cases[] = {
        {"an export to a file", [&] { EXPECT_TRUE(ExportSwfFile(pDoc->GetDocObj(), strSwf, Path("")).bOk); },
         "export;"},
        {"a generation in memory",
         [&] { EXPECT_FALSE(GenerateSwfBytes(pDoc->GetDocObj(), QString(), Path(""), false).isEmpty()); },
         ""},
        {"an export while wizard scripts are ignored",
         [&]
         {
             SetIgnoreWizardScripts(true);
             EXPECT_TRUE(ExportSwfFile(pDoc->GetDocObj(), strSwf, Path("")).bOk);
             SetIgnoreWizardScripts(false);
         },
         ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearEventLog();
        c.fnDo();
        EXPECT_EQ(EventLog(), QString::fromUtf8(c.pszLog));
    }
}

// File > Save, Save As and Save All run the movie's Before Save script before the file is written, so
// that what the script changes is in the file and the movie is left unmodified. A save that the script
// asks for itself runs it no second time.
TEST_F(MovieEventsTest, TheUsersSavesRunBeforeSaveFirst)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Open("a.bzm");
    ASSERT_NE(pDoc, nullptr);
    struct SCase
    {
        const char* name;
        const char* pszMore; // what the script does after its own log line
        std::function<bool()> fnSave;
    };
    const SCase cases[] = {
        {"File > Save", "", [this] { return Frame()->SendCommand(ID_FILE_SAVE); }},
        {"File > Save As", "",
         [this, pDoc]
         {
             m_strSaveAnswer = Path("renamed.bzm");
             return m_pApp->OnFileSaveAs(pDoc);
         }},
        {"File > Save All", "",
         [this, pDoc]
         {
             pDoc->SetModifiedFlag(true);
             return m_pApp->OnFileSaveAll();
         }},
        {"File > Save of a script that saves", "this.save();",
         [this] { return Frame()->SendCommand(ID_FILE_SAVE); }},
    };
    double dRate = pDoc->GetDocObj()->GetSettings().m_dFrameRate;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        pDoc->GetDocObj()->SetEventScript(
            ceBeforeSave,
            QStringLiteral("_app.%1 = _app.%1 + 'save;'; this.frameRate = this.frameRate + 1;%2")
                .arg(kLog, QString::fromUtf8(c.pszMore)));
        ClearEventLog();
        EXPECT_TRUE(c.fnSave());
        dRate += 1;
        EXPECT_EQ(EventLog(), QStringLiteral("save;"));
        EXPECT_EQ(pDoc->GetDocObj()->GetSettings().m_dFrameRate, dRate);
        EXPECT_FALSE(pDoc->IsModified());
        CBrivoDoc saved;
        ASSERT_TRUE(saved.OpenDocument(pDoc->GetPathName()));
        EXPECT_EQ(saved.GetDocObj()->GetSettings().m_dFrameRate, dRate);
    }
}
