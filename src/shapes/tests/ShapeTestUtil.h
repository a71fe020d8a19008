#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include <QByteArray>

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

namespace bztest_shapes
{
// Randomised tests run a short round by default; BZ_FULL_RANDOM=1 runs the long one.
inline bool QuickMode()
{
    const char* p = std::getenv("BZ_FULL_RANDOM");
    return !(p && *p == '1');
}

// An object written as the movie file writes it: class record and record.
inline bztest::Bytes StoreObject(const CObject* pObject)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pObject);
        ar.Close();
    }
    return file.GetBytes();
}

template <typename T>
std::unique_ptr<T> LoadObject(const bztest::Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<T>(ar.ReadObjectOf<T>());
}

// The bytes of the writer's current segment, a partial bit byte completed.
inline bztest::Bytes Written(CSwf& swf)
{
    swf.FlushBits();
    const CSwfBuffer* pBuf = swf.GetCurrentBuffer();
    const uint8_t* p = pBuf->GetDataOrNull();
    return p ? bztest::Bytes(p, p + pBuf->GetLength()) : bztest::Bytes();
}

// One tag of a SWF tag stream: its code and body.
struct STag
{
    uint16_t nCode = 0;
    bztest::Bytes body;
};

inline std::vector<STag> SplitTags(const bztest::Bytes& bytes)
{
    std::vector<STag> tags;
    size_t i = 0;
    while (i + 2 <= bytes.size())
    {
        const uint16_t header = uint16_t(bytes[i] | (bytes[i + 1] << 8));
        i += 2;
        size_t n = header & 0x3F;
        if (n == 0x3F)
        {
            if (i + 4 > bytes.size())
            {
                break;
            }
            n = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (size_t(bytes[i + 3]) << 24);
            i += 4;
        }
        if (i + n > bytes.size())
        {
            break;
        }
        tags.push_back(
            {uint16_t(header >> 6), bztest::Bytes(bytes.begin() + long(i), bytes.begin() + long(i + n))});
        i += n;
    }
    return tags;
}
// A SWF 8 movie of the tags given: the header with the stage size in pixels, 12 frames a second,
// one frame, and the file length patched in.
inline QByteArray FinishMovie(const bztest::Bytes& tags, int nStageWidth, int nStageHeight, int nFrames = 1)
{
    CSwf header;
    header.WriteBytes("FWS", 3);
    header.WriteU8(8);
    header.WriteU32(0);
    header.WriteRect(0, 0, nStageWidth * 20, nStageHeight * 20);
    header.WriteU16(12 << 8);
    header.WriteU16(uint32_t(nFrames));
    bztest::Bytes movie = Written(header);
    movie.insert(movie.end(), tags.begin(), tags.end());
    const uint32_t n = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[size_t(4 + i)] = uint8_t(n >> (8 * i));
    }
    return QByteArray(reinterpret_cast<const char*>(movie.data()), qsizetype(movie.size()));
}

// A movie of one frame per list: each frame's shapes (and the bitmaps their fills use) defined and placed
// in order, after the previous frame's shapes are removed. The writer's mode decides between DefineShape
// and the preview tag. Several cases in one movie take one run of the independent player instead of one
// each.
inline QByteArray WriteShapeFrames(CSwf& swf, const std::vector<std::vector<CShapeCore*>>& frames,
                                   int nStageWidth, int nStageHeight)
{
    swf.SetVersion(8);
    swf.BeginTag(9); // SetBackgroundColor: white
    swf.WriteRGB(0xFFFFFFFF, false);
    swf.EndTag();
    uint16_t nId = 1;
    uint16_t nPlaced = 0;
    for (const std::vector<CShapeCore*>& shapes : frames)
    {
        for (uint16_t nDepth = 1; nDepth <= nPlaced; ++nDepth)
        {
            swf.BeginTag(28); // RemoveObject2
            swf.WriteU16(nDepth);
            swf.EndTag();
        }
        for (CShapeCore* pShape : shapes)
        {
            for (CShapeWithStyle* pLayer : pShape->GetLayers())
            {
                for (int i = 0; i < pLayer->GetFills().GetCount(); ++i)
                {
                    if (auto* b = DynamicDowncast<CFillBitmap>(pLayer->GetFills().GetAt(i)))
                    {
                        b->GetBitmapHandle()->SetCharacterId(nId++);
                        b->GetBitmapHandle()->WriteToSwf(swf);
                    }
                }
            }
            pShape->SetCharacterId(nId++);
            pShape->WriteToSwf(swf);
        }
        uint16_t nDepth = 1;
        for (CShapeCore* pShape : shapes)
        {
            swf.BeginTag(26); // PlaceObject2 with a character and an identity matrix
            swf.WriteU8(0x06);
            swf.WriteU16(nDepth++);
            swf.WriteU16(pShape->GetCharacterId());
            swf.WriteMatrixRecord(nullptr);
            swf.EndTag();
        }
        nPlaced = uint16_t(shapes.size());
        swf.BeginTag(1);
        swf.EndTag();
    }
    swf.WriteEndTag();
    return FinishMovie(Written(swf), nStageWidth, nStageHeight, int(frames.size()));
}

// A one-frame movie: the shapes (and the bitmaps their fills use) defined and placed in order.
inline QByteArray WriteShapeMovie(CSwf& swf, const std::vector<CShapeCore*>& shapes, int nStageWidth,
                                  int nStageHeight)
{
    return WriteShapeFrames(swf, {shapes}, nStageWidth, nStageHeight);
}

} // namespace bztest_shapes
