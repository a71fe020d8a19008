// The sound page: what a placed sound plays, importing and reloading its file.
#include "panels/object/ui/SoundPage.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "PickerMenus.h"
#include "document/LibraryMedia.h"
#include "media/MediaContentObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/ImportVideoAudioPage.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/ui/ObjectPage.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

using namespace bztest_panels;
using bztest::WriteWav;

namespace
{
// A media character holding nFrames mono samples of nValue at nRate.
CMediaCore* NewPcmMedia(int nRate, int nFrames, int16_t nValue)
{
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    const std::vector<int16_t> aSamples(size_t(nFrames), nValue);
    pSource->SetPcmData(aSamples.data(), nFrames, nRate, 1);
    pCore->SetMediaObj(pSource);
    return pCore;
}

// The first placed sound in the tree under p.
CAudioObj* FindSound(CBrivoObj* p)
{
    if (auto* pSound = DynamicDowncast<CAudioObj>(p))
    {
        return pSound;
    }
    for (POSITION pos = p->GetChildren().GetHeadPosition(); pos;)
    {
        if (CAudioObj* pSound = FindSound(p->GetChildren().GetNext(pos)))
        {
            return pSound;
        }
    }
    return nullptr;
}

struct SSoundPanel
{
    SPanelMovie movie;
    CObjectPage panel;
    CAudioObj* pSound = nullptr;
    SSoundPanel()
    {
        pSound = new CAudioObj;
        movie.pScene->AddChildTail(pSound);
        pSound->SetNameRaw(QStringLiteral("beep"));
        pSound->AttachMediaCore(NewPcmMedia(11025, 11025, 0));
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 400);
        panel.show();
        movie.Select({pSound});
    }
    CSoundPage* Page() const { return dynamic_cast<CSoundPage*>(panel.GetCurrentPage()); }
};
} // namespace

TEST(CSoundPage, ShowsWhatTheSoundPlays)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    EXPECT_TRUE(f.Page()->GetMediaText()->text().contains(QStringLiteral("11025 Hz")));
}

// Each button tells what it does; "+" offers to change the link of a linked sound and otherwise to add
// the sound to the library.
TEST(CSoundPage, TheButtonsTellWhatTheyDo)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    const struct
    {
        int nId;
        const char* pszTip;
    } buttons[] = {{IDC_MEDIA_DETAILS, "Edit the properties or details of this content"},
                   {IDC_MEDIA_IMPORT, "Import content from an external file"},
                   {IDC_MEDIA_RELOAD, "Reload the content from the external file"},
                   {IDC_MEDIA_ADD_TO_LIBRARY, "Add the selection's fill to the library"}};
    for (const auto& b : buttons)
    {
        const QWidget* pButton = FindControl(f.Page(), b.nId);
        ASSERT_NE(pButton, nullptr) << b.pszTip;
        EXPECT_EQ(pButton->toolTip(), QString::fromUtf8(b.pszTip));
    }
    ASSERT_NE(AddMediaCopyToLibrary(*f.movie.pDoc, f.pSound->GetMediaHandle(), QStringLiteral("drum"), false),
              nullptr);
    f.pSound->SetMediaName(QStringLiteral("drum"));
    f.Page()->LoadFromObject();
    EXPECT_EQ(FindControl(f.Page(), IDC_MEDIA_ADD_TO_LIBRARY)->toolTip(),
              QStringLiteral("Modify the link between this object's fill and the library"));
}

TEST(CSoundPage, ImportingAFileIsOneStepAndABadFileLeavesNone)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    QTemporaryDir dir;
    const QString strWav = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(WriteWav(strWav, 22050, 2205));
    const int nSteps = f.movie.UndoCount();
    EXPECT_TRUE(f.Page()->ImportFile(strWav, false));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Import ") + strWav);
    EXPECT_EQ(f.pSound->GetMediaCore()->GetSampleRate(false), 22050);
    EXPECT_TRUE(f.Page()->GetMediaText()->text().startsWith(QStringLiteral("tone.wav")));
    // Reload reads the same file again.
    EXPECT_TRUE(f.Page()->ReloadFromFile());
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Reload ") + strWav);
    // A file that is no sound: no step, the sound as it was.
    const QString strBad = dir.filePath(QStringLiteral("bad.wav"));
    QFile bad(strBad);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a sound at all");
    bad.close();
    const int nAfter = f.movie.UndoCount();
    EXPECT_FALSE(f.Page()->ImportFile(strBad, false));
    EXPECT_EQ(f.movie.UndoCount(), nAfter);
    EXPECT_EQ(f.pSound->GetMediaCore()->GetSampleRate(false), 22050);
}

// "Import..." asks in the program's file prompt, which starts at the sound's own file; the folder the
// chosen file came from is where the next sound import starts.
TEST(CSoundPage, ImportAsksForTheFileAndRemembersItsFolder)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    QTemporaryDir first;
    QTemporaryDir second;
    const QString strOld = first.filePath(QStringLiteral("old.wav"));
    const QString strNew = second.filePath(QStringLiteral("new.wav"));
    ASSERT_TRUE(WriteWav(strOld, 11025, 1102));
    ASSERT_TRUE(WriteWav(strNew, 22050, 2205));
    ASSERT_TRUE(f.Page()->ImportFile(strOld, false));
    QString strTitle;
    QString strStartFolder;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pFiles = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                           if (!pFiles)
                           {
                               ADD_FAILURE() << "no file prompt";
                               return;
                           }
                           strTitle = pFiles->windowTitle();
                           strStartFolder = pFiles->directory().absolutePath();
                           pFiles->setDirectory(second.path());
                           // Typed in full: a selection made in the list is lost when the name box has
                           // the keys.
                           pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(strNew);
                           QMetaObject::invokeMethod(pFiles, "accept", Qt::DirectConnection);
                           if (pFiles->isVisible())
                           {
                               ADD_FAILURE() << "the prompt stayed open";
                               pFiles->reject();
                           }
                       });
    qobject_cast<QToolButton*>(FindControl(f.Page(), IDC_MEDIA_IMPORT))->click();
    EXPECT_EQ(strTitle, QStringLiteral("Importing Media"));
    EXPECT_EQ(QDir(strStartFolder), QDir(first.path()));
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Import ") + strNew);
    EXPECT_EQ(f.pSound->GetMediaCore()->GetSampleRate(false), 22050);
    EXPECT_EQ(QDir(GetFileDialogLocation(FILE_STATE_SOUND)), QDir(second.path()));
}

TEST(CSoundPage, ReloadWithoutASourceFileSaysSoAndChangesNothing)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    const int nSteps = f.movie.UndoCount();
    EXPECT_FALSE(f.Page()->ReloadFromFile());
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
}

TEST(CSoundPage, AddToLibraryCopiesTheSoundAndLinksItWhenAsked)
{
    const struct
    {
        const char* name;
        int nMode; // what the user chose: 0 link, 1 copy, -1 cancel
    } cases[] = {{"copy", 1}, {"link", 0}, {"cancel", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSoundPanel f;
        ASSERT_NE(f.Page(), nullptr);
        const CLibraryNameDlg::Runner old = CLibraryNameDlg::SetRunner(
            [&c](CLibraryNameDlg& dlg)
            {
                if (c.nMode < 0)
                {
                    return int(QDialog::Rejected);
                }
                dlg.SetName(QStringLiteral("drum"));
                dynamic_cast<CAddToLibraryDlg&>(dlg).SetMode(c.nMode);
                return int(QDialog::Accepted);
            });
        const MediaHandle hOwn = f.pSound->GetMediaHandle(); // kept alive while the sound links away
        const CMediaCore* pOwn = hOwn.Get();
        const int nSteps = f.movie.UndoCount();
        f.Page()->AddToLibrary();
        CLibraryNameDlg::SetRunner(old);

        const MediaHandle hItem = FindLibrarySound(f.movie.pDoc, QStringLiteral("drum"));
        if (c.nMode < 0)
        {
            EXPECT_EQ(f.movie.UndoCount(), nSteps);
            EXPECT_FALSE(hItem);
            continue;
        }
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Add fill drum to library"));
        // The library holds a copy of the sound's media, found as a library sound by its name.
        ASSERT_TRUE(hItem);
        EXPECT_NE(hItem.Get(), pOwn);
        EXPECT_TRUE(hItem->IsSameSettings(*pOwn));
        EXPECT_EQ(hItem->GetMediaObj(), pOwn->GetMediaObj());
        EXPECT_EQ(f.pSound->GetMediaName(), c.nMode == 0 ? QStringLiteral("drum") : QString());
        // The page's picker lists it among the library sounds.
        const auto& aItems = f.Page()->GetPicker()->GetItems();
        ASSERT_EQ(aItems.size(), 1u);
        EXPECT_NE(dynamic_cast<CMediaContentObj*>(aItems.front().pItem), nullptr);
    }
}

// "Details..." opens the media details on the sound's media; OK is one step named after the media.
TEST(CSoundPage, DetailsEditTheSoundsMedia)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    auto* pDetails = qobject_cast<QToolButton*>(FindControl(f.Page(), IDC_MEDIA_DETAILS));
    ASSERT_NE(pDetails, nullptr);
    EXPECT_TRUE(pDetails->isEnabled());
    f.pSound->GetMediaCore()->SetCompression(CMediaCore::COMPRESSION_PCM);
    const int nSteps = f.movie.UndoCount();
    QTimer::singleShot(0,
                       []
                       {
                           auto* pDlg = qobject_cast<CInsertVideoDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           EXPECT_EQ(pDlg->GetMode(), CInsertVideoDlg::MODE_DETAILS);
                           auto* pCompression = qobject_cast<QComboBox*>(
                               FindControl(pDlg, CImportVideoAudioPage::IDC_COMPRESSION));
                           ASSERT_NE(pCompression, nullptr);
                           pCompression->setCurrentIndex(CMediaCore::COMPRESSION_ADPCM);
                           pDlg->accept();
                       });
    pDetails->click();
    EXPECT_EQ(f.pSound->GetMediaCore()->m_nCompression, CMediaCore::COMPRESSION_ADPCM);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_TRUE(f.movie.UndoText().startsWith(QStringLiteral("Change properties of ")));
}

// The picker shows each library sound in its cell with the sound icon, not as an empty cell.
TEST(CSoundPage, ThePickerDrawsEachLibrarySoundsIcon)
{
    // The program's pictures stand in as one colour per picture: the sound icon red.
    CXFlat::SetIconLoader(
        [](int nId)
        {
            QPixmap pix(16, 16);
            pix.fill(nId == CMediaContentObj::kSoundStateIcon ? Qt::red : Qt::blue);
            return QIcon(pix);
        });
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    ASSERT_NE(AddMediaCopyToLibrary(*f.movie.pDoc, f.pSound->GetMediaHandle(), QStringLiteral("drum"), false),
              nullptr);
    CLibraryPicker* pPicker = f.Page()->GetPicker();
    const QImage shot = pPicker->viewport()->grab().toImage(); // paints, rebuilt for the new item
    CXFlat::SetIconLoader(nullptr);
    ASSERT_EQ(pPicker->GetItems().size(), 1u);
    const QRect rc = pPicker->GetItems().front().rc;
    ASSERT_EQ(rc.size(), QSize(16, 16));
    EXPECT_EQ(shot.pixelColor(rc.center()), QColor(Qt::red));
}

// A pick in the library grid: a sound of its own takes a copy of the picked sound, a linked one links
// to it; either is one undo step, whose undo gives the saved movie back.
TEST(CSoundPage, PickingALibrarySoundGivesItToTheSound)
{
    const struct
    {
        const char* name;
        bool bLinked;
    } cases[] = {{"own sound", false}, {"linked", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSoundPanel f;
        ASSERT_NE(f.Page(), nullptr);
        const auto pOther = std::make_unique<CAudioObj>();
        pOther->AttachMediaCore(NewPcmMedia(22050, 22050, 500));
        ASSERT_NE(
            AddMediaCopyToLibrary(*f.movie.pDoc, pOther->GetMediaHandle(), QStringLiteral("drum"), false),
            nullptr);
        ASSERT_NE(
            AddMediaCopyToLibrary(*f.movie.pDoc, f.pSound->GetMediaHandle(), QStringLiteral("click"), false),
            nullptr);
        if (c.bLinked)
        {
            f.pSound->SetMediaName(QStringLiteral("click"));
        }
        f.Page()->LoadFromObject();
        CLibraryPicker* pPicker = f.Page()->GetPicker();
        pPicker->viewport()->grab(); // lays the cells out
        CBrivoObj* pDrum = f.movie.pDoc->FindLibraryItem(QStringLiteral("drum"), nullptr);
        const auto it =
            std::find_if(pPicker->GetItems().begin(), pPicker->GetItems().end(),
                         [pDrum](const CLibraryPicker::SItem& item) { return item.pItem == pDrum; });
        ASSERT_NE(it, pPicker->GetItems().end());
        const std::vector<uint8_t> before = f.movie.SavedBytes();
        const int nSteps = f.movie.UndoCount();
        QTest::mouseClick(pPicker->viewport(), Qt::LeftButton, {}, it->rc.center());

        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        EXPECT_EQ(f.movie.UndoText(), c.bLinked ? QStringLiteral("Link beep fill to drum")
                                                : QStringLiteral("Change fill of beep to drum"));
        EXPECT_EQ(f.pSound->GetMediaName(), c.bLinked ? QStringLiteral("drum") : QString());
        ASSERT_NE(f.pSound->GetMediaCore(), nullptr);
        EXPECT_EQ(f.pSound->GetMediaCore()->GetSampleRate(false), 22050);
        EXPECT_TRUE(f.Page()->GetMediaText()->text().contains(QStringLiteral("22050 Hz")));
        f.movie.app.Undo();
        const CAudioObj* pRestored = FindSound(f.movie.app.GetDocObj());
        ASSERT_NE(pRestored, nullptr);
        ASSERT_NE(pRestored->GetMediaCore(), nullptr);
        EXPECT_EQ(pRestored->GetMediaCore()->GetSampleRate(false), 11025);
        EXPECT_EQ(pRestored->GetMediaName(), c.bLinked ? QStringLiteral("click") : QString());
        EXPECT_EQ(f.movie.SavedBytes(), before);
    }
}

// With three sounds selected, a pick gives the page's sound the picked sound, and applying the page
// then links all three to it in one step.
TEST(CSoundPage, APickAppliedLinksEverySelectedSound)
{
    SSoundPanel f;
    auto* b = new CAudioObj;
    auto* c = new CAudioObj;
    for (CAudioObj* p : {b, c})
    {
        f.movie.pScene->AddChildTail(p);
        p->AttachMediaCore(NewPcmMedia(11025, 11025, 0));
    }
    b->SetNameRaw(QStringLiteral("b"));
    c->SetNameRaw(QStringLiteral("c"));
    const auto pOther = std::make_unique<CAudioObj>();
    pOther->AttachMediaCore(NewPcmMedia(22050, 22050, 500));
    ASSERT_NE(AddMediaCopyToLibrary(*f.movie.pDoc, pOther->GetMediaHandle(), QStringLiteral("drum"), false),
              nullptr);
    f.movie.Select({f.pSound, b, c});
    ASSERT_NE(f.Page(), nullptr);
    CLibraryPicker* pPicker = f.Page()->GetPicker();
    pPicker->viewport()->grab(); // lays the cells out
    ASSERT_EQ(pPicker->GetItems().size(), 1u);
    QTest::mouseClick(pPicker->viewport(), Qt::LeftButton, {}, pPicker->GetItems().front().rc.center());
    EXPECT_EQ(pPicker->GetSelectedItem(), pPicker->GetItems().front().pItem);
    EXPECT_EQ(FindControl(f.Page(), IDC_MEDIA_ADD_TO_LIBRARY)->toolTip(),
              QStringLiteral("Modify the link between this object's fill and the library"));
    const int nSteps = f.movie.UndoCount();
    f.Page()->ApplyAndRefresh();
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    for (CAudioObj* p : {f.pSound, b, c})
    {
        SCOPED_TRACE(p->GetName().toStdString());
        EXPECT_EQ(p->GetMediaName(), QStringLiteral("drum"));
        ASSERT_NE(p->GetMediaCore(), nullptr);
        EXPECT_EQ(p->GetMediaCore()->GetSampleRate(false), 22050);
    }
}

// The picker's context menu on the picked sound: "&Link to Fill" (not for a linked sound), the
// library's own duplicate and delete, and the picked sound's details.
TEST(CSoundPage, ThePickersMenuLinksDuplicatesDeletesAndShowsTheDetails)
{
    SSoundPanel f;
    ASSERT_NE(f.Page(), nullptr);
    ASSERT_NE(AddMediaCopyToLibrary(*f.movie.pDoc, f.pSound->GetMediaHandle(), QStringLiteral("drum"), false),
              nullptr);
    f.Page()->LoadFromObject();
    CLibraryPicker* pPicker = f.Page()->GetPicker();
    const auto pick = [&](const QString& strName)
    { return bztest::PickByName(*pPicker, f.movie.pDoc, strName); };
    const auto entries = [&] { return bztest::PickerMenuEntries(*f.Page()); };
    const QStringList aAll{QStringLiteral("33509 &Link to Fill 1"),
                           QStringLiteral("33510 D&uplicate Fill... 1"),
                           QStringLiteral("33511 &Delete Fill... 1"), QStringLiteral("33512 Details... 1")};
    ASSERT_TRUE(pick(QStringLiteral("drum")));
    EXPECT_EQ(entries(), aAll);

    // A right click on the sound's cell shows the menu there.
    EXPECT_EQ(bztest::RightClickMenu(*pPicker, pPicker->GetSelectedItem()), aAll);

    // Details: the media details of the picked sound; cancelled, nothing changes.
    int nSteps = f.movie.UndoCount();
    bool bShown = false;
    QTimer::singleShot(0,
                       [&bShown]
                       {
                           if (auto* pDlg = qobject_cast<CInsertVideoDlg*>(QApplication::activeModalWidget()))
                           {
                               bShown = pDlg->GetMode() == CInsertVideoDlg::MODE_DETAILS;
                               pDlg->reject();
                           }
                       });
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_DETAILS));
    EXPECT_TRUE(bShown);
    EXPECT_EQ(f.movie.UndoCount(), nSteps);

    // Duplicate: a copy under the name asked for, one step.
    const CLibraryNameDlg::Runner old = CLibraryNameDlg::SetRunner(
        [](CLibraryNameDlg& dlg)
        {
            EXPECT_EQ(dlg.GetName(), QStringLiteral("drum_Copy"));
            return int(QDialog::Accepted);
        });
    ASSERT_TRUE(pick(QStringLiteral("drum")));
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_DUPLICATE_FILL));
    CLibraryNameDlg::SetRunner(old);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Add drum_Copy to library"));
    EXPECT_TRUE(FindLibrarySound(f.movie.pDoc, QStringLiteral("drum_Copy")));
    EXPECT_EQ(pPicker->GetItems().size(), 2u);

    // Link to Fill links the sound; a linked sound is offered no link.
    ASSERT_TRUE(pick(QStringLiteral("drum")));
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_LINK_TO_FILL));
    EXPECT_EQ(f.pSound->GetMediaName(), QStringLiteral("drum"));
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Link beep fill to drum"));
    EXPECT_TRUE(entries().front().endsWith(QStringLiteral(" 0")));
    EXPECT_FALSE(f.Page()->RunPickerCommand(ID_PICKER_LINK_TO_FILL));

    // Delete takes the picked copy out of the library and the grid, one step.
    nSteps = f.movie.UndoCount();
    ASSERT_TRUE(pick(QStringLiteral("drum_Copy")));
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_DELETE_FILL));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_FALSE(FindLibrarySound(f.movie.pDoc, QStringLiteral("drum_Copy")));
    ASSERT_EQ(pPicker->GetItems().size(), 1u);
    EXPECT_EQ(f.pSound->GetMediaName(), QStringLiteral("drum"));

    // Nothing picked: no command runs.
    pPicker->SetSelection(nullptr, false);
    EXPECT_FALSE(f.Page()->RunPickerCommand(ID_PICKER_DELETE_FILL));
}
