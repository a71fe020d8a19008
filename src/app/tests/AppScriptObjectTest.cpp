// The application's scripting object `_app` as scripts see it.
#include "app/AppScriptObject.h"

#include <QDir>
#include <QTemporaryDir>

#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVHostServices.h"
#include "authoring/runtime/KVScope.h"
#include "document/DocObj.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/MessageService.h"
#include "model/ModelServices.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// Two open movies, the second active; opening a path "opens" a third.
class CTestHost : public IAppScriptHost, public IKVHostServices
{
public:
    CTestHost()
    {
        m_first.SetTitle(N(u"First"));
        m_first.SetPathName(N(u"/movies/first.bzm"));
        m_second.SetTitle(N(u"Second"));
        m_second.SetPathName(N(u"/movies/second.bzm"));
        m_pPreviousHost = SetAppScriptHost(this);
        m_pPreviousServices = SetKVHostServices(this);
    }
    ~CTestHost() override
    {
        SetAppScriptHost(m_pPreviousHost);
        SetKVHostServices(m_pPreviousServices);
    }
    std::vector<CBrivoDoc*> GetOpenDocuments() override
    {
        std::vector<CBrivoDoc*> a = {&m_first, &m_second};
        if (m_bThirdOpen)
        {
            a.push_back(&m_third);
        }
        return a;
    }
    CBrivoDoc* GetActiveDocument() override { return &m_second; }
    CBrivoDoc* OpenOrActivate(const QString& strPath) override
    {
        m_aOpened.append(strPath);
        m_bThirdOpen = m_bThirdOpen || strPath == u"/movies/third.bzm";
        return strPath == u"/movies/third.bzm" ? &m_third : strPath == u"/missing.bzm" ? nullptr : &m_first;
    }
    void CloseDocument(CBrivoDoc* pDoc) override { m_aClosed.push_back(pDoc); }

    void DebugTrace(const QString&) override {}
    KVObjectHandle GetAppScriptObject() override { return GetAppScriptObjectHandle(); }
    void ShellOpen(const QString&, const QString&) override {}
    void ShellEdit(const QString&) override {}
    void ShellExplore(const QString&) override {}
    void OpenInPlayer(const QString&, int) override {}
    void OpenInBrowser(const QString&) override {}
    bool MakeThumbnail(const QString&, const QString&, int, int) override { return false; }

    CBrivoDoc m_first;
    CBrivoDoc m_second;
    CBrivoDoc m_third;
    bool m_bThirdOpen = false;
    QStringList m_aOpened;
    std::vector<CBrivoDoc*> m_aClosed;

private:
    IAppScriptHost* m_pPreviousHost;
    IKVHostServices* m_pPreviousServices;
};

class CTestProgress : public IProgressWindow
{
public:
    CTestProgress() { m_pPrevious = SetProgressWindow(this); }
    ~CTestProgress() override { SetProgressWindow(m_pPrevious); }
    void Open(const QString& strTitle) override
    {
        m_bOpen = true;
        m_aCalls.append(N(u"open:") + strTitle);
    }
    void OpenShown(const QString& strTitle) override
    {
        m_bOpen = true;
        m_aCalls.append(N(u"shown:") + strTitle);
    }
    bool IsOpen() const override { return m_bOpen; }
    void Close() override { m_bOpen = false; }
    bool Update(const QString& strText, double dFraction) override
    {
        m_aCalls.append(strText + u':' + QString::number(dFraction));
        return !m_bCancelled;
    }
    bool m_bOpen = false;
    bool m_bCancelled = false;
    QStringList m_aCalls;

private:
    IProgressWindow* m_pPrevious;
};

class CTestMessages : public IMessageService
{
public:
    CTestMessages() { m_pPrevious = SetMessageService(this); }
    ~CTestMessages() override { SetMessageService(m_pPrevious); }
    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        m_strText = strText;
        m_nType = nType;
        return m_nAnswer;
    }
    QString m_strText;
    unsigned m_nType = 99;
    int m_nAnswer = IDOK;

private:
    IMessageService* m_pPrevious;
};

// The value of an expression after some statements, run in a scope of its own.
CKVValue Evaluate(const QString& strStatements, const QString& strExpression)
{
    KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
    CKVScope scope;
    scope.Init(host, CKVGlobal::GetInstance());
    bool bOk = false;
    if (!strStatements.isEmpty())
    {
        scope.ExecuteScript(strStatements, bOk);
        EXPECT_TRUE(bOk) << strStatements.toStdString();
    }
    const CKVValue value = scope.EvaluateExpression(strExpression, bOk);
    EXPECT_TRUE(bOk) << strExpression.toStdString();
    return value;
}

QString Text(const QString& strStatements, const QString& strExpression)
{
    return Evaluate(strStatements, strExpression).ToString();
}
} // namespace

TEST(CKVBrivoAppObject, MoviesAndTheirObjects)
{
    CTestHost host;
    EXPECT_EQ(Evaluate(QString(), N(u"_app")).ToString(), N(u"Brivo"));
    EXPECT_EQ(Evaluate(QString(), N(u"_app.activeMovie")).GetObjectPointer(),
              host.m_second.GetDocObj()->GetScriptObject().Get());
    EXPECT_EQ(Text(QString(), N(u"_app.movies.length + ',' + _app.children.length")), N(u"2,2"));
    EXPECT_EQ(Evaluate(QString(), N(u"_app.namedChildren.First")).GetObjectPointer(),
              host.m_first.GetDocObj()->GetScriptObject().Get());
    EXPECT_EQ(Evaluate(QString(), N(u"_app.isOpen('/movies/first.bzm')")).ToBoolean(), true);
    EXPECT_EQ(Evaluate(QString(), N(u"_app.isOpen('/Movies/First.bzm')")).ToBoolean(), false);
    EXPECT_EQ(Evaluate(QString(), N(u"_app.isOpen()")).ToBoolean(), false);

    // An array of paths opens each; the result is the last movie opened.
    EXPECT_EQ(Evaluate(QString(), N(u"_app.open(['/a.bzm', '/missing.bzm', '/movies/third.bzm'])"))
                  .GetObjectPointer(),
              host.m_third.GetDocObj()->GetScriptObject().Get());
    EXPECT_EQ(host.m_aOpened, QStringList({N(u"/a.bzm"), N(u"/missing.bzm"), N(u"/movies/third.bzm")}));
    EXPECT_TRUE(Evaluate(QString(), N(u"_app.movie('/x.bzm', '/y.bzm')")).IsUndefined());
    EXPECT_EQ(Text(QString(), N(u"_app.movies.length")), N(u"3"));
    Evaluate(N(u"_app.close('/movies/second.bzm'); _app.close('/nowhere.bzm');"), N(u"0"));
    EXPECT_EQ(host.m_aClosed, std::vector<CBrivoDoc*>({&host.m_second}));

    // Reading a method twice gives the same function; other names are the object's own.
    EXPECT_EQ(Evaluate(QString(), N(u"_app.open == _app.open")).ToBoolean(), true);
    EXPECT_EQ(Text(N(u"_app.myCounter = 41; _app.myCounter++;"), N(u"_app.myCounter")), N(u"42"));
    EXPECT_EQ(Evaluate(QString(), N(u"_app.enqueueFileForFTP('/a')")).ToBoolean(), false);
    EXPECT_TRUE(Evaluate(QString(), N(u"_app.wizardPanelVisible")).IsUndefined()); // no main frame
}

TEST(CKVBrivoAppObject, WorkingFolderAndWizardButtons)
{
    CTestHost host;
    CProfileScope profile;
    EXPECT_EQ(Text(N(u"_app.workingFolderMode = 'png';"), N(u"_app.workingFolderMode")), N(u"PNG"));
    EXPECT_EQ(Text(N(u"_app.workingFolderMode = 'somewhere';"), N(u"_app.workingFolderMode")), N(u"CUSTOM"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(Text(N(u"_app.workingFolder = '") + dir.path() + N(u"';"), N(u"_app.workingFolder")),
              dir.path() + u'/');
    // A folder that no longer exists counts as none.
    EXPECT_EQ(Text(N(u"_app.workingFolder = '") + dir.path() + N(u"/gone';"), N(u"_app.workingFolder")),
              QString());
    // The other modes read the folder remembered for their kind of file, as the file prompts left it.
    struct
    {
        const char16_t* pszMode;
        int nKind;
    } const kModes[] = {{u"BZM", FILE_KIND_MOVIE},
                        {u"swf", FILE_KIND_SWF},
                        {u"Publish", FILE_KIND_HTML},
                        {u"AVI", FILE_KIND_AVI},
                        {u"PNG", FILE_KIND_PNG}};
    for (const auto& mode : kModes)
    {
        const QString strFolder = dir.filePath(N(mode.pszMode).toLower());
        ASSERT_TRUE(QDir().mkpath(strFolder));
        SetLastUsedFolder(mode.nKind, strFolder + N(u"/file.bin"));
        EXPECT_EQ(
            Text(N(u"_app.workingFolderMode = '") + N(mode.pszMode) + N(u"';"), N(u"_app.workingFolder")),
            strFolder + u'/')
            << QString::fromUtf16(mode.pszMode).toStdString();
    }
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("png"))).removeRecursively());
    EXPECT_EQ(Text(QString(), N(u"_app.workingFolder")), QString());

    Evaluate(N(u"_app.enableButton(2, false); _app.enableButton(9, false);"), N(u"0"));
    EXPECT_FALSE(IsWizardButtonEnabled(2));
    EXPECT_TRUE(IsWizardButtonEnabled(1));
    Evaluate(N(u"_app.enableButton(2);"), N(u"0"));
    EXPECT_TRUE(IsWizardButtonEnabled(2));
}

TEST(CKVBrivoAppObject, ProgressAndMessageBoxes)
{
    CTestHost host;
    CTestProgress progress;
    CTestMessages messages;
    // Before startProgress, setProgress opens a hidden window; a maximum of 0 counts as 100.
    EXPECT_EQ(Text(QString(), N(u"_app.setProgress(25, 0, 'step')")), N(u"true"));
    // startProgress shows the window at once only when asked to.
    Evaluate(N(u"_app.endProgress(); _app.startProgress('Title', true); _app.setProgress(1, 4);"), N(u"0"));
    Evaluate(N(u"_app.endProgress(); _app.startProgress('Quiet'); _app.setProgress(1, 2);"), N(u"0"));
    EXPECT_EQ(progress.m_aCalls, QStringList({N(u"open:"), N(u"step:0.25"), N(u"shown:Title"), N(u":0.25"),
                                              N(u"open:Quiet"), N(u":0.5")}));
    progress.m_bCancelled = true;
    EXPECT_EQ(Text(QString(), N(u"_app.setProgress(3)")), N(u"false"));

    struct
    {
        const char16_t* pszButtons;
        unsigned nType;
        int nAnswer;
        const char16_t* pszResult;
    } const kBoxes[] = {
        {u"yesno", MB_YESNO, IDYES, u"YES"},
        {u"YESNOCANCEL", MB_YESNOCANCEL, IDNO, u"NO"},
        {u"OkCancel", MB_OKCANCEL, IDCANCEL, u"CANCEL"},
        {u"abortretryignore", MB_ABORTRETRYIGNORE, IDIGNORE, u"IGNORE"},
        {u"RetryCancel", MB_RETRYCANCEL, IDRETRY, u"RETRY"},
        {u"whatever", MB_OK, IDOK, u"OK"},
    };
    for (const auto& box : kBoxes)
    {
        messages.m_nAnswer = box.nAnswer;
        EXPECT_EQ(Text(QString(), N(u"_app.messageBox('Go on?', '") + N(box.pszButtons) + N(u"')")),
                  N(box.pszResult));
        EXPECT_EQ(messages.m_nType, box.nType);
        EXPECT_EQ(messages.m_strText, N(u"Go on?"));
    }
}
