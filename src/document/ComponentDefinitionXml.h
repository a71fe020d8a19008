#pragma once

#include <vector>

#include <QString>

#include "authoring/components/XMLTag.h"
#include "model/ComponentDefinition.h"

// A handle of a movie clip component as its definition document carries it: the name, the handle
// code (kind and position) and whether it has a counter.
struct SComponentHandleRow
{
    QString strName;
    int nCode = -116;
    bool bCounter = false;
    bool operator==(const SComponentHandleRow&) const = default;
};

// The XML form of a component or wizard definition: each authoring page appends its own elements
// under the root "parameters" and reads them back. Importing merges: a row named like a stored row
// replaces it, other rows are appended, stored rows the document does not name stay. An event
// script is replaced by the document's (empty when the document has none).
void ExportParametersXml(const CComponentDefinition& definition, CXMLTag& root);
void ImportParametersXml(const CXMLTag& root, CComponentDefinition& definition);
void ExportConstantsXml(const CComponentDefinition& definition, CXMLTag& root);
void ImportConstantsXml(const CXMLTag& root, CComponentDefinition& definition);
void ExportWizardFilesXml(const CComponentDefinition& definition, CXMLTag& root);
void ImportWizardFilesXml(const CXMLTag& root, CComponentDefinition& definition);
void ExportHandlesXml(const std::vector<SComponentHandleRow>& aHandles, CXMLTag& root);
void ImportHandlesXml(const CXMLTag& root, std::vector<SComponentHandleRow>& aHandles);
// The element of an event script is named after its authoring page ("CAuthorComponentApplyAfter").
QString ComponentScriptElementName(eComponentEvent nEvent);
void ExportEventScriptXml(const CComponentDefinition& definition, eComponentEvent nEvent, CXMLTag& root);
void ImportEventScriptXml(const CXMLTag& root, eComponentEvent nEvent, CComponentDefinition& definition);

// The whole definition as a document, in page order (parameters, constants, wizard files, handles
// when given, the fourteen event scripts); every line ends with a line feed.
QString ExportComponentDefinitionText(const CComponentDefinition& definition,
                                      const std::vector<SComponentHandleRow>* pHandles = nullptr);
// Reads a document into the definition (and the handles when given). A text that does not parse
// changes nothing and answers false.
bool ImportComponentDefinitionText(const QString& strText, CComponentDefinition& definition,
                                   std::vector<SComponentHandleRow>* pHandles = nullptr);

// Definition documents on disk: written as UTF-8 after a byte-order mark; read as UTF-16 (either order) or
// UTF-8 by their byte-order mark, else as ANSI (Windows-1252).
QByteArray EncodeDefinitionDocument(const QString& strText);
QString DecodeDefinitionDocument(const QByteArray& bytes);
