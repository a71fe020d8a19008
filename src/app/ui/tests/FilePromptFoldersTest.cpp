// The program's file prompts each keep the folder of the last accepted choice under their own number:
// a prompt opens where it was last accepted (unless its caller names a folder of its own) and remembers
// the folder chosen in it.
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "PromptAnswer.h"
#include "TestSupport.h"
#include "app/Browsers.h"
#include "app/ExportMediaSettings.h"
#include "app/FtpUploadList.h"
#include "app/ui/ExportFtpPage.h"
#include "app/ui/ExportMediaPages.h"
#include "app/ui/StringIds.h"
#include "app/ui/prefs/BrowserPrefsPage.h"
#include "effects_ui/ui/EffectPresetMenu.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "media/ExternalObj.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/library/ui/ImagePropertiesDialog.h"
#include "panels/object/ui/ExternalPage.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/ShapePage.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/CustomScriptKeywordDialog.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
QPushButton* ButtonWithText(QWidget* pParent, const QString& strText)
{
    for (QPushButton* p : pParent->findChildren<QPushButton*>())
    {
        if (p->text() == strText)
        {
            return p;
        }
    }
    return nullptr;
}

// The properties panel on a movie of one scene, shown, with the page of what the movie selects.
struct SShownPanel
{
    bztest_panels::SPanelMovie movie;
    CObjectPage panel;
    SShownPanel()
    {
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 400);
        panel.show();
    }
};

// Presses a button of the FTP upload page, whose list holds one file (so that Export is enabled).
std::function<void()> PressFtpButton(int nButton)
{
    return [nButton]
    {
        std::vector<SFtpUpload> aUploads(1);
        aUploads[0].m_strFile = QStringLiteral("/tmp/page.html");
        CExportFtpPage page(&aUploads, nullptr);
        QWidget* pButton = page.GetButton(nButton);
        QTest::mouseClick(pButton, Qt::LeftButton, {}, pButton->rect().center());
        QCoreApplication::processEvents(); // the flat buttons post their command
    };
}

// Presses Browse... on the HTML page of the export settings, with a custom template chosen or not.
std::function<void()> BrowseHtmlTemplate(const QString& strTemplate)
{
    return [strTemplate]
    {
        SHtmlExportSettings settings;
        settings.bCustomTemplate = true;
        settings.strTemplatePath = strTemplate;
        CExportHtmlPage page(&settings, nullptr, nullptr);
        QPushButton* pBrowse = ButtonWithText(&page, LoadResString(IDS_HTML_BROWSE));
        ASSERT_NE(pBrowse, nullptr);
        ASSERT_TRUE(pBrowse->isEnabled());
        pBrowse->click();
    };
}

// Browses for the program of the "Other" browser, with one chosen before or not.
std::function<void()> BrowseBrowserProgram(const QString& strBefore)
{
    return [strBefore]
    {
        if (!strBefore.isEmpty())
        {
            SetCustomBrowser(strBefore);
        }
        {
            BrowserPrefsPage page;
            page.OnInitDialog();
            page.Browse();
        }
        if (!strBefore.isEmpty())
        {
            SetCustomBrowser(QString());
        }
    };
}

void WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class FilePromptFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }

    QString Folder(const QString& strName)
    {
        QDir(m_dir.path()).mkpath(strName);
        return QDir(m_dir.path()).filePath(strName);
    }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
    bztest::CRecordingMessageService m_messages;
};
} // namespace

TEST_F(FilePromptFoldersTest, EachPromptOpensWhereItWasLastAcceptedAndRemembersTheNewFolder)
{
    const QString strPresets = Folder(QStringLiteral("presets"));
    const QString strTemplates = Folder(QStringLiteral("templates"));
    const QString strPrograms = Folder(QStringLiteral("programs"));
    struct SRow
    {
        const char* pszName;
        int nStateId;
        const char* pszChoice;     // the file chosen, in the folder "after"
        bool bExists;              // the chosen file is there before the prompt (open prompts)
        QString strCallerFolder;   // the folder the caller names, which wins; empty: the remembered one
        std::function<void()> run; // brings up the prompt and waits for it
    };
    ScriptEditorSettings keywordSettings;
    keywordSettings.aUserKeywords = {QStringLiteral("alpha")};
    const SRow aRows[] = {
        {"shape page Open Image",
         FILE_STATE_IMAGE,
         "picture.png",
         true,
         {},
         []
         {
             SShownPanel shown;
             shown.movie.Select({shown.movie.AddRectangle(QStringLiteral("box"))});
             auto* pPage = dynamic_cast<CShapePage*>(shown.panel.GetCurrentPage());
             ASSERT_NE(pPage, nullptr);
             auto* pOpen = qobject_cast<QToolButton*>(FindControl(pPage, IDC_SHAPE_IMAGE_OPEN));
             ASSERT_NE(pOpen, nullptr);
             pOpen->click();
         }},
        {"image properties Open Image",
         FILE_STATE_IMAGE,
         "picture.png",
         true,
         {},
         []
         {
             CDocObj doc;
             CImagePropertiesDialog dialog(&doc);
             dialog.OnOpenImage();
         }},
        {"effect preset save", FILE_STATE_EFFECT_PRESET, "fade.sfx", false, strPresets,
         [strPresets]
         {
             CEffectPresetMenu::AskFile(true, QDir(strPresets).filePath(QStringLiteral("Fade.sfx")),
                                        QStringLiteral("Fade"), nullptr);
         }},
        {"effect preset browse", FILE_STATE_EFFECT_PRESET, "fade.sfx", true, strPresets,
         [strPresets] { CEffectPresetMenu::AskFile(false, strPresets, QString(), nullptr); }},
        {"FTP upload files",
         FILE_STATE_FTP_LIST,
         "page.html",
         true,
         {},
         PressFtpButton(CExportFtpPage::IDC_ADD)},
        {"FTP list import",
         FILE_STATE_FTP_XML,
         "list.xml",
         true,
         {},
         PressFtpButton(CExportFtpPage::IDC_IMPORT)},
        {"FTP list export",
         FILE_STATE_FTP_XML,
         "exported.xml",
         false,
         {},
         PressFtpButton(CExportFtpPage::IDC_EXPORT)},
        {"external media",
         FILE_STATE_EXTERNAL_MEDIA,
         "clip.flv",
         true,
         {},
         []
         {
             SShownPanel shown;
             auto* pExternal = new CExternalObj;
             shown.movie.pScene->AddChildTail(pExternal);
             pExternal->SetNameRaw(QStringLiteral("video"));
             shown.movie.Select({pExternal});
             auto* pPage = dynamic_cast<CExternalPage*>(shown.panel.GetCurrentPage());
             ASSERT_NE(pPage, nullptr);
             pPage->OnBrowse();
         }},
        {"keywords import",
         FILE_STATE_KEYWORDS_XML,
         "words.xml",
         true,
         {},
         [&keywordSettings]
         {
             CustomScriptKeywordDialog dialog(nullptr, keywordSettings);
             ButtonWithText(&dialog, LoadResString(IDS_KEYWORDS_IMPORT))->click();
         }},
        {"keywords export",
         FILE_STATE_KEYWORDS_XML,
         "words.xml",
         false,
         {},
         [&keywordSettings]
         {
             CustomScriptKeywordDialog dialog(nullptr, keywordSettings);
             ButtonWithText(&dialog, LoadResString(IDS_KEYWORDS_EXPORT))->click();
         }},
        {"HTML template, none chosen yet",
         FILE_STATE_HTML_TEMPLATE,
         "page.bzhtml",
         true,
         {},
         BrowseHtmlTemplate({})},
        {"HTML template beside the one in use", FILE_STATE_HTML_TEMPLATE, "page.bzhtml", true, strTemplates,
         BrowseHtmlTemplate(QDir(strTemplates).filePath(QStringLiteral("old.bzhtml")))},
        {"HTML template whose folder is gone",
         FILE_STATE_HTML_TEMPLATE,
         "page.bzhtml",
         true,
         {},
         BrowseHtmlTemplate(QDir(m_dir.path()).filePath(QStringLiteral("gone/old.bzhtml")))},
        {"browser program, none chosen yet",
         FILE_STATE_BROWSER_PROGRAM,
         "viewer",
         true,
         {},
         BrowseBrowserProgram({})},
        {"browser program beside the one chosen before", FILE_STATE_BROWSER_PROGRAM, "viewer", true,
         strPrograms, BrowseBrowserProgram(QDir(strPrograms).filePath(QStringLiteral("old viewer")))},
    };
    int nRow = 0;
    for (const SRow& row : aRows)
    {
        SCOPED_TRACE(row.pszName);
        const QString strBefore = Folder(QStringLiteral("before%1").arg(nRow));
        const QString strAfter = Folder(QStringLiteral("after%1").arg(nRow));
        ++nRow;
        const QString strLocation = QStringLiteral("Location-%1").arg(row.nStateId);
        Profile::WriteString(QStringLiteral("FileDialog"), strLocation, strBefore + u'/');
        const QString strChoice = QDir(strAfter).filePath(QString::fromLatin1(row.pszChoice));
        if (row.bExists)
        {
            QImage picture(4, 4, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            // A picture the shape page loads; the image properties are given one they cannot read.
            if (row.nStateId == FILE_STATE_IMAGE && nRow == 1)
            {
                ASSERT_TRUE(picture.save(strChoice));
            }
            else
            {
                WriteFile(strChoice, "x");
            }
        }
        bztest_app::SPromptSeen seen;
        bztest_app::AnswerNextPrompt(strChoice, seen);
        row.run();
        QCoreApplication::processEvents();
        if (!seen.bProgramPrompt)
        {
            ADD_FAILURE() << (seen.bOther ? "another file dialog came up" : "no prompt came up");
            continue;
        }
        EXPECT_EQ(seen.strOpenedIn, row.strCallerFolder.isEmpty() ? strBefore : row.strCallerFolder);
        EXPECT_EQ(Profile::GetString(QStringLiteral("FileDialog"), strLocation), strAfter + u'/');
    }
}
