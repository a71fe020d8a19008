#pragma once

// What the component authoring pages share: their text ids, column indices and small text helpers.

#include <initializer_list>
#include <vector>

#include <QString>
#include <QStringList>

#include "authoring/components/ui/AuthorComponentPages.h"
#include "foundation/StringTable.h"
#include "model/ComponentDefinition.h"

namespace authorpage
{
inline constexpr unsigned kEventCaptionBase = 764100;
inline constexpr unsigned kTypeTextBase = 764200;
inline constexpr unsigned kControlTextBase = 764300;
inline constexpr unsigned kHandleKindBase = 764400;
inline constexpr unsigned kHandlePositionBase = 764600;
inline constexpr unsigned kHandleCentre = 764609;
inline constexpr unsigned kCounterDisable = 764610;
inline constexpr unsigned kCounterEnable = 764611;
// The do-not-display-again key of the display/control parameter count warning.
inline constexpr unsigned kParamsMismatchKey = 7740;
inline constexpr int kNoCounter = -2147483647 - 1;
inline constexpr int kNewHandleCode = -116;

// Column indices of the parameters page.
enum : int
{
    kParName,
    kParDisplayName,
    kParPrompt,
    kParType,
    kParControl,
    kParControlParams,
    kParDisplayParams,
    kParAssoc,
    kParExport
};
// Column indices of the constants page.
enum : int
{
    kConName,
    kConType,
    kConValue,
    kConExport,
    kConComment
};

inline QString Text(unsigned nId)
{
    return LoadResString(nId);
}

inline QStringList Texts(std::initializer_list<unsigned> aIds)
{
    QStringList a;
    for (unsigned n : aIds)
    {
        a << Text(n);
    }
    return a;
}

inline QStringList TypeTexts(std::initializer_list<int> aTypes)
{
    QStringList a;
    for (int n : aTypes)
    {
        a << PropertyTypeDisplayText(n);
    }
    return a;
}

inline QStringList ControlTexts(std::initializer_list<int> aControls)
{
    QStringList a;
    for (int n : aControls)
    {
        a << ControlTypeDisplayText(n);
    }
    return a;
}

// Splits control or display parameters at ';': the text after the last ';' counts only when not empty.
inline QStringList SplitList(const QString& str)
{
    if (str.isEmpty())
    {
        return {};
    }
    QStringList a = str.split(u';');
    if (a.size() > 1 && a.back().isEmpty())
    {
        a.removeLast();
    }
    return a;
}

template <typename T>
bool SameColumn(const std::vector<T>& a, const std::vector<T>& b, int nRows, T missing)
{
    for (int i = 0; i < nRows; ++i)
    {
        if (CComponentDefinition::At(a, i, missing) != CComponentDefinition::At(b, i, missing))
        {
            return false;
        }
    }
    return true;
}
} // namespace authorpage
