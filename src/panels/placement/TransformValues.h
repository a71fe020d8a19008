#pragma once

#include <functional>
#include <vector>

#include <QString>

class CDocObj;
class CFillStyle;
class CMatrix3;
class CSymbolObj;

// The placement of an object as the Transform panel shows and edits it: the position of its
// reference point in its parent (pixels, whole twips), the size of its box as placed (pixels), the
// lengths of its axes (percent, to 0.001), the angle of its x axis and the skew of its y axis from
// a right angle (degrees, to 0.001), and its aspect lock for scaling.
struct STransformValues
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double xscale = 100;
    double yscale = 100;
    double rotation = 0;
    double skew = 0;
    bool lock = false;
    // The size before it is rounded for showing (pixels): a typed size is measured against it, and an
    // axis counts as without length only when it is (nearly) 0.
    double exactWidth = 0;
    double exactHeight = 0;
};

// Two panel values count as equal within 1e-10.
bool SameTransformValue(double a, double b);

// The other value of a pair linked by the aspect lock (width and height, or the two scales) when one
// was typed as dNew: it keeps the loaded proportion, rounded to 1/dFactor. False when the loaded value
// of the typed one is (nearly) 0, so that no proportion is known.
bool LinkedTransformValue(double dNew, double dLoadedThis, double dLoadedOther, double dFactor,
                          double& dOther);

// What a typed value of the panel stands for.
enum class ETransformField
{
    Position, // x or y, pixels
    Size,     // width or height, pixels
    Scale,    // xscale or yscale, percent
    Angle     // rotation or skew, degrees
};
// Why a typed value cannot be taken, as the message that says so; empty when it can. A size must be
// at least one twip, since an axis without length can be neither seen nor scaled back; a scale must
// not be (nearly) 0 for the same reason, and may be negative to mirror; no value may be so large that
// the placement leaves the movie's coordinate range.
QString TypedTransformValueError(ETransformField field, double d);
// Reads the text of an edit of the panel into d: empty when it can be taken, else the message that
// refuses it (no number, or a changed value out of its range). The value loaded into the edit is
// taken as it is.
QString ReadTypedTransformValue(const QString& strText, double dLoaded, ETransformField field, double& d);

STransformValues GetTransformValues(CSymbolObj& object);

// What the panel leaves fixed for an object it shows with the values v. An object inside the symbol
// editor, or whose parent keeps its children read-only, has no position to show; such an object, or
// one whose scaling lock is forced, is locked out: its sizes and scales are fixed and its lock box is
// not shown. An axis without length (below 1e-10) cannot be scaled either, and the lock is shown off
// for it. A fill (bFill) always has a position.
struct STransformLimits
{
    bool bNoPosition = false;
    bool bLockedOut = false;
    bool bZeroWidth = false;
    bool bZeroHeight = false;
    bool bLockShownOff = false;
    // The lock box is shown.
    bool ShowsLock() const { return !bLockedOut && !bZeroWidth && !bZeroHeight; }
};
STransformLimits GetTransformLimits(const CSymbolObj& object, const STransformValues& v, bool bFill);

// The fill the Fill Transform tool edits on a shape: the first fill of its first layer, while the
// shape's document is in fill-transform mode and that fill is a gradient or an image; else null.
CFillStyle* GetShapeFillForTransform(CSymbolObj& object);
bool HasTransformableFill(CSymbolObj& object);
// The values of that fill's matrix as the panel edits it: the offset of the fill's centre from the
// object's reference point (pixels), the lengths of its axes (percent) as they show in the object,
// its rotation and skew (degrees, to 0.01), and the size of the gradient square or of the image so
// scaled (pixels). Never locked.
STransformValues GetFillTransformValues(CSymbolObj& object);
// The same values for another matrix of that fill (one in the fill's own terms, as the fill keeps it).
STransformValues FillTransformValuesOf(CSymbolObj& object, const CMatrix3& fillMatrix);

// What the panel shows without an object: no offset, no turn, the stage's size.
STransformValues GetStageTransformValues(CDocObj& doc);

// The objects an edit of the current object applies to: the selected children of its parent, each
// as its nearest symbol, in selection order; the object alone when its parent selects nothing.
std::vector<CSymbolObj*> CollectTransformTargets(CSymbolObj& current);

// The rest of a change made as a group: the current object went from oldMatrix to newMatrix, and
// every other target takes the same change rigidly (its matrix times inverse(old) times new), which
// fnPlace gives it (the object, its matrix before and after), invalidated before and after. Nothing
// moves when the old matrix cannot be inverted. The stage's pending group transform ends afterwards.
using FnPlaceWithGroup = std::function<void(CSymbolObj&, const CMatrix3&, const CMatrix3&)>;
void MoveTargetsWithCurrent(const CSymbolObj& current, const std::vector<CSymbolObj*>& aTargets,
                            const CMatrix3& oldMatrix, const CMatrix3& newMatrix,
                            const FnPlaceWithGroup& fnPlace);

// Writes the values the user changed (those that differ from the loaded ones, which are the
// current object's) into every selected object of the current object's container, as one undo
// step: "Change transform for " and the object's name, or "Change transform within " and the
// container's name when several are selected. With bAsGroup the current object is transformed and
// the others move rigidly with it. While the current object has a transformable fill, the values
// go into the fills of the selected objects that have one, and the objects stay where they are.
// Answers whether anything was written.
bool ApplyTransformValues(CSymbolObj& current, const STransformValues& panel, const STransformValues& loaded,
                          bool bAsGroup, bool bPasting);

// The process-wide store of Copy and Paste (no width or height).
STransformValues& CopiedTransform();

// The flip and quarter-turn buttons of the Transform and Reshape panels (their control ids: 1701 and
// 1702 flip horizontally and vertically, 2214, 2213 and 2212 turn by 90, -90 and 180 degrees) on the
// document's selection, in one update scope; with bReshape shapes change their outline instead of
// their placement. Other ids do nothing.
void FlipOrTurnSelection(CDocObj& doc, int nButton, bool bReshape);
