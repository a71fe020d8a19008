#include "app/CrashHandler.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/BrivoDoc.h"
#include "foundation/MessageService.h"

namespace crashhandler
{
namespace
{
constexpr std::array kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The system ending the program: a logout, a shutdown, a closed terminal, kill.
constexpr std::array kEndSignals = {SIGTERM, SIGHUP};
constexpr int kRescueSeconds = 60; // the longest the crashed program waits for its rescue
// The longest an ended program waits for its event loop to take up the rescue; a program busy for
// longer is rescued from the signal handler, as a crash is.
constexpr unsigned kEndWaitSeconds = 3;

// Everything the handler uses is prepared here beforehand: it may not allocate.
char s_szReportPath[4096];
char s_szFolder[4096];
RescueFn* s_pRescue = nullptr;
struct sigaction s_aPrevious[kSignals.size()];
struct sigaction s_aPreviousEnd[kEndSignals.size()];
struct sigaction s_previousAlarm;
volatile sig_atomic_t s_bAlarmSet = 0;
bool s_bInstalled = false;
volatile sig_atomic_t s_bCrashing = 0;
// The ending signal received (0: none yet), and whether its rescue has begun (in the event loop or in
// the handler, whichever comes first).
volatile sig_atomic_t s_nEndSignal = 0;
std::atomic<int> s_nEndRescueStarted{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The handler wakes the event loop through this pipe.
int s_aEndPipe[2] = {-1, -1};
QSocketNotifier* s_pEndNotifier = nullptr;

void WriteText(int fd, const char* psz)
{
    size_t n = std::strlen(psz);
    while (n > 0)
    {
        const ssize_t nWritten = write(fd, psz, n);
        if (nWritten <= 0)
        {
            return;
        }
        psz += nWritten;
        n -= size_t(nWritten);
    }
}

void WriteNumber(int fd, long nValue)
{
    char sz[24];
    char* p = sz + sizeof(sz) - 1;
    *p = '\0';
    const bool bNegative = nValue < 0;
    unsigned long n =
        bNegative ? 0UL - static_cast<unsigned long>(nValue) : static_cast<unsigned long>(nValue);
    do
    {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (bNegative)
    {
        *--p = '-';
    }
    WriteText(fd, p);
}

const char* SignalName(int nSignal)
{
    switch (nSignal)
    {
    case SIGSEGV:
        return "SIGSEGV (bad memory access)";
    case SIGBUS:
        return "SIGBUS (bad memory access)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (bad instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    case SIGTERM:
        return "SIGTERM (ended by the system)";
    case SIGHUP:
        return "SIGHUP (the session or terminal ended)";
    default:
        return "unknown signal";
    }
}

// The report path carries the process id, which only the crashing process knows.
void MakeReportPath()
{
    char szPid[24];
    char* p = szPid + sizeof(szPid) - 1;
    *p = '\0';
    for (unsigned long n = static_cast<unsigned long>(getpid()); n > 0 || p == szPid + sizeof(szPid) - 1;
         n /= 10)
    {
        *--p = char('0' + n % 10);
    }
    s_szReportPath[0] = '\0';
    std::strncat(s_szReportPath, s_szFolder, sizeof(s_szReportPath) - 64);
    std::strcat(s_szReportPath, "/crash-");
    std::strcat(s_szReportPath, p);
    std::strcat(s_szReportPath, ".txt");
}

// Waits for the rescue child a bounded time; a rescue that hangs is ended.
void WaitForRescue(pid_t child)
{
    for (int i = 0; i < kRescueSeconds * 10; ++i)
    {
        int nStatus = 0;
        if (waitpid(child, &nStatus, WNOHANG) != 0)
        {
            return;
        }
        const timespec pause{0, 100 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Runs the rescue in a child process and waits for it a bounded time; false when no child could start.
bool RescueInChild()
{
    const pid_t child = fork();
    if (child == 0)
    {
        // The child saves the copies; nothing it does can reach the report already written.
        SetMessageService(nullptr);
        (*s_pRescue)(QString::fromUtf8(s_szFolder));
        _exit(0);
    }
    if (child < 0)
    {
        return false;
    }
    WaitForRescue(child);
    return true;
}

// Writes the report of the signal (with a backtrace where bBacktrace) and rescues the changed movies,
// in a child process where bFork: a crashed or interrupted program's heap may not be safe to use.
void ReportAndRescue(int nSignal, bool bBacktrace, bool bFork)
{
    MakeReportPath();
    const int fd = open(s_szReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int out = fd >= 0 ? fd : STDERR_FILENO;
    WriteText(out, "Brivo Zanth " BZ_VERSION " stopped on signal ");
    WriteNumber(out, nSignal);
    WriteText(out, ": ");
    WriteText(out, SignalName(nSignal));
    WriteText(out, "\nProcess ");
    WriteNumber(out, long(getpid()));
    WriteText(out, ", time ");
    WriteNumber(out, long(time(nullptr)));
    if (bBacktrace)
    {
        WriteText(out, "\n\nBacktrace:\n");
        void* aFrames[64];
        const int nFrames = backtrace(aFrames, 64);
        backtrace_symbols_fd(aFrames, nFrames, out);
    }
    WriteText(out, "\nCopies of the changed movies are rescued into: ");
    WriteText(out, s_szFolder);
    WriteText(out, "\n");
    if (s_pRescue && !bFork)
    {
        // Nothing may wait for an answer now.
        SetMessageService(nullptr);
        (*s_pRescue)(QString::fromUtf8(s_szFolder));
        WriteText(out, "Rescue finished.\n");
    }
    else if (s_pRescue)
    {
        WriteText(out, RescueInChild() ? "Rescue finished.\n" : "Rescue could not start.\n");
    }
    if (fd >= 0)
    {
        close(fd);
        WriteText(STDERR_FILENO, bBacktrace ? "brivozanth: crashed; report written to "
                                            : "brivozanth: ended by a signal; report written to ");
        WriteText(STDERR_FILENO, s_szReportPath);
        WriteText(STDERR_FILENO, "\n");
    }
}

// The signal's own ending (a core dump where the system keeps them).
[[noreturn]] void EndWith(int nSignal)
{
    signal(nSignal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSignal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(nSignal);
    _exit(128 + nSignal);
}

void OnCrash(int nSignal)
{
    if (s_bCrashing)
    {
        // A crash while reporting one: end at once.
        signal(nSignal, SIG_DFL);
        raise(nSignal);
        return;
    }
    s_bCrashing = 1;
    ReportAndRescue(nSignal, true, true);
    EndWith(nSignal);
}

// The rescue of an ending program, in its event loop: the program is sound, so the copies are saved
// in it directly.
void OnEndRequested()
{
    char sz[16];
    while (read(s_aEndPipe[0], sz, sizeof(sz)) > 0)
    {
    }
    alarm(0);
    if (s_nEndRescueStarted.exchange(1) != 0)
    {
        return;
    }
    s_bCrashing = 1; // a crash while rescuing ends at once: the copies written so far stay
    ReportAndRescue(s_nEndSignal, false, false);
    EndWith(s_nEndSignal);
}

// The event loop did not take up the rescue in time: the program is busy, so it is rescued as a crash
// is, from a child process.
void OnEndTimeout(int)
{
    if (s_nEndRescueStarted.exchange(1) != 0)
    {
        return;
    }
    s_bCrashing = 1;
    ReportAndRescue(s_nEndSignal, false, true);
    EndWith(s_nEndSignal);
}

void OnEndSignal(int nSignal)
{
    if (s_nEndSignal != 0)
    {
        return; // already ending
    }
    s_nEndSignal = nSignal;
    if (!s_pEndNotifier)
    {
        OnEndTimeout(nSignal); // no event loop to wait for
        return;
    }
    const int nSavedErrno = errno;
    [[maybe_unused]] const ssize_t n = write(s_aEndPipe[1], "e", 1);
    // The wait on the event loop is bounded by an alarm, whose handler is set only now.
    struct sigaction timeout = {};
    timeout.sa_handler = OnEndTimeout;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, &s_previousAlarm);
    s_bAlarmSet = 1;
    alarm(kEndWaitSeconds);
    errno = nSavedErrno;
}
} // namespace

bool Install(const QString& strFolder, RescueFn rescue)
{
    const QByteArray folder = QDir(strFolder).absolutePath().toUtf8();
    if (folder.size() + 64 >= qsizetype(sizeof(s_szFolder)) || !QDir().mkpath(strFolder))
    {
        return false;
    }
    Uninstall();
    std::memcpy(s_szFolder, folder.constData(), size_t(folder.size()) + 1);
    delete s_pRescue;
    s_pRescue = rescue ? new RescueFn(std::move(rescue)) : nullptr;
    // The first backtrace loads the unwinder; doing it now keeps the handler from allocating.
    void* aFrame[1];
    backtrace(aFrame, 1);
    struct sigaction action = {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i)
    {
        sigaction(kSignals[i], &action, &s_aPrevious[i]);
    }
    // An ending signal wakes the event loop, which rescues the changed movies and then ends the program
    // with that signal.
    s_nEndSignal = 0;
    s_nEndRescueStarted = 0;
    if (QCoreApplication::instance() && pipe2(s_aEndPipe, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        s_pEndNotifier = new QSocketNotifier(s_aEndPipe[0], QSocketNotifier::Read);
        QObject::connect(s_pEndNotifier, &QSocketNotifier::activated, s_pEndNotifier, &OnEndRequested);
    }
    struct sigaction end = {};
    end.sa_handler = OnEndSignal;
    sigemptyset(&end.sa_mask);
    end.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kEndSignals.size(); ++i)
    {
        sigaction(kEndSignals[i], &end, &s_aPreviousEnd[i]);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (s_aPreviousEnd[i].sa_handler == SIG_IGN)
        {
            sigaction(kEndSignals[i], &s_aPreviousEnd[i], nullptr);
        }
    }
    s_bInstalled = true;
    return true;
}

void Uninstall()
{
    if (!s_bInstalled)
    {
        return;
    }
    for (size_t i = 0; i < kSignals.size(); ++i)
    {
        sigaction(kSignals[i], &s_aPrevious[i], nullptr);
    }
    for (size_t i = 0; i < kEndSignals.size(); ++i)
    {
        sigaction(kEndSignals[i], &s_aPreviousEnd[i], nullptr);
    }
    if (s_bAlarmSet)
    {
        alarm(0);
        sigaction(SIGALRM, &s_previousAlarm, nullptr);
        s_bAlarmSet = 0;
    }
    delete s_pEndNotifier;
    s_pEndNotifier = nullptr;
    for (int& fd : s_aEndPipe)
    {
        if (fd >= 0)
        {
            close(fd);
            fd = -1;
        }
    }
    s_bInstalled = false;
}

void RescueCopies()
{
    if (s_bInstalled && s_pRescue)
    {
        RescueInChild();
    }
}

QString GetReportPath()
{
    MakeReportPath();
    return QString::fromUtf8(s_szReportPath);
}

QStringList RescueMovies(const std::vector<CBrivoDoc*>& aDocs, const QString& strFolder)
{
    QStringList aWritten;
    for (CBrivoDoc* pDoc : aDocs)
    {
        if (!pDoc || !pDoc->IsModified())
        {
            continue;
        }
        QString strName = QFileInfo(pDoc->GetTitle()).completeBaseName();
        strName.replace(u'/', u'_');
        if (strName.isEmpty())
        {
            strName = QStringLiteral("Movie");
        }
        QString strPath = QDir(strFolder).filePath(strName + QStringLiteral(" (rescued).bzm"));
        for (int n = 2; QFileInfo::exists(strPath); ++n)
        {
            strPath = QDir(strFolder).filePath(strName + QStringLiteral(" (rescued %1).bzm").arg(n));
        }
        if (pDoc->SaveDocument(strPath))
        {
            aWritten.append(strPath);
        }
    }
    return aWritten;
}

QStringList RescuedSince(const QString& strFolder, const QDateTime& since)
{
    QStringList a;
    const QFileInfoList aFiles = QDir(strFolder).entryInfoList({QStringLiteral("* (rescued*).bzm")},
                                                               QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : aFiles)
    {
        if (!since.isValid() || file.lastModified() > since)
        {
            a.append(file.absoluteFilePath());
        }
    }
    return a;
}
} // namespace crashhandler
