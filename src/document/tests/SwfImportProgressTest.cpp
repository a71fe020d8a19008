// The progress window of a SWF import: the frames read are shown while the file is read, and Cancel
// there stops the import without inserting anything.
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// Records what the import shows; the user cancels at the nCancelAt-th update (never with 0).
class CRecordingWindow : public IProgressWindow
{
public:
    explicit CRecordingWindow(int nCancelAt = 0)
        : m_nCancelAt(nCancelAt)
    {
        m_pPrevious = SetProgressWindow(this);
    }
    ~CRecordingWindow() override { SetProgressWindow(m_pPrevious); }
    CRecordingWindow(const CRecordingWindow&) = delete;
    CRecordingWindow& operator=(const CRecordingWindow&) = delete;

    void Open(const QString& strTitle) override
    {
        aTitles.push_back(strTitle);
        bOpen = true;
    }
    bool IsOpen() const override { return bOpen; }
    void Close() override
    {
        bOpen = false;
        ++nCloses;
    }
    bool Update(const QString& strText, double dFraction) override
    {
        aTexts.push_back(strText);
        aFractions.push_back(dFraction);
        if (m_nCancelAt != 0 && int(aTexts.size()) >= m_nCancelAt)
        {
            bOpen = false; // a cancelled window closes itself
            return false;
        }
        return true;
    }

    std::vector<QString> aTitles;
    std::vector<QString> aTexts;
    std::vector<double> aFractions;
    bool bOpen = false;
    int nCloses = 0;

private:
    int m_nCancelAt;
    IProgressWindow* m_pPrevious = nullptr;
};

QString SpritesSwf()
{
    return QStringLiteral(BZ_SOURCE_DIR "/tests/data/player/sprites.swf");
}
} // namespace

TEST(SwfImportProgress, TheFramesReadAreShownAndTheWindowClosesAtTheEnd)
{
    STestMovie m;
    CRecordingWindow window;
    int nResult = 0;
    ASSERT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
    ASSERT_EQ(window.aTitles.size(), 1u);
    EXPECT_EQ(window.aTitles[0].toStdString(), "Import a SWF file");
    ASSERT_FALSE(window.aTexts.empty());
    // The movie's own three frames are the last ones read.
    EXPECT_EQ(window.aTexts.back().toStdString(), "Frame 3");
    for (size_t i = 0; i < window.aFractions.size(); ++i)
    {
        EXPECT_GT(window.aFractions[i], 0.0);
        EXPECT_LE(window.aFractions[i], 1.0);
        if (i > 0)
        {
            EXPECT_GE(window.aFractions[i], window.aFractions[i - 1]);
        }
    }
    EXPECT_FALSE(window.bOpen);
    EXPECT_EQ(window.nCloses, 1);
}

TEST(SwfImportProgress, CancelStopsTheImportAndInsertsNothing)
{
    for (int nCancelAt : {1, 2})
    {
        SCOPED_TRACE(nCancelAt);
        STestMovie m;
        CRecordingWindow window(nCancelAt);
        int nResult = 0;
        EXPECT_EQ(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
        EXPECT_TRUE(IsSilentInsertResult(nResult));
        EXPECT_EQ(ChildNames(m.pScene), QStringList());
        EXPECT_EQ(int(window.aTexts.size()), nCancelAt); // nothing more was read
        EXPECT_FALSE(window.bOpen);
    }
    // The next import reads the whole file again.
    STestMovie m;
    CRecordingWindow window;
    int nResult = 0;
    EXPECT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
}

TEST(SwfImportProgress, AWindowAlreadyOpenIsReportedToAndLeftOpen)
{
    STestMovie m;
    CRecordingWindow window;
    window.Open(QStringLiteral("Opening"));
    int nResult = 0;
    ASSERT_NE(m.pDoc->InsertFile(IMPORT_ANIMATION, SpritesSwf(), false, nResult), nullptr) << nResult;
    EXPECT_EQ(window.aTitles.size(), 1u);
    EXPECT_FALSE(window.aTexts.empty());
    EXPECT_TRUE(window.bOpen);
    EXPECT_EQ(window.nCloses, 0);
}
