#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "DocTestSupport.h"
#include "document/BackupSettings.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "model/MovieSettings.h"
#include "model/SolidColorObj.h"

using bztest::Bytes;

namespace
{
Bytes ReadAll(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return {};
    }
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// A group other than the process's own that this process may give its files: any for root, else one of
// its supplementary groups; -1 when there is none.
int OtherGroup()
{
    if (::geteuid() == 0)
    {
        return ::getegid() == 0 ? 1 : 0;
    }
    std::vector<gid_t> aGroups(size_t(std::max(::getgroups(0, nullptr), 0)));
    aGroups.resize(size_t(std::max(::getgroups(int(aGroups.size()), aGroups.data()), 0)));
    for (const gid_t g : aGroups)
    {
        if (g != ::getegid())
        {
            return int(g);
        }
    }
    return -1;
}

struct stat Stat(const QString& strPath)
{
    struct stat st = {};
    ::stat(QFile::encodeName(strPath).constData(), &st);
    return st;
}

void WriteAll(const QString& strPath, const Bytes& bytes)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}
} // namespace

TEST(CBrivoDocFiles, SaveAndOpenAMovieFile)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(N(u"movie.bzm"));
    CBrivoDoc app;
    BuildRichMovie(app.GetDocObj());
    app.GetDocObj()->SetNameRaw(N(u"movie")); // an opened movie is named after its file
    ASSERT_TRUE(app.SaveDocument(strPath));
    EXPECT_FALSE(app.IsModified());
    EXPECT_EQ(app.GetTitle(), N(u"movie"));
    CBrivoDoc reader;
    ASSERT_TRUE(reader.OpenDocument(strPath));
    // Once it is the document's, the movie runs the scripts queued in it once and empties the queue.
    reader.ResetAfterClose();
    EXPECT_TRUE(reader.GetDocObj()->GetSettings().m_aPendingAfterOpenScripts.empty());
    app.GetDocObj()->EditSettings().m_aPendingAfterOpenScripts.clear();
    EXPECT_TRUE(MoviesEqual(app.GetDocObj(), reader.GetDocObj()));
    EXPECT_EQ(reader.GetDocObj()->GetName(), N(u"movie"));
    EXPECT_EQ(reader.GetDocObj()->GetOwner(), &reader);
}

TEST(CBrivoDocFiles, DamagedFilesLeaveTheOpenMovieUntouched)
{
    QTemporaryDir dir;
    CBrivoDoc source;
    BuildRichMovie(source.GetDocObj());
    const Bytes good = SaveToBytes(source);
    static const char kText[] = "Notes for the intro movie\nScene 1: the logo fades in over two seconds.\n"
                                "Scene 2: the menu, with its three buttons.\n";
    struct SCase
    {
        const char* name;
        Bytes bytes;
        const char16_t* pszReason;
    } cases[] = {
        {"empty", Bytes(), u"ends before"},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2)),
         u"ends before"},
        // Files of other kinds are named as such, however far they would read as a movie.
        {"a picture", bztest::Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D"), u"not a movie file"},
        {"a text", Bytes(kText, kText + sizeof(kText) - 1), u"not a movie file"},
        {"two letters", Bytes{'h', 'i'}, u"not a movie file"},
        {"cut inside the library", Bytes(good.begin(), good.begin() + 120), u"ends before"},
        {"cut before the last byte", Bytes(good.begin(), good.end() - 1), u"ends before"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString strPath = dir.filePath(N(u"bad.bzm"));
        WriteAll(strPath, c.bytes);
        bztest::CRecordingMessageService messages;
        CBrivoDoc app;
        CDocObj* pBefore = app.GetDocObj();
        AddNode(pBefore, N(u"kept scene"));
        QString strError;
        EXPECT_FALSE(app.OpenDocument(strPath, &strError));
        EXPECT_EQ(app.GetDocObj(), pBefore);
        EXPECT_EQ(ChildNames(pBefore), QStringList({N(u"kept scene")}));
        EXPECT_FALSE(strError.isEmpty());
        if (*c.pszReason)
        {
            EXPECT_TRUE(strError.contains(QString::fromUtf16(c.pszReason))) << strError.toStdString();
        }
        EXPECT_TRUE(LoadingObjectStack().empty());
    }
}

TEST(CBrivoDocFiles, EveryTruncationIsRefusedWithoutLeftovers)
{
    CBrivoDoc source;
    BuildRichMovie(source.GetDocObj());
    const Bytes good = SaveToBytes(source);
    bztest::CRecordingMessageService messages;
    // Every cut ends inside some record; each must be an exception, never a crash or a half-read movie
    // taken for whole. ASan reports any object that a refused load leaves behind.
    for (size_t nCut = 0; nCut < good.size(); ++nCut)
    {
        SCOPED_TRACE(nCut);
        CBrivoDoc target;
        EXPECT_THROW(LoadFromBytes(target, Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(nCut))),
                     CException);
        EXPECT_TRUE(LoadingObjectStack().empty());
        CBrivoObj::FlushPendingDeletes();
    }
}

namespace
{
// A rich movie saved once, with backups off so that the folder holds the movie's own file alone.
class CBrivoDocSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetBackupMode(BACKUP_NONE);
        BuildRichMovie(m_app.GetDocObj());
        ASSERT_TRUE(m_app.SaveDocument(m_strPath));
    }
    void TearDown() override { SetBackupMode(BACKUP_SAME_FOLDER); }

    QTemporaryDir m_dir;
    const QString m_strPath = m_dir.filePath(N(u"movie.bzm"));
    CBrivoDoc m_app;
};
} // namespace

// Each failed save leaves whatever stood at the path as it was, keeps the movie marked modified and
// says why once. Tests run as root, where a read-only folder is still writable; these failures are not.
TEST_F(CBrivoDocSaveTest, AFailedSaveKeepsThePreviousFile)
{
    const Bytes before = ReadAll(m_strPath);
    const QString strLocked = m_dir.filePath(N(u"locked.bzm"));
    ASSERT_TRUE(QFile::copy(m_strPath, strLocked));
    ASSERT_TRUE(QFile::setPermissions(strLocked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(N(u"folder.bzm")));
    AddNode(m_app.GetDocObj(), N(u"new scene"));
    struct SCase
    {
        const char* name;
        QString strPath;
        const char16_t* pszReason;
        uint64_t nFileSizeLimit; // a full disk when not 0
    };
    const SCase cases[] = {
        {"a name that is a folder", m_dir.filePath(N(u"folder.bzm")), u"folder", 0},
        {"a path under a regular file", m_strPath + N(u"/inside.bzm"), u"Not a directory", 0},
        {"a read-only movie", strLocked, u"read-only", 0},
        {"a disk that fills up", m_strPath, u"File too large", 1000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        bztest::CRecordingMessageService messages;
        m_app.SetModifiedFlag(true);
        QString strError;
        {
            std::unique_ptr<bztest::CFileSizeLimit> pLimit;
            if (c.nFileSizeLimit)
            {
                pLimit = std::make_unique<bztest::CFileSizeLimit>(c.nFileSizeLimit);
            }
            EXPECT_FALSE(m_app.SaveDocument(c.strPath, &strError));
        }
        EXPECT_TRUE(m_app.IsModified());
        EXPECT_EQ(m_app.GetPathName(), m_strPath);
        EXPECT_TRUE(strError.contains(QString::fromUtf16(c.pszReason))) << strError.toStdString();
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_EQ(messages.m_aMessages[0], strError);
        EXPECT_TRUE(bztest::BytesEqual(before, ReadAll(m_strPath)));
        EXPECT_TRUE(bztest::BytesEqual(before, ReadAll(strLocked)));
        EXPECT_TRUE(QFileInfo(m_dir.filePath(N(u"folder.bzm"))).isDir());
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  3);
    }
}

// The saved movie keeps its permissions; a link that someone placed where a fixed temporary name
// would be is never written through.
TEST_F(CBrivoDocSaveTest, ASaveKeepsPermissionsAndWritesOnlyTheMovie)
{
    const auto mode =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(m_strPath, mode)); // 0640
    const QString strVictim = m_dir.filePath(N(u"victim.txt"));
    WriteAll(strVictim, Bytes{'k', 'e', 'e', 'p'});
    ASSERT_TRUE(QFile::link(strVictim, m_strPath + N(u".saving~")));
    AddNode(m_app.GetDocObj(), N(u"new scene"));
    ASSERT_TRUE(m_app.SaveDocument(m_strPath));
    EXPECT_EQ(QFile::permissions(m_strPath), mode);
    EXPECT_FALSE(QFileInfo(m_strPath).isSymLink());
    EXPECT_TRUE(bztest::BytesEqual(Bytes{'k', 'e', 'e', 'p'}, ReadAll(strVictim)));
    CBrivoDoc reader;
    EXPECT_TRUE(reader.OpenDocument(m_strPath));
}

// A save keeps the file it replaces as "<name>.bzk" where the backup preferences say, holding the file
// as it was before that save or, by choice, as it was when the movie was opened.
TEST(CBrivoDocFiles, BackupsFollowThePreferences)
{
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(N(u"movie.bzm"));
    const QString strBeside = dir.filePath(N(u"movie.bzk"));
    const QString strFolder = dir.filePath(N(u"backups"));
    const QString strInFolder = strFolder + N(u"/movie.bzk");
    ASSERT_TRUE(QDir(dir.path()).mkdir(N(u"backups")));
    const int nGroup = OtherGroup(); // the movie's group, where one can be given
    struct SCase
    {
        const char* name;
        int nMode;
        QString strFolder;
        bool bOpenedState;
        QString strBackup; // empty: no backup anywhere
        int nBackupHolds;  // which save's bytes the backup holds after the third save
    };
    const SCase cases[] = {
        {"no backups", BACKUP_NONE, {}, false, {}, 0},
        {"beside the movie", BACKUP_SAME_FOLDER, {}, false, strBeside, 1},
        {"the opened state", BACKUP_SAME_FOLDER, {}, true, strBeside, 0},
        {"in the chosen folder", BACKUP_FOLDER, strFolder, false, strInFolder, 1},
        {"a chosen folder that is gone", BACKUP_FOLDER, dir.filePath(N(u"gone")), false, strBeside, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const QString& str : {strMovie, strBeside, strInFolder})
        {
            QFile::remove(str);
        }
        SetBackupMode(c.nMode);
        SetBackupFolder(c.strFolder);
        SetBackupOfOpenedState(c.bOpenedState);
        std::vector<Bytes> aSaved;
        {
            CBrivoDoc first;
            first.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(100, 100);
            ASSERT_TRUE(first.SaveDocument(strMovie));
            ASSERT_TRUE(QFile::setPermissions(strMovie, QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ReadUser | QFile::WriteUser |
                                                            QFile::ReadGroup));
            if (nGroup >= 0)
            {
                ASSERT_EQ(0, ::chown(QFile::encodeName(strMovie).constData(), uid_t(-1), gid_t(nGroup)));
            }
            aSaved.push_back(ReadAll(strMovie));
        }
        CBrivoDoc app;
        ASSERT_TRUE(app.OpenDocument(strMovie));
        for (int nWidth : {200, 300})
        {
            app.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(nWidth, 100);
            ASSERT_TRUE(app.SaveDocument(strMovie));
            aSaved.push_back(ReadAll(strMovie));
        }
        for (const QString& strPlace : {strBeside, strInFolder})
        {
            EXPECT_EQ(QFile::exists(strPlace), strPlace == c.strBackup) << strPlace.toStdString();
        }
        if (!c.strBackup.isEmpty())
        {
            EXPECT_TRUE(bztest::BytesEqual(aSaved[size_t(c.nBackupHolds)], ReadAll(c.strBackup)));
            EXPECT_EQ(QFile::permissions(c.strBackup),
                      QFile::permissions(strMovie)); // as private as the movie, and for the same group
            EXPECT_EQ(Stat(c.strBackup).st_gid, Stat(strMovie).st_gid);
        }
    }
    SetBackupFolder({});
    SetBackupMode(BACKUP_SAME_FOLDER);
    SetBackupOfOpenedState(false);
}

TEST(CBrivoDocFiles, ReadingAnotherMovieThroughACopyArchive)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    BuildRichMovie(pDoc);
    CBrivoObj* pScene = pDoc->GetChildren().GetHead();
    CBrivoObj* pGroup = pScene->GetChildren().GetHead();
    // A copy reads exactly what the source writes.
    CBrivoObj target;
    pDoc->CopyRecordInto(*pGroup, target);
    EXPECT_TRUE(TreesEqual(pGroup, &target));
    EXPECT_FALSE(pDoc->IsCopyingObjects());
    // A conversion makes a new object of another class beside the source, in no children list.
    CBrivoObj* pConverted = pDoc->ConvertObjectThroughArchive(*pGroup, RUNTIME_CLASS(CBrivoObj));
    ASSERT_NE(pConverted, nullptr);
    EXPECT_EQ(pConverted->GetParent(), pScene);
    EXPECT_EQ(pScene->FindChildPosition(pConverted), nullptr);
    EXPECT_EQ(pConverted->GetName(), N(u"group"));
    EXPECT_EQ(pConverted->GetChildCount(), 2);
    pConverted->SetParent(nullptr);
    CBrivoObj::DeleteObject(pConverted);
    CBrivoObj::FlushPendingDeletes();
}

TEST(CBrivoDocFiles, AFailedConversionLeavesNoCopyFlagAndNoObject)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    BuildRichMovie(pDoc);
    CBrivoObj* pScene = pDoc->GetChildren().GetHead();
    CBrivoObj* pGroup = pScene->GetChildren().GetHead();
    const int nChildren = pScene->GetChildCount();
    // A group's record is too short for a solid colour item: the read runs out and throws.
    bztest::CRecordingMessageService messages;
    EXPECT_THROW(pDoc->ConvertObjectThroughArchive(*pGroup, RUNTIME_CLASS(CSolidColorObj)),
                 CArchiveException);
    EXPECT_FALSE(pDoc->IsCopyingObjects());
    EXPECT_TRUE(LoadingObjectStack().empty());
    EXPECT_EQ(pScene->GetChildCount(), nChildren);
    EXPECT_EQ(pScene->GetChildren().GetHead(), pGroup);
    CBrivoObj::FlushPendingDeletes();
}
