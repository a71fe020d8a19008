#pragma once

#include <QString>

// Services of other parts of the program that the SWF writer calls: the script message output of the
// debug panel, the progress display, the stage's debug-output switch and the media code's message
// keys. The program installs them; by default they do nothing (tests and command-line exports).
struct SSwfServices
{
    // A script warning or error line with its text already formatted.
    void (*pfnReportScriptMessage)(const QString& strText) = nullptr;
    void (*pfnCloseProgress)() = nullptr;
    bool (*pfnIsStageDebugOutputOn)() = nullptr;
    void (*pfnResetMediaKeyList)() = nullptr;
    // Compiles a script expression that pushes its value (target paths given as expressions); answers
    // the number of actions written.
    int (*pfnCompileExpression)(class CSwf& swf, const QString& strExpression) = nullptr;
    // Shows a text in the report window.
    void (*pfnShowReport)(const QString& strText) = nullptr;
};

// Installs the services; answers the previous ones.
SSwfServices SetSwfServices(const SSwfServices& services);
const SSwfServices& GetSwfServices();
