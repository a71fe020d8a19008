// The preferences sheet: reached from the Edit and Tools menus at its first page, and from the script
// editors at the "Script Editor" page; its pages store their settings on OK.
#include <QCheckBox>
#include <QPushButton>

#include "AppFixture.h"
#include "app/ui/ToolsOptionsDialog.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"

using namespace bztest_app;

namespace
{
class PreferencesTest : public BrivoAppTest
{
protected:
    // What the next sheet shows when it opens: its caption, its pages and the active page's class.
    struct SShown
    {
        QString strCaption;
        int nPages = 0;
        QString strActive;
    };
    void CloseNextSheet(SShown& shown, const std::function<void(CToolsOptionsDialog*)>& fnBeforeOk = {})
    {
        WhenModalOpens(
            [&shown, fnBeforeOk](QWidget* pModal)
            {
                auto* pSheet = qobject_cast<CToolsOptionsDialog*>(pModal);
                if (!pSheet)
                {
                    pModal->close();
                    return;
                }
                shown.strCaption = pSheet->windowTitle();
                shown.nPages = pSheet->GetPageCount();
                shown.strActive = QString::fromLatin1(pSheet->GetActivePage()->metaObject()->className());
                if (fnBeforeOk)
                {
                    fnBeforeOk(pSheet);
                    pSheet->accept();
                }
                else
                {
                    pSheet->reject();
                }
            });
    }
};
} // namespace

TEST_F(PreferencesTest, TheMenuCommandAndTheScriptEditorsOpenTheSheet)
{
    ASSERT_TRUE(Start());
    QAction* pCommand = Frame()->FindCommandAction(33096);
    ASSERT_NE(pCommand, nullptr);
    EXPECT_EQ(pCommand->text(), QStringLiteral("Prefere&nces..."));
    SShown shown;
    CloseNextSheet(shown);
    pCommand->trigger();
    EXPECT_EQ(shown.strCaption, QStringLiteral("Preferences"));
    EXPECT_EQ(shown.nPages, 15);
    EXPECT_EQ(shown.strActive, QStringLiteral("CUIPrefsPage"));

    // Opened at a page by its class name.
    CloseNextSheet(shown);
    RunPreferences(Frame(), QStringLiteral("ScriptPrefsPage"));
    EXPECT_EQ(shown.strActive, QStringLiteral("ScriptPrefsPage"));

    // Window > Layouts > Edit Layouts opens it at the Layouts page.
    CloseNextSheet(shown);
    ASSERT_TRUE(Frame()->SendCommand(33213));
    EXPECT_EQ(shown.strActive, QStringLiteral("CLayoutsPrefsPage"));

    // The editors' "Settings..." reaches the sheet at the script editor page; OK stores its settings.
    const bool bNumbers = ScriptEditorSettings::Shared().bLineNumbers;
    CloseNextSheet(shown,
                   [](CToolsOptionsDialog* pSheet)
                   {
                       auto* pPage = qobject_cast<CScriptEditorPrefsPage*>(pSheet->GetActivePage());
                       ASSERT_NE(pPage, nullptr);
                       pPage->GetLineNumbersBox()->click();
                   });
    EXPECT_TRUE(OpenScriptEditorPreferences(Frame()));
    EXPECT_EQ(shown.strActive, QStringLiteral("CScriptEditorPrefsPage"));
    ScriptEditorSettings::Shared().Load();
    EXPECT_EQ(ScriptEditorSettings::Shared().bLineNumbers, !bNumbers);
}
