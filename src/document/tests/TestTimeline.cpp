#include "TestTimeline.h"

#include "foundation/Color.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "swf/writer/Swf.h"

bool CTestTimeline::WriteFrames(CSwf& swf, CBrivoObj*, int nFrame, int nFirstDepth, int nSceneCount,
                                bool bStopAtEnd, int, int)
{
    m_aCalls.push_back({nFrame, nFirstDepth, nSceneCount, bStopAtEnd});
    if (nFrame == m_nStart || nFrame < 0)
    {
        m_nFirstDepth = nFirstDepth;
        CShapeCore shape;
        auto* pLayer = new CShapeWithStyle;
        shape.AddShapeWithStyle(pLayer);
        const int nFill =
            pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(0x33, 0x66, 0xCC, 255)), true);
        pLayer->AddRectangle(200, 200, 1200, 1200, 0, nFill, 0);
        const uint16_t nId = swf.WriteCharacterTag(&shape, 0xFFFF, nullptr, nullptr);
        swf.WritePlaceObject2(nId, nullptr, nullptr, uint16_t(nFirstDepth), false, GetName(), 0, 0);
    }
    if (m_bTrace)
    {
        swf.BeginDeferredSegment();
        swf.PushTraceDestination();
        swf.PushString(GetName() + u' ' + QString::number(nFrame));
        swf.EmitTraceCall();
        if (bStopAtEnd && nFrame == m_nStart + m_nFrames - 1)
        {
            swf.EmitStop();
        }
        swf.RestoreSegment();
    }
    return true;
}

void CTestTimeline::WriteRemoveAll(CSwf& swf)
{
    ++m_nRemoveAllCount;
    swf.WriteRemoveObject2(uint32_t(m_nFirstDepth));
}
