#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "panels/trees/ui/ObjectTree.h"

class CBrivoObj;
class CColor;
class CDocObj;
class CDoublePoint;
class CImageObj;
class CMediaContentObj;
class CSymbolObj;
class CContentObj;
class QMenu;
class QMimeData;

// The tree of the movie's content in category folders. The Library view lists the content library:
// library symbols by kind and the content items by kind. The Movie view lists what the movie holds:
// its scenes and objects by kind, their scripts and effects. The commands that change the library
// (add to stage, duplicate, rename, copy, cut, paste, delete) act on its selection.
class CContentTree : public CObjectTree
{
    Q_OBJECT
public:
    // The folders, in their order.
    enum eFolder
    {
        fScenes,
        fMovieClips,
        fGroups,
        fButtons,
        fShapes,
        fTexts,
        fSoundtracks,
        fVideos,
        fExternal,
        fScripts,
        fEffects,
        fColors,
        fGradients,
        fImages,
        fFonts,
        fAudio,
        fVideoResources,
        kFolderCount
    };
    // The clipboard format of copied library items.
    static const QString kClipboardFormat;

    explicit CContentTree(QWidget* pParent = nullptr);
    ~CContentTree() override;

    bool AllowsExpandCollapse() const override { return true; }
    bool DropsEmptyParents() const override { return true; }
    bool ShowsContainedObjects() const override { return true; }
    bool ShowsItemImages() const override { return true; }
    bool AllowsDragReorder() const override { return m_aSelection.size() < 2; }
    bool IsAffectedByChildChange(CObject* pObject) const override;

    bool IsLibraryView() const { return m_bLibraryView; }
    void SetLibraryView(bool b);
    bool IsFolderItem(Item item) const;
    Item FindFolder(eFolder nFolder) const;
    CBrivoObj* GetSelectedNode() const;
    CBrivoObj* GetSelectedSymbol() const;
    CImageObj* GetSelectedImageItem() const;
    CMediaContentObj* GetSelectedMediaItem() const;
    // The objects of the selected rows, in tree order.
    std::vector<CBrivoObj*> CollectSelectedObjects() const;
    // Told after every change of the selection (the Content panel's buttons follow it).
    void SetSelectionSink(std::function<void()> fn) { m_fnSelectionChanged = std::move(fn); }
    // Runs a command of the main window (the menu's Break Link after Add Copy to Stage).
    void SetCommandSink(std::function<void(int)> fn) { m_fnCommand = std::move(fn); }

    // ---- Tests of the commands ----
    bool CanAddToStage() const;
    bool HasSourceFile() const;
    bool CanDelete() const;
    bool CanEditProperties() const;
    bool CanReload() const;

    // ---- Commands ----
    // Adds the selected images and symbols to the edited container as one undo step; answers whether
    // anything was added.
    bool AddToStage();
    // The same, then the main window's Break Link (sent through the command sink) on the new instances,
    // still as one undo step.
    bool AddCopyToStage();
    // The Object Attributes dialog for the selected symbols; false without one or with a scene among them.
    bool EditObjectAttributes();
    // Starts authoring the one selected symbol as a component, when authoring is allowed.
    bool CanAuthorComponent() const;
    bool AuthorComponent();
    // The per-kind additions, also used by a drop. The position is in twips; with bBatch the caller
    // records the undo step.
    CBrivoObj* AddMediaToStage(CMediaContentObj* pItem, const CDoublePoint* pptTwips, bool bBatch);
    CBrivoObj* AddImageToStage(CImageObj* pItem, const CDoublePoint* pptTwips, bool bBatch);
    CBrivoObj* AddSymbolToStage(CBrivoObj* pSymbol, const CDoublePoint* pptTwips, bool bBatch);
    bool DuplicateItem();
    // Duplicates a library item under a name the user gives (the item's own name made unique is
    // proposed) as one undo step, the library's trees brought up to date; false for an item of no kind
    // the library copies, or when cancelled.
    static bool DuplicateLibraryItem(CDocObj* pDoc, CBrivoObj* pSource, QWidget* pParent);
    // Adds a solid colour to the library under a name the user gives, as one undo step ("Add fill <name>
    // to library"); false when cancelled.
    static bool AddColorToLibrary(CDocObj* pDoc, const CColor& clr, QWidget* pParent);
    bool RenameItem();
    bool CopyToClipboard();
    QMimeData* CreateMimeData();
    bool PasteToLibrary();
    bool PasteFromMimeData(const QMimeData* pData);
    // Deletes the selected library items (symbols first) as one undo step; true when one was deleted.
    bool DeleteSelectedItems();
    // Deletes library items (symbols first, only the topmost of nested ones) as one undo step, asking
    // what becomes of what uses them, the library's trees brought up to date; true when one was deleted.
    static bool DeleteLibraryItems(CDocObj* pDoc, std::vector<CBrivoObj*> aItems, QWidget* pParent);
    bool Cut();
    // The double click and the Properties button: edits the selected items or shows the selected object.
    bool EditProperties();
    // Reloads the selected images from their files as one undo step.
    bool ReloadSelectedItems();
    // Runs a command of the tree's menu by its id (hit: the row the menu was opened on); false when it
    // is not one of them or not enabled.
    bool RunCommand(int nId, Item hit = nullptr);
    // The entries of the context menu for the selection and the row under the mouse, each action
    // holding its command id as data.
    void FillContextMenu(QMenu& menu, Item hit = nullptr) const;

    // What asks the user "Delete Content": 0 deletes what links to it, 1 turns the links into copies,
    // -1 cancels. The program's dialog unless tests install their answer.
    using ContentQuestion = std::function<int()>;
    static ContentQuestion SetContentQuestion(ContentQuestion fn);

protected:
    void Populate() override;
    QString GetObjectText(CObject* pObject) const override;
    QIcon GetObjectImage(CObject* pObject) const override;
    void OnBeginUpdate() override;
    void RebuildTree() override;
    void OnItemExpandedByUser(Item item, bool bExpanded) override;
    bool OnObjectSelected(Item item, CObject* pObject) override;
    bool OnObjectToggled(Item item, CObject* pObject) override;
    bool OnObjectRangeSelected(Item item, CObject* pObject, Qt::KeyboardModifiers mods) override;
    void OnDeleteKey() override;
    void OnObjectDoubleClick(Item item, CObject* pObject) override;
    void OnItemContextMenu(Item item, const QPoint& ptScreen) override;
    void OnDragMove(const QPoint& pt) override;
    void DecorateItem(Item item, Data data) override;

private:
    void WalkContainer(CBrivoObj* pContainer, bool bConcealed);
    void AddSymbolEntry(CBrivoObj* pSymbol, bool bConcealed);
    void AddUsedContentEntries(CBrivoObj* pSymbol);
    void AddTransientEntry(CContentObj* pItem, CBrivoObj* pSource, const QString& strName);
    void ReleaseTransientItems();
    void AddEntry(eFolder nFolder, CBrivoObj* pObject);
    // Whether the row of the object was selected before the tree was filled again.
    bool WasSelected(const CBrivoObj* pObject) const;
    void RememberSelected(const CBrivoObj* pObject);
    Item EnsureFolder(eFolder nFolder);
    bool FolderExists(eFolder nFolder) const;
    CBrivoObj* Placeholder(eFolder nFolder) const;
    static QIcon FolderPicture(bool bExpanded);
    void NotifySelectionChanged();
    // The selected symbols; with bNoScenes none when a scene is among them.
    std::vector<CSymbolObj*> SelectedSymbols(bool bNoScenes) const;
    void ReplaceEditedSymbol(std::vector<CSymbolObj*>& aSymbols) const;

    std::vector<std::unique_ptr<CBrivoObj>> m_aPlaceholders; // two views of kFolderCount folders
    // Items the Movie view makes for the fills and media that objects use: shown only, owned here, made
    // again by every fill.
    std::vector<CContentObj*> m_aTransient;
    std::map<const CBrivoObj*, bool> m_folderExpanded;
    std::vector<const void*> m_aSavedSelection;
    std::vector<uint64_t> m_aSavedIds; // content items, by the serial of their own or their user's identity
    bool m_bLibraryView = true;
    bool m_bShowObjects = false;
    bool m_bNotifying = false;
    bool m_bStartingDrag = false;
    std::function<void()> m_fnSelectionChanged;
    std::function<void(int)> m_fnCommand;
};
