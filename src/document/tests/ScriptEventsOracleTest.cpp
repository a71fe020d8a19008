// Movies whose scripts are read into events and compiled from them, played by an independent player.
#include <QFile>
#include <QTemporaryDir>

#include "Oracle.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "media/MediaStreamObj.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using namespace symswf;

// Frame scripts call a function that the scene's script defines; each frame's handler runs when
// the frame is reached, and the last one stops the movie.
TEST(ScriptEventsOracle, FrameHandlersRunInFrameOrderAndCallTheScriptsFunctions)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 6;
    settings.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    pScene->SetScriptText(QStringLiteral("// greetings\n"
                                         "onFrame (2) {\n    trace(\"frame 2\");\n}\n"
                                         "function greet(n) {\n    trace(\"hello \" + n);\n}\n"
                                         "onFrame (1) {\n    greet(1);\n}\n"
                                         "onFrame (3) {\n    greet(3);\n    stop();\n}\n"));
    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const QStringList aArgs = {QStringLiteral("--frames"), QStringLiteral("5")};
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aArgs);
    EXPECT_EQ("hello 1\nframe 2\nhello 3", trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

namespace
{
// A button of one grey square (20 pixels) whose top left corner stands at (100, 100) on the stage.
CButtonObj* AddSquareButton(CBrivoObj* pParent, const QString& strScript)
{
    auto* pButton = new CButtonObj;
    pParent->AddChildTail(pButton);
    pButton->CreateDefaultStates();
    AddSquare(pButton->GetStateChild(CButtonObj::STATE_UP), 0xFF888888, 0, 0);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(2000, 2000));
    pButton->SetLocalMatrix(m);
    pButton->SetScriptText(strScript);
    return pButton;
}

// The movie of the handlers test: the scene's classes (the derived one first in the script), its
// function and frame handlers; a clip with its own load and enterFrame moments and a handler for the
// mouse going down on it; a button with mouse and key handlers.
QByteArray BuildHandlersMovie(CBrivoDoc& app)
{
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 6;
    settings.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    pScene->SetScriptText(QStringLiteral(
        "class shapes.Circle extends shapes.Shape {\n"
        "    function Circle() { super(); }\n"
        "    function describe() { return \"circle of \" + super.describe(); }\n"
        "}\n"
        "class shapes.Shape {\n"
        "    function Shape() { }\n"
        "    function describe() { return \"shape\"; }\n"
        "}\n"
        "function greet(n) {\n    trace(\"hello \" + n);\n}\n"
        "onFrame (1) {\n    greet(1);\n    var c = new shapes.Circle();\n    trace(c.describe());\n}\n"
        "onFrame (3) {\n    trace(\"frame 3\");\n}\n"
        "onFrame (6) {\n    stop();\n}\n"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->SetScriptText(
        QStringLiteral("onSelfEvent (load) {\n    trace(\"ball load\");\n}\n"
                       "onSelfEvent (enterFrame) {\n"
                       "    _root.ticks = _root.ticks + 1;\n"
                       "    if (_root.ticks < 3) {\n        trace(\"ball enterFrame\");\n    }\n"
                       "}\n"
                       "onSelfEvent (press) {\n    trace(\"ball mouseDown\");\n}\n"));
    AddSquareButton(pScene, QStringLiteral("on (press) {\n    trace(\"press\");\n}\n"
                                           "on (release) {\n    trace(\"release\");\n}\n"
                                           "on (rollOver) {\n    trace(\"rollOver\");\n}\n"
                                           "on (keyPress(\"a\")) {\n    trace(\"key a\");\n}\n"
                                           "// nothing to run: no record\non (rollOut) {\n}\n"));
    return ExportMovie(app);
}

// The oracle's command over nFrames frames with the mouse and key input given as its JSON events.
bztest::SOracleResult RunWithInput(const QString& strCommand, const QByteArray& movie, int nFrames,
                                   const char* pszJson)
{
    QTemporaryDir dir;
    const QString strInput = dir.filePath(QStringLiteral("input.json"));
    QFile file(strInput);
    if (!file.open(QIODevice::WriteOnly))
    {
        ADD_FAILURE() << "cannot write " << strInput.toStdString();
        return {};
    }
    file.write(pszJson);
    file.close();
    return bztest::RunOracle(
        strCommand, movie,
        {QStringLiteral("--frames"), QString::number(nFrames), QStringLiteral("--input"), strInput});
}

// The trace of nFrames frames with the input.
bztest::SOracleResult TraceWithInput(const QByteArray& movie, int nFrames, const char* pszJson)
{
    return RunWithInput(QStringLiteral("trace"), movie, nFrames, pszJson);
}
} // namespace

// Classes run their init code before the first frame, derived after base whatever the script's order;
// the clip's load runs once, when its events clip is placed (before the scene's first frame code, as
// the player runs a new child's first frame), and its enterFrame every frame; the frame handlers in
// frame order.
TEST(ScriptEventsOracle, ClassesFunctionsFrameAndClipHandlersRunInThePlayersOrder)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = BuildHandlersMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult trace =
        bztest::RunOracle(QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QStringLiteral("4")});
    EXPECT_EQ("ball load\nhello 1\ncircle of shape\nball enterFrame\nball enterFrame\nframe 3",
              trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

// The mouse moves over the button, presses and releases it, then the key A is typed: each handler
// traces once, in the order of the input.
TEST(ScriptEventsOracle, ButtonHandlersFireOnMouseAndKeyInput)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = BuildHandlersMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult trace = TraceWithInput(movie, 5, R"([
        {"type": "MouseMove", "pos": [110, 110]},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [110, 110], "btn": "Left"},
        {"type": "Wait"},
        {"type": "MouseUp", "pos": [110, 110], "btn": "Left"},
        {"type": "Wait"},
        {"type": "KeyDown", "key": {"Char": "a"}},
        {"type": "TextInput", "codepoint": "a"},
        {"type": "KeyUp", "key": {"Char": "a"}}
    ])");
    QStringList aHandlers;
    for (const QString& str : trace.aLines)
    {
        if (str == u"rollOver" || str == u"press" || str == u"release" || str == u"key a")
        {
            aHandlers << str;
        }
    }
    EXPECT_EQ("rollOver\npress\nrelease\nkey a", aHandlers.join(u'\n').toStdString())
        << trace.aLines.join(u'\n').toStdString() << "\n"
        << trace.strErrors.toStdString();
}

// The clip's own handlers in one run: load once, enterFrame each frame, and its mouse-down handler when
// the mouse goes down over it (a button wrapper inside the clip catches the mouse), and only then.
TEST(ScriptEventsOracle, ClipLoadEnterFrameAndMouseDownHandlersFire)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = BuildHandlersMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult trace = TraceWithInput(movie, 5, R"([
        {"type": "MouseMove", "pos": [300, 300]},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [300, 300], "btn": "Left"},
        {"type": "MouseUp", "pos": [300, 300], "btn": "Left"},
        {"type": "Wait"},
        {"type": "MouseMove", "pos": [10, 10]},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [10, 10], "btn": "Left"},
        {"type": "Wait"},
        {"type": "MouseUp", "pos": [10, 10], "btn": "Left"}
    ])");
    QStringList aClip;
    for (const QString& str : trace.aLines)
    {
        if (str.startsWith(u"ball"))
        {
            aClip << str;
        }
    }
    const std::string strTrace =
        trace.aLines.join(u'\n').toStdString() + "\n" + trace.strErrors.toStdString();
    ASSERT_FALSE(aClip.isEmpty()) << strTrace;
    EXPECT_EQ(aClip.first(), QStringLiteral("ball load")) << strTrace;
    EXPECT_EQ(aClip.count(QStringLiteral("ball load")), 1) << strTrace;
    EXPECT_EQ(aClip.count(QStringLiteral("ball enterFrame")), 2) << strTrace;
    // The press outside the clip runs nothing; the one over it runs the handler once.
    EXPECT_EQ(aClip.count(QStringLiteral("ball mouseDown")), 1) << strTrace;
}

// A movie clip with mouse handlers of its own, the button's form and the clip's own form: a button
// placed inside the clip catches the mouse over it and runs them.
TEST(ScriptEventsOracle, ClipMouseHandlersFireThroughTheirButtonWrapper)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 6;
    settings.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("pad"));
    AddSquare(pClip, 0xFF3333CC, 0, 0);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(4000, 2000));
    pClip->SetLocalMatrix(m);
    pClip->SetScriptText(QStringLiteral("on (press) {\n    trace(\"pad press\");\n}\n"
                                        "onSelfEvent (release) {\n    trace(\"pad release\");\n}\n"));
    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult trace = TraceWithInput(movie, 4, R"([
        {"type": "MouseMove", "pos": [210, 110]},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [210, 110], "btn": "Left"},
        {"type": "Wait"},
        {"type": "MouseUp", "pos": [210, 110], "btn": "Left"},
        {"type": "Wait"}
    ])");
    EXPECT_EQ("pad press\npad release", trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

// A button's sounds, in each compression the movie may write them: pressing and releasing the button
// makes the player start its sound for each transition, which it does without an error (a sound it
// cannot decode or a sound record it cannot apply is reported), and the handlers still run.
TEST(ScriptEventsOracle, ButtonSoundsPlayWhenTheButtonIsPressedAndReleased)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const char* const pszClick = R"([
        {"type": "MouseMove", "pos": [10, 10]},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [10, 10], "btn": "Left"},
        {"type": "Wait"},
        {"type": "MouseUp", "pos": [10, 10], "btn": "Left"},
        {"type": "Wait"}
    ])";
    for (int nCompression : {CMediaCore::COMPRESSION_PCM, CMediaCore::COMPRESSION_ADPCM})
    {
        SCOPED_TRACE(nCompression);
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
        AddLibrarySound(app, QStringLiteral("beep"));
        AddScriptedButton(
            app, QStringLiteral("on (press) {\n    playSound(\"beep\");\n    trace(\"press\");\n}\n"
                                "on (release) {\n    stopSound(\"beep\");\n    trace(\"release\");\n}\n"));
        auto* pItem =
            DynamicDowncast<CAudioObj>(app.GetDocObj()->FindLibraryItem(QStringLiteral("beep"), nullptr));
        ASSERT_NE(pItem, nullptr);
        pItem->GetMediaCore()->SetCompression(nCompression);
        const QByteArray movie = ExportMovie(app);
        ASSERT_FALSE(movie.isEmpty());
        const bztest::SOracleResult check = RunWithInput(QStringLiteral("check"), movie, 4, pszClick);
        EXPECT_EQ(check.nExitCode, 0) << check.strErrors.toStdString();
        EXPECT_FALSE(check.strErrors.contains(QStringLiteral("sound"), Qt::CaseInsensitive))
            << check.strErrors.toStdString();
        const bztest::SOracleResult trace = TraceWithInput(movie, 4, pszClick);
        EXPECT_EQ("press\nrelease", trace.aLines.join(u'\n').toStdString()) << trace.strErrors.toStdString();
    }
}
