#include "panels/timeline/WaveformColours.h"

#include <optional>

#include <QGuiApplication>
#include <QPalette>

#include "foundation/Profile.h"

namespace
{
const QString kSection = QStringLiteral("Timeline");
const QString kForeground = QStringLiteral("WFFG");
const QString kSelected = QStringLiteral("WFCFFG");
const QString kBackground = QStringLiteral("WFBG");
constexpr uint32_t kLargestColour = 0xFFFFFF;
constexpr uint32_t kSelectedDefault = 96u << 16; // red 0, green 0, blue 96

std::optional<SWaveformColours>& Cached()
{
    static std::optional<SWaveformColours> s_colours;
    return s_colours;
}

uint32_t ColourRef(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// A stored colour, or the default when the profile holds none or a value that is no colour.
uint32_t Read(const QString& strName, uint32_t nDefault)
{
    const int n = Profile::GetInt(kSection, strName, -1);
    return n >= 0 && uint32_t(n) <= kLargestColour ? uint32_t(n) : nDefault;
}
} // namespace

SWaveformColours GetDefaultWaveformColours()
{
    SWaveformColours colours;
    colours.nSelected = kSelectedDefault;
    // Each channel (light + 2 x window) / 3, then the green channel taken to seven eighths.
    const QPalette palette = QGuiApplication::palette();
    const QColor light = palette.color(QPalette::Midlight);
    const QColor window = palette.color(QPalette::Base);
    const auto mean = [](int nLight, int nWindow) { return (nLight + 2 * nWindow) / 3; };
    colours.nBackground =
        ColourRef(QColor(mean(light.red(), window.red()), mean(light.green(), window.green()) * 7 / 8,
                         mean(light.blue(), window.blue())));
    return colours;
}

SWaveformColours GetWaveformColours()
{
    if (!Cached())
    {
        const SWaveformColours defaults = GetDefaultWaveformColours();
        SWaveformColours colours;
        colours.nForeground = Read(kForeground, defaults.nForeground);
        colours.nSelected = Read(kSelected, defaults.nSelected);
        colours.nBackground = Read(kBackground, defaults.nBackground);
        Cached() = colours;
    }
    return *Cached();
}

void SetWaveformColours(const SWaveformColours& colours)
{
    Cached() = colours;
    Profile::WriteInt(kSection, kForeground, int(colours.nForeground & kLargestColour));
    Profile::WriteInt(kSection, kSelected, int(colours.nSelected & kLargestColour));
    Profile::WriteInt(kSection, kBackground, int(colours.nBackground & kLargestColour));
}

void ForgetWaveformColours()
{
    Cached().reset();
}
