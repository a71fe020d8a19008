#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "images/ImageCodecs.h"

class CDocObj;
class CSymbolObj;
struct SMetafile;

// The import kinds of the File and Insert menu commands; IMPORT_ANY is a file opened or dropped,
// whose extension alone decides.
enum EImportKind : int
{
    IMPORT_ANY = -1,
    IMPORT_SOUND = 0,
    IMPORT_VIDEO = 1,
    IMPORT_IMAGE = 2,
    IMPORT_ANIMATION = 3,
    IMPORT_VECTOR = 4,
    IMPORT_TEXT = 5
};

// The path of a file the user named, made absolute, with the format's extension when it has none.
QString ResolveInsertPath(const QString& strPath, const QString& strDefaultExtension);
// What the import command shows for a failed insert: the result code's message, a line break and the
// file's path.
QString DescribeInsertFailure(int nResult, const QString& strPath);
// The MIME type of one of the program's clipboard formats (IDS_CLIPBOARD_OBJECT and the others):
// "application/x-" and the format's registered name.
QString ClipboardMimeType(unsigned nFormatId);
// Results the user is not told about: cancelled, or already reported.
bool IsSilentInsertResult(int nResult);

// ---- GIF files ----

// The options of the GIF insert (profile section "InsertGIF").
struct SGifInsertOptions
{
    bool bIncludeBackground = false;
    bool bImportAsScene = false;
    bool bImportAsSprite = true;
    bool bMasked = false;
    bool bSingleImage = true;
    bool bMixedImage = true;
};

// Fills a group (nMode 0), movie clip (1) or scene (2) with one bitmap shape per GIF frame, shown and
// hidden by effects that repeat the GIF's timing and disposal; a movie clip also loops as the GIF
// says. aFrames (ascending; empty: all) are the frames that get shapes, the others only draw onto the
// canvas the later ones are cut from. Answers the container.
CSymbolObj* BuildGifAnimation(CDocObj* pDoc, const QByteArray& data, const SGifSummary& summary,
                              CSymbolObj* pContainer, int nMode, uint32_t nBackground, bool bSingleImage,
                              bool bMixedImage, const std::vector<int>& aFrames = {});

// ---- Metafiles ----

// Plays the metafile's records into shapes (each filled or stroked path one shape, its records'
// logical units as pixels), added to pGroup front-most last. Text becomes text objects, or with
// bTextAsShape shapes of its glyphs' outlines. Answers the number of objects made.
int ConvertMetafileToShapes(CDocObj* pDoc, const SMetafile& metafile, CSymbolObj* pGroup, bool bTextAsShape);
// A drawing's group of one shape gives way to that shape, which takes the group's place, placement
// and name (when it has one); answers the shape, or the group when it holds more.
CSymbolObj* DissolveSingleShapeGroup(CSymbolObj* pGroup);
