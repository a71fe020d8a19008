// Movies made from templates, content replaced by another movie file's, movies read without a window
// and movies saved with a thumbnail.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "RecordedMessages.h"
#include "document/DocObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
// Answers the file prompt with one file, and remembers the title that the window showed last.
class CPromptFrame : public IDocumentFrame
{
public:
    explicit CPromptFrame(const QString& strFile)
        : m_strFile(strFile)
    {
        m_pPrevious = SetDocumentFrame(this);
    }
    ~CPromptFrame() override { SetDocumentFrame(m_pPrevious); }
    CPromptFrame(const CPromptFrame&) = delete;
    CPromptFrame& operator=(const CPromptFrame&) = delete;
    QStringList ChooseFilesToOpen(const QString& strTitle, const QString&, const QString&, bool, int) override
    {
        m_strTitle = strTitle;
        return m_strFile.isEmpty() ? QStringList() : QStringList{m_strFile};
    }
    void OnModifiedFlagChanged(CBrivoDoc* pDoc) override { m_strShown = pDoc->GetTitle(); }
    QString m_strFile;
    QString m_strTitle;
    QString m_strShown;

private:
    IDocumentFrame* m_pPrevious = nullptr;
};

// A movie of one scene holding nRectangles rectangles, saved at strPath.
void SaveMovie(const QString& strPath, int nRectangles)
{
    SCommandMovie movie;
    for (int i = 0; i < nRectangles; ++i)
    {
        movie.AddRectangle(QStringLiteral("r%1").arg(i), i * 100, 0, i * 100 + 80, 80);
    }
    ASSERT_TRUE(movie.app.SaveDocument(strPath));
}

int SceneObjects(CBrivoDoc& app)
{
    CBrivoObj* pScene = app.GetDocObj()->HasChildren() ? app.GetDocObj()->GetChildren().GetHead() : nullptr;
    return pScene ? pScene->GetChildCount() : -1;
}

struct SFiles
{
    QTemporaryDir dir;
    QString strOwn = dir.filePath(QStringLiteral("own.bzm"));
    QString strOther = dir.filePath(QStringLiteral("other.bzm"));
    SFiles()
    {
        SaveMovie(strOwn, 1);
        SaveMovie(strOther, 3);
    }
};
} // namespace

TEST(MovieTemplates, AMovieMadeFromATemplateIsUntitledAndRemembersTheTemplate)
{
    SFiles files;
    CBrivoDoc app;
    app.SetTitle(QStringLiteral("Untitled3"));
    app.GetDocObj()->SetNameRaw(QStringLiteral("Untitled3"));
    ASSERT_TRUE(app.OpenAsTemplate(files.strOther));
    EXPECT_TRUE(app.GetPathName().isEmpty());
    EXPECT_EQ(app.GetTitle(), QStringLiteral("Untitled3"));
    EXPECT_EQ(app.GetDocObj()->GetName(), QStringLiteral("Untitled3"));
    EXPECT_EQ(app.GetTemplatePath(), QFileInfo(files.strOther).absoluteFilePath());
    EXPECT_EQ(SceneObjects(app), 3);
    EXPECT_FALSE(app.IsModified());
    // A template that cannot be read leaves the movie as it was.
    CRecordedMessages messages;
    EXPECT_FALSE(app.OpenAsTemplate(files.dir.filePath(QStringLiteral("missing.bzm"))));
    EXPECT_EQ(SceneObjects(app), 3);
}

TEST(MovieTemplates, ReplacingContentKeepsTheMoviesNamePathAndWindow)
{
    SFiles files;
    CBrivoDoc app;
    ASSERT_TRUE(app.OpenDocument(files.strOwn));
    const QString strName = app.GetDocObj()->GetName();
    QString strPath = files.strOther;
    ASSERT_TRUE(app.ReplaceContent(strPath));
    EXPECT_EQ(SceneObjects(app), 3);
    EXPECT_EQ(app.GetPathName(), files.strOwn);
    EXPECT_EQ(app.GetDocObj()->GetName(), strName);
    EXPECT_EQ(app.GetTemplatePath(), QFileInfo(files.strOther).absoluteFilePath());
    EXPECT_TRUE(app.IsModified());
    // One step takes the replacement back, with the template the old content named, and brings it again.
    ASSERT_TRUE(app.CanUndo());
    app.Undo();
    EXPECT_EQ(SceneObjects(app), 1);
    EXPECT_TRUE(app.GetTemplatePath().isEmpty());
    EXPECT_FALSE(app.CanUndo());
    app.Redo();
    EXPECT_EQ(SceneObjects(app), 3);
    EXPECT_EQ(app.GetTemplatePath(), QFileInfo(files.strOther).absoluteFilePath());

    // An empty path asks for the file.
    SFiles more;
    CPromptFrame frame(more.strOwn);
    strPath.clear();
    ASSERT_TRUE(app.ReplaceContentFromFile(strPath));
    EXPECT_EQ(strPath, more.strOwn);
    EXPECT_EQ(frame.m_strTitle, QStringLiteral("Merge Content From"));
    EXPECT_EQ(SceneObjects(app), 1);
}

TEST(MovieTemplates, AMissingFileOffersAnotherOneAndNoLeavesTheMovieUnchanged)
{
    SFiles files;
    const QString strMissing = files.dir.filePath(QStringLiteral("gone.bzm"));
    {
        CBrivoDoc app;
        ASSERT_TRUE(app.OpenDocument(files.strOwn));
        const bztest::Bytes before = SaveToBytes(app);
        CRecordedMessages messages(IDNO);
        QString strPath = strMissing;
        EXPECT_FALSE(app.ReplaceContentFromFile(strPath));
        EXPECT_TRUE(strPath.isEmpty());
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_TRUE(
            messages.m_aTexts.front().startsWith(QStringLiteral("Could not find file\n\n\t") + strMissing));
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(app)));
    }
    {
        CBrivoDoc app;
        ASSERT_TRUE(app.OpenDocument(files.strOwn));
        CRecordedMessages messages(IDYES);
        CPromptFrame frame(files.strOther);
        QString strPath = strMissing;
        EXPECT_TRUE(app.ReplaceContentFromFile(strPath));
        EXPECT_EQ(strPath, files.strOther);
        EXPECT_EQ(SceneObjects(app), 3);
    }
    {
        // A damaged file is refused: nothing is read, the movie stays.
        const QString strDamaged = files.dir.filePath(QStringLiteral("damaged.bzm"));
        QFile file(strDamaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie at all");
        file.close();
        CRecordedMessages messages;
        EXPECT_EQ(CBrivoDoc::LoadDetachedDocument(strDamaged), nullptr);
        CBrivoDoc app;
        ASSERT_TRUE(app.OpenDocument(files.strOwn));
        QString strPath = strDamaged;
        EXPECT_FALSE(app.ReplaceContent(strPath));
        EXPECT_EQ(SceneObjects(app), 1);
    }
}

TEST(MovieTemplates, SavingWithAThumbnailKeepsTheDocumentsPath)
{
    QTemporaryDir dir;
    SCommandMovie movie;
    movie.AddRectangle(QStringLiteral("box"), 0, 0, 2000, 2000);
    const QString strTemplate = dir.filePath(QStringLiteral("template.bzm"));
    ASSERT_TRUE(movie.app.SaveWithThumbnail(strTemplate, true));
    EXPECT_TRUE(movie.app.GetPathName().isEmpty()); // an untitled movie stays untitled
    EXPECT_TRUE(QFileInfo::exists(strTemplate));
    QImage thumbnail(dir.filePath(QStringLiteral("template.jpg")));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), 108);
    EXPECT_LE(thumbnail.height(), 74);
    EXPECT_TRUE(thumbnail.width() == 108 || thumbnail.height() == 74);

    const QString strOwn = dir.filePath(QStringLiteral("own.bzm"));
    ASSERT_TRUE(movie.app.SaveDocument(strOwn));
    movie.AddRectangle(QStringLiteral("later"), 0, 0, 100, 100);
    movie.app.SetModifiedFlag(true);
    CPromptFrame window{QString()};
    ASSERT_TRUE(movie.app.SaveWithThumbnail(dir.filePath(QStringLiteral("copy.bzm")), false));
    EXPECT_EQ(movie.app.GetPathName(), strOwn);
    EXPECT_EQ(movie.app.GetTitle(), QStringLiteral("own"));
    EXPECT_EQ(window.m_strShown, QStringLiteral("own")) << "the window names the copy instead of the movie";
    // Its own file still lacks the later rectangle: closing must go on asking to save it.
    EXPECT_TRUE(movie.app.IsModified());

    // A movie saved before it was copied stays saved.
    ASSERT_TRUE(movie.app.SaveDocument(strOwn));
    ASSERT_TRUE(movie.app.SaveWithThumbnail(dir.filePath(QStringLiteral("copy2.bzm")), false));
    EXPECT_FALSE(movie.app.IsModified());
}
