#pragma once

#include <cstdint>
#include <functional>

#include <QCursor>
#include <QDialog>

#include "model/ModelServices.h"
#include "ui/framework/docking/TimerBase.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of long work: a text, a bar, elapsed and remaining time, an optional
// percentage and Cancel. It appears only when the work turns out to be long. It belongs to the main
// window and stays in front of it, but a message box or dialog opened meanwhile stays in front of it.
class CProgressDlg : public QDialog, public XTimerBase
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5127,
        IDC_TEXT = 2143,
        IDC_BAR = 2142,
        IDC_ELAPSED = 2842,
        IDC_REMAINING = 2843,
        IDC_PERCENT = 3145,
        kBarRange = 32767
    };
    explicit CProgressDlg(QWidget* pParent);
    ~CProgressDlg() override;

    bool IsCancelled() const { return m_bCancel; }
    void Cancel() { m_bCancel = true; }
    void ShowCancel(bool bShow);
    bool HasCancel() const;

    QLabel* GetTextControl() const { return m_pText; }
    QProgressBar* GetBar() const { return m_pBar; }
    QLabel* GetElapsed() const { return m_pElapsed; }
    QLabel* GetRemaining() const { return m_pRemaining; }
    QLabel* GetPercent() const { return m_pPercent; }
    QPushButton* GetCancelButton() const { return m_pCancel; }

    bool OnTimer() override;
    // The arrow while the pointer is over a window with Cancel, the program's wait cursor elsewhere.
    void UpdateCursor();
    // Gives the program its wait cursor back where the arrow over the window had replaced it.
    void RestoreWaitCursor();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void ShowArrow(bool bArrow);

    bool m_bCancel = false;
    bool m_bArrow = false; // the arrow stands in for the program's wait cursor
    QCursor m_waitCursor;  // the cursor the arrow stands in for
    QLabel* m_pText;
    QProgressBar* m_pBar;
    QLabel* m_pElapsed;
    QLabel* m_pRemaining;
    QLabel* m_pPercent;
    QPushButton* m_pCancel;
};

// A time in milliseconds as the window shows it: "%d s" up to a minute, "%d:%02d s" beyond.
QString FormatProgressTime(int64_t nMs);

// ---- The progress functions ----
void EnableProgress(bool bEnable);
bool IsProgressOpen();
void ProgressOpen(const QString& strTitle, bool bShowCancel, bool bShowPercent, bool bForce);
void ProgressOpenById(unsigned nTitleId, bool bShowCancel, bool bShowPercent, bool bForce);
// false when the user cancelled (the window is then closed already).
bool ProgressUpdate(const QString* pText, double dFraction);
// ProgressUpdate for work that reports from inside one long call (a load, an import, a script): while
// the window answers its own input, input meant for the rest of the program is dropped, so that the
// movie is not changed, closed or opened anew under the work. A box the user has to answer keeps its
// input.
bool ProgressUpdateExclusive(const QString* pText, double dFraction);
bool ProgressUpdateById(unsigned nTextId, double dFraction);
void ProgressShowCancel(bool bShow);
void ProgressClose();
// The open window, or null.
CProgressDlg* GetProgressDlg();
// Whether the window has been shown since it was opened.
bool IsProgressShown();
// The millisecond clock of the timing rule; tests step it by hand (null restores the real one).
void SetProgressClock(std::function<int64_t()> fn);
// The window that owns the progress window (the main window), set when the main window is made.
void SetProgressOwner(QWidget* pOwner);

// The progress functions behind the model's progress service (movie loads, component scripts).
class CProgressWindowService : public IProgressWindow
{
public:
    void Open(const QString& strTitle) override { ProgressOpen(strTitle, true, false, false); }
    void OpenShown(const QString& strTitle) override { ProgressOpen(strTitle, true, false, true); }
    bool IsOpen() const override { return IsProgressOpen(); }
    void Close() override { ProgressClose(); }
    bool Update(const QString& strText, double dFraction) override
    {
        return ProgressUpdateExclusive(&strText, dFraction);
    }
};
