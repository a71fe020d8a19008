#pragma once

#include <QString>

class CBrivoObj;
class CSwf;

// What the SWF writer needs of the movie document it generates: the document implements it (the
// movie body writer walks the scenes and objects and writes their tags through the writer).
class ISwfMovieSource
{
public:
    virtual ~ISwfMovieSource() = default;

    // The document can be shown (the preview constructor generates only then).
    virtual bool IsReadyForDisplay() const = 0;
    virtual int GetSwfVersion() const = 0;
    // The rotate-shrink fix option (served by the "/_prp" support clip in SWF 4).
    virtual bool IsRotateShrinkFixOn() const = 0;
    // Lets trace output be compiled into exported files.
    virtual bool GetTraceSetting() const = 0;
    // Frames of one timeline (a scene or a sprite), or of the whole movie when it is null.
    virtual int GetFrameCount(CBrivoObj* pScene) const = 0;
    virtual void PrepareForSwf(bool bExport) = 0;
    // Writes the frame rectangle, rate and count, then every tag up to End; false stops generation.
    virtual bool WriteMovieBody(CSwf& swf, bool bNoOutputFile, CBrivoObj* pFirstScene, CBrivoObj* pLastScene,
                                int nFirstFrame, int nLastFrame) = 0;
    // The document asks for the global mouse or math support script (used by SWF 4 movies).
    virtual bool WantsGlobalMouseSupport() const = 0;
    virtual bool WantsGlobalMathSupport() const = 0;
    // Called after a body writer answered false.
    virtual void BumpContainerRevision() = 0;

    // ---- For the size report ----
    virtual double GetStageWidth() const = 0;
    virtual double GetStageHeight() const = 0;
    virtual double GetFrameRate() const = 0;
    // Name of the scene at an index; empty when it has none.
    virtual QString GetSceneName(int nIndex) const = 0;
};
