#pragma once

#include <QString>

// The sound effects of playSound by name, as scripts write them, and by the number the SWF writer
// shapes a sound's envelope with.

// The effect's name ("Fade In"); "None" for a number outside 0..7.
QString SoundEffectName(int nEffect);
// The number of an effect name compared without regard to case; 0 for a name not in the table.
int SoundEffectFromName(const QString& strName);
