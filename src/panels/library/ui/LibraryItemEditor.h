#pragma once

#include <vector>

#include "media/MediaImport.h"
#include "model/BrivoObj.h"

class CDocObj;
class CImageObj;
class CMediaContentObj;
class QWidget;

// The property editing of library items, shared by the windows that list them: a colour item through the
// colour picker, a gradient item through "Gradient Details", image items through "Image Details", a font item
// as a recorded step, an image item reloaded from its file, and any other object brought into view. Every
// change is one undo step inside one update of the panels.
namespace libraryedit
{
// Whether EditItems has something to do with these items (all of one kind that it edits, or one object
// to show).
bool CanEditItems(const std::vector<CBrivoObj*>& aItems);
// The library's double click and its Properties button: the colour items of the list (the first one's
// kind decides) get one colour, media items their "Media Details", a font item records its step; another
// single object is brought into view. True when something changed or was shown.
bool EditItems(const std::vector<CBrivoObj*>& aItems, CDocObj* pDoc, QWidget* pParent);
// Gives every colour of the list the colour chosen in the picker (started on the first one); false for an
// empty list or a cancelled picker.
bool EditColors(const std::vector<SolidColorHandle>& aColors, CDocObj* pDoc, QWidget* pParent);
// "Gradient Details" on the first gradient; OK copies the result into every gradient of the list as one
// step named after the item. False only for an empty list.
bool EditGradients(const std::vector<GradientHandle>& aGradients, const QString& strName, CDocObj* pDoc,
                   QWidget* pParent);
// "Image Details" for the bitmaps (aObjects, when given, names the shape whose fill shows each bitmap,
// so that the fill keeps its size while previewing): afterwards every bitmap is put back as it was
// (undoing the live preview), and on OK the edited results are copied in as one step "Image properties
// changed". True when a bitmap was restored or changed; false for an empty list.
bool EditImages(const std::vector<BitmapHandle>& aBitmaps, CDocObj* pDoc, QWidget* pParent,
                const std::vector<CBrivoObj*>& aObjects = {});
// Records a step for a library font style; no dialog. True when the style exists.
bool EditFontStyle(const FontStyleHandle& hStyle, const QString& strName, CDocObj* pDoc);
// Brings an object of the movie into view: a library symbol opens in the symbol editor; another object
// becomes the only selection of its parent. Both change nothing and answer false; true only when the
// symbol is open in the symbol editor already.
bool ShowDetails(CBrivoObj* pObject, CDocObj* pDoc);

// Whether the item can be reloaded: an image item that knows the file it came from.
bool CanReload(CBrivoObj* pItem);
// Reloads image items from their files as one step ("Reload content"); a file that cannot be read is
// reported and leaves its item as it was. True when at least one item was reloaded.
bool ReloadItems(const std::vector<CBrivoObj*>& aItems, CDocObj* pDoc);
// Reads a sound or video file; one that cannot be read is reported ("Error reading file: ") and gives
// no media.
SMediaImport ReadMediaFile(const QString& strPath);
// Reloads a media item from its file as one step ("Reload content"); an item whose file is unknown or
// cannot be read is reported and stays as it was. True when it was reloaded.
bool ReloadMediaItem(CMediaContentObj* pItem, CDocObj* pDoc);

// Gives the windows below the library (ObjectPropertiesEditor) the library's duplicate, delete, details
// and media reload; the program calls it once when it starts.
void InstallLibraryItemCommands();
} // namespace libraryedit
