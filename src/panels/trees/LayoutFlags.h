#pragma once

class CBrivoObj;

// The three editing flags of an object's row in the outline and the timeline: hidden, locked and
// shown as outlines while the movie is edited.
enum eLayoutFlag
{
    lfHide = 0,
    lfLock = 1,
    lfOutline = 2
};

bool GetLayoutFlag(const CBrivoObj* pObject, eLayoutFlag nFlag);
// Sets the flag when it differs; answers whether it changed.
bool SetLayoutFlag(CBrivoObj* pObject, eLayoutFlag nFlag, bool bOn);

// Toggles a flag as one undo step "Change <type> for <name>" (the timeline's columns and the outline
// use this one mechanism). Recursive: the flag of
// every leaf below the target (descending into expanded children instead of setting them) is set
// when any of them lacks it (the solo object left out of that decision), else cleared on all. With
// a solo object and no recursion: the target is the one object of its siblings without the flag,
// or, when that was already so, every sibling loses it; that step is recorded on the parent, which holds
// every object it changes. Otherwise the target's flag flips.
void ToggleLayoutFlag(CBrivoObj* pTarget, bool bRecursive, eLayoutFlag nFlag, CBrivoObj* pSolo);
