#pragma once

#include <map>
#include <vector>

#include <QString>

// The kinds of the faces the font choosers list; the values are those the list's pictures go by.
enum EFontKind : int
{
    FONT_KIND_ALIAS = 0,    // a device-font name of the player ("_sans")
    FONT_KIND_TRUETYPE = 2, // a TrueType or OpenType file with TrueType outlines
    FONT_KIND_OTHER = 4,    // another outline format (PostScript Type 1, CFF)
};

// One installed family and its kind.
struct SFontFamily
{
    QString strFace;
    int nKind = FONT_KIND_TRUETYPE;
};

// A face the choosers list, with the lower-cased key the list is sorted by.
using CFontTable = std::map<QString, SFontFamily>;

// The scalable families fontconfig knows, with their real names: a family of TrueType files is
// FONT_KIND_TRUETYPE, of other outline formats FONT_KIND_OTHER (a family in several formats keeps the
// kind of its first file); bitmap fonts and the vertical faces whose names begin with "@" are left out.
std::vector<SFontFamily> GetInstalledFontFamilies();

// The faces the font choosers offer, from the installed families: each family; the Windows faces that
// stored movies and the program's default name ("Arial", "Times New Roman", "Courier New") while the
// family that draws them is installed; and the player's device-font aliases ("_sans", "_serif",
// "_typewriter" and the three Japanese ones) whose face is in the table. Faces compare ignoring case;
// a face listed twice keeps its first kind.
CFontTable BuildFontTable(const std::vector<SFontFamily>& aInstalled);

// The player's device-font aliases, in the order the choosers add them.
const std::vector<QString>& GetDeviceFontAliases();
