#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class CFLVTag;

// The pictures of a movie file that FFmpeg demultiplexes and decodes (MP4, AVI, ...), converted to
// FLV video: each picture re-encoded with our H.263 encoder at the default quality, a key frame a
// second. The tags are new and the caller's to own.
struct SImportedVideo
{
    std::vector<CFLVTag*> aTags;
    double dDuration = 0;  // seconds, the last picture's time plus one frame
    double dFrameRate = 0; // pictures a second
    int nWidth = 0, nHeight = 0;
    int32_t nLargestTag = 0; // bytes, with the flags byte
    // The file's own video codec: its four-character code when the file gives a readable one ("avc1"),
    // else FFmpeg's name for the codec ("h264").
    QString strCodecName;
};

// 0 with the pictures in video; else the id of the text that says why: IDS_FILE_NOT_SUPPORTED when
// the file has no video FFmpeg can decode (or is no movie at all), IDS_IMPORT_ABORTED_ERROR when
// decoding failed part way through. Nothing is left in video after a failure.
int ImportMovieVideo(const QString& strPath, SImportedVideo& video);
