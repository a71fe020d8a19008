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
    // A warning the user may switch off for the future, remembered under its key (the string id of its
    // title); the program's box offers that choice. The default shows it through the message service.
    virtual void ShowWarning(unsigned nKey, const class QString& strText);
};
// Installs the status pane (null: silent) and answers the previous one.
IImageStatus* SetImageStatus(IImageStatus* pStatus);
void ShowImageStatus(const class QString& strText);
// Through the installed status pane's warning box, else the message service.
void ShowDoNotDisplayAgainWarning(unsigned nKey, const class QString& strText);
