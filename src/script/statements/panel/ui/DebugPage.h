#pragma once

#include "document/DocumentActivityObserver.h"
#include "panels/base/ui/TextPropPage.h"
#include "player/host/DownloadSimulation.h"
#include "player/script/ScriptMessages.h"
#include "script/parser/diagnostics/ScriptErrorOutput.h"

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

// The Debug panel: the text output of the preview (the movie's trace output, its script errors and
// warnings) and the script errors of compiling the movie, in a read-only box. While a panel exists it
// is where script compile errors are shown; output that arrives while there is none waits for the next.
// It also holds the simulated download of the movie playing on the stage: the line speed it is handed
// over at ("Settings"\"DebugSpeedSetting" and, for a custom speed, "DebugSpeed"), and while it loads, its
// progress with Pause and Play. "Echo script" has the movie written for play trace each script statement
// as it runs; the auto-show button ("Settings"\"AutoShowDebug") has the main frame show the panel when
// output arrives while it is hidden. Opening a movie, switching to another and a change of the open
// movies empty the output, except while a CDebugOutputHold lives.
class CDebugPage : public CTextPropPage,
                   public IScriptErrorOutput,
                   public IDownloadSimulation,
                   public DocumentActivityObserver
{
    Q_OBJECT
public:
    explicit CDebugPage(QWidget* pParent = nullptr);
    ~CDebugPage() override;

    // The panel that shows output now (the last one made), or null.
    static CDebugPage* GetActive();
    // Output from anywhere: shown by the active panel, else kept for the next panel.
    static void DebugOutput(const QString& strText);
    // What a preview player writes its messages to (attach with SPlayer::SetScriptOutput).
    static IScriptOutput* GetPreviewOutput();

    QString GetTitle() const override;
    // The panel's dialog template: its identity in saved layouts.
    static constexpr int IDD = 5055;
    int GetTemplateId() const override { return IDD; }
    // Like the Object panel, it keeps out of the tabs beside the stage.
    bool CanDockInView() const override { return false; }
    // Adds text as whole lines (every kind of line break becomes one), keeping the last 32000 characters.
    void AppendOutput(const QString& strText);
    // Clear, and a new preview run: empties the output unless a CDebugOutputHold keeps it.
    void ClearOutput();
    QString GetOutputText() const { return m_strOutput; }
    // "Stop Debugs": new output is dropped until "Start Debugs".
    void SetOutputStopped(bool bStopped);
    bool IsOutputStopped() const { return m_bStopped; }
    // "Echo script": the movie written for play traces each statement before it runs ("TraceScript:"),
    // and those lines are shown.
    void SetEchoScript(bool bEcho);
    bool IsEchoScript() const { return m_bEchoScript; }
    // Whether output shows a hidden panel: the remembered setting, read each time (on unless turned off).
    static bool IsAutoShowDebug();
    // The auto-show button: flips the setting and remembers it.
    void ToggleAutoShow();

    // IScriptErrorOutput: a compile error line.
    void ShowScriptErrorLine(const QString& strLine) override { DebugOutput(strLine); }

    // ---- The simulated download ----
    // The speed settings, in the order of the speed menu.
    enum ESpeed
    {
        SPEED_NONE,
        SPEED_CUSTOM,
        SPEED_DIALUP,
        SPEED_ISDN,
        SPEED_CABLE,
        SPEED_ADSL,
        SPEED_T1,
        SPEED_COUNT
    };
    void SetSpeedSetting(int nSetting);
    int GetSpeedSetting() const { return m_nSpeedSetting; }
    // kilobits per second; corrected to 0.1 .. 100000
    void SetCustomSpeed(double dKbps);
    // The kilobits per second of the setting (the menu's "No speed limit" as 167772160).
    double GetSpeedKbps() const;
    void SetPaused(bool bPaused);
    bool IsStreaming() const { return m_bStreaming; }
    float GetProgress() const { return m_fProgress; }
    // IDownloadSimulation
    double GetDownloadSpeed() override;
    bool IsDownloadRunning() override { return !m_bPaused; }
    void SetDownloadProgress(float fPerMille) override;
    void BeginDownload() override;
    void EndDownload() override;
    bool IsScriptTraceOn() override { return m_bEchoScript; }

    // DocumentActivityObserver: another set of open movies, or a movie opened or brought to the front.
    // (Saving under a new name keeps the output: the same movies stay open.)
    void OnDocumentsChanged() override { ClearOutput(); }
    void OnDocumentNamesChanged() override {}
    void OnDocumentActivated(CBrivoDoc*) override { ClearOutput(); }

private:
    void ShowOutput();
    // Output arrived: the main frame shows the panel when it is hidden and auto-show is on.
    void ShowForOutput();
    void BuildOptionButtons(QWidget* pDialog, class QHBoxLayout* pRow);
    void BuildSpeedControls(QWidget* pDialog, class QHBoxLayout* pRow);
    void ShowSpeedControls();

    QPlainTextEdit* m_pOutput = nullptr;
    QToolButton* m_pStopButton = nullptr;
    class QCheckBox* m_pEchoButton = nullptr;
    QToolButton* m_pAutoShowButton = nullptr;
    QString m_strOutput;
    bool m_bStopped = false;
    bool m_bEchoScript = false;
    QToolButton* m_pSpeedButton = nullptr;
    QLabel* m_pSpeedLabel = nullptr;
    QDoubleSpinBox* m_pCustomSpeed = nullptr;
    QLabel* m_pKbpsLabel = nullptr;
    QToolButton* m_pPauseButton = nullptr;
    QToolButton* m_pPlayButton = nullptr;
    QProgressBar* m_pProgress = nullptr;
    IDownloadSimulation* m_pPreviousSimulation = nullptr;
    int m_nSpeedSetting = SPEED_NONE;
    double m_dCustomSpeed = 512.0;
    bool m_bStreaming = false;
    bool m_bOpenedProgress = false;
    bool m_bPaused = false;
    float m_fProgress = 0;
};
