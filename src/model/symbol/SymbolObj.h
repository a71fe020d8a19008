#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "SimpleSymbolObj.h"
#include "SymbolLists.h"
#include "SymbolPassword.h"
#include "foundation/DoublePointArray.h"
#include "model/EffectStates.h"
#include "model/RecalcScope.h"

class CMovieDocument;
class CDrawContext;
class CEffectObj;
class CEventObj;
class CKVValue;
class CDisplayList;
class CSwfImportContext;
class CSwfTimeline;
class CSpriteObj;
class CButtonObj;
class ISwfClassEvent;
struct SShapeRequest;

// The placeable object of the movie: groups, shapes, text, buttons, pictures, media, movie clips and
// scenes are symbols or derive from one; a plain CSymbolObj is a group. On top of the placement it
// carries the object's script (its text and the events parsed from it), its effects, its reference
// point and transform origin, its button and menu behaviour, its linkage attributes, its protection
// flags with their passwords, named handle points and some caches.
//
// The code is spread by concern: SymbolObj.cpp (life, copy, reset, small accessors),
// SymbolObjRecord.cpp (the movie-file record), SymbolObjLists.cpp (effect and event lists),
// SymbolObjPlacement.cpp (matrices along the tree and at a frame), SymbolObjAnchors.cpp (reference
// point and transform origin), SymbolObjBounds.cpp (bounds and hit tests), SymbolObjHandles.cpp,
// SymbolObjProtection.cpp, SymbolObjScript.cpp, SymbolObjInsertion.cpp, SymbolObjGrouping.cpp and
// SymbolObjProperties.cpp.
// How far the requests for one object's memory have come in a walk that asks for the next objects'
// memory while it works on one (CSymbolObj::PrefetchForWalk).
struct SWalkPrefetch
{
    int nStep = 0;
    POSITION posEffect = nullptr;        // the effect-list node asked for last
    const CEffectObj* pEffect = nullptr; // the effect whose end state is still to be asked for
    // A shape's: the layer and the record asked for last, and how many of the layer's records were.
    const void* pShapeLayer = nullptr;
    const void* pShapeRecord = nullptr;
    int nShapeStep = 0;
};

class CSymbolObj : public CSimpleSymbolObj
{
    DECLARE_SERIAL(CSymbolObj)
public:
    class CKVSymbolObjHandlesListObject;
    class CKVSymbolObjHandleObject;
    static constexpr int kSchema = 57;

    // The protections of a symbol; the seven with a password come first, in the order of their
    // password records.
    enum EProtection
    {
        PROT_CONCEAL_SCRIPT = 0,
        PROT_CONCEAL_CHILDREN,
        PROT_READONLY_SCRIPT,
        PROT_READONLY_CHILDREN,
        PROT_READONLY_PROPERTIES,
        PROT_READONLY_PARAMETERS,
        PROT_EXCLUDED,
        PROT_PASSWORD_COUNT,
        PROT_EXPOSE_AS_CHILD = PROT_PASSWORD_COUNT
    };

    // One collapsible region of the script editor.
    struct SOutlineRegion
    {
        int32_t nStart = -1;
        int32_t nEnd = -1;
        bool bCollapsed = false;
        bool operator==(const SOutlineRegion&) const = default;
    };

    CSymbolObj();
    explicit CSymbolObj(CBrivoObj* pParent);
    CSymbolObj(const CSymbolObj& source, CBrivoObj* pParent);
    ~CSymbolObj() override;

    // ---- Life, copy and record ----
    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    void ResetContents(bool bReleaseScriptObjects);
    void CopyFrom(const CSymbolObj& source, bool bWithScript);
    bool IsEqual(const CBrivoObj* pOther) const override;
    void DeleteContents() override;
    void MarkBeingDeleted() override;
    void OnLoaded() override;
    void OnLoaded2() override;
    void PurgeMissingFileParameters(const QString& strBaseFolder) override;
    void OnSelected() override;
    CBrivoObj* FollowAuxSelection(CBrivoObj* pReached, bool bIntoUnselected) override;
    void RememberEventSelection();
    void RestoreEventSelection();
    // A copy made through a memory archive (class record and record); null without a document.
    CSymbolObj* CloneByArchive();
    void AddCopyToLibrary(const QString& strName, bool bFlag);

    // ---- Type tests and names ----
    bool IsSymbol() const override { return true; }
    bool IsGroup() const override;
    bool IsPlaceable() const override { return true; }
    bool IsButtonState() const override { return m_nButtonState != 0; }
    bool HasMotionPath() const override { return GetHandleCount() > 0; }
    bool IsTimelineActive() const override { return false; }
    bool IsLeaf() const;
    bool IsVisualObject() const { return IsCullable(); }
    bool HasVisualChild() const { return !IsLeaf(); }
    bool IsInSymbolEditor() const;
    QString GetInstanceName() const override;
    QString GetDisplayName() const override;
    QString GetTypeName() const override;
    void SetName(const QString& strName) override;
    int GetImageIndex() const override;
    int GetStateIconIndex() const override;

    // ---- Lists (SymbolObjLists.cpp) ----
    CEffectList& GetEffectList() { return m_effectList; }
    const CEffectList& GetEffectList() const { return m_effectList; }
    // The event lists are made on first use: most objects of a movie never have a script, and each
    // list is a node of its own. Read through a const object, a list not made yet is an empty one.
    CEventList& GetEventList() { return EventList(); }
    const CEventList& GetEventList() const { return EventsOrEmpty(); }
    CEventList& GetExportEventList() { return ExportEventList(); }
    // The event list and the export event list as far as they are made, a null for one that is not.
    std::array<CEventList*, 2> MadeEventLists() const
    {
        return {m_pEventList.get(), m_pExportEventList.get()};
    }
    CEffectObj* GetEffectAt(POSITION pos) const { return m_effectList.GetItemAt(pos); }
    CEventObj* GetEventAt(POSITION pos) const { return EventsOrEmpty().GetItemAt(pos); }
    CEventObj* GetCompiledEventAt(POSITION pos) const { return ExportEventsOrEmpty().GetItemAt(pos); }
    CEffectObj* GetFirstSelectedEffect() const;
    CEventObj* GetFirstSelectedEvent() const;
    POSITION GetFirstSelectedEffectPosition() const { return m_effectList.GetFirstSelectedPosition(); }
    void StartEffectSelectionAt(POSITION pos) { m_effectList.SelectOnlyChildAtAsLeaf(pos); }
    void StartEventSelectionAt(POSITION pos) { EventList().SelectOnlyChildAtAsLeaf(pos); }
    bool HasEvents() const override { return m_pEventList && m_pEventList->HasChildren(); }
    CBrivoObj* GetFirstTreeChild() const override;
    CBrivoObj* GetLastTreeChild() const override;
    CBrivoObj* GetNextTreeSibling(const CBrivoObj* pChild) const override;
    CBrivoObj* GetPrevTreeSibling(const CBrivoObj* pChild) const override;
    void ClearAuxSelection(bool bNotify) override;
    void ClearOtherAuxSelections(CBrivoObj* pObject, bool bNotify) override;
    void ValidateAuxSelection() override;
    void DeselectAuxList(CBrivoObj* pList) override;
    void PruneChildSelections() override;
    void OnChildSelectedAt(POSITION pos, bool bNotify) override;
    void OnChildAddedAtHead() override { FixEffectOrder(); }
    void FixEffectOrder();
    void SortEffectsByStartFrame();
    void UpgradeMotionPaths();
    void SortEventsByFrame();
    void DeleteMouseEvents();
    void DeleteNonMouseEvents();
    void ClearCompiledEvents();
    bool DeleteEffectsStartingAt(int nFrame);
    bool HasKeyAtFrame(int nFrame) const;
    void GetMotionPositionAtFrame(int nFrame, CDoublePoint& pt1, CDoublePoint& pt2) const;
    int GetFirstEffectFrame() const;
    int GetLastVisibleFrame();
    CDoublePoint GetPlacedPosition();
    CDoublePoint GetMotionEndPoint();
    bool IsInvisibleAtPreviewFrame();
    void ConvertButtonsToSymbols();
    bool GetEffectSortFlag() const { return m_bEffectSortFlag; }
    void SetEffectSortFlag(bool b) { m_bEffectSortFlag = b; }
    int GetLeadingDepthCount(CSwf* pSwf) override;
    int GetFollowingDepthCount(CSwf* pSwf) override;
    int GetTrailingDepthCount(CSwf* pSwf) override;
    // Also takes off what the object's effects placed in its stead.
    void RemoveFromFrame(CSwf* pSwf) override;

    // ---- Placement (SymbolObjPlacement.cpp) ----
    CMatrix3 GetMatrix();
    CMatrix3 GetParentWorldMatrix();
    CMatrix3 GetMatrixAtFrame(int nFrame, bool* pbApplied = nullptr);
    CColorTransform GetColorTransformAtFrame(int nFrame);
    // The same for a writer that asks frame after frame while the movie does not change (a
    // generation, whose key it passes): the walk of the effects made for one frame is kept under the
    // key for the frames after it that it holds for. Key 0 keeps nothing.
    CMatrix3 GetMatrixAtFrameKept(uint64_t nKey, int nFrame);
    CColorTransform GetColorTransformAtFrameKept(uint64_t nKey, int nFrame);
    // Both at once, with the frame mapped once for the two (mapping a mapped frame again may give
    // another frame at the limit of a repeat).
    struct SPlacementAtFrame
    {
        CMatrix3 m_matrix;
        CColorTransform m_color;
    };
    SPlacementAtFrame GetPlacementAtFrameKept(uint64_t nKey, int nFrame);
    // What the effects need to know of this object before the first of them starts.
    SEffectContext MakeEffectContext() const;
    bool UsesParentMatrix(const CEffectObj& effect) const;
    int MapEffectFrame(int nFrame) const;
    // A vector shape with a bitmap fill answers true: its effects treat 255/256 as full opacity.
    virtual bool HasBitmapFill() const { return false; }
    void SetMatrix(const CMatrix3& m);
    CDoublePoint GetLocalTranslation() const { return m_localMatrix.GetTranslation(); }
    void SetLocalTranslation(const CDoublePoint& pt);
    CDoublePoint MapPointToParent(const CDoublePoint& pt) { return GetMatrix().TransformPoint(pt); }
    bool OnTransformChanged();
    int GetCachedFrame() const { return m_nCachedFrame; }
    void InvalidateCachedFrame();
    // The cached frame becomes -1 on this symbol and on each enclosing symbol below the first scene.
    void InvalidateCachedFramesUpward();
    // The placement a live drag shows the object at; unset (its bottom-right coefficient 0) while no
    // drag sets one.
    const CMatrix3& GetDragMatrix() const;
    void SetDragMatrix(const CMatrix3& m);
    bool IsDragMatrixSet() const;
    // Text objects: a text field drawn with a device font (it cannot mask).
    virtual bool IsDeviceFontTextField() const { return false; }
    // Whether the object keeps out of the preview evaluation (shapes decide; a symbol does not).
    virtual bool IgnoresPreview() const { return false; }
    // The timeline container the symbol's effects count frames in (the parent's nearest).
    CBrivoObj* GetTimelineContainerAbove();

    // ---- Movie output (SymbolObjSwf.cpp) ----
    // How an object reaches a generated movie: the timeline hands it each frame through DrawFrame,
    // which writes its definition once per generation (WriteDefinition) and then places it with
    // PlaceObject2 records (WritePlacement), moving or removing it as its effects change it. An object
    // with a character of its own (a shape, a text) overrides WriteDefinition to write that character
    // and store its id with SetCharacterId; HasDrawableContent must then answer true.
    void DrawFrame(CSwf* pSwf, int nFrame);
    // The effect whose frames include the frame, the first in list order; null when none does.
    const CEffectObj* EffectCoveringFrame(int nFrame) const;
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;
    void SetCharacterId(int nId) { PlaceInfo().m_nCharacterId = nId; }
    uint16_t BeginSpriteDefinition(CSwf* pSwf, int nFrameCount);
    uint16_t EndSpriteDefinition(CSwf* pSwf, uint16_t nId, bool bFinishFrame);
    void WriteAsSpriteDefinition(CSwf* pSwf);
    bool IsFlattenable(CSwf* pSwf) override;
    bool CanWriteChildrenFlattened() override;
    bool PlacesChildrenDirectly() override;
    bool IsExportInstance(CSwf* pSwf) override;
    bool NeedsInstanceScript() const override;
    // A symbol is a named instance when its scripts need one or its Target box is ticked; the box counts
    // for every kind of symbol, not only for the movie clips that report it as their targetable query.
    bool NeedsInstance(int nContext = 0) const override;
    // The events of the export list, or the editor's while no script converter fills the export list.
    const CEventList& GetEventsForOutput();
    // Compiles the frame events of nFrame into the frame's code.
    void CompileFrameEvents(CSwf* pSwf, int nFrame);
    int GetEffectivePreloadMode();

    // ---- Anchors (SymbolObjAnchors.cpp) ----
    int GetReferenceAnchor() const override;
    CDoublePoint GetCustomReferencePoint() const override { return m_referencePoint; }
    int GetStoredReferenceAnchor() const { return m_nReferenceAnchor; }
    CDoublePoint GetReferencePoint() const { return m_referencePoint; }
    void SetReferencePointRaw(const CDoublePoint& pt);
    // Stores the code and moves nothing, for an object whose content is still to come.
    void SetReferenceAnchorRaw(int nCode) { m_nReferenceAnchor = nCode; }
    void SetReferencePosition(const CDoublePoint& pt, bool bPropagate);
    void SetReferenceAnchor(int nCode, bool bPropagate);
    void SetReferencePositionByName(const QString& strName);
    QString GetReferencePositionName();
    QString GetTransformPositionName();
    int GetTransformAnchor() const;
    int GetStoredTransformAnchor() const { return m_nTransformAnchor; }
    CDoublePoint GetTransformAnchorPoint(int nCode, const CDoubleRect& rc) const;
    CDoublePoint GetTransformOriginAt(int nCode);
    CDoublePoint GetTransformOrigin() { return GetTransformOriginAt(GetTransformAnchor()); }
    CDoublePoint GetStoredTransformOrigin() const { return m_transformOrigin; }
    void StoreTransformOrigin(const CDoublePoint& pt);
    bool SetTransformOrigin(const CDoublePoint& pt);
    bool SetTransformAnchor(int nCode);
    void SetTransformPositionByName(const QString& strName);
    CDoublePoint GetAnchorPosition(bool bLive)
    {
        return ComputeAnchorPosition(GetReferenceAnchor(), false, bLive);
    }
    CDoublePoint GetAnchorStagePosition(bool bLive)
    {
        return ComputeAnchorPosition(GetReferenceAnchor(), true, bLive);
    }
    CDoublePoint GetAnchorPositionOf(int nCode, bool bLive)
    {
        return ComputeAnchorPosition(nCode, false, bLive);
    }
    CDoublePoint GetTransformOriginPosition(bool bLive);
    CDoublePoint GetTransformOriginStagePosition(bool bLive);
    CDoublePoint GetTransformOriginPositionOf(int nCode, bool bLive);
    CBrivoObj* SetLibraryItemName(const QString& strName) override;
    // A link change: a clip that becomes an instance drops its own content, and an instance that
    // loses its item becomes an independent copy of the item's content in its place.
    CBrivoObj* RegisterInstance(CBrivoObj* pOldItem, CBrivoObj* pNewItem) override;
    void SetPosition(const CDoublePoint& ptPixels);
    void SetStagePosition(const CDoublePoint& ptPixels);
    void SetPositionByTransformOrigin(const CDoublePoint& ptPixels);
    void SetPositionSuspendingAnchor(double x, double y, CSymbolObj* pHolder);
    bool RefreshTransform();
    CDoublePoint GetOriginOffset() const { return m_originOffset; }
    void SetOriginOffset(const CDoublePoint& pt) { m_originOffset = pt; }
    // The hold flag of a position change (sprites drop their cached character when it changes).
    virtual void SetHoldFlag(bool) {}
    void BeginRecalcScope() override;
    void EndRecalcScope() override;
    bool IsRecalcScopeMarked() const { return m_bRecalcScopeMark; }
    void SetRecalcScopeMark(bool b) { m_bRecalcScopeMark = b; }

    // ---- Bounds, drawing and hit tests (SymbolObjBounds.cpp) ----
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    static CDoubleRect GetChildrenBounds(const CObjectList& children, int nMode, bool bAtNoFrame,
                                         bool bValue);
    CDoubleRect GetEditBounds(bool bInWorld);
    int HitTestHandlePoint(const CDoublePoint& pt);
    bool IsSelectable() const;

    // ---- Handle points (SymbolObjHandles.cpp) ----
    int FindHandle(const QString& strName) const;
    int GetHandleCount() const { return m_aHandleNames.size(); }
    QString GetHandleName(int i) const
    {
        return (i >= 0 && i < m_aHandleNames.size()) ? m_aHandleNames[i] : QString();
    }
    // The handle's code: the negative sum of its region kind and its position in the region.
    int GetHandleCode(int i) const;
    int GetHandleCounter(int i) const;
    bool SetHandleCounter(int i, int nValue);
    // Adds a handle point (the component author's definition); answers its index, or -1 when a handle
    // of that name exists (which then stays as it was).
    int AddHandle(const QString& strName, const CDoublePoint& pt, int nCode, int nCounter);
    // Removes every handle (names, codes, counters and points).
    void ClearHandles();
    int GetLastChangedHandle() const { return m_nLastChangedHandle; }
    // The constraint of a limit code against a rectangle; installed by the panels, none by default.
    using PFN_HANDLE_LIMIT = CDoublePoint (*)(int nLimit, const CDoublePoint& pt, const CDoubleRect& rc);
    static PFN_HANDLE_LIMIT SetHandleLimitFunction(PFN_HANDLE_LIMIT pfn);

    // ---- Layout and protection (SymbolObjProtection.cpp) ----
    bool GetHideInLayout() const override { return (m_nLayoutFlags & 1) != 0; }
    void SetHideInLayout(bool b) override;
    bool GetLockInLayout() const override { return (m_nLayoutFlags & 2) != 0; }
    void SetLockInLayout(bool b) override;
    bool IsHiddenInLayout() const override;
    bool IsLockedInLayout() const override;
    bool IsOutlinesOnly() const;
    bool GetOutlinesOnly() const { return m_bOutlinesOnly; }
    void SetOutlinesOnly(bool b);
    uint32_t GetOutlineColor() const;
    void SetOutlineColor(uint32_t nColor) { m_nOutlineColor = nColor; }
    bool GetConcealScript() const override { return GetProtected(PROT_CONCEAL_SCRIPT); }
    void SetConcealScript(bool b) override;
    bool GetConcealChildren() const override { return GetProtected(PROT_CONCEAL_CHILDREN); }
    void SetConcealChildren(bool b) override;
    bool GetReadonlyScript() const override;
    void SetReadonlyScript(bool b) override;
    bool GetReadonlyChildren() const override { return GetProtected(PROT_READONLY_CHILDREN); }
    void SetReadonlyChildren(bool b) override;
    bool GetReadonlyProperties() const override { return GetProtected(PROT_READONLY_PROPERTIES); }
    void SetReadonlyProperties(bool b) override;
    bool GetReadonlyParameters() const override { return GetProtected(PROT_READONLY_PARAMETERS); }
    void SetReadonlyParameters(bool b) override;
    bool GetExposeAsChild() const override { return m_abProtection[PROT_EXPOSE_AS_CHILD]; }
    void SetExposeAsChild(bool b) override;
    bool GetExcluded() const override { return GetProtected(PROT_EXCLUDED); }
    void SetExcluded(bool b) override;
    bool GetStoredProtection(int k) const { return m_abProtection[k]; }
    bool GetGuidedScriptUsable() const { return m_bGuidedScriptUsable; }
    void SetGuidedScriptUsable(bool b) { m_bGuidedScriptUsable = b; }
    int GetAspectLock(int i) const { return m_anAspectLocks[i & 3]; }
    // 0 locked for scaling, 1 for resizing, 2 and 3 the forced forms.
    void SetAspectLock(int i, bool b);
    void CopyLayoutAndProtection(const CSymbolObj& source);
    bool ArePropertiesReadonlyAny() const { return ArePropertiesLocked(); }

    // ---- Script text (SymbolObjScript.cpp) ----
    QString GetScriptText();
    bool SetScriptText(const QString& strText, bool bSelect = false);
    void AddPendingScriptEdit(int nStart, int nEnd, const QString& strText);
    void RemoveScriptRange(int nStart, int nEnd) { AddPendingScriptEdit(nStart, nEnd, QString()); }
    void SyncScriptText();
    void ClearScriptObjects();
    // Deletes the selected events of the script's list, and their texts with them: each from its
    // header to its closing brace and the line break after it. The texts go together once the events
    // are gone; the script's events are read again from what stays, and its caret moves with the text
    // before it (from inside a deleted text to where that text stood).
    void DeleteSelectedEvents();
    bool ReparseScript();
    QString BuildScriptTextFromEvents();
    int RegenerateScriptText();
    int RebuildScriptText();
    CEventObj* FindEventAtPosition(int nPosition, bool bWithin) const;
    void SelectEventAtPosition(int nPosition, bool bWithin);
    void SelectEventsInRange(int nStart, int nEnd, bool bWithin);
    CEventObj* GetEventAtSelection() const;
    // Reads every event's body into its guided statements, each with its positions in the script
    // text; an event whose body cannot be divided into statements keeps what was read of it.
    void AssignStatementPositions();
    bool GetEventHeaderRange(CEventObj* pEvent, int& nStart, int& nEnd, int& nClose, bool bAllowOverlap);
    void SyncSelectionFromEvents();
    POSITION AddEvent(CEventObj* pEvent);
    void AddEvents(CObjectList& list);
    void LockScript() { SyncScriptText(), ++m_nScriptLockCount; }
    void UnlockScript() { --m_nScriptLockCount, SyncScriptText(); }
    int GetScriptLockCount() const { return m_nScriptLockCount; }
    bool IsScriptNeedsCheck() const { return m_bScriptNeedsCheck; }
    bool IsScriptValid() const { return m_bScriptValid; }
    QString GetScriptErrorText() const { return ScriptView().strErrorText; }
    int GetScriptErrorPosition() const { return ScriptView().nErrorPosition; }
    void SetScriptError(const QString& strText, int nPosition);
    void SetScriptSelection(int nStart, int nEnd);
    int GetScriptSelectionStart() const { return ScriptView().nSelectionStart; }
    int GetScriptSelectionEnd() const { return ScriptView().nSelectionEnd; }
    int GetPendingEditCount() const { return static_cast<int>(m_aPendingEdits.size()); }
    bool GetQuietFlag() const { return m_bQuietFlag; }
    void SetQuietFlag(bool b) { m_bQuietFlag = b; }
    bool IsSimplifiedLayout() const { return m_bSimplifiedLayout; }
    // Validity and the simplified layout.
    bool CheckScript();
    bool ConvertToSimplifiedLayout(int nArgument);
    bool HasChildScript(bool bAsk) override;
    void BuildGuidedStatements();
    int GetGuidedSelection(int k, bool bLast) const
    {
        return ScriptView().anGuidedSelections[size_t((k % 3) * 2 + (bLast ? 1 : 0))];
    }
    void SetGuidedSelection(int k, int nFirst, int nLast);
    void ClearGuidedSelections();
    const std::vector<SOutlineRegion>& GetOutlineRegions() const { return m_aOutlineRegions; }
    std::vector<SOutlineRegion>& EditOutlineRegions() { return m_aOutlineRegions; }
    int GetScriptTopLine() const { return ScriptView().nTopLine; }
    void SetScriptTopLine(int n) { SetScriptViewField(&SScriptView::nTopLine, n); }

    // ---- Effects added by command and the frame span (SymbolObjInsertion.cpp) ----
    POSITION AddEffect(CEffectObj* pEffect);
    // As AddEffect, for a list as AddEffect leaves it (in start-frame order, each effect starting no
    // earlier than the end of the one before) and an effect that starts no earlier than the list's
    // last (a conversion adds its effects frame after frame): the list is not walked again.
    void AppendEffectInOrder(CEffectObj* pEffect);
    void AddEffects(CObjectList& list);
    void MoveEffect(POSITION pos);
    // bInOrder: the effects are added frame after frame (AppendEffectInOrder).
    bool AddHideEffect(int nFrame, bool bForce, bool bInOrder = false);
    bool AddShowEffect(int nFrame, bool bForce);
    // Adds a show effect at the placement, unless (without bForce) the last effect already leaves the
    // object shown there.
    bool AddPlaceEffect(int nFrame, const CMatrix3& m, const CColorTransform& c, bool bForce,
                        bool bInOrder = false);
    // Whether the last effect leaves the object shown at the placement, so that placing it there again
    // adds nothing.
    bool EndsShownAt(const CMatrix3& m, const CColorTransform& c) const;
    int GetEffectsEndFrame();
    int GetFirstStreamLength() { return 0; }
    int GetSecondStreamLength() { return 0; }
    int GetMediaLength() { return 0; }
    CBrivoObj* GetEnclosingSprite();
    CBrivoObj* GetOpenEnclosingSprite();
    CBrivoObj* GetTopSymbolBelowScene();

    // ---- Grouping and conversion (SymbolObjGrouping.cpp) ----
    CSymbolObj* GroupSelectionInto(CSymbolObj* pGroup);
    CSymbolObj* GroupSelection();
    CSymbolObj* GroupSelectionAsSprite();
    // (SymbolObjConvert.cpp)
    CButtonObj* GroupSelectionAsButton();
    CSpriteObj* ConvertToSprite(bool bKeepEffectsInside, bool bKeepScript);
    bool ConvertSelectionToSprites(bool bKeepEffectsInside, bool bKeepScript, bool bOnlyWithEffects,
                                   bool bSkipReadonly);
    // The movie clip now in the symbol's place, the symbol itself when nothing was done, or null.
    CSymbolObj* AddToLibraryAsLink(const QString& strName, bool bFlag);

    // ---- New child shapes (SymbolObjNewShapes.cpp; coordinates in twips) ----
    CSymbolObj* AddEmptyShape(int x, int y, bool bNoFill, bool bNoLine);
    CSymbolObj* AddRectangleShape(int left, int top, int right, int bottom, bool bNoFill, bool bNoLine);
    CSymbolObj* AddOvalShape(int left, int top, int right, int bottom, bool bNoFill, bool bNoLine);
    CSymbolObj* AddLineShape(int x1, int y1, int x2, int y2);
    CSymbolObj* AddContourShape(const CKVValue& contour, bool bNoFill, bool bNoLine);
    // The selected vector shapes (texts broken into shapes, plain groups dissolved first) merged into
    // one new shape, which is selected; null, with nothing changed, when no selected object can become
    // part of it.
    CSymbolObj* MergeSelectionIntoShape(bool bShareStyles);

    // ---- Script methods (SymbolObjScriptMethods.cpp) ----
    // Fills the value with the process-wide function object of a method name; false for others.
    bool GetScriptMethod(const QString& strName, CKVValue& value);
    CBrivoObj* FindChildAtPoint(int nFlags, const CDoublePoint& pt);
    int SelectChildrenInRect(const CDoubleRect& rc, bool bInside, unsigned nFlags, int nExtra);

    // ---- Simple accessors of Part fields ----
    bool GetTargetable() const { return m_bTargetable; }
    // A symbol made a target takes a name that scripts can address it by.
    void SetTargetable(bool b) override;
    // Stores the flag alone, for records, resets and copies that bring their name along.
    void StoreTargetable(bool b) { m_bTargetable = b; }
    bool GetMakeHotspot() const { return m_bMakeHotspot; }
    void SetMakeHotspot(bool b) { m_bMakeHotspot = b; }
    bool GetTrackAsMenu() const { return m_bTrackAsMenu; }
    void SetTrackAsMenu(bool b) { m_bTrackAsMenu = b; }
    bool GetPlacementMark() const { return m_bPlacementMark; }
    void SetPlacementMark(bool b) { m_bPlacementMark = b; }
    int GetPreloadMode() const { return m_nPreloadMode; }
    void SetPreloadMode(int n) { m_nPreloadMode = n; }
    int GetTransformPanelSetting(int i) const
    {
        return i ? m_nTransformPanelSetting2 : m_nTransformPanelSetting1;
    }
    void SetTransformPanelSetting(int i, int n)
    {
        (i ? m_nTransformPanelSetting2 : m_nTransformPanelSetting1) = n;
    }
    CSymbolObj* GetMasterOverride() const { return m_pMasterOverride; }
    void SetMasterOverride(CSymbolObj* p) { m_pMasterOverride = p; }
    int GetExportPass() const { return m_nExportPass; }
    void SetExportPass(int n) { m_nExportPass = n; }
    void SetButtonWrapperId(int n) { m_nButtonWrapperId = n; }
    void SetEventSpriteId(int n) { m_nEventSpriteId = n; }
    int GetMediaFrameCounter() const { return m_nMediaFrameCounter; }
    void SetMediaFrameCounter(int n) { m_nMediaFrameCounter = n; }
    CBrivoObj* GetVideoStandIn() const { return m_pVideoStandIn; }
    void SetVideoStandIn(CBrivoObj* p) { m_pVideoStandIn = p; }
    const std::vector<int>& GetSavedEventSelection() const { return m_aSavedEventSelection; }
    void RestoreLibraryLinks(const QStringList& aNames, int& nIndex);

    // ---- Linkage attributes ----
    bool HasAssetAttributes() const override { return true; }
    bool IsAssetObject() const override { return true; }
    bool GetLinkageExport() const override { return Linkage().bExport; }
    void SetLinkageExport(bool b) override { SetLinkageField(&SLinkage::bExport, b); }
    QString GetLinkageExportName() const override { return Linkage().strExportName; }
    void SetLinkageExportName(const QString& s) override { SetLinkageField(&SLinkage::strExportName, s); }
    int GetLinkageExportFrame() const override { return Linkage().nExportFrame; }
    void SetLinkageExportFrame(int n) override { SetLinkageField(&SLinkage::nExportFrame, n); }
    QString GetLinkageClassName() const override { return Linkage().strClassName; }
    void SetLinkageClassName(const QString& s) override { SetLinkageField(&SLinkage::strClassName, s); }
    bool GetLinkageImportForRS() const override { return Linkage().bImportForRS; }
    void SetLinkageImportForRS(bool b) override { SetLinkageField(&SLinkage::bImportForRS, b); }
    QString GetLinkageURL() const override { return Linkage().strURL; }
    void SetLinkageURL(const QString& s) override { SetLinkageField(&SLinkage::strURL, s); }
    QString GetLinkageImportName() const override { return Linkage().strImportName; }
    void SetLinkageImportName(const QString& s) override { SetLinkageField(&SLinkage::strImportName, s); }

    // ---- Script properties (SymbolObjProperties.cpp) ----
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;

    // ---- Invalidation and generation overrides ----
    void Invalidate() override;
    void InvalidateAll() override;
    bool HasEffectsOrEvents() const { return HasEffects() || HasEvents(); }
    CSimpleSymbolObj* GetLibraryMaster() override;
    bool IsNamedInstance(CSwf* pSwf, bool bRequireName) override;
    void PrepareForPass(CSwf* pSwf, bool bFlag) override;
    void SetColorTransform(const CColorTransform& c) override;
    bool IsCullable() const override { return true; }
    bool HasDrawableContent() override;

    // ==== Virtual operations added by the symbol, in slot order ====
    virtual bool CanBecomeLibraryItem();
    virtual bool CanUnlinkFromLibrary();
    virtual bool CanEditLibraryItem();
    virtual bool CanSwapLibraryItem();
    virtual bool IsLibraryEntryAllowed() { return CanBecomeLibraryItem(); }
    virtual bool WritesOwnCharacter(CSwf*) { return false; }
    virtual bool GetComponentEventProperty(const QString& strName, CKVValue& value);
    virtual bool HasNamedPart(const QString&) const { return false; }
    virtual KVObjectHandle GetHandlesObject();
    virtual bool GetHandleProperty(const QString& strHandle, const QString& strProperty, CKVValue& value);
    virtual bool SetHandleProperty(const QString& strHandle, const QString& strProperty,
                                   const CKVValue& value);
    virtual KVObjectHandle GetHandleObject(const QString& strName);
    virtual bool ImportPlacedCharacters(CDisplayList* pDisplayList, CSwfImportContext* pContext, int a,
                                        int b);
    virtual bool ImportFramesAsGroups(CSwfTimeline*, int, bool, bool, int) { return false; }
    virtual bool ImportScenesAsSprites(CMovieDocument* pMovie);
    virtual void DeselectLists();
    virtual void ResetListSelections();
    virtual bool AcceptsActiveTimeline() const { return false; }
    virtual bool CanOpenTimeline() const { return false; }
    virtual void SetOpen(bool) {}
    virtual bool CanExpand();
    virtual void ExpandForEditing();
    virtual bool CanOpenAsTimeline();
    virtual void OpenForEditing() { ExpandForEditing(); }
    virtual bool IsShownExpanded() const { return IsExpanded(); }
    virtual void CloseForEditing() { SetExpanded(false, false); }
    virtual CDoublePoint StageToLocal(const CDoublePoint* pPoint);
    virtual CDoublePoint StageToLocalIn(const CDoublePoint& pt, CBrivoObj* pContainer);
    virtual void InsertObject(CSymbolObj* pObject, bool bSilent);
    virtual CDoublePoint StageToLocalDefault() { return StageToLocal(nullptr); }
    virtual void TransformGeometry(const CMatrix3& m, int nFlags);
    virtual void OnMediaHook() {}
    virtual void MoveBy(const CDoublePoint& offset);
    virtual bool CanInsertEffect(int nCommand);
    virtual void AddEffectForCommand(int nCommand, bool bKeepSelection);
    virtual CEffectObj* AddEffectByCommand(int nCommand, int nMode);
    virtual bool CanAddButtonMouseEvent(int nCommand);
    virtual bool AddMouseEvent(int nCommand);
    virtual bool CanAddFrameEvent(int nCommand);
    virtual bool AddEventIfAllowed(int nCommand);
    virtual bool CanAddComment(int nCommand);
    virtual bool CanAddInclude(int nCommand);
    virtual bool CanAddImport(int nCommand);
    virtual bool CanAddEnterFrameOrLoadEvent(int nCommand);
    virtual bool CanAddFunction(int nCommand);
    virtual bool CanAddClass(int nCommand);
    virtual bool CanAddChangedEvent(int nCommand);
    virtual bool CanAddSelfMouseEvent(int nCommand);
    virtual bool AddEventForCommand(int nCommand);
    virtual bool CanAddStatement(int nCommand);
    virtual bool AddStatementForCommand(int nCommand, bool& bHasOptions);
    virtual bool InsertStatement(int nCommand, CEventObj* pEvent, bool& bHasOptions);
    // Writes a new statement's text into the script inside an event's body, at the statement boundary
    // after the caret, and puts the caret on what the user fills in next.
    virtual bool InsertStatementText(const QString& strStatement, CEventObj* pAfter);
    virtual bool HasTimeline() const { return false; }
    virtual bool CanHaveEffects();
    virtual bool AllowsEvents() const;
    virtual bool CanHaveButtonMouseEvents() const { return AllowsMouseEvents(); }
    virtual bool CanHaveSelfMouseEvents() const { return AllowsSelfMouseEvents(); }
    virtual bool AllowsMouseEvents() const { return !IsButtonState(); }
    virtual bool AllowsSelfMouseEvents() const { return !IsButtonState(); }
    virtual bool AllowsComments() const { return AllowsEvents(); }
    virtual bool AllowsIncludes() const { return AllowsEvents(); }
    virtual bool AllowsImports() const { return AllowsEvents(); }
    virtual bool AllowsEnterFrameAndLoadEvents() const { return !IsButtonState(); }
    virtual bool AllowsFunctions() const { return !IsButtonState(); }
    virtual bool AllowsClasses() const { return !IsButtonState(); }
    virtual bool AllowsChangedEvents() const { return false; }
    virtual bool AllowsFrameEvents() const { return AllowsEvents(); }
    virtual bool AllowsStatements() const { return AllowsEvents(); }
    virtual bool HasCompiledEvents() const;
    virtual bool UsesBoundsForHitRectangle() const { return true; }
    virtual bool WriteAsButton(CSwf*) { return false; }
    virtual void WriteConditionBlock(CSwf*, uint32_t&, int) {}
    virtual void PatchLengthHere(CSwf*, uint32_t) {}
    virtual void PatchZero(CSwf*, uint32_t) {}
    // Writes a button condition record for each mouse and key handler of the script, in list
    // order; nLastRecord gets the start of the last record written (its size must become 0), nFlags
    // the conditions of all. bInstance: the handlers address the symbol's own timeline.
    virtual void WriteConditionActions(CSwf* pSwf, uint32_t& nLastRecord, bool bInstance, uint32_t& nFlags);
    virtual void WriteClickEvent(CSwf*, uint32_t&, bool, uint32_t&) {}
    virtual void WriteButtonLabelEvents(CSwf*, uint32_t&, uint32_t&) {}
    // Depths of the children that are not left out, from the back-most, counted from nCounter.
    virtual void AssignChildDepths(CSwf* pSwf, int& nCounter);
    virtual QString GetLoadLabelName() const;
    virtual bool GetUsesPhysics() const { return m_bUsesPhysics; }
    virtual void SetUsesPhysics(bool b) { m_bUsesPhysics = b; }
    virtual bool HasButtonState(int n) const { return m_nButtonState == n; }
    virtual int GetButtonState() const { return m_nButtonState; }
    virtual void SetButtonState(int n) { m_nButtonState = n; }
    virtual CSymbolObj* ConvertToButton(bool bKeepEffectsInside = true, bool bKeepScript = true);
    virtual bool BreakIntoLetters() { return false; }
    virtual bool BreakIntoShapes() { return false; }
    virtual bool BreakIntoPieces(const int* /*aValues9*/, CBrivoObj* /*pParent*/, POSITION /*pos*/)
    {
        return false;
    }
    virtual bool Ungroup(CBrivoObj* pParent, POSITION pos);
    virtual bool OriginFollowsReference() const { return true; }
    virtual bool NeedsEffectGroup(CSwf*) { return false; }
    virtual bool WriteExportFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                                  int nMediaOffset);
    virtual CColorTransform GetEditorColorTransform();
    virtual void ApplyMatrixChange(const CMatrix3&, const CMatrix3&, int, int, int) {}
    virtual bool NeedsButtonWrapperPlacement(CSwf*) { return false; }
    virtual bool WriteButtonWrapper(CSwf*) { return false; }
    virtual void PlaceButtonWrapper(CSwf*, const CMatrix3&, const CColorTransform&) {}
    virtual int GetButtonWrapperId() const { return m_nButtonWrapperId; }
    // The events clip: a hidden clip inside the symbol's own that runs its load and enterFrame
    // handlers against the symbol (SWF has no other home for them outside placements).
    virtual bool NeedsEventSprite(CSwf* pSwf);
    virtual bool HasFunctionEvents();
    virtual bool WriteEventSprite(CSwf* pSwf);
    // Opens the test that lets the code after it run once per instance of the events clip; answers the
    // branch to resolve where that code ends.
    uint32_t WriteRunOnceGuard(CSwf* pSwf);
    virtual void PlaceEventSprite(CSwf*, const CMatrix3&, const CColorTransform&) {}
    // Places the events clip (written first when needed) at nDepth, which then grows by one.
    void PlaceEventSpriteAt(CSwf* pSwf, int& nDepth);
    virtual int GetEventSpriteId() const { return m_nEventSpriteId; }
    virtual bool HasContentEvents(CSwf*) { return false; }
    virtual void WriteContentEvents(CSwf*) {}
    virtual void NotifyMovieWriter(CSwf* pSwf);
    virtual void ClearExportPass();
    virtual bool WriteFrameToSwf(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c);
    // The frames of a scene in which WriteFrameToSwf may write anything for this object in export
    // mode, as inclusive ranges (the ends may lie past the scene's frames); in every other frame the
    // scene skips the object. A class that writes in other frames answers them too.
    virtual void GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges);
    virtual void Draw(CDrawContext* pContext, int nFlags);
    virtual bool NeedsOwnFrames(CSwf* pSwf);
    virtual bool HasButtonEvents();
    virtual bool HasSelfEvents();
    virtual bool HasFrameEvents() const;
    virtual bool HasClassEvents();
    // Appends the class entries of the script and of the children's scripts, in tree order.
    void CollectSymbolClassEvents(std::vector<ISwfClassEvent*>& aClasses);
    virtual bool HasScriptOnlyEvents() const { return false; }
    virtual bool HasSelfOrButtonEvents() { return HasSelfEvents() || HasButtonEvents(); }
    // Placed as a clipping layer over the objects above it: a masked movie clip sets it on its
    // back-most child for the time of an export; not stored.
    bool IsMask() const override { return m_bMaskLayer; }
    void SetMaskLayer(bool b) { m_bMaskLayer = b; }
    virtual bool NeedsButtonWrapper(CSwf*) { return false; }
    virtual bool HasButtonEventForKey(int) const { return false; }
    virtual bool HasSelfEventForKey(int) const { return false; }
    virtual void InvalidateMediaCache();
    virtual void OnMediaChanged(const MediaHandle& h);
    virtual int GetDepthCount(CSwf*) { return 1; }
    virtual int GetFrameSpan(int* pnStart, bool bMedia, bool bIgnoreTargetable);
    virtual CDoubleRect GetPixelBounds(int nMode);
    virtual CDoubleRect GetBoundsInMatrix(int nMode, const CMatrix3& m, bool bUseLocal);
    virtual CDoubleRect GetBoundsInParent(int nMode, bool bValue);
    // GetBoundsInMatrix with the outer matrix given by address; none stands for the identity.
    CDoubleRect GetBoundsThrough(int nMode, const CMatrix3* pOuter, bool bUseLocal);
    virtual void GetOutline(CDoublePointArray& points, int nMode);
    virtual CDoubleRect GetStageBounds(int nMode, bool bControlPoints, bool bLive);
    virtual SIntRect GetInvalidRect(int nMode, bool bWithHandles);
    virtual CDoubleRect GetSelectedChildrenBounds(int nMode);
    virtual SIntRect GetSelectionInvalidRect();
    virtual bool IsMasterReady();
    virtual void GetHandleRectPoints(CDoublePoint* pPoints, int nCount, bool bSkipFill);
    virtual void GetHandlePoints(CDoublePoint* pPoints, int nCount, bool bFillFlag);
    virtual void GetStageHandlePoints(CDoublePoint* pPoints, int nCount);
    virtual int HitTestHandle(const CDoublePoint& pt, bool bTestOrigin);
    // Whether the last handle hit of this object lay in the handle's rotation zone.
    bool IsRotateHit() const { return m_bRotateHit; }
    virtual CSymbolObj* HitTestChildHandles(const CDoublePoint& pt, int& nIndex, bool bTestOrigin);
    virtual bool HitTest(int nFlags, const CDoublePoint& pt, bool bTestFill);
    virtual void DrawSelectionOutline(CDrawContext& dc);
    virtual MediaHandle GetMediaHandle() const;
    virtual bool HasEffects() const { return m_effectList.HasChildren(); }
    // Asks for the memory that a walk over a file's new objects reads of this one (its placement,
    // reference point and effects; a shape's outline too), one level of pointers a call: each call
    // reads only what the call before asked for. False once nothing is left to ask for. Requests
    // only: nothing changes. A walk over tens of thousands of objects made long before asks this of
    // the next few objects, so that their misses are waited for together.
    virtual bool PrefetchForWalk(SWalkPrefetch& walk) const;
    virtual bool HasFlatteningEffect() const;
    virtual bool HasScalingEffect() const;
    virtual bool HasMediaEffects() const { return false; }
    virtual bool HasChangingEffect() const;
    virtual bool IsTransformed() const;
    virtual void RefreshPreviewCaches() {}
    virtual void DeleteAllEffects();
    virtual int CountDrawableChildren();
    virtual CBrivoObj* GetTextObject() { return nullptr; }
    virtual int GetTextLength() const { return 0; }
    virtual int GetTextRunCount() const { return 0; }
    virtual CDoublePoint GetContentOffset() const { return CDoublePoint(0, 0); }
    virtual bool IsMediaStreamInstance() const { return false; }
    virtual bool IsPlayingMediaStream() const { return false; }
    virtual bool IsPlayingVideo() const { return false; }
    virtual bool IsVideoInstance() const { return false; }
    virtual bool HasMediaStream() const { return false; }
    virtual bool HasPlayingMedia() const { return IsVideoInstance() && HasMediaStream(); }
    virtual bool IsShapeWithGeometry() const { return false; }
    virtual bool HasOwnContent() const { return false; }
    virtual bool ShowsVideoAt(int) const { return false; }
    virtual bool HasPassword(int k) const
    {
        return k >= 0 && k < PROT_PASSWORD_COUNT && Passwords()[k].HasPassword();
    }
    virtual bool IsUnlocked(int k) const;
    virtual void SetPassword(int k, const QString& strPassword);
    virtual CPasswordRecord GetPasswordDigest(int k) const { return Passwords()[k]; }
    virtual int GetContextMenuId() const { return IsGroup() ? 9059 : 9076; }
    virtual CDoublePoint GetHandlePoint(int i, bool bInWorld);
    virtual bool SetHandlePoint(int i, const CDoublePoint& pt);

protected:
    // The two ways a link change replaces or rebuilds the symbol (SymbolObjRelink.cpp).
    CBrivoObj* BecomeInstanceOf(CBrivoObj* pOldItem, CSymbolObj* pNew);
    CBrivoObj* BecomeCopyOf(CSymbolObj* pOldItem, POSITION pos);
    // ResetContents without the placement part below it (ResetLocal), which a new symbol's
    // constructor has reset already.
    void ResetOwnContents(bool bReleaseScriptObjects);
    friend class CSymbolScriptLock;
    // One child placed in the sprite that WriteChildrenSprite writes, and the colour it is placed with.
    struct SChildPlacement
    {
        CSimpleSymbolObj* pChild = nullptr;
        CColorTransform colorTransform;
    };
    // The children as one sprite, back to front: every child that is not left out, or only the given
    // ones in the given order (defined already).
    void WriteChildrenSprite(CSwf* pSwf, const std::vector<SChildPlacement>* pChildren = nullptr);
    bool WriteRuntimeSharedImport(CSwf* pSwf);
    void WriteEffectFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c);
    // Effect groups (SymbolObjEffectGroup.cpp): the end of an effect baked into a sprite of its own.
    bool NeedsEffectGroup(CSwf* pSwf, int nFrame, const CEffectObj* pEffect, int nLast, POSITION posNext);
    void WriteEffectGroup(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c);
    // Sprites move their guide lines with their origin.
    virtual void ShiftGuides(const CDoublePoint&) {}
    bool GetProtected(int k) const;
    bool SetProtectionFlag(int k, bool b);
    CDoublePoint ComputeAnchorPosition(int nCode, bool bIncludeDocument, bool bLive);
    CDoublePoint ComputeTransformOriginPosition(int nCode, bool bIncludeDocument, bool bLive);
    bool IsPlainSprite() const;
    // A point rounded to half twips, as every stored point is.
    static CDoublePoint HalfTwips(const CDoublePoint& pt);
    bool GetTopLevelProperty(const QString& strName, CKVValue& value);
    bool SetTopLevelProperty(const QString& strName, const CKVValue& value);
    CSymbolObj* AddNewShape(const SShapeRequest& request);
    bool PrepareSelectionForMerge();
    // Whether the merge would take the object: a vector shape, a text or a plain group holding one,
    // without effects or events.
    static bool YieldsShapeForMerge(const CBrivoObj* p);

    // ---- The record in pieces (SymbolObjRecord.cpp) ----
    void StoreRecord(CArchive& ar);
    void LoadRecord(CArchive& ar);
    void StoreProtectionBlock(CArchive& ar);
    void LoadProtectionBlock(CArchive& ar, unsigned v);
    void LoadLibraryDependencies(CArchive& ar);
    void StoreLibraryDependencies(CArchive& ar);
    void LoadLayoutAndAnchor(CArchive& ar, unsigned v);
    void LoadScriptText(CArchive& ar, unsigned v, QString& strText);
    void LoadOutlineAndOldProtection(CArchive& ar, unsigned v);
    void LoadTransformOrigin(CArchive& ar, unsigned v);
    void LoadEditorState(CArchive& ar, unsigned v);
    void LoadTransformGroup(CArchive& ar);
    void LoadOriginAndHandles(CArchive& ar, unsigned v);
    void LoadSelectionsAndLayout(CArchive& ar, unsigned v);
    void ReportProgress(CArchive& ar);

    KVObjectHandle m_handlesObject;
    std::vector<KVObjectHandle> m_aHandleObjects;
    // The lists behind GetEventList and GetExportEventList; null until first used.
    CEventList& EventList();
    CEventList& ExportEventList();
    const CEventList& EventsOrEmpty() const { return m_pEventList ? *m_pEventList : EmptyEventList(); }
    const CEventList& ExportEventsOrEmpty() const
    {
        return m_pExportEventList ? *m_pExportEventList : EmptyEventList();
    }
    // What a list not made yet reads as.
    static const CEventList& EmptyEventList();
    std::unique_ptr<CEventList> m_pEventList;
    std::unique_ptr<CEventList> m_pExportEventList;
    bool m_bInsertingStatement = false;
    bool m_bMaskLayer = false;
    QString m_strScript;
    QString m_strScriptTargetPath;
    // The script edits queued while the text is locked, in the order of their ranges: one list of
    // them, 48 bytes less in every symbol than a list per field.
    struct SPendingEdit
    {
        int nStart = 0;
        int nEnd = 0;
        QString strText;
    };
    std::vector<SPendingEdit> m_aPendingEdits;
    int m_nScriptLockCount = 0;
    bool m_bQuietFlag = false;
    bool m_bSimplifiedLayout = false;
    std::vector<SOutlineRegion> m_aOutlineRegions;
    bool m_bScriptNeedsCheck = false;
    bool m_bScriptValid = true;
    bool m_bEffectSortFlag = false;
    // Sets one field of a block made on first change (pBlock), whose fields read as in kNew while there
    // is none: a field set to what a new object holds makes no block.
    template <typename B, typename T, typename V>
    static void SetBlockField(std::unique_ptr<B>& pBlock, const B& kNew, T B::*pField, const V& value)
    {
        if (!pBlock)
        {
            if (kNew.*pField == value)
            {
                return;
            }
            pBlock = std::make_unique<B>();
        }
        (*pBlock).*pField = value;
    }
    // The script editor's view of the text: where it was scrolled and what was selected (as the editor
    // left them and as they were saved), the guided editor's selections, and the last check's error.
    // Only symbols whose script has been edited, or checked and found wrong, hold anything but a new
    // symbol's values, so they sit in a block made on the first change: 80 bytes less in every
    // imported object.
    struct SScriptView
    {
        int nTopLine = 0;
        int nSavedTopLine = 0;
        int nSelectionStart = 0;
        int nSelectionEnd = 0;
        int nSavedSelectionStart = 0;
        int nSavedSelectionEnd = 0;
        std::array<int, 6> anGuidedSelections = {0, 0, 0, 0, 0, 0};
        int nErrorPosition = -1;
        QString strErrorText;
    };
    // The block, or a new symbol's view when there is none.
    const SScriptView& ScriptView() const;
    template <typename V>
    void SetScriptViewField(V SScriptView::*pField, const V& value)
    {
        SetBlockField(m_pScriptView, ScriptView(), pField, value);
    }
    // The error of the last check, kept only when there is one or a block already.
    void SetScriptErrorState(const QString& strText, int nPosition);
    std::unique_ptr<SScriptView> m_pScriptView; // null: a new symbol's view
    CEffectList m_effectList;
    bool m_bEffectGroupBusy = false;
    CSymbolObj* m_pMasterOverride = nullptr; // not owned
    int m_nButtonWrapperId = 0;
    int m_nEventSpriteId = 0;
    int m_nExportPass = 0;
    CBrivoObj* m_pVideoStandIn = nullptr; // not owned
    // The linkage attributes: exported under an asset name from a frame (with a class name), or
    // imported from another movie. Few objects have any (an imported movie's objects none), so they
    // sit in a block made when one is first set to something other than its value in a new object:
    // 112 bytes less in every imported object.
    struct SLinkage
    {
        QString strExportName;
        QString strClassName;
        QString strURL;
        QString strImportName;
        int nExportFrame = 1;
        bool bExport = false;
        bool bImportForRS = false;
        bool operator==(const SLinkage&) const = default;
    };
    // The block, or a new object's attributes when there is none.
    const SLinkage& Linkage() const;
    template <typename T, typename V>
    void SetLinkageField(T SLinkage::*pField, const V& value)
    {
        SetBlockField(m_pLinkage, Linkage(), pField, value);
    }
    std::unique_ptr<SLinkage> m_pLinkage; // null: none set
    uint32_t m_nOutlineColor = 0;         // 0x00BBGGRR
    int m_anAspectLocks[4] = {0, 0, 0, 0};
    bool m_bOutlinesOnly = false;
    int m_nLayoutFlags = 0; // bit 0 hidden, bit 1 locked
    bool m_abProtection[PROT_PASSWORD_COUNT + 1] = {};
    // The password records. Few symbols have a password (an imported movie has none), so they sit in a
    // block made when a record first differs from a new one: 196 bytes less in every imported object.
    using PasswordRecords = std::array<CPasswordRecord, PROT_PASSWORD_COUNT>;
    // The records, new ones while there is no block.
    const PasswordRecords& Passwords() const;
    // The block, made when missing; const for the answers IsUnlocked caches in it.
    PasswordRecords& EditPasswords() const;
    // Keeps a block only when some record differs from a new one.
    void SetPasswords(const PasswordRecords& records);
    mutable std::unique_ptr<PasswordRecords> m_pPasswords; // null: every record as new
    bool m_bGuidedScriptUsable = true;
    CDoublePoint m_originOffset{0, 0};
    CDoublePoint m_reservedPoint{0, 0};
    bool m_bTransformChangedGuard = false;
    bool m_bRotateHit = false; // written by HitTestHandle
    CMatrix3 m_frameMatrix;
    int m_nCachedFrame = -1;

    // The effects walked for one frame (after frame mapping). The walk holds for every frame to
    // which each effect up to the covering one stands as it did (ended, covering or not started),
    // and gives the frame's placement or colour from the covering effect's track, or from where the
    // ended effects left the object when none covers it. GetMatrixAtFrameKept and
    // GetColorTransformAtFrameKept keep their last walk under the caller's key, with what it started
    // from; edits of the placement or the effects drop it.
    struct SEffectWalk
    {
        uint64_t m_nKey = 0; // 0: not kept
        int m_nFirstFrame = 0;
        int m_nLastFrame = -1;
        bool m_bApplied = false;  // some effect has ended before the frames or covers them
        bool m_bCovered = false;  // an effect covers the frames
        int m_nCoveringStart = 0; // its start frame
        // The covering effect the track was made for and how many effects before it had ended; the
        // next walk from the same start takes that effect's end from the track when the same effects
        // before it have ended (null: no track to take it from).
        const CEffectObj* m_pTrackEffect = nullptr;
        int m_nEndedBeforeTrack = 0;
        bool Holds(uint64_t nKey, int nFrame) const
        {
            return nKey != 0 && nKey == m_nKey && m_nFirstFrame <= nFrame && nFrame <= m_nLastFrame;
        }
    };
    struct SMatrixWalk : SEffectWalk
    {
        CMatrix3 m_local; // the local and parent placements the walk started from
        CMatrix3 m_parent;
        CMatrix3 m_ended;
        CEffectPlacementTrack m_track;
        // The track's last frame once worked out, kept for the next walk that takes the effect's end
        // from the track until the track is filled again (a copy of the answer as it came, caches
        // and all: not assigned over a matrix that might keep caches of its own).
        mutable std::optional<CMatrix3> m_trackEnd;
        CMatrix3 At(int nFrame) const;
        CMatrix3 TrackAt(int nIndex) const;
    };
    struct SColorWalk : SEffectWalk
    {
        CColorTransform m_own; // the own and parent colour transforms the walk started from
        CColorTransform m_parent;
        CColorTransform m_ended;
        SEffectColorTrack m_track;
        CColorTransform At(int nFrame) const;
    };
    void WalkEffectMatrices(int nFrame, SMatrixWalk& walk);
    // MapEffectFrame for a key other than 0.
    int MapEffectFrameKept(uint64_t nKey, int nFrame);
    // The kept answers at a frame already mapped, for a key other than 0.
    CMatrix3 KeptMatrixAtMappedFrame(uint64_t nKey, int nMapped);
    CColorTransform KeptColorAtMappedFrame(uint64_t nKey, int nMapped);
    void WalkEffectColors(int nFrame, SColorWalk& walk) const;
    // Made on the first kept walk, so only the symbols a writer has asked about carry them (they hold
    // paths and tracks, about a kilobyte); dropping them forgets what they hold.
    struct SKeptEffectWalks
    {
        SMatrixWalk m_matrix;
        SColorWalk m_color;
        uint64_t m_nUnmappedKey = 0; // under this key no effect of the object maps frames
    };
    SKeptEffectWalks& KeptEffectWalks();
    void DropKeptEffectWalks()
    {
        if (m_pKeptWalks)
        {
            m_pKeptWalks->m_matrix.m_nKey = 0;
            m_pKeptWalks->m_color.m_nKey = 0;
            m_pKeptWalks->m_nUnmappedKey = 0;
        }
    }
    std::unique_ptr<SKeptEffectWalks> m_pKeptWalks;
    bool m_bPlacementMark = false;
    bool m_bTargetable = false;
    bool m_bUsesPhysics = false;
    bool m_bMakeHotspot = false;
    int m_nButtonState = 0;
    bool m_bTrackAsMenu = false;
    CDoublePoint m_referencePoint{0, 0};
    int m_nReferenceAnchor = 10;
    CDoublePoint m_transformOrigin{0, 0};
    int m_nTransformAnchor = 10;
    int m_nPreloadMode = 4;
    std::vector<int> m_aSavedEventSelection;
    // Set only while a drag shows the object elsewhere: null is the unset matrix.
    std::unique_ptr<CMatrix3> m_pDragMatrix;
    bool m_bRecalcScopeMark = false;
    int m_nTransformPanelSetting1 = 0;
    int m_nTransformPanelSetting2 = 0;
    QStringList m_aHandleNames;
    CDoublePointArray m_handlePositions;
    std::vector<int32_t> m_aHandleLimits;
    std::vector<int32_t> m_aHandleCounters;
    int m_nLastChangedHandle = 0;
    bool m_bHandleChanged = false; // a handle point or counter changed since the last reset
    int m_nMediaFrameCounter = 0;
};

// Defers the regeneration of a symbol's script text: edits queued while any lock is held are
// applied together when the last lock ends.
class CSymbolScriptLock
{
public:
    explicit CSymbolScriptLock(CSymbolObj* pSymbol)
        : m_pSymbol(pSymbol)
    {
        if (m_pSymbol)
        {
            m_pSymbol->LockScript();
        }
    }
    ~CSymbolScriptLock()
    {
        if (m_pSymbol)
        {
            m_pSymbol->UnlockScript();
        }
    }
    CSymbolScriptLock(const CSymbolScriptLock&) = delete;
    CSymbolScriptLock& operator=(const CSymbolScriptLock&) = delete;

private:
    CSymbolObj* m_pSymbol;
};

// The symbol a node is, or null.
inline CSymbolObj* AsSymbol(CBrivoObj* p)
{
    return DynamicDowncast<CSymbolObj>(p);
}
inline const CSymbolObj* AsSymbol(const CBrivoObj* p)
{
    return DynamicDowncast<CSymbolObj>(p);
}

// Wraps a placed symbol into a new movie clip that takes its place (see CSymbolObj::ConvertToButton);
// null when only symbols with effects are wrapped and this one has none.
CSpriteObj* WrapInSprite(CSymbolObj* pSymbol, bool bKeepEffectsInside, bool bKeepScript,
                         bool bOnlyWithEffects, bool bAdopt);

// Keeps the reference and transform anchors of a symbol and its enclosing symbols while their
// contents change (the node's recalc hooks do the work).
using SymbolRecalcScope = CRecalcScope;

// The document's own matrix from stage coordinates to its view's; the identity until a view sets one.
CMatrix3 DocumentMatrix(CMovieDocument* pDoc);

// The frame count and the current frame of a timeline container (a scene or movie clip); 0 and -1
// for anything else.
int TimelineFrameCount(CBrivoObj* pContainer);
int TimelineCurrentFrame(CBrivoObj* pContainer);
// Sets a container's current frame without notification, or with it.
void SetTimelineCurrentFrame(CBrivoObj* pContainer, int nFrame);
void SetTimelineCurrentFrameNotify(CBrivoObj* pContainer, int nFrame);
// The frame range selected in a container's timeline; -1 when none.
int TimelineSelectionStart(CBrivoObj* pContainer);
int TimelineSelectionEnd(CBrivoObj* pContainer);

// Puts the braces of a generated script on lines of their own; true when the text changed.
bool FormatScriptBraces(QString& strText);
// Replaces every occurrence of a text that does not lie inside a comment; true when any was.
bool ReplaceOutsideComments(QString& strText, const QString& strFind, const QString& strReplace);

// The application's Options\HighlightColor, read once per run (0x00BBGGRR).
uint32_t GetDefaultOutlineColor();
// The colour the stage draws a symbol in while it shows outlines only (IsOutlinesOnly): its outline
// colour, opaque, as straight 0xAARRGGBB; 0 while the symbol is drawn as it is.
uint32_t GetOutlineDrawColor(const CSymbolObj* pSymbol);
