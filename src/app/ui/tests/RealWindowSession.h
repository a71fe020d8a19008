#pragma once
// The real program under a virtual X server with a window manager, driven only through the window
// system: pointer and keys by XTest (xdotool), questions about where controls are answered by the
// program's test probe (app/ui/TestProbe.h), pictures of the screen by ffmpeg's X11 grabber.

#include <functional>
#include <memory>

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

class QLocalSocket;

namespace bztest_app
{
class CRealWindowSession
{
public:
    CRealWindowSession();
    ~CRealWindowSession();

    // Why a session cannot run here (a program missing), or empty.
    static QString MissingTools();
    // Starts the server, the window manager and the program with fresh settings in a scratch home;
    // false with the reason when one of them does not come up. Unless bStartupDialog, the settings say
    // to show neither the template dialog at start-up nor the start page when the last movie closes, and
    // the start waits for the first movie's window.
    bool Start(QString* pstrWhyNot, bool bStartupDialog = false);
    // After the program was told to quit: waits for it to end normally and starts it again in the same
    // home, with the settings it left; false with the reason when either does not happen.
    bool StartAgain(QString* pstrWhyNot);
    // After the program was ended from outside (a signal, its X server gone): waits for it to end however
    // it does, starts a new X server when the old one is gone, and starts the program again in the same
    // home without waiting for a particular window; false with the reason when either does not happen.
    bool StartAfterEnd(QString* pstrWhyNot);
    // The program's process id, 0 when it does not run.
    qint64 ProgramId() const;
    // Ends the X server under the program, as when the X server is killed.
    void EndServer();
    QString ScratchFolder() const { return m_home.path(); }
    QString Display() const { return m_strDisplay; }

    // ---- Questions (the probe) ----
    // The probe's answer to one request; "none" without a probe, empty when it did not answer in time.
    QString Ask(const QString& strRequest);
    // The screen rectangle of the visible control or item called strName, waited for; empty when it
    // did not appear in time.
    QRect Find(const QString& strName);
    QPoint CentreOf(const QString& strName) { return Find(strName).center(); }
    QString Value(const QString& strName) { return Ask(QStringLiteral("value ") + strName); }
    // Waits until fn holds; false when it did not in time (the bound only stops a broken run).
    bool WaitFor(const std::function<bool()>& fn, int nMs = 30000);
    bool WaitForWindow(const QString& strTitle);
    // Waits until the window of that title has the keyboard, so that keys sent next reach it.
    bool WaitForActiveWindow(const QString& strTitle);
    bool WaitForValue(const QString& strName, const QString& strValue);

    // ---- Input (XTest) ----
    void MoveTo(const QPoint& pt);
    void Click(const QPoint& pt, int nButton = 1);
    void DoubleClick(const QPoint& pt);
    void Drag(const QPoint& from, const QPoint& to, const QString& strModifier = QString());
    void Key(const QString& strKeys); // xdotool key names: "t", "ctrl+s", "Return"
    // Raises and focuses the top-level window whose title holds strTitle, through the window manager
    // (for windows whose insides the probe cannot look into, such as the web player's).
    void ActivateWindow(const QString& strTitle);
    void Type(const QString& strText);
    void ClickOn(const QString& strName) { Click(CentreOf(strName)); }

    // ---- Pictures ----
    // The whole screen as a PNG in the session's picture folder; returns its path.
    QString Shot(const QString& strName);
    // Where the pictures go: BZ_ACCEPTANCE_SHOTS, else a folder beside the test program.
    static QString PictureFolder();

    bool IsProgramRunning() const;

private:
    bool RunTool(const QString& strProgram, const QStringList& aArguments);
    bool StartServer(QString* pstrWhyNot);
    bool LaunchProgram(QString* pstrWhyNot, bool bStartupDialog);

    QTemporaryDir m_home;
    QString m_strDisplay;
    QString m_strProbe;
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_pServer, m_pWindowManager, m_pProgram;
    std::unique_ptr<QLocalSocket> m_pProbe;
    int m_nUnanswered = 0; // requests whose answers did not come in time: they still come, first
};
} // namespace bztest_app
