#pragma once

#include <functional>
#include <memory>

#include <QImage>

#include "TestSupport.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/File.h"
#include "model/timeline/SceneObj.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"

// Shapes of the vector shape object tests: squares centred on their origin (as the drawing tools
// leave them), each with one fill kind, placed by their matrix.
namespace bztest_graphic
{
inline CColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    CColor c;
    c.SetRgba(r, g, b, a);
    return c;
}

inline CMatrix3 Placement(double tx, double ty, double s = 1.0)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, s, s, 0, 90);
    return m;
}

// A layer with a square of half side nHalf (twips) around the origin, filled with the fill given.
inline CShapeWithStyle* SquareLayer(int nHalf, CFillStyle* pFill)
{
    auto* pLayer = new CShapeWithStyle;
    const int nFill = pFill ? pLayer->GetFills().AddStyle(pFill, true) : 0;
    pLayer->AddRectangle(-nHalf, -nHalf, nHalf, nHalf, 0, nFill, 0);
    return pLayer;
}

// The gradient matrix that spreads the 32768-twip gradient square over a square of half side nHalf.
inline CMatrix3 GradientOver(int nHalf)
{
    CMatrix3 m;
    m.SetScales(2.0 * nHalf / 32768.0, 2.0 * nHalf / 32768.0);
    return m;
}

inline CFillGrad* TwoStopGradient(bool bRadial, CColor from, CColor to, int nHalf)
{
    const CColor aColors[2] = {from, to};
    const uint8_t aRatios[2] = {0, 255};
    return new CFillGrad(nullptr, bRadial, aColors, aRatios, 2, GradientOver(nHalf));
}

// A 2 x 2 bitmap: red, green / blue, white.
inline std::unique_ptr<CBitsJPEG> SmallBitmap()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF0000);
    image.setPixel(1, 0, 0xFF00FF00);
    image.setPixel(0, 1, 0xFF0000FF);
    image.setPixel(1, 1, 0xFFFFFFFF);
    auto pBits = std::make_unique<CBitsJPEG>();
    pBits->SetImage(image);
    return pBits;
}

// A movie with one scene, for objects that ask their movie or their timeline containers.
struct SMovie
{
    CDocObj doc;
    CSceneObj* pScene = new CSceneObj(&doc);
    SMovie() { doc.AddChildTail(pScene); }
};

// A shape of one square layer; with a line style of the given dash list when one is given.
inline CGraphicObj* NewSquareShape(CBrivoObj* pParent, int nHalf, CFillStyle* pFill,
                                   const CMatrix3& placement, const std::vector<uint32_t>* pDashes = nullptr)
{
    auto* pShape = new CGraphicObj(pParent);
    CShapeWithStyle* pLayer = SquareLayer(nHalf, pFill);
    if (pDashes)
    {
        const int nLine = pLayer->GetLines().AddNewStyle(nullptr, 0xFF000000, 60);
        pLayer->GetLines().GetAt(nLine - 1)->m_aDashPattern = *pDashes;
        pLayer->ReplaceStyles(-1, nLine, -1, -1, -1, -1, false);
    }
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    pShape->SetLocalMatrix(placement);
    if (pParent)
    {
        pParent->AddChildTail(pShape);
    }
    return pShape;
}

inline bztest::Bytes Write(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
    return file.GetBytes();
}

// A loaded node takes a new key (keys are unique while the original lives); for a byte-exact second
// write the loaded tree takes the original's keys.
inline void AdoptKeys(const CBrivoObj& from, CBrivoObj& to)
{
    to.SetKey(uint32_t(from.GetKey()), uint32_t(from.GetKey() >> 32));
    const auto* pFromSymbol = DynamicDowncast<CSymbolObj>(&from);
    auto* pToSymbol = DynamicDowncast<CSymbolObj>(&to);
    if (pFromSymbol && pToSymbol)
    {
        AdoptKeys(pFromSymbol->GetEffectList(), pToSymbol->GetEffectList());
        AdoptKeys(pFromSymbol->GetEventList(), pToSymbol->GetEventList());
    }
    POSITION a = from.GetChildren().GetHeadPosition();
    POSITION b = to.GetChildren().GetHeadPosition();
    while (a && b)
    {
        AdoptKeys(*from.GetChildren().GetNext(a), *to.GetChildren().GetNext(b));
    }
}

template <typename T>
T* ReadBack(const bztest::Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return ar.ReadObjectOf<T>();
}
} // namespace bztest_graphic
