#include <algorithm>
#include <limits>
#include <utility>

#include <QTableWidget>

#include "authoring/components/ComponentXmlWords.h"
#include "authoring/components/XMLTag.h"
#include "authoring/components/ui/AuthorComponentPages.h"
#include "authoring/components/ui/AuthorPageShared.h"
#include "authoring/components/ui/StringIds.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "model/BrivoObj.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

// The component's parameters page: its grid rules and how parameter values follow a changed type.

using namespace authorpage;

// ---- CAuthorComponentParameters ----

CAuthorComponentParameters::CAuthorComponentParameters(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentParameters"));
    SetObject(pObject);
}

QString CAuthorComponentParameters::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_PARAMETERS);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentParameters::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 50},
            {IDS_AUTHOR_COL_DISPLAY_NAME, 50},
            {IDS_AUTHOR_COL_PROMPT, 150},
            {IDS_AUTHOR_COL_TYPE, 90},
            {IDS_AUTHOR_COL_CONTROL, 90},
            {IDS_AUTHOR_COL_CONTROL_PARAMS, 180},
            {IDS_AUTHOR_COL_DISPLAY_PARAMS, 180},
            {IDS_AUTHOR_COL_ASSOC_PROPERTY, 270},
            {IDS_AUTHOR_COL_EXPORT, 20}};
}

bool CAuthorComponentParameters::IsCellDisabled(int nRow, int nColumn) const
{
    const int nType = PropertyTypeFromDisplayText(CellText(nRow, kParType));
    const int nControl = ControlTypeFromDisplayText(CellText(nRow, kParControl));
    const bool bListOrCombo = nControl == 2 || nControl == 3;
    switch (nColumn)
    {
    case kParControlParams:
        if (nType < 0)
        {
            return true;
        }
        if (nType == ptGroup || nType == ptString || nType == ptColor || nType == ptFolder)
        {
            return !(bListOrCombo || nControl == 4 || nControl == 12);
        }
        return false;
    case kParDisplayParams:
        if (nType < 0 || nType == ptBoolean)
        {
            return true;
        }
        return nType != ptFileList && nType != ptFile && !bListOrCombo;
    case kParAssoc:
        return nType < 0 || nType == ptGroup || nType == ptDocumentation;
    default:
        return false;
    }
}

bool CAuthorComponentParameters::IsEditCell(int nRow, int nColumn) const
{
    if (nColumn == kParName)
    {
        return true;
    }
    if (IsCellDisabled(nRow, nColumn) || nColumn == kParType || nColumn == kParControl ||
        nColumn == kParExport)
    {
        return false;
    }
    if (nColumn == kParDisplayParams)
    {
        const int nType = PropertyTypeFromDisplayText(CellText(nRow, kParType));
        return ControlTypeFromDisplayText(CellText(nRow, kParControl)) == 2 || nType == ptFile ||
               nType == ptFileList || nType == ptObjectProperties;
    }
    return true;
}

QStringList CAuthorComponentParameters::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, kParName).isEmpty() || IsCellDisabled(nRow, nColumn))
    {
        return {};
    }
    if (nColumn == kParType)
    {
        return TypeTexts({ptString, ptNumber, ptInt, ptBoolean, ptColor, ptGroup, ptDocumentation, ptFileList,
                          ptFile, ptFolder, ptObjectProperties});
    }
    if (nColumn == kParExport)
    {
        return {YesNoText(false), YesNoText(true)};
    }
    if (nColumn != kParControl)
    {
        return {};
    }
    switch (PropertyTypeFromDisplayText(CellText(nRow, kParType)))
    {
    case ptFileList:
    case ptFile:
        return ControlTexts({16, 14, 15, 17, 18, 19, 13});
    case ptFolder:
        return ControlTexts({23});
    case ptColor:
        return ControlTexts({5, 6});
    case ptBoolean:
        return ControlTexts({2, 20, 21});
    case ptString:
        return ControlTexts({1, 8, 22, 2, 3});
    case ptInt:
        return ControlTexts({1, 4, 2, 3});
    case ptNumber:
        return ControlTexts({1, 2, 3});
    case ptGroup:
        return ControlTexts({0});
    case ptDocumentation:
        return ControlTexts({9, 10, 11});
    case ptObjectProperties:
        return ControlTexts({12});
    default:
        return {};
    }
}

void CAuthorComponentParameters::OnCellCommitted(int nRow, int nColumn)
{
    if (nColumn == kParControlParams || nColumn == kParDisplayParams)
    {
        const int nType = PropertyTypeFromDisplayText(CellText(nRow, kParType));
        const QStringList aDisplay = SplitList(CellText(nRow, kParDisplayParams));
        if (nType != ptFile && nType != ptFileList && !aDisplay.isEmpty() &&
            aDisplay.size() != SplitList(CellText(nRow, kParControlParams)).size())
        {
            DoNotDisplayAgainDlg dlg(kParamsMismatchKey, Text(IDS_AUTHOR_PARAMS_MISMATCH), this);
            dlg.DoModal();
        }
        return;
    }
    if (nColumn != kParType)
    {
        return;
    }
    // The author has just chosen a type: the control follows it.
    QString strType = CellText(nRow, kParType);
    const int nType = strType.isEmpty() ? ptString : PropertyTypeFromDisplayText(strType);
    const QString strControl = CellText(nRow, kParControl);
    int nControl = strControl.isEmpty() ? 1 : ControlTypeFromDisplayText(strControl);
    const auto among = [&nControl](std::initializer_list<int> a)
    { return std::find(a.begin(), a.end(), nControl) != a.end(); };
    if (nType != ptColor && among({5, 6}))
    {
        nControl = 1;
    }
    const std::pair<bool, int> kRules[] = {
        {nType == ptBoolean && !among({2, 3}), 2},
        {nType == ptColor && !among({5, 6}), 5},
        {nType == ptString && !among({1, 8, 2, 3}), 1},
        {nType == ptInt && !among({1, 4, 2, 3}), 1},
        {nType == ptNumber && !among({1, 2, 3}), 1},
        {nType == ptDocumentation && !among({9, 10, 11}), 10},
        {nType == ptGroup && !among({0}), 0},
        {nType == ptObjectProperties && !among({12}), 12},
        {(nType == ptFileList || nType == ptFile) && !among({13, 14, 15, 16, 17, 18, 19}), 13},
        {nType == ptFolder && !among({23}), 23},
    };
    for (const auto& [bApplies, nNew] : kRules)
    {
        if (bApplies)
        {
            nControl = nNew;
            break;
        }
    }
    if (QTableWidgetItem* p = GetListCtrl()->item(nRow, kParControl))
    {
        p->setText(ControlTypeDisplayText(nControl));
    }
}

void CAuthorComponentParameters::LoadTable(const CComponentDefinition& from)
{
    m_data.m_aParameterNames = from.m_aParameterNames;
    const int n = from.GetParameterCount();
    const auto strings = [n](const std::vector<QString>& a)
    {
        std::vector<QString> r;
        for (int i = 0; i < n; ++i)
        {
            r.push_back(CComponentDefinition::At(a, i, QString()));
        }
        return r;
    };
    const auto ints = [n](const std::vector<int32_t>& a)
    {
        std::vector<int32_t> r;
        for (int i = 0; i < n; ++i)
        {
            r.push_back(CComponentDefinition::At(a, i, -1));
        }
        return r;
    };
    m_data.m_aParameterDisplayNames = strings(from.m_aParameterDisplayNames);
    m_data.m_aParameterPrompts = strings(from.m_aParameterPrompts);
    m_data.m_aParameterTypes = ints(from.m_aParameterTypes);
    m_data.m_aParameterControls = ints(from.m_aParameterControls);
    m_data.m_aParameterControlParams = strings(from.m_aParameterControlParams);
    m_data.m_aParameterDisplayParams = strings(from.m_aParameterDisplayParams);
    m_data.m_aParameterAssocProperties = strings(from.m_aParameterAssocProperties);
    m_data.m_aParameterExported.clear();
    for (int i = 0; i < n; ++i)
    {
        m_data.m_aParameterExported.push_back(CComponentDefinition::At(from.m_aParameterExported, i, false));
    }
}

void CAuthorComponentParameters::StoreTable(CComponentDefinition& to) const
{
    // The display flags stay with their positions.
    const std::vector<bool> aFlags = to.m_aParameterRowStates;
    to.ClearParameters();
    for (int i = 0; i < m_data.GetParameterCount(); ++i)
    {
        const int nType = CComponentDefinition::At(m_data.m_aParameterTypes, i, -1);
        const int nControl = CComponentDefinition::At(m_data.m_aParameterControls, i, -1);
        if (m_data.m_aParameterNames[size_t(i)].isEmpty() || nType < 0 || nControl < 0)
        {
            continue;
        }
        const int p = to.GetParameterCount();
        to.AddParameter(m_data.m_aParameterNames[size_t(i)],
                        CComponentDefinition::At(m_data.m_aParameterDisplayNames, i, QString()),
                        CComponentDefinition::At(m_data.m_aParameterPrompts, i, QString()), nType, nControl,
                        CComponentDefinition::At(m_data.m_aParameterAssocProperties, i, QString()),
                        CComponentDefinition::At(m_data.m_aParameterExported, i, false));
        to.m_aParameterControlParams[size_t(p)] =
            CComponentDefinition::At(m_data.m_aParameterControlParams, i, QString());
        to.m_aParameterDisplayParams[size_t(p)] =
            CComponentDefinition::At(m_data.m_aParameterDisplayParams, i, QString());
        to.m_aParameterRowStates[size_t(p)] = CComponentDefinition::At(aFlags, p, false);
    }
}

bool CAuthorComponentParameters::SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const
{
    const int n = std::max(a.GetParameterCount(), b.GetParameterCount());
    return a.GetParameterCount() == b.GetParameterCount() &&
           SameColumn(a.m_aParameterNames, b.m_aParameterNames, n, QString()) &&
           SameColumn(a.m_aParameterDisplayNames, b.m_aParameterDisplayNames, n, QString()) &&
           SameColumn(a.m_aParameterPrompts, b.m_aParameterPrompts, n, QString()) &&
           SameColumn(a.m_aParameterTypes, b.m_aParameterTypes, n, -1) &&
           SameColumn(a.m_aParameterControls, b.m_aParameterControls, n, -1) &&
           SameColumn(a.m_aParameterControlParams, b.m_aParameterControlParams, n, QString()) &&
           SameColumn(a.m_aParameterDisplayParams, b.m_aParameterDisplayParams, n, QString()) &&
           SameColumn(a.m_aParameterAssocProperties, b.m_aParameterAssocProperties, n, QString()) &&
           SameColumn(a.m_aParameterExported, b.m_aParameterExported, n, false);
}

QStringList CAuthorComponentParameters::RowTexts(int i) const
{
    const CComponentDefinition& d = m_data;
    return {CComponentDefinition::At(d.m_aParameterNames, i, QString()),
            CComponentDefinition::At(d.m_aParameterDisplayNames, i, QString()),
            CComponentDefinition::At(d.m_aParameterPrompts, i, QString()),
            PropertyTypeDisplayText(CComponentDefinition::At(d.m_aParameterTypes, i, -1)),
            ControlTypeDisplayText(CComponentDefinition::At(d.m_aParameterControls, i, -1)),
            CComponentDefinition::At(d.m_aParameterControlParams, i, QString()),
            CComponentDefinition::At(d.m_aParameterDisplayParams, i, QString()),
            CComponentDefinition::At(d.m_aParameterAssocProperties, i, QString()),
            YesNoText(CComponentDefinition::At(d.m_aParameterExported, i, false))};
}

void CAuthorComponentParameters::AppendRow(const QStringList& a)
{
    // An empty type stands for a string, an empty control for an edit box.
    const QString strType = a.value(kParType);
    const QString strControl = a.value(kParControl);
    const int p = m_data.GetParameterCount();
    m_data.AddParameter(a.value(kParName), a.value(kParDisplayName), a.value(kParPrompt),
                        strType.isEmpty() ? ptString : PropertyTypeFromDisplayText(strType),
                        strControl.isEmpty() ? 1 : ControlTypeFromDisplayText(strControl), a.value(kParAssoc),
                        YesNoFromText(a.value(kParExport)));
    m_data.m_aParameterControlParams[size_t(p)] = a.value(kParControlParams);
    m_data.m_aParameterDisplayParams[size_t(p)] = a.value(kParDisplayParams);
}

namespace
{
// The spin range of control parameters "min;max;step": each part optional, the bounds swapped when
// reversed, and an empty range widened by one.
std::pair<int, int> ParseSpinRange(const QString& str)
{
    const QStringList a = str.split(u';');
    bool bMin = false, bMax = false;
    int nMin = a.value(0).trimmed().toInt(&bMin);
    int nMax = a.value(1).trimmed().toInt(&bMax);
    nMin = bMin ? nMin : std::numeric_limits<int>::min();
    nMax = bMax ? nMax : std::numeric_limits<int>::max();
    if (nMax < nMin)
    {
        std::swap(nMin, nMax);
    }
    if (nMax == nMin)
    {
        nMax = nMin + 1;
    }
    return {nMin, nMax};
}

// Optional sign and leading decimal digits, 0 when there are none.
int LeadingInteger(const QString& str)
{
    const QString s = str.trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
    {
        ++i;
    }
    while (i < s.size() && s[i].isDigit())
    {
        ++i;
    }
    return s.left(i).toInt();
}

// A parameter's value brought to its (possibly new) type and control.
CKVValue ConvertParameterValue(CKVValue v, int nType, int nOldType, int nControl,
                               const QString& strControlParams)
{
    if ((nType == ptInt || nType == ptNumber) && nOldType == ptColor)
    {
        v = CKVValue(0);
    }
    switch (nType)
    {
    case ptBoolean:
        if (nOldType != ptBoolean && !v.IsBoolean())
        {
            v = CKVValue(false);
        }
        break;
    case ptString:
    case ptFileList:
    case ptFile:
    case ptFolder:
        if (nType != nOldType && !v.IsString())
        {
            return CKVValue(QString());
        }
        break;
    case ptInt:
        if (nOldType != ptInt && !v.IsInteger())
        {
            if (v.IsNumber())
            {
                const double d = v.ToNumber();
                v = CKVValue(int(d >= 0 ? d + 0.5 : d - 0.5));
            }
            else
            {
                v = CKVValue(0);
            }
        }
        else if (nControl == 4)
        {
            const auto [nMin, nMax] = ParseSpinRange(strControlParams);
            v = CKVValue(std::clamp(v.ToInteger(), nMin, nMax));
        }
        else if (nControl == 2)
        {
            const QStringList aItems = SplitList(strControlParams);
            if (!aItems.isEmpty() && !aItems.contains(v.ToString()))
            {
                v = CKVValue(LeadingInteger(aItems[0]));
            }
        }
        break;
    case ptNumber:
        if (nOldType != ptNumber && !v.IsNumber())
        {
            v = v.IsInteger() ? CKVValue(double(v.ToInteger())) : CKVValue(0.0);
        }
        break;
    case ptColor:
        if (!v.IsInteger() && nOldType != ptColor)
        {
            v = CKVValue(int(0xFF7ABAFFu));
        }
        else if (nControl == 6)
        {
            v = CKVValue(int(uint32_t(v.ToInteger()) | 0xFF000000u));
        }
        break;
    default:
        break;
    }
    if (nType == ptString && nControl == 1)
    {
        const QString str = v.IsString() ? v.ToString() : QString();
        const qsizetype n = str.indexOf(QStringLiteral("\r\n"));
        if (n > 0)
        {
            v = CKVValue(str.left(n));
        }
    }
    if ((nType == ptFileList || nType == ptFile) && !(v.IsString() && nType == nOldType))
    {
        v = CKVValue(QString());
    }
    return v;
}
} // namespace

void CAuthorComponentParameters::ApplyToObject(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return;
    }
    ReadListIntoData();
    // The values the component's scope holds follow the parameters: converted to their new types,
    // kept under a new name, dropped with a parameter that is gone.
    const CComponentDefinition& old = pObject->GetComponentDefinition();
    CKVObjectBase* pScope = pObject->GetComponentScope().Get();
    std::vector<std::pair<QString, CKVValue>> aValues;
    for (int i = 0; i < m_data.GetParameterCount(); ++i)
    {
        const QString& strName = m_data.m_aParameterNames[size_t(i)];
        const int nType = CComponentDefinition::At(m_data.m_aParameterTypes, i, -1);
        const int nControl = CComponentDefinition::At(m_data.m_aParameterControls, i, -1);
        if (strName.isEmpty() || nType < 0 || nType == ptGroup || nType == ptDocumentation || nControl < 0)
        {
            continue;
        }
        CKVValue value = pScope->GetPropertyValue(strName, true);
        int nOldType = -1;
        const auto it = std::find(old.m_aParameterNames.begin(), old.m_aParameterNames.end(), strName);
        if (it != old.m_aParameterNames.end())
        {
            nOldType =
                CComponentDefinition::At(old.m_aParameterTypes, int(it - old.m_aParameterNames.begin()), -1);
        }
        else
        {
            // A renamed parameter keeps the value of the one at its place.
            if (i < old.GetParameterCount())
            {
                value = pScope->GetPropertyValue(old.m_aParameterNames[size_t(i)], true);
            }
            nOldType = value.IsUndefined() ? -1 : nType;
        }
        aValues.emplace_back(
            strName,
            ConvertParameterValue(value, nType, nOldType, nControl,
                                  CComponentDefinition::At(m_data.m_aParameterControlParams, i, QString())));
    }
    pScope->Clear();
    for (const auto& [strName, value] : aValues)
    {
        pScope->SetProperty(strName, value, false);
    }
    CAuthorComponentMCBase::ApplyToObject(pObject);
}

void CAuthorComponentParameters::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    CComponentDefinition stored;
    StoreTable(stored);
    ExportParametersXml(stored, root);
}

void CAuthorComponentParameters::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportParametersXml(root, m_data);
    FillListFromData();
}
