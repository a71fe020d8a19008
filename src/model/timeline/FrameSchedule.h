#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CSwf;
class CSymbolObj;

// Which children of a scene have something to write in each frame of an export, so that a frame
// visits only those, still back-most first. A scene of thousands of objects that each move for a few
// frames otherwise asks every object in every frame and gets nothing from nearly all of them.
class CFrameSchedule
{
public:
    // aObjects in the order a frame visits them; frames 0 to nFrames - 1 of a generation by pSwf.
    // Asks each object for its export frame ranges.
    void Build(std::vector<CSymbolObj*> aObjects, int nFrames, const CSwf& swf);
    // Forgets the objects (they may go away before the next generation).
    void Clear();
    // Whether the schedule was built for this generation and frame count.
    bool IsFor(const CSwf& swf, int nFrames) const;
    // The objects with something to write in frame i, in visiting order; cheapest when frames are
    // asked for in increasing order. The answer holds until the next call.
    const std::vector<CSymbolObj*>& GetObjectsAt(int i);

private:
    void Apply(int nFrame);

    uint64_t m_nGenerationId = 0; // of the writer it was built for
    int m_nFrames = 0;

    std::vector<CSymbolObj*> m_aObjects; // not owned
    // Per frame f, m_aEvents[m_aEventStart[f] .. m_aEventStart[f + 1]) are the objects entering
    // (index × 2) or leaving (index × 2 + 1) at f.
    std::vector<int> m_aEventStart;
    std::vector<int> m_aEvents;
    std::vector<int> m_aActiveCount; // per object: ranges covering the current frame
    std::vector<uint64_t> m_aActiveBits;
    std::vector<CSymbolObj*> m_aFrame;
    int m_nNextFrame = 0;
};
