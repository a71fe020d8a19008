// The vector shape object: its movie-file record (every schema), copies, quality and output
// precision, the character it writes, handle points, hit tests and point transforms.
#include "shapes/object/GraphicObj.h"

#include <memory>

#include <gtest/gtest.h>

#include "AnchorChecks.h"
#include "GraphicObjTestUtil.h"
#include "document/DocObj.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "images/BitsObj.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

using namespace bztest_graphic;
using bztest::Bytes;

namespace
{
// A shape of two layers with every fill kind and a dashed line.
std::unique_ptr<CGraphicObj> RichShape()
{
    const std::vector<uint32_t> dashes = {9, 6, 3, 6};
    std::unique_ptr<CGraphicObj> pShape(NewSquareShape(
        nullptr, 400, new CFillSolid(nullptr, Rgba(200, 20, 20)), Placement(3000, 2000), &dashes));
    CShapeWithStyle* pSecond =
        SquareLayer(300, TwoStopGradient(true, Rgba(0, 0, 255), Rgba(255, 255, 0), 300));
    pSecond->GetFills().AddStyle(TwoStopGradient(false, Rgba(0, 0, 0), Rgba(255, 255, 255), 300), true);
    const auto pBits = SmallBitmap();
    CMatrix3 bitmapMatrix;
    bitmapMatrix.SetScales(20, 20);
    pSecond->GetFills().AddStyle(new CFillBitmap(nullptr, false, pBits.get(), bitmapMatrix), true);
    pShape->GetShapeCore().AddShapeWithStyle(pSecond);
    pShape->SetName(u"rich"_qs);
    pShape->SetShapeQuality(60.0);
    pShape->GetShapeCore().SetFillOverlaps(true);
    return pShape;
}

// The rich shape with a contour of a quadratic edge in its first layer, with a geometry matrix that
// scales when bScaled.
std::unique_ptr<CGraphicObj> CurvedShape(bool bScaled)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    CShapeCore& core = pShape->GetShapeCore();
    CShapeWithStyle* pLayer = core.GetLayers().front();
    pLayer->AddMoveTo(-700, 50);
    pLayer->AddQuadraticEdge(QPoint(-100, 900), QPoint(-1300, 1500), 0, 1, 0, false);
    pLayer->AddEdge(QPoint(-700, 50), 0, 1, 0);
    if (bScaled)
    {
        CMatrix3 m;
        m.SetScales(2.0, 0.5);
        core.SetGeometryMatrix(m);
    }
    return pShape;
}

Bytes Store(const CGraphicObj& shape)
{
    return Write([&](CArchive& ar) { ar.WriteObject(&shape); });
}

// The record of a shape cut in three: the class record with the symbol record, the shape record (as
// written in that archive, whose object references count from its start), and the quality.
struct SRecordParts
{
    Bytes prefix, core;
};

SRecordParts SplitRecord(CGraphicObj& shape)
{
    const Bytes whole = Store(shape);
    const size_t nCore = Write([&](CArchive& ar) { shape.GetShapeCore().Serialize(ar); }).size();
    const size_t nPrefix = whole.size() - (1 + nCore + 8);
    return {Bytes(whole.begin(), whole.begin() + long(nPrefix)),
            Bytes(whole.begin() + long(nPrefix + 1), whole.end() - 8)};
}

void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}
} // namespace

// ---- Record ----

TEST(CGraphicObjRecord, RoundTripKeepsEveryFieldAndWritesTheSameBytes)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    const Bytes bytes = Store(*pShape);
    std::unique_ptr<CGraphicObj> pLoaded(ReadBack<CGraphicObj>(bytes));
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(pLoaded->GetShapeQuality(), 60.0);
    EXPECT_TRUE(pLoaded->GetShapeCore().GetFillOverlaps());
    EXPECT_EQ(pLoaded->GetName(), u"rich"_qs);
    EXPECT_EQ(pLoaded->GetLocalMatrix(), pShape->GetLocalMatrix());
    EXPECT_TRUE(pLoaded->HasSameShape(pShape.get()));
    EXPECT_TRUE(pLoaded->IsEqual(pShape.get()));
    EXPECT_EQ(pLoaded->GetShapeCore().GetOwnerObject(), pLoaded.get());
    AdoptKeys(*pShape, *pLoaded);
    EXPECT_TRUE(bztest::BytesEqual(bytes, Store(*pLoaded)));
}

TEST(CGraphicObjRecord, ReadsEveryOlderSchema)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    pShape->GetShapeCore().SetFillOverlaps(false);
    const auto [prefix, core] = SplitRecord(*pShape);
    {
        SCOPED_TRACE("schema 1: a character id and no shape");
        Bytes b = prefix;
        Append(b, bztest::Hex("01 2A 00"));
        std::unique_ptr<CGraphicObj> p(ReadBack<CGraphicObj>(b));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->GetShapeCore().GetLayers().empty());
        EXPECT_EQ(p->GetShapeCore().GetCharacterId(), 42);
        EXPECT_EQ(p->GetShapeQuality(), 100.0);
    }
    {
        SCOPED_TRACE("schema 3: the fill-overlaps flag after the shape, no quality");
        Bytes b = prefix;
        b.push_back(3);
        Append(b, core);
        Append(b, bztest::Hex("01 00 00 00"));
        std::unique_ptr<CGraphicObj> p(ReadBack<CGraphicObj>(b));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->GetShapeCore().GetFillOverlaps());
        EXPECT_EQ(p->GetShapeQuality(), 100.0);
        EXPECT_EQ(p->GetShapeCore().GetLayers().size(), 2u);
    }
    {
        SCOPED_TRACE("schema 6: quality, then the aspect lock for resizing");
        Bytes b = prefix;
        b.push_back(6);
        Append(b, core);
        Append(b, bztest::Hex("00 00 00 00 00 00 49 40 01 00 00 00")); // 50.0
        std::unique_ptr<CGraphicObj> p(ReadBack<CGraphicObj>(b));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetShapeQuality(), 50.0);
        EXPECT_EQ(p->GetAspectLock(1), 1);
        EXPECT_FALSE(p->GetShapeCore().GetFillOverlaps());
    }
}

TEST(CGraphicObjRecord, RefusesANewerSchemaAndATruncatedRecord)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    Bytes newer = SplitRecord(*pShape).prefix;
    newer.push_back(8);
    const Bytes whole = Store(*pShape);
    const Bytes cut(whole.begin(), whole.end() - 5);
    const Bytes* const apCases[] = {&newer, &cut};
    for (const Bytes* pBytes : apCases)
    {
        // The loader frees what a failed load leaves on the loading stack.
        const int nDepth = int(LoadingObjectStack().size());
        EXPECT_ANY_THROW(ReadBack<CGraphicObj>(*pBytes));
        DeleteFailedLoadObjects(nDepth);
        CBrivoObj::FlushPendingDeletes();
    }
}

TEST(CGraphicObjRecord, LoadingRecentresAShapeWhoseReferencePointIsTheOrigin)
{
    // The box is centred at (10.5, -3.5) twips, rounded to (11, -3); the records move by (-11, 3) and the
    // placement by the mapped (11, -3), so nothing moves on the stage.
    CGraphicObj shape;
    auto* pLayer = new CShapeWithStyle;
    pLayer->AddRectangle(-990, -1004, 1011, 997, 0, 0, 0); // centre (10.5, -3.5) rounds to (11, -3)
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, Rgba(1, 2, 3)), true);
    shape.GetShapeCore().AddShapeWithStyle(pLayer);
    shape.SetLocalMatrix(Placement(1000, 500, 2));
    const CDoubleRect before = shape.GetShapeCore().GetBounds(false, false, true);
    std::unique_ptr<CGraphicObj> p(ReadBack<CGraphicObj>(Store(shape)));
    ASSERT_TRUE(p);
    const CDoubleRect after = p->GetShapeCore().GetBounds(false, false, true);
    EXPECT_EQ(after.GetLeft(), before.GetLeft() - 11);
    EXPECT_EQ(after.GetTop(), before.GetTop() + 3);
    EXPECT_EQ(p->GetLocalMatrix().GetTranslation(), CDoublePoint(1022, 494));
    EXPECT_EQ(p->GetWorldMatrix(false).TransformPoint(CDoublePoint(after.GetLeft(), after.GetTop())),
              shape.GetWorldMatrix(false).TransformPoint(CDoublePoint(before.GetLeft(), before.GetTop())));
}

// ---- Copies ----

TEST(CGraphicObjCopy, CopiesAreEqualAndOwnTheirShape)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    CGraphicObj copy(nullptr, *pShape);
    EXPECT_TRUE(copy.IsEqual(pShape.get()));
    EXPECT_EQ(copy.GetShapeCore().GetOwnerObject(), &copy);
    EXPECT_NE(copy.GetShapeCore().GetLayers().front(), pShape->GetShapeCore().GetLayers().front());
    copy.SetShapeQuality(61.0);
    EXPECT_FALSE(copy.IsEqual(pShape.get()));
    CGraphicObj other;
    other.CopyFrom(*pShape, true);
    EXPECT_TRUE(other.IsEqual(pShape.get()));
    other.GetShapeCore().GetLayers().front()->OffsetBy(1, 0);
    EXPECT_FALSE(other.HasSameShape(pShape.get()));
    other.CopyFrom(other, true); // a copy from itself changes nothing
    EXPECT_EQ(other.GetShapeCore().GetLayers().size(), 2u);
    EXPECT_FALSE(other.HasSameShape(nullptr));
}

// A shape taken gives the object what a copy of it gives (quadratic edges made cubic, the bounds
// measured on the way equal to a fresh measure, under a geometry matrix or without), and the shape
// taken from is left without layers.
TEST(CGraphicObjCopy, TakingAShapeGivesWhatCopyingGives)
{
    for (const bool bScaled : {false, true})
    {
        SCOPED_TRACE(bScaled);
        std::unique_ptr<CGraphicObj> pCopySource = CurvedShape(bScaled);
        std::unique_ptr<CGraphicObj> pTakeSource = CurvedShape(bScaled);
        CGraphicObj copied, taken;
        copied.SetShape(&pCopySource->GetShapeCore());
        taken.TakeShape(pTakeSource->GetShapeCore());
        EXPECT_TRUE(taken.HasSameShape(&copied));
        EXPECT_TRUE(pTakeSource->GetShapeCore().GetLayers().empty());
        EXPECT_EQ(taken.GetShapeCore().GetOwnerObject(), &taken);
        const CShapeCore& core = taken.GetShapeCore();
        ASSERT_EQ(core.GetLayers().size(), 2u);
        for (CShapeWithStyle* pLayer : core.GetLayers())
        {
            EXPECT_EQ(pLayer->GetParent(), &core);
            for (const CShapeRecord* pRecord : pLayer->GetRecords())
            {
                EXPECT_FALSE(pRecord->IsQuadratic());
            }
            const CDoubleRect kept = pLayer->GetBounds();
            pLayer->InvalidateCaches();
            EXPECT_EQ(pLayer->GetBounds(), kept);
        }
        EXPECT_EQ(core.GetBounds(false, false, false), copied.GetShapeCore().GetBounds(false, false, false));
        // The bounds kept follow a change of the records.
        const CDoubleRect before = core.GetBounds(false, false, false);
        taken.GetShapeCore().OffsetBy(10, 0);
        EXPECT_EQ(core.GetBounds(false, false, false).left, before.left - (bScaled ? 20 : 10));
    }
}

// A shape read from a movie's shape tag is taken as it is copied, whether its edges are all straight
// (left as read until measured) or some are curved (made cubic as they are taken).
TEST(CGraphicObjCopy, AShapeReadFromAMovieIsTakenAsItIsCopied)
{
    for (const bool bCurved : {false, true})
    {
        SCOPED_TRACE(bCurved);
        CShapeCore shape(0);
        auto* pLayer = new CShapeWithStyle;
        shape.AddShapeWithStyle(pLayer);
        pLayer->GetFills().AddStyle(new CFillSolid(nullptr, Rgba(10, 200, 30)), true);
        pLayer->AddRectangle(-300, 100, 2000, 1000, 0, 1, 0);
        if (bCurved)
        {
            // The writer turns the ellipse's cubics into quadratic pieces.
            pLayer->AddEllipse(2400, -500, 3400, 1000, 0, 1, 0);
        }
        CSwf swf;
        shape.SetCharacterId(7);
        shape.WriteToSwf(swf);
        const std::vector<bztest_shapes::STag> tags = bztest_shapes::SplitTags(bztest_shapes::Written(swf));
        ASSERT_FALSE(tags.empty());
        const auto read = [&tags]
        {
            auto pRead = std::make_unique<CShapeCore>(tags.front().nCode);
            CSwfArchive ar(tags.front().body.data(), tags.front().body.size());
            EXPECT_TRUE(pRead->ReadFromSwf(ar));
            return pRead;
        };
        const std::unique_ptr<CShapeCore> pForCopy = read();
        const std::unique_ptr<CShapeCore> pForTake = read();
        EXPECT_EQ(pForTake->IsStraightAsRead(), !bCurved);
        CGraphicObj copied, taken;
        copied.SetShape(pForCopy.get());
        taken.TakeShape(*pForTake);
        EXPECT_TRUE(pForTake->GetLayers().empty());
        EXPECT_TRUE(taken.HasSameShape(&copied));
        EXPECT_EQ(taken.GetShapeCore().GetOwnerObject(), &taken);
        EXPECT_EQ(taken.GetShapeCore().GetBounds(false, false, false),
                  copied.GetShapeCore().GetBounds(false, false, false));
        int nCurves = 0;
        for (const CShapeWithStyle* pTaken : taken.GetShapeCore().GetLayers())
        {
            for (const CShapeRecord* pRecord : pTaken->GetRecords())
            {
                EXPECT_FALSE(pRecord->IsQuadratic());
                nCurves += pRecord->IsCubic() ? 1 : 0;
            }
        }
        EXPECT_EQ(nCurves > 0, bCurved);
    }
}

// Re-centring that measures without keeping the bounds moves the outline, the placement and the
// effects as re-centring does.
TEST(CGraphicObjCopy, RecentringWithoutKeepingBoundsGivesWhatRecentringGives)
{
    for (const bool bScaled : {false, true})
    {
        SCOPED_TRACE(bScaled);
        std::unique_ptr<CGraphicObj> pKept = CurvedShape(bScaled);
        std::unique_ptr<CGraphicObj> pUnkept = CurvedShape(bScaled);
        CMatrix3 placed;
        placed.SetScales(1.5, 0.75);
        placed.SetTranslation(CDoublePoint(333, -41));
        CMatrix3 later = placed;
        later.SetTranslation(CDoublePoint(1207, 96));
        for (CGraphicObj* p : {pKept.get(), pUnkept.get()})
        {
            p->SetLocalMatrix(placed);
            p->AddPlaceEffect(4, later, CColorTransform(), true);
        }
        const CShapeCore& core = pUnkept->GetShapeCore();
        EXPECT_EQ(core.MeasureBounds(true), core.GetBounds(false, false, true));
        pKept->Recenter();
        pUnkept->RecenterWithoutKeepingBounds();
        EXPECT_TRUE(pUnkept->IsEqual(pKept.get()));
        EXPECT_NE(pKept->GetLocalMatrix().GetTranslation(), placed.GetTranslation());
        const CEffectList& kept = pKept->GetEffectList();
        const CEffectList& unkept = pUnkept->GetEffectList();
        ASSERT_EQ(kept.GetChildren().GetCount(), unkept.GetChildren().GetCount());
        ASSERT_FALSE(kept.GetChildren().IsEmpty());
        EXPECT_EQ(kept.GetHeadItem()->GetEndMatrix(), unkept.GetHeadItem()->GetEndMatrix());
        EXPECT_EQ(kept.GetHeadItem()->GetStartMatrix(), unkept.GetHeadItem()->GetStartMatrix());
    }
}

// ---- Quality and output precision ----

TEST(CGraphicObjQuality, ReductionsOfContainersAndMovieMultiply)
{
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    movie.doc.EditSettings().m_dShapeQualityReduction = 50;
    auto* pSprite = new CSpriteObj(pScene, 0);
    pScene->AddChildTail(pSprite);
    pSprite->SetReduction(1, 20);
    CGraphicObj* pShape = NewSquareShape(pSprite, 100, nullptr, CMatrix3());
    EXPECT_DOUBLE_EQ(pShape->GetEffectiveQuality(), 40.0);
    pScene->SetReduction(1, 10);
    EXPECT_DOUBLE_EQ(pShape->GetEffectiveQuality(), 36.0);
    CGraphicObj loose;
    loose.SetShapeQuality(70);
    EXPECT_DOUBLE_EQ(loose.GetEffectiveQuality(), 70.0);
}

TEST(CGraphicObjQuality, AHugeShapeGetsTheMinimumDivisorEvenAtFullQuality)
{
    std::unique_ptr<CGraphicObj> pShape(
        NewSquareShape(nullptr, 35000, new CFillSolid(nullptr, Rgba(9, 9, 9)), CMatrix3()));
    CSwf swf;
    EXPECT_GE(pShape->GetOutputScaleDivisor(&swf), 2);
    std::unique_ptr<CGraphicObj> pSmall(
        NewSquareShape(nullptr, 500, new CFillSolid(nullptr, Rgba(9, 9, 9)), {}));
    EXPECT_EQ(pSmall->GetOutputScaleDivisor(&swf), 1);
    // A quality change forgets the chosen divisor.
    pShape->SetShapeQuality(50);
    EXPECT_EQ(pShape->GetCachedOutputScaleDivisor(), 0);
}

// ---- The character ----

TEST(CGraphicObjSwf, WritesItsShapeCharacterAndNothingWhenEmpty)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    pShape->GetShapeCore().SetFillOverlaps(false);
    CSwf swf;
    const uint16_t nId = pShape->WriteCharacter(&swf);
    EXPECT_NE(nId, 0);
    const auto tags = bztest_shapes::SplitTags(bztest_shapes::Written(swf));
    bool bFound = false;
    for (const auto& tag : tags)
    {
        if ((tag.nCode == 2 || tag.nCode == 22 || tag.nCode == 32) && tag.body.size() >= 2)
        {
            bFound = bFound || (tag.body[0] | (tag.body[1] << 8)) == nId;
        }
    }
    EXPECT_TRUE(bFound);
    EXPECT_EQ(pShape->GetLastOutputDivisor(), 1);

    CGraphicObj empty;
    CSwf swf2;
    EXPECT_EQ(empty.WriteCharacter(&swf2), 0);
    EXPECT_TRUE(bztest_shapes::Written(swf2).empty());
}

TEST(CGraphicObjSwf, AShapeSharedAtRunTimeWritesOnlyItsImport)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    pShape->SetLinkageImportForRS(true);
    pShape->SetLinkageURL(u"lib.swf"_qs);
    pShape->SetLinkageImportName(u"box"_qs);
    CSwf swf;
    swf.SetVersion(6);
    EXPECT_NE(pShape->WriteCharacter(&swf), 0);
    const auto tags = bztest_shapes::SplitTags(bztest_shapes::Written(swf));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].nCode, 57); // ImportAssets
}

// ---- Hit tests, point transforms, handles ----

TEST(CGraphicObjGeometry, HitTestsAndCornersFollowThePlacement)
{
    std::unique_ptr<CGraphicObj> pShape(
        NewSquareShape(nullptr, 1000, new CFillSolid(nullptr, Rgba(0, 0, 0)), Placement(5000, 3000, 2)));
    const struct
    {
        const char* pszName;
        CDoublePoint pt;
        bool bInside;
    } kCases[] = {
        {"centre", {5000, 3000}, true},           {"near right side", {6900, 3000}, true},
        {"past right side", {7100, 3000}, false}, {"above", {5000, 900}, false},
        {"near corner", {3100, 1100}, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(pShape->HitTestShape(c.pt), c.bInside);
    }
    CDoublePoint aCorners[4];
    pShape->GetOutlineCorners(aCorners);
    EXPECT_EQ(aCorners[0], CDoublePoint(3000, 1000));
    EXPECT_EQ(aCorners[2], CDoublePoint(7000, 5000));
    CShapeRecord* pRecord = nullptr;
    int nKind = 0;
    double t = 0;
    EXPECT_NE(pShape->FindRecordAt(CDoublePoint(7030, 3000), pRecord, nKind, t), nullptr);
    EXPECT_EQ(pShape->FindRecordAt(CDoublePoint(5000, 3000), pRecord, nKind, t), nullptr);
}

TEST(CGraphicObjGeometry, HandlePointsLiveInTheRecordsSpace)
{
    std::unique_ptr<CGraphicObj> pShape(NewSquareShape(nullptr, 1000, nullptr, Placement(100, 200, 2)));
    ASSERT_EQ(pShape->AddHandle(u"h"_qs, CDoublePoint(10, 20), 0, 0), 0);
    EXPECT_EQ(pShape->GetHandlePoint(0, true), CDoublePoint(120, 240));
    CMatrix3 geometry;
    geometry.SetScales(2, 4);
    pShape->GetShapeCore().SetGeometryMatrix(geometry);
    EXPECT_EQ(pShape->GetHandlePoint(0, false), CDoublePoint(20, 80));
    EXPECT_TRUE(pShape->SetHandlePoint(0, CDoublePoint(30.2, 80)));
    EXPECT_EQ(pShape->GetHandlePoint(0, false), CDoublePoint(30, 80));
    // The point it already has changes nothing, not even the last-changed handle.
    ASSERT_EQ(pShape->AddHandle(u"k"_qs, CDoublePoint(0, 0), 0, 0), 1);
    EXPECT_TRUE(pShape->SetHandlePoint(1, CDoublePoint(0, 0)));
    EXPECT_EQ(pShape->GetLastChangedHandle(), 0);
    EXPECT_FALSE(pShape->SetHandlePoint(2, CDoublePoint(0, 0)));
    EXPECT_TRUE(pShape->GetHandlePoint(2, false).IsUnset());
    // Folding the geometry matrix into the records keeps the handles in place.
    pShape->BakeGeometry();
    EXPECT_EQ(pShape->GetHandlePoint(0, false), CDoublePoint(30, 80));
}

TEST(CGraphicObjGeometry, OnlyAMoveAndThreeClosingEdgesMakeATriangle)
{
    CGraphicObj shape;
    auto* pLayer = new CShapeWithStyle;
    pLayer->AddMoveTo(0, 0);
    pLayer->AddEdge(QPoint(100, 0), 0, 0, 0);
    pLayer->AddEdge(QPoint(0, 100), 0, 0, 0);
    pLayer->AddEdge(QPoint(0, 0), 0, 0, 0);
    shape.GetShapeCore().AddShapeWithStyle(pLayer);
    CDoublePoint aCorners[3];
    ASSERT_TRUE(shape.GetTriangleCorners(aCorners));
    EXPECT_EQ(aCorners[1], CDoublePoint(100, 0));
    CGraphicObj square;
    square.GetShapeCore().AddShapeWithStyle(SquareLayer(100, nullptr));
    EXPECT_FALSE(square.IsSingleTriangle());
}

TEST(CGraphicObjNode, AnswersAsAShapeWithoutChildren)
{
    std::unique_ptr<CGraphicObj> pShape = RichShape();
    EXPECT_TRUE(pShape->IsShape());
    EXPECT_FALSE(pShape->CanShowChildren());
    pShape->SetExpanded(true);
    EXPECT_FALSE(pShape->IsExpanded());
    EXPECT_EQ(pShape->GetTypeName(), u"shape"_qs);
    EXPECT_EQ(pShape->GetImageIndex(), 3);
    EXPECT_EQ(pShape->GetStateIconIndex(), 651);
    EXPECT_EQ(pShape->GetInstanceName(), u"rich"_qs);
    EXPECT_TRUE(pShape->HasBitmapFill());
    EXPECT_TRUE(pShape->HasGradientFill());
    // The kind tests tell the class: gradients of today are plain CFillGrad, whatever their type.
    EXPECT_FALSE(pShape->HasLinearGradientFill());
    EXPECT_FALSE(pShape->HasRadialGradientFill());
    EXPECT_FALSE(pShape->NeedsSeparateHitArea());
    EXPECT_TRUE(CGraphicObj().NeedsSeparateHitArea());
}

// The reference point of a shape names a point of its box; choosing another anchor or a custom point
// leaves the shape's origin, and so the shape, where it is.
TEST(CGraphicObjNode, EachReferenceAnchorNamesAPointOfTheBoxAndMovesNothing)
{
    SMovie movie;
    CGraphicObj* pShape =
        NewSquareShape(movie.pScene, 400, new CFillSolid(nullptr, Rgba(1, 2, 3)), Placement(5000, 3000));
    bztest::ExpectAnchorsNameBoxPointsAndMoveNothing(*pShape);
}

// ---- Editing as a whole ----

TEST(CGraphicObjEditing, BreakingApartMakesAGroupOfOneShapePerLayer)
{
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    CGraphicObj* pShape =
        NewSquareShape(pScene, 400, new CFillSolid(nullptr, Rgba(200, 0, 0)), Placement(1000, 1000));
    pShape->SetName(u"three"_qs);
    auto* pBare = new CShapeWithStyle; // a layer without styles of its own
    pBare->AddRectangle(500, 500, 700, 700, 0, 0, 0);
    pShape->GetShapeCore().AddShapeWithStyle(pBare);
    CShapeWithStyle* pLast = SquareLayer(100, TwoStopGradient(false, Rgba(0, 0, 0), Rgba(9, 9, 9), 100));
    pLast->GetFills().AddStyle(new CFillSolid(nullptr, Rgba(1, 1, 1)), true); // unused by any edge
    pShape->GetShapeCore().AddShapeWithStyle(pLast);

    ASSERT_TRUE(pShape->BreakApartShapes(nullptr, nullptr));
    auto* pGroup = DynamicDowncast<CSymbolObj>(pScene->GetChildren().GetHead());
    ASSERT_TRUE(pGroup);
    EXPECT_FALSE(pGroup->IsShape());
    EXPECT_EQ(pGroup->GetName(), u"three"_qs);
    ASSERT_EQ(pGroup->GetChildCount(), 3);
    std::vector<CGraphicObj*> parts;
    for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
    {
        parts.push_back(DynamicDowncast<CGraphicObj>(pGroup->GetChildren().GetNext(pos)));
    }
    // The last layer comes first and keeps only the fill its edges use.
    ASSERT_TRUE(parts[0] && parts[1] && parts[2]);
    EXPECT_TRUE(parts[0]->HasGradientFill());
    EXPECT_EQ(parts[0]->GetShapeCore().GetFirstLayer()->GetFills().GetCount(), 1);
    EXPECT_FALSE(parts[1]->GetShapeCore().GetFirstLayer()->HasStyles());
    EXPECT_EQ(parts[2]->GetShapeCore().GetFirstLayer()->GetFills().GetCount(), 1);
    // Each part is recentred; the bare square stays where it was on the stage.
    const CDoubleRect rc = parts[1]->GetBounds(0, true, false);
    EXPECT_EQ(rc.GetCenter(), CDoublePoint(0, 0));
    EXPECT_EQ(parts[1]->GetWorldMatrix(false).TransformPoint(rc.GetCenter()), CDoublePoint(1600, 1600));
}

// A rectangle broken into a grid keeps its fill and border in every piece: the pieces after the first
// come in layers that draw with the first layer's styles, and each piece shape takes those it uses.
TEST(CGraphicObjEditing, EveryPieceOfABrokenRectangleKeepsItsFillAndBorder)
{
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    const std::vector<uint32_t> dashes = {40, 20};
    const CFillSolid red(nullptr, Rgba(200, 0, 0));
    CGraphicObj* pShape =
        NewSquareShape(pScene, 400, new CFillSolid(nullptr, Rgba(200, 0, 0)), Placement(1000, 1000), &dashes);
    // Regular grid of 2 columns and 2 rows, cascade order 0.
    const int aValues[9] = {0, 0, 1, 0, 0, 2, 2, 0, 0};
    ASSERT_TRUE(pShape->BreakIntoPieces(aValues, nullptr, nullptr));
    auto* pGroup = DynamicDowncast<CSymbolObj>(pScene->GetChildren().GetHead());
    ASSERT_TRUE(pGroup);
    ASSERT_EQ(pGroup->GetChildCount(), 4);
    for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
    {
        auto* pPiece = DynamicDowncast<CGraphicObj>(pGroup->GetChildren().GetNext(pos));
        ASSERT_TRUE(pPiece);
        const CShapeWithStyle* pLayer = pPiece->GetShapeCore().GetFirstLayer();
        ASSERT_EQ(pPiece->GetShapeCore().GetLayers().size(), 1u);
        ASSERT_EQ(pLayer->GetFills().GetCount(), 1);
        EXPECT_TRUE(pLayer->GetFills().GetAt(0)->IsEqual(&red));
        ASSERT_EQ(pLayer->GetLines().GetCount(), 1);
        EXPECT_EQ(pLayer->GetLines().GetAt(0)->m_aDashPattern, dashes);
        int nEdges = 0;
        int nBorderSides = 0;
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            if (const auto* e = dynamic_cast<const CEdge*>(p))
            {
                ++nEdges;
                EXPECT_EQ(std::max(e->GetFill0(), e->GetFill1()), 1);
                nBorderSides += e->GetLine() == 1 ? 1 : 0;
            }
        }
        EXPECT_EQ(nEdges, 4);
        EXPECT_EQ(nBorderSides, 2); // each quarter lies on two sides of the rectangle
    }
}

TEST(CGraphicObjEditing, AOneLayerShapeIsNotBrokenApartButLosesItsGeometryMatrix)
{
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    CGraphicObj* pShape = NewSquareShape(pScene, 400, nullptr, CMatrix3());
    CMatrix3 geometry;
    geometry.SetScales(2, 2);
    pShape->GetShapeCore().SetGeometryMatrix(geometry);
    EXPECT_FALSE(pShape->BreakApartShapes(nullptr, nullptr));
    EXPECT_EQ(pScene->GetChildren().GetHead(), pShape);
    EXPECT_EQ(pShape->GetShapeCore().GetBounds(false, false, true).GetWidth(), 1600);
    EXPECT_TRUE(pShape->GetShapeCore().GetGeometryMatrix().IsIdentity());
}

TEST(CGraphicObjEditing, TransformingTheContentsMovesThePointsNotThePlacement)
{
    std::unique_ptr<CGraphicObj> pShape(NewSquareShape(nullptr, 400, nullptr, Placement(100, 100)));
    const CMatrix3 same = Placement(0, 0);
    pShape->TransformContents(same, same, false, false, true);
    EXPECT_EQ(pShape->GetShapeCore().GetBounds(false, false, true).GetWidth(), 800);
    pShape->TransformContents(same, Placement(0, 0, 2), false, false, true);
    EXPECT_EQ(pShape->GetShapeCore().GetBounds(false, false, true).GetWidth(), 1600);
    EXPECT_EQ(pShape->GetLocalMatrix().GetTranslation(), CDoublePoint(100, 100));
}

TEST(CGraphicObjNode, TypeDisplayNameComesFromTheStringTable)
{
    EXPECT_EQ(CGraphicObj().GetTypeDisplayName(), u"Shape"_qs);
}

TEST(CGraphicObjNode, AnUnnamedShapeIsCalledAfterTheFirstImageThatHasAFile)
{
    // Images without a file (the Shape page's placeholder, a drawn or pasted picture) give no text,
    // so the rows of such a shape fall back to its kind instead of going blank. A frame taken from an
    // animated file adds its frame number, counted from 1.
    struct SCase
    {
        const char* pszName;
        std::vector<const char*> files; // one image fill per entry, "" for an image without a file
        const char* pszDisplay;
        const char* pszInstance;
        uint32_t nFirstSource = 0; // the source identity of the first image
    };
    const SCase aCases[] = {
        {"", {""}, "", ""},
        {"", {"", ""}, "", ""},
        {"", {"", "/pics/b.png"}, " /pics/b.png", "b.png"},
        {"", {"/pics/a.png", "/pics/b.png"}, " /pics/a.png /pics/b.png", "a.png"},
        {"sky", {""}, "sky", "sky"},
        {"sky", {"/pics/a.png"}, "sky /pics/a.png", "sky"},
        {"", {"/pics/run.gif"}, " /pics/run.gif", "run.gif(0005)", CBitsObj::kSourceFrame | 4},
        {"", {"/pics/run.gif"}, " /pics/run.gif", "run.gif(0001)", CBitsObj::kSourceFrame},
        {"", {"/pics/run.gif"}, " /pics/run.gif", "run.gif", 4},
        {"sky", {"/pics/run.gif"}, "sky /pics/run.gif", "sky", CBitsObj::kSourceFrame | 4},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszName) + " / " + c.pszDisplay + " / " + c.pszInstance);
        CGraphicObj shape;
        shape.SetName(QString::fromLatin1(c.pszName));
        CShapeWithStyle* pLayer = SquareLayer(100, nullptr);
        for (const char* pszFile : c.files)
        {
            const auto pBits = SmallBitmap();
            pBits->SetSourceName(QString::fromLatin1(pszFile));
            if (pLayer->GetFills().IsEmpty())
            {
                pBits->GetPixelsHandle()->SetSourceIdentity(c.nFirstSource);
            }
            pLayer->GetFills().AddStyle(new CFillBitmap(nullptr, false, pBits.get(), CMatrix3()), true);
        }
        shape.GetShapeCore().AddShapeWithStyle(pLayer);
        EXPECT_EQ(shape.GetDisplayName(), QString::fromLatin1(c.pszDisplay));
        EXPECT_EQ(shape.GetInstanceName(), QString::fromLatin1(c.pszInstance));
    }
}

TEST(CGraphicObjSwf, ACoarseGridIsScaledBackByThePlacement)
{
    // 70,000 twips do not fit the shape's coordinate fields: the character is written on a grid of
    // at least 2 twips and placed scaled by that divisor.
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    CGraphicObj* pShape =
        NewSquareShape(pScene, 35000, new CFillSolid(nullptr, Rgba(9, 9, 9)), Placement(100, 200));
    CSwf swf;
    int nCounter = 1;
    pScene->AssignChildDepths(&swf, nCounter);
    pShape->DrawFrame(&swf, 0);
    const int nDivisor = pShape->GetLastOutputDivisor();
    EXPECT_GE(nDivisor, 2);
    int nPlacements = 0;
    for (const auto& tag : bztest_shapes::SplitTags(bztest_shapes::Written(swf)))
    {
        if (tag.nCode != 26)
        {
            continue;
        }
        ++nPlacements;
        CSwfArchive ar(tag.body.data(), tag.body.size());
        uint8_t nFlags = 0;
        uint16_t nDepth = 0;
        uint16_t nId = 0;
        SSwfMatrixFields m;
        ASSERT_TRUE(ar.ReadU8(&nFlags) && ar.ReadU16(&nDepth) && ar.ReadU16(&nId) && ar.ReadMatrix(m));
        EXPECT_EQ(nId, pShape->GetPlaceInfo().m_nCharacterId);
        EXPECT_DOUBLE_EQ(m.dScaleX, nDivisor);
        EXPECT_DOUBLE_EQ(m.dScaleY, nDivisor);
        EXPECT_EQ(m.nTranslateX, 100);
        EXPECT_EQ(m.nTranslateY, 200);
    }
    EXPECT_EQ(nPlacements, 1);
}
