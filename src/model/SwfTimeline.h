#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class CBrivoObj;
class CSwf;

// A script class defined by an event of a symbol ("class Name extends Base"), as the movie body
// writer orders and writes the classes of a movie before its frames.
class ISwfClassEvent
{
public:
    virtual ~ISwfClassEvent() = default;
    virtual QString GetSwfClassName() const = 0;
    // Empty when the class names no base class.
    virtual QString GetSwfBaseClassName() const = 0;
    virtual void WriteClassDefinition(CSwf& swf) = 0;
};

// What the movie body writer needs of a timeline that it generates: a scene of the movie (a child of
// the document) or a movie clip opened for preview. The scene and movie clip nodes implement it beside
// their node base; the writer finds it on a node with dynamic_cast, so a node without a timeline is
// skipped. Exclusion, the scene and sprite tests and the target path are the node base's own.
class ISwfTimeline
{
public:
    virtual ~ISwfTimeline() = default;

    // ---- Frames and depths ----
    // Not a pure query: counting the frames reads the scripts of the timeline's objects.
    virtual int GetSwfFrameCount() = 0;
    // A background scene plays beside the scenes that follow it and does not advance the movie.
    virtual bool IsBackgroundScene() const { return false; }
    // Frames shared with the next scene.
    virtual int GetOverlap() const { return 0; }
    // The frame of the movie where the scene starts, written by the body writer for each generation.
    virtual int GetStartFrame() const = 0;
    virtual void SetStartFrame(int nFrame) = 0;
    // The first depth left free after the frames written last.
    virtual int GetNextFreeDepth() const = 0;
    virtual int GetCurrentFrame() const = 0;
    virtual void SetCurrentFrame(int nFrame) = 0;
    // ARGB.
    virtual uint32_t GetBackgroundColor() const { return 0xFFFFFFFFu; }
    // A movie clip opened for editing that shows its parent's background.
    virtual bool UsesParentBackground() const { return false; }

    // ---- Generation ----
    // Compiles the timeline's scripts for the writer; false stops the generation.
    virtual bool CompileScript(CSwf& /*swf*/, bool /*bFull*/) { return true; }
    // The two passes over the symbol tree before writing: clear, then set the written flags.
    virtual void ResetSwfExportState() {}
    virtual void MarkSwfExportState() {}
    // Appends the class events of the timeline and of its descendants, in tree order.
    virtual void CollectClassEvents(std::vector<ISwfClassEvent*>& /*aClasses*/) {}
    // Writes frame nFrame (-1: all frames) with objects placed from nFirstDepth; nFirst and nLast limit a
    // partial generation (-1: not given). False stops the generation.
    virtual bool WriteFrames(CSwf& swf, CBrivoObj* pStart, int nFrame, int nFirstDepth, int nSceneCount,
                             bool bStopAtEnd, int nFirst, int nLast) = 0;
    // Removes everything the timeline placed.
    virtual void WriteRemoveAll(CSwf& swf) = 0;
};

// The timeline a node stands for, or null.
ISwfTimeline* GetSwfTimeline(CBrivoObj* pObject);
