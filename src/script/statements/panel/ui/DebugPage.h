#pragma once

#include "panels/base/ui/TextPropPage.h"
#include "player/script/ScriptMessages.h"
#include "script/parser/diagnostics/ScriptErrorOutput.h"

class QPlainTextEdit;
class QToolButton;

// The Debug panel: the text output of the preview (the movie's trace output, its script errors and
// warnings) and the script errors of compiling the movie, in a read-only box. While a panel exists it
// is where script compile errors are shown; output that arrives while there is none waits for the next.
class CDebugPage : public CTextPropPage, public IScriptErrorOutput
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
    // Adds text as whole lines (every kind of line break becomes one), keeping the last 32000 characters.
    void AppendOutput(const QString& strText);
    void ClearOutput();
    QString GetOutputText() const { return m_strOutput; }
    // "Stop Debugs": new output is dropped until "Start Debugs".
    void SetOutputStopped(bool bStopped);
    bool IsOutputStopped() const { return m_bStopped; }

    // IScriptErrorOutput: a compile error line.
    void ShowScriptErrorLine(const QString& strLine) override { DebugOutput(strLine); }

private:
    void ShowOutput();

    QPlainTextEdit* m_pOutput = nullptr;
    QToolButton* m_pStopButton = nullptr;
    QString m_strOutput;
    bool m_bStopped = false;
};
