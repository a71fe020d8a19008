#pragma once

#include <QStringList>

class CFileTree;
class QMenu;
class QPixmap;
class QTreeWidget;
class QTreeWidgetItem;

// Puts a file tree into a menu at the place of its placeholder command (an action whose data is the
// id): sub-folders become sub-menus, files commands numbered from nFirst up to nLast, which
// FindFileTreeCommand maps back to their files. A menu item named like a sub-folder becomes that
// sub-menu's first entry, "Default". Long levels are split into columns: an item that starts a new
// column carries the property "columnBreak". Answers false, changing nothing, without the placeholder.
bool FillFileTreeMenu(CFileTree& tree, QMenu* pMenu, int nPlaceholder, unsigned nFirst, unsigned nLast);

// The flags of FillFileTreeControl.
enum EFileTreeFill : int
{
    FTF_NONE_ITEM = 0x01,              // at the root, first an item "None", selected
    FTF_ROOT_FOLDERS_ONLY = 0x02,      // at the root, sub-folders only
    FTF_THUMBNAILS = 0x04,             // thumbnail style, when the control shows thumbnails
    FTF_FOLDERS_ONLY = 0x08,           // sub-folders only, at every level
    FTF_PARENT_RECORD = 0x10,          // the parent item gets a record for this folder
    FTF_SKIP_LEAF_FOLDERS = 0x20,      // leave out sub-folders without sub-folders
    FTF_SKIP_FOLDERS_WITH_FILES = 0x40 // leave out sub-folders that hold files
};

// Inserts the tree's items below pParent (null: the root). Each item's data (column 0, Qt::UserRole)
// is its SFileNameAndObject record as a pointer; at the root a non-empty filter lists only the
// sub-folders it names.
void FillFileTreeControl(CFileTree& tree, QTreeWidget* pControl, QTreeWidgetItem* pParent, int nFlags,
                         const QStringList& aNameFilter = {});
// Whether a tree control shows thumbnails beside its files: the view that owns the control says so
// before filling it. With FTF_THUMBNAILS its rows are then as tall as the pictures.
void SetFileTreeShowsThumbnails(QTreeWidget* pControl, bool bShow);
bool FileTreeShowsThumbnails(const QTreeWidget* pControl);
// The thumbnail of a content file: the JPEG picture of the same name beside it (saved with templates
// and updated movies, 108 x 74 pixels); null when there is none.
QPixmap FileTreeThumbnail(const QString& strPath);
// The record of an item made by FillFileTreeControl (null for "None").
struct SFileNameAndObject* GetFileTreeRecord(const QTreeWidgetItem* pItem);
