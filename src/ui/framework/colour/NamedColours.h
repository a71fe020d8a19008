#pragma once

#include <cstdint>

#include <QString>

// The 140 colour names of HTML and CSS with their values, ordered once by hue for palettes and by name for
// lists, and the "CSSPalette" option that shows them as a palette.
bool GetUseCssPalette();
void SetUseCssPalette(bool bUse);
constexpr int kNamedColourCount = 140;
// By position in hue order; index out of range: no colour (false) and an empty name.
bool GetNamedColor(int nIndex, uint32_t* pColorRef);
QString GetNamedColorName(int nIndex);
// By position in name order.
QString GetNamedColorNameSorted(int nIndex);
// Position in hue order, or -1; names compare without regard to case.
int FindNamedColor(const QString& strName);
int FindNamedColorByValue(uint32_t nColorRef);
// The hue-order key of a colour: ten-degree hue buckets, greys after every hue, then saturation, value.
int NamedColourSortKey(uint32_t nColorRef);
