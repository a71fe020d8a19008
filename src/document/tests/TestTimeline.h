#pragma once

#include <vector>

#include <QString>

#include "model/BrivoObj.h"
#include "model/SwfTimeline.h"

// A scene for the generation tests: it places one square at its first free depth on its first frame,
// traces "<name> <frame>" on every frame it writes, and records the calls it receives.
class CTestTimeline : public CBrivoObj, public ISwfTimeline
{
public:
    struct SCall
    {
        int nFrame;
        int nFirstDepth;
        int nSceneCount;
        bool bStopAtEnd;
    };

    CTestTimeline() = default;
    CTestTimeline(int nFrames, int nOverlap, bool bBackground)
        : m_nFrames(nFrames)
        , m_nOverlap(nOverlap)
        , m_bBackground(bBackground)
    {
    }

    bool IsScene() const override { return true; }
    bool GetExcluded() const override { return m_bExcluded; }
    void SetExcluded(bool b) override { m_bExcluded = b; }

    int GetSwfFrameCount() override { return m_nFrames; }
    bool IsBackgroundScene() const override { return m_bBackground; }
    int GetOverlap() const override { return m_nOverlap; }
    int GetStartFrame() const override { return m_nStart; }
    void SetStartFrame(int n) override { m_nStart = n; }
    int GetNextFreeDepth() const override { return m_nFirstDepth + 1; }
    int GetCurrentFrame() const override { return m_nCurrent; }
    void SetCurrentFrame(int n) override { m_nCurrent = n; }
    bool WriteFrames(CSwf& swf, CBrivoObj* pStart, int nFrame, int nFirstDepth, int nSceneCount,
                     bool bStopAtEnd, int nFirst, int nLast) override;
    void WriteRemoveAll(CSwf& swf) override;

    std::vector<SCall> m_aCalls;
    int m_nRemoveAllCount = 0;
    bool m_bTrace = true;

private:
    int m_nFrames = 1;
    int m_nOverlap = 0;
    bool m_bBackground = false;
    bool m_bExcluded = false;
    int m_nStart = 0;
    int m_nCurrent = 0;
    int m_nFirstDepth = 1;
};
