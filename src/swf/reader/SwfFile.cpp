#include "swf/reader/SwfFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <QFile>

#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfArchive.h"
#include "swf/reader/SwfInflatingBody.h"
#include "swf/writer/SwfSizeReport.h"

IMPLEMENT_DYNCREATE(CSwfFile, CChild)

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

QString Res(unsigned nId, const std::vector<SReportArg>& args = {})
{
    return FormatReportLine(LoadResString(nId), args);
}

// zlib's largest expansion is a little over 1000 to 1; a body announcing more than this from its
// compressed bytes cannot be genuine, and its buffer is not allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;
} // namespace

CSwfFile::CSwfFile(CMovieDocument* pOwner)
    : m_pOwner(pOwner)
{
    NewContent();
}

CSwfFile::~CSwfFile() = default;

void CSwfFile::NewContent()
{
    m_pRootSprite.reset();
    m_pCharacterMap = std::make_unique<CCharacterMap>();
    m_pRootSprite = std::make_unique<CDefineSprite>();
    m_pCharacterMap->SetParent(this);
    m_pRootSprite->SetParent(this);
    m_pCharacterMap->SetRootTimeline(m_pRootSprite.get());
}

bool CSwfFile::BodyFailed(CSwfInflatingBody* pBody, qsizetype nReportLength)
{
    size_t nLength = 0;
    if (pBody == nullptr || pBody->Finish(nLength))
    {
        return false;
    }
    NewContent();
    m_aFrameRect[0] = m_aFrameRect[1] = m_aFrameRect[2] = m_aFrameRect[3] = 0;
    m_nFrameRate = 0;
    m_nFrameCount = 0;
    m_strReport.truncate(nReportLength);
    m_strError.clear();
    Fail(Res(IDS_IMPORT_INFLATE_FAILED));
    return true;
}

void CSwfFile::AppendLine(const QString& strLine)
{
    m_strReport += strLine + kCrLf;
}

void CSwfFile::Fail(const QString& strError)
{
    if (m_strError.isEmpty())
    {
        m_strError = strError;
    }
}

bool CSwfFile::ImportFile(const QString& strPath, int nCharacterId)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        Fail(Res(IDS_IMPORT_CANNOT_OPEN));
        return false;
    }
    return ImportData(file.readAll(), strPath, nCharacterId);
}

bool CSwfFile::ImportData(const QByteArray& data, const QString& strName, int nCharacterId)
{
    CSwfArchive ar(data, m_pOwner);
    ar.SetName(strName);
    return ImportSwf(ar, nCharacterId);
}

bool CSwfFile::ReadFrameHeader(CSwfArchive& ar)
{
    if (!ar.ReadRect(m_aFrameRect))
    {
        AppendLine(Res(IDS_IMPORT_FRAME_SIZE_FAIL));
        Fail(Res(IDS_IMPORT_HEADER_CUT));
        return false;
    }
    const auto nWidth = int64_t(std::lround((int64_t(m_aFrameRect[2]) - m_aFrameRect[0]) / 20.0));
    const auto nHeight = int64_t(std::lround((int64_t(m_aFrameRect[3]) - m_aFrameRect[1]) / 20.0));
    AppendLine(Res(IDS_IMPORT_FRAME_SIZE, {nWidth, nHeight}));
    if (!ar.ReadU16(&m_nFrameRate))
    {
        AppendLine(Res(IDS_IMPORT_FRAME_RATE_FAIL));
        Fail(Res(IDS_IMPORT_HEADER_CUT));
        return false;
    }
    AppendLine(Res(IDS_IMPORT_FRAME_RATE, {QString::asprintf("%.2f", m_nFrameRate / 256.0)}));
    if (!ar.ReadU16(&m_nFrameCount))
    {
        AppendLine(Res(IDS_IMPORT_FRAME_COUNT_FAIL));
        Fail(Res(IDS_IMPORT_HEADER_CUT));
        return false;
    }
    return true;
}

uint32_t CSwfFile::OpenSwf(CSwfArchive& ar, std::unique_ptr<CSwfInflatingBody>& pBody)
{
    pBody.reset();
    AppendLine(Res(IDS_IMPORT_FILENAME, {ar.GetName()}));
    const uint32_t nSignature = ar.ReadSignature();
    const uint32_t nKind = nSignature & 0xFFFFFF;
    const bool bCompressed = nKind == ('C' | 'W' << 8 | 'S' << 16);
    if (nSignature == 0 || (!bCompressed && nKind != ('F' | 'W' << 8 | 'S' << 16)))
    {
        AppendLine(Res(IDS_IMPORT_NOT_SWF));
        Fail(Res(IDS_IMPORT_NOT_SWF));
        return 0;
    }
    m_nVersion = uint8_t(nSignature >> 24);
    // A movie appended to an executable starts after the image; everything counts from there.
    const uint32_t nMovieStart = ar.GetPosition() - 4;
    AppendLine(Res(IDS_IMPORT_VERSION, {int64_t(m_nVersion)}));
    if (!ar.ReadU32(&m_nFileLength))
    {
        AppendLine(Res(IDS_IMPORT_LENGTH_FAIL));
        Fail(Res(IDS_IMPORT_HEADER_CUT));
        return 0;
    }
    const uint32_t nFileSize = ar.GetLength() - nMovieStart;
    if (m_nFileLength == nFileSize)
    {
        AppendLine(Res(IDS_IMPORT_LENGTH, {int64_t(m_nFileLength)}));
    }
    else
    {
        AppendLine(Res(IDS_IMPORT_LENGTH_COMPRESSED, {int64_t(m_nFileLength), int64_t(nFileSize)}));
    }
    if (!bCompressed)
    {
        return ReadFrameHeader(ar) ? ar.GetPosition() - nMovieStart : 0;
    }
    const size_t nCompressed = ar.GetRemaining();
    if (nCompressed == 0 || m_nFileLength <= 8)
    {
        Fail(Res(IDS_IMPORT_INFLATE_FAILED));
        return 0;
    }
    const uint64_t nAnnounced = uint64_t(m_nFileLength) - 8;
    if (nAnnounced > kMaxInflatedSize || nAnnounced > nCompressed * kMaxDeflateRatio + 64)
    {
        Fail(Res(IDS_IMPORT_BODY_TOO_LARGE, {int64_t(m_nFileLength), int64_t(nCompressed)}));
        return 0;
    }
    std::vector<uint8_t> compressed(nCompressed);
    if (!ar.ReadBytes(compressed.data(), nCompressed))
    {
        Fail(Res(IDS_IMPORT_INFLATE_FAILED));
        return 0;
    }
    pBody = std::make_unique<CSwfInflatingBody>(std::move(compressed), size_t(nAnnounced));
    return uint32_t(nAnnounced);
}

bool CSwfFile::ImportSwf(CSwfArchive& ar, int nCharacterId)
{
    // Declared before the archive over its bytes, so that it goes last.
    std::unique_ptr<CSwfInflatingBody> pInflating;
    const uint32_t nSize = OpenSwf(ar, pInflating);
    if (nSize == 0)
    {
        return false;
    }
    const qsizetype nReportLength = m_strReport.size();
    uint32_t nHeader = nSize;
    CSwfArchive* pBody = &ar;
    std::unique_ptr<CSwfArchive> pInflated;
    if (pInflating)
    {
        pInflated = std::make_unique<CSwfArchive>(pInflating->GetData(), 0, m_pOwner);
        pInflated->SetGrowingData(pInflating.get());
        pInflated->SetName(ar.GetName());
        pInflated->SetVersion(m_nVersion);
        if (!ReadFrameHeader(*pInflated))
        {
            BodyFailed(pInflating.get(), nReportLength);
            return false;
        }
        nHeader = pInflated->GetPosition() + 8;
        pBody = pInflated.get();
    }
    CCharacterMap& map = *m_pCharacterMap;
    CDefineSprite& root = *m_pRootSprite;
    pBody->SetImportJpegTables(&map.GetJpegTables());
    // The timeline's budget is what the header says follows it, but never more than is there (the
    // reading stops at the end of the data too).
    const uint32_t nAnnouncedBody = m_nFileLength > nHeader ? m_nFileLength - nHeader : 0;
    const uint32_t nBodyStart = pBody->GetPosition();
    root.SetLength(nAnnouncedBody);
    if (m_fnFrameProgress)
    {
        pBody->SetFrameProgress(
            [this, pBody, nBodyStart, nAnnouncedBody](int nFramesRead)
            {
                const double dDone =
                    nAnnouncedBody == 0 ? 1.0 : double(pBody->GetPosition() - nBodyStart) / nAnnouncedBody;
                return m_fnFrameProgress(std::min(dDone, 1.0), nFramesRead);
            });
    }
    const bool bTimelineOk = root.ReadTimelineTags(*pBody, &map, nCharacterId);
    pBody->SetImportJpegTables(nullptr);
    m_bCancelled = pBody->IsStopped();
    pBody->SetFrameProgress(nullptr);
    if (BodyFailed(pInflating.get(), nReportLength))
    {
        return false;
    }
    if (m_bCancelled)
    {
        return false;
    }
    root.SetLength(std::min<uint32_t>(nAnnouncedBody, pBody->GetLength() - nBodyStart));
    if (!bTimelineOk)
    {
        Fail(root.GetReadError());
    }
    const uint32_t nFramesRead = uint32_t(root.GetFrames().size());
    m_strReport += Res(IDS_SIZE_FRAME_COUNT, {int64_t(m_nFrameCount)}) + kCrLf + kCrLf;
    if (nFramesRead != m_nFrameCount)
    {
        AppendLine(Res(IDS_IMPORT_FRAMES_READ, {int64_t(nFramesRead)}));
    }
    AppendLine(Res(IDS_SIZE_ENTIRE_MOVIE));
    m_strReport += kCrLf;
    AppendLine(Res(IDS_IMPORT_WERE_READ));
    AppendLine(Res(IDS_SIZE_HEADER_LINE, {int64_t(nHeader)}));
    WriteCategories();
    QStringList problems = pBody->GetWarnings();
    if (!m_strError.isEmpty())
    {
        problems.prepend(m_strError);
    }
    if (!problems.isEmpty())
    {
        m_strReport += kCrLf;
        AppendLine(Res(IDS_IMPORT_PROBLEMS));
        for (const QString& str : problems)
        {
            AppendLine(str);
        }
    }
    return nFramesRead == m_nFrameCount;
}

void CSwfFile::AppendRow(unsigned nLabelId, uint32_t nCount, uint32_t nBytes)
{
    AppendLine(Res(IDS_IMPORT_ROW, {LoadResString(nLabelId), int64_t(nCount), int64_t(nBytes)}));
}

void CSwfFile::WriteCategories()
{
    const SSwfImportCounts& c = m_pRootSprite->GetCounts();
    struct SRow
    {
        unsigned nLabel;
        uint32_t nCount;
        uint32_t nBytes;
    };
    auto cat = [&c](unsigned nLabel, ESwfTagCategory category) {
        return SRow{nLabel, c.aCount[category], c.aBytes[category]};
    };
    const SRow aRead[] = {
        cat(IDS_IMPORT_CAT_SHAPES, SWF_CAT_SHAPES),
        cat(IDS_IMPORT_CAT_IMAGES, SWF_CAT_IMAGES),
        cat(IDS_IMPORT_CAT_FONTS, SWF_CAT_FONTS),
        cat(IDS_IMPORT_CAT_TEXTS, SWF_CAT_TEXTS),
        cat(IDS_IMPORT_CAT_EDIT_TEXTS, SWF_CAT_EDIT_TEXTS),
        cat(IDS_IMPORT_CAT_BUTTONS, SWF_CAT_BUTTONS),
        {IDS_IMPORT_CAT_BUTTON_EVENTS, c.nButtonEvents, 0},
        {IDS_IMPORT_CAT_BUTTON_SCRIPTS, c.nButtonActions, 0},
        cat(IDS_IMPORT_CAT_MOVIE_CLIPS, SWF_CAT_SPRITES),
        cat(IDS_IMPORT_CAT_PLACE_TAGS, SWF_CAT_PLACEMENTS),
        cat(IDS_IMPORT_CAT_REMOVE_TAGS, SWF_CAT_REMOVALS),
        cat(IDS_IMPORT_CAT_SHOW_FRAMES, SWF_CAT_FRAME_ENDS),
        {IDS_IMPORT_CAT_FRAME_EVENTS, c.nFrameEvents, 0},
        {IDS_IMPORT_CAT_FRAME_ACTIONS, c.nFrameActions, 0},
        {IDS_IMPORT_CAT_CLIP_EVENTS, c.nClipEvents, 0},
        {IDS_IMPORT_CAT_CLIP_ACTIONS, c.nClipActions, 0},
        cat(IDS_IMPORT_CAT_BG_COLORS, SWF_CAT_BACKGROUND_COLORS),
        cat(IDS_IMPORT_CAT_PS_PATHS, SWF_CAT_POSTSCRIPT_PATHS),
    };
    for (const SRow& row : aRead)
    {
        if (row.nCount != 0)
        {
            AppendRow(row.nLabel, row.nCount, row.nBytes);
        }
    }
    const SRow aRefused[] = {
        cat(IDS_IMPORT_CAT_SOUNDS, SWF_CAT_SOUNDS),
        cat(IDS_IMPORT_CAT_MORPH_SHAPES, SWF_CAT_MORPH_SHAPES),
        cat(IDS_IMPORT_CAT_VIDEOS, SWF_CAT_VIDEOS),
        cat(IDS_IMPORT_CAT_GENERATOR, SWF_CAT_GENERATOR),
        cat(IDS_IMPORT_CAT_FREE_CHARS, SWF_CAT_FREE_CHARACTERS),
        cat(IDS_IMPORT_CAT_PROTECT, SWF_CAT_PROTECT),
        cat(IDS_IMPORT_CAT_OTHERS, SWF_CAT_OTHERS),
        {IDS_IMPORT_CAT_FRAME_ACTIONS, c.nFrameActionsRefused, 0},
        {IDS_IMPORT_CAT_BUTTON_SCRIPTS, c.nButtonActionsRefused, 0},
        {IDS_IMPORT_CAT_CLIP_EVENTS, c.nClipEventsRefused, 0},
        {IDS_IMPORT_CAT_CLIP_ACTIONS, c.nClipActionsRefused, 0},
        {IDS_IMPORT_CAT_MASKS, c.nMasks, 0},
    };
    bool bHeading = false;
    for (const SRow& row : aRefused)
    {
        if (row.nCount == 0)
        {
            continue;
        }
        if (!bHeading)
        {
            m_strReport += kCrLf;
            AppendLine(Res(IDS_IMPORT_NOT_IMPORTED));
            bHeading = true;
        }
        AppendRow(row.nLabel, row.nCount, row.nBytes);
    }
    m_bUnimported = bHeading;
}
