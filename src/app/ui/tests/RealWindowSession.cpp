#include "RealWindowSession.h"

#include <algorithm>
#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace bztest_app
{
namespace
{
constexpr int kStartMs = 60000; // the sanitizer build on a loaded machine starts in seconds, not minutes
constexpr int kAnswerMs = 10000;
constexpr int kPollMs = 50;
constexpr int kFirstDisplay = 120;
constexpr int kLastDisplay = 400;
constexpr const char* kToolsNeeded[] = {"Xvfb", "openbox", "xdotool", "ffmpeg"};

QString ProgramPath()
{
    return QStringLiteral(BZ_BINARY_DIR "/brivozanth");
}

// A display number no other server holds.
QString FreeDisplay()
{
    for (int n = kFirstDisplay + int(QCoreApplication::applicationPid() % 100); n < kLastDisplay; ++n)
    {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
        {
            return QStringLiteral(":%1").arg(n);
        }
    }
    return QString();
}

void Pause()
{
    // The program under test runs in its own process: between two looks at it, ours only waits.
    QThread::msleep(kPollMs);
}
} // namespace

CRealWindowSession::CRealWindowSession() = default;

CRealWindowSession::~CRealWindowSession()
{
    m_pProbe.reset();
    for (std::unique_ptr<QProcess>* p : {&m_pProgram, &m_pWindowManager, &m_pServer})
    {
        // Asked to end first: a display server killed outright leaves its lock and socket behind, and
        // enough of those from earlier runs leave no display free for the next session.
        if (*p && (*p)->state() != QProcess::NotRunning)
        {
            (*p)->terminate();
            if (!(*p)->waitForFinished(kAnswerMs))
            {
                (*p)->kill();
                (*p)->waitForFinished(kAnswerMs);
            }
        }
    }
}

QString CRealWindowSession::MissingTools()
{
    QStringList aMissing;
    for (const char* psz : kToolsNeeded)
    {
        if (QStandardPaths::findExecutable(QString::fromLatin1(psz)).isEmpty())
        {
            aMissing << QString::fromLatin1(psz);
        }
    }
    if (!QFileInfo::exists(ProgramPath()))
    {
        aMissing << ProgramPath();
    }
    return aMissing.isEmpty() ? QString() : QStringLiteral("not installed: ") + aMissing.join(u' ');
}

bool CRealWindowSession::Start(QString* pstrWhyNot, bool bStartupDialog)
{
    auto fail = [&](const QString& str)
    {
        *pstrWhyNot = str;
        return false;
    };
    if (!m_home.isValid())
    {
        return fail(QStringLiteral("no scratch folder"));
    }
    if (!StartServer(pstrWhyNot))
    {
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), m_strDisplay);
    const QDir home(m_home.path());
    for (const char* psz : {"config", "data", "cache", "run"})
    {
        home.mkpath(QString::fromLatin1(psz));
    }
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!bStartupDialog)
    {
        home.mkpath(QStringLiteral("config/QMT Holdings"));
        QFile settings(home.filePath(QStringLiteral("config/QMT Holdings/Brivo Zanth3.ini")));
        if (!settings.open(QIODevice::WriteOnly) ||
            settings.write("[Options]\nMovieTemplatesShowOnStartup=0\n[SuppressWarning]\n5159=1\n") < 0)
        {
            return fail(QStringLiteral("the settings file could not be written"));
        }
    }
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    // The program's leaks are its own tests' business; here only its behaviour is looked at.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    const QString strProbe = home.filePath(QStringLiteral("run/probe"));
    env.insert(QStringLiteral("BZ_TEST_PROBE"), strProbe);

    m_env = env;
    m_strProbe = strProbe;
    m_pWindowManager = std::make_unique<QProcess>();
    m_pWindowManager->setProcessEnvironment(env);
    m_pWindowManager->setProcessChannelMode(QProcess::MergedChannels);
    m_pWindowManager->start(QStringLiteral("openbox"), {});
    return LaunchProgram(pstrWhyNot, bStartupDialog);
}

bool CRealWindowSession::StartServer(QString* pstrWhyNot)
{
    m_strDisplay = FreeDisplay();
    if (m_strDisplay.isEmpty())
    {
        *pstrWhyNot = QStringLiteral("no free display");
        return false;
    }
    m_pServer = std::make_unique<QProcess>();
    m_pServer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pServer->start(QStringLiteral("Xvfb"),
                     {m_strDisplay, QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QString strSocket = QStringLiteral("/tmp/.X11-unix/X") + m_strDisplay.mid(1);
    if (!WaitFor([&] { return QFileInfo::exists(strSocket); }, kStartMs))
    {
        *pstrWhyNot = QStringLiteral("the virtual X server did not start");
        return false;
    }
    m_env.insert(QStringLiteral("DISPLAY"), m_strDisplay);
    return true;
}

bool CRealWindowSession::StartAfterEnd(QString* pstrWhyNot)
{
    if (m_pProgram && !m_pProgram->waitForFinished(kStartMs))
    {
        *pstrWhyNot = QStringLiteral("the program did not end");
        return false;
    }
    m_pProbe.reset();
    m_nUnanswered = 0;
    if (m_pServer->state() == QProcess::NotRunning)
    {
        m_pWindowManager->waitForFinished(kAnswerMs);
        if (!StartServer(pstrWhyNot))
        {
            return false;
        }
        m_pWindowManager = std::make_unique<QProcess>();
        m_pWindowManager->setProcessEnvironment(m_env);
        m_pWindowManager->setProcessChannelMode(QProcess::MergedChannels);
        m_pWindowManager->start(QStringLiteral("openbox"), {});
    }
    return LaunchProgram(pstrWhyNot, true);
}

qint64 CRealWindowSession::ProgramId() const
{
    return IsProgramRunning() ? m_pProgram->processId() : 0;
}

void CRealWindowSession::EndServer()
{
    m_pServer->terminate();
    m_pServer->waitForFinished(kAnswerMs);
}

bool CRealWindowSession::LaunchProgram(QString* pstrWhyNot, bool bStartupDialog)
{
    auto fail = [&](const QString& str)
    {
        *pstrWhyNot = str;
        return false;
    };
    m_pProgram = std::make_unique<QProcess>();
    m_pProgram->setProcessEnvironment(m_env);
    m_pProgram->setProcessChannelMode(QProcess::ForwardedChannels);
    m_pProgram->setWorkingDirectory(m_home.path());
    // Started as from a desktop: a test runner started in the background (which ignores Ctrl+C) or
    // under nohup does not hand its ignored signals on.
    m_pProgram->setChildProcessModifier(
        []
        {
            signal(SIGINT, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
        });
    m_pProgram->start(ProgramPath(), {});
    if (!m_pProgram->waitForStarted(kStartMs))
    {
        return fail(QStringLiteral("the program did not start"));
    }
    m_pProbe = std::make_unique<QLocalSocket>();
    if (!WaitFor(
            [&]
            {
                m_pProbe->connectToServer(m_strProbe);
                return m_pProbe->waitForConnected(kPollMs);
            },
            kStartMs))
    {
        return fail(QStringLiteral("the program's test probe did not answer"));
    }
    if (!bStartupDialog && !WaitForWindow(QStringLiteral("Movie1 - Brivo Zanth")))
    {
        return fail(IsProgramRunning() ? QStringLiteral("the main window did not appear")
                                       : QStringLiteral("the program ended before its main window appeared"));
    }
    return true;
}

bool CRealWindowSession::StartAgain(QString* pstrWhyNot)
{
    if (m_pProgram && !m_pProgram->waitForFinished(kStartMs))
    {
        *pstrWhyNot = QStringLiteral("the program did not end");
        return false;
    }
    if (m_pProgram && (m_pProgram->exitStatus() != QProcess::NormalExit || m_pProgram->exitCode() != 0))
    {
        *pstrWhyNot = QStringLiteral("the program did not end normally");
        return false;
    }
    m_pProbe.reset();
    m_nUnanswered = 0;
    return LaunchProgram(pstrWhyNot, false);
}

bool CRealWindowSession::IsProgramRunning() const
{
    return m_pProgram && m_pProgram->state() == QProcess::Running;
}

QString CRealWindowSession::Ask(const QString& strRequest)
{
    if (!m_pProbe || m_pProbe->state() != QLocalSocket::ConnectedState)
    {
        return QStringLiteral("none");
    }
    // The probe answers every request in turn, so that the answer to an earlier request that came
    // too late would be read as this one's: those are read and dropped first.
    auto readLine = [this](QString& strLine)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_pProbe->canReadLine() && timer.elapsed() < kAnswerMs &&
               m_pProbe->state() == QLocalSocket::ConnectedState)
        {
            m_pProbe->waitForReadyRead(kPollMs);
        }
        if (!m_pProbe->canReadLine())
        {
            return false;
        }
        strLine = QString::fromUtf8(m_pProbe->readLine()).trimmed();
        return true;
    };
    QString strLine;
    while (m_nUnanswered > 0 && readLine(strLine))
    {
        --m_nUnanswered;
    }
    if (m_nUnanswered > 0)
    {
        return QString();
    }
    m_pProbe->write(strRequest.toUtf8() + '\n');
    m_pProbe->flush();
    if (!readLine(strLine))
    {
        ++m_nUnanswered;
        return QString();
    }
    return strLine;
}

bool CRealWindowSession::WaitFor(const std::function<bool()>& fn, int nMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!fn())
    {
        if (timer.elapsed() > nMs)
        {
            return false;
        }
        Pause();
    }
    return true;
}

QRect CRealWindowSession::Find(const QString& strName)
{
    QRect rc;
    WaitFor(
        [&]
        {
            const QStringList a = Ask(QStringLiteral("find ") + strName).split(u' ');
            if (a.size() == 4)
            {
                rc = QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
            }
            return !rc.isEmpty();
        });
    return rc;
}

bool CRealWindowSession::WaitForWindow(const QString& strTitle)
{
    // A saved movie's title names its folder first: "/tmp/x/first - Brivo Zanth".
    return WaitFor(
        [&]
        {
            const QStringList aTitles = Ask(QStringLiteral("windows")).split(u'\t');
            return std::any_of(aTitles.begin(), aTitles.end(),
                               [&](const QString& str)
                               { return str == strTitle || str.endsWith(u'/' + strTitle); });
        },
        kStartMs);
}

bool CRealWindowSession::WaitForActiveWindow(const QString& strTitle)
{
    return WaitFor([&] { return Ask(QStringLiteral("active")) == strTitle; });
}

bool CRealWindowSession::WaitForValue(const QString& strName, const QString& strValue)
{
    return WaitFor([&] { return Value(strName) == strValue; });
}

bool CRealWindowSession::RunTool(const QString& strProgram, const QStringList& aArguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_strDisplay);
    p.setProcessEnvironment(env);
    p.start(strProgram, aArguments);
    return p.waitForFinished(kAnswerMs) && p.exitCode() == 0;
}

void CRealWindowSession::MoveTo(const QPoint& pt)
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(pt.x()), QString::number(pt.y())});
}

void CRealWindowSession::Click(const QPoint& pt, int nButton)
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(pt.x()), QString::number(pt.y()),
             QStringLiteral("click"), QString::number(nButton)});
}

void CRealWindowSession::DoubleClick(const QPoint& pt)
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(pt.x()), QString::number(pt.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
}

void CRealWindowSession::Drag(const QPoint& from, const QPoint& to, const QString& strModifier)
{
    constexpr int kSteps = 8;
    QStringList a{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())};
    if (!strModifier.isEmpty())
    {
        a << QStringLiteral("keydown") << strModifier;
    }
    a << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int i = 1; i <= kSteps; ++i)
    {
        const QPoint p = from + (to - from) * i / kSteps;
        a << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
    }
    a << QStringLiteral("mouseup") << QStringLiteral("1");
    if (!strModifier.isEmpty())
    {
        a << QStringLiteral("keyup") << strModifier;
    }
    RunTool(QStringLiteral("xdotool"), a);
}

void CRealWindowSession::Key(const QString& strKeys)
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), strKeys});
}

void CRealWindowSession::ActivateWindow(const QString& strTitle)
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), strTitle,
                                        QStringLiteral("windowactivate"), QStringLiteral("--sync")});
}

void CRealWindowSession::Type(const QString& strText)
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), strText});
}

QString CRealWindowSession::PictureFolder()
{
    const QString str = qEnvironmentVariable("BZ_ACCEPTANCE_SHOTS");
    return str.isEmpty() ? QStringLiteral(BZ_BINARY_DIR "/acceptance-shots") : str;
}

QString CRealWindowSession::Shot(const QString& strName)
{
    QDir().mkpath(PictureFolder());
    const QString strPath = QDir(PictureFolder()).filePath(strName + QStringLiteral(".png"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_strDisplay);
    p.setProcessEnvironment(env);
    // The server's own picture of the root window. xwd -root pieces its picture together window by window
    // when windows use another colormap than the screen's (Qt makes one of its own for its windows), and
    // under Xvfb that showed open menus, pop-ups and floating panels as black rectangles where the
    // server's picture has them drawn.
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-i"),
             m_strDisplay, QStringLiteral("-frames:v"), QStringLiteral("1"), strPath});
    p.waitForFinished(kAnswerMs);
    return strPath;
}
} // namespace bztest_app
