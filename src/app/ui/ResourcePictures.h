#pragma once

#include <vector>

#include <QIcon>

// The pictures that controls ask for by resource id (the flat buttons and statics, the alignment and
// library fill pickers, the object panel's kind picture, the auto-shape chooser, the timeline buttons, the
// trees' kind images and the buttons of the movie view's tab row): small drawings in the toolbar's style, at
// 16, 24, 32, 40 and 48 pixels. A null icon for an id without a picture.
QIcon GetResourcePicture(int nId);
// The ids that have a picture, in increasing order.
std::vector<int> GetResourcePictureIds();
// Makes the pictures the source of every flat control's icon (CXFlat::SetIconLoader).
void InstallResourcePictures();
