#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <QString>

class CEffectExpressionObject;
class CEffectObj;

// One setting of an effect as scripts and the settings pages see it: its property name
// ("_xoffsetstart") and the member that holds it. Numbers are doubles; counts, choices and colours
// are integers; flags are integers 0 and 1.
struct SEffectSetting
{
    QString m_strName;
    std::variant<double*, int*, bool*, uint32_t*> m_value;

    double Get() const;
    void Set(double d) const;
    bool IsNumber() const { return std::holds_alternative<double*>(m_value); }
};
using EffectSettingTable = std::vector<SEffectSetting>;

// The settings of an effect in their canonical order (empty for an effect with none of its own).
EffectSettingTable GetEffectSettings(CEffectObj& effect);

// Publishes every setting that no expression drives as a property with its current value; a
// setting with an expression keeps it, to be evaluated when it is first read.
void DefineSettingProperties(const EffectSettingTable& table, CEffectExpressionObject& object);
// Takes back the evaluated value of every setting that an expression drives; an expression that
// does not evaluate to a number leaves its setting as it was.
void ReadSettingProperties(const EffectSettingTable& table, CEffectExpressionObject& object);
// The effect's settings, expressions applied: defines the effect's expression object with its
// custom rows and settings and reads the driven settings back. Answers whether any changed.
bool ApplyEffectExpressions(CEffectObj& effect);

// The pages' rule for several selected effects at once: a setting goes from the edited copy into
// the effect only where the copy differs from the snapshot the pages were loaded from, so values
// the user did not touch stay each effect's own. The three must be of the same class. Answers
// whether anything was applied.
bool ApplyChangedSettings(CEffectObj& effect, CEffectObj& edited, CEffectObj& snapshot);
