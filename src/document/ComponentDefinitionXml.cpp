#include "ComponentDefinitionXml.h"

#include <algorithm>

#include "XmlTextReader.h"
#include "authoring/components/ComponentXmlWords.h"
#include "foundation/Archive.h"
#include "foundation/TextUtil.h"

namespace
{
const QString kRootName = QStringLiteral("parameters");
const QString kParameterElement = QStringLiteral("CAuthorComponentParameters");
const QString kConstantElement = QStringLiteral("CAuthorComponentConstants");
const QString kWizardFileElement = QStringLiteral("WizardFiles");
const QString kHandleElement = QStringLiteral("CAuthorComponentHandles");

template <typename T>
void SetAt(std::vector<T>& a, size_t nIndex, const T& value)
{
    if (a.size() <= nIndex)
    {
        a.resize(nIndex + 1);
    }
    a[nIndex] = value;
}

// The row a stored name is at among the first nRows rows, or nRows (a new row at the end).
size_t RowFor(const std::vector<QString>& aNames, size_t nRows, const QString& strName)
{
    const size_t nSearch = std::min(nRows, aNames.size());
    for (size_t i = 0; i < nSearch; ++i)
    {
        if (aNames[i] == strName)
        {
            return i;
        }
    }
    return nRows;
}

// The number of rows of a table: its longest array, as the pages show every stored row.
template <typename... Arrays>
size_t RowCount(const Arrays&... a)
{
    return std::max({a.size()...});
}

size_t ParameterRows(const CComponentDefinition& d)
{
    return RowCount(d.m_aParameterNames, d.m_aParameterDisplayNames, d.m_aParameterPrompts,
                    d.m_aParameterTypes, d.m_aParameterControls, d.m_aParameterControlParams,
                    d.m_aParameterDisplayParams, d.m_aParameterAssocProperties, d.m_aParameterExported);
}

size_t ConstantRows(const CComponentDefinition& d)
{
    return RowCount(d.m_aConstantNames, d.m_aConstantTypes, d.m_aConstantValues, d.m_aConstantExported,
                    d.m_aConstantComments);
}

size_t WizardFileRows(const CComponentDefinition& d)
{
    return RowCount(d.m_aWizardFileNames, d.m_aWizardFileTypes, d.m_aWizardFileExported);
}

template <typename T>
T Cell(const std::vector<T>& a, size_t i, T missing = T())
{
    return CComponentDefinition::At(a, static_cast<int>(i), missing);
}
} // namespace

// ---- Parameters ----

void ExportParametersXml(const CComponentDefinition& d, CXMLTag& root)
{
    for (size_t i = 0, n = ParameterRows(d); i < n; ++i)
    {
        CXMLTag& e = root.AddElement(kParameterElement);
        e.SetAttribute(QStringLiteral("name"), Cell(d.m_aParameterNames, i));
        e.SetAttribute(QStringLiteral("displayname"), Cell(d.m_aParameterDisplayNames, i));
        e.SetAttribute(QStringLiteral("prompt"), Cell(d.m_aParameterPrompts, i));
        e.SetAttribute(QStringLiteral("type"), XmlPropertyTypeName(Cell(d.m_aParameterTypes, i, -1)));
        e.SetAttribute(QStringLiteral("control"), XmlControlTypeName(Cell(d.m_aParameterControls, i, -1)));
        e.SetAttribute(QStringLiteral("controlparams"), Cell(d.m_aParameterControlParams, i));
        e.SetAttribute(QStringLiteral("displayparams"), Cell(d.m_aParameterDisplayParams, i));
        e.SetAttribute(QStringLiteral("assocproperty"), Cell(d.m_aParameterAssocProperties, i));
        e.SetAttribute(QStringLiteral("export"), XmlBooleanName(Cell(d.m_aParameterExported, i, false)));
    }
}

void ImportParametersXml(const CXMLTag& root, CComponentDefinition& d)
{
    for (const CXMLTag* e : root.ChildrenNamed(kParameterElement))
    {
        const QString strName = e->GetAttributeOrChildText(QStringLiteral("name"));
        const size_t nRows = ParameterRows(d);
        const size_t i = RowFor(d.m_aParameterNames, nRows, strName);
        SetAt(d.m_aParameterNames, i, strName);
        SetAt(d.m_aParameterDisplayNames, i, e->GetAttributeOrChildText(QStringLiteral("displayname")));
        SetAt(d.m_aParameterPrompts, i, e->GetAttributeOrChildText(QStringLiteral("prompt")));
        SetAt(d.m_aParameterTypes, i,
              PropertyTypeFromXml(e->GetAttributeOrChildText(QStringLiteral("type"))));
        SetAt(d.m_aParameterControls, i,
              ControlTypeFromXml(e->GetAttributeOrChildText(QStringLiteral("control"))));
        SetAt(d.m_aParameterControlParams, i, e->GetAttributeOrChildText(QStringLiteral("controlparams")));
        SetAt(d.m_aParameterDisplayParams, i, e->GetAttributeOrChildText(QStringLiteral("displayparams")));
        SetAt(d.m_aParameterAssocProperties, i, e->GetAttributeOrChildText(QStringLiteral("assocproperty")));
        SetAt(d.m_aParameterExported, i,
              XmlBooleanValue(e->GetAttributeOrChildText(QStringLiteral("export"))));
        if (d.m_aParameterRowStates.size() < d.m_aParameterNames.size())
        {
            d.m_aParameterRowStates.resize(d.m_aParameterNames.size(), true);
        }
    }
}

// ---- Constants ----

void ExportConstantsXml(const CComponentDefinition& d, CXMLTag& root)
{
    for (size_t i = 0, n = ConstantRows(d); i < n; ++i)
    {
        CXMLTag& e = root.AddElement(kConstantElement);
        e.SetAttribute(QStringLiteral("name"), Cell(d.m_aConstantNames, i));
        e.SetAttribute(QStringLiteral("type"), XmlPropertyTypeName(Cell(d.m_aConstantTypes, i, -1)));
        e.SetAttribute(QStringLiteral("value"), Cell(d.m_aConstantValues, i));
        e.SetAttribute(QStringLiteral("export"), XmlBooleanName(Cell(d.m_aConstantExported, i, false)));
        e.SetAttribute(QStringLiteral("Comment"), Cell(d.m_aConstantComments, i));
    }
}

void ImportConstantsXml(const CXMLTag& root, CComponentDefinition& d)
{
    for (const CXMLTag* e : root.ChildrenNamed(kConstantElement))
    {
        const QString strName = e->GetAttributeOrChildText(QStringLiteral("name"));
        const size_t i = RowFor(d.m_aConstantNames, ConstantRows(d), strName);
        SetAt(d.m_aConstantNames, i, strName);
        SetAt(d.m_aConstantTypes, i, PropertyTypeFromXml(e->GetAttributeOrChildText(QStringLiteral("type"))));
        SetAt(d.m_aConstantValues, i, e->GetAttributeOrChildText(QStringLiteral("value")));
        SetAt(d.m_aConstantExported, i,
              XmlBooleanValue(e->GetAttributeOrChildText(QStringLiteral("export"))));
        SetAt(d.m_aConstantComments, i, e->GetAttributeOrChildText(QStringLiteral("Comment")));
    }
}

// ---- Wizard files ----

void ExportWizardFilesXml(const CComponentDefinition& d, CXMLTag& root)
{
    for (size_t i = 0, n = WizardFileRows(d); i < n; ++i)
    {
        CXMLTag& e = root.AddElement(kWizardFileElement);
        e.SetAttribute(QStringLiteral("WizardFileName"), Cell(d.m_aWizardFileNames, i));
        e.SetAttribute(QStringLiteral("WizardFileType"),
                       XmlWizardFileTypeName(Cell(d.m_aWizardFileTypes, i, -1)));
        e.SetAttribute(QStringLiteral("WizardFileExport"),
                       XmlBooleanName(Cell(d.m_aWizardFileExported, i, false)));
    }
}

void ImportWizardFilesXml(const CXMLTag& root, CComponentDefinition& d)
{
    for (const CXMLTag* e : root.ChildrenNamed(kWizardFileElement))
    {
        const QString strName = e->GetAttributeOrChildText(QStringLiteral("WizardFileName"));
        const size_t i = RowFor(d.m_aWizardFileNames, WizardFileRows(d), strName);
        SetAt(d.m_aWizardFileNames, i, strName);
        SetAt(d.m_aWizardFileTypes, i,
              WizardFileTypeFromXml(e->GetAttributeOrChildText(QStringLiteral("WizardFileType"))));
        // The export flag is read from the attribute only.
        SetAt(d.m_aWizardFileExported, i,
              XmlBooleanValue(e->GetAttribute(QStringLiteral("WizardFileExport"))));
    }
}

// ---- Handles ----

void ExportHandlesXml(const std::vector<SComponentHandleRow>& aHandles, CXMLTag& root)
{
    for (const SComponentHandleRow& h : aHandles)
    {
        CXMLTag& e = root.AddElement(kHandleElement);
        e.SetAttribute(QStringLiteral("name"), h.strName);
        e.SetAttribute(QStringLiteral("type"), XmlHandleKindName(h.nCode));
        e.SetAttribute(QStringLiteral("limit"), XmlHandlePositionName(h.nCode));
        e.SetAttribute(QStringLiteral("counter"), XmlCounterFlagName(h.bCounter));
    }
}

void ImportHandlesXml(const CXMLTag& root, std::vector<SComponentHandleRow>& aHandles)
{
    for (const auto& pChild : root.GetChildren())
    {
        const CXMLTag* e = pChild.get();
        if (e->GetName() != kHandleElement && e->GetName() != u"handle")
        {
            continue;
        }
        SComponentHandleRow row;
        row.strName = e->GetAttributeOrChildText(QStringLiteral("name"));
        row.nCode = HandleCodeFromXml(e->GetAttributeOrChildText(QStringLiteral("type")),
                                      e->GetAttributeOrChildText(QStringLiteral("limit")));
        row.bCounter = CounterFlagFromXml(e->GetAttributeOrChildText(QStringLiteral("counter")));
        auto it = std::find_if(aHandles.begin(), aHandles.end(),
                               [&](const SComponentHandleRow& h) { return h.strName == row.strName; });
        if (it != aHandles.end())
        {
            *it = row;
        }
        else
        {
            aHandles.push_back(row);
        }
    }
}

// ---- Event scripts ----

QString ComponentScriptElementName(eComponentEvent nEvent)
{
    static const char* const kNames[kComponentEventCount] = {
        "CAuthorComponentUpdate",       "CAuthorComponentApplyBefore",  "CAuthorComponentApplyAfter",
        "CAuthorComponentAfterOpen",    "CAuthorComponentBeforeSave",   "CAuthorComponentBeforeClose",
        "CAuthorComponentBeforeExport", "CAuthorComponentBeforeUpload", "CAuthorComponentButton1",
        "CAuthorComponentButton2",      "CAuthorComponentButton3",      "CAuthorComponentButton4",
        "CAuthorComponentButton5",      "CAuthorComponentWhenIdle"};
    return (nEvent >= 0 && nEvent < kComponentEventCount) ? QString::fromLatin1(kNames[nEvent]) : QString();
}

void ExportEventScriptXml(const CComponentDefinition& d, eComponentEvent nEvent, CXMLTag& root)
{
    CXMLTag& e = root.AddElement(ComponentScriptElementName(nEvent));
    e.SetAttribute(QStringLiteral("ScriptText"), ScriptTextToHex(d.m_aEventScripts[nEvent]));
}

void ImportEventScriptXml(const CXMLTag& root, eComponentEvent nEvent, CComponentDefinition& d)
{
    QString strScript;
    for (const CXMLTag* e : root.ChildrenNamed(ComponentScriptElementName(nEvent)))
    {
        strScript += HexToScriptText(e->GetAttribute(QStringLiteral("ScriptText")));
    }
    d.m_aEventScripts[nEvent] = strScript;
}

// ---- Whole documents ----

QString ExportComponentDefinitionText(const CComponentDefinition& d,
                                      const std::vector<SComponentHandleRow>* pHandles)
{
    CXMLTag root(kRootName);
    ExportParametersXml(d, root);
    ExportConstantsXml(d, root);
    ExportWizardFilesXml(d, root);
    if (pHandles)
    {
        ExportHandlesXml(*pHandles, root);
    }
    for (int n = 0; n < kComponentEventCount; ++n)
    {
        ExportEventScriptXml(d, static_cast<eComponentEvent>(n), root);
    }
    return root.ToText();
}

bool ImportComponentDefinitionText(const QString& strText, CComponentDefinition& d,
                                   std::vector<SComponentHandleRow>* pHandles)
{
    const std::unique_ptr<CXMLTag> pRoot = ParseXmlText(strText, kRootName);
    if (!pRoot)
    {
        return false;
    }
    ImportParametersXml(*pRoot, d);
    ImportConstantsXml(*pRoot, d);
    ImportWizardFilesXml(*pRoot, d);
    if (pHandles)
    {
        ImportHandlesXml(*pRoot, *pHandles);
    }
    for (int n = 0; n < kComponentEventCount; ++n)
    {
        ImportEventScriptXml(*pRoot, static_cast<eComponentEvent>(n), d);
    }
    return true;
}

QByteArray EncodeDefinitionDocument(const QString& strText)
{
    return QByteArray("\xEF\xBB\xBF", 3) + strText.toUtf8();
}

QString DecodeDefinitionDocument(const QByteArray& bytes)
{
    // UTF-16 in either byte order or UTF-8 after a mark; without one, Windows-1252.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF"))
    {
        return DecodeByteOrderMarked(bytes);
    }
    return DecodeWindows1252(bytes.constData(), static_cast<size_t>(bytes.size()));
}
