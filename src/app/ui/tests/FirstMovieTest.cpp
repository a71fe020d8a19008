// A designer's first movie made in the real program under a virtual X server with a window manager,
// through the window system only: the pointer and keys go through XTest (so through the shortcut map
// and the focus chain, as a user's do), controls are found by their accessible names, and the results
// are read back from the saved movie, the exported SWF in the independent player, and pictures of the
// screen (kept in the picture folder; the last one is the finished movie).
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "RealWindowSession.h"
#include "RealWindowStageMap.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "effects/WholeObjectEffects.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

namespace
{
using bztest_app::CRealWindowSession;
using bztest_app::CStageMap;

const QString kFirstLine = QStringLiteral("Hello, world");
// Every one-letter tool key, typed as text.
const QString kToolLetters = QStringLiteral("VQAFPLNKREXTHZ");
// The frame script typed in the Script panel.
const QString kFrameScript = QStringLiteral("onFrame (1) { trace(\"hi\"); }");
// How the outline labels the text: its first 16 characters on one line.
const QString kTextLabel = QStringLiteral("Hello, world VQA...");

// How many different colours the picture has inside rc (0 when rc lies outside it).
int ColoursIn(const QImage& image, const QRect& rc)
{
    QSet<QRgb> aColours;
    const QRect rcInside = rc & image.rect();
    for (int y = rcInside.top(); y <= rcInside.bottom(); ++y)
    {
        for (int x = rcInside.left(); x <= rcInside.right(); ++x)
        {
            aColours.insert(image.pixel(x, y));
        }
    }
    return int(aColours.size());
}

int CountShapes(CSceneObj* pScene)
{
    int n = 0;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        n += dynamic_cast<CGraphicObj*>(pScene->GetChildren().GetNext(pos)) ? 1 : 0;
    }
    return n;
}

int CountEffects(CSceneObj* pScene)
{
    int n = 0;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(pScene->GetChildren().GetNext(pos)))
        {
            n += p->GetEffectList().GetChildCount();
        }
    }
    return n;
}

CTextObj* FindText(CSceneObj* pScene)
{
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = dynamic_cast<CTextObj*>(pScene->GetChildren().GetNext(pos)))
        {
            return p;
        }
    }
    return nullptr;
}

// Pixels clearly darker than the white stage inside a rectangle of a picture.
int InkIn(const QImage& image, const QRect& rc)
{
    int n = 0;
    for (int y = std::max(rc.top(), 0); y <= std::min(rc.bottom(), image.height() - 1); ++y)
    {
        for (int x = std::max(rc.left(), 0); x <= std::min(rc.right(), image.width() - 1); ++x)
        {
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return n;
}

class FirstMovieOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString strMissing = CRealWindowSession::MissingTools();
        if (!strMissing.isEmpty())
        {
            GTEST_SKIP() << strMissing.toStdString()
                         << "; the first movie through the real window is not made";
        }
        QString strWhyNot;
        ASSERT_TRUE(m_session.Start(&strWhyNot)) << strWhyNot.toStdString();
    }
    void TearDown() override
    {
        if (HasFailure() && m_session.IsProgramRunning())
        {
            std::printf("picture of the failure: %s\n",
                        qPrintable(m_session.Shot(QStringLiteral("failure"))));
        }
    }

    QString Path(const char* pszName) const
    {
        return QDir(m_session.ScratchFolder()).filePath(QLatin1String(pszName));
    }
    QPoint S(double x, double y) const { return m_stage.ToScreen(x, y); }
    // Waits until the outline shows an item called strLabel (or no longer shows it).
    bool OutlineShows(const QString& strLabel, bool bShown = true)
    {
        return m_session.WaitFor(
            [&] { return (m_session.Ask(QStringLiteral("find ") + strLabel) != u"none") == bShown; });
    }
    // Waits until the Tools panel shows the tool's button pressed.
    bool ToolChosen(const QString& strButton)
    {
        return m_session.WaitFor(
            [&] { return m_session.Ask(QStringLiteral("state ") + strButton).contains(u"checked"); });
    }
    // Answers a file dialog that the program opened: the whole path typed into its name box.
    void AnswerFileDialog(const QString& strPath)
    {
        ASSERT_TRUE(m_session.WaitFor(
            [&] { return m_session.Ask(QStringLiteral("focus")).startsWith(u"QLineEdit"); }))
            << "no file dialog took the keyboard";
        m_session.Key(QStringLiteral("ctrl+a"));
        m_session.Type(strPath);
        m_session.Key(QStringLiteral("Return"));
    }
    void UseMenu(const QStringList& aPath)
    {
        for (const QString& str : aPath)
        {
            const QRect rc = m_session.Find(str);
            ASSERT_FALSE(rc.isEmpty()) << "no menu item " << str.toStdString();
            m_session.Click(rc.center());
        }
    }

    // The first frame of the SWF as the independent player draws it; a null picture (with a note) when
    // that player is not set up here.
    void RenderFirstFrame(const QString& strSwf, QImage* pFrame)
    {
        const QString strWhyNoOracle = bztest::OracleUnavailableReason();
        if (!strWhyNoOracle.isEmpty())
        {
            std::printf("%s; the independent player's check is skipped\n", qPrintable(strWhyNoOracle));
            return;
        }
        const QString strOut = Path("render");
        const bztest::SOracleResult render =
            bztest::RunOracleOnFile(QStringLiteral("render"), strSwf, {QStringLiteral("--out"), strOut});
        ASSERT_EQ(render.nExitCode, 0) << render.strErrors.toStdString();
        *pFrame = QImage(QDir(strOut).filePath(QStringLiteral("frame-1.png")));
        ASSERT_FALSE(pFrame->isNull());
    }
    static void KeepBesidePictures(const QStringList& aFiles)
    {
        for (const QString& strFile : aFiles)
        {
            const QString strKept =
                QDir(CRealWindowSession::PictureFolder()).filePath(QFileInfo(strFile).fileName());
            QFile::remove(strKept);
            QFile::copy(strFile, strKept);
        }
    }
    // A small picture and a half-second tone for the imports.
    static void MakePictureAndSound(const QString& strPicture, const QString& strSound)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 40));
        ASSERT_TRUE(picture.save(strPicture));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.5"),
                      QStringLiteral("-ar"), QStringLiteral("22050"), strSound});
        ASSERT_TRUE(ffmpeg.waitForFinished() && ffmpeg.exitCode() == 0) << "ffmpeg made no sound file";
    }
    // Types a script for the selected object or scene into the Script panel's editor.
    void TypeScript(const QString& strScript)
    {
        ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Window"), QStringLiteral("Script")}));
        const QRect rcEditor = m_session.Find(QStringLiteral("ScriptEditCtrl"));
        ASSERT_FALSE(rcEditor.isEmpty()) << "the Script panel shows no editor";
        m_session.Click(rcEditor.center());
        m_session.Type(strScript);
        m_session.Key(QStringLiteral("Escape"));
    }

    void DrawShapes();
    void ResizeAndRecolour();
    void TypeText();
    void ChooseColour(const QString& strButton, const QString& strSize);

    CRealWindowSession m_session;
    CStageMap m_stage;
};

// Rectangle and pencil from the Tools panel, ellipse and line by their keys; each drag leaves a shape.
void FirstMovieOracle::DrawShapes()
{
    ASSERT_TRUE(m_stage.Measure(m_session)) << "the pointer position on the stage could not be read";
    m_session.ClickOn(QStringLiteral("Rectangle Tool"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Rectangle Tool")));
    m_session.Drag(S(40, 40), S(180, 140));
    ASSERT_TRUE(OutlineShows(QStringLiteral("Shape"))) << "the rectangle tool drew nothing";
    m_session.Click(S(500, 380)); // the stage's empty corner takes the keyboard
    m_session.Key(QStringLiteral("e"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Ellipse Tool"))) << "the E key did not choose the ellipse tool";
    m_session.Drag(S(240, 40), S(340, 120));
    m_session.Key(QStringLiteral("l"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Line Tool"))) << "the L key did not choose the line tool";
    m_session.Drag(S(40, 200), S(180, 250));
    const QRect rcStageBefore = m_session.Find(QStringLiteral("BRIVOViewwnd"));
    m_session.ClickOn(QStringLiteral("Pencil Tool"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Pencil Tool")));
    // The pencil's options take room in the Tools panel, never the stage's.
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("find Smooth:")) != u"none"; }));
    EXPECT_GE(m_session.Find(QStringLiteral("BRIVOViewwnd")).width(), rcStageBefore.width() - 20)
        << "choosing the pencil widened the Tools panel over the stage";
    ASSERT_TRUE(m_stage.Measure(m_session));
    m_session.Drag(S(240, 180), S(330, 250));
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("count Shape")).toInt() >= 4; }))
        << "four drags did not make four shapes";
    m_session.Shot(QStringLiteral("1-shapes"));
}

// The rectangle selected, moved and resized by its handle on the stage: the Properties panel follows,
// and a new fill colour chosen there keeps the new size.
void FirstMovieOracle::ResizeAndRecolour()
{
    m_session.Key(QStringLiteral("v"));
    m_session.Click(S(110, 90));
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Value(QStringLiteral("X size:")) != u"none"; }))
        << "selecting the rectangle showed no shape page";
    const double dBefore = m_session.Value(QStringLiteral("X size:")).toDouble();
    // The move starts away from the click, or the press would make a double click of the two.
    m_session.Drag(S(80, 70), S(100, 70));
    m_session.Drag(S(200, 140), S(240, 160)); // the bottom-right handle, after the move
    ASSERT_TRUE(m_session.WaitFor(
        [&] { return m_session.Value(QStringLiteral("X size:")).toDouble() > dBefore + 30; }))
        << "the panel kept the size from before the resize";
    const QString strResized = m_session.Value(QStringLiteral("X size:"));

    ASSERT_NO_FATAL_FAILURE(ChooseColour(QStringLiteral("Line color:"), strResized));
}

// A colour chosen in the colour menu of a button of the Properties panel: the menu drops down beside the
// button, and the change keeps the shape's size.
void FirstMovieOracle::ChooseColour(const QString& strButton, const QString& strSize)
{
    const QRect rcButton = m_session.Find(strButton);
    ASSERT_FALSE(rcButton.isEmpty()) << "no colour button " << strButton.toStdString();
    m_session.Click(rcButton.center());
    // The menu's hex box ("#") stands at its top; the palette below it.
    const QRect rcHex = m_session.Find(QStringLiteral("#"));
    ASSERT_FALSE(rcHex.isEmpty()) << "the colour menu did not open";
    EXPECT_LT((rcHex.center() - rcButton.center()).manhattanLength(), 400)
        << "the colour menu opened far from its button";
    // The picture shows the open menu: its hex box is drawn, not a rectangle of one colour.
    const QImage shot(m_session.Shot(QStringLiteral("2-colour-menu")));
    EXPECT_GT(ColoursIn(shot, rcHex), 1) << "the screen picture does not show the colour menu";
    m_session.Click(rcHex.topLeft() + QPoint(-20, 100));
    EXPECT_TRUE(m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("find #")) == u"none"; }))
        << "a palette cell did not choose a colour";
    EXPECT_TRUE(m_session.WaitForValue(QStringLiteral("X size:"), strSize))
        << "the new colour put the old size back";
}

// The text tool: a click places a text and everything typed is the text's, tool letters included.
void FirstMovieOracle::TypeText()
{
    m_session.Key(QStringLiteral("t"));
    m_session.Click(S(40, 290));
    m_session.Type(kFirstLine);
    m_session.Key(QStringLiteral("Return"));
    m_session.Type(kToolLetters);
    ASSERT_TRUE(OutlineShows(kTextLabel)) << "the outline does not show the typed text";
    m_session.Shot(QStringLiteral("3-text"));
    m_session.Click(S(500, 380)); // beside the text: editing ends
    m_session.Key(QStringLiteral("v"));
}
} // namespace

TEST_F(FirstMovieOracle, ADesignersFirstMovieThroughTheRealWindow)
{
    ASSERT_NO_FATAL_FAILURE(DrawShapes());
    ASSERT_NO_FATAL_FAILURE(ResizeAndRecolour());
    // An effect from the Insert menu on the selected rectangle.
    m_session.Click(S(110, 90));
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Insert"), QStringLiteral("Effect"),
                                     QStringLiteral("Fade"), QStringLiteral("Fade In")}));
    ASSERT_NO_FATAL_FAILURE(TypeText());

    // Undo takes the text back, redo brings it again.
    m_session.Key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(OutlineShows(kTextLabel, false)) << "undo kept the text";
    m_session.Key(QStringLiteral("ctrl+y"));
    EXPECT_TRUE(OutlineShows(kTextLabel)) << "redo did not bring the text back";

    // A frame script typed into the Script panel, the scene selected by a click on the empty stage.
    m_session.Click(S(480, 20)); // not where the last click was: the two would make a double click
    ASSERT_TRUE(
        m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("find Use as background")) != u"none"; }))
        << "a click on the empty stage did not select the scene";
    ASSERT_NO_FATAL_FAILURE(TypeScript(kFrameScript));
    m_session.Shot(QStringLiteral("4-script"));

    // Saved, closed, opened again, exported.
    const QString strMovie = Path("first.bzm");
    m_session.Key(QStringLiteral("ctrl+s"));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strMovie));
    ASSERT_TRUE(m_session.WaitForWindow(QStringLiteral("first - Brivo Zanth"))) << "the movie was not saved";
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("File"), QStringLiteral("Close")}));
    ASSERT_TRUE(OutlineShows(kTextLabel, false));
    m_session.Key(QStringLiteral("ctrl+o"));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strMovie));
    ASSERT_TRUE(m_session.WaitForWindow(QStringLiteral("first - Brivo Zanth")))
        << "the movie did not open again";
    EXPECT_TRUE(OutlineShows(kTextLabel)) << "the reopened movie shows no text";
    const QString strSwf = Path("first.swf");
    ASSERT_NO_FATAL_FAILURE(
        UseMenu({QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("SWF...")}));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strSwf));
    ASSERT_TRUE(m_session.WaitFor([&] { return QFileInfo(strSwf).size() > 0; })) << "no SWF was exported";

    // The saved movie holds what was drawn and typed.
    std::unique_ptr<CBrivoDoc> pDoc = CBrivoDoc::LoadDetachedDocument(strMovie);
    ASSERT_NE(pDoc, nullptr);
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(CountShapes(pScene), 4);
    EXPECT_EQ(CountEffects(pScene), 1) << "the Insert menu's Fade In reached no object";
    EXPECT_TRUE(pScene->GetScriptText().contains(QStringLiteral("trace(\"hi\")")))
        << pScene->GetScriptText().toStdString();
    CTextObj* pText = FindText(pScene);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetText(), kFirstLine + u'\r' + kToolLetters);

    // The finished movie on the screen, once the export's file dialog has gone.
    EXPECT_TRUE(
        m_session.WaitFor([&] { return !m_session.Ask(QStringLiteral("focus")).contains(u"fileNameEdit"); }));
    std::printf("the finished first movie: %s\n", qPrintable(m_session.Shot(QStringLiteral("9-finished"))));
    // The movie and its export stay beside the pictures (scripts/screenshot.sh shows the movie again).
    KeepBesidePictures({strMovie, strSwf});

    // The independent player draws the text where the stage showed it.
    QImage frame;
    ASSERT_NO_FATAL_FAILURE(RenderFirstFrame(strSwf, &frame));
    if (frame.isNull())
    {
        return;
    }
    const CDoubleRect box = pText->GetStageBounds(0, false, false);
    const QRect rcText(int(box.left / 20), int(box.top / 20), int(box.GetWidth() / 20),
                       int(box.GetHeight() / 20));
    EXPECT_GT(InkIn(frame, rcText), 100) << "the independent player drew no text where the movie has it";
}

namespace
{
// The button's script typed in the Script panel, and the guided statement's message.
const QString kButtonScript = QStringLiteral("on (release) { trace(\"pressed\"); }");
const QString kGuidedMessage = QStringLiteral("\"guided\"");

// Every object of the scene by its type name, in order.
QStringList TypesIn(CSceneObj* pScene)
{
    QStringList a;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        a << pScene->GetChildren().GetNext(pos)->GetTypeName();
    }
    return a;
}

QStringList NamesIn(CSceneObj* pScene)
{
    QStringList a;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        a << pScene->GetChildren().GetNext(pos)->GetName();
    }
    return a;
}

CSymbolObj* FindNamed(CSceneObj* pScene, const QString& strName)
{
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pScene->GetChildren().GetNext(pos));
        if (p && p->GetName() == strName)
        {
            return p;
        }
    }
    return nullptr;
}

template <class T>
T* FindChild(CSceneObj* pScene)
{
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = dynamic_cast<T*>(pScene->GetChildren().GetNext(pos)))
        {
            return p;
        }
    }
    return nullptr;
}
} // namespace

// The rest of a first movie in a second session: a polygon by its key, a button with its script, a
// guided statement, an effect from the timeline's menu changed in the Effect panel, a picture and a
// sound imported through the File menu, and the movie played on the stage with the Debug panel open.
TEST_F(FirstMovieOracle, ButtonsPicturesSoundsAndPlayThroughTheRealWindow)
{
    ASSERT_TRUE(m_stage.Measure(m_session)) << "the pointer position on the stage could not be read";
    // The polygon: clicks place its corners, a click on the first corner closes it.
    m_session.Click(S(500, 380));
    m_session.Key(QStringLiteral("p"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Pen Tool"))) << "the P key did not choose the polygon tool";
    for (const QPoint& pt : {S(40, 40), S(160, 50), S(100, 140), S(40, 40)})
    {
        m_session.Click(pt);
    }
    m_session.Key(QStringLiteral("Return"));
    ASSERT_TRUE(OutlineShows(QStringLiteral("Shape"))) << "the polygon tool drew nothing";
    m_session.Shot(QStringLiteral("5-polygon"));

    // An effect on the polygon from the timeline's Add Effect menu, made a fade out in the Effect panel.
    m_session.Key(QStringLiteral("v"));
    m_session.Click(S(100, 60));
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Value(QStringLiteral("X size:")) != u"none"; }))
        << "a click on the polygon did not select it";
    ASSERT_NO_FATAL_FAILURE(
        UseMenu({QStringLiteral("Add Effect"), QStringLiteral("Fade"), QStringLiteral("Fade In")}));
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Effect")}));
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Fade out")}));
    m_session.Shot(QStringLiteral("6-effect"));

    // A button, its script typed in the Script panel.
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Insert"), QStringLiteral("Button")}));
    ASSERT_TRUE(OutlineShows(QStringLiteral("Button"))) << "Insert > Button made no button";
    ASSERT_NO_FATAL_FAILURE(TypeScript(kButtonScript));
    m_session.Shot(QStringLiteral("7-button-script"));

    // A guided statement on the scene: Add Script > Trace, its page filled in and applied with Enter. The
    // Script panel is a tab beside the stage: the Layout tab brings the stage back for the click on it,
    // the Script tab the panel again.
    m_session.ClickOn(QStringLiteral("Layout"));
    ASSERT_TRUE(
        m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("find ScriptEditCtrl")) == u"none"; }))
        << "the Layout tab did not bring the stage forward";
    m_session.Click(S(500, 380));
    ASSERT_TRUE(
        m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("find Use as background")) != u"none"; }))
        << "a click on the empty stage did not select the scene";
    m_session.ClickOn(QStringLiteral("Script"));
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("find AddButton")) != u"none"; }))
        << "the Script tab did not bring the Script panel forward";
    // The Script panel's own Add Script button (the Timeline has one of that name too).
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("AddButton"), QStringLiteral("Trace")}));
    // The Script panel shows the statement's page in its assistant mode.
    if (!m_session.Ask(QStringLiteral("state Script Assistant")).contains(u"checked"))
    {
        m_session.ClickOn(QStringLiteral("Script Assistant"));
    }
    const QRect rcPrompt = m_session.Find(QStringLiteral("Message to Trace to Debug Panel:"));
    ASSERT_FALSE(rcPrompt.isEmpty()) << "the Trace statement's page did not open";
    m_session.Click(QPoint(rcPrompt.right() + 40, rcPrompt.center().y())); // its box, beside the prompt
    m_session.Key(QStringLiteral("ctrl+a"));
    m_session.Type(kGuidedMessage);
    m_session.Key(QStringLiteral("Return"));
    m_session.Shot(QStringLiteral("8-guided-statement"));

    // A picture and a sound through the File menu.
    const QString strPicture = Path("picture.png"), strSound = Path("sound.wav");
    ASSERT_NO_FATAL_FAILURE(MakePictureAndSound(strPicture, strSound));
    ASSERT_NO_FATAL_FAILURE(
        UseMenu({QStringLiteral("File"), QStringLiteral("Import To Stage"), QStringLiteral("Image...")}));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strPicture));
    ASSERT_TRUE(OutlineShows(QStringLiteral("picture.png"))) << "the imported picture is not in the movie";
    m_session.Shot(QStringLiteral("9-picture"));
    ASSERT_NO_FATAL_FAILURE(
        UseMenu({QStringLiteral("File"), QStringLiteral("Import To Stage"), QStringLiteral("Sound...")}));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strSound));
    ASSERT_TRUE(OutlineShows(QStringLiteral("sound.wav"))) << "the imported sound is not in the movie";
    m_session.Shot(QStringLiteral("10-sound"));

    // Played on the stage with the Debug panel open: the guided statement's trace shows, no error line.
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Window"), QStringLiteral("Debug")}));
    ASSERT_FALSE(m_session.Find(QStringLiteral("DebugOutput")).isEmpty()) << "the Debug panel did not open";
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Control"), QStringLiteral("Play Movie")}));
    EXPECT_TRUE(
        m_session.WaitFor([&] { return m_session.Value(QStringLiteral("DebugOutput")).contains(u"guided"); }))
        << "playing showed no trace: " << m_session.Value(QStringLiteral("DebugOutput")).toStdString();
    m_session.Shot(QStringLiteral("11-played"));
    // Without the Flash player's files in the scratch home the movie plays in the program's own player,
    // after a notice that says so; closing it leaves the page about the player unopened.
    if (m_session.Ask(QStringLiteral("windows")).contains(u"Flash Player Not Installed"))
    {
        m_session.Key(QStringLiteral("Escape"));
        EXPECT_TRUE(m_session.WaitFor(
            [&]
            { return !m_session.Ask(QStringLiteral("windows")).contains(u"Flash Player Not Installed"); }));
    }
    const QString strDebug = m_session.Value(QStringLiteral("DebugOutput"));
    EXPECT_FALSE(strDebug.contains(u"rror", Qt::CaseInsensitive)) << strDebug.toStdString();
    ASSERT_NO_FATAL_FAILURE(UseMenu({QStringLiteral("Control"), QStringLiteral("Stop")}));

    // Saved and exported; the saved movie holds each step, the independent player runs its script.
    const QString strMovie = Path("second.bzm"), strSwf = Path("second.swf");
    m_session.Key(QStringLiteral("ctrl+s"));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strMovie));
    ASSERT_TRUE(m_session.WaitForWindow(QStringLiteral("second - Brivo Zanth"))) << "the movie was not saved";
    ASSERT_NO_FATAL_FAILURE(
        UseMenu({QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("SWF...")}));
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(strSwf));
    ASSERT_TRUE(m_session.WaitFor([&] { return QFileInfo(strSwf).size() > 0; })) << "no SWF was exported";
    m_session.Shot(QStringLiteral("12-second-movie"));
    KeepBesidePictures({strMovie, strSwf});

    std::unique_ptr<CBrivoDoc> pDoc = CBrivoDoc::LoadDetachedDocument(strMovie);
    ASSERT_NE(pDoc, nullptr);
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(pScene, nullptr);
    // The picture is a shape filled with it, the sound the scene's soundtrack.
    EXPECT_TRUE(TypesIn(pScene).contains(QStringLiteral("soundtrack")))
        << TypesIn(pScene).join(u',').toStdString();
    EXPECT_TRUE(NamesIn(pScene).contains(QStringLiteral("picture.png")))
        << NamesIn(pScene).join(u',').toStdString();
    CSymbolObj* pPicture = FindNamed(pScene, QStringLiteral("picture.png"));
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(TypesIn(pScene).count(QStringLiteral("shape")), 2) << "the polygon and the picture";
    EXPECT_TRUE(pScene->GetScriptText().contains(QStringLiteral("trace(\"guided\")")))
        << pScene->GetScriptText().toStdString();
    CButtonObj* pButton = FindChild<CButtonObj>(pScene);
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->GetScriptText().contains(QStringLiteral("trace(\"pressed\")")))
        << pButton->GetScriptText().toStdString();
    const CEffectFade* pFade = nullptr;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos && !pFade;)
    {
        if (CSymbolObj* p = AsSymbol(pScene->GetChildren().GetNext(pos));
            p && p->GetEffectList().GetChildCount())
        {
            pFade = dynamic_cast<const CEffectFade*>(p->GetEffectList().GetChildren().GetHead());
        }
    }
    ASSERT_NE(pFade, nullptr) << "the timeline's Fade In reached no object";
    EXPECT_TRUE(pFade->IsFadeOut()) << "the Effect panel's Fade out did not stay";

    // The independent player draws the imported picture where the movie has it (trace actions stay out
    // of an export unless its settings say otherwise, so the scripts were checked in the saved movie).
    QImage frame;
    ASSERT_NO_FATAL_FAILURE(RenderFirstFrame(strSwf, &frame));
    if (frame.isNull())
    {
        return;
    }
    const CDoubleRect box = pPicture->GetStageBounds(0, false, false);
    const QPoint centre(int((box.left + box.right) / 40), int((box.top + box.bottom) / 40));
    ASSERT_TRUE(frame.rect().contains(centre));
    EXPECT_EQ(frame.pixelColor(centre), QColor(200, 40, 40))
        << "the independent player did not draw the picture";
}
