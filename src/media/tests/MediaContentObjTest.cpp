// The library media item: importing a file into its media character, naming, its record and queries.
#include "media/MediaContentObj.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Profile.h"
#include "media/MediaObj.h"
#include "media/StringIds.h"
#include "model/BrivoObj.h"
#include "model/MediaCore.h"

namespace
{
struct MediaContentObjFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::Remove("Sound");
        std::vector<uint8_t> aBytes;
        for (int16_t s : mediatest::TestSignal(11025, 1, 11025))
        {
            mediatest::PutLE(aBytes, uint16_t(s), 2);
        }
        m_strWave = m_dir.filePath("clip.wav");
        mediatest::WriteFile(m_strWave, mediatest::WaveFile(aBytes, 11025, 1, 16));
    }
    QTemporaryDir m_dir;
    QString m_strWave;
};
} // namespace

TEST_F(MediaContentObjFixture, ImportTakesTheFilesFormAndNamesItemsApart)
{
    CBrivoObj library;
    std::vector<CMediaContentObj*> aItems;
    for (int i = 0; i < 3; ++i)
    {
        auto* pItem = new CMediaContentObj;
        library.AddChildTail(pItem);
        ASSERT_TRUE(pItem->LoadFromFile(m_strWave, 0, 0));
        aItems.push_back(pItem);
    }
    EXPECT_EQ("clip", aItems[0]->GetName());
    EXPECT_EQ("clip_Copy", aItems[1]->GetName());
    EXPECT_EQ("clip_Copy_2", aItems[2]->GetName());

    const CMediaCore* pCore = aItems[0]->GetMediaCore();
    ASSERT_NE(nullptr, pCore);
    EXPECT_TRUE(pCore->HasAudio());
    EXPECT_TRUE(pCore->m_bMono);
    EXPECT_FALSE(pCore->m_bSound8Bit);
    EXPECT_EQ(CMediaCore::COMPRESSION_MP3, pCore->m_nCompression);
    EXPECT_EQ(1, pCore->m_nSampleIndex) << "11 kHz";
    EXPECT_EQ(m_strWave, aItems[0]->GetFileName());
    EXPECT_EQ(CMediaContentObj::kSoundStateIcon, aItems[0]->GetStateIconIndex());
    EXPECT_EQ(CMediaContentObj::kSoundImage, aItems[0]->GetImageIndex());
    EXPECT_EQ(aItems[0]->GetMediaHandle().Get(), pCore) << "streams that name the item play it";

    CKVValue value;
    ASSERT_TRUE(aItems[0]->GetProperty("isSound", value, false));
    EXPECT_TRUE(value.ToBoolean());
    ASSERT_TRUE(aItems[0]->GetProperty("isVideo", value, false));
    EXPECT_FALSE(value.ToBoolean());
    ASSERT_TRUE(aItems[0]->GetProperty("filename", value, false));
    EXPECT_EQ(m_strWave, value.ToString());
    library.DeleteContents();
    CBrivoObj::FlushPendingDeletes();
}

TEST_F(MediaContentObjFixture, FailedImportKeepsNameFileAndMedia)
{
    CMediaContentObj item;
    ASSERT_TRUE(item.LoadFromFile(m_strWave, 0, 0));
    item.SetName("song");
    const QString strNoise = m_dir.filePath("noise.wav");
    mediatest::WriteFile(strNoise, std::vector<uint8_t>(300, 0x5A));
    EXPECT_FALSE(item.LoadFromFile(strNoise, 0, 0));
    EXPECT_EQ(unsigned(IDS_FILE_NOT_SUPPORTED), item.GetLastError());
    EXPECT_EQ("song", item.GetName());
    EXPECT_EQ(m_strWave, item.GetFileName());
    EXPECT_TRUE(item.GetMediaCore()->HasAudio());

    CMediaContentObj empty;
    CKVValue value;
    ASSERT_TRUE(empty.GetProperty("filename", value, false));
    EXPECT_EQ(QString(), value.ToString());
    EXPECT_EQ(CMediaContentObj::kEmptyImage, empty.GetImageIndex());
    EXPECT_EQ("", empty.GetInstanceName());
}

TEST_F(MediaContentObjFixture, RecordKeepsTheCharacterAndItsSound)
{
    CMediaContentObj item;
    ASSERT_TRUE(item.LoadFromFile(m_strWave, 0, 0));
    item.GetMediaCore()->SetCompression(CMediaCore::COMPRESSION_ADPCM);
    item.SetLinkageExport(true);
    item.SetLinkageExportName("beep");
    CMediaContentObj copy;
    mediatest::LoadRecord(copy, mediatest::StoreRecord(item));
    ASSERT_NE(nullptr, copy.GetMediaCore());
    EXPECT_TRUE(copy.IsEqual(&item));
    EXPECT_EQ(CMediaCore::COMPRESSION_ADPCM, copy.GetMediaCore()->m_nCompression);
    EXPECT_TRUE(copy.GetLinkageExport());
    EXPECT_EQ("beep", copy.GetLinkageExportName());
    EXPECT_EQ(item.GetFileName(), copy.GetFileName());
    EXPECT_EQ(copy.GetMediaCore()->m_pOwnerObj, &copy);
}

TEST(MediaContentObj, LinkageAttributesAreTheCharactersAndDefaultWithoutOne)
{
    CMediaContentObj item;
    item.SetMediaCore(MediaHandle());
    EXPECT_FALSE(item.GetLinkageExport());
    EXPECT_EQ(1, item.GetLinkageExportFrame());
    EXPECT_EQ(QString(), item.GetLinkageClassName());
    item.SetLinkageExportName("lost"); // no character: nothing to keep it
    EXPECT_EQ(QString(), item.GetLinkageExportName());

    MediaHandle h(new CMediaCore);
    item.SetMediaCore(h);
    item.SetLinkageExport(true);
    item.SetLinkageExportName("drum");
    item.SetLinkageExportFrame(3);
    item.SetLinkageClassName("Drum");
    item.SetLinkageImportForRS(true);
    item.SetLinkageURL("shared.swf");
    item.SetLinkageImportName("drumShared");
    const CMediaCore& core = *h.Get();
    EXPECT_TRUE(core.GetLinkageExport());
    EXPECT_EQ("drum", core.GetLinkageExportName());
    EXPECT_EQ(3, core.GetLinkageExportFrame());
    EXPECT_EQ("Drum", core.GetLinkageClassName());
    EXPECT_TRUE(core.GetLinkageImportForRS());
    EXPECT_EQ("shared.swf", core.GetLinkageURL());
    EXPECT_EQ("drumShared", core.GetLinkageImportName());
    EXPECT_TRUE(item.IsRuntimeSharedImport());
    item.SetMediaCore(MediaHandle());
}
