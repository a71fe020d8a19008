#include "player/sound/SoundDecomp.h"

#include <algorithm>
#include <cstring>

#include "media/Mp3FrameHeader.h"
#include "media/SwfAdpcm.h"
#include "media/mp3/Mp3Decoder.h"

// ---- Uncompressed ----

void CPCMDecomp::Setup(const SSound* pSound, bool)
{
    m_pData = pSound->pData;
    m_nLength = std::max<int32_t>(pSound->nLength, 0);
    m_nPosition = 0;
    m_nBytesPerFrame = BytesPerSoundFrame(pSound->nFormat);
    m_b16Bit = (pSound->nFormat & 2) != 0;
}

void CPCMDecomp::Decompress(void* pBuffer, int32_t nFrames)
{
    if (nFrames <= 0)
    {
        return;
    }
    if (pBuffer)
    {
        const int64_t nWanted = int64_t(nFrames) * m_nBytesPerFrame;
        const int64_t nStart = m_nPosition * m_nBytesPerFrame;
        const int64_t nHave = std::clamp<int64_t>(m_nLength - nStart, 0, nWanted);
        auto* pOut = static_cast<uint8_t*>(pBuffer);
        if (nHave > 0)
        {
            std::memcpy(pOut, m_pData + nStart, static_cast<size_t>(nHave));
        }
        // A sound whose data ends before its sample count plays silence for the rest (128 for 8-bit).
        if (nHave < nWanted)
        {
            std::memset(pOut + nHave, m_b16Bit ? 0 : 128, static_cast<size_t>(nWanted - nHave));
        }
    }
    m_nPosition += nFrames;
}

// ---- SWF ADPCM ----

void CAdpcmDecomp::Setup(const SSound* pSound, bool)
{
    m_decoder = swfadpcm::CDecoder(pSound->pData, static_cast<size_t>(std::max<int32_t>(pSound->nLength, 0)),
                                   (pSound->nFormat & 1) ? 2 : 1);
}

void CAdpcmDecomp::Decompress(void* pBuffer, int32_t nFrames)
{
    m_decoder.Read(static_cast<int16_t*>(pBuffer), nFrames);
}

// ---- MP3 ----

CMp3Decomp::CMp3Decomp()
{
    if (!Mp3Succeeded(Mp3DecOpen(&m_hDecoder, 0, 0, 0, 0)))
    {
        m_hDecoder = nullptr;
    }
}

CMp3Decomp::~CMp3Decomp()
{
    CloseDecoder();
}

void CMp3Decomp::CloseDecoder()
{
    if (m_hDecoder)
    {
        Mp3DecClose(m_hDecoder);
    }
    m_hDecoder = nullptr;
}

void CMp3Decomp::Setup(const SSound* pSound, bool bReset)
{
    m_sound = *pSound;
    m_pData = pSound->pData;
    m_nBuffered = m_nReadPos = 0;
    m_nInputOffset = 0;
    if (bReset && m_hDecoder)
    {
        Mp3DecReset(m_hDecoder);
    }
    // The encoder's start-up delay, which the movie stores with the sound, is not part of the sound.
    if (m_sound.nSeekSamples > 0)
    {
        Decompress(nullptr, m_sound.nSeekSamples);
    }
}

int CMp3Decomp::TakeBuffered(uint8_t* pBuffer, int nBytes)
{
    const int nTake = std::min(nBytes, m_nBuffered - m_nReadPos);
    if (nTake <= 0)
    {
        return 0;
    }
    if (pBuffer)
    {
        std::memcpy(pBuffer, m_aOutput + m_nReadPos, nTake);
    }
    m_nReadPos += nTake;
    if (m_nReadPos >= m_nBuffered)
    {
        m_nBuffered = m_nReadPos = 0;
    }
    return nTake;
}

int64_t CMp3Decomp::SkipWholeFrames(int64_t nFramesWanted)
{
    int64_t nSkipped = 0;
    MpegAudioFrameHeader h;
    while (m_nInputOffset + 4 <= m_sound.nLength)
    {
        if (!h.Parse(Mp3HeaderWord(m_pData + m_nInputOffset)))
        {
            break;
        }
        const int nFrameBytes = h.frameBits / 8;
        // The last frames before the target are decoded, so that the decoder's state is right there.
        if (nSkipped + h.GetSamplesPerFrame() + m_sound.nSeekSamples >= nFramesWanted ||
            m_nInputOffset + nFrameBytes > m_sound.nLength)
        {
            break;
        }
        m_nInputOffset += nFrameBytes;
        nSkipped += h.GetSamplesPerFrame();
    }
    return nSkipped;
}

void CMp3Decomp::Decompress(void* pBuffer, int32_t nFrames)
{
    const int nFrameBytes = BytesPerSoundFrame(m_sound.nFormat);
    auto* pOut = static_cast<uint8_t*>(pBuffer);
    int64_t nWanted = int64_t(std::max(nFrames, 0)) * nFrameBytes;
    auto Take = [&]
    {
        const int n = TakeBuffered(pOut, static_cast<int>(std::min<int64_t>(nWanted, 1 << 30)));
        if (pOut)
        {
            pOut += n;
        }
        nWanted -= n;
    };
    auto ZeroRest = [&]
    {
        if (pOut && nWanted > 0)
        {
            std::memset(pOut, 0, static_cast<size_t>(nWanted));
        }
    };
    Take();
    if (nWanted <= 0)
    {
        return;
    }
    if (!m_hDecoder)
    {
        ZeroRest();
        return;
    }
    while (nWanted > 0)
    {
        int nProduced = 0;
        const uint32_t nStatus =
            Mp3DecDecode(m_hDecoder, reinterpret_cast<int16_t*>(m_aOutput), sizeof(m_aOutput), &nProduced);
        if (nStatus == MP3_OK || nStatus == MP3_I_CRC_ERROR || nStatus == MP3_I_NO_MAIN_DATA)
        {
            if (nProduced == 0)
            {
                Mp3DecSetEndOfStream(m_hDecoder);
                return;
            }
            m_nBuffered = nProduced;
            m_nReadPos = 0;
            Take();
        }
        else if (nStatus == MP3_W_NEED_SYNC_DATA || nStatus == MP3_W_NEED_FRAME_DATA)
        {
            if (!pOut && nWanted / nFrameBytes >= 1)
            {
                nWanted -= SkipWholeFrames(nWanted / nFrameBytes) * nFrameBytes;
            }
            int nFree = 0;
            Mp3DecGetFreeInput(m_hDecoder, &nFree);
            if (nFree <= 0)
            {
                Mp3DecSetEndOfStream(m_hDecoder);
                return;
            }
            const int nGive = std::min(nFree, std::max(0, m_sound.nLength - m_nInputOffset));
            int nAccepted = 0;
            Mp3DecFill(m_hDecoder, m_pData + m_nInputOffset, nGive, &nAccepted);
            m_nInputOffset += nAccepted;
            if (nAccepted == 0)
            {
                return;
            }
        }
        else if (nStatus == MP3_W_LOST_SYNC)
        {
            Mp3DecSetEndOfStream(m_hDecoder);
            return;
        }
        else if (nStatus == MP3_W_END_OF_STREAM)
        {
            Mp3DecSetEndOfStream(m_hDecoder);
            ZeroRest();
            return;
        }
        else
        {
            CloseDecoder();
            return;
        }
    }
}

// ---- Choice by format ----

CSoundDecomp* CreateSoundDecomp(int32_t nFormatNibble)
{
    switch (nFormatNibble)
    {
    case 0:
    case 48:
        return new CPCMDecomp;
    case 16:
        return new CAdpcmDecomp;
    case 32:
        return new CMp3Decomp;
    default:
        return nullptr;
    }
}
