#include "foundation/CachedOptions.h"

#include <climits>

#include <QCoreApplication>

#include "foundation/Profile.h"

namespace
{
constexpr int Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

enum EKind : int
{
    KIND_BOOL,
    KIND_INT,
    KIND_COLOR
};

struct SOptionInfo
{
    const char* pszSection;
    const char* pszName;
    EKind kind;
    int nDefault;
    bool bCached;
    bool bDisplay;      // a change refreshes the open windows
    int nMin = INT_MIN; // integers: the range a stored value must lie in
    int nMax = INT_MAX;
};

constexpr int kLastFileKind = 9; // the last kind of the last-used folders (projects)
constexpr int kMaxAutoSaveMinutes = 999;

// In the order of EOption.
constexpr SOptionInfo kOptions[OPT_INT_COUNT] = {
    {"Options", "ShowBoundingBox", KIND_BOOL, 1, true, true},
    {"Options", "ShowOutlines", KIND_BOOL, 1, true, true},
    {"Options", "ShowEffectSettings", KIND_BOOL, 0, true, false},
    {"Options", "ShowFormatting", KIND_BOOL, 0, true, true},
    {"Options", "ShowOriginalPosition", KIND_BOOL, 1, true, true},
    {"Export", "ShowExportSettings", KIND_INT, 0, true, false, 0, 1},
    {"Options", "ExportOnSave", KIND_BOOL, 0, true, false},
    {"Options", "AskAboutExportOnSave", KIND_BOOL, 0, true, false},
    {"Options", "EditHTMLOnExport", KIND_BOOL, 0, true, false},
    {"Options", "AskAboutEditHTMLOnExport", KIND_BOOL, 0, true, false},
    {"ExportGIF", "AllowChangeFPS", KIND_INT, 1, true, false},
    {"ExportGIF", "ExportAlpha", KIND_INT, 0, true, false},
    {"ExportPNG", "AllowChangeFPS", KIND_INT, 1, true, false},
    {"ExportPNG", "ExportAlpha", KIND_INT, 0, true, false},
    {"ExportAVI", "AllowChangeFPS", KIND_INT, 1, true, false},
    {"ExportAVI", "ExportAudio", KIND_INT, 1, true, false},
    {"ExportAVI", "ExportAlpha", KIND_INT, 0, true, false},
    {"ExportAVI", "SelectedSoundCaptureDriver", KIND_INT, 0, true, false, 0},
    {"Options", "HighlightColor", KIND_COLOR, Rgb(79, 128, 255), true, false},
    {"Options", "KeyFrameColor", KIND_COLOR, Rgb(255, 79, 79), true, false},
    {"Options", "DisabledColor", KIND_COLOR, Rgb(187, 187, 187), true, false},
    {"Options", "SpecialHandleColor", KIND_COLOR, Rgb(79, 255, 79), true, false},
    {"Options", "ACColor", KIND_COLOR, Rgb(255, 128, 0), true, false},
    {"Options", "SpawnIEOnGetURL", KIND_INT, 1, true, false},
    {"Options", "TmpMode", KIND_INT, 1, true, false, 0, kLastFileKind},
    {"Options", "PlayerMaxErrors", KIND_INT, 100, true, false, 0},
    {"Options", "PlayerMaxIterations", KIND_INT, 100000, true, false, 1},
    {"Options", "DefaultPlayer", KIND_INT, 0, false, false, 0, 1},
    {"Options", "Updates_Automated", KIND_BOOL, 1, true, false},
    {"Options", "Updates_PreReleases", KIND_BOOL, 0, true, false},
    {"Options", "Updates_Frequency", KIND_INT, -1, true, false, -1, 3},
    {"Settings", "UseSysDefBrowser", KIND_BOOL, 1, false, false},
    {"Settings", "ShowDlgOnTestInBrowser", KIND_BOOL, 0, false, false},
    {"Options", "BackgroundColor", KIND_COLOR, Rgb(102, 102, 102), true, true},
    {"Options", "UseLameEncoder", KIND_BOOL, 1, true, false},
    {"Options", "AdjustZoomOnLayoutChange", KIND_BOOL, 0, true, true},
    {"Options", "SmoothEdgesAndImages", KIND_BOOL, 1, true, true},
    {"Options", "SelectByBoundingBox", KIND_BOOL, 0, true, false},
    {"Options", "SelectCompletelyWithin", KIND_BOOL, 0, false, false},
    {"Debug", "AlwaysSaveLog", KIND_BOOL, 0, true, false},
    {"BZMFiles", "AutoSave", KIND_INT, 0, true, false, 0, kMaxAutoSaveMinutes},
    {"Options", "OpenSpriteOnDoubleClick", KIND_BOOL, 0, true, false},
    {"Settings", "InitialZoom", KIND_INT, 1, true, false},
    {"Options", "MaxUndoRedoBufferSize", KIND_INT, 0, true, false, 0},
};

bool InRange(EOption n, int nValue)
{
    return nValue >= OptionMinimum(n) && nValue <= OptionMaximum(n);
}

struct SStringInfo
{
    const char* pszSection;
    const char* pszName;
    bool bCached;
};
constexpr SStringInfo kStrings[OPT_STRING_COUNT] = {
    {"Options", "TmpFolder", true},
    {"Options", "CustomPlayer", false},
    {"Settings", "DefaultBrowser", false},
    {"Settings", "CustomBrowser", false},
};

struct SCache
{
    int aValues[OPT_INT_COUNT];
    bool aLoaded[OPT_INT_COUNT] = {};
    QString aStrings[OPT_STRING_COUNT];
    bool aStringLoaded[OPT_STRING_COUNT] = {};
    void (*pfnDisplayHook)() = nullptr;

    SCache() { Reset(); }
    void Reset()
    {
        for (int i = 0; i < OPT_INT_COUNT; ++i)
        {
            aValues[i] = kOptions[i].nDefault;
            aLoaded[i] = false;
        }
        for (int i = 0; i < OPT_STRING_COUNT; ++i)
        {
            aStrings[i].clear();
            aStringLoaded[i] = false;
        }
    }
};

SCache& Cache()
{
    static SCache s_cache;
    return s_cache;
}

bool HasApplication()
{
    return QCoreApplication::instance() != nullptr;
}

int ReadInt(EOption n, int nDefault)
{
    const SOptionInfo& info = kOptions[n];
    const int nValue = Profile::GetInt(QLatin1String(info.pszSection), QLatin1String(info.pszName), nDefault);
    if (info.kind == KIND_BOOL)
    {
        return nValue != 0 ? 1 : 0;
    }
    // A damaged or hand-edited settings file: the value is not one the option can take.
    return InRange(n, nValue) ? nValue : info.nDefault;
}
} // namespace

int GetOption(EOption n)
{
    SCache& c = Cache();
    if (!kOptions[n].bCached)
    {
        return HasApplication() ? ReadInt(n, kOptions[n].nDefault) : kOptions[n].nDefault;
    }
    if (!c.aLoaded[n] && HasApplication())
    {
        // Export settings are read with 0 as the default, whatever the cache held.
        c.aValues[n] = ReadInt(n, n == OPT_SHOW_EXPORT_SETTINGS ? 0 : c.aValues[n]);
        c.aLoaded[n] = true;
    }
    return c.aValues[n];
}

void SetOption(EOption n, int nValue)
{
    SCache& c = Cache();
    const SOptionInfo& info = kOptions[n];
    if (info.kind == KIND_BOOL)
    {
        nValue = nValue != 0 ? 1 : 0;
    }
    else if (n == OPT_AUTO_SAVE_MINUTES && nValue < 0)
    {
        nValue = 0; // "off" may be given as -1
    }
    if (info.bCached)
    {
        // Setting the value the cache holds writes nothing, even before the first read.
        if (nValue == c.aValues[n])
        {
            return;
        }
        c.aValues[n] = nValue;
    }
    if (HasApplication())
    {
        Profile::WriteInt(QLatin1String(info.pszSection), QLatin1String(info.pszName), nValue);
    }
    if (info.bDisplay && c.pfnDisplayHook)
    {
        c.pfnDisplayHook();
    }
}

QString GetStringOption(EStringOption n)
{
    SCache& c = Cache();
    const SStringInfo& info = kStrings[n];
    if (!HasApplication())
    {
        return c.aStrings[n];
    }
    if (!info.bCached)
    {
        return Profile::GetString(QLatin1String(info.pszSection), QLatin1String(info.pszName));
    }
    if (!c.aStringLoaded[n])
    {
        c.aStrings[n] =
            Profile::GetString(QLatin1String(info.pszSection), QLatin1String(info.pszName), c.aStrings[n]);
        c.aStringLoaded[n] = true;
    }
    return c.aStrings[n];
}

void SetStringOption(EStringOption n, const QString& strValue)
{
    SCache& c = Cache();
    const SStringInfo& info = kStrings[n];
    if (info.bCached)
    {
        if (strValue == c.aStrings[n])
        {
            return; // compared exactly
        }
        c.aStrings[n] = strValue;
    }
    if (HasApplication())
    {
        Profile::WriteString(QLatin1String(info.pszSection), QLatin1String(info.pszName), strValue);
    }
}

QString OptionSection(EOption n)
{
    return QLatin1String(kOptions[n].pszSection);
}

QString OptionName(EOption n)
{
    return QLatin1String(kOptions[n].pszName);
}

int OptionDefault(EOption n)
{
    return kOptions[n].nDefault;
}

int OptionMinimum(EOption n)
{
    return kOptions[n].kind == KIND_INT ? kOptions[n].nMin : 0;
}

int OptionMaximum(EOption n)
{
    switch (kOptions[n].kind)
    {
    case KIND_BOOL:
        return 1;
    case KIND_COLOR:
        return 0xFFFFFF;
    default:
        return kOptions[n].nMax;
    }
}

void ResetOptionCache()
{
    Cache().Reset();
}

void SetDisplayOptionsChangedHook(void (*pfnHook)())
{
    Cache().pfnDisplayHook = pfnHook;
}

void ClearCustomPlayer()
{
    SetOption(OPT_DEFAULT_PLAYER, 0);
    SetStringOption(OPT_CUSTOM_PLAYER, QString());
}

void SetCustomPlayer(const QString& strName)
{
    SetOption(OPT_DEFAULT_PLAYER, strName.isEmpty() ? 0 : 1);
    SetStringOption(OPT_CUSTOM_PLAYER, strName);
}

bool UsesVersionPlayer()
{
    return GetOption(OPT_DEFAULT_PLAYER) == 0 || GetStringOption(OPT_CUSTOM_PLAYER).isEmpty();
}

QString GetCustomPlayer()
{
    return GetOption(OPT_DEFAULT_PLAYER) != 0 ? GetStringOption(OPT_CUSTOM_PLAYER) : QString();
}

ExportOnSaveOverride::ExportOnSaveOverride(bool bValue)
    : m_nExportOnSave(GetOption(OPT_EXPORT_ON_SAVE))
    , m_nAsk(GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE))
{
    SetOption(OPT_EXPORT_ON_SAVE, bValue ? 1 : 0);
    SetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE, bValue ? 1 : 0);
}

ExportOnSaveOverride::~ExportOnSaveOverride()
{
    SetOption(OPT_EXPORT_ON_SAVE, m_nExportOnSave);
    SetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE, m_nAsk);
}
