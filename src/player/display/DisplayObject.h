#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/core/FixedMath.h"
#include "player/raster/ColorTransform.h"
#include "player/raster/FlatEdges.h"
#include "player/raster/LineStroker.h"

class SChildIndex;
class SDisplayList;
class SClip;
class SEditText;
class SRasterizer;
struct SCharacter;
struct SEdgeRecord;
struct SPaint;
struct SVideoStream;
class SEdgeBuilder;

// A matrix and a colour transform: an object's placement, or the accumulated placement down the tree.
struct STransform
{
    SMatrix m_mat;
    SColorTransform m_cxform;
    // The same matrix to edge units (1/256 pixel), where the camera gave one (m_bEdge): m_mat keeps only
    // whole device units in its translation, and an object drawn through it would move by up to half a
    // device unit. Edges and paints are placed with this one.
    SMatrix m_edge;
    bool m_bEdge = false;

    // accumulated = own applied first, then this; colour: this after own.
    STransform Concat(const STransform& own) const;
    bool Equals(const STransform& o) const
    {
        return m_mat == o.m_mat && m_bEdge == o.m_bEdge && (!m_bEdge || m_edge == o.m_edge) &&
               m_cxform.Equals(o.m_cxform);
    }
    // Twips to edge units: m_edge where it agrees with m_mat scaled to edge units (it may have wrapped
    // where m_mat saturated), else m_mat scaled.
    SMatrix EdgeMatrix(bool bAntiAlias) const;
};

// PlaceObject2 flags, as placements carry them.
enum : int32_t
{
    PLACE_MOVE = 0x01,
    PLACE_CHARACTER = 0x02,
    PLACE_MATRIX = 0x04,
    PLACE_CXFORM = 0x08,
    PLACE_RATIO = 0x10,
    PLACE_NAME = 0x20,
    PLACE_CLIP_DEPTH = 0x40,
    PLACE_LOADED_COPY = 0x100
};

// What a placement tag (or a script) asks for.
struct SPlaceInfo
{
    STransform m_place;
    int32_t m_nFlags = 0;
    SCharacter* m_pChar = nullptr;
    uint16_t m_nDepth = 0;
    uint16_t m_nRatio = 0;
    uint16_t m_nClipDepth = 0;
    bool m_bScriptMoved = false;
    const char* m_pName = nullptr; // borrowed; the object copies it
};

// Button states and the record flags they show.
enum : uint8_t
{
    BSTATE_NONE = 0,
    BSTATE_IDLE = 1,
    BSTATE_OVER = 2,
    BSTATE_DOWN = 3,
    BSTATE_DOWN_OUT = 4
};

// What a forced update run away from the display list's thread leaves for it: the rectangles to
// invalidate (those that add to the dirty ones) and the objects whose edges go, each in the order the
// update came to them. Each on lines of its own: the threads fill theirs side by side.
struct SDisplayObject;
struct alignas(64) SDeferredUpdate
{
    std::vector<SRect> aDirty;
    std::vector<SDisplayObject*> aFreed;
    void Clear()
    {
        aDirty.clear();
        aFreed.clear();
    }
};

// A placed character instance in the display tree: siblings stand in ascending depth.
struct SDisplayObject
{
    SDisplayObject();
    ~SDisplayObject();
    SDisplayObject(const SDisplayObject&) = delete;
    SDisplayObject& operator=(const SDisplayObject&) = delete;

    SDisplayList* m_pOwner = nullptr;
    SDisplayObject* m_pParent = nullptr;
    SDisplayObject* m_pNext = nullptr;
    SDisplayObject* m_pFirstChild = nullptr;
    // The depth and name tables of a long child list; the display list's link operations keep it.
    std::unique_ptr<SChildIndex> m_pChildIndex;
    SCharacter* m_pChar = nullptr;
    uint16_t m_nDepth = 0;
    uint16_t m_nRatio = 0;
    std::string m_strName;
    SClip* m_pClip = nullptr; // a sprite's own timeline, otherwise the parent's clip
    STransform m_place;
    int32_t m_aPropCache[2] = {};
    uint8_t m_aPropFlags[2] = {};
    SRect m_rcDevice; // where the object was last drawn (device units)
    bool m_bScriptMoved = false;
    uint8_t m_nButtonState = BSTATE_NONE;
    bool m_bDrawn = false;
    bool m_bModified = false;
    bool m_bVisible = true;
    uint16_t m_nClipDepth = 0;
    double m_aPropCacheD[3] = {};
    bool m_aPropValid[3] = {};
    bool m_bLockCentre = false;
    SRect m_rcDragConstraint;
    std::string m_strDropTarget;
    SEdgeRecord* m_pEdges = nullptr;
    SPaint* m_pPaints = nullptr;
    SEditText* m_pEditText = nullptr; // owned: the field of an edit text character

    // Edges kept when a rebuild is forced from above (a parent changed) but the object's own geometry
    // and accumulated transform did not change: the fills and paints stay, the lines are stroked again
    // from the recorded stroker calls. m_pEdges holds the stroke outlines first, then the fills from
    // m_pFillEdges on. Lines stroked again have no edge records at first (m_bStrokesPending): the
    // rasteriser flattens their outlines as the calls make them, and MakeStrokeEdges makes the records
    // for whatever reads the edges themselves.
    SEdgeRecord* m_pFillEdges = nullptr;
    std::vector<SStrokeOp> m_aStrokeOps;
    bool m_bStrokesPending = false;
    STransform m_builtTransform; // what the kept edges were built with
    const SCharacter* m_pBuiltChar = nullptr;
    uint16_t m_nBuiltRatio = 0;
    bool m_bBuiltAntiAlias = false;
    bool m_bEdgesReusable = false; // the edges may be kept when the transform is unchanged
    bool m_bEdgesStale = false;    // kept across a forced update: checked at the next build
    SFlatEdges m_flat;             // the edges flattened by the rasteriser, kept with them

    bool IsClipLayer() const { return m_nClipDepth != 0; }
    uint8_t CharType() const;

    // ---- Geometry ----
    void Modify();
    // With pDefer the update is forced and leaves what the display list itself would do to pDefer.
    bool UpdateTransforms(const SMatrix& parent, bool bForce, SDeferredUpdate* pDefer = nullptr);
    // The object's own part of a forced update: its edges dropped or kept, its bounds moved.
    void UpdateOwnBounds(const SMatrix& m, SDeferredUpdate* pDefer);
    void UpdateDeviceBounds(const SMatrix& m);
    void BuildEdges(const STransform& t, SPaint* pClipPaint);
    void FreeEdges();
    bool CanKeepEdges(const STransform& t, SPaint* pClipPaint) const;
    void StrokeAgain();
    void MakeStrokeEdges();
    SRect GetBounds(const SMatrix& m) const;
    SRect GetBounds() const { return GetBounds(SMatrix()); }
    SRect GetHitBounds() const;
    SMatrix GlobalMatrix() const; // own matrices up to the root (the camera not included)
    SPoint LocalToGlobal(SPoint p) const;
    SPoint GlobalToLocal(SPoint p) const;

    // ---- Drawing ----
    void Draw(SRasterizer& raster, const STransform& t, SPaint* pClipPaint);
    SDisplayObject* DrawClipLayer(SRasterizer& raster, const STransform& t, SPaint* pClipPaint);
    void AddToRaster(SRasterizer& raster, SPaint* pPaints, SPaint* pClipPaint);
    static void BuildVideoPicture(SEdgeBuilder& b, SVideoStream& video, const SRect& rcBox,
                                  const SColorTransform& cxform);

    // ---- Hit testing ----
    bool HitTest(const STransform& t, SPoint p);
    void FindHit(SDisplayObject** ppResult, const STransform& t, SPoint p);
    SDisplayObject* FindHitClipLayer(SDisplayObject** ppResult, const STransform& t, SPoint p);
    void FindButtonHit(SDisplayObject** ppResult, const STransform& t, SPoint p);
    // Whether what the object and its children draw covers the point, measured from their characters
    // rather than from the last drawing, so that objects placed since (a script's own frame) count too.
    bool DrawsAt(const STransform& t, SPoint p) const;

    void FreeContents();
    void FreeChildren();
};
