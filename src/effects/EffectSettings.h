#pragma once

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include <QString>

#include "model/EffectObj.h"

class CEffectExpressionObject;
class CTextEffectWithCascadeObj;

// One setting of an effect as scripts and the settings pages see it: its property name
// ("_xoffsetstart") and the member that holds it. Numbers are doubles; counts, choices and colours
// are integers; flags are integers 0 and 1.
struct SEffectSetting
{
    // One axis of a camera middle mode, published as its own has-middle value.
    struct SModeAxis
    {
        int* pMode;
        int nAxis; // 0 x, 1 y, 2 z
    };
    // A value the effect works out from its members, and takes back into them.
    struct SAccessor
    {
        std::function<double()> get;
        std::function<void(double)> set;
    };
    QString m_strName;
    std::variant<double*, int*, bool*, uint32_t*, SModeAxis, SAccessor> m_value;

    double Get() const;
    void Set(double d) const;
    bool IsNumber() const { return std::holds_alternative<double*>(m_value); }
};
using EffectSettingTable = std::vector<SEffectSetting>;

// The settings of an effect in their canonical order (empty for an effect with none of its own).
EffectSettingTable GetEffectSettings(CEffectObj& effect);
// The settings the pages show that no script reads (a fade's direction, a blur's copies, the
// cascade's timing in percent of the effect), named without the scripts' leading underscore.
EffectSettingTable GetEffectPageSettings(CEffectObj& effect);
const SEffectSetting* FindEffectSetting(const EffectSettingTable& table, const QString& strName);
// Gives an effect's setting a value with what comes with it: a Snake channel whose wave is set and
// that has no middle of its own runs through the mean of its ends; a 3-D effect played the other way
// exchanges what its letters do at the start and at the end.
void TakeEffectSetting(CEffectObj& effect, const SEffectSetting& setting, double dValue);
// After a page changed settings: driven settings are evaluated again and a frame range is
// normalised again.
void RefreshAfterSettingsChange(CEffectObj& effect);

// Publishes every setting that no expression drives as a property with its current value; a
// setting with an expression keeps it, to be evaluated when it is first read.
void DefineSettingProperties(const EffectSettingTable& table, CEffectExpressionObject& object);
// Takes back the evaluated value of every setting that an expression drives; an expression that
// does not evaluate to a number leaves its setting as it was.
void ReadSettingProperties(const EffectSettingTable& table, CEffectExpressionObject& object);
// The effect's settings, expressions applied: defines the effect's expression object with its
// custom rows and settings and reads the driven settings back. Answers whether any changed.
bool ApplyEffectExpressions(CEffectObj& effect);

// The letters of its object a cascade times one after another (1 without an object to split).
int CountCascadeSlots(CTextEffectWithCascadeObj& cascade);

// The pages' rule for several selected effects at once: a setting goes from the edited copy into
// the effect only where the copy differs from the snapshot the pages were loaded from, so values
// the user did not touch stay each effect's own. The three must be of the same class. Answers
// whether anything was applied.
bool ApplyChangedSettings(CEffectObj& effect, CEffectObj& edited, CEffectObj& snapshot);

// ---- The custom pages ----
// The edit page names up to nine custom rows (label, property name, control kind, bounds) and
// whether the custom page shows; the custom page edits their values. What the pages show and what a
// save takes back go through these, the pages only present them.
enum
{
    CUSTOM_CHECK_BOX = 1,
    CUSTOM_COLOR = 3 // any other kind is a text field
};
struct SCustomPageRow : CEffectObj::SCustomRow
{
    bool m_bChecked = false; // the value's leading number is not 0
    uint32_t m_nColor = 0;   // that number as a colour 0xAABBGGRR, opaque
};
struct SCustomPages
{
    SCustomPageRow m_aRows[9];
    bool m_bCustomPage = false;
};

// The leading decimal whole number of a custom value, as its check box, colour and slider read it:
// "40.5" and " 40 px" give 40, a text that starts with no number 0.
qlonglong LeadingWholeNumber(const QString& str);
SCustomPages LoadCustomPages(const CEffectObj& effect);
// Saves into one of the effects being edited, the reference being the one the pages were loaded
// from: a field changes only where the page differs from the reference and from the effect's own
// value. After a change the trailing empty rows go and the effect is marked changed; the values page
// also redefines the expressions and takes their values. Answers whether anything changed.
bool SaveCustomEditPage(CEffectObj& effect, const SCustomPages& pages, const CEffectObj& reference);
bool SaveCustomValuePage(CEffectObj& effect, const SCustomPages& pages, const CEffectObj& reference);
