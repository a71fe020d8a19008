#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/core/BlockPool.h"
#include "player/display/ActionQueue.h"
#include "player/display/DisplayObject.h"
#include "player/raster/Rasterizer.h"

class SOffscreenBitmap;
class SPlayer;

// Drawing modes: 1 means the host that renders the editing stage manages redrawing itself.
enum : uint32_t
{
    DRAWMODE_NORMAL = 0,
    DRAWMODE_HOST = 1
};

// Everything the player shows: a tree of placed objects under one root, the camera from twips to the
// off-screen bitmap, the background, the bookkeeping of what must be redrawn, the button tracking, and
// the queue of pending actions. One lives in each player.
class SDisplayList
{
public:
    SDisplayList();
    ~SDisplayList();
    SDisplayList(const SDisplayList&) = delete;
    SDisplayList& operator=(const SDisplayList&) = delete;

    // ---- Tree ----
    SDisplayObject* PlaceObject(SDisplayObject* pParent, const SPlaceInfo& info);
    SDisplayObject* MoveObject(SDisplayObject* pParent, const SPlaceInfo& info);
    void RemoveObject(SDisplayObject* pParent, uint16_t nDepth);
    void RemoveObjectAt(SDisplayObject** ppLink);
    SDisplayObject* FindObject(SDisplayObject* pParent, uint16_t nDepth);
    // The children whose names equal strName without regard to ASCII letter case, in list order.
    std::vector<SDisplayObject*> ChildrenNamed(SDisplayObject* pParent, const std::string& strName);
    void RenameObject(SDisplayObject* pObject, const std::string& strName);
    bool SwapDepths(SDisplayObject* pObject, uint16_t nDepth);
    void BeginUpdate(SDisplayObject* pParent);
    void EndUpdate();

    // ---- Drawing ----
    void InvalidateRect(const SRect& rc); // device units
    // Whether invalidating rc would change the dirty rectangles, and the part of it that would go in
    // (*pAdded). Once false of a rectangle it stays false until the dirty rectangles are drawn: they
    // only grow, merged into ones that hold them.
    bool AddsToDirty(const SRect& rc, SRect* pAdded = nullptr) const;
    void InvalidateAll() { InvalidateRect(m_rcDevice); }
    void UpdateTransforms();
    void UpdateScreen();
    SRect GetDirtyBounds(); // pixels
    void DrawRect(const SRect& rcPixels);
    void SetBitmap(SOffscreenBitmap* pBitmap);
    void SetCamera(const SRect& rcFrame, const SRect& rcWindow, bool bAntiAlias, uint32_t nScaleMode);
    void ModifyCamera();
    void SetBackgroundColor(uint32_t rgb, int nPriority);
    void ResetBackground();
    void ResetDirtyRects();

    // ---- Mouse and buttons ----
    SDisplayObject* HitTestObject(SPoint ptPixels);
    SDisplayObject* HitTestButton(SPoint ptPixels);
    bool TrackButton(SDisplayObject* pHit, bool bMouseDown);
    void SetTrackedButton(SDisplayObject* pObject, int nTransition);
    void SetButtonState(SDisplayObject* pObject, uint8_t nState);
    void DoButtonAction(SDisplayObject* pObject, int nTransition);
    // The DefineButtonSound entry of the transition, played through the player's mixer.
    void PlayButtonSound(SDisplayObject* pObject, int nTransition);

    void RemoveClipReferences(SClip* pClip);
    void AddClip(SClip* pClip);
    int NextInstanceNumber() { return ++m_nInstanceCounter; }

    // ---- State ----
    STransform m_camera;
    SDisplayObject m_root;
    uint32_t m_nBackground = 0xFFFFFFFFu; // bytes red, green, blue from the lowest; all set: unset (white)
    int m_nBackgroundPriority = 0;
    SOffscreenBitmap* m_pBitmap = nullptr;
    bool m_bAntiAlias = false;
    bool m_bAnimation = false;
    bool m_bQuality = false;
    bool m_bTransformsDirty = false;
    SRect m_rcDevice = SRect::Make(0, 2000, 0, 2000);
    SRect m_rcScreenUpdate;
    SRect m_rcDirtyBounds;
    int m_nDirtyCount = 0;
    int64_t m_aDirtyArea[4] = {};
    SRect m_aDirty[4];
    SRasterizer m_raster;
    SDisplayObject* m_pUpdateParent = nullptr;
    SDisplayObject* m_pUpdateOld = nullptr; // the set-aside children of the parent being rebuilt
    SClip* m_pClipList = nullptr;
    SDisplayObject* m_pTrackedButton = nullptr;
    int m_nTrackState = 0;
    SRect m_rcFocus;
    bool m_bShowFocusRect = true;
    SDisplayObject* m_pTrackParent = nullptr;
    SCharacter* m_pTrackChar = nullptr;
    uint16_t m_nTrackDepth = 0;
    uint16_t m_nTrackRatio = 0;
    uint32_t m_nDrawMode = DRAWMODE_NORMAL;
    bool m_bOverSelectableText = false;
    bool m_bCursorShown = true;
    bool m_bDeviceFont = false; // an edit text field uses device fonts
    int m_nInstanceCounter = 0;
    SPlayer* m_pPlayer = nullptr;
    std::vector<SClip*>* m_pStepping = nullptr; // clips being stepped; removed ones are nulled
    SBlockPool m_edgePool;
    SBlockPool m_objectPool;
    SBlockPool m_paintPool;
    SActionQueue m_actions;
    std::vector<SCallFrame> m_aCallFrames;
    int m_nCallFrames = 0;

private:
    // The objects updated across threads and what each run of them left (UpdateChildrenAcross), kept
    // for the next update.
    std::vector<SDisplayObject*> m_aUpdateChildren;
    std::vector<SDeferredUpdate> m_aUpdateRuns;
    std::vector<uint64_t> m_aUpdateRunNs;
    // The link at which a child of the depth goes (in front of the others of that depth), and the
    // link operations that keep a list's index.
    SDisplayObject** LinkBefore(SDisplayObject* pParent, uint16_t nDepth);
    void LinkChild(SDisplayObject* pParent, SDisplayObject** ppLink, SDisplayObject* pChild);
    void UnlinkChild(SDisplayObject** ppLink);
    bool MergeDirtyRects(bool bForce);
    // The root changed and the render is drawn across threads: the objects are updated on every thread
    // (see DisplayList.cpp). False, nothing done, otherwise.
    bool UpdateChildrenAcross();
    void NormalizeDirtyRects();
    void FreeObject(SDisplayObject* pObject);
    void ShowSprite(SDisplayObject* pObject);
    bool IsButtonRecordShown(uint8_t nFlags, uint8_t nState) const;
    void ButtonRecords(SDisplayObject* pObject, uint8_t nOld, uint8_t nNew);
    SRect FocusBarRect(int nSide) const;
};

// Splits two overlapping rectangles into two that do not overlap and cover the same pixels, choosing the
// cut that wastes least.
void SplitOverlappingRects(SRect& a, SRect& b);
