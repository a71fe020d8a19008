// Guided statements that look into their movie: a play-sound statement finds the media of the library
// sound it names, and a go-to statement with a scene finds the scene it jumps into.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/EventObj.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/StatementFactory.h"

using namespace symswf;

namespace
{
CAudioObj* AddLibraryAudio(CBrivoDoc& app, const QString& strName, bool bWithSound)
{
    auto* pItem = new CAudioObj;
    auto* pCore = new CMediaCore;
    if (bWithSound)
    {
        std::vector<int16_t> aSamples(1000, 1200);
        auto* pSource = new CMediaObj;
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
        pCore->SetMediaObj(pSource);
    }
    pItem->AttachMediaCore(pCore);
    pItem->SetNameRaw(strName);
    app.GetDocObj()->AddToLibrary(pItem, false);
    return pItem;
}

// A statement in the first frame script of a scene; the scene's event owns it.
template <typename T, typename... Args>
T* AddStatement(CSceneObj* pScene, Args... args)
{
    auto* pEvent = new CEventAtFrame(pScene, 0);
    pScene->AddEvent(pEvent);
    auto* p = new T(pEvent, args...);
    pEvent->AddChildTail(p);
    return p;
}
} // namespace

TEST(ScriptStatementMovie, PlaySoundFindsTheMediaOfItsLibrarySound)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CAudioObj* pBeep = AddLibraryAudio(app, QStringLiteral("beep"), true);
    AddLibraryAudio(app, QStringLiteral("silent"), false);
    auto* pPlay = AddStatement<CActionPlaySound>(pScene, false);
    struct
    {
        const char* pszName;
        CMediaCore* pExpected;
    } const cases[] = {
        {"beep", pBeep->GetMediaCore()},
        {"silent", nullptr},  // an item without sound
        {"nothing", nullptr}, // no item of that name
        {"", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        pPlay->SetContentName(QString::fromUtf8(c.pszName));
        EXPECT_EQ(c.pExpected, pPlay->GetSoundMedia().Get());
    }
}

TEST(ScriptStatementMovie, AGotoWithASceneHasThatSceneAsItsContainer)
{
    CBrivoDoc app;
    CSceneObj* pFirst = AddScene(app.GetDocObj(), QStringLiteral("First"));
    CSceneObj* pMiddle = AddScene(app.GetDocObj(), QStringLiteral("Middle"));
    CSceneObj* pLast = AddScene(app.GetDocObj(), QStringLiteral("Last"));
    auto* pGoto = AddStatement<CActionGotoFrame>(pMiddle, int(CActionGotoFrame::FRAME_NUMBER), true,
                                                 QString(), QStringLiteral("1"));
    struct
    {
        const char* pszScene;
        CBrivoObj* pExpected;
    } const cases[] = {
        {"<next scene>", pLast},   {"<previous scene>", pFirst}, {"<current scene>", pMiddle},
        {"<first scene>", pFirst}, {"<last scene>", pLast},      {"last", pLast},
        {"Nowhere", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszScene);
        pGoto->SetScene(QString::fromUtf8(c.pszScene));
        EXPECT_EQ(c.pExpected, pGoto->GetContainer());
    }
    // Without a scene the statement's own timeline.
    pGoto->SetScene(QString());
    EXPECT_EQ(pMiddle, pGoto->GetContainer());
}

// Exceptions need SWF 7 and methods SWF 6: the insert commands follow the movie's target version.
TEST(ScriptStatementMovie, InsertCommandsFollowTheMoviesSwfVersion)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    struct
    {
        int nVersion;
        bool bTry;
        bool bMethod;
    } const cases[] = {{5, false, false}, {6, false, true}, {7, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        app.GetDocObj()->EditSettings().m_nSwfVersion = c.nVersion;
        for (int nCommand : {35166, 35167, 35168, 35169})
        {
            EXPECT_EQ(c.bTry, IsInsertStatementCommandEnabled(nCommand, pScene)) << nCommand;
        }
        EXPECT_EQ(c.bMethod, IsInsertStatementCommandEnabled(35174, pScene));
        EXPECT_TRUE(IsInsertStatementCommandEnabled(35136, pScene)); // play: any version
    }
}

namespace
{
// An object whose record, read back, holds script that cannot be read at all.
class CUnreadableScriptNode : public CBrivoObj
{
    DECLARE_SERIAL(CUnreadableScriptNode)
public:
    void Serialize(CArchive& ar) override
    {
        CBrivoObj::Serialize(ar);
        if (ar.IsLoading())
        {
            throw CScriptException();
        }
    }
};
IMPLEMENT_SERIAL(CUnreadableScriptNode, CBrivoObj, VERSIONABLE_SCHEMA | 1)
} // namespace

// A movie whose reading stops at script it cannot read is not opened: the warning about such script is
// shown once, and the movie that was open stays.
TEST(ScriptStatementMovie, AMovieStoppedByItsScriptIsNotOpenedAndSaysWhy)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("script.bzm"));
    {
        STestMovie movie;
        movie.pScene->AddChildTail(new CUnreadableScriptNode);
        ASSERT_TRUE(movie.app.SaveDocument(strPath));
    }
    bztest::CRecordingMessageService messages;
    CBrivoDoc app;
    CDocObj* pBefore = app.GetDocObj();
    QString strError;
    EXPECT_FALSE(app.OpenDocument(strPath, &strError));
    EXPECT_EQ(strError, LoadResString(IDS_SCRIPT_UNSUPPORTED_FORMATTING));
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], strError);
    EXPECT_EQ(app.GetDocObj(), pBefore);
}

// A frame script's declarations: the timeline reads with its labels whether the body stops, jumps,
// preloads content or plays a sound. They are worked out from the script, never saved: reading them
// leaves the saved movie as it was.
TEST(ScriptStatementMovie, FrameScriptsDeclareStopJumpPreloadAndSound)
{
    struct
    {
        const char* pszBody;
        bool bStop, bJump, bPreload, bSound;
    } const cases[] = {
        {"trace(\"a\");", false, false, false, false},
        {"stop();", true, false, false, false},
        {"gotoAndPlay(3);", false, true, false, false},
        {"preloadContent();", false, false, true, false},
        {"playSound(\"beep\");", false, false, false, true},
        {"preloadContent();\nplaySound(\"beep\");\nstop();", true, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszBody);
        STestMovie movie;
        CSceneObj* pScene = DynamicDowncast<CSceneObj>(movie.pScene);
        ASSERT_NE(pScene, nullptr);
        pScene->SetScriptText(QStringLiteral("onFrame (1) {\n%1\n}\n").arg(QString::fromUtf8(c.pszBody)));
        const bztest::Bytes before = SaveToBytes(movie.app);
        std::vector<int> aFrames;
        pScene->GetFramesWithFirstMarker(aFrames);
        ASSERT_EQ(pScene->GetEventList().GetChildCount(), 1);
        POSITION pos = pScene->GetEventList().GetChildren().GetHeadPosition();
        const CEventObj* pEvent = pScene->GetEventList().GetNextItem(pos);
        EXPECT_EQ(pEvent->HasFirstMarker(), c.bStop);
        EXPECT_EQ(pEvent->HasSecondMarker(), c.bJump);
        EXPECT_EQ(pEvent->PreloadsContent(), c.bPreload);
        EXPECT_EQ(pEvent->PlaysSound(), c.bSound);
        EXPECT_EQ(SaveToBytes(movie.app), before);
    }
}

// A script whose body cannot be divided into statements opens for viewing only, and the movie's
// after-load report says so once.
TEST(ScriptStatementMovie, AScriptThatCannotBeGuidedIsReportedAfterLoading)
{
    struct
    {
        const char* pszScript;
        bool bReported;
    } const cases[] = {
        {"onFrame (1) {\ntrace(\"a\");\n}\n", false},
        {"onFrame (1) {\nif (a) {\ntrace(\"a\");\n}\n", true},
        {"onFrame (1) {\ntrace(\"a\");\n}\nonFrame (2) {\nif (a) {\ntrace(\"b\");\n", true},
        // Functions and class methods with their bodies on the line of their header.
        {"class Greeter {\n    var name;\n    function Greeter(n) { name = n; }\n"
         "    function greet() { return \"Hello, \" + name; }\n}\n"
         "onFrame (1) {\n    var g = new Greeter(\"world\");\n    trace(g.greet());\n}\n",
         false},
        {"onFrame (1) {\n    function f(n) {\n        x = n;\n    }\n}\n", false},
        {"onFrame (1) {\n    function f() {\n    }\n    f();\n}\n", false},
        {"onFrame (1) {\n    function f() {\n        x = 1;\n}\n", true},
        // A function's header does not head a "{" on the next line: that "{" is read with the header
        // again, and its "}" then closes more than was opened.
        {"onFrame (1) {\n    function f(n)\n    {\n        x = n;\n    }\n    f(1);\n}\n", true},
        {"class Greeter {\n    var name;\n    function Greeter(n)\n    {\n        name = n;\n    }\n}\n"
         "onFrame (1) {\n    var g = new Greeter(\"world\");\n}\n",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszScript);
        bztest::Bytes bytes;
        {
            STestMovie movie;
            CSceneObj* pScene = DynamicDowncast<CSceneObj>(movie.pScene);
            ASSERT_NE(pScene, nullptr);
            pScene->SetScriptText(QString::fromUtf8(c.pszScript));
            bytes = SaveToBytes(movie.app);
        }
        bztest::CRecordingMessageService messages;
        CBrivoDoc app;
        LoadFromBytes(app, bytes);
        const QString strReport = app.GetDocObj()->GetChangeReport();
        EXPECT_EQ(strReport.count(LoadResString(IDS_SCRIPT_UNSUPPORTED_FORMATTING)), c.bReported ? 1 : 0)
            << strReport.toStdString();
        // The report is shown once, and the flag is lowered for the next movie.
        EXPECT_EQ(messages.m_aMessages.size(), c.bReported ? 1u : 0u);
        app.GetDocObj()->BuildChangeReport();
        EXPECT_TRUE(app.GetDocObj()->GetChangeReport().isEmpty());
    }
}

TEST(ScriptStatementMovie, EachSymbolKeepsWhetherItsScriptDividedIntoEvents)
{
    // A text that does not divide into events leaves its symbol's script invalid, with the reader's
    // message. That belongs to the symbol's text: it outlives texts given to other symbols, and
    // giving a symbol the text it already holds leaves it as it was.
    const QString strBroken = QStringLiteral("onFrame (1) {\nif (a) {\ntrace(\"a\");\n}\n");
    const QString strSound = QStringLiteral("onFrame (1) {\ntrace(\"a\");\n}\n");
    STestMovie movie;
    CSymbolObj* pScene = movie.pScene;
    CSymbolObj* pClip = AddClip(pScene, QStringLiteral("clip"));
    ASSERT_NE(pClip, nullptr);
    struct
    {
        CSymbolObj* pTarget;
        QString strText;
        bool bSceneValid;
        bool bClipValid;
    } const steps[] = {
        {pScene, strBroken, false, true}, {pClip, strSound, false, true},  {pScene, strBroken, false, true},
        {pClip, strBroken, false, false}, {pScene, strSound, true, false}, {pClip, QString(), true, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE((step.pTarget == pScene ? "scene: " : "clip: ") + step.strText.toStdString());
        step.pTarget->SetScriptText(step.strText);
        EXPECT_EQ(pScene->IsScriptValid(), step.bSceneValid);
        EXPECT_EQ(pClip->IsScriptValid(), step.bClipValid);
        EXPECT_EQ(pScene->GetScriptErrorText().isEmpty(), step.bSceneValid);
        EXPECT_EQ(pClip->GetScriptErrorText().isEmpty(), step.bClipValid);
    }
}
