// The events clip of a symbol in the generated movie: the hidden clip whose frames run the symbol's load
// and enterFrame code, its component values and its physics, against the symbol ("..").
#include <QStringList>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "player/host/ScriptRunner.h"
#include "swf/writer/Swf.h"

using namespace symswf;
using swfread::STag;
using swfread::U16;

namespace
{
QString ReadCString(const QByteArray& b, int& i)
{
    const int nEnd = b.indexOf('\0', i);
    const QString str = QString::fromUtf8(b.mid(i, nEnd - i));
    i = nEnd + 1;
    return str;
}

// One action block as text: each pushed value on its own ("s:name", "i:1", "b:1"; constants resolved
// through the block's pool), SetTarget as "t:" and its path, a frame label call as "call", every
// other action as "a:" and its hex code.
QStringList ActionTokens(const QByteArray& b)
{
    QStringList a;
    QStringList aPool;
    for (int i = 0; i < b.size() && b[i] != 0;)
    {
        const uint8_t nCode = uint8_t(b[i]);
        const int nLength = nCode >= 0x80 ? U16(b, i + 1) : 0;
        const int nData = i + (nCode >= 0x80 ? 3 : 1);
        const int nNext = nData + nLength;
        if (nCode == 0x88)
        {
            int j = nData + 2;
            for (int n = U16(b, nData); n > 0; --n)
            {
                aPool.push_back(ReadCString(b, j));
            }
        }
        else if (nCode == 0x96)
        {
            for (int j = nData; j < nNext;)
            {
                const uint8_t nType = uint8_t(b[j++]);
                switch (nType)
                {
                case 0:
                    a.push_back(QStringLiteral("s:") + ReadCString(b, j));
                    break;
                case 5:
                    a.push_back(QStringLiteral("b:%1").arg(int(b[j++])));
                    break;
                case 7:
                    a.push_back(QStringLiteral("i:%1").arg(U16(b, j) | (U16(b, j + 2) << 16)));
                    j += 4;
                    break;
                case 8:
                    a.push_back(QStringLiteral("s:") + aPool.value(uint8_t(b[j++])));
                    break;
                case 9:
                    a.push_back(QStringLiteral("s:") + aPool.value(U16(b, j)));
                    j += 2;
                    break;
                case 1:
                case 4:
                    a.push_back(QStringLiteral("v:%1").arg(nType));
                    j += nType == 1 ? 4 : 1;
                    break;
                case 6:
                    a.push_back(QStringLiteral("d"));
                    j += 8;
                    break;
                default:
                    a.push_back(QStringLiteral("v:%1").arg(nType));
                    break;
                }
            }
        }
        else if (nCode == 0x8B)
        {
            int j = nData;
            a.push_back(QStringLiteral("t:") + ReadCString(b, j));
        }
        else
        {
            a.push_back(QStringLiteral("a:%1").arg(nCode, 2, 16, QLatin1Char('0')));
        }
        i = nNext;
    }
    return a;
}

// The actions of each frame of a sprite, as tokens.
std::vector<QStringList> FrameActions(const STag& sprite)
{
    std::vector<QStringList> a(1);
    for (const STag& t : sprite.aChildren)
    {
        if (t.nCode == 1)
        {
            a.emplace_back();
        }
        else if (t.nCode == 12)
        {
            a.back() += ActionTokens(t.body);
        }
    }
    if (a.back().isEmpty())
    {
        a.pop_back();
    }
    return a;
}

// A scene "s" of three frames whose clip "ball" (a square) has the script; the third frame stops.
CSpriteObj* AddBall(CBrivoDoc& app, int nVersion, const QString& strScript)
{
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = nVersion;
    settings.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    app.GetDocObj()->EditSettings().m_nSwfVersion = nVersion;
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->SetScriptText(strScript);
    AddFrameScript(pScene, 2, QStringLiteral("stop();"));
    return pClip;
}

// The events clip of the movie: the sprite that the last one (the clip "ball") places.
const STag* EventsClip(const swfread::SMovie& m)
{
    const auto aSprites = swfread::TagsWithCode(m.aTags, 39);
    if (aSprites.size() < 2)
    {
        return nullptr;
    }
    for (const STag* pPlace : swfread::TagsWithCode(aSprites.back()->aChildren, 26))
    {
        const uint16_t nId = swfread::ReadPlaceObject2(pPlace->body).nCharacterId;
        for (const STag* pSprite : aSprites)
        {
            if (U16(pSprite->body, 0) == nId)
            {
                return pSprite;
            }
        }
    }
    return nullptr;
}

// The frames' actions of the events clip of the document's movie; none when the movie has no events clip.
std::vector<QStringList> EventsClipFrames(CBrivoDoc& app)
{
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    const STag* pEvents = m.bOk ? EventsClip(m) : nullptr;
    return pEvents ? FrameActions(*pEvents) : std::vector<QStringList>();
}
} // namespace

// The first frame's code runs once per instance: it opens with the test of the clip's own load variable
// (hasOwnProperty from SWF 6 on, the variable's value before), skips to its end when the variable is
// set, and sets it before it targets the symbol.
TEST(EventsClipSwf, TheFirstFrameIsGuardedByTheLoadVariable)
{
    const QString strLoad = QStringLiteral("onSelfEvent (load) {\n    trace(\"load\");\n}\n");
    struct SCase
    {
        int nVersion;
        QStringList aTest; // the test before the branch
    } cases[] = {
        {5, {QStringLiteral("s:_loadball"), QStringLiteral("a:1c")}},
        {6,
         {QStringLiteral("s:_loadball"), QStringLiteral("i:1"), QStringLiteral("s:hasOwnProperty"),
          QStringLiteral("a:3d")}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        CBrivoDoc app;
        AddBall(app, c.nVersion, strLoad);
        const std::vector<QStringList> aFrames = EventsClipFrames(app);
        ASSERT_EQ(aFrames.size(), 1u);
        const QStringList expected =
            c.aTest + QStringList{QStringLiteral("a:9d"), QStringLiteral("s:_loadball"),
                                  QStringLiteral("b:1"), QStringLiteral("a:1d"), QStringLiteral("t:..")};
        EXPECT_EQ(aFrames[0].mid(0, expected.size()), expected) << aFrames[0].join(u' ').toStdString();
        // The guarded code ends with the target set back; the frame then stops.
        EXPECT_EQ(aFrames[0].mid(aFrames[0].size() - 2),
                  (QStringList{QStringLiteral("t:"), QStringLiteral("a:07")}));
    }
}

namespace
{
// The position of the first token at or after nFrom that starts with the text; -1 when none does.
qsizetype Find(const QStringList& a, const QString& strStart, qsizetype nFrom = 0)
{
    for (qsizetype i = nFrom; i < a.size(); ++i)
    {
        if (a[i].startsWith(strStart))
        {
            return i;
        }
    }
    return -1;
}

QByteArray PhysicsMovie(CBrivoDoc& app, const QString& strScript)
{
    CSpriteObj* pBall = AddBall(app, 6, strScript);
    pBall->SetUsesPhysics(true);
    app.GetDocObj()->EditSettings().m_nPhysicsProperties = 1;
    return ExportMovie(app);
}

const QString kPhysicsHandlers = QStringLiteral("onSelfEvent (load) {\n    trace(\"load\");\n}\n"
                                                "onSelfEvent (enterFrame) {\n"
                                                "    trace(_physicsInit);\n}\n");
} // namespace

// A symbol that uses the physics properties calls the movie's physics clip with its own path: the start
// on the first frame before its load code, the clock before its enterFrame code and the motion after it,
// each frame of the loop.
TEST(EventsClipSwf, PhysicsFramesAreCalledAroundTheSymbolsHandlers)
{
    struct SCase
    {
        const char* name;
        QString strScript;
    } cases[] = {{"no handlers", QString()}, {"load and enterFrame", kPhysicsHandlers}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBrivoDoc app;
        const swfread::SMovie m = swfread::ReadMovie(PhysicsMovie(app, c.strScript));
        ASSERT_TRUE(m.bOk);
        const STag* pEvents = EventsClip(m);
        ASSERT_NE(pEvents, nullptr);
        EXPECT_EQ(U16(pEvents->body, 2), 3); // the first frame, the empty one and the loop
        const std::vector<QStringList> aFrames = FrameActions(*pEvents);
        ASSERT_EQ(aFrames.size(), 3u);
        EXPECT_TRUE(aFrames[1].isEmpty());
        const QStringList& first = aFrames[0];
        const qsizetype nStart = Find(first, QStringLiteral("s:/_phy:2"));
        ASSERT_GE(nStart, 0) << first.join(u' ').toStdString();
        EXPECT_EQ(first.value(nStart + 1), QStringLiteral("a:9e"));
        EXPECT_GT(nStart, Find(first, QStringLiteral("t:..")));
        const QStringList& loop = aFrames[2];
        const qsizetype nClock = Find(loop, QStringLiteral("s:/_phy:3"));
        const qsizetype nMotion = Find(loop, QStringLiteral("s:/_phy:4"));
        ASSERT_GE(nClock, 0) << loop.join(u' ').toStdString();
        EXPECT_GT(nMotion, nClock);
        EXPECT_LT(nMotion, Find(loop, QStringLiteral("t:"), nMotion + 1));
        if (!c.strScript.isEmpty())
        {
            EXPECT_GT(Find(first, QStringLiteral("s:load")), nStart);
            const qsizetype nHandler = Find(loop, QStringLiteral("s:_physicsInit"));
            EXPECT_GT(nHandler, nClock);
            EXPECT_LT(nHandler, nMotion);
        }
    }
}

// Played, the symbol's handlers see the physics variables the start frame gave it.
TEST(EventsClipSwfOracle, PhysicsVariablesReachTheHandlersInBothPlayers)
{
    CBrivoDoc app;
    const QByteArray movie = PhysicsMovie(app, kPhysicsHandlers);
    SScriptRunRequest req;
    req.nFrames = 4;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    const QStringList expected{QStringLiteral("load"), QStringLiteral("true"), QStringLiteral("true"),
                               QStringLiteral("true")};
    EXPECT_EQ(r.aTrace, expected) << r.aMessages.join(u'|').toStdString();
    BZ_SKIP_WITHOUT_ORACLE();
    const bztest::SOracleResult o =
        bztest::RunOracle(QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QStringLiteral("4")});
    ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
    EXPECT_EQ(o.aLines, expected);
}

namespace
{
// The clip "ball" defines a function that its load handler and the scene's second frame call.
QByteArray FunctionMovie(CBrivoDoc& app, int nVersion)
{
    CSpriteObj* pBall =
        AddBall(app, nVersion,
                QStringLiteral("function hello(n) {\n    trace(\"hello \" + n + \" \" + _name);\n}\n"
                               "onSelfEvent (load) {\n    hello(1);\n}\n"));
    AddFrameScript(static_cast<CSymbolObj*>(pBall->GetParent()), 1, QStringLiteral("ball.hello(2);"));
    return ExportMovie(app);
}
} // namespace

// From SWF 5 on, a symbol's functions are defined by its events clip, named "_", against the symbol,
// before its load code; the symbol's own frames no longer define them.
TEST(EventsClipSwf, FunctionsAreDefinedByTheNamedEventsClip)
{
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        CBrivoDoc app;
        const swfread::SMovie m = swfread::ReadMovie(FunctionMovie(app, nVersion));
        ASSERT_TRUE(m.bOk);
        const STag* pEvents = EventsClip(m);
        ASSERT_NE(pEvents, nullptr);
        const std::vector<QStringList> aFrames = FrameActions(*pEvents);
        ASSERT_EQ(aFrames.size(), 1u);
        const qsizetype nDefine = Find(aFrames[0], QStringLiteral("a:9b"));
        EXPECT_GT(nDefine, Find(aFrames[0], QStringLiteral("t:..")));
        EXPECT_GT(Find(aFrames[0], QStringLiteral("s:hello"), nDefine), nDefine); // the load handler's call
        const STag* pBall = swfread::TagsWithCode(m.aTags, 39).back();
        for (const QStringList& frame : FrameActions(*pBall))
        {
            EXPECT_EQ(Find(frame, QStringLiteral("a:9b")), -1);
        }
        const auto aPlaces = swfread::TagsWithCode(pBall->aChildren, 26);
        ASSERT_FALSE(aPlaces.empty());
        EXPECT_EQ(swfread::ReadPlaceObject2(aPlaces.back()->body).strName, QStringLiteral("_"));
    }
}

TEST(EventsClipSwfOracle, FunctionsOfTheEventsClipRunAgainstTheSymbolInBothPlayers)
{
    const QStringList expected{QStringLiteral("hello 1 ball"), QStringLiteral("hello 2 ball")};
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        CBrivoDoc app;
        const QByteArray movie = FunctionMovie(app, nVersion);
        SScriptRunRequest req;
        req.nFrames = 4;
        const SScriptRunResult r = RunSwfScripts(movie, req);
        EXPECT_EQ(r.aTrace, expected) << r.aTrace.join(u'|').toStdString();
        if (!bztest::OracleUnavailableReason().isEmpty())
        {
            continue;
        }
        const bztest::SOracleResult o = bztest::RunOracle(QStringLiteral("trace"), movie,
                                                          {QStringLiteral("--frames"), QStringLiteral("4")});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        EXPECT_EQ(o.aLines, expected) << o.aLines.join(u'|').toStdString();
    }
}

namespace
{
// A clip whose content has code of its own for the events clip: it sets "content" on the symbol.
class CContentClip : public CSpriteObj
{
public:
    bool HasContentEvents(CSwf*) override { return true; }
    void WriteContentEvents(CSwf* pSwf) override
    {
        pSwf->PushVariablePathDefault(QStringLiteral("content"));
        pSwf->PushBoolean(true);
        pSwf->EmitSetVariable();
    }
};
} // namespace

// The content's code alone makes an events clip, whose guarded first frame runs it against the symbol.
TEST(EventsClipSwf, TheContentsCodeRunsInTheFirstFrame)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    auto* pClip = new CContentClip;
    pClip->SetNameRaw(QStringLiteral("ball"));
    pScene->AddChildTail(pClip);
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    const std::vector<QStringList> aFrames = EventsClipFrames(app);
    ASSERT_EQ(aFrames.size(), 1u);
    const QStringList expected{QStringLiteral("t:.."), QStringLiteral("s:content"), QStringLiteral("b:1"),
                               QStringLiteral("a:1d"), QStringLiteral("t:"),        QStringLiteral("a:07")};
    EXPECT_EQ(aFrames[0].mid(aFrames[0].size() - expected.size()), expected);
}
