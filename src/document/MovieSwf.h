#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "swf/writer/SwfFontCollection.h"

class CBrivoObj;
class CDocObj;
class CShapeCore;
class CSwf;
class ISwfClassEvent;
class ISwfTimeline;

// The four support clips a movie may carry on its main timeline, in the order they are placed.
enum ESupportSprite
{
    SUPPORT_MOUSE = 0,
    SUPPORT_MATH = 1,
    SUPPORT_PHYSICS = 2,
    SUPPORT_ROTATE_SHRINK = 3,
    SUPPORT_SPRITE_COUNT = 4
};

// Whether a clip placed on a main timeline under this instance name is one of the support clips.
bool IsSupportSpriteInstanceName(const QString& strName);

// What a movie document keeps of its SWF generations: the state of the generation in progress and
// what the last one left behind (labels, support clip ids, the stage border shapes).
struct SMovieSwfState
{
    SMovieSwfState();
    ~SMovieSwfState();

    QStringList aFrameLabelNames;                              // collected while the frames are written
    uint16_t aSupportScriptWritten[SUPPORT_SPRITE_COUNT] = {}; // 0: not defined in this generation
    std::unique_ptr<CSwf> pLastSwf;
    CSwf* pCurrentSwfWriter = nullptr; // set for the length of a body write
    std::unique_ptr<CShapeCore> pBorderBlack;
    std::unique_ptr<CShapeCore> pBorderWhite;
    bool bShowProgress = false;
    bool bSuppressStageBorder = false;
    bool bCancel = false;
    bool bCancelledByUser = false; // the last generation ended because the user closed its progress window
    bool bHasFrameWindow = false;  // a document opened for a command-line export has none
    bool bFontsForMovieQueued = false;
    CSwfFontCollection fonts; // the fonts gathered for the texts of this generation
};

// The progress window of a generation, which the program installs; none in tests and command-line
// exports.
class IGenerationProgress
{
public:
    virtual ~IGenerationProgress() = default;
    virtual void Open(const QString& strTitle, int nSteps) = 0;
    virtual bool IsOpen() const = 0; // false once the user closed it
    // How far the work is, 0 to 1; false when the user cancelled (the window is closed then).
    virtual bool Report(double dFraction) = 0;
    virtual void Close() = 0;
};
IGenerationProgress* SetGenerationProgress(IGenerationProgress* p);
IGenerationProgress* GetGenerationProgress();

// The scenes of a movie: the document's children that are timelines, in order.
std::vector<CBrivoObj*> GetSwfScenes(const CDocObj& doc);

// ---- Pure steps of the movie body writer ----

// The 8.8 fixed frame rate of the SWF header: rate x 256 rounded, at least 1.
uint16_t SwfFrameRateValue(double dFramesPerSecond);

// One scene as the frame count of a whole movie sees it.
struct SSceneSpan
{
    int nFrames = 0; // 0 for an excluded scene
    int nOverlap = 0;
    bool bBackground = false;
};
// Lays the scenes out on the movie's timeline: the start frame of each (into aStarts) and the movie's
// frame count. A scene that is not a background advances the running start by its frames less its
// overlap (at most its frames, none for the last scene); a background scene does not advance it.
int LayOutScenes(const std::vector<SSceneSpan>& aScenes, std::vector<int>& aStarts);

// The order in which classes are written so that every base class precedes the classes derived from
// it: indexes into aClasses (pairs of class name and base class name).
std::vector<int> OrderClassesForOutput(const std::vector<std::pair<QString, QString>>& aClasses);
