#include "ComponentDefinition.h"

#include <algorithm>

#include "foundation/Archive.h"

namespace
{
const char16_t* const kEventNames[kComponentEventCount] = {
    u"Update",       u"Apply Before",  u"Apply After",   u"After Open", u"Before Save",
    u"Before Close", u"Before Export", u"Before Upload", u"Button1",    u"Button2",
    u"Button3",      u"Button4",       u"Button5",       u"Idle"};

const char16_t* const kWizardFileTypeNames[] = {u"Bzm",  u"Image", u"Video", u"Audio",
                                                u"Text", u"HTML",  u"XML",   u"Other"};

struct SNamedCode
{
    const char16_t* pszName;
    int nCode;
};

// Type names of records 11 to 14, before the types were stored as codes.
const SNamedCode kOldTypeNames[] = {{u"Group", 0},    {u"Int", 1},      {u"Number", 2},
                                    {u"String", 3},   {u"Boolean", 4},  {u"Color", 5},
                                    {u"FileList", 8}, {u"FileOpen", 8}, {u"Folder", 10}};

// Control names of records before 15.
const SNamedCode kOldControlNames[] = {{u"group", 0},        {u"edit", 1},        {u"list", 2},
                                       {u"combo", 3},        {u"spin", 4},        {u"color", 5},
                                       {u"solid color", 6},  {u"check", 7},       {u"large edit", 8},
                                       {u"Other File", 13},  {u"Audio File", 14}, {u"Video File", 15},
                                       {u"ImagePicker", 16}, {u"Image File", 16}, {u"Animation File", 17},
                                       {u"Vector File", 18}, {u"Text File", 19},  {u"popup edit", 22},
                                       {u"folderCtrl", 23}};

template <size_t N>
void AppendCodesOfNames(const std::vector<QString>& aNames, const SNamedCode (&table)[N],
                        std::vector<int32_t>& aOut)
{
    aOut.clear();
    for (const QString& str : aNames)
    {
        for (const SNamedCode& entry : table)
        {
            if (str.compare(QString::fromUtf16(entry.pszName), Qt::CaseInsensitive) == 0)
            {
                aOut.push_back(entry.nCode); // an unknown name appends nothing
                break;
            }
        }
    }
}

template <typename T, typename U>
void ResizeTo(std::vector<T>& a, const std::vector<U>& aNames, T fill)
{
    if (!aNames.empty())
    {
        a.assign(aNames.size(), fill);
    }
    else
    {
        a.clear();
    }
}
} // namespace

QString GetComponentEventName(eComponentEvent nEvent)
{
    return (nEvent >= 0 && nEvent < kComponentEventCount) ? QString::fromUtf16(kEventNames[nEvent])
                                                          : QString();
}

bool PropertyTypeHasValue(int nType)
{
    return nType != ptGroup && nType != ptDocumentation && nType != ptObjectProperties;
}

QString GetWizardFileTypeName(int nType)
{
    return (nType >= 1 && nType <= 8) ? QString::fromUtf16(kWizardFileTypeNames[nType - 1]) : QString();
}

bool CComponentDefinition::HasDefinition() const
{
    if (!m_aParameterNames.empty() || !m_aConstantNames.empty() || !m_aWizardFileNames.empty())
    {
        return true;
    }
    return std::any_of(m_aEventScripts.begin(), m_aEventScripts.end(),
                       [](const QString& s) { return !s.isEmpty(); });
}

bool CComponentDefinition::IsEmpty() const
{
    return !HasDefinition() && m_aParameterDisplayNames.empty() && m_aParameterPrompts.empty() &&
           m_aParameterTypes.empty() && m_aParameterControls.empty() && m_aParameterControlParams.empty() &&
           m_aParameterDisplayParams.empty() && m_aParameterAssocProperties.empty() &&
           m_aParameterExported.empty() && m_aParameterRowStates.empty() && m_aConstantTypes.empty() &&
           m_aConstantValues.empty() && m_aConstantExported.empty() && m_aConstantComments.empty() &&
           m_aWizardFileTypes.empty() && m_aWizardFileExported.empty();
}

void CComponentDefinition::ClearParameters()
{
    m_aParameterNames.clear();
    m_aParameterDisplayNames.clear();
    m_aParameterPrompts.clear();
    m_aParameterTypes.clear();
    m_aParameterControls.clear();
    m_aParameterControlParams.clear();
    m_aParameterDisplayParams.clear();
    m_aParameterAssocProperties.clear();
    m_aParameterExported.clear();
    m_aParameterRowStates.clear();
}

void CComponentDefinition::ClearConstants()
{
    m_aConstantNames.clear();
    m_aConstantTypes.clear();
    m_aConstantValues.clear();
    m_aConstantExported.clear();
    m_aConstantComments.clear();
}

void CComponentDefinition::ClearWizardFiles()
{
    m_aWizardFileNames.clear();
    m_aWizardFileTypes.clear();
    m_aWizardFileExported.clear();
}

void CComponentDefinition::AddParameter(const QString& strName, const QString& strDisplayName,
                                        const QString& strPrompt, int nType, int nControl,
                                        const QString& strAssocProperty, bool bExported)
{
    m_aParameterNames.push_back(strName);
    m_aParameterDisplayNames.push_back(strDisplayName);
    m_aParameterPrompts.push_back(strPrompt);
    m_aParameterTypes.push_back(nType);
    m_aParameterControls.push_back(nControl);
    m_aParameterControlParams.push_back(QString());
    m_aParameterDisplayParams.push_back(QString());
    m_aParameterAssocProperties.push_back(strAssocProperty);
    m_aParameterExported.push_back(bExported);
    m_aParameterRowStates.push_back(false);
}

void CComponentDefinition::StoreTables(CArchive& ar) const
{
    WriteStringArray(ar, m_aParameterNames);
    WriteStringArray(ar, m_aParameterDisplayNames);
    WriteStringArray(ar, m_aParameterDisplayParams);
    WriteStringArray(ar, m_aParameterPrompts);
    WriteBoolArray(ar, m_aParameterRowStates);
    WriteInt32Array(ar, m_aParameterTypes);
    WriteInt32Array(ar, m_aParameterControls);
    WriteStringArray(ar, m_aParameterControlParams);
    WriteStringArray(ar, m_aParameterAssocProperties);
    WriteBoolArray(ar, m_aParameterExported);
    WriteStringArray(ar, m_aConstantNames);
    WriteInt32Array(ar, m_aConstantTypes);
    WriteStringArray(ar, m_aConstantValues);
    WriteBoolArray(ar, m_aConstantExported);
    WriteStringArray(ar, m_aConstantComments);
    WriteStringArray(ar, m_aWizardFileNames);
    WriteInt32Array(ar, m_aWizardFileTypes);
    WriteBoolArray(ar, m_aWizardFileExported);
}

void CComponentDefinition::LoadTables(CArchive& ar, unsigned v)
{
    if (v < 13)
    {
        std::vector<uint8_t> aDropped; // a byte array that older records carried
        ReadByteArray(ar, aDropped);
    }
    ReadStringArray(ar, m_aParameterNames);
    if (v >= 19)
    {
        ReadStringArray(ar, m_aParameterDisplayNames);
    }
    else
    {
        ResizeTo(m_aParameterDisplayNames, m_aParameterNames, QString());
    }
    if (v >= 20)
    {
        ReadStringArray(ar, m_aParameterDisplayParams);
    }
    else
    {
        ResizeTo(m_aParameterDisplayParams, m_aParameterNames, QString());
    }
    ReadStringArray(ar, m_aParameterPrompts);
    if (v < 8)
    {
        return;
    }
    if (v >= 18)
    {
        ReadBoolArray(ar, m_aParameterRowStates);
    }
    if (v >= 15)
    {
        ReadInt32Array(ar, m_aParameterTypes);
    }
    else if (v >= 11)
    {
        std::vector<QString> aTypeNames;
        ReadStringArray(ar, aTypeNames);
        AppendCodesOfNames(aTypeNames, kOldTypeNames, m_aParameterTypes);
    }
    else
    {
        std::vector<int32_t> aFlags;
        ReadInt32Array(ar, aFlags);
        m_aParameterTypes.clear();
        for (size_t i = 0; i < aFlags.size(); ++i)
        {
            const bool bNamed = !At(m_aParameterNames, static_cast<int>(i), QString()).isEmpty() ||
                                !At(m_aParameterPrompts, static_cast<int>(i), QString()).isEmpty();
            m_aParameterTypes.push_back(aFlags[i] != 0 ? ptString : (bNamed ? ptNumber : ptGroup));
        }
    }
    if (v >= 15)
    {
        ReadInt32Array(ar, m_aParameterControls);
    }
    else
    {
        std::vector<QString> aControlNames;
        ReadStringArray(ar, aControlNames);
        AppendCodesOfNames(aControlNames, kOldControlNames, m_aParameterControls);
    }
    if (v >= 12)
    {
        ReadStringArray(ar, m_aParameterControlParams);
    }
    ReadStringArray(ar, m_aParameterAssocProperties);
    if (v >= 28)
    {
        ReadBoolArray(ar, m_aParameterExported);
    }
    else
    {
        m_aParameterExported.assign(m_aParameterNames.size(), true);
    }
    if (v < 12)
    {
        // Check boxes were typed by their control before the boolean type existed.
        for (size_t i = 0; i < m_aParameterControls.size(); ++i)
        {
            if (m_aParameterControls[i] == 7)
            {
                if (i < m_aParameterTypes.size())
                {
                    m_aParameterTypes[i] = ptBoolean;
                }
                m_aParameterControls[i] = 20;
            }
        }
    }
    if (v >= 28)
    {
        ReadStringArray(ar, m_aConstantNames);
        ReadInt32Array(ar, m_aConstantTypes);
        ReadStringArray(ar, m_aConstantValues);
        ReadBoolArray(ar, m_aConstantExported);
        ReadStringArray(ar, m_aConstantComments);
    }
    else if (v >= 23)
    {
        ReadStringArray(ar, m_aConstantNames);
        if (v >= 26)
        {
            ReadStringArray(ar, m_aConstantComments);
        }
        ReadInt32Array(ar, m_aConstantTypes);
        ReadStringArray(ar, m_aConstantValues);
        m_aConstantExported.assign(m_aConstantNames.size(), true);
    }
    if (v >= 24)
    {
        ReadStringArray(ar, m_aWizardFileNames);
        ReadInt32Array(ar, m_aWizardFileTypes);
        if (v >= 28)
        {
            ReadBoolArray(ar, m_aWizardFileExported);
        }
        else
        {
            m_aWizardFileExported.assign(m_aWizardFileNames.size(), true);
        }
        ar.ReadString(); // reserved, always empty
    }
}

bool CComponentDefinition::IsEqualForComparison(const CComponentDefinition& o) const
{
    return m_aEventScripts == o.m_aEventScripts && m_aParameterNames == o.m_aParameterNames &&
           m_aParameterDisplayNames == o.m_aParameterDisplayNames &&
           m_aParameterPrompts == o.m_aParameterPrompts && m_aParameterTypes == o.m_aParameterTypes &&
           m_aParameterControls == o.m_aParameterControls &&
           m_aParameterAssocProperties == o.m_aParameterAssocProperties &&
           m_aParameterExported == o.m_aParameterExported &&
           m_aParameterDisplayParams == o.m_aParameterDisplayParams &&
           m_aWizardFileNames == o.m_aWizardFileNames && m_aWizardFileTypes == o.m_aWizardFileTypes &&
           m_aWizardFileExported == o.m_aWizardFileExported && m_aConstantNames == o.m_aConstantNames &&
           m_aConstantTypes == o.m_aConstantTypes && m_aConstantValues == o.m_aConstantValues &&
           m_aConstantExported == o.m_aConstantExported && m_aConstantComments == o.m_aConstantComments;
}
