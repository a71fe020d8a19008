#pragma once

// Effects and events on the clipboard: the "Brivo.Effect" and "Brivo.Event" records of the current
// symbol's selected effects or events, their paste, and the insertion of script text into a symbol's
// script at its caret. Also the point a stage context menu was opened at, where Paste Here puts the
// pasted objects.

#include <vector>

#include <QByteArray>
#include <QString>

#include "foundation/DoublePoint.h"

class CBrivoObj;
class CDocObj;
class CSymbolObj;

// The list of the current symbol that the copy commands take from: its objects, or its effects or
// events while the panel that lists them has the keyboard focus.
enum class EClipboardList
{
    Objects,
    Effects,
    Events
};
void SetClipboardListFocus(EClipboardList list);
EClipboardList GetClipboardListFocus();

// IDS_CLIPBOARD_EFFECT or IDS_CLIPBOARD_EVENT when the focused list of the current symbol has a
// selection to copy (events of a symbol whose script is concealed are copied as the object); else 0.
unsigned ScriptListSelectionContext(CDocObj& doc);
// The records of the current symbol's selected effects or events; empty when there is nothing.
QByteArray WriteEffectRecord(CDocObj& doc);
QByteArray WriteEventRecord(CDocObj& doc);
// The script text of the current symbol's selected events, each ending in "\r\n".
QString SelectedEventsText(CDocObj& doc);
// The script summaries of the objects, in order: each symbol's script text without its trailing line
// breaks, followed by one "\r\n"; objects without a script add nothing.
QString ScriptSummaries(const std::vector<CBrivoObj*>& aObjects);

// Pastes the effects onto every selected object of the open timeline's deepest selected symbol,
// moved in time to start at the current frame. True when anything was pasted.
bool PasteEffectRecord(CDocObj& doc, const QByteArray& record, bool bAnnounce);
// Pastes the events (with the library items their scripts use) into the current symbol's script.
// Mode bit 16 renumbers the frame events to start at the current frame.
bool PasteEventRecord(CDocObj& doc, const QByteArray& record, int nMode, bool bAnnounce);
// The "onFrame (n)" numbers of the text moved so that the first one becomes nCurrentFrame + 1.
QString RenumberFrameEvents(const QString& strText, int nCurrentFrame);

// Inserts script text into the symbol's script after the event the caret is in (at the end when the
// caret lies past the last one) and selects the events the text became.
void InsertScriptText(const QString& strText, CSymbolObj* pSymbol);

// Where a stage context menu was opened (pixels of the stage); Paste Here takes it once.
void RememberPastePoint(const CDoublePoint& ptPixels);
bool TakePastePoint(CDoublePoint& ptPixels);
