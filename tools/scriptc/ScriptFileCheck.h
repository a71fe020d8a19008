#pragma once

#include <vector>

#include <QString>

// The syntax check of one script file, the way the program checks what a user types:
//   *.bzs       a symbol's script: event handlers, functions, classes, imports (each handler checked
//               on its own, so that one error per handler is found),
//   *.class.as  a class body,
//   *.as        statements of a frame script.
// Includes are searched beside the file.
struct CScriptFileError
{
    int nLine = 0;   // 1-based
    int nColumn = 0; // 1-based
    int nOffset = 0; // character offset in the file
    QString strMessage;
};

std::vector<CScriptFileError> CheckScriptFile(const QString& strPath, const QString& strText);
