#pragma once

#include <map>

#include "ui/framework/menus/ToolbarIconsDrawing.h"

// The pictures of the two buttons in the movie view's tab row, each in its normal, hot and pressed
// state: the close button for a movie (750, 751, 752), for the symbol editor (742, 743, 748), for a movie
// clip (744, 745, 749) and for a hidden movie (765), and the change report button (760, 761, 762).
void AddViewButtonPictures(std::map<int, pictures::Draw>& a);
