#include "script/statements/ui/ExpressionEditDialog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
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
        ScriptEditorSettings::Shared().bSimplified = true;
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
