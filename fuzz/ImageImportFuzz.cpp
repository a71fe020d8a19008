// libFuzzer target for image import: the input is a file's bytes, tried the way a file of unknown kind
// is opened (each decoder in turn), as a packed device-independent bitmap, and as a Windows and an enhanced
// metafile (played when it loads, and converted into shapes as a drawing is inserted), then read as SWF
// bitmap data of each form. Every input must end in pixels or an error: no crash, no hang, and no
// allocation of a size the data cannot back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "FuzzApplication.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "images/BitsObj.h"
#include "images/EMFObj.h"
#include "images/ImageCodecs.h"
#include "images/MetafilePlayer.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// The metafile's drawing as the shapes of a group in a new movie, text as text or as glyph shapes.
void ConvertToShapes(const SMetafile& metafile, bool bTextAsShape)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    auto* pGroup = new CSymbolObj(pDoc->ResetScenes());
    ConvertMetafileToShapes(pDoc, metafile, pGroup, bTextAsShape);
    CBrivoObj::DeleteObject(pGroup);
    CBrivoObj::FlushPendingDeletes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CPixels pixels;
    bool bKeepable = false;
    DecodeImageData(pData, nSize, IMAGE_KIND_NONE, pixels, &bKeepable);
    SGifFrameInfo info;
    DecodeGif(pData, nSize, 1, pixels, &info);
    // A device-independent bitmap as the clipboard and metafile records hold it, whole and in part.
    pixels.LoadFromPackedDib(pData, nSize);
    const SDibArea area{1, 1, 2, 2};
    pixels.LoadFromDibHeader(pData, nSize, &area);
    QString strWhy;
    // A metafile that loads is also played: its records' counts and offsets were checked on load.
    for (auto parse : {&CEMFObj::ParseWindowsMetafile, &CEMFObj::ParseEnhancedMetafile})
    {
        if (const auto pMetafile = parse(pData, nSize, &strWhy))
        {
            QImage canvas(32, 32, QImage::Format_RGB32);
            QPainter painter(&canvas);
            metafile::Play(painter, *pMetafile);
            ConvertToShapes(*pMetafile, (nSize & 1) != 0);
        }
    }
    if (nSize < 5)
    {
        return 0;
    }
    // The first bytes choose a lossless form and size; the rest is its zlib data.
    const int nFormat = 3 + pData[0] % 3;
    const int w = 1 + pData[1] % 64, h = 1 + pData[2] % 64;
    const std::vector<uint8_t> aData(pData + 4, pData + nSize), aAlpha;
    auto pImage = std::make_unique<CBitsObj>();
    pImage->DecodeSwfBitmapData(aData, w, h, nFormat, 1 + pData[3], aAlpha);
    pImage->DecodeJpegInto(std::make_shared<const std::vector<uint8_t>>(aData), true);
    return 0;
}
