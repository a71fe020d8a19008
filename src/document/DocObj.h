#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "foundation/LoadFailObjs.h"
#include "model/BrivoObj.h"
#include "swf/writer/SwfMovieSource.h"

class CArchive;
class IDocumentOwner;
class QImage;
class CContentList;
class CExportSettingsObj;
class CGuideLine;
class CSwf;
class CGraphicObj;
struct CMovieSettings;
struct SDocLoadState;
struct SMovieSwfState;

// The undo-snapshot context of a document: set while the undo store writes or reads the state of
// one object, so that nodes store their identity, and under kinds 2 and 4 omit their children.
struct SSnapshotContext
{
    int m_nKind = 0;
    bool m_bActive = true; // cleared while the library is written like a file
    bool m_bKeep = true;   // the library is reset before a whole-document read
};

// The root object of one movie: its children are the scenes; it owns the content library, the
// export settings, the guides and every movie-wide setting. One belongs to each application
// document (CBrivoDoc); further ones exist as copies read from archives, without an owner.
class CDocObj : public CBrivoObj, public ISerialDocument, public ISwfMovieSource
{
    DECLARE_SERIAL(CDocObj)
public:
    static constexpr int kSchema = 76;

    CDocObj();
    explicit CDocObj(IDocumentOwner* pOwner);
    ~CDocObj() override;

    // ---- Life ----
    void SetDefaults(bool bResetContents, bool bResetLibrary);
    void DeleteContents() override;
    void MarkBeingDeleted() override;
    void ResetWith(bool bReleaseScriptObjects, bool bSecond) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    IDocumentOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(IDocumentOwner* pOwner) { m_pOwner = pOwner; }
    bool IsLiveDocument() const { return m_bLiveDocument; }
    void SetLoadingCopy() { m_bLiveDocument = false, m_bLoadingCopy = true; }

    // ---- Record ----
    void Serialize(CArchive& ar) override;
    void SerializeNested(CArchive& ar);
    void SerializeBody(CArchive& ar, bool bFullDocument);
    bool IsLoaded() const { return m_bLoaded; }
    const QString& GetChangeReport() const { return m_strChangeReport; }
    void BuildChangeReport();
    void ShowChangeReport();
    void CheckAviCodec();

    // ---- Type tests and tree ----
    bool IsDocObj() const override { return true; }
    bool IsPlaceable() const override { return true; }
    bool IsSelectionRoot() const override { return true; }
    bool IsSymbolEditorWithContent() const override { return m_bDirectEditing; }
    CObjectList& GetChildren() override;
    const CObjectList& GetChildren() const override;
    CPosList& GetSelection() override;
    const CPosList& GetSelection() const override;
    void SetName(const QString& strName) override;
    bool UsesLibraryItem(const CBrivoObj* pItem) override;
    void DropLibraryItem(const CBrivoObj* pItem, bool bDeleteUsers) override;
    void Invalidate() override { OnModified(); }
    void InvalidateAll() override { OnModified(); }

    // ---- Settings ----
    const CMovieSettings& GetSettings() const { return *m_pSettings; }
    // Direct access for setters without side effects; the setters below keep their rules.
    CMovieSettings& EditSettings() { return *m_pSettings; }
    double GetFrameRate() const override;
    void SetFrameRate(double dRate);
    int GetSwfVersion() const override;
    int SetSwfVersion(int nVersion);
    bool IsSwfVersionSufficient() const;
    void SetGifSize(int nWidth, int nHeight);
    void SetGifColorBits(int nBits);
    void SetPencilSmoothing(int n);
    int GetSelectToolMode() const { return m_nSelectToolMode; }
    void SetSelectToolMode(int nMode);
    CContentList* GetContentList() const { return m_pContentList; }
    // The template shape that holds the drawing tools' current fill and line style: owned by the movie,
    // never in its tree and never saved; made on first use (DocToolSettings.cpp).
    CGraphicObj* GetDrawingToolSettings();
    // Takes over a picked shape's first fill and line style into the drawing template: answers the
    // template when it did, else the object itself.
    CBrivoObj* AdoptToolSettings(CBrivoObj* pObject);
    CExportSettingsObj* GetExportSettings() const { return m_pExportSettings; }
    const std::vector<CGuideLine*>& GetGuides() const { return m_aGuides; }
    void AddGuide(bool bVertical, double dPosition);
    void DeleteAllGuides();
    void DeleteDrawingToolSettings();

    // ---- Change announcements (before every change) ----
    virtual void SetModified(bool bModified);
    virtual bool IsModified() const;
    void AnnounceDocumentChange(bool bWholeMovie, const QString& strDescription, bool bForce, int nKind);
    void AnnounceMovieChange(const QString& strDescription, bool bForce, int nKind);
    void AnnounceChange(const QString& strDescription, bool bForce, int nKind) override;
    void AnnounceChangeAt(bool bWholeMovie, const QString& strDescription, const std::vector<int>& aPath,
                          bool bForce, int nKind);
    void AnnounceObjectChange(bool bWholeMovie, const QString& strDescription, CBrivoObj* pObject,
                              bool bForce, int nKind);

    // ---- Services the nodes use ----
    bool IsPasteInProgress() const override { return m_bPasting; }
    bool AreVersionWarningsOn() const override { return m_bVersionWarnings; }
    QString GetCreatorBuildName() const override { return m_strBuildName; }
    void SetCreatorBuildName(const QString& str) { m_strBuildName = str; }
    void SetPasting(bool b) { m_bPasting = b; }
    void SetVersionWarnings(bool b) { m_bVersionWarnings = b; }
    bool IsAbortLoading() const { return m_bAbortLoading; }
    void SetAbortLoading(bool b) { m_bAbortLoading = b; }
    SSnapshotContext* GetSnapshotContext() const;
    void SetSnapshotContext(SSnapshotContext* pContext) { m_pSnapshotContext = pContext; }
    bool IsCopyingObjects() const { return m_bCopyingObjects; }
    void SetCopyingObjects(bool b) { m_bCopyingObjects = b; }
    bool IsRedrawSuppressed() const { return m_bRedrawSuppressed; }
    void SetRedrawSuppressed(bool b) { m_bRedrawSuppressed = b; }
    bool IsRefreshing() const { return m_bRefreshing; }
    void SetRefreshing(bool b) { m_bRefreshing = b; }
    bool IsComponentScriptRunning() const { return m_bComponentScriptRunning; }
    void SetComponentScriptRunning(bool b) { m_bComponentScriptRunning = b; }
    bool IsDirectEditing() const { return m_bDirectEditing; }
    // The writer of the generation under way; null while the movie is not generated.
    CSwf* GetCurrentSwf() const;
    void SetCurrentSwf(CSwf* pSwf);
    void SetDirectEditing(bool b) { m_bDirectEditing = b; }
    CBrivoObj* GetEditedContainer();
    CBrivoObj* FindLibraryItem(const QString& strName, const CRuntimeClass* pClass);
    CBrivoObj* FindLibrarySymbol(const QString& strName);
    void RelinkLibraryInstances(const QString& strOld, const QString& strNew);
    void OnLibraryItemRenamed(CBrivoObj* pItem, const QString& strOld, const QString& strNew);
    void OnNodeContentsDeleted(CBrivoObj*) {}
    void OnShapeDeselected(CBrivoObj*) {}
    void DropCachedMediaOf(CBrivoObj*, int) {}
    void ClearTransferTables() {}
    void ReadLegacyResourceTables(CArchive& ar);
    void LogOperation(int nOperation, const QString& strText, CBrivoObj* pObject, int nValue1, int nValue2);
    void CopySelectionToClipboard();
    void DeleteSelectionCommand();
    void PasteClipboardInto(CBrivoObj* pContainer);

    // ---- Copies through memory archives ----
    // The target reads what the source writes; exceptions pass through.
    void CopyRecordInto(CBrivoObj& source, CBrivoObj& target);
    // A new object of the class, with the source's parent but in no children list, that has read the
    // source's record (a placed object re-created as another kind); null for a class that cannot
    // be created.
    CBrivoObj* ConvertObjectThroughArchive(CBrivoObj& source, const CRuntimeClass* pClass);

    // ---- Refresh forwarders to the owner ----
    void OnModified();
    void NotifyModified();
    void InvalidateDocumentView();
    void UpdateViews();
    void UpdatePanels();
    void RefreshPanels();

    // ---- New movie and scenes ----
    // Makes this movie a new, empty movie: defaults, an empty library, the placeholder picture and
    // the symbol editor in the direct-editing list. It holds no scene until ResetScenes.
    void InitNewMovie();
    CBrivoObj* ResetScenes();
    CBrivoObj* AddNewScene();
    // The name for a scene about to be added: the count of scenes decides, not the names in use.
    QString GetNextSceneName() const;
    void CreatePlaceholderResources();
    void EnsureContentList();
    // Shared with every user of the placeholder; null until a new movie is set up.
    const std::shared_ptr<const QImage>& GetPlaceholderPixels() const { return m_pPlaceholderPixels; }
    const std::shared_ptr<const QImage>& GetPlaceholderMedia() const { return m_pPlaceholderMedia; }

    // ---- Queries of the edit commands ----
    CBrivoObj* GetCurrentSymbol();
    CBrivoObj* GetOpenTimelineContainer();
    CBrivoObj* GetActiveTimelineContainer();
    bool IsPreviewFrameActive();

    // ---- Selection-tool queries: transform or reshape the selection ----
    bool CanEditAtCurrentFrame();
    bool IsSelectedSpriteExpanded();
    bool CanTransformInSymbolEditor();
    bool CanReshapeSelection();
    bool CanReshapeInSymbolEditor();
    bool AreReshapeHandlesShown();
    bool IsTransformApplicable();
    bool IsReshapeApplicable();
    bool IsSelectToolMode2Applicable();
    bool IsFillTransformMode() const { return m_bFillTransformMode; }
    void SetFillTransformMode(bool b) { m_bFillTransformMode = b; }

    // ---- Selection commands ----
    bool CanSelectAll();
    void SelectAllCommand(bool bExtend);
    bool CanDeselectAll();
    void DeselectAllCommand();

    // ---- SWF generation (MovieSwf*.cpp, SupportSprites.cpp, PreviewSupport.cpp) ----
    bool IsReadyForDisplay() const override { return true; }
    bool IsRotateShrinkFixOn() const override;
    bool GetTraceSetting() const override;
    int GetFrameCount(CBrivoObj* pTimeline) const override;
    void PrepareForSwf(bool bExport) override;
    bool WriteMovieBody(CSwf& swf, bool bNoOutputFile, CBrivoObj* pTimeline, CBrivoObj* pStart,
                        int nFirstFrame, int nLastFrame) override;
    bool WantsGlobalMouseSupport() const override;
    bool WantsGlobalMathSupport() const override;
    void BumpContainerRevision() override { CBrivoObj::BumpContainerRevision(); }
    double GetStageWidth() const override;
    double GetStageHeight() const override;
    QString GetSceneName(int nIndex) const override;
    // Sets strReason to why the movie needs SWF 6 or later; false when nothing does.
    bool GetSwf6Requirement(QString& strReason);
    SMovieSwfState& SwfState() const { return *m_pSwfState; }
    void DefineMouseSprite(CSwf& swf);
    void DefineMathSprite(CSwf& swf);
    void DefinePhysicsSprite(CSwf& swf);
    void DefinePropertySprite(CSwf& swf);
    void PlaceMouseSprite(CSwf& swf, int& nDepth);
    void PlaceMathSprite(CSwf& swf, int& nDepth);
    void PlacePhysicsSprite(CSwf& swf, int& nDepth);
    void PlacePropertySprite(CSwf& swf, int& nDepth);
    void WriteDebuggingSprite(CSwf& swf);
    void WritePathRebasingSprite(CSwf& swf);

private:
    bool ShouldForward() const;
    void LoadSettings(CArchive& ar, unsigned v, bool bFullDocument);
    void LoadStageAndSwf(CArchive& ar, SDocLoadState& st, bool bFullDocument);
    void LoadExportSizes(CArchive& ar, SDocLoadState& st);
    void LoadViewAndScriptOptions(CArchive& ar, SDocLoadState& st);
    void LoadGridAndSound(CArchive& ar, SDocLoadState& st);
    void LoadHtmlAndFolders(CArchive& ar, SDocLoadState& st);
    void LoadVersion63Parameters(CArchive& ar);
    void ApplyOldHtmlParameters(const SDocLoadState& st);
    void StoreSettings(CArchive& ar, bool bFullDocument);
    void SerializeContentList(CArchive& ar);

    IDocumentOwner* m_pOwner = nullptr;
    std::unique_ptr<CMovieSettings> m_pSettings;
    QString m_strChangeReport;
    QString m_strBuildName;
    CContentList* m_pContentList = nullptr;          // owned
    CGraphicObj* m_pDrawingToolSettings = nullptr;   // owned
    CExportSettingsObj* m_pExportSettings = nullptr; // owned
    std::vector<CGuideLine*> m_aGuides;              // owned
    CObjectList m_directEditChildren;
    CPosList m_directEditSelection;
    bool m_bDirectEditing = false;
    bool m_bLiveDocument = true;
    bool m_bLoadingCopy = false;
    bool m_bLoaded = true;
    bool m_bPasting = false;
    bool m_bVersionWarnings = true;
    bool m_bAbortLoading = false;
    bool m_bCopyingObjects = false;
    bool m_bRedrawSuppressed = false;
    bool m_bRefreshing = false;
    bool m_bComponentScriptRunning = false;
    bool m_bModifiedSinceReset = false;
    bool m_bFullDocumentRecord = true;
    int m_nSelectToolMode = 0;
    bool m_bFillTransformMode = false;
    int m_nUndoLimitHint = 2000;
    SSnapshotContext* m_pSnapshotContext = nullptr;
    std::unique_ptr<SMovieSwfState> m_pSwfState;
    std::shared_ptr<const QImage> m_pPlaceholderPixels;
    std::shared_ptr<const QImage> m_pPlaceholderMedia;
};

// The preview-frame mode of files before version 30, which their scene records set while they load.
void SetPreviewFrameMarker(int n);
int GetPreviewFrameMarker();

// The movie document an archive belongs to (the movie of the archive's application document), or
// null.
CDocObj* GetDocObjFromArchive(CArchive& ar);
// Binds an archive to the application document that owns the movie; nothing without an owner.
void SetArchiveDocument(CArchive& ar, CDocObj* pDoc);
