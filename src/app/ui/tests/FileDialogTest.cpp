#include <functional>
#include <iterator>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/files/FilePath.h"
#include "app/ui/FilePrompts.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// A fresh settings file and a scratch folder of files for each test.
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        InstallFilePreviewPane();
    }
    void TearDown() override { SetFilePreviewPaneMaker(nullptr); }

    QString Folder(const char* pszName)
    {
        QDir(m_dir.path()).mkpath(QString::fromUtf8(pszName));
        return m_dir.filePath(QString::fromUtf8(pszName));
    }
    QString File(const char* pszFolder, const char* pszName)
    {
        const QString strPath = QDir(Folder(pszFolder)).filePath(QString::fromUtf8(pszName));
        QFile f(strPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return strPath;
    }

    // Runs the prompt while fill plays the user: it chooses in the open dialog, then accepts or cancels.
    static int Run(CFileDialogEx& dialog, const std::function<void(QFileDialog*)>& fill)
    {
        QTimer::singleShot(0, dialog.GetDialog(), [&dialog, fill] { fill(dialog.GetDialog()); });
        return dialog.DoModal();
    }
    // OK of the prompt. A prompt that should close and stays open fails the test and is closed, so that
    // the test never waits for it.
    static void Accept(QFileDialog* pDialog, bool bMustClose = true)
    {
        QMetaObject::invokeMethod(pDialog, "accept", Qt::DirectConnection);
        if (bMustClose && pDialog->isVisible())
        {
            ADD_FAILURE() << "the prompt stayed open with "
                          << pDialog->selectedFiles().join(QStringLiteral(", ")).toStdString();
            pDialog->reject();
        }
    }
    static void TypeName(QFileDialog* pDialog, const QString& strText)
    {
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(pEdit, nullptr);
        pEdit->setText(strText);
    }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
    bztest::CRecordingMessageService m_messages;
};

const QString kFilter = QStringLiteral("Brivo Movies (*.bzm);;Pictures (*.png);;All Files (*)");
} // namespace

// A prompt that remembers nothing opens in the documents folder, and in the home folder on an account
// that has none, rather than wherever the program happens to work.
TEST_F(FileDialogTest, AFirstPromptOpensInTheDocumentsOrElseTheHomeFolder)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray userDirs = qgetenv("XDG_CONFIG_HOME");
    const QString strHome = Folder("home");
    qputenv("HOME", strHome.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(strHome).filePath(QStringLiteral(".config")).toLocal8Bit());
    for (const bool bDocuments : {false, true})
    {
        SCOPED_TRACE(bDocuments ? "with documents" : "without documents");
        const QString strExpected = bDocuments ? Folder("home/Documents") : strHome;
        CFileDialogEx dialog(true, QStringLiteral("bzm"), QString(), kFilter, nullptr, 0);
        dialog.SetStateId(FILE_STATE_MOVIE);
        EXPECT_EQ(QDir(dialog.GetInitialFolder()), QDir(strExpected));
        EXPECT_EQ(QDir(dialog.GetDialog()->directory()), QDir(strExpected));
    }
    qputenv("HOME", home);
    if (userDirs.isNull())
    {
        qunsetenv("XDG_CONFIG_HOME");
    }
    else
    {
        qputenv("XDG_CONFIG_HOME", userDirs);
    }
}

TEST_F(FileDialogTest, RemembersFolderFilterAndChecksPerPrompt)
{
    const QString strMovie = File("work", "x.bzm");
    {
        CFileDialogEx dialog(true, QStringLiteral(".bzm"), QString(), kFilter, nullptr,
                             FDO_REMEMBER_FILTER | FDO_PREVIEW);
        dialog.SetStateId(FILE_STATE_MOVIE);
        // Nothing remembered yet: the documents folder.
        EXPECT_EQ(dialog.GetInitialFolder(), GetDefaultFileDialogFolder());
        EXPECT_TRUE(dialog.IsPreviewOn()); // the preview starts on
        const int nResult =
            Run(dialog,
                [&](QFileDialog* p)
                {
                    p->selectNameFilter(p->nameFilters()[2]);
                    p->findChild<QCheckBox*>(QStringLiteral("ShowPreviewCheck"))->setChecked(false);
                    p->setDirectory(QFileInfo(strMovie).absolutePath());
                    TypeName(p, strMovie);
                    Accept(p);
                });
        ASSERT_EQ(nResult, QDialog::Accepted);
        EXPECT_EQ(dialog.GetPathName(), strMovie);
    }
    EXPECT_EQ(GetFileDialogLocation(FILE_STATE_MOVIE), Folder("work") + u'/');
    {
        // The same prompt opens again where it was accepted, on the same filter, the preview off.
        CFileDialogEx dialog(true, QStringLiteral("bzm"), QString(), kFilter, nullptr,
                             FDO_REMEMBER_FILTER | FDO_PREVIEW);
        dialog.SetStateId(FILE_STATE_MOVIE);
        EXPECT_EQ(dialog.GetInitialFolder(), Folder("work") + u'/');
        EXPECT_EQ(QDir(dialog.GetDialog()->directory()).absolutePath(), Folder("work"));
        EXPECT_EQ(dialog.GetDialog()->selectedNameFilter(), kFilter.split(QStringLiteral(";;"))[2]);
        EXPECT_FALSE(dialog.IsPreviewOn());
    }
    {
        // Another prompt keeps its own state; the open and save sides keep their own filters.
        CFileDialogEx layouts(true, QStringLiteral("lyt"), QString(), kFilter, nullptr, FDO_REMEMBER_FILTER);
        layouts.SetStateId(FILE_STATE_LAYOUT);
        EXPECT_EQ(layouts.GetInitialFolder(), GetDefaultFileDialogFolder());
        CFileDialogEx save(false, QStringLiteral("bzm"), QString(), kFilter, nullptr, FDO_REMEMBER_FILTER);
        save.SetStateId(FILE_STATE_MOVIE);
        EXPECT_EQ(save.GetDialog()->selectedNameFilter(), kFilter.split(QStringLiteral(";;"))[0]);
        // A caller's own folder wins; option 0x08 keeps none.
        CFileDialogEx given(true, QString(), QString(), kFilter, nullptr, 0, Folder("given"));
        given.SetStateId(FILE_STATE_MOVIE);
        EXPECT_EQ(given.GetInitialFolder(), Folder("given"));
        CFileDialogEx none(true, QString(), QString(), kFilter, nullptr, FDO_NO_FOLDER_MEMORY);
        none.SetStateId(FILE_STATE_MOVIE);
        EXPECT_TRUE(none.GetInitialFolder().isEmpty());
    }
}

TEST_F(FileDialogTest, CancelKeepsTheFolderButStoresFilterAndChecks)
{
    Profile::WriteString(QStringLiteral("FileDialog"), QStringLiteral("Location-41016"),
                         Folder("before") + u'/');
    CFileDialogEx dialog(false, QStringLiteral("xml"), QString(), kFilter, nullptr,
                         FDO_REMEMBER_FILTER | FDO_FTP);
    dialog.SetStateId(FILE_STATE_FTP_LIST);
    EXPECT_FALSE(dialog.IsFtpUpload());
    const int nResult = Run(dialog,
                            [&](QFileDialog* p)
                            {
                                p->selectNameFilter(p->nameFilters()[1]);
                                p->findChild<QCheckBox*>(QStringLiteral("FtpUploadCheck"))->setChecked(true);
                                p->setDirectory(Folder("elsewhere"));
                                p->reject();
                            });
    EXPECT_EQ(nResult, QDialog::Rejected);
    EXPECT_TRUE(dialog.GetPathName().isEmpty());
    EXPECT_EQ(GetFileDialogLocation(FILE_STATE_FTP_LIST), Folder("before") + u'/');
    EXPECT_EQ(Profile::GetInt(QStringLiteral("FileDialog"), QStringLiteral("Findex-0-41016"), -1), 1);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("FileDialog"), QStringLiteral("ftp-41016"), -1), 1);
}

TEST_F(FileDialogTest, SeveralChosenFilesRememberTheirFolder)
{
    for (const char* psz : {"a.bzm", "b.bzm", "c.bzm"})
    {
        File("many", psz);
    }
    CFileDialogEx dialog(true, QStringLiteral("bzm"), QString(), kFilter, nullptr, 0, Folder("many"));
    dialog.SetMultiSelect(true);
    dialog.SetStateId(FILE_STATE_MOVIE);
    const int nResult = Run(dialog, [](QFileDialog* p)
                            { TypeName(p, QStringLiteral("\"a.bzm\" \"b.bzm\" \"c.bzm\"")), Accept(p); });
    ASSERT_EQ(nResult, QDialog::Accepted);
    EXPECT_EQ(dialog.GetPathNames().size(), 3);
    EXPECT_EQ(GetFileDialogLocation(FILE_STATE_MOVIE), Folder("many") + u'/');
}

TEST_F(FileDialogTest, SaveEnforcesTheExtensionAndAsksBeforeReplacing)
{
    struct
    {
        const char* pszTyped;
        const char* pszResult;
    } const cases[] = {{"test", "test.bzm"}, {"test.BZM", "test.BZM"}, {"test.swf", "test.swf.bzm"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszTyped);
        EXPECT_EQ(CFileDialogEx::ApplyDefaultExtension(QString::fromUtf8(c.pszTyped), QStringLiteral(".bzm")),
                  QString::fromUtf8(c.pszResult));
    }
    const QString strExisting = File("save", "test.bzm");
    // Declining the question keeps the prompt open; the user then cancels.
    m_messages.m_nAnswer = IDNO;
    CFileDialogEx declined(false, QStringLiteral("bzm"), QString(), kFilter, nullptr, FDO_ENFORCE_EXTENSION,
                           Folder("save"));
    bool bStillOpen = false;
    int nResult = Run(declined,
                      [&](QFileDialog* p)
                      {
                          TypeName(p, QStringLiteral("test"));
                          Accept(p, false);
                          bStillOpen = p->isVisible();
                          p->reject();
                      });
    EXPECT_EQ(nResult, QDialog::Rejected);
    EXPECT_TRUE(bStillOpen);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("test.bzm already exists")));
    EXPECT_EQ(m_messages.m_aTitles, std::vector<QString>{QStringLiteral("Save As")});
    // Yes replaces it.
    m_messages.m_nAnswer = IDYES;
    CFileDialogEx replaced(false, QStringLiteral("bzm"), QString(), kFilter, nullptr, FDO_ENFORCE_EXTENSION,
                           Folder("save"));
    nResult = Run(replaced, [](QFileDialog* p) { TypeName(p, QStringLiteral("test")), Accept(p); });
    EXPECT_EQ(nResult, QDialog::Accepted);
    EXPECT_EQ(replaced.GetPathName(), strExisting);
}

TEST_F(FileDialogTest, PreviewShowsPicturesAfterTheDoubleClickTime)
{
    const QString strPicture = QDir(Folder("pics")).filePath(QStringLiteral("red.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(strPicture));
    const QString strMovie = File("pics", "movie.bzm");
    CFileDialogEx dialog(true, QString(), QString(), QStringLiteral("All Files (*)"), nullptr, FDO_PREVIEW,
                         Folder("pics"));
    int nPictureStatus = -1, nMovieStatus = -1;
    Run(dialog,
        [&](QFileDialog* p)
        {
            auto* pPicture = p->findChild<CPicture*>(QStringLiteral("FilePreview"));
            ASSERT_NE(pPicture, nullptr);
            // The preview loads on its own thread: "Loading ..." first, then the picture.
            const auto settled = [&]
            {
                const int n = pPicture->GetStatus();
                return n != CPicture::STATUS_NONE && n != CPicture::STATUS_LOADING;
            };
            Q_EMIT p->currentChanged(strPicture);
            WaitFor(settled);
            nPictureStatus = pPicture->GetStatus();
            Q_EMIT p->currentChanged(strMovie);
            WaitFor([&] { return pPicture->GetStatus() != CPicture::STATUS_LOADED && settled(); });
            nMovieStatus = pPicture->GetStatus();
            p->reject();
        });
    EXPECT_EQ(nPictureStatus, CPicture::STATUS_LOADED);
    EXPECT_EQ(nMovieStatus, CPicture::STATUS_FAILED); // a damaged movie document
}

// Video files, the Windows Media and MPEG kinds among them, play in the movie view over the picture;
// any other file hides it again and goes to the picture.
TEST_F(FileDialogTest, PreviewPlaysVideoFilesInTheMovieView)
{
    const struct
    {
        const char* pszName;
        bool bVideo;
    } kCases[] = {{"a.wmv", true},  {"b.WM", true},   {"c.mpg", true},  {"d.mpeg", true}, {"e.asf", true},
                  {"f.avi", true},  {"g.mov", true},  {"h.moov", true}, {"i.qt", true},   {"j.png", false},
                  {"k.flv", false}, {"l.m1v", false}, {"m.wav", false}};
    std::vector<QString> aPaths;
    for (const auto& c : kCases)
    {
        aPaths.push_back(File("clips", c.pszName));
    }
    CFileDialogEx dialog(true, QString(), QString(), QStringLiteral("All Files (*)"), nullptr, FDO_PREVIEW,
                         Folder("clips"));
    std::vector<int> aShown; // 1 the movie view, 0 the picture, -1 undecided
    Run(dialog,
        [&](QFileDialog* p)
        {
            auto* pVideo = p->findChild<QWidget*>(QStringLiteral("FileVideoPreview"));
            auto* pPicture = p->findChild<CPicture*>(QStringLiteral("FilePreview"));
            if (!pVideo || !pPicture)
            {
                ADD_FAILURE() << "no movie view in the preview";
                p->reject();
                return;
            }
            for (size_t i = 0; i < aPaths.size(); ++i)
            {
                Q_EMIT p->currentChanged(aPaths[i]);
                const bool bVideo = kCases[i].bVideo;
                const bool bDone = WaitFor(
                    [&]
                    {
                        const int nStatus = pPicture->GetStatus();
                        return bVideo ? pVideo->isVisible()
                                      : !pVideo->isVisible() && nStatus != CPicture::STATUS_NONE &&
                                            nStatus != CPicture::STATUS_LOADING;
                    });
                aShown.push_back(bDone ? int(pVideo->isVisible()) : -1);
                // Entering a folder stops the preview: the next file starts from an empty pane.
                Q_EMIT p->directoryEntered(Folder("clips"));
                EXPECT_FALSE(pVideo->isVisible()) << kCases[i].pszName;
            }
            p->reject();
        });
    ASSERT_EQ(aShown.size(), std::size(kCases));
    for (size_t i = 0; i < aShown.size(); ++i)
    {
        EXPECT_EQ(aShown[i], int(kCases[i].bVideo)) << kCases[i].pszName;
    }
}

TEST_F(FileDialogTest, WithoutAPaneMakerThePreviewCheckStandsAlone)
{
    SetFilePreviewPaneMaker(nullptr);
    CFileDialogEx dialog(true, QString(), QString(), QStringLiteral("All Files (*)"), nullptr, FDO_PREVIEW,
                         Folder("pics"));
    dialog.SetPreviewOn(false);
    dialog.SetPreviewOn(true);
    EXPECT_NE(dialog.GetDialog()->findChild<QCheckBox*>(QStringLiteral("ShowPreviewCheck")), nullptr);
    EXPECT_EQ(dialog.GetDialog()->findChild<QWidget*>(QStringLiteral("FilePreview")), nullptr);
    EXPECT_TRUE(dialog.IsPreviewOn());
}

// File > Open and Open Project ask with the preview on, in the folder the movies or projects were last
// taken from; the prompt keeps its preview check but leaves the folder to the movie's own memory.
TEST_F(FileDialogTest, OpenPromptsPreviewAndLeaveTheFolderToTheMovie)
{
    struct
    {
        const char* pszFile;
        int nKind;
        QStringList (*pfnPrompt)(QWidget*);
    } const cases[] = {{"x.bzm", FILE_KIND_MOVIE, &PromptOpenMovies},
                       {"p.bzp", FILE_KIND_PROJECT, &PromptOpenProjects}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        const QString strFile = File("chosen", c.pszFile);
        SetLastUsedFolder(c.nKind, Folder("chosen"));
        bool bPreviewChecked = false, bPane = false;
        QString strStart;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* p = qobject_cast<QFileDialog*>(pModal);
                ASSERT_NE(p, nullptr);
                auto* pCheck = p->findChild<QCheckBox*>(QStringLiteral("ShowPreviewCheck"));
                bPreviewChecked = pCheck && pCheck->isVisible() && pCheck->isChecked();
                bPane = p->findChild<QWidget*>(QStringLiteral("FilePreview")) != nullptr;
                strStart = QDir(p->directory()).absolutePath();
                TypeName(p, strFile);
                Accept(p);
            });
        EXPECT_EQ(c.pfnPrompt(nullptr), QStringList(strFile));
        EXPECT_TRUE(bPreviewChecked);
        EXPECT_TRUE(bPane);
        EXPECT_EQ(strStart, Folder("chosen"));
        EXPECT_TRUE(GetFileDialogLocation(FILE_STATE_MOVIE).isEmpty());
        EXPECT_EQ(Profile::GetInt(QStringLiteral("FileDialog"), QStringLiteral("Preview-1-41022"), -1), 1);
    }
}

TEST_F(FileDialogTest, AMissingFolderOpensTheNearestFolderThatExists)
{
    // A fresh account: the home folder has no documents folder yet.
    const QString strHome = Folder("new account é");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(strHome));
    struct SRestoreHome
    {
        QByteArray value;
        ~SRestoreHome() { qputenv("HOME", value); }
    } const restore{oldHome};
    ASSERT_FALSE(QFileInfo::exists(CFileSpec(CFileSpec::FS_DOCUMENTS).GetFullPath()));
    // Opening a movie there: the prompt opens at home, and the movie chosen in it opens.
    const QString strMovie = File("new account é", "first movie.bzm");
    QString strStart;
    WhenModalOpens(
        [&](QWidget* pModal)
        {
            auto* p = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(p, nullptr);
            strStart = QDir(p->directory()).absolutePath();
            TypeName(p, strMovie);
            Accept(p);
        });
    EXPECT_EQ(PromptOpenMovies(nullptr), QStringList(strMovie));
    EXPECT_EQ(strStart, strHome);
    // A remembered folder deleted since, and a proposed file in a folder that is gone: the nearest folder
    // above that exists.
    Profile::WriteString(QStringLiteral("FileDialog"), QStringLiteral("Location-41026"),
                         m_dir.filePath(QStringLiteral("gone/deeper/")));
    CFileDialogEx layouts(true, QStringLiteral("lyt"), QString(), kFilter, nullptr);
    layouts.SetStateId(FILE_STATE_LAYOUT);
    EXPECT_EQ(QDir(layouts.GetDialog()->directory()).absolutePath(), QDir(m_dir.path()).absolutePath());
    CFileDialogEx save(false, QStringLiteral("bzm"),
                       QDir(Folder("kept")).filePath(QStringLiteral("gone/x.bzm")), kFilter, nullptr,
                       FDO_ENFORCE_EXTENSION);
    save.SetStateId(FILE_STATE_MOVIE);
    EXPECT_EQ(QDir(save.GetDialog()->directory()).absolutePath(), Folder("kept"));
}
