#pragma once

#include <QByteArray>

class CBrivoDoc;

// What the stage window asks of the open movie for every paint: a complete one-frame SWF of the frame
// being edited. The movie generation installs its own source; until then the stage shows a movie of the
// right size and background colour, written by CStageOnlyFrameSource.
class IEditFrameSource
{
public:
    virtual ~IEditFrameSource() = default;
    // Empty when nothing can be shown (no movie, or the writer failed).
    virtual QByteArray WriteEditFrameSwf(CBrivoDoc* pDoc, bool bPreviewFrame) = 0;
};

// Installs the source the stage uses; null puts the stage-only source back. Answers the previous one.
IEditFrameSource* SetEditFrameSource(IEditFrameSource* pSource);
IEditFrameSource& EditFrameSource();

// A movie of the document's stage size, frame rate and background colour with nothing on it, written
// through the SWF writer.
class CStageOnlyFrameSource : public IEditFrameSource
{
public:
    QByteArray WriteEditFrameSwf(CBrivoDoc* pDoc, bool bPreviewFrame) override;
};
