#pragma once

#include <QString>
#include <QStringList>

#include "authoring/runtime/KVFileAccess.h"

namespace bztest
{
// A folder that authoring scripts may reach while it lives, as the program lets them reach its data
// folders.
class CAllowedScriptFolder
{
public:
    explicit CAllowedScriptFolder(const QString& strFolder)
    {
        SetKVScriptFolders([strFolder] { return QStringList{strFolder}; });
    }
    ~CAllowedScriptFolder() { SetKVScriptFolders(nullptr); }
    CAllowedScriptFolder(const CAllowedScriptFolder&) = delete;
    CAllowedScriptFolder& operator=(const CAllowedScriptFolder&) = delete;
};
} // namespace bztest
