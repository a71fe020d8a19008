#include "stage/ui/StagePlayerFlash.h"

#include <utility>

#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>

#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/host/DownloadSimulation.h"
#include "player/host/FlashTraceOutput.h"
#include "player/host/FrameRenderer.h"
#include "player/host/MovieFrames.h"
#include "player/host/ui/ShockwaveFlash.h"
#include "player/script/ScriptMessages.h"
#include "ui/framework/progress/ProgressDlg.h"

namespace
{
bool s_bStepClocks = false;
// The header of the movie goes at once, so the player can read it; the rest at the simulated speed.
constexpr int kFirstBlock = 16;
// A speed in kilobits per second gives rate x 128 bytes per step of a fifth of a second.
constexpr double kStepsPerSecond = 5.0;

// The first frame's picture is drawn by no player of the movie: its scripts' messages stay unseen, and
// scripts that run away (an endless loop, say) just end there. What the movie does is for the control
// playing it to say.
class CPictureScriptOutput : public IScriptOutput
{
public:
    void PostDebugOutput(const QString&, bool, bool) override {}
    int AskGoOnAfterErrors(bool) override { return IDYES; }
    void AskToStopPlayer(const QString&) override {}
};
} // namespace

CStageFlashPlayer::CStageFlashPlayer(QWidget* pParent, OutputFn fnOutput, FrameFn fnFrame)
    : QWidget(pParent)
    , m_fnOutput(std::move(fnOutput))
    , m_fnFrame(std::move(fnFrame))
    , m_bStepClock(s_bStepClocks)
{
    m_pControl = new CShockwaveFlash(this);
    m_pLoadingPicture = new CLoadingPicture(this);
    m_pLoadingPicture->hide();
    connect(&m_downloadTimer, &QTimer::timeout, this, [this] { StepDownload(); });
    connect(m_pControl, &CShockwaveFlash::traceText, this, [this](const QString& s) { Output(s); });
    connect(m_pControl, &CShockwaveFlash::fsCommand, this,
            [this](const QString& strCommand, const QString& strArgument)
            {
                const flashtrace::SFSCommandOutput out = flashtrace::FSCommandOutput(strCommand, strArgument);
                if (out.bTraceText)
                {
                    Output(out.strText);
                }
                else if (m_fnOutput)
                {
                    m_fnOutput(out.strText, false);
                }
            });
    connect(m_pControl, &CShockwaveFlash::flashCall, this,
            [this](const QString& strRequest)
            {
                const QString strText = flashtrace::TraceTextOfFlashCall(strRequest);
                if (!strText.isNull())
                {
                    Output(strText);
                }
            });
    connect(m_pControl, &CShockwaveFlash::loadRefused, this,
            [this](const QString& strUrl)
            {
                if (m_fnOutput)
                {
                    m_fnOutput(FormatResString(IDS_FLASH_LOAD_REFUSED, {strUrl}), true);
                }
            });
    connect(m_pControl, &CShockwaveFlash::loadMissing, this,
            [this](const QString& strUrl)
            {
                if (m_fnOutput)
                {
                    m_fnOutput(FormatResString(IDS_FLASH_LOAD_MISSING, {strUrl}), true);
                }
            });
    // A movie the player refuses would otherwise leave the first frame's picture up as if it played, with
    // nothing said: the picture goes and the debug output says why.
    connect(m_pControl, &CShockwaveFlash::movieFailed, this,
            [this](const QString& strWhy)
            {
                m_bFailed = true;
                m_loading = QImage();
                m_pLoadingPicture->hide();
                if (m_fnOutput)
                {
                    m_fnOutput(FormatResString(IDS_FLASH_MOVIE_FAILED, {strWhy}), true);
                }
            });
    connect(m_pControl, &CShockwaveFlash::frameChanged, this,
            [this](int nFrame)
            {
                if (m_fnFrame)
                {
                    m_fnFrame(nFrame);
                }
            });
    connect(m_pControl, &CShockwaveFlash::movieLoaded, this,
            [this]
            {
                m_loading = QImage();
                m_pLoadingPicture->hide();
                SetViewRect(m_rcView);
            });
}

CStageFlashPlayer::~CStageFlashPlayer()
{
    if (m_bDownloading)
    {
        EndDownload();
    }
    // The control goes first, while the site its page's scheme handler serves the movie from is still
    // here; as a child it would only go after the members, in the widget's own destructor. What its
    // page says as it closes no longer reaches this player.
    disconnect(m_pControl, nullptr, this, nullptr);
    delete std::exchange(m_pControl, nullptr);
}

void CStageFlashPlayer::UseStepClocks(bool bStep)
{
    s_bStepClocks = bStep;
}

bool CStageFlashPlayer::Play(const QByteArray& swf, const QString& strMovieFolder,
                             const SFlashPlaySettings& settings)
{
    if (!m_pControl->Create(&m_site) || m_pControl->FlashVersion() < 0)
    {
        return false;
    }
    m_pControl->SetMenu(settings.bMenu);
    m_pControl->SetQuality2(settings.strQuality);
    if (settings.strWMode.compare(QLatin1String("window"), Qt::CaseInsensitive) != 0)
    {
        m_pControl->SetWMode(settings.strWMode);
    }
    if (m_bStepClock)
    {
        m_pControl->UseStepClock();
    }
    // A new name each time, so nothing of an earlier movie answers for this one.
    const QString strName = QStringLiteral("play-%1.swf").arg(QRandomGenerator::global()->generate());
    m_site.bindHost.SetMovie(strName, strMovieFolder);
    m_streamer.SetData(movieframes::WithFrameReports(swf));
    m_streamer.SetStreaming(true);
    m_streamer.SetRate(float(DownloadSimulation().GetDownloadSpeed() / kStepsPerSecond));
    m_streamer.Start();
    m_arrived.clear();
    m_bFailed = false;
    m_bDownloading = true;
    const bool bProgressBefore = IsProgressOpen();
    DownloadSimulation().BeginDownload();
    m_bOwnsProgress = !bProgressBefore && IsProgressOpen();
    bool bDone = false;
    const QByteArray first = m_streamer.GetNextBlock(kFirstBlock, bDone);
    m_site.pStream->SetData(QByteArray(), true);
    m_pControl->setGeometry(rect());
    HandOver(first);
    m_pControl->LoadMovie(0, strName);
    if (m_bDownloading && !m_bStepClock)
    {
        m_downloadTimer.start(kDownloadStepMs);
    }
    return true;
}

void CStageFlashPlayer::StepDownload()
{
    if (!m_bDownloading)
    {
        return;
    }
    IDownloadSimulation& simulation = DownloadSimulation();
    if (simulation.IsDownloadRunning())
    {
        m_streamer.Start();
    }
    else
    {
        m_streamer.Stop();
    }
    if (m_bOwnsProgress && IsProgressOpen())
    {
        const int nSize = m_streamer.GetSize();
        const QString strText = SimulatedSpeedText(simulation.GetDownloadSpeed());
        // The window answers its input meanwhile: a Stop clicked there may take this player away.
        const QPointer<CStageFlashPlayer> pAlive(this);
        const bool bGoOn =
            ProgressUpdate(&strText, nSize > 0 ? double(m_streamer.GetPosition()) / nSize : 1.0);
        if (!pAlive || !m_bDownloading)
        {
            return;
        }
        if (!bGoOn)
        {
            // Cancelled: the window is gone; the preview stops as the stop command stops it.
            m_bOwnsProgress = false;
            EndDownload();
            if (m_fnStop)
            {
                m_fnStop();
            }
            return;
        }
    }
    m_streamer.SetRate(float(simulation.GetDownloadSpeed() / kStepsPerSecond));
    bool bDone = false;
    HandOver(m_streamer.GetNextBlock(-1, bDone));
}

void CStageFlashPlayer::EndDownload()
{
    m_downloadTimer.stop();
    m_bDownloading = false;
    m_arrived.clear();
    DownloadSimulation().EndDownload();
    if (m_bOwnsProgress && IsProgressOpen())
    {
        ProgressClose();
    }
    m_bOwnsProgress = false;
}

// Gives the block to the client site's stream and, once all is handed over, ends the download.
void CStageFlashPlayer::HandOver(const QByteArray& block)
{
    if (!block.isEmpty())
    {
        m_site.pStream->Deliver(block);
        m_arrived += block;
        if (m_loading.isNull())
        {
            ShowLoadingPicture();
        }
    }
    const int nSize = m_streamer.GetSize();
    DownloadSimulation().SetDownloadProgress(
        nSize > 0 ? float(m_streamer.GetPosition()) * 1000.0f / float(nSize) : 1000.0f);
    if (m_streamer.GetPosition() < nSize)
    {
        return;
    }
    m_site.pStream->Finish();
    EndDownload();
}

void CStageFlashPlayer::ShowLoadingPicture()
{
    const QByteArray first = movieframes::FirstFrameMovie(m_arrived);
    if (first.isEmpty() || m_bFailed || m_pControl->IsMovieLoaded())
    {
        return;
    }
    CPictureScriptOutput output;
    SFrameRenderRequest request;
    request.pScriptOutput = &output;
    const SFrameRenderResult r = RenderSwfFrame(first, request);
    m_loading = r.image;
    if (!m_loading.isNull())
    {
        m_pLoadingPicture->setGeometry(rect());
        m_pLoadingPicture->show();
        m_pLoadingPicture->raise();
        m_pLoadingPicture->update();
    }
}

void CStageFlashPlayer::Output(const QString& strTraceText)
{
    const QString strText =
        flashtrace::ProcessTraceText(strTraceText, DownloadSimulation().IsScriptTraceOn());
    if (!strText.isEmpty() && m_fnOutput)
    {
        m_fnOutput(strText, false);
    }
}

void CStageFlashPlayer::SetViewRect(const QRect& rcTwips)
{
    m_rcView = rcTwips;
    m_pControl->setGeometry(rect());
    if (!rcTwips.isEmpty())
    {
        m_pControl->SetZoomRect(rcTwips.left(), rcTwips.top(), rcTwips.right(), rcTwips.bottom());
    }
    m_pLoadingPicture->update();
}

int CStageFlashPlayer::GetFrameNumber() const
{
    return m_pControl->FrameNum();
}

void CStageFlashPlayer::resizeEvent(QResizeEvent*)
{
    m_pControl->setGeometry(rect());
    m_pLoadingPicture->setGeometry(rect());
}

// ---- The first frame while the movie arrives ----

CStageFlashPlayer::CLoadingPicture::CLoadingPicture(CStageFlashPlayer* pOwner)
    : QWidget(pOwner)
    , m_pOwner(pOwner)
{
}

void CStageFlashPlayer::CLoadingPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect& rcView = m_pOwner->m_rcView;
    const QImage& picture = m_pOwner->m_loading;
    if (picture.isNull() || rcView.isEmpty())
    {
        return;
    }
    // The picture's stage at the place the edit view showed it.
    const double dScale = width() * 20.0 / rcView.width();
    p.drawImage(QRectF(-rcView.left() / 20.0 * dScale, -rcView.top() / 20.0 * dScale,
                       picture.width() * dScale, picture.height() * dScale),
                picture);
}
