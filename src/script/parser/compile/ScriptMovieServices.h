#pragma once

#include <QString>

class CBrivoObj;
class CCharacter;
struct SSwfSoundSettings;

// The scene a scene jump names, placed as the movie lays its scenes out one after another.
struct SScriptScene
{
    CBrivoObj* pScene = nullptr;
    int nOffset = 0;     // the frames of the main timeline before the scene
    int nFrameCount = 0; // 0 for an empty scene
};

// What the compile of a script needs of the movie the script belongs to: its library sounds, its list
// of named anchors and its scenes with their frame labels. The movie document answers them; with nothing
// installed a script finds no sound and no scene, and records no anchor.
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
    // The scene named strScene in the movie of pNode's timeline: a scene's name, or one of "<current
    // scene>", "<first scene>", "<last scene>", "<previous scene>" and "<next scene>" (letter case
    // ignored). False when there is none.
    virtual bool FindScene(CBrivoObj* pNode, const QString& strScene, SScriptScene& scene) = 0;
    // The index of the frame of a scene found above that carries strLabel (letter case ignored), -1 when
    // none does; bUnique turns false when more than one frame carries it.
    virtual int FindFrameLabel(CBrivoObj* pScene, const QString& strLabel, bool& bUnique) = 0;
};

// Installs the services (null: none) and answers the previous ones.
IScriptMovieServices* SetScriptMovieServices(IScriptMovieServices* p);
// Null while nothing is installed.
IScriptMovieServices* GetScriptMovieServices();
