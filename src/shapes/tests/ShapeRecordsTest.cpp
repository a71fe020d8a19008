#include "shapes/core/ShapeRecords.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/tests/ShapeTestUtil.h"

using bztest::Bytes;
using namespace bztest_shapes;

namespace
{
CEdge* EdgeAt(CShapeRecords& r, int i)
{
    return static_cast<CEdge*>(*std::next(r.GetRecords().begin(), i));
}

CShapeRecord* RecordAt(CShapeRecords& r, int i)
{
    return *std::next(r.GetRecords().begin(), i);
}
} // namespace

// ---- Contours ----

TEST(CShapeRecord, ContourNeighbours)
{
    CShapeRecords r;
    CShapeRecord* m1 = r.AddMoveTo(0, 0);
    CShapeRecord* m2 = r.AddMoveTo(10, 10);
    CEdge* e1 = r.AddEdge(QPoint(20, 10), 0, 0, 0);
    CEdge* e2 = r.AddEdge(QPoint(10, 10), 0, 0, 0);
    CShapeRecord* m3 = r.AddMoveTo(50, 50);
    CEdge* e3 = r.AddEdge(QPoint(60, 50), 0, 0, 0);
    EXPECT_EQ(m1->GetNextOnContour(), nullptr); // an empty contour
    EXPECT_EQ(m2->GetNextOnContour(), e1);
    EXPECT_EQ(e2->GetNextOnContour(), m2); // closed: the closing edge leads to its move-to
    EXPECT_EQ(m2->GetPreviousOnContour(), e2);
    EXPECT_EQ(e3->GetNextOnContour(), nullptr); // open
    EXPECT_EQ(m3->GetPreviousOnContour(), nullptr);
    EXPECT_EQ(e1->GetPreviousOnContour(), m2);
    EXPECT_TRUE(e1->HasContourNeighbours());
}

TEST(CShapeRecord, PreviousRecordCrossesIntoEarlierLayers)
{
    CShapeCore shape;
    auto* l1 = new CShapeWithStyle;
    auto* l2 = new CShapeWithStyle;
    auto* l3 = new CShapeWithStyle;
    shape.AddShapeWithStyle(l1);
    shape.AddShapeWithStyle(l2);
    shape.AddShapeWithStyle(l3);
    l1->AddMoveTo(0, 0);
    CEdge* a = l1->AddEdge(QPoint(100, 0), 0, 0, 0);
    CEdge* b = l3->AddEdge(QPoint(100, 100), 0, 0, 0);
    EXPECT_EQ(b->GetPreviousRecord(), a);
    EXPECT_EQ(a->GetNextRecord(), b);
    EXPECT_EQ(b->GetStart(), CDoublePoint(100, 0));
}

// ---- Curves ----

TEST(CEdge, BoundsReachCurveExtremaAndControlsOnlyWhenAsked)
{
    CShapeRecords r;
    CShapeRecord* m = r.AddMoveTo(0, 0);
    CEdge* e = r.AddCubicEdge(QPoint(100, 0), QPoint(0, 100), QPoint(100, 100), 0, 0, 0);
    const CDoubleRect tight = e->GetBounds(m, nullptr, false, nullptr, false, false);
    EXPECT_DOUBLE_EQ(tight.bottom, 75.0);
    const CDoubleRect loose = e->GetBounds(m, nullptr, true, nullptr, false, false);
    EXPECT_DOUBLE_EQ(loose.bottom, 100.0);
    // A quadratic whose control lies on the chord adds no extremum.
    CShapeRecords q;
    CShapeRecord* mq = q.AddMoveTo(0, 0);
    CEdge* eq = q.AddQuadraticEdge(QPoint(100, 0), QPoint(50, 0), 0, 0, 0, false);
    EXPECT_EQ(eq->GetBounds(mq, nullptr, false, nullptr, false, false), CDoubleRect(0.0, 0.0, 100.0, 0.0));
    EXPECT_TRUE(CEdge().GetBounds(nullptr).IsUnset());
}

TEST(CEdge, CachedBoundsFollowEveryChangeAndNeverPassToANewEdge)
{
    CShapeRecords r;
    CShapeRecord* m = r.AddMoveTo(0, 0);
    CEdge* e = r.AddQuadraticEdge(QPoint(100, 0), QPoint(50, 100), 0, 0, 0, false);
    const CMatrix3 twice(2, 0, 0, 0, 2, 0, 0, 0, 1);
    auto bounds = [&](const CEdge* p, const CMatrix3* pMatrix, bool bControls)
    { return p->GetBounds(m, pMatrix, bControls, nullptr, false, false); };
    // Measured twice in a row, with and without controls and a matrix: each answer is its own.
    EXPECT_EQ(bounds(e, nullptr, false), CDoubleRect(0.0, 0.0, 100.0, 50.0));
    EXPECT_EQ(bounds(e, nullptr, false), CDoubleRect(0.0, 0.0, 100.0, 50.0));
    EXPECT_EQ(bounds(e, nullptr, true), CDoubleRect(0.0, 0.0, 100.0, 100.0));
    EXPECT_EQ(bounds(e, &twice, false), CDoubleRect(0.0, 0.0, 200.0, 100.0));
    EXPECT_EQ(bounds(e, nullptr, false), CDoubleRect(0.0, 0.0, 100.0, 50.0));
    // Moved points and a moved start are measured again.
    e->SetControlPoint(0, QPoint(50, 200));
    EXPECT_EQ(bounds(e, nullptr, false), CDoubleRect(0.0, 0.0, 100.0, 100.0));
    m->SetPoint(0, CDoublePoint(0, -100));
    EXPECT_EQ(bounds(e, nullptr, false).top, -100.0);
    m->SetPoint(0, CDoublePoint(0, 0));
    // A copy starts without the original's measure, and edges made where a measured one was freed
    // measure themselves.
    const CEdge copy(*e);
    EXPECT_EQ(bounds(&copy, nullptr, false), CDoubleRect(0.0, 0.0, 100.0, 100.0));
    for (int i = 0; i < 50; ++i)
    {
        auto* pOld = new CEdge(QPoint(100, 0), QPoint(50, 100), 0, 0, 0);
        EXPECT_EQ(bounds(pOld, nullptr, false).bottom, 50.0);
        delete pOld;
        auto* pNew = new CEdge(QPoint(100, 0), QPoint(50, -100), 0, 0, 0);
        EXPECT_EQ(bounds(pNew, nullptr, false).top, -50.0);
        delete pNew;
    }
}

TEST(CEdge, SplitAtRoundsTheSplitPoint)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    CEdge* e = r.AddEdge(QPoint(11, 0), 1, 2, 3);
    EXPECT_TRUE(e->SplitAt(0.5, nullptr, false));
    ASSERT_EQ(r.GetCount(), 3);
    EXPECT_EQ(EdgeAt(r, 1)->GetPt(), QPoint(6, 0));
    EXPECT_EQ(EdgeAt(r, 2)->GetPt(), QPoint(11, 0));
    EXPECT_EQ(EdgeAt(r, 2)->GetLine(), 1);
    EXPECT_EQ(EdgeAt(r, 2)->GetFill1(), 3);
    // A split point that rounds onto an end splits nothing.
    EXPECT_TRUE(EdgeAt(r, 1)->SplitAt(0.01, nullptr, false));
    EXPECT_EQ(r.GetCount(), 3);
}

TEST(CEdge, SplitCubicKeepsTheCurve)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    CEdge* e = r.AddCubicEdge(QPoint(1000, 0), QPoint(0, 1000), QPoint(1000, 1000), 0, 0, 0);
    const CDoublePoint mid = e->PointAt(0.5);
    const CDoublePoint quarter = e->PointAt(0.25);
    ASSERT_TRUE(e->SplitAt(0.5, nullptr, false));
    EXPECT_EQ(e->GetPt(), mid.ToPoint());
    EXPECT_NEAR(e->PointAt(0.5).GetDistance(quarter), 0.0, 1.0);
}

TEST(CEdge, SplitAtParametersSortsAndReexpresses)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    CEdge* e = r.AddEdge(QPoint(1000, 0), 0, 0, 0);
    const std::vector<double> ts{0.75, 0.25, 0.5};
    const std::vector<CDoublePoint> pts{{750, 0}, {250, 0}, {500, 0}};
    EXPECT_EQ(e->SplitAtParameters(ts, pts), 3);
    ASSERT_EQ(r.GetCount(), 5);
    EXPECT_EQ(RecordAt(r, 1)->GetPt(), QPoint(250, 0));
    EXPECT_EQ(RecordAt(r, 2)->GetPt(), QPoint(500, 0));
    EXPECT_EQ(RecordAt(r, 3)->GetPt(), QPoint(750, 0));
    EXPECT_EQ(RecordAt(r, 4)->GetPt(), QPoint(1000, 0));
}

TEST(CEdge, MakeQuadraticPassesThroughTheCubicsMidpoint)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    CEdge* e = r.AddCubicEdge(QPoint(100, 0), QPoint(0, 100), QPoint(100, 100), 0, 0, 0);
    e->MakeQuadratic();
    ASSERT_TRUE(e->IsQuadratic());
    EXPECT_EQ(e->GetControlPoint(0), QPoint(50, 150));
    e->MakeCubic();
    EXPECT_EQ(e->GetControlPoint(0), QPoint(33, 100));
    EXPECT_EQ(e->GetControlPoint(1), QPoint(67, 100));
    e->MakeStraight();
    EXPECT_TRUE(e->IsStraight());
}

TEST(CEdge, SmoothVertexAlignsBothHandles)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    CEdge* a = r.AddCubicEdge(QPoint(100, 0), QPoint(30, 0), QPoint(100, -40), 0, 0, 0);
    CEdge* b = r.AddCubicEdge(QPoint(200, 0), QPoint(130, 10), QPoint(170, 0), 0, 0, 0);
    a->SetVertexType(VERTEX_SYMMETRICAL, false);
    EXPECT_EQ(a->GetVertexType(), VERTEX_SYMMETRICAL);
    const QPoint in = a->GetControlPoint(1) - QPoint(100, 0);
    const QPoint out = b->GetControlPoint(0) - QPoint(100, 0);
    EXPECT_NEAR(in.x(), -out.x(), 1);
    EXPECT_NEAR(in.y(), -out.y(), 1);
}

TEST(CEdge, EqualityComparesEveryPart)
{
    CEdge a(QPoint(10, 10), QPoint(5, 0), 1, 2, 3);
    CEdge b(QPoint(10, 11), QPoint(5, 0), 1, 2, 3);
    CEdge c(QPoint(10, 10), QPoint(5, 0), 1, 2, 3);
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_TRUE(a.IsEqual(&c));
    CShapeRecord m(QPoint(10, 10), 0);
    EXPECT_FALSE(a.IsEqual(&m));
    EXPECT_FALSE(m.IsEqual(&a));
}

// ---- Movie file ----

TEST(CShapeRecord, SchemaTwoVertexTypesWereCommandNumbers)
{
    struct SCase
    {
        int32_t nStored;
        int nExpected;
    };
    for (const SCase& c : {SCase{32823, 1}, SCase{32824, 2}, SCase{7, 0}})
    {
        SCOPED_TRACE(c.nStored);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            CChild().Serialize(ar);
            ar << uint8_t(2) << int32_t(5) << int32_t(6) << c.nStored;
            ar.Close();
        }
        CMemFile in(file.GetBytes());
        CArchive ar(&in, CArchive::load);
        CShapeRecord r;
        r.Serialize(ar);
        EXPECT_EQ(r.GetPt(), QPoint(5, 6));
        EXPECT_EQ(r.GetVertexType(), c.nExpected);
    }
}

namespace
{
// An editor whose selection tool's current record is whichever record the pointer rests on.
class CHoverHost : public IShapeEditHost
{
public:
    bool IsPointDragMode() override { return false; }
    bool IsSelectionToolActive() override { return true; }
    CShapeRecord* GetCurrentRecord() override { return m_pHover; }
    void SetCurrentRecord(CShapeRecord* pRecord) override { m_pHover = pRecord; }
    void OnRecordDestroyed(CShapeRecord* pRecord) override
    {
        if (m_pHover == pRecord)
        {
            m_pHover = nullptr;
        }
    }
    void RefreshCurrentHandle() override {}

    CShapeRecord* m_pHover = nullptr;
};

// One record in the form of the movie file, with its current-record mark.
Bytes RecordBytes(uint8_t nCurrent)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CChild().Serialize(ar);
        ar << uint8_t(4) << int32_t(5) << int32_t(6) << int32_t(VERTEX_CUSP) << uint8_t(0) << nCurrent;
        ar.Close();
    }
    return file.GetBytes();
}

Bytes StoreRecord(CShapeRecord& r)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        r.Serialize(ar);
        ar.Close();
    }
    return file.GetBytes();
}
} // namespace

TEST(CShapeRecord, TheSavedBytesDoNotFollowThePointer)
{
    IShapeEditHost* pOldHost = GetShapeEditHost();
    CHoverHost host;
    SetShapeEditHost(&host);
    for (const uint8_t nMark : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(nMark));
        const Bytes file = RecordBytes(nMark);
        CShapeRecords list;
        list.AddMoveTo(0, 0);
        list.AddEdge(QPoint(10, 10), 0, 0, 0);
        CShapeRecord& r = *RecordAt(list, 0);
        {
            CMemFile in(file);
            CArchive ar(&in, CArchive::load);
            r.Serialize(ar);
        }
        // The mark comes back as it was loaded wherever the pointer rests, and goes to copies.
        for (CShapeRecord* pHover : {static_cast<CShapeRecord*>(nullptr), &r, RecordAt(list, 1)})
        {
            host.m_pHover = pHover;
            EXPECT_TRUE(bztest::BytesEqual(file, StoreRecord(r)));
        }
        CShapeRecord copy;
        copy.CopyFrom(&r);
        EXPECT_TRUE(bztest::BytesEqual(file, StoreRecord(copy)));
    }
    // A new record under the pointer is saved unmarked.
    CShapeRecord fresh(QPoint(5, 6), VERTEX_CUSP);
    host.m_pHover = &fresh;
    EXPECT_TRUE(bztest::BytesEqual(RecordBytes(0), StoreRecord(fresh)));
    host.m_pHover = nullptr;
    SetShapeEditHost(pOldHost);
}

TEST(CShapeRecords, RoundTripMakesQuadraticsCubic)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0, VERTEX_SMOOTH);
    r.AddEdge(QPoint(100, 0), 1, 2, 0);
    r.AddQuadraticEdge(QPoint(100, 100), QPoint(200, 50), 1, 2, 0, false);
    r.AddCubicEdge(QPoint(0, 0), QPoint(50, 150), QPoint(-50, 50), 0, 0, 3);
    const Bytes bytes = StoreObject(&r);
    const std::unique_ptr<CShapeRecords> back = LoadObject<CShapeRecords>(bytes);
    ASSERT_EQ(back->GetCount(), 4);
    EXPECT_TRUE(EdgeAt(*back, 2)->IsCubic());
    EXPECT_TRUE(EdgeAt(*back, 3)->IsEqual(EdgeAt(r, 3)));
    EXPECT_EQ(RecordAt(*back, 0)->GetVertexType(), VERTEX_SMOOTH);
    r.MakeQuadraticsCubic();
    EXPECT_TRUE(back->IsEqual(&r));
    EXPECT_TRUE(bztest::BytesEqual(StoreObject(&r), StoreObject(back.get())));
}

TEST(CShapeRecords, TruncatedRecordFailsWithTheArchiveError)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    r.AddEdge(QPoint(10, 10), 0, 0, 0);
    Bytes damaged = StoreObject(&r);
    damaged.resize(damaged.size() - 6); // cut inside the last record
    EXPECT_THROW(LoadObject<CShapeRecords>(damaged), CArchiveException);
}

// ---- Builders, bounds, styles ----

TEST(CShapeRecords, EmptyListHasNoBoundsAndIsNotClosed)
{
    CShapeRecords r;
    EXPECT_TRUE(r.GetBounds().IsUnset());
    EXPECT_TRUE(r.GetStrokeBounds().IsUnset());
    EXPECT_FALSE(r.IsClosed());
    CSwf swf;
    r.WriteGlyphSwf(swf, true);
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("11 00"), Written(swf)));
}

TEST(CShapeRecords, RectangleAndEllipseBuilders)
{
    CShapeRecords r;
    r.AddRectangle(10, 50, 0, 20, 1, 2, 0);
    ASSERT_EQ(r.GetCount(), 5);
    EXPECT_EQ(RecordAt(r, 0)->GetPt(), QPoint(0, 20));
    EXPECT_EQ(RecordAt(r, 4)->GetPt(), QPoint(0, 20));
    EXPECT_TRUE(r.IsClosed());
    CShapeRecords e;
    e.AddEllipse(0, 0, 200, 100, 0, 1, 0);
    EXPECT_EQ(RecordAt(e, 0)->GetPt(), QPoint(200, 50));
    EXPECT_EQ(EdgeAt(e, 1)->GetPt(), QPoint(100, 100));
    EXPECT_EQ(EdgeAt(e, 1)->GetControlPoint(0), QPoint(200, 78));
    EXPECT_EQ(EdgeAt(e, 1)->GetControlPoint(1), QPoint(155, 100));
    EXPECT_EQ(EdgeAt(e, 4)->GetPt(), QPoint(200, 50));
    EXPECT_EQ(e.GetBounds(), CDoubleRect(0.0, 0.0, 200.0, 100.0));
}

TEST(CShapeRecords, StrokeBoundsGrowByHalfTheWidthRoundedUp)
{
    CShapeWithStyle layer;
    layer.GetLines().AddStyle(new CLineStyle(nullptr, 0xFF000000, 3), true);
    layer.AddMoveTo(0, 0);
    layer.AddEdge(QPoint(100, 0), 1, 0, 0);
    EXPECT_EQ(layer.GetStrokeBounds(), CDoubleRect(-2.0, -2.0, 102.0, 2.0));
    // Changing the width clears the cached result.
    layer.GetLines().GetAt(0)->SetWidth(9);
    EXPECT_EQ(layer.GetStrokeBounds(), CDoubleRect(-5.0, -5.0, 105.0, 5.0));
}

TEST(CShapeRecords, ListThatStartsWithAnEdgeLeavesItOut)
{
    CShapeRecords r;
    r.AddEdge(QPoint(-500, -500), 0, 0, 0);
    r.AddEdge(QPoint(100, 100), 0, 0, 0);
    EXPECT_EQ(r.GetBounds(), CDoubleRect(-500.0, -500.0, 100.0, 100.0));
}

namespace
{
// The union of each record's own bounds, record by record, as an edge measures itself.
CDoubleRect UnionOfRecordBounds(const CShapeRecords& r)
{
    CDoubleRect rc;
    const CShapeRecord* pPrev = nullptr;
    for (const CShapeRecord* p : r.GetRecords())
    {
        rc |= p->GetBounds(pPrev, nullptr);
        pPrev = p;
    }
    return rc;
}

CDoubleRect Shifted(const CDoubleRect& rc, double dx, double dy)
{
    return CDoubleRect(rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy);
}
} // namespace

TEST(CShapeRecords, BoundsAreTheUnionOfTheRecordsOwnBoundsAndFollowMovesAndCopies)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct
    {
        const char* pszName;
        std::function<void(CShapeRecords&)> build;
        CDoubleRect expected;
        bool bAtTheMark = false; // a point at the unset mark stops being one when it moves
    } cases[] = {
        {"closed rectangle", [](CShapeRecords& r) { r.AddRectangle(-10, 5, 30, 45, 0, 1, 0); },
         CDoubleRect(-10.0, 5.0, 30.0, 45.0)},
        {"moves only", [](CShapeRecords& r) { r.AddMoveTo(5, 5), r.AddMoveTo(-5, 20); },
         CDoubleRect(-5.0, 5.0, 5.0, 20.0)},
        {"a leading edge has no start",
         [](CShapeRecords& r)
         {
             r.AddEdge(QPoint(-500, -500), 0, 0, 0);
             r.AddMoveTo(10, 10);
             r.AddEdge(QPoint(20, 30), 0, 0, 0);
         },
         CDoubleRect(10.0, 10.0, 20.0, 30.0)},
        {"a quadratic bulges past its ends",
         [](CShapeRecords& r)
         {
             r.AddMoveTo(0, 0);
             r.AddQuadraticEdge(QPoint(100, 0), QPoint(50, 100), 0, 1, 0, false);
         },
         CDoubleRect(0.0, 0.0, 100.0, 50.0)},
        {"straight edges around a cubic",
         [](CShapeRecords& r)
         {
             r.AddMoveTo(0, 0);
             r.AddEdge(QPoint(0, -20), 0, 1, 0);
             r.AddCubicEdge(QPoint(100, -20), QPoint(0, 80), QPoint(100, 80), 0, 1, 0);
             r.AddEdge(QPoint(120, 0), 0, 1, 0);
         },
         CDoubleRect(0.0, -20.0, 120.0, 55.0)},
        // The point whose coordinates are both the unset mark measures as no point, as an unset
        // rectangle does; one coordinate alone is a point like any other.
        {"a point at the unset mark", [](CShapeRecords& r) { r.AddMoveTo(kMin, kMin), r.AddMoveTo(10, 20); },
         CDoubleRect(10.0, 20.0, 10.0, 20.0), true},
        {"one coordinate at the unset mark",
         [](CShapeRecords& r) { r.AddMoveTo(kMin, 0), r.AddMoveTo(0, 7); },
         CDoubleRect(double(kMin), 0.0, 0.0, 7.0), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CShapeWithStyle layer;
        c.build(layer);
        EXPECT_EQ(layer.GetBounds(), c.expected);
        EXPECT_EQ(layer.GetBounds(), UnionOfRecordBounds(layer));
        // A copy measures the same, and its records are its own.
        CShapeWithStyle copy;
        copy.CopyFrom(&layer);
        EXPECT_TRUE(copy.IsEqual(&layer));
        EXPECT_EQ(copy.GetBounds(), c.expected);
        // Moving the copy's points moves its bounds and leaves the measured original as it was.
        copy.OffsetBy(-7, 3);
        EXPECT_EQ(copy.GetBounds(), UnionOfRecordBounds(copy));
        if (!c.bAtTheMark)
        {
            EXPECT_EQ(copy.GetBounds(), Shifted(c.expected, 7.0, -3.0));
        }
        EXPECT_EQ(layer.GetBounds(), c.expected);
        // The plain bounds and the dragged bounds are kept apart.
        CMatrix3 drag;
        drag.SetTranslation(CDoublePoint(1000, 0));
        if (!c.bAtTheMark)
        {
            EXPECT_EQ(layer.GetDragBounds(&drag), Shifted(c.expected, 1000.0, 0.0));
        }
        EXPECT_EQ(layer.GetBounds(), c.expected);
    }
}

TEST(CShapeRecords, ACopiedListSavesTheSameBytesAndOwnsItsRecords)
{
    IShapeEditHost* pOldHost = GetShapeEditHost();
    CHoverHost host;
    SetShapeEditHost(&host);
    CShapeWithStyle layer;
    layer.GetLines().AddStyle(new CLineStyle(nullptr, 0xFF102030, 40), true);
    CShapeRecord* pMove = layer.AddMoveTo(0, 0, VERTEX_SMOOTH);
    {
        // A move-to loaded with the current-record mark keeps it through the copy.
        CMemFile in(RecordBytes(1));
        CArchive ar(&in, CArchive::load);
        pMove->Serialize(ar);
    }
    layer.AddEdge(QPoint(100, 0), 1, 2, 0);
    layer.AddQuadraticEdge(QPoint(100, 100), QPoint(200, 50), 1, 2, 0, false);
    layer.AddCubicEdge(QPoint(0, 0), QPoint(50, 150), QPoint(-50, 50), 0, 0, 3);
    layer.AddMoveTo(300, 300);
    layer.AddEdge(QPoint(400, 300), 1, 0, 0);
    EdgeAt(layer, 1)->SetVertexType(VERTEX_SYMMETRICAL, true);
    const CDoubleRect bounds = layer.GetBounds();
    host.m_pHover = nullptr;

    CShapeWithStyle copy;
    copy.CopyFrom(&layer);
    EXPECT_TRUE(copy.IsEqual(&layer));
    EXPECT_TRUE(bztest::BytesEqual(StoreObject(&layer), StoreObject(&copy)));
    ASSERT_EQ(copy.GetCount(), layer.GetCount());
    for (int i = 0; i < copy.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NE(RecordAt(copy, i), RecordAt(layer, i));
        EXPECT_EQ(RecordAt(copy, i)->GetRecords(), &copy);
        EXPECT_EQ(RecordAt(copy, i)->GetRuntimeClass(), RecordAt(layer, i)->GetRuntimeClass());
    }
    EXPECT_EQ(copy.GetBounds(), bounds);
    // A change to a copied record reaches the copy's bounds only.
    RecordAt(copy, 5)->SetPoint(0, CDoublePoint(900, 300));
    EXPECT_EQ(copy.GetBounds().right, 900.0);
    EXPECT_EQ(layer.GetBounds(), bounds);
    SetShapeEditHost(pOldHost);
}

TEST(CShapeRecords, ReplaceStylesWithFillEmpty)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    r.AddEdge(QPoint(10, 0), 0, 0, 0);
    r.AddEdge(QPoint(10, 10), 2, 3, 0);
    r.ReplaceStyles(-1, 5, -1, 1, -1, -1, true);
    EXPECT_EQ(EdgeAt(r, 1)->GetFill0(), 1);
    EXPECT_EQ(EdgeAt(r, 1)->GetLine(), 5);
    EXPECT_EQ(EdgeAt(r, 2)->GetFill0(), 1);
}

TEST(CShapeRecords, DeleteVertexJoinsItsNeighbours)
{
    CShapeRecords r;
    r.AddRectangle(0, 0, 100, 100, 1, 1, 0);
    r.DeleteVertex(RecordAt(r, 2)->GetListPosition(), false, true);
    ASSERT_EQ(r.GetCount(), 4);
    EXPECT_EQ(RecordAt(r, 1)->GetPt(), QPoint(100, 0));
    EXPECT_EQ(RecordAt(r, 2)->GetPt(), QPoint(0, 100));
    EXPECT_TRUE(r.IsClosed());
}

// The x coordinates of the records, read forwards and, from the end, backwards.
std::pair<std::string, std::string> ListOrder(const CShapeRecords& r)
{
    std::string forwards;
    for (const CShapeRecord* p : r.GetRecords())
    {
        forwards += std::to_string(p->GetPt().x()) + " ";
    }
    std::string backwards;
    for (auto it = r.GetRecords().end(); it != r.GetRecords().begin();)
    {
        --it;
        backwards.insert(0, std::to_string((*it)->GetPt().x()) + " ");
    }
    return {forwards, backwards};
}

TEST(CShapeRecords, InsertionsAndRemovalsKeepTheOrderAndTheOtherPlaces)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(CShapeRecords&)> edit;
        const char* pszOrder;
    };
    const SCase aCases[] = {
        {"before the first",
         [](CShapeRecords& r) { r.InsertBefore(r.GetRecords().begin(), new CEdge(QPoint(9, 0), 0, 0, 0)); },
         "9 1 2 3 "},
        {"before the end",
         [](CShapeRecords& r) { r.InsertBefore(r.GetRecords().end(), new CEdge(QPoint(9, 0), 0, 0, 0)); },
         "1 2 3 9 "},
        {"after the last",
         [](CShapeRecords& r)
         { r.InsertAfter(RecordAt(r, 2)->GetListPosition(), new CEdge(QPoint(9, 0), 0, 0, 0)); },
         "1 2 3 9 "},
        {"after the first",
         [](CShapeRecords& r) { r.InsertAfter(r.GetRecords().begin(), new CEdge(QPoint(9, 0), 0, 0, 0)); },
         "1 9 2 3 "},
        {"first removed", [](CShapeRecords& r) { r.RemoveRecord(r.GetRecords().begin()); }, "2 3 "},
        {"middle removed", [](CShapeRecords& r) { r.RemoveRecord(RecordAt(r, 1)->GetListPosition()); },
         "1 3 "},
        {"last removed", [](CShapeRecords& r) { r.RemoveRecord(std::prev(r.GetRecords().end())); }, "1 2 "},
        {"all removed", [](CShapeRecords& r) { r.RemoveAll(); }, ""},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CShapeRecords r;
        r.AddMoveTo(1, 0);
        CEdge* pMiddle = r.AddEdge(QPoint(2, 0), 0, 0, 0);
        r.AddEdge(QPoint(3, 0), 0, 0, 0);
        const bool bMiddleStays =
            std::string(c.pszName) != "middle removed" && std::string(c.pszName) != "all removed";
        c.edit(r);
        const auto [forwards, backwards] = ListOrder(r);
        EXPECT_EQ(forwards, c.pszOrder);
        EXPECT_EQ(backwards, c.pszOrder);
        EXPECT_EQ(r.GetCount(), int(std::count(forwards.begin(), forwards.end(), ' ')));
        EXPECT_EQ(r.IsEmpty(), forwards.empty());
        if (!r.IsEmpty())
        {
            EXPECT_EQ(r.GetRecords().front(), *r.GetRecords().begin());
            EXPECT_EQ(r.GetRecords().back(), *std::prev(r.GetRecords().end()));
        }
        if (bMiddleStays)
        {
            // A record that stayed keeps its place and its neighbours.
            EXPECT_EQ(*pMiddle->GetListPosition(), pMiddle);
            EXPECT_EQ(pMiddle->GetPreviousRecord(), *std::prev(pMiddle->GetListPosition()));
            CShapeRecord* pNext = pMiddle->GetNextRecord();
            EXPECT_EQ(pNext ? pNext->GetListPosition() : r.GetRecords().end(),
                      std::next(pMiddle->GetListPosition()));
        }
    }
}

TEST(CShapeRecords, ACopiedRecordJoinsAnotherListOnItsOwn)
{
    CShapeRecords a;
    a.AddMoveTo(1, 0);
    CEdge* e = a.AddEdge(QPoint(2, 0), 0, 0, 0);
    a.AddEdge(QPoint(3, 0), 0, 0, 0);
    CShapeRecords b;
    b.AddRecord(static_cast<CShapeRecord*>(e->Clone(nullptr)));
    auto* pCopy = new CEdge(*e);
    b.AddRecord(pCopy);
    EXPECT_EQ(ListOrder(b).first, "2 2 ");
    EXPECT_EQ(ListOrder(b).second, "2 2 ");
    EXPECT_EQ(ListOrder(a).first, "1 2 3 ");
    EXPECT_EQ(pCopy->GetNextRecord(), nullptr);
    EXPECT_EQ(e->GetNextRecord(), RecordAt(a, 2));
}

// A record copied from another takes its point and vertex type, and its list measures again; a copy
// from itself or from an object that is not a record changes nothing.
TEST(CShapeRecord, CopyFromTakesPointAndVertexTypeAndRemeasuresTheList)
{
    CShapeRecords list;
    list.AddMoveTo(0, 0);
    CShapeRecord* p = list.AddMoveTo(10, 10);
    EXPECT_EQ(list.GetBounds(), CDoubleRect(0.0, 0.0, 10.0, 10.0));
    const CShapeRecord other(QPoint(50, -5), -6);
    p->CopyFrom(&other);
    EXPECT_EQ(p->GetPt(), QPoint(50, -5));
    EXPECT_EQ(p->GetVertexType(), -6);
    EXPECT_EQ(list.GetBounds(), CDoubleRect(0.0, -5.0, 50.0, 0.0));
    p->CopyFrom(p);
    const CLineStyle notARecord;
    p->CopyFrom(&notARecord);
    EXPECT_EQ(p->GetPt(), QPoint(50, -5));
    EXPECT_EQ(p->GetVertexType(), -6);
    EXPECT_EQ(list.GetBounds(), CDoubleRect(0.0, -5.0, 50.0, 0.0));
}

TEST(CPointSelection, RecordsKnowTheirSelectionAndLeaveItWhenFreed)
{
    CShapeRecords r;
    r.AddRectangle(0, 0, 100, 100, 1, 1, 0);
    CShapeRecord* a = RecordAt(r, 1);
    CShapeRecord* b = RecordAt(r, 2);
    CPointSelection first;
    CPointSelection second;
    first.Select(a);
    first.Select(b);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(a->GetSelection(), &first);
    EXPECT_EQ(*b->GetSelectionNode(), b);
    EXPECT_FALSE(RecordAt(r, 0)->IsSelected());
    EXPECT_EQ(RecordAt(r, 0)->GetSelection(), nullptr);
    // Selected elsewhere, a record leaves its first selection.
    second.Select(a);
    EXPECT_EQ(a->GetSelection(), &second);
    EXPECT_EQ(first.GetRecords(), CPointSelection::List{b});
    // A copy is in no selection; a freed record leaves its selection.
    const CEdge copy(*static_cast<CEdge*>(b));
    EXPECT_FALSE(copy.IsSelected());
    EXPECT_EQ(copy.GetSelection(), nullptr);
    r.RemoveRecord(b->GetListPosition());
    EXPECT_TRUE(first.IsEmpty());
    second.Deselect(a);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(second.IsEmpty());
    // Freeing a selection clears the marks of its records.
    {
        CPointSelection third;
        third.Select(a);
    }
    EXPECT_FALSE(a->IsSelected());
}

TEST(CShapeRecords, HitTestPrefersVerticesThenCurves)
{
    CShapeRecords r;
    r.AddRectangle(0, 0, 1000, 1000, 1, 1, 0);
    const CMatrix3 view;
    int nKind = 0;
    double t = 0;
    CShapeRecord* p = r.HitTest(nullptr, CDoublePoint(1000, 2), view, nKind, t, 5.0, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(nKind, HIT_VERTEX);
    p = r.HitTest(nullptr, CDoublePoint(500, 3), view, nKind, t, 5.0, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(nKind, HIT_CURVE);
    EXPECT_NEAR(t, 0.5, 1e-6);
    EXPECT_EQ(r.HitTest(nullptr, CDoublePoint(500, 500), view, nKind, t, 5.0, nullptr, 0), nullptr);
    EXPECT_EQ(nKind, HIT_NONE);
}

// ---- SWF input and glyph output ----

TEST(CShapeRecords, ReadSwfRecords)
{
    // NumFillBits 1, NumLineBits 0; move to (20, 20) with fill 0 = 1; a vertical edge of NumBits 0
    // (a 2-bit delta of -1); a general edge (10, 0); the end record.
    CSwf swf;
    swf.WriteBits(1, 4, false);
    swf.WriteBits(0, 4, false);
    swf.WriteBits(0x03, 6, false);
    swf.WriteSignedPair(20, 20);
    swf.WriteBits(1, 1, false);
    swf.WriteBits(0x3, 2, false); // edge, straight
    swf.WriteBits(0, 4, false);   // NumBits
    swf.WriteBits(0, 1, false);   // not general
    swf.WriteBits(1, 1, false);   // vertical
    swf.WriteBits(-1, 2, true);
    swf.WriteStraightEdge(10, 0);
    swf.WriteBits(0, 6, false);
    const Bytes bytes = Written(swf);
    CSwfArchive ar(bytes.data(), bytes.size());
    CShapeRecords r;
    ASSERT_TRUE(r.ReadSwf(ar));
    ASSERT_EQ(r.GetCount(), 3);
    EXPECT_EQ(RecordAt(r, 0)->GetPt(), QPoint(20, 20));
    EXPECT_EQ(EdgeAt(r, 1)->GetPt(), QPoint(20, 19));
    EXPECT_EQ(EdgeAt(r, 1)->GetFill0(), 1);
    EXPECT_EQ(EdgeAt(r, 2)->GetPt(), QPoint(30, 19));
    // Running out of input is a failure.
    CSwfArchive cut(bytes.data(), bytes.size() - 2);
    EXPECT_FALSE(r.ReadSwf(cut));
}

TEST(CShapeRecords, GlyphOutputReadsBackAsTheSameOutline)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    r.AddEdge(QPoint(400, 0), 0, 0, 0);
    r.AddQuadraticEdge(QPoint(400, 400), QPoint(600, 200), 0, 0, 0, false);
    r.AddEdge(QPoint(0, 0), 0, 0, 0);
    CSwf swf;
    r.WriteGlyphSwf(swf, true);
    const Bytes bytes = Written(swf);
    CSwfArchive ar(bytes.data(), bytes.size());
    CShapeRecords back;
    ASSERT_TRUE(back.ReadSwf(ar));
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(EdgeAt(back, 2)->GetControlPoint(0), QPoint(600, 200));
    EXPECT_EQ(EdgeAt(back, 1)->GetFill0(), 1);
    EXPECT_EQ(EdgeAt(back, 3)->GetPt(), QPoint(0, 0));
}
