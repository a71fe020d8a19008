#pragma once

#include <QString>

#include "KVValue.h"

// What the authoring runtime asks of the program around it: the Debug panel for trace, the
// application's scripting object for _app, and the shell, player, browser and thumbnail maker of
// the global functions. The program installs its implementation at start-up; until then the
// fallback keeps trace lines in a pending buffer, answers the null object for _app and does
// nothing else.
class IKVHostServices
{
public:
    virtual ~IKVHostServices() = default;
    // One line for the Debug panel.
    virtual void DebugTrace(const QString& strLine) = 0;
    virtual KVObjectHandle GetAppScriptObject() = 0;
    virtual void ShellOpen(const QString& strPath, const QString& strFolder) = 0;
    virtual void ShellEdit(const QString& strPath) = 0;
    virtual void ShellExplore(const QString& strPath) = 0;
    virtual void OpenInPlayer(const QString& strPath, int nOption) = 0;
    virtual void OpenInBrowser(const QString& strPath) = 0;
    virtual bool MakeThumbnail(const QString& strSource, const QString& strDestination, int nSize,
                               int nQuality) = 0;
};

// Installs the services (null: the fallback) and answers the previous ones.
IKVHostServices* SetKVHostServices(IKVHostServices* pServices);
IKVHostServices& GetKVHostServices();
// The trace text written while no services were installed (each line ended by a line feed),
// handed over and emptied: the Debug panel shows it when it opens.
QString TakePendingKVTrace();
