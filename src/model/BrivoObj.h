#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "ComponentDefinition.h"
#include "ObjectId.h"
#include "PointerList.h"
#include "authoring/runtime/KVObjectHandle.h"
#include "foundation/Object.h"
#include "foundation/SmartHandle.h"
#include "swf/model/HasAssetAttributes.h"

class CArchive;
class CColorTransform;
class CMovieDocument;
class CDoublePoint;
class CMatrix3;
class CKVScope;
class CKVValue;
class CMediaCore;
class CBitsJPEG;
class CGradient;
class CSolidColor;
class CFontStyleCore;
class MediaCache;

using BitmapHandle = CSmartHandle<CBitsJPEG>;
using GradientHandle = CSmartHandle<CGradient>;
using SolidColorHandle = CSmartHandle<CSolidColor>;
using FontStyleHandle = CSmartHandle<CFontStyleCore>;
using MediaHandle = CSmartHandle<CMediaCore>;

// Root class of every node of a movie document: the movie itself, scenes, symbols, shapes, text,
// effects, events, statements, library items and the lists that hold them. A node owns its
// children (in stacking order, head in front) and a selection of them, carries a name, a library
// link, an identity and a 64-bit key, a component definition with its values, and the location of
// the file it was made from. Every persistent class of the model writes this record first.
//
// Nodes are created with new and end through the tree: DeleteObject releases a node's contents and
// queues it, FlushPendingDeletes destroys the queue.
class CBrivoObj : public CObject, public CHasAssetAttributes
{
    DECLARE_SERIAL(CBrivoObj)
public:
    class CKVBrivoObjObject;
    static constexpr int kSchema = 28;

    CBrivoObj();
    explicit CBrivoObj(CBrivoObj* pParent);
    CBrivoObj(const CBrivoObj& source, CBrivoObj* pParent);
    ~CBrivoObj() override;
    CBrivoObj& operator=(const CBrivoObj&) = delete;

    // ---- Object basics ----
    void Serialize(CArchive& ar) override;
    virtual void DeleteContents();
    virtual void MarkBeingDeleted();
    virtual void ResetWith(bool bReleaseScriptObjects, bool bSecond);
    virtual void Reset(bool bReleaseScriptObjects);
    virtual bool IsEqual(const CBrivoObj* pOther) const;
    void CopyFrom(const CBrivoObj& source);
    virtual void OnBeforeCopy() {}
    void ResetContents(bool bReleaseScriptObjects);
    // Before a record is read: resets the node unless an undo snapshot keeps it; answers whether
    // the node was reset.
    bool PrepareForLoad(CMovieDocument* pDoc);

    // ---- Type tests ----
    virtual bool IsAction() const { return false; }
    virtual bool IsButton() const { return false; }
    virtual bool IsButtonState() const { return false; }
    virtual bool IsContent() const { return false; }
    virtual bool IsContentList() const { return false; }
    virtual bool IsDocObj() const { return false; }
    virtual bool IsEffect() const { return false; }
    virtual bool IsEvent() const { return false; }
    virtual bool IsShape() const { return false; }
    virtual bool IsGroup() const { return false; }
    virtual bool IsScene() const { return false; }
    virtual bool IsAudio() const { return false; }
    virtual bool IsVideo() const { return false; }
    virtual bool IsMediaStream() const { return IsAudio() || IsVideo(); }
    virtual bool IsExternal() const { return false; }
    virtual bool IsSprite() const { return false; }
    virtual bool IsTimelineContainer() const { return false; }
    virtual bool IsSimpleSymbol() const { return false; }
    virtual bool IsSymbol() const { return false; }
    virtual bool IsText() const { return false; }
    virtual bool ContainsButton() const;
    virtual bool IsSymbolEditor() const { return false; }
    virtual bool IsSymbolEditorWithContent() const { return false; }
    virtual bool IsLibraryItem() const;
    virtual bool IsPlaceable() const { return false; }
    virtual bool CanEnter() const { return true; }
    virtual bool NeedsInstanceScript() const { return false; }
    virtual bool NeedsInstance(int nContext = 0) const;
    virtual bool NeedsInstanceName() const { return false; }
    virtual bool IsTargetable() const { return false; }
    virtual bool IsSelectionRoot() const { return false; }
    virtual bool HasAuxSelection() const { return false; }

    // ---- Names and paths ----
    virtual QString GetName() const { return m_strName; }
    virtual QString GetNameCopy() const { return GetName(); }
    virtual QString GetDisplayName() const { return QString(); }
    virtual QString GetTypeName() const { return QString(); }
    virtual QString GetInstanceName() const;
    virtual QString GetPathName() const;
    virtual QString GetTargetPath() const;
    virtual QString GetRootedPath() const;
    virtual QString GetLibraryItemLabel() const;
    virtual QString GetOutlineText(int nDepth) const;
    virtual void SetName(const QString& strName);
    void SetNameRaw(const QString& strName);
    virtual void SetScriptContext(const QString& strEvent) const;
    virtual void SetScriptContextToObject() const { SetScriptContext(QString()); }
    CBrivoObj* FindChildByInstanceName(const QString& strName) const;
    CBrivoObj* ResolveTargetPath(const QString& strPath);
    void FixTextVariableNames(bool bUseNames);
    // The line an event (its script) or a text object (its text) shows in the outline text.
    virtual QString GetOutlineOwnText() const { return GetInstanceName(); }
    // Told when the parent was renamed: text fields named after their owner rebuild.
    virtual void OnOwnerRenamed() {}
    // A text object's variable name; the text objects override these two.
    virtual QString GetTextVariableName() const { return QString(); }
    virtual void SetTextVariableName(const QString&) {}

    // ---- Children and tree navigation ----
    virtual CObjectList& GetChildren() { return m_children; }
    virtual const CObjectList& GetChildren() const { return m_children; }
    bool HasChildren() const { return !GetChildren().IsEmpty(); }
    int GetChildCount() const { return GetChildren().GetCount(); }
    POSITION AddChildHead(CBrivoObj* pChild);
    POSITION AddChildTail(CBrivoObj* pChild);
    POSITION InsertChildBefore(POSITION pos, CBrivoObj* pChild);
    POSITION InsertChildAfter(POSITION pos, CBrivoObj* pChild);
    void ReplaceChildAt(POSITION pos, CBrivoObj* pNewChild);
    void RemoveChildAt(POSITION pos);
    void DeleteChildAt(POSITION pos);
    virtual void DetachChildAt(POSITION pos, bool bNotify);
    void DetachAllChildren();
    void DeleteAllChildren();
    void DestroyChildren();
    bool MoveChildBefore(POSITION pos, POSITION posRef);
    bool MoveChildAfter(POSITION pos, POSITION posRef);
    bool MoveChildToHead(POSITION pos);
    bool MoveChildToTail(POSITION pos);
    bool MoveChildForward(POSITION pos);
    bool MoveChildBackward(POSITION pos);
    bool MoveSelectionForward(int nSteps);
    bool MoveSelectionBackward(int nSteps);
    bool CanMoveSelectionForward() const;
    bool CanMoveSelectionBackward() const;
    bool MoveSelectionToFront();
    bool MoveSelectionToBack();
    POSITION FindChildPosition(const CBrivoObj* pChild) const;
    int GetChildIndex(POSITION pos) const;
    CBrivoObj* GetChildAt(POSITION pos) const;
    CBrivoObj* GetNextChild(POSITION& pos) const;
    virtual CBrivoObj* GetParent() const { return m_pParent; }
    virtual void SetParent(CBrivoObj* pParent);
    virtual bool AcceptsParent(const CBrivoObj* pParent) const { return pParent != this; }
    bool IsAncestorOrSelf(const CBrivoObj* pOther) const;
    CMovieDocument* GetDocObj() const;
    CBrivoObj* FindButtonAncestor();
    CBrivoObj* FindEventAncestor();
    CBrivoObj* FindShapeAncestor();
    CBrivoObj* FindSceneAncestor();
    CBrivoObj* FindTimelineContainer();
    CBrivoObj* FindSpriteAncestor();
    CBrivoObj* FindSimpleSymbolAncestor();
    CBrivoObj* FindSymbolAncestor();
    CBrivoObj* FindTextAncestor();
    CBrivoObj* GetParentSymbol() const;
    CBrivoObj* FindOpenTimelineContainer();
    CBrivoObj* FindActiveTimelineContainer();
    virtual bool IsTimelineActive() const { return true; }
    // Timelines refuse edits at a frame where a selected object's effect is running.
    virtual bool CanEditAtCurrentFrame() { return true; }
    // Text objects that are input or dynamic fields.
    virtual bool IsFieldText() const { return false; }
    virtual CBrivoObj* GetContainer();
    virtual CBrivoObj* GetFirstTreeChild() const;
    virtual CBrivoObj* GetTreeSelf() { return this; }
    virtual CBrivoObj* GetLastTreeChild() const;
    virtual CBrivoObj* GetLastDescendant();
    virtual CBrivoObj* GetNextTreeSibling(const CBrivoObj* pChild) const;
    virtual CBrivoObj* GetPrevTreeSibling(const CBrivoObj* pChild) const;
    virtual CBrivoObj* GetNextInTree();
    virtual CBrivoObj* GetPrevInTree();
    virtual int GetRevision() const { return m_objectId.GetRevision(); }
    virtual void BumpRevision();
    virtual void BumpContainerRevision();
    virtual void OnAfterLoad();
    virtual void OnChildrenChanged();
    virtual void OnDetached() {}
    virtual void InvalidateView();
    virtual void Invalidate() {}
    virtual void InvalidateAll() {}
    virtual bool CanShowChildren() const { return true; }
    virtual bool IsExpanded() const { return m_nExpanded != 0 && CanShowChildren(); }
    virtual void SetExpandedState(bool bExpanded);
    virtual void SetExpanded(bool bExpanded, bool bRecursive = false);
    virtual void OnExpandedChanged();
    // Hooks of symbols: anchors kept while children change, effect frames re-chained after an
    // insertion at the head. Plain nodes do nothing.
    virtual void BeginRecalcScope() {}
    virtual void EndRecalcScope() {}
    virtual void OnChildAddedAtHead() {}
    // Stores the expanded flag without notifying (loads and undo restores).
    void StoreExpanded(bool bExpanded) { m_nExpanded = (bExpanded && CanShowChildren()) ? 1 : 0; }

    // ---- Selection ----
    virtual CPosList& GetSelection() { return m_selection; }
    virtual const CPosList& GetSelection() const { return m_selection; }
    bool HasSelection() const { return !GetSelection().IsEmpty(); }
    bool HasSingleSelection() const { return GetSelection().GetCount() == 1; }
    bool HasMultipleSelection() const { return GetSelection().GetCount() > 1; }
    bool IsPositionSelected(POSITION pos) const;
    POSITION FindSelectionEntry(POSITION pos) const;
    bool IsChildSelected(const CBrivoObj* pChild) const;
    POSITION GetSelectionAt(POSITION posSelection) const;
    POSITION GetFirstSelectedPosition() const;
    CBrivoObj* GetFirstSelectedChild() const;
    void CollectSelectedChildren(std::vector<CBrivoObj*>& a) const;
    void CollectSelectionInOrder(std::vector<CBrivoObj*>& a) const;
    CBrivoObj* GetFirstSelectedSymbol() const;
    CBrivoObj* GetSelectedChildSymbol(POSITION posSelection) const;
    CBrivoObj* FollowSelection(bool bIntoUnselected, bool bIntoAuxLists);
    CBrivoObj* GetDeepestSelection(bool bIntoUnselected) { return FollowSelection(bIntoUnselected, true); }
    CBrivoObj* GetDeepestSelectedSymbol(bool bIntoUnselected = false);
    void SelectOnlyChildAt(POSITION pos, bool bKeep);
    void SelectOnlyChildAtAsLeaf(POSITION pos);
    void SelectOnly(CBrivoObj* pChild, bool bKeep);
    void SelectOnlyChild(CBrivoObj* pChild);
    void SelectPathTo(CBrivoObj* pChild) { SelectOnly(pChild, true); }
    void AddToSelectionAt(POSITION pos, bool bNotify);
    void AddToSelection(CBrivoObj* pChild, bool bNotify);
    void ToggleSelectionAt(POSITION pos);
    void ToggleSelection(CBrivoObj* pChild);
    void DeselectChildAt(POSITION pos);
    void DeselectChild(CBrivoObj* pChild);
    void SelectRange(CBrivoObj* pFirst, CBrivoObj* pSecond, bool bExclusive);
    void SelectRangeFromFirst(CBrivoObj* pChild, bool bExclusive);
    void SelectAllChildren(bool bIncludeLocked);
    void SelectObjects(const std::vector<CBrivoObj*>& aObjects, bool bToggle, bool bAdd);
    void SelectWithModifiers(CBrivoObj* pObject, bool bToggle, bool bAdd, bool bRange);
    void SelectWithKeyFlags(CBrivoObj* pObject, unsigned nKeyFlags, bool bAlternateMode, bool bAlternateAdd);
    void SelectObjectsWithKeyFlags(const std::vector<CBrivoObj*>& a, unsigned nKeyFlags, bool bAlternateMode,
                                   bool bAlternateAdd);
    void DeleteSelectedChildren();
    POSITION InsertChildrenAndSelect(const std::vector<CBrivoObj*>& aObjects, POSITION posAfter,
                                     bool bSelect);
    void ResetSelectionList();
    virtual void ClearSelection();
    virtual void ResetSelection();
    virtual void DeselectAllExcept(CBrivoObj* pChild, bool bKeep);
    virtual void DeselectAllExceptAt(POSITION pos, bool bKeep);
    virtual void DeselectChildren(bool bNotifyParent);
    virtual void DeselectAll(bool bNotifyParent);
    virtual void ClearAuxSelection(bool) {}
    virtual void ClearOtherAuxSelections(CBrivoObj*, bool) {}
    virtual void ValidateAuxSelection() {}
    virtual void DeselectAuxList(CBrivoObj*) {}
    virtual void PruneChildSelections();
    virtual void OnChildDeselected(CBrivoObj* pChild);
    virtual void OnChildDeselectedAt(POSITION pos);
    virtual void OnDeselected() {}
    virtual void OnChildSelected(CBrivoObj* pChild, bool bNotify);
    virtual void OnChildSelectedAt(POSITION pos, bool bNotify);
    virtual void OnSelected() {}
    // Symbols continue a selection walk into their effect or event list; reached is where the walk
    // through the children stopped.
    virtual CBrivoObj* FollowAuxSelection(CBrivoObj* pReached, bool) { return pReached; }
    // Text objects refresh their text selection when they are selected.
    virtual void OnTextSelectionRefresh() {}

    // ---- Library links and source files ----
    QString GetLibraryItemName() const { return m_pLink ? m_pLink->strItemName : QString(); }
    bool HasLibraryItemName() const { return m_pLink && !m_pLink->strItemName.isEmpty(); }
    virtual bool CanBeLibraryItem() const { return false; }
    virtual CBrivoObj* SetLibraryItemName(const QString& strName);
    CBrivoObj* GetLibraryItem();
    CBrivoObj* FindLibraryItemByName(const QString& strName);
    CBrivoObj* ResolveLibraryItem(int nDepth = 0);
    virtual CBrivoObj* RegisterInstance(CBrivoObj* pOldItem, CBrivoObj* pNewItem);
    void AddInstance(CBrivoObj* pNode);
    void RemoveInstance(CBrivoObj* pNode);
    const CObjectList& GetInstances() const;
    void ClearInstances();
    virtual CBrivoObj* RenameLibraryReferences(const QString& strOld, const QString& strNew);
    virtual void RenameReferences(const QString& strOld, const QString& strNew);
    void SetSourceFile(const QString& strPath);
    void SetSourceFolder(const QString& strFolder);
    QString GetSourceFolder() const;
    QString GetSourcePath() const;
    QString GetSourceFileName() const { return Rare().strSourceFileName; }
    QString GetSourceFolderRaw() const { return Rare().strSourceFolder; }
    int GetSourceFolderKind() const { return Rare().nSourceFolderKind; }

    // ---- Shared resources (each walk answers for the node's subtree) ----
    virtual bool UsesBitmap(const BitmapHandle& h) const;
    virtual void DropBitmap(const BitmapHandle& h, bool bDeleteUsers);
    virtual bool UsesGradient(const GradientHandle& h) const;
    virtual void DropGradient(const GradientHandle& h, bool bDeleteUsers);
    virtual bool UsesSolidColor(const SolidColorHandle& h) const;
    virtual void DropSolidColor(const SolidColorHandle& h, bool bDeleteUsers);
    virtual bool UsesMedia(const MediaHandle& h) const;
    virtual void DropMedia(const MediaHandle& h, bool bDeleteUsers);
    virtual bool UsesFontStyle(const FontStyleHandle& h) const;
    virtual void DropFontStyle(const FontStyleHandle& h, bool bDeleteUsers);
    virtual bool UsesLibraryItem(const CBrivoObj* pItem);
    virtual void DropLibraryItem(const CBrivoObj* pItem, bool bDeleteUsers);
    // The users of the document's media cache: after a state was read each points the entries it
    // owns at itself (CollectMediaUsers); before one is written each marks the entries it still uses
    // (CollectMediaUsers2). The base passes the cache to every child.
    virtual void CollectMediaUsers(MediaCache& cache);
    virtual void CollectMediaUsers2(MediaCache& cache);

    // ---- Object keys ----
    // A node takes the next key when it is made, but enters the table that LookupObjectByKey searches
    // only once its key is asked for (or set): an imported movie makes hundreds of thousands of
    // nodes, most of which no panel or undo record ever looks for.
    uint64_t GetKey() const
    {
        if (!m_bKeyListed)
        {
            ListKey();
        }
        return m_nKey;
    }
    void SetKey(uint32_t nLow, uint32_t nHigh);
    void RemoveKey();
    void AssignNewKey();
    static CBrivoObj* LookupObjectByKey(uint32_t nLow, uint32_t nHigh);
    // The process-wide key counter: the last key handed out (tests set it to repeat a sequence).
    static uint64_t GetKeyCounter();
    static void SetKeyCounter(uint64_t nCounter);
    const UObjectId& GetObjectId() const { return m_objectId; }

    // ---- Searches and subtree queries ----
    virtual CBrivoObj* FindByName(const QString& strName, const CRuntimeClass* pClass);
    virtual CBrivoObj* FindDescendant(const QString& strName, bool bRecursive, const CRuntimeClass* pClass,
                                      bool bIncludeInstances);
    virtual CBrivoObj* FindDescendantOfClass(const CRuntimeClass* pClass);
    virtual bool HasChildScript(bool bAsk);
    virtual bool CanDeleteChildren() const;
    virtual bool HasExposedChild() const;
    virtual CBrivoObj* GetConcealingAncestor();
    virtual bool IsReadonlyRelativeTo(const CBrivoObj* pOther);
    virtual void OnLoaded();
    virtual void OnLoaded2();
    virtual bool IsSingleChildWrapper() const;
    void ReplaceChildrenFrom(CBrivoObj* pSource);
    void ReparentChildren(CBrivoObj* pNewParent);

    // ---- Access flags: own flag getters answer false in the base, setters ignore ----
    virtual bool GetHideInLayout() const { return false; }
    virtual void SetHideInLayout(bool) {}
    virtual bool GetLockInLayout() const { return false; }
    virtual bool IsLockedInLayout() const { return GetLockInLayout(); }
    virtual void SetLockInLayout(bool) {}
    virtual bool GetConcealScript() const { return false; }
    virtual bool IsScriptConcealed() const { return GetConcealScript(); }
    virtual void SetConcealScript(bool) {}
    virtual bool GetConcealChildren() const { return false; }
    virtual bool AreChildrenConcealed() const { return GetConcealChildren(); }
    virtual void SetConcealChildren(bool) {}
    virtual bool GetReadonlyScript() const { return false; }
    virtual bool IsScriptReadonly() const;
    virtual void SetReadonlyScript(bool) {}
    virtual bool GetReadonlyChildren() const { return false; }
    virtual bool AreChildrenReadonly() const;
    virtual void SetReadonlyChildren(bool) {}
    virtual bool GetReadonlyProperties() const { return false; }
    virtual bool ArePropertiesLocked() const { return GetReadonlyProperties(); }
    virtual void SetReadonlyProperties(bool) {}
    virtual bool GetReadonlyParameters() const { return false; }
    virtual void SetReadonlyParameters(bool) {}
    virtual bool GetExposeAsChild() const { return false; }
    virtual bool IsExposedAsChild() const { return GetExposeAsChild(); }
    virtual void SetExposeAsChild(bool) {}
    virtual bool GetExcluded() const { return false; }
    virtual bool IsExcluded();
    virtual void SetExcluded(bool) {}

    // ---- Scripting ----
    KVObjectHandle GetScriptObject();
    KVObjectHandle GetComponentScope();
    static KVObjectHandle CreatePlainScriptObject();
    virtual bool GetProperty(const QString& strName, CKVValue& value, bool bFlag);
    virtual bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag);

    // ---- Component definition and events ----
    const CComponentDefinition& GetComponentDefinition() const;
    // Editing access for the authoring pages; every edit must call OnComponentDefinitionEdited.
    CComponentDefinition& EditComponentDefinition();
    void OnComponentDefinitionEdited() { m_bComponentScriptFailed = false; }
    QString GetEventScript(eComponentEvent nEvent) const;
    void SetEventScript(eComponentEvent nEvent, const QString& strScript);
    bool HasUpdateScript() const { return !GetComponentDefinition().m_aEventScripts[ceUpdate].isEmpty(); }
    bool HasComponentDefinition() const { return GetComponentDefinition().HasDefinition(); }
    bool HasComponentValues() const;
    bool HasComponentScriptFailed() const { return m_bComponentScriptFailed; }
    QString GetParameterChanged() const { return Rare().strParameterChanged; }
    void SetParameterChanged(const QString& strName, const CKVValue& lastValue);
    virtual void ResetComponentDefinition();
    virtual void ClearDerivedArrays() {}
    virtual void InvalidateCaches() {}
    // Whether the object is parametric: its outline is generated from its parameters, or it carries
    // custom handle points. Tools, panels and commands then work on its handles, not its geometry.
    virtual bool HasMotionData() const { return HasGeneratedOutline() || HasMotionPath(); }
    // Whether the object's outline is generated from its parameters (an auto shape).
    virtual bool HasGeneratedOutline() const { return false; }
    // Whether the object carries custom handle points.
    virtual bool HasMotionPath() const { return false; }
    void RunEvent(eComponentEvent nEvent);
    virtual void EvaluateEventScript(eComponentEvent nEvent, CKVScope& scope);
    virtual void RunUpdateEvent();
    virtual void EvaluateUpdateScript(CKVScope& scope);
    virtual void ApplyComponent(CKVScope& scope);
    virtual void ApplyComponentBody(CKVScope& scope);
    virtual void ApplyChangedParameters();
    virtual void RefreshComponent();
    void RunAfterOpenEvent() { RunEvent(ceAfterOpen); }
    void RunBeforeSaveEvent() { RunEvent(ceBeforeSave); }
    void RunBeforeCloseEvent() { RunEvent(ceBeforeClose); }
    void RunBeforeExportEvent() { RunEvent(ceBeforeExport); }
    void RunBeforeUploadEvent() { RunEvent(ceBeforeUpload); }
    void RunButtonEvent(int nButton) { RunEvent(static_cast<eComponentEvent>(ceButton1 + nButton - 1)); }
    void RunIdleEvent() { RunEvent(ceIdle); }
    bool EvaluateComponentScript(CKVScope& scope, const QString& strScript, bool bWriteBack, bool bReadBack);
    QString BuildConstantDeclarations(bool bExportedOnly) const;
    QString BuildFileDeclarations(bool bExportedOnly) const;
    QString BuildParameterHeader(bool bObjectLiteral) const;
    QString BuildParameterLines(bool bObjectLiteral, bool bExportedOnly) const;
    QString BuildParameterFooter(bool bObjectLiteral) const;
    CKVValue EvaluateExpression(const QString& strExpression);
    CBrivoObj* EvaluateToNode(const QString& strExpression);
    virtual void PurgeMissingFileParameters(const QString& strBaseFolder);
    virtual void WriteLogDocument(const QString& strText, int nValue1, int nValue2);
    // Announces a change of this node to the document's undo store before it is made.
    virtual void AnnounceChange(const QString& strDescription, bool bForce, int nKind);

    // ---- State icon ----
    virtual int GetStateIconIndex() const { return 0; }
    virtual int GetImageIndex() const { return 0; }
    int GetCachedIconId() const { return m_nCachedIconId; }
    // Remembers the icon id drawn for the state icon and answers the image index; drawing belongs
    // to the outline trees, which load the icon only when the id changed.
    virtual int DrawIcon(int nFlags);

    // ---- Subtree conversions of older movies (the loader runs them) ----
    virtual void ConvertPictureObjects();
    virtual void ApplyDocumentTextOption(bool bValue);
    virtual void RefreshBitmapFills(bool bForce);
    virtual void ConvertSoundPlayEffects();
    virtual void AdoptMasterReferenceAnchors();
    virtual void ConvertReferenceAnchorPoints();

    // Guides of files 37 and 38 belong to every scene; scenes keep a copy.
    virtual void AddGuideCopy(bool, double) {}

    // ---- State of the node's life ----
    bool IsBeingDeleted() const { return m_bBeingDeleted; }
    bool IsDeletingContents() const { return m_bDeletingContents; }
    bool AreContentsDeleted() const { return m_bContentsDeleted; }
    bool IsSerializing() const { return m_bSerializing; }
    int GetExpandedFlag() const { return m_nExpanded; }

    // ---- Placement along the tree and symbol operations over the selection ----
    // (defined with the symbols, src/model/symbol/)
    CMatrix3 AccumulateMatrix(bool bIncludeDocument, bool bStopAtOpenSprite, bool bUseDrag);
    CMatrix3 GetMatrixToContainer(bool bStopAtOpenSprite);
    CMatrix3 GetWorldMatrix(bool bUseDrag);
    CColorTransform GetAccumulatedColorTransform(bool bStopAtOpenSprite);
    CDoublePoint MapPointByLocalMatrix(const CDoublePoint& pt);
    CDoublePoint GetOriginOnStage();
    static void ScaleBy(CBrivoObj* pObject, double fx, double fy);
    static void ScaleToSize(CBrivoObj* pObject, double dWidthPx, double dHeightPx);
    void PropagateReferenceAnchor(CBrivoObj* pMaster, int nCode, const CDoublePoint& pt, bool bSyncFirst);
    CBrivoObj* GetEditableSymbol();
    bool UngroupSelection(bool bSkipReadonly);
    bool ConvertSelectionToButtons(int a, int b, bool bSkipReadonly);
    bool BreakSelectionIntoLetters(bool bSkipReadonly);
    bool BreakSelectionIntoShapes(bool bSkipReadonly);
    bool BreakSelectionIntoPieces(const int* aValues9, bool bSkipReadonly);
    void DeleteEffectsOfSelection();
    bool SelectionHasEffectsOrEvents();
    bool SelectionHasEffects();
    bool SelectionHasEvents();
    bool SelectionHasTransformed();
    bool SelectionHasAudio();

    // ---- Deferred deletion ----
    static void DeleteObject(CBrivoObj* pNode);
    static void FlushPendingDeletes();
    static int GetPendingDeleteCount();
    static void SetImmediateDelete(bool b);

protected:
    // Guard bits against re-entrant notifications.
    enum : uint8_t
    {
        gbSelecting = 1,
        gbDeselecting = 2,
        gbChildrenChanged = 4,
        gbDetaching = 8,
        gbDeselectAll = 16
    };
    bool EnterGuard(uint8_t nBit);
    void LeaveGuard(uint8_t nBit) { m_nGuardBits &= static_cast<uint8_t>(~nBit); }
    bool IsGuarded(uint8_t nBit) const { return (m_nGuardBits & nBit) != 0; }
    void SetDeletingContents(bool b) { m_bDeletingContents = b; }
    // Forgets the link without touching any item's instance list (the caller has done that).
    void ForgetLibraryLink()
    {
        if (m_pLink)
        {
            m_pLink->strItemName.clear();
            m_pLink->pItem = nullptr;
        }
    }
    // Repaints the node when its document allows redraws and no transform group exists.
    void RepaintNode(CBrivoObj* pNode) const;
    bool IsRedrawSuppressed() const;
    void NotifyLeafDeselected();
    void SetCachedDocObj(CMovieDocument* pDoc) const;

private:
    friend class CKVBrivoObjObject;
    void Construct();
    void LoadRecord(CArchive& ar, CMovieDocument* pDoc);
    void StoreRecord(CArchive& ar, CMovieDocument* pDoc);
    void LoadChildren(CArchive& ar);
    void LoadSelection(CArchive& ar, unsigned v);
    void LoadEventScripts(CArchive& ar, unsigned v, CComponentDefinition& definition);
    void LoadComponentValues(CArchive& ar, unsigned v);
    void StoreComponentValues(CArchive& ar);
    bool MoveChildTo(POSITION pos, POSITION posRef, bool bBefore);
    void ListKey() const;
    void CachePositionIn(const CBrivoObj* pParent, POSITION pos) const;
    void InvalidateCachedDocObjs();
    // Clears m_bNoCachedDocBelow here and up the parents, after a cache was set below them.
    void NoteCachedDocBelow() const;
    void DetachScriptObject();
    void EvaluateEventScriptOf(eComponentEvent nEvent, CKVScope& scope, bool bWriteBack, bool bReadBack);
    CBrivoObj* ResolvePathFrom(const QString& strPath, CBrivoObj* pStart);

    bool m_bContentsDeleted = false;
    bool m_bBeingDeleted = false;
    bool m_bDeletingContents = false;
    bool m_bSerializing = false;
    // The small members sit together: among the pointers each would take 8 bytes.
    uint8_t m_nGuardBits = 0;
    bool m_bComponentScriptFailed = false;
    // True while neither this node nor any below it holds a cached document: moving such a subtree
    // has nothing to forget, so wrapping a deep chain in one more group does not walk the chain.
    mutable bool m_bNoCachedDocBelow = true;
    // The key is in the table of keys (a key handed out when the node was made is not, until asked).
    mutable bool m_bKeyListed = false;
    int m_nExpanded = 1;
    int m_nCachedIconId = 0;
    // The library link: the item's name, the item found for it, and on an item the nodes linked to
    // it. Few nodes are library items or their instances (an imported movie of 20,000 objects makes
    // over 100,000 effect nodes, none of them linked), so the link sits in a block made when a node
    // first takes part in one, kept until the node goes: a reset clears the name and the item found,
    // never the instance lists that other nodes point into.
    struct SLibraryLink
    {
        QString strItemName;
        CBrivoObj* pItem = nullptr;       // cache of the item found for the name; not owned
        CObjectList instances;            // not owned
        CBrivoObj* pInstanceOf = nullptr; // the item whose instances list holds this node
    };
    SLibraryLink& EditLink();
    const QString& LinkName() const;
    CBrivoObj* LinkedItem() const { return m_pLink ? m_pLink->pItem : nullptr; }
    void SetLinkedItem(CBrivoObj* pItem);
    CBrivoObj* InstanceOf() const { return m_pLink ? m_pLink->pInstanceOf : nullptr; }
    std::unique_ptr<SLibraryLink> m_pLink; // null: no name, item, instance or item of its own
    CObjectList m_children;                // owned
    CPosList m_selection;
    uint64_t m_nKey = 0;
    CBrivoObj* m_pParent = nullptr;
    mutable CMovieDocument* m_pCachedDocObj = nullptr; // null: not known yet
    mutable POSITION m_cachedPosition = nullptr;       // null: not known yet
    UObjectId m_objectId;
    // Most nodes have no component definition: it is made on the first edit.
    std::unique_ptr<CComponentDefinition> m_pComponent;
    QString m_strName;
    // The source file and the parameter a component's script last changed: few nodes have either,
    // so they sit in a block made on first use (an imported movie of 20,000 objects makes over
    // 100,000 effect nodes, each of which carried 88 bytes of empty strings and pointers).
    struct SRareRecord
    {
        QString strSourceFileName;
        QString strSourceFolder;
        int nSourceFolderKind = 0;
        QString strParameterChanged;
        std::unique_ptr<CKVValue> pParameterLastValue; // null until a parameter changes
    };
    // The block, or an empty one when there is none.
    const SRareRecord& Rare() const;
    SRareRecord& EditRare();
    void ClearSourceFile();
    void ClearParameterChanged();
    std::unique_ptr<SRareRecord> m_pRare; // null: none of them set
    KVObjectHandle m_scriptObject;
    KVObjectHandle m_componentScope;
};

// The rename log: names that had to be changed while a movie was read, kept for the change report.
struct SRenamePair
{
    QString strEntered;
    QString strReplacement;
};
const std::vector<SRenamePair>& GetRenameLog();
void AddToRenameLog(const QString& strEntered, const QString& strReplacement);
void ClearRenameLog();

// The script that runs now, for the runtime's error reports.
const QString& GetScriptContextText();
void SetScriptContextText(const QString& str);

// The scene that goto statements and the script compiler mean by a name: one of the texts
// "<current scene>", "<first scene>", "<last scene>", "<previous scene>", "<next scene>", or a
// scene's path name (letter case ignored). Null when there is none.
CBrivoObj* FindScene(CBrivoObj* pNode, const QString& strName);

// Replaces one picture object of an old movie (the child at pos of parent) by a shape; answers
// false for children that are no picture objects. The picture objects' subsystem installs it.
using PFN_PICTURE_REPLACER = bool (*)(CBrivoObj* pParent, POSITION pos, CBrivoObj* pChild);
void SetPictureObjectReplacer(PFN_PICTURE_REPLACER pfn);

// Frees every node in the pending-delete list and every failed-load orphan of the movie tree; the
// clean-up of failed loads and pastes calls it.
void RegisterBrivoObjFailedLoadHandler();
