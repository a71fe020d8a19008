#include "app/CrashHandler.h"

#include <array>
#include <csignal>
#include <cstring>
#include <ctime>

#include <QDir>
#include <QFileInfo>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/BrivoDoc.h"
#include "foundation/MessageService.h"

namespace crashhandler
{
namespace
{
constexpr std::array kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kRescueSeconds = 60; // the longest the crashed program waits for its rescue

// Everything the handler uses is prepared here beforehand: it may not allocate.
char s_szReportPath[4096];
char s_szFolder[4096];
RescueFn* s_pRescue = nullptr;
struct sigaction s_aPrevious[kSignals.size()];
bool s_bInstalled = false;
volatile sig_atomic_t s_bCrashing = 0;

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
    WriteText(out, "\n\nBacktrace:\n");
    void* aFrames[64];
    const int nFrames = backtrace(aFrames, 64);
    backtrace_symbols_fd(aFrames, nFrames, out);
    WriteText(out, "\nCopies of the changed movies are rescued into: ");
    WriteText(out, s_szFolder);
    WriteText(out, "\n");
    if (s_pRescue)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            // The child saves the copies; nothing it does can reach the report already written.
            SetMessageService(nullptr);
            (*s_pRescue)(QString::fromUtf8(s_szFolder));
            _exit(0);
        }
        if (child > 0)
        {
            WaitForRescue(child);
            WriteText(out, "Rescue finished.\n");
        }
        else
        {
            WriteText(out, "Rescue could not start.\n");
        }
    }
    if (fd >= 0)
    {
        close(fd);
        WriteText(STDERR_FILENO, "brivozanth: crashed; report written to ");
        WriteText(STDERR_FILENO, s_szReportPath);
        WriteText(STDERR_FILENO, "\n");
    }
    // The signal's own ending (a core dump where the system keeps them).
    signal(nSignal, SIG_DFL);
    raise(nSignal);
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
    s_bInstalled = false;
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
