#include "media/ui/MovView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QPainter>
#include <QResizeEvent>

#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/readers/MediaSequencer.h"
#include "media/readers/RawSourceSequencer.h"
#include "player/StringIds.h"
#include "player/core/PlayerInterfaces.h"
#include "player/preview/MediaPreview.h"
#include "ui/framework/controls/MemDC.h"

namespace
{
// Pictures a second asked of a file that does not say.
constexpr double kDefaultFps = 20;
// The sound a preview holds at most; a longer file plays its first hour.
constexpr int64_t kMaxSoundSeconds = 3600;

// The file's sound as 16-bit samples of at most two channels at its own rate; false without sound.
bool ReadFileSound(const QString& strPath, std::vector<int16_t>& aSamples, int& nRate, int& nChannels)
{
    MediaSequencer sequencer;
    sequencer.OpenMedia(strPath, kDefaultFps, true, false);
    const SWaveFormat* pFormat = sequencer.GetSoundFormat();
    if (!pFormat || pFormat->nSamplesPerSec == 0 || pFormat->nBlockAlign == 0)
    {
        return false;
    }
    nRate = int(pFormat->nSamplesPerSec);
    nChannels = pFormat->nChannels;
    const int nPiece = std::max(1, nRate / 10);
    const int64_t nMaxFrames = kMaxSoundSeconds * nRate;
    std::vector<uint8_t> aWork(size_t(nPiece) * pFormat->nBlockAlign);
    bool bEnd = false;
    while (!bEnd && int64_t(aSamples.size()) / nChannels < nMaxFrames)
    {
        const int n = sequencer.ReadAudio(nPiece, aWork.data(), &bEnd);
        if (n <= 0)
        {
            break;
        }
        AppendAs16Bit(aWork.data(), n, sequencer.GetSourceChannels(), sequencer.GetSourceBits(), nChannels,
                      aSamples);
    }
    return !aSamples.empty();
}
} // namespace

CMOVView::CMOVView(QWidget* pParent)
    : QWidget(pParent)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &CMOVView::OnTick);
}

CMOVView::~CMOVView()
{
    ReleaseMovie();
}

QRect CMOVView::FitVideo(const QRect& rc, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
    {
        return QRect(rc.center(), QSize(0, 0));
    }
    const float fScale =
        std::min(1.0f, std::min(float(rc.width()) / float(nWidth), float(rc.height()) / float(nHeight)));
    const int w = int(std::lround(nWidth * fScale)), h = int(std::lround(nHeight * fScale));
    const int nRight = rc.left() + rc.width(), nBottom = rc.top() + rc.height();
    return QRect((rc.left() + nRight) / 2 - w / 2, (rc.top() + nBottom) / 2 - h / 2, w, h);
}

bool CMOVView::Open(const QString& strPath)
{
    repaint();
    ReleaseMovie();
    m_strPath = strPath;
    auto pSequencer = std::make_unique<MediaSequencer>();
    pSequencer->OpenMedia(strPath, kDefaultFps, false, true);
    SBitmapInfoHeader header;
    if (pSequencer->IsOpen() && pSequencer->GetVideoFormat(header) == 0)
    {
        m_pSequencer = std::move(pSequencer);
        m_nNaturalWidth = header.nWidth;
        m_nNaturalHeight = header.nHeight;
        m_nDuration = m_pSequencer->GetDurationMilliseconds();
        ShowPosition(0);
    }
    OpenSound(strPath);
    m_bOpened = true;
    update();
    return true;
}

void CMOVView::OpenSound(const QString& strPath)
{
    std::vector<int16_t> aSamples;
    int nRate = 0, nChannels = 0;
    if (!ReadFileSound(strPath, aSamples, nRate, nChannels))
    {
        return;
    }
    // A sound shorter than the pictures is followed by silence, so that its clock runs to the end.
    const int64_t nFrames = int64_t(aSamples.size()) / nChannels;
    const int64_t nWanted = int64_t(m_nDuration) * nRate / 1000;
    if (nFrames < nWanted)
    {
        aSamples.resize(size_t(nWanted) * size_t(nChannels), 0);
    }
    CMediaObj sound;
    sound.SetPcmData(aSamples.data(), int(aSamples.size()) / nChannels, nRate, nChannels);
    auto pSound = std::make_unique<CMediaPreview>();
    if (m_pOut)
    {
        pSound->SetAudioOut(std::move(m_pOut));
    }
    if (!pSound->OpenMedia(sound, false))
    {
        return;
    }
    m_pSound = std::move(pSound);
    m_nDuration = std::max(m_nDuration, int(std::min<int64_t>(m_pSound->GetDuration(), INT32_MAX)));
}

void CMOVView::SetAudioOut(std::unique_ptr<IAudioOut> pOut)
{
    if (m_pSound)
    {
        m_pSound->SetAudioOut(std::move(pOut));
    }
    else
    {
        m_pOut = std::move(pOut);
    }
}

void CMOVView::ReleaseMovie()
{
    m_timer.stop();
    m_pSound.reset();
    m_pSequencer.reset();
    m_picture = QImage();
    m_aFrame.clear();
    m_nNaturalWidth = m_nNaturalHeight = 0;
    m_nDuration = 0;
    m_nPosition = 0;
}

void CMOVView::ShowPosition(int nMilliseconds)
{
    if (!m_pSequencer)
    {
        return;
    }
    SBitmapInfoHeader header;
    m_pSequencer->GetVideoFormat(header);
    const double dFrameMs = m_pSequencer->GetFrameMilliseconds();
    const int nIndex = dFrameMs > 0 ? int(std::max(0, nMilliseconds) / dFrameMs) : 0;
    // The reader goes forward only: an earlier picture opens the file again.
    if (nIndex < m_pSequencer->GetLastFrame())
    {
        m_pSequencer->OpenMedia(m_strPath, kDefaultFps, false, true);
    }
    m_aFrame.resize(header.nSizeImage);
    if (m_pSequencer->ReadFrame(nIndex, m_aFrame.data(), m_aFrame.size()) != 0)
    {
        return;
    }
    const int nStride = (header.nWidth * 3 + 3) & ~3;
    // The rows come bottom up.
    QImage picture(header.nWidth, header.nHeight, QImage::Format_BGR888);
    for (int y = 0; y < header.nHeight; ++y)
    {
        std::memcpy(picture.scanLine(y), m_aFrame.data() + ptrdiff_t(header.nHeight - 1 - y) * nStride,
                    size_t(header.nWidth) * 3);
    }
    m_picture = picture;
    update();
}

void CMOVView::Play()
{
    if (!HasMovie())
    {
        return;
    }
    if (m_pSound)
    {
        m_pSound->Run();
    }
    else if (m_nPlayState != STATE_PLAYING)
    {
        m_playClock.start();
    }
    m_nPlayState = STATE_PLAYING;
    m_timer.start();
}

void CMOVView::Pause()
{
    if (!HasMovie())
    {
        return;
    }
    m_nPosition = GetPosition();
    if (m_pSound)
    {
        m_pSound->Pause();
    }
    m_timer.stop();
    m_nPlayState = STATE_PAUSED;
}

void CMOVView::Stop()
{
    Seek(0);
    if (HasMovie())
    {
        m_nPlayState = STATE_STOPPED;
    }
}

void CMOVView::Seek(int nMilliseconds)
{
    if (!HasMovie())
    {
        return;
    }
    m_timer.stop();
    m_nPosition = std::clamp(nMilliseconds, 0, std::max(0, m_nDuration));
    if (m_pSound)
    {
        m_pSound->Pause();
        m_pSound->SetPosition(m_nPosition);
    }
    m_nPlayState = STATE_PAUSED;
    ShowPosition(m_nPosition);
}

int CMOVView::GetPosition() const
{
    if (!HasMovie())
    {
        return 0;
    }
    if (m_pSound)
    {
        return int(std::min<int64_t>(m_pSound->GetPosition(), m_nDuration));
    }
    if (m_nPlayState != STATE_PLAYING)
    {
        return m_nPosition;
    }
    return int(std::min<qint64>(m_nPosition + m_playClock.elapsed(), m_nDuration));
}

void CMOVView::OnTick()
{
    const int nAt = GetPosition();
    ShowPosition(nAt);
    // At the end the last picture stays and the movie pauses there.
    if (nAt >= m_nDuration)
    {
        Pause();
    }
}

void CMOVView::Close()
{
    ReleaseMovie();
    m_nPlayState = STATE_STOPPED;
    update();
    if (parentWidget())
    {
        parentWidget()->update();
    }
}

void CMOVView::Layout()
{
    repaint();
}

void CMOVView::SetPreviewFlag(bool b)
{
    m_bPreview = b;
    update();
}

void CMOVView::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    Layout();
}

void CMOVView::paintEvent(QPaintEvent*)
{
    if (m_bPainting)
    {
        return;
    }
    m_bPainting = true;
    QPainter painter(this);
    const QRect rcClient = rect();
    const QBrush checker = CreateCheckerBrush();
    if (!m_bOpened)
    {
        painter.fillRect(rcClient, checker);
        painter.setPen(Qt::black);
        painter.drawText(rcClient, Qt::AlignCenter | Qt::TextSingleLine, LoadResString(IDS_PREVIEW_LOADING));
        m_bPainting = false;
        return;
    }
    const QRect rcFit = FitVideo(rcClient, m_nNaturalWidth, m_nNaturalHeight);
    // The four bands around the picture, reaching 3 pixels into it; the picture goes over them.
    const int nLeft = rcFit.left() + 3, nRight = rcFit.left() + rcFit.width() - 3;
    const int nTop = rcFit.top() + 3, nBottom = rcFit.top() + rcFit.height() - 3;
    const int nClientRight = rcClient.width(), nClientBottom = rcClient.height();
    painter.fillRect(QRect(QPoint(0, 0), QPoint(nLeft - 1, nClientBottom - 1)), checker);
    painter.fillRect(QRect(QPoint(nRight, 0), QPoint(nClientRight - 1, nClientBottom - 1)), checker);
    painter.fillRect(QRect(QPoint(nLeft, 0), QPoint(nRight - 1, nTop - 1)), checker);
    painter.fillRect(QRect(QPoint(nLeft, nBottom), QPoint(nRight - 1, nClientBottom - 1)), checker);
    if (!m_picture.isNull())
    {
        painter.drawImage(rcFit, m_picture);
    }
    m_bPainting = false;
}
