#include "player/host/ui/FlashSchemeHandler.h"

#ifdef BZ_HAVE_WEBENGINE
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "player/host/FlashClientSite.h"
#include "player/host/FlashPlayerFiles.h"
#include "player/host/ui/FlashPage.h"

namespace
{
QByteArray MimeType(const QString& strName)
{
    const QString strSuffix = QFileInfo(strName).suffix().toLower();
    static const std::pair<const char*, const char*> kTypes[] = {
        {"js", "text/javascript"}, {"wasm", "application/wasm"},
        {"html", "text/html"},     {"swf", "application/x-shockwave-flash"},
        {"xml", "text/xml"},       {"txt", "text/plain"},
        {"png", "image/png"},      {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},    {"gif", "image/gif"},
        {"mp3", "audio/mpeg"},     {"flv", "video/x-flv"},
    };
    for (const auto& [pSuffix, pType] : kTypes)
    {
        if (strSuffix == QLatin1String(pSuffix))
        {
            return pType;
        }
    }
    return "application/octet-stream";
}

void ReplyWith(QWebEngineUrlRequestJob* pJob, const QByteArray& mime, const QByteArray& data)
{
    auto* pBuffer = new QBuffer(pJob);
    pBuffer->setData(data);
    pBuffer->open(QIODevice::ReadOnly);
    pJob->reply(mime, pBuffer);
}

// A whole file, or an empty array when it cannot be read.
QByteArray ReadFile(const QString& strPath, bool* pbOk)
{
    QFile file(strPath);
    *pbOk = file.open(QIODevice::ReadOnly);
    return *pbOk ? file.readAll() : QByteArray();
}
} // namespace

// ---- CFlashSchemeHandler ----

CFlashSchemeHandler::CFlashSchemeHandler(MyOleClientSite* pSite, QObject* pParent)
    : QWebEngineUrlSchemeHandler(pParent)
    , m_pSite(pSite)
{
}

void CFlashSchemeHandler::RegisterScheme()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
    {
        return;
    }
    s_bRegistered = true;
    QWebEngineUrlScheme scheme(flashsite::kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so that WebAssembly and the page's scripts run as on an https page; requests across the page's
    // hosts (the page and the movie) are allowed by CORS.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void CFlashSchemeHandler::requestStarted(QWebEngineUrlRequestJob* pJob)
{
    const QUrl url = pJob->requestUrl();
    if (url.host() == QLatin1String(flashsite::kPageHost))
    {
        ServePage(pJob);
    }
    else
    {
        ServeMovieFolder(pJob);
    }
}

void CFlashSchemeHandler::ServePage(QWebEngineUrlRequestJob* pJob)
{
    const QString strPath = pJob->requestUrl().path(QUrl::FullyDecoded);
    if (strPath == QLatin1String(flashsite::kPagePath))
    {
        ReplyWith(pJob, "text/html", flashpage::PageHtml());
        return;
    }
    const QString strPrefix = QLatin1String(flashsite::kRufflePath);
    const QString strName = strPath.startsWith(strPrefix) ? strPath.mid(strPrefix.size()) : QString();
    bool bOk = false;
    const QByteArray data = flashfiles::IsRuffleFileName(strName)
                                ? ReadFile(QDir(flashfiles::RuffleFolder()).filePath(strName), &bOk)
                                : QByteArray();
    if (!bOk)
    {
        pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    ReplyWith(pJob, MimeType(strName), data);
}

void CFlashSchemeHandler::ServeMovieFolder(QWebEngineUrlRequestJob* pJob)
{
    const QUrl url = pJob->requestUrl();
    const SBinding binding = m_pSite ? m_pSite->bindHost.CreateMoniker(url) : SBinding{};
    switch (binding.nKind)
    {
    case SBinding::BIND_MOVIE:
        pJob->reply(MimeType(QStringLiteral("movie.swf")), new CMovieStreamDevice(m_pSite->pStream, pJob));
        return;
    case SBinding::BIND_FILE:
    {
        bool bOk = false;
        const QByteArray data = ReadFile(binding.strPath, &bOk);
        if (bOk)
        {
            ReplyWith(pJob, MimeType(binding.strPath), data);
            return;
        }
        break;
    }
    case SBinding::BIND_REFUSED:
        pJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        Q_EMIT loadRefused(url.toString(QUrl::RemoveQuery));
        return;
    default:
        break;
    }
    pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    Q_EMIT loadMissing(url.toString(QUrl::RemoveQuery));
}

// ---- CFlashRequestGuard ----

void CFlashRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString strScheme = info.requestUrl().scheme();
    if (strScheme == QLatin1String(flashsite::kScheme) || strScheme == QLatin1String("data") ||
        strScheme == QLatin1String("blob"))
    {
        return;
    }
    info.block(true);
    // Interceptors may be called off the interface thread: the report goes through the event queue.
    QMetaObject::invokeMethod(
        this, [this, strUrl = info.requestUrl().toString()] { Q_EMIT loadRefused(strUrl); },
        Qt::QueuedConnection);
}

// ---- CMovieStreamDevice ----

CMovieStreamDevice::CMovieStreamDevice(std::shared_ptr<MyStream> pStream, QObject* pParent)
    : QIODevice(pParent)
    , m_pStream(std::move(pStream))
{
    open(QIODevice::ReadOnly);
    m_nListener = m_pStream->AddListener(
        [this]
        {
            Q_EMIT readyRead();
            if (m_pStream->IsComplete())
            {
                Q_EMIT readChannelFinished();
            }
        });
}

CMovieStreamDevice::~CMovieStreamDevice()
{
    m_pStream->RemoveListener(m_nListener);
}

qint64 CMovieStreamDevice::bytesAvailable() const
{
    return std::max<qint64>(m_pStream->Size() - m_nPos, 0) + QIODevice::bytesAvailable();
}

bool CMovieStreamDevice::atEnd() const
{
    return m_pStream->IsComplete() && m_nPos >= m_pStream->Size() && QIODevice::bytesAvailable() == 0;
}

qint64 CMovieStreamDevice::readData(char* pData, qint64 nMax)
{
    const qint64 nRead = m_pStream->Read(m_nPos, pData, nMax);
    if (nRead == 0 && m_pStream->IsComplete())
    {
        return -1; // the end of the movie
    }
    m_nPos += nRead;
    return nRead;
}
#endif
