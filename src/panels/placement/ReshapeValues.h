#pragma once

class CSymbolObj;

// The object itself as the Reshape panel shows and changes it: the position of its reference point
// (pixels, whole twips), its unscaled size (its own bounds, pixels), and the relative changes to make:
// stretches along its own axes (percent), a turn of both axes and a skew of its y axis (degrees),
// with its aspect lock for resizing.
struct SReshapeValues
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double xstretch = 100;
    double ystretch = 100;
    double angle = 0;
    double skew = 0;
    bool lock = false;
};

SReshapeValues GetReshapeValues(CSymbolObj& object);

// What the panel leaves fixed for an object: its size unless it can be resized (a shape, or a text
// with a box), its angles also for texts, external media and objects with motion; its aspect lock
// where the size is fixed or the lock is forced.
struct SReshapeLimits
{
    bool bSizeFixed = true;
    bool bAnglesFixed = true;
    bool bLockedOut = true;
};

SReshapeLimits GetReshapeLimits(const CSymbolObj& object);

// Writes the changes the user made (the values that differ from the loaded ones) into every
// selected object of the current object's container as one undo step ("Reshape " the object, or
// "Reshape within " the container). A shape whose properties are not locked changes its outline
// rather than its placement, and a text with a box or an external media object resizes its box or
// frame. With bAsGroup the current object is reshaped and the rest of the selection follows it as
// one. Answers whether anything was written.
bool ApplyReshapeValues(CSymbolObj& current, const SReshapeValues& panel, const SReshapeValues& loaded,
                        bool bAsGroup, bool bPasting);
