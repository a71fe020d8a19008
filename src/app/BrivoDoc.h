#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "document/DocumentOwner.h"
#include "foundation/Object.h"

class CArchive;
class CDocObj;
class CStateList;
class CBrivoDoc;
class CBrivoObj;
class CEffectObj;
class CMemFile;
class CSymbolObj;
class CDoublePoint;
struct SPieceSettings;

// What an application document asks of the main frame that shows it; the program fills it in.
class IDocumentFrame
{
public:
    virtual ~IDocumentFrame() = default;
    virtual void RefreshAllPanels(CBrivoDoc*) {}
    virtual void UpdateAllViews(CBrivoDoc*) {}
    virtual void RefreshViews(CBrivoDoc*) {}
    virtual void InvalidateStage(CBrivoDoc*) {}
    // Marks the stage area an object of the movie covers to be drawn again; false when the frame
    // cannot tell that area (the object is not drawn in the open container alone), and the whole
    // stage must be drawn instead.
    virtual bool InvalidateStageObject(CBrivoDoc*, CBrivoObj*) { return false; }
    // The end of a batch that changed only objects whose areas were marked: the panels reload and the
    // command states follow, and the stage draws those areas alone (and the selection's handles again
    // when the selection changed).
    virtual void ReloadPanels(CBrivoDoc*, bool /*bSelectionChanged*/) {}
    virtual void InvalidateAllTrees() {}
    virtual void FinishFocusedPanelEdit() {}
    virtual void OnModifiedFlagChanged(CBrivoDoc*) {}
    // The "Break into Pieces" dialog on the settings of the last time: false when cancelled. Without
    // a window the settings stand as they are.
    virtual bool ChoosePieceSettings(SPieceSettings&) { return true; }
    // Opens the modeless find (or find and replace) dialog on the document's last search.
    virtual void ShowFindDialog(CBrivoDoc*, bool /*bReplace*/) {}
    // After Find Next or Find Previous: an open find dialog takes the keyboard focus back unless it
    // has it.
    virtual void FocusFindDialog(CBrivoDoc*) {}
    // An open-file dialog (filter in the "Name|*.a;*.b|...||" form) starting at strStart: the chosen
    // existing files, none when cancelled. Without a window nothing is chosen. A dialog with a state
    // id and no strStart opens in the folder it kept under that id (at first the documents folder),
    // and keeps the folder of an accepted choice.
    virtual QStringList ChooseFilesToOpen(const QString& /*strTitle*/, const QString& /*strFilter*/,
                                          const QString& /*strStart*/, bool /*bMultiple*/,
                                          int /*nStateId*/ = 0)
    {
        return {};
    }
    // A passing message in the status bar, and the size of the movie last written.
    virtual void ShowStatusText(const QString&) {}
    virtual void SetMovieSize(int /*nBytes*/) {}
    // Brings the properties panel of the current selection forward (with the keyboard focus).
    virtual void ShowPropertiesPanel(CBrivoDoc*, bool /*bFocus*/) {}
    // Makes the Script panel visible (once the command that asks has finished).
    virtual void ShowScriptPanel(CBrivoDoc*) {}
    // Brings the Effect panel forward on an effect of the document.
    virtual void ShowEffectPanel(CBrivoDoc*, CEffectObj*) {}
    // Makes the frame's default tool the current tool (after a new object is inserted).
    virtual void SelectDefaultTool(CBrivoDoc*) {}
    // The tangent that the motion-path tool, while current, holds for the next segment of the object's
    // path (twips, leaving the path's end), for the keyframe smoothing commands to line up with and
    // change; null when there is none.
    virtual CDoublePoint* PendingMotionTangent(CBrivoDoc*, CSymbolObj*) { return nullptr; }
};
IDocumentFrame* SetDocumentFrame(IDocumentFrame* p);

// The program's document clock: each call answers a larger number, so creation and activation order
// never tie.
inline uint64_t NextDocumentTick()
{
    static uint64_t s_nTick = 0;
    return ++s_nTick;
}
IDocumentFrame& DocumentFrame();

// Marks, for its lifetime, that a movie file is being read only for its content
// (CBrivoDoc::IsLoadInProgress); the old state comes back at its end.
class CLoadInProgressScope
{
public:
    CLoadInProgressScope();
    ~CLoadInProgressScope();
    CLoadInProgressScope(const CLoadInProgressScope&) = delete;
    CLoadInProgressScope& operator=(const CLoadInProgressScope&) = delete;

private:
    bool m_bWas;
};

// The application document of one open movie: it owns the movie root (CDocObj) and the movie's
// undo store, keeps the modified flag in step with the document observers, records undo states
// when the movie announces a change, runs Undo and Redo, and opens and saves movie files.
class CBrivoDoc : public CObject, public IDocumentOwner
{
    DECLARE_DYNCREATE(CBrivoDoc)
public:
    CBrivoDoc();
    ~CBrivoDoc() override;
    CBrivoDoc(const CBrivoDoc&) = delete;
    CBrivoDoc& operator=(const CBrivoDoc&) = delete;

    // The movie root, created on first use with this document as its owner.
    CDocObj* GetDocObj() override;
    bool HasDocObj(const CDocObj* pDoc) const override { return pDoc && pDoc == m_pDocObj; }
    CDocObj* DetachDocObj();
    CDocObj* AttachDocObj(CDocObj* pDoc);
    void DeleteContents();

    QString GetTitle() const override { return m_strTitle; }
    void SetTitle(const QString& str);
    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& str) { m_strPathName = str; }
    bool IsModified() const override { return m_bModified; }
    void SetModifiedFlag(bool bModified) override;

    // ---- Switching between open movies ----
    // A hidden movie is open for a wizard or a batch job without being shown; most lists skip it.
    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool bHidden) { m_bHidden = bHidden; }
    // A movie a script keeps open: the windows that close movies leave it alone.
    bool IsUnclosable() const { return m_bUnclosable; }
    void SetUnclosable(bool bUnclosable) { m_bUnclosable = bUnclosable; }
    uint64_t GetCreationTime() const { return m_nCreationTime; }
    uint64_t GetActivationTime() const { return m_nActivationTime; }
    void StampActivation() { m_nActivationTime = NextDocumentTick(); }
    // Whether the movie has been shown once (the stage fits itself to it the first time).
    bool IsFirstShown() const { return m_bFirstShown; }
    void SetFirstShown() { m_bFirstShown = true; }

    // ---- Files ----
    // Reads a movie file. On failure the open movie stays as it was and the reason is shown (and
    // returned); a user exception means the reader has already told the user.
    bool OpenDocument(const QString& strPath, QString* pstrError = nullptr);
    // Builds the whole file in memory, keeps the file it replaces as the backup that the preferences ask
    // for, and writes it whole (WriteWholeFile), so that a failed save leaves the previous file as it
    // was. A read-only file is not saved over. On failure the reason is shown (and returned).
    bool SaveDocument(const QString& strPath, QString* pstrError = nullptr);
    // Writes the movie whole to the file as a copy, saying nothing: the movie keeps its name, its file and
    // its changed state, and no window hears of it (the rescue of a program that is ending).
    bool SaveCopy(const QString& strPath);
    void Serialize(CArchive& ar) override;
    void SerializeWholeMovieState(CArchive& ar, bool bFullDocument) override;

    // ---- Import (BrivoDocImport.cpp) ----
    // Asks for files of an import kind (0 sound, 1 video, 2 image, 3 animation, 4 vector, 5 text)
    // and inserts each onto the stage or into the library, telling the user of the files that fail;
    // answers how many were inserted.
    int ImportWithDialog(int nKind, bool bToLibrary);
    // File > Open of a file of another kind (a SWF movie, a picture, a drawing, ...): the file is
    // inserted into the movie, which gets its first scene when it has none. False when the insert was
    // cancelled or failed (the reason is shown); a movie that had no scene is then emptied again.
    bool ImportFile(const QString& strPath);

    // ---- Templates and content replacement (BrivoDocTemplates.cpp) ----
    // The default movie template of File New: true with its path when the file exists.
    static bool FindDefaultTemplate(QString& strPath);
    // Opens a movie file as a new untitled movie that remembers the file as its template.
    bool OpenAsTemplate(const QString& strPath);
    // Saves the movie to strPath with a 108 x 74 JPEG picture of its stage beside it (same name,
    // ".jpg"); the document keeps its own path and the movie its name.
    bool SaveWithThumbnail(const QString& strPath, bool bRefresh);
    // A movie file read into a document of its own, without a window; null when it cannot be read.
    static std::unique_ptr<CBrivoDoc> LoadDetachedDocument(const QString& strPath);
    // This document takes over the other's movie (its old one is deleted); false when either has
    // none or this movie may not take the other's content.
    bool AdoptContentFrom(CBrivoDoc& other);
    // Replaces the movie's content with that of a movie file, keeping the movie's name, path and
    // window. An empty path asks for a file; a missing file offers to choose another. strPath ends
    // as the file used (empty when none).
    bool ReplaceContentFromFile(QString& strPath);
    bool BrowseReplaceContent(QString& strPath);
    bool ReplaceContent(QString& strPath);
    // The movie file this movie was made from (a template, or the file whose content replaced its
    // own); empty for a movie made from nothing. The movie's root keeps it as its own source file, so
    // the movie file and the undo states carry it.
    QString GetTemplatePath() const;
    void SetTemplatePath(const QString& strPath);

    // ---- The movie's own open and close events (BrivoDocEvents.cpp) ----
    // True while a movie file is read only for its content (into a document without a window, for
    // another movie to take over): no movie runs its open or close event meanwhile.
    static bool IsLoadInProgress();
    // The movie has become this document's (opened, made new, or left in place of the last one
    // closed): it runs its After Open script, then applies the parameter changes that the movie it
    // replaced queued in it.
    void ResetAfterClose();
    // The movie is about to be closed: its playing stops and it runs its Before Close script.
    void RunBeforeCloseEvent();
    // The user saves the movie (Save, Save As, Save All): it runs its Before Save script first, so that
    // what the script changes goes into the file. A save that the script itself asks for runs it no
    // second time.
    void RunBeforeSaveEvent();

    // ---- Undo ----
    void AnnounceChange(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                        const std::vector<int>& aPath, bool bForce, int nKind) override;
    CStateList* GetUndoStore();
    CStateList* FindUndoStore() const { return m_pUndoStore.get(); }
    void DeleteUndoStore() override;
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void DiscardLastUndoState() override;
    void ForgetDirectEditingSteps() override;
    // While a single undo step is open, only the first announced change is recorded.
    void BeginSingleUndoStep();
    void EndSingleUndoStep();

    // ---- Command handlers of the Modify and View menus ----
    // Reachable without a window; the menus bind them by id. Grouping and breaking
    // (BrivoDocGrouping.cpp), arrange, align and reference points (BrivoDocArrange.cpp), transforms
    // (BrivoDocTransform.cpp), layout visibility and locks (BrivoDocLayout.cpp), grid, snap and
    // guides (BrivoDocGuides.cpp), library links (BrivoDocLibrary.cpp), find (BrivoDocFind.cpp),
    // playing and the frame preview (BrivoDocPlayback.cpp), the File > Test commands
    // (BrivoDocTestLaunch.cpp).
    struct SCommandUi
    {
        bool bKnown = false; // one of these handlers has the id
        bool bEnabled = false;
        bool bChecked = false;
    };
    // Runs the command when it is enabled; false when it is unknown here or disabled.
    bool RunMenuCommand(int nId);
    SCommandUi UpdateMenuCommand(int nId);

    // ---- Playing in the stage and testing (BrivoDocPlayback.cpp, BrivoDocTestLaunch.cpp) ----
    // Starts a play command (33272 movie, 33273 timeline, 33270 effect, 33271 frames), stopping what
    // plays first; when nothing could be played the tools come back as after Stop.
    void StartPlaying(int nId);
    // The Stop command: the preview stops and the stage tools and panels come back.
    void StopPlaying();
    // The program's temporary folder, which Test in Browser writes into.
    static QString GetTestFolder();
    // Writes the movie to the Test/Load movie folder and plays it in the player window; answers the file
    // (empty on failure, after telling the user).
    QString TestInPlayer();
    // Writes the movie's web page and movie to the temporary folder and opens the page in the browser;
    // answers the page.
    QString TestInBrowser();

    // ---- Find and replace (BrivoDocFind.cpp; options are CDocObj's find bits) ----
    // The search bits of a scope of the find dialog: 0 names, 1 scripts, 2 both, 3 the current script.
    static int ScopeOptions(int nScope);
    // Finds and selects the next match; when there is none, once more from the start of the movie,
    // and then tells the user that nothing was found.
    bool Find(const QString& strText, int nOptions);
    bool FindNext(const QString& strText, int nOptions);
    // Replaces the current match (when the selection is one) and finds the next.
    void Replace(const QString& strFind, int nOptions, const QString& strReplace);
    // Replaces every match in names and scripts as one undo step; answers how many were replaced
    // (none: no step is left and the user is told).
    int ReplaceAll(const QString& strFind, int nOptions, const QString& strReplace);
    bool IsCurrentMatch(const QString& strText, int nOptions);
    bool ReplaceCurrent(const QString& strFind, int nOptions, const QString& strReplace);
    void ShowNotFound(const QString& strText);
    void SetFindScope(int nScope) { m_nFindScope = nScope; }
    // The direction, match case and whole name bits of the last search (forward alone at first).
    int GetFindFlags() const { return m_nFindFlags; }
    // Brings up the panel where the current object's selection is: the Effect panel on its selected
    // effect, the Script panel on a selected script range or event, else the properties panel; with
    // bRefreshStage the stage is drawn anew (unless the preview plays).
    void ShowPropertiesPanel(bool bRefreshStage, bool bFocus);
    QString GetFindText() const { return m_strFindText; }
    QString GetReplaceText() const { return m_strReplaceText; }

    // ---- Edit batches and refreshes ----
    void BeginEditBatch() override;
    void EndEditBatch() override;
    void RefreshPanels() override;
    void UpdateViews() override;
    void RefreshViews() override;
    void InvalidateStage() override;
    void NoteRestoredObject(const std::vector<int>& aPath) override;
    void FinishFocusedPanelEdit() override;
    void InvalidateAllTrees() override;
    void ShowEffectSettingsFor(CEffectObj* pEffect) override;
    // The Effect panel on the current object's selected effect, when the preferences ask for it.
    void ShowCurrentEffectSettings();
    void FinishInsert(bool bShowProperties);

    // ---- Document commands by id (BrivoDocFrames.cpp, BrivoDocOptions.cpp) ----
    // The menus, toolbars and context menus bind these: an Update answers whether the id is one of its
    // commands and fills the item's state; an On carries the command out inside an edit batch and
    // answers whether the id was one of its commands.
    struct SDocCommandState
    {
        bool bEnabled = false;
        bool bChecked = false;
    };
    // The movie's first selected child has an editable symbol whose children may change: the insert,
    // import and object option commands need it.
    bool CanEditCurrentContainer();
    // Scene, frame and insert commands, and the effect, statement and event ranges of the Insert menu.
    bool UpdateTimelineCommand(unsigned nId, SDocCommandState& state);
    bool OnTimelineCommand(unsigned nId);
    // Check-mark options of the current button, movie clip or scene, Remove Authoring and the delete
    // and selection commands of the Edit and context menus.
    bool UpdateObjectCommand(unsigned nId, SDocCommandState& state);
    bool OnObjectCommand(unsigned nId);

private:
    void ReadFile(const QString& strPath);
    // Copies the file that a save to strPath replaces to its backup; false with the reason when the
    // backup cannot be written (the save then stops, the file stays as it was).
    bool KeepBackup(const QString& strPath, QString& strReason);
    // The movie's file as a save writes it; strReason says why it cannot be made.
    void SerializeToMemory(CMemFile& memory, QString& strReason);
    // The movie written whole to the file without a progress window; false with the reason.
    bool WriteWholeCopy(const QString& strPath, QString& strReason);
    // The copy of the movie that the "Log changes" option keeps in the program folder.
    void WriteChangeLog();
    void RunUndoStep(bool bRedo);
    // One handler area each: fills ui for the id (bKnown false when not its id) and, with bRun and
    // the command enabled, runs it.
    SCommandUi DispatchMenuCommand(int nId, bool bRun);
    void HandleGroupingCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleArrangeCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleTransformCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleLayoutCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleGuideCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleLibraryCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleFindCommand(int nId, bool bRun, SCommandUi& ui);
    void HandlePlaybackCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleTestCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleImportCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleClipboardCommand(int nId, bool bRun, SCommandUi& ui);
    void HandleDocumentCommand(int nId, bool bRun, SCommandUi& ui);

    CDocObj* m_pDocObj = nullptr; // owned
    std::unique_ptr<CStateList> m_pUndoStore;
    QString m_strTitle;
    QString m_strPathName;
    QString m_strBackedUpPath; // the file whose backup this session has made; empty until a save makes one
    bool m_bModified = false;
    bool m_bHidden = false;
    bool m_bUnclosable = false;
    bool m_bFirstShown = false;
    uint64_t m_nCreationTime = NextDocumentTick();
    uint64_t m_nActivationTime = 0;
    int m_nEditBatchNesting = 0;
    bool m_bRefreshDue = false;
    bool m_bChangedInBatch = false; // the open batch announced a change or refreshed the views
    // The selection when the outermost batch began: a batch that changes it reloads the panels.
    std::vector<const void*> m_aBatchSelection;
    // What the open batch changed on the stage: the objects (by path from the movie root) whose areas
    // were marked before they changed and are marked again at its end, or the whole stage.
    std::vector<std::vector<int>> m_aChangedPaths;
    bool m_bWholeStageDue = false;
    void NoteChangedPath(bool bWholeMovie, const std::vector<int>& aPath);
    bool InvalidateChangedObjects();
    int m_nUndoBatchState = 0;    // 0 none, 1 single step open, 2 its change recorded
    bool m_bHoldNextStep = false; // the next announcement is kept back until a change follows
    QString m_strFindText;
    QString m_strReplaceText;
    int m_nFindFlags = 1; // direction, match case and whole name of the last search
    int m_nFindScope = 2;
    bool m_bFindRestart = true;
};
