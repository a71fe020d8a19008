#pragma once

#include <QByteArray>
#include <QString>

#include "player/core/PlayerInterfaces.h"
#include "player/host/NativePlayerWnd.h"

// The opening shared by the hosts that play a movie without a display (the frame renderer, the script
// runner): the movie's bytes made ready, and a player on a clock that only the host moves.

// A movie's bytes made ready for the player: the "FWS" form, or the text from the player's string table
// that says why there is none.
struct SSwfInput
{
    QByteArray swf;
    QString strError;
};

// Checks the signature and expands a "CWS" movie.
SSwfInput OpenSwfInput(const QByteArray& data);

// A clock that moves only when its host steps it, so every frame takes exactly its delay and a run does
// not depend on the machine's speed.
class CStepClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return m_nNow; }
    uint32_t m_nNow = 1000;
};

// A player without a window on a step clock.
class CHeadlessPlayer
{
public:
    // How long a frame step waits for the loads under way.
    static constexpr int kLoadLimitMs = 30000;
    CHeadlessPlayer() { m_player.Attach(nullptr); }
    NativePlayerWnd& Player() { return m_player; }
    // Moves the clock on by the movie's frame delay and lets the player play its next frame.
    void StepToNextFrame();

private:
    CStepClock m_clock;
    NativePlayerWnd m_player{&m_clock};
};
