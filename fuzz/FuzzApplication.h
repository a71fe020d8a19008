#pragma once

// The Qt application that targets reading through Qt's file, image and settings classes need, and a
// scratch folder for the targets that write their input to a file first. A target includes this
// header once: it defines libFuzzer's initialisation.
#include <QCoreApplication>
#include <QTemporaryDir>

inline QTemporaryDir& FuzzScratchDir()
{
    static QTemporaryDir* s_pDir = new QTemporaryDir; // lives as long as the fuzzing process
    return *s_pDir;
}

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    static QCoreApplication* s_pApp = new QCoreApplication(*pArgc, *pArgv);
    (void)s_pApp;
    return 0;
}
