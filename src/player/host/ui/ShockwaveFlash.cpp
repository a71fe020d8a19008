#include "player/host/ui/ShockwaveFlash.h"

#include <QDir>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/host/FlashClientSite.h"
#include "player/host/FlashPersistStream.h"
#include "player/host/FlashPlayerFiles.h"

#ifdef BZ_HAVE_WEBENGINE
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include "player/host/MovieFrames.h"
#include "player/host/ui/FlashSchemeHandler.h"
#include "ui/framework/app/ShellUtils.h"
#endif

namespace
{
// The player's version as the control reported it: Ruffle plays movies up to Flash Player 32's.
constexpr int kRuffleFlashVersion = 32 << 16;
// The real clock's poll of the page: trace output, the play head and the state, as often as the control's
// trace poll ran.
constexpr int kPollMs = 8;

CShockwaveFlash::MailOpenerFn& MailOpener()
{
    static CShockwaveFlash::MailOpenerFn s_fn;
    return s_fn;
}
} // namespace

void CShockwaveFlash::SetMailOpener(MailOpenerFn fn)
{
    MailOpener() = std::move(fn);
}

CShockwaveFlash::EAvailability CShockwaveFlash::Availability(QString* pWhatToInstall)
{
    if (!flashfiles::IsStandInAllowed())
    {
        return FLASH_OFF;
    }
#ifdef BZ_HAVE_WEBENGINE
    const QString strFolder = flashfiles::RuffleFolder();
    if (flashfiles::HasRuffleFiles(strFolder))
    {
        return FLASH_AVAILABLE;
    }
    if (pWhatToInstall)
    {
        *pWhatToInstall = FormatResString(IDS_FLASH_NO_RUFFLE, {QDir::toNativeSeparators(strFolder)});
    }
#else
    if (pWhatToInstall)
    {
        *pWhatToInstall = LoadResString(IDS_FLASH_NO_WEBENGINE);
    }
#endif
    return FLASH_MISSING;
}

bool LoadMovieIntoFlashControl(CShockwaveFlash& control, const QByteArray& movie)
{
    QByteArray bytes;
    MyOleClientSite* pSite = control.GetClientSite();
    if (!pSite || !flashstream::ReadFlashPersistStream(flashstream::MakeFlashPersistStream(movie), &bytes) ||
        !bytes.startsWith("FWS"))
    {
        return false;
    }
    pSite->pStream->SetData(bytes, false);
    control.LoadMovie(0, QStringLiteral("movie.swf"));
    return true;
}

#ifdef BZ_HAVE_WEBENGINE
// ---- With Qt WebEngine ----

namespace
{
// A mail address the movie opens goes to the desktop's mail handler, and nothing else does: the address
// must read as a mail address (the scheme, then something after it) and travels as one URL, never through
// a shell.
void OpenMailAddress(const QString& strAddress)
{
    const QUrl url(strAddress, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 ||
        url.path().isEmpty())
    {
        return;
    }
    if (MailOpener())
    {
        MailOpener()(url);
    }
    else
    {
        ReportShellError(OpenFile(url.toString(QUrl::FullyEncoded)));
    }
}

// The page of the player: Ruffle's console chatter stays out of the program's output, and the page goes
// nowhere but to itself: a mail address the movie opens in its own window is handed to the mail handler,
// any other address goes nowhere (as those it opens in other windows).
class CFlashWebPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override
    {
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool bMainFrame) override
    {
        if (bMainFrame && url.scheme() == QLatin1String(flashsite::kScheme) &&
            url.host() == QLatin1String(flashsite::kPageHost) &&
            url.path() == QLatin1String(flashsite::kPagePath))
        {
            return true;
        }
        OpenMailAddress(url.toString());
        return false;
    }
};

// Before the first web engine object: the scheme, and the sandbox left out for the root user (Chromium's
// sandbox refuses to start as root, as in CI containers).
void PrepareWebEngine()
{
    static bool s_bDone = false;
    if (s_bDone)
    {
        return;
    }
    s_bDone = true;
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // Without a display there is no OpenGL: the view's scene is drawn in software (the page draws its
    // movie into a canvas of its own either way).
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        !qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
    {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    // The engine's description of its graphics set-up is no news for the program's users.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    CFlashSchemeHandler::RegisterScheme();
}
} // namespace

struct CShockwaveFlash::SImpl
{
    explicit SImpl(CShockwaveFlash* pOwner)
        : pOwner(pOwner)
    {
    }
    ~SImpl()
    {
        pollTimer.stop();
        // The view and its page go before the profile they were made with.
        delete pView;
        delete pProfile;
    }

    void StartPage();
    void StartMovie();
    void Poll(double dDelta);
    void TakePoll(const QVariant& result);
    bool Wait(const std::function<bool()>& done, int nLimitMs);
    bool WaitForLoads(int nLimitMs);
    QString Config() const;
    void ApplyView();

    CShockwaveFlash* pOwner;
    MyOleClientSite ownSite;
    MyOleClientSite* pSite = &ownSite;
    QWebEngineProfile* pProfile = nullptr;
    CFlashSchemeHandler* pHandler = nullptr;
    CFlashRequestGuard* pGuard = nullptr;
    QWebEngineView* pView = nullptr;
    bool bCreated = false;
    bool bStepClock = false;
    bool bMenu = true;
    QString strQuality, strWMode;
    QString strMovieName;
    bool bPageLoading = false;
    bool bPageReady = false;
    bool bStartPending = false;
    // What the page said last.
    int nState = 0; // 0 nothing, 1 loading, 2 playing, 3 failed
    int nFrame = -1;
    int nInflight = 0; // the movie's loads under way
    QSize movieSize;
    double dFrameRate = 0;
    int nFrameCount = 0;
    QRect rcZoom; // twips; empty: the stage fitted
    // The real clock's poll.
    QTimer pollTimer;
    QElapsedTimer sincePoll;
    bool bPollOutstanding = false;
    // While a step clock waits for the movie: polls a few milliseconds apart.
    QElapsedTimer sinceWaitPoll;
    QEventLoop* pWaiting = nullptr;
};

void CShockwaveFlash::SImpl::StartPage()
{
    bPageLoading = true;
    QUrl url;
    url.setScheme(QLatin1String(flashsite::kScheme));
    url.setHost(QLatin1String(flashsite::kPageHost));
    url.setPath(QLatin1String(flashsite::kPagePath));
    if (bStepClock)
    {
        url.setQuery(QStringLiteral("clock=step"));
    }
    QObject::connect(pView, &QWebEngineView::loadFinished, pOwner,
                     [this](bool bOk)
                     {
                         // Only the page's own load counts: a navigation the movie asks for later is
                         // refused, which ends as a failed load, and the page and its movie stay.
                         if (!bPageLoading)
                         {
                             return;
                         }
                         bPageLoading = false;
                         bPageReady = bOk;
                         if (pWaiting)
                         {
                             pWaiting->quit();
                         }
                         if (!bOk)
                         {
                             nState = 3;
                             Q_EMIT pOwner->movieFailed(QStringLiteral("the player's page did not load"));
                             return;
                         }
                         if (bStartPending)
                         {
                             StartMovie();
                         }
                     });
    pView->load(url);
}

QString CShockwaveFlash::SImpl::Config() const
{
    QJsonObject config;
    config[QStringLiteral("url")] = flashsite::MovieUrl(strMovieName).toString();
    config[QStringLiteral("base")] = flashsite::MovieUrl(QString()).toString();
    config[QStringLiteral("autoplay")] = QStringLiteral("on");
    config[QStringLiteral("splashScreen")] = false;
    config[QStringLiteral("preloader")] = false;
    config[QStringLiteral("letterbox")] = QStringLiteral("off");
    config[QStringLiteral("unmuteOverlay")] = QStringLiteral("hidden");
    config[QStringLiteral("contextMenu")] = bMenu ? QStringLiteral("on") : QStringLiteral("off");
    config[QStringLiteral("showSwfDownload")] = false;
    config[QStringLiteral("warnOnUnsupportedContent")] = false;
    config[QStringLiteral("favorFlash")] = false;
    config[QStringLiteral("upgradeToHttps")] = false;
    // Addresses the movie opens reach the page's window.open, which passes on mail addresses only; its loads
    // go through the client site.
    config[QStringLiteral("openUrlMode")] = QStringLiteral("allow");
    // The external interface reaches the page's own trace function only (the page defines nothing else).
    config[QStringLiteral("allowScriptAccess")] = true;
    config[QStringLiteral("logLevel")] = QStringLiteral("error");
    if (!strQuality.isEmpty())
    {
        config[QStringLiteral("quality")] = strQuality.toLower();
    }
    if (!strWMode.isEmpty())
    {
        config[QStringLiteral("wmode")] = strWMode.toLower();
    }
    return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
}

void CShockwaveFlash::SImpl::StartMovie()
{
    bStartPending = false;
    nState = 1;
    nFrame = -1;
    pView->page()->runJavaScript(
        QStringLiteral("__bz.start(%1, \"%2\"); 0").arg(Config(), QLatin1String(movieframes::kFrameCommand)));
    if (!bStepClock)
    {
        sincePoll.start();
        pollTimer.start(kPollMs);
    }
}

void CShockwaveFlash::SImpl::Poll(double dDelta)
{
    if (!bPageReady || bPollOutstanding)
    {
        return;
    }
    bPollOutstanding = true;
    QPointer<CShockwaveFlash> pAlive(pOwner);
    pView->page()->runJavaScript(QStringLiteral("__bz.poll(%1)").arg(dDelta, 0, 'g', 17),
                                 [this, pAlive](const QVariant& result)
                                 {
                                     if (pAlive)
                                     {
                                         bPollOutstanding = false;
                                         TakePoll(result);
                                     }
                                 });
}

void CShockwaveFlash::SImpl::TakePoll(const QVariant& result)
{
    const QJsonObject poll = QJsonDocument::fromJson(result.toString().toUtf8()).object();
    const int nOldFrame = nFrame;
    nState = poll.value(QStringLiteral("state")).toInt(nState);
    nFrame = poll.value(QStringLiteral("frame")).toInt(nFrame);
    nInflight = poll.value(QStringLiteral("inflight")).toInt(0);
    for (const QJsonValue& v : poll.value(QStringLiteral("events")).toArray())
    {
        const QJsonArray e = v.toArray();
        const QString strKind = e.at(0).toString();
        if (strKind == QLatin1String("trace"))
        {
            Q_EMIT pOwner->traceText(e.at(1).toString());
        }
        else if (strKind == QLatin1String("fscommand"))
        {
            Q_EMIT pOwner->fsCommand(e.at(1).toString(), e.at(2).toString());
        }
        else if (strKind == QLatin1String("call"))
        {
            Q_EMIT pOwner->flashCall(e.at(1).toString());
        }
        else if (strKind == QLatin1String("open"))
        {
            // Only mail addresses are opened; the movie's other windows go nowhere, as before.
            OpenMailAddress(e.at(1).toString());
        }
        else if (strKind == QLatin1String("refused"))
        {
            Q_EMIT pOwner->loadRefused(e.at(1).toString());
        }
        else if (strKind == QLatin1String("loaded"))
        {
            const QJsonObject meta = QJsonDocument::fromJson(e.at(1).toString().toUtf8()).object();
            movieSize = QSize(meta.value(QStringLiteral("width")).toInt(),
                              meta.value(QStringLiteral("height")).toInt());
            dFrameRate = meta.value(QStringLiteral("frameRate")).toDouble();
            nFrameCount = meta.value(QStringLiteral("numFrames")).toInt();
            ApplyView();
            Q_EMIT pOwner->movieLoaded();
        }
        else if (strKind == QLatin1String("failed"))
        {
            Q_EMIT pOwner->movieFailed(e.at(1).toString());
        }
    }
    if (nFrame != nOldFrame)
    {
        Q_EMIT pOwner->frameChanged(nFrame);
    }
    if (pWaiting)
    {
        pWaiting->quit();
    }
}

bool CShockwaveFlash::SImpl::Wait(const std::function<bool()>& done, int nLimitMs)
{
    QElapsedTimer limit;
    limit.start();
    while (!done())
    {
        const qint64 nLeft = nLimitMs - limit.elapsed();
        if (nLeft <= 0)
        {
            return false;
        }
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Awake now and then: a condition may also move on without a poll of the page.
        constexpr qint64 kWakeMs = 10;
        guard.start(int(std::min(nLeft, kWakeMs)));
        pWaiting = &loop;
        loop.exec();
        pWaiting = nullptr;
    }
    return true;
}

// Until the movie's loads under way have arrived and the page has handled them: one more poll once none is
// left, so that what their callbacks sent comes in.
bool CShockwaveFlash::SImpl::WaitForLoads(int nLimitMs)
{
    if (!Wait([this] { return !bPollOutstanding; }, nLimitMs))
    {
        return false;
    }
    bool bHadLoads = false;
    while (nInflight > 0)
    {
        bHadLoads = true;
        Poll(0);
        if (!Wait([this] { return !bPollOutstanding; }, nLimitMs))
        {
            return false;
        }
    }
    if (bHadLoads)
    {
        Poll(0);
        return Wait([this] { return !bPollOutstanding; }, nLimitMs);
    }
    return true;
}

// The player element over the part of the page that shows the zoom rectangle, or over the whole page.
void CShockwaveFlash::SImpl::ApplyView()
{
    if (!bPageReady || movieSize.isEmpty())
    {
        return;
    }
    double x = 0, y = 0, w = pView->width(), h = pView->height();
    if (!rcZoom.isEmpty())
    {
        const double dScale = pView->width() * 20.0 / rcZoom.width();
        x = -rcZoom.left() / 20.0 * dScale;
        y = -rcZoom.top() / 20.0 * dScale;
        w = movieSize.width() * dScale;
        h = movieSize.height() * dScale;
    }
    pView->page()->runJavaScript(QStringLiteral("__bz.setView(%1, %2, %3, %4)").arg(x).arg(y).arg(w).arg(h));
}

CShockwaveFlash::CShockwaveFlash(QWidget* pParent)
    : QWidget(pParent)
    , m_p(std::make_unique<SImpl>(this))
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    QObject::connect(&m_p->pollTimer, &QTimer::timeout, this,
                     [this]
                     {
                         const double dDelta = double(m_p->sincePoll.restart());
                         m_p->Poll(dDelta);
                     });
}

CShockwaveFlash::~CShockwaveFlash() = default;

bool CShockwaveFlash::Create(MyOleClientSite* pSite)
{
    if (m_p->bCreated)
    {
        return true;
    }
    if (Availability() != FLASH_AVAILABLE)
    {
        return false;
    }
    PrepareWebEngine();
    if (pSite)
    {
        m_p->pSite = pSite;
    }
    // A profile of its own, kept in memory only: nothing of one movie's play (storage, cache) reaches the
    // next, and the scheme handler serves this control's movie alone.
    m_p->pProfile = new QWebEngineProfile();
    m_p->pHandler = new CFlashSchemeHandler(m_p->pSite, m_p->pProfile);
    m_p->pProfile->installUrlSchemeHandler(flashsite::kScheme, m_p->pHandler);
    m_p->pGuard = new CFlashRequestGuard(m_p->pProfile);
    m_p->pProfile->setUrlRequestInterceptor(m_p->pGuard);
    connect(m_p->pHandler, &CFlashSchemeHandler::loadRefused, this, &CShockwaveFlash::loadRefused);
    connect(m_p->pHandler, &CFlashSchemeHandler::loadMissing, this, &CShockwaveFlash::loadMissing);
    connect(m_p->pGuard, &CFlashRequestGuard::loadRefused, this, &CShockwaveFlash::loadRefused);
    m_p->pView = new QWebEngineView(this);
    auto* pPage = new CFlashWebPage(m_p->pProfile, m_p->pView);
    pPage->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    pPage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // A movie's getURL to its own window is a navigation of the page: mail addresses among them must reach
    // acceptNavigationRequest (the engine drops them without a user's click otherwise), which hands them on.
    pPage->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    // Around the movie's stage (the edit view's zoom may show more than the stage) the window's own colour.
    pPage->setBackgroundColor(palette().color(QPalette::Dark));
    m_p->pView->setPage(pPage);
    m_p->pView->setContextMenuPolicy(Qt::NoContextMenu);
    layout()->addWidget(m_p->pView);
    m_p->bCreated = true;
    return true;
}

bool CShockwaveFlash::IsCreated() const
{
    return m_p->bCreated;
}

int CShockwaveFlash::FlashVersion() const
{
    return m_p->bCreated ? kRuffleFlashVersion : -1;
}

MyOleClientSite* CShockwaveFlash::GetClientSite() const
{
    return m_p->bCreated ? m_p->pSite : nullptr;
}

void CShockwaveFlash::SetMenu(bool bMenu)
{
    m_p->bMenu = bMenu;
}

void CShockwaveFlash::SetQuality2(const QString& strQuality)
{
    m_p->strQuality = strQuality;
}

void CShockwaveFlash::SetWMode(const QString& strMode)
{
    m_p->strWMode = strMode;
}

void CShockwaveFlash::UseStepClock()
{
    m_p->bStepClock = true;
    if (m_p->pView)
    {
        m_p->pView->page()->setAudioMuted(true);
    }
}

void CShockwaveFlash::SetMovie(const QString& strName, const QString& strFolder)
{
    m_p->pSite->bindHost.SetMovie(strName, strFolder);
}

void CShockwaveFlash::LoadMovie(int nLayer, const QString& strName)
{
    if (!m_p->bCreated || nLayer != 0)
    {
        return;
    }
    m_p->strMovieName = strName;
    m_p->bStartPending = true;
    if (m_p->bPageReady)
    {
        m_p->StartMovie();
    }
    else if (!m_p->bPageLoading)
    {
        m_p->StartPage();
    }
}

void CShockwaveFlash::SetZoomRect(int nLeft, int nTop, int nRight, int nBottom)
{
    m_p->rcZoom = QRect(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
    m_p->ApplyView();
}

bool CShockwaveFlash::IsMovieLoaded() const
{
    return m_p->nState == 2;
}

bool CShockwaveFlash::HasFailed() const
{
    return m_p->nState == 3;
}

int CShockwaveFlash::FrameNum() const
{
    return m_p->nFrame;
}

QSize CShockwaveFlash::MovieSize() const
{
    return m_p->movieSize;
}

double CShockwaveFlash::FrameRate() const
{
    return m_p->dFrameRate;
}

int CShockwaveFlash::FrameCount() const
{
    return m_p->nFrameCount;
}

bool CShockwaveFlash::WaitForMovie(int nLimitMs)
{
    if (!m_p->bCreated)
    {
        return false;
    }
    constexpr int kWaitPollMs = 10;
    m_p->sinceWaitPoll.start();
    m_p->Poll(0);
    return m_p->Wait(
        [this]
        {
            if (m_p->nState >= 2)
            {
                return true;
            }
            if (m_p->sinceWaitPoll.elapsed() >= kWaitPollMs)
            {
                m_p->sinceWaitPoll.restart();
                m_p->Poll(0);
            }
            return false;
        },
        nLimitMs);
}

bool CShockwaveFlash::StepFrame(int nLimitMs)
{
    if (!IsMovieLoaded())
    {
        return false;
    }
    // A load the movie started in the frame before arrives before this one, whatever the machine's speed.
    if (!m_p->WaitForLoads(nLimitMs))
    {
        return false;
    }
    // One frame's duration and a margin far below any rounding that could make two frames of it.
    const double dFrameMs = 1000.0 / (m_p->dFrameRate > 0 ? m_p->dFrameRate : 12.0) + 1e-6;
    m_p->Poll(dFrameMs);
    if (!m_p->Wait([this] { return !m_p->bPollOutstanding; }, nLimitMs))
    {
        return false;
    }
    // What the frame's loads bring is handled before the step ends: its callbacks' trace comes with it.
    return m_p->WaitForLoads(nLimitMs);
}

QImage CShockwaveFlash::CaptureFrame(int nLimitMs)
{
    if (!m_p->bPageReady)
    {
        return QImage();
    }
    QString strUrl;
    bool bDone = false;
    m_p->pView->page()->runJavaScript(QStringLiteral("__bz.capture()"),
                                      [&](const QVariant& v)
                                      {
                                          strUrl = v.toString();
                                          bDone = true;
                                          if (m_p->pWaiting)
                                          {
                                              m_p->pWaiting->quit();
                                          }
                                      });
    if (!m_p->Wait([&] { return bDone; }, nLimitMs))
    {
        return QImage();
    }
    const qsizetype nComma = strUrl.indexOf(u',');
    if (nComma < 0)
    {
        return QImage();
    }
    return QImage::fromData(QByteArray::fromBase64(strUrl.mid(nComma + 1).toLatin1()), "PNG");
}

void CShockwaveFlash::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_p->ApplyView();
}
#endif
