#include "script/statements/ui/MediaPropertiesDlg.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "PickerMenus.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/LibraryMedia.h"
#include "document/undo/StateList.h"
#include "media/MediaContentObj.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/EventObj.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/PanelFrame.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/conversion/StatementConversion.h"
#include "script/statements/ui/PlaySoundSettingsDlg.h"
#include "script/statements/ui/StatementPages.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"

namespace
{
// A movie with a library sound "beep" (one second of 11 kHz mono sound, written as ADPCM of 3 bits)
// and, in the first frame of its scene, a statement that plays it.
class MediaPropertiesDlgTest : public ::testing::Test, public IScriptAssistantHost
{
protected:
    void SetUp() override
    {
        CDocObj* pDoc = m_app.GetDocObj();
        auto* pItem = new CAudioObj;
        m_pMedia = new CMediaCore;
        std::vector<int16_t> aSamples(11025, 800);
        auto* pSource = new CMediaObj;
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
        m_pMedia->SetMediaObj(pSource);
        m_pMedia->m_nCompression = CMediaCore::COMPRESSION_ADPCM;
        m_pMedia->m_nBitsADPCM = 3;
        m_pMedia->m_nSampleIndex = 1;
        m_pMedia->m_bMono = true;
        pItem->AttachMediaCore(m_pMedia);
        pItem->SetNameRaw(QStringLiteral("beep"));
        pDoc->AddToLibrary(pItem, false);
        auto* pScene = new CSceneObj;
        pScene->SetNameRaw(QStringLiteral("s"));
        pDoc->AddChildTail(pScene);
        auto* pEvent = new CEventAtFrame(pScene, 0);
        pScene->AddEvent(pEvent);
        m_pPlay = new CActionPlaySound(pEvent, false);
        pEvent->AddChildTail(m_pPlay);
        m_pPlay->SetContentName(QStringLiteral("beep"));
    }

    CActionObj* GetEditedStatement() override { return m_pEdited ? m_pEdited : m_pPlay; }
    bool ApplyAssistantStatement(int) override
    {
        ++m_nApplied;
        return true;
    }
    CBrivoDoc* GetHostDocument() override { return &m_app; }

    // Runs the media properties of the sound, answering the dialog with the change and OK (or Cancel).
    bool EditAndAnswer(const std::function<void(CMediaPropertiesDlg&)>& change, bool bConfirm)
    {
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* pDialog =
                                   qobject_cast<CMediaPropertiesDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDialog, nullptr);
                               change(*pDialog);
                               bConfirm ? pDialog->accept() : pDialog->reject();
                           });
        return EditMediaProperties(nullptr, {m_pPlay->GetSoundMedia()}, m_app.GetDocObj());
    }

    // The play-sound page over the edited statement, its fields loaded.
    std::unique_ptr<CActionPlaySoundDlg> OpenSoundPage()
    {
        std::unique_ptr<CActionSubDlg> pPage(
            CreateAssistantPage(QStringLiteral("CActionPlaySound"), this, nullptr));
        std::unique_ptr<CActionPlaySoundDlg> pSoundPage(dynamic_cast<CActionPlaySoundDlg*>(pPage.get()));
        if (pSoundPage)
        {
            pPage.release();
            pSoundPage->LoadFromObject();
        }
        return pSoundPage;
    }

    CBrivoDoc m_app;
    CMediaCore* m_pMedia = nullptr;
    CActionPlaySound* m_pPlay = nullptr;
    CActionObj* m_pEdited = nullptr; // the page's statement when not the movie's own
    int m_nApplied = 0;              // statements handed back to the script
};
} // namespace

TEST_F(MediaPropertiesDlgTest, TheDialogShowsTheSoundsSettingsAndSource)
{
    CMediaPropertiesDlg dialog(nullptr, *m_pMedia);
    EXPECT_EQ(dialog.GetCompressionBox()->currentText(), QStringLiteral("ADPCM"));
    EXPECT_EQ(dialog.GetBitsBox()->currentText(), QStringLiteral("3 bits"));
    EXPECT_EQ(dialog.GetRateBox()->currentText(), QStringLiteral("11025 Hz"));
    EXPECT_TRUE(dialog.GetMonoBox()->isChecked());
    EXPECT_EQ(dialog.GetSourceLabel()->text(),
              QStringLiteral("Source: 11025 Hz, 1 channel(s), 1.00 seconds"));
    // The bit count belongs to ADPCM, the sample size to uncompressed sound.
    EXPECT_TRUE(dialog.GetBitsBox()->isEnabled());
    EXPECT_FALSE(dialog.GetEightBitBox()->isEnabled());
    dialog.GetCompressionBox()->setCurrentText(QStringLiteral("PCM"));
    EXPECT_FALSE(dialog.GetBitsBox()->isEnabled());
    EXPECT_TRUE(dialog.GetEightBitBox()->isEnabled());
    const CMediaPropertiesDlg::SSettings s = dialog.GetSettings();
    EXPECT_EQ(s.nCompression, CMediaCore::COMPRESSION_PCM);
    EXPECT_EQ(s.nSampleIndex, 1);
}

// Confirmed with a change, the sound takes the settings as one undo step; cancelled or unchanged,
// nothing happens and no step is recorded.
TEST_F(MediaPropertiesDlgTest, ConfirmedChangesReachTheMovieAsOneUndoStep)
{
    const auto toPcm22 = [](CMediaPropertiesDlg& d)
    {
        d.GetCompressionBox()->setCurrentText(QStringLiteral("PCM"));
        d.GetRateBox()->setCurrentIndex(2);
        d.GetMonoBox()->setChecked(false);
    };
    EXPECT_FALSE(EditAndAnswer(toPcm22, false));
    EXPECT_EQ(m_pMedia->m_nCompression, CMediaCore::COMPRESSION_ADPCM);
    EXPECT_FALSE(m_app.CanUndo());
    EXPECT_FALSE(EditAndAnswer([](CMediaPropertiesDlg&) {}, true));
    EXPECT_FALSE(m_app.CanUndo());

    EXPECT_TRUE(EditAndAnswer(toPcm22, true));
    CMediaCore* pMedia = m_pPlay->GetSoundMedia().Get();
    ASSERT_NE(pMedia, nullptr);
    EXPECT_EQ(pMedia->m_nCompression, CMediaCore::COMPRESSION_PCM);
    EXPECT_EQ(pMedia->m_nSampleIndex, 2);
    EXPECT_FALSE(pMedia->m_bMono);
    EXPECT_EQ(pMedia->m_nBitsADPCM, 3); // untouched by the change
    ASSERT_TRUE(m_app.CanUndo());
    m_app.Undo();
    pMedia = m_pPlay->GetSoundMedia().Get();
    ASSERT_NE(pMedia, nullptr);
    EXPECT_EQ(pMedia->m_nCompression, CMediaCore::COMPRESSION_ADPCM);
    EXPECT_EQ(pMedia->m_nSampleIndex, 1);
    EXPECT_TRUE(pMedia->m_bMono);
}

// "Details..." of the play-sound page is there for a statement whose name finds a library sound.
TEST_F(MediaPropertiesDlgTest, ThePlaySoundPageOffersDetailsForALibrarySound)
{
    const std::unique_ptr<CActionPlaySoundDlg> pSoundPage = OpenSoundPage();
    ASSERT_NE(nullptr, pSoundPage);
    EXPECT_TRUE(pSoundPage->GetDetailsButton()->isEnabled());
    bool bShown = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           if (auto* p =
                                   qobject_cast<CMediaPropertiesDlg*>(QApplication::activeModalWidget()))
                           {
                               bShown = true;
                               p->reject();
                           }
                       });
    pSoundPage->GetDetailsButton()->click();
    EXPECT_TRUE(bShown);
    m_pPlay->SetContentName(QStringLiteral("nothing"));
    pSoundPage->LoadFromObject();
    EXPECT_FALSE(pSoundPage->GetDetailsButton()->isEnabled());
}

// "Sound Effect..." is offered for a sound that plays and is picked in the library: not for a name that
// finds no sound, nor for a sound that stops.
TEST_F(MediaPropertiesDlgTest, ThePageOffersTheSoundEffectForAPickedSoundThatPlays)
{
    const std::unique_ptr<CActionPlaySoundDlg> pSoundPage = OpenSoundPage();
    ASSERT_NE(nullptr, pSoundPage);
    const struct
    {
        const char* pszName;
        bool bStop;
        bool bEnabled;
    } cases[] = {{"beep", false, true}, {"nothing", false, false}, {"beep", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszName) + (c.bStop ? " stop" : " play"));
        m_pPlay->SetContentName(QString::fromLatin1(c.pszName));
        m_pPlay->SetStop(c.bStop);
        pSoundPage->LoadFromObject();
        EXPECT_EQ(pSoundPage->GetSoundEffectButton()->isEnabled(), c.bEnabled);
    }
}

// The Script panel's page edits a statement read from the script text, which belongs to no movie: its
// sound is found in the movie the page edits, for "Details..." and for the size the "Sound Effect"
// dialog shows.
TEST_F(MediaPropertiesDlgTest, ThePageFindsTheSoundOfAStatementReadFromTheScript)
{
    std::unique_ptr<CActionObj> pRead(ConvertStatementText(QStringLiteral("playSound(\"beep\");"), nullptr));
    ASSERT_NE(dynamic_cast<CActionPlaySound*>(pRead.get()), nullptr);
    ASSERT_EQ(pRead->GetDocObj(), nullptr);
    m_pEdited = pRead.get();
    const std::unique_ptr<CActionPlaySoundDlg> pSoundPage = OpenSoundPage();
    ASSERT_NE(nullptr, pSoundPage);
    EXPECT_TRUE(pSoundPage->GetDetailsButton()->isEnabled());
    EXPECT_EQ(pSoundPage->GetSoundMedia().Get(), m_pMedia);
    QString strSize;
    bool bSizeEnabled = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           if (auto* p =
                                   qobject_cast<CPlaySoundSettingsDlg*>(QApplication::activeModalWidget()))
                           {
                               strSize = p->GetSizeText()->text();
                               bSizeEnabled = p->GetSizeText()->isEnabled();
                               p->reject();
                           }
                       });
    pSoundPage->GetSoundEffectButton()->click();
    EXPECT_TRUE(bSizeEnabled);
    // One second at 11025 Hz as 3-bit ADPCM: 4142 bytes of samples, in a DefineSound tag of 4155 bytes.
    EXPECT_EQ(strSize, QStringLiteral("4155"));
    m_pEdited = nullptr;
}

// The page lists the movie's library sounds with the statement's own selected; a pick of another one
// names it in the statement, a pick of the same one changes nothing.
TEST_F(MediaPropertiesDlgTest, APickInThePagesLibraryNamesTheSound)
{
    auto* pDrum = new CAudioObj;
    auto* pSource = new CMediaObj;
    const std::vector<int16_t> aSamples(2205, 300);
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 22050, 1);
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(pSource);
    pDrum->AttachMediaCore(pCore);
    pDrum->SetNameRaw(QStringLiteral("drum"));
    m_app.GetDocObj()->AddToLibrary(pDrum, false);
    const std::unique_ptr<CActionPlaySoundDlg> pSoundPage = OpenSoundPage();
    ASSERT_NE(nullptr, pSoundPage);
    CLibraryPicker* pPicker = pSoundPage->GetPicker();
    pPicker->resize(200, 100);
    pPicker->viewport()->grab(); // lays the cells out
    ASSERT_EQ(pPicker->GetItems().size(), 2u);
    ASSERT_NE(pPicker->GetSelectedItem(), nullptr);
    EXPECT_EQ(pPicker->GetSelectedItem()->GetName(), QStringLiteral("beep"));
    const auto click = [pPicker](const CBrivoObj* pItem)
    {
        for (const CLibraryPicker::SItem& item : pPicker->GetItems())
        {
            if (item.pItem == pItem)
            {
                QTest::mouseClick(pPicker->viewport(), Qt::LeftButton, {}, item.rc.center());
            }
        }
    };
    click(pPicker->GetSelectedItem());
    EXPECT_EQ(m_pPlay->GetContentName(), QStringLiteral("beep"));
    EXPECT_EQ(m_nApplied, 0);
    click(pDrum);
    EXPECT_EQ(m_pPlay->GetContentName(), QStringLiteral("drum"));
    EXPECT_EQ(m_nApplied, 1);
    EXPECT_EQ(pPicker->GetSelectedItem(), pDrum);
    EXPECT_EQ(pSoundPage->GetSoundMedia().Get(), pCore);
}

namespace
{
// The codes of a SWF file's tags and the bodies of its StartSound tags.
void ReadTags(const QByteArray& swf, std::vector<int>& aCodes, std::vector<QByteArray>& aStarts)
{
    const auto* p = reinterpret_cast<const uint8_t*>(swf.constData());
    const int nRectBits = p[8] >> 3;
    int i = 8 + (5 + 4 * nRectBits + 7) / 8 + 4;
    while (i + 2 <= swf.size())
    {
        const int nHeader = p[i] | (p[i + 1] << 8);
        i += 2;
        int nLength = nHeader & 0x3F;
        if (nLength == 0x3F)
        {
            nLength = int(p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (uint32_t(p[i + 3]) << 24));
            i += 4;
        }
        aCodes.push_back(nHeader >> 6);
        if (nHeader >> 6 == 15)
        {
            aStarts.push_back(swf.mid(i, nLength));
        }
        i += nLength;
    }
}
} // namespace

// "Play" gives the statement the dialog's settings and plays a movie that starts the sound once with
// them; "Stop" ends it; a dialog that is not confirmed leaves the statement as it was.
TEST_F(MediaPropertiesDlgTest, PlayPreviewsTheSoundWithTheDialogsSettings)
{
    // The player stands in as a plain window that keeps the movie it was given.
    QByteArray played;
    SetSoundPreviewFactory(
        [&played](QWidget* pParent, const QByteArray& swf)
        {
            played = swf;
            return new QWidget(pParent);
        });
    {
        CPlaySoundSettingsDlg dialog(nullptr, m_pPlay->GetSoundMedia(), m_pPlay);
        ASSERT_TRUE(dialog.GetPlayButton()->isEnabled());
        dialog.GetLoopsBox()->setText(QStringLiteral("4"));
        dialog.Play();
        const QPointer<QWidget> pPlayer = dialog.GetPlayer();
        EXPECT_NE(pPlayer, nullptr);
        EXPECT_EQ(m_pPlay->GetLoopCount(), 4);
        dialog.Stop();
        EXPECT_EQ(dialog.GetPlayer(), nullptr);
        EXPECT_TRUE(pPlayer.isNull());
    }
    std::vector<int> aCodes;
    std::vector<QByteArray> aStarts;
    ReadTags(played, aCodes, aStarts);
    EXPECT_EQ(aCodes, (std::vector<int>{9, 14, 15, 12, 1, 0})); // background, sound, start, stop, frame, end
    ASSERT_EQ(aStarts.size(), 1u);
    // The sound's id, the flags byte with the loop count, and 4 loops.
    ASSERT_GE(aStarts[0].size(), 5);
    EXPECT_EQ(uint8_t(aStarts[0][2]) & 0x04, 0x04);
    EXPECT_EQ(uint8_t(aStarts[0][3]) | (uint8_t(aStarts[0][4]) << 8), 4);

    // Without a sound there is nothing to play.
    CPlaySoundSettingsDlg silent(nullptr, MediaHandle(), m_pPlay);
    EXPECT_FALSE(silent.GetPlayButton()->isEnabled());
    EXPECT_FALSE(silent.GetStopButton()->isEnabled());
    silent.Play();
    EXPECT_EQ(silent.GetPlayer(), nullptr);

    // Played, then cancelled: the statement keeps its own settings.
    m_pPlay->SetLoopCount(1);
    QTimer::singleShot(0,
                       []
                       {
                           if (auto* p =
                                   qobject_cast<CPlaySoundSettingsDlg*>(QApplication::activeModalWidget()))
                           {
                               p->GetLoopsBox()->setText(QStringLiteral("9"));
                               p->Play();
                               p->reject();
                           }
                       });
    EXPECT_FALSE(EditPlaySoundSettings(nullptr, m_pPlay, m_pPlay->GetSoundMedia()));
    EXPECT_EQ(m_pPlay->GetLoopCount(), 1);
    SetSoundPreviewFactory(nullptr);
}

namespace
{
// Stands in for the main window: records the commands a page posts to it.
class CPostRecordingFrame : public QWidget, public IPanelFrame
{
public:
    QAction* GetCommand(int) override { return nullptr; }
    QAction* FindCommand(int) const override { return nullptr; }
    SCommandState GetCommandState(int) override { return {}; }
    bool SendCommand(int) override { return false; }
    void PostCommand(int nId) override { m_aPosted.push_back(nId); }
    CViewWnd* GetViewWnd() const override { return nullptr; }
    CBrivoTool* GetCurrentTool() override { return nullptr; }
    void SetKeepTool(bool) override {}
    void SetAutoShapeKind(int) override {}
    int GetAutoShapeKind() const override { return 1; }
    CBrivoDoc* GetActiveBrivoDoc() override { return nullptr; }
    std::vector<CBrivoDoc*> GetOpenDocumentsByTitle() const override { return {}; }
    void ShowDocument(CBrivoDoc*) override {}
    bool IsWizardMode() const override { return false; }
    void SetWizardMode(bool) override {}
    bool CloseWizard() override { return false; }

    std::vector<int> m_aPosted;
};
} // namespace

// The page's Import..., Reload, Delete and Details... buttons, and the picker's menu on the picked sound
// ("&Reload", "&Delete", "&Details..."): import asks the main window for the movie's import, reload reads
// the sound's file again and delete takes it out of the library, each one undo step.
TEST_F(MediaPropertiesDlgTest, ThePlaySoundPagesButtonsAndMenuReloadDeleteAndShowDetails)
{
    libraryedit::InstallLibraryItemCommands();
    bztest::CRecordingMessageService messages;
    const auto steps = [this] { return m_app.GetUndoStore()->GetCount(); };
    CPostRecordingFrame frame;
    const std::unique_ptr<CActionPlaySoundDlg> pSoundPage = OpenSoundPage();
    ASSERT_NE(nullptr, pSoundPage);
    pSoundPage->setParent(&frame);
    CLibraryPicker* pPicker = pSoundPage->GetPicker();
    pPicker->resize(200, 100);
    CBrivoObj* pBeep = m_app.GetDocObj()->FindLibraryItem(QStringLiteral("beep"), nullptr);
    ASSERT_EQ(pPicker->GetSelectedItem(), pBeep);

    const struct
    {
        int nId;
        const char* pszText;
        const char* pszTip;
    } buttons[] = {
        {IDC_PLAY_SOUND_IMPORT, "Import...", "Import content from an external file"},
        {IDC_PLAY_SOUND_RELOAD, "Reload", "Reload the content from the external file"},
        {IDC_PLAY_SOUND_DELETE, "Delete", "Delete the selected content"},
        {IDC_PLAY_SOUND_DETAILS, "Details...", "Edit the properties or details of this content"},
    };
    for (const auto& b : buttons)
    {
        QPushButton* p = pSoundPage->GetButton(b.nId);
        ASSERT_NE(p, nullptr) << b.nId;
        EXPECT_EQ(p->text(), QString::fromLatin1(b.pszText));
        EXPECT_EQ(p->toolTip(), QString::fromLatin1(b.pszTip));
        // The audio symbol "beep" has no file to be read from again.
        EXPECT_EQ(p->isEnabled(), b.nId != IDC_PLAY_SOUND_RELOAD) << b.nId;
    }
    const QStringList aMenu{QStringLiteral("33032 &Reload 0"), QStringLiteral("33030 &Delete 1"),
                            QStringLiteral("-"), QStringLiteral("33034 &Details... 1")};
    QMenu menu;
    pSoundPage->FillPickerMenu(menu);
    EXPECT_EQ(bztest::MenuEntries(menu), aMenu);
    EXPECT_EQ(bztest::RightClickMenu(*pPicker, pBeep), aMenu);

    // Import... asks the main window for the movie's import.
    pSoundPage->GetButton(IDC_PLAY_SOUND_IMPORT)->click();
    EXPECT_EQ(frame.m_aPosted, std::vector<int>{ID_PLAY_SOUND_IMPORT_COMMAND});

    // Details: the sound's media properties.
    bool bShown = false;
    QTimer::singleShot(0,
                       [&bShown]
                       {
                           if (auto* p =
                                   qobject_cast<CMediaPropertiesDlg*>(QApplication::activeModalWidget()))
                           {
                               bShown = true;
                               p->reject();
                           }
                       });
    EXPECT_TRUE(pSoundPage->RunPickerCommand(ID_PLAY_SOUND_MENU_DETAILS));
    EXPECT_TRUE(bShown);

    // Reload: a media item reads its file again, one step; one of unknown source says so and changes
    // nothing; for an audio symbol the button and the menu command are disabled.
    QTemporaryDir dir;
    const QString strWav = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(bztest::WriteWav(strWav, 11025, 2205));
    const auto addItem = [this](const QString& strName, CMediaObj* pSource)
    {
        auto* pCore = new CMediaCore;
        pCore->SetMediaObj(pSource);
        return AddMediaFromHandle(*m_app.GetDocObj(), MediaHandle(pCore), strName, false);
    };
    SMediaImport file = ImportMediaFile(strWav);
    ASSERT_TRUE(file);
    file.pMedia->SetFilePath(strWav);
    CMediaContentObj* pTone = addItem(QStringLiteral("tone"), file.pMedia.release());
    auto* pHumSource = new CMediaObj;
    const std::vector<int16_t> aSamples(1000, 100);
    pHumSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    CMediaContentObj* pHum = addItem(QStringLiteral("hum"), pHumSource);
    ASSERT_NE(pTone, nullptr);
    ASSERT_NE(pHum, nullptr);
    pSoundPage->LoadFromObject();
    ASSERT_TRUE(bztest::WriteWav(strWav, 22050, 2205));
    const struct
    {
        CBrivoObj* pItem;
        bool bEnabled;
        bool bReloaded;
        size_t nMessages;
    } reloads[] = {{pBeep, false, false, 0}, {pHum, true, false, 1}, {pTone, true, true, 1}};
    for (const auto& r : reloads)
    {
        SCOPED_TRACE(r.pItem->GetName().toStdString());
        const int nSteps = steps();
        m_pPlay->SetContentName(r.pItem->GetName());
        pSoundPage->LoadFromObject();
        ASSERT_EQ(pPicker->GetSelectedItem(), r.pItem);
        QPushButton* pReload = pSoundPage->GetButton(IDC_PLAY_SOUND_RELOAD);
        EXPECT_EQ(pReload->isEnabled(), r.bEnabled);
        QMenu picked;
        pSoundPage->FillPickerMenu(picked);
        EXPECT_EQ(IsMenuCommandEnabled(picked, ID_PLAY_SOUND_MENU_RELOAD), r.bEnabled);
        EXPECT_EQ(pSoundPage->RunPickerCommand(ID_PLAY_SOUND_MENU_RELOAD), r.bEnabled);
        EXPECT_EQ(steps(), nSteps + (r.bReloaded ? 1 : 0)) << r.pItem->GetName().toStdString();
        EXPECT_EQ(messages.m_aMessages.size(), r.nMessages) << r.pItem->GetName().toStdString();
    }
    EXPECT_TRUE(messages.m_aMessages.front().contains(QStringLiteral("cannot be reloaded")));
    EXPECT_EQ(m_app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Reload content"));
    EXPECT_EQ(pTone->GetMediaCore()->GetSampleRate(false), 22050);
    EXPECT_EQ(pTone->GetFileName(), strWav);

    // Delete: the sound leaves the library, one step; nothing is picked any more.
    m_pPlay->SetContentName(QStringLiteral("beep"));
    pSoundPage->LoadFromObject();
    int nSteps = steps();
    EXPECT_TRUE(pSoundPage->RunPickerCommand(ID_PLAY_SOUND_MENU_DELETE));
    EXPECT_EQ(steps(), nSteps + 1);
    EXPECT_EQ(m_app.GetDocObj()->FindLibraryItem(QStringLiteral("beep"), nullptr), nullptr);
    EXPECT_EQ(pPicker->GetSelectedItem(), nullptr);
    for (const int nId : {IDC_PLAY_SOUND_RELOAD, IDC_PLAY_SOUND_DELETE, IDC_PLAY_SOUND_DETAILS})
    {
        EXPECT_FALSE(pSoundPage->GetButton(nId)->isEnabled()) << nId;
    }
    EXPECT_TRUE(pSoundPage->GetButton(IDC_PLAY_SOUND_IMPORT)->isEnabled());
    EXPECT_FALSE(pSoundPage->RunPickerCommand(ID_PLAY_SOUND_MENU_DELETE));
}
