#pragma once

#include <QString>
#include <QStringList>

// Expression texts saved by older builds, brought to the current script language while a movie
// loads. Older builds accepted "&" as string concatenation, a nearTarget function, multi-line
// strings, a[1,2] indexing, ".(" and ".[" member access, bracketed operands used as paths, and
// keywords and property names in any letter case. Each changed word is collected, once, for the
// report the document shows after loading.

// The conversion for the oldest records: "&" becomes " add ", nearTarget becomes isNearTarget.
QString ConvertOldExpressionV1(const QString& strText);
// The conversion for records before the current language (strings, brackets, letter case).
QString ConvertOldExpressionV2(const QString& strText);
// Both, in that order: what a text from the oldest records goes through.
QString ConvertOldExpressionBoth(const QString& strText);
// A text of a record stored at version v: records before nOlderBelow get the first conversion,
// then records before nNewerBelow the second.
QString ConvertLoadedExpression(const QString& strText, unsigned v, unsigned nOlderBelow,
                                unsigned nNewerBelow);

// Adds the words that differ between the converted and the stored text to the changed-word list.
void RecordExpressionChange(const QString& strNew, const QString& strOld);
// While suppressed, conversions record nothing and scripts are not marked unsupported.
void SetConversionReportSuppressed(bool bSuppressed);
void MarkUnsupportedScript();

// What the document's after-load report reads; ClearExpressionChanges empties it afterwards.
const QStringList& GetChangedNewWords();
const QStringList& GetChangedOldWords();
bool IsUnsupportedScriptMarked();
void ClearExpressionChanges();
