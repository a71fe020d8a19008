#pragma once

#include "foundation/Color.h"
#include "model/BrivoObj.h"

class CGradientObj;
class CImageObj;
class CSolidColorObj;

// The windows that edit library items answer these: what item is selected, as which kind, and the
// library actions on it. Every operation does nothing in the base; an editor answers the ones it can.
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
    virtual CBrivoObj* GetSelectedObject() const { return nullptr; }

    // Adds a solid colour to the library; true when it was added.
    virtual bool AddColorToLibrary(const CColor&) { return false; }
    // Deletes the item (the editor's selection when null) from the library.
    virtual void DeleteLibraryItems(CBrivoObj*) {}
    virtual void DuplicateLibraryItem(CBrivoObj*) {}
    // Opens the property editing of the selected item.
    virtual void EditSelectedItem() {}
};
