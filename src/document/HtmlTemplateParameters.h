#pragma once

#include <QByteArray>
#include <QString>

class CBrivoObj;

// The parameters an HTML template declares, registered on the movie's export settings object (its
// parameter table and its parameter script object), so that they are HTML parameters of the movie
// with a value. In a template every "[[" opens a placeholder that runs to the next "]]": one that
// begins with '<' is a declaration block ("parameters" holding "parameter" elements), one that
// begins with '(' or '#' is left to the page's evaluation, any other names a String parameter.

// One parameter entry as the template declares it.
struct SHtmlTemplateParameter
{
    QString strName;
    QString strPrompt;
    int nType = 3;    // String
    int nControl = 1; // edit
    QString strControlParams;
    QString strAssocProperty;
    bool bExport = false;
};

// Names the page's evaluation fills itself ("bgcolor", "movie", ...): never template parameters.
bool IsReservedHtmlParameterName(const QString& strName);
// Adds the entry unless the owner has a parameter of that name (with case) or the name is reserved,
// and gives it a value when it has none: 0 for Int, Number and Color, "" for String, false for Boolean.
void AddTemplateParameter(CBrivoObj* pOwner, const SHtmlTemplateParameter& entry);
// The declaration's texts: an empty type is String, an empty control an edit, the export text is true
// for "true", "yes" (any case) or "1".
void DeclareTemplateParameter(CBrivoObj* pOwner, const QString& strName, const QString& strPrompt,
                              const QString& strType, const QString& strControl,
                              const QString& strControlParams, const QString& strAssocProperty,
                              const QString& strExport);
void ScanHtmlTemplateParameters(const QString& strText, CBrivoObj* pOwner);
// A template file's text by its byte-order mark: UTF-16 in either byte order, UTF-8; without one UTF-8 when
// it reads as such, else Windows-1252. *pbEightBit is set for all but UTF-16.
QString DecodeHtmlTemplate(const QByteArray& bytes, bool* pbEightBit);
