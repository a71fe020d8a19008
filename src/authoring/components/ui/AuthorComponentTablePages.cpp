#include <algorithm>
#include <map>

#include <QTableWidget>

#include "authoring/components/ComponentXmlWords.h"
#include "authoring/components/XMLTag.h"
#include "authoring/components/ui/AuthorComponentPages.h"
#include "authoring/components/ui/AuthorPageShared.h"
#include "authoring/components/ui/StringIds.h"
#include "model/BrivoObj.h"
#include "model/symbol/SymbolObj.h"

// The constants, wizard files and handles pages of a component.

using namespace authorpage;

// ---- CAuthorComponentConstants ----

CAuthorComponentConstants::CAuthorComponentConstants(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentConstants"));
    SetObject(pObject);
}

QString CAuthorComponentConstants::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_CONSTANTS);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentConstants::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 50},
            {IDS_AUTHOR_COL_TYPE, 90},
            {IDS_AUTHOR_COL_VALUE, 200},
            {IDS_AUTHOR_COL_EXPORT, 20},
            {IDS_AUTHOR_COL_COMMENT, 100}};
}

bool CAuthorComponentConstants::IsEditCell(int nRow, int nColumn) const
{
    return nColumn == kConName ||
           ((nColumn == kConValue || nColumn == kConComment) && !CellText(nRow, 0).isEmpty());
}

QStringList CAuthorComponentConstants::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, kConName).isEmpty())
    {
        return {};
    }
    if (nColumn == kConType)
    {
        return TypeTexts({ptString, ptNumber, ptInt, ptBoolean, ptColor, ptFileList, ptFile, ptFolder});
    }
    if (nColumn == kConExport)
    {
        return {YesNoText(false), YesNoText(true)};
    }
    return {};
}

void CAuthorComponentConstants::LoadTable(const CComponentDefinition& from)
{
    const int n = static_cast<int>(from.m_aConstantNames.size());
    for (int i = 0; i < n; ++i)
    {
        m_data.m_aConstantNames.push_back(from.m_aConstantNames[size_t(i)]);
        m_data.m_aConstantTypes.push_back(CComponentDefinition::At(from.m_aConstantTypes, i, -1));
        m_data.m_aConstantValues.push_back(CComponentDefinition::At(from.m_aConstantValues, i, QString()));
        m_data.m_aConstantExported.push_back(CComponentDefinition::At(from.m_aConstantExported, i, false));
        m_data.m_aConstantComments.push_back(
            CComponentDefinition::At(from.m_aConstantComments, i, QString()));
    }
}

void CAuthorComponentConstants::StoreTable(CComponentDefinition& to) const
{
    to.ClearConstants();
    for (size_t i = 0; i < m_data.m_aConstantNames.size(); ++i)
    {
        if (m_data.m_aConstantNames[i].isEmpty() || m_data.m_aConstantTypes[i] < 0)
        {
            continue;
        }
        to.m_aConstantNames.push_back(m_data.m_aConstantNames[i]);
        to.m_aConstantTypes.push_back(m_data.m_aConstantTypes[i]);
        to.m_aConstantValues.push_back(m_data.m_aConstantValues[i]);
        to.m_aConstantExported.push_back(m_data.m_aConstantExported[i]);
        to.m_aConstantComments.push_back(m_data.m_aConstantComments[i]);
    }
}

bool CAuthorComponentConstants::SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const
{
    const int n = int(std::max(a.m_aConstantNames.size(), b.m_aConstantNames.size()));
    return a.m_aConstantNames.size() == b.m_aConstantNames.size() &&
           SameColumn(a.m_aConstantNames, b.m_aConstantNames, n, QString()) &&
           SameColumn(a.m_aConstantTypes, b.m_aConstantTypes, n, -1) &&
           SameColumn(a.m_aConstantValues, b.m_aConstantValues, n, QString()) &&
           SameColumn(a.m_aConstantExported, b.m_aConstantExported, n, false) &&
           SameColumn(a.m_aConstantComments, b.m_aConstantComments, n, QString());
}

QStringList CAuthorComponentConstants::RowTexts(int i) const
{
    const CComponentDefinition& d = m_data;
    return {CComponentDefinition::At(d.m_aConstantNames, i, QString()),
            PropertyTypeDisplayText(CComponentDefinition::At(d.m_aConstantTypes, i, -1)),
            CComponentDefinition::At(d.m_aConstantValues, i, QString()),
            YesNoText(CComponentDefinition::At(d.m_aConstantExported, i, false)),
            CComponentDefinition::At(d.m_aConstantComments, i, QString())};
}

void CAuthorComponentConstants::AppendRow(const QStringList& a)
{
    const QString strType = a.value(kConType);
    m_data.m_aConstantNames.push_back(a.value(kConName));
    m_data.m_aConstantTypes.push_back(strType.isEmpty() ? ptString : PropertyTypeFromDisplayText(strType));
    m_data.m_aConstantValues.push_back(a.value(kConValue));
    m_data.m_aConstantExported.push_back(YesNoFromText(a.value(kConExport)));
    m_data.m_aConstantComments.push_back(a.value(kConComment));
}

void CAuthorComponentConstants::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    ExportConstantsXml(m_data, root);
}

void CAuthorComponentConstants::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportConstantsXml(root, m_data);
    FillListFromData();
}

// ---- CAuthorComponentWizardFiles ----

CAuthorComponentWizardFiles::CAuthorComponentWizardFiles(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentWizardFiles"));
    SetObject(pObject);
}

QString CAuthorComponentWizardFiles::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_FILES);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentWizardFiles::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 200}, {IDS_AUTHOR_COL_TYPE, 90}, {IDS_AUTHOR_COL_EXPORT, 20}};
}

bool CAuthorComponentWizardFiles::IsEditCell(int, int nColumn) const
{
    return nColumn == 0;
}

QStringList CAuthorComponentWizardFiles::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, 0).isEmpty())
    {
        return {};
    }
    if (nColumn == 1)
    {
        QStringList a;
        for (int n = 1; n <= 8; ++n)
        {
            a << WizardFileTypeDisplayText(n);
        }
        return a;
    }
    if (nColumn == 2)
    {
        return {YesNoText(false), YesNoText(true)};
    }
    return {};
}

void CAuthorComponentWizardFiles::LoadTable(const CComponentDefinition& from)
{
    for (size_t i = 0; i < from.m_aWizardFileNames.size(); ++i)
    {
        m_data.m_aWizardFileNames.push_back(from.m_aWizardFileNames[i]);
        m_data.m_aWizardFileTypes.push_back(CComponentDefinition::At(from.m_aWizardFileTypes, int(i), -1));
        m_data.m_aWizardFileExported.push_back(
            CComponentDefinition::At(from.m_aWizardFileExported, int(i), false));
    }
}

void CAuthorComponentWizardFiles::StoreTable(CComponentDefinition& to) const
{
    to.ClearWizardFiles();
    for (size_t i = 0; i < m_data.m_aWizardFileNames.size(); ++i)
    {
        if (m_data.m_aWizardFileNames[i].isEmpty() || m_data.m_aWizardFileTypes[i] < 0)
        {
            continue;
        }
        to.m_aWizardFileNames.push_back(m_data.m_aWizardFileNames[i]);
        to.m_aWizardFileTypes.push_back(m_data.m_aWizardFileTypes[i]);
        to.m_aWizardFileExported.push_back(m_data.m_aWizardFileExported[i]);
    }
}

bool CAuthorComponentWizardFiles::SameTable(const CComponentDefinition& a,
                                            const CComponentDefinition& b) const
{
    const int n = int(std::max(a.m_aWizardFileNames.size(), b.m_aWizardFileNames.size()));
    return a.m_aWizardFileNames.size() == b.m_aWizardFileNames.size() &&
           SameColumn(a.m_aWizardFileNames, b.m_aWizardFileNames, n, QString()) &&
           SameColumn(a.m_aWizardFileTypes, b.m_aWizardFileTypes, n, -1) &&
           SameColumn(a.m_aWizardFileExported, b.m_aWizardFileExported, n, false);
}

QStringList CAuthorComponentWizardFiles::RowTexts(int i) const
{
    return {CComponentDefinition::At(m_data.m_aWizardFileNames, i, QString()),
            WizardFileTypeDisplayText(CComponentDefinition::At(m_data.m_aWizardFileTypes, i, -1)),
            YesNoText(CComponentDefinition::At(m_data.m_aWizardFileExported, i, false))};
}

void CAuthorComponentWizardFiles::AppendRow(const QStringList& a)
{
    // A file without a kind is an image file.
    const QString strType = a.value(1);
    m_data.m_aWizardFileNames.push_back(a.value(0));
    m_data.m_aWizardFileTypes.push_back(strType.isEmpty() ? 2 : WizardFileTypeFromDisplayText(strType));
    m_data.m_aWizardFileExported.push_back(YesNoFromText(a.value(2)));
}

void CAuthorComponentWizardFiles::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    ExportWizardFilesXml(m_data, root);
}

void CAuthorComponentWizardFiles::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportWizardFilesXml(root, m_data);
    FillListFromData();
}

// ---- CAuthorComponentHandles ----

namespace
{
constexpr int kHandleKinds[] = {112, 16, 48, 32, 64, 80, 96};

QString HandleKindText(int nCode)
{
    int nKind = (-nCode) & 0xF0;
    if (nKind < 16 || nKind > 112)
    {
        nKind = 112;
    }
    return Text(kHandleKindBase + unsigned(nKind));
}

QString HandlePositionText(int nCode)
{
    int nPosition = (-nCode) & 0x0F;
    if (nPosition > 8)
    {
        nPosition = 4;
    }
    const int nKind = (-nCode) & 0xF0;
    if (nPosition == 4 && (nKind == 112 || nKind == 96 || nKind < 16 || nKind > 112))
    {
        return Text(kHandleCentre);
    }
    return Text(kHandlePositionBase + unsigned(nPosition));
}

int HandleCodeFromTexts(const QString& strKind, const QString& strPosition)
{
    int nKind = 112;
    for (int n : kHandleKinds)
    {
        if (strKind.compare(Text(kHandleKindBase + unsigned(n)), Qt::CaseInsensitive) == 0)
        {
            nKind = n;
        }
    }
    int nPosition = 4;
    for (int n = 0; n <= 8; ++n)
    {
        if (strPosition.compare(Text(kHandlePositionBase + unsigned(n)), Qt::CaseInsensitive) == 0)
        {
            nPosition = n;
        }
    }
    return -(nKind + nPosition);
}
} // namespace

CAuthorComponentHandles::CAuthorComponentHandles(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentHandles"));
    SetObject(pObject);
}

QString CAuthorComponentHandles::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_HANDLES);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentHandles::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 50},
            {IDS_AUTHOR_COL_TYPE, 90},
            {IDS_AUTHOR_COL_BOUNDARY, 90},
            {IDS_AUTHOR_COL_COUNTER, 60}};
}

bool CAuthorComponentHandles::IsEditCell(int, int nColumn) const
{
    return nColumn == 0;
}

QStringList CAuthorComponentHandles::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, nColumn).isEmpty())
    {
        return {};
    }
    if (nColumn == 1)
    {
        QStringList a;
        for (int n : kHandleKinds)
        {
            a << Text(kHandleKindBase + unsigned(n));
        }
        return a;
    }
    if (nColumn == 2)
    {
        const int nCode = HandleCodeFromTexts(CellText(nRow, 1), QString());
        QStringList a;
        for (int n = 0; n <= 8; ++n)
        {
            a << HandlePositionText(nCode / 16 * 16 - n);
        }
        return a;
    }
    if (nColumn == 3)
    {
        return Texts({kCounterDisable, kCounterEnable});
    }
    return {};
}

void CAuthorComponentHandles::SetObject(CBrivoObj* pObject)
{
    if (auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject))
    {
        m_aHandles.clear();
        for (int i = 0; i < pSymbol->GetHandleCount(); ++i)
        {
            m_aHandles.push_back(
                {pSymbol->GetHandleName(i), pSymbol->GetHandleCode(i), pSymbol->GetHandleCounter(i) >= 0});
        }
    }
    CAuthorComponentBase::SetObject(pObject);
}

void CAuthorComponentHandles::ApplyToObject(CBrivoObj* pObject)
{
    auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject);
    if (!pSymbol)
    {
        return;
    }
    ReadListIntoData();
    // The table is rebuilt from the rows. A handle that keeps its name keeps its point and, while its
    // counter stays on, its count; a renamed handle starts again at (0, 0).
    struct SKept
    {
        CDoublePoint pt;
        int nCounter;
    };
    std::map<QString, SKept> kept;
    for (const SComponentHandleRow& row : m_aHandles)
    {
        const int i = row.strName.isEmpty() ? -1 : pSymbol->FindHandle(row.strName);
        if (i >= 0)
        {
            kept[row.strName] = {pSymbol->GetHandlePoint(i, false), pSymbol->GetHandleCounter(i)};
        }
    }
    pSymbol->ClearHandles();
    for (const SComponentHandleRow& row : m_aHandles)
    {
        if (row.strName.isEmpty())
        {
            continue;
        }
        const auto it = kept.find(row.strName);
        const bool bKept = it != kept.end();
        int nCounter = kNoCounter;
        if (row.bCounter)
        {
            nCounter = bKept && it->second.nCounter >= 0 ? it->second.nCounter : 0;
        }
        pSymbol->AddHandle(row.strName, bKept ? it->second.pt : CDoublePoint(0, 0), row.nCode, nCounter);
    }
}

void CAuthorComponentHandles::OnCellCommitted(int nRow, int nColumn)
{
    if (nColumn != 0)
    {
        return;
    }
    QTableWidget* pList = GetListCtrl();
    auto setRow = [pList](int nAt, const QStringList& aTexts)
    {
        for (int c = 0; c < pList->columnCount(); ++c)
        {
            if (QTableWidgetItem* p = pList->item(nAt, c))
            {
                p->setText(aTexts.value(c));
            }
        }
    };
    if (!CellText(nRow, 0).isEmpty())
    {
        // A row that just got its first name shows the new handle's kind, position and counter.
        if (CellText(nRow, 1).isEmpty())
        {
            setRow(nRow, {CellText(nRow, 0), HandleKindText(kNewHandleCode),
                          HandlePositionText(kNewHandleCode), Text(kCounterDisable)});
        }
        return;
    }
    // An emptied name leaves the handle as it was: the row takes back the entry it showed.
    int nNamed = 0;
    int nBefore = 0;
    for (int r = 0; r < pList->rowCount(); ++r)
    {
        if (!CellText(r, 0).isEmpty())
        {
            ++nNamed;
            nBefore += r < nRow ? 1 : 0;
        }
    }
    if (size_t(nNamed) < m_aHandles.size())
    {
        const SComponentHandleRow& row = m_aHandles[size_t(nBefore)];
        setRow(nRow, {row.strName, HandleKindText(row.nCode), HandlePositionText(row.nCode),
                      Text(row.bCounter ? kCounterEnable : kCounterDisable)});
    }
}

bool CAuthorComponentHandles::IsModified(CBrivoObj* pObject)
{
    auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject);
    if (!pSymbol)
    {
        return false;
    }
    ReadListIntoData();
    int i = 0;
    for (const SComponentHandleRow& row : m_aHandles)
    {
        if (row.strName.isEmpty())
        {
            continue;
        }
        if (i >= pSymbol->GetHandleCount() || row.strName != pSymbol->GetHandleName(i) ||
            row.nCode != pSymbol->GetHandleCode(i) || row.bCounter != (pSymbol->GetHandleCounter(i) >= 0))
        {
            return true;
        }
        ++i;
    }
    return i != pSymbol->GetHandleCount();
}

QStringList CAuthorComponentHandles::RowTexts(int nRow) const
{
    const SComponentHandleRow& row = m_aHandles[size_t(nRow)];
    if (row.strName.isEmpty())
    {
        return {QString()};
    }
    return {row.strName, HandleKindText(row.nCode), HandlePositionText(row.nCode),
            Text(row.bCounter ? kCounterEnable : kCounterDisable)};
}

void CAuthorComponentHandles::AppendRow(const QStringList& a)
{
    m_aHandles.push_back({a.value(0),
                          a.value(1).isEmpty() ? kNewHandleCode : HandleCodeFromTexts(a.value(1), a.value(2)),
                          a.value(3).compare(Text(kCounterEnable), Qt::CaseInsensitive) == 0});
}

void CAuthorComponentHandles::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    ExportHandlesXml(m_aHandles, root);
}

void CAuthorComponentHandles::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportHandlesXml(root, m_aHandles);
    FillListFromData();
}
