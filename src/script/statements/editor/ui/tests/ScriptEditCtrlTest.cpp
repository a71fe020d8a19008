#include "script/statements/editor/ui/ScriptEditCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/StringIds.h"
#include "ui/framework/dialogs/AutoToolTips.h"

namespace
{
// Each test starts from a profile of its own and the default settings.
class ScriptEditCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath(QStringLiteral("p.ini")));
        ScriptEditorSettings::Shared().Load();
        m_editor.resize(400, 300);
        m_editor.show();
    }
    void TearDown() override
    {
        Profile::SetFile(m_strOld);
        ScriptEditorSettings::Shared().Load();
    }

    // Puts the text in with the caret at "|" (a selection between two of them).
    void SetText(const QString& strMarked)
    {
        QString str = strMarked;
        const int nFirst = int(str.indexOf(u'|'));
        str.remove(nFirst, 1);
        const int nSecond = int(str.indexOf(u'|'));
        if (nSecond >= 0)
        {
            str.remove(nSecond, 1);
        }
        m_editor.setText(str);
        m_editor.SetSelection(nFirst, nSecond >= 0 ? nSecond : nFirst);
    }
    // The text with "|" at the caret.
    QString MarkedText() const { return m_editor.text().insert(m_editor.GetCaret(), u'|'); }

    // Types a sequence: "\n" presses Enter, "\t" Tab, "\x1b" Escape, every other character is typed.
    void Type(const QString& strKeys)
    {
        for (QChar c : strKeys)
        {
            if (c == u'\n')
            {
                QTest::keyClick(&m_editor, Qt::Key_Return);
            }
            else if (c == u'\t')
            {
                QTest::keyClick(&m_editor, Qt::Key_Tab);
            }
            else if (c == u'\x1b')
            {
                QTest::keyClick(&m_editor, Qt::Key_Escape);
            }
            else
            {
                QTest::keyClicks(&m_editor, QString(c));
            }
        }
    }

    QTemporaryDir m_dir;
    QString m_strOld = Profile::GetFile();
    ScriptEditCtrl m_editor;
};
} // namespace

TEST_F(ScriptEditCtrlTest, TypingIndentsOutdentsAndTabs)
{
    struct
    {
        const char* pszBefore;
        const char* pszKeys;
        const char* pszAfter;
        bool bTabs;
    } const cases[] = {
        // Enter copies the line's indentation, one step more after "{".
        {"if (a) {|", "\n", "if (a) {\n    |", false},
        {"    a();|", "\n", "    a();\n    |", false},
        {"  x {  |", "\n", "  x {  \n      |", false},
        // "}" on a blank line lines up with its "{" line.
        {"if (a) {\n    b();\n    |", "}", "if (a) {\n    b();\n}|", false},
        {"  x {\n|", "}", "  x {\n  }|", false},
        {"a(\"}\") {\n        |", "}", "a(\"}\") {\n}|", false},
        // A "}" after other text on its line stays where it is typed.
        {"x { y();|", "}", "x { y();}|", false},
        // Tab inserts spaces to the next multiple of the indent, or a tab character.
        {"|a", "\t", "    |a", false},
        {"ab|", "\t", "ab  |", false},
        {"|a", "\t", "\t|a", true},
        // A whole block typed line by line.
        {"|", "on (press) {\nif (a) {\nb();\n}\n}", "on (press) {\n    if (a) {\n        b();\n    }\n}|",
         false},
        {"|", "f() {\ng();\n}", "f() {\n\tg();\n}|", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszBefore);
        ScriptEditorSettings::Shared().bKeepTabs = c.bTabs;
        ScriptEditorSettings::Shared().Save();
        SetText(QString::fromUtf8(c.pszBefore));
        Type(QString::fromUtf8(c.pszKeys));
        EXPECT_EQ(MarkedText().toStdString(), c.pszAfter);
    }
}

TEST_F(ScriptEditCtrlTest, BlockIndentAndReformat)
{
    // Tab over several lines indents each of them; Shift+Tab takes it back.
    SetText(QStringLiteral("|a();\nb();|\nc();"));
    QTest::keyClick(&m_editor, Qt::Key_Tab);
    EXPECT_EQ(m_editor.text(), QStringLiteral("    a();\n    b();\nc();"));
    QTest::keyClick(&m_editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_editor.text(), QStringLiteral("a();\nb();\nc();"));
    // A selection inside one line indents its line and moves with its text.
    SetText(QStringLiteral("x = |abc|;"));
    QTest::keyClick(&m_editor, Qt::Key_Tab);
    EXPECT_EQ(m_editor.text(), QStringLiteral("    x = abc;"));
    EXPECT_EQ(m_editor.selectedText(), QStringLiteral("abc"));

    m_editor.setText(QStringLiteral("on (press) {\nif (a) {\n  b();\n      }\n}\n"));
    m_editor.setCursorPosition(2, 3);
    m_editor.Reformat();
    EXPECT_EQ(m_editor.text(), QStringLiteral("on (press) {\n    if (a) {\n        b();\n    }\n}\n"));
    int nLine = 0, nIndex = 0;
    m_editor.getCursorPosition(&nLine, &nIndex);
    EXPECT_EQ(nLine, 2);
    EXPECT_EQ(nIndex, 0);
    // One undo takes the whole reformat back.
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), QStringLiteral("on (press) {\nif (a) {\n  b();\n      }\n}\n"));
}

TEST_F(ScriptEditCtrlTest, BracketsAreMatchedAndNavigated)
{
    SetText(QStringLiteral("f|(a, \")\", (b))"));
    QTest::keyClick(&m_editor, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(m_editor.GetCaret(), 13);
    EXPECT_EQ(m_editor.GetMatchingBracket(), 1);
    // Escape shows the match of the bracket before the caret and leaves the caret.
    SetText(QStringLiteral("f(a, (b)|, c)"));
    Type(QStringLiteral("\x1b"));
    EXPECT_EQ(m_editor.GetCaret(), 8);
    EXPECT_EQ(m_editor.GetMatchingBracket(), 5);
    // Typing a bracket shows its match.
    SetText(QStringLiteral("g(x|"));
    Type(QStringLiteral(")"));
    EXPECT_EQ(m_editor.GetMatchingBracket(), 1);
    // A match far below is scrolled into view without moving the caret.
    QString strLong = QStringLiteral("{\n");
    for (int i = 0; i < 200; ++i)
    {
        strLong += QStringLiteral("a();\n");
    }
    SetText(u'|' + strLong + u'}');
    Type(QStringLiteral("\x1b"));
    EXPECT_EQ(m_editor.GetCaret(), 0);
    EXPECT_EQ(m_editor.GetMatchingBracket(), int(strLong.size()));
    EXPECT_GT(m_editor.firstVisibleLine(), 100);
}

// Page Down and Ctrl+Down that would reach the end of the scroll range put the caret at the end of the
// text; further up they scroll as usual. So in a read-only editor too.
TEST_F(ScriptEditCtrlTest, PageDownAndCtrlDownAtTheLastPageGoToTheEnd)
{
    QString strLong;
    for (int i = 0; i < 200; ++i)
    {
        strLong += QStringLiteral("a();\n");
    }
    strLong += QStringLiteral("end();");
    const int nEnd = int(strLong.size());
    struct SCase
    {
        const char* pName;
        bool bEditable;
        Qt::Key nKey;
        Qt::KeyboardModifiers mods;
    };
    const SCase aCases[] = {
        {"Page Down", true, Qt::Key_PageDown, Qt::NoModifier},
        {"Ctrl+Down", true, Qt::Key_Down, Qt::ControlModifier},
        {"Page Down, read-only", false, Qt::Key_PageDown, Qt::NoModifier},
        {"Ctrl+Down, read-only", false, Qt::Key_Down, Qt::ControlModifier},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        m_editor.SetEditable(true);
        SetText(QStringLiteral("a();\n|b();\nc();"));
        m_editor.SetEditable(c.bEditable);
        // All of a short text is on show: the caret goes to its end.
        QTest::keyClick(&m_editor, c.nKey, c.mods);
        EXPECT_EQ(m_editor.GetCaret(), int(m_editor.text().size()));
        // At the top of a long one the key does what it always does: the caret stays far from the end.
        m_editor.SetEditable(true);
        SetText(u'|' + strLong);
        m_editor.SetEditable(c.bEditable);
        QTest::keyClick(&m_editor, c.nKey, c.mods);
        EXPECT_LT(m_editor.GetCaret(), nEnd / 2);
        // With the last line on show, the end.
        m_editor.setFirstVisibleLine(m_editor.lines());
        QTest::keyClick(&m_editor, c.nKey, c.mods);
        EXPECT_EQ(m_editor.GetCaret(), nEnd);
    }
}

TEST_F(ScriptEditCtrlTest, ReadOnlyModesDropTyping)
{
    SetText(QStringLiteral("a|b"));
    m_editor.SetEditable(false);
    Type(QStringLiteral("xy\n}"));
    EXPECT_EQ(m_editor.text(), QStringLiteral("ab"));
    m_editor.SetEditable(true);
    ScriptEditorSettings::Shared().bSimplified = true;
    ScriptEditorSettings::Shared().Save();
    Type(QStringLiteral("xy"));
    EXPECT_EQ(m_editor.text(), QStringLiteral("ab"));
}

TEST_F(ScriptEditCtrlTest, SyntaxErrorsAreMarkedOnTheirLines)
{
    m_editor.setText(QStringLiteral("a = 1;\nb = ;\nc = 2;"));
    m_editor.CheckSyntax();
    EXPECT_EQ(m_editor.GetErrorLine(), 1);
    EXPECT_FALSE(m_editor.GetErrorMessage().isEmpty());
    // An error at an empty line is shown on the nearest line above that holds text.
    m_editor.setText(QStringLiteral("x = 1;\nf(\n\n\n"));
    m_editor.CheckSyntax();
    EXPECT_EQ(m_editor.GetErrorLine(), 1);
    m_editor.setText(QStringLiteral("x = 1;\n"));
    m_editor.CheckSyntax();
    EXPECT_EQ(m_editor.GetErrorLine(), -1);
    EXPECT_TRUE(m_editor.GetErrorMessage().isEmpty());
    // Without the automatic check nothing is marked.
    ScriptEditorSettings::Shared().bAutoSyntax = false;
    ScriptEditorSettings::Shared().Save();
    m_editor.setText(QStringLiteral("b = ;"));
    m_editor.CheckSyntax();
    EXPECT_EQ(m_editor.GetErrorLine(), -1);
}

TEST_F(ScriptEditCtrlTest, CopiedStatementsGoToTheClipboardAsScript)
{
    m_editor.setText(QStringLiteral("x\n  play();\n\t"));
    m_editor.CopyRangeAsScript(1, int(m_editor.text().size()));
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(QString::fromUtf8(pData->data(ClipboardMimeType(IDS_CLIPBOARD_ACTION))),
              QStringLiteral("play();"));
    EXPECT_FALSE(pData->hasText());
}

TEST_F(ScriptEditCtrlTest, SettingsReachEveryOpenEditor)
{
    ScriptEditCtrl other;
    EXPECT_EQ(ScriptEditCtrl::GetOpenEditors().size(), 2u);
    m_editor.ToggleLineNumbers();
    EXPECT_FALSE(ScriptEditorSettings::Shared().bLineNumbers);
    EXPECT_EQ(other.marginWidth(0), 0);
    m_editor.ToggleLineNumbers();
    EXPECT_GT(other.marginWidth(0), 0);
    m_editor.SetGreyed(true);
    EXPECT_EQ(m_editor.marginWidth(0), 0);
}

TEST_F(ScriptEditCtrlTest, TheContextMenuAddsAndRemovesCustomKeywords)
{
    auto texts = [](QMenu* pMenu)
    {
        QStringList a;
        for (QAction* p : pMenu->actions())
        {
            if (!p->isSeparator())
            {
                a << p->text();
            }
        }
        return a;
    };
    auto find = [](QMenu* pMenu, const char* pszText) -> QAction*
    {
        for (QAction* p : pMenu->actions())
        {
            if (p->text() == QString::fromUtf8(pszText))
            {
                return p;
            }
        }
        return nullptr;
    };
    SetText(QStringLiteral("hero.ju|mp();"));
    EXPECT_EQ(m_editor.GetContextWord(), QStringLiteral("jump"));
    std::unique_ptr<QMenu> pMenu(m_editor.CreateContextMenu());
    // Nothing is selected: no Cut, Copy, Delete or Deselect All.
    EXPECT_FALSE(texts(pMenu.get()).contains(QStringLiteral("&Copy")));
    EXPECT_TRUE(texts(pMenu.get()).contains(QStringLiteral("Reformat Text")));
    QAction* pAdd = find(pMenu.get(), "Add To Custom Keywords");
    ASSERT_NE(pAdd, nullptr);
    EXPECT_TRUE(pAdd->isEnabled());
    EXPECT_FALSE(find(pMenu.get(), "Remove From Custom Keywords")->isEnabled());
    pAdd->trigger();
    EXPECT_TRUE(ScriptEditorSettings::Shared().IsUserKeyword(QStringLiteral("jump")));
    pMenu.reset(m_editor.CreateContextMenu());
    EXPECT_FALSE(find(pMenu.get(), "Add To Custom Keywords")->isEnabled());
    find(pMenu.get(), "Remove From Custom Keywords")->trigger();
    EXPECT_FALSE(ScriptEditorSettings::Shared().IsUserKeyword(QStringLiteral("jump")));
    // A selection that is not one word gives no keyword.
    SetText(QStringLiteral("|a b|"));
    EXPECT_TRUE(m_editor.GetContextWord().isEmpty());
    pMenu.reset(m_editor.CreateContextMenu());
    EXPECT_TRUE(texts(pMenu.get()).contains(QStringLiteral("&Copy")));
}

// Outlining: the blocks between braces can be collapsed and expanded all at once; the context menu
// offers what can be done, and a saved state goes back only onto the same blocks.
TEST_F(ScriptEditCtrlTest, OutliningCollapsesAndExpandsTheBlocks)
{
    auto find = [](QMenu* pMenu, unsigned nText) -> QAction*
    {
        for (QAction* p : pMenu->actions())
        {
            if (p->text() == LoadResString(nText))
            {
                return p;
            }
        }
        return nullptr;
    };
    const QString strText = QStringLiteral("on (press) {\n    a();\n}\non (release) {\n    b();\n}\n");
    m_editor.setText(strText);
    std::unique_ptr<QMenu> pMenu(m_editor.CreateContextMenu());
    EXPECT_EQ(nullptr, find(pMenu.get(), IDS_MENU_COLLAPSE_ALL)); // outlining is off
    ScriptEditCtrl::SetOutliningAll(true);
    EXPECT_TRUE(m_editor.IsOutlining());
    EXPECT_EQ(1, Profile::GetInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("OutL"), 0));
    std::vector<ScriptEditCtrl::SOutlineBlock> aBlocks = m_editor.SaveOutlineState();
    ASSERT_EQ(2u, aBlocks.size());
    EXPECT_EQ(0, aBlocks[0].nStart);
    // A block runs to the end of its last line inside the braces: the closing brace stays in view.
    EXPECT_EQ(int(strText.indexOf(QStringLiteral("a();"))) + 4, aBlocks[0].nEnd);
    EXPECT_FALSE(aBlocks[0].bCollapsed);

    pMenu.reset(m_editor.CreateContextMenu());
    ASSERT_NE(nullptr, find(pMenu.get(), IDS_MENU_COLLAPSE_ALL));
    EXPECT_TRUE(find(pMenu.get(), IDS_MENU_COLLAPSE_ALL)->isEnabled());
    EXPECT_FALSE(find(pMenu.get(), IDS_MENU_EXPAND_ALL)->isEnabled());
    find(pMenu.get(), IDS_MENU_COLLAPSE_ALL)->trigger();
    EXPECT_FALSE(m_editor.HasOutlineBlock(false));
    pMenu.reset(m_editor.CreateContextMenu());
    EXPECT_FALSE(find(pMenu.get(), IDS_MENU_COLLAPSE_ALL)->isEnabled());
    EXPECT_TRUE(find(pMenu.get(), IDS_MENU_EXPAND_ALL)->isEnabled());

    // The collapsed state goes back after the text was put in again, not onto other blocks.
    const std::vector<ScriptEditCtrl::SOutlineBlock> aCollapsed = m_editor.SaveOutlineState();
    m_editor.ToggleOutlineBlocks(true);
    EXPECT_FALSE(m_editor.HasOutlineBlock(true));
    m_editor.RestoreOutlineState(aCollapsed);
    EXPECT_EQ(aCollapsed, m_editor.SaveOutlineState());
    m_editor.ToggleOutlineBlocks(true);
    m_editor.setText(strText + QStringLiteral("onFrame (1) {\n    c();\n}\n"));
    m_editor.RestoreOutlineState(aCollapsed);
    EXPECT_FALSE(m_editor.HasOutlineBlock(true));

    ScriptEditCtrl::SetOutliningAll(false);
    EXPECT_FALSE(m_editor.IsOutlining());
    pMenu.reset(m_editor.CreateContextMenu());
    EXPECT_EQ(nullptr, find(pMenu.get(), IDS_MENU_EXPAND_ALL));
}

// The automatic check reports the parser's own message on the line it names, and tells the status bar.
TEST_F(ScriptEditCtrlTest, SyntaxErrorsCarryTheParsersMessage)
{
    struct
    {
        const char* pszText;
        int nLine;
        const char* pszMessage;
    } const cases[] = {
        {"a = 1;\nb = ;\nc = 2;", 1, "Expecting expression but found ';' after '='"},
        {"if (a) {\n    stop();\n", 1, "Expecting } but found ''"},
        {"x = 1;\nfunction f() : Number {\n}\n", 2, "The function must return a value of type Number"},
        {"trace(\"a\";\n", 0, "Expecting ) but found ';'"},
        {"a = 1;\n1 = b;\n", 1, "Expecting a variable"},
    };
    QSignalSpy status(&m_editor, &ScriptEditCtrl::StatusMessage);
    QString strStatusBar = QStringLiteral("(nothing)");
    CXAutoToolTips::SetStatusHandler([&strStatusBar](const QString& str) { strStatusBar = str; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        m_editor.setText(QString::fromUtf8(c.pszText));
        m_editor.CheckSyntax();
        EXPECT_EQ(m_editor.GetErrorLine(), c.nLine);
        EXPECT_EQ(m_editor.GetErrorMessage().toStdString(), c.pszMessage);
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last().at(0).toString(), m_editor.GetErrorMessage());
        EXPECT_EQ(strStatusBar, m_editor.GetErrorMessage());
    }
    m_editor.setText(QStringLiteral("x = 1;\n"));
    m_editor.CheckSyntax();
    EXPECT_TRUE(status.last().at(0).toString().isEmpty());
    EXPECT_TRUE(strStatusBar.isEmpty());
    CXAutoToolTips::SetStatusHandler(nullptr);
}

// A placeholder a new statement left in the script (back-quoted, alone or as a string's whole text) is
// marked on its line with a message naming it, once the script has no real error; back-quotes in a
// comment or inside a longer string are no placeholder.
TEST_F(ScriptEditCtrlTest, PlaceholdersLeftInTheScriptAreMarked)
{
    struct
    {
        const char* pszText;
        int nLine;
        const char* pszPlaceholder; // null: no placeholder message
    } const cases[] = {
        {"a = 1;\nif (`condition`) {\n}\n", 1, "`condition`"},
        {"x = 1;\n\ntrace(\"`message`\");\n", 2, "`message`"},
        {"// `not` one\nb = 2;\n", -1, nullptr},
        {"s = \"a `b` c\";\n", -1, nullptr},
        {"a = ;\nb = `v`;\n", 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        m_editor.setText(QString::fromUtf8(c.pszText));
        m_editor.CheckSyntax();
        EXPECT_EQ(m_editor.GetErrorLine(), c.nLine);
        const QString strPlaceholderMessage =
            c.pszPlaceholder
                ? FormatResString(IDS_SCRIPT_PLACEHOLDER_LEFT, {QString::fromUtf8(c.pszPlaceholder)})
                : QString();
        if (c.pszPlaceholder)
        {
            EXPECT_EQ(m_editor.GetErrorMessage(), strPlaceholderMessage);
            EXPECT_TRUE(m_editor.GetErrorMessage().startsWith(QString::fromUtf8(c.pszPlaceholder)));
        }
        else if (c.nLine < 0)
        {
            EXPECT_TRUE(m_editor.GetErrorMessage().isEmpty()) << m_editor.GetErrorMessage().toStdString();
        }
        else
        {
            EXPECT_FALSE(m_editor.GetErrorMessage().contains(u'`'))
                << m_editor.GetErrorMessage().toStdString();
        }
    }
}

// The statement range over whole lines colours the statement's own lines: a range that takes the line
// break with it ends at the start of the next line, which stays uncoloured.
TEST_F(ScriptEditCtrlTest, TheStatementRangeColoursTheStatementsOwnLines)
{
    ScriptEditorSettings::Shared().bStatementHighlight = true;
    const QString strScript = QStringLiteral("onFrame (1) {\n    if (a) {\n        trace(1);\n    }\n}\n");
    m_editor.setText(strScript);
    const auto at = [&](const char* pText) { return int(strScript.indexOf(QLatin1String(pText))); };
    struct
    {
        const char* name;
        int nStart, nEnd;
        bool bWholeLines;
        std::vector<int> aLines;
    } const cases[] = {
        {"with its line break", at("        trace"), at("    }"), true, {2}},
        {"up to its semicolon", at("trace"), at("trace") + 9, true, {2}},
        {"a block with its line break", at("    if"), at("}\n}") + 2, true, {1, 2, 3}},
        {"the text only", at("trace"), at("    }"), false, {2}},
        {"nothing", -1, -1, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_editor.SetStatementRange(c.nStart, c.nEnd, c.bWholeLines, c.bWholeLines);
        EXPECT_EQ(m_editor.GetStatementColouredLines(), c.aLines);
    }
}

namespace
{
// The command of a menu tree reached by its item texts, or null.
QAction* FindMenuPath(QMenu* pMenu, const QStringList& aPath)
{
    for (QAction* p : pMenu->actions())
    {
        if (p->text() != aPath.front())
        {
            continue;
        }
        if (aPath.size() == 1)
        {
            return p;
        }
        return p->menu() ? FindMenuPath(p->menu(), aPath.mid(1)) : nullptr;
    }
    return nullptr;
}
} // namespace

// The insert submenus of the context menu put operators, functions and names in at the caret, their
// placeholders cut out, the caret inside the call's brackets; the statement view and a read-only editor
// have no insert items.
TEST_F(ScriptEditCtrlTest, TheContextMenuInsertsOperatorsFunctionsAndNames)
{
    struct
    {
        QStringList aPath;
        const char* pszBefore;
        const char* pszAfter;
    } const cases[] = {
        {{"&Math", "Math.randomRange({lo},{hi})"}, "x = |;", "x = Math.randomRange(|,);"},
        {{"&Operators", "&Logical", "{cond} ? {then} : {else}"}, "a |b", "a ?|:b"},
        {{"&Operators", "&Logical", "&&&& { and }"}, "a |b", "a &&|b"},
        {{"&Operators", "&Type", "{value} instanceof {type}"}, "|", "instanceof|"},
        {{"&Functions", "substring({string},{from},{to})"}, "s = |old|;", "s = substring(|,,);"},
        {{"O&bject", "Target &Object", "&Properties", "&Physics", "&Velocity", "_vx"}, "t.|", "t._vx|"},
        {{"&Constants", "Math.PI"}, "r * |", "r * Math.PI|"},
        {{"Special &Names", "_level{number}"}, "|.x", "_level|.x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszAfter);
        SetText(QString::fromUtf8(c.pszBefore));
        std::unique_ptr<QMenu> pMenu(m_editor.CreateContextMenu());
        QAction* pItem = FindMenuPath(pMenu.get(), c.aPath);
        ASSERT_NE(pItem, nullptr);
        pItem->trigger();
        EXPECT_EQ(MarkedText().toStdString(), c.pszAfter);
    }
    // One undo takes an insertion back.
    SetText(QStringLiteral("x = |;"));
    m_editor.InsertMenuItemText(QStringLiteral("Math.abs({number})"));
    EXPECT_EQ(m_editor.text(), QStringLiteral("x = Math.abs();"));
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), QStringLiteral("x = ;"));

    m_editor.SetEditable(false);
    std::unique_ptr<QMenu> pMenu(m_editor.CreateContextMenu());
    EXPECT_EQ(FindMenuPath(pMenu.get(), {QStringLiteral("&Math")}), nullptr);
    m_editor.SetEditable(true);
    ScriptEditorSettings::Shared().bSimplified = true;
    ScriptEditorSettings::Shared().Save();
    pMenu.reset(m_editor.CreateContextMenu());
    EXPECT_EQ(FindMenuPath(pMenu.get(), {QStringLiteral("&Math")}), nullptr);
}

// A click inside a back-quoted placeholder selects all of it, back-quotes included, also when the mouse
// moves a little before the release; a double click does the same; elsewhere a click places the caret.
TEST_F(ScriptEditCtrlTest, AClickInAPlaceholderSelectsIt)
{
    m_editor.setText(QStringLiteral("if (`condition`) {\n    x = 1;\n}"));
    QWidget* pView = m_editor.viewport();
    auto pointAt = [&](int nPos)
    {
        const long nByte = m_editor.ToBytePos(nPos);
        return QPoint(int(m_editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, nByte)) + 1,
                      int(m_editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, nByte)) + 4);
    };
    QTest::mouseClick(pView, Qt::LeftButton, Qt::NoModifier, pointAt(8));
    EXPECT_EQ(m_editor.selectedText(), QStringLiteral("`condition`"));
    // A press that drags a little keeps the placeholder.
    m_editor.SetCaret(0);
    QTest::mousePress(pView, Qt::LeftButton, Qt::NoModifier, pointAt(6));
    QMouseEvent move(QEvent::MouseMove, QPointF(pointAt(12)), pView->mapToGlobal(QPointF(pointAt(12))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView, &move);
    QTest::mouseRelease(pView, Qt::LeftButton, Qt::NoModifier, pointAt(12));
    EXPECT_EQ(m_editor.selectedText(), QStringLiteral("`condition`"));
    // Outside a placeholder the click places the caret.
    QTest::mouseClick(pView, Qt::LeftButton, Qt::NoModifier, pointAt(25));
    EXPECT_FALSE(m_editor.hasSelectedText());
    EXPECT_EQ(m_editor.GetCaret(), 25);
    QTest::mouseDClick(pView, Qt::LeftButton, Qt::NoModifier, pointAt(10));
    EXPECT_EQ(m_editor.selectedText(), QStringLiteral("`condition`"));
}

// The selection takes the inactive colours when the editor loses the focus and the active ones again
// when it gets it back.
TEST_F(ScriptEditCtrlTest, TheSelectionTakesTheInactiveColoursWithoutTheFocus)
{
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    settings.nSelBackActive = 0x00FF00;   // green
    settings.nSelBackInactive = 0x0000FF; // red
    settings.Save();
    m_editor.setText(QStringLiteral("wwwwwwwwwwwwwwwwwwww"));
    m_editor.selectAll();
    const long nByte = 5;
    const QPoint pt(int(m_editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, nByte)),
                    int(m_editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, nByte)) + 1);
    auto backgroundAt = [&]
    {
        // The lightest pixel of a strip of the selected text: the selection's background.
        const QImage image = m_editor.viewport()->grab().toImage();
        QColor best(Qt::black);
        for (int dx = 0; dx < 30; ++dx)
        {
            const QColor c = image.pixelColor(pt.x() + dx, pt.y());
            if (c.lightness() > best.lightness())
            {
                best = c;
            }
        }
        return best;
    };
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&m_editor, &out);
    const QColor inactive = backgroundAt();
    EXPECT_GT(inactive.red(), 200);
    EXPECT_LT(inactive.green(), 60);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&m_editor, &in);
    const QColor active = backgroundAt();
    EXPECT_GT(active.green(), 200);
    EXPECT_LT(active.red(), 60);
}

// Paste from the context menu, as from the keys: copied events go to the Script panel, text is pasted.
TEST_F(ScriptEditCtrlTest, PasteFromTheMenuHandsCopiedEventsToThePanel)
{
    auto paste = [&]
    {
        std::unique_ptr<QMenu> pMenu(m_editor.CreateContextMenu());
        QAction* pPaste = FindMenuPath(pMenu.get(), {QStringLiteral("&Paste")});
        ASSERT_NE(pPaste, nullptr);
        pPaste->trigger();
    };
    QSignalSpy spy(&m_editor, &ScriptEditCtrl::PasteEventsRequested);
    auto* pEvents = new QMimeData;
    pEvents->setData(ClipboardMimeType(IDS_CLIPBOARD_EVENT), QByteArray("on (press) {\n}\n"));
    pEvents->setText(QStringLiteral("on (press) {\n}\n"));
    QApplication::clipboard()->setMimeData(pEvents);
    SetText(QStringLiteral("a|"));
    paste();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(m_editor.text(), QStringLiteral("a"));
    QApplication::clipboard()->setText(QStringLiteral("b();"));
    paste();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(m_editor.text(), QStringLiteral("ab();"));
}

// The match of a typed bracket, and the bracket Ctrl+] came from, stay shown once the editor has
// painted (the edit control reports the caret's move then); the next move of the caret clears them.
TEST_F(ScriptEditCtrlTest, BracketMatchesStayShownUntilTheCaretMoves)
{
    auto painted = [&]
    {
        m_editor.viewport()->repaint();
        QCoreApplication::processEvents();
    };
    SetText(QStringLiteral("g(x|"));
    Type(QStringLiteral(")"));
    painted();
    EXPECT_EQ(m_editor.GetMatchingBracket(), 1);
    SetText(QStringLiteral("f|(a, (b))"));
    painted();
    QTest::keyClick(&m_editor, Qt::Key_BracketRight, Qt::ControlModifier);
    painted();
    EXPECT_EQ(m_editor.GetCaret(), 8);
    EXPECT_EQ(m_editor.GetMatchingBracket(), 1);
    QTest::keyClick(&m_editor, Qt::Key_Left);
    painted();
    EXPECT_EQ(m_editor.GetMatchingBracket(), -1);
}

// The current line's diamond shows in the margin, and not at all once the margin is switched off.
TEST_F(ScriptEditCtrlTest, TheCurrentLineMarkerGoesWithTheMargin)
{
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    settings.nCurrentLineMarker = 0xFF00FF; // magenta, found nowhere else
    settings.Save();
    m_editor.setText(QStringLiteral("a = 1;\nb = 2;"));
    m_editor.SetCaret(0);
    auto markerPixels = [&]
    {
        const QImage image = m_editor.viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < 40; ++y)
        {
            for (int x = 0; x < image.width() / 2; ++x)
            {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.blue() > 200 && c.green() < 80 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(markerPixels(), 4);
    settings.bMargin = false;
    settings.Save();
    EXPECT_EQ(markerPixels(), 0);
    settings.bMargin = true;
    settings.Save();
    EXPECT_GT(markerPixels(), 4);
}
