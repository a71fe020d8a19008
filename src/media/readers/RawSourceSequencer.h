#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QTemporaryFile>

#include "media/readers/MediaSequencer.h"

class CMediaObj;

// A media object that holds its file's own bytes, read through a sequencer: the bytes are read from the
// media object's temporary copy of them (named with the source's extension, so that the name rules
// apply), which this object keeps while it is open.
class CRawSourceSequencer
{
public:
    // False when the media holds no bytes or the sequencer does not open them. Sound is always asked
    // for; pictures with bWantVideo.
    bool Open(const CMediaObj& media, bool bWantVideo);
    MediaSequencer& Sequencer() { return m_sequencer; }
    QString FileName() const { return m_pFile ? m_pFile->fileName() : QString(); }

private:
    std::shared_ptr<QTemporaryFile> m_pFile;
    MediaSequencer m_sequencer;
};

// Appends nFrames sample frames of nSourceChannels x nSourceBits (8-bit unsigned, or signed
// little-endian of 16 bits and more) as 16-bit samples of the first nOutChannels channels: 8-bit
// values become (value x 256 + 32768) as a signed 16-bit value, wider ones keep their two most
// significant bytes.
void AppendAs16Bit(const uint8_t* pIn, int nFrames, int nSourceChannels, int nSourceBits, int nOutChannels,
                   std::vector<int16_t>& aOut);
