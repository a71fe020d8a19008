#include "effects/EffectSettings.h"

#include <cmath>

#include "effects/BlurEffect.h"
#include "effects/EffectExpressions.h"
#include "effects/LetterEffects.h"
#include "effects/SlideEffect.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Numeric.h"
#include "model/EffectObj.h"

double SEffectSetting::Get() const
{
    return std::visit([](auto* p) { return double(*p); }, m_value);
}

void SEffectSetting::Set(double d) const
{
    std::visit(
        [d](auto* p)
        {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, double>)
                *p = d;
            else if constexpr (std::is_same_v<T, bool>)
                *p = d != 0.0;
            else if constexpr (std::is_same_v<T, uint32_t>)
                *p = uint32_t(int64_t(std::llround(d)));
            else
                *p = RoundToInt(d);
        },
        m_value);
}

namespace
{
// ---- Tables ----

void AddCascade(EffectSettingTable& t, CTextEffectWithCascadeObj& e)
{
    t.push_back({QStringLiteral("_iswholeobject"), &e.m_bWholeObject});
    t.push_back({QStringLiteral("_iscascading"), &e.m_bCascading});
    t.push_back({QStringLiteral("_cdirection"), &e.m_nDirection});
    t.push_back({QStringLiteral("_cisinterleaved"), &e.m_bInterleaved});
    t.push_back({QStringLiteral("_isloop"), &e.m_bLoop});
    t.push_back({QStringLiteral("_catstart"), &e.m_nAtStart});
    t.push_back({QStringLiteral("_catend"), &e.m_nAtEnd});
    t.push_back({QStringLiteral("_cinclude"), &e.m_nInclude});
}

// The eleven values of a key: the ten channels, then the tint colour.
void AddKey(EffectSettingTable& t, ScaleLetterKey& key, const QString& strKey)
{
    static const char* const kWords[CEffectScaleLetter::kChannelCount] = {
        "xoffset", "yoffset", "xspacing", "yspacing", "xscale",
        "yscale",  "xangle",  "yangle",   "alpha",    "colormul"};
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        t.push_back({QLatin1Char('_') + QLatin1String(kWords[i]) + strKey, &key.Channel(i)});
    }
    t.push_back({QStringLiteral("_coloradd") + strKey, &key.colorAdd});
}

// The 43 Transform settings: start key, end key, middle key, then the ten has-middle flags.
void AddScaleLetter(EffectSettingTable& t, CEffectScaleLetter& e)
{
    AddKey(t, e.m_startKey, QStringLiteral("start"));
    AddKey(t, e.m_endKey, QStringLiteral("end"));
    AddKey(t, e.m_middleKey, QStringLiteral("middle"));
    static const char* const kFlags[CEffectScaleLetter::kChannelCount] = {
        "xoffset", "yoffset", "xspacing", "yspacing", "xscale",
        "yscale",  "xangle",  "yangle",   "alpha",    "color"};
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        t.push_back({QStringLiteral("_has") + QLatin1String(kFlags[i]) + QStringLiteral("middle"),
                     &e.m_abHasMiddle[i]});
    }
}
} // namespace

EffectSettingTable GetEffectSettings(CEffectObj& effect)
{
    EffectSettingTable t;
    if (auto* p = DynamicDowncast<CEffectScaleLetter>(&effect))
    {
        AddCascade(t, *p);
        AddScaleLetter(t, *p);
    }
    else if (auto* pCascade = DynamicDowncast<CTextEffectWithCascadeObj>(&effect))
    {
        AddCascade(t, *pCascade);
    }
    return t;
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

bool ApplyEffectExpressions(CEffectObj& effect)
{
    const EffectSettingTable table = GetEffectSettings(effect);
    std::vector<double> aBefore;
    for (const SEffectSetting& s : table)
        aBefore.push_back(s.Get());
    KVObjectHandle h = MakeEffectExpressions(effect);
    auto* pObject = static_cast<CEffectExpressionObject*>(h.Get());
    DefineSettingProperties(table, *pObject);
    ReadSettingProperties(table, *pObject);
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].Get() != aBefore[i])
            return true;
    }
    return false;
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
            target[i].Set(from[i].Get());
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
    return bChanged;
}
