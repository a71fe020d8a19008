// loadVariables, loadMovie and getURL from files and over HTTP, against a server on the loopback
// address that each test starts; failed loads report and the movie plays on.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "TestHostView.h"
#include "player/core/JpegMovie.h"
#include "player/display/DisplayObject.h"
#include "player/host/NativePlayerWnd.h"
#include "player/host/UrlRequest.h"
#include "player/script/ScriptMessages.h"
#include "script/codegen/ScriptMovie.h"

using namespace swftest;

namespace
{
constexpr int kLimitMs = 20000; // a safety net: every request here ends long before

// Answers each request with the response its path names, and keeps what it received.
class CLoopbackServer
{
public:
    CLoopbackServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(
            &m_server, &QTcpServer::newConnection,
            [this]()
            {
                while (QTcpSocket* pSocket = m_server.nextPendingConnection())
                {
                    auto pReceived = std::make_shared<QByteArray>();
                    QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket,
                                     [this, pSocket, pReceived]()
                                     {
                                         pReceived->append(pSocket->readAll());
                                         const int nEnd = int(pReceived->indexOf("\r\n\r\n"));
                                         if (nEnd < 0)
                                         {
                                             return;
                                         }
                                         m_aRequests.append(*pReceived);
                                         const QByteArray line = pReceived->left(pReceived->indexOf("\r\n"));
                                         const QByteArray path = line.split(' ').value(1);
                                         pSocket->write(
                                             m_responses.value(path, "HTTP/1.0 404 Not Found\r\n\r\nnone"));
                                         pSocket->disconnectFromHost();
                                     });
                    QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
                }
            });
    }
    std::string Url(const char* pPath) const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + pPath;
    }
    QTcpServer m_server;
    QMap<QByteArray, QByteArray> m_responses;
    QList<QByteArray> m_aRequests;
};

class CMessages : public IScriptOutput
{
public:
    void PostDebugOutput(const QString& strText, bool, bool) override { m_aLines.append(strText); }
    QStringList m_aLines;
};

// A frame action: GetURL2 of the URL into the target with the flags byte.
Bytes GetUrl2(const std::string& strUrl, const std::string& strTarget, uint8_t nFlags)
{
    return DoAction(Cat({PushStrings({strUrl, strTarget}), {0x9A, 1, 0, nFlags, 0}}));
}

struct SLoadStage
{
    CHandClock clock;
    NativePlayerWnd player{&clock};
    CMessages messages;

    explicit SLoadStage(const Bytes& movie, const QString& strFolder = QString(),
                        IPlayerHostView* pView = nullptr)
    {
        player.Attach(pView);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        player.SetScriptOutput(&messages);
        player.SetMovieFolder(strFolder);
        player.PlayFromMemory(movie.data(), int64_t(movie.size()));
        player.WaitForLoads(kLimitMs);
    }
    std::string Variable(const char* pName)
    {
        std::string s;
        int nType = 0;
        player.GetVariableInClip(&player.m_root, nullptr, pName, &s, &nType, true, false, true);
        return s;
    }
    bool Reported(const char* pText) const
    {
        return messages.m_aLines.join(QLatin1Char('\n')).contains(QLatin1String(pText));
    }
};

const Bytes kLoadedMovie =
    Movie({RectShape(1, 0, 0, 10, 10, 0xFF00FF00u), Place2(1, 1), ShowFrame()}, 40, 30, 12, 1, 6);

void WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray ToBytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// A movie with an empty sprite named "holder" at depth 3, moved to (100, 60) twips, whose first frame
// runs the given action.
Bytes HolderMovie(const Bytes& action, int nVersion = 6)
{
    return Movie({Sprite(2, 1, {ShowFrame()}), Place2(3, 2, Matrix(100, 60), 0, "holder"), action,
                  ShowFrame(), ShowFrame()},
                 40, 30, 12, 2, nVersion);
}

QByteArray SolidJpeg(int w, int h, QImage::Format format, bool bProgressive)
{
    QImage image(w, h, format);
    image.fill(QColor(220, 40, 30));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(bProgressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return data;
}
} // namespace

TEST(UrlParts, SplitAsTheClientReadsThem)
{
    struct Case
    {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://example.com:8080/a/b?x=1", "HTTP", "example.com", 8080, "/a/b?x=1"},
        {"http://example.com", "HTTP", "example.com", 80, ""},
        {"ftp://example.com/f", "FTP", "example.com", 80, "/f"},
        {"example.com/no/scheme", "HTTP", "example.com", 80, "/no/scheme"},
        {"http:/single", "HTTP", "", 80, "/single"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        const SUrlParts p = SplitUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(p.strScheme.toStdString(), c.scheme);
        EXPECT_EQ(p.strHost.toStdString(), c.host);
        EXPECT_EQ(p.nPort, c.port);
        EXPECT_EQ(p.strPath.toStdString(), c.path);
    }
    CUrlRequests requests;
    EXPECT_FALSE(
        requests.Fetch(false, QStringLiteral("ftp://example.com/f"), QByteArray(), [](const SUrlResult&) {}));
}

// The request goes out once, as HTTP/1.0 with exactly the fixed header lines; the answer is split at
// its first empty line whatever its status, and an answer the server cuts short is still an answer.
TEST(HttpClient, OneHttp10RequestAndTheAnswerAsItCame)
{
    // "name=zipped" in gzip.
    const QByteArray kGzipped(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x4b\xcc\x4d\xb5\xad\xca\x2c\x28\x48"
        "\x4d\x01\x00\xd6\xa6\x93\xf8\x0b\x00\x00\x00",
        31);
    struct Case
    {
        const char* path;
        QByteArray response;
        QByteArray header;
        QByteArray body;
    } cases[] = {
        {"/a/b?x=1", "HTTP/1.0 404 Not Found\r\n\r\nabc", "HTTP/1.0 404 Not Found\r\n\r\n", "abc"},
        {"/lf", "HTTP/1.0 200 OK\nX: 1\n\nv=1\r\n", "HTTP/1.0 200 OK\nX: 1\n\n", "v=1\r\n"},
        {"/cut", "HTTP/1.0 200 OK\r\nContent-Ty", "HTTP/1.0 200 OK\r\nContent-Ty", ""},
        {"/raw", "no header at all", "no header at all", ""},
        // The request offers gzip: a body in gzip is expanded, one that does not expand stays as it
        // came, and gzip bytes the header does not name are left alone.
        {"/gz", "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + kGzipped,
         "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n", "name=zipped"},
        {"/bad-gz", "HTTP/1.0 200 OK\r\ncontent-encoding:  GZIP\r\n\r\nabc",
         "HTTP/1.0 200 OK\r\ncontent-encoding:  GZIP\r\n\r\n", "abc"},
        {"/cut-gz", "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + kGzipped.left(20),
         "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n", kGzipped.left(20)},
        {"/plain-gz", "HTTP/1.0 200 OK\r\n\r\n" + kGzipped, "HTTP/1.0 200 OK\r\n\r\n", kGzipped},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        CLoopbackServer server;
        server.m_responses[c.path] = c.response;
        CUrlRequests requests;
        SUrlResult result;
        int nDone = 0;
        ASSERT_TRUE(requests.Fetch(false, QString::fromStdString(server.Url(c.path)), QByteArray(),
                                   [&](const SUrlResult& r)
                                   {
                                       result = r;
                                       ++nDone;
                                   }));
        requests.WaitForAll(kLimitMs);
        ASSERT_EQ(nDone, 1);
        EXPECT_TRUE(result.bOk);
        EXPECT_EQ(result.strHeader.toLatin1(), c.header);
        EXPECT_EQ(result.body, c.body);
        const QByteArray expected = QByteArray("GET ") + c.path +
                                    " HTTP/1.0\r\nUser-Agent: Shockwave Flash\r\nHost: 127.0.0.1\r\n"
                                    "Pragma: no-cache\r\nAccept-Encoding: gzip\r\n\r\n";
        EXPECT_EQ(server.m_aRequests, QList<QByteArray>({expected}));
        EXPECT_EQ(result.strRequest.toLatin1(), expected);
    }
}

// An address with spaces or line breaks in its path still makes one request line and the fixed
// header lines only.
TEST(HttpClient, SpacesAndLineBreaksInThePathAreEncoded)
{
    CLoopbackServer server;
    CUrlRequests requests;
    SUrlResult result;
    ASSERT_TRUE(requests.Fetch(false, QString::fromStdString(server.Url("/a b\r\nX-Extra: 1\t")),
                               QByteArray(), [&](const SUrlResult& r) { result = r; }));
    requests.WaitForAll(kLimitMs);
    const QByteArray expected = "GET /a%20b%0D%0AX-Extra:%201%09 HTTP/1.0\r\nUser-Agent: Shockwave Flash\r\n"
                                "Host: 127.0.0.1\r\nPragma: no-cache\r\nAccept-Encoding: gzip\r\n\r\n";
    EXPECT_EQ(server.m_aRequests, QList<QByteArray>({expected}));
    EXPECT_EQ(result.strRequest.toLatin1(), expected);
}

// A POST names the length only of a body it has; the form type is always sent.
TEST(HttpClient, PostsTheDataWithItsLengthAndType)
{
    CLoopbackServer server;
    server.m_responses["/p"] = "HTTP/1.0 200 OK\r\n\r\nok";
    const QByteArray head = "POST /p HTTP/1.0\r\nUser-Agent: Shockwave Flash\r\nHost: 127.0.0.1\r\n"
                            "Pragma: no-cache\r\nAccept-Encoding: gzip\r\n";
    const QByteArray form = "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    const struct
    {
        QByteArray data;
        QByteArray sent;
    } cases[] = {
        {"a=1&b=x+y", head + "Content-Length: 9\r\n" + form + "a=1&b=x+y"},
        {"", head + form},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.data.toStdString());
        server.m_aRequests.clear();
        CUrlRequests requests;
        SUrlResult result;
        ASSERT_TRUE(requests.Fetch(true, QString::fromStdString(server.Url("/p")), c.data,
                                   [&](const SUrlResult& r) { result = r; }));
        requests.WaitForAll(kLimitMs);
        EXPECT_EQ(result.body, QByteArray("ok"));
        EXPECT_EQ(result.strRequest.toLatin1(), c.sent);
        ASSERT_EQ(server.m_aRequests.size(), 1);
        EXPECT_TRUE(c.sent.startsWith(server.m_aRequests[0])) << server.m_aRequests[0].toStdString();
    }
}

TEST(LoadOverHttp, VariablesAndMoviesComeFromTheLoopbackServer)
{
    CLoopbackServer server;
    server.m_responses["/vars.txt"] =
        "HTTP/1.0 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\nname=a%20b+c&x";
    server.m_responses["/movie.swf?q=1"] =
        QByteArray("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n") +
        QByteArray(reinterpret_cast<const char*>(kLoadedMovie.data()), int(kLoadedMovie.size()));
    SLoadStage s(Movie({GetUrl2(server.Url("/vars.txt"), "_level0", 0x80),
                        GetUrl2(server.Url("/movie.swf?q=1"), "_level1", 0), ShowFrame()},
                       40, 30, 12, 1, 6));
    EXPECT_EQ(s.Variable("name"), "a b c");
    EXPECT_EQ(s.Variable("x"), "");
    SClip* pLevel = s.player.GetLevel(1, true);
    ASSERT_NE(pLevel, nullptr);
    EXPECT_TRUE(pLevel->m_bHeaderParsed);
    QStringList aLines;
    for (const QByteArray& r : server.m_aRequests)
    {
        EXPECT_TRUE(r.contains("User-Agent: Shockwave Flash\r\n")) << r.toStdString();
        EXPECT_TRUE(r.contains("Pragma: no-cache\r\n")) << r.toStdString();
        aLines.append(QString::fromLatin1(r.left(r.indexOf(' ', 5))));
    }
    aLines.sort();
    EXPECT_EQ(aLines, QStringList({QStringLiteral("GET /movie.swf?q=1"), QStringLiteral("GET /vars.txt")}));
    EXPECT_TRUE(s.Reported("LOADING URL (GET) url=\""));
}

// GetURL2's method bits send the variables of the current target: 1 in the query (after the URL's own
// query, joined by "&"), 2 as posted data.
TEST(LoadOverHttp, GetAndPostSendTheTargetsVariables)
{
    CLoopbackServer server;
    const QByteArray answer = "HTTP/1.0 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\n";
    server.m_responses["/vars.txt?a=x+y&b=1%262%C3%A9"] = answer + "got=get";
    server.m_responses["/more.txt?k=1&a=x+y&b=1%262%C3%A9"] = answer + "joined=yes";
    server.m_responses["/posted.txt"] = answer + "posted=yes";
    const Bytes setVariables =
        DoAction(Cat({PushStrings({"a", "x y"}), {0x1D}, PushStrings({"b", "1&2\xC3\xA9"}), {0x1D}}));
    SLoadStage s(Movie({setVariables, GetUrl2(server.Url("/vars.txt"), "_level0", 0x81),
                        GetUrl2(server.Url("/more.txt?k=1"), "_level0", 0x81),
                        GetUrl2(server.Url("/posted.txt"), "_level0", 0x82), ShowFrame()},
                       40, 30, 12, 1, 6));
    EXPECT_EQ(s.Variable("got"), "get");
    EXPECT_EQ(s.Variable("joined"), "yes");
    EXPECT_EQ(s.Variable("posted"), "yes");
    EXPECT_TRUE(s.Reported("data=\"a=x+y&b=1%262%C3%A9\""))
        << s.messages.m_aLines.join(QLatin1Char('\n')).toStdString();
    bool bPosted = false;
    for (const QByteArray& r : server.m_aRequests)
    {
        bPosted = bPosted || r.startsWith("POST /posted.txt ");
    }
    EXPECT_TRUE(bPosted);
}

// From SWF 5 a script's getURL, loadVariables, loadMovie and unloadMovie are calls of functions of those
// names, which the timeline (or the clip named) answers with the request of the matching action: the
// page reaches the browser, the variables are posted and come back, the movie loads into the clip.
TEST(LoadOverHttp, ScriptCallsOfTheUrlAndLoadMethodsReachTheHost)
{
    CLoopbackServer server;
    const QByteArray answer = "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n";
    server.m_responses["/posted.txt"] = answer + "posted=yes";
    server.m_responses["/clip.txt"] = answer + "in=clip";
    server.m_responses["/movie.swf"] = answer + ToBytes(kLoadedMovie);
    const QString strScript = QString::fromStdString("a = \"x y\";\n"
                                                     "getURL(\"http://example.com/\", \"_blank\");\n"
                                                     "loadVariables(\"" +
                                                     server.Url("/posted.txt") +
                                                     "\", \"POST\");\n"
                                                     "one.loadVariables(\"" +
                                                     server.Url("/clip.txt") +
                                                     "\");\n"
                                                     "two.loadMovie(\"" +
                                                     server.Url("/movie.swf") + "\");\n");
    const SScriptMovieResult compiled = CompileScriptMovie(strScript, 6);
    ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
    const Bytes actions(compiled.actions.begin(), compiled.actions.end());
    const Bytes movie = Movie({Sprite(2, 1, {ShowFrame()}), Place2(1, 2, Bytes(), 0, "one"),
                               Place2(2, 2, Bytes(), 0, "two"), DoAction(actions), ShowFrame()},
                              40, 30, 12, 1, 6);
    STestHostView view(SRect::Make(0, 40, 0, 30), true);
    SLoadStage s(movie, QString(), &view);
    EXPECT_EQ(view.m_aOpened, QStringList{u"http://example.com/"_qs});
    EXPECT_EQ(s.Variable("posted"), "yes");
    EXPECT_EQ(s.Variable("one.in"), "clip");
    EXPECT_EQ(s.Variable("in"), "");
    EXPECT_TRUE(s.Reported("data=\"a=x+y\"")) << s.messages.m_aLines.join(QLatin1Char('\n')).toStdString();
    QStringList aLines;
    for (const QByteArray& r : server.m_aRequests)
    {
        aLines.append(QString::fromLatin1(r.left(r.indexOf(' ', 5))));
    }
    aLines.sort();
    EXPECT_EQ(aLines, QStringList({u"GET /clip.txt"_qs, u"GET /movie.swf"_qs, u"POST /posted.txt"_qs}));
    SClip* pTwo = s.player.FindClip(s.player.m_root.m_pObject, "two");
    ASSERT_NE(pTwo, nullptr);
    ASSERT_NE(pTwo->m_pObject, nullptr);
    EXPECT_EQ(pTwo->m_pObject->CharType(), CHAR_LOADED_MOVIE);
    EXPECT_TRUE(pTwo->m_bHeaderParsed);
}

TEST(LoadOverHttp, AFailedLoadReportsAndThePreviewGoesOn)
{
    // A port that nothing listens on: the server is closed before the movie asks.
    std::string strUrl;
    {
        CLoopbackServer closed;
        strUrl = closed.Url("/gone.txt");
    }
    SLoadStage s(Movie({GetUrl2(strUrl, "_level0", 0x80), ShowFrame(), ShowFrame()}, 40, 30, 12, 2, 6));
    EXPECT_TRUE(s.Reported("ERROR: Cannot load movie"));
    // The movie plays on.
    s.clock.m_nNow += 100;
    s.player.OnFrameTimer();
    EXPECT_EQ(s.player.m_root.m_nCurFrame, 1);
}

TEST(LoadFromFiles, OnlyNamesInsideTheMoviesFolderAreRead)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("movie"));
    const QString strFolder = dir.filePath(QStringLiteral("movie"));
    auto write = [](const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(strFolder + QStringLiteral("/vars.txt"), QByteArray("\xFF\xFEo\0k\0=\0y\0e\0s\0", 14));
    write(dir.filePath(QStringLiteral("outside.txt")), "secret=1");
    write(dir.filePath(QStringLiteral("outside.swf")), ToBytes(kLoadedMovie));
    // Links beside the movie: to a file outside its folder, to a folder outside it, to a file inside it.
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("outside.txt")), strFolder + QStringLiteral("/link.txt")));
    ASSERT_TRUE(QFile::link(dir.path(), strFolder + QStringLiteral("/up")));
    ASSERT_TRUE(
        QFile::link(strFolder + QStringLiteral("/vars.txt"), strFolder + QStringLiteral("/same.txt")));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("outside.swf")), strFolder + QStringLiteral("/link.swf")));
    struct Case
    {
        const char* name;
        std::string url;
        const char* variable;
        const char* expected;
        bool bReported;
    } cases[] = {
        {"a UTF-16 file beside the movie", "vars.txt", "ok", "yes", false},
        {"a file URL beside the movie", "file://vars.txt", "ok", "yes", false},
        {"a name that climbs out of the folder", "../outside.txt", "secret", "", true},
        {"an absolute name", dir.filePath(QStringLiteral("outside.txt")).toStdString(), "secret", "", true},
        {"a missing file", "missing.txt", "ok", "", true},
        {"a link to a file outside the folder", "link.txt", "secret", "", true},
        {"a path through a link to a folder outside", "up/outside.txt", "secret", "", true},
        {"a link to a file inside the folder", "same.txt", "ok", "yes", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SLoadStage s(Movie({GetUrl2(c.url, "_level0", 0x80), ShowFrame()}, 40, 30, 12, 1, 6), strFolder);
        EXPECT_EQ(s.Variable(c.variable), c.expected);
        EXPECT_EQ(s.Reported("ERROR: Cannot load movie"), c.bReported);
    }
    // The folder named through a link of its own still reads what lies inside it.
    const QString strLinkedFolder = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(strFolder, strLinkedFolder));
    SLoadStage linked(Movie({GetUrl2("vars.txt", "_level0", 0x80), ShowFrame()}, 40, 30, 12, 1, 6),
                      strLinkedFolder);
    EXPECT_EQ(linked.Variable("ok"), "yes");
    // loadMovie through a link to a movie outside loads nothing into level 1.
    SLoadStage movie(Movie({GetUrl2("link.swf", "_level1", 0), ShowFrame()}, 40, 30, 12, 1, 6), strFolder);
    EXPECT_TRUE(movie.Reported("ERROR: Cannot load movie"));
}

TEST(GetUrl, EveryPlayerTracesFsCommandScriptAndPrintRequests)
{
    struct Case
    {
        const char* name;
        std::string url;
        std::string window;
        const char* trace;
    } cases[] = {
        {"FSCommand", "FSCommand:quit", "now", "FSCOMMAND cmd=\"quit\" arg=\"now\""},
        {"javascript", "javascript:alert(1)", "", "JAVASCRIPT alert(1)"},
        {"print", "print:frame", "", "PRINT frame"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SLoadStage s(Movie({GetUrl2(c.url, c.window, 0), ShowFrame()}, 40, 30, 12, 1, 6));
        EXPECT_TRUE(s.Reported(c.trace)) << s.messages.m_aLines.join(QLatin1Char('\n')).toStdString();
    }
}

// Pages for a browser window are traced and opened only by the active stage window's player; the
// others (preview panels, off-screen renderers) do neither.
TEST(GetUrl, OnlyTheActiveStagePlayerTracesAndOpensBrowserPages)
{
    const QString strHere = QDir::currentPath();
    struct Case
    {
        const char* name;
        std::string url;
        std::string window;
        bool bActive;
        const char* trace; // null: nothing traced or opened
        QString opened;
    } cases[] = {
        {"a web page", "http://example.com/", "_blank", true,
         "LOADING URL (GET) url=\"http://example.com/\" window=\"_blank\"", u"http://example.com/"_qs},
        {"no window is _self", "https://example.com/a", "", true,
         "LOADING URL (GET) url=\"https://example.com/a\" window=\"_self\"", u"https://example.com/a"_qs},
        {"a mail address", "mailto:someone@example.com", "_blank", true, "url=\"mailto:someone@example.com\"",
         u"mailto:someone@example.com"_qs},
        {"a relative name joins the current folder", "./page.html", "_blank", true, "url=\"./page.html\"",
         strHere + u"/page.html"_qs},
        {"a bare name joins the current folder", "page.html", "_blank", true, "url=\"page.html\"",
         strHere + u"/page.html"_qs},
        {"a path from the root stays", "/tmp/page.html", "_blank", true, "url=\"/tmp/page.html\"",
         u"/tmp/page.html"_qs},
        {"a host that is not the active stage", "http://example.com/", "_blank", false, nullptr, QString()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        STestHostView view(SRect::Make(0, 40, 0, 30), c.bActive);
        SLoadStage s(Movie({GetUrl2(c.url, c.window, 0), ShowFrame()}, 40, 30, 12, 1, 6), QString(), &view);
        EXPECT_EQ(s.Reported(c.trace ? c.trace : "LOADING URL"), c.trace != nullptr)
            << s.messages.m_aLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(view.m_aOpened, c.trace ? QStringList{c.opened} : QStringList());
    }
    // Without a host window (the headless renderer) a page is neither traced nor opened.
    SLoadStage headless(Movie({GetUrl2("http://example.com/", "_blank", 0), ShowFrame()}, 40, 30, 12, 1, 6));
    EXPECT_FALSE(headless.Reported("LOADING URL"));
}

// A page with data (GetURL2's POST bit) is first posted and its answer dropped; the browser shows it only
// once the answer came, never after a failure.
TEST(GetUrl, APageWithDataIsPostedBeforeItOpens)
{
    CLoopbackServer server;
    server.m_responses["/form"] = "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\ngot=1";
    std::string strClosed;
    {
        CLoopbackServer closed;
        strClosed = closed.Url("/form");
    }
    const Bytes setVariable = DoAction(Cat({PushStrings({"a", "x y"}), {0x1D}}));
    struct Case
    {
        const char* name;
        std::string url;
        bool bOpened;
    } cases[] = {
        {"a server that answers", server.Url("/form"), true},
        {"a port nothing listens on", strClosed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        STestHostView view(SRect::Make(0, 40, 0, 30), true);
        SLoadStage s(Movie({setVariable, GetUrl2(c.url, "_blank", 0x02), ShowFrame()}, 40, 30, 12, 1, 6),
                     QString(), &view);
        const std::string strTrace =
            "LOADING URL (POST) url=\"" + c.url + "\" window=\"_blank\"\n data=\"a=x+y\"";
        EXPECT_TRUE(s.Reported(strTrace.c_str()))
            << s.messages.m_aLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(s.Reported("LOADING URL (GET)"));
        EXPECT_EQ(s.Variable("got"), "");
        EXPECT_EQ(view.m_aOpened, c.bOpened ? QStringList{QString::fromStdString(c.url)} : QStringList());
        EXPECT_EQ(s.Reported("ERROR: Cannot load movie"), !c.bOpened);
    }
}

// What the user's browser is given: web and mail addresses, file URLs and absolute paths; nothing else.
TEST(GetUrl, TheBrowserIsGivenOnlyAddressesItOpens)
{
    struct Case
    {
        const char* address;
        const char* url; // empty: nothing is opened
    } cases[] = {
        {"http://example.com/a?b=1", "http://example.com/a?b=1"},
        {"HTTPS://example.com/", "https://example.com/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:///tmp/page.html", "file:///tmp/page.html"},
        {"/tmp/my page.html", "file:///tmp/my page.html"},
        {"/tmp/Page.HTM", "file:///tmp/Page.HTM"},
        {"/tmp/run.desktop", ""},
        {"/tmp/run.sh", ""},
        {"file:///tmp/run.desktop", ""},
        {"file:///tmp/page.html?x=1", "file:///tmp/page.html?x=1"},
        {"ftp://example.com/", ""},
        {"javascript:alert(1)", ""},
        {"C:\\page.html", ""},
        {"http:page.html", ""},
        {"relative.html", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(BrowserUrlFor(QString::fromLatin1(c.address)).toString(), QString::fromLatin1(c.url));
    }
}

// loadMovie into a clip: the movie takes the clip's place, name and transform, and plays there.
TEST(LoadMovieIntoClip, TheMovieReplacesTheTargetInPlace)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("movie.swf")), ToBytes(kLoadedMovie));
    SLoadStage s(HolderMovie(GetUrl2("movie.swf", "holder", 0x40)), dir.path());
    SClip* pClip = s.player.FindClip(s.player.m_root.m_pObject, "holder");
    ASSERT_NE(pClip, nullptr);
    ASSERT_NE(pClip->m_pObject, nullptr);
    EXPECT_EQ(pClip->m_pObject->CharType(), CHAR_LOADED_MOVIE);
    EXPECT_EQ(pClip->m_pObject->m_nDepth, 3);
    EXPECT_EQ(pClip->m_pObject->m_place.m_mat.tx, 100);
    EXPECT_EQ(pClip->m_pObject->m_place.m_mat.ty, 60);
    EXPECT_TRUE(pClip->m_bHeaderParsed);
    // The loaded movie's own timeline places its rectangle.
    s.clock.m_nNow += 100;
    s.player.OnFrameTimer();
    ASSERT_NE(pClip->m_pObject->m_pFirstChild, nullptr);
    EXPECT_EQ(pClip->m_pObject->m_pFirstChild->CharType(), CHAR_SHAPE);
    EXPECT_FALSE(s.Reported("ERROR"));
    // Stopping the preview frees the loaded timeline with its object.
    s.player.ResetPlayer();
}

TEST(LoadMovieIntoClip, QueryVariablesAndUnloading)
{
    CLoopbackServer server;
    server.m_responses["/movie.swf?q=1&r=two+words"] =
        QByteArray("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n") + ToBytes(kLoadedMovie);
    {
        SLoadStage s(HolderMovie(GetUrl2(server.Url("/movie.swf?q=1&r=two+words"), "holder", 0x40)));
        SClip* pClip = s.player.FindClip(s.player.m_root.m_pObject, "holder");
        ASSERT_NE(pClip, nullptr);
        std::string strValue;
        int nType = 0;
        s.player.GetVariableInClip(pClip, nullptr, "r", &strValue, &nType, true, false, true);
        EXPECT_EQ(strValue, "two words");
    }
    {
        // unloadMovie of a clip leaves an empty clip of the same name in its place.
        SLoadStage s(HolderMovie(GetUrl2("", "holder", 0x40)));
        SClip* pClip = s.player.FindClip(s.player.m_root.m_pObject, "holder");
        ASSERT_NE(pClip, nullptr);
        EXPECT_EQ(pClip->m_pObject->CharType(), CHAR_SPRITE);
        EXPECT_EQ(pClip->m_pObject->m_pChar->m_nId, CHARID_EMPTY_SPRITE);
        EXPECT_EQ(pClip->m_pObject->m_place.m_mat.tx, 100);
    }
    {
        // A target that does not exist makes the load do nothing.
        SLoadStage s(HolderMovie(GetUrl2("movie.swf", "nowhere", 0x40)));
        EXPECT_FALSE(s.Reported("LOADING URL"));
        EXPECT_EQ(s.player.FindClip(s.player.m_root.m_pObject, "holder")->m_pObject->CharType(), CHAR_SPRITE);
    }
}

// A plain JPEG file becomes a movie of one frame showing the image at its pixel size.
TEST(LoadJpeg, ABaselineColourImagePlaysAsAMovie)
{
    const QByteArray jpeg = SolidJpeg(16, 12, QImage::Format_RGB32, false);
    const SJpegInfo info = InspectJpeg(jpeg);
    ASSERT_EQ(info.kind, EJpegKind::Baseline);
    EXPECT_EQ(info.nWidth, 16);
    EXPECT_EQ(info.nHeight, 12);
    const QByteArray movie = WrapJpegInMovie(jpeg, info.nWidth, info.nHeight);
    const QImage image = Render(Bytes(movie.begin(), movie.end()), 1, false);
    ASSERT_EQ(image.width(), 16);
    ASSERT_EQ(image.height(), 12);
    for (QPoint p : {QPoint(0, 0), QPoint(15, 11), QPoint(8, 6)})
    {
        const QColor c = image.pixelColor(p);
        EXPECT_NEAR(c.red(), 220, 12) << p.x() << "," << p.y();
        EXPECT_NEAR(c.green(), 40, 12);
        EXPECT_NEAR(c.blue(), 30, 12);
    }

    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("picture.jpg")), jpeg);
    SLoadStage s(Movie({GetUrl2("picture.jpg", "_level1", 0), ShowFrame()}, 40, 30, 12, 1, 6), dir.path());
    SClip* pLevel = s.player.GetLevel(1, true);
    ASSERT_NE(pLevel, nullptr);
    EXPECT_TRUE(pLevel->m_bHeaderParsed);
    EXPECT_EQ(pLevel->m_rcFrame.xmax, 16 * 20);
    EXPECT_EQ(pLevel->m_rcFrame.ymax, 12 * 20);
}

TEST(LoadJpeg, RefusedImagesWarn)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        int nVersion;
        const char* warning;
    } cases[] = {
        {"progressive", SolidJpeg(8, 8, QImage::Format_RGB32, true), 6, "must be non-progressive"},
        {"greyscale", SolidJpeg(8, 8, QImage::Format_Grayscale8, false), 6, "must be non-progressive"},
        {"a version-5 movie", SolidJpeg(8, 8, QImage::Format_RGB32, false), 5, "Flash Player 6 or later"},
        {"not an image", QByteArray("\xFF\xD8\xFF\xE0\x00", 5), 6, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("picture.jpg")), c.data);
        SLoadStage s(Movie({GetUrl2("picture.jpg", "_level1", 0), ShowFrame()}, 40, 30, 12, 1, c.nVersion),
                     dir.path());
        if (c.warning)
        {
            EXPECT_TRUE(s.Reported(c.warning)) << s.messages.m_aLines.join(QLatin1Char('\n')).toStdString();
        }
        else
        {
            EXPECT_FALSE(s.Reported("WARNING"));
        }
        SClip* pLevel = s.player.GetLevel(1, true);
        EXPECT_FALSE(pLevel && pLevel->m_bHeaderParsed);
    }
}
