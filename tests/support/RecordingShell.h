#pragma once
// The desktop's opener replaced for one test: every file or address the program opens is recorded and
// answers the shell result the test sets; file types have no registered program and command lines do not
// start. The desktop's own opener comes back at the end of the scope.

#include <QStringList>

#include "ui/framework/app/ShellUtils.h"

namespace bztest
{
class CRecordingShell
{
public:
    CRecordingShell()
    {
        SShellPlatform platform;
        platform.execute = [this](const QString&, const QString& strFile, const QString&)
        {
            m_aOpened << strFile;
            return m_nResult;
        };
        platform.readClassesRoot = [](const QString&, QString&) { return kFileNotFound; };
        platform.startCommandLine = [](const QString&) { return kFileNotFound; };
        SetShellPlatform(platform);
    }
    ~CRecordingShell() { SetShellPlatform({}); }
    CRecordingShell(const CRecordingShell&) = delete;
    CRecordingShell& operator=(const CRecordingShell&) = delete;

    static constexpr int kSuccess = 42; // any result above 32 is a success
    static constexpr int kFileNotFound = 2;

    QStringList m_aOpened;
    int m_nResult = kSuccess;
};
} // namespace bztest
