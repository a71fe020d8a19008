// The runtime's global object, built-in classes and the global functions that reach outside the
// script: files, temporary folders, the shell and the Debug panel.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVClasses.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVGlobalFunctions.h"
#include "authoring/runtime/KVHostServices.h"
#include "authoring/runtime/KVScope.h"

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
        EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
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
    CRecordingHost host;
    Call(u"shellOpen", {CKVValue(u"a.txt")});
    Call(u"shellOpen", {CKVValue(u"b.txt"), CKVValue(u"/work")});
    Call(u"shellEdit", {CKVValue(u"c.txt")});
    Call(u"shellExplore", {CKVValue(u"/d")});
    Call(u"openInPlayer", {CKVValue(u"m.swf")});
    Call(u"openInPlayer", {CKVValue(u"m.swf"), CKVValue(2)});
    Call(u"openInBrowser", {CKVValue(u"p.html")});
    EXPECT_TRUE(Call(u"makeThumbnail", {CKVValue(u"i.png")}).ToBoolean());
    Call(u"makeThumbnail", {CKVValue(u"i.png"), CKVValue(u"t.png"), CKVValue(64), CKVValue(80)});
    EXPECT_TRUE(Call(u"shellOpen").IsUndefined());
    EXPECT_EQ(
        host.m_aCalls,
        QStringList({S(u"open a.txt in []"), S(u"open b.txt in [/work]"), S(u"edit c.txt"), S(u"explore /d"),
                     S(u"player m.swf -1"), S(u"player m.swf 2"), S(u"browser p.html"),
                     S(u"thumbnail i.png i.png 32 100"), S(u"thumbnail i.png t.png 64 80")}));
}
