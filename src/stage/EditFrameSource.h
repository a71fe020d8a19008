#pragma once

#include <QByteArray>

class IDocumentOwner;

// What the stage window asks of the open movie for every paint: a complete one-frame SWF of the frame
// being edited. By default the movie's own generation writes it (CDocumentFrameSource); tests may
// install another source.
class IEditFrameSource
{
public:
    virtual ~IEditFrameSource() = default;
    // Empty when nothing can be shown (no movie, or the writer failed).
    virtual QByteArray WriteEditFrameSwf(IDocumentOwner* pDoc, bool bPreviewFrame) = 0;
};

// Installs the source the stage uses; null puts the document source back. Answers the previous one.
IEditFrameSource* SetEditFrameSource(IEditFrameSource* pSource);
IEditFrameSource& EditFrameSource();

// A movie of the document's stage size, frame rate and background colour with nothing on it, written
// through the SWF writer.
class CStageOnlyFrameSource : public IEditFrameSource
{
public:
    QByteArray WriteEditFrameSwf(IDocumentOwner* pDoc, bool bPreviewFrame) override;
};

// The frame being edited as the movie generation writes it in edit-frame form: the current frame of the
// document's active timeline container, with the private preview tags for live objects. A movie whose
// selection names no container yet shows its stage only.
class CDocumentFrameSource : public IEditFrameSource
{
public:
    QByteArray WriteEditFrameSwf(IDocumentOwner* pDoc, bool bPreviewFrame) override;
};
