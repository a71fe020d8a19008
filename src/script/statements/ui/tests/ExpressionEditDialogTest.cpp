#include "script/statements/ui/ExpressionEditDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/editor/ScriptEditorSettings.h"

namespace
{
// Simplified scripting on and a profile of its own.
class ExpressionEditDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath(QStringLiteral("p.ini")));
        ScriptEditorSettings::Shared().Load();
        // Stored: every editor made reads the settings again.
        ScriptEditorSettings::Shared().bSimplified = true;
        ScriptEditorSettings::Shared().Save();
    }
    void TearDown() override
    {
        Profile::SetFile(m_strOld);
        ScriptEditorSettings::Shared().Load();
    }
    QTemporaryDir m_dir;
    QString m_strOld = Profile::GetFile();
    bztest::CRecordingMessageService m_messages;
};
} // namespace

TEST_F(ExpressionEditDialogTest, OutsideSimplifiedScriptingEveryExpressionIsTaken)
{
    ScriptEditorSettings::Shared().bSimplified = false;
    ScriptEditorSettings::Shared().Save();
    ExpressionEditDialog dialog(QStringLiteral("(a + "), QRect(10, 10, 120, 20), nullptr, nullptr);
    EXPECT_EQ(dialog.CheckExpression(), ExpressionEditDialog::CHECK_OK);
    EXPECT_TRUE(m_messages.m_aMessages.empty());
}

TEST_F(ExpressionEditDialogTest, TheDialogOpensAtItsLastSize)
{
    {
        ExpressionEditDialog dialog(QStringLiteral("a"), QRect(10, 10, 120, 20), nullptr, nullptr);
        EXPECT_EQ(dialog.height(), 100); // five times the anchor's height
        dialog.resize(300, 140);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ExpressionEditDialog dialog(QStringLiteral("a"), QRect(10, 10, 120, 20), nullptr, nullptr);
    EXPECT_EQ(dialog.size(), QSize(300, 140));
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a"));
}

// With simplified scripting on, the expression is still typed and edited as text: letters, Return for
// another line, the arrows within the text, Ctrl+A and Delete.
TEST_F(ExpressionEditDialogTest, TheExpressionIsEditedAsTextWithSimplifiedScripting)
{
    ExpressionEditDialog dialog(QStringLiteral("a"), QRect(10, 10, 120, 20), nullptr, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpressionEditCtrl* pEditor = dialog.GetEditor();
    EXPECT_FALSE(pEditor->isReadOnly());
    pEditor->setCursorPosition(0, 1);
    QTest::keyClicks(pEditor, QStringLiteral(" + 1"));
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a + 1"));
    QTest::keyClick(pEditor, Qt::Key_Left);
    QTest::keyClicks(pEditor, QStringLiteral("0"));
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a + 01"));
    QTest::keyClick(pEditor, Qt::Key_End);
    QTest::keyClick(pEditor, Qt::Key_Return);
    QTest::keyClicks(pEditor, QStringLiteral("- b"));
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a + 01\n- b"));
    QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pEditor, Qt::Key_Delete);
    EXPECT_EQ(dialog.GetText(), QString());
    EXPECT_TRUE(m_messages.m_aMessages.empty());
}

// With simplified scripting, an expression that would put an error into the object's script is
// refused with the parser's message, once per attempt: Retry keeps the dialog open, Cancel drops the
// change. A script that has errors already takes any expression.
TEST_F(ExpressionEditDialogTest, SimplifiedScriptingRefusesAnExpressionWithAnError)
{
    CSpriteObj clip;
    clip.SetScriptText(QStringLiteral("onFrame (1) {\n    a = 1;\n}\n"));
    struct SCase
    {
        const char* name;
        const char* expression;
        int nAnswer;
        ExpressionEditDialog::ECheck eResult;
        bool bAsked;
    } const cases[] = {
        {"a good expression", "a + 1", IDRETRY, ExpressionEditDialog::CHECK_OK, false},
        {"over two lines", "a +\n 1", IDRETRY, ExpressionEditDialog::CHECK_OK, false},
        {"unclosed, retry", "(a + ", IDRETRY, ExpressionEditDialog::CHECK_STAY, true},
        {"unclosed, cancel", "(a + ", IDCANCEL, ExpressionEditDialog::CHECK_CANCEL, true},
        {"only blanks", " \n\t", IDRETRY, ExpressionEditDialog::CHECK_STAY, true},
        // Checked as the value of an assignment in a frame handler: a line comment at its end takes
        // the handler's closing brace with it.
        {"a comment at the end", "a + 1 // note", IDRETRY, ExpressionEditDialog::CHECK_STAY, true},
        {"a lone brace", "{", IDRETRY, ExpressionEditDialog::CHECK_STAY, true},
        {"an object", "{a: 1}", IDRETRY, ExpressionEditDialog::CHECK_OK, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_messages.m_aMessages.clear();
        m_messages.m_nAnswer = c.nAnswer;
        ExpressionEditDialog dialog(QString::fromUtf8(c.expression), QRect(10, 10, 120, 20), &clip, nullptr);
        EXPECT_EQ(c.eResult, dialog.CheckExpression());
        ASSERT_EQ(c.bAsked ? 1u : 0u, m_messages.m_aMessages.size());
        if (c.bAsked)
        {
            EXPECT_TRUE(m_messages.m_aMessages[0].startsWith(
                QStringLiteral("This action would result in script containing errors.")))
                << m_messages.m_aMessages[0].toStdString();
        }
        EXPECT_EQ(QString::fromUtf8(c.expression), dialog.GetText()); // kept for correction
    }

    m_messages.m_aMessages.clear();
    clip.SetScriptText(QStringLiteral("onFrame (1) {\n    a = ;\n}\n"));
    ExpressionEditDialog broken(QStringLiteral("(a + "), QRect(10, 10, 120, 20), &clip, nullptr);
    EXPECT_EQ(ExpressionEditDialog::CHECK_OK, broken.CheckExpression());
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    clip.ClearScriptObjects();
    CBrivoObj::FlushPendingDeletes();
}

// The dialog opens without line numbers or margin, and stays open until it has had the focus: a
// look at the focus while the window manager is still activating it does not close it; once the
// user leaves it for another window, the expression is taken.
TEST_F(ExpressionEditDialogTest, TheDialogClosesOnlyWhenTheFocusLeftIt)
{
    ScriptEditorSettings::Shared().bSimplified = false;
    ScriptEditorSettings::Shared().Save();
    QWidget window;
    auto* pOther = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pOther->setFocus();
    ExpressionEditDialog dialog(QStringLiteral("a +\n b"), QRect(10, 10, 120, 20), nullptr, &window);
    EXPECT_EQ(dialog.GetEditor()->marginWidth(0), 0);
    EXPECT_LE(dialog.GetEditor()->marginWidth(1), 1);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    ASSERT_EQ(QApplication::focusWidget(), pOther);
    dialog.OnTimer();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.GetEditor()->setFocus();
    dialog.OnTimer();
    EXPECT_EQ(accepted.count(), 0);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pOther->setFocus();
    dialog.OnTimer();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a +\n b"));
}

// A click outside the dialog leaves it as the check says: the expression is taken, or, when it would
// put an error into the script, Retry keeps the dialog open (the click goes nowhere) and Cancel drops
// it. A click inside the dialog is the editor's.
TEST_F(ExpressionEditDialogTest, AClickOutsideTheDialogLeavesItAsTheCheckSays)
{
    CSpriteObj clip;
    clip.SetScriptText(QStringLiteral("onFrame (1) {\n    a = 1;\n}\n"));
    QWidget window;
    window.setGeometry(400, 300, 300, 200);
    auto* pOther = new QPushButton(QStringLiteral("other"), &window);
    QSignalSpy otherClicked(pOther, &QPushButton::clicked);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct SCase
    {
        const char* name;
        const char* expression;
        int nAnswer;
        int nAccepted;
        int nRejected;
        bool bOpen;
        bool bOtherClicked;
    } const cases[] = {
        {"a good expression", "a + 1", IDRETRY, 1, 0, false, true},
        {"an error, retry", "(a + ", IDRETRY, 0, 0, true, false},
        {"an error, cancel", "(a + ", IDCANCEL, 0, 1, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_messages.m_aMessages.clear();
        m_messages.m_nAnswer = c.nAnswer;
        ExpressionEditDialog dialog(QString::fromUtf8(c.expression), QRect(10, 10, 120, 20), &clip, &window);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.GetEditor()->viewport(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(m_messages.m_aMessages.empty());
        otherClicked.clear();
        QTest::mouseClick(pOther, Qt::LeftButton);
        EXPECT_EQ(accepted.count(), c.nAccepted);
        EXPECT_EQ(rejected.count(), c.nRejected);
        EXPECT_EQ(dialog.isVisible(), c.bOpen);
        EXPECT_EQ(m_messages.m_aMessages.size(), c.nAccepted ? 0u : 1u);
        EXPECT_EQ(otherClicked.count(), c.bOtherClicked ? 1 : 0);
    }
    clip.ClearScriptObjects();
    CBrivoObj::FlushPendingDeletes();
}
