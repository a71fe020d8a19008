#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DocTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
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
    EXPECT_FALSE(QFile::exists(strPath + N(u".saving~")));
    CBrivoDoc reader;
    ASSERT_TRUE(reader.OpenDocument(strPath));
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
    struct SCase
    {
        const char* name;
        Bytes bytes;
        const char16_t* pszReason;
    } cases[] = {
        {"empty", Bytes(), u"ends before"},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2)),
         u"ends before"},
        {"not a movie", bztest::Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D"), u""},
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

TEST(CBrivoDocFiles, AFailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(N(u"keep.bzm"));
    CBrivoDoc app;
    BuildRichMovie(app.GetDocObj());
    ASSERT_TRUE(app.SaveDocument(strPath));
    const Bytes before = ReadAll(strPath);
    // The temporary file cannot be made: a folder stands in its place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(N(u"keep.bzm.saving~")));
    bztest::CRecordingMessageService messages;
    AddNode(app.GetDocObj(), N(u"new scene"));
    app.SetModifiedFlag(true);
    QString strError;
    EXPECT_FALSE(app.SaveDocument(strPath, &strError));
    EXPECT_TRUE(app.IsModified());
    EXPECT_TRUE(bztest::BytesEqual(before, ReadAll(strPath)));
    EXPECT_EQ(messages.m_aMessages.size(), 1u);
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
