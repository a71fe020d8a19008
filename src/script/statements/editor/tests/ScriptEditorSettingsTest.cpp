#include "script/statements/editor/ScriptEditorSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/Profile.h"
#include "model/EventObj.h"

namespace
{
// A profile of the test's own.
class ScriptEditorSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Profile::SetFile(m_dir.filePath(QStringLiteral("p.ini"))); }
    void TearDown() override { Profile::SetFile(m_strOld); }
    QTemporaryDir m_dir;
    QString m_strOld = Profile::GetFile();
};

const QString kSection = QString::fromLatin1(kScriptPanelSection);
} // namespace

TEST_F(ScriptEditorSettingsTest, AnEmptyProfileGivesTheDefaults)
{
    ScriptEditorSettings settings;
    settings.nIndent = 7;
    settings.aUserKeywords << QStringLiteral("x");
    settings.Load();
    EXPECT_EQ(settings.nIndent, 4);
    EXPECT_EQ(settings.nFontSize, 9);
    EXPECT_EQ(settings.strFont, QStringLiteral("Courier New"));
    EXPECT_TRUE(settings.aUserKeywords.isEmpty());
    EXPECT_EQ(settings.nKeywordColour, 0xFF0000u);
    EXPECT_EQ(settings.nErrorBack, 0x4FFFFFu);
    EXPECT_EQ(settings.nMatchingBracketBack, 0xCCFF99u);
    EXPECT_EQ(settings.nOperatorColour, settings.nTextColour);
    EXPECT_TRUE(settings.bLineNumbers && settings.bMargin && settings.bAutoSyntax &&
                settings.bBracketMatching);
    EXPECT_FALSE(settings.bKeepTabs || settings.bSimplified || settings.bStatementHighlight);
    EXPECT_EQ(settings.GetColourNames().size(), 22);
    EXPECT_EQ(settings.GetColourNames().front(), QStringLiteral("BLNCol"));
    EXPECT_EQ(settings.GetColourNames().back(), QStringLiteral("TxtCol"));
}

TEST_F(ScriptEditorSettingsTest, KeywordsAndValuesRoundTripThroughTheProfile)
{
    Profile::WriteString(kSection, QStringLiteral("UDK"), QStringLiteral("alpha\n\nbeta"));
    Profile::WriteInt(kSection, QStringLiteral("OutL"), 1);
    Profile::WriteInt(kSection, QStringLiteral("KwdCol"), 0x123456);
    ScriptEditorSettings settings;
    settings.Load();
    EXPECT_EQ(settings.aUserKeywords, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_FALSE(settings.bOutlining); // written, never read back
    EXPECT_EQ(settings.nKeywordColour, 0x123456u);
    ASSERT_NE(settings.FindColour(QStringLiteral("KwdCol")), nullptr);
    EXPECT_EQ(*settings.FindColour(QStringLiteral("KwdCol")), 0x123456u);
    EXPECT_EQ(settings.FindColour(QStringLiteral("Nope")), nullptr);

    settings.nIndent = 2;
    settings.bKeepTabs = true;
    settings.strFont = QStringLiteral("Mono");
    settings.Save();
    EXPECT_EQ(Profile::GetString(kSection, QStringLiteral("UDK")), QStringLiteral("alpha\nbeta\n"));
    ScriptEditorSettings again;
    again.Load();
    EXPECT_EQ(again.nIndent, 2);
    EXPECT_TRUE(again.bKeepTabs);
    EXPECT_EQ(again.strFont, QStringLiteral("Mono"));
}

TEST_F(ScriptEditorSettingsTest, TheSharedSettingsGiveTheStatementsTheirIndent)
{
    ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
    const SScriptServices old = GetScriptServices();
    Profile::WriteInt(kSection, QStringLiteral("Indent"), 3);
    shared.Load();
    EXPECT_EQ(GetScriptServices().nIndentSize, 3);
    Profile::Remove(kSection);
    shared.Load();
    EXPECT_EQ(GetScriptServices().nIndentSize, 4);
    SetScriptServices(old);
}
