#include "player/stream/Clip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QLoggingCategory>

#include "foundation/ScopedFlag.h"
#include "player/core/Player.h"
#include "player/display/DisplayList.h"
#include "player/stream/JpegDecoder.h"
#include "swf/model/SwfCodes.h"

Q_LOGGING_CATEGORY(lcPlayerFps, "bz.player.fps", QtWarningMsg)

namespace
{
// The largest movie a clip takes: its declared length is outside data, and allocating it blindly would
// let a damaged header ask for 4 GB.
constexpr int64_t kMaxMovieLength = 64 * 1024 * 1024;

bool EqualsIgnoreCase(const char* a, int32_t nA, const char* b)
{
    int32_t nB = int32_t(std::strlen(b));
    if (nA != nB)
    {
        return false;
    }
    for (int32_t i = 0; i < nA; ++i)
    {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

SClip::SClip()
{
    m_charPool.Init(sizeof(SCharacter), 32, false, 0x43484152);
    Clear();
    Reset();
}

SClip::~SClip()
{
    if (m_bSpriteClip)
    {
        // The stream channel points at this clip: it stops before the clip goes.
        StopStreamSound();
        Unlink();
        return;
    }
    Reset();
    Unlink();
}

void SClip::Unlink()
{
    if (m_pDisplay)
    {
        m_pDisplay->RemoveClipReferences(this);
    }
    m_pDisplay = nullptr;
    FreeVariables();
}

// ---- Resetting ----

void SClip::Clear()
{
    m_nCurFrame = -1;
    m_strFrameLabel.clear();
    m_bEnded = false;
    m_bSeeking = false;
    m_nDataLength = 0;
    m_reader = STagReader();
    m_nFrameCount = 0;
    m_nError = CLIP_OK;
    m_bPlaying = true;
}

void SClip::Reset()
{
    // The channels read the sound data in this clip's buffer: they stop before it goes.
    StopStreamSound();
    if (m_pPlayer)
    {
        m_pPlayer->StopSounds(this);
    }
    if (m_pPlayer && m_pStreamRecord)
    {
        m_pPlayer->StreamClosed(m_pStreamRecord);
    }
    ClearCharacters();
    ReleaseBuffer();
    Clear();
    FreeVariables();
    m_nTotalLength = -1;
    m_nFramesLoaded = -1;
    m_bHeaderParsed = false;
    m_nHeaderBytes = 0;
    m_nScanMark = 0;
    m_pStreamRecord = nullptr;
    m_nVersion = 0;
}

void SClip::ReleaseBuffer()
{
    if (m_pOwnBuffer)
    {
        if (!m_pSharedCount || --*m_pSharedCount <= 0)
        {
            std::free(m_pOwnBuffer);
            delete m_pSharedCount;
        }
    }
    m_pOwnBuffer = nullptr;
    m_pSharedCount = nullptr;
    m_pBuffer = nullptr;
}

void SClip::ClearCharacters()
{
    if (m_pObject && m_pDisplay && !m_bSpriteClip && m_pObject->m_pParent == &m_pDisplay->m_root)
    {
        SDisplayObject* pObject = m_pObject;
        m_pObject = nullptr;
        for (SDisplayObject** pp = &m_pDisplay->m_root.m_pFirstChild; *pp; pp = &(*pp)->m_pNext)
        {
            if (*pp == pObject)
            {
                m_pDisplay->RemoveObjectAt(pp);
                break;
            }
        }
    }
    if (m_pLevelRoot == this)
    {
        for (SCharacter*& pHead : m_aBuckets)
        {
            while (pHead)
            {
                SCharacter* p = pHead;
                pHead = p->m_pNext;
                m_charPool.Delete(p);
            }
        }
        while (m_pRetired)
        {
            SCharacter* p = m_pRetired;
            m_pRetired = p->m_pNext;
            m_charPool.Delete(p);
        }
    }
    m_reader.m_nPos = m_nTagsStart;
    m_nCurFrame = -1;
    m_strFrameLabel.clear();
    m_bEnded = false;
    m_pJpegTables.reset();
}

// ---- Receiving data ----

void SClip::PushData(const uint8_t* pData, int32_t nCount)
{
    if (m_nError != CLIP_OK || nCount <= 0 || m_bSpriteClip)
    {
        return;
    }
    while (m_nHeaderBytes < 8 && nCount > 0)
    {
        m_aHeader[m_nHeaderBytes++] = *pData++;
        --nCount;
    }
    if (m_nHeaderBytes < 8)
    {
        return;
    }
    if (!m_pBuffer)
    {
        // "FWS", the version, the total length. Compressed movies are expanded before they get here.
        if (m_aHeader[0] != 'F' || m_aHeader[1] != 'W' || m_aHeader[2] != 'S')
        {
            m_nError = CLIP_ERR_NOT_SWF;
            return;
        }
        m_nVersion = m_aHeader[3];
        m_nTotalLength = int64_t(m_aHeader[4]) | int64_t(m_aHeader[5]) << 8 | int64_t(m_aHeader[6]) << 16 |
                         int64_t(m_aHeader[7]) << 24;
        if (m_nTotalLength < 8)
        {
            m_nError = CLIP_ERR_NOT_SWF;
            return;
        }
        if (m_nTotalLength > kMaxMovieLength ||
            !(m_pOwnBuffer = static_cast<uint8_t*>(std::malloc(size_t(m_nTotalLength)))))
        {
            m_nError = CLIP_ERR_MEMORY;
            return;
        }
        m_pBuffer = m_pOwnBuffer;
        std::memcpy(m_pOwnBuffer, m_aHeader, 8);
        m_nDataLength = 8;
        m_reader.InitByteStream(m_pBuffer, 8, int32_t(m_nTotalLength));
    }
    int32_t nCopy = int32_t(std::min<int64_t>(nCount, m_nTotalLength - m_nDataLength)); // excess dropped
    if (nCopy > 0)
    {
        std::memcpy(m_pOwnBuffer + m_nDataLength, pData, size_t(nCopy));
        m_nDataLength += nCopy;
    }
    if (!m_bHeaderParsed)
    {
        ParseHeader();
    }
    if (m_bHeaderParsed)
    {
        CountFrames();
    }
}

// The frame rectangle, the frame rate (8.8) and the frame count, read once all of them have arrived.
void SClip::ParseHeader()
{
    if (m_nDataLength < 9)
    {
        return;
    }
    int nBits = m_pBuffer[8] >> 3;
    int32_t nRectBytes = (5 + 4 * nBits + 7) / 8;
    if (m_nDataLength < 8 + nRectBytes + 4)
    {
        return;
    }
    STagReader r;
    r.InitByteStream(m_pBuffer, 8, m_nDataLength);
    m_rcFrame = r.ReadRect();
    uint32_t nRate = r.ReadU16();
    m_nFrameCount = r.ReadU16();
    // A rate of 0 would divide by zero: such a movie runs at one frame per second.
    m_nFrameRate = int32_t(nRate * 256);
    m_nFrameDelay = nRate ? int32_t(65536000u / (nRate * 256)) : 1000;
    m_nFrameDelay = std::max(m_nFrameDelay, 1);
    m_nCurFrame = -1;
    m_nTagsStart = r.m_nPos;
    m_nScanMark = r.m_nPos;
    m_reader.m_nPos = r.m_nPos;
    m_strFrameLabel.clear();
    m_bHeaderParsed = true;
}

void SClip::CountFrames()
{
    if (m_nDataLength >= m_nTotalLength)
    {
        m_nFramesLoaded = 16000;
        return;
    }
    STagReader r;
    r.InitByteStream(m_pBuffer, m_nScanMark, m_nDataLength);
    int nCode;
    while ((nCode = r.GetTag(m_nDataLength)) >= 0)
    {
        if (nCode == TAG_SHOW_FRAME)
        {
            ++m_nFramesLoaded;
        }
        r.m_nPos = r.m_nTagEnd;
        m_nScanMark = r.m_nPos;
    }
}

bool SClip::IsComplete() const
{
    return m_pBuffer && m_nDataLength >= m_nTotalLength;
}

void SClip::SetSpriteStream(SClip* pLevel, int32_t nStart, int32_t nEnd, uint16_t nFrameCount)
{
    m_bSpriteClip = true;
    m_bStreamBuffering = false; // only a level's own clip waits for data before its soundtrack
    m_pLevelRoot = pLevel ? pLevel->m_pLevelRoot : this;
    m_pBuffer = m_pLevelRoot->m_pBuffer;
    m_nVersion = m_pLevelRoot->m_nVersion;
    m_reader.InitByteStream(m_pBuffer, nStart, nEnd);
    m_nTagsStart = nStart;
    m_nDataLength = nEnd;
    m_nTotalLength = nEnd;
    m_nFrameCount = nFrameCount;
    m_bHeaderParsed = true;
    m_nFramesLoaded = 16000;
    m_nCurFrame = -1;
    m_rcFrame = m_pLevelRoot->m_rcFrame;
    m_nFrameDelay = m_pLevelRoot->m_nFrameDelay;
}

// Level 0 starts as soon as its first frame is complete (or all its data is in).
void SClip::StartCheck()
{
    if (!m_pPlayer || this != &m_pPlayer->m_root || m_pPlayer->m_bStarted)
    {
        return;
    }
    if (DrawFrame(0, true) == CLIP_OK || IsComplete())
    {
        m_pPlayer->m_bStarted = true;
        if (m_nFrameCount <= 1 && m_pPlayer->m_bAutoQuality)
        {
            m_pPlayer->m_bHighQuality = true;
        }
        m_pPlayer->StartPlaying();
        m_pPlayer->DoActions();
    }
    m_pPlayer->UpdateView(2);
}

// ---- Frames ----

int SClip::DoTagsTo(int nFrame)
{
    while (m_nCurFrame < nFrame)
    {
        int r = DoTag();
        if (r != CLIP_OK)
        {
            return r;
        }
    }
    return CLIP_OK;
}

int SClip::DrawFrame(int nFrame, bool bSeek)
{
    if (m_nError != CLIP_OK)
    {
        return m_nError;
    }
    if (!m_pLevelRoot->m_bHeaderParsed)
    {
        return CLIP_INCOMPLETE;
    }
    if (!m_pObject && m_pDisplay)
    {
        // A level: its root object is the placeholder character at the level's depth under the root.
        SCharacter* pChar = m_pLevelRoot->FindCharacter(CHARID_LEVEL);
        if (!pChar && (pChar = m_pLevelRoot->CreateCharacter(CHARID_LEVEL)))
        {
            pChar->m_nType = CHAR_LEVEL;
        }
        SDisplayObject* pObject = nullptr;
        if (pChar)
        {
            SPlaceInfo info;
            info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX;
            info.m_pChar = pChar;
            info.m_nDepth = m_nLevel;
            pObject = m_pDisplay->PlaceObject(&m_pDisplay->m_root, info);
        }
        if (!pObject)
        {
            return CLIP_ERR_MEMORY;
        }
        pObject->m_pClip = this;
        m_pObject = pObject;
    }
    int r;
    if (!bSeek)
    {
        r = DoTagsTo(nFrame);
    }
    else
    {
        // The first frame of a timeline is shown by a seek too, but it is no jump.
        const bool bJump = m_nCurFrame >= 0;
        bool bBack = nFrame < m_nCurFrame;
        if (bBack)
        {
            // Replaying from the first frame keeps the objects that still exist in place.
            m_reader.m_nPos = m_nTagsStart;
            m_nCurFrame = -1;
            m_strFrameLabel.clear();
            m_bEnded = false;
            if (m_pDisplay && m_pObject)
            {
                m_pDisplay->BeginUpdate(m_pObject);
            }
        }
        {
            const CScopedFlag guard(m_bSeeking);
            m_bSoundRestart = true;
            DoTagsTo(nFrame - 1);
        }
        // The sprites that the target frame places show their first frame at once and queue its
        // actions, but a timeline that jumps runs its own frame actions first: a clip placed again
        // when a movie loops traces after the frame that places it, in the independent player as in
        // Flash. Sprites placed by the frames passed over keep their place.
        const uint32_t nFirstQueued = m_pDisplay ? m_pDisplay->m_actions.GetWriteIndex() : 0;
        r = DoTagsTo(nFrame);
        if (m_pDisplay && bJump)
        {
            m_pDisplay->m_actions.MoveClipFirst(nFirstQueued, this);
        }
        if (bBack && m_pDisplay && m_pObject)
        {
            m_pDisplay->EndUpdate();
        }
    }
    return r;
}

void SClip::StepFrame(int nCount, bool bRebuild)
{
    if (!m_bPlaying && !bRebuild)
    {
        return;
    }
    int nTarget = m_nCurFrame + nCount;
    bool bSeek = false;
    if (bRebuild)
    {
        nTarget = m_nCurFrame;
        m_nCurFrame = m_nCurFrame + 1;
        bSeek = true;
    }
    else if (!m_bSpriteClip)
    {
        nTarget = std::min(nTarget, m_nFramesLoaded);
    }
    int r = DrawFrame(nTarget, bSeek);
    if (r == CLIP_INCOMPLETE)
    {
        return;
    }
    if (r < 0)
    {
        m_bPlaying = false;
    }
    else if (r == CLIP_ENDED)
    {
        if (m_bLoop && m_nCurFrame != 0)
        {
            DrawFrame(0, true);
        }
        else
        {
            m_bPlaying = false;
        }
    }
    if (m_pPlayer && this == &m_pPlayer->m_root && lcPlayerFps().isDebugEnabled())
    {
        uint32_t now = m_pPlayer->GetTime();
        if (m_nFpsSteps == 0)
        {
            m_nFpsTime = m_nFpsAveTime = now;
        }
        ++m_nFpsSteps;
        if (m_nFpsSteps % 5 == 0)
        {
            qCDebug(lcPlayerFps, "fps = %3d", int(5 * 1000 / (now - m_nFpsTime + 1)));
            m_nFpsTime = now;
        }
        if (m_nFpsSteps % 40 == 0)
        {
            qCDebug(lcPlayerFps, "fps ave = %3d", int(40 * 1000 / (now - m_nFpsAveTime + 1)));
            m_nFpsAveTime = now;
        }
    }
}

void SClip::GotoFrame(int nFrame)
{
    Stop();
    DrawFrame(std::max(nFrame, 0), true);
}

void SClip::Play(bool bRewind)
{
    m_bSoundRestart = true;
    if (bRewind && !m_bLoop && m_nCurFrame >= int(m_nFrameCount) - 1)
    {
        GotoFrame(0);
    }
    m_bPlaying = true;
}

void SClip::Stop()
{
    m_bPlaying = false;
    StopStreamSound();
}

int SClip::FindLabel(const char* pLabel) const
{
    if (!m_pBuffer || !pLabel)
    {
        return -1;
    }
    STagReader r;
    r.InitByteStream(m_pBuffer, m_nTagsStart, m_nDataLength);
    int nFrame = 0;
    int nCode;
    while ((nCode = r.GetTag(m_nDataLength)) >= 0)
    {
        if (nCode == TAG_SHOW_FRAME)
        {
            ++nFrame;
        }
        else if (nCode == TAG_FRAME_LABEL)
        {
            STagReader body = r;
            body.m_nEnd = r.m_nTagEnd;
            int32_t n = 0;
            const char* p = body.ReadString(&n);
            if (EqualsIgnoreCase(p, n, pLabel))
            {
                return nFrame;
            }
        }
        else if (nCode == TAG_END && m_bSpriteClip)
        {
            break;
        }
        r.m_nPos = r.m_nTagEnd;
    }
    return -1;
}

// ---- Characters ----

SCharacter* SClip::FindCharacter(uint16_t nId) const
{
    for (SCharacter* p = m_aBuckets[nId & 127]; p; p = p->m_pNext)
    {
        if (p->m_nId == nId)
        {
            return p;
        }
    }
    return nullptr;
}

SCharacter* SClip::FindPreviewCharacter(uint32_t nRef, uint8_t nType) const
{
    for (SCharacter* pBucket : m_aBuckets)
    {
        for (SCharacter* p = pBucket; p; p = p->m_pNext)
        {
            if (p->m_nEditorRef == nRef && p->m_nType == nType)
            {
                return p;
            }
        }
    }
    return nullptr;
}

SCharacter* SClip::CreateCharacter(uint16_t nId)
{
    if (FindCharacter(nId))
    {
        return nullptr;
    }
    auto* p = m_charPool.New<SCharacter>();
    if (!p)
    {
        return nullptr;
    }
    p->m_pClip = this;
    p->m_nId = nId;
    p->m_pNext = m_aBuckets[nId & 127];
    m_aBuckets[nId & 127] = p;
    return p;
}

// The record leaves the table but is not released: placed objects may still show it. Retired records
// go when the level's characters are cleared.
void SClip::FreeCharacter(uint16_t nId)
{
    for (SCharacter** pp = &m_aBuckets[nId & 127]; *pp;)
    {
        if ((*pp)->m_nId == nId)
        {
            SCharacter* p = *pp;
            *pp = p->m_pNext;
            p->m_pNext = m_pRetired;
            m_pRetired = p;
        }
        else
        {
            pp = &(*pp)->m_pNext;
        }
    }
}

// ---- Variables ----

SClipVariable* SClip::FindVariable(const char* pName) const
{
    if (!pName)
    {
        return nullptr;
    }
    for (SClipVariable* v = m_pVarHead; v; v = v->m_pNext)
    {
        if (EqualsIgnoreCase(v->m_strName.data(), int32_t(v->m_strName.size()), pName))
        {
            return v;
        }
    }
    return nullptr;
}

void SClip::SetVariable(const char* pName, const char* pValue, int nType, bool bUpdate)
{
    if (!pName)
    {
        return;
    }
    if (!pValue && nType < 0)
    {
        RemoveVariable(pName, bUpdate);
        return;
    }
    SClipVariable* v = FindVariable(pName);
    if (!v)
    {
        v = new SClipVariable;
        v->m_strName = pName;
        if (m_pVarTail)
        {
            m_pVarTail->m_pNext = v;
        }
        else
        {
            m_pVarHead = v;
        }
        m_pVarTail = v;
    }
    v->m_strValue = pValue ? pValue : "";
    v->m_nType = nType;
}

void SClip::RemoveVariable(const char* pName, bool bUpdate)
{
    SClipVariable* pPrev = nullptr;
    for (SClipVariable* v = m_pVarHead; v; pPrev = v, v = v->m_pNext)
    {
        if (EqualsIgnoreCase(v->m_strName.data(), int32_t(v->m_strName.size()), pName))
        {
            (pPrev ? pPrev->m_pNext : m_pVarHead) = v->m_pNext;
            if (m_pVarTail == v)
            {
                m_pVarTail = pPrev;
            }
            delete v;
            return;
        }
    }
}

void SClip::FreeVariables()
{
    while (m_pVarHead)
    {
        SClipVariable* v = m_pVarHead;
        m_pVarHead = v->m_pNext;
        delete v;
    }
    m_pVarTail = nullptr;
}

// ---- Objects made by scripts ----

SDisplayObject* SClip::CreateSpriteObject(SClip* pSource, const char* pName, uint16_t nDepth)
{
    if (!m_pDisplay || !m_pObject)
    {
        return nullptr;
    }
    SPlaceInfo info;
    info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX;
    info.m_nRatio = 0xFFFF;
    info.m_nDepth = nDepth;
    if (pSource && pSource->m_pObject)
    {
        SDisplayObject* src = pSource->m_pObject;
        info.m_pChar = src->m_pChar;
        info.m_place = src->m_place;
        if (!src->m_place.m_cxform.IsIdentity())
        {
            info.m_nFlags |= PLACE_CXFORM;
        }
        info.m_nClipDepth = src->m_nClipDepth;
        if (src->m_nClipDepth)
        {
            info.m_nFlags |= PLACE_CLIP_DEPTH;
        }
    }
    else
    {
        SCharacter* pChar = m_pLevelRoot->m_charPool.New<SCharacter>();
        if (!pChar)
        {
            return nullptr;
        }
        // An empty movie clip: a sprite of no frames, kept in the level's table so it is freed with it.
        pChar->m_pClip = m_pLevelRoot;
        pChar->m_nId = CHARID_EMPTY_SPRITE;
        pChar->m_nType = CHAR_SPRITE;
        pChar->m_pBuffer = m_pBuffer;
        pChar->m_pNext = m_pLevelRoot->m_aBuckets[CHARID_EMPTY_SPRITE & 127];
        m_pLevelRoot->m_aBuckets[CHARID_EMPTY_SPRITE & 127] = pChar;
        info.m_pChar = pChar;
    }
    if (pName && *pName)
    {
        info.m_pName = pName;
        info.m_nFlags |= PLACE_NAME;
    }
    m_pDisplay->RemoveObject(m_pObject, nDepth);
    m_pDisplay->PlaceObject(m_pObject, info);
    return m_pDisplay->FindObject(m_pObject, nDepth);
}

SDisplayObject* SClip::CreateEmptySprite(const char* pName, uint16_t nDepth)
{
    return CreateSpriteObject(nullptr, pName, nDepth);
}

void SClip::EmptyObject(SClip* pSource, bool bKeep)
{
    if (!pSource || !pSource->m_pObject || !m_pDisplay)
    {
        return;
    }
    SDisplayObject* src = pSource->m_pObject;
    if (src->m_pParent == &m_pDisplay->m_root)
    {
        if (m_pPlayer)
        {
            m_pPlayer->RemoveLevel(pSource->m_nLevel);
        }
        return;
    }
    SDisplayObject* pParent = src->m_pParent;
    uint16_t nDepth = src->m_nDepth;
    if (!bKeep)
    {
        m_pDisplay->RemoveObject(pParent, nDepth);
        return;
    }
    SPlaceInfo info;
    info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_RATIO;
    info.m_place = src->m_place;
    info.m_nRatio = src->m_nRatio;
    info.m_nDepth = nDepth;
    std::string strName = src->m_strName;
    SCharacter* pChar = m_pLevelRoot->m_charPool.New<SCharacter>();
    if (!pChar)
    {
        return;
    }
    pChar->m_pClip = m_pLevelRoot;
    pChar->m_nId = CHARID_EMPTY_SPRITE;
    pChar->m_nType = CHAR_SPRITE;
    pChar->m_pBuffer = m_pBuffer;
    pChar->m_rcBounds = src->m_pChar ? src->m_pChar->m_rcBounds : SRect();
    pChar->m_pNext = m_pLevelRoot->m_aBuckets[CHARID_EMPTY_SPRITE & 127];
    m_pLevelRoot->m_aBuckets[CHARID_EMPTY_SPRITE & 127] = pChar;
    info.m_pChar = pChar;
    info.m_pName = strName.c_str();
    m_pDisplay->RemoveObject(pParent, nDepth);
    m_pDisplay->PlaceObject(pParent, info);
}
