#include "SoundEffects.h"

namespace
{
// The effects in number order: none, custom, fade in and out over the whole sound, the two pans and the
// two single channels.
const char* const kSoundEffectNames[] = {"None",
                                         "Custom",
                                         "Fade In",
                                         "Fade Out",
                                         "Pan Left to Right",
                                         "Pan Right to Left",
                                         "Left Channel Only",
                                         "Right Channel Only"};
constexpr int kSoundEffectCount = int(sizeof(kSoundEffectNames) / sizeof(kSoundEffectNames[0]));
} // namespace

QString SoundEffectName(int nEffect)
{
    return QString::fromLatin1(kSoundEffectNames[nEffect >= 0 && nEffect < kSoundEffectCount ? nEffect : 0]);
}

int SoundEffectFromName(const QString& strName)
{
    for (int i = 0; i < kSoundEffectCount; ++i)
    {
        if (strName.compare(QLatin1String(kSoundEffectNames[i]), Qt::CaseInsensitive) == 0)
        {
            return i;
        }
    }
    return 0;
}
