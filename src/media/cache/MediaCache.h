#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/flv/FlvTag.h"
#include "model/ObjectId.h"

class CArchive;
class CBrivoObj;
class CMediaCore;

// One stream-sound block of a timeline, as the stream-sound writer encoded it.
struct MediaCacheObjAudioFrame
{
    double dValue = 0.0;
    SharedByteArray data;
    bool bDirty = true; // not filled yet: the frame must be encoded
    int32_t nMp3Frames = 0;
    int32_t nBytes = 0;
    int32_t nSamples = 0;
    bool bHasSound = false;
};

// One encoded video frame of a video object.
struct MediaCacheObjVideoFrame
{
    double dTime = 0.0;
    SharedByteArray data;
    int32_t nValue1 = 0;
    int32_t nValue2 = 0;
    uint8_t byValue1 = 0;
    uint8_t byValue2 = 0;
    bool bEmpty = true; // set when created, cleared once the frame is filled
};

// An entry of the cache: what one owner object (a timeline or a video object) had encoded for one
// media character. Neither is owned; their identity stamps are kept to rebind the entry after a load.
class MediaCacheObj
{
public:
    enum : int
    {
        KIND_VIDEO = 0,
        KIND_SOUND = 1,
    };
    MediaCacheObj(CBrivoObj* pOwner, CMediaCore* pMedia);
    virtual ~MediaCacheObj() = default;
    MediaCacheObj(const MediaCacheObj&) = delete;
    MediaCacheObj& operator=(const MediaCacheObj&) = delete;

    virtual int GetKind() const = 0;
    // Allocates n new frame records in place of the old ones.
    virtual void SetFrameCount(int n) = 0;
    virtual int GetFrameCount() const = 0;

    CBrivoObj* GetOwner() const { return m_pOwner; }
    CMediaCore* GetMediaCore() const { return m_pMedia; }
    const UObjectId& GetOwnerId() const { return m_ownerId; }
    const UObjectId& GetMediaId() const { return m_mediaId; }
    int GetSerial() const { return m_nSerial; }
    int GetMark() const { return m_nMark; }
    void SetMark(int n) { m_nMark = n; }
    void RebindOwner(CBrivoObj* pOwner) { m_pOwner = pOwner; }
    void RebindMediaCore(CMediaCore* pMedia) { m_pMedia = pMedia; }

private:
    CBrivoObj* m_pOwner;
    UObjectId m_ownerId;
    CMediaCore* m_pMedia;
    UObjectId m_mediaId;
    int m_nSerial;
    int m_nMark = 0;
};

// The stream sound of one timeline: one block per frame from its first sounding frame.
class MediaCacheObjAudio final : public MediaCacheObj
{
public:
    explicit MediaCacheObjAudio(CBrivoObj* pOwner);
    int GetKind() const override { return KIND_SOUND; }
    void SetFrameCount(int n) override;
    int GetFrameCount() const override { return static_cast<int>(m_aFrames.size()); }
    // Null outside 0..count-1.
    MediaCacheObjAudioFrame* GetFrame(int i);

private:
    std::vector<MediaCacheObjAudioFrame> m_aFrames;
};

// The encoded frames of one video object's media character.
class MediaCacheObjVideo final : public MediaCacheObj
{
public:
    MediaCacheObjVideo(CBrivoObj* pOwner, CMediaCore* pMedia);
    int GetKind() const override { return KIND_VIDEO; }
    void SetFrameCount(int n) override;
    int GetFrameCount() const override { return static_cast<int>(m_aFrames.size()); }
    const MediaCacheObjVideoFrame* GetFrame(int i) const;
    // Fills frame i (ignored at or beyond the count) and clears its empty flag.
    void SetVideoFrame(int i, const SharedByteArray& data, double dTime, int32_t nValue1, int32_t nValue2,
                       uint8_t byValue1, uint8_t byValue2);
    // The byte count of all frames' data.
    int64_t GetVideoBytes() const;
    void CopyFramesFrom(const MediaCacheObjVideo& other)
    {
        m_aFrames = other.m_aFrames;
        m_nMadeWith = other.m_nMadeWith;
    }
    // A digest of what the frames were encoded with (settings and effect values), set by their
    // writer; frames made with other values are not taken again. 0 until set.
    uint64_t GetMadeWith() const { return m_nMadeWith; }
    void SetMadeWith(uint64_t n) { m_nMadeWith = n; }

private:
    std::vector<MediaCacheObjVideoFrame> m_aFrames;
    uint64_t m_nMadeWith = 0;
};

// A record of the index that a document stores in place of the entries.
struct MediaCacheObjMap
{
    int32_t nSerial = 0;
    UObjectId ownerId{true};
    UObjectId mediaId{true};
    int32_t nKind = 0;
    void Serialize(CArchive& ar);
};

// The movie's cache of encoded media: stream-sound blocks per timeline and video frames per video
// object and media character, kept in memory only. A saved movie or undo state holds an index of the
// entries valid when it was written; loading it in the same run keeps just the entries that still
// match (serial numbers never repeat within a run), so a fresh run encodes everything again.
class MediaCache
{
public:
    MediaCache();
    ~MediaCache();
    MediaCache(const MediaCache&) = delete;
    MediaCache& operator=(const MediaCache&) = delete;

    // ---- Look-up ----
    MediaCacheObj* FindEntry(int nKind, const CMediaCore* pMedia) const;
    // Only an entry whose stamps still equal the owner's and the character's.
    MediaCacheObj* FindEntry(int nKind, const CBrivoObj* pOwner, const CMediaCore* pMedia) const;
    MediaCacheObj* FindBySerial(int nSerial) const;
    bool HasSoundEntries() const;
    bool HasVideoEntries() const;
    int GetCount() const { return static_cast<int>(m_aEntries.size()); }

    // ---- Creation ----
    // A new empty video entry for the pair, replacing the pair's old one.
    MediaCacheObjVideo* AddVideoEntry(CBrivoObj* pOwner, CMediaCore* pMedia);
    // A new empty sound entry for the owner, replacing all its old ones.
    MediaCacheObjAudio* AddSoundEntry(CBrivoObj* pOwner);
    // A video entry for the new pair holding the frames (data shared) of the entry of that kind and
    // character; null when there is none.
    MediaCacheObjVideo* CopyVideoEntry(int nKind, const CMediaCore* pMedia, CBrivoObj* pNewOwner,
                                       CMediaCore* pNewMedia);

    // ---- Removal ----
    void RemoveEntry(int nKind, const CBrivoObj* pOwner, const CMediaCore* pMedia); // first match
    void RemoveEntries(int nKind, const CMediaCore* pMedia);                        // every match
    void RemoveOwnerEntries(int nKind, const CBrivoObj* pOwner);
    void RemoveSoundEntries();
    void Clear();

    // ---- Rebinding and marking ----
    // Entries whose owner (or character) stamp is the object's take it as their owner (character).
    void RebindOwner(CBrivoObj* pOwner);
    void RebindMediaCore(CMediaCore* pMedia);
    void MarkValid(const UObjectId& ownerId, const UObjectId& mediaId, int nMark);

    // ---- The index (writing: marks, Sweep, BuildIndex, SerializeIndex; reading: SerializeIndex,
    // ApplyIndex) ----
    void Sweep();
    void BuildIndex();
    void SerializeIndex(CArchive& ar);
    void ApplyIndex();
    int GetIndexCount() const { return static_cast<int>(m_aIndex.size()); }

private:
    template <typename Pred>
    void RemoveIf(Pred pred, bool bFirstOnly);

    std::vector<std::unique_ptr<MediaCacheObj>> m_aEntries;
    std::vector<MediaCacheObjMap> m_aIndex;
};
