// makeexamples: writes the sample movies of examples/ from the model code, so that they can be made
// again whenever the movie records change.
//   makeexamples OUTDIR     writes every sample into OUTDIR (which must exist)
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
struct SExample
{
    const char* pszFile;
    const char* pszAbout;
    std::function<void(CMovieSettings&)> setUp;
};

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
     }},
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
     }},
    {"physics.bzm", "SWF 6 with the physics support clip, 640 x 480 at 30 fps on dark grey, compressed",
     [](CMovieSettings& s)
     {
         s.m_stageSize = CDoublePoint(640, 480);
         s.m_dFrameRate = 30;
         s.m_clrBackground = CColor(0x33, 0x33, 0x33, 255);
         s.m_nSwfVersion = 6;
         s.m_nCompressSwf = 1;
         s.m_nPhysicsProperties = 1;
     }},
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
        AddScenes(doc.GetDocObj());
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
