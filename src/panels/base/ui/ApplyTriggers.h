#pragma once

#include <functional>

#include <QEvent>
#include <QObject>

class CDocObj;
class QWidget;

// Events registered by name: every window that asks for the same name gets the same event type, the
// way panels, pages and the effect pages share "WM_APPLYANDUPDATE".
QEvent::Type RegisteredEventType(const char* pszName);
QEvent::Type ApplyAndUpdateEventType();

// The document's apply-in-progress flag: set while a panel or page writes its values back and reloads,
// so that an apply triggered meanwhile (a focus change caused by the first apply) does nothing. The
// scope sets the flag and puts back the value it found, also when the apply throws.
class CApplyInProgressScope
{
public:
    explicit CApplyInProgressScope(const CDocObj* pDoc);
    ~CApplyInProgressScope();
    CApplyInProgressScope(const CApplyInProgressScope&) = delete;
    CApplyInProgressScope& operator=(const CApplyInProgressScope&) = delete;

    static bool IsApplyInProgress(const CDocObj* pDoc);

private:
    const CDocObj* m_pDoc;
    bool m_bWasSet;
};

// Sends a window the apply event (synchronously).
void SendApplyEvent(QObject* pWindow);
// The apply-and-reload cycle of panels and pages: unless there is no document or another apply of it
// runs, sets the apply-in-progress flag, runs fnApply inside one edit batch (so the panels reload once,
// after everything is written), then fnReload; the flag is put back also when either throws.
// Answers whether the cycle ran.
bool RunApplyCycle(CDocObj* pDoc, const std::function<void()>& fnApply,
                   const std::function<void()>& fnReload);

// Turns the user's actions on the controls of a panel or page into apply requests: a click of a
// button, a choice in a combo or list, an edit or spin box losing the focus, and Enter without Shift,
// Control or Alt (except in a multi-line edit, where Enter breaks the line). The controls of a nested
// page belong to that page's own triggers; a control marked with SetOwnHandler is left to its window.
class CApplyTriggers : public QObject
{
public:
    // fnEnter answers the Enter key (fnApply when not given).
    CApplyTriggers(QWidget* pOwner, std::function<void()> fnApply, std::function<void()> fnEnter = {});

    // Binds every control under the owner that is not bound yet (call again after adding controls).
    void Bind();
    // While blocked (a page being removed), no control asks for an apply.
    void SetBlocked(bool b) { m_bBlocked = b; }
    // The window handles this control's actions itself.
    static void SetOwnHandler(QWidget* pControl);
    // True when the Enter key in this control applies (not a multi-line edit).
    static bool EnterApplies(const QWidget* pFocus);
    // True for Enter or Return without Shift, Control or Alt.
    static bool IsPlainEnter(const QEvent* e);

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    void Request();
    bool BelongsToOwner(const QWidget* pWnd) const;

    QWidget* m_pOwner;
    std::function<void()> m_fnApply;
    std::function<void()> m_fnEnter;
    bool m_bBlocked = false;
};
