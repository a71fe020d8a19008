#pragma once

#include <QString>

// What the movie playing in the Flash player stand-in sends to the Debug panel. The movie written for
// play collects its trace output in pieces ended by a separator, some of them traces of the executed
// script marked by a prefix; it may also hand trace text to an external-interface function or to a
// dedicated FSCommand. Other FSCommands are shown as plain lines.
namespace flashtrace
{
// The debug output made of one block of trace text: each used, non-empty piece followed by a line break
// (statement and event traces only while script tracing is on), at most 5000 pieces of at most the first
// 64000 characters, with the overflow note after a longer text. Empty when nothing is to be shown.
QString ProcessTraceText(const QString& strText, bool bScriptTraceOn);

// The trace text that an external-interface request carries, in the request's XML form: a call of the
// trace function with one string, number or boolean argument ("&quot;" becoming a double quote). A null
// string for any other request.
QString TraceTextOfFlashCall(const QString& strRequest);

// An FSCommand as the Debug panel takes it: the dedicated trace command's argument as trace text, any
// other command as its own line.
struct SFSCommandOutput
{
    bool bTraceText = false;
    QString strText;
};
SFSCommandOutput FSCommandOutput(const QString& strCommand, const QString& strArgument);
} // namespace flashtrace
