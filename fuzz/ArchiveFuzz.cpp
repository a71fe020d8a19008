// libFuzzer target for the archive reader. The input is a sequence of chunks, each read by a fresh
// loading archive (so back-references stay within the object that made them, as in real files):
//   selector byte, 16-bit little-endian length, that many bytes.
// The selector chooses what the chunk is read as: an object of any registered class, strings,
// counts, the foundation's value records, or the array forms. Reading must end in a value or in an
// archive exception: no crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

#include "FuzzApplication.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/DoublePointArray.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Matrix3.h"
#include "model/BrivoObj.h"
#include "model/ObjectId.h"
#include "shapes/LineStyle.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/Matrix.h"
#include "swf/model/RGBA.h"

namespace
{
void ReadAnObject(CArchive& ar)
{
    CObject* pObject = ar.ReadObject(nullptr);
    // A top-level object in a fresh archive is new and owned by nobody else; document nodes end through
    // their tree, which frees their children too.
    if (pObject && pObject->IsKindOf(RUNTIME_CLASS(CBrivoObj)))
    {
        CBrivoObj::DeleteObject(static_cast<CBrivoObj*>(pObject));
        CBrivoObj::FlushPendingDeletes();
        return;
    }
    delete pObject;
}

void ReadStrings(CArchive& ar)
{
    while (ar.GetRemaining() > 0)
    {
        QString str;
        ar >> str;
    }
}

void ReadCounts(CArchive& ar)
{
    for (size_t nElement = 1; ar.GetRemaining() > 0; nElement = nElement % 16 + 1)
    {
        ar.ReadCount(nElement);
    }
}

void ReadValueRecords(CArchive& ar)
{
    uint8_t nKind = 0;
    ar >> nKind;
    switch (nKind % 8)
    {
    case 0:
        CMatrix3().Serialize(ar);
        break;
    case 1:
        CColor().Serialize(ar);
        break;
    case 2:
        CColorTransform().Serialize(ar);
        break;
    case 3:
        CDoublePointArray().Serialize(ar);
        break;
    case 4:
        UObjectId().Serialize(ar);
        break;
    case 5:
        CMatrix().Serialize(ar);
        break;
    case 6:
        CRGBA().Serialize(ar);
        break;
    default:
        CLineStyleArray().Serialize(ar);
        break;
    }
}

void ReadArrays(CArchive& ar)
{
    std::vector<QString> aStrings;
    std::vector<int32_t> aInts;
    std::vector<bool> aBools;
    std::vector<uint8_t> aBytes;
    while (ar.GetRemaining() > 0)
    {
        uint8_t nKind = 0;
        ar >> nKind;
        switch (nKind % 4)
        {
        case 0:
            ReadStringArray(ar, aStrings);
            break;
        case 1:
            ReadInt32Array(ar, aInts);
            break;
        case 2:
            ReadBoolArray(ar, aBools);
            break;
        default:
            ReadByteArray(ar, aBytes);
            break;
        }
    }
}

void ReadChunk(uint8_t nSelector, const uint8_t* pData, size_t nSize)
{
    CMemFile file(pData, nSize);
    try
    {
        CArchive ar(&file, CArchive::load);
        switch (nSelector % 5)
        {
        case 0:
            ReadAnObject(ar);
            break;
        case 1:
            ReadStrings(ar);
            break;
        case 2:
            ReadCounts(ar);
            break;
        case 3:
            ReadValueRecords(ar);
            break;
        default:
            ReadArrays(ar);
            break;
        }
    }
    catch (const CException&)
    {
        // What a failed load leaves on the loading stack is freed as the document loader does.
        DeleteFailedLoadObjects(0);
        CBrivoObj::FlushPendingDeletes();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    size_t nPos = 0;
    while (nPos + 3 <= nSize)
    {
        const uint8_t nSelector = pData[nPos];
        const size_t nLength = std::min<size_t>(pData[nPos + 1] | (pData[nPos + 2] << 8), nSize - nPos - 3);
        ReadChunk(nSelector, pData + nPos + 3, nLength);
        nPos += 3 + nLength;
    }
    return 0;
}
