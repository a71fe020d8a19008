#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

// A small reader of finished SWF movies for the tests: the header fields and the tags of the main
// timeline, with DefineSprite bodies split into their own tags.
namespace swfread
{
struct STag
{
    uint16_t nCode = 0;
    QByteArray body;
    std::vector<STag> aChildren; // the tags of a DefineSprite
};

struct SMovie
{
    bool bOk = false;
    bool bCompressed = false;
    int nVersion = 0;
    uint32_t nFileLength = 0;
    int32_t aRect[4] = {}; // xmin, xmax, ymin, ymax in twips
    uint16_t nRate = 0;    // 8.8
    uint16_t nFrames = 0;
    std::vector<STag> aTags;
    QByteArray header; // the uncompressed bytes before the first tag
};

// A PlaceObject2 record.
struct SPlace
{
    uint16_t nDepth = 0;
    uint16_t nCharacterId = 0;  // 0: none
    int nAlphaMultiplier = 256; // of the colour transform (8.8); 256 without one
    bool bHasMatrix = false;
    int32_t tx = 0, ty = 0; // the matrix's translation (twips)
    QString strName;
};

// The little-endian 16-bit value at i; 0 past the end.
uint16_t U16(const QByteArray& b, int i);

SMovie ReadMovie(const QByteArray& file);
// An uncompressed movie of the header and tags (each written with a long length), its length set.
QByteArray WriteMovie(const QByteArray& header, const std::vector<STag>& aTags);
// A tag record with a long length.
QByteArray WriteTag(uint16_t nCode, const QByteArray& body);
// The tags of the main timeline frame by frame (ShowFrame ends each; the End tag is dropped).
std::vector<std::vector<const STag*>> TagsByFrame(const std::vector<STag>& aTags);
SPlace ReadPlaceObject2(const QByteArray& body);
// The tags of a list with the code, in order.
std::vector<const STag*> TagsWithCode(const std::vector<STag>& aTags, uint16_t nCode);
// The names of the PlaceObject2 records of a list, with their depths ("_mse@1").
std::vector<QString> PlacedNames(const std::vector<STag>& aTags);
// The FrameLabel texts anywhere in the list, sprites included.
std::vector<QString> FrameLabels(const std::vector<STag>& aTags);
} // namespace swfread
