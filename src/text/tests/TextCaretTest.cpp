// Caret editing as a model: sequences of keys and clicks with the text, runs and caret they leave,
// the clipboard through its service, and undo through the document.
#include <memory>

#include <QStringList>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "model/timeline/SceneObj.h"
#include "text/TextCaretEditor.h"
#include "text/TextObj.h"

namespace
{
class CFakeClipboard : public ITextClipboard
{
public:
    bool SetText(const QString& str) override
    {
        m_str = str;
        m_bHas = true;
        return true;
    }
    bool HasText() const override { return m_bHas; }
    QString GetText() const override { return m_str; }
    QString m_str;
    bool m_bHas = false;
};

std::string FontRuns(const CTextObj& t)
{
    std::string s;
    for (const CFontStyle& r : t.m_aFontStyles)
    {
        s += (s.empty() ? "" : " ") + std::to_string(r.m_nRunLength) + (r.m_bBold ? "b" : "");
    }
    return s;
}

// Runs one step of a sequence: "T:text" types, "R", "L", "U", "D", "Home", "End" move (with "+S" for
// shift, "+W" for words or the whole text), "Del", "Bs", "All", "Word", "Para", "Cut", "Copy", "Paste",
// "Ovr" switches overwrite on, "Draw" asks for the caret's place as the stage's paint does, "Click:x,y" and
// "Shift:x,y" are mouse presses in pixels from the box's top-left.
void Step(CTextCaretEditor& e, CTextObj& t, CFakeClipboard& clip, const QString& step)
{
    int nFlags = 0;
    QString name = step;
    if (name.endsWith(u"+S"_qs) || name.endsWith(u"+W"_qs))
    {
        nFlags = name.endsWith(u"+S"_qs) ? CTextCaretEditor::EXTEND : CTextCaretEditor::WIDE;
        name.chop(2);
    }
    if (name.startsWith(u"T:"_qs))
    {
        e.InsertText(name.mid(2).replace(u"\\r"_qs, u"\r"_qs).replace(u"\\n"_qs, u"\n"_qs), true);
    }
    else if (name.startsWith(u"Click:"_qs) || name.startsWith(u"Shift:"_qs))
    {
        const QStringList xy = name.mid(6).split(u',');
        const CDoubleRect& box = t.GetBoxRect();
        e.PlaceCaretAt(CDoublePoint(box.left + xy[0].toDouble() * 20, box.top + xy[1].toDouble() * 20),
                       name.startsWith(u"Shift:"_qs));
    }
    else if (name == u"R"_qs)
    {
        e.MoveRight(nFlags);
    }
    else if (name == u"L"_qs)
    {
        e.MoveLeft(nFlags);
    }
    else if (name == u"U"_qs)
    {
        e.MoveUp(nFlags);
    }
    else if (name == u"D"_qs)
    {
        e.MoveDown(nFlags);
    }
    else if (name == u"Home"_qs)
    {
        e.MoveHome(nFlags);
    }
    else if (name == u"End"_qs)
    {
        e.MoveEnd(nFlags);
    }
    else if (name == u"Del"_qs)
    {
        e.DeleteForward(true);
    }
    else if (name == u"Bs"_qs)
    {
        e.DeleteBackward(true);
    }
    else if (name == u"All"_qs)
    {
        e.SelectAll();
    }
    else if (name == u"Word"_qs)
    {
        e.SelectWord();
    }
    else if (name == u"Para"_qs)
    {
        e.SelectParagraph();
    }
    else if (name == u"Cut"_qs)
    {
        e.CutSelection(clip);
    }
    else if (name == u"Copy"_qs)
    {
        e.CopySelection(clip);
    }
    else if (name == u"Paste"_qs)
    {
        e.PasteText(clip);
    }
    else if (name == u"Ovr"_qs)
    {
        e.SetOverwrite(true);
    }
    else if (name == u"Draw"_qs)
    {
        t.GetCaretPosition(); // what each paint of the stage asks
    }
    else
    {
        ADD_FAILURE() << "unknown step " << name.toStdString();
    }
}
} // namespace

TEST(CTextCaretEditor, KeyAndMouseSequencesLeaveTheTextRunsAndCaret)
{
    const struct
    {
        const char* pszName;
        QString strText;
        int nBoldEnd; // characters [0, n) bold
        int nCaret;
        QStringList steps;
        QString strExpected;
        int nAnchor, nCaretAfter;
        std::string runs;
        QString strClipboard;
    } kCases[] = {
        {"typing", u"ab"_qs, 0, 2, {u"T:c"_qs, u"T:d"_qs}, u"abcd"_qs, 4, 4, "4", {}},
        {"typing continues the style before the caret",
         u"ab"_qs,
         2,
         2,
         {u"T:c"_qs},
         u"abc"_qs,
         3,
         3,
         "3b",
         {}},
        {"right over CR LF is one step", u"a\r\nb"_qs, 0, 1, {u"R"_qs}, u"a\r\nb"_qs, 3, 3, "4", {}},
        {"delete at CR LF removes both", u"a\r\nb"_qs, 0, 1, {u"Del"_qs}, u"ab"_qs, 1, 1, "2", {}},
        {"backspace after CR LF removes both", u"a\r\nb"_qs, 0, 3, {u"Bs"_qs}, u"ab"_qs, 1, 1, "2", {}},
        {"shift selects, typing replaces",
         u"hello world"_qs,
         0,
         0,
         {u"R+S"_qs, u"R+S"_qs, u"R+S"_qs, u"T:X"_qs},
         u"Xlo world"_qs,
         1,
         1,
         "9",
         {}},
        {"deleting a bold selection",
         u"hello world"_qs,
         5,
         0,
         {u"R+S"_qs, u"R+S"_qs, u"R+S"_qs, u"R+S"_qs, u"R+S"_qs, u"Del"_qs},
         u" world"_qs,
         0,
         0,
         "6",
         {}},
        {"word moves",
         u"hello big world"_qs,
         0,
         0,
         {u"R+W"_qs, u"R+W"_qs, u"L+W"_qs},
         u"hello big world"_qs,
         6,
         6,
         "15",
         {}},
        {"collapse a selection to its end",
         u"hello"_qs,
         0,
         1,
         {u"R+S"_qs, u"R+S"_qs, u"R"_qs},
         u"hello"_qs,
         3,
         3,
         "5",
         {}},
        {"line moves keep the column", u"aaa\raaaa"_qs, 0, 2, {u"D"_qs}, u"aaa\raaaa"_qs, 6, 6, "8", {}},
        {"line moves up and down", u"aaa\raaaa"_qs, 0, 2, {u"D"_qs, u"U"_qs}, u"aaa\raaaa"_qs, 2, 2, "8", {}},
        {"end of the line stops before its break",
         u"abc\rdef"_qs,
         0,
         1,
         {u"End"_qs},
         u"abc\rdef"_qs,
         3,
         3,
         "7",
         {}},
        {"home and end of the text",
         u"abc\rdef"_qs,
         0,
         5,
         {u"Home"_qs, u"End+W"_qs},
         u"abc\rdef"_qs,
         7,
         7,
         "7",
         {}},
        {"overwrite keeps the paragraph's break",
         u"ab\rcd"_qs,
         0,
         1,
         {u"Ovr"_qs, u"T:XYZ"_qs},
         u"aXYZ\rcd"_qs,
         4,
         4,
         "7",
         {}},
        {"cut and paste",
         u"hello world"_qs,
         0,
         0,
         {u"Word"_qs, u"Cut"_qs, u"End+W"_qs, u"Paste"_qs},
         u"worldhello "_qs,
         11,
         11,
         "11",
         u"hello "_qs},
        {"copy leaves the text",
         u"hello"_qs,
         0,
         0,
         {u"All"_qs, u"Copy"_qs},
         u"hello"_qs,
         0,
         5,
         "5",
         u"hello"_qs},
        {"click right of a line's end", u"ab\rcd"_qs, 0, 4, {u"Click:500,1"_qs}, u"ab\rcd"_qs, 2, 2, "5", {}},
        {"click then shift-click selects",
         u"ab\rcd"_qs,
         0,
         0,
         {u"Click:0,1"_qs, u"Shift:500,60"_qs},
         u"ab\rcd"_qs,
         0,
         5,
         "5",
         {}},
        {"select a paragraph", u"ab\rcd"_qs, 0, 4, {u"Para"_qs}, u"ab\rcd"_qs, 3, 5, "5", {}},
        // The caret drawn at the end of the text sits on the last character's trailing edge.
        {"typing after the caret was drawn at the end",
         u""_qs,
         0,
         0,
         {u"T:W"_qs, u"Draw"_qs, u"T:o"_qs, u"Draw"_qs, u"T:b"_qs},
         u"Wob"_qs,
         3,
         3,
         "3",
         {}},
        {"backspace after drawing at the end",
         u"abc"_qs,
         0,
         3,
         {u"Draw"_qs, u"Bs"_qs},
         u"ab"_qs,
         2,
         2,
         "2",
         {}},
        {"shift-left after drawing at the end",
         u"abc"_qs,
         0,
         3,
         {u"Draw"_qs, u"L+S"_qs},
         u"abc"_qs,
         3,
         2,
         "3",
         {}},
        // A character beyond U+FFFF is two code units that move, delete and overwrite together.
        {"right over a pair is one step",
         u"a\U0001D400b"_qs,
         0,
         1,
         {u"R"_qs},
         u"a\U0001D400b"_qs,
         3,
         3,
         "4",
         {}},
        {"shift-left over a pair", u"a\U0001D400b"_qs, 0, 3, {u"L+S"_qs}, u"a\U0001D400b"_qs, 3, 1, "4", {}},
        {"delete at a pair removes both", u"a\U0001D400b"_qs, 0, 1, {u"Del"_qs}, u"ab"_qs, 1, 1, "2", {}},
        {"backspace after a pair removes both",
         u"a\U0001D400b"_qs,
         0,
         3,
         {u"Bs"_qs},
         u"ab"_qs,
         1,
         1,
         "2",
         {}},
        {"a caret between the halves goes after the pair",
         u"a\U0001D400b"_qs,
         0,
         2,
         {},
         u"a\U0001D400b"_qs,
         3,
         3,
         "4",
         {}},
        {"overwrite takes a whole pair",
         u"a\U0001D400b"_qs,
         0,
         0,
         {u"Ovr"_qs, u"T:XY"_qs},
         u"XYb"_qs,
         2,
         2,
         "3",
         {}},
        {"copied breaks are line feeds",
         u"a\rb\r\nc\r\n\rd"_qs,
         0,
         0,
         {u"All"_qs, u"Copy"_qs},
         u"a\rb\r\nc\r\n\rd"_qs,
         0,
         10,
         "10",
         u"a\nb\nc\n\nd"_qs},
        {"a line's end drawn in a wrapped text",
         u"ab\rcd"_qs,
         0,
         5,
         {u"Draw"_qs, u"T:e"_qs},
         u"ab\rcde"_qs,
         6,
         6,
         "6",
         {}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CTextObj t(c.strText);
        if (c.nBoldEnd > 0)
        {
            t.SetBoldInRange(0, c.nBoldEnd, true);
        }
        t.RefreshLayout();
        CTextCaretEditor e(t);
        CFakeClipboard clip;
        e.Begin(c.nCaret);
        for (const QString& step : c.steps)
        {
            Step(e, t, clip, step);
        }
        EXPECT_EQ(t.GetText(), c.strExpected);
        EXPECT_EQ(e.GetAnchor(), c.nAnchor);
        EXPECT_EQ(e.GetCaret(), c.nCaretAfter);
        EXPECT_EQ(FontRuns(t), c.runs);
        EXPECT_EQ(clip.m_str, c.strClipboard);
        EXPECT_EQ(t.m_aParagraphAlignments.size(), size_t(t.GetParagraphCount()));
    }
}

TEST(CTextCaretEditor, AClickOnEitherHalfOfAPairPutsTheCaretAfterIt)
{
    CTextObj t(u"a\U0001D400b"_qs);
    t.RefreshLayout();
    CTextCaretEditor e(t);
    e.Begin(0);
    const double dMiddle = (t.GetBoxRect().top + t.GetBoxRect().bottom) / 2;
    for (int i : {1, 2})
    {
        SCOPED_TRACE(i);
        const auto [x0, x1] = t.GetCharExtents()[size_t(i)];
        e.PlaceCaretAt(CDoublePoint(i == 1 ? x1 - (x1 - x0) / 4 : x0 + (x1 - x0) / 4, dMiddle), false);
        EXPECT_EQ(e.GetCaret(), 3);
    }
}

TEST(CTextCaretEditor, PastingLineBreaksAddsParagraphsWithTheCaretsSettings)
{
    CTextObj t(u"ab"_qs);
    t.SetParagraphAlignment(0, 0, 2);
    CTextCaretEditor e(t);
    CFakeClipboard clip;
    clip.SetText(u"x\r\ny\rz"_qs);
    e.Begin(1);
    ASSERT_TRUE(e.PasteText(clip));
    EXPECT_EQ(t.GetText(), u"ax\r\ny\rzb"_qs);
    EXPECT_EQ(t.GetParagraphCount(), 3);
    EXPECT_EQ(t.m_aParagraphAlignments, (std::vector<int32_t>{2, 2, 2}));
    // Deleting the breaks takes their paragraphs' settings with them.
    e.Begin(2);
    e.DeleteForward(false);
    EXPECT_EQ(t.GetParagraphCount(), 2);
    EXPECT_EQ(t.m_aParagraphAlignments.size(), 2u);
}

TEST(CTextCaretEditor, ChangesAreUndoneThroughTheDocument)
{
    CStateList::SetMaxUndoRedoBufferSize(0);
    CBrivoDoc app;
    auto* pScene = new CSceneObj(app.GetDocObj());
    app.GetDocObj()->AddChildTail(pScene);
    auto* pText = new CTextObj(u"abc"_qs, pScene);
    pScene->AddChildTail(pText);
    pText->SetNameRaw(u"label"_qs);
    CTextCaretEditor e(*pText);
    e.Begin(3);
    ASSERT_TRUE(e.InsertText(u"!"_qs, true));
    EXPECT_EQ(pText->GetText(), u"abc!"_qs);
    EXPECT_TRUE(app.CanUndo());
    EXPECT_TRUE(app.GetUndoStore()->GetUndoDescription().startsWith(u"Insert text after caret for "_qs));
    app.Undo();
    const auto* pRestored = DynamicDowncast<CTextObj>(pScene->GetChildren().GetHead());
    ASSERT_TRUE(pRestored);
    EXPECT_EQ(pRestored->GetText(), u"abc"_qs);
    CStateList::SetMaxUndoRedoBufferSize(0);
}

TEST(CTextCaretEditor, ArrowsAndClicksFollowTheScreenInRightToLeftText)
{
    CTextObj t(u"abcd"_qs);
    t.m_nDirection = 2;
    t.RefreshLayout();
    const auto& extents = t.GetCharExtents();
    ASSERT_GT(extents[0].first, extents[1].first); // the first character stands rightmost
    CTextCaretEditor e(t);
    e.Begin(0);
    e.MoveLeft(0);
    EXPECT_EQ(e.GetCaret(), 1);
    e.MoveLeft(CTextCaretEditor::EXTEND);
    EXPECT_EQ(e.GetCaret(), 2);
    EXPECT_EQ(e.GetAnchor(), 1);
    e.MoveRight(0); // collapses to the selection's right side, its start
    EXPECT_EQ(e.GetCaret(), 1);
    e.MoveRight(0);
    EXPECT_EQ(e.GetCaret(), 0);

    // A click on the right half of a character puts the caret before it, on the left half after it.
    const double y = (t.GetLineEdges()[0].first + t.GetLineEdges()[0].second) / 2;
    e.PlaceCaretAt(CDoublePoint(extents[1].second - 1, y), false);
    EXPECT_EQ(e.GetCaret(), 1);
    e.PlaceCaretAt(CDoublePoint(extents[1].first + 1, y), false);
    EXPECT_EQ(e.GetCaret(), 2);
}

// In a vertical flow a click picks the column across the flow (columns stand leftwards in direction 1,
// rightwards in direction 3) and the place down it.
TEST(CTextCaretEditor, ClicksInVerticalTextPickTheColumnAndThePlaceDownIt)
{
    for (int nDirection : {1, 3})
    {
        SCOPED_TRACE(nDirection);
        CTextObj t(u"ab\rcd"_qs);
        t.m_nDirection = nDirection;
        t.RefreshLayout();
        const auto& edges = t.GetLineEdges();
        ASSERT_EQ(edges.size(), 2u);
        EXPECT_EQ(edges[1].second <= edges[0].first, nDirection == 1);
        const auto& extents = t.GetCharExtents();
        const double x0 = (edges[0].first + edges[0].second) / 2, x1 = (edges[1].first + edges[1].second) / 2;
        CTextCaretEditor e(t);
        e.Begin(0);
        const struct
        {
            double x, y;
            int nCaret;
        } kClicks[] = {
            {x1, extents[4].second - 1, 5}, // low on "d": after it
            {x1, extents[3].first + 1, 3},  // high on "c": before it
            {x0, extents[1].first + 1, 1},  // high on "b"
            {x0, extents[0].second - 1, 1}, // low on "a"
        };
        for (const auto& c : kClicks)
        {
            e.PlaceCaretAt(CDoublePoint(c.x, c.y), false);
            EXPECT_EQ(e.GetCaret(), c.nCaret);
        }
    }
}
