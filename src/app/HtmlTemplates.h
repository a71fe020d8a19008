#pragma once

#include <QString>

class CBrivoObj;
class CDocObj;

// HTML template files (".bzhtml") and the "[[name]]" placeholders of the movie's HTML parameters.

// The text of a template file, whatever its encoding (by its byte-order mark: UTF-16LE, UTF-8, else
// Windows-1252; *pbEightBit set for all but UTF-16). An empty path is the templates folder's default
// file; a bare name is looked for in the program's own template folder; ".bzhtml" is added to a name
// without extension. Empty when the file cannot be read.
QString ReadHtmlTemplateFile(const QString& strPath, bool* pbEightBit = nullptr);
// Registers the parameters the template declares on the owner (the export settings being edited);
// false for an empty or unreadable template.
bool RegisterHtmlTemplateParameters(const QString& strPath, CBrivoObj* pOwner);
// Replaces every "[[name]]" placeholder that names one of the movie's HTML parameters by its value,
// escaped for HTML (booleans as "true" and "false"); other placeholders stay as they are.
QString FillHtmlParameters(const QString& strPage, const CDocObj* pDoc);
