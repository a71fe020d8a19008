#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/core/BlockPool.h"
#include "player/core/FixedMath.h"
#include "player/stream/Character.h"
#include "player/stream/TagReader.h"

class SPlayer;
class SDisplayList;
struct SDisplayObject;
class CJpegDecoder;
struct SSoundChannel;

// A variable of a timeline (scripts read and write them through the actions hook).
struct SClipVariable
{
    SClipVariable* m_pNext = nullptr;
    std::string m_strName;
    std::string m_strValue;
    int m_nType = 3; // value types of the script values; 3 undefined
};

// Results of SClip::DoTag and SClip::DrawFrame.
enum : int
{
    CLIP_OK = 0,
    CLIP_INCOMPLETE = 1,
    CLIP_ENDED = 2,
    CLIP_ERR_NOT_SWF = -1,
    CLIP_ERR_MEMORY = -2
};

// One timeline of the player: the movie of a level, or the tag stream of a placed sprite. It takes SWF
// bytes as they arrive, checks the header, counts the frames completely loaded, and executes tags frame
// by frame into its level's character table and the display list.
class SClip
{
public:
    SClip();
    ~SClip();
    SClip(const SClip&) = delete;
    SClip& operator=(const SClip&) = delete;

    // ---- Data ----
    void PushData(const uint8_t* pData, int32_t nCount);
    void StartCheck();
    bool IsComplete() const;
    // A sprite's timeline: its tags in the level's buffer.
    void SetSpriteStream(SClip* pLevel, int32_t nStart, int32_t nEnd, uint16_t nFrameCount);

    // ---- Timeline ----
    int DoTag();
    int DoTagsTo(int nFrame);
    int DrawFrame(int nFrame, bool bSeek);
    void StepFrame(int nCount, bool bRebuild);
    void GotoFrame(int nFrame);
    void Play(bool bRewind);
    void Stop();
    int FindLabel(const char* pLabel) const;

    // ---- Characters ----
    SCharacter* FindCharacter(uint16_t nId) const;
    // The character of the type that a preview tag defined with the live object's number nRef.
    SCharacter* FindPreviewCharacter(uint32_t nRef, uint8_t nType) const;
    SCharacter* CreateCharacter(uint16_t nId);
    void FreeCharacter(uint16_t nId);
    // Decodes a bitmap character's pixels on first use.
    void DecodeBitmap(SCharacter* pChar);

    // ---- Variables ----
    SClipVariable* FindVariable(const char* pName) const;
    void SetVariable(const char* pName, const char* pValue, int nType, bool bUpdate);
    void RemoveVariable(const char* pName, bool bUpdate);
    void FreeVariables();

    // ---- Objects made by scripts ----
    SDisplayObject* CreateSpriteObject(SClip* pSource, const char* pName, uint16_t nDepth);
    SDisplayObject* CreateEmptySprite(const char* pName, uint16_t nDepth);
    void EmptyObject(SClip* pSource, bool bKeep);

    // ---- Streaming sound ----
    // Stops the stream channel; a level's own clip then buffers again before its sound restarts.
    void StopStreamSound();
    // The mixer's fetch for a stream channel (under the mixer's lock): the sound blocks of the next
    // frame. Non-zero when a frame's worth was delivered or the stream cannot wait for more.
    static int NextStreamFrame(SSoundChannel* pChannel);

    void Reset();
    void Clear();
    void ClearCharacters();
    void Unlink();

    // ---- State (read by the player, the display list and the actions hook) ----
    STagReader m_reader;
    SClip* m_pLevelRoot = this; // the clip that owns the character table this clip uses
    SClip* m_pNextClip = nullptr;
    SClip* m_pPrevClip = nullptr; // so that a clip leaves the display's list without a walk over it
    SPlayer* m_pPlayer = nullptr;
    int32_t m_nTagsStart = 0;
    int32_t m_nDataLength = 0;
    bool m_bEnded = false;
    int m_nCurFrame = -1;
    bool m_bSeeking = false;
    bool m_bSoundRestart = true;
    bool m_bPlaying = true;
    bool m_bLoop = true;
    uint16_t m_nFrameCount = 0;
    int m_nError = CLIP_OK;
    uint16_t m_nLevel = 0;
    std::string m_strFrameLabel;
    SDisplayList* m_pDisplay = nullptr;
    SDisplayObject* m_pObject = nullptr;
    SClipVariable* m_pVarHead = nullptr;
    SClipVariable* m_pVarTail = nullptr;
    std::string m_strUrl;
    int64_t m_nTotalLength = -1;
    int m_nHeaderBytes = 0;
    uint8_t m_aHeader[8] = {};
    bool m_bHeaderParsed = false;
    int m_nFramesLoaded = -1;
    int32_t m_nScanMark = 0;
    SRect m_rcFrame = SRect::Make(0, 1440, 0, 1440);
    int32_t m_nFrameRate = 0;  // 16.16 frames per second
    int32_t m_nFrameDelay = 0; // milliseconds
    uint8_t m_nVersion = 0;
    SClip* m_pNextLevel = nullptr;
    void* m_pStreamRecord = nullptr; // the loader feeding this clip (URL loading)
    bool m_bSpriteClip = false;
    bool m_bMovieCopy = false;

    // Streaming sound: the SoundStreamHead (format byte, samples per block as the sample count, the
    // current block's data, the MP3 latency seek as the seek samples) and its playback format byte.
    SSound m_streamHead;
    uint8_t m_nStreamPlayFormat = 0;
    SSoundChannel* m_pStreamChannel = nullptr; // one reference held; null when none
    int32_t m_nStreamFramesFetched = 0;
    int32_t m_nStreamReadPos = 0; // the next tag the stream fetch reads
    bool m_bStreamSkipPending = false;
    bool m_bStreamBuffering = true;
    bool m_bStreamEnded = false;

    const uint8_t* Buffer() const { return m_pBuffer; }
    bool OwnsBuffer() const { return m_pOwnBuffer != nullptr; }

private:
    friend class CClipTags;
    void ParseHeader();
    void CountFrames();
    void ReleaseBuffer();

    const uint8_t* m_pBuffer = nullptr;
    uint8_t* m_pOwnBuffer = nullptr; // owned when this clip allocated it
    int* m_pSharedCount = nullptr;   // clips sharing one buffer (movie copies)
    std::unique_ptr<CJpegDecoder> m_pJpegTables;
    SCharacter* m_aBuckets[128] = {};
    SCharacter* m_pRetired = nullptr; // freed by FreeCharacter while objects may still show them
    SBlockPool m_charPool;
    uint32_t m_nFpsSteps = 0;
    uint32_t m_nFpsTime = 0, m_nFpsAveTime = 0;
};
