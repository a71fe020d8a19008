#pragma once

#include <QString>

class CScriptSource;

// Text helpers of the statement locator of the script panel, which divides an event body into the
// guided statements of the panel's statement tree.

// The position of the "do" that a while at nPosition ends (after the do's block or statement), or -1.
// A do at the very start of the text is not found.
int FindDoOfWhile(const CScriptSource& source, const QString& strText, int nPosition);

// Where the section of a case or default label that ends at nFrom ends: at its break, before the next
// label, or before the "}" that closes the switch; the end of the text ends it there.
int ExtendOverCaseSection(const QString& strText, const CScriptSource& source, int nFrom);
