#pragma once

// Installs, once, the object model's link to the program's trees (IOutlineTrees): the movie's changes
// of children, selection, names and expansion reach every live tree through it.
void InstallTreeNotices();
