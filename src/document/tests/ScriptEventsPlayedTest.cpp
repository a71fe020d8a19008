// Movies whose objects have event handlers, as this program writes them (a clip's load and enterFrame
// moments, a button's mouse and key handlers, frame handlers), played with mouse and key input by the
// built-in player and by the independent player: both trace the same lines, frame for frame.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Oracle.h"
#include "ScriptErrorCapture.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "player/host/FrameRenderer.h"
#include "player/host/ScriptRunner.h"

using namespace symswf;

namespace
{
// The mouse handlers of the buttons below, each tracing its event's name.
const char* const kMouseHandlers = "on (press) {\n    trace(\"press\");\n}\n"
                                   "on (release) {\n    trace(\"release\");\n}\n"
                                   "on (rollOver) {\n    trace(\"rollOver\");\n}\n"
                                   "on (rollOut) {\n    trace(\"rollOut\");\n}\n";

// A scene "s" in a movie set to SWF 6 with tracing, holding one button (a grey square in its up state)
// whose top left corner stands at (100, 100), with the script.
CButtonObj* AddTracingButton(CBrivoDoc& app, const QString& strScript)
{
    app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
    CButtonObj* pButton = AddScriptedButton(app, strScript);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(2000, 2000));
    pButton->SetLocalMatrix(m);
    return pButton;
}

// The input written as "input.json" in the folder for the independent player; empty when it cannot be.
QString WriteInput(const QTemporaryDir& dir, const char* pszJson)
{
    const QString strInput = dir.filePath(QStringLiteral("input.json"));
    QFile file(strInput);
    if (!file.open(QIODevice::WriteOnly) || file.write(pszJson) < 0)
    {
        return QString();
    }
    return strInput;
}

// A scene of four frames: a clip (ball) that traces its load and, with a count kept on the root, its
// first enterFrame moments; a button whose top left corner stands at (100, 100) with press, release,
// rollOver, rollOut and keyPress handlers; frame handlers on frames 1 and 4, the last one stopping.
QByteArray HandlersMovie(CBrivoDoc& app)
{
    CButtonObj* pButton = AddTracingButton(
        app, QString::fromLatin1(kMouseHandlers) +
                 QStringLiteral("on (keyPress(\"a\")) {\n    trace(\"key a\");\n}\n"
                                "on (keyPress(\"<Enter>\")) {\n    trace(\"key enter\");\n}\n"));
    auto* pScene = static_cast<CSceneObj*>(pButton->GetParent());
    pScene->SetScriptText(QStringLiteral("onFrame (1) {\n    trace(\"frame 1\");\n}\n"
                                         "onFrame (4) {\n    trace(\"frame 4\");\n    stop();\n}\n"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->SetScriptText(
        QStringLiteral("onSelfEvent (load) {\n    trace(\"ball load\");\n}\n"
                       "onSelfEvent (enterFrame) {\n"
                       "    _root.ticks = _root.ticks + 1;\n"
                       "    if (_root.ticks < 4) {\n        trace(\"ball enterFrame\");\n    }\n"
                       "}\n"));
    // The clip first, the button after it.
    pScene->MoveChildToTail(pScene->FindChildPosition(pButton));
    return ExportMovie(app);
}

// Over the button, pressed and released; the keys a, b and Enter; then away from the button.
const char* const kInput = R"([
    {"type": "MouseMove", "pos": [110, 110]},
    {"type": "Wait"},
    {"type": "MouseDown", "pos": [110, 110], "btn": "Left"},
    {"type": "MouseUp", "pos": [110, 110], "btn": "Left"},
    {"type": "Wait"},
    {"type": "KeyDown", "key": {"Char": "a"}}, {"type": "TextInput", "codepoint": "a"},
    {"type": "KeyUp", "key": {"Char": "a"}},
    {"type": "KeyDown", "key": {"Char": "b"}}, {"type": "TextInput", "codepoint": "b"},
    {"type": "KeyUp", "key": {"Char": "b"}},
    {"type": "KeyDown", "key": "Enter"}, {"type": "KeyUp", "key": "Enter"},
    {"type": "MouseMove", "pos": [300, 300]},
    {"type": "Wait"}
])";
constexpr int kFrames = 5;
// What the independent player traces.
const char* const kExpected =
    "ball load\nframe 1\nrollOver\nball enterFrame\npress\nrelease\nball enterFrame\n"
    "key a\nkey enter\nrollOut\nball enterFrame\nframe 4";
} // namespace

TEST(ScriptEventsPlayed, ClipButtonAndFrameHandlersTraceAsInTheIndependentPlayer)
{
    CBrivoDoc app;
    const QByteArray movie = HandlersMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    SScriptRunRequest req;
    req.nFrames = kFrames;
    QString strWhy;
    ASSERT_TRUE(ParseScriptRunInput(kInput, &req.aInput, &strWhy)) << strWhy.toStdString();
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), kExpected) << r.aMessages.join(u'|').toStdString();
}

TEST(ScriptEventsPlayedOracle, ClipButtonAndFrameHandlersTraceAsRecorded)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = HandlersMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    QTemporaryDir dir;
    const QString strInput = WriteInput(dir, kInput);
    ASSERT_FALSE(strInput.isEmpty());
    const bztest::SOracleResult r = bztest::RunOracle(
        QStringLiteral("trace"), movie,
        {QStringLiteral("--frames"), QString::number(kFrames), QStringLiteral("--input"), strInput});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_EQ(r.aLines.join(u'\n').toStdString(), kExpected);
}

namespace
{
// A scene holding one button at (100, 100) whose states have looks of their own: Up a grey square,
// Over a green one, Down a blue one (20 pixels each), and a Hit area twice as wide as the Up square;
// its press, release, rollOver and rollOut handlers trace.
QByteArray StatesMovie(CBrivoDoc& app)
{
    CButtonObj* pButton = AddTracingButton(app, QString::fromLatin1(kMouseHandlers));
    pButton->SetAutoOverState(false);
    pButton->SetAutoDownState(false);
    pButton->SetAutoHitState(false);
    const struct
    {
        int nState;
        uint32_t nArgb;
    } looks[] = {{CButtonObj::STATE_OVER, 0xFF33CC33}, {CButtonObj::STATE_DOWN, 0xFF3333CC}};
    for (const auto& look : looks)
    {
        CSymbolObj* pState = pButton->GetStateChild(look.nState);
        pState->DeleteAllChildren();
        AddSquare(pState, look.nArgb, 0, 0);
    }
    CSymbolObj* pHit = pButton->GetStateChild(CButtonObj::STATE_HIT);
    pHit->DeleteAllChildren();
    AddSquare(pHit, 0xFF000000, 0, 0);
    AddSquare(pHit, 0xFF000000, 400, 0);
    CBrivoObj::FlushPendingDeletes();
    return ExportMovie(app);
}

// The pointer comes onto the part of the Hit area that the Up square leaves empty, presses, releases,
// and goes away: frame by frame the button shows Up, Over, Down, Over and Up at (110, 110).
const char* const kStatesInput = R"([
    {"type": "MouseMove", "pos": [130, 110]},
    {"type": "Wait"},
    {"type": "MouseDown", "pos": [130, 110], "btn": "Left"},
    {"type": "Wait"},
    {"type": "MouseUp", "pos": [130, 110], "btn": "Left"},
    {"type": "Wait"},
    {"type": "MouseMove", "pos": [300, 300]},
    {"type": "Wait"}
])";
constexpr int kStatesFrames = 5;
const uint32_t kStateLooks[kStatesFrames] = {0x888888, 0x33CC33, 0x3333CC, 0x33CC33, 0x888888};
const char* const kStatesTrace = "rollOver\npress\nrelease\nrollOut";

// Whether the pixel at (110, 110) shows the look, within a small tolerance for the renderer.
::testing::AssertionResult ShowsLook(const QImage& image, uint32_t nRgb)
{
    if (image.isNull() || image.width() <= 110 || image.height() <= 110)
    {
        return ::testing::AssertionFailure() << "no picture";
    }
    const QRgb c = image.pixel(110, 110);
    const int nDiff =
        std::max({std::abs(qRed(c) - int(nRgb >> 16)), std::abs(qGreen(c) - int((nRgb >> 8) & 0xFF)),
                  std::abs(qBlue(c) - int(nRgb & 0xFF))});
    if (nDiff <= 16)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel " << QString::number(c & 0xFFFFFF, 16).toStdString()
                                         << " instead of " << QString::number(nRgb, 16).toStdString();
}
} // namespace

TEST(ScriptEventsPlayed, ButtonStatesShowAndHandlersRunUnderThePointer)
{
    CBrivoDoc app;
    const QByteArray movie = StatesMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    std::vector<SScriptRunInput> aInput;
    QString strWhy;
    ASSERT_TRUE(ParseScriptRunInput(kStatesInput, &aInput, &strWhy)) << strWhy.toStdString();
    CSwfFrameSequence sequence;
    ASSERT_TRUE(sequence.Open(movie, 1.0, QString(), true, &strWhy)) << strWhy.toStdString();
    for (int nFrame = 1; nFrame <= kStatesFrames; ++nFrame)
    {
        if (nFrame > 1)
        {
            sequence.Next();
        }
        EXPECT_TRUE(ShowsLook(sequence.Render(), kStateLooks[nFrame - 1])) << "frame " << nFrame;
        sequence.PlayInput(aInput, nFrame);
    }
    SScriptRunRequest req;
    req.nFrames = kStatesFrames;
    req.aInput = aInput;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), kStatesTrace) << r.aMessages.join(u'|').toStdString();
}

TEST(ScriptEventsPlayedOracle, ButtonStatesShowAndHandlersRunUnderThePointer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = StatesMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    QTemporaryDir dir;
    const QString strInput = WriteInput(dir, kStatesInput);
    ASSERT_FALSE(strInput.isEmpty());
    const QString strOut = dir.filePath(QStringLiteral("frames"));
    const bztest::SOracleResult r =
        bztest::RunOracle(QStringLiteral("render"), movie,
                          {QStringLiteral("--out"), strOut, QStringLiteral("--frames"),
                           QStringLiteral("1-%1").arg(kStatesFrames), QStringLiteral("--input"), strInput});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    for (int nFrame = 1; nFrame <= kStatesFrames; ++nFrame)
    {
        const QImage image(QStringLiteral("%1/frame-%2.png").arg(strOut).arg(nFrame));
        EXPECT_TRUE(ShowsLook(image, kStateLooks[nFrame - 1])) << "frame " << nFrame;
    }
    QFile trace(strOut + QStringLiteral("/trace.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(trace.readAll()).trimmed().toStdString(), kStatesTrace);
}

// The movie export writes frame scripts through the same action writer as the script compiler: more
// texts than a constant pool holds still play as written, and a text too long for any action record is
// refused, naming the script's event and line, with no movie.
TEST(ScriptEventsPlayed, LongFrameScriptsExportOrAreRefusedWithTheirLine)
{
    QString strMany = QStringLiteral("onFrame (1) {\n");
    const int nNames = 3000; // 6,000 texts: past what one pool holds
    for (int i = 0; i < nNames; ++i)
    {
        strMany += QStringLiteral("    v%1 = \"text%1\";\n").arg(i);
    }
    strMany += QStringLiteral("    trace(v0);\n    trace(v%1);\n    stop();\n}\n").arg(nNames - 1);
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = 7;
        app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
        AddScene(app.GetDocObj(), QStringLiteral("s"))->SetScriptText(strMany);
        const QByteArray movie = ExportMovie(app);
        ASSERT_FALSE(movie.isEmpty());
        SScriptRunRequest req;
        req.nFrames = 1;
        const SScriptRunResult r = RunSwfScripts(movie, req);
        EXPECT_EQ(r.aTrace, QStringList({QStringLiteral("text0"), QStringLiteral("text%1").arg(nNames - 1)}))
            << r.aMessages.join(u'|').toStdString();
    }
    bztest::CRecordingMessageService messages;
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 7;
    AddScene(app.GetDocObj(), QStringLiteral("s"))
        ->SetScriptText(QStringLiteral("onFrame (1) {\n    x = 1;\n    y = \"") + QString(70000, u'a') +
                        QStringLiteral("\";\n}\n"));
    EXPECT_TRUE(ExportMovie(app).isEmpty());
    const QString strErrors = errors.aLines.join(u'\n');
    EXPECT_TRUE(strErrors.contains(QStringLiteral("too long or complex"))) << strErrors.toStdString();
    EXPECT_TRUE(strErrors.contains(QStringLiteral("line 3"))) << strErrors.toStdString();
}
