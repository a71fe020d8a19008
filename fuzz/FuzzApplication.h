#pragma once

// The Qt application that targets reading through Qt's file, image and settings classes need, and a
// scratch folder for the targets that write their input to a file first. A target includes this
// header once: it defines libFuzzer's initialisation.
#include <QCoreApplication>
#include <QTemporaryDir>

inline QTemporaryDir& FuzzScratchDir()
{
    // Removed with its files when the process exits normally; only a crashed run leaves it behind.
    static QTemporaryDir s_dir;
    return s_dir;
}

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    static QCoreApplication* s_pApp = new QCoreApplication(*pArgc, *pArgv);
    (void)s_pApp;
    return 0;
}
