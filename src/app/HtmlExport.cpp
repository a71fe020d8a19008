// The HTML export: a web page from the movie's template that embeds the movie, written beside it as SWF.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "app/ExportMediaSettings.h"
#include "app/HtmlTemplates.h"
#include "app/MovieExportParts.h"
#include "app/StringIds.h"
#include "app/files/FileLocation.h"
#include "document/DocObj.h"
#include "document/HtmlTemplateParameters.h"
#include "foundation/FileWrite.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"

namespace
{
constexpr int kMaxTemplateBytes = 4 * 1024 * 1024;

// The template's text: the movie's own template, else the default file of the templates folder, else
// the one built in. A template named but unreadable is an error, not silently replaced.
bool ReadTemplate(const CMovieSettings& s, QString* pText, QString* pError)
{
    QString strPath;
    if (!s.m_bHtmlDefaultTemplate && !s.m_strHtmlTemplate.isEmpty())
    {
        strPath = s.m_strHtmlTemplate;
    }
    else
    {
        strPath = HTMLTemplateLocation().GetDefaultFile().GetFullPath();
        if (!QFileInfo(strPath).isFile())
        {
            *pText = DefaultHtmlTemplate();
            return true;
        }
    }
    QFile file(strPath);
    if (!QFileInfo(strPath).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateBytes)
    {
        *pError =
            FormatResString(IDS_EXPORT_TEMPLATE_UNREADABLE,
                            {strPath, file.size() > kMaxTemplateBytes ? LoadResString(IDS_EXPORT_TOO_LARGE)
                                                                      : file.errorString()});
        return false;
    }
    *pText = DecodeHtmlTemplate(file.readAll(), nullptr);
    return true;
}

// The SWF file the page names: the name the user fixed (its file name with ".swf"), else the page's name.
QString SwfNameFor(const CMovieSettings& s, const QString& strPage)
{
    const QString strName = SHtmlExportSettings::NormalizeSwfFileName(s.m_strHtmlSwfFileName);
    if (!s.m_bHtmlDefaultSwfFileName && !strName.isEmpty())
    {
        return strName;
    }
    return QFileInfo(strPage).completeBaseName() + QStringLiteral(".swf");
}
} // namespace

QString DefaultHtmlTemplate()
{
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html>\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\">\n"
                          "<title>$TITLE$</title>\n"
                          "<style>body { margin: 0; background-color: #$BGCOLOR$; }</style>\n"
                          "</head>\n"
                          "<body>\n"
                          "<object type=\"application/x-shockwave-flash\" data=\"$SWF$\" width=\"$WIDTH$\" "
                          "height=\"$HEIGHT$\">\n"
                          "<param name=\"movie\" value=\"$SWF$\">\n"
                          "<param name=\"play\" value=\"[[play]]\">\n"
                          "<param name=\"loop\" value=\"[[loop]]\">\n"
                          "<param name=\"menu\" value=\"[[menu]]\">\n"
                          "<param name=\"quality\" value=\"[[quality]]\">\n"
                          "<param name=\"scale\" value=\"[[scale]]\">\n"
                          "<param name=\"wmode\" value=\"[[wmode]]\">\n"
                          "<param name=\"devicefont\" value=\"[[devicefont]]\">\n"
                          "<param name=\"allowscriptaccess\" value=\"[[allowscriptaccess]]\">\n"
                          "<param name=\"bgcolor\" value=\"#$BGCOLOR$\">\n"
                          "<embed src=\"$SWF$\" type=\"application/x-shockwave-flash\" width=\"$WIDTH$\" "
                          "height=\"$HEIGHT$\" play=\"[[play]]\" loop=\"[[loop]]\" menu=\"[[menu]]\" "
                          "quality=\"[[quality]]\" scale=\"[[scale]]\" wmode=\"[[wmode]]\" "
                          "devicefont=\"[[devicefont]]\" allowscriptaccess=\"[[allowscriptaccess]]\" "
                          "bgcolor=\"#$BGCOLOR$\">\n"
                          "</object>\n"
                          "</body>\n"
                          "</html>\n");
}

QString FillHtmlTemplate(const QString& strTemplate, const QString& strSwfName, int nWidth, int nHeight,
                         const QString& strTitle, uint32_t nBackground, int nVersion)
{
    const QString strAddress = QString::fromLatin1(QUrl::toPercentEncoding(strSwfName, "/"));
    const std::pair<const char*, QString> aValues[] = {
        {"$SWF$", strAddress.toHtmlEscaped()},
        {"$WIDTH$", QString::number(nWidth)},
        {"$HEIGHT$", QString::number(nHeight)},
        {"$TITLE$", strTitle.toHtmlEscaped()},
        {"$BGCOLOR$", QStringLiteral("%1").arg(nBackground & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper()},
        {"$VERSION$", QString::number(nVersion)},
    };
    // One pass, so that a value containing a placeholder's text is never replaced again.
    QString strOut;
    strOut.reserve(strTemplate.size() + 256);
    for (qsizetype i = 0; i < strTemplate.size();)
    {
        bool bReplaced = false;
        if (strTemplate[i] == u'$')
        {
            for (const auto& [pszName, strValue] : aValues)
            {
                const QLatin1String name(pszName);
                if (QStringView(strTemplate).mid(i, name.size()) == name)
                {
                    strOut += strValue;
                    i += name.size();
                    bReplaced = true;
                    break;
                }
            }
        }
        if (!bReplaced)
        {
            strOut += strTemplate[i++];
        }
    }
    return strOut;
}

SMovieExportResult ExportHtmlPage(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                  IGenerationProgress* pProgress)
{
    SMovieExportResult result;
    const CMovieSettings& s = pDoc->GetSettings();
    QString strTemplate;
    if (!ReadTemplate(s, &strTemplate, &result.strError))
    {
        return result;
    }
    const QFileInfo page(strOutput);
    const QString strSwfName = SwfNameFor(s, strOutput);
    const QString strSwfPath = page.dir().filePath(strSwfName);
    if (IsSameFile(strSwfPath, strOutput))
    {
        result.strError = FormatResString(IDS_EXPORT_OVER_OUTPUT, {strSwfPath});
        return result;
    }
    const SSwfExportResult swf = ExportSwfFile(pDoc, strSwfPath, strBaseFolder, pProgress);
    if (swf.bCancelled)
    {
        result.bCancelled = true;
        return result;
    }
    if (!swf.bOk)
    {
        result.strError = swf.bGenerated
                              ? FormatResString(IDS_EXPORT_FILE_NOT_WRITTEN, {strSwfPath, swf.strReason})
                              : LoadResString(IDS_EXPORT_NOT_GENERATED);
        return result;
    }
    result.nWidth = int(s.m_stageSize.x + 0.5);
    result.nHeight = int(s.m_stageSize.y + 0.5);
    const QString strHtml =
        FillHtmlTemplate(FillHtmlParameters(strTemplate, pDoc), strSwfName, result.nWidth, result.nHeight,
                         page.completeBaseName(), s.m_clrBackground.GetArgb(), swf.nVersion);
    QString strReason;
    if (!WriteWholeFile(strOutput, strHtml.toUtf8(), &strReason))
    {
        result.strError = FormatResString(IDS_EXPORT_FILE_NOT_WRITTEN, {strOutput, strReason});
        return result;
    }
    result.aFiles << strOutput << strSwfPath;
    result.bOk = true;
    return result;
}
