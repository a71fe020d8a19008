// The movie's cache of encoded media: entries per owner and character, and the index that saved states
// keep of them.
#include "media/cache/MediaCache.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/Object.h"
#include "model/BrivoObj.h"
#include "model/MediaCore.h"

namespace
{
SharedByteArray Bytes(size_t n)
{
    SharedByteArray a;
    a.Assign(nullptr, n);
    return a;
}

// The cache's index as a record of its own, for the record helpers.
struct CIndexRecord : CObject
{
    explicit CIndexRecord(MediaCache& c)
        : cache(c)
    {
    }
    void Serialize(CArchive& ar) override { cache.SerializeIndex(ar); }
    MediaCache& cache;
};

std::vector<uint8_t> StoreIndex(MediaCache& cache)
{
    CIndexRecord record(cache);
    return mediatest::StoreRecord(record);
}

void LoadIndex(MediaCache& cache, const std::vector<uint8_t>& bytes)
{
    CIndexRecord record(cache);
    mediatest::LoadRecord(record, bytes);
}

struct MediaCacheFixture : ::testing::Test
{
    CBrivoObj timeline, video, other;
    CMediaCore media, media2;
    MediaCache cache;
};
} // namespace

TEST_F(MediaCacheFixture, EntriesAreKeptOnePerOwnerAndCharacter)
{
    MediaCacheObjVideo* pFirst = cache.AddVideoEntry(&video, &media);
    pFirst->SetFrameCount(3);
    pFirst->SetVideoFrame(1, Bytes(100), 0.5, 1, 2, 3, 4);
    pFirst->SetVideoFrame(3, Bytes(999), 1.5, 0, 0, 0, 0); // beyond the count: ignored
    EXPECT_EQ(100, pFirst->GetVideoBytes());
    EXPECT_TRUE(pFirst->GetFrame(0)->bEmpty);
    EXPECT_FALSE(pFirst->GetFrame(1)->bEmpty);
    EXPECT_EQ(0.5, pFirst->GetFrame(1)->dTime);

    // Another video entry for the same pair replaces the first.
    MediaCacheObjVideo* pSecond = cache.AddVideoEntry(&video, &media);
    EXPECT_EQ(1, cache.GetCount());
    EXPECT_EQ(pSecond, cache.FindEntry(MediaCacheObj::KIND_VIDEO, &video, &media));

    // A new sound entry of a timeline replaces all of its old ones and keeps other owners'.
    cache.AddSoundEntry(&timeline);
    cache.AddSoundEntry(&other);
    MediaCacheObjAudio* pSound = cache.AddSoundEntry(&timeline);
    pSound->SetFrameCount(2);
    EXPECT_TRUE(pSound->GetFrame(1)->bDirty);
    EXPECT_EQ(nullptr, pSound->GetFrame(2));
    EXPECT_EQ(3, cache.GetCount());
    EXPECT_TRUE(cache.HasSoundEntries());
    EXPECT_TRUE(cache.HasVideoEntries());

    // A copy for another pair shares the frames' data.
    pSecond->SetFrameCount(1);
    pSecond->SetVideoFrame(0, Bytes(10), 0.0, 0, 0, 1, 0);
    MediaCacheObjVideo* pCopy = cache.CopyVideoEntry(MediaCacheObj::KIND_VIDEO, &media, &other, &media2);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_TRUE(pCopy->GetFrame(0)->data.SharesWith(pSecond->GetFrame(0)->data));
    EXPECT_EQ(nullptr, cache.CopyVideoEntry(MediaCacheObj::KIND_VIDEO, nullptr, &other, &media));

    // A character's setting change drops its video entries; the sound entries go on their own.
    cache.RemoveEntries(MediaCacheObj::KIND_VIDEO, &media);
    EXPECT_EQ(nullptr, cache.FindEntry(MediaCacheObj::KIND_VIDEO, &media));
    EXPECT_NE(nullptr, cache.FindEntry(MediaCacheObj::KIND_VIDEO, &media2));
    cache.RemoveSoundEntries();
    EXPECT_FALSE(cache.HasSoundEntries());
    cache.Clear();
    EXPECT_EQ(0, cache.GetCount());
}

TEST_F(MediaCacheFixture, ASavedIndexKeepsOnlyTheEntriesThatStillMatch)
{
    const int nSound = cache.AddSoundEntry(&timeline)->GetSerial();
    const int nVideo = cache.AddVideoEntry(&video, &media)->GetSerial();
    const int nOther = cache.AddVideoEntry(&other, &media2)->GetSerial();
    const int nUnused = cache.AddVideoEntry(&other, &media)->GetSerial();

    // Saving: the objects still in the movie mark their entries; the rest are dropped.
    cache.MarkValid(timeline.GetObjectId(), UObjectId(true), 1);
    cache.MarkValid(video.GetObjectId(), media.m_id, 1);
    cache.MarkValid(other.GetObjectId(), media2.m_id, 1);
    cache.Sweep();
    EXPECT_EQ(nullptr, cache.FindBySerial(nUnused));
    cache.BuildIndex();
    const std::vector<uint8_t> saved = StoreIndex(cache);
    EXPECT_EQ(3, cache.GetIndexCount());

    // Loading that state in the same run: what was encoded since the save goes, the rest stays.
    const int nLater = cache.AddSoundEntry(&other)->GetSerial();
    LoadIndex(cache, saved);
    cache.ApplyIndex();
    EXPECT_NE(nullptr, cache.FindBySerial(nSound));
    EXPECT_NE(nullptr, cache.FindBySerial(nVideo));
    EXPECT_NE(nullptr, cache.FindBySerial(nOther));
    EXPECT_EQ(nullptr, cache.FindBySerial(nLater));
    EXPECT_EQ(0, cache.GetIndexCount());
    EXPECT_EQ(0, cache.FindBySerial(nVideo)->GetMark());

    // The loaded character takes over the surviving entry by its stamp.
    CMediaCore loaded;
    loaded.m_id = media.m_id;
    cache.RebindMediaCore(&loaded);
    EXPECT_EQ(&loaded, cache.FindBySerial(nVideo)->GetMediaCore());
    cache.RebindOwner(&video);
    EXPECT_EQ(&video, cache.FindBySerial(nVideo)->GetOwner());

    // A fresh run has no entries of those serials: everything is encoded again.
    MediaCache fresh;
    LoadIndex(fresh, saved);
    fresh.ApplyIndex();
    EXPECT_EQ(0, fresh.GetCount());
}

TEST_F(MediaCacheFixture, ADamagedIndexIsAClearError)
{
    std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    EXPECT_THROW(LoadIndex(cache, bytes), CArchiveException);
    EXPECT_EQ(0, cache.GetIndexCount());
    bytes = {0xFF, 0xFF, 0xFF, 0xFF}; // a negative count reads as none
    LoadIndex(cache, bytes);
    EXPECT_EQ(0, cache.GetIndexCount());
}
