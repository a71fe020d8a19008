// The picture exports of a movie: a PNG file per frame, and one animated GIF.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gif_lib.h>

#include "app/ExportFrames.h"
#include "app/MovieExport.h"
#include "app/MovieExportParts.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "foundation/FileWrite.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"

namespace
{
int GifWrite(GifFileType* pGif, const GifByteType* pData, int nLength)
{
    static_cast<QByteArray*>(pGif->UserData)->append(reinterpret_cast<const char*>(pData), nLength);
    return nLength;
}

// One frame's colours reduced to a palette of at most 2^nBits entries; with transparency the last entry
// is kept for the transparent pixels.
struct SGifFrame
{
    std::vector<GifByteType> aIndices;
    std::vector<GifColorType> aColors;
    int nTransparent = NO_TRANSPARENT_COLOR;
};

// giflib's quantiser groups the colours well but keeps five bits a channel in the palette it makes:
// white came out as 248, 248, 248 and every colour up to seven levels darker. Each entry becomes the
// mean of the full colours of the pixels it stands for, so a flat area keeps its own colour.
void TakeMeanColours(const std::vector<GifByteType>& aRed, const std::vector<GifByteType>& aGreen,
                     const std::vector<GifByteType>& aBlue, SGifFrame& frame)
{
    struct SSum
    {
        uint64_t r = 0, g = 0, b = 0, n = 0;
    };
    std::vector<SSum> aSums(frame.aColors.size());
    for (size_t i = 0; i < frame.aIndices.size(); ++i)
    {
        SSum& sum = aSums[frame.aIndices[i]];
        sum.r += aRed[i];
        sum.g += aGreen[i];
        sum.b += aBlue[i];
        ++sum.n;
    }
    for (size_t k = 0; k < aSums.size(); ++k)
    {
        const SSum& sum = aSums[k];
        if (sum.n > 0)
        {
            const auto mean = [&sum](uint64_t v) { return GifByteType((v + sum.n / 2) / sum.n); };
            frame.aColors[k] = GifColorType{mean(sum.r), mean(sum.g), mean(sum.b)};
        }
    }
}

SGifFrame QuantizeFrame(const QImage& image, int nBits, bool bTransparent)
{
    const int w = image.width(), h = image.height();
    const size_t nPixels = size_t(w) * size_t(h);
    std::vector<GifByteType> aRed(nPixels), aGreen(nPixels), aBlue(nPixels);
    for (int y = 0; y < h; ++y)
    {
        const auto* pRow = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
        {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            aRed[i] = GifByteType(pRow[x] >> 16);
            aGreen[i] = GifByteType(pRow[x] >> 8);
            aBlue[i] = GifByteType(pRow[x]);
        }
    }
    SGifFrame frame;
    const int nSize = 1 << nBits;
    int nColors = bTransparent ? std::max(nSize - 1, 1) : nSize;
    frame.aColors.assign(size_t(nSize), GifColorType{0, 0, 0});
    frame.aIndices.assign(nPixels, 0);
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &nColors, aRed.data(), aGreen.data(), aBlue.data(),
                          frame.aIndices.data(), frame.aColors.data()) != GIF_OK)
    {
        frame.aIndices.clear();
        return frame;
    }
    TakeMeanColours(aRed, aGreen, aBlue, frame);
    if (bTransparent)
    {
        frame.nTransparent = nSize - 1;
        for (int y = 0; y < h; ++y)
        {
            const auto* pRow = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
            {
                if ((pRow[x] >> 24) < 128)
                {
                    frame.aIndices[size_t(y) * size_t(w) + size_t(x)] = GifByteType(frame.nTransparent);
                }
            }
        }
    }
    return frame;
}

// The NETSCAPE2.0 block: how many times the animation repeats after its first run (0: forever).
bool PutLoopBlock(GifFileType* pGif, int nRepeats)
{
    static const GifByteType kName[] = "NETSCAPE2.0";
    const GifByteType aLoop[3] = {1, GifByteType(nRepeats & 0xFF), GifByteType((nRepeats >> 8) & 0xFF)};
    return EGifPutExtensionLeader(pGif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(pGif, 11, kName) == GIF_OK &&
           EGifPutExtensionBlock(pGif, 3, aLoop) == GIF_OK && EGifPutExtensionTrailer(pGif) == GIF_OK;
}

bool PutGifFrame(GifFileType* pGif, const SGifFrame& frame, int nWidth, int nHeight, int nDelay)
{
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = frame.nTransparent != NO_TRANSPARENT_COLOR ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = nDelay;
    gcb.TransparentColor = frame.nTransparent;
    GifByteType aControl[4];
    EGifGCBToExtension(&gcb, aControl);
    if (EGifPutExtension(pGif, GRAPHICS_EXT_FUNC_CODE, 4, aControl) != GIF_OK)
    {
        return false;
    }
    ColorMapObject* pMap = GifMakeMapObject(int(frame.aColors.size()), frame.aColors.data());
    if (!pMap)
    {
        return false;
    }
    bool bOk = EGifPutImageDesc(pGif, 0, 0, nWidth, nHeight, false, pMap) == GIF_OK;
    GifFreeMapObject(pMap);
    for (int y = 0; bOk && y < nHeight; ++y)
    {
        bOk = EGifPutLine(pGif, const_cast<GifByteType*>(frame.aIndices.data()) + size_t(y) * size_t(nWidth),
                          nWidth) == GIF_OK;
    }
    return bOk;
}
} // namespace

SMovieExportResult ExportPngSequence(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                     IGenerationProgress* pProgress)
{
    SMovieExportResult result;
    const CMovieSettings& s = pDoc->GetSettings();
    CExportFrames frames;
    if (!frames.Open(pDoc, strOutput, strBaseFolder,
                     ExportPictureSize(pDoc, s.m_nPngUseMovieSize != 0, s.m_nPngWidth, s.m_nPngHeight),
                     s.m_nPngExtraFrames, s.m_nPngTransparency != 0, &result.strError, false, pProgress))
    {
        result.bCancelled = frames.IsCancelled();
        return result;
    }
    const int nCount = frames.GetCount();
    const QFileInfo output(strOutput);
    const QString strSuffix = output.suffix().isEmpty() ? QStringLiteral("png") : output.suffix();
    CPictureProgress progress(pProgress, IDS_EXPORT_PNG_PROGRESS, nCount);
    for (int i = 0; i < nCount; ++i)
    {
        // One picture takes the output's own name, given the extension when it has none.
        const QString strFile =
            nCount == 1
                ? (output.suffix().isEmpty() ? strOutput + u'.' + strSuffix : strOutput)
                : output.dir().filePath(
                      QStringLiteral("%1%2.%3")
                          .arg(output.completeBaseName())
                          .arg(i + 1, std::max(4, int(QString::number(nCount).size())), 10, QLatin1Char('0'))
                          .arg(strSuffix));
        const QImage picture = frames.NextFrame();
        if (picture.isNull())
        {
            result.strError = frames.DescribeMissingFrame(i);
            return result;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString strReason;
        if (!picture.save(&buffer, "PNG") || !WriteWholeFile(strFile, bytes, &strReason))
        {
            result.strError = FormatResString(IDS_EXPORT_FILE_NOT_WRITTEN, {strFile, strReason});
            return result;
        }
        result.aFiles << strFile;
        if (!progress.Report(i + 1))
        {
            // A part of a sequence is of no use: the pictures of this export go again.
            for (const QString& str : std::as_const(result.aFiles))
            {
                QFile::remove(str);
            }
            result.aFiles.clear();
            result.bCancelled = true;
            return result;
        }
    }
    result.nFrames = nCount;
    result.nWidth = frames.GetSize().width();
    result.nHeight = frames.GetSize().height();
    result.bOk = true;
    return result;
}

SMovieExportResult ExportGifAnimation(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                      IGenerationProgress* pProgress)
{
    SMovieExportResult result;
    const CMovieSettings& s = pDoc->GetSettings();
    const bool bTransparent = s.m_nGifTransparency != 0;
    CExportFrames frames;
    if (!frames.Open(pDoc, strOutput, strBaseFolder,
                     ExportPictureSize(pDoc, s.m_nGifUseMovieSize != 0, s.m_nGifWidth, s.m_nGifHeight),
                     s.m_nGifExtraFrames, bTransparent, &result.strError, false, pProgress))
    {
        result.bCancelled = frames.IsCancelled();
        return result;
    }
    const int w = frames.GetSize().width(), h = frames.GetSize().height();
    const int nBits = std::clamp(s.m_nGifColorBits, 1, 8);
    // GIF counts delays in hundredths of a second. Where the movie's rate allows it to change, every
    // picture takes the nearest whole delay; otherwise the delays take turns so that each picture starts
    // when the movie shows it (12 frames a second: 8, 9, 8, 8, 9, 8...).
    const double dStep = 100.0 / frames.GetFrameRate();
    const bool bKeepRate = s.m_nGifAllowFrameRateChange == 0;
    const auto delayOf = [dStep, bKeepRate](int nPicture)
    {
        const long nDelay = bKeepRate ? std::lround((nPicture + 1) * dStep) - std::lround(nPicture * dStep)
                                      : std::lround(dStep);
        return int(std::clamp(nDelay, 1L, 65535L)); // the field's 16 bits
    };
    QByteArray bytes;
    int nError = 0;
    GifFileType* pGif = EGifOpen(&bytes, GifWrite, &nError);
    bool bOk = pGif != nullptr;
    if (bOk)
    {
        EGifSetGifVersion(pGif, true);
        bOk = EGifPutScreenDesc(pGif, w, h, 8, 0, nullptr) == GIF_OK;
        // Forever is a count of 0 with looping on; a single run has no loop block.
        if (bOk && s.m_nGifLoops != 0)
        {
            bOk = PutLoopBlock(pGif, s.m_nGifLoopCount <= 0 ? 0 : std::min(s.m_nGifLoopCount - 1, 65535));
        }
        CPictureProgress progress(pProgress, IDS_EXPORT_GIF_PROGRESS, frames.GetCount());
        for (int i = 0; bOk && i < frames.GetCount(); ++i)
        {
            const QImage picture = frames.NextFrame();
            if (picture.isNull())
            {
                EGifCloseFile(pGif, &nError);
                result.strError = frames.DescribeMissingFrame(i);
                return result;
            }
            const SGifFrame frame = QuantizeFrame(picture, nBits, bTransparent);
            bOk = !frame.aIndices.empty() && PutGifFrame(pGif, frame, w, h, delayOf(i));
            result.nFrames += bOk ? 1 : 0;
            if (bOk && !progress.Report(i + 1))
            {
                // Nothing is written yet: the file stays as it was.
                EGifCloseFile(pGif, &nError);
                result.nFrames = 0;
                result.bCancelled = true;
                return result;
            }
        }
        bOk = EGifCloseFile(pGif, &nError) == GIF_OK && bOk;
    }
    QString strReason;
    if (!bOk)
    {
        result.strError =
            FormatResString(IDS_EXPORT_GIF_FAILED, {QString::fromLatin1(GifErrorString(nError))});
        return result;
    }
    if (!WriteWholeFile(strOutput, bytes, &strReason))
    {
        result.strError = FormatResString(IDS_EXPORT_FILE_NOT_WRITTEN, {strOutput, strReason});
        return result;
    }
    result.aFiles << strOutput;
    result.nWidth = w;
    result.nHeight = h;
    result.bOk = true;
    return result;
}
