// The Import Video dialog: its formats, pages and checks in its three modes, and the media details of
// library media.
#include "panels/dialogs/ui/InsertVideoDlg.h"

#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "MediaCharacters.h"
#include "ProfileScope.h"
#include "RecordingShell.h"
#include "TestSupport.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "document/import/MediaInsert.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/LastUsedFolders.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/Mp3Formats.h"
#include "media/flv/FlvTag.h"
#include "model/MediaCore.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/ImportVideoAudioPage.h"
#include "panels/library/ui/AssetsPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

using dialogtest::Copy;
using dialogtest::ESource;
using dialogtest::NewMedia;
using dialogtest::SOUND_ONLY;
using dialogtest::VIDEO_AND_SOUND;
using dialogtest::VIDEO_ONLY;

namespace
{
bool IsItemEnabled(QComboBox* pCombo, int nIndex)
{
    auto* pModel = qobject_cast<QStandardItemModel*>(pCombo->model());
    return pModel && pModel->item(nIndex)->isEnabled();
}

QStringList PageTitles(const CInsertVideoDlg& dlg)
{
    QStringList a;
    for (int i = 0; i < dlg.GetSheet()->count(); ++i)
    {
        a << dlg.GetSheet()->tabText(i);
    }
    return a;
}

template <class T>
T* Control(QWidget& w, int nId)
{
    return qobject_cast<T*>(FindControl(&w, nId));
}

// Sets an environment variable for one scope.
struct SEnvironmentScope
{
    SEnvironmentScope(const char* pszName, const QString& strValue)
        : m_pszName(pszName)
        , m_bHad(qEnvironmentVariableIsSet(pszName))
        , m_old(qgetenv(pszName))
    {
        qputenv(pszName, QFile::encodeName(strValue));
    }
    ~SEnvironmentScope()
    {
        if (m_bHad)
        {
            qputenv(m_pszName, m_old);
        }
        else
        {
            qunsetenv(m_pszName);
        }
    }
    const char* m_pszName;
    bool m_bHad;
    QByteArray m_old;
};

struct SDialogTest : ::testing::Test
{
    CProfileScope profile;
    bztest::CRecordingMessageService messages;
};
} // namespace

// A sound alone offers only "Audio only", which keeps its sound: the Audio page (and the linkage page) are
// all the sheet shows, and the characters get streams 1.
TEST_F(SDialogTest, ASoundSourceIsAudioOnly)
{
    const MediaHandle h = NewMedia(SOUND_ONLY);
    CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_DETAILS, false);
    dlg.AddMediaCharacter(h, Copy(h));
    ASSERT_TRUE(dlg.Prepare());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Media Details"));
    EXPECT_EQ(dlg.GetVideoFormat(), CInsertVideoDlg::FORMAT_AUDIO);
    EXPECT_EQ(PageTitles(dlg), QStringList({QStringLiteral("Audio"), QStringLiteral("Linkage")}));
    auto* pFormat = Control<QComboBox>(dlg, CInsertVideoDlg::IDC_FORMAT);
    EXPECT_FALSE(pFormat->isEnabled());
    EXPECT_FALSE(IsItemEnabled(pFormat, CInsertVideoDlg::FORMAT_H263));
    EXPECT_TRUE(IsItemEnabled(pFormat, CInsertVideoDlg::FORMAT_AUDIO));
    EXPECT_TRUE(Control<QCheckBox>(dlg, CInsertVideoDlg::IDC_IMPORT_AUDIO)->isHidden());
    EXPECT_FALSE(Control<QWidget>(dlg, CInsertVideoDlg::IDC_SOURCE)->isHidden());
    EXPECT_TRUE(Control<QWidget>(dlg, CInsertVideoDlg::IDC_EXTERNAL)->isHidden());
    dlg.GetWorkingCharacter(0)->m_nStreams = 3;
    dlg.SaveToCharacters();
    EXPECT_EQ(dlg.GetWorkingCharacter(0)->m_nStreams, 1);
    EXPECT_EQ(h->m_nStreams, 3); // the caller's character is the caller's to change
}

// Mode 0 with "Embedded Video" has no FLV page; "External FLV" adds it after the Audio page, and a video
// without sound hides "Import audio" and gets streams 2.
TEST_F(SDialogTest, ImportPagesFollowTheChoices)
{
    struct SCase
    {
        ESource nKind;
        const char* pszEmbedded;
        const char* pszExternal;
        int nStreams;
    } const kCases[] = {
        {VIDEO_AND_SOUND, "Video|Audio|Linkage", "Video|Audio|FLV Export|Linkage", 3},
        {VIDEO_ONLY, "Video|Linkage", "Video|FLV Export|Linkage", 2},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszEmbedded);
        const MediaHandle h = NewMedia(c.nKind);
        CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_IMPORT, false);
        dlg.AddMediaCharacter(h, Copy(h));
        ASSERT_TRUE(dlg.Prepare());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Import Video"));
        EXPECT_EQ(dlg.GetVideoSize(), QSize(64, 48));
        EXPECT_EQ(Control<QCheckBox>(dlg, CInsertVideoDlg::IDC_IMPORT_AUDIO)->isHidden(),
                  c.nKind == VIDEO_ONLY);
        Control<QRadioButton>(dlg, CInsertVideoDlg::IDC_EMBEDDED)->click();
        EXPECT_EQ(PageTitles(dlg).join(u'|'), QLatin1String(c.pszEmbedded));
        Control<QRadioButton>(dlg, CInsertVideoDlg::IDC_EXTERNAL)->click();
        EXPECT_EQ(PageTitles(dlg).join(u'|'), QLatin1String(c.pszExternal));
        // The output defaults to the source's name in the working folder.
        EXPECT_EQ(dlg.GetFlvFileName(),
                  GetLastUsedFolder(FILE_KIND_WORKING, true) + QStringLiteral("clip.flv"));
        dlg.SaveToCharacters();
        EXPECT_EQ(dlg.GetWorkingCharacter(0)->m_nStreams, c.nStreams);
    }
}

// "Flash 8 Video" needs a codec this system lacks: the dialog asks about its web page and returns to
// "DU Dariv" whatever the answer; "Audio only" turns the sound on and keeps it on.
TEST_F(SDialogTest, FormatChoices)
{
    const MediaHandle h = NewMedia(VIDEO_AND_SOUND);
    CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_CONVERT, false);
    dlg.AddMediaCharacter(h, Copy(h));
    ASSERT_TRUE(dlg.Prepare());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Convert Video to FLV"));
    EXPECT_EQ(dlg.GetLinkagePage(), nullptr);
    auto* pFormat = Control<QComboBox>(dlg, CInsertVideoDlg::IDC_FORMAT);
    auto* pAudio = Control<QCheckBox>(dlg, CInsertVideoDlg::IDC_IMPORT_AUDIO);
    messages.m_nAnswer = IDNO;
    pFormat->setCurrentIndex(CInsertVideoDlg::FORMAT_VP6);
    Q_EMIT pFormat->activated(CInsertVideoDlg::FORMAT_VP6);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].startsWith(QStringLiteral("Flash 8 codec is required")));
    EXPECT_EQ(dlg.GetVideoFormat(), CInsertVideoDlg::FORMAT_H263);
    EXPECT_EQ(pFormat->currentIndex(), CInsertVideoDlg::FORMAT_H263);
    // Yes opens the page on the desktop, which says when it cannot.
    bztest::CRecordingShell shell;
    messages.m_nAnswer = IDYES;
    for (int nAnswer : {kShellSuccess, kShellNoAssociation})
    {
        SCOPED_TRACE(nAnswer);
        shell.m_nResult = nAnswer;
        shell.m_aOpened.clear();
        messages.m_aMessages.clear();
        pFormat->setCurrentIndex(CInsertVideoDlg::FORMAT_VP6);
        Q_EMIT pFormat->activated(CInsertVideoDlg::FORMAT_VP6);
        EXPECT_EQ(shell.m_aOpened,
                  QStringList{QStringLiteral("https://www.ffmpeg.org/general.html#Video-Codecs")});
        ASSERT_EQ(messages.m_aMessages.size(), nAnswer == kShellSuccess ? 1u : 2u);
        if (nAnswer != kShellSuccess)
        {
            EXPECT_TRUE(messages.m_aMessages[1].startsWith(QStringLiteral("Unable to open")));
        }
        EXPECT_EQ(dlg.GetVideoFormat(), CInsertVideoDlg::FORMAT_H263);
    }
    messages.m_nAnswer = IDNO;

    pAudio->click(); // sound off
    EXPECT_FALSE(dlg.IsImportAudio());
    EXPECT_EQ(PageTitles(dlg), QStringList({QStringLiteral("Video"), QStringLiteral("FLV Export")}));
    pFormat->setCurrentIndex(CInsertVideoDlg::FORMAT_AUDIO);
    Q_EMIT pFormat->activated(CInsertVideoDlg::FORMAT_AUDIO);
    EXPECT_TRUE(dlg.IsImportAudio());
    EXPECT_EQ(PageTitles(dlg), QStringList({QStringLiteral("Audio"), QStringLiteral("FLV Export")}));
    pAudio->setChecked(false);
    Q_EMIT pAudio->clicked(false);
    EXPECT_TRUE(dlg.IsImportAudio());
    pFormat->setCurrentIndex(CInsertVideoDlg::FORMAT_SCREEN);
    Q_EMIT pFormat->activated(CInsertVideoDlg::FORMAT_SCREEN);
    dlg.SaveToCharacters();
    EXPECT_EQ(dlg.GetWorkingCharacter(0)->m_nVideoCodec, 3);
}

// A picture of no size cannot be imported; a typed source that cannot be opened is refused and the
// previous one kept; a path differing only in letter case is no change.
TEST_F(SDialogTest, UnusableSourcesAreRefused)
{
    {
        const MediaHandle h = NewMedia(SOUND_ONLY);
        h->GetMediaObj()->m_aVideoTags.push_back(new CFLVTag(4));
        CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_IMPORT, false);
        dlg.AddMediaCharacter(h, Copy(h));
        EXPECT_FALSE(dlg.Prepare());
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        ASSERT_FALSE(messages.m_aMessages.empty());
        EXPECT_EQ(messages.m_aMessages.back(),
                  QStringLiteral("Unable to import video due to zero video dimension!"));
    }
    messages.m_aMessages.clear();
    const MediaHandle h = NewMedia(SOUND_ONLY, QStringLiteral("/tmp/Beep.wav"));
    CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_DETAILS, false);
    dlg.AddMediaCharacter(h, Copy(h));
    ASSERT_TRUE(dlg.Prepare());
    auto* pSource = Control<QLineEdit>(dlg, CInsertVideoDlg::IDC_SOURCE);
    EXPECT_EQ(pSource->text(), QStringLiteral("/tmp/Beep.wav"));
    pSource->setText(QStringLiteral("/tmp/BEEP.WAV"));
    Q_EMIT pSource->editingFinished();
    EXPECT_TRUE(messages.m_aMessages.empty());
    pSource->setText(QStringLiteral("/no/such/file.wav"));
    Q_EMIT pSource->editingFinished();
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], QStringLiteral("Unable to open video file '/no/such/file.wav'"));
    EXPECT_EQ(pSource->text(), QStringLiteral("/tmp/Beep.wav"));
    EXPECT_EQ(dlg.GetSource()->GetFilePath(), QStringLiteral("/tmp/Beep.wav"));
}

// Convert: a missing output folder is created when the user agrees; a refusal keeps the dialog open; an
// existing output file is checked without being emptied.
// A single FLV source: media details work on a temporary copy of the FLV data the movie holds, renewed
// with the source and deleted with the dialog however it ends; an import plays the source's own file and
// leaves it alone.
TEST_F(SDialogTest, MediaDetailsOfAnFlvSourceWorkOnATemporaryCopy)
{
    QTemporaryDir dir;
    auto writeFlv = [&dir](const QString& strName, int nFrames)
    {
        std::vector<int16_t> aSamples(static_cast<size_t>(nFrames));
        for (size_t i = 0; i < aSamples.size(); ++i)
        {
            aSamples[i] = int16_t(i * 37);
        }
        CMediaObj sound;
        sound.SetPcmData(aSamples.data(), nFrames, 11025, 1);
        const QString strPath = dir.filePath(strName);
        EXPECT_TRUE(QFile::rename(sound.WriteTempCopy(), strPath));
        return strPath;
    };
    auto sameTags = [](const CMediaObj& a, const CMediaObj& b)
    {
        return a.m_aAudioTags.size() == b.m_aAudioTags.size() &&
               std::equal(a.m_aAudioTags.begin(), a.m_aAudioTags.end(), b.m_aAudioTags.begin(),
                          [](const CFLVTag* p, const CFLVTag* q)
                          {
                              const size_t n = p->m_data.GetSize();
                              return p->m_nFlags == q->m_nFlags && n == q->m_data.GetSize() &&
                                     std::equal(p->m_data.GetData(), p->m_data.GetData() + n,
                                                q->m_data.GetData());
                          });
    };
    const QString strFirst = writeFlv("first.flv", 11025), strSecond = writeFlv("second.flv", 5000);
    struct
    {
        int nMode;
        bool bAccept;
    } const aCases[] = {{CInsertVideoDlg::MODE_IMPORT, true},
                        {CInsertVideoDlg::MODE_IMPORT, false},
                        {CInsertVideoDlg::MODE_DETAILS, true},
                        {CInsertVideoDlg::MODE_DETAILS, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nMode * 2 + int(c.bAccept));
        const bool bDetails = c.nMode == CInsertVideoDlg::MODE_DETAILS;
        QStringList aCopies;
        {
            const MediaHandle h(new CMediaCore);
            ASSERT_EQ(0u, OpenMediaFile(*h.Get(), strFirst));
            CInsertVideoDlg dlg(nullptr, c.nMode, false);
            dlg.AddMediaCharacter(h, Copy(h));
            ASSERT_TRUE(dlg.Prepare());
            if (!bDetails)
            {
                EXPECT_EQ(dlg.GetFlvPath(), strFirst);
            }
            else
            {
                aCopies << dlg.GetFlvPath();
                EXPECT_NE(aCopies.back(), strFirst);
                const SMediaImport copy = ImportFlvFile(aCopies.back());
                ASSERT_TRUE(copy) << "the copy is an FLV file";
                EXPECT_TRUE(sameTags(*copy.pMedia, *h->GetMediaObj()));
                ASSERT_TRUE(dlg.OpenSource(strSecond, true));
                const QString strRenewed = dlg.GetFlvPath();
                // The earlier copy goes first, so the new one may take its name.
                EXPECT_TRUE(strRenewed == aCopies.back() || !QFile::exists(aCopies.back()));
                aCopies << strRenewed;
                EXPECT_TRUE(QFile::exists(strRenewed));
                EXPECT_TRUE(sameTags(*ImportFlvFile(aCopies.back()).pMedia, *dlg.GetSource()));
            }
            c.bAccept ? dlg.accept() : dlg.reject();
        }
        EXPECT_TRUE(QFile::exists(strFirst) && QFile::exists(strSecond)) << "the sources stay";
        for (const QString& str : aCopies)
        {
            EXPECT_FALSE(QFile::exists(str)) << str.toStdString();
        }
    }
}

TEST_F(SDialogTest, ConvertChecksTheOutputFolderAndFile)
{
    QTemporaryDir dir;
    const MediaHandle h = NewMedia(VIDEO_ONLY, dir.filePath(QStringLiteral("movie.avi")));
    CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_CONVERT, false);
    dlg.AddMediaCharacter(h, Copy(h));
    ASSERT_TRUE(dlg.Prepare());
    auto* pName = Control<QLineEdit>(dlg, CImportVideoFLVPage::IDC_FILENAME);
    ASSERT_NE(pName, nullptr);
    const QString strOut = dir.filePath(QStringLiteral("out/sub/movie.avi"));
    pName->setText(strOut);
    EXPECT_EQ(dlg.GetFlvFileName(), strOut + QStringLiteral(".flv"));
    messages.m_nAnswer = IDNO;
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out/sub"))).exists());
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].startsWith(QStringLiteral("Directory ")));
    EXPECT_EQ(messages.m_aTitles, std::vector<QString>{QStringLiteral("Error")});
    messages.m_nAnswer = IDYES;
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out/sub"))).exists());
    EXPECT_FALSE(QFile::exists(strOut + QStringLiteral(".flv"))); // the test file is gone again

    QFile existing(dir.filePath(QStringLiteral("kept.flv")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("FLV", 3);
    existing.close();
    // A file that is there already is replaced only when the designer says so; either way it is not
    // touched by the check.
    pName->setText(existing.fileName());
    for (const int nAnswer : {IDNO, IDYES})
    {
        SCOPED_TRACE(nAnswer);
        messages.m_aMessages.clear();
        messages.m_aTitles.clear();
        messages.m_nAnswer = nAnswer;
        dlg.setResult(QDialog::Rejected);
        dlg.accept();
        EXPECT_EQ(dlg.result(), nAnswer == IDYES ? QDialog::Accepted : QDialog::Rejected);
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_EQ(messages.m_aMessages[0],
                  QStringLiteral("%1 already exists\nDo you want to replace it?").arg(existing.fileName()));
        EXPECT_EQ(messages.m_aTitles, std::vector<QString>{QStringLiteral("Save As")});
        EXPECT_EQ(QFileInfo(existing.fileName()).size(), 3);
    }
    messages.m_nAnswer = IDYES;

    // A name that cannot be written keeps the dialog open with an error.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.flv")));
    pName->setText(dir.filePath(QStringLiteral("taken.flv")));
    messages.m_aMessages.clear();
    messages.m_aTitles.clear();
    dlg.setResult(QDialog::Rejected);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0],
              QStringLiteral("Cannot write to file '%1'").arg(dir.filePath(QStringLiteral("taken.flv"))));
    EXPECT_EQ(messages.m_aTitles, std::vector<QString>{QStringLiteral("Error")});
}

// A conversion starts in the folder of the last FLV file written: a folder that is gone is offered for
// creation, and a refusal (or a failure to make it) starts in the documents folder. OK remembers the
// folder of the file chosen.
TEST_F(SDialogTest, ConvertStartsInTheLastFlvFolder)
{
    QTemporaryDir dir;
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';
    struct SCase
    {
        const char* pszRemembered; // under the temporary folder
        int nAnswer;
        const char* pszFolder; // null: the documents folder
        bool bAsked;
    } const kCases[] = {
        {"kept", IDYES, "kept", false},
        {"gone", IDYES, "gone", true},
        {"refused", IDNO, nullptr, true},
        {"no/parent", IDYES, nullptr, true},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kept")));
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszRemembered);
        const QString strRemembered = dir.filePath(QLatin1String(c.pszRemembered));
        SetLastUsedFolder(FILE_KIND_FLV, strRemembered + u'/');
        messages.m_aMessages.clear();
        messages.m_nAnswer = c.nAnswer;
        const MediaHandle h = NewMedia(VIDEO_ONLY, QStringLiteral("/tmp/movie.avi"));
        CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_CONVERT, false);
        dlg.AddMediaCharacter(h, Copy(h));
        ASSERT_TRUE(dlg.Prepare());
        const QString strFolder = c.pszFolder ? strRemembered + u'/' : strDocuments;
        EXPECT_EQ(dlg.GetFlvFileName(), strFolder + QStringLiteral("movie.flv"));
        ASSERT_EQ(messages.m_aMessages.empty(), !c.bAsked);
        if (c.bAsked)
        {
            EXPECT_EQ(messages.m_aMessages[0],
                      QStringLiteral("Directory %1 does not exist.  Create it?").arg(strRemembered));
        }
    }
    const MediaHandle h = NewMedia(VIDEO_ONLY, QStringLiteral("/tmp/movie.avi"));
    CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_CONVERT, false);
    dlg.AddMediaCharacter(h, Copy(h));
    ASSERT_TRUE(dlg.Prepare());
    Control<QLineEdit>(dlg, CImportVideoFLVPage::IDC_FILENAME)
        ->setText(dir.filePath(QStringLiteral("kept/out.flv")));
    dlg.accept();
    EXPECT_EQ(GetLastUsedFolder(FILE_KIND_FLV, false), dir.filePath(QStringLiteral("kept/")));
}

// On an account without a documents folder, where a conversion starts when no other folder was written to,
// the dialog opens without a question: Convert asks to make the folder, and keeps the dialog open when
// that is refused.
TEST_F(SDialogTest, AMissingDocumentsFolderIsAskedAboutOnlyOnConvert)
{
    QTemporaryDir home;
    const SEnvironmentScope homeScope("HOME", home.path());
    const SEnvironmentScope configScope("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(strDocuments.startsWith(home.path()));
    ASSERT_FALSE(QFileInfo::exists(strDocuments));
    for (const bool bRemembered : {false, true})
    {
        SCOPED_TRACE(bRemembered);
        if (bRemembered)
        {
            SetLastUsedFolder(FILE_KIND_FLV, strDocuments + u'/');
        }
        messages.m_aMessages.clear();
        messages.m_aTitles.clear();
        const MediaHandle h = NewMedia(VIDEO_ONLY, QStringLiteral("/tmp/movie.avi"));
        CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_CONVERT, false);
        dlg.AddMediaCharacter(h, Copy(h));
        ASSERT_TRUE(dlg.Prepare());
        EXPECT_TRUE(messages.m_aMessages.empty());
        EXPECT_EQ(dlg.GetFlvFileName(), strDocuments + QStringLiteral("/movie.flv"));
        for (const int nAnswer : {IDNO, IDYES})
        {
            messages.m_aMessages.clear();
            messages.m_aTitles.clear();
            messages.m_nAnswer = nAnswer;
            dlg.setResult(QDialog::Rejected);
            dlg.accept();
            ASSERT_EQ(messages.m_aMessages.size(), 1u);
            EXPECT_EQ(messages.m_aMessages[0],
                      QStringLiteral("Directory %1 does not exist.  Create it?").arg(strDocuments));
            EXPECT_EQ(messages.m_aTitles, std::vector<QString>{QStringLiteral("Error")});
            EXPECT_EQ(dlg.result(), nAnswer == IDYES ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_EQ(QFileInfo(strDocuments).isDir(), nAnswer == IDYES);
        }
        ASSERT_TRUE(QDir(strDocuments).removeRecursively());
    }
}

// The file name of the FLV page: the source's name where none is given, ".flv" added to another extension.
TEST(CImportVideoFLVPage, NormalizesTheFileName)
{
    const QString strSource = QStringLiteral("/media/Holiday.avi");
    const struct
    {
        const char* pszTyped;
        const char* pszResult;
    } kRows[] = {
        {"", "Holiday.flv"},        {"  out.flv ", "out.flv"},           {"out.FLV", "out.FLV"},
        {"out.avi", "out.avi.flv"}, {"/videos/", "/videos/Holiday.flv"}, {"noext", "noext"},
    };
    for (const auto& r : kRows)
    {
        EXPECT_EQ(CImportVideoFLVPage::NormalizeFileName(QLatin1String(r.pszTyped), strSource),
                  QLatin1String(r.pszResult))
            << r.pszTyped;
    }
}

// The media details of a library sound: OK gives the character its edited settings as one step, which
// Undo takes back; Cancel leaves it.
TEST_F(SDialogTest, MediaDetailsChangeTheCharacterInOneStep)
{
    SPanelMovie movie;
    const MediaHandle h = NewMedia(SOUND_ONLY);
    h->SetCompression(CMediaCore::COMPRESSION_PCM);
    const int nSteps = movie.UndoCount();
    auto run = [&](bool bOk)
    {
        QTimer::singleShot(0,
                           [bOk]
                           {
                               auto* pDlg = qobject_cast<CInsertVideoDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               auto* pCompression =
                                   Control<QComboBox>(*pDlg, CImportVideoAudioPage::IDC_COMPRESSION);
                               ASSERT_NE(pCompression, nullptr);
                               pCompression->setCurrentIndex(CMediaCore::COMPRESSION_ADPCM);
                               Q_EMIT pCompression->activated(CMediaCore::COMPRESSION_ADPCM);
                               if (bOk)
                               {
                                   pDlg->accept();
                               }
                               else
                               {
                                   pDlg->reject();
                               }
                           });
        return EditMediaProperties({h}, movie.pDoc, nullptr);
    };
    EXPECT_FALSE(run(false));
    EXPECT_EQ(h->m_nCompression, CMediaCore::COMPRESSION_PCM);
    EXPECT_EQ(movie.UndoCount(), nSteps);
    EXPECT_TRUE(run(true));
    EXPECT_EQ(h->m_nCompression, CMediaCore::COMPRESSION_ADPCM);
    EXPECT_EQ(movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(movie.UndoText(), QStringLiteral("Modified media properties"));
}

// An MP3 sound whose rate and channels change takes an MP3 bit rate of its new rate and channels from the
// page's list, so that the saved movie no longer asks about unsupported audio settings when it is loaded.
TEST_F(SDialogTest, MediaDetailsFitTheMp3BitrateToTheNewRateAndChannels)
{
    mp3formats::ClearMp3Formats();
    mp3formats::AddDriver("LAME MP3", {{nullptr, 0, 16000, 44100, 2, 3},
                                       {nullptr, 1, 4000, 22050, 1, 3},
                                       {nullptr, 2, 8000, 22050, 1, 3},
                                       {nullptr, 3, 2000, 22050, 1, 3}});
    SPanelMovie movie;
    const MediaHandle h = NewMedia(SOUND_ONLY);
    h->SetCompression(CMediaCore::COMPRESSION_MP3);
    h->SetSampleIndex(3);
    h->SetMono(false);
    h->SetMP3Format(0);
    QStringList aListed;
    bool bListShown = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pDlg = qobject_cast<CInsertVideoDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           auto choose = [&](int nId, int nIndex)
                           {
                               auto* p = Control<QComboBox>(*pDlg, nId);
                               ASSERT_NE(p, nullptr);
                               p->setCurrentIndex(nIndex);
                               Q_EMIT p->activated(nIndex);
                           };
                           auto* pBitrate = Control<QComboBox>(*pDlg, CImportVideoAudioPage::IDC_BITRATE);
                           ASSERT_NE(pBitrate, nullptr);
                           EXPECT_EQ(pBitrate->currentText(), QStringLiteral("128Kbps CBR (LAME MP3)"));
                           choose(CImportVideoAudioPage::IDC_CHANNELS, 0);
                           choose(CImportVideoAudioPage::IDC_RATE, 2);
                           bListShown = pBitrate->isVisibleTo(pDlg);
                           for (int i = 0; i < pBitrate->count(); ++i)
                           {
                               aListed << pBitrate->itemText(i);
                           }
                           EXPECT_EQ(pBitrate->currentText(), QStringLiteral("32Kbps CBR (LAME MP3)"));
                           choose(CImportVideoAudioPage::IDC_BITRATE, 2);
                           pDlg->accept();
                       });
    EXPECT_TRUE(EditMediaProperties({h}, movie.pDoc, nullptr));
    EXPECT_TRUE(bListShown);
    EXPECT_EQ(aListed,
              QStringList({QStringLiteral("16Kbps CBR (LAME MP3)"), QStringLiteral("32Kbps CBR (LAME MP3)"),
                           QStringLiteral("64Kbps CBR (LAME MP3)")}));
    EXPECT_EQ(h->m_nMP3Format, 2) << "64 kbit/s mono at 22 kHz";
    EXPECT_EQ(h->GetSampleRate(true), 22050);
    EXPECT_EQ(h->GetChannels(true), 1);
    // Read back, the sound is not one to ask about.
    CMediaCore::CodecReview().clear();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        h->Serialize(ar);
    }
    CMemFile read(file.GetBytes());
    CArchive ar(&read, CArchive::load);
    CMediaCore loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.m_nMP3Format, 2);
    EXPECT_TRUE(CMediaCore::CodecReview().empty());
    mp3formats::ClearMp3Formats();
}

namespace
{
// A components folder in effect for the test: component files at its root and in three sub-folders.
class CComponentsFolder
{
public:
    CComponentsFolder()
    {
        QDir dir(m_dir.path());
        for (const char* psz : {"Video Playback Control Sets", "Video Players", "Buttons"})
        {
            dir.mkdir(QLatin1String(psz));
        }
        for (const char* psz : {"Loose.bzm", "Video Playback Control Sets/Bar.bzm",
                                "Video Players/Screen.bzm", "Buttons/Round.bzm"})
        {
            QFile file(dir.filePath(QLatin1String(psz)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("component");
        }
        ComponentsLocation location;
        m_nOldMode = location.GetMode();
        m_strOldFolder = location.GetSpecifiedFolder();
        location.SetSpecifiedFolder(m_dir.path());
        location.SetMode(1);
        CComponentsFileTree::Reload();
    }
    ~CComponentsFolder()
    {
        ComponentsLocation location;
        location.SetSpecifiedFolder(m_strOldFolder);
        location.SetMode(m_nOldMode);
        CComponentsFileTree::Reload();
    }
    CComponentsFolder(const CComponentsFolder&) = delete;
    CComponentsFolder& operator=(const CComponentsFolder&) = delete;
    QString File(const char* psz) const { return QDir(m_dir.path()).filePath(QLatin1String(psz)); }

private:
    QTemporaryDir m_dir;
    int m_nOldMode = 0;
    QString m_strOldFolder;
};

QStringList TopLevelTexts(const QTreeWidget* pTree)
{
    QStringList a;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
    {
        a << pTree->topLevelItem(i)->text(0);
    }
    return a;
}
} // namespace

// On import the FLV page lists "None" and the control sets and players of the components folder: a
// component under "Video Playback Control Sets" is choice 1, one under "Video Players" choice 2, "None"
// and folders 0. The conversion has no such list.
TEST_F(SDialogTest, FlvPageOffersTheControlSetsAndPlayersOfTheComponentsFolder)
{
    CComponentsFolder folder;
    QTemporaryDir out;
    const MediaHandle h = NewMedia(VIDEO_AND_SOUND, out.filePath(QStringLiteral("clip.avi")));
    {
        CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_IMPORT, false);
        dlg.AddMediaCharacter(h, Copy(h));
        ASSERT_TRUE(dlg.Prepare());
        Control<QRadioButton>(dlg, CInsertVideoDlg::IDC_EXTERNAL)->click();
        ASSERT_TRUE(dlg.GetFlvPage());
        CComponentsTree* pTree = dlg.GetFlvPage()->GetControlsTree();
        ASSERT_TRUE(pTree);
        EXPECT_EQ(FindControl(&dlg, CImportVideoFLVPage::IDC_CONTROLS), pTree);
        EXPECT_EQ(TopLevelTexts(pTree),
                  QStringList({QStringLiteral("None"), QStringLiteral("Video Playback Control Sets"),
                               QStringLiteral("Video Players")}));
        EXPECT_EQ(dlg.GetControlsChoice(), 0);
        struct SCase
        {
            const char* pszFile; // null: the first folder
            int nChoice;
        } const kCases[] = {
            {"Video Playback Control Sets/Bar.bzm", 1}, {"Video Players/Screen.bzm", 2}, {nullptr, 0}};
        for (const SCase& c : kCases)
        {
            SCOPED_TRACE(c.pszFile ? c.pszFile : "folder");
            pTree->SelectOnly(c.pszFile ? pTree->FindFileItem(folder.File(c.pszFile))
                                        : pTree->topLevelItem(1));
            EXPECT_EQ(dlg.GetControlsChoice(), c.nChoice);
            EXPECT_EQ(dlg.GetChosenComponentFile(), c.pszFile ? folder.File(c.pszFile) : QString());
        }
        // Embedded: no FLV page, no player.
        pTree->SelectOnly(pTree->FindFileItem(folder.File("Video Players/Screen.bzm")));
        Control<QRadioButton>(dlg, CInsertVideoDlg::IDC_EMBEDDED)->click();
        EXPECT_EQ(dlg.GetControlsChoice(), 0);
    }
    {
        CInsertVideoDlg dlg(nullptr, CInsertVideoDlg::MODE_CONVERT, false);
        dlg.AddMediaCharacter(MediaHandle(), Copy(h));
        ASSERT_TRUE(dlg.Prepare());
        ASSERT_TRUE(dlg.GetFlvPage());
        EXPECT_FALSE(dlg.GetFlvPage()->GetControlsTree());
        EXPECT_FALSE(FindControl(&dlg, CImportVideoFLVPage::IDC_CONTROLS));
        EXPECT_EQ(dlg.GetControlsChoice(), 0);
    }
}

// The import's caller receives the chosen control set with the FLV file to write.
TEST_F(SDialogTest, ImportHandsTheChosenControlSetToTheInsert)
{
    CComponentsFolder folder;
    QTemporaryDir out;
    const MediaHandle h = NewMedia(VIDEO_AND_SOUND, out.filePath(QStringLiteral("clip.avi")));
    QTimer::singleShot(0,
                       [&folder]
                       {
                           auto* pDlg = qobject_cast<CInsertVideoDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           Control<QRadioButton>(*pDlg, CInsertVideoDlg::IDC_EXTERNAL)->click();
                           CComponentsTree* pTree = pDlg->GetFlvPage()->GetControlsTree();
                           pTree->SelectOnly(
                               pTree->FindFileItem(folder.File("Video Playback Control Sets/Bar.bzm")));
                           pDlg->accept();
                       });
    SVideoInsertChoice choice;
    ASSERT_TRUE(ChooseVideoImport(*h.Get(), false, choice, nullptr));
    EXPECT_FALSE(choice.bEmbedded);
    EXPECT_EQ(choice.strOutput, GetLastUsedFolder(FILE_KIND_WORKING, true) + QStringLiteral("clip.flv"));
    EXPECT_EQ(choice.nPlayerKind, 1);
    EXPECT_EQ(choice.strPlayerMovie, folder.File("Video Playback Control Sets/Bar.bzm"));
}
