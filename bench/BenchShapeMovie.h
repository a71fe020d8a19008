#pragma once

// The benchmark movie of 2,000 shape objects over 500 frames: object i is placed at frame i / 4 and
// then moves for five frames. Each object has a shape of its own (colour and size differ, so none is
// dropped as a repeat) made of a number of filled rectangles.
#include "foundation/Color.h"
#include "model/EffectObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "swf/writer/Swf.h"

namespace benchmovie
{
constexpr int kFrames = 500;
constexpr int kNewPerFrame = 4; // 2,000 objects in all
constexpr int kMoveFrames = 5;

// A leaf object with filled rectangles of its own, as a shape object writes it.
class CBenchShapeObj : public CSymbolObj
{
public:
    CBenchShapeObj(int i, int nRectangles)
    {
        auto* pLayer = new CShapeWithStyle;
        m_shape.AddShapeWithStyle(pLayer);
        const int nFill = pLayer->GetFills().AddStyle(
            new CFillSolid(nullptr, CColor(uint8_t(i * 37), uint8_t(i * 11), uint8_t(i), 255)), true);
        for (int r = 0; r < nRectangles; ++r)
        {
            pLayer->AddRectangle(7 * r, 5 * r, 200 + i % 400 + 7 * r, 100 + i % 300 + 5 * r, 0, nFill, 0);
        }
    }
    bool HasDrawableContent() override { return true; }
    bool WriteDefinition(CSwf* pSwf, int, int) override
    {
        if (pSwf && !HasCharacter())
        {
            SetCharacterId(pSwf->WriteCharacterTag(&m_shape, 0xFFFF, this, nullptr));
        }
        return pSwf != nullptr;
    }

private:
    CShapeCore m_shape;
};

inline CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// Object i is placed at frame i / 4 and moves over the five frames after; the movie of the other
// benchmarks has 2,000 objects, the growth benchmarks ask for other numbers.
inline void AddBenchObjects(CSceneObj* pScene, int nRectangles = 1, int nObjects = kFrames * kNewPerFrame)
{
    for (int i = 0; i < nObjects; ++i)
    {
        auto* p = new CBenchShapeObj(i, nRectangles);
        pScene->AddChildTail(p);
        const int nStart = i / kNewPerFrame;
        const CMatrix3 from = At(20.0 * (i % 500), 15.0 * (i / 10 % 300));
        p->AddPlaceEffect(nStart, from, CColorTransform(), true);
        auto* pMove = new CEffectTransform;
        pMove->SetStartFrame(nStart + 1);
        pMove->SetFrameCount(kMoveFrames);
        pMove->SetStartMatrix(from);
        pMove->SetEndMatrix(At(20.0 * (i % 500) + 13 * kMoveFrames, 15.0 * (i / 10 % 300) + 7 * kMoveFrames));
        p->AddEffect(pMove);
    }
}

} // namespace benchmovie
