#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CBrivoDoc;

// "Auto save movies every ... minutes": a changed movie that has a file of its own is saved over that file
// once it has been changed for the number of minutes the option gives (0: never). Movies never saved, and
// backups (which are only ever saved under a new name), wait for the user. The saver only looks when
// asked: the program asks on a timer, tests with a clock of their own.
class CAutoSaver
{
public:
    using DocumentsFn = std::function<std::vector<CBrivoDoc*>()>;
    using ClockFn = std::function<int64_t()>; // milliseconds, never going back

    explicit CAutoSaver(DocumentsFn fnDocuments, ClockFn fnClock = {});

    void SetClock(ClockFn fnClock);
    // Saves the movies whose changes are old enough; answers those it saved.
    std::vector<CBrivoDoc*> Check();

private:
    static bool CanSaveUnasked(CBrivoDoc& doc);

    DocumentsFn m_fnDocuments;
    ClockFn m_fnClock;
    std::map<CBrivoDoc*, int64_t> m_changedSince; // when each changed movie was first seen changed
};
