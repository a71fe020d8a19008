#pragma once

#include <vector>

#include <QString>

#include "authoring/runtime/KVObjectBase.h"
#include "model/ModelServices.h"

class CBrivoDoc;

// What the application's scripting object asks of the running program: its open movies and the
// main frame's state. The program installs its implementation at start-up; without one there are no
// movies and no main frame.
class IAppScriptHost
{
public:
    virtual ~IAppScriptHost() = default;
    // Every open movie document, hidden ones included, in the document manager's order.
    virtual std::vector<CBrivoDoc*> GetOpenDocuments() { return {}; }
    virtual CBrivoDoc* GetActiveDocument() { return nullptr; }
    // Opens a movie in the background, or finds it when it is open already; null on failure.
    virtual CBrivoDoc* OpenOrActivate(const QString&) { return nullptr; }
    // File > Open with its dialog.
    virtual void RunFileOpen() {}
    // The movie's File > Close.
    virtual void CloseDocument(CBrivoDoc*) {}
    virtual bool HasMainFrame() const { return false; }
    virtual bool IsWizardPanelVisible() const { return false; }
    virtual void ShowWizardPanel(bool) {}
    virtual bool IsEditingLocked() const { return false; }
    virtual void SetEditingLocked(bool) {}
    // Starts the FTP plug-in's connection dialog; false when there is none.
    virtual bool LaunchFtpDialog() { return false; }
    // The progress window that scripts drive.
    virtual IProgressWindow& GetProgressWindow() { return ProgressWindow(); }
};

// Installs the host (null: the silent default) and answers the previous one.
IAppScriptHost* SetAppScriptHost(IAppScriptHost* pHost);
IAppScriptHost& AppScriptHost();

// The application as scripts see it under `_app`: the open movies, opening and closing them, the
// progress window, message boxes, the project wizard panel's buttons and the working folder. Names
// it does not know are the object's own properties, so scripts may keep values on it.
class CKVBrivoAppObject : public CKVObjectBase
{
public:
    explicit CKVBrivoAppObject(CKVGlobal* pGlobal);

    QString GetClassName() const override { return QStringLiteral("CKVBrivoAppObject"); }
    QString ToString() override { return QStringLiteral("Brivo"); }
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent) override;
};

// The one application scripting object of the process, made on first use.
KVObjectHandle GetAppScriptObjectHandle();

// The enabled state of the project wizard panel's buttons (0 to 5), as scripts set them.
bool IsWizardButtonEnabled(int nIndex);
