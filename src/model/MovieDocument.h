#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "foundation/LoadFailObjs.h"
#include "model/BrivoObj.h"
#include "model/MovieDocumentOwner.h"
#include "swf/writer/SwfMovieSource.h"

class CArchive;
class CEffectObj;
class CContentList;
class CGraphicObj;
class CSwf;
class CImageRegistry;
class CPointSelection;
class MediaCache;
struct CMovieSettings;

// The undo-snapshot context of a document: set while the undo store writes or reads the state of
// one object, so that nodes store their identity, and under kinds 2 and 4 omit their children.
struct SSnapshotContext
{
    int m_nKind = 0;
    bool m_bActive = true; // cleared while the library is written like a file
    bool m_bKeep = true;   // the library is reset before a whole-document read
    // What the state refers to instead of holding it, kept alive as long as the state: decoded images
    // are recorded by their handle index, so that an undo step does not copy every picture.
    std::vector<std::shared_ptr<const void>> m_aKeepAlive;
};

// The root of one movie as the objects in its tree see it: the library and settings they read, the
// edit state they ask about and the announcements they make. The movie document (CDocObj) is the
// one implementation; the objects know only this, so the object model sits below the document.
class CMovieDocument : public CBrivoObj, public ISerialDocument, public ISwfMovieSource
{
public:
    ~CMovieDocument() override = default;
    // Both bases know the container revision; it is the node's.
    void BumpContainerRevision() override { CBrivoObj::BumpContainerRevision(); }

    // ---- Library and settings ----
    virtual CContentList* GetContentList() const = 0;
    virtual void EnsureContentList() = 0;
    virtual const CMovieSettings& GetSettings() const = 0;
    // Direct access for setters without side effects.
    virtual CMovieSettings& EditSettings() = 0;
    virtual CBrivoObj* FindLibraryItem(const QString& strName, const CRuntimeClass* pClass) = 0;
    virtual CBrivoObj* FindLibrarySymbol(const QString& strName) = 0;
    virtual void OnLibraryItemRenamed(CBrivoObj* pItem, const QString& strOld, const QString& strNew) = 0;
    // The template shape that holds the drawing tools' current fill and line style.
    virtual CGraphicObj* GetDrawingToolSettings() = 0;

    // ---- Record and copies ----
    virtual bool IsLiveDocument() const = 0;
    virtual void SetCreatorBuildName(const QString& str) = 0;
    virtual bool IsAbortLoading() const = 0;
    virtual SSnapshotContext* GetSnapshotContext() const = 0;
    virtual void SetSnapshotContext(SSnapshotContext* pContext) = 0;
    virtual bool IsCopyingObjects() const = 0;
    virtual void SetPasting(bool b) = 0;
    virtual void ReadLegacyResourceTables(CArchive& ar) = 0;
    virtual void ClearTransferTables() = 0;
    virtual void DropCachedMediaOf(CBrivoObj* pObject, int nKind) = 0;
    // The movie's cache of encoded media frames (null: none is kept).
    virtual MediaCache* GetMediaCache() const = 0;
    // The images of this movie that identical images share (images/ImageRegistry.h).
    virtual CImageRegistry* GetImageRegistry() = 0;

    // ---- Edit state ----
    virtual CBrivoObj* GetOpenTimelineContainer() = 0;
    virtual CBrivoObj* GetActiveTimelineContainer() = 0;
    virtual CBrivoObj* GetEditedContainer() = 0;
    virtual bool IsPreviewFrameActive() = 0;
    virtual bool IsRedrawSuppressed() const = 0;
    virtual bool IsRefreshing() const = 0;
    virtual void SetRefreshing(bool b) = 0;
    virtual void SetComponentScriptRunning(bool b) = 0;
    // The writer of the generation under way; null while the movie is not generated.
    virtual CSwf* GetCurrentSwf() const = 0;
    // The user cancelled the generation under way.
    virtual bool IsGenerationCancelled() const = 0;
    // The shape points selected for the reshape tool (shape records find their list here when they
    // are read back as selected); null for a movie without one.
    virtual CPointSelection* GetVertexSelection() { return nullptr; }

    // ---- Commands the objects' scripts run ----
    virtual void CopySelectionToClipboard() = 0;
    virtual void DeleteSelectionCommand() = 0;
    virtual void PasteClipboardInto(CBrivoObj* pContainer) = 0;
    virtual void LogOperation(int nOperation, const QString& strText, CBrivoObj* pObject, int nValue1,
                              int nValue2) = 0;
    // An effect was just inserted: the program shows its settings (the Effect panel) when the user
    // asked for that in the preferences.
    virtual void ShowEffectSettingsFor(CEffectObj* pEffect) = 0;

    // ---- Changes and refreshes ----
    virtual void SetModified(bool bModified) = 0;
    virtual bool IsModified() const = 0;
    virtual void AnnounceObjectChange(bool bWholeMovie, const QString& strDescription, CBrivoObj* pObject,
                                      bool bForce, int nKind) = 0;
    virtual void OnNodeContentsDeleted(CBrivoObj* pObject) = 0;
    virtual void OnShapeDeselected(CBrivoObj* pObject) = 0;
    virtual void OnModified() = 0;
    virtual void NotifyModified() = 0;
    virtual void InvalidateDocumentView() = 0;
    virtual void UpdateViews() = 0;
    virtual void UpdatePanels() = 0;
    virtual void RefreshPanels() = 0;
    // An edit batch of one command: nested batches only count; the outermost end refreshes once.
    virtual void BeginEditBatch() = 0;
    virtual void EndEditBatch() = 0;
    // The application document that owns the movie, as archives carry it; null without one.
    virtual CObject* GetArchiveOwner() const = 0;

    // ---- Scripts that came with the movie's file ----
    // Whether its queued After Open scripts and the event scripts of its components and wizards may
    // run. A movie read from a file whose scripts the user has not let run holds them back (they stay
    // in the movie); new movies and those of the template and component folders run them.
    bool AreStoredScriptsAllowed() const { return m_bStoredScriptsAllowed; }
    void SetStoredScriptsAllowed(bool bAllowed) { m_bStoredScriptsAllowed = bAllowed; }

private:
    bool m_bStoredScriptsAllowed = true;
};

// The movie document an archive belongs to, or null.
CMovieDocument* GetDocObjFromArchive(CArchive& ar);
// Binds an archive to the movie's application document; nothing for a movie without one.
void SetArchiveDocument(CArchive& ar, CMovieDocument* pDoc);
