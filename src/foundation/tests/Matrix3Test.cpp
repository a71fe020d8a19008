#include "foundation/Matrix3.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QImage>
#include <QPainter>

#include "FoundationTest.h"
#include "foundation/DrawContext.h"
#include "foundation/Exceptions.h"

using namespace bztest;

namespace
{
CMatrix3 Rotation(double dDegrees)
{
    CMatrix3 m;
    m.SetAngles(dDegrees, dDegrees + 90.0);
    return m;
}

void ExpectSameRecord(const CMatrix3& a, const CMatrix3& b)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(a(r, c), b(r, c)) << r << "," << c;
        }
    }
    EXPECT_EQ(a.AreAnglesValid(), b.AreAnglesValid());
    EXPECT_EQ(a.AreScalesValid(), b.AreScalesValid());
    EXPECT_TRUE(Near(a.GetAngles(), b.GetAngles(), 0));
    EXPECT_TRUE(Near(a.GetScales(), b.GetScales(), 0));
}

Bytes Coefficients(std::initializer_list<double> values)
{
    Bytes b;
    for (double v : values)
    {
        const Bytes d = DoubleBytes(v);
        b.insert(b.end(), d.begin(), d.end());
    }
    return b;
}

// Records the drawing calls in pixels.
class CRecordingContext : public CDrawContext
{
public:
    CRecordingContext()
        : CDrawContext(nullptr)
    {
    }
    void MoveTo(const QPoint& pt) override
    {
        m_aPoints.push_back(pt);
        CDrawContext::MoveTo(pt);
    }
    void LineTo(const QPoint& pt) override
    {
        m_aPoints.push_back(pt);
        CDrawContext::LineTo(pt);
    }
    void PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end) override
    {
        m_aPoints.insert(m_aPoints.end(), {c1, c2, end});
        CDrawContext::PolyBezierTo(c1, c2, end);
    }
    void Polygon(const QPoint* p, int n) override { m_aPoints.insert(m_aPoints.end(), p, p + n); }
    std::vector<QPoint> m_aPoints;
};
} // namespace

TEST(CMatrix3, IdentityAndDecomposition)
{
    CMatrix3 m;
    EXPECT_TRUE(m.IsIdentity());
    EXPECT_TRUE(Near(CDoublePoint(0, 90), m.GetAngles()));
    CMatrix3 c;
    c.SetComponents(10, 20, 2, 3, 30, 135);
    const CMatrix3 raw(c(0, 0), c(0, 1), 0, c(1, 0), c(1, 1), 0, c(2, 0), c(2, 1), 1);
    EXPECT_FALSE(raw.AreAnglesValid());
    EXPECT_TRUE(Near(CDoublePoint(2, 3), raw.GetScales()));
    EXPECT_TRUE(Near(CDoublePoint(30, 135), raw.GetAngles()));
    EXPECT_TRUE(Near(CDoublePoint(10 + 2 * std::cos(kDegToRad * 30), 20 + 2 * std::sin(kDegToRad * 30)),
                     raw.TransformPoint({1, 0})));
    EXPECT_NEAR(std::sqrt(6.5), raw.GetAxisLength(), 1e-12);
    EXPECT_NEAR(6 * std::sin(kDegToRad * 105), raw.GetDeterminant(), 1e-12);
}

// The axis angles read from the rows (of a length past the tolerance) are atan2's to the bit, signed
// zeros included, for the rows along the axes as for any other; and the whole turns of an angle are
// ceil((a - 180) / 360) on either side of every boundary.
TEST(CMatrix3, AnglesFromRowsAndWholeTurnsAreExact)
{
    const double kNegZero = -0.0;
    const struct
    {
        double a, b;
    } rows[] = {{1, 0},  {1, kNegZero},  {2.5, 0}, {1e-6, kNegZero}, {0, 1},     {kNegZero, 3}, {0, 1e-6},
                {-1, 0}, {-1, kNegZero}, {0, -1},  {kNegZero, -2},   {0.6, 0.8}, {-0.6, 0.8},   {3, -4}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.a << ", " << r.b);
        const CMatrix3 m(r.a, r.b, 0, -r.b, r.a, 0, 0, 0, 1);
        const double dExpectedX = std::atan2(r.b, r.a) * kRadToDeg;
        const double dExpectedY = std::atan2(r.a, -r.b) * kRadToDeg;
        EXPECT_EQ(std::bit_cast<uint64_t>(dExpectedX), std::bit_cast<uint64_t>(m.GetAngles().x));
        EXPECT_EQ(std::bit_cast<uint64_t>(dExpectedY), std::bit_cast<uint64_t>(m.GetAngles().y));
    }
    const double aAngles[] = {0,      kNegZero,     90,   -90,  179.5, 180, std::nextafter(180.0, 181.0),
                              -179,   -179.0000001, -180, -181, 539.9, 540, 540.0000001,
                              -539.9, -540,         720,  1e6,  -1e6};
    for (const double a : aAngles)
    {
        SCOPED_TRACE(a);
        EXPECT_EQ(static_cast<int>(std::ceil((a - 180.0) / 360.0)), WholeTurns(a));
    }
}

// Quarter turns give exact zeros and ones: cos(90 degrees) computed in radians is 6e-17.
TEST(CMatrix3, QuarterTurnsAreExact)
{
    const struct
    {
        double ax, ay;
        double a, b, c, d;
    } cases[] = {{0, 90, 1, 0, 0, 1},
                 {90, 180, 0, 1, -1, 0},
                 {180, 270, -1, 0, 0, -1},
                 {-90, 0, 0, -1, 1, 0},
                 {450, 540, 0, 1, -1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay);
        CMatrix3 m;
        m.SetScalesAndAngles(2, 3, c.ax, c.ay);
        EXPECT_EQ(m(0, 0), 2 * c.a);
        EXPECT_EQ(m(0, 1), 2 * c.b);
        EXPECT_EQ(m(1, 0), 3 * c.c);
        EXPECT_EQ(m(1, 1), 3 * c.d);
    }
    CMatrix3 m;
    m.SetScalesAndAngles(1, 1, 30, 120);
    EXPECT_DOUBLE_EQ(m(0, 0), std::cos(kDegToRad * 30));
}

TEST(CMatrix3, MultiplicationKeepsExtraTurns)
{
    CMatrix3 m;
    m.SetAngles(720, 810);
    CMatrix3 move;
    move.SetTranslation({100, 50});
    ASSERT_TRUE(move.AreAnglesValid());
    m.Multiply(move);
    EXPECT_TRUE(Near(CDoublePoint(720, 810), m.GetAngles()));
    EXPECT_TRUE(Near(CDoublePoint(100, 50), m.GetTranslation()));

    CMatrix3 loaded;
    LoadRecord(StoreRecord(m), loaded);
    EXPECT_TRUE(Near(CDoublePoint(720, 810), loaded.GetAngles()));

    const CMatrix3 product = Rotation(370).Multiplied(Rotation(10));
    EXPECT_NEAR(380.0, product.GetAngles().x, 1e-9);
    EXPECT_NEAR(470.0, product.GetAngles().y, 1e-9);
    const CMatrix3 back = Rotation(-370).Multiplied(Rotation(-10));
    EXPECT_NEAR(-380.0, back.GetAngles().x, 1e-9);
}

TEST(CMatrix3, MultiplyByZeroScaleKeepsTheAngles)
{
    CMatrix3 m = Rotation(30);
    m.SetScales(2, 2);
    CMatrix3 collapse;
    collapse.SetScale(0);
    collapse.SetTranslation({7, 8});
    m.Multiply(collapse);
    EXPECT_TRUE(Near(CDoublePoint(30, 120), m.GetAngles()));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), m.GetScales()));
    EXPECT_TRUE(Near(CDoublePoint(7, 8), m.GetTranslation()));
}

TEST(CMatrix3, InverseKeepsTurnsNegated)
{
    CMatrix3 m = Rotation(750);
    m.SetScales(2, 2);
    m.SetTranslation({30, -40});
    const CMatrix3 inv = m.GetInverse();
    EXPECT_NEAR(-750.0, inv.GetAngles().x, 1e-9);
    EXPECT_NEAR(60.0 - 720.0, inv.GetAngles().y, 1e-9); // 90 - 30, less the two turns of 840
    EXPECT_TRUE(Near(CDoublePoint(0.5, 0.5), inv.GetScales()));
    const CMatrix3 round = m.Multiplied(inv);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(r == c ? 1.0 : 0.0, round(r, c), 1e-12);
        }
    }
    EXPECT_TRUE(Near(CDoublePoint(5, 6), m.InverseTransformPoint(m.TransformPoint({5, 6}))));
}

TEST(CMatrix3, SingularMatrices)
{
    CMatrix3 m = Rotation(30);
    m.SetScales(0, 3);
    m.SetTranslation({10, 20});
    EXPECT_TRUE(m.IsSingular());
    EXPECT_TRUE(Near(CDoublePoint(-10, -20), m.InverseTransformPoint({0, 0})));
    CDoublePoint pts[] = {{10, 20}, CDoublePoint::Unset()};
    m.InverseTransformPoints(pts, 2);
    EXPECT_TRUE(Near(CDoublePoint(0, 0), pts[0]));
    EXPECT_TRUE(pts[1].IsUnset());
    const CMatrix3 inv = m.GetInverse();
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_TRUE(std::isfinite(inv(i / 3, i % 3)));
    }
    // A point on the axis that survives comes back.
    EXPECT_TRUE(Near(CDoublePoint(0, 1), inv.TransformPoint(m.TransformPoint({0, 1}))));
    const CDoubleRect rc(0.0, 0.0, 5.0, 5.0);
    EXPECT_TRUE(m.InverseTransformRect(rc) == rc);
}

// The identity test takes each coefficient within the tolerance of the identity's; every coefficient
// counts, the translation and projective terms as much as the linear part.
TEST(CMatrix3, IdentityIsEveryCoefficientWithinTheTolerance)
{
    const double kOff = 1e-9; // more than the tolerance
    const double kNear = 1e-11;
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        a[i] += kOff;
        EXPECT_FALSE(CMatrix3(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]).IsIdentity());
        a[i] -= kOff + kNear;
        EXPECT_TRUE(CMatrix3(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]).IsIdentity());
    }
    EXPECT_TRUE(CMatrix3(1, -0.0, 0, -0.0, 1, 0, 0, -0.0, 1).IsIdentity());
    EXPECT_FALSE(CMatrix3(1, 0, 0, 0, 1, 0, std::nan(""), 0, 1).IsIdentity());
}

TEST(CMatrix3, EqualityComparesAngleCaches)
{
    CMatrix3 turned;
    turned.SetAngles(360, 450);
    EXPECT_TRUE(turned.IsIdentity());
    EXPECT_FALSE(CMatrix3().IsEqual(turned, 1e-10));
    EXPECT_TRUE(CMatrix3() != turned);
    const CMatrix3 plain(1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(plain.IsEqual(CMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-10));
    EXPECT_TRUE(CMatrix3().IsEqual(plain, 1e-10)); // one cache valid: fresh angles compared
}

TEST(CMatrix3, UnsetPointsAndTranslation)
{
    CMatrix3 m = Rotation(45);
    EXPECT_TRUE(m.TransformPoint(CDoublePoint::Unset()).IsUnset());
    m.SetTranslation({3, 4});
    m.SetTranslation(CDoublePoint::Unset());
    EXPECT_TRUE(Near(CDoublePoint(0, 0), m.GetTranslation()));
    m.Translate({1, 2});
    m.Translate({1, 2});
    EXPECT_TRUE(Near(CDoublePoint(2, 4), m.GetTranslation()));
    EXPECT_TRUE(m.GetTranslationMapping(CDoublePoint::Unset(), {1, 1}).IsUnset());
    const CDoublePoint t = m.GetTranslationMapping({10, 0}, {100, 100});
    m.SetTranslation(t);
    EXPECT_TRUE(Near(CDoublePoint(100, 100), m.TransformPoint({10, 0})));
    EXPECT_TRUE(m.TransformRect(CDoubleRect()).IsUnset());
    const CDoubleRect r = Rotation(90).TransformRect(CDoubleRect(0.0, 0.0, 10.0, 5.0));
    EXPECT_TRUE(r == CDoubleRect(-5.0, 0.0, 0.0, 10.0));
}

TEST(CMatrix3, ProjectivePoints)
{
    const CMatrix3 m(1, 0, 0.5, 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(Near(CDoublePoint(1, 2), m.TransformPoint({1, 2})));
    EXPECT_TRUE(Near(CDoublePoint(2.0 / 2, 4.0 / 2), m.TransformPointProjective({2, 4})));
    EXPECT_TRUE(Near(CDoublePoint(-2, 3), m.TransformPointProjective({-2, 3}))); // w = 0: not divided
}

TEST(CMatrix3, RecordRoundTrip)
{
    CMatrix3 m;
    m.SetComponents(15.5, -7, 2, 3, 400, 500);
    const Bytes bytes = StoreRecord(m);
    ASSERT_EQ(1u + 9 * 8 + 4 * 8 + 1, bytes.size());
    EXPECT_EQ(2, bytes[0]);
    EXPECT_EQ(3, bytes.back());
    CMatrix3 loaded(9, 9, 9, 9, 9, 9, 9, 9, 9);
    LoadRecord(bytes, loaded);
    EXPECT_TRUE(Near(CDoublePoint(2, 3), loaded.GetScales()));
    EXPECT_TRUE(Near(CDoublePoint(400, 500), loaded.GetAngles()));
    const Bytes again = StoreRecord(loaded);
    CMatrix3 second;
    LoadRecord(again, second);
    ExpectSameRecord(loaded, second);
    EXPECT_TRUE(BytesEqual(again, StoreRecord(second)));
}

TEST(CMatrix3, ReadsOlderRecords)
{
    CMatrix3 v0(5, 5, 5, 5, 5, 5, 5, 5, 5);
    LoadRecord(Hex("00"), v0);
    EXPECT_TRUE(v0.IsIdentity());

    const double inf = std::numeric_limits<double>::infinity();
    CMatrix3 v1;
    LoadRecord(Join({Hex("01"), Coefficients({0, 2, 0, -3, 0, 0, std::nan(""), inf, 1})}), v1);
    EXPECT_FALSE(v1.AreAnglesValid());
    EXPECT_FALSE(v1.AreScalesValid());
    EXPECT_TRUE(Near(CDoublePoint(0, 0), v1.GetTranslation()));
    EXPECT_TRUE(Near(CDoublePoint(90, 180), v1.GetAngles()));
    EXPECT_TRUE(Near(CDoublePoint(2, 3), v1.GetScales()));
}

TEST(CMatrix3, ReconcilesStoredCaches)
{
    const Bytes identity = Coefficients({1, 0, 0, 0, 1, 0, 0, 0, 1});
    struct
    {
        const char* name;
        Bytes caches;
        CDoublePoint angles;
        CDoublePoint scales;
    } cases[] = {
        {"turns kept", Join({Coefficients({-720, 450, 1, 1}), Hex("03")}), {-720, 450}, {1, 1}},
        {"wrong direction replaced", Join({Coefficients({45, 450, 1, 1}), Hex("03")}), {0, 450}, {1, 1}},
        {"negative scale replaced", Join({Coefficients({0, 90, -1, 5}), Hex("03")}), {0, 90}, {1, 1}},
        {"flipped axis kept", Join({Coefficients({0, -90, 1, -1}), Hex("03")}), {0, -90}, {1, -1}},
        {"flipped axis with turns kept",
         Join({Coefficients({360, 270, 1, -1}), Hex("03")}),
         {360, 270},
         {1, -1}},
        {"flipped axis in the wrong direction replaced",
         Join({Coefficients({0, 90, 1, -1}), Hex("03")}),
         {0, 90},
         {1, 1}},
        {"invalid caches computed", Join({Coefficients({33, 44, 55, 66}), Hex("00")}), {0, 90}, {1, 1}},
        {"non-finite cache dropped",
         Join({Coefficients({std::nan(""), 90, 1, 1}), Hex("03")}),
         {0, 90},
         {1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMatrix3 m;
        LoadRecord(Join({Hex("02"), identity, c.caches}), m);
        EXPECT_TRUE(m.AreAnglesValid());
        EXPECT_TRUE(Near(c.angles, m.GetAngles()));
        EXPECT_TRUE(Near(c.scales, m.GetScales()));
    }
}

TEST(CMatrix3, RefusesNewerRecordsAndShortOnes)
{
    CMatrix3 m;
    EXPECT_THROW(LoadRecord(Hex("03"), m), CUserException);
    EXPECT_THROW(LoadRecord(Join({Hex("01"), Coefficients({1, 0, 0})}), m), CArchiveException);
}

TEST(CMatrix3, MapTriangle)
{
    const CDoublePoint src[] = {{0, 0}, {10, 0}, {0, 10}};
    const CDoublePoint dst[] = {{5, 5}, {5, 25}, {-15, 5}};
    CMatrix3 m;
    ASSERT_TRUE(m.MapTriangle(src, dst));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Near(dst[i], m.TransformPoint(src[i])));
    }
    const CDoublePoint line[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(m.MapTriangle(line, dst));
    EXPECT_TRUE(m.IsIdentity());
}

TEST(CMatrix3, MapQuadrilateralAndRect)
{
    const CDoublePoint line[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const CDoublePoint dst[] = {{0, 0}, {1, 1}, {2, 2}, {3, 5}};
    CMatrix3 m = Rotation(10);
    EXPECT_TRUE(m.MapQuadrilateral(line, dst));
    EXPECT_TRUE(m.IsIdentity());
    EXPECT_TRUE(m.MapRect(CDoubleRect(0.0, 0.0, 10.0, 10.0), CDoubleRect(100.0, 100.0, 120.0, 140.0)));
    EXPECT_TRUE(Near(CDoublePoint(120, 140), m.TransformPoint({10, 10})));
    EXPECT_FALSE(m.MapRect(CDoubleRect(), CDoubleRect(0.0, 0.0, 1.0, 1.0)));
}

TEST(CMatrix3, PerspectiveFromQuads)
{
    const CDoublePoint square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const CDoublePoint trapezoid[] = {{0, 0}, {4, 0}, {3, 2}, {1, 2}};
    CMatrix3 m;
    ASSERT_TRUE(m.SetPerspectiveFromQuads(square, trapezoid));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Near(trapezoid[i], m.TransformPointProjective(square[i])));
    }
    const CDoublePoint collapsed[] = {{0, 0}, {4, 0}, {4, 0}, {1, 2}};
    CMatrix3 fallback;
    fallback.MapQuadrilateral(square, collapsed);
    ASSERT_TRUE(m.SetPerspectiveFromQuads(square, collapsed));
    EXPECT_TRUE(m.IsEqual(fallback, 1e-12));
}

TEST(CMatrix3, DrawingRoundsTwipsToPixels)
{
    CMatrix3 m;
    CRecordingContext dc;
    m.MoveTo(dc, {10, -10});
    m.LineTo(dc, {30, 50});
    m.LineTo(dc, CDoublePoint::Unset());
    ASSERT_EQ(2u, dc.m_aPoints.size());
    EXPECT_EQ(QPoint(1, 0), dc.m_aPoints[0]);
    EXPECT_EQ(QPoint(2, 3), dc.m_aPoints[1]);
}

TEST(CMatrix3, DrawPathRadii)
{
    const CDoubleRect rc(0.0, 0.0, 400.0, 200.0);
    CMatrix3 m;
    CRecordingContext plain;
    m.DrawPath(plain, rc, {0, 0});
    for (const QPoint& p : plain.m_aPoints)
    {
        const bool bOnEdge = p.x() == 0 || p.x() == 20 || p.y() == 0 || p.y() == 10;
        EXPECT_TRUE(bOnEdge) << p.x() << "," << p.y();
    }
    CRecordingContext round;
    m.DrawPath(round, rc, {200, 100}); // at the centre: radii of half the size
    ASSERT_FALSE(round.m_aPoints.empty());
    EXPECT_EQ(QPoint(20, 5), round.m_aPoints[0]);
    EXPECT_EQ(QPoint(20, 5), round.m_aPoints[1]);
    const QPoint bottom = round.m_aPoints[round.m_aPoints.size() / 4];
    EXPECT_EQ(10, bottom.y());
}

TEST(CMatrix3, DrawEllipseStartsAtTheRightMiddle)
{
    CRecordingContext dc;
    CMatrix3().DrawEllipse(dc, CDoubleRect(0.0, 0.0, 200.0, 100.0));
    ASSERT_EQ(13u, dc.m_aPoints.size());
    EXPECT_EQ(QPoint(10, 3), dc.m_aPoints[0]); // (200, 50) twips; 2.5 rounds up
    EXPECT_EQ(QPoint(5, 5), dc.m_aPoints[3]);
    EXPECT_EQ(QPoint(10, 3), dc.m_aPoints[12]);
}

TEST(CMatrix3, DrawIntoAnImage)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        CDrawContext dc(&painter);
        CMatrix3 m;
        m.SetTranslation({100, 100});
        m.DrawRect(dc, CDoubleRect(0.0, 0.0, 400.0, 400.0));
    }
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(15, 15));
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(2, 2));
}
