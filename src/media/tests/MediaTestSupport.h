#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "media/tests/LameTestEncoder.h"

class CObject;

// Helpers of the media tests: test signals, and FFmpeg as the independent reader of what we write.
namespace mediatest
{
// The record an object's Serialize writes, and reading such a record into an object.
std::vector<uint8_t> StoreRecord(CObject& object);
void LoadRecord(CObject& object, const std::vector<uint8_t>& bytes);

std::vector<uint8_t> ReadFileBytes(const QString& strPath);
// Interleaved 16-bit frames: a mix of two tones per channel and a slow sweep, never silent, below full scale.
std::vector<int16_t> TestSignal(int nFrames, int nChannels, int nRate);
double RmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b);
// The delay in sample frames, 0 to nMaxFrames, at which b matches a best (least RMS difference over the
// first second of a): what a codec put before the sound.
size_t BestAlignment(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int nChannels,
                     int nMaxFrames);

bool HaveFfmpeg();
// ffprobe's description of the first audio stream ("codec_name=... sample_rate=... channels=..."), empty
// when ffprobe refuses the file.
QString FfprobeAudio(const QString& strPath);
// The file's first audio stream decoded by FFmpeg to interleaved 16-bit samples at its own rate and
// channels; empty when FFmpeg fails.
std::vector<int16_t> FfmpegDecode(const QString& strPath);
// The file's first audio stream decoded by FFmpeg's floating-point MP3 decoder, samples interleaved on the
// scale -1 to 1; empty when FFmpeg fails.
std::vector<float> FfmpegDecodeMp3Float(const QString& strPath);

// Little-endian bytes of n appended to a.
void PutLE(std::vector<uint8_t>& a, uint32_t n, int nBytes);
void WriteFile(const QString& strPath, const std::vector<uint8_t>& a);
// A RIFF WAVE file holding the given sample bytes.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& aSamples, int nRate, int nChannels, int nBits);

} // namespace mediatest
