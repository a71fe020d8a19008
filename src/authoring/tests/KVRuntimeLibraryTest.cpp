// The runtime's global object, built-in classes and the global functions that reach outside the
// script: files, temporary folders, the shell and the Debug panel.
#include <string_view>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ScriptFolders.h"
#include "TestSupport.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVClasses.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVGlobalFunctions.h"
#include "authoring/runtime/KVHostServices.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/Folders.h"

namespace
{
QString S(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

CKVValue Call(const char16_t* pszName, std::vector<CKVValue> aArgs = {})
{
    CKVScope scope;
    scope.Init(MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance())), CKVGlobal::GetInstance());
    return CallGlobalFunction(&scope, S(pszName), aArgs);
}

// Records what the runtime asks of the program.
class CRecordingHost : public IKVHostServices
{
public:
    CRecordingHost() { m_pPrevious = SetKVHostServices(this); }
    ~CRecordingHost() override { SetKVHostServices(m_pPrevious); }
    void DebugTrace(const QString& strLine) override { m_aCalls << QStringLiteral("trace ") + strLine; }
    KVObjectHandle GetAppScriptObject() override { return m_app; }
    void ShellOpen(const QString& strPath, const QString& strFolder) override
    {
        m_aCalls << QStringLiteral("open %1 in [%2]").arg(strPath, strFolder);
    }
    void ShellEdit(const QString& strPath) override { m_aCalls << QStringLiteral("edit ") + strPath; }
    void ShellExplore(const QString& strPath) override { m_aCalls << QStringLiteral("explore ") + strPath; }
    void OpenInPlayer(const QString& strPath, int nOption) override
    {
        m_aCalls << QStringLiteral("player %1 %2").arg(strPath).arg(nOption);
    }
    void OpenInBrowser(const QString& strPath) override { m_aCalls << QStringLiteral("browser ") + strPath; }
    bool MakeThumbnail(const QString& strSource, const QString& strDestination, int nSize,
                       int nQuality) override
    {
        m_aCalls << QStringLiteral("thumbnail %1 %2 %3 %4")
                        .arg(strSource, strDestination)
                        .arg(nSize)
                        .arg(nQuality);
        return true;
    }

    QStringList m_aCalls;
    KVObjectHandle m_app;

private:
    IKVHostServices* m_pPrevious = nullptr;
};

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// ---- Global object ----

TEST(CKVGlobal, InstallsTheBuiltInClassesReadOnlyAndPermanent)
{
    CKVGlobal* pGlobal = CKVGlobal::GetInstance();
    EXPECT_EQ(pGlobal, CKVGlobal::GetInstance());
    for (const char16_t* pszName :
         {u"Object", u"Function", u"Array", u"Math", u"FileSpec", u"String", u"Timer", u"TextFormat"})
    {
        SCOPED_TRACE(S(pszName).toStdString());
        const CKVValue before = pGlobal->GetPropertyValue(S(pszName), true);
        ASSERT_TRUE(before.IsObject());
        EXPECT_FALSE(pGlobal->SetProperty(S(pszName), CKVValue(1), false));
        pGlobal->DeleteProperty(S(pszName), false);
        EXPECT_EQ(pGlobal->GetPropertyValue(S(pszName), true).GetObjectPointer(), before.GetObjectPointer());
    }
    CKVValue lower;
    EXPECT_FALSE(pGlobal->GetProperty(S(u"math"), lower, false)); // names differ by case
    CKVValue global;
    ASSERT_TRUE(pGlobal->GetProperty(S(u"_global"), global, false));
    EXPECT_TRUE(global.IsBoolean() && global.ToBoolean());
}

TEST(CKVGlobal, TraceWritesTheScriptTextsOfItsArguments)
{
    CRecordingHost host;
    CKVGlobal* pGlobal = CKVGlobal::GetInstance();
    KVObjectHandle array = MakeKVArray();
    static_cast<CKVArray*>(array.Get())->Append(CKVValue(1));
    static_cast<CKVArray*>(array.Get())->Append(CKVValue(2));
    std::vector<CKVValue> aArgs{CKVValue(1), CKVValue(u"a"), CKVValue(true)};
    EXPECT_EQ(pGlobal->CallMethod(nullptr, S(u"trace"), aArgs).ToString(), S(u"1,a,true"));
    std::vector<CKVValue> aOthers{CKVValue(), CKVValue(array)};
    CKVValue trace;
    ASSERT_TRUE(pGlobal->GetProperty(S(u"trace"), trace, false));
    EXPECT_EQ(trace.Call(nullptr, aOthers).ToString(), S(u"undefined,[1,2]"));
    std::vector<CKVValue> aNone;
    EXPECT_EQ(pGlobal->CallMethod(nullptr, S(u"trace"), aNone).ToString(), QString());
    EXPECT_EQ(host.m_aCalls, QStringList({S(u"trace 1,a,true"), S(u"trace undefined,[1,2]"), S(u"trace ")}));
}

TEST(CKVGlobal, TraceWaitsInThePendingBufferWithoutAProgram)
{
    TakePendingKVTrace();
    std::vector<CKVValue> aArgs{CKVValue(u"early")};
    CKVGlobal::TraceCallback(nullptr, aArgs);
    EXPECT_EQ(TakePendingKVTrace(), S(u"early\n"));
    EXPECT_EQ(TakePendingKVTrace(), QString());
}

TEST(CKVGlobal, AppNamesTheProgramsScriptingObject)
{
    CKVValue app;
    ASSERT_TRUE(CKVGlobal::GetInstance()->GetProperty(S(u"_app"), app, false));
    EXPECT_TRUE(app.IsNull());
    CRecordingHost host;
    host.m_app = MakeKVObject(new CKVObjectBase(nullptr));
    ASSERT_TRUE(CKVGlobal::GetInstance()->GetProperty(S(u"_app"), app, false));
    EXPECT_EQ(app.GetObjectPointer(), host.m_app.Get());
}

TEST(CKVGlobal, ReinstallKeepsObjectAndFunctionAndRenewsTheOtherClasses)
{
    CKVGlobal* pGlobal = CKVGlobal::GetInstance();
    auto classOf = [&](const char16_t* pszName)
    { return pGlobal->GetPropertyValue(S(pszName), true).GetObjectPointer(); };
    CKVObjectBase* pObject = classOf(u"Object");
    CKVObjectBase* pFunction = classOf(u"Function");
    // The old Array class is held, so that the new one cannot take its place in memory and compare
    // equal by address alone.
    const CKVValue oldArray = pGlobal->GetPropertyValue(S(u"Array"), true);
    CKVObjectBase* pArray = oldArray.GetObjectPointer();
    KVObjectHandle held = MakeKVArray();
    static_cast<CKVArray*>(held.Get())->Append(CKVValue(u"kept?"));
    pGlobal->Reinstall();
    EXPECT_EQ(classOf(u"Object"), pObject);
    EXPECT_EQ(classOf(u"Function"), pFunction);
    EXPECT_NE(classOf(u"Array"), nullptr);
    EXPECT_NE(classOf(u"Array"), pArray);
    // An object of the old run is emptied by the reset.
    EXPECT_TRUE(held->GetPropertyValue(S(u"0"), true).IsUndefined());
    // The new installation works as the first did.
    KVObjectHandle fresh = MakeKVArray();
    EXPECT_EQ(fresh->GetProto().Get(), static_cast<CKVObject*>(classOf(u"Array"))->GetPrototype().Get());
}

TEST(CKVClass, MathStringFileSpecAndTimerMakeNoInstances)
{
    for (const char16_t* pszName : {u"Math", u"FileSpec", u"String", u"Timer"})
    {
        SCOPED_TRACE(S(pszName).toStdString());
        auto* pClass = dynamic_cast<CKVObject*>(
            CKVGlobal::GetInstance()->GetPropertyValue(S(pszName), true).GetObjectPointer());
        ASSERT_NE(pClass, nullptr);
        EXPECT_EQ(pClass->Construct().Get(), nullptr);
        EXPECT_TRUE(
            Call(u"new", {CKVGlobal::GetInstance()->GetPropertyValue(S(pszName), true)}).IsUndefined());
    }
    CKVValue arrayClass = CKVGlobal::GetInstance()->GetPropertyValue(S(u"Array"), true);
    const CKVValue instance = Call(u"new", {arrayClass});
    EXPECT_TRUE(instance.IsArray());
    EXPECT_TRUE(static_cast<CKVObject*>(instance.GetObjectPointer())->IsInstanceOf(arrayClass.GetObject()));
}

// An array that holds itself has a text of some levels, not an endless recursion, also when the program
// asks for it outside any script.
TEST(CKVArray, AnArrayThatHoldsItselfHasAFiniteText)
{
    KVObjectHandle array = MakeKVArray();
    auto* pArray = static_cast<CKVArray*>(array.Get());
    pArray->Append(CKVValue(1));
    pArray->Append(CKVValue(array));
    const QString strText = CKVValue(array).ToString();
    EXPECT_TRUE(strText.startsWith(QStringLiteral("1,1,1,"))) << strText.toStdString();
    EXPECT_LT(strText.size(), 200);
    pArray->Clear(); // the array's reference to itself would keep it alive
}

// ---- Re-entrancy ----

TEST(CallGlobalFunction, AGlobalFunctionCalledFromInsideAnotherGivesUndefined)
{
    std::vector<CKVValue> aArgs{CKVValue(-2)};
    EXPECT_EQ(Call(u"abs", aArgs).ToNumber(), 2.0);
    // Called directly (not through a scope that finds the String class first) String converts.
    EXPECT_EQ(Call(u"String", {CKVValue(12)}).ToString(), S(u"12"));
    KVObjectHandle object = MakeKVObject(new CKVObject(CKVGlobal::GetInstance()));
    object->SetProperty(S(u"concat"),
                        CKVValue(MakeKVObject(new CKVFunctionNative(
                            CKVGlobal::GetInstance(),
                            [](CKVScope* pScope, std::vector<CKVValue>&)
                            {
                                std::vector<CKVValue> a{CKVValue(-2)};
                                return CKVValue(
                                    CallGlobalFunction(pScope, QStringLiteral("abs"), a).IsUndefined());
                            }))),
                        false);
    // concat(o) runs o's own concat; the abs inside it finds the dispatcher busy.
    const CKVValue result = Call(u"concat", {CKVValue(object)});
    EXPECT_TRUE(result.IsBoolean() && result.ToBoolean());
    EXPECT_THROW(Call(u"length"), CKVInvalidArgument);
}

// ---- Files ----

TEST(CallGlobalFunction, TextFilesWriteUtf8AndReadLinesJoined)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const bztest::CAllowedScriptFolder allowed(folder.path());
    const QString strPath = folder.filePath(QStringLiteral("notes.txt"));
    EXPECT_EQ(Call(u"writeTextFile", {CKVValue(strPath), CKVValue(S(u"one\nzw\u00f6lf"))}).ToString(),
              S(u"one\nzw\u00f6lf"));
    EXPECT_EQ(FileBytes(strPath), QByteArray("\xEF\xBB\xBFone\r\nzw\xC3\xB6lf"));
    EXPECT_EQ(Call(u"readTextFile", {CKVValue(strPath)}).ToString(), S(u"onezw\u00f6lf"));
    // Failures are silent: nothing read, nothing written, no other file touched.
    const QString strMissing = folder.filePath(QStringLiteral("no/such/folder/x.txt"));
    EXPECT_EQ(Call(u"readTextFile", {CKVValue(strMissing)}).ToString(), QString());
    EXPECT_EQ(Call(u"writeTextFile", {CKVValue(strMissing), CKVValue(u"t")}).ToString(), S(u"t"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{S(u"notes.txt")});
}

TEST(CallGlobalFunction, VariablesFilesReadPairsRawAndWriteThemSorted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const bztest::CAllowedScriptFolder allowed(folder.path());
    const QString strIn = folder.filePath(QStringLiteral("in.txt"));
    {
        QFile file(strIn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a=1&b=hello&c");
    }
    const CKVValue vars = Call(u"readVars", {CKVValue(strIn)});
    ASSERT_TRUE(vars.IsObject());
    CKVObjectBase* pVars = vars.GetObjectPointer();
    EXPECT_EQ(pVars->GetPropertyValue(S(u"a"), true).ToString(), S(u"1"));
    EXPECT_EQ(pVars->GetPropertyValue(S(u"b"), true).ToString(), S(u"hello"));
    const CKVValue c = pVars->GetPropertyValue(S(u"c"), true);
    EXPECT_TRUE(c.IsString() && c.ToString().isEmpty());

    KVObjectHandle object = MakeKVObject(new CKVObjectBase(nullptr));
    object->SetProperty(S(u"b"), CKVValue(2), false);
    object->SetProperty(S(u"a"), CKVValue(1), false);
    const QString strOut = folder.filePath(QStringLiteral("out.txt"));
    const CKVValue written = Call(u"writeVars", {CKVValue(strOut), CKVValue(object)});
    EXPECT_EQ(written.GetObjectPointer(), object.Get());
    EXPECT_EQ(FileBytes(strOut), QByteArray("\xEF\xBB\xBF&a=1&\r\n&b=2&\r\n"));
}

TEST(CallGlobalFunction, TemporaryFoldersAreNewPrivateAndUnpredictable)
{
    const QString strFirst = Call(u"createTemporaryFolder").ToString();
    const QString strSecond = Call(u"createTemporaryFolder").ToString();
    for (const QString& strFolder : {strFirst, strSecond})
    {
        SCOPED_TRACE(strFolder.toStdString());
        ASSERT_TRUE(strFolder.endsWith(u'/'));
        const QFileInfo info(strFolder.chopped(1));
        EXPECT_TRUE(info.isDir());
        EXPECT_TRUE(info.fileName().startsWith(QLatin1String("TMP")));
        EXPECT_GT(info.fileName().size(), 3 + 5); // random characters after the prefix
        // In the program's own temporary folder, which the last run to end empties: a crash leaves
        // nothing behind for good.
        EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(ProgramTempFolder()).canonicalPath());
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
    }
    EXPECT_NE(strFirst, strSecond);
    QDir(strFirst).removeRecursively();
    QDir(strSecond).removeRecursively();
}

TEST(CallGlobalFunction, ShellPlayerBrowserAndThumbnailsGoToTheProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const bztest::CAllowedScriptFolder allowed(folder.path());
    const QString d = folder.path() + u'/';
    for (const char* pszName : {"a.txt", "b.txt", "c.txt", "m.swf", "p.html", "i.png"})
    {
        WriteFile(d + QLatin1String(pszName), "x");
    }
    CRecordingHost host;
    Call(u"shellOpen", {CKVValue(d + S(u"a.txt"))});
    Call(u"shellOpen", {CKVValue(d + S(u"b.txt")), CKVValue(u"/work")});
    Call(u"shellEdit", {CKVValue(d + S(u"c.txt"))});
    Call(u"shellExplore", {CKVValue(folder.path())});
    Call(u"openInPlayer", {CKVValue(d + S(u"m.swf"))});
    Call(u"openInPlayer", {CKVValue(d + S(u"m.swf")), CKVValue(2)});
    Call(u"openInBrowser", {CKVValue(d + S(u"p.html"))});
    Call(u"openInBrowser", {CKVValue(u"https://example.com/p.html")});
    EXPECT_TRUE(Call(u"makeThumbnail", {CKVValue(d + S(u"i.png"))}).ToBoolean());
    Call(u"makeThumbnail",
         {CKVValue(d + S(u"i.png")), CKVValue(d + S(u"t.png")), CKVValue(64), CKVValue(80)});
    EXPECT_TRUE(Call(u"shellOpen").IsUndefined());
    EXPECT_EQ(host.m_aCalls,
              QStringList({S(u"open ") + d + S(u"a.txt in []"), S(u"open ") + d + S(u"b.txt in [/work]"),
                           S(u"edit ") + d + S(u"c.txt"), S(u"explore ") + folder.path(),
                           S(u"player ") + d + S(u"m.swf -1"), S(u"player ") + d + S(u"m.swf 2"),
                           S(u"browser ") + d + S(u"p.html"), S(u"browser https://example.com/p.html"),
                           S(u"thumbnail ") + d + S(u"i.png ") + d + S(u"i.png 32 100"),
                           S(u"thumbnail ") + d + S(u"i.png ") + d + S(u"t.png 64 80")}));
}

// A movie's scripts come from whoever made the movie: its file functions reach only the folders the
// program allows, with every link resolved, and what they are refused leaves a line in the Debug panel.
TEST(CallGlobalFunction, FileFunctionsReachOnlyTheAllowedFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString strAllowed = root.filePath(QStringLiteral("movie"));
    const QString strOutside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(strAllowed) && QDir().mkpath(strOutside));
    WriteFile(strAllowed + S(u"/inside.txt"), "inside");
    WriteFile(strOutside + S(u"/secret.txt"), "secret");
    // Links beside the movie: to a file outside, to the folder outside, and a dangling one that points out.
    ASSERT_TRUE(QFile::link(strOutside + S(u"/secret.txt"), strAllowed + S(u"/link.txt")));
    ASSERT_TRUE(QFile::link(strOutside, strAllowed + S(u"/out")));
    ASSERT_TRUE(QFile::link(strOutside + S(u"/new.txt"), strAllowed + S(u"/dangling.txt")));
    const bztest::CAllowedScriptFolder allowed(strAllowed);
    CRecordingHost host;
    struct SCase
    {
        const char* name;
        const char16_t* pszFunction;
        QString strPath;
        const char* pszResult; // readTextFile's text, or "" for the writes
        QString strChanged;    // the file a write would change, which must hold this afterwards
        const char* pszAfter;  // "<missing>" for a file that must not exist
    };
    const SCase cases[] = {
        {"a file of the folder", u"readTextFile", strAllowed + S(u"/inside.txt"), "inside", {}, ""},
        {"a file outside", u"readTextFile", strOutside + S(u"/secret.txt"), "", {}, ""},
        {"a climb out of the folder", u"readTextFile", strAllowed + S(u"/../outside/secret.txt"), "", {}, ""},
        {"a link to a file outside", u"readTextFile", strAllowed + S(u"/link.txt"), "", {}, ""},
        {"a path through a linked folder", u"readTextFile", strAllowed + S(u"/out/secret.txt"), "", {}, ""},
        {"a write inside", u"writeTextFile", strAllowed + S(u"/made.txt"), "", strAllowed + S(u"/made.txt"),
         "\xEF\xBB\xBFtext"},
        {"a write outside", u"writeTextFile", strOutside + S(u"/made.txt"), "", strOutside + S(u"/made.txt"),
         "<missing>"},
        {"a write through a link", u"writeTextFile", strAllowed + S(u"/link.txt"), "",
         strOutside + S(u"/secret.txt"), "secret"},
        {"a write through a linked folder", u"writeTextFile", strAllowed + S(u"/out/made.txt"), "",
         strOutside + S(u"/made.txt"), "<missing>"},
        {"a write through a dangling link", u"writeTextFile", strAllowed + S(u"/dangling.txt"), "",
         strOutside + S(u"/new.txt"), "<missing>"},
        {"variables written outside", u"writeVars", strOutside + S(u"/vars.txt"), "",
         strOutside + S(u"/vars.txt"), "<missing>"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.m_aCalls.clear();
        const bool bRead = std::u16string_view(c.pszFunction) == u"readTextFile";
        const CKVValue second = std::u16string_view(c.pszFunction) == u"writeVars"
                                    ? CKVValue(MakeKVObject(new CKVObjectBase(nullptr)))
                                    : CKVValue(u"text");
        const CKVValue result = bRead ? Call(c.pszFunction, {CKVValue(c.strPath)})
                                      : Call(c.pszFunction, {CKVValue(c.strPath), second});
        if (bRead)
        {
            EXPECT_EQ(result.ToString().toStdString(), c.pszResult);
        }
        else
        {
            EXPECT_EQ(FileBytes(c.strChanged).toStdString(), QByteArray(c.pszAfter).toStdString());
        }
        const bool bAllowed = bRead ? *c.pszResult != 0 : c.strChanged.startsWith(strAllowed);
        EXPECT_EQ(host.m_aCalls.isEmpty(), bAllowed) << host.m_aCalls.join(u'|').toStdString();
    }
    // The launchers open no file outside, nor anything through a link out; an address opens as it is.
    host.m_aCalls.clear();
    Call(u"shellOpen", {CKVValue(strOutside + S(u"/secret.txt"))});
    Call(u"shellEdit", {CKVValue(strAllowed + S(u"/link.txt"))});
    Call(u"shellExplore", {CKVValue(strOutside)});
    Call(u"openInPlayer", {CKVValue(u"/bin/sh")});
    EXPECT_FALSE(Call(u"makeThumbnail",
                      {CKVValue(strAllowed + S(u"/inside.txt")), CKVValue(strOutside + S(u"/t.png"))})
                     .ToBoolean());
    EXPECT_EQ(host.m_aCalls.filter(QStringLiteral("trace ")).size(), host.m_aCalls.size());
    EXPECT_EQ(host.m_aCalls.size(), 5);
    // A temporary folder the scripts made is theirs to use.
    const QString strTemporary = Call(u"createTemporaryFolder").ToString();
    Call(u"writeTextFile", {CKVValue(strTemporary + S(u"t.txt")), CKVValue(u"t")});
    EXPECT_EQ(FileBytes(strTemporary + S(u"t.txt")), QByteArray("\xEF\xBB\xBFt"));
    QDir(strTemporary).removeRecursively();
}
