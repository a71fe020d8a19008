// The script data of FLV files: AMF0 properties in ECMA arrays, the "onMetaData" tag with its cue points,
// and the statistics patched into it when the file is closed.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "media/flv/FlvFileWriter.h"

namespace
{
enum : uint8_t
{
    AMF_NUMBER = 0x00,
    AMF_BOOLEAN = 0x01,
    AMF_STRING = 0x02,
    AMF_ECMA_ARRAY = 0x08,
    AMF_OBJECT_END = 0x09,
    AMF_DATE = 0x0B,
};
constexpr size_t kMaxAmfString = 0xFFFF;

// The statistics' keys, in the order of FlvFileWriter's patches.
const char* const kPatchKeys[] = {
    "lasttimestamp", "lastkeyframetimestamp", "filesize",     "videosize", "audiosize",
    "datasize",      "videodatarate",         "audiodatarate"};

int64_t CurrentTime()
{
    // A build of sample files names its time, so that it repeats byte for byte.
    const char* pszEpoch = std::getenv("SOURCE_DATE_EPOCH");
    if (pszEpoch && *pszEpoch)
    {
        char* pEnd = nullptr;
        const long long n = std::strtoll(pszEpoch, &pEnd, 10);
        if (pEnd && *pEnd == '\0' && n >= 0)
        {
            return n;
        }
    }
    return int64_t(std::time(nullptr));
}

// Kilobits a second of a byte count over a duration, the bits taken as an unsigned 32-bit value.
double DataRate(uint64_t nBytes, double dDuration)
{
    return double(uint32_t(nBytes * 8)) / dDuration / 1000.0;
}
} // namespace

const char* FlvFileWriter::MetaDataCreator()
{
    return "Brivo Zanth FLV writer";
}

QByteArray FlvFileWriter::AsctimeText(int64_t nSeconds)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = std::time_t(nSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11)
    {
        return QByteArray("Thu Jan  1 00:00:00 1970\n");
    }
    char sz[64];
    std::snprintf(sz, sizeof sz, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[local.tm_wday],
                  kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    return QByteArray(sz);
}

void FlvFileWriter::WriteAmfKey(const char* pszKey)
{
    const size_t n = std::min(std::strlen(pszKey), kMaxAmfString);
    WriteUIntBE(n, 2);
    WriteBytes(pszKey, n);
}

void FlvFileWriter::WriteAmfString(const QByteArray& value)
{
    const size_t n = std::min(size_t(value.size()), kMaxAmfString);
    WriteUIntBE(AMF_STRING, 1);
    WriteUIntBE(n, 2);
    WriteBytes(value.constData(), n);
}

FlvFileWriter::SAmfArray& FlvFileWriter::InnermostArray()
{
    if (m_aArrays.empty())
    {
        m_aArrays.emplace_back(); // a property outside any array still counts somewhere
    }
    return m_aArrays.back();
}

void FlvFileWriter::BeginScriptTag(const char* pszName)
{
    BeginTag(TAG_SCRIPT, 0.0);
    WriteAmfString(QByteArray(pszName));
    m_aArrays.clear();
    WriteUIntBE(AMF_ECMA_ARRAY, 1);
    m_aArrays.push_back({0, Tell()});
    WriteUIntBE(0, 4);
}

void FlvFileWriter::WriteMetaData(double dFrameRate, double dDuration, int nWidth, int nHeight,
                                  int nVideoCodec, int nAudioCodec, bool bCanSeekToEnd)
{
    BeginScriptTag("onMetaData");
    m_dDuration = dDuration;
    const int64_t nNow = m_nCreationTime >= 0 ? m_nCreationTime : CurrentTime();
    AddStringProperty("metadatacreator", QByteArray(MetaDataCreator()));
    AddDateProperty("metadatadate", double(nNow) * 1000.0);
    AddStringProperty("creationdate", AsctimeText(nNow));
    AddNumberProperty("duration", dDuration);
    AddNumberProperty("width", nWidth);
    AddNumberProperty("height", nHeight);
    AddNumberProperty("framerate", dFrameRate);
    AddNumberProperty("videocodecid", nVideoCodec);
    AddNumberProperty("audiocodecid", nAudioCodec);
    AddBooleanProperty("canSeekToEnd", bCanSeekToEnd);
    for (int i = 0; i < PATCH_COUNT; ++i)
    {
        AddNumberProperty(kPatchKeys[i], 0.0, &m_aPatchPos[i]);
    }
}

void FlvFileWriter::AddStringProperty(const char* pszKey, const QByteArray& value)
{
    ++InnermostArray().nCount;
    WriteAmfKey(pszKey);
    WriteAmfString(value);
}

void FlvFileWriter::AddNumberProperty(const char* pszKey, double x, int64_t* pPos)
{
    ++InnermostArray().nCount;
    WriteAmfKey(pszKey);
    WriteAmfNumber(x, pPos);
}

void FlvFileWriter::AddBooleanProperty(const char* pszKey, bool b)
{
    ++InnermostArray().nCount;
    WriteAmfKey(pszKey);
    WriteAmfBoolean(b);
}

void FlvFileWriter::AddDateProperty(const char* pszKey, double dMilliseconds)
{
    ++InnermostArray().nCount;
    WriteAmfKey(pszKey);
    WriteUIntBE(AMF_DATE, 1);
    WriteDoubleBE(dMilliseconds);
    WriteUIntBE(0, 2); // time-zone offset
}

void FlvFileWriter::AddArrayProperty(const char* pszKey)
{
    ++InnermostArray().nCount;
    WriteAmfKey(pszKey);
    WriteUIntBE(AMF_ECMA_ARRAY, 1);
    m_aArrays.push_back({0, Tell()});
    WriteUIntBE(0, 4);
}

void FlvFileWriter::EndArray()
{
    if (m_aArrays.empty())
    {
        return;
    }
    const SAmfArray array = m_aArrays.back();
    m_aArrays.pop_back();
    WriteAmfKey("");
    WriteUIntBE(AMF_OBJECT_END, 1);
    if (array.nCountPos != 0 && m_pFile)
    {
        const int64_t nHere = Tell();
        std::fseek(m_pFile, static_cast<long>(array.nCountPos), SEEK_SET);
        WriteUIntBE(array.nCount, 4);
        std::fseek(m_pFile, static_cast<long>(nHere), SEEK_SET);
    }
}

void FlvFileWriter::BeginCuePoints()
{
    AddArrayProperty("cuePoints");
}

void FlvFileWriter::AddCuePoint(double dSeconds, const QByteArray& name, const QByteArray& type)
{
    AddArrayProperty(std::to_string(InnermostArray().nCount).c_str());
    AddStringProperty("name", name);
    AddNumberProperty("time", RoundToMilliseconds(dSeconds));
    AddStringProperty("type", type);
    EndArray();
}

void FlvFileWriter::EndScriptTag()
{
    while (!m_aArrays.empty())
    {
        EndArray();
    }
    m_nScriptDataSize += EndTag();
}

void FlvFileWriter::PatchDouble(int64_t nPos, double x)
{
    const int64_t nHere = Tell();
    std::fseek(m_pFile, static_cast<long>(nPos), SEEK_SET);
    WriteDoubleBE(x);
    std::fseek(m_pFile, static_cast<long>(nHere), SEEK_SET);
}

void FlvFileWriter::PatchMetaData()
{
    if (!m_pFile || !(m_dDuration > 0) || m_aPatchPos[PATCH_FILE_SIZE] == 0)
    {
        return;
    }
    std::fflush(m_pFile);
    const double aValues[PATCH_COUNT] = {m_dLastTagTime,
                                         m_dLastKeyFrameTime,
                                         double(Tell()),
                                         double(m_nVideoDataSize),
                                         double(m_nAudioDataSize),
                                         double(m_nScriptDataSize),
                                         DataRate(m_nVideoDataSize, m_dDuration),
                                         DataRate(m_nAudioDataSize, m_dDuration)};
    for (int i = 0; i < PATCH_COUNT; ++i)
    {
        PatchDouble(m_aPatchPos[i], aValues[i]);
    }
}
