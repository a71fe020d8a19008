#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CMediaObj;
class CRawSourceSequencer;
class FlvFrameDecoder;

// Walks the video tags of a media object forward and hands out the picture shown at a time, keeping
// the decoder between calls so that consecutive times decode one tag each. It covers the tags of a
// span: from the last key frame at or before the span's start to the last tag at or before its end.
// Tags of H.263 (codec 2) and Screen Video (codec 3) are decoded; other codes give no picture. A tag
// that fails to decode closes the reader, which then gives nothing until it is opened again. A media
// object that holds its file's own bytes is read through a sequencer instead, picture by picture at
// the media's frame rate; going back to an earlier picture opens the file again.
class MediaVideoReader
{
public:
    MediaVideoReader();
    // The media object must outlive the reader (or the next Open).
    MediaVideoReader(const CMediaObj* pMedia, double dStart, double dEnd);
    ~MediaVideoReader();
    MediaVideoReader(const MediaVideoReader&) = delete;
    MediaVideoReader& operator=(const MediaVideoReader&) = delete;

    // Closes what was open; a negative start becomes 0 and the end is cut to the video's duration.
    void Open(const CMediaObj* pMedia, double dStart, double dEnd);
    // Releases the decoder; the reader delivers nothing more until it is opened again.
    void Close();

    // The picture for dTime (seconds): true when a new frame was decoded. pPixels (may be null when
    // only the size is wanted) receives width x height x 4 bytes (blue, green, red, 255; rows top to
    // bottom), or with bPlanar the picture padded to whole 16 x 16 macroblocks as a luma plane, then U,
    // then V (half the padded width and height each). bKey is set when the walk met a key frame. A
    // time inside the current frame's interval, or at or past the span's end, hands out the current
    // frame again and returns false; a time before the reader's position gives nothing new.
    bool DecodeFrame(double dTime, int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels, bool& bKey,
                     bool bPlanar);

    // The index of the tag last decoded (-1 when none), its time and the next tag's time.
    int GetCurrentFrame() const { return m_nCurrent; }
    double GetCurrentFrameTime() const { return m_dCurrentTime; }
    double GetNextFrameTime() const { return m_dNextTime; }
    // The index of the next tag to decode and of the last tag of the span.
    int GetPosition() const { return m_nPosition; }
    int GetLastIndex() const { return m_nLastIndex; }

private:
    bool DecodeRawFrame(double dTime, int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels, bool bPlanar);
    bool OutputRaw(int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels, bool bPlanar) const;
    bool Output(int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels, bool bPlanar) const;

    const CMediaObj* m_pMedia = nullptr;
    double m_dStart = 0, m_dEnd = 0;
    int m_nPosition = 0, m_nLastIndex = -1;
    int m_nCurrent = -1;
    double m_dCurrentTime = 0, m_dNextTime = 0;
    std::unique_ptr<FlvFrameDecoder> m_pDecoder;
    std::unique_ptr<CRawSourceSequencer> m_pRaw;
    std::vector<uint8_t> m_aRawPicture; // the sequencer's last picture: 32-bit pixels, top row first
};

// 32-bit pixels (blue, green, red, ignored; top row first) to the padded planar layout above, with our
// encoder's conversion (each component mapped to 16-235, then the weights 0.299, 0.587, 0.114) and
// each chroma sample the rounded mean of a 2 x 2 square; padding is 0 in luma and 128 in chroma.
void RgbToPlanarYuv(int nWidth, int nHeight, const uint8_t* pBgra, std::vector<uint8_t>& aOut);

// Resizes a 32-bit picture (rows top to bottom) to nToWidth x nToHeight with smooth filtering, in place;
// a picture of that size already is left as it is.
void ResizePicture(std::vector<uint8_t>& aPixels, int nWidth, int nHeight, int nToWidth, int nToHeight);
