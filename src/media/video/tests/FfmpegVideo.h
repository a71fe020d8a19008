#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QString>

// FFmpeg's side of the video tests: pictures made up for a test, FLV files written by FFmpeg's flv1
// encoder through libavformat, and FFmpeg's decoders reading FLV files or tag bodies.
namespace videotest
{
// One 4:2:0 picture: planes of width x height and ((width + 1) / 2) x ((height + 1) / 2).
struct SYuvPicture
{
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> aY, aCb, aCr;
};

// Frame i of a test scene: a textured background that drifts, a bright square that crosses it
// quickly and some fixed noise, so that the encoder finds vectors of several sizes and directions.
SYuvPicture ScenePicture(int nWidth, int nHeight, int nFrame);
// The same scene as 32-bit pixels (blue, green, red, 255), top row first.
std::vector<uint8_t> SceneBgra(int nWidth, int nHeight, int nFrame);

// PSNR in dB of two pictures of one size over all three planes (99 when equal).
double Psnr(const SYuvPicture& a, const SYuvPicture& b);

#ifdef BZ_HAVE_FFMPEG
// Writes nFrames of the scene into an FLV file with FFmpeg's flv1 encoder; options are the encoder's
// (e.g. {"b", "200k"}, {"flags", "+mv4"}, {"g", "12"}). Empty on success, else what failed.
std::string EncodeFlvWithFfmpeg(const QString& strPath, int nWidth, int nHeight, int nFrames,
                                const std::map<std::string, std::string>& options);
// A movie file in the container named ("mp4" or "avi") with nFrames of the scene in MPEG-4 Part 2 video
// at 25 a second and a 440 Hz tone (AAC in MP4, 16-bit PCM in AVI) as long. Empty on success.
std::string EncodeMovieWithFfmpeg(const QString& strPath, const char* pContainer, int nWidth, int nHeight,
                                  int nFrames);
// Every picture of the file's video stream decoded by FFmpeg on one thread, in order (flv1 streams).
std::vector<SYuvPicture> DecodeFileWithFfmpeg(const QString& strPath, std::string* pError = nullptr);
// Every picture of a flashsv stream (FFmpeg decodes it to BGR24) as BGRA rows top first.
std::vector<std::vector<uint8_t>> DecodeBgraWithFfmpeg(const QString& strPath, std::string* pError = nullptr);
// Whether libavformat's probe takes the file for FLV with a video stream of the codec named.
bool FfmpegProbesAs(const QString& strPath, const char* pCodecName);
#endif
} // namespace videotest
