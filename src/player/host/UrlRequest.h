#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// The parts of an address as the player's HTTP client splits it: the scheme (upper case, "HTTP"
// without a ":"), the host (letters, digits, "-", "." and ":" after an optional "//"), the port
// (after a ":" in the host, else 80) and the rest as the path, query included.
struct SUrlParts
{
    QString strScheme;
    QString strHost;
    int nPort = 80;
    QString strPath;
};
SUrlParts SplitUrl(const QString& strUrl);

// What one request sent and received. The status and the header fields are not interpreted: whatever
// follows the header is the body, whatever the status.
struct SUrlResult
{
    bool bOk = false; // false: no answer (refused, unreachable, timed out, not HTTP)
    QString strRequest;
    QString strHeader;
    QByteArray body;
};

struct SHttpExchange;

// The player's HTTP/1.0 requests, each on a connection of its own: GET, or POST of form-encoded data,
// with the fixed header set that presents the player as "Shockwave Flash", sent once. Requests run on
// the caller's event loop and never block it; each ends within the time limit.
class CUrlRequests
{
public:
    CUrlRequests();
    ~CUrlRequests();
    CUrlRequests(const CUrlRequests&) = delete;
    CUrlRequests& operator=(const CUrlRequests&) = delete;

    // Starts a request; false (and no call of done) when the address is not an HTTP one.
    bool Fetch(bool bPost, const QString& strUrl, const QByteArray& post,
               std::function<void(const SUrlResult&)> done);
    int Pending() const { return m_nPending; }
    // Runs the event loop until every request has ended or nLimitMs passed (hosts that step frames).
    void WaitForAll(int nLimitMs);
    void SetTimeout(int nMs) { m_nTimeoutMs = nMs; }

private:
    std::vector<std::weak_ptr<SHttpExchange>> m_aExchanges; // requests made, some perhaps under way
    int m_nPending = 0;
    int m_nTimeoutMs = 30000;
};
