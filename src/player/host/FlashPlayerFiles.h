#pragma once

#include <QString>

// Where the Flash player stand-in finds Ruffle's player files (the npm package @ruffle-rs/ruffle, put in
// the user's cache folder by ./run and ./test), and whether the stand-in may be used at all.
namespace flashfiles
{
// The environment variable that names another folder holding ruffle.js (an empty folder: no player).
inline constexpr const char* kRuffleFolderVariable = "BZ_RUFFLE_DIR";

// The folder: the variable's when set, else <cache>/brivozanth/ruffle/node_modules/@ruffle-rs/ruffle.
QString RuffleFolder();
bool HasRuffleFiles(const QString& strFolder);
// A name the page may ask for among Ruffle's files: a plain file name, no folder, not hidden.
bool IsRuffleFileName(const QString& strName);

// Whether movies may play through the stand-in in this process (on by default). The test programs turn it
// off, so that their movies play on the program's own player as before, and the stand-in's own tests turn
// it on again.
void SetStandInAllowed(bool bAllowed);
bool IsStandInAllowed();
} // namespace flashfiles
