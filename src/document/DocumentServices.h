#pragma once

#include <QByteArray>
#include <QString>

class CBrivoObj;
class CDocObj;

// The program's report window, which shows a movie's change report.
class IChangeReportWindow
{
public:
    virtual ~IChangeReportWindow() = default;
    virtual void ShowReport(const QString& strTitle, const QString& strText) = 0;
};
// Installs the window (null: reports go to the message service); answers the previous one.
IChangeReportWindow* SetChangeReportWindow(IChangeReportWindow* p);
// Shows a report in that window (or a message box without one).
void ShowReportText(const QString& strCaption, const QString& strText);

// The clipboard commands of a movie, which the copy and paste subsystem provides; until then they
// do nothing.
class IDocumentClipboard
{
public:
    virtual ~IDocumentClipboard() = default;
    virtual void CopySelection(CDocObj*) {}
    virtual void DeleteSelection(CDocObj*) {}
    virtual void PasteInto(CDocObj*, CBrivoObj*) {}
};
IDocumentClipboard* SetDocumentClipboard(IDocumentClipboard* p);
IDocumentClipboard& DocumentClipboard();

// Running program's name and build, as movie files record it ("Brivo Zanth (3.0.0)").
QString MakeRunningBuildName();

// The stage window that plays a movie's preview, as the movie and its command handlers ask for it.
// The program's main frame installs its implementation; without one nothing plays and nothing is
// ready.
class IStagePreview
{
public:
    virtual ~IStagePreview() = default;
    // The movie's view exists and its stage window has been created.
    virtual bool IsStageReady(CDocObj*) { return false; }
    virtual double GetStageZoom(CDocObj*) { return 1.0; }
    virtual void SetStageZoom(CDocObj*, double) {}
    // Tells that the zoom was reduced for playing, unless the user switched off the warning of that
    // key (the string id of its title).
    virtual void WarnZoomReduced(unsigned /*nWarningKey*/, const QString& /*strText*/) {}
    // Plays a whole generated movie in the stage window; with bFocus the window takes the focus.
    virtual bool PlayInStage(CDocObj*, const QByteArray& /*swf*/, bool /*bFocus*/) { return false; }
    virtual bool IsStagePlaying(CDocObj*) { return false; }
    virtual void StopStagePlay(CDocObj*) {}
    // A preview that could not be generated: the program runs its Stop command.
    virtual void OnPreviewFailed(CDocObj*) {}
    // The Debug panel, hidden while it holds text, comes up after a preview started.
    virtual void ShowDebugOutput() {}
    // A movie generated to play or to export starts with an empty Debug panel, so that what it shows
    // is this run's output (and an old trace no longer brings the hidden panel up at every play).
    virtual void ClearDebugOutput() {}
    // The stage tools while a movie plays: none is current (the current one is remembered with
    // bRemember); after Stop the remembered one (the selection tool when none) is current again.
    virtual void SuspendTools(bool /*bRemember*/) {}
    virtual void RestoreTools() {}
    // After Stop: the stage is drawn again at once and the placement panels reload their values.
    virtual void RedrawStageNow(CDocObj*) {}
    virtual void ReloadPlacementPanels() {}
};
// Installs the implementation (null: the silent one); answers the previous one.
IStagePreview* SetStagePreview(IStagePreview* p);
IStagePreview& StagePreview();
