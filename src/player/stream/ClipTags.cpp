// The tag dispatcher: executes one tag of a clip's stream. Definitions go into the level's character
// table (the first definition of an id wins), placement tags change the display list, frame actions
// are queued. Sound, action and text-field tags are left to their own subsystems.
#include <algorithm>

#include "player/core/Player.h"
#include "player/display/DisplayList.h"
#include "player/raster/EditorShapes.h"
#include "player/script/ScriptMessages.h"
#include "player/sound/SoundMix.h"
#include "player/stream/Clip.h"
#include "player/stream/JpegDecoder.h"
#include "swf/model/PreviewSupportNames.h"
#include "swf/model/SwfCodes.h"

class CClipTags
{
public:
    static SCharacter* Define(SClip& c, uint8_t nType) { return Define(c, c.m_reader, nType); }
    static SCharacter* Define(SClip& c, STagReader& r, uint8_t nType)
    {
        uint16_t nId = r.ReadU16();
        SCharacter* p = c.m_pLevelRoot->CreateCharacter(nId);
        if (!p)
        {
            return nullptr;
        }
        p->m_nType = nType;
        p->m_nTagCode = r.m_nTagCode;
        p->m_pBuffer = c.m_pBuffer;
        return p;
    }

    // The rest of the tag body is the character's data.
    static void SetData(SClip& c, SCharacter* p)
    {
        p->m_nDataPos = c.m_reader.m_nPos;
        p->m_nDataEnd = c.m_reader.m_nTagEnd;
    }

    static void DefineShape(SClip& c, bool bShape4)
    {
        SCharacter* p = Define(c, CHAR_SHAPE);
        if (!p)
        {
            return;
        }
        p->m_rcBounds = c.m_reader.ReadRect();
        if (bShape4)
        {
            c.m_reader.ReadRect(); // the edge bounds, without the strokes
            c.m_reader.ReadU8();   // stroke hints and the winding rule
        }
        SetData(c, p);
    }

    static void DefineBits(SClip& c)
    {
        if (SCharacter* p = Define(c, CHAR_BITMAP))
        {
            SetData(c, p);
        }
    }

    // DefineVideoStream: the picture size gives the bounds, with the top-left corner at the origin.
    static void DefineVideoStream(SClip& c)
    {
        SCharacter* p = Define(c, CHAR_VIDEO);
        if (!p)
        {
            return;
        }
        STagReader& r = c.m_reader;
        p->m_pVideo = std::make_unique<SVideoStream>();
        SVideoStream& v = *p->m_pVideo;
        v.m_nFrameCount = r.ReadU16();
        v.m_nWidth = r.ReadU16();
        v.m_nHeight = r.ReadU16();
        v.m_nFlags = r.ReadU8();
        v.m_nCodec = r.ReadU8();
        p->m_rcBounds = SRect::Make(0, int32_t(v.m_nWidth) * 20, 0, int32_t(v.m_nHeight) * 20);
        SetData(c, p);
    }

    // VideoFrame: one picture of a stream defined before it.
    static void VideoFrame(SClip& c)
    {
        STagReader& r = c.m_reader;
        SCharacter* p = c.m_pLevelRoot->FindCharacter(r.ReadU16());
        if (!p || p->m_nType != CHAR_VIDEO || !p->m_pVideo)
        {
            return;
        }
        const uint16_t nFrame = r.ReadU16();
        p->m_pVideo->AddFrame(nFrame, c.m_pBuffer, r.m_nPos, r.m_nTagEnd);
    }

    static void DefineButton(SClip& c, uint16_t nCode)
    {
        SCharacter* p = Define(c, CHAR_BUTTON);
        if (!p)
        {
            return;
        }
        if (nCode == TAG_DEFINE_BUTTON2)
        {
            p->m_nButtonFlags = c.m_reader.ReadU8();
        }
        SetData(c, p);
    }

    static void ButtonExtra(SClip& c, bool bSound)
    {
        SCharacter* p = c.m_pLevelRoot->FindCharacter(c.m_reader.ReadU16());
        if (!p || p->m_nType != CHAR_BUTTON)
        {
            return;
        }
        int32_t& nPos = bSound ? p->m_nSoundPos : p->m_nCxformPos;
        if (nPos >= 0)
        {
            return;
        }
        nPos = c.m_reader.m_nPos;
        (bSound ? p->m_nSoundEnd : p->m_nCxformEnd) = c.m_reader.m_nTagEnd;
    }

    static void DefineFont(SClip& c, uint16_t nCode)
    {
        SCharacter* p = Define(c, CHAR_FONT);
        if (!p)
        {
            return;
        }
        STagReader& r = c.m_reader;
        if (nCode == TAG_DEFINE_FONT2)
        {
            p->m_nFontFlags = r.ReadU8(); // bit 3: 32-bit glyph offsets
            r.ReadU8();                   // language code
            uint8_t nNameLength = r.ReadU8();
            p->m_nFontNamePos = r.m_nPos;
            p->m_nFontNameLength =
                uint8_t(std::min<int32_t>(nNameLength, std::max(0, r.m_nTagEnd - r.m_nPos)));
            r.m_nPos = std::min(r.m_nPos + nNameLength, r.m_nTagEnd);
            p->m_nGlyphCount = r.ReadU16();
        }
        SetData(c, p);
    }

    static void DefineFontInfo(SClip& c)
    {
        SCharacter* p = c.m_pLevelRoot->FindCharacter(c.m_reader.ReadU16());
        if (p && p->m_nType == CHAR_FONT && p->m_nFontInfoPos < 0)
        {
            p->m_nFontInfoPos = c.m_reader.m_nPos;
        }
    }

    static void DefineText(SClip& c)
    {
        SCharacter* p = Define(c, CHAR_TEXT);
        if (!p)
        {
            return;
        }
        p->m_rcBounds = c.m_reader.ReadRect();
        SetData(c, p);
    }

    static void DefineEditText(SClip& c)
    {
        SCharacter* p = Define(c, CHAR_EDIT_TEXT);
        if (!p)
        {
            return;
        }
        p->m_rcBounds = c.m_reader.ReadRect();
        SetData(c, p);
        p->m_nEditFlags = c.m_reader.ReadU16();
        // Text without embedded outlines is drawn with the machine's fonts.
        if (!(p->m_nEditFlags & 0x0100) && c.m_pDisplay)
        {
            c.m_pDisplay->m_bDeviceFont = true;
        }
    }

    static void DefineSprite(SClip& c)
    {
        SCharacter* p = Define(c, CHAR_SPRITE);
        if (!p)
        {
            return;
        }
        p->m_nFrameCount = c.m_reader.ReadU16();
        SetData(c, p);
    }

    static void DefineMorphShape(SClip& c)
    {
        SCharacter* p = Define(c, CHAR_MORPH);
        if (!p)
        {
            return;
        }
        p->m_rcBounds = c.m_reader.ReadRect();
        p->m_rcEndBounds = c.m_reader.ReadRect();
        SetData(c, p);
    }

    // The private preview tags carry a reference to a live editor object; the registry of the stage's
    // editor objects resolves it (an unknown reference defines nothing).
    static void DefinePreview(SClip& c, uint8_t nType)
    {
        SCharacter* p = Define(c, nType);
        if (!p)
        {
            return;
        }
        // DefinePreviewShape and DefinePreviewText carry the id, the bounds, then the reference. The
        // bounds are taken from the live object below, which may have changed since the tag was written.
        if (nType == CHAR_SHAPE || nType == CHAR_TEXT)
        {
            c.m_reader.ReadRect();
        }
        p->m_nEditorRef = c.m_reader.ReadU32();
        SetData(c, p);
        if (nType == CHAR_SHAPE || nType == CHAR_TEXT)
        {
            const IPreviewObjects* pObjects = c.m_pPlayer ? c.m_pPlayer->GetPreviewObjects() : nullptr;
            p->m_rcBounds = PreviewCharacterBounds(pObjects, *p);
        }
        else if (nType == CHAR_BITMAP)
        {
            const IPreviewObjects* pObjects = c.m_pPlayer ? c.m_pPlayer->GetPreviewObjects() : nullptr;
            const SBitmap* pBitmap = pObjects ? pObjects->FindBitmap(p->m_nEditorRef) : nullptr;
            p->m_bDecodeTried = true;
            if (pBitmap && pBitmap->HasPixels() &&
                p->m_bitmap.Create(pBitmap->m_nDepth, pBitmap->m_nWidth, pBitmap->m_nHeight,
                                   pBitmap->m_pColorTable))
            {
                std::copy_n(pBitmap->m_pPixels, size_t(pBitmap->m_nRowBytes) * size_t(pBitmap->m_nHeight),
                            p->m_bitmap.m_pPixels);
                p->m_bitmap.m_bHasAlpha = pBitmap->m_bHasAlpha;
            }
        }
    }

    static void TrackTimeline(SClip& c)
    {
        uint16_t nDepth = c.m_reader.ReadU16();
        SPlayer* pPlayer = c.m_pPlayer;
        if (!pPlayer)
        {
            return;
        }
        if (nDepth == 0xFFFF)
        {
            pPlayer->m_bFollowMainTimeline = true;
            pPlayer->m_pFollowedSprite = nullptr;
            return;
        }
        pPlayer->m_bFollowMainTimeline = false;
        if (c.m_pDisplay && c.m_pObject)
        {
            if (SDisplayObject* p = c.m_pDisplay->FindObject(c.m_pObject, nDepth))
            {
                pPlayer->m_pFollowedSprite = p;
            }
        }
    }

    static void PlaceObject(SClip& c)
    {
        STagReader& r = c.m_reader;
        SPlaceInfo info;
        info.m_pChar = c.m_pLevelRoot->FindCharacter(r.ReadU16());
        info.m_nDepth = r.ReadU16();
        info.m_place.m_mat = r.ReadMatrix();
        info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX;
        if (r.m_nPos < r.m_nTagEnd)
        {
            info.m_place.m_cxform = r.ReadColorTransform(false);
            info.m_nFlags |= PLACE_CXFORM;
        }
        if (info.m_pChar && c.m_pDisplay && c.m_pObject)
        {
            c.m_pDisplay->PlaceObject(c.m_pObject, info);
        }
    }

    static void PlaceObject2(SClip& c)
    {
        STagReader& r = c.m_reader;
        SPlaceInfo info;
        uint8_t nFlags = r.ReadU8();
        info.m_nFlags = nFlags & 0x7F;
        info.m_nDepth = r.ReadU16();
        if (nFlags & PLACE_CHARACTER)
        {
            info.m_pChar = c.m_pLevelRoot->FindCharacter(r.ReadU16());
            if (!info.m_pChar)
            {
                return;
            }
        }
        if (nFlags & PLACE_MATRIX)
        {
            info.m_place.m_mat = r.ReadMatrix();
        }
        if (nFlags & PLACE_CXFORM)
        {
            info.m_place.m_cxform = r.ReadColorTransform(true);
        }
        if (nFlags & PLACE_RATIO)
        {
            info.m_nRatio = r.ReadU16();
        }
        std::string strName;
        if (nFlags & PLACE_NAME)
        {
            strName = r.ReadStringCopy();
            info.m_pName = strName.c_str();
        }
        if (nFlags & PLACE_CLIP_DEPTH)
        {
            info.m_nClipDepth = r.ReadU16();
        }
        if (nFlags & 0x80)
        {
            ClipActions(c);
        }
        if (!c.m_pDisplay || !c.m_pObject)
        {
            return;
        }
        if (nFlags & PLACE_MOVE)
        {
            c.m_pDisplay->MoveObject(c.m_pObject, info);
        }
        else if (info.m_pChar)
        {
            c.m_pDisplay->PlaceObject(c.m_pObject, info);
        }
    }

    static void DoAction(SClip& c)
    {
        if (c.m_bSeeking || !c.m_pDisplay)
        {
            return;
        }
        STagReader& r = c.m_reader;
        c.m_pDisplay->m_actions.Push(c.m_pBuffer + r.m_nPos, r.m_nTagEnd - r.m_nPos, &c, c.m_pObject, 1);
    }

    // Initialisation actions of a sprite are not run by this player: a movie that has them hears so
    // (once per run, as every name reported as not supported), and the rest plays on without them. The
    // support sprites that the document writes into every movie it plays are passed over without a word:
    // they prepare the independent player's script environment (the trace channel, the path rebasing),
    // which this player keeps itself, so leaving them out costs the movie nothing.
    static void InitActions(SClip& c)
    {
        if (c.m_bSeeking || !c.m_pPlayer)
        {
            return;
        }
        const uint16_t nId = c.m_reader.ReadU16();
        if (!IsPreviewSupportSprite(c.m_pLevelRoot->FindCharacter(nId)))
        {
            ReportNotSupported(c.m_pPlayer, c.m_pObject, "DoInitAction");
        }
    }

    // A sprite whose first frame is labelled as one of the document's support sprites.
    static bool IsPreviewSupportSprite(const SCharacter* p)
    {
        if (!p || p->m_nType != CHAR_SPRITE)
        {
            return false;
        }
        STagReader r;
        r.InitByteStream(p->m_pBuffer, p->m_nDataPos, p->m_nDataEnd);
        for (int nCode = r.GetTag(p->m_nDataEnd); nCode > 0 && nCode != TAG_SHOW_FRAME;
             nCode = r.GetTag(p->m_nDataEnd))
        {
            if (nCode == TAG_FRAME_LABEL)
            {
                const std::string strLabel = r.ReadStringCopy();
                return strLabel == previewsupport::kDebuggingSpriteLabel ||
                       strLabel == previewsupport::kPathRebasingSpriteLabel;
            }
            r.m_nPos = r.m_nTagEnd;
        }
        return false;
    }

    // Event actions of a placed clip are not read either: the object is placed all the same, and the
    // movie hears once that its clip events do not run.
    static void ClipActions(SClip& c)
    {
        if (!c.m_bSeeking && c.m_pPlayer)
        {
            ReportNotSupported(c.m_pPlayer, c.m_pObject, "onClipEvent");
        }
    }

    static void SetBackground(SClip& c)
    {
        uint32_t rgba = c.m_reader.ReadRGBA8(false);
        if (c.m_pDisplay)
        {
            c.m_pDisplay->SetBackgroundColor(rgba & 0xFFFFFF, 1);
        }
    }

    static void JpegTables(SClip& c)
    {
        SClip& level = *c.m_pLevelRoot;
        if (level.m_pJpegTables)
        {
            return;
        }
        auto p = std::make_unique<CJpegDecoder>();
        if (p->SetupTables(c.m_pBuffer + c.m_reader.m_nPos, c.m_reader.m_nTagEnd - c.m_reader.m_nPos))
        {
            level.m_pJpegTables = std::move(p);
        }
    }

    // DefineSound: the flags byte and the sample count; MP3 sounds then carry the samples of the
    // encoder's delay to leave out. Compressions past 0x30 (Nellymoser and later) are not played: the
    // character goes again, so a StartSound for it does nothing.
    static void DefineSound(SClip& c, STagReader& r)
    {
        SCharacter* p = Define(c, r, CHAR_SOUND);
        if (!p)
        {
            return;
        }
        SSound& sound = p->m_sound;
        sound.nFormat = r.ReadU8();
        sound.nSampleCount = static_cast<int32_t>(r.ReadU32());
        const int nCompression = sound.nFormat & 0xF0;
        if (nCompression > 0x30)
        {
            c.m_pLevelRoot->FreeCharacter(p->m_nId);
            return;
        }
        if (nCompression == 0x20)
        {
            sound.nSeekSamples = r.ReadU16();
        }
        p->m_nDataPos = r.m_nPos;
        p->m_nDataEnd = r.m_nTagEnd;
        sound.pData = c.m_pBuffer + p->m_nDataPos;
        sound.nLength = std::max(0, p->m_nDataEnd - p->m_nDataPos);
    }

    // StartSound: a channel for the level's sound character, shaped by the SOUNDINFO record and owned
    // by the clip, so that the clip's reset stops it.
    static void StartSound(SClip& c, STagReader& r)
    {
        SCharacter* p = c.m_pLevelRoot->FindCharacter(r.ReadU16());
        SSoundInfo info;
        r.ReadSoundInfo(&info);
        if (!p || p->m_nType != CHAR_SOUND || !c.m_pPlayer)
        {
            return;
        }
        auto* pChannel = new SSoundChannel;
        pChannel->AddRef();
        pChannel->m_sound = p->m_sound;
        pChannel->m_pOwner = &c;
        pChannel->SetSoundInfo(info);
        c.m_pPlayer->GetSoundMix()->AddChannel(pChannel);
        pChannel->Release();
    }

    // ---- Streaming sound ----

    // SoundStreamHead and SoundStreamHead2: the playback format, then the stream's format, samples per
    // block and, for MP3, the latency seek.
    static void SoundStreamHead(SClip& c)
    {
        STagReader& r = c.m_reader;
        c.m_nStreamPlayFormat = r.ReadU8();
        c.m_streamHead = SSound();
        c.m_streamHead.nFormat = r.ReadU8();
        c.m_streamHead.nSampleCount = r.ReadU16();
        if ((c.m_streamHead.nFormat & 0xF0) == 0x20)
        {
            c.m_streamHead.nSeekSamples = static_cast<int16_t>(r.ReadU16());
        }
    }

    // At a SoundStreamBlock with no stream channel: the channel starts, fetching from this block on.
    static void StartStreamSound(SClip& c)
    {
        if (!c.m_bPlaying || !c.m_pPlayer || !c.m_pPlayer->m_bTimersRunning ||
            (c.m_streamHead.nFormat & 0xF0) > 0x30)
        {
            return;
        }
        auto* pChannel = new SSoundChannel;
        pChannel->AddRef();
        pChannel->m_sound = c.m_streamHead;
        // m_nCurFrame counts the frames shown, so the tags of frame n + 1 run with it at n - 1: the
        // blocks before this one are m_nCurFrame + 1.
        const int nBlocksBefore = std::max(c.m_nCurFrame + 1, 0);
        pChannel->m_nSamplesPlayed = nBlocksBefore * c.m_streamHead.nSampleCount;
        pChannel->m_pfnStream = &SClip::NextStreamFrame;
        pChannel->m_pStreamClip = &c;
        c.m_nStreamFramesFetched = nBlocksBefore;
        c.m_nStreamReadPos = c.m_reader.m_nTagStart;
        c.m_bStreamEnded = false;
        c.m_pStreamChannel = pChannel;
        if (!c.m_pPlayer->GetSoundMix()->AddChannel(pChannel))
        {
            c.StopStreamSound();
        }
    }

    // One SoundStreamBlock met by the fetch: the channel's sound points at the block, which the
    // decompressor starts on; MP3 blocks carry their own sample count and seek.
    static void StreamBlock(SClip& c, SSoundChannel& ch, STagReader& r)
    {
        SSound& head = c.m_streamHead;
        int32_t nBlockSamples = head.nSampleCount;
        int32_t nSeek = 0;
        const bool bMp3 = (head.nFormat & 0xF0) == 0x20;
        if (bMp3)
        {
            nBlockSamples = r.ReadU16();
            nSeek = static_cast<int16_t>(r.ReadU16());
            ch.m_nLeadIn = nSeek;
            ch.m_bFirstBlock = true;
        }
        ch.m_sound.nFormat = head.nFormat;
        if (bMp3)
        {
            ch.m_sound.nFormat |= 2; // decoded MP3 is 16-bit
        }
        ch.m_sound.pData = c.m_pBuffer + r.m_nPos;
        ch.m_sound.nLength = std::max(0, r.m_nTagEnd - r.m_nPos);
        ch.m_sound.nSeekSamples = 0; // the latency seek is handled here, not at every block's set-up
        ch.m_nBlockSamplesLeft = nBlockSamples;
        if (!ch.m_pDecomp)
        {
            ch.m_bHasPrevFrame = false;
            return;
        }
        ch.m_pDecomp->Setup(&ch.m_sound, c.m_bSoundRestart);
        if (!bMp3)
        {
            c.m_bSoundRestart = false;
            return;
        }
        // The encoder's delay is dropped once after every restart, from the first block that has samples.
        if (c.m_bSoundRestart)
        {
            c.m_bSoundRestart = false;
            c.m_bStreamSkipPending = nBlockSamples > 0 || ((nBlockSamples != 0 || nSeek != 0) && nSeek < 0);
        }
        if (c.m_bStreamSkipPending && nBlockSamples > 0 && nSeek >= 0)
        {
            c.m_bStreamSkipPending = false;
            ch.m_nBlockSamplesLeft = std::max(0, nBlockSamples - nSeek);
            ch.m_pDecomp->Decompress(nullptr, nSeek);
        }
    }

    static int NextStreamFrame(SClip& c, SSoundChannel& ch)
    {
        if (c.m_bStreamEnded)
        {
            return 0;
        }
        SClip& level = *c.m_pLevelRoot;
        if (c.m_bStreamBuffering)
        {
            // A level's soundtrack waits until the sound buffer time's worth of frames has loaded.
            const int nAhead =
                level.m_nFrameDelay > 0 ? c.m_pPlayer->m_nSoundBufTime * 1000 / level.m_nFrameDelay : 100;
            if (!level.IsComplete() && level.m_nFramesLoaded < c.m_nStreamFramesFetched + nAhead)
            {
                return 0;
            }
            c.m_bStreamBuffering = false;
        }
        // A reader of our own: the timeline's reader belongs to the other thread.
        STagReader r = c.m_reader;
        r.m_nPos = c.m_nStreamReadPos;
        r.m_nEnd = c.m_nDataLength;
        r.InitBits();
        for (;;)
        {
            const int nCode = r.GetTag(c.m_nDataLength);
            if (nCode < 0)
            {
                c.m_bStreamBuffering = true;
                return level.IsComplete() ? 1 : 0;
            }
            const int32_t nTagEnd = r.m_nTagEnd;
            r.m_nEnd = nTagEnd;
            int nResult = -1;
            switch (nCode)
            {
            case TAG_END:
                c.m_bStreamEnded = true;
                nResult = 1;
                break;
            case TAG_SHOW_FRAME:
                ++c.m_nStreamFramesFetched;
                nResult = 1;
                break;
            case TAG_DEFINE_SOUND:
                DefineSound(c, r);
                break;
            case TAG_START_SOUND:
                StartSound(c, r);
                break;
            case TAG_SOUND_STREAM_BLOCK:
                StreamBlock(c, ch, r);
                break;
            default:
                break;
            }
            r.m_nEnd = c.m_nDataLength;
            r.m_nPos = nTagEnd;
            r.InitBits();
            c.m_nStreamReadPos = nTagEnd;
            if (nResult >= 0)
            {
                return nResult;
            }
        }
    }

    static void Dispatch(SClip& c, int nCode);
};

void SClip::StopStreamSound()
{
    if (m_pStreamChannel)
    {
        m_pStreamChannel->Stop();
        m_pStreamChannel->Release();
        m_pStreamChannel = nullptr;
    }
    m_bStreamBuffering = !m_bSpriteClip;
}

int SClip::NextStreamFrame(SSoundChannel* pChannel)
{
    auto* pClip = static_cast<SClip*>(pChannel->m_pStreamClip);
    return pClip ? CClipTags::NextStreamFrame(*pClip, *pChannel) : 0;
}

void CClipTags::Dispatch(SClip& c, int nCode)
{
    STagReader& r = c.m_reader;
    switch (nCode)
    {
    case TAG_END:
        c.m_bEnded = true;
        break;
    case TAG_SHOW_FRAME:
        ++c.m_nCurFrame;
        break;
    case TAG_DEFINE_SHAPE:
    case TAG_DEFINE_SHAPE2:
    case TAG_DEFINE_SHAPE3:
        DefineShape(c, false);
        break;
    case TAG_DEFINE_SHAPE4:
        DefineShape(c, true);
        break;
    case TAG_PREVIEW_SHAPE:
        DefinePreview(c, CHAR_SHAPE);
        break;
    case TAG_PREVIEW_TEXT:
        DefinePreview(c, CHAR_TEXT);
        break;
    case TAG_PREVIEW_BITS:
        DefinePreview(c, CHAR_BITMAP);
        break;
    case TAG_PREVIEW_TRACK_TIMELINE:
        TrackTimeline(c);
        break;
    case TAG_FREE_CHARACTER:
        c.m_pLevelRoot->FreeCharacter(r.ReadU16());
        break;
    case TAG_PLACE_OBJECT:
        PlaceObject(c);
        break;
    case TAG_PLACE_OBJECT2:
        PlaceObject2(c);
        break;
    case TAG_REMOVE_OBJECT:
        r.ReadU16();
        [[fallthrough]];
    case TAG_REMOVE_OBJECT2:
    {
        uint16_t nDepth = r.ReadU16();
        if (c.m_pDisplay && c.m_pObject)
        {
            c.m_pDisplay->RemoveObject(c.m_pObject, nDepth);
        }
        break;
    }
    case TAG_DEFINE_BITS:
    case TAG_DEFINE_BITS_LOSSLESS:
    case TAG_DEFINE_BITS_JPEG2:
    case TAG_DEFINE_BITS_JPEG3:
    case TAG_DEFINE_BITS_LOSSLESS2:
        DefineBits(c);
        break;
    case TAG_DEFINE_BUTTON:
    case TAG_DEFINE_BUTTON2:
        DefineButton(c, uint16_t(nCode));
        break;
    case TAG_DEFINE_BUTTON_SOUND:
        ButtonExtra(c, true);
        break;
    case TAG_DEFINE_BUTTON_CXFORM:
        ButtonExtra(c, false);
        break;
    case TAG_JPEG_TABLES:
        JpegTables(c);
        break;
    case TAG_SET_BACKGROUND_COLOR:
        SetBackground(c);
        break;
    case TAG_DEFINE_FONT:
    case TAG_DEFINE_FONT2:
        DefineFont(c, uint16_t(nCode));
        break;
    case TAG_DEFINE_FONT_INFO:
        DefineFontInfo(c);
        break;
    case TAG_DEFINE_TEXT:
    case TAG_DEFINE_TEXT2:
        DefineText(c);
        break;
    case TAG_DO_ACTION:
        DoAction(c);
        break;
    case TAG_DO_INIT_ACTION:
        InitActions(c);
        break;
    case TAG_DEFINE_SOUND:
        DefineSound(c, r);
        break;
    case TAG_START_SOUND:
        // A seek passes over event sounds; with a soundtrack playing, its fetch starts them in step
        // with the sound.
        if (!c.m_bSeeking && !c.m_pStreamChannel)
        {
            StartSound(c, r);
        }
        break;
    case TAG_SOUND_STREAM_HEAD:
    case TAG_SOUND_STREAM_HEAD2:
        SoundStreamHead(c);
        break;
    case TAG_SOUND_STREAM_BLOCK:
        if (!c.m_pStreamChannel && !c.m_bSeeking)
        {
            StartStreamSound(c);
        }
        break;
    case TAG_DEFINE_EDIT_TEXT:
        DefineEditText(c);
        break;
    case TAG_DEFINE_SPRITE:
        DefineSprite(c);
        break;
    case TAG_FRAME_LABEL:
        c.m_strFrameLabel = r.ReadStringCopy();
        break;
    case TAG_DEFINE_MORPH_SHAPE:
        DefineMorphShape(c);
        break;
    case TAG_DEFINE_VIDEO_STREAM:
        DefineVideoStream(c);
        break;
    case TAG_VIDEO_FRAME:
        VideoFrame(c);
        break;
    default:
        break;
    }
}

int SClip::DoTag()
{
    if (m_bEnded)
    {
        return CLIP_ENDED;
    }
    if (m_nError != CLIP_OK)
    {
        return m_nError;
    }
    int nCode = m_reader.GetTag(m_nDataLength);
    if (nCode < 0)
    {
        // Not all here yet; or, once everything is in, a damaged tag: the stream ends there.
        if (m_bSpriteClip || IsComplete())
        {
            m_bEnded = true;
            return CLIP_ENDED;
        }
        return CLIP_INCOMPLETE;
    }
    // The tag's body is all it may read.
    int32_t nEnd = m_reader.m_nEnd;
    m_reader.m_nEnd = m_reader.m_nTagEnd;
    CClipTags::Dispatch(*this, nCode);
    m_reader.m_nEnd = nEnd;
    m_reader.m_nPos = m_reader.m_nTagEnd;
    m_reader.InitBits();
    return m_nError;
}
