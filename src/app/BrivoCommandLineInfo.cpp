#include "BrivoCommandLineInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/BrivoDoc.h"
#include "app/MovieExport.h"
#include "app/StoredScripts.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "foundation/FileWrite.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"

namespace
{
// String-table ids of the command-line texts (src/app/strings.txt).
struct SExportSwitch
{
    const char* pszName;
    int nCommand;
    const char* pszExtension;
};
constexpr SExportSwitch kSwitches[] = {
    {"exportSWF", CBrivoCommandLineInfo::EXPORT_SWF, ".swf"},
    {"exportAVI", CBrivoCommandLineInfo::EXPORT_AVI, ".avi"},
    {"exportHTML", CBrivoCommandLineInfo::EXPORT_HTML, ".html"},
    {"exportGIF", CBrivoCommandLineInfo::EXPORT_GIF, ".gif"},
    {"exportPNG", CBrivoCommandLineInfo::EXPORT_PNG, ".png"},
};

// The format each export switch other than SWF writes.
EMovieExportFormat FormatOf(int nCommand)
{
    switch (nCommand)
    {
    case CBrivoCommandLineInfo::EXPORT_AVI:
        return MOVIE_EXPORT_AVI;
    case CBrivoCommandLineInfo::EXPORT_GIF:
        return MOVIE_EXPORT_GIF;
    case CBrivoCommandLineInfo::EXPORT_PNG:
        return MOVIE_EXPORT_PNG;
    default:
        return MOVIE_EXPORT_HTML;
    }
}

QString SwitchName(int nCommand)
{
    for (const SExportSwitch& s : kSwitches)
    {
        if (s.nCommand == nCommand)
        {
            return QLatin1String(s.pszName);
        }
    }
    return {};
}

const QLatin1String kRunScripts("runScripts");

// "-name", or "/name" for a switch this program knows: on this system "/" also starts every absolute
// path.
bool IsSwitch(const QString& strArg)
{
    if (strArg.size() < 2)
    {
        return false;
    }
    if (strArg.startsWith(u'-'))
    {
        return true;
    }
    if (!strArg.startsWith(u'/') || QFileInfo::exists(strArg))
    {
        return false;
    }
    for (const SExportSwitch& s : kSwitches)
    {
        if (strArg.mid(1).compare(QLatin1String(s.pszName), Qt::CaseInsensitive) == 0)
        {
            return true;
        }
    }
    return strArg.mid(1).compare(kRunScripts, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- Parsing ----

void CBrivoCommandLineInfo::ParseCommandLine(const QStringList& aArguments)
{
    for (const QString& strArg : aArguments)
    {
        if (strArg == QLatin1String("--help") || strArg == QLatin1String("-h"))
        {
            m_bHelp = true;
        }
        else if (strArg == QLatin1String("--version"))
        {
            m_bVersion = true;
        }
        else if (IsSwitch(strArg))
        {
            ParseParamFlag(strArg.mid(1));
        }
        else
        {
            ParseParamNotFlag(strArg);
        }
    }
    // A lone movie path opens the movie.
    if (m_nShellCommand == FILE_NEW && !m_strFileName.isEmpty())
    {
        m_nShellCommand = FILE_OPEN;
    }
}

void CBrivoCommandLineInfo::ParseParamFlag(const QString& strSwitch)
{
    if (strSwitch.compare(kRunScripts, Qt::CaseInsensitive) == 0)
    {
        m_bRunScripts = true;
        return;
    }
    for (const SExportSwitch& s : kSwitches)
    {
        if (strSwitch.compare(QLatin1String(s.pszName), Qt::CaseInsensitive) == 0)
        {
            m_nShellCommand = s.nCommand;
            return;
        }
    }
    m_aUnknownSwitches.append(u'-' + strSwitch);
}

QString UnknownSwitchError(const CBrivoCommandLineInfo& info)
{
    return info.m_aUnknownSwitches.isEmpty()
               ? QString()
               : FormatResString(IDS_CMD_UNKNOWN_SWITCH, {info.m_aUnknownSwitches.front()});
}

void CBrivoCommandLineInfo::ParseParamNotFlag(const QString& strParam)
{
    if (m_strFileName.isEmpty())
    {
        m_strFileName = strParam;
    }
    else if (IsExportCommand() && m_strOutputFile.isEmpty())
    {
        m_strOutputFile = strParam;
    }
}

QString CBrivoCommandLineInfo::GetDefaultExtension() const
{
    for (const SExportSwitch& s : kSwitches)
    {
        if (s.nCommand == m_nShellCommand)
        {
            return QLatin1String(s.pszExtension);
        }
    }
    return {};
}

QString CBrivoCommandLineInfo::GetMoviePath() const
{
    if (!QFileInfo::exists(m_strFileName) && QFileInfo::exists(m_strFileName + QStringLiteral(".bzm")))
    {
        return m_strFileName + QStringLiteral(".bzm");
    }
    return m_strFileName;
}

QString CBrivoCommandLineInfo::GetOutputPath() const
{
    if (!m_strOutputFile.isEmpty())
    {
        return m_strOutputFile;
    }
    // Beside the movie, under its name with the export's extension.
    const QFileInfo movie(m_strFileName);
    return movie.dir().filePath(movie.completeBaseName() + GetDefaultExtension());
}

// ---- Export ----

namespace
{
// What a picture, video or page export wrote, or why it failed. A page holds no pictures of its own:
// it shows the movie, whose frames it counts.
int ReportFormatExport(const SMovieExportResult& result, bool bPage, int nMovieFrames, QTextStream& out,
                       QTextStream& err)
{
    if (!result.bOk)
    {
        err << "brivozanth: " << result.strError << '\n';
        return 1;
    }
    out << FormatResString(bPage ? IDS_CMD_EXPORTED_PAGE : IDS_CMD_EXPORTED_FILES,
                           {result.aFiles.join(QStringLiteral(", ")), QString::number(result.nWidth),
                            QString::number(result.nHeight),
                            QString::number(bPage ? nMovieFrames : result.nFrames)})
        << '\n';
    return 0;
}
} // namespace

int RunCommandLineExport(const CBrivoCommandLineInfo& info, QTextStream& out, QTextStream& err)
{
    const QString strProgram = QStringLiteral("brivozanth: ");
    if (const QString strUnknown = UnknownSwitchError(info); !strUnknown.isEmpty())
    {
        err << strProgram << strUnknown << '\n';
        return 2;
    }
    const bool bSwf = info.m_nShellCommand == CBrivoCommandLineInfo::EXPORT_SWF;
    if (!bSwf && !IsMovieExportAvailable(FormatOf(info.m_nShellCommand)))
    {
        err << strProgram << FormatResString(IDS_CMD_NOT_AVAILABLE, {SwitchName(info.m_nShellCommand)})
            << '\n';
        return 2;
    }
    if (info.m_strFileName.isEmpty())
    {
        err << strProgram << LoadResString(IDS_CMD_NO_MOVIE) << '\n';
        return 2;
    }
    const QString strMovie = info.GetMoviePath();
    if (QFileInfo(strMovie).isDir())
    {
        err << strProgram << FormatResString(IDS_CMD_MOVIE_IS_FOLDER, {strMovie}) << '\n';
        return 1;
    }
    if (!QFileInfo(strMovie).isFile())
    {
        err << strProgram << FormatResString(IDS_CMD_MOVIE_NOT_FOUND, {strMovie}) << '\n';
        return 1;
    }
    const QString strOutput = info.GetOutputPath();
    if (IsSameFile(strMovie, strOutput))
    {
        err << strProgram << FormatResString(IDS_CMD_OUTPUT_IS_MOVIE, {strMovie, strOutput}) << '\n';
        return 2;
    }
    // The movie's stored scripts run only when the command line asks: nobody is there to be asked.
    const CStoredScriptPolicyScope policy(info.m_bRunScripts ? &RunAllStoredScriptsPolicy() : nullptr);
    CBrivoDoc doc;
    QString strError;
    if (!doc.OpenDocument(strMovie, &strError))
    {
        // The reader has told why on standard error (the message service of a run without a window).
        err << strProgram << FormatResString(IDS_CMD_MOVIE_DAMAGED, {strMovie}) << '\n';
        return 1;
    }
    doc.ResetAfterClose();
    CDocObj* pDoc = doc.GetDocObj();
    if (!bSwf)
    {
        const EMovieExportFormat eFormat = FormatOf(info.m_nShellCommand);
        return ReportFormatExport(ExportMovieAs(pDoc, eFormat, strOutput, QFileInfo(strMovie).absolutePath()),
                                  eFormat == MOVIE_EXPORT_HTML, pDoc->GetFrameCount(nullptr), out, err);
    }
    const SSwfExportResult result = ExportSwfFile(pDoc, strOutput, QFileInfo(strMovie).absolutePath());
    if (!result.bGenerated)
    {
        err << strProgram << FormatResString(IDS_CMD_EXPORT_FAILED, {strMovie}) << '\n';
        return 1;
    }
    if (!result.bOk)
    {
        err << strProgram << FormatResString(IDS_CMD_CANNOT_WRITE, {strOutput, result.strReason}) << '\n';
        return 1;
    }
    const CMovieSettings& s = pDoc->GetSettings();
    const QString strSize = result.bCompressed
                                ? FormatResString(IDS_CMD_COMPRESSED, {QString::number(result.nBytes),
                                                                       QString::number(result.nTotalLength)})
                                : FormatResString(IDS_CMD_UNCOMPRESSED, {QString::number(result.nBytes)});
    out << FormatResString(IDS_CMD_EXPORTED,
                           {strOutput, QString::number(result.nVersion), QString::number(s.m_stageSize.x),
                            QString::number(s.m_stageSize.y), QString::number(s.m_dFrameRate),
                            QString::number(pDoc->GetFrameCount(nullptr)), strSize})
        << '\n';
    return 0;
}
