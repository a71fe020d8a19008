#include "swf/writer/SwfSizeReport.h"

#include <algorithm>

#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfMovieSource.h"
#include "swf/writer/SwfServices.h"

namespace
{
constexpr int kMovieClips = 5;
constexpr int kEndTag = 22;
constexpr int kOthers = 23;
const QString kCrLf = QStringLiteral("\r\n");

QString Res(unsigned nId, const std::vector<SReportArg>& args = {})
{
    return FormatReportLine(LoadResString(nId), args);
}

QString Title38(const QString& strTitle)
{
    return FormatPrintf(QStringLiteral("38.38s"), strTitle);
}

// A tag header in the range: false at the end of the range or when the tag does not fit it.
bool NextTag(const uint8_t* p, uint32_t nLength, uint32_t nAt, uint32_t& nCode, uint32_t& nBody,
             uint32_t& nSize)
{
    if (uint64_t(nAt) + 2 > nLength)
    {
        return false;
    }
    const uint32_t nHeader = uint32_t(p[nAt] | (p[nAt + 1] << 8));
    nCode = nHeader >> 6;
    uint32_t nBodyLength = nHeader & 0x3F;
    nBody = nAt + 2;
    if (nBodyLength == 0x3F)
    {
        if (uint64_t(nAt) + 6 > nLength)
        {
            return false;
        }
        nBodyLength = uint32_t(p[nAt + 2]) | uint32_t(p[nAt + 3]) << 8 | uint32_t(p[nAt + 4]) << 16 |
                      uint32_t(p[nAt + 5]) << 24;
        nBody = nAt + 6;
    }
    // A damaged length ends the walk at the range's end.
    nSize = uint32_t(std::min<uint64_t>(uint64_t(nBody - nAt) + nBodyLength, nLength - nAt));
    return true;
}

uint32_t PercentOf(uint32_t nPart, uint32_t nTotal)
{
    return nTotal == 0 ? 0 : uint32_t((uint64_t(nPart) * 100 + nTotal / 2) / nTotal);
}
} // namespace

// ---- Formatting ----

QString FormatPrintf(const QString& strSpec, const SReportArg& arg)
{
    bool bLeft = false;
    int i = 0;
    while (i < strSpec.size() &&
           (strSpec[i] == u'-' || strSpec[i] == u'+' || strSpec[i] == u' ' || strSpec[i] == u'0'))
    {
        bLeft = bLeft || strSpec[i] == u'-';
        ++i;
    }
    int nWidth = 0;
    while (i < strSpec.size() && strSpec[i].isDigit())
    {
        nWidth = nWidth * 10 + strSpec[i++].digitValue();
    }
    int nPrecision = -1;
    if (i < strSpec.size() && strSpec[i] == u'.')
    {
        nPrecision = 0;
        ++i;
        while (i < strSpec.size() && strSpec[i].isDigit())
        {
            nPrecision = nPrecision * 10 + strSpec[i++].digitValue();
        }
    }
    const QChar chType = i < strSpec.size() ? strSpec[i] : u's';
    QString strText;
    if (chType == u's')
    {
        strText = arg.m_bNumber ? QString::number(arg.m_nValue) : arg.m_str;
        if (nPrecision >= 0)
        {
            strText.truncate(nPrecision);
        }
    }
    else if (chType == u'u')
    {
        strText = QString::number(uint32_t(arg.m_nValue));
    }
    else
    {
        strText = QString::number(arg.m_nValue);
    }
    return bLeft ? strText.leftJustified(nWidth, u' ') : strText.rightJustified(nWidth, u' ');
}

QString FormatReportLine(const QString& strFormat, const std::vector<SReportArg>& args)
{
    QString strOut;
    for (qsizetype i = 0; i < strFormat.size(); ++i)
    {
        if (strFormat[i] == u'%' && i + 1 < strFormat.size() && strFormat[i + 1] == u'%')
        {
            strOut += u'%';
            ++i;
            continue;
        }
        if (strFormat[i] != u'%' || i + 1 >= strFormat.size() || !strFormat[i + 1].isDigit())
        {
            strOut += strFormat[i];
            continue;
        }
        const size_t nArg = size_t(strFormat[i + 1].digitValue() - 1);
        i += 1;
        QString strSpec = QStringLiteral("s");
        if (i + 1 < strFormat.size() && strFormat[i + 1] == u'!')
        {
            const qsizetype nEnd = strFormat.indexOf(u'!', i + 2);
            if (nEnd > 0)
            {
                strSpec = strFormat.mid(i + 2, nEnd - i - 2);
                i = nEnd;
            }
        }
        if (nArg < args.size())
        {
            strOut += FormatPrintf(strSpec, args[nArg]);
        }
    }
    return strOut;
}

// ---- Counting ----

uint32_t CSwfSizeReport::SCounts::TagTotal() const
{
    uint32_t n = 0;
    for (uint32_t v : aTags)
    {
        n += v;
    }
    return n;
}

uint32_t CSwfSizeReport::SCounts::ByteTotal() const
{
    uint32_t n = 0;
    for (uint32_t v : aBytes)
    {
        n += v;
    }
    return n;
}

void CSwfSizeReport::SCounts::Add(const SCounts& other)
{
    for (int i = 0; i < kCategoryCount; ++i)
    {
        aTags[i] += other.aTags[i];
        aBytes[i] += other.aBytes[i];
    }
}

int CSwfSizeReport::CategoryOfCode(uint32_t nCode, bool* pbBytesOnly)
{
    *pbBytesOnly = nCode == TAG_JPEG_TABLES || nCode == TAG_DEFINE_FONT_INFO ||
                   nCode == TAG_DEFINE_FONT_INFO2 || nCode == TAG_DEFINE_FONT_ALIGN_ZONES ||
                   nCode == TAG_CSM_TEXT_SETTINGS || nCode == TAG_DEFINE_SCALING_GRID;
    switch (nCode)
    {
    case 2:
    case 22:
    case 32:
    case 67:
    case 83:
        return 0;
    case 6:
    case 20:
    case 21:
    case 35:
    case 36:
    case 8:
        return 1;
    case 10:
    case 48:
    case 75:
    case 13:
    case 62:
    case 73:
    case 74:
        return 2;
    case 11:
    case 33:
    case 42:
        return 3;
    case 7:
    case 23:
    case 34:
        return 4;
    case 39:
        return kMovieClips;
    case 14:
    case 17:
    case 18:
    case 19:
    case 45:
        return 6;
    case 46:
    case 84:
        return 7;
    case 37:
        return 8;
    case 38:
    case 60:
    case 61:
        return 9;
    case 12:
    case 15:
    case 16:
    case 43:
    case 59:
        return 10;
    case 4:
    case 26:
    case 70:
    case 78:
        return 11;
    case 5:
    case 28:
        return 12;
    case 1:
        return 13;
    case 9:
        return 14;
    case 41:
    case 47:
    case 49:
    case 50:
        return 15;
    case 24:
        return 16;
    case 58:
    case 64:
        return 17;
    case 25:
        return 18;
    case 56:
        return 19;
    case 57:
    case 71:
        return 20;
    case 3:
    case 31:
        return 21;
    case 0:
        return kEndTag;
    default:
        return kOthers;
    }
}

void CSwfSizeReport::CountTagsInRange(const uint8_t* pData, uint32_t nLength, SCounts& counts,
                                      std::vector<SClip>* pClips)
{
    uint32_t nAt = 0;
    uint32_t nCode = 0;
    uint32_t nBody = 0;
    uint32_t nSize = 0;
    while (NextTag(pData, nLength, nAt, nCode, nBody, nSize))
    {
        bool bBytesOnly = false;
        const int nCategory = CategoryOfCode(nCode, &bBytesOnly);
        counts.aTags[nCategory] += bBytesOnly ? 0 : 1;
        counts.aBytes[nCategory] += nSize;
        if (nCode == TAG_DEFINE_SPRITE && pClips != nullptr && nBody + 4 <= nAt + nSize)
        {
            // The clip's own tags follow its id and frame count.
            SClip clip;
            clip.nId = uint16_t(pData[nBody] | (pData[nBody + 1] << 8));
            CountTagsInRange(pData + nBody + 4, nAt + nSize - nBody - 4, clip.counts, nullptr);
            pClips->push_back(clip);
        }
        const bool bEnd = pData[nAt] == 0;
        nAt += nSize;
        if (bEnd)
        {
            break;
        }
    }
}

std::vector<uint32_t> CSwfSizeReport::MeasureFrames(const uint8_t* pData, uint32_t nLength)
{
    std::vector<uint32_t> aFrames(1, 0);
    uint32_t nAt = 0;
    uint32_t nCode = 0;
    uint32_t nBody = 0;
    uint32_t nSize = 0;
    while (NextTag(pData, nLength, nAt, nCode, nBody, nSize))
    {
        aFrames.back() += nSize;
        if (nCode == 1)
        {
            aFrames.push_back(0);
        }
        const bool bEnd = pData[nAt] == 0;
        nAt += nSize;
        if (bEnd)
        {
            break;
        }
    }
    return aFrames;
}

// ---- The report ----

CSwfSizeReport::CSwfSizeReport(CSwf& swf)
    : m_swf(swf)
{
}

QString CSwfSizeReport::CategoryLines(const SCounts& counts, const std::vector<SClip>* pClips,
                                      bool bEndTagLabel) const
{
    QString strText;
    for (int i = 0; i < kCategoryCount; ++i)
    {
        if (counts.aTags[i] == 0)
        {
            continue;
        }
        // Inside a clip its End tag falls among the others; it is named for what it is.
        const bool bEnd = bEndTagLabel && i == kOthers && counts.aTags[i] == 1 && counts.aBytes[i] == 2;
        // The labels stand in category order in the table, from IDS_SIZE_SHAPES to IDS_SIZE_OTHERS.
        static_assert(IDS_SIZE_SHAPES + kEndTag == IDS_SIZE_END_TAG &&
                      IDS_SIZE_SHAPES + kOthers == IDS_SIZE_OTHERS);
        const QString strLabel = LoadResString(bEnd ? IDS_SIZE_END_TAG : IDS_SIZE_SHAPES + unsigned(i));
        strText +=
            Res(IDS_SIZE_CATEGORY_LINE, {strLabel, int64_t(counts.aTags[i]), int64_t(counts.aBytes[i])}) +
            kCrLf;
        if (i != kMovieClips || pClips == nullptr || pClips->empty())
        {
            continue;
        }
        int nNumber = 1;
        for (const SClip& clip : *pClips)
        {
            const QString strName = m_swf.GetSpriteName(clip.nId);
            const QString strTitle = strName.isEmpty()
                                         ? Res(IDS_SIZE_CLIP, {int64_t(nNumber)})
                                         : Res(IDS_SIZE_CLIP_NAMED, {int64_t(nNumber), strName});
            strText += Title38(strTitle) + kCrLf;
            strText += CategoryLines(clip.counts, nullptr, true);
            ++nNumber;
        }
        strText += Res(IDS_SIZE_DASHES) + kCrLf;
    }
    return strText;
}

QString CSwfSizeReport::SectionText(int k, int nLast)
{
    const uint32_t nFrom = m_aSections[size_t(k - 1)];
    const uint32_t nTo = m_aSections[size_t(k)];
    if (nTo <= nFrom)
    {
        return {};
    }
    SCounts counts;
    std::vector<SClip> aClips;
    CountTagsInRange(m_pData + nFrom, nTo - nFrom, counts, &aClips);
    QString strText;
    if (k == 1)
    {
        strText = kCrLf + kCrLf + Res(IDS_SIZE_PRELOAD_MOVIE) + kCrLf;
    }
    else if (k == nLast)
    {
        strText = kCrLf + Res(IDS_SIZE_END) + kCrLf;
    }
    else
    {
        const int n = k / 2;
        const QString strName = m_swf.GetDocument() ? m_swf.GetDocument()->GetSceneName(n - 1) : QString();
        if (k % 2 == 1)
        {
            strText = kCrLf +
                      Title38(strName.isEmpty() ? Res(IDS_SIZE_SCENE, {int64_t(n)})
                                                : Res(IDS_SIZE_SCENE_NAMED, {int64_t(n), strName})) +
                      kCrLf;
        }
        else
        {
            strText = kCrLf + kCrLf +
                      Title38(strName.isEmpty() ? Res(IDS_SIZE_PRELOAD_SCENE, {int64_t(n)})
                                                : Res(IDS_SIZE_PRELOAD_SCENE_NAMED, {int64_t(n), strName})) +
                      kCrLf;
        }
    }
    strText += CategoryLines(counts, &aClips, false);
    if (counts.TagTotal() != 0)
    {
        strText += Res(IDS_SIZE_DASHES) + kCrLf;
    }
    strText += Res(IDS_SIZE_TOTAL_LINE, {int64_t(counts.TagTotal()), int64_t(counts.ByteTotal())}) + kCrLf;
    m_whole.Add(counts);
    return strText;
}

QString CSwfSizeReport::FrameLengths()
{
    QString strText = Res(IDS_SIZE_FRAME_LENGTHS) + kCrLf;
    const int nLast = int(m_aSections.size()) - 1;
    const uint32_t nAllBytes = m_aSections.back() - m_aSections.front();
    uint32_t nRunning = 0;
    uint32_t nCarry = 0;
    for (int k = 2; k < nLast; k += 2)
    {
        // Each scene with the preload in front of it.
        const uint32_t nFrom = m_aSections[size_t(k == 2 ? 0 : k - 1)];
        const uint32_t nTo = m_aSections[size_t(k + 1)];
        const std::vector<uint32_t> aFrames =
            nTo > nFrom ? MeasureFrames(m_pData + nFrom, nTo - nFrom) : std::vector<uint32_t>();
        if (aFrames.empty())
        {
            continue;
        }
        const bool bLastScene = k + 2 >= nLast;
        if (bLastScene && aFrames.size() == 1)
        {
            nCarry += aFrames.back(); // nothing but the bytes after the last ShowFrame
            continue;
        }
        const int n = k / 2;
        const QString strName = m_swf.GetDocument() ? m_swf.GetDocument()->GetSceneName(n - 1) : QString();
        strText += kCrLf +
                   Title38(strName.isEmpty() ? Res(IDS_SIZE_SCENE, {int64_t(n)})
                                             : Res(IDS_SIZE_SCENE_NAMED, {int64_t(n), strName})) +
                   kCrLf;
        strText += Res(IDS_SIZE_FRAME_COLUMNS) + kCrLf;
        for (size_t i = 0; i + 1 < aFrames.size(); ++i)
        {
            const uint32_t nBytes = aFrames[i] + nCarry;
            nRunning += nBytes;
            nCarry = 0;
            strText += QStringLiteral("  ") + FormatPrintf(QStringLiteral("10u"), int64_t(i)) +
                       FormatPrintf(QStringLiteral("10u"), int64_t(nBytes)) +
                       FormatPrintf(QStringLiteral("10u"), int64_t(nRunning)) +
                       FormatPrintf(QStringLiteral("5u"), int64_t(PercentOf(nRunning, nAllBytes))) + u'%' +
                       kCrLf;
        }
        nCarry = aFrames.back();
    }
    if (nCarry != 0)
    {
        nRunning += nCarry;
        strText += Res(IDS_SIZE_END) + kCrLf;
        strText += QStringLiteral("            ") + FormatPrintf(QStringLiteral("10u"), int64_t(nCarry)) +
                   FormatPrintf(QStringLiteral("10u"), int64_t(nRunning)) +
                   FormatPrintf(QStringLiteral("5u"), int64_t(PercentOf(nRunning, nAllBytes))) + u'%' + kCrLf;
    }
    return strText;
}

QString CSwfSizeReport::Build()
{
    CSwfBuffer* pMovie = m_swf.GetSegmentBuffer(0);
    m_pData = pMovie->GetData();
    m_aSections = m_swf.GetSections();
    if (m_aSections.size() < 2)
    {
        m_aSections = {std::min<uint32_t>(8, pMovie->GetLength()), pMovie->GetLength()};
    }
    QString strText = Res(IDS_SIZE_FILENAME, {m_swf.GetOutputPath()}) + kCrLf;
    strText += Res(IDS_SIZE_VERSION, {int64_t(m_swf.GetVersion())}) + kCrLf;
    strText += (m_swf.GetTotalLength() == m_swf.GetFileSize()
                    ? Res(IDS_SIZE_FILE_LENGTH, {int64_t(m_swf.GetTotalLength())})
                    : Res(IDS_SIZE_FILE_LENGTH_AND_SIZE,
                          {int64_t(m_swf.GetTotalLength()), int64_t(m_swf.GetFileSize())})) +
               kCrLf;
    if (const ISwfMovieSource* pDoc = m_swf.GetDocument())
    {
        strText += Res(IDS_SIZE_FRAME_SIZE, {int64_t(std::lround(pDoc->GetStageWidth())),
                                             int64_t(std::lround(pDoc->GetStageHeight()))}) +
                   kCrLf;
        strText += Res(IDS_SIZE_FRAME_RATE, {QString::asprintf("%.2f", pDoc->GetFrameRate())}) + kCrLf;
    }
    const int nLast = int(m_aSections.size()) - 1;
    QString strSections;
    for (int k = 1; k <= nLast; ++k)
    {
        strSections += SectionText(k, nLast);
    }
    const uint32_t nBodyStart = m_aSections.front();
    uint32_t nShowFrames = m_whole.aTags[13];
    strText += Res(IDS_SIZE_FRAME_COUNT, {int64_t(nShowFrames)}) + kCrLf + kCrLf;
    strText += Res(IDS_SIZE_ENTIRE_MOVIE) + kCrLf;
    strText += Res(IDS_SIZE_HEADER_LINE, {int64_t(nBodyStart)}) + kCrLf;
    strText += CategoryLines(m_whole, nullptr, false);
    strText += Res(IDS_SIZE_DASHES) + kCrLf;
    strText +=
        Res(IDS_SIZE_TOTAL_LINE, {int64_t(m_whole.TagTotal()), int64_t(nBodyStart + m_whole.ByteTotal())}) +
        kCrLf;
    strText += strSections + kCrLf + kCrLf;
    strText += FrameLengths();
    strText += Res(IDS_SIZE_DASHES) + kCrLf;
    return strText;
}

// ---- CSwf ----

QString CSwf::BuildSizeReport()
{
    if (!m_bActive)
    {
        return {};
    }
    const QString strText = CSwfSizeReport(*this).Build();
    if (GetSwfServices().pfnShowReport != nullptr)
    {
        GetSwfServices().pfnShowReport(strText);
    }
    return strText;
}
