// Reading a shape tag's records into layers of move-tos and edges, and the pool those records live in.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/RecordSlots.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"

namespace
{
// Builds a shape tag body bit by bit: id, an empty bounds rectangle, no styles, style indexes of
// the given sizes (zero bits unless told), then the records the case writes.
class CShapeBits
{
public:
    explicit CShapeBits(int nFillBits = 0, int nLineBits = 0)
        : m_nFillBits(nFillBits)
        , m_nLineBits(nLineBits)
    {
        m_aBytes = {7, 0, 0 /* rectangle of 0-bit fields */, 0 /* fills */, 0 /* lines */};
        Bits(uint32_t(nFillBits), 4);
        Bits(uint32_t(nLineBits), 4);
    }
    // A style change record with the fields its flags name: a move of nMoveBits-bit fields, fill 0,
    // fill 1 and the line style.
    CShapeBits& StyleChange(int nFlags, int x, int y, int nMoveBits, int nFill0, int nFill1, int nLine)
    {
        Bits(0, 1);
        Bits(uint32_t(nFlags), 5);
        if (nFlags & 0x01)
        {
            Bits(uint32_t(nMoveBits), 5);
            Signed(x, nMoveBits);
            Signed(y, nMoveBits);
        }
        const std::pair<int, int> aFields[] = {
            {nFill0, m_nFillBits}, {nFill1, m_nFillBits}, {nLine, m_nLineBits}};
        for (int i = 0; i < 3; ++i)
        {
            if (nFlags & (0x02 << i))
            {
                Bits(uint32_t(aFields[i].first), aFields[i].second);
            }
        }
        return *this;
    }
    CShapeBits& Move(int x, int y)
    {
        Bits(0, 1);
        Bits(0x01, 5);
        Bits(16, 5);
        Signed(x, 16);
        Signed(y, 16);
        return *this;
    }
    // A style change that selects (zero-bit) fill 0: no move.
    CShapeBits& SelectFill()
    {
        Bits(0, 1);
        Bits(0x02, 5);
        return *this;
    }
    // A style change with new (empty) style tables, whose style indexes then take the given widths.
    CShapeBits& NewStyles(int nFillBits, int nLineBits)
    {
        Bits(0, 1);
        Bits(0x10, 5);
        m_nUsed = (m_nUsed + 7) / 8 * 8; // the tables start on a byte
        m_aBytes.push_back(0);           // no fills
        m_aBytes.push_back(0);           // no lines
        m_nUsed += 16;
        Bits(uint32_t(nFillBits), 4);
        Bits(uint32_t(nLineBits), 4);
        m_nFillBits = nFillBits;
        m_nLineBits = nLineBits;
        return *this;
    }
    CShapeBits& Line(int dx, int dy)
    {
        Bits(3, 2); // edge, straight
        Bits(14, 4);
        Bits(1, 1); // general line
        Signed(dx, 16);
        Signed(dy, 16);
        return *this;
    }
    CShapeBits& Curve(int cx, int cy, int ax, int ay)
    {
        Bits(2, 2); // edge, curved
        Bits(14, 4);
        Signed(cx, 16);
        Signed(cy, 16);
        Signed(ax, 16);
        Signed(ay, 16);
        return *this;
    }
    // An edge record with deltas of nBits bits: a general line (two deltas), a horizontal or vertical
    // line (one delta) or a curve (four).
    enum EEdge
    {
        kGeneral,
        kHorizontal,
        kVertical,
        kCurve
    };
    CShapeBits& Edge(EEdge kind, int nBits, const std::vector<int>& deltas)
    {
        Bits(kind == kCurve ? 2 : 3, 2);
        Bits(uint32_t(nBits - 2), 4);
        if (kind != kCurve)
        {
            Bits(kind == kGeneral ? 1 : 0, 1);
        }
        if (kind == kHorizontal || kind == kVertical)
        {
            Bits(kind == kVertical ? 1 : 0, 1);
        }
        for (const int n : deltas)
        {
            Signed(n, nBits);
        }
        return *this;
    }
    CShapeBits& End()
    {
        Bits(0, 6);
        return *this;
    }
    std::vector<uint8_t> Bytes(size_t nCut = 0) const
    {
        std::vector<uint8_t> out = m_aBytes;
        out.resize(out.size() - std::min(nCut, out.size()));
        return out;
    }
    // The bytes with nSlack zero bytes after them, as a tag followed by others.
    std::vector<uint8_t> BytesWithSlack(size_t nSlack) const
    {
        std::vector<uint8_t> out = m_aBytes;
        out.resize(out.size() + nSlack, 0);
        return out;
    }

private:
    void Bits(uint32_t n, int nBits)
    {
        for (int i = nBits - 1; i >= 0; --i)
        {
            if (m_nUsed % 8 == 0)
            {
                m_aBytes.push_back(0);
            }
            if ((n >> i) & 1)
            {
                m_aBytes.back() |= uint8_t(0x80 >> (m_nUsed % 8));
            }
            ++m_nUsed;
        }
    }
    void Signed(int n, int nBits) { Bits(uint32_t(n) & ((1u << nBits) - 1), nBits); }

    int m_nFillBits = 0;
    int m_nLineBits = 0;
    std::vector<uint8_t> m_aBytes;
    size_t m_nUsed = 0; // bits used after the fixed head
};

// The layers as text: one line per layer, "M x,y" for a move-to, "L x,y" for a straight edge and
// "Q cx,cy x,y" for a curve.
std::string Describe(const CShapeCore& shape)
{
    std::string s;
    for (const CShapeWithStyle* pLayer : shape.GetLayers())
    {
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            const QPoint pt = p->GetPt();
            if (!p->IsEdge())
            {
                s += "M ";
            }
            else if (p->GetControlCount() == 0)
            {
                s += "L ";
            }
            else
            {
                const QPoint c = p->GetControlPoint(0);
                s += "Q " + std::to_string(c.x()) + "," + std::to_string(c.y()) + " ";
            }
            s += std::to_string(pt.x()) + "," + std::to_string(pt.y()) + " ";
        }
        s += "|";
    }
    return s;
}
} // namespace

TEST(ShapeRead, RecordsBecomeLayersOfContours)
{
    struct SCase
    {
        const char* pszName;
        CShapeBits bits;
        const char* pszLayers;
        int nLastFill0 = 0; // fill 0 of the last edge
    };
    const SCase aCases[] = {
        {"edges before any move start at the origin", CShapeBits().Line(10, 0).Line(0, 5).End(),
         "M 0,0 L 10,0 L 10,5 |"},
        {"moves in a row only shift the contour's start", CShapeBits().Move(5, 5).Move(7, 8).Line(1, 0).End(),
         "M 7,8 L 8,8 |"},
        {"every contour after the first opens a layer",
         CShapeBits().Move(0, 0).Line(10, 0).Move(100, 0).Line(0, 10).End(),
         "M 0,0 L 10,0 |M 100,0 L 100,10 |"},
        {"a style change without a move continues the contour",
         CShapeBits().Move(1, 1).Line(10, 0).SelectFill().Line(0, 10).End(), "M 1,1 L 11,1 L 11,11 |"},
        {"curves take the control from the pen and the end from the control",
         CShapeBits().Move(-20, 4).Curve(10, 0, 0, 10).Line(-10, -10).End(),
         "M -20,4 Q -10,4 -10,14 L -20,4 |"},
        {"a move with no edge after it leaves nothing", CShapeBits().Move(0, 0).Line(3, 0).Move(50, 50).End(),
         "M 0,0 L 3,0 |"},
        {"new style tables open a layer; the indexes after them take their widths",
         CShapeBits()
             .Move(0, 0)
             .Line(5, 0)
             .NewStyles(4, 0)
             .StyleChange(0x03, 5, 0, 4, 9, 0, 0)
             .Line(0, 5)
             .End(),
         "M 0,0 L 5,0 |M 5,0 L 5,5 |", 9},
        {"new style tables before any edge fill the first layer",
         CShapeBits(2, 0).NewStyles(3, 0).StyleChange(0x03, 4, 4, 4, 5, 0, 0).Line(1, 1).End(),
         "M 4,4 L 5,5 |", 5},
        {"a move whose fields and styles pass one window's end",
         CShapeBits(15, 0)
             .StyleChange(0x03, 100000, -100000, 20, 30000, 0, 0)
             .Line(1, 0)
             .Move(7, 7)
             .Line(0, 1)
             .End(),
         "M 100000,-100000 L 100001,-100000 |M 7,7 L 7,8 |", 30000},
    };
    // Each case is read at the end of the data, and with other tags' bytes after it: the records are
    // then read in runs, without the checks for the end.
    for (const SCase& c : aCases)
    {
        for (const size_t nSlack : {size_t(0), size_t(32)})
        {
            SCOPED_TRACE(std::string(c.pszName) + (nSlack ? ", with bytes after" : ", at the end"));
            const std::vector<uint8_t> bytes = c.bits.BytesWithSlack(nSlack);
            CSwfArchive ar(bytes.data(), bytes.size());
            CShapeCore shape(TAG_DEFINE_SHAPE2);
            ASSERT_TRUE(shape.ReadFromSwf(ar));
            EXPECT_EQ(Describe(shape), c.pszLayers);
            EXPECT_EQ(ar.GetPosition(), bytes.size() - nSlack);
            const CShapeRecord* pLast = shape.GetLayers().back()->GetRecords().back();
            ASSERT_TRUE(pLast->IsEdge());
            EXPECT_EQ(static_cast<const CEdge*>(pLast)->GetFill0(), c.nLastFill0);
            // Every record knows its list, and the list its place and count, so editing can walk the
            // outline both ways.
            for (const CShapeWithStyle* pLayer : shape.GetLayers())
            {
                int nCount = 0;
                for (auto it = pLayer->GetRecords().begin(); it != pLayer->GetRecords().end(); ++it)
                {
                    EXPECT_EQ((*it)->GetRecords(), pLayer);
                    EXPECT_TRUE((*it)->GetListPosition() == it);
                    ++nCount;
                }
                EXPECT_EQ(pLayer->GetCount(), nCount);
                int nBack = 0;
                for (auto it = pLayer->GetRecords().end(); it != pLayer->GetRecords().begin(); --it)
                {
                    ++nBack;
                }
                EXPECT_EQ(nBack, nCount);
            }
        }
    }
}

TEST(ShapeRead, EdgesOfEveryFormAndFieldWidth)
{
    struct SCase
    {
        const char* pszName;
        CShapeBits::EEdge kind;
        int nBits;
        std::vector<int> deltas;
    };
    const SCase aCases[] = {
        {"general line, narrowest fields", CShapeBits::kGeneral, 2, {1, -2}},
        {"general line, widest fields", CShapeBits::kGeneral, 17, {65535, -65536}},
        {"general line, middle width", CShapeBits::kGeneral, 9, {-256, 3}},
        {"horizontal line, narrowest", CShapeBits::kHorizontal, 2, {-2}},
        {"horizontal line, widest", CShapeBits::kHorizontal, 17, {-65536}},
        {"vertical line", CShapeBits::kVertical, 11, {1023}},
        {"vertical line, negative", CShapeBits::kVertical, 17, {-1}},
        {"curve, narrowest", CShapeBits::kCurve, 2, {1, -2, -2, 1}},
        {"curve, widest", CShapeBits::kCurve, 17, {65535, -65536, -1, 65535}},
        {"curve, middle width", CShapeBits::kCurve, 13, {-4096, 4095, 7, -7}},
    };
    // Each edge comes eight times in a row: the first ones with many bytes after them, the last ones
    // at the end of the tag.
    constexpr int kRepeats = 8;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CShapeBits bits;
        std::string strExpected = "M 0,0 ";
        int x = 0;
        int y = 0;
        for (int i = 0; i < kRepeats; ++i)
        {
            bits.Edge(c.kind, c.nBits, c.deltas);
            if (c.kind == CShapeBits::kCurve)
            {
                const int cx = x + c.deltas[0];
                const int cy = y + c.deltas[1];
                x = cx + c.deltas[2];
                y = cy + c.deltas[3];
                strExpected += "Q " + std::to_string(cx) + "," + std::to_string(cy) + " ";
            }
            else
            {
                x += c.kind == CShapeBits::kVertical ? 0 : c.deltas[0];
                y += c.kind == CShapeBits::kGeneral ? c.deltas[1]
                                                    : (c.kind == CShapeBits::kVertical ? c.deltas[0] : 0);
                strExpected += "L ";
            }
            strExpected += std::to_string(x) + "," + std::to_string(y) + " ";
        }
        const std::vector<uint8_t> bytes = bits.End().Bytes();
        CSwfArchive ar(bytes.data(), bytes.size());
        CShapeCore shape(TAG_DEFINE_SHAPE2);
        ASSERT_TRUE(shape.ReadFromSwf(ar));
        EXPECT_EQ(Describe(shape), strExpected + "|");
        EXPECT_EQ(ar.GetPosition(), bytes.size());
    }
}

TEST(ShapeRead, StyleChangesOfEveryForm)
{
    struct SCase
    {
        const char* pszName;
        int nFlags;
        int x, y, nMoveBits;
        int nFill0, nFill1, nLine;
    };
    const SCase aCases[] = {
        {"a move of zero-bit fields", 0x01, 0, 0, 0, 0, 0, 0},
        {"a move of one-bit fields", 0x01, -1, 0, 1, 0, 0, 0},
        {"a move of the widest fields", 0x01, -1073741824, 1073741823, 31, 0, 0, 0},
        {"fill 0 alone", 0x02, 0, 0, 0, 32767, 0, 0},
        {"fill 1 alone", 0x04, 0, 0, 0, 0, 21845, 0},
        {"the line alone", 0x08, 0, 0, 0, 0, 0, 8191},
        {"a move and every style", 0x0F, 12345, -6789, 17, 1, 32766, 3},
    };
    // Each change comes eight times, each followed by one line: the first ones with many bytes after
    // them, the last ones at the end of the tag.
    constexpr int kRepeats = 8;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CShapeBits bits(15, 13);
        std::string strExpected;
        for (int i = 0; i < kRepeats; ++i)
        {
            bits.StyleChange(c.nFlags, c.x, c.y, c.nMoveBits, c.nFill0, c.nFill1, c.nLine).Line(3, 4);
            if (c.nFlags & 0x01)
            {
                strExpected += "M " + std::to_string(c.x) + "," + std::to_string(c.y) + " L " +
                               std::to_string(c.x + 3) + "," + std::to_string(c.y + 4) + " |";
            }
            else
            {
                strExpected += (i == 0 ? "M 0,0 L " : "L ") + std::to_string(3 * (i + 1)) + "," +
                               std::to_string(4 * (i + 1)) + " ";
            }
        }
        if (!(c.nFlags & 0x01))
        {
            strExpected += "|";
        }
        const std::vector<uint8_t> bytes = bits.End().Bytes();
        CSwfArchive ar(bytes.data(), bytes.size());
        CShapeCore shape(TAG_DEFINE_SHAPE2);
        ASSERT_TRUE(shape.ReadFromSwf(ar));
        EXPECT_EQ(Describe(shape), strExpected);
        EXPECT_EQ(ar.GetPosition(), bytes.size());
        int nEdges = 0;
        for (const CShapeWithStyle* pLayer : shape.GetLayers())
        {
            for (const CShapeRecord* p : pLayer->GetRecords())
            {
                if (const auto* e = dynamic_cast<const CEdge*>(p))
                {
                    EXPECT_EQ(e->GetFill0(), c.nFill0);
                    EXPECT_EQ(e->GetFill1(), c.nFill1);
                    EXPECT_EQ(e->GetLine(), c.nLine);
                    ++nEdges;
                }
            }
        }
        EXPECT_EQ(nEdges, kRepeats);
    }
}

TEST(ShapeRead, RecordsArrivingWhileReadAreWaitedFor)
{
    // Input still arriving, as a compressed movie's body while it is inflated: each wait lets in the
    // bytes asked for; the buffer holds 0xFF where nothing has arrived yet.
    class CTrickle : public ISwfGrowingData
    {
    public:
        CTrickle(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& buffer)
            : m_bytes(bytes)
            , m_buffer(buffer)
        {
        }
        size_t WaitForBytes(size_t nBytes, bool& bComplete) override
        {
            const size_t nReady = std::max(m_nReady, std::min(nBytes, m_bytes.size()));
            std::copy(m_bytes.begin() + std::ptrdiff_t(m_nReady), m_bytes.begin() + std::ptrdiff_t(nReady),
                      m_buffer.begin() + std::ptrdiff_t(m_nReady));
            m_nReady = nReady;
            bComplete = m_nReady == m_bytes.size();
            return m_nReady;
        }
        size_t m_nReady = 0;

    private:
        const std::vector<uint8_t>& m_bytes;
        std::vector<uint8_t>& m_buffer;
    };
    CShapeBits bits;
    std::string strExpected = "M 0,0 ";
    for (int i = 1; i <= 40; ++i)
    {
        bits.Line(i, -i);
        strExpected += "L " + std::to_string(i * (i + 1) / 2) + "," + std::to_string(-i * (i + 1) / 2) + " ";
    }
    const std::vector<uint8_t> bytes = bits.End().Bytes();
    // Slack after the data, so that a read past what has arrived finds 0xFF rather than the end.
    std::vector<uint8_t> buffer(bytes.size() + 64, 0xFF);
    CTrickle trickle(bytes, buffer);
    bool bComplete = false;
    const size_t nFirst = trickle.WaitForBytes(8, bComplete); // the head and the first records
    CSwfArchive ar(buffer.data(), nFirst);
    ar.SetGrowingData(&trickle);
    CShapeCore shape(TAG_DEFINE_SHAPE2);
    ASSERT_TRUE(shape.ReadFromSwf(ar));
    EXPECT_EQ(Describe(shape), strExpected + "|");
    EXPECT_EQ(ar.GetPosition(), bytes.size());
}

TEST(ShapeRead, CutRecordsFailAndKeepWhatWasRead)
{
    // The full body ends in a 16-bit end record (6 bits padded); cutting bytes off the end lands in
    // the last curve's fields.
    const CShapeBits bits = CShapeBits().Move(0, 0).Line(10, 0).Curve(0, 10, -10, 0).End();
    for (size_t nCut = 1; nCut <= 6; ++nCut)
    {
        SCOPED_TRACE(nCut);
        const std::vector<uint8_t> bytes = bits.Bytes(nCut);
        CSwfArchive ar(bytes.data(), bytes.size());
        CShapeCore shape(TAG_DEFINE_SHAPE2);
        EXPECT_FALSE(shape.ReadFromSwf(ar));
        const std::string s = Describe(shape);
        // The straight edge is whole; a cut curve stays where the pen stood, without a control.
        EXPECT_EQ(s.rfind("M 0,0 L 10,0 ", 0), 0u) << s;
        EXPECT_TRUE(s == "M 0,0 L 10,0 L 10,0 |" || s == "M 0,0 L 10,0 Q 10,10 0,10 |") << s;
    }
}

TEST(RecordPool, SlotsOfEverySizeStayApartAndAreReused)
{
    recordpool::CSlotLists lists;
    const size_t aSizes[] = {
        1, 8, 16, 17, 24, 56, 96, 208, 640, recordpool::kMaxSlot, recordpool::kMaxSlot + 1, 4000};
    struct SLive
    {
        uint8_t* p;
        size_t n;
    };
    std::vector<SLive> live;
    // Enough slots to use up more than one block of every size the pool serves.
    for (int round = 0; round < 1500; ++round)
    {
        for (const size_t n : aSizes)
        {
            auto* p = static_cast<uint8_t*>(lists.Allocate(n));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
            std::memset(p, int(live.size() & 0xFF), n);
            live.push_back({p, n});
        }
    }
    // No slot overlaps another: each still holds the byte it was filled with.
    std::set<uint8_t*> starts;
    for (size_t i = 0; i < live.size(); ++i)
    {
        ASSERT_TRUE(starts.insert(live[i].p).second);
        ASSERT_EQ(live[i].p[0], uint8_t(i & 0xFF));
        ASSERT_EQ(live[i].p[live[i].n - 1], uint8_t(i & 0xFF));
    }
    // A freed slot comes back for the next request of its size class, and only for it.
    const SLive a = live[5]; // 56 bytes, a 64-byte slot
    const SLive b = live[6]; // 96 bytes
    lists.Free(a.p, a.n);
    lists.Free(b.p, b.n);
    EXPECT_EQ(lists.Allocate(90), b.p);
    EXPECT_NE(lists.Allocate(70), a.p); // a 72-byte slot
    EXPECT_EQ(lists.Allocate(50), a.p);
    for (size_t i = 0; i < live.size(); ++i)
    {
        if (i != 5 && i != 6)
        {
            lists.Free(live[i].p, live[i].n);
        }
    }
}

TEST(RecordPool, RecordsMadeOnOneThreadCanBeFreedOnAnother)
{
    // A shape read on a worker thread is closed on the main thread.
    std::unique_ptr<CShapeCore> shape;
    std::thread worker(
        [&shape]
        {
            shape = std::make_unique<CShapeCore>(0);
            auto* pLayer = new CShapeWithStyle;
            shape->AddShapeWithStyle(pLayer);
            for (int i = 0; i < 5000; ++i)
            {
                pLayer->AddRectangle(i, i, i + 10, i + 10, 0, 1, 0);
            }
        });
    worker.join();
    ASSERT_EQ(shape->GetLayers().front()->GetCount(), 5000 * 5);
    shape.reset();
    // The freed records serve new ones here.
    CShapeCore again(0);
    auto* pLayer = new CShapeWithStyle;
    again.AddShapeWithStyle(pLayer);
    pLayer->AddRectangle(0, 0, 10, 10, 0, 1, 0);
    EXPECT_EQ(pLayer->GetBounds(), CDoubleRect(0, 0, 10, 10));
}
