#include "player/preview/MediaPreview.h"

#include <algorithm>

#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "player/core/PlayerInterfaces.h"
#include "player/host/AlsaAudioOut.h"

namespace
{
// How far the sound is handed to the device ahead of the clock, and how often the sound thread looks.
constexpr int64_t kLeadMs = 200;
constexpr auto kAudioTick = std::chrono::milliseconds(10);
constexpr int kChannels = 2;
} // namespace

CMediaPreview::CMediaPreview() = default;

CMediaPreview::~CMediaPreview()
{
    StopAudio();
}

bool CMediaPreview::OpenFile(const QString& strPath)
{
    auto pMedia = std::make_unique<CMediaObj>();
    if (pMedia->Open(strPath, true) != 0)
    {
        return false;
    }
    return Adopt(std::move(pMedia), false);
}

bool CMediaPreview::OpenMedia(const CMediaObj& media, bool bVideoOnly)
{
    auto pMedia = std::make_unique<CMediaObj>();
    pMedia->CopyFrom(media);
    return Adopt(std::move(pMedia), bVideoOnly);
}

bool CMediaPreview::Adopt(std::unique_ptr<CMediaObj> pMedia, bool bVideoOnly)
{
    StopAudio();
    m_pMedia = std::move(pMedia);
    m_aSamples.clear();
    m_videoSize = QSize();
    m_picture = QImage();
    m_dPictureTime = -1;
    double dSeconds = 0;
    if (m_pMedia->HasVideoStream())
    {
        m_video.Open(m_pMedia.get(), 0, m_pMedia->m_dVideoDuration);
        int w = 0, h = 0;
        bool bKey = false;
        std::vector<uint8_t> aPixels;
        if (m_video.DecodeFrame(0, w, h, &aPixels, bKey, false) && w > 0 && h > 0)
        {
            m_videoSize = QSize(w, h);
            dSeconds = m_pMedia->m_dVideoDuration;
        }
        m_video.Open(m_pMedia.get(), 0, m_pMedia->m_dVideoDuration);
    }
    if (!bVideoOnly && m_pMedia->HasSoundStream())
    {
        m_aSamples = ReadResampledSamples(*m_pMedia, kRate, kChannels);
        dSeconds = std::max(dSeconds, double(m_aSamples.size() / kChannels) / kRate);
    }
    m_nDurationMs = int64_t(dSeconds * 1000);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nBaseMs = 0;
    m_nFramesWritten = 0;
    m_bRunning = false;
    return HasVideo() || HasAudio();
}

int64_t CMediaPreview::PositionLocked() const
{
    int64_t n = m_nBaseMs;
    if (m_bRunning)
    {
        n += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                   m_runStart)
                 .count();
    }
    return std::min(n, m_nDurationMs);
}

int64_t CMediaPreview::GetPosition() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return PositionLocked();
}

bool CMediaPreview::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bRunning;
}

int64_t CMediaPreview::GetFramesPlayed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFramesWritten;
}

void CMediaPreview::Run()
{
    if (!HasVideo() && !HasAudio())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bRunning)
        {
            return;
        }
        if (m_nBaseMs >= m_nDurationMs)
        {
            m_nBaseMs = 0, m_nFramesWritten = 0; // run again from the start
        }
        m_runStart = std::chrono::steady_clock::now();
        m_bRunning = true;
        m_bStop = false;
    }
    if (HasAudio() && !m_audio.joinable())
    {
        m_audio = std::thread([this] { AudioLoop(); });
    }
    m_wake.notify_all();
}

void CMediaPreview::Pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nBaseMs = PositionLocked();
    m_bRunning = false;
}

void CMediaPreview::SetPosition(int64_t nMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nBaseMs = std::clamp<int64_t>(nMs, 0, m_nDurationMs);
    m_runStart = std::chrono::steady_clock::now();
    m_nFramesWritten = m_nBaseMs * kRate / 1000;
}

void CMediaPreview::SetAudioOut(std::unique_ptr<IAudioOut> pOut)
{
    StopAudio();
    m_pOut = std::move(pOut);
    m_bOutOpen = false;
}

void CMediaPreview::StopAudio()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_audio.joinable())
    {
        m_audio.join();
    }
    if (m_pOut && m_bOutOpen)
    {
        m_pOut->Close();
    }
    m_bOutOpen = false;
}

// Hands the sound to the device a little ahead of the clock; a device that waits for room paces the
// writes, one that takes everything at once (no card) is held back by the clock.
void CMediaPreview::AudioLoop()
{
    if (!m_pOut)
    {
        if (CAlsaAudioOut::IsAvailable())
        {
            m_pOut = std::make_unique<CAlsaAudioOut>();
        }
        else
        {
            m_pOut = std::make_unique<CSilentAudioOut>();
        }
    }
    m_bOutOpen = m_pOut->Open(kRate, kChannels);
    const int64_t nTotal = int64_t(m_aSamples.size() / kChannels);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop)
    {
        const int64_t nTarget = std::min(nTotal, (PositionLocked() + kLeadMs) * kRate / 1000);
        if (!m_bRunning || m_nFramesWritten >= nTarget || !m_bOutOpen)
        {
            m_wake.wait_for(lock, kAudioTick);
            continue;
        }
        const int64_t nFrom = m_nFramesWritten;
        const int nCount = int(std::min<int64_t>(nTarget - nFrom, kRate / 10));
        lock.unlock();
        const int nTaken = m_pOut->Write(m_aSamples.data() + nFrom * kChannels, nCount);
        lock.lock();
        // A seek meanwhile moved the sound elsewhere: it goes on from there.
        if (m_nFramesWritten == nFrom)
        {
            m_nFramesWritten = nFrom + std::max(nTaken, nCount);
        }
    }
}

QImage CMediaPreview::CurrentPicture()
{
    if (!HasVideo())
    {
        return QImage();
    }
    const double dTime = double(GetPosition()) / 1000.0;
    if (dTime < m_dPictureTime)
    {
        m_video.Open(m_pMedia.get(), 0, m_pMedia->m_dVideoDuration); // the reader only walks forward
    }
    int w = 0, h = 0;
    bool bKey = false;
    std::vector<uint8_t> aPixels;
    if (m_video.DecodeFrame(dTime, w, h, &aPixels, bKey, false) && w > 0 && h > 0 &&
        aPixels.size() >= size_t(w) * size_t(h) * 4)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
        {
            std::copy_n(aPixels.data() + size_t(y) * w * 4, size_t(w) * 4, picture.scanLine(y));
        }
        m_picture = picture;
    }
    m_dPictureTime = dTime;
    return m_picture;
}

QRect FitVideoRect(const QSize& video, const QRect& rc)
{
    if (video.isEmpty() || rc.isEmpty())
    {
        return QRect();
    }
    const double dScale =
        std::min({double(rc.width()) / video.width(), double(rc.height()) / video.height(), 1.0});
    const int w = int(dScale * video.width()), h = int(dScale * video.height());
    return QRect(rc.left() + (rc.width() - w) / 2, rc.top() + (rc.height() - h) / 2, w, h);
}
