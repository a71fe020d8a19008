#include "effects/EffectSettings.h"

#include <cmath>
#include <iterator>
#include <utility>

#include <QRegularExpression>

#include "effects/BlurEffect.h"
#include "effects/EffectExpressions.h"
#include "effects/LetterEffects.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "effects/TextLetterWriter.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Numeric.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"

double SEffectSetting::Get() const
{
    if (const auto* pAxis = std::get_if<SModeAxis>(&m_value))
    {
        return CTextEffectWithCameraObj::ModeHasMiddle(*pAxis->pMode, pAxis->nAxis) ? 1.0 : 0.0;
    }
    if (const auto* pAccessor = std::get_if<SAccessor>(&m_value))
    {
        return pAccessor->get();
    }
    return std::visit(
        [](const auto& p)
        {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, SModeAxis> || std::is_same_v<T, SAccessor>)
            {
                return 0.0;
            }
            else
            {
                return double(*p);
            }
        },
        m_value);
}

namespace
{
// A middle mode from its three has-middle values (bit 0 x, bit 1 y, bit 2 z).
int ModeOfAxes(int nAxes)
{
    static constexpr int kModes[8] = {7, 4, 5, 1, 6, 2, 3, 0};
    return kModes[nAxes & 7];
}
} // namespace

void SEffectSetting::Set(double d) const
{
    std::visit(
        [d](const auto& p)
        {
            using T = std::remove_pointer_t<std::decay_t<decltype(p)>>;
            if constexpr (std::is_same_v<T, SAccessor>)
            {
                p.set(d);
            }
            else if constexpr (std::is_same_v<T, SModeAxis>)
            {
                int nAxes = 0;
                for (int nAxis = 0; nAxis < 3; ++nAxis)
                {
                    const bool bOn = nAxis == p.nAxis
                                         ? d != 0.0
                                         : CTextEffectWithCameraObj::ModeHasMiddle(*p.pMode, nAxis);
                    nAxes |= bOn ? 1 << nAxis : 0;
                }
                *p.pMode = ModeOfAxes(nAxes);
            }
            else if constexpr (std::is_same_v<T, double>)
            {
                *p = d;
            }
            else if constexpr (std::is_same_v<T, bool>)
            {
                *p = d != 0.0;
            }
            else if constexpr (std::is_same_v<T, uint32_t>)
            {
                *p = uint32_t(int64_t(std::llround(d)));
            }
            else
            {
                *p = RoundToInt(d);
            }
        },
        m_value);
}

void DefineSettingProperties(const EffectSettingTable& table, CEffectExpressionObject& object)
{
    for (const SEffectSetting& s : table)
    {
        if (!object.HasExpression(s.m_strName))
        {
            const CKVValue value = s.IsNumber() ? CKVValue(s.Get()) : CKVValue(RoundToInt(s.Get()));
            object.SetProperty(s.m_strName, value, false);
        }
    }
}

void ReadSettingProperties(const EffectSettingTable& table, CEffectExpressionObject& object)
{
    for (const SEffectSetting& s : table)
    {
        if (!object.HasExpression(s.m_strName))
        {
            continue;
        }
        const CKVValue value = object.GetPropertyValue(s.m_strName, false);
        if (value.IsUndefined())
        {
            continue;
        }
        s.Set(s.IsNumber() ? value.ToNumber() : double(value.ToInteger()));
    }
}

int CountCascadeSlots(CTextEffectWithCascadeObj& cascade)
{
    auto* pTarget = DynamicDowncast<CSymbolObj>(cascade.FindSymbolAncestor());
    if (!pTarget)
    {
        return 1;
    }
    CTextLetterWriter writer;
    STextEffectTarget text;
    writer.Build(*pTarget, text);
    return cascade.BuildLetterTable(text);
}

namespace
{
// The cascade's timing as scripts see it: "_cdelay", "_coverlap" and "_cduration", in frames for the
// letters of the effect's object. The one of the timing mode, when an expression drives it, gives
// the timing percentage.
const char* const kCascadeTimingNames[3] = {"_cdelay", "_coverlap", "_cduration"};

void DefineCascadeTiming(CTextEffectWithCascadeObj& cascade, CEffectExpressionObject& object)
{
    const int n = CountCascadeSlots(cascade);
    const int F = cascade.GetFrameCount();
    const double aFrames[3] = {cascade.GetCascadeDelay(n, F), cascade.GetCascadeOverlap(n, F),
                               cascade.GetLetterDuration(n, F)};
    for (int i = 0; i < 3; ++i)
    {
        const QString strName = QLatin1String(kCascadeTimingNames[i]);
        if (!object.HasExpression(strName))
        {
            object.SetProperty(strName, CKVValue(aFrames[i]), false);
        }
    }
}

void ReadCascadeTiming(CTextEffectWithCascadeObj& cascade, CEffectExpressionObject& object)
{
    const int nMode = cascade.m_nTimingMode;
    if (nMode < 0 || nMode > 2)
    {
        return;
    }
    const QString strName = QLatin1String(kCascadeTimingNames[nMode]);
    if (!object.HasExpression(strName))
    {
        return;
    }
    const CKVValue value = object.GetPropertyValue(strName, false);
    if (!value.IsUndefined())
    {
        cascade.m_dTimingPercent = value.ToNumber();
    }
}
} // namespace

bool ApplyEffectExpressions(CEffectObj& effect)
{
    const EffectSettingTable table = GetEffectSettings(effect);
    std::vector<double> aBefore;
    for (const SEffectSetting& s : table)
    {
        aBefore.push_back(s.Get());
    }
    auto* pCascade = DynamicDowncast<CTextEffectWithCascadeObj>(&effect);
    const double dPercentBefore = pCascade ? pCascade->m_dTimingPercent : 0.0;
    KVObjectHandle h = MakeEffectExpressions(effect);
    auto* pObject = static_cast<CEffectExpressionObject*>(h.Get());
    DefineSettingProperties(table, *pObject);
    if (pCascade)
    {
        DefineCascadeTiming(*pCascade, *pObject);
    }
    ReadSettingProperties(table, *pObject);
    if (pCascade)
    {
        ReadCascadeTiming(*pCascade, *pObject);
        if (pCascade->m_dTimingPercent != dPercentBefore)
        {
            return true;
        }
    }
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].Get() != aBefore[i])
        {
            return true;
        }
    }
    return false;
}

const SEffectSetting* FindEffectSetting(const EffectSettingTable& table, const QString& strName)
{
    for (const SEffectSetting& s : table)
    {
        if (s.m_strName == strName)
        {
            return &s;
        }
    }
    return nullptr;
}

void RefreshAfterSettingsChange(CEffectObj& effect)
{
    ApplyEffectExpressions(effect);
    if (auto* pRepeat = DynamicDowncast<CEffectRepeatFrames>(&effect))
    {
        pRepeat->StoreNormalizedRange();
    }
    effect.RefreshTiming();
}

namespace
{
void FollowTakenSetting(CEffectObj& effect, const SEffectSetting& taken, double dOld)
{
    if (auto* pSnake = DynamicDowncast<CEffectSnake>(&effect))
    {
        for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c)
        {
            if (std::get_if<int*>(&taken.m_value) &&
                *std::get_if<int*>(&taken.m_value) == &pSnake->m_anWave[c] && !pSnake->m_abHasMiddle[c])
            {
                pSnake->ResetMiddleToMean(c);
            }
        }
    }
    if (auto* pCamera = DynamicDowncast<CTextEffectWithCameraObj>(&effect))
    {
        if (taken.m_strName == QLatin1String("_playdirection") && taken.Get() != dOld)
        {
            std::swap(pCamera->m_nAtStart, pCamera->m_nAtEnd);
        }
    }
}
} // namespace

void TakeEffectSetting(CEffectObj& effect, const SEffectSetting& setting, double dValue)
{
    const double dOld = setting.Get();
    setting.Set(dValue);
    FollowTakenSetting(effect, setting, dOld);
}

bool ApplyChangedSettings(CEffectObj& effect, CEffectObj& edited, CEffectObj& snapshot)
{
    const EffectSettingTable target = GetEffectSettings(effect);
    const EffectSettingTable from = GetEffectSettings(edited);
    const EffectSettingTable before = GetEffectSettings(snapshot);
    if (target.size() != from.size() || from.size() != before.size())
    {
        return false;
    }
    bool bChanged = false;
    for (size_t i = 0; i < target.size(); ++i)
    {
        // Exact comparison: a value the user did not touch is the very value it was loaded with.
        if (from[i].Get() != before[i].Get() && target[i].Get() != from[i].Get())
        {
            TakeEffectSetting(effect, target[i], from[i].Get());
            bChanged = true;
        }
    }
    // Expression texts follow the same rule, name by name.
    for (const auto& [strName, strText] : edited.GetExpressions())
    {
        if (snapshot.GetExpression(strName) != strText && effect.GetExpression(strName) != strText)
        {
            effect.SetExpression(strName, strText);
            bChanged = true;
        }
    }
    for (const auto& [strName, strText] : snapshot.GetExpressions())
    {
        if (edited.GetExpression(strName).isEmpty() && !effect.GetExpression(strName).isEmpty())
        {
            effect.SetExpression(strName, QString());
            bChanged = true;
        }
    }
    if (bChanged)
    {
        ApplyEffectExpressions(effect);
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}

// ---- The custom pages ----

qlonglong LeadingWholeNumber(const QString& str)
{
    static const QRegularExpression kLeading(QStringLiteral("^\\s*[-+]?\\d+"));
    const QRegularExpressionMatch m = kLeading.match(str);
    return m.hasMatch() ? m.captured().trimmed().toLongLong() : 0;
}

SCustomPages LoadCustomPages(const CEffectObj& effect)
{
    SCustomPages pages;
    pages.m_bCustomPage = effect.IsCustomPageShown();
    const auto& aRows = effect.GetCustomRows();
    for (size_t i = 0; i < aRows.size() && i < std::size(pages.m_aRows); ++i)
    {
        SCustomPageRow& row = pages.m_aRows[i];
        static_cast<CEffectObj::SCustomRow&>(row) = aRows[i];
        const qlonglong n = LeadingWholeNumber(aRows[i].m_strValue);
        row.m_bChecked = n != 0;
        row.m_nColor = 0xFF000000u | (uint32_t(n) & 0xFFFFFFu);
    }
    return pages;
}

namespace
{
// The rows of a save: a field goes in only where the page differs from the reference and from the
// effect's own value; rows past the end are added as needed.
template <typename Field>
bool TakeRowField(CEffectObj& effect, const CEffectObj& reference, size_t i, const Field& page,
                  Field CEffectObj::SCustomRow::*pField)
{
    const auto& aRef = reference.GetCustomRows();
    const Field refValue = i < aRef.size() ? aRef[i].*pField : Field();
    auto& aRows = effect.CustomRows();
    const Field ownValue = i < aRows.size() ? aRows[i].*pField : Field();
    if (page == refValue || page == ownValue)
    {
        return false;
    }
    if (aRows.size() <= i)
    {
        aRows.resize(i + 1);
    }
    aRows[i].*pField = page;
    return true;
}

bool FinishCustomSave(CEffectObj& effect, bool bChanged, bool bValues)
{
    if (!bChanged)
    {
        return false;
    }
    effect.TrimCustomRows();
    effect.SetSettingsChanged(true);
    if (bValues)
    {
        ApplyEffectExpressions(effect);
    }
    return true;
}
} // namespace

bool SaveCustomEditPage(CEffectObj& effect, const SCustomPages& pages, const CEffectObj& reference)
{
    bool bChanged = false;
    for (size_t i = 0; i < std::size(pages.m_aRows); ++i)
    {
        const SCustomPageRow& row = pages.m_aRows[i];
        bChanged |= TakeRowField(effect, reference, i, row.m_strLabel, &CEffectObj::SCustomRow::m_strLabel);
        bChanged |= TakeRowField(effect, reference, i, row.m_strName, &CEffectObj::SCustomRow::m_strName);
        bChanged |= TakeRowField(effect, reference, i, row.m_nKind, &CEffectObj::SCustomRow::m_nKind);
        bChanged |= TakeRowField(effect, reference, i, row.m_nMinimum, &CEffectObj::SCustomRow::m_nMinimum);
        bChanged |= TakeRowField(effect, reference, i, row.m_nMaximum, &CEffectObj::SCustomRow::m_nMaximum);
    }
    if (pages.m_bCustomPage != reference.IsCustomPageShown() &&
        pages.m_bCustomPage != effect.IsCustomPageShown())
    {
        effect.SetCustomPageShown(pages.m_bCustomPage);
        bChanged = true;
    }
    return FinishCustomSave(effect, bChanged, false);
}

bool SaveCustomValuePage(CEffectObj& effect, const SCustomPages& pages, const CEffectObj& reference)
{
    bool bChanged = false;
    const size_t nRows = reference.GetCustomRows().size();
    for (size_t i = 0; i < std::size(pages.m_aRows); ++i)
    {
        const SCustomPageRow& row = pages.m_aRows[i];
        QString strValue;
        if (i >= nRows)
        {
            strValue.clear();
        }
        else if (row.m_nKind == CUSTOM_CHECK_BOX)
        {
            strValue = row.m_bChecked ? QStringLiteral("1") : QStringLiteral("0");
        }
        else if (row.m_nKind == CUSTOM_COLOR)
        {
            strValue = QString::number(row.m_nColor & 0xFFFFFFu);
        }
        else
        {
            strValue = row.m_strValue;
        }
        bChanged |= TakeRowField(effect, reference, i, strValue, &CEffectObj::SCustomRow::m_strValue);
    }
    return FinishCustomSave(effect, bChanged, true);
}
