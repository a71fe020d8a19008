// The letters of a text are layout results: every layout makes them afresh, and saving, copying,
// loading and undo neither store nor double nor lose them.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/File.h"
#include "model/timeline/SceneObj.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"
#include "text/TextToolState.h"

namespace
{
using bztest_graphic::Write;

// Each letter as (text, character index, run, x, y, has a glyph).
using SLetterRow = std::tuple<std::string, int, int, int, int, bool>;

std::vector<SLetterRow> LettersOf(CTextObj& t)
{
    t.UpdateLayout();
    std::vector<SLetterRow> rows;
    for (const CCharObj* p : t.GetLetters())
    {
        EXPECT_EQ(p->GetParent(), &t);
        const CDoublePoint at = p->GetGlyphPosition();
        rows.emplace_back(p->GetName().toStdString(), p->GetLetterIndex(), p->GetFontStyleIndex(), int(at.x),
                          int(at.y), p->GetGlyph() != nullptr);
    }
    return rows;
}

// Two runs, two paragraphs and a space: letters of two sizes on two lines.
std::unique_ptr<CTextObj> TwoLineText()
{
    auto p = std::make_unique<CTextObj>(u"Ab c\rde"_qs);
    p->SetFontSizeInRange(0, 2, 30);
    p->SetColorInRange(5, 7, CColor(200, 10, 10, 255));
    p->RefreshLayout();
    return p;
}

bztest::Bytes SaveMovie(CBrivoDoc& app)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &app;
        app.Serialize(ar);
        ar.Close();
    }
    return file.GetBytes();
}
} // namespace

TEST(CTextLetters, LayoutMakesThemAfreshAndNothingStoresOrCopiesThem)
{
    auto p = TwoLineText();
    const std::vector<SLetterRow> rows = LettersOf(*p);
    // One letter per glyph, and the paragraph break a letter without one, in text order.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(std::get<0>(rows[2]), " ");
    EXPECT_EQ(rows[4], SLetterRow("\r", 4, 1, 0, 0, false));
    EXPECT_TRUE(p->GetLetters()[4]->IsCarriageReturn());
    EXPECT_FALSE(p->GetLetters()[4]->HasDrawableContent());
    EXPECT_EQ(std::get<1>(rows[5]), 5);
    EXPECT_EQ(std::get<2>(rows[0]), 0);
    EXPECT_EQ(std::get<2>(rows[6]), 1);
    EXPECT_EQ(p->GetChildCount(), 0);

    // Laying out again gives equal letters; fewer and more characters, fewer and more letters.
    p->RefreshLayout();
    EXPECT_EQ(LettersOf(*p), rows);
    auto pOther = TwoLineText();
    CTextObj& shorter = *pOther;
    shorter.SetText(u"xA"_qs);
    const std::vector<SLetterRow> two = LettersOf(shorter);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(std::get<0>(two[1]), "A");
    EXPECT_EQ(std::get<1>(two[1]), 1);
    shorter.SetText(u"Ab c\rde"_qs);
    shorter.SetFontSizeInRange(0, 7, 36);
    shorter.SetFontSizeInRange(0, 2, 30);
    shorter.SetColorInRange(5, 7, CColor(200, 10, 10, 255));
    EXPECT_EQ(LettersOf(shorter), rows);

    // Stored and loaded: the same bytes again and the same letters, none of them stored.
    const bztest::Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(p.get()); });
    auto q = bztest_graphic::ReadBack<CTextObj>(bytes);
    ASSERT_TRUE(q);
    std::unique_ptr<CTextObj> owned(q);
    EXPECT_EQ(LettersOf(*q), rows);
    EXPECT_EQ(q->GetChildCount(), 0);
    bztest_graphic::AdoptKeys(*p, *q);
    EXPECT_TRUE(bztest::BytesEqual(bytes, Write([&](CArchive& ar) { ar.WriteObject(q); })));

    // A copy lays out letters of its own.
    CTextObj copy(*p, nullptr);
    EXPECT_EQ(LettersOf(copy), rows);
    EXPECT_NE(copy.GetLetters()[0], p->GetLetters()[0]);
    EXPECT_EQ(copy.GetChildCount(), 0);
    EXPECT_TRUE(copy.IsEqual(p.get()));

    // The first letter with a glyph stands where the letter table says.
    QPoint pt(-1, -1);
    p->GetFirstGlyphPosition(pt);
    EXPECT_EQ(pt, QPoint(std::get<3>(rows[0]), std::get<4>(rows[0])));
    // Bounds stay the text box: the letters add nothing.
    EXPECT_EQ(p->ComputeBounds(0, false), p->GetBoxRect());
}

TEST(CTextLetters, AnEditUndoneGivesTheSameMovieBytesAndLetters)
{
    CStateList::SetMaxUndoRedoBufferSize(0);
    CBrivoDoc app;
    auto* pScene = new CSceneObj(app.GetDocObj());
    app.GetDocObj()->AddChildTail(pScene);
    auto* pText = new CTextObj(u"Ab c\rde"_qs, pScene);
    pScene->AddChildTail(pText);
    pText->SetNameRaw(u"label"_qs);
    const std::vector<SLetterRow> rows = LettersOf(*pText);
    pScene->SelectOnlyChild(pText); // undo selects the text it brings back
    const bztest::Bytes before = SaveMovie(app);
    // A change of size and text, announced as the text commands announce theirs.
    pText->AnnounceChange(u"Size for label"_qs, false, 0);
    pText->SetText(u"Ab c\rdexy"_qs);
    pText->SetFontSizeInRange(0, 9, 50);
    pText->RefreshLayout();
    EXPECT_EQ(LettersOf(*pText).size(), rows.size() + 2);
    ASSERT_TRUE(app.CanUndo());
    app.Undo();
    ASSERT_EQ(pScene->GetChildCount(), 1);
    auto* pRestored = DynamicDowncast<CTextObj>(pScene->GetChildren().GetHead());
    ASSERT_TRUE(pRestored);
    EXPECT_EQ(LettersOf(*pRestored), rows);
    EXPECT_EQ(pRestored->GetChildCount(), 0);
    EXPECT_TRUE(bztest::BytesEqual(before, SaveMovie(app)));
    CStateList::SetMaxUndoRedoBufferSize(0);
}

// A letter's advance is its glyph's: the next letter of an unkerned pair stands that far on (font
// units scaled by the size in a static text, twips in a field).
TEST(CTextLetters, AdvancesAndLettersWithoutAGlyph)
{
    for (const bool bField : {false, true})
    {
        auto p = std::make_unique<CTextObj>(u"nn wide\rx"_qs);
        p->SetFontSizeInRange(0, 9, 40);
        if (bField)
        {
            p->SetDynamic();
        }
        p->RefreshLayout();
        const std::vector<CCharObj*>& letters = p->GetLetters();
        ASSERT_EQ(letters.size(), 9u) << bField;
        const double dScale = bField ? 1.0 : 40 * 20 / 1024.0;
        const double dStep = letters[1]->GetGlyphPosition().x - letters[0]->GetGlyphPosition().x;
        EXPECT_GT(letters[0]->GetAdvance().x, 0);
        EXPECT_NEAR(dStep, letters[0]->GetAdvance().x * dScale, 1.0) << bField;
        EXPECT_EQ(letters[0]->GetAdvance().y, 0);
        // The paragraph break is a letter without a glyph, in its place in the text.
        CCharObj& br = *letters[7];
        EXPECT_EQ(br.GetGlyph(), nullptr);
        EXPECT_EQ(br.GetAdvance(), CDoublePoint(0, 0));
        EXPECT_EQ(br.GetGlyphPosition(), CDoublePoint(0, 0));
        EXPECT_EQ(br.GetLetterIndex(), 7);
        EXPECT_TRUE(br.IsCarriageReturn());
        EXPECT_FALSE(br.HasDrawableContent());
        EXPECT_EQ(letters[8]->GetName(), u"x"_qs);
        EXPECT_GT(letters[8]->GetGlyphPosition().y, letters[0]->GetGlyphPosition().y);
        // The export sees only the letters with glyphs.
        EXPECT_EQ(p->GetLetterGlyphs().size(), 8u);
    }
}

// A static text is hit on the ink of its letters; a caller asking for the box, and a field, on the box.
TEST(CTextLetters, AStaticTextIsHitOnItsLetters)
{
    CTextObj text(u"I    I"_qs);
    text.SetFontSizeInRange(0, 6, 40);
    text.SetLocalMatrix(bztest_graphic::Placement(2000, 3000));
    text.RefreshLayout();
    const std::vector<const STextGlyph*> glyphs = text.GetLetterGlyphs();
    ASSERT_EQ(glyphs.size(), 6u);
    auto stage = [&](const STextGlyph& g, double dx)
    {
        const CDoubleRect& rc = g.pGlyph->bounds;
        return CDoublePoint(2000 + g.x + ((rc.left + rc.right) / 2 + dx) * g.dEmScale,
                            3000 + g.y + (rc.top + rc.bottom) / 2 * g.dEmScale);
    };
    const CDoublePoint onI = stage(*glyphs[0], 0);
    const STextGlyph& space = *glyphs[2];
    const CDoublePoint between(2000 + space.x + space.pGlyph->dAdvance * space.dEmScale / 2, onI.y);
    const CDoublePoint nearI = stage(*glyphs[5], 0);
    EXPECT_TRUE(text.HitTest(0, onI, true));
    EXPECT_TRUE(text.HitTest(0, nearI, true));
    EXPECT_FALSE(text.HitTest(0, between, true));
    EXPECT_FALSE(text.HitTest(0, CDoublePoint(-5000, -5000), true));
    // Just beside the stem of the I: within the tolerance, then beyond it.
    const CDoubleRect& rc = glyphs[0]->pGlyph->bounds;
    const double dRight = 2000 + glyphs[0]->x + rc.right * glyphs[0]->dEmScale;
    EXPECT_TRUE(text.HitTest(0, CDoublePoint(dRight + 20, onI.y), true));
    EXPECT_FALSE(text.HitTest(0, CDoublePoint(dRight + 60, onI.y), true));

    // The box answers for the whole text when asked for, while the text tool is the current tool,
    // and for a field; outside the box nothing is hit even then.
    EXPECT_TRUE(text.HitTest(1, between, true));
    SetTextToolCurrent(true);
    EXPECT_TRUE(text.HitTest(0, between, true));
    EXPECT_FALSE(text.HitTest(0, CDoublePoint(-5000, -5000), true));
    SetTextToolCurrent(false);
    EXPECT_FALSE(text.HitTest(0, between, true));
    text.SetDynamic();
    text.RefreshLayout();
    EXPECT_TRUE(text.HitTest(0, between, true));
}

// The letter objects follow the last layout whenever they are asked for: a letter kept from an earlier
// layout stays the same object and shows the new glyph even after the glyph table grew, and a text
// writes the same movie bytes whether its letters were ever made or not.
TEST(CTextLetters, LettersAskedForLaterShowTheLastLayout)
{
    auto p = TwoLineText();
    ASSERT_EQ(p->GetLetters().size(), 7u);
    const QString strLong = u"Wide letters, many of them; "_qs.repeated(12);
    const struct
    {
        QString strText;
        size_t nLetters;
    } steps[] = {
        {strLong, size_t(strLong.size())}, {u"xA"_qs, 2u}, {strLong + u"\rq"_qs, size_t(strLong.size()) + 2}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.strText.left(10).toStdString());
        // Two layouts before anyone asks: only the last one counts.
        p->SetText(step.strText);
        p->RefreshLayout();
        p->RefreshLayout();
        auto fresh = TwoLineText();
        fresh->SetText(step.strText);
        EXPECT_EQ(p->GetLetterCount(), step.nLetters);
        EXPECT_EQ(LettersOf(*p), LettersOf(*fresh));
    }
    // New glyphs for the same characters: the same letter objects show them.
    const std::vector<CCharObj*> before = p->GetLetters();
    const int nLength = int(p->GetText().size());
    p->SetFontSizeInRange(0, nLength, 9);
    p->RefreshLayout();
    p->SetFontSizeInRange(0, nLength, 44);
    p->RefreshLayout();
    auto fresh = TwoLineText();
    fresh->SetText(p->GetText());
    fresh->SetFontSizeInRange(0, nLength, 44);
    EXPECT_EQ(LettersOf(*p), LettersOf(*fresh));
    EXPECT_EQ(p->GetLetters(), before);

    // Static text bytes do not depend on whether the letters were made.
    auto written = [](CTextObj& t, bool bAskLetters)
    {
        t.RefreshLayout();
        if (bAskLetters)
        {
            EXPECT_FALSE(t.GetLetters().empty());
        }
        CSwf swf;
        swf.SetVersion(8);
        t.GetPlaceInfo().m_nCharacterId = 0;
        EXPECT_TRUE(t.WriteDefinition(&swf, 0, 0));
        return QByteArray(reinterpret_cast<const char*>(swf.GetDataAt(0)), int(swf.GetPosition()));
    };
    CTextObj quiet(strLong), asked(strLong);
    EXPECT_EQ(written(quiet, false), written(asked, true));
}
