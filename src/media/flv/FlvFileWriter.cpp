#include "media/flv/FlvFileWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <QFile>

#include "media/flv/FlvTag.h"

FlvFileWriter::~FlvFileWriter()
{
    Close();
}

bool FlvFileWriter::Open(const QString& strPath)
{
    Close();
    m_bFailed = false;
    m_nDataSizePos = m_nDataStartPos = 0;
    m_dAudioDuration = 0.0;
    m_nAudioDataSize = 0;
    m_dLastTagTime = m_dLastKeyFrameTime = 0.0;
    m_nVideoDataSize = m_nScriptDataSize = 0;
    m_dDuration = 0.0;
    std::fill(std::begin(m_aPatchPos), std::end(m_aPatchPos), 0);
    m_aArrays.clear();
    m_pFile = std::fopen(QFile::encodeName(strPath).constData(), "wb");
    return m_pFile != nullptr;
}

bool FlvFileWriter::Close()
{
    if (!m_pFile)
    {
        return !m_bFailed;
    }
    PatchMetaData();
    if (std::fclose(m_pFile) != 0)
    {
        m_bFailed = true;
    }
    m_pFile = nullptr;
    return !m_bFailed;
}

int64_t FlvFileWriter::Tell() const
{
    return m_pFile ? static_cast<int64_t>(std::ftell(m_pFile)) : 0;
}

void FlvFileWriter::WriteHeader(bool bHasVideo, bool bHasAudio)
{
    WriteBytes("FLV", 3);
    WriteUIntBE(1, 1);
    WriteUIntBE((bHasVideo ? 1u : 0u) | (bHasAudio ? 4u : 0u), 1);
    WriteUIntBE(9, 4);
    WriteUIntBE(0, 4);
}

void FlvFileWriter::WriteBytes(const void* pData, size_t n)
{
    if (!m_pFile || n == 0)
    {
        return;
    }
    if (std::fwrite(pData, 1, n, m_pFile) != n)
    {
        m_bFailed = true;
    }
}

void FlvFileWriter::WriteUIntBE(uint64_t nValue, int nBytes)
{
    uint8_t a[8];
    for (int i = 0; i < nBytes; ++i)
    {
        a[i] = static_cast<uint8_t>(nValue >> (8 * (nBytes - 1 - i)));
    }
    WriteBytes(a, static_cast<size_t>(nBytes));
}

void FlvFileWriter::WriteDoubleBE(double x)
{
    WriteUIntBE(std::bit_cast<uint64_t>(x), 8);
}

void FlvFileWriter::WriteAmfNumber(double x, int64_t* pPos)
{
    WriteUIntBE(0, 1);
    if (pPos)
    {
        *pPos = Tell();
    }
    WriteDoubleBE(x);
}

void FlvFileWriter::WriteAmfBoolean(bool b, int64_t* pPos)
{
    WriteUIntBE(1, 1);
    if (pPos)
    {
        *pPos = Tell();
    }
    WriteBoolByte(b);
}

void FlvFileWriter::PatchUInt24(int64_t nPos, uint32_t nValue)
{
    if (nPos == 0 || !m_pFile)
    {
        return;
    }
    const int64_t nHere = Tell();
    std::fseek(m_pFile, static_cast<long>(nPos), SEEK_SET);
    WriteUIntBE(nValue, 3);
    std::fseek(m_pFile, static_cast<long>(nHere), SEEK_SET);
}

void FlvFileWriter::BeginTag(uint8_t nTagType, double dTimeSeconds)
{
    WriteUIntBE(nTagType, 1);
    m_nDataSizePos = Tell();
    WriteUIntBE(0, 3);
    const auto t = static_cast<uint32_t>(dTimeSeconds * 1000.0 + 0.5);
    WriteUIntBE(t & 0xFFFFFFu, 3);
    WriteUIntBE(t >> 24, 1);
    WriteUIntBE(0, 3);
    m_nDataStartPos = Tell();
}

uint32_t FlvFileWriter::EndTag()
{
    const auto nSize = static_cast<uint32_t>(Tell() - m_nDataStartPos);
    PatchUInt24(m_nDataSizePos, nSize);
    WriteUIntBE(nSize + 11, 4);
    return nSize;
}

double FlvFileWriter::RoundToMilliseconds(double x)
{
    return static_cast<double>(static_cast<int64_t>(x * 1000.0 + 0.5)) / 1000.0;
}

uint8_t FlvFileWriter::AudioFlags(int nFormat, int nSampleRate, int nBytesPerSample, int nChannels)
{
    uint8_t nFlags = static_cast<uint8_t>(FlvRateCode(nSampleRate) << 2);
    if (nChannels > 1)
    {
        nFlags |= 0x01;
    }
    if (nBytesPerSample > 1)
    {
        nFlags |= 0x02;
    }
    if (nFormat == AUDIO_ADPCM)
    {
        nFlags |= 0x10;
    }
    else if (nFormat == AUDIO_MP3)
    {
        nFlags |= 0x20;
    }
    return nFlags;
}

uint32_t FlvFileWriter::WriteVideoTag(double dTimeSeconds, bool bKeyFrame, int nCodec, const uint8_t* pData,
                                      size_t n)
{
    const double s = RoundToMilliseconds(dTimeSeconds);
    BeginTag(TAG_VIDEO, s);
    m_dLastTagTime = std::max(m_dLastTagTime, s);
    if (bKeyFrame)
    {
        m_dLastKeyFrameTime = std::max(m_dLastKeyFrameTime, s);
    }
    WriteUIntBE(uint64_t((bKeyFrame ? 0x10 : 0x20) | (nCodec & 0x0F)), 1);
    if (nCodec == 4)
    {
        WriteUIntBE(0, 1);
    }
    WriteBytes(pData, n);
    const uint32_t nSize = EndTag();
    m_nVideoDataSize += nSize;
    return nSize;
}

uint32_t FlvFileWriter::WriteAudioTag(double dTimeSeconds, int nFormat, int nSampleRate, int nBytesPerSample,
                                      int nChannels, const uint8_t* pData, size_t n)
{
    const double s = RoundToMilliseconds(dTimeSeconds);
    BeginTag(TAG_AUDIO, s);
    m_dAudioDuration = std::max(m_dAudioDuration, s);
    m_dLastTagTime = std::max(m_dLastTagTime, s);
    WriteUIntBE(AudioFlags(nFormat, nSampleRate, nBytesPerSample, nChannels), 1);
    WriteBytes(pData, n);
    const uint32_t nSize = EndTag();
    m_nAudioDataSize += nSize;
    return nSize;
}
