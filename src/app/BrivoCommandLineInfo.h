#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The program's command line: a movie to open, and the switches that export it without a window
// ("-exportSWF MOVIE.bzm [OUT.swf]"). Switches start with "-" (or "/" for a known switch, as absolute paths
// start with it) and are matched without regard to case; parameters are taken left to right, so an output
// file counts only after an export switch.
class CBrivoCommandLineInfo
{
public:
    enum EShellCommand
    {
        FILE_NEW = 0,
        FILE_OPEN = 1,
        EXPORT_SWF = 7,
        EXPORT_AVI = 8,
        EXPORT_HTML = 9,
        EXPORT_GIF = 10,
        EXPORT_PNG = 11,
    };

    // Parses the arguments after the program name.
    void ParseCommandLine(const QStringList& aArguments);
    void ParseParamFlag(const QString& strSwitch);
    void ParseParamNotFlag(const QString& strParam);

    bool IsExportCommand() const { return m_nShellCommand >= EXPORT_SWF && m_nShellCommand <= EXPORT_PNG; }
    // The default extension of the export's output (".swf", ".avi", ".html", ".gif", ".png").
    QString GetDefaultExtension() const;
    // The output file: the one given, else the movie's name with the export's extension beside it.
    QString GetOutputPath() const;
    // The movie to open: the path given, or with ".bzm" appended when the bare path does not exist.
    QString GetMoviePath() const;

    int m_nShellCommand = FILE_NEW;
    QString m_strFileName;
    QString m_strOutputFile;
    bool m_bHelp = false;
    bool m_bVersion = false;
    // "-runScripts": an export lets the scripts stored in the movie run (it runs none otherwise).
    bool m_bRunScripts = false;
    // Switches this program does not know ("-exprtSWF"), as given: a mistyped export must not open the
    // movie's windows instead, nor be left out without a word.
    QStringList m_aUnknownSwitches;
};

// The error for the first unknown switch of the command line, or empty when every switch is known.
QString UnknownSwitchError(const CBrivoCommandLineInfo& info);

// Runs an export command of the command line with no window: opens the movie, writes the output and
// reports on the streams. Answers the process exit code: 0 only when the output file was written.
int RunCommandLineExport(const CBrivoCommandLineInfo& info, QTextStream& out, QTextStream& err);
