// libFuzzer target for the media readers. The first byte chooses what the rest is read as:
//   0 a media character record, 1 a media source record, 2 an ADPCM sound, 3 an uncompressed sound,
//   4 MP3 frames (headers walked and written through as an event sound), 5 sounds mixed with envelopes,
//   6 an MP3 sound through the player's decompressor (decoding, seek samples and skipping by frame
//   headers), 7 bytes fed to our MP3 decoder in pieces of the sizes the input chooses, 8 an MP3 file,
//   9 an FLV file, 10 a WAV file (or whatever FFmpeg takes it for) imported from a file of these bytes,
//   then its sound read, stored and loaded again, 11 a movie file read picture by picture and its sound
//   to the end through the media sequencer. Media source records are decoded to samples and a waveform
//   too.
// Importing must end in a media object or an error id.
// Reading must end in a value or an archive exception, and decoding and mixing in samples: no crash,
// hang, leak or read outside the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "FuzzApplication.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "media/AudioSamples.h"
#include "media/MediaAudioReader.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/Mp3FrameHeader.h"
#include "media/flv/FlvTag.h"
#include "media/mp3/Mp3Decoder.h"
#include "media/readers/MediaSequencer.h"
#include "model/MediaCore.h"
#include "player/sound/SoundDecomp.h"
#include "player/sound/SoundMix.h"
#include "swf/writer/Swf.h"

namespace
{
void ReadRecord(CObject& object, const uint8_t* pData, size_t nSize)
{
    CMemFile file(pData, nSize);
    try
    {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
    }
    catch (const CException&)
    {
        DeleteFailedLoadObjects(0);
    }
}

uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A sound from the input: format byte, a sample count (kept small so one input stays quick), the rest
// is the data.
SSound SoundOf(const uint8_t* pData, size_t nSize)
{
    SSound sound;
    if (nSize < 5)
    {
        return sound;
    }
    sound.nFormat = pData[0];
    sound.nSampleCount = static_cast<int32_t>(Read32(pData + 1) % 200000);
    sound.pData = pData + 5;
    sound.nLength = static_cast<int32_t>(nSize - 5);
    return sound;
}

void Decode(const uint8_t* pData, size_t nSize, int32_t nNibble)
{
    SSound sound = SoundOf(pData, nSize);
    sound.nFormat = (sound.nFormat & 0x0F) | nNibble;
    std::unique_ptr<CSoundDecomp> pDecomp(CreateSoundDecomp(nNibble));
    if (!pDecomp || sound.nSampleCount <= 0)
    {
        return;
    }
    pDecomp->Setup(&sound, true);
    std::vector<uint8_t> aOut(4096 * 4);
    int32_t nLeft = sound.nSampleCount;
    for (int nStep = 0; nLeft > 0; ++nStep)
    {
        const int32_t n = std::min<int32_t>(nLeft, 1000 + 3001 * (nStep % 3));
        pDecomp->Decompress(nStep % 2 ? nullptr : aOut.data(), std::min<int32_t>(n, 4096));
        nLeft -= std::min<int32_t>(n, 4096);
    }
}

// The decoder on its own: the first byte sets the piece size, the rest is the stream; every status must
// be one the decoder documents and every sample finite.
void DecodeMp3Stream(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
    {
        return;
    }
    const int nPiece = 1 + pData[0] * 16;
    Mp3Decoder decoder;
    std::vector<float> aFrame(1152 * 2);
    size_t nFed = 1;
    for (int nCalls = 0; nCalls < 100000; ++nCalls)
    {
        int nCount = 0;
        const uint32_t nStatus = decoder.DecodeFloat(aFrame.data(), static_cast<int>(aFrame.size()), &nCount);
        if (nStatus == MP3_W_END_OF_STREAM)
        {
            break;
        }
        if (nStatus == MP3_W_NEED_SYNC_DATA || nStatus == MP3_W_NEED_FRAME_DATA)
        {
            if (nFed == nSize)
            {
                decoder.SetEndOfStream();
            }
            const int nGive = static_cast<int>(std::min<size_t>(size_t(nPiece), nSize - nFed));
            nFed += static_cast<size_t>(decoder.Fill(pData + nFed, nGive));
            continue;
        }
        for (int i = 0; i < nCount; ++i)
        {
            if (!(aFrame[i] == aFrame[i]))
            { // NaN
                __builtin_trap();
            }
        }
    }
}

void WriteMp3(const uint8_t* pData, size_t nSize)
{
    for (size_t i = 0; i + 4 <= nSize; ++i)
    {
        MpegAudioFrameHeader h;
        h.Parse(Mp3HeaderWord(pData + i));
    }
    auto* pSource = new CMediaObj;
    pSource->SetMP3Data(pData, nSize, 22050, 2, 1.0);
    CMediaCore core;
    core.SetMediaObj(pSource);
    core.m_nSampleIndex = 2;
    CSwf swf;
    core.WriteToSwf(swf);
}

void Mix(const uint8_t* pData, size_t nSize)
{
    if (nSize < 40)
    {
        return;
    }
    CSoundMix mix(nullptr);
    mix.SetAutoStart(false);
    std::vector<SSoundChannel*> aChannels;
    for (int i = 0; i < 3; ++i)
    {
        auto* p = new SSoundChannel;
        p->AddRef();
        p->m_sound = SoundOf(pData + 12 * i, nSize - 12 * i);
        SSoundInfo info;
        info.nFlags = pData[5 + 12 * i] & 3;
        info.nInPoint = Read32(pData + 6 + 12 * i) % 100000;
        info.nLoops = pData[10 + 12 * i] % 4;
        info.nEnvelopeCount = pData[11 + 12 * i] % 9;
        for (int k = 0; k < info.nEnvelopeCount; ++k)
        {
            info.aEnvelope[k] = {Read32(pData + k) % 200000, uint16_t(pData[k + 1] << 7),
                                 uint16_t(pData[k + 2] << 7)};
        }
        p->SetSoundInfo(info);
        mix.AddChannel(p);
        aChannels.push_back(p);
    }
    std::vector<uint8_t> aOut(static_cast<size_t>(mix.GetBytesPerBuffer()));
    for (int nBuffer = 0; nBuffer < 64; ++nBuffer)
    {
        mix.BuildBuffer(nBuffer % 32, aOut.data());
    }
    mix.RemoveAll();
    for (SSoundChannel* p : aChannels)
    {
        p->Release();
    }
}

void Import(const uint8_t* pData, size_t nSize, const char* pName)
{
    const QString strPath = FuzzScratchDir().filePath(pName);
    {
        QFile file(strPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            __builtin_trap();
        }
        file.write(reinterpret_cast<const char*>(pData), static_cast<qint64>(nSize));
    }
    const SMediaImport result = ImportMediaFile(strPath);
    if (!result)
    {
        if (result.nErrorId == 0 || result.ErrorText().isEmpty())
        {
            __builtin_trap();
        }
        return;
    }
    CMediaObj& media = *result.pMedia;
    for (const CFLVTag* pTag : media.m_aAudioTags)
    {
        FlvAudioTagSampleCount(pTag->m_data.GetData(), pTag->m_data.GetSize(), pTag->m_nFlags);
    }
    ReadResampledSamples(media, 11025, 1);
    media.BuildWaveform();
    std::vector<uint8_t> aRecord;
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            media.Serialize(ar);
        }
        aRecord = file.GetBytes();
    }
    CMediaObj loaded;
    ReadRecord(loaded, aRecord.data(), aRecord.size());
    if (!loaded.IsSameMedia(media))
    {
        __builtin_trap();
    }
}
// A movie file read picture by picture and its sound to the end, as imported movies are read.
void Sequence(const uint8_t* pData, size_t nSize)
{
    const QString strPath = FuzzScratchDir().filePath("in.avi");
    {
        QFile file(strPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            __builtin_trap();
        }
        file.write(reinterpret_cast<const char*>(pData), static_cast<qint64>(nSize));
    }
    MediaSequencer seq;
    seq.OpenMedia(strPath, 20, true, true);
    if (!seq.IsOpen())
    {
        return;
    }
    SBitmapInfoHeader header;
    if (seq.GetVideoFormat(header) == 0)
    {
        std::vector<uint8_t> aPicture(header.nSizeImage);
        for (int i = 0; i < 32; ++i)
        {
            if (seq.ReadFrame(i, aPicture.data(), aPicture.size()) != 0)
            {
                __builtin_trap();
            }
        }
    }
    if (const SWaveFormat* pFormat = seq.GetSoundFormat())
    {
        std::vector<uint8_t> aSound(size_t(4096) * pFormat->nBlockAlign);
        bool bEnd = false;
        for (int i = 0; i < 64 && !bEnd; ++i)
        {
            seq.ReadAudio(4096, aSound.data(), &bEnd);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
    {
        return 0;
    }
    const uint8_t* p = pData + 1;
    const size_t n = nSize - 1;
    switch (pData[0] % 12)
    {
    case 0:
    {
        CMediaCore core;
        ReadRecord(core, p, n);
        break;
    }
    case 1:
    {
        CMediaObj source;
        ReadRecord(source, p, n);
        // Whatever the record held, its tags decode to samples and a waveform, or to nothing.
        ReadResampledSamples(source, 22050, 2);
        source.BuildWaveform();
        break;
    }
    case 2:
        Decode(p, n, 0x10);
        break;
    case 3:
        Decode(p, n, 0x30);
        break;
    case 4:
        WriteMp3(p, n);
        break;
    case 6:
        Decode(p, n, 0x20);
        break;
    case 7:
        DecodeMp3Stream(p, n);
        break;
    case 8:
        Import(p, n, "in.mp3");
        break;
    case 9:
        Import(p, n, "in.flv");
        break;
    case 10:
        Import(p, n, "in.wav");
        break;
    case 11:
        Sequence(p, n);
        break;
    default:
        Mix(p, n);
        break;
    }
    return 0;
}
