// The rules of single preference pages: which controls a choice enables, what a choice is stored as, and
// what a page leaves untouched.
#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "PrefsFixture.h"
#include "app/files/ContentTrees.h"
#include "app/ui/prefs/BrowserPrefsPage.h"
#include "app/ui/prefs/ExportPrefsPage.h"
#include "app/ui/prefs/FileTreeButton.h"
#include "app/ui/prefs/PlayerPrefsPage.h"
#include "app/ui/prefs/TemplatePrefsPage.h"
#include "app/ui/prefs/UIPrefsPage.h"
#include "authoring/components/ui/ComponentPrefsPage.h"
#include "document/ui/DocumentPrefsPage.h"
#include "ui/framework/colour/ColorButton.h"

using PreferencePageRulesTest = PrefsTest;

// Backups: a fresh profile keeps backups beside the movie, of the file before the last save; the
// opened-state choice needs backups, the folder needs the folder mode.
TEST_F(PreferencePageRulesTest, TheBackupModeEnablesWhatItNeeds)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    auto* pPage = Page<DocumentPrefsPage>("DocumentPrefsPage");
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(pPage->GetModeButton(1)->isChecked());
    EXPECT_TRUE(pPage->GetFolderEdit()->text().isEmpty());
    EXPECT_TRUE(pPage->GetOpenedStateButton(0)->isChecked());
    const struct
    {
        int nMode;
        bool bOpenedState;
        bool bBrowse;
    } aCases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nMode);
        pPage->GetModeButton(c.nMode)->click();
        EXPECT_EQ(pPage->GetOpenedStateButton(0)->isEnabled(), c.bOpenedState);
        EXPECT_EQ(pPage->GetOpenedStateButton(1)->isEnabled(), c.bOpenedState);
        EXPECT_EQ(pPage->GetBrowseButton()->isEnabled(), c.bBrowse);
        EXPECT_TRUE(pPage->GetFolderEdit()->isReadOnly());
    }
}

// Export: each three-way choice is two options, "do it" and "ask about it"; asking leaves "do it" alone.
TEST_F(PreferencePageRulesTest, ExportChoicesAreTwoOptionsEach)
{
    ASSERT_TRUE(Start());
    const struct
    {
        int nDo;
        int nAsk;
        int nShown;
    } aRead[] = {{1, 1, CExportPrefsPage::CHOICE_PROMPT},
                 {0, 1, CExportPrefsPage::CHOICE_PROMPT},
                 {1, 0, CExportPrefsPage::CHOICE_ALWAYS},
                 {0, 0, CExportPrefsPage::CHOICE_NEVER}};
    for (const auto& c : aRead)
    {
        SCOPED_TRACE(c.nShown);
        SetOption(OPT_EXPORT_ON_SAVE, c.nDo);
        SetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE, c.nAsk);
        EXPECT_EQ(CExportPrefsPage::ReadChoice(OPT_EXPORT_ON_SAVE, OPT_ASK_ABOUT_EXPORT_ON_SAVE), c.nShown);
    }
    SetOption(OPT_EXPORT_ON_SAVE, 1);
    CExportPrefsPage::WriteChoice(CExportPrefsPage::CHOICE_PROMPT, OPT_EXPORT_ON_SAVE,
                                  OPT_ASK_ABOUT_EXPORT_ON_SAVE);
    EXPECT_EQ(GetOption(OPT_EXPORT_ON_SAVE), 1);
    EXPECT_EQ(GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE), 1);
    CExportPrefsPage::WriteChoice(CExportPrefsPage::CHOICE_NEVER, OPT_EXPORT_ON_SAVE,
                                  OPT_ASK_ABOUT_EXPORT_ON_SAVE);
    EXPECT_EQ(GetOption(OPT_EXPORT_ON_SAVE), 0);
    EXPECT_EQ(GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE), 0);
}

// Templates: another movie folder clears the default template; Cancel after browsing to another HTML
// folder leaves the HTML templates as stored.
TEST_F(PreferencePageRulesTest, TemplateFoldersChosenButNotConfirmedAreForgotten)
{
    ASSERT_TRUE(Start());
    const QString strOther = Folder("other html");
    WriteMovie(QDir(Folder("movies")).filePath(QStringLiteral("plain.bzm")), 200, 0x40);
    QFile page(QDir(strOther).filePath(QStringLiteral("fancy.bzhtml")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const auto offersFancy = []
    {
        const std::vector<CFileSpec>& aFiles = HTMLTemplateTree::Global().GetFiles();
        return std::any_of(aFiles.begin(), aFiles.end(),
                           [](const CFileSpec& f)
                           { return f.GetNameAndExtension() == QLatin1String("fancy.bzhtml"); });
    };

    OpenSheet();
    auto* pPage = Page<CTemplatePrefsPage>("CTemplatePrefsPage");
    ASSERT_NE(pPage, nullptr);
    EXPECT_FALSE(FindControl(pPage, CTemplatePrefsPage::IDC_MOVIE_BROWSE)->isEnabled());
    Click(pPage, CTemplatePrefsPage::IDC_MOVIE_SPECIFY_FOLDER);
    EXPECT_TRUE(FindControl(pPage, CTemplatePrefsPage::IDC_MOVIE_BROWSE)->isEnabled());
    Browse(pPage, CTemplatePrefsPage::IDC_MOVIE_BROWSE, Path("movies"));
    EXPECT_TRUE(pPage->GetDefaultMovieTemplate().isEmpty());
    Click(pPage, CTemplatePrefsPage::IDC_HTML_SPECIFY_FOLDER);
    Browse(pPage, CTemplatePrefsPage::IDC_HTML_BROWSE, strOther);
    // While the page is open its menus offer the folder chosen.
    EXPECT_TRUE(offersFancy());
    PressCancel();
    m_pSheet.reset();
    EXPECT_FALSE(offersFancy());
    EXPECT_FALSE(Stored(QStringLiteral("Options"), QStringLiteral("HTMLTemplatesMode")).isValid());
}

// Another folder or template chosen on the page keeps what was set before it: the start-up box stays as
// the user set it, and is stored so.
TEST_F(PreferencePageRulesTest, ChoosingTemplatesKeepsTheStartupBoxAsSet)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    auto* pPage = Page<CTemplatePrefsPage>("CTemplatePrefsPage");
    ASSERT_NE(pPage, nullptr);
    auto* pStartup = Control<QCheckBox>(pPage, CTemplatePrefsPage::IDC_SHOW_ON_STARTUP);
    ASSERT_NE(pStartup, nullptr);
    const bool bSet = !pStartup->isChecked();
    pStartup->click();
    const std::function<void()> aChoices[] = {
        [&] { Click(pPage, CTemplatePrefsPage::IDC_MOVIE_SPECIFY_FOLDER); },
        [&] { Browse(pPage, CTemplatePrefsPage::IDC_MOVIE_BROWSE, Folder("movies")); },
        [&] { Click(pPage, CTemplatePrefsPage::IDC_HTML_SPECIFY_FOLDER); },
        [&] { Browse(pPage, CTemplatePrefsPage::IDC_HTML_BROWSE, Folder("html")); },
        [&] { Control<CFileTreeButton>(pPage, CTemplatePrefsPage::IDC_MOVIE_TEMPLATE)->Choose(0); },
        [&] { Control<CFileTreeButton>(pPage, CTemplatePrefsPage::IDC_HTML_TEMPLATE)->Choose(0); },
    };
    for (size_t i = 0; i < std::size(aChoices); ++i)
    {
        aChoices[i]();
        EXPECT_EQ(pStartup->isChecked(), bSet) << "after choice " << i;
    }
    PressOk();
    EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("MovieTemplatesShowOnStartup")).toInt(),
              bSet ? 1 : 0);
}

// Appearance: "Reset to Default Colors" puts back the nine colours and leaves the check boxes; the
// component authoring colour shows only while component authoring is allowed.
TEST_F(PreferencePageRulesTest, ResetPutsBackTheColoursOnly)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    auto* pPage = Page<CUIPrefsPage>("CUIPrefsPage");
    ASSERT_NE(pPage, nullptr);
    EXPECT_FALSE(pPage->GetColourButton(CUIPrefsPage::IDC_AUTHORING)->isVisibleTo(pPage));
    pPage->GetColourButton(CUIPrefsPage::IDC_KEY_FRAME)->SetColor(CColor(1, 2, 3, 255));
    pPage->GetColourButton(CUIPrefsPage::IDC_WAVE_SELECTED)->SetColor(CColor(4, 5, 6, 255));
    pPage->GetCheckBox(CUIPrefsPage::IDC_OUTLINES)->click();
    Click(pPage, CUIPrefsPage::IDC_RESET);
    EXPECT_EQ(pPage->GetColourButton(CUIPrefsPage::IDC_KEY_FRAME)->GetColor().GetColorRef(),
              uint32_t(OptionDefault(OPT_KEY_FRAME_COLOR)));
    EXPECT_EQ(pPage->GetColourButton(CUIPrefsPage::IDC_WAVE_SELECTED)->GetColor().GetColorRef(),
              GetDefaultWaveformColours().nSelected);
    EXPECT_FALSE(pPage->GetCheckBox(CUIPrefsPage::IDC_OUTLINES)->isChecked());
    m_pSheet.reset();

    StoreRaw(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), 1);
    OpenSheet();
    pPage = Page<CUIPrefsPage>("CUIPrefsPage");
    EXPECT_TRUE(pPage->GetColourButton(CUIPrefsPage::IDC_AUTHORING)->isVisibleTo(pPage));
}

// Player: without any stand-alone player the custom choice cannot be made, and a player chosen once that
// has gone is dropped when the page is confirmed.
TEST_F(PreferencePageRulesTest, APlayerThatIsGoneIsDropped)
{
    ASSERT_TRUE(Start());
    StoreRaw(QStringLiteral("Options"), QStringLiteral("DefaultPlayer"), 1);
    StoreRaw(QStringLiteral("Options"), QStringLiteral("CustomPlayer"), QStringLiteral("Brivoplay7"));
    OpenSheet();
    auto* pPage = Page<CPlayerPrefsPage>("CPlayerPrefsPage");
    ASSERT_NE(pPage, nullptr);
    EXPECT_FALSE(pPage->GetCustomPlayerButton()->isEnabled());
    EXPECT_TRUE(pPage->GetVersionPlayerButton()->isChecked());
    EXPECT_FALSE(pPage->GetPlayerList()->isEnabled());
    PressOk();
    EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("DefaultPlayer")).toInt(), 0);
    EXPECT_TRUE(Stored(QStringLiteral("Options"), QStringLiteral("CustomPlayer")).toString().isEmpty());
}

// Player: a test folder mode that only a script can store (the AVI export folder) shows its folder with
// no button chosen, and confirming the preferences keeps it; choosing a button replaces it.
TEST_F(PreferencePageRulesTest, AScriptsTestFolderModeStaysUntilOneIsChosen)
{
    ASSERT_TRUE(Start());
    const QString strAvi = Folder("avi");
    StoreRaw(QStringLiteral("ExportAVI"), QStringLiteral("Folder"), strAvi);
    StoreRaw(QStringLiteral("Options"), QStringLiteral("TmpMode"), 6);
    ForgetCachedOptions();
    OpenSheet();
    auto* pPage = Page<CPlayerPrefsPage>("CPlayerPrefsPage");
    ASSERT_NE(pPage, nullptr);
    for (int i = 0; i < CPlayerPrefsPage::kFolderModes; ++i)
    {
        EXPECT_FALSE(pPage->GetFolderButton(i)->isChecked()) << i;
    }
    EXPECT_EQ(QDir::cleanPath(pPage->GetFolderEdit()->text()).toStdString(),
              QDir::cleanPath(strAvi).toStdString());
    PressOk();
    EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("TmpMode")).toInt(), 6);
    OpenSheet();
    pPage = Page<CPlayerPrefsPage>("CPlayerPrefsPage");
    ASSERT_NE(pPage, nullptr);
    pPage->GetFolderButton(0)->click();
    PressOk();
    EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("TmpMode")).toInt(), 0);
}

// Components: OK without a change writes nothing; a folder that differs only in letter case is another.
TEST_F(PreferencePageRulesTest, TheComponentsFolderIsWrittenOnlyWhenItChanged)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    PressOk();
    EXPECT_FALSE(Stored(QStringLiteral("Options"), QStringLiteral("ComponentsMode")).isValid());
    EXPECT_FALSE(Stored(QStringLiteral("Options"), QStringLiteral("ComponentsFolder")).isValid());
    const QString strLower = Folder("parts");
    const QString strUpper = Folder("PARTS");
    for (const QString& strFolder : {strLower, strUpper})
    {
        SCOPED_TRACE(strFolder.toStdString());
        OpenSheet();
        auto* pPage = Page<CComponentPrefsPage>("CComponentPrefsPage");
        ASSERT_NE(pPage, nullptr);
        Click(pPage, CComponentPrefsPage::IDC_SPECIFY_FOLDER);
        Browse(pPage, CComponentPrefsPage::IDC_BROWSE, strFolder);
        PressOk();
        EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("ComponentsFolder")).toString(),
                  strFolder);
    }
}

// Browsers: "Other" asks for a program at once; without one the choice before stays, with one the program
// becomes the custom browser in use.
TEST_F(PreferencePageRulesTest, OtherBrowserAsksForItsProgram)
{
    ASSERT_TRUE(Start());
    QString strAnswer;
    int nAsked = 0;
    BrowserPrefsPage::SetProgramPrompt(
        [&](const QString&)
        {
            ++nAsked;
            return strAnswer;
        });
    OpenSheet();
    auto* pPage = Page<BrowserPrefsPage>("BrowserPrefsPage");
    ASSERT_NE(pPage, nullptr);
    pPage->GetUseSystemDefaultBox()->click();
    QRadioButton* pOther = pPage->GetChoiceButton(BrowserPrefsPage::kOther);
    pOther->click();
    EXPECT_EQ(nAsked, 1);
    EXPECT_FALSE(pOther->isChecked());
    strAnswer = QStringLiteral("/opt/tools/page viewer");
    pOther->click();
    EXPECT_TRUE(pOther->isChecked());
    EXPECT_EQ(pPage->GetCustomPathEdit()->text(), strAnswer);
    PressOk();
    BrowserPrefsPage::SetProgramPrompt({});
    EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("CustomBrowser")).toString(), strAnswer);
    EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("DefaultBrowser")).toString(),
              QStringLiteral("page viewer"));
    ASSERT_NE(GetActiveBrowser(), nullptr);
    EXPECT_TRUE(GetActiveBrowser()->bCustom);
}
