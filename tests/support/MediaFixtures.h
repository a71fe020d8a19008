#pragma once

#include <QString>

class CBrivoObj;
class CVideoObj;

namespace bztest
{
// A video whose source holds six Screen Video pictures of 64 x 48 pixels, a bar moving 8 pixels a
// picture, at 6 a second (its file "/media/bar.flv"), and whose character asks for H.263 at quality 80
// with a key frame every second: an export encodes every picture with the character's settings.
CVideoObj* AddBarVideo(CBrivoObj* pScene, const QString& strName);
// Writes a mono 16-bit WAV file of nFrames samples (a saw-tooth) at nRate; false when it cannot.
bool WriteWav(const QString& strPath, int nRate, int nFrames);
} // namespace bztest
