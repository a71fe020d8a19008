#pragma once

#include <QColor>

class CBrivoObj;
class CEffectObj;
class CMediaObj;
class CMediaStreamObj;
class CSymbolObj;
class QPainter;
class QRect;

// The sound a timeline row plays, as its frame cells and effect bars show it: the stream's media length
// and, with Show Waveforms, its waveform. The waveform is drawn from the summary the media source keeps
// (built once per sound on first use), so a paint touches only the buckets of the cells it draws.
struct STimelineSound
{
    CMediaStreamObj* pStream = nullptr;  // the row's media stream (or its clip's library sound), or null
    const CSymbolObj* pShaper = nullptr; // the row's object, whose effects set the volume
    CMediaObj* pSource = nullptr;        // the stream's decoded source when it has sound
    int nLength = 0;                     // the media's length in frames (sound or video, the longer)
    bool bTargetable = false;            // scripts reach the stream by name: it plays by itself

    // A row whose sound is mixed into the timeline's soundtrack.
    bool IsSoundRow() const { return pSource && !bTargetable; }
    // Frame t lies within the media, counted from the sound start.
    bool InSound(int t, int nSoundStart) const { return nLength > 0 && t - nSoundStart < nLength; }
};

// The sound of a row: its own media stream, or for a movie clip instance of a library sound, that
// library item's; the row's object keeps shaping the volume with its own effects.
STimelineSound GetRowSound(CBrivoObj* pObject, double dFrameRate);

// The frame the row's sound started from as frame t is played: the first effect's start, moved on by
// each later effect up to t that places the object or restarts its sound. 0 without effects.
int SoundStartAt(const CBrivoObj* pObject, int t);

// The green of a colour times 7/8: the tint of cells and bars that the sound plays through.
QColor SoundTint(const QColor& colour);

// Draws the sound of frame t (counted from nSoundStart) into a frame cell in the pen colour, shaped by
// the row's volume over that frame, eased as its effects ease the sound.
void DrawCellWaveform(QPainter& p, const QRect& rcCell, const STimelineSound& sound, int t, int nSoundStart,
                      double dFrameRate, const QColor& colour);
// Draws the sound an effect plays across its bar, shaped by the effect's start and end volume and its
// audio easing.
void DrawEffectWaveform(QPainter& p, const QRect& rcBar, const STimelineSound& sound,
                        const CEffectObj& effect, int nSoundStart, double dFrameRate, const QColor& colour);
