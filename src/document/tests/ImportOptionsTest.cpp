// The options an import asks before it runs: what the SWF, movie document, GIF and metafile inserts
// show the chooser, and what the chosen frames, scenes and results make of the file; Cancel inserts
// nothing and is not reported.
#include "document/import/ImportOptions.h"

#include <functional>

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/import/PasteFormats.h"
#include "foundation/Profile.h"
#include "images/tests/MetafileFixtures.h"
#include "media/StringIds.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/object/GraphicObj.h"

namespace
{
// Answers as told and remembers what it was shown.
class CRecordingChooser : public IImportOptionsChooser
{
public:
    CRecordingChooser() { m_pPrevious = SetImportOptionsChooser(this); }
    ~CRecordingChooser() override { SetImportOptionsChooser(m_pPrevious); }

    bool ChooseAnimationOptions(SAnimationImportOptions& o) override
    {
        ++nAsked;
        shown = o;
        // As the dialog does, every entry starts selected.
        o.aSelected.clear();
        for (int i = 0; i < o.nItemCount; ++i)
        {
            o.aSelected.push_back(i);
        }
        if (fnAnimation)
        {
            fnAnimation(o);
        }
        return bAccept;
    }
    bool ChooseMetafileOptions(SMetafileImportOptions& o) override
    {
        ++nAsked;
        shownMetafile = o;
        if (fnMetafile)
        {
            fnMetafile(o);
        }
        return bAccept;
    }

    bool bAccept = true;
    int nAsked = 0;
    SAnimationImportOptions shown;
    SMetafileImportOptions shownMetafile;
    std::function<void(SAnimationImportOptions&)> fnAnimation;
    std::function<void(SMetafileImportOptions&)> fnMetafile;

private:
    IImportOptionsChooser* m_pPrevious = nullptr;
};

const QStringList kSections = {QStringLiteral("InsertSWF"), QStringLiteral("InsertGIF"),
                               QStringLiteral("InsertBZM"), QStringLiteral("InsertEMF")};

int StoredFlag(const char* pszSection, const char* pszName)
{
    return Profile::GetInt(QString::fromLatin1(pszSection), QString::fromLatin1(pszName), -1);
}

QString DataFile(const char* pszName)
{
    return QStringLiteral(BZ_SOURCE_DIR "/tests/data/") + QString::fromLatin1(pszName);
}

class ImportOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const QString& s : kSections)
        {
            Profile::Remove(s);
        }
        ResetImportOptions();
    }
    // The options chosen here are not the next test's.
    void TearDown() override
    {
        for (const QString& s : kSections)
        {
            Profile::Remove(s);
        }
        ResetImportOptions();
    }

    QString Write(const QString& strName, const metafilefixtures::Bytes& bytes)
    {
        const QString strPath = m_dir.filePath(strName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return strPath;
    }

    // A red rectangle and a blue outlined circle.
    QString TwoFigureDrawing()
    {
        using metafilefixtures::EmfRecord;
        metafilefixtures::Bytes records;
        EmfRecord(records, 39, {1, 0, 0x0000FF, 0});
        EmfRecord(records, 37, {1});
        EmfRecord(records, 37, {int64_t(0x80000008)});
        EmfRecord(records, 43, {10, 10, 60, 40});
        EmfRecord(records, 38, {2, 0, 0, 0, 0xFF0000});
        EmfRecord(records, 37, {2});
        EmfRecord(records, 37, {int64_t(0x80000005)});
        EmfRecord(records, 42, {70, 10, 90, 30});
        return Write(QStringLiteral("drawing.emf"), metafilefixtures::EmfOf(QRect(0, 0, 100, 50), records));
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(ImportOptionsTest, ASwfShowsItsFramesAndOnlyTheChosenOnesAreConverted)
{
    const QString strPath = DataFile("player/sprites.swf");
    int nAllFrames = 0;
    {
        STestMovie m;
        int nResult = 0;
        auto* pClip =
            DynamicDowncast<CSpriteObj>(m.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult));
        ASSERT_NE(pClip, nullptr);
        nAllFrames = pClip->GetFrameCount();
    }
    STestMovie m;
    CRecordingChooser chooser;
    chooser.fnAnimation = [](SAnimationImportOptions& o)
    {
        o.aSelected = {0};
        o.bImportScripts = true;
    };
    int nResult = 0;
    auto* pClip = DynamicDowncast<CSpriteObj>(m.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult));
    ASSERT_NE(pClip, nullptr) << nResult;
    EXPECT_EQ(chooser.shown.nSource, int(IMPORT_SOURCE_SWF));
    EXPECT_EQ(chooser.shown.nItemCount, 3);
    EXPECT_EQ(chooser.shown.nImportAs, int(IMPORT_AS_MOVIE_CLIP));
    EXPECT_FALSE(chooser.shown.strSummary.isEmpty());
    EXPECT_LT(pClip->GetFrameCount(), nAllFrames);
    EXPECT_EQ(StoredFlag("InsertSWF", "ImportAction"), 1);
    EXPECT_EQ(StoredFlag("InsertSWF", "ImportAsSprite"), 1);

    // Cancel, and Import with no frame chosen, insert nothing and are not reported.
    for (bool bAccept : {false, true})
    {
        STestMovie other;
        CRecordingChooser answer;
        answer.bAccept = bAccept;
        answer.fnAnimation = [](SAnimationImportOptions& o) { o.aSelected.clear(); };
        EXPECT_EQ(other.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
        EXPECT_TRUE(IsSilentInsertResult(nResult));
        EXPECT_EQ(ChildNames(other.pScene), QStringList());
    }
}

TEST_F(ImportOptionsTest, IntoTheLibraryOnlyAMovieClipIsOfferedAndTheStoredChoiceStays)
{
    for (const char* pszFile : {"player/sprites.swf", "images/animated.gif"})
    {
        SCOPED_TRACE(pszFile);
        STestMovie m;
        CRecordingChooser chooser;
        chooser.fnAnimation = [](SAnimationImportOptions& o) { o.nImportAs = IMPORT_AS_SCENE; };
        int nResult = 0;
        CBrivoObj* p = m.pDoc->InsertFile(IMPORT_ANIMATION, DataFile(pszFile), true, nResult);
        ASSERT_NE(p, nullptr) << nResult;
        EXPECT_TRUE(chooser.shown.bToLibrary);
        EXPECT_EQ(chooser.shown.nImportAs, int(IMPORT_AS_MOVIE_CLIP));
        EXPECT_NE(DynamicDowncast<CSpriteObj>(p), nullptr);
        EXPECT_EQ(ChildNames(m.pScene), QStringList());
        const char* pszSection = QByteArray(pszFile).endsWith(".gif") ? "InsertGIF" : "InsertSWF";
        EXPECT_EQ(StoredFlag(pszSection, "ImportAsScene"), -1);
        EXPECT_EQ(StoredFlag(pszSection, "ImportAsSprite"), -1);
        EXPECT_EQ(StoredFlag(pszSection, "IncludeBackground"), 0);
    }
}

TEST_F(ImportOptionsTest, AnAnimatedGifShowsItsSummaryAndTheChosenFramesBecomeShapes)
{
    const QString strPath = DataFile("images/animated.gif");
    STestMovie m;
    CRecordingChooser chooser;
    chooser.fnAnimation = [](SAnimationImportOptions& o)
    {
        o.aSelected = {0, o.nItemCount - 1};
        o.nImportAs = IMPORT_AS_GROUP;
        o.nFrameContent = 2;
    };
    int nResult = 0;
    CBrivoObj* p = m.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
    ASSERT_NE(p, nullptr) << nResult;
    const SAnimationImportOptions& shown = chooser.shown;
    EXPECT_EQ(shown.nSource, int(IMPORT_SOURCE_GIF));
    ASSERT_GT(shown.nItemCount, 2);
    EXPECT_EQ(shown.nImportAs, int(IMPORT_AS_MOVIE_CLIP));
    EXPECT_EQ(shown.nFrameContent, 1); // mixed images, the first time
    EXPECT_TRUE(shown.bImportScripts);
    EXPECT_TRUE(shown.strSummary.startsWith(QStringLiteral("Filename: ") + strPath + QStringLiteral("\r\n")));
    EXPECT_TRUE(shown.strSummary.contains(
        QStringLiteral("Total number of frames: %1 frames\r\n\r\n").arg(shown.nItemCount)));
    EXPECT_TRUE(shown.strSummary.contains(QStringLiteral("\r\n* Frame 1\r\n  + Image position: (")));
    EXPECT_EQ(DynamicDowncast<CSpriteObj>(p), nullptr);
    EXPECT_EQ(ChildNames(p), (QStringList{QStringLiteral("Frame %1").arg(shown.nItemCount), "Frame 1"}));
    EXPECT_EQ(StoredFlag("InsertGIF", "ImportAsSprite"), 0);
    EXPECT_EQ(StoredFlag("InsertGIF", "SingleImage"), 1);
    EXPECT_EQ(StoredFlag("InsertGIF", "MixedImage"), 0);

    // The next insert starts from what was chosen; Cancel leaves the movie as it was.
    CRecordingChooser cancel;
    cancel.bAccept = false;
    const QStringList before = ChildNames(m.pScene);
    EXPECT_EQ(m.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult), nullptr);
    EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
    EXPECT_EQ(cancel.shown.nImportAs, int(IMPORT_AS_GROUP));
    EXPECT_EQ(cancel.shown.nFrameContent, 2);
    EXPECT_EQ(ChildNames(m.pScene), before);
}

TEST_F(ImportOptionsTest, AMovieDocumentListsItsScenesAndInsertsTheChosenOnes)
{
    QString strPath;
    QString strFirstScene;
    {
        STestMovie source;
        strFirstScene = source.pScene->GetName();
        AddNode<CSymbolObj>(source.pScene, QStringLiteral("first"));
        auto* pScene = new CSceneObj(source.pDoc);
        pScene->SetNameRaw(QStringLiteral("Extra"));
        source.pDoc->AddChildTail(pScene);
        AddNode<CSymbolObj>(pScene, QStringLiteral("second"));
        pScene->SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}\n\n"));
        strPath = m_dir.filePath(QStringLiteral("source.bzm"));
        QString strError;
        ASSERT_TRUE(source.app.SaveDocument(strPath, &strError)) << strError.toStdString();
    }
    STestMovie m;
    CRecordingChooser chooser;
    chooser.fnAnimation = [](SAnimationImportOptions& o)
    {
        o.aSelected = {1};
        o.nImportAs = IMPORT_AS_SCENE;
    };
    int nResult = 0;
    CBrivoObj* p = m.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
    ASSERT_NE(p, nullptr) << nResult;
    EXPECT_EQ(chooser.shown.nSource, int(IMPORT_SOURCE_MOVIE));
    EXPECT_EQ(chooser.shown.aItemNames, (QStringList{strFirstScene, QStringLiteral("Extra")}));
    EXPECT_EQ(chooser.shown.nItemCount, 2);
    // The file's facts, then the scenes' scripts, each ending in one line break.
    const QString& strSummary = chooser.shown.strSummary;
    EXPECT_TRUE(strSummary.startsWith(QStringLiteral("Filename: ") + strPath + QStringLiteral("\r\n")));
    const qsizetype nScripts = strSummary.indexOf(QStringLiteral(" frames/sec\r\n"));
    ASSERT_GT(nScripts, 0) << strSummary.toStdString();
    const QString strScripts = strSummary.mid(nScripts + 13);
    EXPECT_TRUE(strScripts.startsWith(QStringLiteral("onFrame (1)"))) << strSummary.toStdString();
    EXPECT_TRUE(strScripts.contains(QStringLiteral("stop();")));
    EXPECT_TRUE(strScripts.endsWith(QStringLiteral("}\r\n"))) << strSummary.toStdString();
    EXPECT_EQ(ChildNames(m.pDoc), (QStringList{m.pScene->GetName(), QStringLiteral("Extra")}));
    EXPECT_EQ(ChildNames(p), QStringList{QStringLiteral("second")});
    EXPECT_EQ(StoredFlag("InsertBZM", "ImportAsScene"), 1);

    CRecordingChooser cancel;
    cancel.bAccept = false;
    EXPECT_EQ(m.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult), nullptr);
    EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
    EXPECT_EQ(ChildNames(m.pDoc).size(), 2);
}

TEST_F(ImportOptionsTest, AMetafileMergesIntoOneShapeOrFillsANewSceneAsOneUndoStep)
{
    const QString strPath = TwoFigureDrawing();
    struct SCase
    {
        const char* pszWhat;
        bool bMerge;
        bool bNewScene;
        QString strUndo;
    };
    const SCase aCases[] = {
        // Merged: one shape named after the file.
        {"merged", true, false, QStringLiteral("Insert drawing")},
        // A new scene named after the file, holding the figures themselves.
        {"new scene", false, true, QStringLiteral("Insert EMF drawing ") + strPath},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszWhat);
        SCommandMovie movie;
        CRecordingChooser chooser;
        chooser.fnMetafile = [&c](SMetafileImportOptions& o)
        {
            o.bMergeAsOneShape = c.bMerge;
            o.bNewScene = c.bNewScene;
        };
        EXPECT_TRUE(RunCommandWithUndo(
            movie.app,
            [&]
            {
                int nResult = 0;
                CBrivoObj* p = movie.pDoc->InsertFile(IMPORT_VECTOR, strPath, false, nResult);
                ASSERT_NE(p, nullptr) << nResult;
                EXPECT_EQ(p->GetName(), QStringLiteral("drawing"));
                if (c.bNewScene)
                {
                    EXPECT_NE(DynamicDowncast<CSceneObj>(p), nullptr);
                    EXPECT_EQ(p->GetChildCount(), 2);
                }
                else
                {
                    EXPECT_NE(DynamicDowncast<CGraphicObj>(p), nullptr);
                }
            },
            c.strUndo));
        EXPECT_TRUE(chooser.shownMetafile.bShowNewScene);
        EXPECT_EQ(StoredFlag("InsertEMF", "MergeAsOneShape"), c.bMerge ? 1 : 0);
        EXPECT_EQ(StoredFlag("InsertEMF", "NewScene"), c.bNewScene ? 1 : 0);
    }
    {
        // Into the library: merged without a question; Cancel on the stage inserts nothing.
        STestMovie m;
        CRecordingChooser chooser;
        int nResult = 0;
        CBrivoObj* p = m.pDoc->InsertFile(IMPORT_VECTOR, strPath, true, nResult);
        ASSERT_NE(p, nullptr) << nResult;
        EXPECT_EQ(chooser.nAsked, 0);
        chooser.bAccept = false;
        EXPECT_EQ(m.pDoc->InsertFile(IMPORT_VECTOR, strPath, false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
        EXPECT_EQ(ChildNames(m.pScene), QStringList());
    }
}

TEST_F(ImportOptionsTest, PasteAndPasteSpecialAskTheirOwnMetafileOptions)
{
    QFile file(TwoFigureDrawing());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QMimeData data;
    data.setData(QStringLiteral("image/emf"), file.readAll());
    data.setText(QStringLiteral("the drawing's text"));
    STestMovie m;
    CRecordingChooser chooser;

    // Paste Special merges the drawing into one shape; no new scene is offered.
    chooser.fnMetafile = [](SMetafileImportOptions& o) { o.bMergeAsOneShape = true; };
    ASSERT_TRUE(PasteStandardFormat(*m.pDoc, data, CLIPFORMAT_ENHANCED_METAFILE, nullptr, 2, true));
    EXPECT_FALSE(chooser.shownMetafile.bShowNewScene);
    ASSERT_EQ(m.pScene->GetChildCount(), 1);
    EXPECT_NE(DynamicDowncast<CGraphicObj>(m.pScene->GetChildren().GetHead()), nullptr);
    EXPECT_EQ(StoredFlag("InsertEMF", "MergeAsOneShape"), 1);

    // Paste keeps its own options: the figures stay apart in a group.
    chooser.fnMetafile = [](SMetafileImportOptions& o) { o.bMergeAsOneShape = false; };
    ASSERT_TRUE(m.pDoc->PasteFromMimeData(data, nullptr, 2, true));
    EXPECT_EQ(chooser.nAsked, 2);
    EXPECT_TRUE(chooser.shownMetafile.bMergeAsOneShape); // the stored value is the default
    EXPECT_FALSE(chooser.shownMetafile.bShowNewScene);
    ASSERT_EQ(m.pScene->GetChildCount(), 2);
    const CBrivoObj* pGroup = m.pScene->GetChildren().GetHead();
    EXPECT_EQ(DynamicDowncast<CGraphicObj>(pGroup), nullptr);
    EXPECT_EQ(pGroup->GetChildCount(), 2);
    EXPECT_FALSE(KeptMetafilePasteOptions(METAFILE_PASTE).bMergeAsOneShape);
    EXPECT_TRUE(KeptMetafilePasteOptions(METAFILE_PASTE_SPECIAL).bMergeAsOneShape);

    // Cancel pastes nothing, not even the text the data also holds.
    chooser.bAccept = false;
    m.pDoc->PasteFromMimeData(data, nullptr, 2, true);
    EXPECT_EQ(m.pScene->GetChildCount(), 2);
}
