#include "script/statements/editor/ui/ScriptPrefsPages.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "model/timeline/SceneObj.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourPickerDialog.h"
#include "ui/framework/colour/Palette.h"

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
    page.show();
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

// Every colour of the settings has its button, and each can be chosen only while its element is on:
// the line numbers, bracket matching and the Script Assistant highlight (which simplified scripting
// holds); outlining is switched in the editor, so its row stays hidden.
TEST_F(ScriptPrefsPagesTest, EveryColourHasItsButtonGreyedWithItsElement)
{
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    page.show();
    EXPECT_EQ(page.GetColourButtonCount(), size_t(22));
    for (const QString& strName : page.GetWorkingSettings().GetColourNames())
    {
        EXPECT_NE(page.GetColourButton(strName), nullptr) << strName.toStdString();
    }
    struct
    {
        QCheckBox* pBox;
        const char* apszColours[2];
    } const cases[] = {
        {page.GetLineNumbersBox(), {"TLNCol", "BLNCol"}},
        {page.GetBracketsBox(), {"MCFgCol", "MCBgCol"}},
        {page.GetHighlightBox(), {"SAbg", nullptr}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.apszColours[0]);
        for (bool bOn : {true, false, true})
        {
            if (c.pBox->isChecked() != bOn)
            {
                c.pBox->click();
            }
            for (const char* psz : c.apszColours)
            {
                if (psz)
                {
                    EXPECT_EQ(page.GetColourButton(QString::fromLatin1(psz))->isEnabled(), bOn);
                }
            }
        }
    }
    page.GetSimplifiedBox()->click();
    EXPECT_FALSE(page.GetColourButton(QStringLiteral("SAbg"))->isEnabled());
    EXPECT_FALSE(page.GetColourButton(QStringLiteral("LOCol"))->isVisible());
    EXPECT_TRUE(page.GetColourButton(QStringLiteral("KwdCol"))->isEnabled());
    // A chosen colour reaches the shared settings when the page applies.
    page.SetColour(page.GetColourButton(QStringLiteral("SEbg")), 0x123456);
    ASSERT_TRUE(page.OnApply());
    ScriptEditorSettings::Shared().Load();
    EXPECT_EQ(ScriptEditorSettings::Shared().nErrorBack, 0x123456u);
}

// A colour button drops down the program's colour menu, started on the button's colour and without
// transparency (the script colours are red, green and blue only): a colour picked there becomes the
// element's colour, a menu closed without a choice changes nothing, and "More Colors..." goes on to the
// colour chooser, which offers no alpha either.
TEST_F(ScriptPrefsPagesTest, AColourButtonDropsDownTheColourMenuWithoutAlpha)
{
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    page.show();
    uint32_t& nKeyword = *page.GetWorkingSettings().FindColour(QStringLiteral("KwdCol"));
    nKeyword = 0x0a0b0c;
    page.DoDataExchange(false);
    CColorMenuButton* pButton = page.GetColourButton(QStringLiteral("KwdCol"));
    ASSERT_NE(pButton, nullptr);
    EXPECT_FALSE(pButton->IsAlphaEnabled());
    enum EAction
    {
        CLOSE,
        PICK_RED,
        MORE_COLORS
    };
    struct SCase
    {
        EAction nAction;
        uint32_t nExpected;
        bool bModified;
    };
    for (const SCase& c :
         {SCase{CLOSE, 0x0a0b0c, false}, SCase{PICK_RED, 0x0000ff, true}, SCase{MORE_COLORS, 0x0000ff, true}})
    {
        SCOPED_TRACE(int(c.nAction));
        const uint32_t nBefore = nKeyword;
        bool bMenu = false, bMenuAlpha = true, bChooser = false, bChooserAlpha = true;
        uint32_t nMenuStart = 0;
        // Looks for the chooser until it is up, then cancels it.
        std::function<void()> answerChooser = [&]
        {
            auto* pChooser = qobject_cast<ModalColourPickerDialog*>(QApplication::activeModalWidget());
            if (!pChooser)
            {
                QTimer::singleShot(10, &page, answerChooser);
                return;
            }
            bChooser = true;
            bChooserAlpha = pChooser->GetAlphaCombo()->isVisibleTo(pChooser);
            pChooser->reject();
        };
        QTimer::singleShot(
            0, &page,
            [&]
            {
                auto* pMenu = qobject_cast<CColorMenuDlg*>(QApplication::activeModalWidget());
                if (!pMenu)
                {
                    if (QWidget* pOther = QApplication::activeModalWidget())
                    {
                        pOther->close();
                    }
                    return;
                }
                bMenu = true;
                bMenuAlpha = pMenu->GetAlphaCombo()->isVisible();
                nMenuStart = pMenu->GetColorRef();
                if (c.nAction == CLOSE)
                {
                    pMenu->reject();
                    return;
                }
                if (c.nAction == MORE_COLORS)
                {
                    // The chooser follows once the menu has closed; it is answered with Cancel.
                    QTimer::singleShot(0, &page, answerChooser);
                    QTest::mouseClick(pMenu->GetMoreColors(), Qt::LeftButton, {}, QPoint(5, 5));
                    return;
                }
                // The basic column's red cell, row 6 of the twelve.
                CColorPaletteButton* pPalette = pMenu->GetPalette();
                const int nCell = (pPalette->height() - 2) / 12;
                const QPoint ptRed(nCell / 2, 1 + nCell * 6 + nCell / 2);
                QMouseEvent move(QEvent::MouseMove, QPointF(ptRed), pPalette->mapToGlobal(QPointF(ptRed)),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(pPalette, &move);
                QTest::mouseClick(pPalette, Qt::LeftButton, {}, ptRed);
            });
        QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
        for (int i = 0; c.nAction == MORE_COLORS && !bChooser && i < 500; ++i)
        {
            QTest::qWait(10);
        }
        ASSERT_TRUE(bMenu);
        EXPECT_FALSE(bMenuAlpha);
        EXPECT_EQ(nMenuStart, nBefore);
        if (c.nAction == MORE_COLORS)
        {
            EXPECT_TRUE(bChooser);
            EXPECT_FALSE(bChooserAlpha);
        }
        EXPECT_EQ(nKeyword, c.nExpected);
        EXPECT_EQ(pButton->GetColor().GetColorRef(), c.nExpected);
        EXPECT_EQ(page.IsModified(), c.bModified);
    }
}

namespace
{
// The active movie of the pages: a scene holding one object, with a script of the given text.
struct SActiveMovie
{
    explicit SActiveMovie(const QString& strScript)
    {
        pScene = new CSceneObj;
        pScene->SetNameRaw(QStringLiteral("Scene1"));
        app.GetDocObj()->AddChildTail(pScene);
        auto* pObject = new CBrivoObj;
        pObject->SetNameRaw(QStringLiteral("thing"));
        pScene->AddChildTail(pObject);
        pScene->SetScriptText(strScript);
        CXGetDocument::SetActiveDocumentSource([this] { return &app; });
    }
    ~SActiveMovie() { CXGetDocument::SetActiveDocumentSource(nullptr); }
    // The scene's script as the movie holds it now (an undo may put a new scene in place).
    QString SceneScript()
    {
        auto* pFirst = dynamic_cast<CSymbolObj*>(app.GetDocObj()->GetChildren().GetHead());
        return pFirst ? pFirst->GetScriptText() : QString();
    }
    CBrivoDoc app;
    CSceneObj* pScene = nullptr;
};
} // namespace

// "Convert tabs to spaces" rewrites the scripts that hold tabs as one undo step, once per page; it is
// not offered while tabs are kept.
TEST_F(ScriptPrefsPagesTest, ConvertTabsToSpacesRewritesTheMoviesScriptsOnce)
{
    const QString strOld = QStringLiteral("onFrame (1) {\n\tstop();\n}\n");
    SActiveMovie movie(strOld);
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    EXPECT_TRUE(page.GetConvertTabsButton()->isEnabled());
    page.GetKeepTabsBox()->click();
    EXPECT_FALSE(page.GetConvertTabsButton()->isEnabled());
    page.GetKeepTabsBox()->click();
    ASSERT_TRUE(page.GetConvertTabsButton()->isEnabled());
    page.GetConvertTabsButton()->click();
    EXPECT_EQ(movie.pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    EXPECT_FALSE(page.GetConvertTabsButton()->isEnabled());
    ASSERT_TRUE(movie.app.CanUndo());
    movie.app.Undo();
    EXPECT_EQ(movie.SceneScript(), strOld);
}

// Applying stores "Reformat script on load" only when its (hidden) box is set, and then re-indents the
// active movie's scripts.
TEST_F(ScriptPrefsPagesTest, ApplyReformatsTheScriptsOnlyWhenAsked)
{
    const QString strOld = QStringLiteral("onFrame (1) {\nstop();\n}\n");
    SActiveMovie movie(strOld);
    {
        CScriptEditorPrefsPage page;
        page.OnInitDialog();
        page.show();
        ASSERT_TRUE(page.OnApply());
        ScriptEditorSettings::Shared().Load();
        EXPECT_FALSE(ScriptEditorSettings::Shared().bReformatOnLoad);
        EXPECT_EQ(movie.pScene->GetScriptText(), strOld);
    }
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    page.show();
    EXPECT_FALSE(page.GetReformatOnLoadBox()->isVisibleTo(&page));
    page.GetReformatOnLoadBox()->click();
    ASSERT_TRUE(page.OnApply());
    ScriptEditorSettings::Shared().Load();
    EXPECT_TRUE(ScriptEditorSettings::Shared().bReformatOnLoad);
    EXPECT_EQ(movie.pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    movie.app.Undo();
    EXPECT_EQ(movie.SceneScript(), strOld);
}

// OK on a sheet whose Script Editor page was never opened leaves everything as it was: with simplified
// scripting on, the movie's scripts keep their layout, and the stored settings stay as they are. Once
// the page has been shown, the same OK lays the scripts out.
TEST_F(ScriptPrefsPagesTest, APageNeverShownAppliesNothing)
{
    const QString strOld = QStringLiteral("onFrame (1) {\nstop();\n}\n");
    SActiveMovie movie(strOld);
    Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("SimpScript"), 1);
    Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("RefmtOnLoad"), 1);
    ScriptEditorSettings::Shared().Load();
    ASSERT_TRUE(ScriptEditorSettings::Shared().bSimplified);
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(movie.pScene->GetScriptText(), strOld);
    EXPECT_FALSE(movie.app.CanUndo());
    EXPECT_EQ(Profile::GetInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("RefmtOnLoad"), 0), 1);

    page.show();
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(movie.pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    EXPECT_EQ(Profile::GetInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("RefmtOnLoad"), 0), 0);
}

// Every open movie counts, not only the active one: one with a script that does not compile keeps
// "Simplified Scripting" greyed, and applying the reformat re-indents the scripts of each.
TEST_F(ScriptPrefsPagesTest, SimplifiedScriptingAndTheReformatTakeEveryOpenMovie)
{
    SActiveMovie active(QStringLiteral("onFrame (1) {\nstop();\n}\n"));
    SActiveMovie other(QStringLiteral("onFrame (1) {\nplay();\n}\n"));
    CXGetDocument::SetActiveDocumentSource([&active] { return &active.app; });
    CXGetDocument::SetOpenDocumentsSource([&] { return std::vector<CBrivoDoc*>{&active.app, &other.app}; });
    for (const bool bOtherValid : {true, false})
    {
        other.pScene->SetScriptError(bOtherValid ? QString() : QStringLiteral("Syntax error"),
                                     bOtherValid ? -1 : 3);
        CScriptEditorPrefsPage page;
        page.OnInitDialog();
        EXPECT_EQ(page.GetSimplifiedBox()->isEnabled(), bOtherValid);
    }
    other.pScene->SetScriptError(QString(), -1);
    CScriptEditorPrefsPage page;
    page.OnInitDialog();
    page.show();
    page.GetReformatOnLoadBox()->click();
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(active.pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    EXPECT_EQ(other.pScene->GetScriptText(), QStringLiteral("onFrame (1) {\n    play();\n}\n"));
    CXGetDocument::SetOpenDocumentsSource(nullptr);
}
