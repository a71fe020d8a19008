#include "script/statements/editor/ui/ScriptPrefsPages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/Profile.h"

namespace
{
// A profile of its own for each case.
class ScriptPrefsPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath(QStringLiteral("p.ini")));
        ScriptEditorSettings::Shared().Load();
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

// Simplified scripting always highlights the statement: the box shows it checked and fixed, and gives
// the user's own choice back when simplified scripting is switched off.
TEST_F(ScriptPrefsPagesTest, SimplifiedScriptingHoldsTheHighlight)
{
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    EXPECT_FALSE(page.GetHighlightBox()->isChecked());
    page.GetSimplifiedBox()->click();
    EXPECT_TRUE(page.GetHighlightBox()->isChecked());
    EXPECT_FALSE(page.GetHighlightBox()->isEnabled());
    page.GetSimplifiedBox()->click();
    EXPECT_FALSE(page.GetHighlightBox()->isChecked());
    EXPECT_TRUE(page.GetHighlightBox()->isEnabled());
    EXPECT_TRUE(page.IsModified());
}

// Apply hands the working copy to every editor and the profile; Cancel (no apply) leaves both alone;
// a tab size out of 1 to 99 is refused with a message.
TEST_F(ScriptPrefsPagesTest, ApplyStoresTheWorkingCopyAndRefusesABadTabSize)
{
    {
        CScriptEditorPrefsPage cancelled;
        cancelled.OnInitDialog();
        cancelled.GetLineNumbersBox()->click();
    }
    ScriptEditorSettings::Shared().Load();
    EXPECT_TRUE(ScriptEditorSettings::Shared().bLineNumbers);

    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    page.GetLineNumbersBox()->click();
    page.GetTabSizeBox()->setText(QStringLiteral("0"));
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(1u, m_messages.m_aMessages.size());
    page.GetTabSizeBox()->setText(QStringLiteral("2"));
    EXPECT_TRUE(page.OnApply());
    ScriptEditorSettings::Shared().Load();
    EXPECT_FALSE(ScriptEditorSettings::Shared().bLineNumbers);
    EXPECT_EQ(2, ScriptEditorSettings::Shared().nIndent);
}

// "Reset to defaults" empties the custom keywords and keeps "Keep tabs".
TEST_F(ScriptPrefsPagesTest, ResetKeepsTabsAndEmptiesTheKeywords)
{
    ScriptEditorSettings::Shared().bKeepTabs = true;
    ScriptEditorSettings::Shared().aUserKeywords = QStringList{QStringLiteral("mine")};
    ScriptEditorSettings::Shared().Save();
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    page.GetWorkingSettings().nIndent = 7;
    page.ResetToDefaults();
    EXPECT_TRUE(page.GetWorkingSettings().aUserKeywords.isEmpty());
    EXPECT_TRUE(page.GetKeepTabsBox()->isChecked());
    EXPECT_EQ(QStringLiteral("4"), page.GetTabSizeBox()->text());
}

// The includes page: "..." only for a folder of one's own; the folder is kept either way.
TEST_F(ScriptPrefsPagesTest, TheIncludesPageChoosesTheFolder)
{
    ScriptPrefsPage page;
    page.OnInitDialog();
    EXPECT_TRUE(page.GetDefaultButton()->isChecked());
    EXPECT_FALSE(page.GetBrowseButton()->isEnabled());
    EXPECT_TRUE(page.GetFolderBox()->isReadOnly());
    EXPECT_TRUE(page.GetDefaultButton()->toolTip().endsWith(QStringLiteral("includes")));
    page.GetSpecifyButton()->click();
    EXPECT_TRUE(page.GetBrowseButton()->isEnabled());
    page.SetChosenFolder(m_dir.path());
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(1, ScriptPrefsPage::GetIncludesMode());
    EXPECT_EQ(m_dir.path(), ScriptPrefsPage::GetIncludesFolder());

    page.GetDefaultButton()->click();
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(0, ScriptPrefsPage::GetIncludesMode());
    EXPECT_EQ(m_dir.path(), ScriptPrefsPage::GetIncludesFolder());
}
