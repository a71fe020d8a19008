#pragma once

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
