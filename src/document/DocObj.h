#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "foundation/DoublePoint.h"
#include "model/MovieDocument.h"
#include "shapes/core/ShapeEditState.h"

class CArchive;
class IDocumentOwner;
class QImage;
class CContentList;
class CExportSettingsObj;
class CGuideLine;
class CSwf;
class CGraphicObj;
class CGradientObj;
class CImageObj;
class CSolidColorObj;
class CSymbolObj;
class CSymbolEditor;
class CTextObj;
class CContentObj;
class CColor;
class CDoublePoint;
class CDoubleRect;
class CMatrix3;
class CShapeRecord;
class QByteArray;
class QMimeData;
class MediaCache;
class CMediaContentObj;
class CVideoObj;
class CAudioObj;
struct SGifSummary;
struct CMovieSettings;
struct SDocLoadState;
struct SMovieSwfState;
struct SPieceSettings;

// An object attached to the local guide being dragged: the edge of it on that guide (horizontal
// guides: 8 top, 1 centre, 16 bottom; vertical: 2 left, 1 centre, 4 right; 32 the reference point)
// and the edges of it on the container's other guides.
struct SGuideAttachment
{
    CBrivoObj* pObject = nullptr;
    int nEdge = 0;
    int nOtherEdges = 0;
};

// The root object of one movie: its children are the scenes; it owns the content library, the
// export settings, the guides and every movie-wide setting. One belongs to each application
// document (CBrivoDoc); further ones exist as copies read from archives, without an owner.
class CDocObj : public CMovieDocument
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
    bool IsLiveDocument() const override { return m_bLiveDocument; }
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
    // The resource walks of the movie cover its scenes, what direct editing holds and the library's
    // symbols, placed or not.
    bool UsesBitmap(const BitmapHandle& h) const override;
    void DropBitmap(const BitmapHandle& h, bool bDeleteUsers) override;
    bool UsesGradient(const GradientHandle& h) const override;
    void DropGradient(const GradientHandle& h, bool bDeleteUsers) override;
    bool UsesSolidColor(const SolidColorHandle& h) const override;
    void DropSolidColor(const SolidColorHandle& h, bool bDeleteUsers) override;
    bool UsesMedia(const MediaHandle& h) const override;
    void DropMedia(const MediaHandle& h, bool bDeleteUsers) override;
    bool UsesFontStyle(const FontStyleHandle& h) const override;
    void DropFontStyle(const FontStyleHandle& h, bool bDeleteUsers) override;
    void Invalidate() override { OnModified(); }
    void InvalidateAll() override { OnModified(); }

    // ---- Settings ----
    const CMovieSettings& GetSettings() const override { return *m_pSettings; }
    // Direct access for setters without side effects; the setters below keep their rules.
    CMovieSettings& EditSettings() override { return *m_pSettings; }
    double GetFrameRate() const override;
    void SetFrameRate(double dRate);
    int GetSwfVersion() const override;
    int SetSwfVersion(int nVersion);
    bool IsSwfVersionSufficient();
    void SetGifSize(int nWidth, int nHeight);
    void SetGifColorBits(int nBits);
    void SetPencilSmoothing(int n);
    int GetSelectToolMode() const { return m_nSelectToolMode; }
    void SetSelectToolMode(int nMode);
    CContentList* GetContentList() const override { return m_pContentList; }
    // The template shape that holds the drawing tools' current fill and line style: owned by the movie,
    // never in its tree and never saved; made on first use (DocToolSettings.cpp).
    CGraphicObj* GetDrawingToolSettings() override;
    // Takes over a picked shape's first fill and line style into the drawing template: answers the
    // template when it did, else the object itself.
    CBrivoObj* AdoptToolSettings(CBrivoObj* pObject);
    // The template text that holds the text tool's current settings: owned by the movie, never in
    // its tree and never saved; made on first use (commands/ToolSettingsText.cpp).
    CTextObj* GetTextToolSettings();
    void DeleteTextToolSettings();
    // Takes over a picked text's settings and the style at its caret into the text template.
    void AdoptTextToolSettings(CTextObj& text);
    CExportSettingsObj* GetExportSettings() const { return m_pExportSettings; }
    const std::vector<CGuideLine*>& GetGuides() const { return m_aGuides; }
    void AddGuide(bool bVertical, double dPosition);
    void DeleteAllGuides();
    void DeleteDrawingToolSettings();

    // ---- Change announcements (before every change) ----
    void SetModified(bool bModified) override;
    bool IsModified() const override;
    void AnnounceDocumentChange(bool bWholeMovie, const QString& strDescription, bool bForce, int nKind);
    void AnnounceMovieChange(const QString& strDescription, bool bForce, int nKind);
    void AnnounceChange(const QString& strDescription, bool bForce, int nKind) override;
    void AnnounceChangeAt(bool bWholeMovie, const QString& strDescription, const std::vector<int>& aPath,
                          bool bForce, int nKind);
    void AnnounceObjectChange(bool bWholeMovie, const QString& strDescription, CBrivoObj* pObject,
                              bool bForce, int nKind) override;

    // ---- Services the nodes use ----
    bool IsPasteInProgress() const override { return m_bPasting; }
    bool AreVersionWarningsOn() const override { return m_bVersionWarnings; }
    QString GetCreatorBuildName() const override { return m_strBuildName; }
    void SetCreatorBuildName(const QString& str) override { m_strBuildName = str; }
    void SetPasting(bool b) override { m_bPasting = b; }
    void SetVersionWarnings(bool b) { m_bVersionWarnings = b; }
    bool IsAbortLoading() const override { return m_bAbortLoading; }
    void SetAbortLoading(bool b) { m_bAbortLoading = b; }
    SSnapshotContext* GetSnapshotContext() const override;
    void SetSnapshotContext(SSnapshotContext* pContext) override { m_pSnapshotContext = pContext; }
    bool IsCopyingObjects() const override { return m_bCopyingObjects; }
    void SetCopyingObjects(bool b) { m_bCopyingObjects = b; }
    bool IsRedrawSuppressed() const override { return m_bRedrawSuppressed; }
    void SetRedrawSuppressed(bool b) { m_bRedrawSuppressed = b; }
    bool IsRefreshing() const override { return m_bRefreshing; }
    void SetRefreshing(bool b) override { m_bRefreshing = b; }
    bool IsComponentScriptRunning() const { return m_bComponentScriptRunning; }
    void SetComponentScriptRunning(bool b) override { m_bComponentScriptRunning = b; }
    bool IsDirectEditing() const { return m_bDirectEditing; }
    // The writer of the generation under way; null while the movie is not generated.
    CSwf* GetCurrentSwf() const override;
    bool IsGenerationCancelled() const override;
    void BeginEditBatch() override;
    void EndEditBatch() override;
    CObject* GetArchiveOwner() const override;
    void SetCurrentSwf(CSwf* pSwf);
    void SetDirectEditing(bool b) { m_bDirectEditing = b; }
    CBrivoObj* GetEditedContainer() override;
    CBrivoObj* FindLibraryItem(const QString& strName, const CRuntimeClass* pClass) override;
    CBrivoObj* FindLibrarySymbol(const QString& strName) override;
    void RelinkLibraryInstances(const QString& strOld, const QString& strNew);
    void OnLibraryItemRenamed(CBrivoObj* pItem, const QString& strOld, const QString& strNew) override;
    void OnNodeContentsDeleted(CBrivoObj*) override {}
    void OnShapeDeselected(CBrivoObj*) override {}
    // Kind 0: the object's own video entries; kind 1: the stream sound of the timeline it heads.
    void DropCachedMediaOf(CBrivoObj* pObject, int nKind) override;
    MediaCache* GetMediaCache() const override { return m_pMediaCache.get(); }
    CImageRegistry* GetImageRegistry() override { return m_pImageRegistry.get(); }
    // The cache's index travels with an undo state: written after the entries no object uses any more
    // were dropped; read back, the entries the state does not list are dropped and the others bound
    // to the objects read (DocMediaCache.cpp).
    void SerializeMediaCache(CArchive& ar);
    void CollectMediaUsers(MediaCache& cache) override;
    void CollectMediaUsers2(MediaCache& cache) override;
    void ClearTransferTables() override {}
    void ReadLegacyResourceTables(CArchive& ar) override;
    void LogOperation(int nOperation, const QString& strText, CBrivoObj* pObject, int nValue1,
                      int nValue2) override;
    void ShowEffectSettingsFor(CEffectObj* pEffect) override;
    void CopySelectionToClipboard() override;
    void DeleteSelectionCommand() override;
    void PasteClipboardInto(CBrivoObj* pContainer) override;

    // ---- Library look-up and registration (DocObjLibrary.cpp) ----
    CSymbolObj* FindSymbolLibraryItem(const QString& strName);
    CImageObj* FindImageLibraryItem(const QString& strName);
    CImageObj* FindImageLibraryItemIfNamed(const QString& strName);
    CGradientObj* FindGradientLibraryItem(const QString& strName);
    CSolidColorObj* FindSolidColorLibraryItem(const QString& strName);
    // The object itself when the library holds it, else the first library item of the object's own
    // class that is equal to it; null when there is none.
    CBrivoObj* FindEqualLibraryItem(CBrivoObj* pObject);
    // Every item that enters the library passes here: answers the object now in the library (the
    // given one, or an equal item already there, which the caller then releases its own object
    // for), null for a null object. The name is made unique within the class's family ("%1_Copy",
    // "%1_Copy_%2!d!"); with bReplace the item of the same name leaves the library instead and the
    // movie's instances follow the new one.
    CBrivoObj* AddContent(CBrivoObj* pObject, const CRuntimeClass* pClass, bool bReplace);
    // The name itself when no item of the class's family has it, else "%1_Copy", "%1_Copy_2", ...
    QString MakeUniqueLibraryName(const QString& strWanted, const CRuntimeClass* pClass);
    CContentObj* AddContentItem(CContentObj* pItem, const CRuntimeClass* pClass, bool bReplace);
    CSymbolObj* AddToLibrary(CSymbolObj* pSymbol, bool bReplace);
    // A new symbol made for the library: detached and added; released when the library answers
    // with an equal item, which is answered instead.
    CSymbolObj* AddNewSymbolToLibrary(CSymbolObj* pSymbol);
    CGradientObj* AddGradient(CGradientObj* pItem, bool bReplace);
    CSolidColorObj* AddSolidColor(CSolidColorObj* pItem, bool bReplace);
    CImageObj* AddImage(CImageObj* pItem, bool bReplace);
    // A new library item holding the resource (sharing it), named strName; an equal item already in
    // the library is answered instead.
    CImageObj* AddImageFromHandle(const BitmapHandle& h, const QString& strName, bool bReplace);
    CGradientObj* AddGradientFromHandle(const GradientHandle& h, const QString& strName, bool bReplace);
    CSolidColorObj* AddSolidColorFromHandle(const SolidColorHandle& h, const QString& strName, bool bReplace);
    CImageObj* AddBitmapToLibrary(const BitmapHandle& h, const QString& strName);
    // Library items of copies: the item never shares the resource with the caller's object.
    CImageObj* AddImageCopyToLibrary(const BitmapHandle& h, const QString& strName, bool bReplace);
    CGradientObj* AddGradientCopyToLibrary(const GradientHandle& h, const QString& strName, bool bReplace);
    CSolidColorObj* AddSolidColorCopyToLibrary(const SolidColorHandle& h, const QString& strName,
                                               bool bReplace);
    // The image item named after the bitmap's file (without extension), sharing the bitmap.
    CImageObj* AddImageFileToLibrary(const BitmapHandle& h, bool bReplace);
    void RefreshLibraryTree();

    // ---- Import, insert, paste and copy (import/) ----
    // The result codes of the inserts: a message id of the string table, or one of these.
    static constexpr int kInsertHandled = 1; // the routine told the user already, or nothing to tell
    // Inserts one file by import kind (-1 any, 0 sound, 1 video, 2 image, 3 animation, 4 vector,
    // 5 text) and extension, onto the stage or into the library; null with nResult set on failure.
    CBrivoObj* InsertFile(int nKind, const QString& strPath, bool bToLibrary, int& nResult);
    CBrivoObj* InsertImageFile(const QString& strPath, const QString& strDefaultExtension, bool bToLibrary,
                               int& nResult);
    CBrivoObj* InsertGifFile(const QString& strPath, bool bToLibrary, int& nResult);
    CBrivoObj* InsertAnimatedGif(const QString& strPath, const QByteArray& data, const SGifSummary& summary,
                                 bool bToLibrary, int& nResult);
    CBrivoObj* InsertTextFile(const QString& strPath, bool bToLibrary, int& nResult);
    CBrivoObj* InsertSwfFile(const QString& strPath, bool bToLibrary, int& nResult);
    CBrivoObj* InsertMovieFile(const QString& strPath, bool bToLibrary, int& nResult);
    // A Windows or enhanced metafile as a group of shapes (a drawing of one shape: that shape).
    CBrivoObj* InsertMetafile(const QString& strPath, bool bToLibrary, int& nResult);
    // Inserts a movie read for the purpose (LoadMovieForInsert): its library is merged into this
    // movie's, then its scenes become new scenes, or a movie clip or group in the symbol being edited,
    // as the options (profile section "InsertBZM" unless bNoDialog) say. Null when nothing was
    // inserted.
    CBrivoObj* InsertMovie(CDocObj& source, bool bNoDialog, bool bNoAnnounce, bool bToLibrary);
    // Brings every library item of the source into this library: an equal item of the same name is
    // used as it is; another item of that name is settled by the conflict resolver when one is
    // installed, else the incoming item takes a free name. The source's objects follow renamed items.
    // False when the user cancelled.
    bool MergeLibraryFrom(CDocObj& source);
    // Inserts several files of one import kind in turn (see InsertFile), each into the place the first
    // went to; a failure is handed to pReport (the path and its result code) unless the routine
    // told the user already, and the others are still inserted. The objects inserted are selected
    // together; answers the last file's object, null when that one failed.
    CBrivoObj* ImportFiles(int nKind, const QStringList& aPaths, bool bToLibrary,
                           const std::function<void(const QString&, int)>& report);
    // A shape the size of the bitmap filled with it, inserted into the symbol being edited.
    CGraphicObj* PlaceImageAsShape(const BitmapHandle& h, const QString& strName);
    // ---- Sound and video (import/MediaInsert.cpp) ----
    // A video or other media file: an FLV used as it is, or through the Import Video dialog encoded
    // into an external FLV file or embedded as a video or sound object (sound alone is always
    // embedded); one undo step. bCollect is set when a sound object was made.
    CBrivoObj* InsertVideoFile(const QString& strPath, bool& bCollect, bool bToLibrary, int& nResult);
    // A sound file as a sound object playing its own copy of the sound, or as a library media item;
    // bPlaced is set when a sound object was made.
    CBrivoObj* InsertSoundFile(const QString& strPath, bool& bPlaced, bool bToLibrary, int& nResult);
    // A library media item (not yet in the library) reading the file, or sharing a media character;
    // null with nError the reason's id when the file cannot be used.
    CMediaContentObj* CreateMediaLibraryItem(const QString& strPath, int& nError);
    CMediaContentObj* CreateMediaLibraryItem(const MediaHandle& h);
    // Adds the item to the library; an equal item already there is answered instead and the given one
    // is released.
    CMediaContentObj* AddMediaContent(CMediaContentObj* pItem, bool bReplace);
    // A video or sound object in the symbol being edited playing the item's media (the item's own
    // name when it is in the library, else a share of its character); null without a target or when
    // the media has no video, or no sound.
    CVideoObj* CreateVideoObject(CMediaContentObj* pItem, const QString& strName);
    CAudioObj* CreateSoundObject(CMediaContentObj* pItem, const QString& strName);
    // The frames of every scene together.
    int GetTotalFrameCount();
    // ---- Copy and paste (import/Clipboard.cpp) ----
    // What the copy commands take: IDS_CLIPBOARD_OBJECT for objects, IDS_CLIPBOARD_SCENE for scenes
    // selected in the movie, 0 for nothing to copy.
    unsigned GetSelectionContext();
    // The program's record of the selection for that format; empty when there is nothing to write.
    QByteArray WriteSelectionForClipboard(unsigned nFormat);
    QString GetSelectionScriptText();
    QImage RenderSelectionPicture();
    // The record, a picture and the script text of the selection; null when nothing is selected. The
    // caller owns it.
    QMimeData* CreateSelectionMimeData();
    // Pastes the program's records, else a picture, else text into pTarget (null: the symbol being
    // edited). Mode bits: 2 centres the pasted set on the target's insert point, 8 inserts above the
    // current symbol. True when anything was pasted.
    bool PasteFromMimeData(const QMimeData& data, CSymbolObj* pTarget, int nMode, bool bAnnounce);
    bool PasteMetafileFromMimeData(const QMimeData& data, CSymbolObj* pTarget, bool bAnnounce);

    // A shape that fills the rectangle (twips) with the colour, added to the symbol's children.
    CGraphicObj* AddBackgroundRectangle(CSymbolObj* pSymbol, int nLeft, int nTop, int nRight, int nBottom,
                                        const CColor& color, bool bAtHead);
    // The symbol that stage inserts go into: the editable symbol of the active timeline container.
    CSymbolObj* GetInsertTarget();

    // ---- Copies through memory archives ----
    // The target reads what the source writes; exceptions pass through.
    void CopyRecordInto(CBrivoObj& source, CBrivoObj& target);
    // A new object of the class, with the source's parent but in no children list, that has read the
    // source's record (a placed object re-created as another kind); null for a class that cannot
    // be created.
    CBrivoObj* ConvertObjectThroughArchive(CBrivoObj& source, const CRuntimeClass* pClass);

    // ---- Refresh forwarders to the owner ----
    void OnModified() override;
    void NotifyModified() override;
    void InvalidateDocumentView() override;
    void UpdateViews() override;
    void UpdatePanels() override;
    void RefreshPanels() override;

    // ---- New movie and scenes ----
    // Makes this movie a new, empty movie: defaults, an empty library, the placeholder picture and
    // the symbol editor in the direct-editing list. It holds no scene until ResetScenes.
    void InitNewMovie();
    CBrivoObj* ResetScenes();
    CBrivoObj* AddNewScene();
    // The name for a scene about to be added: the count of scenes decides, not the names in use.
    QString GetNextSceneName() const;
    void CreatePlaceholderResources();
    void EnsureContentList() override;
    // Shared with every user of the placeholder; null until a new movie is set up.
    const std::shared_ptr<const QImage>& GetPlaceholderPixels() const { return m_pPlaceholderPixels; }
    const std::shared_ptr<const QImage>& GetPlaceholderMedia() const { return m_pPlaceholderMedia; }

    // ---- Queries of the edit commands ----
    CBrivoObj* GetCurrentSymbol();
    CBrivoObj* GetOpenTimelineContainer() override;
    CBrivoObj* GetActiveTimelineContainer() override;
    bool IsPreviewFrameActive() override;

    // ---- Selection-tool queries: transform or reshape the selection ----
    bool CanEditAtCurrentFrame() override;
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

    // ---- Selected vertices of the reshape tool (commands/VertexSelection.cpp) ----
    // The start of a closed contour is held by two records, its move-to and its closing edge: either
    // brings the other along. A record of negative vertex type (a parameter point) is never selected,
    // and shapes that are parametric (HasMotionData) offer no vertices to the shape-wide selections.
    CPointSelection* GetVertexSelection() override { return &m_selectedVertices; }
    CPointSelection& GetSelectedVertices() { return m_selectedVertices; }
    void SelectVertex(CShapeRecord* pRecord);
    void DeselectVertex(CShapeRecord* pRecord);
    // Replace (false, false), toggle (false, true) or extend (true, false).
    void ToggleVertex(CShapeRecord* pRecord, bool bExtend, bool bToggle);
    // The same for both ends of the edge the record ends.
    void SelectVertexAndPrevious(CShapeRecord* pRecord, bool bExtend, bool bToggle);
    void SelectAllVertices(CBrivoObj* pShape);
    void DeselectAllVertices(CBrivoObj* pShape);
    // The vertices of the container's selected shapes inside a rectangle / within 60 twips of a point.
    // Both are in stage twips, or, given a view matrix, in the twips of the window that it maps the
    // stage to (3 pixels at any zoom).
    void SelectVerticesInRect(CBrivoObj* pContainer, const CDoubleRect& rect, bool bExtend, bool bToggle,
                              const CMatrix3* pView = nullptr);
    void SelectVerticesNearPoint(CBrivoObj* pContainer, const CDoublePoint& point, bool bExtend, bool bToggle,
                                 const CMatrix3* pView = nullptr);
    void ClearVertexSelection();

    // ---- Timeline, effect, script and insert commands (commands/TimelineCommands.cpp,
    // commands/InsertCommands.cpp). They act on the open timeline container (a scene or an open movie
    // clip) and are refused in the symbol editor. A count below 0 takes the timeline's frame range.
    bool CanInsertFrames();
    void InsertFrames(int nCount);
    void InsertSecond();
    bool CanDeleteFrames();
    void DeleteFrames(int nCount);
    void DeleteSecond();
    bool CanInsertKeyframe();
    void InsertKeyframe(bool bAnnounce);
    bool CanAddEffect(int nId);
    void AddEffect(bool bAnnounce, int nId, int nMode);
    bool CanAddEvent(int nId);
    void AddEvent(bool bAnnounce, int nId);
    bool CanAddAction(int nId);
    // Adds the statement of a script command to the script target; true when it was added with
    // settings to fill in, which the Script panel shows.
    bool AddAction(bool bAnnounce, int nId);
    // New empty objects placed in the editable symbol of the active timeline container; bSilent
    // places them without announcing. Null when there is no such symbol (a button also inside a button).
    CSymbolObj* InsertSprite(bool bSilent);
    CSymbolObj* InsertButton(bool bSilent);
    bool CanInsertButton();
    // The undo store's last state leaves it again (a command that announced and then changed nothing).
    void CancelUndoStep();

    // ---- Scene, delete, authoring and library commands (commands/SceneCommands.cpp,
    // commands/LibraryCommands.cpp) ----
    bool CanMergeScenes(bool bRespectLocks);
    void MergeScenes(bool bAnnounce, bool bRespectLocks);
    bool CanSplitIntoScenes(bool bRespectLocks);
    void SplitIntoScenes(bool bAnnounce, bool bRespectLocks);
    bool CanDeleteSelection();
    void DeleteSelection(bool bAnnounce);
    bool CanRemoveAuthoring(bool bRespectLocks);
    void RemoveAuthoring(bool bRespectLocks);
    // A copy of the object (a scene into the movie, anything else into the symbol being edited), at
    // ptTwips when given; null when there is nowhere to put it.
    CBrivoObj* AddCopyInto(CBrivoObj* pObject, const CDoublePoint* pptTwips, bool bQuiet);
    // ---- Direct editing in the symbol editor (commands/DirectEditing.cpp) ----
    // Opens a copy of the object in the symbol editor of the direct-editing list (ending an editing
    // under way first); one undo step that leaves the modified flag as it was.
    void StartDirectEditing(CBrivoObj* pObject);
    // Puts the edited copy back in place of its source (several objects as one movie clip named like
    // the source); the source and the object that replaced it, both null when nothing went back.
    void EndDirectEditing(CBrivoObj** ppSource, CBrivoObj** ppEdited);
    // The object the symbol editor (null: the direct-editing list's) was opened on; null when not
    // direct editing or when it is gone.
    CBrivoObj* FindDirectEditSource(CBrivoObj* pEditor);
    CSymbolEditor* GetDirectEditor();
    // Previews and reports lock the movie: the symbol editor closes first, after asking; false when
    // the user cancelled.
    bool SetPreviewLock(bool bOn);
    bool IsPreviewLocked() const { return m_nPreviewLock != 0; }

    // ---- Preview in the stage window and the play state (StagePreview.cpp) ----
    // What a preview plays (its kind): the whole movie, the open timeline, the frames of the selected
    // effects, the selected frames.
    enum : int
    {
        kPreviewMovie = 0,
        kPreviewTimeline = 2,
        kPreviewEffect = 3,
        kPreviewFrames = 4
    };
    // Each chooses its object and frames, remembers its kind and plays; nothing without an object
    // (and the kind stays). Play Movie does nothing while an object is edited in the symbol editor.
    void PreviewMovie();
    void PreviewOpenTimeline();
    void PreviewEffect();
    // The container's selected frames, in order; without a selection the stored range (bUseStoredRange)
    // or the current frame.
    void PreviewFrames(bool bUseStoredRange);
    void RepeatLastPreview();
    void SetRepeatPreviewEnabled(bool b) { m_bRepeatPreviewEnabled = b; }
    // Generates the movie (pObject's timeline and frames; none: the whole movie) and plays it in the
    // stage window; false when it could not be generated or there is no stage to play it in.
    bool Preview(CBrivoObj* pObject, int nFirstFrame, int nLastFrame);
    // Stops a preview playing in the stage, deletes a temporary preview file remembered in the
    // system's temporary folder and clears the playing flag.
    void StopStagePreview();
    bool IsPlaying() const { return m_bPlaying; }
    void SetPlaying(bool b) { m_bPlaying = b; }
    // While the stage starts the movie: its first frame's scripts run, and may wait for the answer to a
    // message meanwhile. The movie cannot close then.
    bool IsStartingPlay() const { return m_bStartingPlay; }
    int GetPreviewKind() const { return m_nPreviewKind; }
    int GetPreviewFirstFrame() const { return m_nPreviewFirstFrame; }
    int GetPreviewLastFrame() const { return m_nPreviewLastFrame; }
    bool IsStopPending() const { return m_bStopPending; }
    void SetStopPending(bool b) { m_bStopPending = b; }
    // A file written for a preview, deleted by StopStagePreview when strFolder is the system's
    // temporary folder.
    void SetPreviewFile(const QString& strPath, const QString& strFolder);
    QString GetPreviewFile() const { return m_strPreviewFile; }
    // The folder relative file references of a preview are read from: the movie's base folder of
    // the kind "Options"\"TmpMode" names.
    QString GetPreviewBaseFolder() const;

    // ---- HTML publish parameters (HtmlParameters.cpp): properties of the export settings' parameter
    // object, which the published page embeds ----
    void SetHtmlPlay(bool b);
    void SetHtmlLoop(bool b);
    void SetHtmlMenu(bool b);
    void SetHtmlFullsize(bool b);
    void SetHtmlDeviceFont(bool b);
    void SetHtmlBase(const QString& str);
    void SetHtmlQuality(const QString& str);
    void SetHtmlScale(const QString& str);
    void SetHtmlWMode(const QString& str);
    void SetHtmlAlign(const QString& str);
    void SetHtmlSAlign(const QString& str);
    void SetHtmlAllowScriptAccess(const QString& str);
    // The value of an HTML parameter; undefined when the movie has none of that name.
    CKVValue GetHtmlParameter(const QString& strName) const;
    // Copies every parameter value of this movie's parameter object into the other movie's (values
    // only the other movie has stay); false without another movie.
    bool CopyParametersTo(CDocObj* pOther);

    // ---- Queries of the current symbol and tree helpers (DocUtilities.cpp) ----
    // The text output mode: the movie's "defined as" mode, else for effects the mode effects use.
    int GetTextOutputMode(bool bForEffects) const;
    // The deepest selected symbol below pObject (or pObject) can move one place to the front or back.
    bool CanBringForward(CBrivoObj* pObject, bool bCheckReadonly);
    bool CanSendBackward(CBrivoObj* pObject, bool bCheckReadonly);
    bool IsInLibrary(const CBrivoObj* pObject) const;
    // The stage centre in twips.
    CDoublePoint GetStageCenter() const;
    // The view the stage window last reported: the model point at its centre and the model size it
    // showed. Kept for the run only (the file keeps the view matrix).
    void StoreView(const CDoublePoint& centre, const CDoublePoint& visibleSize)
    {
        m_storedCentre = centre;
        m_storedVisibleSize = visibleSize;
        m_bHasStoredView = true;
    }
    bool HasStoredView() const { return m_bHasStoredView; }
    const CDoublePoint& GetStoredCentre() const { return m_storedCentre; }
    const CDoublePoint& GetStoredVisibleSize() const { return m_storedVisibleSize; }
    bool CanEditCurrentScript();
    // One of the symbol's selected children is a shape, an external object or a field text; with
    // bOnlyUnlocked none counts in a read-only symbol or when its properties are locked.
    bool SelectionHasEditableContent(CBrivoObj* pSymbol, bool bOnlyUnlocked);
    // The first or last non-null child of an object; the index of an object among a list (-1: absent).
    static CBrivoObj* GetFirstChild(const CBrivoObj* pObject);
    static CBrivoObj* GetLastChild(const CBrivoObj* pObject);
    static int IndexOfChild(const CObjectList& list, const CBrivoObj* pObject);

    // ---- Thumbnail and test report (MovieThumbnail.cpp) ----
    // Draws the first scene into a JPEG of at most nMaxWidth x nMaxHeight pixels keeping the stage's
    // proportions, creating the file's folder; false when there is no scene or nothing was written.
    bool SaveThumbnail(const QString& strPath, int nMaxWidth, int nMaxHeight, int nQuality);
    // The file name the test report names the movie by: its name, else "Untitled", with ".swf".
    QString GetTestReportFileName() const;
    // Generates the movie with the size report and shows the report; answers the report's text
    // (empty when the movie could not be generated) and the movie's size in *pnBytes.
    QString TestReport(int* pnBytes = nullptr);

    // ---- Find in movie (commands/FindCommands.cpp) ----
    // Option bits of FindText.
    enum : int
    {
        kFindForward = 1,
        kFindMatchCase = 2,
        kFindWholeWord = 4,
        kFindNames = 8,
        kFindScripts = 16,
        kFindCurrentScript = 32, // only the current object's script, wrapping inside it
        kFindFromStart = 64,     // ignore the selection, never wrap, select nothing
        kFindNoWrap = 256,       // a forward search ends at the end of the movie
        kFindNoPanel = 512
    };
    // Finds the next object whose name or script holds the pattern, from the current selection and
    // the current symbol's script selection on, and selects it (a script match: its range in the
    // symbol's script selection). False, with the selection unchanged, when there is none.
    bool FindText(const QString& strPattern, int nOptions);

    // ---- Snapping (commands/SnapCommands.cpp) ----
    // A point placed or dragged by a tool, snapped axis by axis to other objects' handles, the Shift
    // anchor object's handles, guides, the grid and whole pixels within the movie's tolerance. With
    // pObject the point is in that object's own twips, without one in view pixels; the answer is in
    // the same space. True when some axis snapped.
    bool SnapPoint(CBrivoObj* pObject, CDoublePoint point, CDoublePoint& result, CBrivoObj* pAnchorObject);
    // The score (smaller is better) and the snapped axes are written only when some axis snapped.
    bool SnapPointEx(CBrivoObj* pObject, CDoublePoint point, CDoublePoint& result, double* pScore,
                     bool* pSnappedX, bool* pSnappedY, bool bPrefer, bool bPixelX, bool bPixelY,
                     bool bPixelsOnly, CBrivoObj* pAnchorObject);
    // One candidate object's handles (null: the stage) competing for best, per axis or pairwise.
    void SnapToObjectHandles(CBrivoObj* pObject, const CDoublePoint& point, const CDoublePoint& tolerances,
                             CDoublePoint& best, CDoublePoint& bestDistances, bool bPrefer, bool bPairwise);
    static CDoublePoint SnapToPixel(const CDoublePoint& point);
    // Whether Shift is held now; the program installs the keyboard's answer, tests their own.
    using PFN_SHIFT_DOWN = bool (*)();
    static PFN_SHIFT_DOWN SetShiftKeyQuery(PFN_SHIFT_DOWN pfn);

    // ---- Guides (commands/GuideCommands.cpp; positions in twips) ----
    // A global guide of the whole movie, or a local guide of the active timeline container (null
    // when there is none; a local guide is always announced).
    CGuideLine* AddGuide(bool bVertical, double dPosition, bool bAnnounce, bool bGlobal);
    void RemoveGuide(int nIndex, bool bGlobal, bool bAnnounce);
    // Clear All Guides: the global guides and the active container's local guides, one undo step.
    void RemoveAllGuides(bool bAnnounce);
    int GetGuideCount(bool bGlobal);
    CGuideLine* GetGuide(int nIndex, bool bGlobal);
    // Moves a guide (edited in the Edit Guide dialog or dragged): the list keeps its place.
    void SetGuidePosition(int nIndex, bool bGlobal, double dPosition);
    // A local guide drag: the objects whose edges lie on the guide when it starts follow it.
    void CollectGuideAttachments(int nGuideIndex);
    void MoveAttachedObjects(int nGuideIndex, bool bGlobal);
    void ClearGuideAttachments();
    int GetGuideAttachmentCount() const;

    // ---- Grouping, conversion and breaking apart (commands/GroupCommands.cpp) ----
    CBrivoObj* GroupAsMovieClip(bool bAnnounce, bool bRespectLocks);
    CBrivoObj* GroupAsButton(bool bAnnounce, bool bRespectLocks);
    // With bWrapObjectsWithEffects, each selected object that has effects is first put into a movie
    // clip of its own, keeping its effects and events, so that they still play inside the group.
    CBrivoObj* GroupAsGroup(bool bAnnounce, bool bRespectLocks, bool bWrapObjectsWithEffects = true);
    bool Ungroup(bool bAnnounce, bool bRespectLocks);
    bool GroupEachAsMovieClip(bool bAnnounce, bool bKeepEffectsInside, bool bKeepScript, bool bRespectLocks);
    bool GroupEachAsButton(bool bAnnounce, bool bKeepEffectsInside, bool bKeepScript, bool bRespectLocks);
    bool SplitEachIntoLetters(bool bAnnounce, bool bRespectLocks);
    bool SplitEachIntoShapes(bool bAnnounce, bool bRespectLocks);
    // Breaks each usable selected shape or text into a group of pieces (commands/ShapeCommands.cpp);
    // the settings are kept in the profile for the next time. Settings that do not validate do nothing.
    bool SplitEachIntoPieces(bool bAnnounce, bool bRespectLocks, const SPieceSettings& settings);
    bool CanSplitEachIntoPieces(bool bRespectLocks);
    // Combines the usable selected closed shapes by a boolean operation (0 add, 1 intersect,
    // 2 subtract, 3 exclude overlaps, 4 slice); the one selected last takes the result and its styles.
    // Fewer than two such shapes, or an empty result, tell the user and change nothing.
    bool ShapeOperation(int nOperation, bool bAnnounce, bool bRespectLocks);
    bool CanShapeOperation(bool bRespectLocks);
    bool CanGroupAsMovieClip(bool bRespectLocks);
    bool CanGroupAsButton(bool bRespectLocks);
    bool CanGroupAsGroup(bool bRespectLocks) { return CanGroupAsButton(bRespectLocks); }
    bool CanUngroup(bool bRespectLocks);
    bool CanGroupEachAsMovieClip(bool bRespectLocks);
    bool CanGroupEachAsButton(bool bRespectLocks);
    bool CanSplitEachIntoLetters(bool bRespectLocks);
    bool CanSplitEachIntoShapes(bool bRespectLocks);
    // The selection of the first selected child's deepest symbol can be restructured: its children
    // are writable, it is no button, it has a selection and no selected object is locked.
    bool CanChangeSelection();

    // ---- Transform commands (commands/TransformCommands.cpp) ----
    // Reference point (align point) and rotation point codes 1-9, row by row from the top left.
    void SetAlignPoint(bool bAnnounce, int nCode);
    void SetRotationPoint(bool bAnnounce, int nCode);
    // Rotation by degrees (bRotate: dX = dY = the angle) or scaling by (dX, dY) of each selected
    // object about its transform origin; with bReshape shapes take the change into their outline.
    void TransformSelection(bool bAnnounce, double dX, double dY, bool bRotate, bool bReshape,
                            bool bRespectLocks);
    void Rotate(bool bAnnounce, double dDegrees, bool bReshape, bool bRespectLocks)
    {
        TransformSelection(bAnnounce, dDegrees, dDegrees, true, bReshape, bRespectLocks);
    }
    void FlipHorizontal(bool bAnnounce, bool bReshape, bool bRespectLocks)
    {
        TransformSelection(bAnnounce, -1, 1, false, bReshape, bRespectLocks);
    }
    void FlipVertical(bool bAnnounce, bool bReshape, bool bRespectLocks)
    {
        TransformSelection(bAnnounce, 1, -1, false, bReshape, bRespectLocks);
    }
    // Mode 0 resets scale and rotation, 1 sets the y scale to the x scale, 2 the x scale to the y.
    void ResetTransform(bool bAnnounce, int nMode);
    void EqualiseScale(bool bAnnounce, int nMode) { ResetTransform(bAnnounce, nMode); }

    // ---- Alignment (commands/AlignCommands.cpp; command ids 33218-33245) ----
    void SetAlign(int nCommand) { SetAlignWithin(this, nCommand); }
    // The same on the deepest selected symbol below pObject (the Align panel's object); true when
    // an object moved or changed size.
    bool SetAlignWithin(CBrivoObj* pObject, int nCommand);
    bool CanAlign(int nCommand);
    // "AlignTo": 0 all selected, 1 last selected, 2 parent, 3 stage. "AlignBy": 1 resizing, 0 scaling.
    static int GetAlignTo();
    static void SetAlignTo(int n);
    static int GetAlignBy();
    static void SetAlignBy(int n);

    // ---- Text attributes (commands/TextAttributeCommands.cpp) ----
    void SetBold(bool bAnnounce, bool bBold, bool bRespectLocks);
    void SetItalic(bool bAnnounce, bool bItalic, bool bRespectLocks);
    // 0 left (top), 1 centre, 2 right (bottom), 3 full, 4 full for all lines, 5 all but the last.
    void SetJustify(bool bAnnounce, int nAlignment, bool bRespectLocks);
    // 0 LRTB, 1 TBRL, 2 RLTB, 3 TBLR.
    void SetTextFlow(bool bAnnounce, int nFlow, bool bRespectLocks);
    // What Bold and Italic toggle to: on unless the current symbol is a text already so.
    bool GetBoldToggleValue();
    bool GetItalicToggleValue();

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

    // The velocity Convert to Motion Path proposes: the one chosen last in this movie, 10 before the
    // first. It is kept while the movie is open and never saved.
    double GetMotionPathSpeed() const { return m_dMotionPathSpeed; }
    void SetMotionPathSpeed(double dSpeed) { m_dMotionPathSpeed = dSpeed; }

private:
    // Calls fn with each root of the resource walks (the scenes, the direct-editing list's nodes and
    // the library) until it answers true; whether it did.
    template <typename Fn>
    bool AnyResourceRoot(Fn&& fn) const;
    template <typename Fn>
    void ForEachResourceRoot(Fn&& fn);
    bool ReadClipboardRecord(const QByteArray& record, std::vector<QString>* pLinks,
                             std::vector<CBrivoObj*>& aFirst, std::vector<CBrivoObj*>& aSecond);
    bool PasteObjectRecord(const QByteArray& record, CSymbolObj* pTarget, int nMode, bool bAnnounce);
    bool PasteSceneRecord(const QByteArray& record, bool bAnnounce);
    void PutBackDirectEdit(CBrivoObj*& pSource, CBrivoObj*& pEdited);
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
    CPointSelection m_selectedVertices;
    CDoublePoint m_storedCentre, m_storedVisibleSize;
    bool m_bHasStoredView = false;
    std::unique_ptr<CMovieSettings> m_pSettings;
    QString m_strChangeReport;
    QString m_strBuildName;
    CContentList* m_pContentList = nullptr;            // owned
    CGraphicObj* m_pDrawingToolSettings = nullptr;     // owned
    CTextObj* m_pTextToolSettings = nullptr;           // owned
    CExportSettingsObj* m_pExportSettings = nullptr;   // owned
    std::vector<CGuideLine*> m_aGuides;                // owned
    std::vector<SGuideAttachment> m_aGuideAttachments; // while a local guide is dragged
    CObjectList m_directEditChildren;
    CPosList m_directEditSelection;
    bool m_bDirectEditing = false;
    bool m_bEndingDirectEditing = false;
    bool m_bEditingLibraryItem = false; // the symbol editor holds a library symbol, not a placed object
    int m_nPreviewLock = 0;
    bool m_bPlaying = false;
    bool m_bStartingPlay = false;
    bool m_bStopPending = false;
    bool m_bRepeatPreviewEnabled = true;
    int m_nPreviewKind = kPreviewMovie;
    int m_nPreviewFirstFrame = -1;
    int m_nPreviewLastFrame = -1;
    QString m_strPreviewFile;
    QString m_strPreviewFileFolder;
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
    std::unique_ptr<MediaCache> m_pMediaCache;        // lives as long as the movie
    std::unique_ptr<CImageRegistry> m_pImageRegistry; // the movie's shared images; lives as long as it
    double m_dMotionPathSpeed = 10.0;
};

// Keeps the movie's copy flag set while objects are written or read for a copy, also when that
// fails.
class CCopyingObjectsScope
{
public:
    explicit CCopyingObjectsScope(CDocObj* pDoc)
        : m_pDoc(pDoc)
    {
        m_pDoc->SetCopyingObjects(true);
    }
    ~CCopyingObjectsScope() { m_pDoc->SetCopyingObjects(false); }
    CCopyingObjectsScope(const CCopyingObjectsScope&) = delete;
    CCopyingObjectsScope& operator=(const CCopyingObjectsScope&) = delete;

private:
    CDocObj* m_pDoc;
};

// The movie document an archive belongs to (the movie of the archive's application document), or
// null.
CDocObj* GetDocumentOfArchive(CArchive& ar);
