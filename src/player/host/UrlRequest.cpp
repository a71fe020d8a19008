#include "player/host/UrlRequest.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

SUrlParts SplitUrl(const QString& strUrl)
{
    SUrlParts parts;
    int i = 0;
    const int nColon = int(strUrl.indexOf(QLatin1Char(':')));
    if (nColon >= 0)
    {
        parts.strScheme = strUrl.left(std::min(nColon, 20)).toUpper();
        i = nColon + 1;
    }
    else
    {
        parts.strScheme = QStringLiteral("HTTP");
    }
    if (strUrl.mid(i, 2) == QLatin1String("//"))
    {
        i += 2;
    }
    const int nHostStart = i;
    while (i < strUrl.size())
    {
        const QChar c = strUrl[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.') &&
            c != QLatin1Char(':'))
        {
            break;
        }
        ++i;
    }
    parts.strHost = strUrl.mid(nHostStart, std::min(i - nHostStart, 256));
    parts.strPath = strUrl.mid(i).left(1024);
    const int nPortColon = int(parts.strHost.indexOf(QLatin1Char(':')));
    if (nPortColon >= 0)
    {
        // Read as the C library's atoi reads it: the leading digits, 0 without any.
        const QString strPort = parts.strHost.mid(nPortColon + 1);
        int nPort = 0, k = 0;
        while (k < strPort.size() && strPort[k].isDigit() && nPort < 100000)
        {
            nPort = nPort * 10 + strPort[k++].digitValue();
        }
        parts.nPort = nPort;
        parts.strHost.truncate(nPortColon);
    }
    return parts;
}

QString ResolveFileInMovieFolder(const QString& strFolder, const QString& strNameIn)
{
    QString strName = strNameIn;
    strName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (strFolder.isEmpty() || strName.isEmpty() || QDir::isAbsolutePath(strName) ||
        strName.contains(QLatin1Char(':')))
    {
        return QString();
    }
    // Both sides with their links resolved: a clean path alone lets a link inside the folder lead out.
    const QString strRealFolder = QFileInfo(strFolder).canonicalFilePath();
    if (strRealFolder.isEmpty())
    {
        return QString();
    }
    const QFileInfo target(strRealFolder + QLatin1Char('/') + strName);
    const QString strReal = target.canonicalFilePath();
    const QString strPrefix =
        strRealFolder.endsWith(QLatin1Char('/')) ? strRealFolder : strRealFolder + QLatin1Char('/');
    if (strReal.isEmpty() || !strReal.startsWith(strPrefix) || !QFileInfo(strReal).isFile())
    {
        return QString();
    }
    return strReal;
}

CUrlRequests::CUrlRequests() = default;
CUrlRequests::~CUrlRequests() = default;

bool CUrlRequests::Fetch(bool bPost, const QString& strUrl, const QByteArray& post,
                         std::function<void(const SUrlResult&)> done)
{
    const SUrlParts parts = SplitUrl(strUrl);
    if (parts.strScheme.compare(QLatin1String("HTTP"), Qt::CaseInsensitive) || parts.strHost.isEmpty() ||
        parts.nPort <= 0 || parts.nPort > 65535)
    {
        return false;
    }
    if (!m_pManager)
    {
        m_pManager = std::make_unique<QNetworkAccessManager>();
    }
    const QString strPath = parts.strPath.isEmpty() ? QStringLiteral("/") : parts.strPath;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(parts.strHost);
    url.setPort(parts.nPort);
    const int nQuery = int(strPath.indexOf(QLatin1Char('?')));
    url.setPath(nQuery >= 0 ? strPath.left(nQuery) : strPath, QUrl::TolerantMode);
    if (nQuery >= 0)
    {
        url.setQuery(strPath.mid(nQuery + 1), QUrl::TolerantMode);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_nTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The fixed header set; a body sent compressed stays as it came.
    request.setRawHeader("User-Agent", "Shockwave Flash");
    request.setRawHeader("Host", parts.strHost.toLatin1());
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Accept-Encoding", "gzip");
    SUrlResult start;
    start.strRequest = (bPost ? QStringLiteral("POST ") : QStringLiteral("GET ")) + strPath +
                       QStringLiteral(" HTTP/1.0\r\nUser-Agent: Shockwave Flash\r\nHost: ") + parts.strHost +
                       QStringLiteral("\r\nPragma: no-cache\r\nAccept-Encoding: gzip\r\n");
    QNetworkReply* pReply;
    if (bPost)
    {
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        if (!post.isEmpty())
        {
            start.strRequest += QStringLiteral("Content-Length: %1\r\n").arg(post.size());
        }
        start.strRequest += QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n\r\n") +
                            QString::fromLatin1(post);
        pReply = m_pManager->post(request, post);
    }
    else
    {
        start.strRequest += QStringLiteral("\r\n");
        pReply = m_pManager->get(request);
    }
    ++m_nPending;
    QObject::connect(
        pReply, &QNetworkReply::finished, pReply,
        [this, pReply, start, done]()
        {
            SUrlResult result = start;
            const QVariant status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            result.bOk = status.isValid();
            if (result.bOk)
            {
                result.strHeader =
                    QStringLiteral("HTTP/1.0 %1 %2\r\n")
                        .arg(status.toInt())
                        .arg(QString::fromLatin1(
                            pReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()));
                for (const auto& pair : pReply->rawHeaderPairs())
                {
                    result.strHeader +=
                        QString::fromLatin1(pair.first + ": " + pair.second) + QStringLiteral("\r\n");
                }
                result.strHeader += QStringLiteral("\r\n");
                result.body = pReply->readAll();
            }
            --m_nPending;
            pReply->deleteLater();
            done(result);
        });
    return true;
}

void CUrlRequests::WaitForAll(int nLimitMs)
{
    if (m_nPending <= 0)
    {
        return;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop,
                     [this, &loop]()
                     {
                         if (m_nPending <= 0)
                         {
                             loop.quit();
                         }
                     });
    limit.start(nLimitMs);
    poll.start(1);
    loop.exec();
}
