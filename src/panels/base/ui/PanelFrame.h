#pragma once

#include <vector>

class CBrivoDoc;
class CBrivoTool;
class CViewWnd;
class QAction;

// What a docked panel and its pages ask of the program's main frame, which implements it: its commands
// by id, the stage with its current tool, the movies it shows and its wizard mode. Panels sit below the
// main frame and reach it only through this (FindBrivoFrame, CTextPropPage::GetFrame).
class IPanelFrame
{
public:
    struct SCommandState
    {
        bool bEnabled = false;
        bool bChecked = false;
        bool bCheckable = false;
    };

    virtual ~IPanelFrame() = default;

    // ---- Commands ----
    // The action of a command, made on first use.
    virtual QAction* GetCommand(int nId) = 0;
    // The action of a command when it has one already; null otherwise.
    virtual QAction* FindCommand(int nId) const = 0;
    virtual SCommandState GetCommandState(int nId) = 0;
    // Runs the command when it is enabled; false when it is unknown or disabled.
    virtual bool SendCommand(int nId) = 0;
    // Sends the command once the events of the moment have been handled, so that the work of the page
    // asking for it ends first.
    virtual void PostCommand(int nId) = 0;

    // ---- The stage ----
    virtual CViewWnd* GetViewWnd() const = 0;
    virtual CBrivoTool* GetCurrentTool() = 0;
    // Whether drawing tools stay after their object.
    virtual void SetKeepTool(bool bKeep) = 0;
    // The kind of shape the auto-shape tool draws, handed over before the tool is asked for.
    virtual void SetAutoShapeKind(int nKind) = 0;
    // The kind the auto-shape tool draws now (its shape keys choose one too).
    virtual int GetAutoShapeKind() const = 0;

    // ---- The movies ----
    virtual CBrivoDoc* GetActiveBrivoDoc() = 0;
    // Every open movie, the hidden ones too, by title without regard to case.
    virtual std::vector<CBrivoDoc*> GetOpenDocumentsByTitle() const = 0;
    // Makes the movie the one the stage shows, as the most recently used.
    virtual void ShowDocument(CBrivoDoc* pDoc) = 0;

    // ---- Wizard mode (FrameWizardMode.h) ----
    virtual bool IsWizardMode() const = 0;
    virtual void SetWizardMode(bool bOn) = 0;
    // Close Wizard: answers whether the movies were closed and the mode left.
    virtual bool CloseWizard() = 0;
};
