// The sound of a media object drawn as a waveform: the summary of its samples and its painting.
#include <algorithm>
#include <climits>
#include <cmath>

#include <QPainter>
#include <QRect>

#include "foundation/Easing.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"

namespace
{
constexpr int kBucketsPerSecond = 1024;
constexpr int kWantedFrames = 705600;
} // namespace

void CMediaObj::BuildWaveform()
{
    if (!m_bWaveformStale)
    {
        return;
    }
    m_bWaveformStale = false;
    auto pMin = std::make_shared<std::vector<int8_t>>();
    auto pMax = std::make_shared<std::vector<int8_t>>();
    MediaAudioReader reader(this);
    int64_t n = 0;           // samples so far, all channels
    int64_t nPrevEntry = -1; // the entry of the previous sample frame
    for (;;)
    {
        const int nFrames = reader.DecodeSamples(kWantedFrames);
        std::vector<int16_t>& aSamples = reader.GetSampleBuffer();
        const int c = reader.GetSourceChannels();
        const int r = reader.GetSourceRate();
        if (nFrames > 0 && c >= 1 && c <= 2 && r > 0)
        {
            const double s = double(r) * c / kBucketsPerSecond;
            for (size_t k = 0; k + size_t(c) <= aSamples.size(); k += size_t(c), n += c)
            {
                const int64_t nEntry = c * static_cast<int64_t>(std::floor(double(n) / s));
                for (int ch = 0; ch < c; ++ch)
                {
                    const auto v = static_cast<int8_t>(aSamples[k + size_t(ch)] / 256);
                    if (nEntry == nPrevEntry)
                    {
                        int8_t& lo = (*pMin)[pMin->size() - size_t(c) + size_t(ch)];
                        int8_t& hi = (*pMax)[pMax->size() - size_t(c) + size_t(ch)];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                    else
                    {
                        pMin->push_back(v);
                        pMax->push_back(v);
                    }
                }
                nPrevEntry = nEntry;
            }
        }
        aSamples.clear();
        if (nFrames == 0 && reader.IsClosed())
        {
            break;
        }
    }
    m_pWaveMin = std::move(pMin);
    m_pWaveMax = std::move(pMax);
}

void CMediaObj::DrawWaveform(QPainter& painter, const QRect& rect, double dStart, double dEnd,
                             const double adEnvStart[2], const double adEnvEnd[2], int nLanes,
                             double dEaseAmount, bool bEaseIn, bool bEaseOut)
{
    const int c = GetChannelCount();
    if (c < 1 || c > 2)
    {
        return;
    }
    const int L = nLanes < 1 ? c : nLanes;
    BuildWaveform();
    if (!m_pWaveMin || !m_pWaveMax)
    {
        return;
    }
    const std::vector<int8_t>& aMin = *m_pWaveMin;
    const std::vector<int8_t>& aMax = *m_pWaveMax;
    const auto nLength = static_cast<int64_t>(std::min(aMin.size(), aMax.size()));
    auto entryOf = [&](double dTime)
    {
        const double d = std::floor(std::max(dTime, 0.0) * kBucketsPerSecond);
        return std::min<int64_t>(c * static_cast<int64_t>(std::min(d, 1e15)), nLength);
    };
    const int64_t nFirst = entryOf(dStart), nLast = entryOf(dEnd);
    if (nLast <= nFirst)
    {
        return;
    }
    const int nLeft = rect.left(), nTop = rect.top();
    const int nWidth = rect.width(), nBottom = rect.top() + rect.height();
    const double o = double(nWidth) / double(nLast - nFirst);
    const double y0 = (nBottom + nTop * (2.0 * L - 1)) / (2.0 * L);
    const double k = double(nBottom - nTop) / (L * 255.0);
    auto yOf = [&](double dCentre, double v)
    {
        if (std::fabs(v) < 1)
        {
            return static_cast<int>(dCentre);
        }
        const double p = (v < 0 ? -8.0 : 8.0) * std::sqrt(2 * std::fabs(v)) * k;
        return static_cast<int>(dCentre) - (static_cast<int>(p) + (p < 0 ? 1 : 0));
    };
    auto drawLane = [&](double dCentre, int nChannel, int nEnvelope)
    {
        const bool bFlat = std::fabs(adEnvStart[nEnvelope] - adEnvEnd[nEnvelope]) <= 1e-10;
        double dFactor = adEnvStart[nEnvelope];
        int nLastX = INT_MIN;
        for (int64_t i = nFirst; i + c <= nLast; i += c)
        {
            const int x = nLeft + static_cast<int>(std::floor(o * double(i - nFirst)));
            if (!bFlat && x != nLastX)
            {
                const double t = nWidth > 0 ? double(x - nLeft) / nWidth : 0.0;
                dFactor = adEnvStart[nEnvelope] +
                          (adEnvEnd[nEnvelope] - adEnvStart[nEnvelope]) *
                              ApplyEasing(std::clamp(t, 0.0, 1.0), dEaseAmount, bEaseIn, bEaseOut);
            }
            nLastX = x;
            int nLow = aMin[size_t(i + nChannel)], nHigh = aMax[size_t(i + nChannel)];
            if (L < c)
            {
                // One lane for both channels: the wider of the two.
                nLow = std::min<int>(aMin[size_t(i)], aMin[size_t(i + 1)]);
                nHigh = std::max<int>(aMax[size_t(i)], aMax[size_t(i + 1)]);
            }
            painter.drawLine(x, yOf(dCentre, nLow * dFactor), x, yOf(dCentre, nHigh * dFactor));
        }
    };
    drawLane(y0, 0, 0);
    if (L >= 2)
    {
        drawLane(nTop + nBottom - y0, c == 2 ? 1 : 0, 1);
    }
}
