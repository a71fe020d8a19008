// makeexamples: writes the sample movies of examples/ from the model code, so that they can be made
// again whenever the movie records change.
//   makeexamples OUTDIR     writes every sample into OUTDIR (which must exist)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "effects/BlurEffect.h"
#include "effects/LetterEffects.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "effects/WholeObjectEffects.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/VideoObj.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "text/TextObj.h"

namespace
{
struct SExample
{
    const char* pszFile;
    const char* pszAbout;
    std::function<void(CMovieSettings&)> setUp;
    std::function<void(CDocObj*)> addContent;
};

void AddScenes(CDocObj* pDoc);
void AddEffectsScene(CDocObj* pDoc);
void AddContentScene(CDocObj* pDoc);
void AddMediaScene(CDocObj* pDoc);

// The movies hold stage, rate, background, SWF version, compression and the script support options
// that add the support clips of the main timeline; every one has the same two scenes (AddScenes).
const SExample kExamples[] = {
    {"hello.bzm", "SWF 7, 400 x 300 at 24 fps on light blue, compressed",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(400, 300);
         s.m_dFrameRate = 24;
         s.m_clrBackground = CColor(0xCC, 0xE5, 0xFF, 255);
         s.m_nSwfVersion = 7;
         s.m_nCompressSwf = 1;
     },
     nullptr},
    {"swf4-support.bzm", "SWF 4 with the mouse, math and rotation support clips, 550 x 400 at 12 fps",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(550, 400);
         s.m_dFrameRate = 12;
         s.m_clrBackground = CColor(255, 255, 255, 255);
         s.m_nSwfVersion = 4;
         s.m_nCompressSwf = 0;
         s.m_nGlobalMouseProperties = 1;
         s.m_nSharedMathLibrary = 1;
         s.m_nRotateShrinkFix = 1;
     },
     nullptr},
    {"physics.bzm", "SWF 6 with the physics support clip, 640 x 480 at 30 fps on dark grey, compressed",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(640, 480);
         s.m_dFrameRate = 30;
         s.m_clrBackground = CColor(0x33, 0x33, 0x33, 255);
         s.m_nSwfVersion = 6;
         s.m_nCompressSwf = 1;
         s.m_nPhysicsProperties = 1;
     },
     nullptr},
    {"effects.bzm",
     "SWF 6, 550 x 400 at 12 fps: every whole-object effect on a shape, a tone played by a Play effect and "
     "every letter effect on a text; the soundtrack ADPCM at 11025 Hz mono",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(550, 400);
         s.m_dFrameRate = 12;
         s.m_clrBackground = CColor(255, 255, 255, 255);
         s.m_nSwfVersion = 6;
         s.m_nCompressSwf = 1;
         s.m_nSoundCompression = CMediaCore::COMPRESSION_ADPCM;
         s.m_nSoundSampleRate = 2;
         s.m_nSoundChannels = 1;
     },
     &AddEffectsScene},
    {"content.bzm",
     "SWF 7, 400 x 300 at 12 fps: an input and a dynamic text field, a JPEG picture and a PNG picture with "
     "alpha over a shape, and an AS2 class the frame script uses",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(400, 300);
         s.m_dFrameRate = 12;
         s.m_clrBackground = CColor(255, 255, 255, 255);
         s.m_nSwfVersion = 7;
         s.m_nCompressSwf = 1;
     },
     &AddContentScene},
    {"media.bzm",
     "SWF 7, 320 x 240 at 12 fps: an embedded video, a tone as the streaming soundtrack, a chime played as "
     "an event sound in frame 1 and by a button when it is pressed",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(320, 240);
         s.m_dFrameRate = 12;
         s.m_clrBackground = CColor(0xF0, 0xF0, 0xF0, 255);
         s.m_nSwfVersion = 7;
         s.m_nCompressSwf = 1;
         s.m_nSoundCompression = CMediaCore::COMPRESSION_ADPCM;
     },
     &AddMediaScene},
};
QString FrameScript(const QString& strTrace)
{
    return QStringLiteral("onFrame (1) {\n    trace(\"%1\");\n}\n").arg(strTrace);
}

template <typename T>
T* AddNamed(CBrivoObj* pParent, const QString& strName)
{
    auto* p = new T;
    p->SetNameRaw(strName);
    pParent->AddChildTail(p);
    return p;
}

// Two scenes: "Intro" (labelled) with a rectangle and a group holding a movie clip with an oval, each
// with a frame script; "Menu" with a button of its own Up and Over states (a rounded-off Up state:
// an oval) and a frame script. Shapes take the drawing tools' default styles. Coordinates in twips.
void AddScenes(CDocObj* pDoc)
{
    pDoc->EditSettings().m_nIncludeTracing = 1;
    auto* pIntro = AddNamed<CSceneObj>(pDoc, QStringLiteral("Intro"));
    pIntro->SetLabelScene(true);
    pIntro->SetScriptText(FrameScript(QStringLiteral("Intro")));
    pIntro->AddRectangleShape(800, 800, 4000, 2800, false, false);
    auto* pGroup = AddNamed<CSymbolObj>(pIntro, QStringLiteral("Group"));
    auto* pClip = AddNamed<CSpriteObj>(pGroup, QStringLiteral("Spinner"));
    pClip->SetScriptText(FrameScript(QStringLiteral("Spinner")));
    pClip->AddOvalShape(-600, -600, 600, 600, false, false);
    // The group stands where the clip is shown; its content is centred on its origin, as grouping leaves it.
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(6000, 3000));
    pGroup->SetMatrix(at);
    auto* pMenu = AddNamed<CSceneObj>(pDoc, QStringLiteral("Menu"));
    pMenu->SetLabelScene(true);
    pMenu->SetScriptText(FrameScript(QStringLiteral("Menu")));
    auto* pButton = AddNamed<CButtonObj>(pMenu, QStringLiteral("Start"));
    pButton->CreateDefaultStates();
    pButton->SetAutoOverState(false);
    if (auto* pUp = dynamic_cast<CSymbolObj*>(pButton->GetChildren().GetHead()))
    {
        pUp->AddOvalShape(1000, 1000, 3000, 2000, false, false);
    }
    pDoc->SelectOnlyChild(pIntro); // the movie opens on its first scene
}

CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

template <typename T>
T* Attach(CSymbolObj* pObject, T* pEffect, int nStart, int nCount)
{
    pEffect->SetStartFrame(nStart);
    pEffect->SetFrameCount(nCount);
    pObject->AddEffect(pEffect);
    return pEffect;
}

// A sound of its own for the Play effect: 1.5 seconds of a 440 Hz tone at 11025 Hz, mono, that fades
// in and out over its first and last 0.1 second.
CAudioObj* AddTone(CBrivoObj* pScene)
{
    constexpr int kRate = 11025;
    constexpr int kFrames = kRate * 3 / 2;
    std::vector<int16_t> a(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        const double dEdge = std::min(1.0, std::min(i, kFrames - 1 - i) / (0.1 * kRate));
        a[size_t(i)] = int16_t(std::lround(6000 * dEdge * std::sin(2 * M_PI * 440 * i / kRate)));
    }
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(a.data(), kFrames, kRate, 1);
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(pSource);
    auto* pAudio = AddNamed<CAudioObj>(pScene, QStringLiteral("Tone"));
    pAudio->AttachMediaCore(pCore);
    return pAudio;
}

// One scene of 30 frames. Left column: a square for each whole-object effect (Fade, Zoom, Move,
// Place, Remove, Slide, Repeat Frames after a move, Blur); a tone played by a Play effect from frame 6. Right
// column: a text for each letter effect, all running over frames 0 to 19 and then standing still. Coordinates
// in twips.
void AddEffectsScene(CDocObj* pDoc)
{
    auto* pScene = AddNamed<CSceneObj>(pDoc, QStringLiteral("Effects"));
    auto square = [pScene](int nRow)
    {
        CSymbolObj* p = pScene->AddRectangleShape(-300, -300, 300, 300, false, false);
        p->SetLocalMatrix(At(800, 700 + 900 * nRow));
        return p;
    };
    CSymbolObj* p = square(0);
    Attach(p, new CEffectFade(false, &p->GetEffectList()), 0, 12);
    p = square(1);
    Attach(p, new CEffectZoom(false, &p->GetEffectList()), 0, 12);
    p = square(2);
    auto* pMove = Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 12);
    pMove->SetStartMatrix(At(800, 2500));
    pMove->SetEndMatrix(At(2400, 2500));
    p = square(3);
    auto* pPlace = Attach(p, new CEffectShow(&p->GetEffectList()), 6, 1);
    pPlace->SetStartMatrix(At(800, 3400));
    p = square(4);
    Attach(p, new CEffectHide(&p->GetEffectList()), 10, 1);
    p = square(5);
    Attach(p, new CEffectSlide(false, CEffectSlide::SIDE_LEFT, &p->GetEffectList()), 0, 12);
    p = square(6);
    auto* pThere = Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 6);
    pThere->SetStartMatrix(At(800, 6100));
    pThere->SetEndMatrix(At(1800, 6100));
    auto* pRepeat = Attach(p, new CEffectRepeatFrames(&p->GetEffectList()), 6, 6);
    pRepeat->SetRepeat(-6, 6, 2);
    pRepeat->RefreshTiming();
    p = square(7);
    auto* pBlur = Attach(p, new CEffectBlur(&p->GetEffectList()), 0, 12);
    pBlur->SetBlur(CEffectBlur::BLUR_STRETCH, 0, false, 3, 20);
    CAudioObj* pTone = AddTone(pScene);
    Attach(pTone, new CEffectSoundPlay(&pTone->GetEffectList()), 6, 1)->RefreshTiming(); // 18 frames

    const struct
    {
        const char* pszText;
        std::function<CEffectObj*(CBrivoObj*)> make;
    } aTexts[] = {
        {"Transform", [](CBrivoObj* o) { return new CEffectScaleLetter(o); }},
        {"3D Spin", [](CBrivoObj* o) { return new CEffect3dSpin(o); }},
        {"3D Wave", [](CBrivoObj* o) { return new CEffect3dWave(o); }},
        {"Vortex", [](CBrivoObj* o) { return new CEffectCartwheel(o); }},
        {"Explode", [](CBrivoObj* o) { return new CEffectExplode(o); }},
        {"Wave", [](CBrivoObj* o) { return new CEffectWave(o); }},
        {"Alternate", [](CBrivoObj* o) { return new CEffectAlternate(o); }},
        {"Squeeze", [](CBrivoObj* o) { return new CEffectSqueeze(o); }},
        {"Snake", [](CBrivoObj* o) { return new CEffectSnake(o); }},
        {"Typewriter", [](CBrivoObj* o) { return new CEffectTypewriter(o); }},
        {"Revert", [](CBrivoObj* o) { return new CEffectRevertText(o); }},
    };
    int nRow = 0;
    for (const auto& t : aTexts)
    {
        auto* pText = new CTextObj(QString::fromLatin1(t.pszText), nullptr);
        pText->SetNameRaw(QString());
        pScene->AddChildTail(pText);
        pText->SetLocalMatrix(At(4000, 500 + 680 * nRow++));
        CEffectObj* pEffect = t.make(&pText->GetEffectList());
        pEffect->SetStartFrame(0);
        if (auto* pTypewriter = dynamic_cast<CEffectTypewriter*>(pEffect))
        {
            pTypewriter->m_dFlashInterval = 1; // the typing fits the 20 frames of the others
            pTypewriter->m_nFlashesAtLineStart = pTypewriter->m_nFlashesAtLineEnd = 0;
            pTypewriter->SetFrameCount(11); // one frame before the first letter, one for each letter
        }
        else
        {
            pEffect->SetFrameCount(20);
        }
        pText->AddEffect(pEffect);
    }
    // Every object stands until frame 29.
    auto* pLast = square(8);
    Attach(pLast, new CEffectShow(&pLast->GetEffectList()), 29, 1)->SetStartMatrix(At(800, 7900));
    pDoc->SelectOnlyChild(pScene);
}
// A picture file written for the import: a JPEG of colour bands, or a PNG whose alpha fades from
// opaque to clear across it (its colour (0, 128, 128)).
QString WritePicture(const QDir& dir, bool bPng)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            image.setPixel(x, y,
                           bPng ? qRgba(0, 128, 128, 255 - x * 4) : qRgb(x * 4, 255 - y * 5, (x + y) * 2));
        }
    }
    const QString strPath = dir.filePath(bPng ? QStringLiteral("fade.png") : QStringLiteral("bands.jpg"));
    image.save(strPath, bPng ? "PNG" : "JPEG", 90);
    return strPath;
}

// A text of the movie at a place, of a kind (0 static, 1 dynamic, 2 input) in a box of a width (twips).
CTextObj* AddText(CSymbolObj* pScene, const QString& strText, int nType, double x, double y)
{
    auto* pText = new CTextObj(strText, nullptr);
    pScene->AddChildTail(pText);
    pText->m_nTextType = nType;
    pText->m_bFixedWidth = true;
    pText->m_nBoxWidth = 6000;
    pText->SetLocalMatrix(At(x, y));
    return pText;
}

// "Content": a dynamic and an input text field, an AS2 class the frame script uses, and two pictures
// imported from files (a JPEG, and a PNG with alpha over a rectangle so that its alpha shows).
void AddContentScene(CDocObj* pDoc)
{
    pDoc->EditSettings().m_nIncludeTracing = 1;
    auto* pScene = AddNamed<CSceneObj>(pDoc, QStringLiteral("Content"));
    // The class runs where players run initialisation actions; our own player leaves them out, so what the
    // class gives is traced, not shown.
    pScene->SetScriptText(QStringLiteral("class Greeter {\n"
                                         "    var name;\n"
                                         "    function Greeter(n) { name = n; }\n"
                                         "    function greet() { return \"Hello, \" + name; }\n"
                                         "}\n"
                                         "onFrame (1) {\n"
                                         "    var g = new Greeter(\"world\");\n"
                                         "    trace(g.greet());\n"
                                         "}\n"));
    AddText(pScene, QStringLiteral("Dynamic text"), 1, 3400, 600);
    AddText(pScene, QStringLiteral("Type here"), 2, 3400, 1800);
    pScene->AddRectangleShape(3600, 3000, 7600, 5600, false, false);
    pDoc->SelectOnlyChild(pScene);
    // A picture keeps the folder it was imported from, and so does the movie as its last import folder:
    // a folder of a fixed name, not a temporary one named anew each run, keeps the example the same file
    // every time it is made.
    const QDir dir(QDir::temp().filePath(QStringLiteral("brivo-zanth-examples")));
    dir.mkpath(QStringLiteral("."));
    int nResult = 0;
    for (const auto& [bPng, x] : {std::pair{false, 1600.0}, std::pair{true, 5600.0}})
    {
        if (CBrivoObj* pPicture = pDoc->InsertFile(IMPORT_IMAGE, WritePicture(dir, bPng), false, nResult))
        {
            if (auto* pSymbol = dynamic_cast<CSymbolObj*>(pPicture))
            {
                pSymbol->SetLocalMatrix(At(x, 4300));
            }
        }
    }
    QDir(dir).removeRecursively();
    pDoc->SelectOnlyChild(pScene);
}

// A video source of 24 pictures at 12 a second, 96 x 72: a gradient that moves, encoded as H.263.
CMediaObj* NewVideoSource()
{
    constexpr int kWidth = 96, kHeight = 72, kFrames = 24;
    FlvFrameEncoder encoder;
    auto* pSource = new CMediaObj;
    if (!encoder.Open(2, kWidth, kHeight, kFrames, -12, 1 / 12.0, 80, 0, 0, 0))
    {
        return pSource;
    }
    std::vector<uint8_t> aPixels(size_t(kWidth) * kHeight * 4, 0xFF);
    for (int f = 0; f < kFrames; ++f)
    {
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t* p = &aPixels[size_t(y * kWidth + x) * 4];
                p[0] = uint8_t(x * 2 + f * 8);
                p[1] = uint8_t(y * 3);
                p[2] = uint8_t(255 - x * 2);
            }
        }
        if (!encoder.EncodePicture(aPixels.data(), f % 12 == 0))
        {
            break;
        }
        auto* pTag = new CFLVTag(encoder.GetOutput().GetSize(), encoder.GetOutput().GetData());
        pTag->m_nFlags = uint8_t((f % 12 == 0 ? 0x10 : 0x20) | 2);
        pTag->m_dTime = f / 12.0;
        pSource->m_aVideoTags.push_back(pTag);
    }
    pSource->m_dVideoDuration = kFrames / 12.0;
    pSource->m_dFrameRate = 12;
    pSource->m_aVideoTypes.push_back(NewFlvVideoMediaType(kWidth, kHeight, 2));
    return pSource;
}

// A short chime in the library: 0.3 second of a 880 Hz tone at 11025 Hz.
void AddChime(CDocObj* pDoc)
{
    constexpr int kRate = 11025;
    constexpr int kFrames = kRate * 3 / 10;
    std::vector<int16_t> a(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        a[size_t(i)] =
            int16_t(std::lround(8000.0 * (kFrames - i) / kFrames * std::sin(2 * M_PI * 880 * i / kRate)));
    }
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(a.data(), kFrames, kRate, 1);
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(pSource);
    pCore->m_nCompression = CMediaCore::COMPRESSION_ADPCM;
    auto* pItem = new CAudioObj;
    pItem->AttachMediaCore(pCore);
    pItem->SetNameRaw(QStringLiteral("chime"));
    pDoc->AddToLibrary(pItem, false);
}

// "Media": an embedded video in the middle, a tone as the soundtrack, a chime in frame 1 and a button
// that plays the chime when it is pressed.
void AddMediaScene(CDocObj* pDoc)
{
    pDoc->EditSettings().m_nIncludeTracing = 1;
    AddChime(pDoc);
    auto* pScene = AddNamed<CSceneObj>(pDoc, QStringLiteral("Media"));
    pScene->SetScriptText(
        QStringLiteral("onFrame (1) {\n    playSound(\"chime\");\n    trace(\"media\");\n}\n"));
    auto* pVideo = AddNamed<CVideoObj>(pScene, QStringLiteral("Clip"));
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(NewVideoSource());
    pCore->m_nStreams = 2;
    pCore->m_nVideoCodec = 2;
    pVideo->AttachMediaCore(pCore);
    pVideo->SetLocalMatrix(At(2000, 1600));
    AddTone(pScene);
    auto* pButton = AddNamed<CButtonObj>(pScene, QStringLiteral("Chime"));
    pButton->CreateDefaultStates();
    if (auto* pUp = dynamic_cast<CSymbolObj*>(pButton->GetChildren().GetHead()))
    {
        pUp->AddOvalShape(4400, 3400, 5800, 4400, false, false);
    }
    pButton->SetScriptText(QStringLiteral("on (press) {\n    playSound(\"chime\");\n}\n"));
    pDoc->SelectOnlyChild(pScene);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList aArgs = QCoreApplication::arguments();
    if (aArgs.size() != 2 || !QDir(aArgs[1]).exists())
    {
        std::fprintf(stderr, "usage: makeexamples OUTDIR\n");
        return 2;
    }
    const QDir dir(aArgs[1]);
    for (const SExample& e : kExamples)
    {
        CBrivoDoc doc;
        e.setUp(doc.GetDocObj()->EditSettings());
        (e.addContent ? e.addContent : &AddScenes)(doc.GetDocObj());
        const QString strPath = dir.filePath(QLatin1String(e.pszFile));
        // The examples are made anew from this code: a save over the old file would leave a ".bzk"
        // backup of it in the folder.
        QFile::remove(strPath);
        QString strError;
        if (!doc.SaveDocument(strPath, &strError))
        {
            std::fprintf(stderr, "makeexamples: %s\n", strError.toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s: %s\n", e.pszFile, e.pszAbout);
    }
    return 0;
}
