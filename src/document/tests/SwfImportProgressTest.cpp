// The progress window of a SWF import: the frames read are shown while the file is read, then the frames
// converted, and Cancel there stops the import without inserting anything.
#include <cstddef>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "RecordedProgress.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"

namespace
{
QString SpritesSwf()
{
    return QStringLiteral(BZ_SOURCE_DIR "/tests/data/player/sprites.swf");
}
} // namespace

TEST(SwfImportProgress, TheFramesReadAreShownAndTheWindowClosesAtTheEnd)
{
    STestMovie m;
    CRecordedProgress window;
    int nResult = 0;
    ASSERT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
    // One window while the file is read, one while it is converted.
    ASSERT_EQ(window.aTitles.size(), 2u);
    EXPECT_EQ(window.aTitles[0].toStdString(), "Import a SWF file");
    EXPECT_EQ(window.aTitles[1].toStdString(), "Import a SWF file");
    const size_t nRead = size_t(window.aOpenedAt[1]);
    ASSERT_GT(nRead, 0u);
    // The movie's own three frames are the last ones read; then its three frames are converted.
    EXPECT_EQ(window.aTexts[nRead - 1].toStdString(), "Frame 3");
    const std::vector<QString> aConverted(window.aTexts.begin() + std::ptrdiff_t(nRead), window.aTexts.end());
    EXPECT_EQ(aConverted, (std::vector<QString>{"Frame 1", "Frame 2", "Frame 3"}));
    for (size_t i = 0; i < window.aFractions.size(); ++i)
    {
        EXPECT_GT(window.aFractions[i], 0.0);
        EXPECT_LE(window.aFractions[i], 1.0);
        if (i > 0 && i != nRead)
        {
            EXPECT_GE(window.aFractions[i], window.aFractions[i - 1]);
        }
    }
    EXPECT_EQ(window.aFractions.back(), 1.0);
    EXPECT_FALSE(window.bOpen);
    EXPECT_EQ(window.nCloses, 2);
}

TEST(SwfImportProgress, CancelStopsTheImportAndInsertsNothing)
{
    int nRead = 0; // the updates while the file is read
    {
        STestMovie m;
        CRecordedProgress window;
        int nResult = 0;
        ASSERT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
        ASSERT_EQ(window.aOpenedAt.size(), 2u);
        nRead = window.aOpenedAt[1];
    }
    // While it is read, then at the first and at the last frame converted.
    for (int nCancelAt : {1, 2, nRead + 1, nRead + 3})
    {
        SCOPED_TRACE(nCancelAt);
        STestMovie m;
        const bool bWasModified = m.app.IsModified();
        const bool bCouldUndo = m.app.CanUndo();
        CRecordedProgress window(nCancelAt);
        int nResult = 0;
        EXPECT_EQ(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
        EXPECT_TRUE(IsSilentInsertResult(nResult));
        EXPECT_EQ(ChildNames(m.pScene), QStringList());
        EXPECT_EQ(int(window.aTexts.size()), nCancelAt); // nothing more was read or converted
        EXPECT_FALSE(window.bOpen);
        // The movie is as it was.
        EXPECT_EQ(m.app.IsModified(), bWasModified);
        EXPECT_EQ(m.app.CanUndo(), bCouldUndo);
    }
    // The next import reads the whole file again.
    STestMovie m;
    CRecordedProgress window;
    int nResult = 0;
    EXPECT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
}

TEST(SwfImportProgress, AWindowAlreadyOpenIsReportedToAndLeftOpen)
{
    STestMovie m;
    CRecordedProgress window;
    window.Open(QStringLiteral("Opening"));
    int nResult = 0;
    ASSERT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
    EXPECT_EQ(window.aTitles.size(), 1u);
    EXPECT_FALSE(window.aTexts.empty());
    EXPECT_TRUE(window.bOpen);
    EXPECT_EQ(window.nCloses, 0);
}
