// The text tool on a real stage window: creating texts by click and drag, typing in place, the caret
// keys, mouse selection, the undo steps, cursors and status texts, and the caret drawn on the stage.
#include "stage/ui/TextTool.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "StageToolsFixture.h"
#include "model/ModelServices.h"
#include "panels/base/ui/SubDlg.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/StageKeys.h"
#include "stage/ui/StageRuler.h"
#include "text/TextObj.h"

namespace
{
class TextToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        UseTool(&m_text);
    }
    void TearDown() override
    {
        m_text.EndTextEdit(m_pView.get());
        StageToolsTest::TearDown();
    }
    CTextObj* Edited() { return m_text.GetEditedText(); }
    CTextObj* NewestText() { return dynamic_cast<CTextObj*>(m_pScene->GetChildren().GetHead()); }
    int Caret() { return Edited() ? Edited()->m_nCaretChar : -1; }
    QString Selected()
    {
        CTextObj* p = Edited();
        if (!p)
        {
            return QString();
        }
        const int a = std::min(p->m_nAnchorChar, p->m_nCaretChar),
                  b = std::max(p->m_nAnchorChar, p->m_nCaretChar);
        return p->GetText().mid(a, b - a);
    }
    // A text made by a click at (x, y) pixels with the given characters typed into it.
    CTextObj* MakeText(double x, double y, const QString& str)
    {
        Click(Px(x, y));
        Type(str);
        return Edited();
    }

    // Drags a layout handle of the newest text (a 120-pixel box without indents) dx pixels across, the
    // cursor over it showing the handle: the box width and first indent that gives, one undo step that
    // keeps the box's corner in place, and the text as it was after one undo.
    void ExpectHandleDrag(int nHandle, int dx, int nBoxWidth, int nIndent)
    {
        CTextObj* pText = NewestText();
        ASSERT_NE(pText, nullptr);
        ASSERT_TRUE(pText->m_bFixedWidth);
        const QString strUndoBefore = m_doc.GetUndoStore()->GetUndoDescription();
        const CDoubleRect before = pText->GetStageBounds(0, false, false);
        const CDoublePoint h =
            CViewTool::WindowMatrix(m_pView.get(), pText).TransformPoint(pText->GetHandlePosition(nHandle));
        const QPoint from((h / 20).ToPoint());
        Send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(m_pView->GetToolCursorId(), 332);
        Drag(from, from + QPoint(dx, 0));
        pText = NewestText();
        EXPECT_EQ(pText->m_nBoxWidth, nBoxWidth);
        EXPECT_EQ(pText->m_aParagraphIndents[0], nIndent);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
                  QStringLiteral("Drag edge for ") + pText->GetInstanceName());
        const CDoubleRect after = pText->GetStageBounds(0, false, false);
        EXPECT_NEAR(after.left, before.left, 1);
        EXPECT_NEAR(after.top, before.top, 1);
        m_doc.Undo();
        Refresh();
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), strUndoBefore);
        pText = NewestText();
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(pText->m_nBoxWidth, 120 * 20);
        EXPECT_EQ(pText->m_aParagraphIndents[0], 0);
    }

    CTextTool m_text;
};
} // namespace

TEST_F(TextToolTest, AClickPlacesATextThatIsEditedAtOnce)
{
    const int nChildren = m_pScene->GetChildren().GetCount();
    Click(Px(40, 240));
    ASSERT_EQ(m_pScene->GetChildren().GetCount(), nChildren + 1);
    CTextObj* pText = NewestText();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(Edited(), pText);
    EXPECT_EQ(pText->m_nCaretChar, 0);
    EXPECT_TRUE(m_pScene->IsChildSelected(pText));
    EXPECT_FALSE(pText->m_bFixedWidth); // a click sets no margins
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Add text to ") + m_pScene->GetInstanceName());
    EXPECT_EQ(NewStates(), 1);

    // A run of typed characters is one undo step.
    Type("Hello world");
    EXPECT_EQ(pText->GetText(), QStringLiteral("Hello world"));
    EXPECT_EQ(Caret(), 11);
    EXPECT_EQ(NewStates(), 2);
    EXPECT_TRUE(m_doc.GetUndoStore()->GetUndoDescription().startsWith(QStringLiteral("Insert text")));
    // The text stands where it was clicked: its box starts at the click.
    const CDoubleRect rc = pText->GetStageBounds(0, false, false);
    EXPECT_NEAR(rc.left / 20, 40, 1.0);
    EXPECT_NEAR(rc.top / 20, 240, 1.0);

    // A navigation key ends the run: the next characters are a step of their own.
    Key(Qt::Key_Left);
    Type("!");
    EXPECT_EQ(pText->GetText(), QStringLiteral("Hello worl!d"));
    EXPECT_EQ(NewStates(), 3);

    // Ctrl+Z from the keyboard takes the last run back and keeps editing the text.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Refresh();
    ASSERT_NE(Edited(), nullptr);
    EXPECT_EQ(Edited()->GetText(), QStringLiteral("Hello world"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    Refresh();
    ASSERT_NE(Edited(), nullptr);
    EXPECT_EQ(Edited()->GetText(), QString());
    Key(Qt::Key_Z, Qt::ControlModifier);
    Refresh();
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), nChildren);
    EXPECT_EQ(Edited(), nullptr);
}

// Ctrl+Z while editing goes on in the edited text only, with the caret and selection it had when the
// step was recorded; undoing the text's own creation ends the edit rather than moving it to the text
// that takes its place in the layer.
TEST_F(TextToolTest, UndoWhileEditingKeepsToTheEditedTextAndItsCaret)
{
    CTextObj* pFirst = MakeText(40, 240, "Hello world");
    ASSERT_NE(pFirst, nullptr);
    struct
    {
        const char* pszName;
        std::function<void(TextToolTest&)> fnBefore;
        int nCaret;
        QString strSelected;
    } const cases[] = {
        {"a caret inside the text", [](TextToolTest& t) { t.Key(Qt::Key_Left), t.Key(Qt::Key_Left); }, 9, ""},
        {"a selection typed over",
         [](TextToolTest& t) { t.Key(Qt::Key_Home), t.Key(Qt::Key_End, Qt::ShiftModifier); }, 11,
         "Hello world"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        c.fnBefore(*this);
        Type("Z");
        Key(Qt::Key_Z, Qt::ControlModifier);
        Refresh();
        ASSERT_EQ(Edited(), pFirst);
        EXPECT_EQ(pFirst->GetText(), QStringLiteral("Hello world"));
        EXPECT_EQ(Caret(), c.nCaret);
        EXPECT_EQ(Selected(), c.strSelected);
        Key(Qt::Key_End);
    }
    // Redo brings the typing back with the caret behind it.
    Type("Z");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    Refresh();
    ASSERT_EQ(Edited(), pFirst);
    EXPECT_EQ(pFirst->GetText(), QStringLiteral("Hello worldZ"));
    EXPECT_EQ(Caret(), 12);

    m_text.EndTextEdit(m_pView.get());
    Click(Px(40, 120));
    CTextObj* pSecond = Edited();
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pSecond, pFirst);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Refresh();
    EXPECT_EQ(Edited(), nullptr);
    for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = dynamic_cast<CTextObj*>(m_pScene->GetChildren().GetNext(pos)))
        {
            EXPECT_LT(p->m_nCaretChar, 0) << p->GetText().toStdString();
        }
    }
    // Typing now reaches no text.
    Type("q");
    for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = dynamic_cast<CTextObj*>(m_pScene->GetChildren().GetNext(pos)))
        {
            EXPECT_FALSE(p->GetText().contains(QLatin1Char('q')));
        }
    }
}

// A button of a properties page (bold, italic, alignment...) pressed while a text is edited gives the
// keyboard focus back to the stage, so that the next typed characters go on into the text rather than
// to the frame's tool letters; a field of the page being typed into keeps the focus.
TEST_F(TextToolTest, APageButtonGivesTheFocusBackToTheEditedText)
{
    class CPage : public CSubDlg
    {
    public:
        CPage(CDocObj* pDoc, CBrivoTool* pTool, QWidget* pParent)
            : CSubDlg(0, pParent)
            , m_pDoc(pDoc)
            , m_pTool(pTool)
        {
            setWindowFlags(Qt::Widget);
        }
        CDocObj* GetDocObj() const override { return m_pDoc; }
        CBrivoTool* GetCurrentTool() const override { return m_pTool; }
        bool Apply(bool) override { return true; }
        void LoadFromObject() override {}
        CDocObj* m_pDoc;
        CBrivoTool* m_pTool;
    };
    CTextObj* pText = MakeText(40, 240, "Hi");
    ASSERT_NE(pText, nullptr);
    CPage page(m_pDocObj, &m_text, m_pView.get());
    auto* pButton = new QToolButton(&page);
    auto* pField = new QLineEdit(&page);
    pButton->setFocusPolicy(Qt::StrongFocus);
    page.show();

    pButton->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pButton);
    page.ApplyAndRefresh();
    EXPECT_EQ(QApplication::focusWidget(), m_pView.get());
    Type("!");
    EXPECT_EQ(pText->GetText(), QStringLiteral("Hi!"));

    pField->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pField);
    page.ApplyAndRefresh();
    EXPECT_EQ(QApplication::focusWidget(), pField);
}

TEST_F(TextToolTest, EditingKeysMoveTheCaretAndChangeTheText)
{
    CTextObj* pText = MakeText(40, 240, "one two three");
    ASSERT_NE(pText, nullptr);
    struct
    {
        const char* pszName;
        std::function<void(TextToolTest&)> fnKeys;
        QString strText;
        int nCaret;
        QString strSelected;
    } const cases[] = {
        {"Home", [](TextToolTest& t) { t.Key(Qt::Key_Home); }, "one two three", 0, ""},
        {"Right twice", [](TextToolTest& t) { t.Key(Qt::Key_Right), t.Key(Qt::Key_Right); }, "one two three",
         2, ""},
        {"Shift+End selects to the end", [](TextToolTest& t) { t.Key(Qt::Key_End, Qt::ShiftModifier); },
         "one two three", 13, "e two three"},
        {"Backspace deletes the selection", [](TextToolTest& t) { t.Key(Qt::Key_Backspace); }, "on", 2, ""},
        {"Ctrl+A selects all", [](TextToolTest& t) { t.Key(Qt::Key_A, Qt::ControlModifier); }, "on", 2, "on"},
        {"typing replaces the selection", [](TextToolTest& t) { t.Type("ab c"); }, "ab c", 4, ""},
        {"Delete at the end does nothing", [](TextToolTest& t) { t.Key(Qt::Key_Delete); }, "ab c", 4, ""},
        {"Home, Delete", [](TextToolTest& t) { t.Key(Qt::Key_Home), t.Key(Qt::Key_Delete); }, "b c", 0, ""},
        {"Insert toggles overwriting",
         [](TextToolTest& t)
         {
             t.Key(Qt::Key_Insert);
             t.Type("X");
             t.Key(Qt::Key_Insert);
         },
         "X c", 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        c.fnKeys(*this);
        ASSERT_EQ(Edited(), pText);
        EXPECT_EQ(pText->GetText(), c.strText);
        EXPECT_EQ(Caret(), c.nCaret);
        EXPECT_EQ(Selected(), c.strSelected);
    }
    EXPECT_FALSE(m_text.IsOverwriteMode());
}

TEST_F(TextToolTest, EnterStartsAParagraphAndPageKeysGoToTheFirstAndLastLine)
{
    CTextObj* pText = MakeText(40, 200, "ab");
    ASSERT_NE(pText, nullptr);
    Type("\rcd");
    EXPECT_EQ(pText->GetLineCount(), 2);
    EXPECT_EQ(Caret(), 5);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(pText->GetLineOfChar(Caret()), 0);
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(pText->GetLineOfChar(Caret()), 1);
    EXPECT_FALSE(Selected().isEmpty());
}

TEST_F(TextToolTest, MouseSelectionWordAndParagraph)
{
    CTextObj* pText = MakeText(40, 240, "alpha beta gamma");
    ASSERT_NE(pText, nullptr);
    const CDoubleRect rc = pText->GetStageBounds(0, false, false);
    const double y = (rc.top + rc.bottom) / 40;
    const double x0 = rc.left / 20, x1 = rc.right / 20;
    const double xBeta = x0 + (x1 - x0) * 8.0 / 16; // inside "beta"
    // A press places the caret; a drag selects from there (clear of the box's left handle).
    Click(Px(x0 + 6, y));
    EXPECT_EQ(Caret(), 0);
    Drag(Px(x0 + 6, y), Px(x1 + 5, y));
    EXPECT_EQ(Selected(), QStringLiteral("alpha beta gamma"));
    EXPECT_EQ(NewStates(), 2); // selecting changes nothing
    // A double click selects the word; a click soon after at the same place the paragraph.
    DoubleClick(Px(xBeta, y));
    EXPECT_EQ(Selected().trimmed(), QStringLiteral("beta"));
    Click(Px(xBeta, y));
    EXPECT_EQ(Selected(), QStringLiteral("alpha beta gamma"));
}

TEST_F(TextToolTest, APressBesideTheTextEndsEditingAndTheClickOnlyDeselects)
{
    CTextObj* pText = MakeText(40, 240, "Hi");
    ASSERT_NE(pText, nullptr);
    const int nChildren = m_pScene->GetChildren().GetCount();
    Click(Px(300, 260));
    EXPECT_EQ(Edited(), nullptr);
    EXPECT_EQ(pText->m_nCaretChar, -1);
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), nChildren); // no new text
    EXPECT_EQ(SelectedNames(), QStringList());
    // The next click creates one.
    Click(Px(300, 260));
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), nChildren + 1);
    EXPECT_NE(Edited(), nullptr);
    // A press on the first text edits it again, the caret at the press.
    const CDoubleRect rc = pText->GetStageBounds(0, false, false);
    Click(Px(rc.right / 20 - 1, (rc.top + rc.bottom) / 40));
    EXPECT_EQ(Edited(), pText);
    EXPECT_EQ(Caret(), 2);
}

TEST_F(TextToolTest, DraggedBoxesSetTheMarginsAndKeepOneLine)
{
    Send(QEvent::MouseMove, Px(20, 230), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Press and drag to draw text box"));
    EXPECT_EQ(m_pView->GetToolCursorId(), 313);
    Send(QEvent::MouseButtonPress, Px(20, 230), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(30, 250), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(140, 290), Qt::LeftButton, Qt::NoModifier);
    // A static text's box is one line high whatever the drag: the status shows the fitted size.
    const double dLine = m_pDocObj->GetTextToolSettings()->GetLineHeightTwips();
    EXPECT_EQ(m_host.m_strStatus, QString::asprintf("dx=120.0 dy=%.1f", std::round(dLine + 80) / 20));
    Send(QEvent::MouseButtonRelease, Px(140, 290), Qt::NoButton, Qt::NoModifier);
    CTextObj* pText = NewestText();
    ASSERT_NE(pText, nullptr);
    EXPECT_TRUE(pText->m_bFixedWidth);
    EXPECT_EQ(pText->m_nBoxWidth, 120 * 20);
    EXPECT_EQ(Edited(), pText);
    EXPECT_EQ(NewStates(), 1);
    // Words wrap inside the box.
    Type("a few words that are far too many for one line of the box");
    EXPECT_GT(pText->GetLineCount(), 1);
    // The hovered text shows the I-beam.
    Send(QEvent::MouseMove, Px(40, 235), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 372);
}

TEST_F(TextToolTest, TheLayoutHandlesOfABoxTextAreDraggedAsOneUndoStepEach)
{
    Drag(Px(20, 230), Px(140, 240)); // a box 120 pixels wide
    CTextObj* pText = NewestText();
    ASSERT_NE(pText, nullptr);
    Type("Handles");
    ASSERT_TRUE(pText->m_bFixedWidth);
    const struct
    {
        int nHandle;
        int dx; // pixels along the drag
        int nBoxWidth, nIndent;
    } kCases[] = {
        {2, 40, 160 * 20, 0},    // the right margin
        {0, 10, 120 * 20, 200},  // the first-line indent
        {1, 15, 120 * 20, -300}, // the hanging indent
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nHandle);
        ExpectHandleDrag(c.nHandle, c.dx, c.nBoxWidth, c.nIndent);
        m_pScene->SelectOnlyChildAtAsLeaf(m_pScene->GetChildren().GetHeadPosition());
    }
}

// The selection tool shows the indent handles of a selected box text and drags them: each drag sets an
// indent, one undo step, the box keeping its corner. The right margin's place is the box's own right
// handle there (the box handles size the text).
TEST_F(TextToolTest, TheSelectionToolDragsTheLayoutHandles)
{
    Drag(Px(20, 230), Px(140, 240));
    Type("Handles");
    m_text.EndTextEdit(m_pView.get());
    UseTool(&m_select);
    const struct
    {
        int nHandle;
        int dx; // pixels along the drag
        int nBoxWidth, nIndent;
    } kCases[] = {
        {0, 10, 120 * 20, 200},  // the first-line indent
        {1, 15, 120 * 20, -300}, // the hanging indent
    };
    {
        CTextObj* pText = NewestText();
        ASSERT_NE(pText, nullptr);
        m_pScene->SelectOnlyChild(pText);
        const CDoublePoint h =
            CViewTool::WindowMatrix(m_pView.get(), pText).TransformPoint(pText->GetHandlePosition(2));
        Send(QEvent::MouseMove, (h / 20).ToPoint(), Qt::NoButton, Qt::NoModifier);
        EXPECT_NE(m_pView->GetToolCursorId(), 332);
    }
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nHandle);
        ASSERT_NE(NewestText(), nullptr);
        m_pScene->SelectOnlyChild(NewestText());
        ExpectHandleDrag(c.nHandle, c.dx, c.nBoxWidth, c.nIndent);
        EXPECT_EQ(m_host.m_strStatus, QString());
    }
    // The handles are drawn as diamonds beside the box handles: a pixel of the handle colour at the
    // first-line indent's diamond tip.
    CTextObj* pText = NewestText();
    m_pScene->SelectOnlyChild(pText);
    m_pView->viewport()->repaint();
    const QImage image = m_pView->viewport()->grab().toImage();
    const CDoublePoint h =
        CViewTool::WindowMatrix(m_pView.get(), pText).TransformPoint(pText->GetHandlePosition(0)) / 20;
    const QPoint tip = h.ToPoint() + QPoint(0, -4);
    EXPECT_EQ(image.pixelColor(tip).rgb(), handles::HighlightColor().rgb());
}

TEST_F(TextToolTest, TheEditMenuActsOnTheEditedText)
{
    CTextObj* pText = MakeText(40, 240, "hello world");
    ASSERT_NE(pText, nullptr);
    auto run = [this](const QString& strItem)
    {
        std::unique_ptr<QMenu> pMenu(m_text.CreateEditMenu(m_pView.get()));
        EXPECT_NE(pMenu, nullptr);
        for (QAction* p : pMenu ? pMenu->actions() : QList<QAction*>())
        {
            if (p->text() == strItem)
            {
                const bool bEnabled = p->isEnabled();
                p->trigger();
                return bEnabled;
            }
        }
        ADD_FAILURE() << strItem.toStdString();
        return false;
    };
    Key(Qt::Key_Home);
    EXPECT_FALSE(run(QStringLiteral("Cu&t"))); // nothing selected
    EXPECT_TRUE(run(QStringLiteral("Select &All")));
    EXPECT_EQ(Selected(), QStringLiteral("hello world"));
    const int nStates = NewStates();
    EXPECT_TRUE(run(QStringLiteral("Cu&t")));
    EXPECT_EQ(pText->GetText(), QString());
    EXPECT_EQ(NewStates(), nStates + 1);
    EXPECT_TRUE(run(QStringLiteral("&Paste")));
    EXPECT_EQ(pText->GetText(), QStringLiteral("hello world"));
    EXPECT_TRUE(run(QStringLiteral("&Undo")));
    Refresh();
    ASSERT_NE(Edited(), nullptr);
    EXPECT_EQ(Edited()->GetText(), QString());
    // Without an edited text there is no menu.
    m_text.EndTextEdit(m_pView.get());
    EXPECT_EQ(m_text.CreateEditMenu(m_pView.get()), nullptr);
}

TEST_F(TextToolTest, ControlDragIsTheSelectionToolsMove)
{
    const CDoublePoint a = Translation("A");
    const int nChildren = m_pScene->GetChildren().GetCount();
    Click(Px(130, 120), Qt::ControlModifier);
    Drag(Px(130, 120), Px(150, 120), Qt::ControlModifier);
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), nChildren);
    EXPECT_NEAR(Translation("A").x - a.x, 400, 1e-6);
}

TEST_F(TextToolTest, TheCaretAndTheSelectionAreDrawnOnTheStage)
{
    m_pDocObj->EditSettings().m_clrBackground = CColor(255, 255, 255, 255);
    CTextObj* pText = MakeText(40, 240, "WWWW");
    ASSERT_NE(pText, nullptr);
    auto render = [this]()
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
        return image;
    };
    auto differing = [](const QImage& a, const QImage& b, const QRect& rc)
    {
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
        {
            for (int x = rc.left(); x <= rc.right(); ++x)
            {
                n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        return n;
    };
    const CDoubleRect rc = pText->GetStageBounds(0, false, false);
    const QRect box(Px(rc.left / 20, rc.top / 20), Px(rc.right / 20, rc.bottom / 20));
    ASSERT_GT(box.width(), 20);
    ASSERT_TRUE(m_text.IsCaretShown());
    // The caret stands after the last letter; Home takes it to the first. The selection's handles
    // stay as they were.
    const QImage atEnd = render();
    Key(Qt::Key_Home);
    ASSERT_TRUE(m_text.IsCaretShown());
    const QImage atStart = render();
    const QRect right(box.right() - 3, box.top() + 3, 7, box.height() - 6);
    const QRect left(box.left() - 3, box.top() + 3, 7, box.height() - 6);
    const QRect middle(box.left() + 6, box.top() + 3, box.width() / 2 - 9, box.height() - 6);
    EXPECT_GT(differing(atEnd, atStart, right), 3);
    EXPECT_GT(differing(atEnd, atStart, left), 3);
    EXPECT_EQ(differing(atEnd, atStart, middle), 0);
    // Selecting all inverts the letters' cells.
    Key(Qt::Key_A, Qt::ControlModifier);
    const QImage selected = render();
    EXPECT_GT(differing(selected, atStart, middle), middle.width() * middle.height() / 4);
}

// A drawing session with text edited in place, guides dragged from the rulers and a pencil stroke.
// With BZ_STAGE_SHOTS naming a folder, each step is saved there (run under Xvfb for the series).
TEST_F(TextToolTest, EditingSessionWithRulersAndGuides)
{
    m_pDocObj->EditSettings().m_clrBackground = CColor(255, 255, 255, 255);
    m_pView->SetShowRulers(true, false);
    CRectTool rect;
    CPencilTool pencil;
    UseTool(&rect);
    Drag(Px(20, 20), Px(80, 70));
    UseTool(&pencil);
    Zigzag(300, 230);
    Shot(QStringLiteral("session-1-shapes"));
    UseTool(&m_text);
    Drag(Px(30, 220), Px(250, 240));
    Type("Edited in place");
    Shot(QStringLiteral("session-2-typing"));
    // The typed letters are in the stage's picture at once, in the text's box.
    const QImage typed = m_pView->GetStageCache();
    int nInk = 0;
    for (int y = Px(30, 225).y(); y < Px(30, 255).y(); ++y)
    {
        for (int x = Px(35, 0).x(); x < Px(100, 0).x(); ++x)
        {
            nInk += qGray(typed.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(nInk, 50);
    DoubleClick(Px(60, 228));
    Shot(QStringLiteral("session-3-word-selected"));
    // A guide dragged down from the top ruler.
    CStageRuler* pTop = m_pView->GetRuler(false);
    auto send = [&](QEvent::Type type, const QPoint& client)
    {
        const QPoint pt = client + m_pView->viewport()->pos() - pTop->pos();
        QMouseEvent e(type, QPointF(pt), pTop->mapToGlobal(QPointF(pt)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pTop, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(Px(200, 0).x(), -5));
    send(QEvent::MouseMove, Px(200, 100));
    send(QEvent::MouseMove, Px(200, 210));
    Shot(QStringLiteral("session-4-guide-drag"));
    send(QEvent::MouseButtonRelease, Px(200, 210));
    EXPECT_EQ(m_pDocObj->GetGuideCount(false), 1);
    ASSERT_NE(Edited(), nullptr);
    EXPECT_EQ(Edited()->GetText(), QStringLiteral("Edited in place"));
    EXPECT_EQ(Selected().trimmed(), QStringLiteral("Edited"));
    Shot(QStringLiteral("session-5-done"));
}

// Device text is measured at the zoom the stage draws it at, and at the zoom of 1 everywhere else, so
// what the movie exports never depends on a view.
TEST_F(TextToolTest, DeviceTextIsMeasuredAtTheStagesZoomOnlyWhileTheStageDrawsIt)
{
    CTextObj* pText = MakeText(40, 240, "Hello");
    ASSERT_NE(pText, nullptr);
    m_text.EndTextEdit(m_pView.get());
    Refresh();
    pText = NewestText();
    pText->SetUseDeviceFont(true);
    pText->UpdateLayout();
    const int nUnitPixels = pText->GetDeviceFontPixelSize();
    ASSERT_GT(nUnitPixels, 0);
    auto draw = [this]()
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
    };
    const CDoubleRect before = pText->GetStageBounds(0, false, false);
    m_pView->ZoomAroundCentre(2.0);
    draw();
    EXPECT_NEAR(pText->GetDeviceFontPixelSize(), 2 * nUnitPixels, 1);
    // A layout away from the stage goes back to the unit zoom, and no zoom moved the text.
    pText->UpdateLayout();
    EXPECT_EQ(pText->GetDeviceFontPixelSize(), nUnitPixels);
    const CDoubleRect after = pText->GetStageBounds(0, false, false);
    EXPECT_NEAR(after.left, before.left, 1);
    EXPECT_NEAR(after.top, before.top, 1);
}

// Keys typed by a user go through the window system: a frame's one-letter shortcut takes its key before
// the focus widget unless that widget claims it. While a text is edited, the stage claims every typed
// character and the editing keys; other keys stay the frame's.
TEST_F(TextToolTest, TypedKeysReachTheEditedTextBeforeTheFramesShortcuts)
{
    int nEllipseTool = 0, nLineTool = 0, nBringForward = 0, nTestMovie = 0;
    auto shortcut = [&](const char* pszKeys, int& nCount)
    {
        auto* pAction = new QAction(m_pView.get());
        pAction->setShortcut(QKeySequence(QString::fromLatin1(pszKeys)));
        QObject::connect(pAction, &QAction::triggered, [&nCount] { ++nCount; });
        m_pView->addAction(pAction);
    };
    shortcut("E", nEllipseTool);
    shortcut("L", nLineTool);
    shortcut("Ctrl+Up", nBringForward);
    shortcut("F12", nTestMovie);
    QWindow* pWindow = m_pView->windowHandle();
    ASSERT_NE(pWindow, nullptr);

    // Without a text being edited the letters are the frame's.
    QTest::keyClick(pWindow, Qt::Key_E);
    EXPECT_EQ(nEllipseTool, 1);

    Click(Px(40, 240));
    ASSERT_NE(Edited(), nullptr);
    const QString strTyped = QStringLiteral("Hello, world VQAFPLNKREXTHZ");
    for (QChar c : strTyped)
    {
        QTest::keyClick(pWindow, char(c.unicode()));
    }
    EXPECT_EQ(Edited()->GetText(), strTyped);
    EXPECT_EQ(nEllipseTool, 1);
    EXPECT_EQ(nLineTool, 0);
    // Backspace and the caret keys are the text's too, with Control as well (Control+Up is the frame's
    // Bring Forward otherwise); other keys stay the frame's.
    QTest::keyClick(pWindow, Qt::Key_Left);
    QTest::keyClick(pWindow, Qt::Key_Backspace);
    EXPECT_EQ(Edited()->GetText(), QStringLiteral("Hello, world VQAFPLNKREXTZ"));
    QTest::keyClick(pWindow, Qt::Key_Return);
    QTest::keyClick(pWindow, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(nBringForward, 0);
    QTest::keyClick(pWindow, Qt::Key_X);
    EXPECT_EQ(Edited()->GetText(), QStringLiteral("xHello, world VQAFPLNKREXT\rZ"));
    QTest::keyClick(pWindow, Qt::Key_F12);
    EXPECT_EQ(nTestMovie, 1);
}

TEST(StageKeys, TheKeysOfAnEditedText)
{
    const struct
    {
        const char* pszName;
        int nKey;
        Qt::KeyboardModifiers mods;
        const char* pszText;
        bool bEditing;
    } kCases[] = {
        {"a tool letter", Qt::Key_E, Qt::NoModifier, "e", true},
        {"a capital", Qt::Key_L, Qt::ShiftModifier, "L", true},
        {"a space", Qt::Key_Space, Qt::NoModifier, " ", true},
        {"punctuation", Qt::Key_Comma, Qt::NoModifier, ",", true},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", true},
        {"word left", Qt::Key_Left, Qt::ControlModifier, "", true},
        {"shift end", Qt::Key_End, Qt::ShiftModifier, "", true},
        {"enter", Qt::Key_Return, Qt::NoModifier, "\r", true},
        {"shift enter", Qt::Key_Return, Qt::ShiftModifier, "\r", false},
        {"copy", Qt::Key_C, Qt::ControlModifier, "\x03", true},
        {"undo", Qt::Key_Z, Qt::ControlModifier, "\x1a", true},
        {"paste by insert", Qt::Key_Insert, Qt::ShiftModifier, "", true},
        {"insert alone", Qt::Key_Insert, Qt::NoModifier, "", false},
        {"control with another letter", Qt::Key_S, Qt::ControlModifier, "\x13", false},
        {"alt with a letter", Qt::Key_F, Qt::AltModifier, "f", false},
        {"up", Qt::Key_Up, Qt::NoModifier, "", true},
        {"paragraph up", Qt::Key_Up, Qt::ControlModifier, "", true},
        {"select down", Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, "", true},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, "", true},
        {"a function key", Qt::Key_F5, Qt::NoModifier, "", false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(IsTextEditingKey(c.nKey, c.mods, QString::fromLatin1(c.pszText)), c.bEditing);
    }
}

// The trees label an unnamed text by what it shows: each typed run tells them to refresh its row.
TEST_F(TextToolTest, TypingRefreshesTheTextsRowInTheTrees)
{
    struct CRecordingTrees : IOutlineTrees
    {
        void UpdateObjectInAllTrees(CBrivoObj* p) override { aUpdated.push_back(p); }
        std::vector<CBrivoObj*> aUpdated;
    } trees;
    IOutlineTrees* pOld = SetOutlineTrees(&trees);
    Click(Px(40, 240));
    ASSERT_NE(Edited(), nullptr);
    trees.aUpdated.clear();
    Type("Hi");
    SetOutlineTrees(pOld);
    EXPECT_EQ(Edited()->GetInstanceName(), QStringLiteral("Hi"));
    EXPECT_NE(std::find(trees.aUpdated.begin(), trees.aUpdated.end(), Edited()), trees.aUpdated.end());
}

// Every typed character shows in the panels, a new text's greyed width among them: the keystroke's
// batch reloads them with the text as it is then, also in a run of typing that records no new step.
TEST_F(TextToolTest, EveryTypedCharacterReloadsThePanelsWithTheGrownText)
{
    struct CReloadingFrame : IDocumentFrame
    {
        void RefreshAllPanels(CBrivoDoc*) override { Note(); }
        void ReloadPanels(CBrivoDoc*, bool) override { Note(); }
        void Note() { aWidths.push_back(pText ? pText->GetStageBounds(0, false, false).GetWidth() : -1); }
        CTextObj* pText = nullptr;
        std::vector<double> aWidths;
    } frame;
    struct SInstalled
    {
        explicit SInstalled(IDocumentFrame* p)
            : pOld(SetDocumentFrame(p))
        {
        }
        ~SInstalled() { SetDocumentFrame(pOld); }
        IDocumentFrame* pOld;
    } installed(&frame);
    Click(Px(40, 240));
    frame.pText = Edited();
    ASSERT_NE(frame.pText, nullptr);
    double dLast = 0;
    for (const QChar c : QStringLiteral("Hello"))
    {
        SCOPED_TRACE(QString(c).toStdString());
        frame.aWidths.clear();
        Type(QString(c));
        ASSERT_FALSE(frame.aWidths.empty()) << "the panels were not reloaded";
        EXPECT_GT(frame.aWidths.back(), dLast) << "the panels were reloaded before the text grew";
        dLast = frame.aWidths.back();
    }
}

// Two movies shown in turn in the same stage window with the same tools: what a tool holds for one
// movie (the text edited in place, the hot object) is never seen in the other.
TEST_F(TextToolTest, TwoMoviesDoNotShareTheToolsState)
{
    CBrivoDoc other;
    other.GetDocObj()->InitNewMovie();
    auto* pOtherScene = DynamicDowncast<CSceneObj>(other.GetDocObj()->ResetScenes());
    ASSERT_NE(pOtherScene, nullptr);
    other.GetDocObj()->SelectOnlyChild(pOtherScene);
    const auto show = [this](CBrivoDoc* pDoc)
    {
        m_host.m_pDoc = pDoc;
        m_pView->InvalidateAll();
        m_pView->SetZoomAt(1.0, m_pView->GetStageCentre());
    };

    // A text is edited in this movie; the other movie comes to the window: typing there reaches
    // neither movie, and this movie's text keeps what was typed into it.
    CTextObj* pText = MakeText(40, 240, QStringLiteral("Hi"));
    ASSERT_NE(pText, nullptr);
    show(&other);
    Type("X");
    EXPECT_EQ(m_text.GetEditedText(), nullptr);
    EXPECT_EQ(pText->GetText(), QStringLiteral("Hi"));
    EXPECT_TRUE(pOtherScene->GetChildren().IsEmpty());
    show(&m_doc);
    m_text.EndTextEdit(m_pView.get());

    // The selection tool's hot object of this movie is not the other movie's.
    UseTool(&m_select);
    Click(Px(150, 130));
    ASSERT_EQ(m_select.GetHotObject(), Find("A"));
    show(&other);
    Send(QEvent::MouseMove, Px(150, 130), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_select.GetHotObject(), nullptr);
    show(&m_doc);
}
