#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <QString>

#include "model/MediaCore.h"
#include "model/symbol/SymbolObj.h"

class CSoundStreamWriter;

// A placed timeline object that plays a media stream: the base of the audio object (CAudioObj) and
// of the video object. Its media is a media character of its own, or the media of the library item
// it names; once the named item has media, the own character is dropped and the item's is used.
//
// The record: the symbol record, a schema byte (7), a 32-bit 0, the media character (object record or
// null; a full copy of the library item's when the stream names one) and the library item's name.
// Records of every older schema are read (their character settings followed the character then).
class CMediaStreamObj : public CSymbolObj
{
    DECLARE_SERIAL(CMediaStreamObj)
public:
    static constexpr uint8_t kSchema = 7;

    CMediaStreamObj();
    explicit CMediaStreamObj(CBrivoObj* pParent);
    ~CMediaStreamObj() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool CanEnter() const override { return false; }
    // The media's picture stays centred on the origin: moving the reference point moves nothing.
    bool OriginFollowsReference() const override { return false; }
    bool IsAnonymous() override { return false; }
    // Scripts reach a stream by name when the user made it targetable.
    bool IsTargetable() const override { return GetTargetable(); }
    bool UsesMedia(const MediaHandle& h) const override;
    // Losing h keeps the stream's sound: it takes a copy of that media of its own. Deleting the users
    // is the parent's part.
    void DropMedia(const MediaHandle& h, bool bDeleteUsers) override;
    CBrivoObj* RenameLibraryReferences(const QString& strOld, const QString& strNew) override;
    // The frames the stream is seen in its timeline: its effects', and past the last of them as long
    // as its media lasts (its sound alone when bMedia), unless that effect leaves it placed for good;
    // a targetable stream plays on by itself from one frame.
    int GetFrameSpan(int* pnStart, bool bMedia, bool bIgnoreTargetable) override;
    bool HasMediaStream() const override { return GetMediaCore() != nullptr; }
    bool IsMediaStreamInstance() const override { return true; }
    // The stream's entries of the media cache: its own video and sound, and the video its media
    // character shares with the other users of the character.
    void CollectMediaUsers(MediaCache& cache) override;
    void CollectMediaUsers2(MediaCache& cache) override;

    // The handle in use: the named library item's when it has a media character (the own one is
    // then released), else the own one. A name that names nothing in the stream's document is
    // cleared. With bOwnOnly the own handle as it is.
    MediaHandle GetMediaHandle() const override { return ResolveMediaHandle(false); }
    MediaHandle ResolveMediaHandle(bool bOwnOnly) const;
    CMediaCore* GetMediaCore() const { return ResolveMediaHandle(false).Get(); }
    const QString& GetMediaName() const { return m_strMediaName; }
    // Follows the library item of that name; an empty name turns the item's media into an own copy. A
    // name whose links lead back to this stream (itself, or a cycle) is refused.
    void SetMediaName(const QString& strName);
    // Gives the stream a media character of its own (for pDocument, or the stream's own document).
    void EnsureMediaCore(CMovieDocument* pDocument);
    // The stream's own character becomes a copy of pFrom's settings and character id.
    void CopyMediaSettings(CMovieDocument* pDocument, const CMediaCore* pFrom);
    // True when the stream used h; it then keeps a copy of that media of its own.
    bool ReleaseMediaIfUsed(const MediaHandle& h);
    // The stream's own character (taking it over: no owner, this stream its user).
    void AttachMediaCore(CMediaCore* pCore);

    // The character exists and has sound.
    bool HasSound() const;
    // The length of the sound and of the video in frames at the movie's frame rate (rounded up).
    int GetAudioFrames(double dFrameRate) const;
    int GetVideoFrames(double dFrameRate) const;
    // The frame of its timeline the stream starts playing: the first effect's start, or 0.
    int GetPlayStartFrame() const;
    // Left and right gain at the beginning and at the end of a frame of the stream's timeline, from the
    // audio levels of its effects: outside an effect the levels the last finished one left (1.0
    // before any); inside one the levels run from its start levels to its end levels along its audio
    // easing, frame f of n beginning at progress f / n and ending at (f + 1) / n, so the first frame
    // starts at the start levels and the last one ends at the end levels.
    void GetVolumeAt(int nFrame, double adStart[2], double adEnd[2]) const;
    // The same over any object's effects (the timeline draws the volume of its sound rows with it).
    static void GetVolumeOfEffectsAt(const CEffectList& effects, int nFrame, double adStart[2],
                                     double adEnd[2]);
    // The frame rate of the stream's movie (12 outside one).
    double GetMovieFrameRate() const;

protected:
    // The stream as a clip of its own, nFrames long: the sound of its media as the clip's stream
    // sound, what writeFrame adds to each frame (0, 1, ...), and a stop on the last frame. The clip's
    // id becomes the object's character; the clip is exported when the object's linkage asks.
    void WriteStreamClip(CSwf* pSwf, int nFrames, const std::function<void(int)>& writeFrame);
    // Places the object's own clip once, at the frame the stream starts playing (defining it first);
    // other frames write nothing.
    bool PlaceClipAtStart(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                          int nMediaOffset);

    // Media left by a failed load or an old record with a character but no name.
    mutable MediaHandle m_hMedia;
    mutable QString m_strMediaName;

private:
    void LoadOldRecord(CArchive& ar, unsigned v);
    void AfterLoadLink(CMovieDocument* pDocument);
    CMediaCore* FindLibraryMedia(CMovieDocument* pDocument, const QString& strName) const;
    // Following the library links from strName comes back to this stream (or goes on past any sensible
    // length).
    bool LinkLeadsBack(CMovieDocument* pDocument, const QString& strName) const;
};

// The audio stream placed on a timeline: its sound plays from its first frame on (the start of its
// first effect) with the volume its effects give. Streams that nothing addresses by name are mixed
// into their timeline's soundtrack (one SoundStreamHead2 and a SoundStreamBlock per frame); a
// targetable one becomes a movie clip of its own that carries its stream sound and stops at its end.
//
// The record: the media stream record and a schema byte (1).
class CAudioObj : public CMediaStreamObj
{
    DECLARE_SERIAL(CAudioObj)
public:
    static constexpr uint8_t kSchema = 1;

    CAudioObj();
    explicit CAudioObj(CBrivoObj* pParent);

    void Serialize(CArchive& ar) override;
    bool IsAudio() const override { return true; }
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("soundtrack"); }
    int GetImageIndex() const override { return 5; }
    int GetStateIconIndex() const override { return 516; }
    bool HasDrawableContent() override { return !IsMixedIntoSoundtrack(); }
    bool IsPlayingMediaStream() const override { return HasSound(); }

    // ---- Movie output ----
    // Writes nothing on the display list unless the stream is an instance of its own: then its clip
    // is defined once and placed like any clip.
    bool WriteExportFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                          int nMediaOffset) override;
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;
    void GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges) override;
    // Movies before the Play effect timed the sound by itself: a first Play effect becomes a Move over
    // the length of the media, at the Play's start. The stream's children are not visited.
    void ConvertSoundPlayEffects() override;
    // Mixed into its timeline's soundtrack rather than written as a clip of its own.
    bool IsMixedIntoSoundtrack() const;
};
