#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

// The addresses of the stand-in's page: the page itself and Ruffle's files on host "host", the movie and
// the files of its folder as bzflash://movie/m/<name>, so that the movie's relative loads stay under
// /m/ and anything that climbs out of it is plainly outside.
namespace flashsite
{
inline constexpr const char* kScheme = "bzflash";
inline constexpr const char* kPageHost = "host";
inline constexpr const char* kPagePath = "/page.html";
inline constexpr const char* kRufflePath = "/ruffle/";
inline constexpr const char* kMovieHost = "movie";
inline constexpr const char* kMovieFolderPath = "/m/";
// The address of a file of the movie's folder (the movie's own name for the movie).
QUrl MovieUrl(const QString& strName);
} // namespace flashsite

// The client site that a host gives its Flash player stand-in: through it the player asks what each address
// it loads leads to, and the movie held in memory reaches the player as the contents of a download.
//
// MyStream holds the movie's bytes as they are handed over, block by block at the simulated download
// speed (or all at once). The player's engine reads them on a thread of its own, so the bytes are kept
// under a lock; readers hear of new bytes through the callbacks they register (called on the thread that
// delivers).
class MyStream
{
public:
    // Replaces the bytes; with bStreaming more follow through Deliver until Finish.
    void SetData(const QByteArray& bytes, bool bStreaming);
    void Deliver(const QByteArray& block);
    void Finish();
    bool IsComplete() const;
    qint64 Size() const;
    // Copies up to nMax bytes from the position into pOut; the count copied.
    qint64 Read(qint64 nPos, char* pOut, qint64 nMax) const;
    // Called after each delivery and at the end; the returned id takes it away again.
    int AddListener(std::function<void()> fn);
    void RemoveListener(int nId);

private:
    void Notify();

    mutable std::mutex m_lock;
    QByteArray m_data;
    bool m_bComplete = true;
    std::vector<std::pair<int, std::function<void()>>> m_aListeners; // the delivering thread's only
    int m_nNextListener = 1;
};

// What an address that the player loads leads to.
struct SBinding
{
    enum EKind
    {
        BIND_MOVIE,   // the movie held in memory: the stream's bytes
        BIND_FILE,    // a file of the movie's folder (strPath)
        BIND_MISSING, // inside the movie's folder, but no such file
        BIND_REFUSED  // anything else: outside the folder, another machine, another scheme
    };
    EKind nKind = BIND_REFUSED;
    QString strPath;
};

// Decides what each address of the player leads to: the movie's own address, the first time it is asked
// for, gives the stream; a relative address gives the file of that name in the movie's folder when it
// stays inside it (player/host/MovieFolderFiles.h), links followed; everything else is refused. Addresses
// are bzflash://movie/m/<name>, the movie's loads being made relative to that folder.
class MyBindHost
{
public:
    void SetMovie(const QString& strName, const QString& strFolder);
    SBinding CreateMoniker(const QUrl& url);

private:
    QString m_strMovieName;
    QString m_strFolder;
    bool m_bFirstLoad = true;
};

// The site as the host owns it: the bind host and the movie's stream.
struct MyOleClientSite
{
    MyBindHost bindHost;
    std::shared_ptr<MyStream> pStream = std::make_shared<MyStream>();
};
