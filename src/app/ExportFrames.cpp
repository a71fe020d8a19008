#include "app/ExportFrames.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "app/MovieExport.h"
#include "app/MovieExportParts.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"
#include "player/host/FrameRenderer.h"

namespace
{
constexpr int kMaxSide = 10000;
// The player draws at most this many pixels a side, and the export at most this many in all: a picture
// much longer than the stage is drawn smaller and stretched.
constexpr double kMaxRenderSide = 16384;
constexpr double kMaxRenderPixels = 16.0 * 1024 * 1024;

int RoundSide(double d)
{
    return std::clamp(int(d + 0.5), 1, kMaxSide);
}
} // namespace

QSize ExportPictureSize(const CDocObj* pDoc, bool bUseMovieSize, int nWidth, int nHeight)
{
    if (bUseMovieSize)
    {
        const CDoublePoint& stage = pDoc->GetSettings().m_stageSize;
        return {RoundSide(stage.x), RoundSide(stage.y)};
    }
    return {std::clamp(nWidth, 1, kMaxSide), std::clamp(nHeight, 1, kMaxSide)};
}

CExportFrames::CExportFrames() = default;
CExportFrames::~CExportFrames() = default;

bool CExportFrames::Open(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder, QSize size,
                         int nExtraFrames, bool bTransparent, QString* pError, bool bSound,
                         IGenerationProgress* pProgress)
{
    m_bCancelled = false;
    const CMovieSettings& settings = pDoc->GetSettings();
    // The player reads the movie's files from the base folder, so the movie is made as a SWF file there
    // would be: links to files come out relative to that folder.
    const QString strSwf =
        strBaseFolder.isEmpty()
            ? strOutput
            : QDir(strBaseFolder).filePath(QFileInfo(strOutput).completeBaseName() + QStringLiteral(".swf"));
    QByteArray swf;
    if (pProgress)
    {
        const CGenerationProgressScope scope(pDoc, pProgress);
        swf = GenerateSwfBytes(pDoc, strSwf, strBaseFolder, false);
        m_bCancelled = swf.isEmpty() && pDoc->SwfState().bCancelledByUser;
    }
    else
    {
        swf = GenerateSwfBytes(pDoc, strSwf, strBaseFolder, false);
    }
    if (m_bCancelled)
    {
        return false;
    }
    if (swf.isEmpty())
    {
        *pError = LoadResString(IDS_EXPORT_NOT_GENERATED);
        return false;
    }
    // Drawn at the scale that covers the export size, then fitted to it exactly.
    const double dStageW = std::max(settings.m_stageSize.x, 1.0);
    const double dStageH = std::max(settings.m_stageSize.y, 1.0);
    double dScale = std::max(size.width() / dStageW, size.height() / dStageH);
    dScale = std::min({dScale, kMaxRenderSide / dStageW, kMaxRenderSide / dStageH,
                       std::sqrt(kMaxRenderPixels / (dStageW * dStageH))});
    m_pSequence = std::make_unique<CSwfFrameSequence>();
    m_pSequence->SetSoundCapture(bSound);
    m_bSound = bSound;
    m_bHeardSound = false;
    QString strPlayerError;
    if (!m_pSequence->Open(swf, dScale, strBaseFolder, true, &strPlayerError))
    {
        *pError = FormatResString(IDS_EXPORT_NOT_PLAYED, {strPlayerError});
        return false;
    }
    m_size = size;
    m_nMovieFrames = std::max(m_pSequence->GetFrameCount(), 1);
    m_nExtraFrames = std::max(nExtraFrames, 0);
    m_nNext = 0;
    m_dFrameRate = settings.m_dFrameRate > 0 ? settings.m_dFrameRate : 12;
    m_bTransparent = bTransparent;
    m_nBackground = settings.m_clrBackground.GetArgb() & 0xFFFFFFu;
    return true;
}

QImage CExportFrames::NextFrame()
{
    if (m_nNext >= m_nMovieFrames && !m_last.isNull())
    {
        ++m_nNext;
        return m_last;
    }
    if (m_nNext > 0)
    {
        m_pSequence->Next();
    }
    ++m_nNext;
    QImage image = m_pSequence->Render().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
    {
        return image;
    }
    if (image.size() != m_size)
    {
        image = image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
    }
    for (int y = 0; y < image.height(); ++y)
    {
        auto* pRow = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            if (m_bTransparent && (pRow[x] & 0xFFFFFFu) == m_nBackground)
            {
                pRow[x] = 0;
            }
            else
            {
                pRow[x] |= 0xFF000000u; // the stage is opaque
            }
        }
    }
    m_last = image;
    return image;
}

QString CExportFrames::DescribeMissingFrame(int nIndex) const
{
    return FormatResString(
        IDS_EXPORT_PICTURE_FAILED,
        {QString::number(nIndex + 1), QString::number(m_size.width()), QString::number(m_size.height())});
}

void CExportFrames::MixSoundOfFrames(int nFrames, std::vector<int16_t>& aSound)
{
    const int64_t nWanted = SoundFramesUntil(nFrames);
    while (m_bSound && int64_t(aSound.size() / 2) < nWanted)
    {
        m_bHeardSound = m_pSequence->MixSound(aSound) || m_bHeardSound;
    }
}

int64_t CExportFrames::SoundFramesUntil(int nFrames) const
{
    return std::llround(double(nFrames) * CSwfFrameSequence::kSoundRate / m_dFrameRate);
}
