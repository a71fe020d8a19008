#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "swf/model/EditTextTag.h"

// Movies written tag by tag for the import tests, as another authoring tool would write them: edit
// text fields with the fonts they name, and shapes filled with gradients, one case a frame so that one
// run of the independent player draws every case.
namespace gensw
{
constexpr int kStageWidth = 320;  // pixels
constexpr int kStageHeight = 180; // pixels
constexpr int kSwfVersion = 8;

// The face of the embedded font: installed here, so that the import keeps it and the export embeds the
// same outlines again.
inline const char* kEmbeddedFace = "Liberation Sans";
// The device font of the device-font cases.
inline const char* kDeviceFace = "_sans";

struct SPlacement
{
    double a = 1, b = 0, c = 0, d = 1; // scale x, rotate-skew 0, rotate-skew 1, scale y
    int32_t tx = 0, ty = 0;            // twips
};

struct SEditTextCase
{
    const char* pName = "";
    CEditTextCore field; // the font id is filled in by the movie writer
    bool bDeviceFont = false;
    SPlacement placement;
    // A coloured rectangle behind the field, which shows through a field without border.
    bool bBackdrop = false;
};

// A field with the usual flags of a dynamic field: bounds in pixels, text, height in pixels and colour.
CEditTextCore MakeField(int nLeft, int nTop, int nRight, int nBottom, const QString& strText, int nHeight,
                        uint32_t nArgb);

// The edit text cases of the import tests.
std::vector<SEditTextCase> EditTextCases();

// A rectangle filled with a gradient (or, for the translucent picture, a bitmap), in a cell of a grid.
struct SGradientCase
{
    const char* pName = "";
    uint16_t nShapeTag = 0;                          // 2, 22, 32 or 83
    uint8_t nFillType = 0;                           // 0x10, 0x12, 0x13, or 0x41 for a picture
    uint16_t nPictureId = 0;                         // the picture of a 0x41 fill
    bool bJpeg = false;                              // the picture is a DefineBitsJPEG3
    std::vector<std::pair<uint8_t, uint32_t>> stops; // ratio, ARGB
    uint8_t nSpread = 0;
    uint8_t nInterpolation = 0;
    double dFocal = 0;
    // The gradient square's mapping onto the cell: scales of the cell's width and height, a turn
    // (radians) and a skew.
    double dScaleX = 1, dScaleY = 1, dAngle = 0, dSkew = 0;
};

constexpr int kGridColumns = 6;
constexpr int kGridRows = 4;

// The gradient cases of the import tests, one a cell (row by row).
std::vector<SGradientCase> GradientCases();

// One movie of the cases: edit text case k alone in frame k (its backdrop below it), each field placed
// by PlaceObject2 with its placement matrix; then one frame with every gradient case in its cell. The
// fonts (one embedded, one device) are defined first.
QByteArray WriteImportCasesMovie(const std::vector<SEditTextCase>& fields,
                                 const std::vector<SGradientCase>& gradients);

// Rectangle i of the moving-rectangles movie (twips): each of its own size and place, every centre
// on whole twips.
struct SRectangle
{
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};
SRectangle MovingRectangleOf(int i);
// Whether rectangle i moves in the second frame of that movie (all but every seventh).
inline bool MovingRectangleMoves(int i)
{
    return i % 7 != 0;
}
constexpr int32_t kRectangleStepX = 40; // twips between the rectangles' placements
constexpr int32_t kRectangleMoveX = 100;
constexpr int32_t kRectangleMoveY = 50;

// A movie of n rectangles, each a shape of its own placed at a depth of its own (rectangle i at depth
// i + 1, translated by (kRectangleStepX * i, 0) twips) in the first frame; in the second frame those
// that move are moved by (kRectangleMoveX, kRectangleMoveY) twips.
QByteArray WriteMovingRectanglesMovie(int nCount);

// The round trip of a user who imports a movie through File > Import, saves it, opens it again and
// exports it: the exported bytes, and the import report when asked for.
QByteArray ImportSaveReopenExport(const QByteArray& original, QString* pReport = nullptr);
} // namespace gensw
