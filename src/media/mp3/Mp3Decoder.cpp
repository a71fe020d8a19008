#include "media/mp3/Mp3Decoder.h"

#include <algorithm>
#include <new>

Mp3Decoder::Mp3Decoder()
    : m_input(8192)
{
}

void Mp3Decoder::Reset()
{
    m_input.Reset();
    m_header = MpegAudioFrameHeader();
    m_nLockedPattern = 0;
    m_nState = MP3_W_NEED_SYNC_DATA;
    m_frame.Reset();
}

// ---- Finding and following the frames ----

uint32_t Mp3Decoder::Search()
{
    // One bit at a time, so that junk of any length (not only whole bytes) before the stream is passed.
    while (m_input.BitsAvailable() >= 32)
    {
        m_input.Mark();
        const uint32_t nWord = m_input.GetBits(32);
        if (m_header.Parse(nWord))
        {
            // Locking needs the whole frame and the header after it, and that header must agree.
            if (m_input.BitsAvailable() < m_header.frameBits)
            {
                m_input.RewindToMark();
                return MP3_W_NEED_SYNC_DATA;
            }
            m_input.Skip(m_header.frameBits - 32);
            const uint32_t nNext = m_input.GetBits(32);
            if ((nNext & kLockMask) == (nWord & kLockMask))
            {
                m_nLockedPattern = nWord & kLockMask;
                m_input.RewindToMark();
                return MP3_OK;
            }
        }
        m_input.RewindToMark();
        m_input.Skip(1);
    }
    return MP3_W_NEED_SYNC_DATA;
}

uint32_t Mp3Decoder::CheckNextFrame()
{
    m_input.Mark();
    const uint32_t nWord = m_input.GetBits(32);
    uint32_t nResult = MP3_OK;
    if ((nWord & kLockMask) != m_nLockedPattern || !m_header.Parse(nWord))
    {
        nResult = MP3_W_LOST_SYNC;
    }
    else if (m_input.BitsAvailable() < m_header.frameBits - 32)
    {
        nResult = MP3_W_NEED_FRAME_DATA;
    }
    else if (m_input.BitsAvailable() >= m_header.frameBits)
    {
        m_input.Skip(m_header.frameBits - 32);
        if ((m_input.GetBits(32) & kLockMask) != m_nLockedPattern)
        {
            nResult = MP3_W_LOST_SYNC;
        }
    }
    m_input.RewindToMark();
    return nResult;
}

uint32_t Mp3Decoder::Sync()
{
    if (m_nState == MP3_W_END_OF_STREAM)
    {
        return m_nState;
    }
    if (m_input.BitsAvailable() < 32)
    {
        m_nState = IsLocked() ? MP3_W_NEED_FRAME_DATA : MP3_W_NEED_SYNC_DATA;
    }
    else
    {
        m_nState = IsLocked() ? CheckNextFrame() : Search();
    }
    if (m_input.IsEndOfStream() && (m_nState == MP3_W_NEED_SYNC_DATA || m_nState == MP3_W_NEED_FRAME_DATA))
    {
        m_nState = MP3_W_END_OF_STREAM;
    }
    return m_nState;
}

// ---- Decoding ----

uint32_t Mp3Decoder::DecodeInto(float* pFrame, int nCapacity, int* pCount)
{
    *pCount = 0;
    const uint32_t nState = Sync();
    if (nState == MP3_W_LOST_SYNC)
    {
        m_frame.Reset();
    }
    if (!Mp3Succeeded(nState))
    {
        return nState;
    }
    if (m_header.layer != 3)
    {
        return MP3_E_NO_FRAME;
    }
    const int nValues = m_header.GetSamplesPerFrame() * m_header.channels;
    if (nCapacity < nValues)
    {
        return MP3_E_OUTPUT_TOO_SMALL;
    }
    const uint32_t nStatus = m_frame.DecodeFrame(m_header, m_input, pFrame);
    if (Mp3Succeeded(nStatus))
    {
        *pCount = nValues;
    }
    return nStatus;
}

uint32_t Mp3Decoder::DecodeFloat(float* pOut, int nCapacity, int* pCount)
{
    return DecodeInto(pOut, nCapacity, pCount);
}

uint32_t Mp3Decoder::Decode(int16_t* pOut, int nCapacity, int* pCount)
{
    const uint32_t nStatus = DecodeInto(m_aFrame, nCapacity, pCount);
    for (int i = 0; i < *pCount; ++i)
    {
        const float f = std::clamp(m_aFrame[i], -32767.0f, 32767.0f);
        pOut[i] = static_cast<int16_t>(f); // truncates toward zero
    }
    return nStatus;
}

std::vector<int16_t> Mp3DecodeAll(const uint8_t* pData, size_t nLength, int* pChannels)
{
    Mp3Decoder decoder;
    std::vector<int16_t> aOut, aFrame(1152 * 2);
    size_t nFed = 0;
    if (pChannels)
    {
        *pChannels = 0;
    }
    // Every call consumes input, produces a frame or moves towards the end: the guard only bounds
    // what damaged input could do to a mistaken change.
    for (size_t nGuard = 0; nGuard < 16 * nLength + 64; ++nGuard)
    {
        int nCount = 0;
        const uint32_t nStatus = decoder.Decode(aFrame.data(), static_cast<int>(aFrame.size()), &nCount);
        if (nStatus == MP3_W_END_OF_STREAM)
        {
            break;
        }
        if (nStatus == MP3_W_NEED_SYNC_DATA || nStatus == MP3_W_NEED_FRAME_DATA)
        {
            if (nFed == nLength)
            {
                decoder.SetEndOfStream();
            }
            nFed += size_t(
                decoder.Fill(pData + nFed, static_cast<int>(std::min<size_t>(nLength - nFed, 1 << 30))));
            continue;
        }
        aOut.insert(aOut.end(), aFrame.begin(), aFrame.begin() + nCount);
        if (pChannels && nCount > 0)
        {
            *pChannels = decoder.GetHeader().channels;
        }
    }
    return aOut;
}

// ---- Flat interface ----

struct Mp3DecHandleData
{
    static constexpr uint32_t kTag = 0x4D503344; // "MP3D"
    uint32_t nTag = kTag;
    Mp3Decoder* pDecoder = nullptr;
};

namespace
{
Mp3Decoder* DecoderOf(Mp3DecHandle h)
{
    return (h && h->nTag == Mp3DecHandleData::kTag) ? h->pDecoder : nullptr;
}
} // namespace

uint32_t Mp3DecOpen(Mp3DecHandle* pHandle, int, int, int, int)
{
    if (!pHandle)
    {
        return MP3_E_INVALID_ARG;
    }
    *pHandle = nullptr;
    auto* pData = new (std::nothrow) Mp3DecHandleData;
    Mp3Decoder* pDecoder = pData ? new (std::nothrow) Mp3Decoder : nullptr;
    if (!pDecoder)
    {
        delete pData;
        return MP3_E_OUT_OF_MEMORY;
    }
    pData->pDecoder = pDecoder;
    *pHandle = pData;
    return MP3_OK;
}

uint32_t Mp3DecClose(Mp3DecHandle h)
{
    Mp3Decoder* p = DecoderOf(h);
    if (!p)
    {
        return MP3_E_INVALID_HANDLE;
    }
    delete p;
    h->nTag = 0;
    h->pDecoder = nullptr;
    delete h;
    return MP3_OK;
}

uint32_t Mp3DecReset(Mp3DecHandle h)
{
    Mp3Decoder* p = DecoderOf(h);
    if (!p)
    {
        return MP3_E_INVALID_HANDLE;
    }
    p->Reset();
    return MP3_OK;
}

uint32_t Mp3DecFill(Mp3DecHandle h, const void* pBytes, int nLength, int* pAccepted)
{
    Mp3Decoder* p = DecoderOf(h);
    if (!p)
    {
        return MP3_E_INVALID_HANDLE;
    }
    if (!pAccepted || (!pBytes && nLength > 0))
    {
        return MP3_E_INVALID_ARG;
    }
    *pAccepted = p->Fill(static_cast<const uint8_t*>(pBytes), nLength);
    return MP3_OK;
}

uint32_t Mp3DecGetFreeInput(Mp3DecHandle h, int* pFree)
{
    Mp3Decoder* p = DecoderOf(h);
    if (!p)
    {
        return MP3_E_INVALID_HANDLE;
    }
    if (!pFree)
    {
        return MP3_E_INVALID_ARG;
    }
    *pFree = p->GetFreeInput();
    return MP3_OK;
}

uint32_t Mp3DecSetEndOfStream(Mp3DecHandle h)
{
    Mp3Decoder* p = DecoderOf(h);
    if (!p)
    {
        return MP3_E_INVALID_HANDLE;
    }
    p->SetEndOfStream();
    return MP3_OK;
}

uint32_t Mp3DecDecode(Mp3DecHandle h, int16_t* pOut, int nOutBytes, int* pProduced)
{
    if (pProduced)
    {
        *pProduced = 0;
    }
    Mp3Decoder* p = DecoderOf(h);
    if (!p)
    {
        return MP3_E_INVALID_HANDLE;
    }
    if (!pOut)
    {
        return MP3_E_INVALID_ARG;
    }
    int nValues = 0;
    const uint32_t nStatus = p->Decode(pOut, std::max(0, nOutBytes) / 2, &nValues);
    if (pProduced && Mp3Succeeded(nStatus))
    {
        *pProduced = nValues * 2;
    }
    return nStatus;
}
