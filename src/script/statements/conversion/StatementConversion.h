#pragma once

#include <QString>

class CActionObj;
class CBrivoObj;

// Reads the text of one statement into the guided statement that stands for it and appends it to
// the owner's list (when there is an owner). Statements without a kind of their own (and forms
// the kinds cannot hold) become free statements with the text as typed, so printing the result
// gives the statement back. Null for a text with nothing in it.
CActionObj* ConvertStatementText(const QString& strText, CBrivoObj* pOwner);
