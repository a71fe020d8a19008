#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class CSwf;

// The size report of a finished movie: header facts, the tags of the whole movie and of each section
// by category with the movie clips defined there, and the length of every frame with a running total.
// It reads the merged bytes only.
class CSwfSizeReport
{
public:
    static constexpr int kCategoryCount = 24;

    struct SCounts
    {
        uint32_t aTags[kCategoryCount] = {};
        uint32_t aBytes[kCategoryCount] = {};
        uint32_t TagTotal() const;
        uint32_t ByteTotal() const;
        void Add(const SCounts& other);
    };
    struct SClip
    {
        uint16_t nId = 0;
        SCounts counts;
    };

    explicit CSwfSizeReport(CSwf& swf);
    QString Build();

    // The category walk over a byte range; with pClips, the tags inside each DefineSprite are
    // counted per clip as well.
    static void CountTagsInRange(const uint8_t* pData, uint32_t nLength, SCounts& counts,
                                 std::vector<SClip>* pClips);
    // Bytes per frame: one entry per ShowFrame, the last one for what follows the last ShowFrame.
    static std::vector<uint32_t> MeasureFrames(const uint8_t* pData, uint32_t nLength);
    static int CategoryOfCode(uint32_t nCode, bool* pbBytesOnly);

private:
    QString CategoryLines(const SCounts& counts, const std::vector<SClip>* pClips, bool bEndTagLabel) const;
    QString SectionText(int k, int nLast);
    QString FrameLengths();

    CSwf& m_swf;
    const uint8_t* m_pData = nullptr;
    std::vector<uint32_t> m_aSections;
    SCounts m_whole;
};

// Formats a line in the manner of the Windows message formatter with printf widths: %1 to %9, with an
// optional "!spec!" (for example %1!12.12s!, %2!6u!). Arguments are texts or numbers.
struct SReportArg
{
    SReportArg(const QString& str)
        : m_str(str)
    {
    }
    SReportArg(int64_t n)
        : m_nValue(n)
        , m_bNumber(true)
    {
    }
    QString m_str;
    int64_t m_nValue = 0;
    bool m_bNumber = false;
};
QString FormatReportLine(const QString& strFormat, const std::vector<SReportArg>& args);
// One printf conversion ("38.38s", "10u", "5u") of a text or a number.
QString FormatPrintf(const QString& strSpec, const SReportArg& arg);
