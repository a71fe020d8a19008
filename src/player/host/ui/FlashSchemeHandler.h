#pragma once

#ifdef BZ_HAVE_WEBENGINE
#include <atomic>
#include <memory>

#include <QIODevice>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

struct MyOleClientSite;
class MyStream;

// Serves the stand-in's page from memory: the page, Ruffle's files and, through the client site's bind host,
// the movie and the files of its folder. Requests the bind host refuses fail and are reported.
class CFlashSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    CFlashSchemeHandler(MyOleClientSite* pSite, QObject* pParent);
    void SetSite(MyOleClientSite* pSite) { m_pSite = pSite; }
    void requestStarted(QWebEngineUrlRequestJob* pJob) override;

    // Registers the scheme with the web engine; called once before the first web engine object is made.
    static void RegisterScheme();

Q_SIGNALS:
    void loadRefused(const QString& strUrl);
    void loadMissing(const QString& strUrl);

private:
    void ServePage(QWebEngineUrlRequestJob* pJob);
    void ServeMovieFolder(QWebEngineUrlRequestJob* pJob);

    MyOleClientSite* m_pSite;
};

// Refuses every request of the page that leaves the scheme (another machine, a file of this one), whatever
// asked for it; the page's own fetches are refused before they get here.
class CFlashRequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

Q_SIGNALS:
    void loadRefused(const QString& strUrl);
};

// The movie's stream as the reply of its request: a sequential device that gives the bytes the host has
// handed over so far and ends when the host has handed over all. The web engine reads it on a thread of
// its own; the stream keeps its bytes under a lock.
class CMovieStreamDevice : public QIODevice
{
    Q_OBJECT
public:
    CMovieStreamDevice(std::shared_ptr<MyStream> pStream, QObject* pParent);
    ~CMovieStreamDevice() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

protected:
    qint64 readData(char* pData, qint64 nMax) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<MyStream> m_pStream;
    std::atomic<qint64> m_nPos{0};
    int m_nListener = 0;
};
#endif
