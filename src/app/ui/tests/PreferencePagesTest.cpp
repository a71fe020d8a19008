// The Preferences sheet whole: every page in its order, each option set on its page and found in the
// settings file after OK and shown again on the next run, nothing written after Cancel, and damaged values
// in the settings file shown as the options' defaults.
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "PrefsFixture.h"
#include "app/ui/LayoutsPrefsPage.h"
#include "app/ui/prefs/BrowserPrefsPage.h"
#include "app/ui/prefs/ExportPrefsPage.h"
#include "app/ui/prefs/HiddenMessagesDialog.h"
#include "app/ui/prefs/PlayerPrefsPage.h"
#include "app/ui/prefs/TemplatePrefsPage.h"
#include "app/ui/prefs/UIPrefsPage.h"
#include "app/ui/prefs/UpdatePrefsPage.h"
#include "authoring/components/ui/ComponentPrefsPage.h"
#include "document/ui/DocumentPrefsPage.h"
#include "effects_ui/ui/EffectPrefsPage.h"
#include "panels/tools/ui/SpritePrefsPage.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// Desktop entries of two browsers, the first the one the desktop opens web pages with.
SBrowserSources WriteTwoBrowsers(const QString& strFolder)
{
    const auto write = [&](const char* pszFile, const QByteArray& text)
    {
        QFile file(QDir(strFolder).filePath(QLatin1String(pszFile)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("firefox.desktop", "[Desktop Entry]\nType=Application\nName=Firefox Web Browser\n"
                             "Exec=/opt/firefox/firefox %u\nMimeType=text/html;\n");
    write("reader.desktop", "[Desktop Entry]\nType=Application\nName=Web Reader\nExec=\"/opt/web reader\" "
                            "--new %U\nIcon=reader\nMimeType=text/html;x-scheme-handler/http;\n");
    write("mimeapps.list", "[Default Applications]\ntext/html=firefox.desktop\n");
    SBrowserSources sources;
    sources.aApplicationFolders = {strFolder};
    sources.aMimeAppsFiles = {QDir(strFolder).filePath(QStringLiteral("mimeapps.list"))};
    return sources;
}

class PreferencePagesTest : public PrefsTest
{
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        const SBrowserSources sources = WriteTwoBrowsers(Folder("applications"));
        ResetBrowserList(&sources);
        MakeProgram(QDir(Folder("players")).filePath(QStringLiteral("Brivoplay9")));
    }

    // One option: what the user does on its page, and the value the settings file holds after OK.
    struct SOption
    {
        const char* pszName;
        const char* pszPage;
        std::function<void(PreferencePagesTest&, CXPropertyPage*)> fnSet;
        const char* pszSection;
        const char* pszKey;
        QString strStored;
    };
    std::vector<SOption> Options();
    void ExpectEveryOptionStored()
    {
        for (const SOption& o : Options())
        {
            SCOPED_TRACE(o.pszName);
            EXPECT_EQ(Stored(QLatin1String(o.pszSection), QLatin1String(o.pszKey)).toString(), o.strStored);
        }
    }
    void SetEveryOption()
    {
        for (const SOption& o : Options())
        {
            SCOPED_TRACE(o.pszName);
            CXPropertyPage* pPage = Page(o.pszPage);
            ASSERT_NE(pPage, nullptr);
            m_pSheet->SetActivePage(pPage);
            o.fnSet(*this, pPage);
        }
    }
};

void SetColour(CXPropertyPage* pPage, int nId, uint32_t nColorRef)
{
    if (auto* p = PrefsTest::Control<XColorButton>(pPage, nId))
    {
        p->SetColor(CColor(nColorRef, 255));
    }
}

std::function<void(PreferencePagesTest&, CXPropertyPage*)> ClickOn(int nId)
{
    return [nId](PreferencePagesTest&, CXPropertyPage* pPage) { PrefsTest::Click(pPage, nId); };
}

std::function<void(PreferencePagesTest&, CXPropertyPage*)> ColourOn(int nId, uint32_t nColorRef)
{
    return [nId, nColorRef](PreferencePagesTest&, CXPropertyPage* pPage)
    { SetColour(pPage, nId, nColorRef); };
}

std::vector<PreferencePagesTest::SOption> PreferencePagesTest::Options()
{
    const QString strMovies = Folder("movie templates");
    const QString strProjects = Folder("project templates");
    const QString strHtml = Folder("html templates");
    const QString strComponents = Folder("components");
    const QString strEffects = Folder("effects");
    const QString strLoads = Folder("loads");
    const QString strBackups = Folder("backups");
    const auto browse = [](int nSpecify, int nBrowse, QString strFolder)
    {
        return [=](PreferencePagesTest& t, CXPropertyPage* pPage)
        {
            PrefsTest::Click(pPage, nSpecify);
            t.Browse(pPage, nBrowse, strFolder);
        };
    };
    using UI = CUIPrefsPage;
    using Edit = CSpritePrefsPage;
    using Tpl = CTemplatePrefsPage;
    using Player = CPlayerPrefsPage;
    using Update = CUpdatePrefsPage;
    using Backups = DocumentPrefsPage;
    return {
        // Appearance
        {"background colour", "CUIPrefsPage", ColourOn(UI::IDC_BACKGROUND, 0x1E140A), "Options",
         "BackgroundColor", "1971210"},
        {"handle colour", "CUIPrefsPage", ColourOn(UI::IDC_HIGHLIGHT, 0x0000FF), "Options", "HighlightColor",
         "255"},
        {"keyframe colour", "CUIPrefsPage", ColourOn(UI::IDC_KEY_FRAME, 0x00FF00), "Options", "KeyFrameColor",
         "65280"},
        {"special handle colour", "CUIPrefsPage", ColourOn(UI::IDC_SPECIAL_HANDLE, 0x010203), "Options",
         "SpecialHandleColor", "66051"},
        {"authoring colour", "CUIPrefsPage", ColourOn(UI::IDC_AUTHORING, 0x0A0B0C), "Options", "ACColor",
         "658188"},
        {"disabled colour", "CUIPrefsPage", ColourOn(UI::IDC_DISABLED, 0x303030), "Options", "DisabledColor",
         "3158064"},
        {"waveform", "CUIPrefsPage", ColourOn(UI::IDC_WAVE_FOREGROUND, 0x112233), "Timeline", "WFFG",
         "1122867"},
        {"waveform, selected frame", "CUIPrefsPage", ColourOn(UI::IDC_WAVE_SELECTED, 0x445566), "Timeline",
         "WFCFFG", "4478310"},
        {"waveform background", "CUIPrefsPage", ColourOn(UI::IDC_WAVE_BACKGROUND, 0x778899), "Timeline",
         "WFBG", "7833753"},
        {"bounding boxes", "CUIPrefsPage", ClickOn(UI::IDC_BOUNDING_BOXES), "Options", "ShowBoundingBox",
         "0"},
        {"outlines", "CUIPrefsPage", ClickOn(UI::IDC_OUTLINES), "Options", "ShowOutlines", "0"},
        {"outlines when dragging", "CUIPrefsPage", ClickOn(UI::IDC_OUTLINES_DRAGGING), "Options",
         "ShowOriginalPosition", "0"},
        {"high quality", "CUIPrefsPage", ClickOn(UI::IDC_HIGH_QUALITY), "Options", "SmoothEdgesAndImages",
         "0"},
        {"open at 100%", "CUIPrefsPage", ClickOn(UI::IDC_OPEN_100), "Settings", "InitialZoom", "2"},
        {"adjust zoom", "CUIPrefsPage", ClickOn(UI::IDC_ADJUST_ZOOM), "Options", "AdjustZoomOnLayoutChange",
         "1"},
        {"thumbnails", "CUIPrefsPage", ClickOn(UI::IDC_THUMBNAILS), "Options", "ShowFormatting", "1"},
        {"startup menu", "CUIPrefsPage", ClickOn(UI::IDC_STARTUP_MENU), "SuppressWarning", "5159", "1"},
        // Editing
        {"select by box", "CSpritePrefsPage", ClickOn(Edit::IDC_SELECT_BY_BOX), "Options",
         "SelectByBoundingBox", "1"},
        {"drag selects within", "CSpritePrefsPage", ClickOn(Edit::IDC_SELECT_WITHIN), "Options",
         "SelectCompletelyWithin", "1"},
        {"double-click opens", "CSpritePrefsPage", ClickOn(Edit::IDC_OPEN_CLIP), "Options",
         "OpenSpriteOnDoubleClick", "1"},
        {"reset clip", "CSpritePrefsPage", ClickOn(Edit::IDC_RESET_CLIP), "Options",
         "ResetFrameOnCollapseSprite", "0"},
        {"tools revert", "CSpritePrefsPage", ClickOn(Edit::IDC_AUTO_REVERT), "Options", "DrawingToolsMode",
         "1"},
        {"web-safe colours", "CSpritePrefsPage", ClickOn(Edit::IDC_WEB_SAFE), "Options", "ForceWebSafe", "1"},
        {"change log", "CSpritePrefsPage", ClickOn(Edit::IDC_LOG_CHANGES), "Debug", "AlwaysSaveLog", "1"},
        {"undo buffer", "CSpritePrefsPage",
         [](PreferencePagesTest&, CXPropertyPage* p)
         { Control<QLineEdit>(p, Edit::IDC_UNDO_SIZE)->setText("12"); },
         "Options", "MaxUndoRedoBufferSize", "12"},
        {"component authoring", "CSpritePrefsPage", ClickOn(Edit::IDC_ALLOW_COMPONENT_AUTHORING), "Options",
         "AllowComponentAuthoring", "1"},
        {"auto save", "CSpritePrefsPage",
         [](PreferencePagesTest&, CXPropertyPage* p)
         {
             Click(p, Edit::IDC_AUTO_SAVE);
             Control<QSpinBox>(p, Edit::IDC_AUTO_SAVE_MINUTES)->setValue(15);
         },
         "BZMFiles", "AutoSave", "15"},
        // Templates
        {"movie templates folder", "CTemplatePrefsPage",
         browse(Tpl::IDC_MOVIE_SPECIFY_FOLDER, Tpl::IDC_MOVIE_BROWSE, strMovies), "Options",
         "MovieTemplatesFolder", strMovies},
        {"movie templates mode", "CTemplatePrefsPage", ClickOn(Tpl::IDC_MOVIE_SPECIFY_FOLDER), "Options",
         "MovieTemplatesMode", "1"},
        {"project templates folder", "CTemplatePrefsPage",
         browse(Tpl::IDC_PROJECT_SPECIFY_FOLDER, Tpl::IDC_PROJECT_BROWSE, strProjects), "Options",
         "ProjectTemplatesFolder", strProjects},
        {"HTML templates folder", "CTemplatePrefsPage",
         browse(Tpl::IDC_HTML_SPECIFY_FOLDER, Tpl::IDC_HTML_BROWSE, strHtml), "Options",
         "HTMLTemplatesFolder", strHtml},
        {"HTML templates mode", "CTemplatePrefsPage", ClickOn(Tpl::IDC_HTML_SPECIFY_FOLDER), "Options",
         "HTMLTemplatesMode", "1"},
        // The fixture starts the program with the start-up dialog switched off, so a click switches it on.
        {"start-up dialog", "CTemplatePrefsPage", ClickOn(Tpl::IDC_SHOW_ON_STARTUP), "Options",
         "MovieTemplatesShowOnStartup", "1"},
        // Components
        {"components folder", "CComponentPrefsPage",
         browse(CComponentPrefsPage::IDC_SPECIFY_FOLDER, CComponentPrefsPage::IDC_BROWSE, strComponents),
         "Options", "ComponentsFolder", strComponents},
        {"components mode", "CComponentPrefsPage", ClickOn(CComponentPrefsPage::IDC_SPECIFY_FOLDER),
         "Options", "ComponentsMode", "1"},
        // Script Includes
        {"includes mode", "ScriptPrefsPage",
         [](PreferencePagesTest&, CXPropertyPage* p)
         { static_cast<ScriptPrefsPage*>(p)->GetSpecifyButton()->click(); },
         "Options", "IncludesMode", "1"},
        // Layouts
        {"layouts mode", "CLayoutsPrefsPage", ClickOn(CLayoutsPrefsPage::IDC_SPECIFY_FOLDER), "Options",
         "LayoutsMode", "1"},
        {"default layout", "CLayoutsPrefsPage", ClickOn(CLayoutsPrefsPage::IDC_ORIGINAL_LAYOUT), "Options",
         "LayoutsLytMode", "0"},
        // Export
        {"export on save", "CExportPrefsPage",
         [](PreferencePagesTest&, CXPropertyPage* p) {
             Control<CMenuButton>(p, CExportPrefsPage::IDC_ON_SAVE)
                 ->SetCurSel(CExportPrefsPage::CHOICE_PROMPT);
         },
         "Options", "AskAboutExportOnSave", "1"},
        {"export settings sheet", "CExportPrefsPage", ClickOn(CExportPrefsPage::IDC_SHOW_SETTINGS), "Export",
         "ShowExportSettings", "1"},
        {"edit HTML", "CExportPrefsPage",
         [](PreferencePagesTest&, CXPropertyPage* p) {
             Control<CMenuButton>(p, CExportPrefsPage::IDC_ON_EXPORT)
                 ->SetCurSel(CExportPrefsPage::CHOICE_ALWAYS);
         },
         "Options", "EditHTMLOnExport", "1"},
        // Effects
        {"effect panel on insert", "CEffectPrefsPage", ClickOn(CEffectPrefsPage::IDC_SHOW_SETTINGS),
         "Options", "ShowEffectSettings", "1"},
        {"effect authoring", "CEffectPrefsPage", ClickOn(CEffectPrefsPage::IDC_ALLOW_AUTHORING), "Options",
         "AllowAuthoring", "1"},
        {"effects folder", "CEffectPrefsPage",
         browse(CEffectPrefsPage::IDC_SPECIFY_FOLDER, CEffectPrefsPage::IDC_BROWSE, strEffects), "Options",
         "EffectsFolder", strEffects},
        {"effects mode", "CEffectPrefsPage", ClickOn(CEffectPrefsPage::IDC_SPECIFY_FOLDER), "Options",
         "EffectsMode", "1"},
        // Player
        {"test folder", "CPlayerPrefsPage", browse(Player::IDC_SPECIFY_FOLDER, Player::IDC_BROWSE, strLoads),
         "Options", "TmpFolder", strLoads},
        {"test folder mode", "CPlayerPrefsPage", ClickOn(Player::IDC_SPECIFY_FOLDER), "Options", "TmpMode",
         "3"},
        {"custom player", "CPlayerPrefsPage", ClickOn(Player::IDC_CUSTOM_PLAYER), "Options", "CustomPlayer",
         "Brivoplay9"},
        {"player choice", "CPlayerPrefsPage", ClickOn(Player::IDC_CUSTOM_PLAYER), "Options", "DefaultPlayer",
         "1"},
        // Warnings
        {"immediate tooltips", "HiddenMessagesDialog",
         [](PreferencePagesTest&, CXPropertyPage* p)
         {
             auto* pPage = static_cast<HiddenMessagesDialog*>(p);
             const std::vector<unsigned> aKeys = pPage->GetListedKeys();
             const auto it = std::find(aKeys.begin(), aKeys.end(), 6265u);
             ASSERT_NE(it, aKeys.end());
             pPage->GetList()->item(int(it - aKeys.begin()))->setCheckState(Qt::Unchecked);
         },
         "SuppressWarning", "6265", "1"},
        // Browsers
        {"system browser", "BrowserPrefsPage", ClickOn(BrowserPrefsPage::IDC_USE_SYSTEM_DEFAULT), "Settings",
         "UseSysDefBrowser", "0"},
        {"chosen browser", "BrowserPrefsPage", ClickOn(BrowserPrefsPage::IDC_FIRST_BROWSER + 1), "Settings",
         "DefaultBrowser", "Web Reader"},
        {"browser dialog", "BrowserPrefsPage", ClickOn(BrowserPrefsPage::IDC_SHOW_DIALOG), "Settings",
         "ShowDlgOnTestInBrowser", "1"},
        // Check for Update
        {"update frequency", "CUpdatePrefsPage", ClickOn(Update::IDC_MONTHLY), "Options", "Updates_Frequency",
         "3"},
        {"pre-releases", "CUpdatePrefsPage", ClickOn(Update::IDC_PRE_RELEASES), "Options",
         "Updates_PreReleases", "1"},
        {"automatic check", "CUpdatePrefsPage", ClickOn(Update::IDC_AUTOMATIC), "Options",
         "Updates_Automated", "0"},
        // Backups
        {"backup folder", "DocumentPrefsPage",
         browse(Backups::IDC_MODE_FOLDER, Backups::IDC_BROWSE, strBackups), "Settings", "BZKFolder",
         strBackups + u'\\'},
        {"backup mode", "DocumentPrefsPage", ClickOn(Backups::IDC_MODE_FOLDER), "Settings", "BZKMode", "2"},
        {"backup of the opened file", "DocumentPrefsPage", ClickOn(Backups::IDC_WHEN_LAST_OPENED), "Settings",
         "BZKSave", "1"},
    };
}
} // namespace

// Edit > Preferences: the pages in their order, under the titles the navigation tree lists, the first one
// shown.
TEST_F(PreferencePagesTest, TheSheetHasEveryPageInItsOrder)
{
    ASSERT_TRUE(Start());
    const QStringList aExpected = {
        QStringLiteral("Appearance"), QStringLiteral("Editing"),          QStringLiteral("Templates"),
        QStringLiteral("Components"), QStringLiteral("Export"),           QStringLiteral("Effects"),
        QStringLiteral("Player"),     QStringLiteral("Script Editor"),    QStringLiteral("Script Includes"),
        QStringLiteral("Warnings"),   QStringLiteral("Passwords"),        QStringLiteral("Layouts"),
        QStringLiteral("Browsers"),   QStringLiteral("Check for Update"), QStringLiteral("Backups"),
    };
    CToolsOptionsDialog& sheet = OpenSheet();
    QStringList aTitles, aListed;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
    {
        aTitles.append(CPropertySheetWithTree::GetPageTitle(sheet.GetPage(i)));
    }
    for (int i = 0; i < sheet.GetTree()->topLevelItemCount(); ++i)
    {
        aListed.append(sheet.GetTree()->topLevelItem(i)->text(0));
    }
    EXPECT_EQ(aTitles, aExpected);
    EXPECT_EQ(aListed, aExpected);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetCaption(), QStringLiteral("Preferences"));
}

TEST_F(PreferencePagesTest, OkStoresEveryOptionOfEveryPage)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    SetEveryOption();
    PressOk();
    ExpectEveryOptionStored();
    // The message that the change log costs time came when it was switched on.
    const std::vector<QString>& aShown = m_messages.m_aMessages;
    EXPECT_NE(std::find(aShown.begin(), aShown.end(),
                        QStringLiteral("Enabling the log changes option will affect performance.")),
              aShown.end());
}

// What is set on a page stays while the user looks at the other pages: coming back to it shows it as it
// was left, and OK stores it.
TEST_F(PreferencePagesTest, ChoicesStayWhileOtherPagesAreVisited)
{
    ASSERT_TRUE(Start());
    OpenSheet().show();
    SetEveryOption();
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
    {
        m_pSheet->SetActivePage(i);
        QCoreApplication::processEvents();
    }
    PressOk();
    ExpectEveryOptionStored();
}

// The next run reads every option back from the settings file: its page shows it, so OK keeps it as it is.
TEST_F(PreferencePagesTest, EveryOptionIsReadBackOnTheNextRun)
{
    ASSERT_TRUE(Start());
    OpenSheet();
    SetEveryOption();
    PressOk();
    m_pSheet.reset();
    ForgetCachedOptions();
    OpenSheet();
    PressOk();
    ExpectEveryOptionStored();
}

TEST_F(PreferencePagesTest, CancelStoresNothing)
{
    ASSERT_TRUE(Start());
    QFile file(Profile::GetFile());
    const auto contents = [&file]
    {
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        return bytes;
    };
    OpenSheet();
    const QByteArray before = contents();
    SetEveryOption();
    PressCancel();
    m_pSheet.reset();
    EXPECT_EQ(contents(), before);
}

// A settings file edited by hand or damaged: each page shows the option's default, and OK stores it.
TEST_F(PreferencePagesTest, DamagedValuesShowAsTheDefaults)
{
    ASSERT_TRUE(Start());
    struct
    {
        const char* pszName;
        const char* pszSection;
        const char* pszKey;
        QVariant bad;
        const char* pszPage;
        std::function<bool(CXPropertyPage*)> fnShowsDefault;
    } const aCases[] = {
        {"backup mode 7", "Settings", "BZKMode", 7, "DocumentPrefsPage",
         [](CXPropertyPage* p)
         { return Control<QRadioButton>(p, DocumentPrefsPage::IDC_MODE_SAME_FOLDER)->isChecked(); }},
        {"update frequency 12", "Options", "Updates_Frequency", 12, "CUpdatePrefsPage",
         [](CXPropertyPage* p)
         { return Control<QRadioButton>(p, CUpdatePrefsPage::IDC_WEEKLY)->isChecked(); }},
        {"handle colour as a word", "Options", "HighlightColor", QStringLiteral("blue"), "CUIPrefsPage",
         [](CXPropertyPage* p) {
             return Control<XColorButton>(p, CUIPrefsPage::IDC_HIGHLIGHT)->GetColor().GetColorRef() ==
                    0xFF804F;
         }},
        {"background beyond 24 bits", "Options", "BackgroundColor", 0x7000000, "CUIPrefsPage",
         [](CXPropertyPage* p) {
             return Control<XColorButton>(p, CUIPrefsPage::IDC_BACKGROUND)->GetColor().GetColorRef() ==
                    0x666666;
         }},
        {"waveform colour negative", "Timeline", "WFFG", -4, "CUIPrefsPage",
         [](CXPropertyPage* p) {
             return Control<XColorButton>(p, CUIPrefsPage::IDC_WAVE_FOREGROUND)->GetColor().GetColorRef() ==
                    0;
         }},
        {"test folder kind 42", "Options", "TmpMode", 42, "CPlayerPrefsPage",
         [](CXPropertyPage* p)
         { return Control<QRadioButton>(p, CPlayerPrefsPage::IDC_SWF_FOLDER)->isChecked(); }},
        {"auto save -7 minutes", "BZMFiles", "AutoSave", -7, "CSpritePrefsPage",
         [](CXPropertyPage* p)
         {
             return !Control<QCheckBox>(p, CSpritePrefsPage::IDC_AUTO_SAVE)->isChecked() &&
                    Control<QSpinBox>(p, CSpritePrefsPage::IDC_AUTO_SAVE_MINUTES)->value() == 30;
         }},
        {"undo buffer as a word", "Options", "MaxUndoRedoBufferSize", QStringLiteral("lots"),
         "CSpritePrefsPage",
         [](CXPropertyPage* p)
         { return Control<QLineEdit>(p, CSpritePrefsPage::IDC_UNDO_SIZE)->text() == "0"; }},
        {"components mode 5", "Options", "ComponentsMode", 5, "CComponentPrefsPage",
         [](CXPropertyPage* p)
         { return Control<QRadioButton>(p, CComponentPrefsPage::IDC_DEFAULT_FOLDER)->isChecked(); }},
        {"player choice 3", "Options", "DefaultPlayer", 3, "CPlayerPrefsPage",
         [](CXPropertyPage* p)
         { return Control<QRadioButton>(p, CPlayerPrefsPage::IDC_VERSION_PLAYER)->isChecked(); }},
        {"a browser that is not there", "Settings", "DefaultBrowser", QStringLiteral("Netscape 4"),
         "BrowserPrefsPage",
         [](CXPropertyPage* p)
         { return Control<QRadioButton>(p, BrowserPrefsPage::IDC_FIRST_BROWSER)->isChecked(); }},
    };
    StoreRaw(QStringLiteral("Settings"), QStringLiteral("UseSysDefBrowser"), 0);
    StoreRaw(QStringLiteral("Options"), QStringLiteral("CustomPlayer"), QStringLiteral("Brivoplay9"));
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        StoreRaw(QLatin1String(c.pszSection), QLatin1String(c.pszKey), c.bad);
        ForgetCachedOptions();
        ResetBrowserList(nullptr);
        const SBrowserSources sources = WriteTwoBrowsers(Folder("applications"));
        ResetBrowserList(&sources);
        OpenSheet();
        CXPropertyPage* pPage = Page(c.pszPage);
        ASSERT_NE(pPage, nullptr);
        EXPECT_TRUE(c.fnShowsDefault(pPage));
        m_pSheet.reset();
    }
    // OK stores what the pages show: the damaged values are gone.
    OpenSheet();
    PressOk();
    EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("BZKMode")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("Updates_Frequency")).toInt(), 2);
}
