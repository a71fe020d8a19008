#pragma once

class CArchive;
class CBitsObj;
template <typename T>
class CSmartHandle;

// Whether an archive is capturing an object of the movie into the undo store: images are then recorded
// by handle index instead of by value, so that an undo step does not copy every picture.
bool IsArchiveUndoCapture(CArchive& ar);
// Keeps an image that an undo state records by handle alive as long as that state; nothing outside
// an undo capture.
void KeepImageForUndoCapture(CArchive& ar, const CSmartHandle<CBitsObj>& image);

// The program's status pane, where long image work says what it is doing. Silent until the program
// installs one.
class IImageStatus
{
public:
    virtual ~IImageStatus() = default;
    virtual void ShowStatusText(const class QString& strText) = 0;
};
// Installs the status pane (null: silent) and answers the previous one.
IImageStatus* SetImageStatus(IImageStatus* pStatus);
void ShowImageStatus(const class QString& strText);
