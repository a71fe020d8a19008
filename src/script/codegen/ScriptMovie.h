#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A script compiled as the first frame's actions of a one-frame movie: the developer tool scriptc,
// the code generator's tests, fuzz target and benchmark use it. Traces are written (a test generation).
struct SScriptMovieResult
{
    bool bOk = false;
    int nActions = 0;    // actions the compile reported
    QByteArray actions;  // the DoAction body: constant pool, actions, end byte
    QByteArray movie;    // the whole SWF file (uncompressed)
    QStringList aErrors; // the error lines of a failed compile (position, message, context)
};

SScriptMovieResult CompileScriptMovie(const QString& strText, int nSwfVersion,
                                      const QString& strSourceName = QStringLiteral("script"));

// The SWF file around one DoAction body: 550 x 400 pixels, 12 frames a second, white, one frame.
QByteArray MakeOneFrameMovie(const QByteArray& actions, int nSwfVersion);
