#include "player/host/FlashTraceOutput.h"

#include <QStringList>

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "swf/model/PreviewSupportNames.h"

namespace flashtrace
{
namespace
{
constexpr int kMaxTraceCharacters = 64000;
constexpr int kMaxTracePieces = 5000;

QString Unquoted(QString str)
{
    return str.replace(QLatin1String("&quot;"), QLatin1String("\""));
}

// The text between the opening and the closing mark after the position, or a null string.
QString Between(const QString& strRequest, const QString& strOpen, const QString& strClose)
{
    const qsizetype nOpen = strRequest.indexOf(strOpen);
    if (nOpen < 0)
    {
        return QString();
    }
    const qsizetype nStart = nOpen + strOpen.size();
    const qsizetype nClose = strRequest.indexOf(strClose, nStart);
    if (nClose < 0)
    {
        return QString();
    }
    return strRequest.mid(nStart, nClose - nStart);
}
} // namespace

QString ProcessTraceText(const QString& strText, bool bScriptTraceOn)
{
    const bool bOverflow = strText.size() > kMaxTraceCharacters;
    const QString strUsed = bOverflow ? strText.left(kMaxTraceCharacters) : strText;
    const QString strStatement = QLatin1String(previewsupport::kStatementTracePrefix);
    const QString strEvent = QLatin1String(previewsupport::kEventTracePrefix);
    QString strOutput;
    int nPieces = 0;
    for (const QString& strPiece : strUsed.split(QLatin1String(previewsupport::kTraceSeparator)))
    {
        QString str = strPiece;
        if (str.startsWith(strStatement, Qt::CaseInsensitive))
        {
            str = bScriptTraceOn ? str.mid(strStatement.size()) : QString();
        }
        else if (str.startsWith(strEvent, Qt::CaseInsensitive))
        {
            str = bScriptTraceOn ? str.mid(strEvent.size()) : QString();
        }
        if (str.isEmpty())
        {
            continue;
        }
        if (nPieces++ == kMaxTracePieces)
        {
            break;
        }
        strOutput += str + u'\n';
    }
    if (bOverflow)
    {
        strOutput += LoadResString(IDS_TRACE_BUFFER_OVERFLOW);
    }
    return strOutput;
}

QString TraceTextOfFlashCall(const QString& strRequest)
{
    // <invoke name="_SWFTRC" ...><arguments>...</arguments></invoke>
    const QString strOpening =
        QStringLiteral("<invoke name=\"%1\"").arg(QLatin1String(previewsupport::kTraceFunction));
    if (strRequest.size() <= strOpening.size() || !strRequest.startsWith(strOpening, Qt::CaseInsensitive))
    {
        return QString();
    }
    QString str = Between(strRequest, QStringLiteral("<arguments><string>"), QStringLiteral("</string>"));
    if (str.isNull())
    {
        str = Between(strRequest, QStringLiteral("<arguments><number>"), QStringLiteral("</number>"));
    }
    if (str.isNull() && strRequest.contains(QLatin1String("<arguments><true/>")))
    {
        str = QStringLiteral("true");
    }
    if (str.isNull() && strRequest.contains(QLatin1String("<arguments><false/>")))
    {
        str = QStringLiteral("false");
    }
    return str.isNull() ? str : Unquoted(str);
}

SFSCommandOutput FSCommandOutput(const QString& strCommand, const QString& strArgument)
{
    if (strCommand.compare(QLatin1String(previewsupport::kTraceCommand), Qt::CaseInsensitive) == 0)
    {
        return {true, Unquoted(strArgument)};
    }
    return {false, FormatResString(IDS_PLAYER_TRACE_FSCOMMAND, {strCommand, strArgument})};
}
} // namespace flashtrace
