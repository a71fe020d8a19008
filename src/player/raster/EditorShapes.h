#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/core/FixedMath.h"

class SEdgeBuilder;
struct SBitmap;
struct SCharacter;
struct SPaint;

// ---- What the editor's live objects give the player ----
// In editing mode the stage view feeds the player private preview tags (DefinePreviewShape 1022,
// DefinePreviewText 1021, DefinePreviewBits 1023) whose bodies carry a 32-bit reference to a live
// editor object instead of SWF records. The player resolves the reference through IPreviewObjects,
// which the stage view fills in; an unknown reference draws nothing. The shapes and text subsystems
// implement IEditorShape and IEditorText on their own objects.

// A 3 x 3 transform of doubles: (x, y) maps to (a x + c y + tx, b x + d y + ty), divided by
// p0 x + p1 y + w when a projective term is set. w = 0 means a matrix that was never set.
struct SEditorMatrix
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    double p0 = 0, p1 = 0, w = 1;

    void TransformPoint(double x, double y, double* pX, double* pY) const;
    SEditorMatrix Then(const SEditorMatrix& n) const; // this first, then n
    double AxisLengthX() const;
    double AxisLengthY() const;
    bool IsNearIdentity() const;
};

struct SEditorStop
{
    uint8_t nRatio = 0;
    uint32_t clr = 0xFF000000u; // straight 0xAARRGGBB
};

// An editor fill style.
struct SEditorFill
{
    uint8_t nType = 0x00; // the SWF fill type byte: 0x00 solid, 0x10/0x12 gradients, 0x40-0x43 bitmaps
    SEditorMatrix matrix; // gradient square or bitmap to shape space
    uint32_t clr = 0xFF000000u;
    std::vector<SEditorStop> aStops;
    uint16_t nBitmapId = 0;  // the DefinePreviewBits character holding the image
    uint32_t nBitmapRef = 0; // that character's preview number, when known: found by it first
    int32_t nBitmapWidth = 0, nBitmapHeight = 0; // the decoded image's size in pixels
    // The image's repeat counts: the pixels across and down of the image as exported (cropped or at
    // another resolution), which the fill stretches over the decoded size. Below 2 counts as 1.
    int32_t nRepeatX = 1, nRepeatY = 1;
};

// An editor line style; dashes are lengths in pixels (empty: a solid line). Caps and join take the
// SWF values (caps: 0 round, 1 none, 2 square; join: 0 round, 1 bevel, 2 miter, whose limit is 8.8
// fixed point).
struct SEditorLine
{
    uint16_t nWidth = 20; // twips
    uint32_t clr = 0xFF000000u;
    std::vector<int32_t> aDashes;
    uint8_t nStartCap = 0, nEndCap = 0, nJoin = 0;
    uint16_t nMiterLimit = 3 << 8;
};

// A record of a layer: a move to a point, or an edge to a point with 0, 1 or 2 control points.
// Indexes are into the layer's styles, -1 for none. Points are twips.
struct SEditorRecord
{
    bool bEdge = false;
    bool bSelected = false;
    SPoint pt;
    int nFill0 = -1;
    int nFill1 = -1;
    int nLine = -1;
    int nControls = 0;
    SPoint aControls[2];
};

struct SEditorLayer
{
    std::vector<SEditorFill> aFills;
    std::vector<SEditorLine> aLines;
    std::vector<SEditorRecord> aRecords;
};

class IEditorShape
{
public:
    virtual ~IEditorShape() = default;
    virtual int GetLayerCount() const = 0;
    virtual const SEditorLayer& GetLayer(int nIndex) const = 0;
    virtual SEditorMatrix GetGeometryMatrix() const = 0; // the plain matrix
    virtual SEditorMatrix GetPlacementMatrix() const = 0;
    // The matrix of a drag in progress that the stage shows, when there is one.
    virtual bool GetDragMatrix(SEditorMatrix* pOut) const = 0;
    // Only the selected records follow the drag (otherwise all do).
    virtual bool OnlySelectedFollowDrag() const = 0;
    virtual int GetGridStep() const = 0; // 1 without a grid
    // Drawn as outlines only, in that colour (straight 0xAARRGGBB).
    virtual bool IsOutlinesOnly(uint32_t* pClr) const = 0;
    virtual SRect GetBounds() const = 0; // twips
};

// One glyph of an editor text object: its position (twips), size (points), colour and outline records
// (moves and edges with at most one control point). Outline points are in the font's design units
// times 20: a point (x, y) lands at (x / 20) * size * 1280 / 65536 twips from the glyph's origin.
struct SEditorGlyph
{
    double x = 0, y = 0;
    double dFontSize = 12; // points
    uint32_t clr = 0xFF000000u;
    int nGridStep = 1;
    std::vector<SEditorRecord> aRecords;
};

// One line of a text field as the editor broke it: its characters [nStart, nEnd) and where the first
// one stands, in twips right of the box's inside left edge (the box without its 2-pixel margin).
struct SEditorFieldLine
{
    int nStart = 0, nEnd = 0;
    double dX = 0;
};

class IEditorText
{
public:
    virtual ~IEditorText() = default;
    virtual int GetGlyphCount() const = 0;
    virtual const SEditorGlyph& GetGlyph(int nIndex) const = 0;
    virtual SRect GetBounds() const = 0; // twips
    // A text field's lines, for the field the player shows it with; empty for other text. They hold
    // for the characters of GetFieldText only (line breaks as CR).
    virtual std::vector<SEditorFieldLine> GetFieldLines() const { return {}; }
    virtual std::u16string GetFieldText() const { return {}; }
};

class IPreviewObjects
{
public:
    virtual ~IPreviewObjects() = default;
    virtual const IEditorShape* FindShape(uint32_t nRef) const = 0;
    virtual const IEditorText* FindText(uint32_t nRef) const = 0;
    virtual const SBitmap* FindBitmap(uint32_t nRef) const = 0;
};

// The bounds (twips) of a preview character's editor object, empty when unknown.
SRect PreviewCharacterBounds(const IPreviewObjects* pObjects, const SCharacter& ch);
// Builds a preview character's edges with a builder set up for the object (matrix, colour transform).
void BuildEditorCharacter(SEdgeBuilder& b, const IPreviewObjects* pObjects, const SCharacter& ch,
                          const SRect* pBounds, SPaint* pClipPaint);
