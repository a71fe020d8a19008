#include "media/MediaAudioReader.h"

#include <algorithm>
#include <cmath>

#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/Mp3FrameHeader.h"
#include "media/SwfAdpcm.h"
#include "media/flv/FlvTag.h"
#include "media/mp3/Mp3Decoder.h"
#include "media/readers/RawSourceSequencer.h"

namespace
{
constexpr int kFormatAdpcm = 0x10;
constexpr int kFormatMp3 = 0x20;
constexpr int kFormatPcm = 0x30;
constexpr int kFormatPcmMachine = 0x00; // PCM in machine order: little-endian here
constexpr int kMp3FramesPerDecode = 16;

int TagFormat(const CFLVTag* pTag)
{
    return pTag ? (pTag->m_nFlags & 0xF0) : -1;
}
} // namespace

MediaAudioReader::MediaAudioReader(const CMediaObj* pMedia)
    : m_pMedia(pMedia)
{
    if (pMedia)
    {
        m_nLastIndex = static_cast<int>(pMedia->m_aAudioTags.size()) - 1;
    }
}

MediaAudioReader::~MediaAudioReader() = default;

void MediaAudioReader::Close()
{
    m_pMp3.reset();
    m_aPending.clear();
    m_nIndex = m_nLastIndex + 1;
}

size_t MediaAudioReader::CurrentTagSize() const
{
    const CFLVTag* pTag = m_pMedia->m_aAudioTags[static_cast<size_t>(m_nIndex)];
    return pTag ? pTag->m_data.GetSize() : 0;
}

void MediaAudioReader::AdvanceWhenTagUsed()
{
    if (IsClosed() || m_nByteOffset < CurrentTagSize())
    {
        return;
    }
    m_nByteOffset = 0;
    // Past the last tag the reader delivers nothing more; its decoder stays for the frames it holds.
    ++m_nIndex;
}

int MediaAudioReader::DecodeSamples(int nWanted)
{
    if (!m_pMedia)
    {
        return 0;
    }
    if (!m_pMedia->m_aRawSource.empty())
    {
        return DecodeRawSource(nWanted);
    }
    if (IsClosed() || !m_aSamples.empty())
    {
        return 0;
    }
    const CFLVTag* pTag = m_pMedia->m_aAudioTags[static_cast<size_t>(m_nIndex)];
    if (m_nByteOffset == 0 && pTag)
    {
        m_nSourceChannels = (pTag->m_nFlags & 1) ? 2 : 1;
        m_nSourceRate = TagFormat(pTag) == kFormatMp3 && m_pMedia->m_nMP3SampleRate > 0
                            ? m_pMedia->m_nMP3SampleRate
                            : FlvRateOfCode(pTag->m_nFlags >> 2);
    }
    switch (TagFormat(pTag))
    {
    case kFormatAdpcm:
        return DecodeAdpcm();
    case kFormatMp3:
        return DecodeMp3();
    case kFormatPcm:
    case kFormatPcmMachine:
        return DecodePcm(nWanted);
    default:
        // A format we cannot decode (or a missing tag) ends the sound here.
        Close();
        return 0;
    }
}

int MediaAudioReader::DecodeAdpcm()
{
    const auto& aTags = m_pMedia->m_aAudioTags;
    const CFLVTag& tag = *aTags[static_cast<size_t>(m_nIndex)];
    int64_t n = FlvAudioTagSampleCount(tag.m_data.GetData(), tag.m_data.GetSize(), tag.m_nFlags);
    // A tag may hold more samples than the time until the next one; the next tag's sound wins.
    if (m_nIndex < m_nLastIndex && aTags[static_cast<size_t>(m_nIndex) + 1])
    {
        const double dSpan = aTags[static_cast<size_t>(m_nIndex) + 1]->m_dTime - tag.m_dTime;
        n = std::min<int64_t>(n, static_cast<int64_t>(std::ceil(std::max(dSpan, 0.0) * m_nSourceRate)));
    }
    m_aSamples = swfadpcm::Decode(tag.m_data.GetData(), tag.m_data.GetSize(), m_nSourceChannels, n);
    m_nByteOffset = 0;
    if (m_nIndex >= m_nLastIndex)
    {
        Close();
    }
    else
    {
        ++m_nIndex;
    }
    return static_cast<int>(n);
}

int MediaAudioReader::DecodeMp3()
{
    if (!m_pMp3)
    {
        m_pMp3 = std::make_unique<Mp3Decoder>();
    }
    for (int n = 0; n < kMp3FramesPerDecode && !IsClosed(); ++n)
    {
        if (TagFormat(m_pMedia->m_aAudioTags[static_cast<size_t>(m_nIndex)]) != kFormatMp3)
        {
            break;
        }
        if (ReadMP3Frame(m_aPending) == 0)
        {
            // What is left of the tags holds no whole frame: the sound ends with the frames so far.
            m_nIndex = m_nLastIndex + 1;
            break;
        }
        AdvanceWhenTagUsed();
    }
    // The decoder keeps a frame until the next one shows it locked onto the stream, so the last frame of
    // a group comes out with the next group, or when the stream is told to end.
    Mp3Decoder& decoder = *m_pMp3;
    const bool bLast = IsClosed();
    const size_t nBefore = m_aSamples.size();
    size_t nFed = 0;
    int16_t aFrame[1152 * 2];
    for (size_t nGuard = 0; nGuard < 4 * m_aPending.size() + 64; ++nGuard)
    {
        int nCount = 0;
        const uint32_t nStatus = decoder.Decode(aFrame, 1152 * 2, &nCount);
        if (nStatus == MP3_W_END_OF_STREAM)
        {
            break;
        }
        if (nStatus == MP3_W_NEED_SYNC_DATA || nStatus == MP3_W_NEED_FRAME_DATA)
        {
            if (nFed < m_aPending.size())
            {
                nFed += static_cast<size_t>(
                    decoder.Fill(m_aPending.data() + nFed, static_cast<int>(m_aPending.size() - nFed)));
            }
            else if (bLast)
            {
                decoder.SetEndOfStream();
            }
            else
            {
                break;
            }
            continue;
        }
        if (nCount > 0)
        {
            m_nSourceChannels = decoder.GetHeader().channels;
            m_nSourceRate = decoder.GetHeader().sampleRate;
            m_aSamples.insert(m_aSamples.end(), aFrame, aFrame + nCount);
        }
    }
    m_aPending.clear();
    if (bLast)
    {
        Close();
    }
    return m_nSourceChannels > 0 ? static_cast<int>((m_aSamples.size() - nBefore) / size_t(m_nSourceChannels))
                                 : 0;
}

int MediaAudioReader::DecodePcm(int nWanted)
{
    const CFLVTag& tag = *m_pMedia->m_aAudioTags[static_cast<size_t>(m_nIndex)];
    const bool b16 = (tag.m_nFlags & 2) != 0;
    const size_t nFrameBytes = size_t(m_nSourceChannels) * (b16 ? 2 : 1);
    const size_t nWantedBytes = nFrameBytes * size_t(std::max(nWanted, 1));
    if (m_aPending.size() < nWantedBytes)
    {
        const size_t nOld = m_aPending.size();
        m_aPending.resize(nWantedBytes);
        m_aPending.resize(nOld + ReadTagBytes(m_aPending.data() + nOld, nWantedBytes - nOld, false));
    }
    const size_t nFrames = m_aPending.size() / nFrameBytes;
    const uint8_t* p = m_aPending.data();
    m_aSamples.reserve(nFrames * size_t(m_nSourceChannels));
    for (size_t i = 0; i < nFrames * size_t(m_nSourceChannels); ++i)
    {
        if (b16)
        {
            m_aSamples.push_back(static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
        }
        else
        {
            m_aSamples.push_back(static_cast<int16_t>((int(p[i]) - 128) * 256));
        }
    }
    // A last odd byte of a tag is no whole frame: it is dropped with the rest of the pending bytes.
    m_aPending.clear();
    AdvanceWhenTagUsed();
    return static_cast<int>(nFrames);
}

int MediaAudioReader::DecodeRawSource(int nWanted)
{
    // The file's own bytes are read through a sequencer, a piece of one picture's duration at a time,
    // as 16-bit samples of at most two channels.
    if (!m_bRawRead)
    {
        m_bRawRead = true;
        m_pRaw = std::make_unique<CRawSourceSequencer>();
        if (!m_pMedia->m_bRawHasAudio || !m_pRaw->Open(*m_pMedia, false) ||
            !m_pRaw->Sequencer().GetSoundFormat())
        {
            m_pRaw.reset();
        }
    }
    if (!m_aSamples.empty())
    {
        return 0;
    }
    if (!m_pRaw)
    {
        // The file gives no (more) sound: the reader ends here, whatever tags the object holds too.
        Close();
        return 0;
    }
    MediaSequencer& seq = m_pRaw->Sequencer();
    const SWaveFormat& format = *seq.GetSoundFormat();
    m_nSourceChannels = format.nChannels;
    m_nSourceRate = static_cast<int>(format.nSamplesPerSec);
    const double dFps = m_pMedia->m_dFrameRate > 0 ? m_pMedia->m_dFrameRate : seq.GetFrameRate();
    const int nPiece = std::max(1, static_cast<int>(m_nSourceRate / std::max(dFps, 1.0)));
    int nLeft = nWanted > 0 ? nWanted : nPiece;
    std::vector<uint8_t> aWork(size_t(nPiece) * format.nBlockAlign);
    int nRead = 0;
    bool bEnd = false;
    while (nLeft > 0 && !bEnd)
    {
        const int n = seq.ReadAudio(std::min(nPiece, nLeft), aWork.data(), &bEnd);
        if (n <= 0)
        {
            bEnd = true;
            break;
        }
        AppendAs16Bit(aWork.data(), n, seq.GetSourceChannels(), seq.GetSourceBits(), m_nSourceChannels,
                      m_aSamples);
        nRead += n;
        nLeft -= n;
    }
    if (bEnd)
    {
        m_pRaw.reset();
    }
    return nRead;
}

size_t MediaAudioReader::ReadTagBytes(uint8_t* pDest, size_t n, bool bAcrossTags)
{
    size_t nCopied = 0;
    while (nCopied < n && !IsClosed())
    {
        const CFLVTag* pTag = m_pMedia->m_aAudioTags[static_cast<size_t>(m_nIndex)];
        const size_t nSize = CurrentTagSize();
        const size_t k = std::min(n - nCopied, nSize - std::min(m_nByteOffset, nSize));
        if (k > 0)
        {
            std::copy_n(pTag->m_data.GetData() + m_nByteOffset, k, pDest + nCopied);
        }
        nCopied += k;
        m_nByteOffset += k;
        if (!bAcrossTags || nCopied == n)
        {
            break;
        }
        if (m_nIndex >= m_nLastIndex)
        {
            break;
        }
        ++m_nIndex;
        m_nByteOffset = 0;
    }
    return nCopied;
}

int MediaAudioReader::ReadMP3Frame(std::vector<uint8_t>& aPending)
{
    uint8_t aHeader[4] = {0, 0, 0, 0};
    do
    {
        if (ReadTagBytes(aHeader, 1, true) != 1)
        {
            return 0;
        }
    } while (aHeader[0] == 0);
    if (ReadTagBytes(aHeader + 1, 3, true) != 3)
    {
        return 0;
    }
    MpegAudioFrameHeader h;
    if (!h.Parse(Mp3HeaderWord(aHeader)) || h.GetFrameBytes() < 4)
    {
        return 0;
    }
    const size_t nStart = aPending.size();
    const size_t nBody = static_cast<size_t>(h.GetFrameBytes()) - 4;
    aPending.insert(aPending.end(), aHeader, aHeader + 4);
    aPending.resize(nStart + 4 + nBody);
    if (ReadTagBytes(aPending.data() + nStart + 4, nBody, true) != nBody)
    {
        aPending.resize(nStart);
        return 0;
    }
    m_nSourceChannels = h.channels;
    m_nSourceRate = h.sampleRate;
    return h.GetSamplesPerFrame();
}

int MediaAudioReader::ReadMP3Frames(int nCount, std::vector<uint8_t>& aOut)
{
    aOut.clear();
    if (IsClosed() || TagFormat(m_pMedia->m_aAudioTags[static_cast<size_t>(m_nIndex)]) != kFormatMp3)
    {
        return 0;
    }
    int n = 0;
    for (; n < nCount; ++n)
    {
        if (ReadMP3Frame(aOut) == 0)
        {
            Close();
            break;
        }
    }
    return n;
}

int MediaAudioReader::Resample(int nCount, std::vector<int16_t>& aOut, int nRate, int nChannels)
{
    return m_resampler.Run(m_aSamples, m_nSourceRate, m_nSourceChannels, nCount, aOut, nRate, nChannels);
}

size_t MediaAudioReader::ReadResampled(int nCount, std::vector<int16_t>& aOut, int nRate, int nChannels,
                                       bool* pEnd)
{
    aOut.clear();
    if (pEnd)
    {
        *pEnd = false;
    }
    // Every pass decodes or resamples something: Resample empties the buffer unless the count is met.
    for (int nLeft = nCount; nLeft > 0;)
    {
        if (m_aSamples.empty() && (DecodeSamples(std::max(nRate, m_nSourceRate)), m_aSamples.empty()))
        {
            Close();
            if (pEnd)
            {
                *pEnd = true;
            }
            break;
        }
        nLeft -= Resample(nLeft, aOut, nRate, nChannels);
    }
    return aOut.size();
}

std::vector<int16_t> ReadResampledSamples(const CMediaObj& source, int nRate, int nChannels)
{
    MediaAudioReader reader(&source);
    std::vector<int16_t> aAll, aPiece;
    bool bEnd = false;
    while (!bEnd)
    {
        reader.ReadResampled(std::max(nRate, 1) * 4, aPiece, nRate, nChannels, &bEnd);
        aAll.insert(aAll.end(), aPiece.begin(), aPiece.end());
        if (aPiece.empty())
        {
            break;
        }
    }
    return aAll;
}
