#pragma once

#include <memory>
#include <vector>

#include "PlaceInfo.h"
#include "foundation/DoubleRect.h"
#include "model/BrivoObj.h"

class CSwf;

// Base of every object that is placed on a timeline and drawn: its local matrix (translation in
// twips) and colour transform, a cache of its bounds, and what the SWF writer needs of it while a
// movie is generated frame by frame: the character id of its definition, its depth, the placement
// last written, and a stack of that state for definitions written inside other definitions. It
// allocates depths for itself and its children and writes its PlaceObject2 and RemoveObject2 tags.
class CSimpleSymbolObj : public CBrivoObj
{
    DECLARE_SERIAL(CSimpleSymbolObj)
public:
    // Valid bits of the bounds cache.
    enum : uint8_t
    {
        BV_FRAME = 1,
        BV_WHOLE = 2,
        BV_PLAIN = 4,
        BV_EXTRA = 8,
        BV_MULTILAYER = 16 // the plain bounds were taken with a multi-layer shape
    };

    CSimpleSymbolObj();
    explicit CSimpleSymbolObj(CBrivoObj* pParent);
    CSimpleSymbolObj(const CSimpleSymbolObj& source, CBrivoObj* pParent);
    ~CSimpleSymbolObj() override;

    // ---- Overrides of the node ----
    bool IsSimpleSymbol() const override { return true; }
    void OnChildrenChanged() override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;

    // ---- Placement ----
    CMatrix3 GetLocalMatrix() const { return m_localMatrix; }
    virtual void SetLocalMatrix(const CMatrix3& m);
    // Refreshes the cached local copies (pairs 1 and 3) from the local matrix and colour transform.
    void RefreshPlacementCopies();
    // The state of the object in the SWF generation under way, made on first use: most objects of a
    // document (all of a newly imported movie) are never written, and until then the state holds
    // nothing but copies of the local placement.
    CPlaceInfo& GetPlaceInfo() { return PlaceInfo(); }
    const CPlaceInfo& GetPlaceInfo() const { return PlaceInfo(); }
    int GetPlaceInfoDepth() const { return m_nPlaceInfoDepth; }

    // ---- Bounds and anchors ----
    CDoubleRect GetBounds(int nMode, bool bWhole, bool bExtra);
    uint8_t GetBoundsValidBits() const { return m_nBoundsValid; }
    // The cached bounds of this object and of every object that contains it are recomputed on their
    // next use. The walk up stops at the first container whose cache is already stale: a container
    // caches its bounds only after every child it unites has cached its own.
    void MarkBoundsStale();
    // How many times this object's bounds were worked out from its content (for its cache, or through
    // its children under a rotating matrix) rather than answered from its cache.
    int GetBoundsComputeCount() const { return m_nBoundsComputeCount; }
    static CDoublePoint GetAnchorPointOfRect(int nAnchor, const CDoubleRect& rc);
    CDoublePoint GetAnchorPointIn(int nAnchor, const CDoubleRect& rc);
    CDoublePoint GetAnchorPoint(int nAnchor);
    CDoublePoint GetReferenceAnchorPoint() { return GetAnchorPoint(GetReferenceAnchor()); }
    void ResetLocal(bool bReleaseScriptObjects);
    void CopyFrom(const CSimpleSymbolObj& source);

    // ---- Writing a generation ----
    void WriteChildrenFlattened(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c);
    void PlaceFlattenedChild(CSimpleSymbolObj* pChild, CSwf* pSwf, const CMatrix3& mChild,
                             const CColorTransform& cChild, const CMatrix3& mParent,
                             const CColorTransform& cParent);
    void RemoveChildrenFromFrame(CSwf* pSwf);
    bool UsesReferenceOffset();
    bool GetCullOffStage() const { return m_bCullOffStage; }
    void SetCullOffStage(bool b) { m_bCullOffStage = b; }
    // The per-generation state is prepared again on the next pass.
    void ResetPassStamp();
    int GetShownFrames() const { return m_nShownFrames; }
    void SetShownFrames(int n) { m_nShownFrames = n; }
    // The simple-symbol ancestor-or-self of a child; null when there is none.
    static CSimpleSymbolObj* SymbolOf(CBrivoObj* pNode);

    // ---- Virtual operations, in slot order ----
    virtual void PrepareForPass(CSwf* pSwf, bool bFlag);
    virtual bool IsCarriageReturn() const { return false; }
    virtual bool IsLineFeed() const { return false; }
    virtual CDoublePoint GetGlyphPosition() const { return CDoublePoint(0, 0); }
    virtual CDoublePoint GetGlyphOffset() const { return CDoublePoint(0, 0); }
    virtual void SetTargetable(bool) {}
    virtual bool IsMaskSource() const { return false; }
    virtual bool IsMaskTarget() const { return false; }
    virtual bool IsPreviewOnly() const { return false; }
    virtual bool NeedsOwnCharacter(CSwf* pSwf, bool bCull);
    virtual bool IsOnStage(CSwf* pSwf);
    virtual CDoubleRect ComputeBounds(int nMode, bool bExtra);
    virtual bool IsFlattenable(CSwf*) { return false; }
    virtual bool HasOwnFrameWriter(CSwf*) { return false; }
    virtual void WriteOwnFrame(CSwf*, const CMatrix3&, const CColorTransform&, bool) {}
    virtual bool IsMask() const { return false; }
    virtual bool NeedsPlacementEachFrame() const { return false; }
    virtual bool ShowsVideo() const { return false; }
    virtual bool HasDrawableContent();
    virtual bool HasChildNeedingOwnCharacter(CSwf* pSwf, bool bCull);
    virtual bool IsDefined() { return PlaceIds().m_nDefinitionMark > 0; }
    virtual void AllocateChildDepths(CSwf* pSwf, CSimpleSymbolObj* pChild, int& nCounter, CBrivoObj* pRoot);
    virtual CColorTransform GetColorTransform() const { return m_colorTransform; }
    virtual void SetColorTransform(const CColorTransform& c);
    virtual bool IsCullable() const { return true; }
    virtual bool PlacesChildrenDirectly() { return false; }
    virtual bool HasEvents() const { return false; }
    virtual bool IsAnonymous() { return !NeedsInstance(0); }
    virtual bool CanWriteChildrenFlattened() { return false; }
    virtual bool IsReadyToPlace(CSwf* pSwf);
    virtual bool HasCharacter() const;
    virtual bool IsOnDisplay() { return IsPlacedOnDisplay() || PlacesChildrenDirectly(); }
    virtual bool IsPlacedOnDisplay() const;
    virtual bool IsOwnCharacterPlaced() const;
    virtual bool IsNamedInstance(CSwf*, bool) { return false; }
    virtual CSimpleSymbolObj* GetLibraryMaster() { return nullptr; }
    virtual bool IsExportInstance(CSwf*) { return false; }
    virtual int GetLayerCount(CSwf*) { return 1; }
    virtual int GetReferenceAnchor() const { return 0; }
    virtual CDoublePoint GetCustomReferencePoint() const { return CDoublePoint(0, 0); }
    virtual void Place(CSwf* pSwf, int nCharacterId, const CMatrix3* pMatrix, const CColorTransform* pColor,
                       int nDepth, bool bMove);
    virtual void PlaceInstance(CSwf* pSwf, int nCharacterId, const QString& strName, const CMatrix3* pMatrix,
                               const CColorTransform* pColor, int nDepth, bool bMove, bool bMask);
    virtual int GetTrailingDepthCount(CSwf*) { return 0; }
    virtual void AllocateDepths(CSwf* pSwf, int& nCounter, int& nFirst, int& nOwn, CBrivoObj* pRoot);
    virtual void WritePlacement(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c);
    virtual void WriteFrame(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c, bool bForcePlacement);
    virtual bool WriteDefinition(CSwf*, int /*nPass*/, int /*nVariant*/) { return false; }
    virtual int GetOwnDepthCount(CSwf*) { return 1; }
    virtual int GetFollowingDepthCount(CSwf*) { return 0; }
    virtual int GetLeadingDepthCount(CSwf*) { return 0; }
    virtual CDoublePoint GetPlacementOffset() { return CDoublePoint(0, 0); }
    virtual void RemoveFromFrame(CSwf* pSwf);
    virtual void RemoveOwnCharacter(CSwf* pSwf);
    virtual void PushPlaceInfo(bool bReset);
    virtual void PopPlaceInfo(bool bRecursive);

    // ---- Hooks of the object kinds that the generation asks about ----
    // The definition step of the linkage interface: the character is defined when it is not yet.
    virtual bool EnsureDefined(CSwf* pSwf, int nVariant);
    // The layout flag that hides an object in the editor's layout.
    virtual bool IsHiddenInLayout() const { return GetHideInLayout(); }
    // A shape whose geometry has more than one layer (the shapes answer).
    virtual bool IsMultiLayerShape() const { return false; }
    // The rectangle tested against the stage when objects off the stage are left out, in the
    // object's own coordinates.
    virtual CDoubleRect GetCullingBounds() { return GetBounds(0, true, false); }
    // Text objects: a text field whose variable flag is set, and whether glyph positions are
    // snapped to whole pixels under this writer.
    virtual bool HasTextVariableFlag() const { return false; }
    virtual bool SnapsGlyphsToPixels(CSwf*) const { return false; }
    // Video objects: the frame size in pixels.
    virtual CDoublePoint GetVideoFrameSize() const { return CDoublePoint(0, 0); }

    // ---- Process-wide counters ----
    // Bumped when a change may reach bounds outside the changed object's own containers (an edit
    // inside a library item reaches every instance); every bounds cache compares against it.
    static int GetGeometryCounter();
    static void BumpGeometryCounter();

protected:
    // Whether the object is left out of the depth allocation and flattening in this generation.
    bool IsHiddenForWriter(CSwf* pSwf);
    // The matrix the parents give the object on the stage; symbols compute it through the tree.
    virtual CMatrix3 GetAccumulatedParentMatrix() { return CMatrix3(); }

    CPlaceInfo& PlaceInfo() const { return m_pPlaceInfo ? *m_pPlaceInfo : MakePlaceInfo(); }
    // Its ids and depths, read without making it.
    const SPlaceIds& PlaceIds() const { return m_pPlaceInfo ? *m_pPlaceInfo : NewPlaceIds(); }
    static const SPlaceIds& NewPlaceIds();
    // A new generation state as the object's would be had it been made with the object: reset, with
    // the local placement in its local and preview pairs.
    CPlaceInfo& MakePlaceInfo() const;

    mutable std::unique_ptr<CPlaceInfo> m_pPlaceInfo;
    std::vector<CPlaceInfo> m_aPlaceInfoStack;
    int m_nPlaceInfoDepth = 0;
    CMatrix3 m_localMatrix;
    CColorTransform m_colorTransform;
    int m_nPassStamp = 0;
    int m_nBoundsStamp = 0;
    uint8_t m_nBoundsValid = 0;
    int m_nBoundsFrame = 0;
    int m_nBoundsComputeCount = 0;
    CDoubleRect m_rcFrameBounds;
    CDoubleRect m_rcWholeBounds;
    CDoubleRect m_rcPlainBounds;
    CDoubleRect m_rcExtraBounds;
    int m_nShownFrames = 0;
    bool m_bCullOffStage = true;

private:
    CDoubleRect ComputeBoundsCounted(int nMode, bool bExtra);

    void ConstructLocal();
    void PlaceNewOnDisplay(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c);
    void MovePlacedOnDisplay(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c);
    bool CheckReservedName(CSwf* pSwf, const QString& strName);
    int ComputeVideoRatio(CSwf* pSwf, int nDepth);
};
