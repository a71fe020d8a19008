#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class CDocObj;
class IGenerationProgress;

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
    bool bCancelled = false; // the user cancelled in the progress window; nothing was written
};
// With pProgress, the generation reports to it and the user may cancel there; without, nothing is shown
// (command-line exports).
SSwfExportResult ExportSwfFile(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                               IGenerationProgress* pProgress = nullptr);
// The movie's SWF bytes as the export writes them, without writing a file; empty when the movie could not
// be generated. strOutput names the file the movie is meant for (its loads are relative to it).
QByteArray GenerateSwfBytes(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                            bool bAllowCompression, SSwfExportResult* pResult = nullptr);

// The formats a movie is exported to besides SWF.
enum EMovieExportFormat : int
{
    MOVIE_EXPORT_HTML,
    MOVIE_EXPORT_PNG, // a PNG file per frame
    MOVIE_EXPORT_GIF, // one animated GIF
    MOVIE_EXPORT_AVI, // video through FFmpeg's AVI writer
};

struct SMovieExportResult
{
    bool bOk = false;
    bool bCancelled = false; // the user cancelled in the progress window; no file of it is left
    QString strError;        // why it failed, for the user
    QStringList aFiles;      // the files written, in order
    int nFrames = 0;         // pictures written (PNG, GIF, AVI)
    int nWidth = 0;
    int nHeight = 0;
};

// Writes the movie in one of the formats above to strOutput, with the movie's settings for that format
// (size, extra frames, colours, loops, transparency, codec, HTML template). PNG: a single-frame movie
// goes to strOutput, a longer one to numbered files beside it ("name0001.png", ...). HTML: the page and
// the SWF movie it embeds, beside it. Nothing is left half-written: each file is written whole or not at all.
// With pProgress, the generation of the movie, then the PNG, GIF and AVI pictures are reported to it as they
// are made, and a cancel there leaves no file of the export (the pictures written so far are removed).
SMovieExportResult ExportMovieAs(CDocObj* pDoc, EMovieExportFormat eFormat, const QString& strOutput,
                                 const QString& strBaseFolder, IGenerationProgress* pProgress = nullptr);
// Whether this build can write the format (AVI needs FFmpeg's encoders).
bool IsMovieExportAvailable(EMovieExportFormat eFormat);
