#pragma once

#include <cstdint>

#include <QString>

class CKVValue;

// The bounds of one run of authoring script. Movies carry scripts (After Open, component and wizard
// events, effect expressions) that run while the user works and while the program exports without a
// window; a script that loops, grows a text by doubling it or starts scripts within scripts must end
// with a message in its error report, never hang the program or take its memory. A run and every run
// it starts (a method of the program that runs another script) share one budget: the outermost run
// opens it, and when any part is spent every run still going stops.
struct SKVRunLimits
{
    // Loop rounds and calls; each whole 4 KiB of data a run makes counts as one more. A million is some
    // seconds of work, far above the few thousand rounds that components and wizards take over the
    // files and objects of a movie.
    int64_t nMaxWork = 1000000;
    // Bytes of texts, array elements and objects the run makes, counted as they are made (a copy is
    // made again): 256 MiB. A doubling text passes it after some 27 rounds, at 128 MiB.
    int64_t nMaxBytes = int64_t(256) << 20;
    // Runs started inside runs.
    int nMaxDepth = 32;
};

// The longest text and the largest array the runtime makes, inside a run or not (a text that the
// program reads from an array a script left behind, a damaged file's array): 64 Mi characters and 2^20
// elements, as the player bounds its scripts.
constexpr qsizetype kMaxKVText = qsizetype(64) << 20;
constexpr int kMaxKVArrayLength = 1 << 20;

// Sets the bounds of the runs opened from now on and answers the previous ones (tests use small ones).
SKVRunLimits SetKVRunLimits(const SKVRunLimits& limits);

// One run of script: the outermost opens the budget, an inner one goes one level deeper. A run that
// would pass the depth stops the whole run and must not start (MayRun() false).
class CKVRun
{
public:
    CKVRun();
    ~CKVRun();
    CKVRun(const CKVRun&) = delete;
    CKVRun& operator=(const CKVRun&) = delete;

    bool MayRun() const { return m_bMayRun; }

private:
    bool m_bMayRun = true;
};

// Counts work, and bytes made, against the open run; false once the run is stopped (the budget spent
// now or before). Outside any run nothing is counted and the answer is true.
bool ChargeKVWork(int64_t nUnits = 1);
bool ChargeKVBytes(int64_t nBytes);
// The bytes a value holds for the budget: a text's characters, an array's elements.
bool ChargeKVValue(const CKVValue& value);
// Refuses a text or an array past kMaxKVText or kMaxKVArrayLength: the open run stops as when it
// passes its memory. Answers false.
bool RefuseKVGrowth();

// One level of the runtime's own recursion (an array's text holds its elements' texts) for as long as it
// lives; past the depth of runs (32 by default; an array that holds itself) it is refused and the open
// run stops at its depth.
class CKVNesting
{
public:
    CKVNesting();
    ~CKVNesting();
    CKVNesting(const CKVNesting&) = delete;
    CKVNesting& operator=(const CKVNesting&) = delete;

    bool Entered() const { return m_bEntered; }

private:
    bool m_bEntered = true;
};
// Whether the open run was stopped by one of its bounds, and the message that says which.
bool IsKVRunStopped();
QString GetKVRunStopMessage();
