#include "player/ui/PreviewControl.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/StringTable.h"
#include "images/EMFObj.h"
#include "player/StringIds.h"
#include "player/host/FlashClientSite.h"
#include "player/host/FlashTraceOutput.h"
#include "player/host/ui/ShockwaveFlash.h"
#include "player/preview/MediaPreview.h"
#include "player/preview/SwfPreview.h"
#include "player/ui/PreviewMovieDocument.h"
#include "ui/framework/controls/MemDC.h"

namespace
{
constexpr int kRepaintMs = 200;
constexpr int kMediaFrameMs = 40;
constexpr auto kWorkerPoll = std::chrono::milliseconds(10);
} // namespace

SPreviewContent::SPreviewContent() = default;
SPreviewContent::~SPreviewContent() = default;
SPreviewContent::SPreviewContent(SPreviewContent&&) noexcept = default;
SPreviewContent& SPreviewContent::operator=(SPreviewContent&&) noexcept = default;

CPicture::CPicture(bool bStatusText, QWidget* pParent)
    : CPicture(LOAD_DIRECT, bStatusText, pParent)
{
}

CPicture::CPicture(ELoadMode eMode, bool bStatusText, QWidget* pParent)
    : QWidget(pParent)
    , m_bWorker(eMode == LOAD_WORKER)
    , m_bStatusText(bStatusText)
{
    InstallMovieDocumentPreviews();
    QObject::connect(&m_frameTimer, &QTimer::timeout, this,
                     [this]()
                     {
                         if (m_pPlayer)
                         {
                             m_pPlayer->OnFrameTimer();
                         }
                     });
    QObject::connect(&m_repaintTimer, &QTimer::timeout, this, [this]() { OnRepaintTimer(); });
    QObject::connect(&m_mediaTimer, &QTimer::timeout, this, [this]() { update(); });
    if (m_bWorker)
    {
        m_repaintTimer.start(kRepaintMs);
        StartWorker();
    }
}

CPicture::~CPicture()
{
    StopWorker();
    ReleasePlayers();
}

int CPicture::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_nStatus;
}

bool CPicture::IsLoading() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_bLoading;
}

bool CPicture::IsSettled() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return !m_bWorker || (!m_bLoading && !m_bReload && !m_bResultReady && m_strPending == m_strCurrent);
}

void CPicture::AbortLoad()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (m_bLoading && m_pLoadingSwf)
    {
        m_pLoadingSwf->Abort();
        m_bAborted = true;
    }
}

// Replaces what the window shows; a status of -1 leaves the status as it is (in worker mode the
// worker keeps it).
void CPicture::Show(SPreviewContent content, int nStatus)
{
    ReleasePlayers();
    m_mediaTimer.stop();
    m_frame = QImage();
    m_bMediaStarted = false;
    m_content = std::move(content);
    if (nStatus >= 0)
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_nStatus = nStatus;
    }
    if (m_content.pSwf)
    {
        StartMovie();
    }
    update();
}

void CPicture::Clear()
{
    if (m_bWorker)
    {
        // Neither the file asked for nor the one taken up is wanted: a load under way is dropped and
        // the worker has nothing more to do.
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_strPending.clear();
        m_strCurrent.clear();
        m_bReload = false;
        m_bResultReady = false;
        m_incoming = SPreviewContent();
        if (m_pLoadingSwf)
        {
            m_pLoadingSwf->Abort();
        }
    }
    Show(SPreviewContent(), STATUS_NONE);
}

void CPicture::SetStretch(bool bStretch)
{
    m_bStretch = bStretch;
    update();
}

bool CPicture::SetFile(const QString& strPath)
{
    if (!m_bWorker)
    {
        SPreviewContent content;
        const QFileInfo info(strPath);
        int nStatus = STATUS_NONE;
        if (strPath.isEmpty() || !info.exists() || info.size() == 0)
        {
            nStatus = STATUS_NONE;
        }
        else if (!IsPreviewableExtension(strPath))
        {
            nStatus = STATUS_UNSUPPORTED;
        }
        else
        {
            nStatus = LoadFile(strPath, content) ? STATUS_LOADED : STATUS_FAILED;
        }
        Show(std::move(content), nStatus);
        return true;
    }
    // The worker takes the file up at its next look; a load under way for another file is aborted
    // (or its result dropped), never waited for.
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (QFileInfo(strPath).absoluteFilePath().compare(QFileInfo(m_strPending).absoluteFilePath(),
                                                          Qt::CaseInsensitive) != 0 ||
            strPath.isEmpty() != m_strPending.isEmpty())
        {
            if (m_pLoadingSwf)
            {
                m_pLoadingSwf->Abort();
            }
            m_strPending = strPath;
        }
        m_bReload = true;
        m_bResultReady = false;
        m_incoming = SPreviewContent();
    }
    if (!m_worker.joinable())
    {
        StartWorker();
    }
    return true;
}

void CPicture::SetSWF(const CSwfPreview* pPreview)
{
    Clear();
    if (!pPreview)
    {
        return;
    }
    SPreviewContent content;
    content.pSwf = std::make_unique<CSwfPreview>();
    content.pSwf->CopyFrom(*pPreview);
    Show(std::move(content), STATUS_LOADED);
}

void CPicture::SetMedia(const CMediaObj* pMedia, bool bVideoOnly, bool bFirstFrameOnly)
{
    Clear();
    if (!pMedia)
    {
        return;
    }
    SPreviewContent content;
    content.pMedia = std::make_unique<CMediaPreview>();
    const bool bOk = content.pMedia->OpenMedia(*pMedia, bVideoOnly);
    Show(std::move(content), bOk ? STATUS_LOADED : STATUS_UNSUPPORTED);
    // Held: the first paint shows the first picture instead of starting the playback.
    m_bMediaStarted = bFirstFrameOnly;
}

bool CPicture::LoadFile(const QString& strPath, SPreviewContent& content)
{
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    bool bOk = false;
    if (strSuffix == u"wmf" || strSuffix == u"emf")
    {
        content.pMetafile = std::make_unique<CEMFObj>();
        bOk = (strSuffix == u"wmf" ? content.pMetafile->LoadWindowsMetafile(strPath)
                                   : content.pMetafile->LoadEnhancedMetafile(strPath)) != nullptr;
    }
    else if (strSuffix == u"swf" || strSuffix == u"exe" || strSuffix == u"bzm")
    {
        content.pSwf = std::make_unique<CSwfPreview>();
        CSwfPreview* pSwf = content.pSwf.get();
        if (strSuffix == u"bzm")
        {
            {
                std::lock_guard<std::mutex> lock(m_stateLock);
                m_pLoadingSwf = pSwf;
            }
            bOk = pSwf->LoadMovieDocument(strPath) != 0;
            std::lock_guard<std::mutex> lock(m_stateLock);
            m_pLoadingSwf = nullptr;
        }
        else
        {
            bOk = (strSuffix == u"swf" ? pSwf->LoadSwfFile(strPath) : pSwf->LoadProjector(strPath)) != 0;
        }
    }
    else if (strSuffix == u"jpg" || strSuffix == u"jif" || strSuffix == u"jpe" || strSuffix == u"jpeg" ||
             strSuffix == u"bmp" || strSuffix == u"dib" || strSuffix == u"png" || strSuffix == u"gif")
    {
        content.pImage = std::make_unique<QImage>(strPath);
        bOk = !content.pImage->isNull();
    }
    else
    {
        // Sound and video: read and decoded here, so that the window only plays it.
        content.pMedia = std::make_unique<CMediaPreview>();
        bOk = content.pMedia->OpenFile(strPath);
    }
    if (!bOk)
    {
        content = SPreviewContent();
    }
    return bOk;
}

void CPicture::StartWorker()
{
    m_bStopWorker = false;
    m_worker = std::thread([this] { WorkerLoop(); });
}

void CPicture::StopWorker()
{
    if (!m_worker.joinable())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_bStopWorker = true;
        if (m_pLoadingSwf)
        {
            m_pLoadingSwf->Abort();
        }
    }
    m_worker.join();
}

void CPicture::WorkerLoop()
{
    QString strCurrent;
    for (;;)
    {
        int nStatus = STATUS_NONE;
        {
            std::unique_lock<std::mutex> lock(m_stateLock);
            while (!m_bStopWorker && !m_bReload && m_strPending == m_strCurrent)
            {
                lock.unlock();
                std::this_thread::sleep_for(kWorkerPoll);
                lock.lock();
            }
            if (m_bStopWorker)
            {
                return;
            }
            strCurrent = m_strPending;
            m_strCurrent = strCurrent;
            m_bReload = false;
            m_bLoading = true;
            const QFileInfo info(strCurrent);
            if (strCurrent.isEmpty() || !info.exists() || info.size() == 0)
            {
                nStatus = STATUS_NONE;
            }
            else if (!IsPreviewableExtension(strCurrent))
            {
                nStatus = STATUS_UNSUPPORTED;
            }
            else
            {
                nStatus = m_nStatus = STATUS_LOADING;
                m_bRepaintPending = true;
                m_bAborted = false;
            }
        }
        SPreviewContent content;
        if (nStatus == STATUS_LOADING)
        {
            bool bOk = false;
            try
            {
                bOk = LoadFile(strCurrent, content);
            }
            catch (...)
            {
                content = SPreviewContent();
            }
            nStatus = bOk ? STATUS_LOADED : STATUS_FAILED;
        }
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_bLoading = false;
        // A result for a file no longer wanted is dropped; the next turn loads the one wanted now.
        if (m_strPending != strCurrent || m_strCurrent != strCurrent || m_bReload)
        {
            continue;
        }
        if (nStatus == STATUS_FAILED && m_bAborted)
        {
            nStatus = STATUS_NONE; // the user stopped it: no failure to show
        }
        m_nStatus = nStatus;
        m_incoming = std::move(content);
        m_bResultReady = true;
        m_bRepaintPending = true;
    }
}

void CPicture::OnRepaintTimer()
{
    SPreviewContent content;
    bool bReady = false;
    bool bRepaint = false;
    int nStatus = STATUS_NONE;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        bReady = m_bResultReady;
        bRepaint = m_bRepaintPending;
        nStatus = m_nStatus;
        if (bReady)
        {
            content = std::move(m_incoming);
        }
        m_bResultReady = false;
        m_bRepaintPending = false;
    }
    if (bReady)
    {
        Show(std::move(content), -1);
    }
    else if (bRepaint)
    {
        if (nStatus == STATUS_LOADING && !m_content.IsEmpty())
        {
            Show(SPreviewContent(), -1); // the previous file goes while the next loads
        }
        update();
    }
}

void CPicture::StartMovie()
{
    if (!m_content.pSwf || !m_content.pSwf->UsesPlayer() || rect().isEmpty())
    {
        return;
    }
    m_rcMovie = m_content.pSwf->PlacementIn(rect());
    if (StartFlashMovie())
    {
        return;
    }
    m_pPlayer = std::make_unique<NativePlayerWnd>();
    m_pPlayer->m_bStageOutline = false;
    m_pPlayer->SetScriptOutput(m_pScriptOutput);
    m_pPlayer->Attach(this);
    setMouseTracking(true); // a button's over state follows the mouse without a button held
    setFocusPolicy(Qt::ClickFocus);
    const QByteArray& bytes = m_content.pSwf->Bytes();
    if (!m_pPlayer->PlayFromMemory(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()))
    {
        m_pPlayer.reset();
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_nStatus = STATUS_FAILED;
    }
    update();
}

// The movie in the stand-in's control over its place in the window, loaded as the control's persisted state;
// false where the stand-in cannot play.
bool CPicture::StartFlashMovie()
{
    if (CShockwaveFlash::Availability() != CShockwaveFlash::FLASH_AVAILABLE)
    {
        return false;
    }
    auto* pFlash = new CShockwaveFlash(this);
    pFlash->setGeometry(m_rcMovie);
    if (!pFlash->Create())
    {
        delete pFlash;
        return false;
    }
    pFlash->SetMovie(QStringLiteral("movie.swf"), m_content.pSwf->MovieFolder());
    auto output = [this](const QString& strText, bool bError)
    {
        if (m_pScriptOutput && !strText.isEmpty())
        {
            m_pScriptOutput->PostDebugOutput(strText, false, bError);
        }
    };
    connect(pFlash, &CShockwaveFlash::traceText, this,
            [output](const QString& s) { output(flashtrace::ProcessTraceText(s, false), false); });
    connect(pFlash, &CShockwaveFlash::loadRefused, this,
            [output](const QString& s) { output(FormatResString(IDS_FLASH_LOAD_REFUSED, {s}), true); });
    connect(pFlash, &CShockwaveFlash::loadMissing, this,
            [output](const QString& s) { output(FormatResString(IDS_FLASH_LOAD_MISSING, {s}), true); });
    if (!LoadMovieIntoFlashControl(*pFlash, m_content.pSwf->Bytes()))
    {
        delete pFlash;
        return false;
    }
    m_pFlash = pFlash;
    m_pFlash->show();
    return true;
}

void CPicture::ReleasePlayers()
{
    m_frameTimer.stop();
    m_pPlayer.reset();
    delete m_pFlash;
    m_pFlash = nullptr;
}

bool CPicture::StartTimers(int nFrameMs, int)
{
    m_frameTimer.start(std::max(nFrameMs, 1));
    return true;
}

void CPicture::StopTimers()
{
    m_frameTimer.stop();
}

SRect CPicture::GetClientRect()
{
    if (m_rcMovie.isEmpty())
    {
        return SRect::Make(0, 0, 0, 0);
    }
    return SRect::Make(0, m_rcMovie.width(), 0, m_rcMovie.height());
}

void CPicture::CopyToScreen(const QImage& image, const SRect&)
{
    m_frame = image.copy();
    update(m_rcMovie);
}

void CPicture::resizeEvent(QResizeEvent*)
{
    if (rect().isEmpty())
    {
        // A window of no size is not painted: its movie goes here, and the next paint at a size starts it.
        ReleasePlayers();
        return;
    }
    if ((m_pPlayer || m_pFlash) && m_content.pSwf)
    {
        m_rcMovie = m_content.pSwf->PlacementIn(rect());
    }
    if (m_pPlayer)
    {
        m_pPlayer->OnSize();
    }
    if (m_pFlash)
    {
        m_pFlash->setGeometry(m_rcMovie);
    }
}

QPoint CPicture::ToMovie(const QPointF& pt) const
{
    return pt.toPoint() - m_rcMovie.topLeft();
}

bool CPicture::ForwardLeftButton(QMouseEvent* pEvent, bool bDown)
{
    if (!m_pPlayer || pEvent->button() != Qt::LeftButton)
    {
        return false;
    }
    const QPoint pt = ToMovie(pEvent->position());
    bDown ? m_pPlayer->OnMouseDown(pt.x(), pt.y()) : m_pPlayer->OnMouseUp(pt.x(), pt.y());
    return true;
}

void CPicture::mousePressEvent(QMouseEvent* pEvent)
{
    if (!ForwardLeftButton(pEvent, true))
    {
        QWidget::mousePressEvent(pEvent);
    }
}

void CPicture::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (!ForwardLeftButton(pEvent, false))
    {
        QWidget::mouseReleaseEvent(pEvent);
    }
}

void CPicture::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_pPlayer)
    {
        const QPoint pt = ToMovie(pEvent->position());
        m_pPlayer->OnMouseMove(pt.x(), pt.y(), (pEvent->buttons() & Qt::LeftButton) != 0);
        return;
    }
    QWidget::mouseMoveEvent(pEvent);
}

void CPicture::keyPressEvent(QKeyEvent* pEvent)
{
    if (!m_pPlayer || !m_pPlayer->OnQtKey(pEvent->key(), pEvent->modifiers(), pEvent->text()))
    {
        QWidget::keyPressEvent(pEvent);
    }
}

void CPicture::keyReleaseEvent(QKeyEvent* pEvent)
{
    if (m_pPlayer && !pEvent->isAutoRepeat())
    {
        m_pPlayer->OnQtKeyUp(pEvent->key());
    }
    QWidget::keyReleaseEvent(pEvent);
}

// Keys let go of elsewhere never come back here as releases.
void CPicture::focusOutEvent(QFocusEvent* pEvent)
{
    if (m_pPlayer)
    {
        m_pPlayer->ReleaseKeys();
    }
    QWidget::focusOutEvent(pEvent);
}

void CPicture::PlayMedia()
{
    if (m_content.pMedia)
    {
        m_content.pMedia->Run();
        m_bMediaStarted = true;
        if (m_content.pMedia->HasVideo())
        {
            m_mediaTimer.start(kMediaFrameMs);
        }
    }
}

void CPicture::PauseMedia()
{
    if (m_content.pMedia)
    {
        m_content.pMedia->Pause();
    }
    m_mediaTimer.stop();
    update();
}

int64_t CPicture::GetMediaPosition() const
{
    return m_content.pMedia ? m_content.pMedia->GetPosition() : 0;
}

void CPicture::SetMediaPosition(int64_t nMs)
{
    if (m_content.pMedia)
    {
        m_content.pMedia->SetPosition(nMs);
    }
    update();
}

// A video shows its picture at the playback position, never enlarged; a sound alone shows that it
// plays. The first paint starts the playback.
void CPicture::PaintMedia(QPainter& painter, const QRect& rc, bool& bDrawn)
{
    CMediaPreview* pMedia = m_content.pMedia.get();
    if (!m_bMediaStarted)
    {
        PlayMedia();
    }
    if (pMedia->HasVideo())
    {
        const QImage picture = pMedia->CurrentPicture();
        if (!picture.isNull())
        {
            painter.drawImage(pMedia->VideoRectIn(rc), picture);
        }
        bDrawn = true;
    }
    else if (pMedia->HasAudio())
    {
        painter.fillRect(rc, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(QRect(rc.left(), rc.top(), rc.width(), rc.height() / 2),
                         Qt::AlignCenter | Qt::TextSingleLine, LoadResString(IDS_PREVIEW_PLAYING_SOUND));
        bDrawn = true;
    }
    else
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_nStatus = STATUS_UNSUPPORTED;
    }
}

void CPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rc = rect();
    if (rc.isEmpty())
    {
        // A window of no size lets its movie go; the next paint at a size starts it again.
        ReleasePlayers();
        return;
    }
    if (m_content.pSwf && !m_pPlayer && !m_pFlash)
    {
        StartMovie();
    }
    bool bDrawn = false;
    if (m_content.IsEmpty())
    {
        painter.fillRect(rc, palette().color(QPalette::Base));
    }
    else
    {
        painter.fillRect(rc, CreateCheckerBrush());
    }
    if (m_content.pImage && !m_content.pImage->isNull())
    {
        const QImage& image = *m_content.pImage;
        QRect target(QPoint(0, 0), image.size());
        if (m_bStretch || target.width() > rc.width() || target.height() > rc.height())
        {
            target.setSize(image.size().scaled(rc.size(), Qt::KeepAspectRatio));
        }
        target.moveCenter(rc.center());
        painter.drawImage(target, image);
        bDrawn = true;
    }
    else if (m_content.pMetafile)
    {
        bDrawn = m_content.pMetafile->Draw(painter, rc, !m_bStretch);
    }
    else if (m_content.pMedia)
    {
        PaintMedia(painter, rc, bDrawn);
    }
    else if (m_pPlayer && !m_frame.isNull())
    {
        painter.drawImage(m_rcMovie.topLeft(), m_frame);
        bDrawn = true;
    }
    if (bDrawn || !m_bStatusText)
    {
        return;
    }
    static const unsigned kTexts[] = {IDS_PREVIEW_NO_SELECTION, IDS_PREVIEW_NOT_SUPPORTED, IDS_PREVIEW_FAILED,
                                      IDS_PREVIEW_LOADING};
    const int nStatus = GetStatus();
    if (nStatus >= 0 && nStatus < 4)
    {
        painter.setPen(Qt::black);
        painter.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, LoadResString(kTexts[nStatus]));
    }
}
