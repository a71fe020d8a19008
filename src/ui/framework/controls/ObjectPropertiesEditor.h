#pragma once

#include <vector>

#include "foundation/Color.h"
#include "model/BrivoObj.h"

class CDocObj;
class CGradientObj;
class CImageObj;
class CLibraryPicker;
class CSolidColorObj;
class QMenu;
class QWidget;

// The library's own commands on its items. The library's windows sit above the windows that offer these
// commands on a picked item (the Object panel's pages, the colour picker, the Script panel's pages), so
// the library installs them when the program starts; until then each does nothing and answers false.
class ILibraryItemCommands
{
public:
    virtual ~ILibraryItemCommands() = default;
    // Duplicates the item under a name the user gives, as one undo step; false when cancelled or when
    // the item is of no kind the library copies.
    virtual bool DuplicateLibraryItem(CDocObj* pDoc, CBrivoObj* pItem, QWidget* pParent) = 0;
    // Deletes the items, asking what becomes of what uses them, as one undo step; true when one went.
    virtual bool DeleteLibraryItems(CDocObj* pDoc, const std::vector<CBrivoObj*>& aItems,
                                    QWidget* pParent) = 0;
    // "Details...": the item's properties, or another object brought into view; true when something
    // changed or was shown.
    virtual bool ShowDetails(CDocObj* pDoc, CBrivoObj* pObject, QWidget* pParent) = 0;
    // Reloads a media item from its file as one undo step; false when it could not be read.
    virtual bool ReloadMedia(CDocObj* pDoc, CBrivoObj* pItem) = 0;
    // Adds a solid colour under a name the user gives, as one undo step; false when cancelled.
    virtual bool AddColorToLibrary(CDocObj* pDoc, const CColor& clr, QWidget* pParent) = 0;
};
// Installs the library's commands (null: none); answers the ones installed before.
ILibraryItemCommands* SetLibraryItemCommands(ILibraryItemCommands* p);

// The commands of the library grid's menu on its picked item.
enum : int
{
    ID_PICKER_LINK_TO_FILL = 33509,
    ID_PICKER_DUPLICATE_FILL = 33510,
    ID_PICKER_DELETE_FILL = 33511,
    ID_PICKER_DETAILS = 33512,
};
// Fills the menu of the library grid's picked item: "&Link to Fill" (with bLink, enabled with
// bLinkEnabled), "D&uplicate Fill...", "&Delete Fill..." and, with bDetails, "Details...". Each action
// holds its command id as data.
void FillLibraryItemMenu(QMenu& menu, bool bLink, bool bLinkEnabled, bool bDetails);
// Whether the menu (or one of its sub-menus) holds the command enabled.
bool IsMenuCommandEnabled(QMenu& menu, int nId);

// The windows that edit library items answer these: what item is selected, as which kind, and the
// library actions on it. The selection queries answer nothing in the base; the actions go to the
// library's commands on the editor's movie, with the editor's window as the parent of their dialogs.
class ObjectPropertiesEditor
{
public:
    virtual ~ObjectPropertiesEditor() = default;

    virtual CImageObj* GetSelectedImage() const { return nullptr; }
    virtual CGradientObj* GetSelectedGradient() const { return nullptr; }
    virtual CSolidColorObj* GetSelectedColorItem() const { return nullptr; }
    virtual CBrivoObj* GetSelectedFontItem() const { return nullptr; }
    virtual CBrivoObj* GetSelectedMediaItem() const { return nullptr; }
    virtual BitmapHandle GetSelectedImageHandle() const;
    virtual uint32_t GetSelectedMediaHandle() const { return 0; }
    // The picked item of the editor's library grid, or null.
    virtual CBrivoObj* GetSelectedObject() const;

    // The library grid the editor picks its items in, when it has one: its picked item is the editor's
    // selected object, and it lets go of an item before the item is deleted.
    virtual CLibraryPicker* GetEditorPicker() const { return nullptr; }
    // The movie whose library the editor works on: the active one unless the editor knows its own.
    virtual CDocObj* GetEditorDocument() const;
    // The editor seen as a window (null when it is none).
    QWidget* GetEditorWindow() const;

    // Adds a solid colour to the library under a name the user gives; false when cancelled (or when the
    // library's commands are not there), true without a movie, when nothing is added.
    virtual bool AddColorToLibrary(const CColor& clr);
    // Deletes the item (the selected object when null) from the library; true when it went.
    virtual bool DeleteLibraryItems(CBrivoObj* pItem);
    // Duplicates the item (the selected object when null) under a name the user gives; false when
    // nothing was added.
    virtual bool DuplicateLibraryItem(CBrivoObj* pItem);
    // The item's properties, or the object brought into view, in the movie given (the editor's when null):
    // true when an item's properties changed (or its symbol is open for editing already), false when an
    // object was only brought into view.
    bool ShowDetails(CBrivoObj* pObject, CDocObj* pDoc);
    // Reloads a media item from its file; false when it is none or could not be read.
    bool ReloadMedia(CBrivoObj* pItem);
    // Opens the property editing of the selected item.
    virtual void EditSelectedItem() {}

    // Runs a command of the picked item's menu that FillLibraryItemMenu made: "&Link to Fill" through
    // LinkToPickedItem, duplicate, delete and details through the library, the editor reloaded after
    // each. False when nothing is picked or the menu does not hold the command enabled.
    bool RunLibraryItemCommand(QMenu& menu, int nId);

protected:
    // "&Link to Fill": links what the editor edits to the picked item.
    virtual void LinkToPickedItem() {}
    // Shows the editor's values and the library anew after a command of the picked item's menu.
    virtual void ReloadEditor() {}
};
