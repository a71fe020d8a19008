// The change report of a loaded movie and the check of its AVI codec.
#include "DocObj.h"
#include "DocumentOwner.h"
#include "DocumentServices.h"
#include "LoadFixups.h"
#include "document/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "media/CodecReview.h"
#include "media/StringIds.h"
#include "media/video/AviCodecChoice.h"
#include "model/MovieSettings.h"
#include "model/StringIds.h"
#include "script/parser/StringIds.h"

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

void AppendLines(QString& str, const std::vector<SNamePair>& aPairs, unsigned nLineId)
{
    for (const SNamePair& pair : aPairs)
    {
        str += kCrLf + FormatResString(nLineId, {pair.strFirst, pair.strSecond});
    }
}

// The report window of the program; without one the report goes to the message service.
CServiceSlot<IChangeReportWindow> s_reportWindow;
} // namespace

IChangeReportWindow* SetChangeReportWindow(IChangeReportWindow* p)
{
    return s_reportWindow.Install(p);
}

void CDocObj::BuildChangeReport()
{
    m_strChangeReport.clear();
    const QString strAudio = ReviewCodecSettings(*this);
    const auto& aRenames = GetRenameLog();
    if (strAudio.isEmpty() && !LoadFixups::AnyPending())
    {
        LoadFixups::ClearAll();
        return;
    }
    QString str = LoadResString(IDS_REPORT_INTRO);
    if (!strAudio.isEmpty())
    {
        str += LoadResString(IDS_REPORT_AUDIO) + strAudio;
    }
    if (!LoadFixups::GetFontReplacements().empty())
    {
        str += LoadResString(IDS_REPORT_FONTS);
        AppendLines(str, LoadFixups::GetFontReplacements(), IDS_REPORT_FONT_LINE);
        str += kCrLf;
    }
    const auto& aVariables = LoadFixups::GetTextVariableRenames();
    if (!aVariables.empty())
    {
        str += LoadResString(IDS_REPORT_VARIABLES);
        AppendLines(str, aVariables, IDS_REPORT_VARIABLE_LINE);
        str += kCrLf;
    }
    QString strNames;
    for (const SRenamePair& pair : aRenames)
    {
        if (!pair.strReplacement.isEmpty())
        {
            strNames += kCrLf + FormatResString(IDS_REPORT_NAME_LINE, {pair.strEntered, pair.strReplacement});
        }
    }
    if (!strNames.isEmpty())
    {
        str += LoadResString(IDS_REPORT_NAMES) + strNames + kCrLf;
    }
    if (!strNames.isEmpty() || !aVariables.empty())
    {
        str += QStringLiteral("\n") + LoadResString(IDS_REPORT_CHECK_SCRIPT);
    }
    QString strReserved;
    for (const SRenamePair& pair : aRenames)
    {
        if (pair.strReplacement.isEmpty())
        {
            strReserved += kCrLf + FormatResString(IDS_RESERVED_NAME_WARNING, {pair.strEntered});
        }
    }
    if (!strReserved.isEmpty())
    {
        str += strReserved + kCrLf;
    }
    if (!LoadFixups::GetChangedScripts().empty())
    {
        str += LoadResString(IDS_REPORT_SCRIPTS);
        AppendLines(str, LoadFixups::GetChangedScripts(), IDS_REPORT_SCRIPT_LINE);
        str += kCrLf;
    }
    if (LoadFixups::IsUneditableScriptFound())
    {
        str += LoadResString(IDS_SCRIPT_UNSUPPORTED_FORMATTING) + kCrLf;
    }
    m_strChangeReport = str;
    LoadFixups::ClearAll();
}

void CDocObj::ShowChangeReport()
{
    if (m_strChangeReport.isEmpty())
    {
        return;
    }
    QString strTitle = m_pOwner ? m_pOwner->GetTitle() : GetName();
    if (strTitle.isEmpty())
    {
        strTitle = LoadResString(IDS_UNTITLED);
    }
    ShowReportText(FormatResString(IDS_REPORT_TITLE, {strTitle}), m_strChangeReport);
}

void ShowReportText(const QString& strCaption, const QString& strText)
{
    if (IChangeReportWindow* pWindow = s_reportWindow.Get())
    {
        pWindow->ShowReport(strCaption, strText);
    }
    else
    {
        BzMessageBox(strCaption + u'\n' + strText, MB_OK | MB_ICONINFORMATION);
    }
}

void CDocObj::CheckAviCodec()
{
    // The codecs the AVI export writes with (Cinepak and Motion JPEG, when FFmpeg has their encoders)
    // are kept; any other compressed codec falls back to uncompressed frames with a warning.
    CMovieSettings& s = *m_pSettings;
    const QString strStored = s.m_strAviCodecName;
    s.m_strAviCodecName = GetAviCodecName(s.m_nAviCodec);
    if (s.m_strAviCodecName.compare(LoadResString(IDS_UNKNOWN_CODEC), Qt::CaseInsensitive) == 0)
    {
        s.m_nAviCodec = kFourccUncompressed;
        s.m_strAviCodecName = LoadResString(IDS_UNCOMPRESSED);
        BzMessageBox(strStored.isEmpty() ? LoadResString(IDS_CODEC_MISSING)
                                         : FormatResString(IDS_CODEC_NAMED_MISSING, {strStored}),
                     MB_OK | MB_ICONWARNING);
    }
}
