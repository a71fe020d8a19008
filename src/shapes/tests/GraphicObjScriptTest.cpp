// What authoring scripts see of a vector shape, through its script wrapper: properties, the fill and
// stroke objects, contours and the shared method objects.
#include <memory>

#include <gtest/gtest.h>

#include "GraphicObjTestUtil.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "model/timeline/SceneObj.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeRecord.h"

using namespace bztest_graphic;

namespace
{
// A script's view of a shape: members and method calls through the wrapper.
class CScriptShape
{
public:
    explicit CScriptShape(CGraphicObj* pShape)
        : m_wrapper(pShape->GetScriptObject())
    {
    }

    CKVValue Get(const QString& strName) { return CKVValue(m_wrapper).GetMember(strName, false); }
    void Set(const QString& strName, const CKVValue& value)
    {
        CKVValue(m_wrapper).SetMember(strName, value, false);
    }
    CKVValue Call(const QString& strName, std::vector<CKVValue> aArgs = {})
    {
        CKVScope scope;
        scope.m_this = m_wrapper;
        return Get(strName).Call(&scope, aArgs);
    }

private:
    KVObjectHandle m_wrapper;
};

CKVValue Object(std::initializer_list<std::pair<const char16_t*, CKVValue>> members)
{
    CKVValue o(KVObjectHandle(new CKVObjectBase(CKVGlobal::GetInstance())));
    for (const auto& m : members)
    {
        o.SetMember(QString::fromUtf16(m.first), m.second, false);
    }
    return o;
}

CKVValue Array(std::initializer_list<CKVValue> values)
{
    CKVValue a(MakeKVArray());
    int i = 0;
    for (const CKVValue& v : values)
    {
        a.SetMember(QString::number(i++), v, false);
    }
    return a;
}

std::vector<int> EdgeFills(const CShapeWithStyle* pLayer, bool bSide1)
{
    std::vector<int> a;
    for (const CShapeRecord* p : pLayer->GetRecords())
    {
        if (const auto* e = dynamic_cast<const CEdge*>(p))
        {
            a.push_back(bSide1 ? e->GetFill1() : e->GetFill0());
        }
    }
    return a;
}

const CFillSolid* FirstSolid(CGraphicObj& shape)
{
    return dynamic_cast<const CFillSolid*>(shape.GetShapeCore().GetFirstLayer()->GetFills().GetAt(0));
}
} // namespace

TEST(CGraphicObjScript, FillsOfAShapeWithoutFillsAreAddedWhiteAndCoverTheEdges)
{
    std::unique_ptr<CGraphicObj> pShape(NewSquareShape(nullptr, 500, nullptr, CMatrix3()));
    CScriptShape s(pShape.get());
    CKVValue none = s.Call(u"getFill"_qs);
    EXPECT_EQ(none.GetMember(u"style"_qs, false).ToString(), u"noFill"_qs);
    QStringList names;
    none.GetPropertyNames(names);
    EXPECT_EQ(names, QStringList{u"style"_qs});

    s.Call(u"setFill"_qs, {Object({{u"style", CKVValue(u"SOLID"_qs)}})});
    const CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
    ASSERT_EQ(pLayer->GetFills().GetCount(), 1);
    EXPECT_EQ(FirstSolid(*pShape)->GetColor().GetArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(EdgeFills(pLayer, false), std::vector<int>(4, 1));

    // "noFill" without more arguments empties every fill list and clears both sides.
    s.Call(u"setFill"_qs, {Object({{u"style", CKVValue(u"noFill"_qs)}})});
    EXPECT_TRUE(pLayer->GetFills().IsEmpty());
    EXPECT_EQ(EdgeFills(pLayer, false), std::vector<int>(4, 0));
    EXPECT_EQ(EdgeFills(pLayer, true), std::vector<int>(4, 0));
}

TEST(CGraphicObjScript, AStyleChangeReplacesTheFillAndStopsAreTakenFromBothArrays)
{
    std::unique_ptr<CGraphicObj> pShape(
        NewSquareShape(nullptr, 500, new CFillSolid(nullptr, Rgba(1, 2, 3)), CMatrix3()));
    CScriptShape s(pShape.get());
    s.Call(u"setFill"_qs, {Object({{u"style", CKVValue(u"radialGradient"_qs)}}), CKVValue(0), CKVValue(0)});
    const auto* pGrad =
        dynamic_cast<const CFillGrad*>(pShape->GetShapeCore().GetFirstLayer()->GetFills().GetAt(0));
    ASSERT_TRUE(pGrad);
    EXPECT_TRUE(pGrad->IsRadialGradient());
    const CGradient* pGradient = pGrad->GetGradientHandle().Get();
    ASSERT_EQ(pGradient->GetCount(), 2);
    EXPECT_EQ(pGradient->GetRecord(0)->m_color.GetArgb(), 0xFF000000u);
    EXPECT_EQ(pGradient->GetRecord(1)->m_color.GetArgb(), 0xFFFFFFFFu);
    // Fitted: the gradient square covers the 1000-twip shape, which scripts read as scale 1.
    CKVValue fill = s.Call(u"getFill"_qs, {CKVValue(0), CKVValue(0)});
    EXPECT_EQ(fill.GetMember(u"style"_qs, false).ToString(), u"radialGradient"_qs);
    CKVValue matrix = fill.GetMember(u"matrix"_qs, false);
    EXPECT_NEAR(matrix.GetMember(u"a"_qs, false).ToNumber(), 1.0, 1e-9);
    EXPECT_NEAR(matrix.GetMember(u"tx"_qs, false).ToNumber(), 0.0, 1e-9);

    s.Call(u"setFill"_qs,
           {Object({{u"colorArray", Array({CKVValue(int(0xFFFF0000)), CKVValue(int(0xFF00FF00)), CKVValue(1),
                                           CKVValue(2), CKVValue(3)})},
                    {u"posArray", Array({CKVValue(10), CKVValue(300)})},
                    {u"matrix", Object({{u"tx", CKVValue(5)}})}})});
    pGradient = pGrad->GetGradientHandle().Get();
    ASSERT_EQ(pGradient->GetCount(), 2);
    EXPECT_EQ(pGradient->GetRecord(0)->m_nRatio, 10);
    EXPECT_EQ(pGradient->GetRecord(1)->m_nRatio, 44); // 300 keeps its low byte
    EXPECT_EQ((*pGrad->GetMatrix())(2, 0), 100.0);
}

TEST(CGraphicObjScript, StrokesTakeNamedOrCustomDashes)
{
    std::unique_ptr<CGraphicObj> pShape(NewSquareShape(nullptr, 500, nullptr, CMatrix3()));
    CScriptShape s(pShape.get());
    EXPECT_EQ(s.Call(u"getStroke"_qs).GetMember(u"style"_qs, false).ToString(), u"noStroke"_qs);
    s.Call(u"setStroke"_qs, {Object({{u"style", CKVValue(u"dashDot"_qs)}, {u"thickness", CKVValue(2.5)}})});
    const CLineStyle* pLine = pShape->GetShapeCore().GetFirstLayer()->GetLines().GetAt(0);
    ASSERT_TRUE(pLine);
    EXPECT_EQ(pLine->m_aDashPattern, (std::vector<uint32_t>{9, 6, 3, 6}));
    EXPECT_EQ(pLine->m_nWidth, 50);
    CKVValue stroke = s.Call(u"getStroke"_qs);
    EXPECT_EQ(stroke.GetMember(u"custom"_qs, false).ToString(),
              QString(9, u'-') + QString(6, u'.') + QString(3, u'-') + QString(6, u'.'));
    EXPECT_EQ(stroke.GetMember(u"style"_qs, false).ToString(), u"dashDot"_qs);
    EXPECT_EQ(stroke.GetMember(u"thickness"_qs, false).ToNumber(), 2.5);

    s.Call(u"setStroke"_qs, {Object({{u"custom", CKVValue(u"--  -"_qs)}})});
    pLine = pShape->GetShapeCore().GetFirstLayer()->GetLines().GetAt(0);
    EXPECT_EQ(pLine->m_aDashPattern, (std::vector<uint32_t>{2, 2, 1}));
    EXPECT_EQ(s.Call(u"getStroke"_qs).GetMember(u"style"_qs, false).ToString(), u"custom"_qs);

    s.Set(u"strokeColor"_qs, CKVValue(int(0xFF123456)));
    EXPECT_EQ(s.Get(u"strokeColor"_qs).ToInteger(), int(0xFF123456));
    s.Call(u"setStroke"_qs, {Object({{u"style", CKVValue(u"NOSTROKE"_qs)}})});
    EXPECT_EQ(pShape->GetShapeCore().GetFirstLayer()->GetLines().GetCount(), 0);
}

TEST(CGraphicObjScript, PropertiesOfAPlainShape)
{
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    CGraphicObj* pShape =
        NewSquareShape(pScene, 500, new CFillSolid(nullptr, Rgba(1, 2, 3)), Placement(100, 100));
    pShape->GetShapeCore().GetFirstLayer()->OffsetBy(-200, 100); // box centre (200, -100)
    pShape->MarkBoundsStale();
    CScriptShape s(pShape);
    EXPECT_EQ(s.Get(u"centerX"_qs).ToNumber(), 10.0);
    EXPECT_EQ(s.Get(u"originX"_qs).ToNumber(), -10.0);
    EXPECT_EQ(s.Get(u"centerY"_qs).ToNumber(), -5.0);
    EXPECT_TRUE(s.Get(u"autoshapeCount"_qs).IsUndefined());
    EXPECT_EQ(s.Get(u"autoshapeName"_qs).ToString(), QString());
    EXPECT_EQ(s.Get(u"contourCount"_qs).ToInteger(), 1);
    EXPECT_FALSE(s.Get(u"hasGradientFill"_qs).ToBoolean());
    EXPECT_EQ(s.Get(u"fillColor"_qs).ToInteger(), int(0xFF010203));

    // The top byte is the alpha: a colour written without one is fully transparent.
    s.Set(u"fillColor"_qs, CKVValue(0x00FF00));
    EXPECT_EQ(FirstSolid(*pShape)->GetColor().GetArgb(), 0x0000FF00u);

    movie.doc.SetModified(false);
    s.Set(u"shapeQuality"_qs, CKVValue(100));
    EXPECT_FALSE(movie.doc.IsModified());
    s.Set(u"shapeQuality"_qs, CKVValue(80));
    EXPECT_EQ(pShape->GetShapeQuality(), 80.0);
    EXPECT_TRUE(movie.doc.IsModified());
    s.Set(u"fillOverlaps"_qs, CKVValue(true));
    EXPECT_TRUE(pShape->GetShapeCore().GetFillOverlaps());
}

TEST(CGraphicObjScript, ContoursAndMethodObjects)
{
    std::unique_ptr<CGraphicObj> pShape(
        NewSquareShape(nullptr, 500, new CFillSolid(nullptr, Rgba(1, 2, 3)), CMatrix3()));
    CScriptShape s(pShape.get());
    // One function object per method name, shared by every shape.
    std::unique_ptr<CGraphicObj> pOther(NewSquareShape(nullptr, 10, nullptr, CMatrix3()));
    EXPECT_EQ(s.Get(u"getShape"_qs).GetObjectPointer(),
              CScriptShape(pOther.get()).Get(u"getShape"_qs).GetObjectPointer());

    CKVValue contours = s.Call(u"getContours"_qs);
    EXPECT_EQ(contours.GetMember(u"length"_qs, false).ToInteger(), 1);
    EXPECT_TRUE(s.Call(u"getContour"_qs, {CKVValue(3)}).IsNull());
    s.Call(u"setContours"_qs,
           {Array({contours.GetMember(u"0"_qs, false), contours.GetMember(u"0"_qs, false)})});
    EXPECT_EQ(pShape->GetShapeCore().GetLayers().size(), 2u);
    EXPECT_EQ(pShape->GetShapeCore().GetLayers().back()->GetCount(), 5);
    CKVValue shape = s.Call(u"getShape"_qs);
    EXPECT_EQ(shape.GetMember(u"length"_qs, false).ToInteger(), 2);
    CKVValue first = shape.GetMember(u"0"_qs, false);
    EXPECT_EQ(first.GetMember(u"fills"_qs, false).GetMember(u"length"_qs, false).ToInteger(), 1);
    EXPECT_TRUE(first.GetMember(u"strokes"_qs, false).IsUndefined());
    EXPECT_TRUE(s.Call(u"fillCount"_qs, {CKVValue(7)}).IsUndefined());
    EXPECT_EQ(s.Call(u"fillCount"_qs, {CKVValue(0)}).ToInteger(), 1);
}

TEST(CGraphicObjScript, AutoShapeHandlesAndSizeInPixels)
{
    std::unique_ptr<CGraphicObj> pShape(new CGraphicObj);
    auto* pLayer = new CShapeWithStyle;
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, Rgba(0, 128, 255)), true);
    GetAutoShaper(4)->InitParameters(*pLayer, CDoubleRect(0.0, 0.0, 4000.0, 3000.0)); // a star
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    pShape->GetShapeCore().SetAutoShapeKind(4);
    CScriptShape s(pShape.get());
    EXPECT_FALSE(s.Get(u"autoshapeName"_qs).ToString().isEmpty());
    EXPECT_FALSE(s.Get(u"autoshapeCount"_qs).IsUndefined());
    EXPECT_EQ(s.Get(u"autoshapeWidth"_qs).ToNumber(), 200.0);
    EXPECT_EQ(s.Get(u"autoshapeHeight"_qs).ToNumber(), 150.0);

    // The handles after the two corners, relative to the box centre.
    CKVValue points = s.Call(u"getAutoshapePoints"_qs);
    const int n = points.GetMember(u"length"_qs, false).ToInteger();
    ASSERT_EQ(n, pLayer->GetCount() - 2);
    CKVValue first = points.GetMember(u"0"_qs, false);
    const double x = first.GetMember(u"x"_qs, false).ToNumber();
    const double y = first.GetMember(u"y"_qs, false).ToNumber();
    const CDoublePoint stored = (*std::next(pLayer->GetRecords().begin(), 2))->GetPointInShape(0);
    EXPECT_DOUBLE_EQ(x, RoundToInt(stored.x - 2000) / 20.0);
    EXPECT_DOUBLE_EQ(y, RoundToInt(stored.y - 1500) / 20.0);
    first.SetMember(u"x"_qs, CKVValue(x + 1), false);
    s.Call(u"setAutoshapePoints"_qs, {points});
    EXPECT_DOUBLE_EQ(
        s.Call(u"getAutoshapePoints"_qs).GetMember(u"0"_qs, false).GetMember(u"x"_qs, false).ToNumber(),
        x + 1);

    // A new width scales the handles about the reference point.
    s.Set(u"autoshapeWidth"_qs, CKVValue(100));
    EXPECT_EQ(s.Get(u"autoshapeWidth"_qs).ToNumber(), 100.0);
    EXPECT_EQ(s.Get(u"autoshapeHeight"_qs).ToNumber(), 150.0);
}
