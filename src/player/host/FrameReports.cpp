#include "player/host/FrameReports.h"

#include <cstdint>

#include "swf/model/SwfCodes.h"

namespace framereports
{
namespace
{
constexpr int kHeaderSize = 8;
constexpr uint8_t kActionGetUrl = 0x83;
constexpr int kLongTagLength = 0x3F;

void U16(QByteArray& b, uint32_t n)
{
    b.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF));
}

void U32(QByteArray& b, uint32_t n)
{
    U16(b, n & 0xFFFF);
    U16(b, n >> 16);
}

// DoAction: getURL("FSCommand:<command>", "<frame>"), End.
QByteArray ReportTag(int nFrame)
{
    const QByteArray url = QByteArray("FSCommand:") + kFrameCommand;
    const QByteArray target = QByteArray::number(nFrame);
    QByteArray actions;
    actions.append(char(kActionGetUrl));
    U16(actions, uint32_t(url.size() + 1 + target.size() + 1));
    actions.append(url).append('\0').append(target).append('\0');
    actions.append('\0');
    QByteArray tag;
    U16(tag, (uint32_t(TAG_DO_ACTION) << 6) | uint32_t(actions.size()));
    return tag + actions;
}

// The size of the frame rectangle that follows the signature, version and length.
int RectSize(uint8_t nFirst)
{
    const int nBits = nFirst >> 3;
    return (5 + 4 * nBits + 7) / 8;
}
} // namespace

QByteArray WithFrameReports(const QByteArray& swf)
{
    if (swf.size() < kHeaderSize + 1 || !swf.startsWith("FWS"))
    {
        return swf;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(swf.constData());
    const int64_t nEnd = swf.size();
    int64_t nPos = kHeaderSize + RectSize(p[kHeaderSize]) + 4; // the rectangle, the rate and the frame count
    if (nPos > nEnd)
    {
        return swf;
    }
    QByteArray out = swf.left(int(nPos));
    int nFrame = 0;
    bool bFrameStart = true;
    while (nPos + 2 <= nEnd)
    {
        const uint16_t nHeader = uint16_t(p[nPos] | p[nPos + 1] << 8);
        const int nCode = nHeader >> 6;
        int64_t nLength = nHeader & kLongTagLength;
        int64_t nBody = nPos + 2;
        if (nLength == kLongTagLength)
        {
            if (nBody + 4 > nEnd)
            {
                break;
            }
            nLength = int64_t(uint32_t(p[nBody]) | uint32_t(p[nBody + 1]) << 8 |
                              uint32_t(p[nBody + 2]) << 16 | uint32_t(p[nBody + 3]) << 24);
            nBody += 4;
        }
        const int64_t nNext = nBody + nLength;
        if (nNext > nEnd)
        {
            break; // a damaged tag: the rest goes as it is
        }
        // The file attributes must stay the first tag; the first frame's report follows them.
        if (bFrameStart && nCode != TAG_END && nCode != TAG_FILE_ATTRIBUTES)
        {
            out.append(ReportTag(nFrame++));
            bFrameStart = false;
        }
        out.append(swf.mid(int(nPos), int(nNext - nPos)));
        if (nCode == TAG_SHOW_FRAME)
        {
            bFrameStart = true;
        }
        nPos = nNext;
    }
    out.append(swf.mid(int(nPos)));
    QByteArray length;
    U32(length, uint32_t(out.size()));
    out.replace(4, 4, length);
    return out;
}
} // namespace framereports
