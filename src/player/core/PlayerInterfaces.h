#pragma once

#include <cstdint>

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

// The action interpreter of the player's scripts (player/script/).
IActionRunner* CreateActionInterpreter();
