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
#include "text/TextObj.h"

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
    // One letter per glyph: the paragraph break has none.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(std::get<0>(rows[2]), " ");
    EXPECT_EQ(std::get<1>(rows[4]), 5);
    EXPECT_EQ(std::get<2>(rows[0]), 0);
    EXPECT_EQ(std::get<2>(rows[5]), 1);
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
