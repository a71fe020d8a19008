#pragma once

#include <QString>

class CDocObj;

// Writes a movie's SWF file as its export settings ask (version, compression, protection): the one export
// path of the File menu and the command line.
struct SSwfExportResult
{
    bool bOk = false;
    bool bGenerated = false; // false: the movie could not be turned into SWF; otherwise the file failed
    QString strReason;       // why the file could not be written
    int nBytes = 0;          // the file's size
    int nTotalLength = 0;    // the uncompressed movie's size
    int nVersion = 0;
    bool bCompressed = false;
};
SSwfExportResult ExportSwfFile(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder);
