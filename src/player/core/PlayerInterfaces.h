#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class SClip;
class SPlayer;
struct SDisplayObject;

// The player's clock: milliseconds, any origin, wrapping at 31 bits. The program passes the system's
// monotonic clock; tests pass a clock they move by hand, so a player steps frame by frame.
class IPlayerClock
{
public:
    virtual ~IPlayerClock() = default;
    virtual uint32_t GetTime() = 0;
};

// Where the player's mixed sound goes. Headless runs and tests use the silent device.
class IAudioOut
{
public:
    virtual ~IAudioOut() = default;
    virtual bool Open(int nSampleRate, int nChannels) = 0;
    virtual void Close() = 0;
    // Takes interleaved 16-bit samples; answers how many frames it accepted.
    virtual int Write(const int16_t* pSamples, int nFrames) = 0;
};

// A device that accepts everything and plays nothing.
class CSilentAudioOut : public IAudioOut
{
public:
    bool Open(int, int) override { return true; }
    void Close() override {}
    int Write(const int16_t*, int nFrames) override { return nFrames; }
};

// Runs the queued actions of a player (the action interpreter). Without one the player empties its
// action queue unread, so movies with scripts still play their timelines.
class IActionRunner
{
public:
    virtual ~IActionRunner() = default;
    // Called with the player's action queue non-empty; runs until it is empty or the runner stops.
    virtual void RunQueue(SPlayer& player) = 0;
    // A display object or clip goes away: script objects and call frames that name it forget it.
    virtual void ForgetObject(SDisplayObject*) {}
    virtual void ForgetClip(SClip*) {}
};

// The action interpreter of the player's scripts (player/script/). It deletes the player's script
// objects when it goes, those made before any action ran too (a text field's variable makes them while
// the field is placed).
IActionRunner* CreateActionInterpreter(SPlayer& player);

// The installed fonts a text field without embedded outlines draws with. The player knows no font
// files; the text services answer through this (one source for the whole process, set by the program
// and its tools at start; without one such fields draw their borders but no glyphs).
class IDeviceFonts
{
public:
    // One piece of a glyph outline, in 1/20 of an em-1024 unit, y down: 0 move, 1 line, 2 quadratic.
    struct SSegment
    {
        uint8_t nKind = 0;
        int32_t x = 0, y = 0, cx = 0, cy = 0;
    };
    struct SGlyph
    {
        double dAdvance = 0; // em-1024 units
        std::vector<SSegment> aOutline;
    };
    // em-1024 units
    struct SMetrics
    {
        double dAscent = 0, dDescent = 0, dLeading = 0;
    };

    virtual ~IDeviceFonts() = default;
    virtual bool IsInstalled(const QString& strFace) = 0;
    // The face a player draws a device-font alias (_sans, _serif, _typewriter, ...) with.
    virtual QString MapDeviceFontName(const QString& strFace) = 0;
    virtual SMetrics GetMetrics(const QString& strFace, bool bBold, bool bItalic) = 0;
    // Null when the face has no glyph for the character. The glyph stays valid for the process.
    virtual const SGlyph* GetGlyph(const QString& strFace, bool bBold, bool bItalic, char32_t c) = 0;
};

void SetDeviceFonts(IDeviceFonts* pFonts);
IDeviceFonts* GetDeviceFonts();
