#pragma once

#include <QString>

class CBrivoObj;
class CCharacter;
struct SSwfSoundSettings;

// What the tag passes of a frame script need of the movie the script belongs to: its library sounds
// and its list of named anchors. The movie document answers them; with nothing installed a script
// finds no sound and records no anchor.
class IScriptMovieServices
{
public:
    virtual ~IScriptMovieServices() = default;
    // The sound of the library item named strName in the movie of pObject, as the character that
    // writes its definition; null when the movie has no such item or the item's media cannot be
    // written.
    virtual CCharacter* FindSound(CBrivoObj* pObject, const QString& strName) = 0;
    // The rate, format and sample count of a sound whose definition has been written, into settings.
    virtual void DescribeSound(const CCharacter& sound, SSwfSoundSettings& settings) = 0;
    // Records strLabel as a named anchor of the movie of pObject, unless the label's timeline is a
    // movie clip's (an anchor addresses a frame of the main timeline only) or the movie has it already.
    virtual void AddNamedAnchor(CBrivoObj* pObject, const QString& strLabel) = 0;
};

// Installs the services (null: none) and answers the previous ones.
IScriptMovieServices* SetScriptMovieServices(IScriptMovieServices* p);
// Null while nothing is installed.
IScriptMovieServices* GetScriptMovieServices();
