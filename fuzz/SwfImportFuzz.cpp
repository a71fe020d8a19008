// libFuzzer target for SWF import: the input is imported as a whole file (plain, compressed or appended
// to an executable), and again as the tag stream of a plain movie with a fixed header, so that the
// tag readers are reached without the fuzzer first finding a valid header; whatever the tag stream
// gave is then converted into a movie's objects, effects and scripts. Every input must end in an
// import or a clear error: no crash, no hang, and no allocation of a size the data cannot back.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "FuzzApplication.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/SwfImport.h"
#include "swf/reader/SwfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    {
        CSwfFile file;
        file.ImportData(input, QStringLiteral("fuzz.swf"));
    }
    // "FWS", the version from the first byte, the length, a 550 x 400 frame, 12 fps, 1 frame.
    QByteArray movie = QByteArray::fromHex("46575306000000007800055F00000FA000000C0100");
    if (nSize > 0)
    {
        movie[3] = char(pData[0] % 12);
    }
    movie.append(input);
    const uint32_t nLength = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = char(nLength >> (8 * i));
    }
    CBrivoDoc doc;
    doc.GetDocObj()->InitNewMovie();
    doc.GetDocObj()->ResetScenes();
    CSwfFile file(doc.GetDocObj());
    file.ImportData(movie, QStringLiteral("tags.swf"));
    ImportSwfMovie(doc.GetDocObj(), file, SSwfConvertOptions(), true);
    return 0;
}
