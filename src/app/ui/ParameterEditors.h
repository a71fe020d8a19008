#pragma once

// Installs, for the life of the program's window, the parameter value editors that need windows above
// the component grid (the text pop-up of a pop-up text parameter, the image gallery of a file list);
// Uninstall puts the previous ones back.
void InstallParameterEditors();
void UninstallParameterEditors();
