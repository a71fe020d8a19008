#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "ui/framework/docking/TimerBase.h"

class CSymbolObj;
class ScriptEditCtrl;

// The page that holds the Script panel's editor: it shows the whole script of the selected symbol,
// writes the edited text back after a pause in typing (one undo step, "Event script for " and the
// symbol's name), and keeps the symbol's remembered selection and scroll line in step with the editor.
class CEventScriptDlg : public QWidget, private XTimerBase
{
    Q_OBJECT
public:
    // fnObject gives the symbol whose script is shown (the host's current object).
    CEventScriptDlg(std::function<CSymbolObj*()> fnObject, QWidget* pParent);
    ~CEventScriptDlg() override;

    ScriptEditCtrl* GetEditor() const { return m_pEditor; }
    CSymbolObj* GetLoadedObject() const { return m_pLoaded; }

    // Shows the current object's script (nothing while applying).
    void LoadFromObject();
    // Writes the editor's text, selection and scroll line to the object; bit 0 of nFlags announces a
    // text change for undo. True when anything was stored.
    bool Apply(int nFlags, bool bFromFocusLoss = false);

    // Starts (or keeps) the pause after which the text is applied: 0 = the desktop's double-click time.
    void StartChangeTimer(int nDelay);
    bool IsChangeTimerRunning() const { return IsTimerSet(); }
    // Ends a running pause now: what was typed is applied at once.
    void FinishChangeTimer();

    // Selects [nStart, nEnd) with the caret at nEnd, optionally taking the focus.
    void SelectEditorRange(int nStart, int nEnd, bool bTakeFocus);
    // Replaces [nStart, nEnd) by the text as one undo step and applies it to the object at once.
    bool ReplaceEditorRange(int nStart, int nEnd, const QString& strText);

    // While set (the panel rearranging its windows), nothing is applied.
    void SetSuppressed(bool b) { m_bSuppress = b; }

Q_SIGNALS:
    // The pause ran out and the text was looked at (applied when it had changed).
    void ChangeTimerRan();

private:
    bool OnTimer() override;
    void RunChangeTimer();
    // Writes an edit not yet applied to the object it was typed for, before another one is shown.
    void KeepPendingEdit();

    std::function<CSymbolObj*()> m_fnObject;
    ScriptEditCtrl* m_pEditor = nullptr;
    CSymbolObj* m_pLoaded = nullptr;
    // The loaded object's key: whether it still exists is asked by it, not by the pointer.
    uint64_t m_nLoadedKey = 0;
    bool m_bApplyToLoaded = false;
    bool m_bLoading = false;
    bool m_bApplying = false;
    bool m_bSuppress = false;
    int m_nChangeState = 2;
    int m_nCaret = -1;
    // The object's script selection as last loaded or applied: when the object's differs, something
    // else (a search) moved it, and the editor takes it over.
    int m_nKnownStart = -1;
    int m_nKnownEnd = -1;
};
