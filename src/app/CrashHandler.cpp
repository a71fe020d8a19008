#include "app/CrashHandler.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/BrivoDoc.h"
#include "foundation/MessageService.h"

namespace crashhandler
{
namespace
{
constexpr std::array kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The program ended from outside: a logout, a shutdown, a closed terminal, kill, Ctrl+C in its terminal.
constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr int kRescueSeconds = 60; // the longest the crashed program waits for its rescue
// The longest an ended program waits for its event loop to take up the rescue; a program busy for
// longer is rescued from the signal handler, as a crash is.
constexpr unsigned kEndWaitSeconds = 3;

// Everything the handler uses is prepared here beforehand: it may not allocate.
char s_szReportPath[4096];
char s_szFolder[4096];
char s_szProgramPath[4096];
char s_szSystem[256];
// The file in the folder where each rescue notes how the program ended, one line per run.
char s_szEndingPath[4096];
constexpr const char* kEndingFile = "ending.txt";
constexpr const char* kCrashedLine = "crashed\n";
constexpr const char* kEndedLine = "ended\n";
RescueFn* s_pRescue = nullptr;
EndFn* s_pWriteSettings = nullptr;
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
// The message handler before ours: every message goes on to it.
QtMessageHandler s_pfnPreviousMessages = nullptr;
bool s_bMessagesHooked = false;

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
        return "SIGTERM (asked to end)";
    case SIGHUP:
        return "SIGHUP (the session or terminal ended)";
    case SIGINT:
        return "SIGINT (interrupted from the terminal)";
    default:
        return "unknown signal";
    }
}

// Every crash appends its report to one log in the folder.
constexpr const char* kReportFile = "error.log";

void MakeReportPath()
{
    s_szReportPath[0] = '\0';
    std::strncat(s_szReportPath, s_szFolder, sizeof(s_szReportPath) - 64);
    std::strcat(s_szReportPath, "/");
    std::strcat(s_szReportPath, kReportFile);
}

// Writes the number with at least nDigits digits in the base (16: upper-case hexadecimal).
void WriteDigits(int fd, unsigned long nValue, int nDigits, unsigned nBase = 10)
{
    char sz[24];
    char* p = sz + sizeof(sz) - 1;
    *p = '\0';
    do
    {
        const unsigned nDigit = unsigned(nValue % nBase);
        *--p = char(nDigit < 10 ? '0' + nDigit : 'A' + nDigit - 10);
        nValue /= nBase;
        --nDigits;
    } while ((nValue > 0 || nDigits > 0) && p > sz);
    WriteText(fd, p);
}

// The time in UTC as "Monday, January 02, 2006 15:04:05 GMT", worked out without the C library's time
// functions, which a signal handler may not call.
void WriteUtcTime(int fd, time_t nTime)
{
    static const char* const s_aDays[] = {"Thursday", "Friday",  "Saturday", "Sunday",
                                          "Monday",   "Tuesday", "Wednesday"};
    static const char* const s_aMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    long nDays = long(nTime / 86400);
    long nSeconds = long(nTime % 86400);
    if (nSeconds < 0)
    {
        nSeconds += 86400;
        --nDays;
    }
    const char* pszDay = s_aDays[((nDays % 7) + 7) % 7]; // 1 January 1970 was a Thursday
    // Days since 1 March of year 0 give the year, month and day of the proleptic Gregorian calendar.
    const long z = nDays + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long nDay = doy - (153 * mp + 2) / 5 + 1;
    const long nMonth = mp < 10 ? mp + 3 : mp - 9;
    const long nYear = yoe + era * 400 + (nMonth <= 2 ? 1 : 0);
    WriteText(fd, pszDay);
    WriteText(fd, ", ");
    WriteText(fd, s_aMonths[nMonth - 1]);
    WriteText(fd, " ");
    WriteDigits(fd, static_cast<unsigned long>(nDay), 2);
    WriteText(fd, ", ");
    WriteDigits(fd, static_cast<unsigned long>(nYear), 4);
    WriteText(fd, " ");
    WriteDigits(fd, static_cast<unsigned long>(nSeconds / 3600), 2);
    WriteText(fd, ":");
    WriteDigits(fd, static_cast<unsigned long>(nSeconds / 60 % 60), 2);
    WriteText(fd, ":");
    WriteDigits(fd, static_cast<unsigned long>(nSeconds % 60), 2);
    WriteText(fd, " GMT");
}

// Notes how the program ends, before its rescue: a rescue that is cut short still leaves the word.
void NoteEnding(const char* pszLine)
{
    const int fd = open(s_szEndingPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        WriteText(fd, pszLine);
        close(fd);
    }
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
        // The child saves the copies; nothing it does can reach the report already written. Whatever ends
        // it early (the window system gone under a window it touched) ends it at once: the program's
        // static objects would wait on threads only the parent has.
        std::atexit([] { _exit(1); });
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

// Writes the report of the crash with a backtrace and rescues the changed movies from a child process:
// a crashed program's heap may not be safe to use. The report is appended to the log, so that the
// reports of earlier crashes stay; each begins with a separator line.
void ReportAndRescue(int nSignal, const void* pAddress)
{
    NoteEnding(kCrashedLine);
    MakeReportPath();
    const int fd = open(s_szReportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int out = fd >= 0 ? fd : STDERR_FILENO;
    WriteText(out, "\r\n//=====================================================\r\n");
    WriteText(out, "Fault occured in: ");
    WriteText(out, s_szProgramPath);
    WriteText(out, "\r\nFault occured at: ");
    WriteUtcTime(out, time(nullptr));
    WriteText(out, "\r\nBrivozanth2 Build: " BZ_VERSION "\r\n");
    WriteText(out, "Operating System: ");
    WriteText(out, s_szSystem);
    WriteText(out, "\r\n\r\nException code: ");
    WriteDigits(out, static_cast<unsigned long>(nSignal), 8, 16);
    WriteText(out, " ");
    WriteText(out, SignalName(nSignal));
    WriteText(out, "\r\nFault address:  ");
    WriteDigits(out, reinterpret_cast<unsigned long>(pAddress), 8, 16);
    WriteText(out, "\r\nProcess: ");
    WriteNumber(out, long(getpid()));
    WriteText(out, "\r\n\r\nCall stack:\r\n");
    void* aFrames[64];
    const int nFrames = backtrace(aFrames, 64);
    backtrace_symbols_fd(aFrames, nFrames, out);
    WriteText(out, "\r\nCopies of the changed movies are rescued into: ");
    WriteText(out, s_szFolder);
    WriteText(out, "\r\n");
    if (s_pRescue)
    {
        WriteText(out, RescueInChild() ? "Rescue finished.\r\n" : "Rescue could not start.\r\n");
    }
    WriteText(out, "---End-of-Error-Report---\r\n");
    if (fd >= 0)
    {
        close(fd);
        WriteText(STDERR_FILENO, "brivozanth: crashed; report written to ");
        WriteText(STDERR_FILENO, s_szReportPath);
        WriteText(STDERR_FILENO, "\n");
    }
}

// Says on the standard error why the program ends and where the copies of its changed movies are.
void TellEnded(const char* pszWhy, const char* pszWhat)
{
    WriteText(STDERR_FILENO, "brivozanth: ");
    WriteText(STDERR_FILENO, pszWhy);
    WriteText(STDERR_FILENO, pszWhat);
    WriteText(STDERR_FILENO, "; any changed movies are rescued into: ");
    WriteText(STDERR_FILENO, s_szFolder);
    WriteText(STDERR_FILENO, "\n");
}

// The settings a normal exit writes, written by an ended program that is sound.
void WriteSettings()
{
    if (s_pWriteSettings && *s_pWriteSettings)
    {
        (*s_pWriteSettings)();
    }
}

// The rescue of an ended program that is sound: the copies are saved in it directly, then the settings.
void RescueHereAndWriteSettings()
{
    if (s_pRescue)
    {
        // Nothing may wait for an answer now.
        SetMessageService(nullptr);
        (*s_pRescue)(QString::fromUtf8(s_szFolder));
    }
    WriteSettings();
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

void OnCrash(int nSignal, siginfo_t* pInfo, void*)
{
    if (s_bCrashing)
    {
        // A crash while reporting one: end at once.
        signal(nSignal, SIG_DFL);
        raise(nSignal);
        return;
    }
    s_bCrashing = 1;
    // Only a signal the system raised for a fault carries the address; one sent by a process does not.
    ReportAndRescue(nSignal, pInfo && pInfo->si_code > 0 ? pInfo->si_addr : nullptr);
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
    NoteEnding(kEndedLine);
    RescueHereAndWriteSettings();
    TellEnded("ended by ", SignalName(s_nEndSignal));
    EndWith(s_nEndSignal);
}

// The event loop did not take up the rescue in time: the program is busy, so it is rescued as a crash
// is, from a child process. The settings stay as they are: the busy program may be changing them.
void OnEndTimeout(int)
{
    if (s_nEndRescueStarted.exchange(1) != 0)
    {
        return;
    }
    s_bCrashing = 1;
    NoteEnding(kEndedLine);
    if (s_pRescue)
    {
        RescueInChild();
    }
    TellEnded("ended by ", SignalName(s_nEndSignal));
    EndWith(s_nEndSignal);
}

// The display is gone and Qt ends the program as soon as its message is out. The program itself is
// sound, but whatever draws or waits for the window system would end it at once: the copies are saved
// from a child process, the settings here.
void OnDisplayLost()
{
    if (s_nEndRescueStarted.exchange(1) != 0)
    {
        return;
    }
    alarm(0);
    NoteEnding(kEndedLine);
    if (s_pRescue)
    {
        RescueInChild();
    }
    WriteSettings();
    TellEnded("the display is gone", "");
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (s_pfnPreviousMessages)
    {
        s_pfnPreviousMessages(type, context, strMessage);
    }
    if (s_bInstalled && type == QtWarningMsg && IsDisplayLostMessage(strMessage))
    {
        OnDisplayLost();
    }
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

bool IsDisplayLostMessage(const QString& strMessage)
{
    // Qt's words before it ends the program: "The X11 connection broke (error 1). Did the X11 server die?"
    // (or "The X11 connection broke: I/O error (code 1)" through Xlib), "The Wayland connection broke.".
    return strMessage.startsWith(QLatin1String("The X11 connection broke")) ||
           strMessage.startsWith(QLatin1String("The Wayland connection broke"));
}

bool Install(const QString& strFolder, RescueFn rescue, EndFn writeSettings)
{
    const QByteArray folder = QDir(strFolder).absolutePath().toUtf8();
    if (folder.size() + 64 >= qsizetype(sizeof(s_szFolder)) || !QDir().mkpath(strFolder))
    {
        return false;
    }
    Uninstall();
    std::memcpy(s_szFolder, folder.constData(), size_t(folder.size()) + 1);
    std::memcpy(s_szEndingPath, folder.constData(), size_t(folder.size()));
    s_szEndingPath[folder.size()] = '/';
    std::strcpy(s_szEndingPath + folder.size() + 1, kEndingFile);
    delete s_pRescue;
    s_pRescue = rescue ? new RescueFn(std::move(rescue)) : nullptr;
    delete s_pWriteSettings;
    s_pWriteSettings = writeSettings ? new EndFn(std::move(writeSettings)) : nullptr;
    // The first backtrace loads the unwinder; doing it now keeps the handler from allocating.
    void* aFrame[1];
    backtrace(aFrame, 1);
    // The program's path and the system's name and release, for the report.
    const ssize_t nPath = readlink("/proc/self/exe", s_szProgramPath, sizeof(s_szProgramPath) - 1);
    s_szProgramPath[nPath > 0 ? nPath : 0] = '\0';
    s_szSystem[0] = '\0';
    utsname system = {};
    if (uname(&system) == 0)
    {
        std::strncat(s_szSystem, system.sysname, 64);
        std::strcat(s_szSystem, " ");
        std::strncat(s_szSystem, system.release, 64);
        std::strcat(s_szSystem, " ");
        std::strncat(s_szSystem, system.machine, 64);
    }
    struct sigaction action = {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO;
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
    // Qt's word that the display is gone comes before Qt ends the program. Ours stays in the chain of
    // handlers while one installed later needs it to pass its messages on.
    if (!s_bMessagesHooked)
    {
        s_pfnPreviousMessages = qInstallMessageHandler(OnMessage);
        s_bMessagesHooked = true;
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
    if (s_bMessagesHooked)
    {
        // A handler installed after ours stays; ours then still passes its messages on.
        const QtMessageHandler pfnCurrent = qInstallMessageHandler(s_pfnPreviousMessages);
        if (pfnCurrent != OnMessage)
        {
            qInstallMessageHandler(pfnCurrent);
        }
        else
        {
            s_bMessagesHooked = false;
        }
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
        // Only the end of the desktop session asks for copies without ending the program itself.
        NoteEnding(kEndedLine);
        RescueInChild();
    }
}

QString GetReportPath()
{
    MakeReportPath();
    return QString::fromUtf8(s_szReportPath);
}

QString ReportPathIn(const QString& strFolder)
{
    return QDir(strFolder).filePath(QLatin1String(kReportFile));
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
        if (pDoc->SaveCopy(strPath))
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

EEnding TakeEnding(const QString& strFolder)
{
    QFile file(QDir(strFolder).filePath(QLatin1String(kEndingFile)));
    if (!file.open(QIODevice::ReadOnly))
    {
        return EEnding::ENDING_UNKNOWN;
    }
    const QByteArray text = file.readAll();
    file.close();
    file.remove();
    if (text.contains(QByteArray(kCrashedLine)))
    {
        return EEnding::ENDING_CRASHED;
    }
    return text.contains(QByteArray(kEndedLine)) ? EEnding::ENDING_FROM_OUTSIDE : EEnding::ENDING_UNKNOWN;
}
} // namespace crashhandler
