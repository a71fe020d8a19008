#include "ui/framework/colour/NamedColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <QColor>

#include "foundation/Color.h"
#include "foundation/Profile.h"

namespace
{
// The names as the colour lists have always spelled them; the values are the CSS ones, which Qt's own
// table of SVG colour names holds under the same names.
constexpr std::array<const char*, kNamedColourCount> kNames = {"AliceBlue",
                                                               "AntiqueWhite",
                                                               "Aqua",
                                                               "Aquamarine",
                                                               "Azure",
                                                               "Beige",
                                                               "Bisque",
                                                               "Black",
                                                               "BlanchedAlmond",
                                                               "Blue",
                                                               "BlueViolet",
                                                               "Brown",
                                                               "BurlyWood",
                                                               "CadetBlue",
                                                               "Chartreuse",
                                                               "Chocolate",
                                                               "Coral",
                                                               "CornflowerBlue",
                                                               "Cornsilk",
                                                               "Crimson",
                                                               "Cyan",
                                                               "DarkBlue",
                                                               "DarkCyan",
                                                               "DarkGoldenRod",
                                                               "DarkGray",
                                                               "DarkGreen",
                                                               "DarkKhaki",
                                                               "DarkMagenta",
                                                               "DarkOliveGreen",
                                                               "DarkOrange",
                                                               "DarkOrchid",
                                                               "DarkRed",
                                                               "DarkSalmon",
                                                               "DarkSeaGreen",
                                                               "DarkSlateBlue",
                                                               "DarkSlateGray",
                                                               "DarkTurquoise",
                                                               "DarkViolet",
                                                               "DeepPink",
                                                               "DeepSkyBlue",
                                                               "DimGray",
                                                               "DodgerBlue",
                                                               "FireBrick",
                                                               "FloralWhite",
                                                               "ForestGreen",
                                                               "Fuchsia",
                                                               "Gainsboro",
                                                               "GhostWhite",
                                                               "Gold",
                                                               "GoldenRod",
                                                               "Gray",
                                                               "Green",
                                                               "GreenYellow",
                                                               "HoneyDew",
                                                               "HotPink",
                                                               "IndianRed",
                                                               "Indigo",
                                                               "Ivory",
                                                               "Khaki",
                                                               "Lavender",
                                                               "LavenderBlush",
                                                               "LawnGreen",
                                                               "LemonChiffon",
                                                               "LightBlue",
                                                               "LightCoral",
                                                               "LightCyan",
                                                               "LightGoldenRodYellow",
                                                               "LightGrey",
                                                               "LightGreen",
                                                               "LightPink",
                                                               "LightSalmon",
                                                               "LightSeaGreen",
                                                               "LightSkyBlue",
                                                               "LightSlateGray",
                                                               "LightSteelBlue",
                                                               "LightYellow",
                                                               "Lime",
                                                               "LimeGreen",
                                                               "Linen",
                                                               "Magenta",
                                                               "Maroon",
                                                               "MediumAquaMarine",
                                                               "MediumBlue",
                                                               "MediumOrchid",
                                                               "MediumPurple",
                                                               "MediumSeaGreen",
                                                               "MediumSlateBlue",
                                                               "MediumSpringGreen",
                                                               "MediumTurquoise",
                                                               "MediumVioletRed",
                                                               "MidnightBlue",
                                                               "MintCream",
                                                               "MistyRose",
                                                               "Moccasin",
                                                               "NavajoWhite",
                                                               "Navy",
                                                               "OldLace",
                                                               "Olive",
                                                               "OliveDrab",
                                                               "Orange",
                                                               "OrangeRed",
                                                               "Orchid",
                                                               "PaleGoldenRod",
                                                               "PaleGreen",
                                                               "PaleTurquoise",
                                                               "PaleVioletRed",
                                                               "PapayaWhip",
                                                               "PeachPuff",
                                                               "Peru",
                                                               "Pink",
                                                               "Plum",
                                                               "PowderBlue",
                                                               "Purple",
                                                               "Red",
                                                               "RosyBrown",
                                                               "RoyalBlue",
                                                               "SaddleBrown",
                                                               "Salmon",
                                                               "SandyBrown",
                                                               "SeaGreen",
                                                               "SeaShell",
                                                               "Sienna",
                                                               "Silver",
                                                               "SkyBlue",
                                                               "SlateBlue",
                                                               "SlateGray",
                                                               "Snow",
                                                               "SpringGreen",
                                                               "SteelBlue",
                                                               "Tan",
                                                               "Teal",
                                                               "Thistle",
                                                               "Tomato",
                                                               "Turquoise",
                                                               "Violet",
                                                               "Wheat",
                                                               "White",
                                                               "WhiteSmoke",
                                                               "Yellow",
                                                               "YellowGreen"};

struct SNamed
{
    QString strName;
    uint32_t nColorRef;
    int nKey;
};

struct STables
{
    std::vector<SNamed> aByHue;
    std::vector<QString> aByName;
};

const STables& Tables()
{
    static const STables s_tables = []
    {
        STables t;
        for (const char* pName : kNames)
        {
            const QColor clr = QColor::fromString(QString::fromLatin1(pName).toLower());
            const uint32_t nRef = uint32_t(clr.red() | (clr.green() << 8) | (clr.blue() << 16));
            t.aByHue.push_back({QString::fromLatin1(pName), nRef, NamedColourSortKey(nRef)});
            t.aByName.push_back(QString::fromLatin1(pName));
        }
        std::stable_sort(t.aByHue.begin(), t.aByHue.end(),
                         [](const SNamed& a, const SNamed& b) { return a.nKey < b.nKey; });
        std::sort(t.aByName.begin(), t.aByName.end());
        return t;
    }();
    return s_tables;
}

std::optional<bool> s_bUseCss;
} // namespace

int NamedColourSortKey(uint32_t nColorRef)
{
    const CColor clr(nColorRef, 255);
    const int b = int(std::lround(clr.m_dHue / 360.0 * 36)) % 36;
    const int g = clr.m_dSaturation == 0.0 ? 1 : 0;
    const int s = int(256 * clr.m_dSaturation);
    const int v = int(256 * clr.m_dValue);
    return ((b + 256 * g) * 256 + s) * 256 + v;
}

bool GetUseCssPalette()
{
    if (!s_bUseCss)
    {
        s_bUseCss = Profile::GetInt(QStringLiteral("Options"), QStringLiteral("CSSPalette"), 0) != 0;
    }
    return *s_bUseCss;
}

void SetUseCssPalette(bool bUse)
{
    if (GetUseCssPalette() == bUse)
    {
        return;
    }
    s_bUseCss = bUse;
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("CSSPalette"), bUse ? 1 : 0);
}

bool GetNamedColor(int nIndex, uint32_t* pColorRef)
{
    if (nIndex < 0 || nIndex >= kNamedColourCount)
    {
        return false;
    }
    *pColorRef = Tables().aByHue[nIndex].nColorRef;
    return true;
}

QString GetNamedColorName(int nIndex)
{
    return nIndex >= 0 && nIndex < kNamedColourCount ? Tables().aByHue[nIndex].strName : QString();
}

QString GetNamedColorNameSorted(int nIndex)
{
    return nIndex >= 0 && nIndex < kNamedColourCount ? Tables().aByName[nIndex] : QString();
}

int FindNamedColor(const QString& strName)
{
    const auto& a = Tables().aByHue;
    for (int i = 0; i < int(a.size()); ++i)
    {
        if (a[i].strName.compare(strName, Qt::CaseInsensitive) == 0)
        {
            return i;
        }
    }
    return -1;
}

int FindNamedColorByValue(uint32_t nColorRef)
{
    const auto& a = Tables().aByHue;
    for (int i = 0; i < int(a.size()); ++i)
    {
        if (a[i].nColorRef == nColorRef)
        {
            return i;
        }
    }
    return -1;
}
