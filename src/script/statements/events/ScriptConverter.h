#pragma once

#include <QString>

class CBrivoObj;
class CEventList;

// Reads an object's script text into its events: one entry per top-level handler, definition,
// comment, include and import, each with its header and body text and where they lie in the
// script. The pieces of text between entries stay with the entry after them, so the entries'
// texts joined in order give back the script. Answers the number of entries read, or -1 when the
// script has an error (GetLastScriptConverterError names it); the entries read before it stay.
int ConvertScriptToEvents(CBrivoObj* pOwner, CEventList* pList, const QString& strText, int nMode);
