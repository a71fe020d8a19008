#include "player/host/MovieFrames.h"

#include <cstdint>
#include <functional>

#include "swf/model/PreviewSupportNames.h"
#include "swf/model/SwfCodes.h"

namespace movieframes
{
namespace
{
constexpr int kHeaderSize = 8;
constexpr uint8_t kActionGetUrl = 0x83;
constexpr uint8_t kActionPush = 0x96;
constexpr uint8_t kActionSetVariable = 0x1D;
constexpr uint8_t kPushString = 0;
constexpr int kLongTagLength = 0x3F;
constexpr int kFrameCountOffset = 2; // after the frame rate

void U16(QByteArray& b, uint32_t n)
{
    b.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF));
}

void SetU16(QByteArray& b, int nAt, uint32_t n)
{
    b[nAt] = char(n & 0xFF);
    b[nAt + 1] = char((n >> 8) & 0xFF);
}

void SetLength(QByteArray& b)
{
    const uint32_t n = uint32_t(b.size());
    SetU16(b, 4, n & 0xFFFF);
    SetU16(b, 6, n >> 16);
}

// Where the tags begin: after the frame rectangle, the rate and the frame count; 0 for no movie.
int64_t FirstTag(const QByteArray& swf)
{
    if (swf.size() < kHeaderSize + 1 || !swf.startsWith("FWS"))
    {
        return 0;
    }
    const int nBits = uint8_t(swf[kHeaderSize]) >> 3;
    const int64_t nPos = kHeaderSize + (5 + 4 * nBits + 7) / 8 + 4;
    return nPos <= swf.size() ? nPos : 0;
}

// Walks the whole tags from the position; fn(code, start, end) answers false to stop. The position after
// the last whole tag walked.
int64_t WalkTags(const QByteArray& swf, int64_t nPos, const std::function<bool(int, int64_t, int64_t)>& fn)
{
    const auto* p = reinterpret_cast<const uint8_t*>(swf.constData());
    const int64_t nEnd = swf.size();
    while (nPos + 2 <= nEnd)
    {
        const uint16_t nHeader = uint16_t(p[nPos] | p[nPos + 1] << 8);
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
            break; // a tag that has not all arrived, or a damaged one
        }
        if (!fn(nHeader >> 6, nPos, nNext))
        {
            return nNext;
        }
        nPos = nNext;
    }
    return nPos;
}

// Push of one text.
void PushText(QByteArray& actions, const QByteArray& text)
{
    actions.append(char(kActionPush));
    U16(actions, uint32_t(text.size() + 2));
    actions.append(char(kPushString)).append(text).append('\0');
}

// DoAction: _level0:SWFVGetVar = ""; getURL("FSCommand:<command>", "<frame>"); End.
QByteArray ReportTag(int nFrame)
{
    QByteArray actions;
    PushText(actions, QByteArray("_level0:") + previewsupport::kTraceVariable);
    PushText(actions, QByteArray());
    actions.append(char(kActionSetVariable));
    const QByteArray url = QByteArray("FSCommand:") + kFrameCommand;
    const QByteArray target = QByteArray::number(nFrame);
    actions.append(char(kActionGetUrl));
    U16(actions, uint32_t(url.size() + 1 + target.size() + 1));
    actions.append(url).append('\0').append(target).append('\0');
    actions.append('\0');
    QByteArray tag;
    U16(tag, (uint32_t(TAG_DO_ACTION) << 6) | uint32_t(actions.size()));
    return tag + actions;
}
} // namespace

QByteArray WithFrameReports(const QByteArray& swf)
{
    const int64_t nFirst = FirstTag(swf);
    if (nFirst == 0)
    {
        return swf;
    }
    QByteArray out = swf.left(int(nFirst));
    int nFrame = 0;
    bool bFrameStart = true;
    const int64_t nLast = WalkTags(swf, nFirst,
                                   [&](int nCode, int64_t nStart, int64_t nEnd)
                                   {
                                       // The file attributes must stay the first tag; the first report
                                       // follows.
                                       if (bFrameStart && nCode != TAG_END && nCode != TAG_FILE_ATTRIBUTES)
                                       {
                                           out.append(ReportTag(nFrame++));
                                           bFrameStart = false;
                                       }
                                       out.append(swf.mid(int(nStart), int(nEnd - nStart)));
                                       bFrameStart = bFrameStart || nCode == TAG_SHOW_FRAME;
                                       return true;
                                   });
    out.append(swf.mid(int(nLast))); // a damaged end goes as it is
    SetLength(out);
    return out;
}

QByteArray FirstFrameMovie(const QByteArray& partial)
{
    const int64_t nFirst = FirstTag(partial);
    if (nFirst == 0)
    {
        return QByteArray();
    }
    bool bWhole = false;
    const int64_t nEnd = WalkTags(partial, nFirst,
                                  [&](int nCode, int64_t, int64_t)
                                  {
                                      bWhole = nCode == TAG_SHOW_FRAME;
                                      return !bWhole && nCode != TAG_END;
                                  });
    if (!bWhole)
    {
        return QByteArray();
    }
    QByteArray movie = partial.left(int(nEnd));
    U16(movie, uint32_t(TAG_END) << 6);
    SetU16(movie, int(nFirst) - kFrameCountOffset, 1);
    SetLength(movie);
    return movie;
}
} // namespace movieframes
