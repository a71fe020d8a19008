// The script edit boxes: indentation on Enter, soft tabs and closing braces, word breaks, the insert menu,
// Undo handed to the owner, checking with its colours and status message, the pop-up box and the combo box.
#include "ui/framework/controls/ScriptEdit.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "model/BrivoObj.h"
#include "ui/framework/controls/ScriptEditText.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/menus/MenuUtil.h"

using namespace ScriptEditText;

TEST(ScriptEditText, EnterIndentsAndClosingBracesAlign)
{
    // Enter after an opening brace on a line indented by four: the new line starts with eight spaces.
    SResult r = Enter(QStringLiteral("    if (a) {"), 12, 12, 4);
    EXPECT_EQ(r.strText, QStringLiteral("    if (a) {\n        "));
    EXPECT_EQ(r.nSelStart, 21);
    // Without a brace the indentation carries over; a tab counts to the next multiple of 8; the selection
    // goes.
    r = Enter(QStringLiteral("\t  x = 1;"), 4, 9, 4);
    EXPECT_EQ(r.strText, QStringLiteral("\t  x\n          "));
    // Between braces the closing one moves to its own line, aligned with the opening line.
    r = Enter(QStringLiteral("  f() {}"), 7, 7, 4);
    EXPECT_EQ(r.strText, QStringLiteral("  f() {\n      \n  }"));
    EXPECT_EQ(r.nSelStart, 14);

    r = SoftTab(QStringLiteral("ab"), 2, 2, 4);
    EXPECT_EQ(r.strText, QStringLiteral("ab  "));
    EXPECT_EQ(r.nSelStart, 4);
    EXPECT_EQ(SoftTab(QStringLiteral("abcd"), 4, 4, 4).strText, QStringLiteral("abcd    "));

    // A closing brace typed on a blank line takes the indentation of its opening line; braces inside
    // strings and comments do not count.
    const QString strScript = QStringLiteral("  if (a) {\n    s = \"{\"; /* { */ // {\n        ");
    r = IndentClosingBrace(strScript, int(strScript.size()), int(strScript.size()));
    EXPECT_TRUE(r.strText.endsWith(QStringLiteral("\n  ")));
    EXPECT_EQ(r.nSelStart, int(r.strText.size()));
    EXPECT_EQ(MatchingOpenBrace(strScript, int(strScript.size())), 9);
    const QString strShallow = QStringLiteral("    {\n");
    r = IndentClosingBrace(strShallow, 6, 6);
    EXPECT_EQ(r.strText, QStringLiteral("    {\n    "));
    // Not only blanks before the caret: nothing changes.
    EXPECT_EQ(IndentClosingBrace(QStringLiteral("  {\nx"), 5, 5).strText, QStringLiteral("  {\nx"));
}

TEST(ScriptEditText, WordBreaksAndInsertTexts)
{
    const QString str = QStringLiteral("foo.bar  = baz_1");
    EXPECT_EQ(WordRight(str, 0), 4);
    EXPECT_EQ(WordRight(str, 4), 9);
    EXPECT_EQ(WordLeft(str, 16), 11);
    EXPECT_EQ(WordLeft(str, 4), 0);
    EXPECT_TRUE(IsDelimiter(u'.'));
    EXPECT_FALSE(IsDelimiter(u'_'));

    const struct
    {
        const char* pszLabel;
        const char* pszText;
    } aCases[] = {{"% { mod }", "%"},
                  {"Math.abs({number})", "Math.abs()"},
                  {"&&&& { and }", "&&"},
                  {"{cond} ? {then} : {else}", "?:"},
                  {"{value} instanceof {type}", "instanceof"},
                  {"gotoAnd&Play", "gotoAnd&Play"},
                  {"{a}", ""}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(InsertTextOfMenuItem(QString::fromUtf8(c.pszLabel)), QString::fromUtf8(c.pszText))
            << c.pszLabel;
    }
}

TEST(ScriptEdit, KeysIndentAndUndoGoesToTheOwner)
{
    CXEditForScript edit;
    edit.SetMultiLine(true);
    edit.show();
    edit.setFocus();
    edit.SetWindowText(QStringLiteral("    if (a) {"));
    edit.SetSelChars(12, 12);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("    if (a) {\n        "));
    QTest::keyClicks(&edit, QStringLiteral("x;"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_BraceRight, Qt::ShiftModifier);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("    if (a) {\n        x;\n    }"));

    QSignalSpy spy(&edit, &CXNoColourEditForScript::ParentCommand);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), int(ID_SCRIPTEDIT_UNDO));
    EXPECT_EQ(spy[1][0].toInt(), int(ID_SCRIPTEDIT_REDO));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("    if (a) {\n        x;\n    }"));

    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    int nStart = 0;
    int nEnd = 0;
    edit.GetSelChars(nStart, nEnd);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, int(edit.GetWindowText().size()));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    edit.GetSelChars(nStart, nEnd);
    EXPECT_EQ(nStart, nEnd);

    // A one-line box leaves Enter to its dialog; Tab in a script body is a soft tab.
    CXEditForScript line;
    line.show();
    QTest::keyClick(&line, Qt::Key_Return);
    EXPECT_EQ(line.GetWindowText(), QString());
    edit.m_bCheckAsScriptBody = true;
    edit.SetWindowText(QStringLiteral("ab"));
    edit.SetSelChars(2, 2);
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("ab  "));
}

TEST(ScriptEdit, CheckingColoursTheTextAndReportsTheError)
{
    QStringList aStatus;
    CXAutoToolTips::SetStatusHandler([&aStatus](const QString& str) { aStatus << str; });
    CBrivoObj context;
    CXEditForScript edit;
    edit.show();
    edit.m_pCheckingContext = &context;
    edit.CheckAsExpression();

    // An empty box is never checked and shows the normal colour.
    edit.CheckText();
    EXPECT_FALSE(edit.HasLastCheckFailed());
    EXPECT_TRUE(aStatus.isEmpty());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), CXEditForScript::PassedColour());

    edit.SetWindowText(QStringLiteral("1 + * 2"));
    EXPECT_TRUE(edit.IsCheckPending());
    edit.CheckText();
    EXPECT_TRUE(edit.HasLastCheckFailed());
    ASSERT_EQ(aStatus.size(), 1);
    EXPECT_FALSE(aStatus[0].isEmpty());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), CXEditForScript::FailedColour());

    edit.SetWindowText(QStringLiteral("a = 1; b = 2;"));
    edit.CheckText();
    EXPECT_TRUE(edit.HasLastCheckFailed()); // statements are not an expression
    edit.CheckAsExpressionOrStatements();
    edit.CheckText();
    EXPECT_FALSE(edit.HasLastCheckFailed());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), CXEditForScript::PassedColour());

    // Read-only text is gray; without a context nothing is checked.
    edit.setReadOnly(true);
    edit.viewport()->repaint();
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text),
              QApplication::palette(&edit).color(QPalette::Disabled, QPalette::Text));
    edit.setReadOnly(false);
    edit.m_pCheckingContext = nullptr;
    edit.SetWindowText(QStringLiteral("1 +"));
    edit.CheckText();
    EXPECT_FALSE(edit.HasLastCheckFailed());
    CXAutoToolTips::SetStatusHandler(nullptr);

    CXComboBoxForScript combo;
    combo.SetScriptMode(true);
    combo.m_bCheckingEnabled = true;
    combo.setEditText(QStringLiteral("(1 +"));
    EXPECT_TRUE(combo.HasLastCheckFailed());
    EXPECT_EQ(combo.lineEdit()->palette().color(QPalette::Active, QPalette::Text),
              CXEditForScript::FailedColour());
    combo.setEditText(QStringLiteral("(1 + 2)"));
    EXPECT_FALSE(combo.HasLastCheckFailed());
}

TEST(ScriptEdit, ContextMenuInsertsTextAndRunsEditCommands)
{
    CXEditForScript edit;
    edit.show();
    edit.SetWindowText(QStringLiteral("x = ;"));
    edit.SetSelChars(4, 4);
    QString strPick = QStringLiteral("Math.abs({number})");
    QStringList aTopLevel;
    SetMenuTracker(
        [&](QMenu* pMenu, const QPoint&, bool)
        {
            aTopLevel.clear();
            for (QAction* p : pMenu->actions())
            {
                aTopLevel << p->text();
            }
            for (QAction* p : pMenu->findChildren<QAction*>())
            {
                if (p->text() == strPick)
                {
                    return GetMenuCommandId(p);
                }
            }
            return 0;
        });
    edit.ShowContextMenu(QPoint(0, 0));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("x = Math.abs();"));
    int nStart = 0;
    int nEnd = 0;
    edit.GetSelChars(nStart, nEnd);
    EXPECT_EQ(nStart, 13); // just after the parenthesis
    EXPECT_FALSE(aTopLevel.contains(QStringLiteral("&Undo")));
    EXPECT_TRUE(aTopLevel.contains(QStringLiteral("&Operators")));

    strPick = QStringLiteral("Select &All");
    edit.ShowContextMenu(QPoint(0, 0));
    QCoreApplication::processEvents();
    edit.GetSelChars(nStart, nEnd);
    EXPECT_EQ(nEnd - nStart, int(edit.GetWindowText().size()));
    SetMenuTracker(nullptr);
}

TEST(ScriptEdit, PopupAcceptsWithEnterOrLeavingAndCancelsWithEscape)
{
    QWidget parent;
    parent.resize(200, 100);
    QLineEdit other(&parent);
    other.setGeometry(10, 60, 80, 20);
    QWidget cell(&parent);
    cell.setGeometry(10, 10, 40, 20);
    parent.show();

    const struct
    {
        Qt::Key key;
        bool bAccepted;
    } aCases[] = {{Qt::Key_Escape, false}, {Qt::Key_Return, true}, {Qt::Key_Tab, true}};
    for (const auto& c : aCases)
    {
        QString strResult = QStringLiteral("old");
        CXEditPopup* pOwner = nullptr;
        auto* pPopup = new CXEditPopup(&pOwner, 77, &strResult);
        EXPECT_EQ(pOwner, pPopup);
        QSignalSpy spy(pPopup, &CXEditPopup::EditPopupFinished);
        pPopup->CreateOver(&cell, &parent);
        EXPECT_EQ(pPopup->GetWindowText(), QStringLiteral("old"));
        EXPECT_GE(pPopup->width(), 40);
        QTest::keyClicks(pPopup, QStringLiteral("a much longer value"));
        EXPECT_GT(pPopup->width(), 40); // widened to the text
        QTest::keyClick(pPopup, c.key);
        EXPECT_EQ(strResult, c.bAccepted ? QStringLiteral("a much longer value") : QStringLiteral("old"));
        EXPECT_EQ(spy.count(), c.bAccepted ? 1 : 0);
        EXPECT_EQ(pOwner, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Leaving the box accepts the value.
    QString strResult = QStringLiteral("1");
    CXEditPopup* pOwner = nullptr;
    auto* pPopup = new CXEditPopup(&pOwner, 5, &strResult);
    pPopup->CreateOver(&cell, &parent);
    QTest::keyClicks(pPopup, QStringLiteral("42"));
    QFocusEvent e(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(pPopup, &e);
    EXPECT_EQ(strResult, QStringLiteral("42"));
    EXPECT_EQ(pOwner, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
