#include "authoring/components/ui/Prop.h"

#include <algorithm>
#include <cmath>

#include "app/StringIds.h"
#include "app/files/TemplateEntry.h"
#include "authoring/components/ui/StringIds.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "model/BrivoObj.h"
#include "model/ComponentDefinition.h"

namespace
{
constexpr int kFirstFileKind = pcOtherFiles;
constexpr int kLastFileKind = pcTextFiles;

// The file prompt of each file kind, from "other files" (13) to "text files" (19).
struct SFileKind
{
    unsigned nFilter;
    unsigned nTitle;
    int nStateId;
    int nSecondaryId;
};
constexpr SFileKind kFileKinds[] = {
    {IDS_PROP_ALL_FILES_FILTER, IDS_PROP_OTHER_FILES, 41027, 41001},
    {IDS_IMPORT_FILTER_AUDIO, IDS_IMPORT_TITLE_AUDIO, 41029, 41003},
    {IDS_IMPORT_FILTER_VIDEO, IDS_IMPORT_TITLE_VIDEO, 41028, 41002},
    {IDS_IMPORT_FILTER_IMAGE, IDS_IMPORT_TITLE_IMAGE, 41030, 41004},
    {IDS_IMPORT_FILTER_ANIMATION, IDS_IMPORT_TITLE_ANIMATION, 41031, 41005},
    {IDS_IMPORT_FILTER_VECTOR, IDS_IMPORT_TITLE_VECTOR, 41032, 41006},
    {IDS_IMPORT_FILTER_TEXT, IDS_IMPORT_TITLE_TEXT, 41033, 41007},
};
constexpr int kDefaultStateId = 41001;

bool IsFileKind(int nControl)
{
    return nControl >= kFirstFileKind && nControl <= kLastFileKind;
}

// A part of a spin range text, read as a script value.
int RangePart(const QString& strPart, int nDefault)
{
    return strPart.isEmpty() ? nDefault : CKVValue(strPart).ToInteger();
}

// "x + 0.5, truncated", as the grid has always rounded a number into an integer item.
int RoundedInteger(const CKVValue& value)
{
    if (value.IsUndefined())
    {
        return 0;
    }
    if (value.IsInteger())
    {
        return value.ToInteger();
    }
    const double x = std::trunc(value.ToNumber() + 0.5);
    if (!std::isfinite(x))
    {
        return 0;
    }
    return int(std::clamp(x, double(CProp::kMinInt), double(CProp::kMaxInt)));
}

// A colour 0xAARRGGBB from a number; a negative one (a colour stored as a signed integer) keeps its
// bits.
uint32_t ColourValue(const CKVValue& value)
{
    const double x = value.IsUndefined() ? 0.0 : value.ToNumber();
    if (!std::isfinite(x) || x <= -2147483649.0 || x >= 4294967296.0)
    {
        return 0;
    }
    return uint32_t(int64_t(x));
}

// A decimal integer text, 0 when it is none.
int DecimalInteger(const QString& str)
{
    bool bOk = false;
    const int n = str.trimmed().toInt(&bOk);
    return bOk ? n : 0;
}
} // namespace

bool GetComponentParameter(CBrivoObj* pDefinition, CBrivoObj* pObject, int nIndex, SPropRecord& record)
{
    if (!pDefinition)
    {
        return false;
    }
    const CComponentDefinition& def = pDefinition->GetComponentDefinition();
    record.strName = CComponentDefinition::At(def.m_aParameterNames, nIndex, QString());
    record.strDisplayName = CComponentDefinition::At(def.m_aParameterDisplayNames, nIndex, QString());
    record.strPrompt = CComponentDefinition::At(def.m_aParameterPrompts, nIndex, QString());
    record.nType = CComponentDefinition::At(def.m_aParameterTypes, nIndex, int32_t(-1));
    record.nControl = CComponentDefinition::At(def.m_aParameterControls, nIndex, int32_t(-1));
    record.strControlParams = CComponentDefinition::At(def.m_aParameterControlParams, nIndex, QString());
    record.strDisplayParams = CComponentDefinition::At(def.m_aParameterDisplayParams, nIndex, QString());
    record.strAssocProperty = CComponentDefinition::At(def.m_aParameterAssocProperties, nIndex, QString());
    record.bExport = CComponentDefinition::At(def.m_aParameterExported, nIndex, false);
    record.nData = nIndex + 1;
    record.value = CKVValue();
    if (pObject && !record.strName.isEmpty())
    {
        KVObjectHandle h = pObject->GetComponentScope();
        if (h.Get())
        {
            record.value = h.Get()->GetPropertyValue(record.strName, true);
        }
    }
    return !record.strName.isEmpty() && record.nType != -1 && record.nControl != -1;
}

// ---- CProp ----

CProp::CProp(const SPropRecord& record)
{
    Init(record);
}

QStringList CProp::SplitList(const QString& strText)
{
    QStringList a;
    if (strText.isEmpty())
    {
        return a;
    }
    const QStringList aParts = strText.split(u';');
    for (qsizetype i = 0; i < aParts.size(); ++i)
    {
        // The text after the last ";" is an item only when it is not empty.
        if (i + 1 < aParts.size() || !aParts[i].isEmpty())
        {
            a.append(aParts[i]);
        }
    }
    return a;
}

void CProp::ParseSpinRange(const QString& strText, int& nMinimum, int& nMaximum, int& nStep)
{
    const QStringList aParts = strText.split(u';');
    nMinimum = RangePart(aParts.value(0), kMinInt);
    nMaximum = RangePart(aParts.value(1), kMaxInt);
    nStep = RangePart(aParts.value(2), 1);
    if (nMaximum < nMinimum)
    {
        std::swap(nMinimum, nMaximum);
    }
    else if (nMaximum == nMinimum)
    {
        // An empty range would leave nothing to choose; the next integer joins it (the one below at
        // the top of the range).
        if (nMinimum == kMaxInt)
        {
            --nMinimum;
        }
        else
        {
            ++nMaximum;
        }
    }
}

QString CProp::MapValueLabel(const QString& strText, bool bToLabel) const
{
    const QStringList aLabels = SplitList(m_strDisplayParams);
    const QStringList aValues = SplitList(m_strControlParams);
    if (aLabels.isEmpty() || aLabels.size() != aValues.size())
    {
        return strText;
    }
    const QStringList& aFrom = bToLabel ? aValues : aLabels;
    const QStringList& aTo = bToLabel ? aLabels : aValues;
    const qsizetype i = aFrom.indexOf(strText);
    return i >= 0 ? aTo[i] : strText;
}

QString CProp::StringValue(const CKVValue& value) const
{
    if (!m_aOptions.isEmpty())
    {
        return m_strMatched.isEmpty() ? m_aOptions.front() : m_strMatched;
    }
    return value.IsUndefined() ? QString() : RemoveCarriageReturns(value.ToString());
}

void CProp::InitOptions(const QString& strStart)
{
    const QStringList aLabels = SplitList(m_strDisplayParams);
    const QStringList aValues = SplitList(m_strControlParams);
    for (qsizetype i = 0; i < aValues.size(); ++i)
    {
        const QString strOption = aLabels.size() == aValues.size() ? aLabels[i] : aValues[i];
        if (!m_aOptions.contains(strOption))
        {
            m_aOptions.append(strOption);
        }
        if (m_strMatched.isEmpty() && aValues[i] == strStart)
        {
            m_strMatched = aValues[i];
        }
    }
}

void CProp::Init(const SPropRecord& record)
{
    m_strName = record.strName;
    m_strCaption = record.strDisplayName;
    m_nData = record.nData;
    m_strDisplayParams = record.strDisplayParams;
    m_strAssocProperty = record.strAssocProperty;
    m_bExport = record.bExport;
    m_strControlParams = record.strControlParams;
    m_strDescription = record.strPrompt;
    m_value = QVariant();
    m_nFlags = 0;
    m_nType = record.nType;
    m_bGroup = false;
    m_bAllowEdit = true;
    m_aOptions.clear();
    m_strMatched.clear();
    m_strLinkTarget.clear();
    m_nMinimum = kMinInt;
    m_nMaximum = kMaxInt;
    m_nSpinStep = 1;
    int nControl = record.nControl;
    if (m_nType == ptGroup || nControl == pcGroup)
    {
        m_bGroup = true;
        m_nControl = nControl;
        return;
    }
    if (m_nType == ptBoolean && nControl != pcList && nControl != pcPushbutton)
    {
        nControl = pcCheckbox;
    }
    else if (m_nType == ptColor && nControl != pcColor)
    {
        nControl = pcColorAlpha;
    }
    else if (nControl == pcNone)
    {
        nControl = pcEdit;
    }
    m_nControl = nControl;
    InitValue(record.value);
}

void CProp::InitValue(const CKVValue& value)
{
    const QString strStart = value.IsUndefined() ? QString() : value.ToString();
    switch (m_nType)
    {
    case ptFileList:
    case ptFile:
        m_nFlags |= m_nType == ptFileList ? PF_FILE_LIST : PF_SINGLE_FILE;
        if (!IsFileKind(m_nControl))
        {
            m_nControl = kFirstFileKind;
        }
        m_nFlags |= PF_FILE_KIND << (m_nControl - kFirstFileKind);
        if (m_nType == ptFileList && value.IsObject())
        {
            m_value = value.ToScript(false, 0, 0);
        }
        else
        {
            m_value = StringValue(value);
        }
        return;
    case ptFolder:
        m_nControl = pcFolderPicker;
        m_nFlags = PF_FOLDER;
        m_value = StringValue(value);
        return;
    case ptObjectProperties:
        m_nFlags = PF_OBJECT_PROPERTIES;
        m_value = StringValue(value);
        return;
    default:
        break;
    }
    switch (m_nControl)
    {
    case pcList:
    case pcCombo:
        m_nFlags |= PF_LIST;
        if (m_nType != ptBoolean)
        {
            InitOptions(strStart);
            m_bAllowEdit = m_nControl == pcCombo;
        }
        else
        {
            m_bAllowEdit = false;
        }
        break;
    case pcColorAlpha:
        m_nFlags |= PF_COLOR | PF_COLOR_ALPHA;
        break;
    case pcColor:
        m_nFlags |= PF_COLOR;
        break;
    case pcLargeEdit:
        m_nFlags |= PF_LARGE_EDIT;
        break;
    case pcUrl:
        m_nFlags |= PF_URL;
        break;
    case pcLocalFile:
        m_nFlags |= PF_LOCAL_FILE;
        break;
    case pcStaticText:
        m_nFlags |= PF_STATIC_TEXT;
        break;
    case pcPopupEdit:
        m_nFlags |= PF_POPUP_EDIT;
        break;
    default:
        // A spin, or an integer typed into any other control, keeps to the range its parameters give.
        if (m_nControl == pcSpin || m_nType == ptInt)
        {
            ParseSpinRange(m_strControlParams, m_nMinimum, m_nMaximum, m_nSpinStep);
        }
        break;
    }
    switch (m_nType)
    {
    case ptInt:
        if (!m_aOptions.isEmpty())
        {
            m_value = DecimalInteger(m_strMatched.isEmpty() ? m_aOptions.front() : m_strMatched);
        }
        else
        {
            m_value = std::clamp(RoundedInteger(value), m_nMinimum, m_nMaximum);
        }
        break;
    case ptNumber:
        if (!m_aOptions.isEmpty())
        {
            m_value = (m_strMatched.isEmpty() ? m_aOptions.front() : m_strMatched).toDouble();
        }
        else
        {
            m_value = value.IsUndefined() ? 0.0 : value.ToNumber();
        }
        break;
    case ptBoolean:
        m_value = !value.IsUndefined() && value.ToBoolean();
        // A boolean list is the grid's own true and false.
        if (m_nControl == pcList)
        {
            m_nFlags = PF_LIST;
        }
        break;
    case ptColor:
        m_value = ColourValue(value);
        break;
    case ptDocumentation:
        m_strLinkTarget = m_strControlParams;
        m_value = QString();
        break;
    default:
        m_value = StringValue(value);
        break;
    }
    if (m_nControl == pcSpin && m_value.typeId() == QMetaType::Int)
    {
        m_nFlags |= PF_SPIN;
    }
}

bool CProp::HasEditableValue() const
{
    return !Has(PF_URL) && !Has(PF_LOCAL_FILE) && !Has(PF_STATIC_TEXT);
}

void CProp::StoreValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::UInt && m_value.typeId() == QMetaType::Int)
    {
        m_value = int(value.toUInt());
        return;
    }
    m_value = value;
}

void CProp::SetValueFromText(const QString& strText)
{
    const QString strValue = Has(PF_LIST) ? MapValueLabel(strText, false) : strText;
    switch (m_value.typeId())
    {
    case QMetaType::Int:
        m_value = std::clamp(RoundedInteger(CKVValue(strValue)), m_nMinimum, m_nMaximum);
        break;
    case QMetaType::Double:
        m_value = CKVValue(strValue).ToNumber();
        break;
    case QMetaType::Bool:
        m_value = strValue == LoadResString(IDS_PROP_TRUE) ||
                  (strValue != LoadResString(IDS_PROP_FALSE) && CKVValue(strValue).ToBoolean());
        break;
    case QMetaType::UInt:
    {
        // "0xAARRGGBB" as the value column shows it, or any number.
        bool bOk = false;
        const uint nColour = strValue.trimmed().toUInt(&bOk, 0);
        m_value = bOk ? nColour : ColourValue(CKVValue(strValue));
        break;
    }
    default:
        m_value = strValue;
        break;
    }
}

QString CProp::FormatValueText() const
{
    switch (m_value.typeId())
    {
    case QMetaType::Double:
    {
        // 1.500000 shows as 1.5 and 3.000000 as 3.
        QString str = QString::number(m_value.toDouble(), 'f', 6);
        while (str.endsWith(u'0'))
        {
            str.chop(1);
        }
        if (str.endsWith(u'.'))
        {
            str.chop(1);
        }
        return MapValueLabel(str, true);
    }
    case QMetaType::Bool:
        return LoadResString(m_value.toBool() ? IDS_PROP_TRUE : IDS_PROP_FALSE);
    case QMetaType::UInt:
        return QStringLiteral("0x") +
               QStringLiteral("%1").arg(m_value.toUInt(), 8, 16, QLatin1Char('0')).toUpper();
    default:
        return MapValueLabel(m_value.toString(), true);
    }
}

QString CProp::GetButtonText() const
{
    const auto Joined = [this](bool bWithExtension)
    {
        std::vector<TemplateEntry> aEntries;
        ReadFileList(aEntries);
        QStringList aNames;
        for (const TemplateEntry& e : aEntries)
        {
            aNames.append(bWithExtension ? e.file.GetNameAndExtension() : e.file.GetName());
        }
        return aNames.join(u';');
    };
    QString str;
    unsigned nEmpty = 0;
    if (Has(PF_FOLDER))
    {
        str = m_value.toString();
        nEmpty = IDS_PROP_SELECT_FOLDER;
    }
    else if (Has(PF_OBJECT_PROPERTIES))
    {
        str = m_strDisplayParams;
        nEmpty = IDS_PROP_CLICK_TO_EDIT;
    }
    else if (Has(PF_SINGLE_FILE))
    {
        str = Joined(true);
        nEmpty = IDS_PROP_SELECT_FILE;
    }
    else if (Has(PF_FILE_LIST))
    {
        str = Joined(false);
        nEmpty = IDS_PROP_SELECT_FILES;
    }
    return str.isEmpty() && nEmpty != 0 ? LoadResString(nEmpty) : str;
}

CKVValue CProp::ToScriptValue() const
{
    switch (m_value.typeId())
    {
    case QMetaType::Int:
        return CKVValue(std::clamp(m_value.toInt(), m_nMinimum, m_nMaximum));
    case QMetaType::Double:
        return CKVValue(m_value.toDouble());
    case QMetaType::Bool:
        return CKVValue(m_value.toBool());
    case QMetaType::UInt:
        // A colour 0xAARRGGBB, as the number a script literal of it is (an integer would lose the
        // colours whose alpha has its top bit set to negative numbers).
        return CKVValue(double(m_value.toUInt()));
    default:
        break;
    }
    const QString strText = m_value.toString();
    if (Has(PF_FILE_LIST) && !strText.isEmpty())
    {
        CKVScope scope;
        scope.Init(CKVGlobal::GetInstanceHandle(), CKVGlobal::GetInstance());
        bool bOk = false;
        const CKVValue result = scope.EvaluateExpression(strText, bOk);
        return bOk ? result : CKVValue(strText);
    }
    return CKVValue(strText);
}

// ---- File values ----

int CProp::GetFileKind() const
{
    for (int k = 0; k <= kLastFileKind - kFirstFileKind; ++k)
    {
        if (m_nFlags & (PF_FILE_KIND << k))
        {
            return kFirstFileKind + k;
        }
    }
    return kFirstFileKind;
}

void CProp::GetFileDialogSettings(QString& strFilter, QString& strTitle, int& nStateId,
                                  int& nSecondaryId) const
{
    strFilter = LoadResString(IDS_PROP_ALL_FILES_FILTER);
    strTitle = LoadResString(IDS_PROP_IMPORT_CONTENT);
    nStateId = kDefaultStateId;
    nSecondaryId = 0;
    for (int k = 0; k <= kLastFileKind - kFirstFileKind; ++k)
    {
        if (m_nFlags & (PF_FILE_KIND << k))
        {
            const SFileKind& kind = kFileKinds[k];
            strFilter = LoadResString(kind.nFilter);
            strTitle = LoadResString(kind.nTitle);
            nStateId = kind.nStateId;
            nSecondaryId = kind.nSecondaryId;
            break;
        }
    }
    if (!m_strControlParams.isEmpty())
    {
        strFilter = m_strControlParams + QStringLiteral("||");
    }
    if (!m_strDisplayParams.isEmpty())
    {
        strTitle = m_strDisplayParams;
    }
}

bool CProp::ReadFileList(std::vector<TemplateEntry>& aEntries) const
{
    aEntries.clear();
    const QString strText = m_value.toString();
    if (Has(PF_SINGLE_FILE))
    {
        if (!strText.isEmpty())
        {
            aEntries.emplace_back(GetFileKind(), strText, false);
        }
        return true;
    }
    if (strText.isEmpty())
    {
        return true;
    }
    CKVValue list = ToScriptValue();
    if (!list.IsObject())
    {
        return false;
    }
    const int n = list.GetMember(QStringLiteral("length"), false).ToInteger();
    for (int i = 0; i < n; ++i)
    {
        CKVValue element = list.GetMember(QString::number(i), false);
        if (!element.IsObject())
        {
            return false;
        }
        const auto Text = [&element](const char16_t* pszName)
        {
            const CKVValue v = element.GetMember(QString::fromUtf16(pszName), false);
            return v.IsUndefined() ? QString() : v.ToString();
        };
        aEntries.emplace_back(Text(u"name"), false, Text(u"caption"), Text(u"comment"), GetFileKind());
    }
    return true;
}

QString CProp::WriteFileList(const std::vector<TemplateEntry>& aEntries)
{
    if (aEntries.empty())
    {
        return QString();
    }
    QStringList aItems;
    for (const TemplateEntry& e : aEntries)
    {
        aItems.append(QStringLiteral("{caption:") + QuoteScriptString(e.caption) + QStringLiteral(",name:") +
                      QuoteScriptString(e.file.GetFullPath()) + QStringLiteral(",comment:") +
                      QuoteScriptString(e.comment) + u'}');
    }
    return u'[' + aItems.join(u',') + u']';
}
