#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;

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

// The file that a movie in strFolder reads when a load names strName, or empty when it may not read it:
// only relative names whose file, once every symbolic link on the way is followed, lies inside the
// movie's folder (itself resolved the same way). A link beside the movie that points at a file of the
// system is refused like "../" is, and so is a name whose file does not exist.
QString ResolveFileInMovieFolder(const QString& strFolder, const QString& strName);

// What one request sent and received. The status and the header fields are not interpreted: whatever
// follows the header is the body, whatever the status.
struct SUrlResult
{
    bool bOk = false; // false: no answer (refused, unreachable, timed out, not HTTP)
    QString strRequest;
    QString strHeader;
    QByteArray body;
};

// The player's HTTP requests over Qt Network: GET, or POST of form-encoded data, with the fixed
// header set that presents the player as "Shockwave Flash". Requests run on the caller's event loop
// and never block it; each ends within the time limit.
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
    std::unique_ptr<QNetworkAccessManager> m_pManager;
    int m_nPending = 0;
    int m_nTimeoutMs = 30000;
};
