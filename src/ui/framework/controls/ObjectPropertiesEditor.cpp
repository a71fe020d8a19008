#include "ObjectPropertiesEditor.h"

#include "images/BitsCore.h"

// Out of line: an empty handle's destructor needs the bitmap's full type.
BitmapHandle ObjectPropertiesEditor::GetSelectedImageHandle() const
{
    return {};
}
