#pragma once

// The dialogs and views the movie commands of the Modify and File menus open (Object Attributes,
// Movie Properties, component authoring, Goto Frame, the video conversion's Import Video dialog).
// The main window installs its own; without one nothing is opened or chosen, so that the commands
// stay reachable without a window.

#include <QString>

class CBrivoDoc;
class CBrivoObj;
class CMediaCore;

class IDocumentDialogs
{
public:
    virtual ~IDocumentDialogs() = default;
    // The Object Attributes dialog on an object of the movie.
    virtual void EditObjectAttributes(CBrivoDoc*, CBrivoObj*) {}
    // The modal Movie Properties dialog; it records its own undo step.
    virtual void RunMovieProperties(CBrivoDoc*) {}
    // Component authoring of an object (the movie root: the authoring wizard), its panel shown.
    virtual void AuthorObject(CBrivoDoc*, CBrivoObj*) {}
    // The Goto Frame dialog on a timeline of nFrameCount frames at nCurrentFrame (0-based): false when
    // cancelled, else the chosen one-based frame number in nFrame.
    virtual bool ChooseGotoFrame(int /*nFrameCount*/, int /*nCurrentFrame*/, int& /*nFrame*/)
    {
        return false;
    }
    // Scrolls the timeline so that frame nFrame shows where nReferenceFrame was.
    virtual void ShowTimelineFrame(CBrivoDoc*, int /*nFrame*/, int /*nReferenceFrame*/) {}
    // The Import Video dialog in conversion mode on the video that core holds: false when cancelled,
    // else the FLV file to write and its frame rate (the dialog leaves its settings in core).
    virtual bool ChooseVideoConversion(CMediaCore&, QString& /*strOutput*/, double& /*dFrameRate*/)
    {
        return false;
    }
};

// Installs the program's dialogs (null: none); answers the previous ones.
IDocumentDialogs* SetDocumentDialogs(IDocumentDialogs* p);
IDocumentDialogs& DocumentDialogs();
