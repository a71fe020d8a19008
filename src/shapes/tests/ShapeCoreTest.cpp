#include "shapes/core/ShapeCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LoadFailObjs.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/tests/ShapeTestUtil.h"

using bztest::Bytes;
using bztest::BytesEqual;
using namespace bztest_shapes;

namespace
{
CLineStyle* Line(uint32_t nArgb, uint16_t nWidth)
{
    return new CLineStyle(nullptr, nArgb, nWidth);
}

CFillSolid* Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return new CFillSolid(nullptr, CColor(r, g, b, a));
}

// A shape with a solid fill, a linear gradient, two line styles, a rectangle and an ellipse in a
// second layer that uses the first layer's styles.
std::unique_ptr<CShapeCore> MakeSample()
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* l1 = new CShapeWithStyle;
    shape->AddShapeWithStyle(l1);
    l1->GetFills().AddStyle(Solid(255, 0, 0), true);
    const CColor colors[2] = {CColor(0, 0, 255, 255), CColor(0, 255, 0, 255)};
    const uint8_t ratios[2] = {0, 255};
    CMatrix3 m;
    m.SetScales(0.1, 0.05);
    m.SetTranslation(CDoublePoint(1000, 500));
    l1->GetFills().AddStyle(new CFillGrad(nullptr, false, colors, ratios, 2, m), true);
    l1->GetLines().AddStyle(Line(0xFF000000, 40), true);
    l1->GetLines().AddStyle(Line(0xFF0000FF, 100), true);
    l1->AddRectangle(0, 0, 2000, 1000, 1, 1, 0);
    auto* l2 = new CShapeWithStyle;
    shape->AddShapeWithStyle(l2);
    l2->AddEllipse(2400, 0, 3400, 1000, 2, 2, 0);
    return shape;
}

std::unique_ptr<CShapeCore> RoundTrip(const CShapeCore& shape, Bytes* pBytes = nullptr)
{
    const Bytes bytes = StoreObject(&shape);
    if (pBytes)
    {
        *pBytes = bytes;
    }
    return LoadObject<CShapeCore>(bytes);
}

// Writes the shape as a tag and answers it.
STag WriteTag(CShapeCore& shape)
{
    CSwf swf;
    shape.SetCharacterId(7);
    shape.WriteToSwf(swf);
    const std::vector<STag> tags = SplitTags(Written(swf));
    return tags.empty() ? STag() : tags.front();
}

std::unique_ptr<CShapeCore> ReadTag(const STag& tag)
{
    auto shape = std::make_unique<CShapeCore>(tag.nCode);
    CSwfArchive ar(tag.body.data(), tag.body.size());
    EXPECT_TRUE(shape->ReadFromSwf(ar));
    return shape;
}
} // namespace

TEST(CShapeCore, EmptyShape)
{
    CShapeCore shape;
    EXPECT_TRUE(shape.IsEmpty());
    EXPECT_EQ(shape.GetFirstLayer(), nullptr);
    EXPECT_EQ(shape.GetFirstFillStyle(), nullptr);
    const CDoubleRect rc = shape.GetBounds(true, false, true);
    EXPECT_EQ(rc, CDoubleRect(0.0, 0.0, 0.0, 0.0));
    shape.CompactStyles();
    shape.BakeGeometryMatrix();
    EXPECT_TRUE(shape.GetGeometryMatrix().IsIdentity());
    CSwf swf;
    shape.WriteToSwf(swf);
    EXPECT_TRUE(Written(swf).empty());
}

TEST(CShapeCore, MovieFileRoundTripKeepsEveryField)
{
    std::unique_ptr<CShapeCore> shape = MakeSample();
    CMatrix3 m;
    m.SetScales(2.0, 3.0);
    shape->SetGeometryMatrixUnitStroke(m);
    shape->SetFillOverlaps(true);
    Bytes bytes;
    std::unique_ptr<CShapeCore> loaded = RoundTrip(*shape, &bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqual(shape.get()));
    EXPECT_TRUE(loaded->IsUnitStrokeScale());
    EXPECT_TRUE(loaded->GetFillOverlaps());
    EXPECT_EQ(loaded->GetLayers().size(), 2u);
    const CShapeWithStyle* l1 = loaded->GetFirstLayer();
    ASSERT_EQ(l1->GetFills().GetCount(), 2);
    EXPECT_EQ(static_cast<CFillSolid*>(l1->GetFillStyle(1))->GetColor(), CColor(255, 0, 0, 255));
    EXPECT_EQ(l1->GetLines().GetCount(), 2);
    EXPECT_EQ(l1->GetLineStyle(2)->m_nWidth, 100);
    EXPECT_EQ(loaded->GetLayers().back()->GetCount(), 5);
    EXPECT_TRUE(BytesEqual(bytes, StoreObject(loaded.get())));
}

// A layer made without styles keeps no lists of its own; it must read, compare, copy and save as a
// layer whose lists are empty.
TEST(CShapeWithStyle, ALayerWithoutStylesActsAsOneWithEmptyLists)
{
    auto plain = std::make_unique<CShapeWithStyle>();
    plain->AddRectangle(0, 0, 100, 100, 0, 1, 0);
    auto emptied = std::make_unique<CShapeWithStyle>();
    emptied->AddRectangle(0, 0, 100, 100, 0, 1, 0);
    emptied->GetFills().AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3, 255)), true);
    emptied->GetLines().AddStyle(new CLineStyle(nullptr, 0xFF000000, 20), true);
    emptied->GetFills().RemoveAll(true);
    emptied->GetLines().RemoveAll();
    const CShapeWithStyle& constPlain = *plain;
    EXPECT_FALSE(constPlain.HasStyles());
    EXPECT_EQ(constPlain.GetFills().GetCount(), 0);
    EXPECT_EQ(constPlain.GetLineStyleArray()->GetCount(), 0);
    EXPECT_EQ(constPlain.GetFillStyle(1), nullptr);
    EXPECT_EQ(constPlain.GetLineStyle(1), nullptr);
    EXPECT_FALSE(constPlain.UsesTransparency());
    EXPECT_TRUE(plain->IsEqual(emptied.get()));
    EXPECT_TRUE(emptied->IsEqual(plain.get()));
    const Bytes saved = StoreObject(plain.get());
    EXPECT_TRUE(BytesEqual(saved, StoreObject(emptied.get())));
    std::unique_ptr<CShapeWithStyle> loaded = LoadObject<CShapeWithStyle>(saved);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqual(plain.get()));
    // Copies take the other layer's lists, or none.
    auto styled = std::make_unique<CShapeWithStyle>();
    styled->GetFills().AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3, 255)), true);
    auto copy = std::make_unique<CShapeWithStyle>();
    copy->CopyFrom(styled.get());
    EXPECT_EQ(std::as_const(*copy).GetFills().GetCount(), 1);
    EXPECT_TRUE(copy->IsEqual(styled.get()));
    copy->CopyFrom(plain.get());
    EXPECT_FALSE(copy->HasStyles());
    EXPECT_TRUE(copy->IsEqual(plain.get()));
    // Geometry changes pass a layer without lists by.
    plain->OffsetBy(5, 5);
    CMatrix3 m;
    m.SetScales(2.0, 2.0);
    plain->ApplyTransform(m, m, CDoublePoint(2, 2));
    EXPECT_FALSE(std::as_const(*plain).HasStyles());
}

// A damaged file may hold coordinates anywhere in the int range and a box whose centre lies at its
// edge: moving the records stops at the edge instead of wrapping round (or overflowing).
TEST(CShapeWithStyle, MovesStopAtTheEdgesOfTheCoordinateRange)
{
    struct SCase
    {
        const char* name;
        int x, y, dx, dy;
        int nExpectX, nExpectY; // where the corner at (x, y) goes
    };
    const SCase cases[] = {
        {"an ordinary move", 10, 20, 5, -5, 5, 25},
        {"past the largest", INT_MAX - 100, 0, -1000, 0, INT_MAX, 0},
        {"past the smallest", INT_MIN + 100, 0, 1000, 0, INT_MIN, 0},
        {"by the smallest int", -1000, 0, INT_MIN, INT_MIN, INT_MAX - 1000, INT_MAX},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CShapeWithStyle layer;
        layer.AddRectangle(c.x, c.y, c.x + 10, c.y + 10, 0, 1, 0);
        layer.OffsetBy(c.dx, c.dy); // the records move the other way
        ASSERT_FALSE(layer.GetRecords().empty());
        bool bFound = false;
        for (const CShapeRecord* p : layer.GetRecords())
        {
            bFound = bFound || p->GetPt() == QPoint(c.nExpectX, c.nExpectY);
        }
        EXPECT_TRUE(bFound);
    }
}

TEST(CShapeCore, EqualityIgnoresOutputOffsetButNotQuality)
{
    std::unique_ptr<CShapeCore> a = MakeSample();
    std::unique_ptr<CShapeCore> b = MakeSample();
    b->SetOutputOffset(100, 20);
    b->GetLiveGeometryMatrix().SetScales(3, 3);
    EXPECT_TRUE(a->IsEqual(b.get()));
    b->SetQualityTolerance(1e-12);
    EXPECT_FALSE(a->IsEqual(b.get()));
}

TEST(CShapeCore, TheLiveGeometryIsUnsetUntilADragSetsIt)
{
    CShapeCore shape;
    EXPECT_FALSE(shape.IsLiveMatrixSet());
    // Asked for, it is the unset matrix: no scale or turn, bottom-right coefficient 0.
    const CMatrix3 live = shape.GetLiveGeometryMatrix();
    EXPECT_EQ(live(0, 0), 1.0);
    EXPECT_EQ(live(1, 1), 1.0);
    EXPECT_EQ(live(2, 2), 0.0);
    EXPECT_EQ(live.GetScales(), CDoublePoint(1, 1));
    EXPECT_FALSE(shape.IsLiveMatrixSet());
    shape.GetLiveGeometryMatrix().SetCoefficients(2, 0, 0, 0, 3, 0, 0, 0, 1);
    EXPECT_TRUE(shape.IsLiveMatrixSet());
    EXPECT_EQ(shape.GetLiveGeometryMatrix()(1, 1), 3.0);
}

TEST(CShapeCore, CompactStylesKeepsUsedStylesInOrderOfFirstUse)
{
    CShapeCore shape;
    auto* l1 = new CShapeWithStyle;
    shape.AddShapeWithStyle(l1);
    for (uint8_t i = 1; i <= 4; ++i)
    {
        l1->GetFills().AddStyle(Solid(i, 0, 0), true);
    }
    l1->AddMoveTo(0, 0);
    l1->AddEdge(QPoint(100, 0), 0, 3, 0);
    l1->AddEdge(QPoint(100, 100), 0, 1, 0);
    auto* l2 = new CShapeWithStyle;
    shape.AddShapeWithStyle(l2);
    l2->AddMoveTo(0, 0);
    l2->AddEdge(QPoint(0, 100), 0, 3, 1);
    shape.CompactStyles();
    ASSERT_EQ(l1->GetFills().GetCount(), 2);
    EXPECT_EQ(static_cast<CFillSolid*>(l1->GetFillStyle(1))->GetColor().m_nRed, 3);
    EXPECT_EQ(static_cast<CFillSolid*>(l1->GetFillStyle(2))->GetColor().m_nRed, 1);
    auto edge = [](const CShapeRecords* r, int i)
    { return static_cast<const CEdge*>(*std::next(r->GetRecords().begin(), i)); };
    EXPECT_EQ(edge(l1, 1)->GetFill0(), 1);
    EXPECT_EQ(edge(l1, 2)->GetFill0(), 2);
    EXPECT_EQ(edge(l2, 1)->GetFill0(), 1);
    EXPECT_EQ(edge(l2, 1)->GetFill1(), 2);
}

// A record of an older or newer build: the character part as written now, then the given tail.
template <typename Tail>
Bytes ShapeRecordWith(Tail tail)
{
    CShapeCore shape;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        shape.CCharacter::Serialize(ar);
        tail(ar);
        ar.Close();
    }
    return file.GetBytes();
}

void LoadInto(CShapeCore& shape, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    shape.Serialize(ar);
}

TEST(CShapeCore, SchemaFourStoresTwoScales)
{
    const Bytes bytes = ShapeRecordWith(
        [](CArchive& ar)
        {
            ar << uint8_t(4);
            ar.WriteCount(0);
            ar << 3.0 << 2.0 << int32_t(0);
        });
    CShapeCore loaded;
    LoadInto(loaded, bytes);
    EXPECT_EQ(loaded.GetGeometryMatrix().GetScales(), CDoublePoint(3, 2));
    EXPECT_EQ(loaded.GetGeometryMatrix().GetTranslation(), CDoublePoint(0, 0));
    EXPECT_FALSE(loaded.IsUnitStrokeScale());
}

TEST(CShapeCore, SchemaSevenDerivesUnitStrokeScaleFromAProjectiveTerm)
{
    const Bytes bytes = ShapeRecordWith(
        [](CArchive& ar)
        {
            ar << uint8_t(7);
            ar.WriteCount(0);
            CMatrix3(1, 0, 0.5, 0, 1, 0, 0, 0, 1).Serialize(ar);
            ar << int32_t(0) << int32_t(0);
        });
    CShapeCore loaded;
    LoadInto(loaded, bytes);
    EXPECT_TRUE(loaded.IsUnitStrokeScale());
}

// Records before schema 11 held gradient and bitmap fills in the unscaled shape's space and are
// converted on load, except in files whose symbol records predate version 37: those already hold
// them the current way. Which of the two applies is known only to the load under way.
TEST(CShapeCore, SchemaTenFillsConvertUnlessTheLoadReadAnOldSymbolRecord)
{
    std::unique_ptr<CShapeCore> shape = MakeSample();
    CMatrix3 g;
    g.SetScales(2, 4);
    shape->SetGeometryMatrix(g);
    const CMatrix3 stored = *shape->GetFirstLayer()->GetFillStyle(2)->GetMatrix();
    // Schema 10 has the fields of schema 11: lowering the schema byte makes an old record.
    const size_t nSchemaAt = ShapeRecordWith([](CArchive&) {}).size();
    Bytes bytes;
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            shape->Serialize(ar);
            ar.Close();
        }
        bytes = file.GetBytes();
    }
    ASSERT_EQ(uint8_t(bytes.at(nSchemaAt)), CShapeCore::kSchema);
    bytes[nSchemaAt] = 10;
    for (bool bOldSymbols : {false, true})
    {
        SCOPED_TRACE(bOldSymbols);
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        if (bOldSymbols)
        {
            ar.SetOldSymbolRecordLoad();
        }
        CShapeCore loaded;
        loaded.Serialize(ar);
        const CMatrix3 fill = *loaded.GetFirstLayer()->GetFillStyle(2)->GetMatrix();
        EXPECT_EQ(fill == stored, bOldSymbols);
    }
}

TEST(CShapeCore, NewerSchemaIsRefused)
{
    bztest::CRecordingMessageService messages;
    ResetNewerFileWarning();
    const Bytes bytes = ShapeRecordWith([](CArchive& ar) { ar << uint8_t(12); });
    CShapeCore loaded;
    EXPECT_THROW(LoadInto(loaded, bytes), CUserException);
    ResetNewerFileWarning();
}

TEST(CShapeCore, BakeWithUnitStrokeScaleScalesRecordsOnly)
{
    std::unique_ptr<CShapeCore> shape = MakeSample();
    CMatrix3 m;
    m.SetScales(2, 2);
    shape->SetGeometryMatrixUnitStroke(m);
    const CMatrix3 fill = *shape->GetFirstLayer()->GetFillStyle(2)->GetMatrix();
    shape->BakeGeometryMatrix();
    EXPECT_TRUE(shape->GetGeometryMatrix().IsIdentity());
    EXPECT_FALSE(shape->IsUnitStrokeScale());
    EXPECT_EQ(shape->GetFirstLayer()->GetRecords().back()->GetPt(), QPoint(0, 0));
    EXPECT_EQ((*std::next(shape->GetFirstLayer()->GetRecords().begin()))->GetPt(), QPoint(4000, 0));
    EXPECT_EQ(*shape->GetFirstLayer()->GetFillStyle(2)->GetMatrix(), fill);
    EXPECT_EQ(shape->GetFirstLayer()->GetLineStyle(1)->m_nWidth, 40);
}

// ---- SWF ----

TEST(CShapeCore, TagCodeFollowsLayersAndAlpha)
{
    struct SCase
    {
        const char* name;
        int nLayers;
        uint8_t nAlpha;
        uint16_t nCode;
    };
    const SCase cases[] = {{"one layer", 1, 255, 2}, {"alpha", 1, 128, 32}, {"two layers", 2, 255, 22}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CShapeCore shape;
        auto* l = new CShapeWithStyle;
        shape.AddShapeWithStyle(l);
        l->GetFills().AddStyle(Solid(255, 0, 0, c.nAlpha), true);
        l->GetFills().AddStyle(Solid(0, 255, 0), true);
        l->GetLines().AddStyle(Line(0xFF000000, 20), true);
        l->GetLines().AddStyle(Line(0xFF0000FF, 40), true);
        l->AddRectangle(0, 0, 100, 100, 1, 1, 0);
        l->AddRectangle(200, 0, 300, 100, 2, 2, 0);
        if (c.nLayers == 2)
        {
            auto* l2 = new CShapeWithStyle;
            shape.AddShapeWithStyle(l2);
            l2->AddRectangle(400, 0, 500, 100, 1, 1, 0);
        }
        const STag tag = WriteTag(shape);
        EXPECT_EQ(tag.nCode, c.nCode);
        EXPECT_EQ(shape.GetCode(), 0); // the chosen code is not kept
        const std::unique_ptr<CShapeCore> back = ReadTag(tag);
        EXPECT_EQ(back->GetFirstLayer()->GetFills().GetCount(), 2);
        EXPECT_EQ(static_cast<CFillSolid*>(back->GetFirstLayer()->GetFillStyle(1))->GetColor().m_nAlpha,
                  c.nAlpha);
    }
}

TEST(CShapeCore, CopiesOfADefineShape4KeepItWithTheirLineCaps)
{
    // A DefineShape4 read from a movie, with a square-capped, miter-joined line.
    CShapeCore source(83);
    auto* l = new CShapeWithStyle;
    source.AddShapeWithStyle(l);
    CLineStyle* pLine = Line(0xFF000000, 40);
    pLine->m_nStartCap = pLine->m_nEndCap = 2;
    pLine->m_nJoin = 2;
    pLine->m_nMiterLimit = 0x0300;
    l->GetLines().AddStyle(pLine, true);
    l->AddRectangle(0, 0, 100, 100, 0, 0, 1);
    const std::unique_ptr<CShapeCore> read = ReadTag(WriteTag(source));
    for (const bool bTake : {false, true})
    {
        SCOPED_TRACE(bTake ? "taken" : "copied");
        CShapeCore copy;
        if (bTake)
        {
            copy.TakeShape(*ReadTag(WriteTag(source)));
        }
        else
        {
            copy.CopyFrom(read.get());
        }
        const STag tag = WriteTag(copy);
        EXPECT_EQ(tag.nCode, 83);
        const std::unique_ptr<CShapeCore> back = ReadTag(tag);
        const auto* pBack = static_cast<const CLineStyle*>(back->GetFirstLayer()->GetLineStyle(1));
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(pBack->m_nStartCap, 2);
        EXPECT_EQ(pBack->m_nEndCap, 2);
        EXPECT_EQ(pBack->m_nJoin, 2);
        EXPECT_EQ(pBack->m_nMiterLimit, 0x0300);
        // A drawn shape copied over it makes the tag code a choice again.
        CShapeCore drawn;
        auto* pDrawn = new CShapeWithStyle;
        drawn.AddShapeWithStyle(pDrawn);
        pDrawn->GetLines().AddStyle(Line(0xFF000000, 20), true);
        pDrawn->AddRectangle(0, 0, 100, 100, 0, 0, 1);
        copy.CopyFrom(&drawn);
        EXPECT_EQ(WriteTag(copy).nCode, 2);
    }
}

TEST(CShapeCore, DefineShapeBitWidthsOfTheStyleTables)
{
    CShapeCore shape;
    auto* l = new CShapeWithStyle;
    shape.AddShapeWithStyle(l);
    l->GetFills().AddStyle(Solid(255, 0, 0), true);
    l->GetFills().AddStyle(Solid(0, 255, 0), true);
    l->GetLines().AddStyle(Line(0xFF000000, 20), true);
    l->GetLines().AddStyle(Line(0xFF0000FF, 40), true);
    l->AddRectangle(0, 0, 100, 100, 1, 1, 0);
    const STag tag = WriteTag(shape);
    ASSERT_EQ(tag.nCode, 2);
    // id (2), RECT, fills: count 2 + 2 x 4 bytes, lines: count 2 + 2 x 5 bytes, then the bit widths.
    CSwfArchive ar(tag.body.data(), tag.body.size());
    uint16_t nId = 0;
    ASSERT_TRUE(ar.ReadU16(&nId));
    EXPECT_EQ(nId, 7);
    uint32_t nBits = 0;
    int32_t v = 0;
    ASSERT_TRUE(ar.ReadUBits(nBits, 5));
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(ar.ReadSBits(v, int(nBits)));
    }
    ASSERT_TRUE(ar.Seek(1 + 8 + 1 + 10, CSwfArchive::current));
    uint32_t nFillBits = 0, nLineBits = 0;
    ASSERT_TRUE(ar.ReadUBits(nFillBits, 4));
    ASSERT_TRUE(ar.ReadUBits(nLineBits, 4));
    EXPECT_EQ(nFillBits, 2u);
    EXPECT_EQ(nLineBits, 2u);
}

TEST(CShapeCore, RecordsReadBackFromSwfEqualWhatWasWritten)
{
    std::unique_ptr<CShapeCore> shape = MakeSample();
    const STag tag = WriteTag(*shape);
    ASSERT_EQ(tag.nCode, 22);
    const std::unique_ptr<CShapeCore> back = ReadTag(tag);
    ASSERT_EQ(back->GetLayers().size(), 2u);
    // The records come back quadratic: the writer turned the ellipse's cubics into quadratic pieces.
    const CShapeRecords* pFirst = back->GetFirstLayer();
    ASSERT_EQ(pFirst->GetCount(), 5);
    auto it = pFirst->GetRecords().begin();
    for (const CShapeRecord* p : shape->GetFirstLayer()->GetRecords())
    {
        EXPECT_TRUE((*it)->IsEqual(p)) << (*it)->GetPt().x() << ", " << (*it)->GetPt().y();
        ++it;
    }
    // Written again, the read shape gives the same bytes.
    const STag again = WriteTag(*back);
    EXPECT_EQ(again.nCode, 22);
    const std::unique_ptr<CShapeCore> third = ReadTag(again);
    EXPECT_TRUE(third->IsEqual(back.get()));
}

// A shape whose overlapping contours all fill is written as a one-glyph font and a DefineText. The
// text's bounds RECT ends on a byte boundary before its MATRIX, as in every SWF record; the matrix bits
// written straight after the rectangle's moved every later field of the tag.
TEST(CShapeCore, FilledOverlapsTextStartsItsMatrixOnAByte)
{
    CShapeCore shape;
    auto* pLayer = new CShapeWithStyle;
    const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(200, 0, 0, 255)), true);
    pLayer->AddRectangle(-400, -300, 400, 300, 0, nFill, 0);
    shape.AddShapeWithStyle(pLayer);
    shape.SetFillOverlaps(true);
    shape.SetOutputOffset(1000, 2000);

    CSwf swf;
    swf.SetVersion(8);
    shape.WriteAsGlyphText(swf);
    const std::vector<STag> tags = SplitTags(Written(swf));
    const auto text = std::find_if(tags.begin(), tags.end(), [](const STag& t) { return t.nCode == 11; });
    ASSERT_NE(text, tags.end());
    const bztest::Bytes& body = text->body;

    // Fields are read most significant bit first; each record starts on a byte.
    size_t nBit = 16; // after the character id
    auto read = [&](int nBits, bool bSigned)
    {
        int64_t v = 0;
        for (int k = 0; k < nBits; ++k, ++nBit)
        {
            v = (v << 1) | ((body.at(nBit / 8) >> (7 - nBit % 8)) & 1);
        }
        return bSigned && nBits > 0 && (v >> (nBits - 1)) ? v - (int64_t(1) << nBits) : v;
    };
    auto align = [&] { nBit = (nBit + 7) / 8 * 8; };
    const int nRectBits = int(read(5, false));
    for (int k = 0; k < 4; ++k)
    {
        read(nRectBits, true);
    }
    align();
    ASSERT_EQ(read(1, false), 0); // no scale
    ASSERT_EQ(read(1, false), 0); // no rotation
    const int nTranslateBits = int(read(5, false));
    EXPECT_EQ(read(nTranslateBits, true), 1000);
    EXPECT_EQ(read(nTranslateBits, true), 2000);
    align();
    // GlyphBits and AdvanceBits, then the first text record's style flags.
    EXPECT_EQ(body.at(nBit / 8), 1);
    EXPECT_EQ(body.at(nBit / 8 + 1), 1);
    EXPECT_EQ(body.at(nBit / 8 + 2), 0x8C);
}

// Layers are their own nodes in the shape's list: the order, the neighbours each layer reports and the
// places handed back stay right as layers are added at either end and removed anywhere.
TEST(CShapeCore, LayerListKeepsOrderAndNeighboursThroughAddsAndRemoves)
{
    CShapeCore shape(2);
    std::vector<CShapeWithStyle*> expected;
    auto add = [&](bool bFirst)
    {
        auto* p = new CShapeWithStyle;
        const auto pos = bFirst ? shape.AddShapeWithStyleFirst(p) : shape.AddShapeWithStyle(p);
        EXPECT_EQ(*pos, p);
        EXPECT_EQ(p->GetLayerPosition(), pos);
        expected.insert(bFirst ? expected.begin() : expected.end(), p);
    };
    auto check = [&]
    {
        const auto& layers = shape.GetLayers();
        ASSERT_EQ(layers.size(), expected.size());
        EXPECT_TRUE(std::equal(layers.begin(), layers.end(), expected.begin(), expected.end()));
        std::vector<CShapeWithStyle*> backwards(layers.begin(), layers.end());
        std::reverse(backwards.begin(), backwards.end());
        std::vector<CShapeWithStyle*> walked;
        for (auto it = layers.end(); it != layers.begin();)
        {
            walked.push_back(*--it);
        }
        EXPECT_EQ(walked, backwards);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i]->GetPreviousLayer(), i > 0 ? expected[i - 1] : nullptr);
            EXPECT_EQ(expected[i]->GetNextLayer(), i + 1 < expected.size() ? expected[i + 1] : nullptr);
        }
    };
    // Adds (true: at the front) and removals (the index of the layer to remove) in turn.
    const struct
    {
        bool bRemove;
        int n;
    } steps[] = {{false, 0}, {false, 0}, {false, 1}, {false, 0}, {false, 1}, {true, 2}, {true, 0},
                 {true, 2},  {false, 0}, {true, 0},  {true, 0},  {true, 0},  {false, 1}};
    for (const auto& step : steps)
    {
        if (step.bRemove)
        {
            CShapeWithStyle* p = expected[size_t(step.n)];
            expected.erase(expected.begin() + step.n);
            shape.RemoveLayer(p->GetLayerPosition());
        }
        else
        {
            add(step.n == 1);
        }
        check();
    }
    shape.Clear();
    EXPECT_TRUE(shape.GetLayers().empty());
    EXPECT_EQ(shape.GetLayers().begin(), shape.GetLayers().end());
}

// Straight edges of one style that continue on one line are written as one edge; a line of many such
// edges is joined a bounded number at a time, so that an outline of many edges is written in time
// proportional to its edges; edges that turn are all kept.
TEST(CShapeCore, CollinearStraightEdgesAreJoinedABoundedRunAtATime)
{
    struct SCase
    {
        const char* pszName;
        int nEdges;
        int nPath; // kLine, kCircle or kTurnsThenLine
        int nWrittenEdges;
    };
    constexpr int kLine = 0;
    constexpr int kCircle = 1;
    constexpr int kTurnsThenLine = 2; // three sides of a square, then the fourth in ten edges
    const SCase aCases[] = {
        {"three on a line", 3, kLine, 1},
        {"a line of 200", 200, kLine, 4},
        {"a circle of 200", 200, kCircle, 200},
        {"turns, then a line", 13, kTurnsThenLine, 4},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CShapeCore shape;
        auto* pLayer = new CShapeWithStyle;
        shape.AddShapeWithStyle(pLayer);
        pLayer->GetFills().AddStyle(Solid(0, 0, 255), true);
        const auto pointAt = [&](int i)
        {
            if (c.nPath == kLine)
            {
                return QPoint(20 * i, 10 * i);
            }
            if (c.nPath == kTurnsThenLine)
            {
                const QPoint corners[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
                return i <= 3 ? corners[i] : QPoint(0, 1000 - 100 * (i - 3));
            }
            const double a = 2 * 3.14159265358979323846 * i / c.nEdges;
            return CDoublePoint(10000 * std::cos(a), 10000 * std::sin(a)).ToPoint();
        };
        pLayer->AddMoveTo(pointAt(0).x(), pointAt(0).y());
        for (int i = 1; i <= c.nEdges; ++i)
        {
            pLayer->AddEdge(pointAt(i), 0, 1, 0);
        }
        const std::unique_ptr<CShapeCore> back = ReadTag(WriteTag(shape));
        ASSERT_NE(back->GetFirstLayer(), nullptr);
        int nEdges = 0;
        QPoint last;
        for (const CShapeRecord* p : back->GetFirstLayer()->GetRecords())
        {
            nEdges += p->IsEdge() ? 1 : 0;
            last = p->GetPt();
        }
        EXPECT_EQ(nEdges, c.nWrittenEdges);
        EXPECT_EQ(last, pointAt(c.nEdges));
    }
}
