#include "SymbolSwfSupport.h"

#include <gtest/gtest.h>

#include "Oracle.h"
#include "document/DocObj.h"
#include "foundation/Color.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/EventObj.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "swf/writer/Swf.h"

bool CTestSquareObj::WriteDefinition(CSwf* pSwf, int, int)
{
    if (!pSwf)
    {
        return false;
    }
    if (HasCharacter())
    {
        return true;
    }
    CShapeCore shape;
    auto* pLayer = new CShapeWithStyle;
    shape.AddShapeWithStyle(pLayer);
    const CColor c(uint8_t(m_nArgb >> 16), uint8_t(m_nArgb >> 8), uint8_t(m_nArgb), uint8_t(m_nArgb >> 24));
    const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(nullptr, c), true);
    pLayer->AddRectangle(0, 0, 400, 400, 0, nFill, 0);
    SetCharacterId(pSwf->WriteCharacterTag(&shape, 0xFFFF, this, nullptr));
    return true;
}

namespace symswf
{
// A library sound of a quarter second at 11025 Hz, mono, written as PCM.
void AddLibrarySound(CBrivoDoc& app, const QString& strName)
{
    std::vector<int16_t> aSamples(2756);
    for (size_t i = 0; i < aSamples.size(); ++i)
    {
        aSamples[i] = int16_t((int(i) * 37) % 20000 - 10000);
    }
    auto* pItem = new CAudioObj;
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    pCore->SetMediaObj(pSource);
    pCore->m_nCompression = CMediaCore::COMPRESSION_PCM;
    pCore->m_nSampleIndex = 1;
    pCore->m_bMono = true;
    pItem->AttachMediaCore(pCore);
    pItem->SetNameRaw(strName);
    ASSERT_EQ(pItem, app.GetDocObj()->AddToLibrary(pItem, false));
}

CButtonObj* AddScriptedButton(CBrivoDoc& app, const QString& strScript)
{
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    auto* pButton = new CButtonObj;
    pScene->AddChildTail(pButton);
    pButton->CreateDefaultStates();
    AddSquare(pButton->GetStateChild(CButtonObj::STATE_UP), 0xFF888888, 0, 0);
    pButton->SetScriptText(strScript);
    return pButton;
}

CSceneObj* AddScene(CBrivoObj* pDoc, const QString& strName)
{
    auto* p = new CSceneObj;
    p->SetNameRaw(strName);
    pDoc->AddChildTail(p);
    return p;
}

CSpriteObj* AddClip(CBrivoObj* pParent, const QString& strName)
{
    auto* p = new CSpriteObj;
    p->SetNameRaw(strName);
    pParent->AddChildTail(p);
    return p;
}

CTestSquareObj* AddSquare(CBrivoObj* pParent, uint32_t nArgb, double x, double y)
{
    auto* p = new CTestSquareObj(nArgb);
    pParent->AddChildTail(p);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    p->SetLocalMatrix(m);
    return p;
}

CSceneObj* AddThreeFrameScene(CBrivoDoc& app, const QString& strName)
{
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSceneObj* pScene = AddScene(app.GetDocObj(), strName);
    AddSquare(pScene, 0xFF3366CC, 0, 0)->AddHideEffect(2, true);
    return pScene;
}

void AddFrameScript(CSymbolObj* pOwner, int nFrame, const QString& strStatements)
{
    auto* e = new CEventAtFrame(pOwner, nFrame);
    e->SetText(QStringLiteral("onFrame (%1) {\n%2\n}\n").arg(nFrame + 1).arg(strStatements));
    pOwner->AddEvent(e);
}

QByteArray ExportMovie(CBrivoDoc& app)
{
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
    CSwf swf(options);
    const QByteArray movie = swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
    bztest::KeepTestMovie(movie); // for the test that plays the movies of these tests in both players
    return movie;
}
} // namespace symswf
