#include "MediaTestSupport.h"

#include <cmath>
#include <cstring>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/Object.h"

namespace mediatest
{
std::vector<uint8_t> StoreRecord(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
    }
    return file.GetBytes();
}

void LoadRecord(CObject& object, const std::vector<uint8_t>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

std::vector<uint8_t> ReadFileBytes(const QString& strPath)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly))
    {
        return {};
    }
    const QByteArray a = f.readAll();
    return std::vector<uint8_t>(a.begin(), a.end());
}

std::vector<int16_t> TestSignal(int nFrames, int nChannels, int nRate)
{
    std::vector<int16_t> a(static_cast<size_t>(nFrames) * nChannels);
    for (int i = 0; i < nFrames; ++i)
    {
        const double t = double(i) / nRate;
        for (int c = 0; c < nChannels; ++c)
        {
            const double f = 220.0 * (c + 1);
            const double v = 9000.0 * std::sin(2 * M_PI * f * t) +
                             4000.0 * std::sin(2 * M_PI * 1375.0 * t + c) +
                             3000.0 * std::sin(2 * M_PI * (50.0 + 400.0 * t) * t);
            a[static_cast<size_t>(i) * nChannels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return a;
}

double RmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    if (n == 0)
    {
        return 0.0;
    }
    double dSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double d = double(a[i]) - double(b[i]);
        dSum += d * d;
    }
    return std::sqrt(dSum / double(n));
}

size_t BestAlignment(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int nChannels,
                     int nMaxFrames)
{
    const size_t nWindow = std::min<size_t>(a.size(), 11025 * size_t(nChannels));
    size_t nBest = 0;
    double dBest = -1;
    for (size_t d = 0; d <= size_t(nMaxFrames); ++d)
    {
        const size_t nAt = d * size_t(nChannels);
        if (nAt + nWindow > b.size())
        {
            break;
        }
        double dSum = 0;
        for (size_t i = 0; i < nWindow && (dBest < 0 || dSum < dBest); ++i)
        {
            const double x = double(a[i]) - double(b[nAt + i]);
            dSum += x * x;
        }
        if (dBest < 0 || dSum < dBest)
        {
            dBest = dSum;
            nBest = d;
        }
    }
    return nBest;
}

bool HaveFfmpeg()
{
    return !QStandardPaths::findExecutable("ffmpeg").isEmpty() &&
           !QStandardPaths::findExecutable("ffprobe").isEmpty();
}

QString FfprobeAudio(const QString& strPath)
{
    QProcess p;
    p.start("ffprobe",
            {"-v", "error", "-select_streams", "a:0", "-show_entries",
             "stream=codec_name,sample_rate,channels", "-of", "default=noprint_wrappers=1", strPath});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

std::vector<int16_t> FfmpegDecode(const QString& strPath)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", strPath, "-map", "0:a:0", "-f", "s16le", "-acodec",
                       "pcm_s16le", "-"});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    {
        return {};
    }
    const QByteArray a = p.readAllStandardOutput();
    std::vector<int16_t> aSamples(static_cast<size_t>(a.size()) / 2);
    for (size_t i = 0; i < aSamples.size(); ++i)
    {
        aSamples[i] = static_cast<int16_t>(uint8_t(a[2 * i]) | (uint8_t(a[2 * i + 1]) << 8));
    }
    return aSamples;
}
std::vector<float> FfmpegDecodeMp3Float(const QString& strPath)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-c:a", "mp3float", "-i", strPath, "-map", "0:a:0", "-f",
                       "f32le", "-acodec", "pcm_f32le", "-"});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    {
        return {};
    }
    const QByteArray a = p.readAllStandardOutput();
    std::vector<float> aSamples(static_cast<size_t>(a.size()) / 4);
    std::memcpy(aSamples.data(), a.constData(), aSamples.size() * 4);
    return aSamples;
}

void PutLE(std::vector<uint8_t>& a, uint32_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        a.push_back(static_cast<uint8_t>(n >> (8 * i)));
    }
}

void WriteFile(const QString& strPath, const std::vector<uint8_t>& a)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(a.data()), qint64(a.size()));
}

// A RIFF WAVE file holding the given sample bytes.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& aSamples, int nRate, int nChannels, int nBits)
{
    std::vector<uint8_t> a;
    auto text = [&](const char* p) { a.insert(a.end(), p, p + 4); };
    text("RIFF");
    PutLE(a, uint32_t(aSamples.size() + 36), 4);
    text("WAVE");
    text("fmt ");
    PutLE(a, 16, 4);
    PutLE(a, 1, 2);
    PutLE(a, uint32_t(nChannels), 2);
    PutLE(a, uint32_t(nRate), 4);
    PutLE(a, uint32_t(nRate * nChannels * nBits / 8), 4);
    PutLE(a, uint32_t(nChannels * nBits / 8), 2);
    PutLE(a, uint32_t(nBits), 2);
    text("data");
    PutLE(a, uint32_t(aSamples.size()), 4);
    a.insert(a.end(), aSamples.begin(), aSamples.end());
    return a;
}

} // namespace mediatest
