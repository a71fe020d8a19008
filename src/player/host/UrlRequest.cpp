#include "player/host/UrlRequest.h"

#include <memory>
#include <utility>
#include <vector>

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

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

// One request on its own connection: the state its signals share until it ends.
struct SHttpExchange
{
    QTcpSocket socket;
    QTimer limit;
    SUrlResult result;
    QByteArray received;
    bool bConnected = false;
    bool bEnded = false;

    // Drops the connections, and with them the references their functions hold.
    void Detach()
    {
        bEnded = true;
        limit.stop();
        limit.disconnect();
        socket.disconnect();
        socket.abort();
    }
};

namespace
{
// The largest body a compressed answer expands to; past it the body stays as it came.
constexpr qsizetype kMaxExpandedBody = qsizetype(256) << 20;

// Whether the header names gzip as the body's content coding (the client asked for it).
bool IsGzipBody(const QByteArray& header)
{
    for (const QByteArray& line : header.split('\n'))
    {
        const int nColon = int(line.indexOf(':'));
        if (nColon > 0 && line.left(nColon).trimmed().toLower() == "content-encoding")
        {
            const QByteArray value = line.mid(nColon + 1).trimmed().toLower();
            return value == "gzip" || value == "x-gzip";
        }
    }
    return false;
}

// The gzip body expanded; false when it is damaged or larger than kMaxExpandedBody.
bool GunzipBody(const QByteArray& body, QByteArray* pOut)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
    {
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = uInt(body.size());
    QByteArray out;
    int rc = Z_OK;
    char aChunk[16384];
    while (rc == Z_OK && out.size() <= kMaxExpandedBody)
    {
        z.next_out = reinterpret_cast<Bytef*>(aChunk);
        z.avail_out = sizeof aChunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(aChunk, qsizetype(sizeof aChunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
        {
            break; // the body ends before the compressed data does
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END || out.size() > kMaxExpandedBody)
    {
        return false;
    }
    *pOut = std::move(out);
    return true;
}

// Everything before the first line that is empty (carriage returns not counted) is the header, that
// line's "\n" included; the rest is the body. Without such a line all of it is header.
void SplitResponse(const QByteArray& data, SUrlResult& result)
{
    qsizetype nLine = 0, nEnd = data.size();
    for (qsizetype i = 0; i < data.size(); ++i)
    {
        const char c = data[i];
        if (c == '\n')
        {
            if (nLine == 0)
            {
                nEnd = i + 1;
                break;
            }
            nLine = 0;
        }
        else if (c != '\r')
        {
            ++nLine;
        }
    }
    const QByteArray header = data.left(nEnd);
    result.strHeader = QString::fromLatin1(header);
    result.body = data.mid(nEnd);
    // The request offers gzip, so an answer in gzip is expanded; a damaged one stays as it came.
    QByteArray expanded;
    if (IsGzipBody(header) && GunzipBody(result.body, &expanded))
    {
        result.body = std::move(expanded);
    }
}
} // namespace

CUrlRequests::CUrlRequests() = default;

// Requests still under way end here without an answer.
CUrlRequests::~CUrlRequests()
{
    for (const std::weak_ptr<SHttpExchange>& w : m_aExchanges)
    {
        if (const std::shared_ptr<SHttpExchange> pExchange = w.lock())
        {
            pExchange->Detach();
        }
    }
}

bool CUrlRequests::Fetch(bool bPost, const QString& strUrl, const QByteArray& post,
                         std::function<void(const SUrlResult&)> done)
{
    const SUrlParts parts = SplitUrl(strUrl);
    if (parts.strScheme.compare(QLatin1String("HTTP"), Qt::CaseInsensitive) || parts.strHost.isEmpty() ||
        parts.nPort <= 0 || parts.nPort > 65535)
    {
        return false;
    }
    const QString strPath = parts.strPath.isEmpty() ? QStringLiteral("/") : parts.strPath;
    // The address comes from the movie: a space or a control character in it would end the request
    // line or begin header lines of the movie's choosing, so those go out percent-encoded.
    QByteArray path;
    for (const char c : strPath.toUtf8())
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
        {
            path += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        }
        else
        {
            path += c;
        }
    }
    // HTTP/1.0 with the fixed header set, one connection per request that the server closes after
    // its answer; a body sent in gzip is expanded when it arrives.
    QByteArray request = (bPost ? QByteArray("POST ") : QByteArray("GET ")) + path +
                         " HTTP/1.0\r\nUser-Agent: Shockwave Flash\r\nHost: " + parts.strHost.toLatin1() +
                         "\r\nPragma: no-cache\r\nAccept-Encoding: gzip\r\n";
    if (bPost)
    {
        if (!post.isEmpty())
        {
            request += "Content-Length: " + QByteArray::number(post.size()) + "\r\n";
        }
        request += "Content-Type: application/x-www-form-urlencoded\r\n\r\n" + post;
    }
    else
    {
        request += "\r\n";
    }
    auto pExchange = std::make_shared<SHttpExchange>();
    pExchange->result.strRequest = QString::fromLatin1(request);
    SHttpExchange* p = pExchange.get();
    // Ends once: a connection that never came fails; after connecting, a close by the server, an
    // error or the time limit ends the answer with what has arrived.
    auto end = [this, pExchange, done]()
    {
        if (pExchange->bEnded)
        {
            return;
        }
        pExchange->received += pExchange->socket.readAll();
        const SUrlResult result = [&]()
        {
            SUrlResult r = pExchange->result;
            r.bOk = pExchange->bConnected;
            if (r.bOk)
            {
                SplitResponse(pExchange->received, r);
            }
            return r;
        }();
        // The socket may still be inside one of its own signals: free the exchange afterwards.
        QTimer::singleShot(0, [pExchange]() {});
        pExchange->Detach();
        --m_nPending;
        done(result);
    };
    QObject::connect(&p->socket, &QTcpSocket::connected, &p->socket,
                     [p, request]()
                     {
                         p->bConnected = true;
                         p->socket.write(request);
                     });
    QObject::connect(&p->socket, &QTcpSocket::readyRead, &p->socket,
                     [p]() { p->received += p->socket.readAll(); });
    QObject::connect(&p->socket, &QTcpSocket::disconnected, &p->socket, end);
    QObject::connect(&p->socket, &QTcpSocket::errorOccurred, &p->socket, end);
    p->limit.setSingleShot(true);
    QObject::connect(&p->limit, &QTimer::timeout, &p->socket, end);
    ++m_nPending;
    std::erase_if(m_aExchanges, [](const std::weak_ptr<SHttpExchange>& w) { return w.expired(); });
    m_aExchanges.push_back(pExchange);
    p->limit.start(m_nTimeoutMs);
    p->socket.connectToHost(parts.strHost, quint16(parts.nPort));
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
