#pragma once

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QRect>

#include "ui/framework/app/ShellUtils.h"

class CXAutoToolTips;
class CXResizable;

// The window system shows a dialog's caption with the program's name after it; the dialog is made at
// least wide enough for that whole text (in the bold face title bars use) and the title bar's buttons
// beside it, so that the caption is not cut short.
void FitWidthToCaption(QWidget* pDialog);

// The base of every dialog: automatic tooltips and help, resizing with remembered rectangles,
// enable-state propagation (a disabled dialog keeps all its controls disabled), the default button
// and placement under an anchor.
class CXDialog : public QDialog, public CXGetDocument
{
    Q_OBJECT
public:
    explicit CXDialog(int nTemplateId = 0, QWidget* pParent = nullptr);
    ~CXDialog() override;

    int GetTemplateId() const { return m_nTemplateId; }
    void ShowDlgControl(int nId, bool bShow);
    virtual void ShowChild(QWidget* pWnd, bool bShow);
    void EnableDlgControl(int nId, bool bEnable);
    virtual void EnableChild(QWidget* pWnd, bool bEnable);
    void SetEnabledState(bool bEnabled);
    bool IsInitialized() const { return m_bInitialized; }
    virtual bool WantsEnabled() const { return true; }
    void UpdateEnabledState();
    bool IsEnabledState() const { return m_bEnabled; }
    // The data exchange every subclass calls first: it re-applies the enabled state.
    virtual void DoDataExchange(bool bSave);

    // Builds the dialog's framework parts once its controls exist (exec and show run it first).
    virtual bool OnInitDialog();

    CXResizable* GetResizable() const { return m_pResizable; }
    CXAutoToolTips* GetToolTips() const { return m_pToolTips; }

    // Opens below the anchor window or the anchor rectangle (screen).
    void PlaceUnderAnchorWindow(bool b) { m_bPlaceUnderAnchorWindow = b; }
    void PlaceUnderAnchorRect(const QRect& rc)
    {
        m_bPlaceUnderAnchorRect = true;
        m_rcAnchor = rc;
    }
    // Where a dialog of rectangle rcDialog opens under the anchor rcAnchor on a desktop rcDesktop
    // whose primary work area is rcPrimary, with the pointer at ptCursor.
    static QRect PlaceUnder(QRect rcDialog, const QRect& rcAnchor, const QRect& rcDesktop,
                            const QRect& rcPrimary, QPoint ptCursor);
    // Where the client area of szClient goes so that the whole window, its frame included, lies
    // under the anchor (or above it), by the same rules.
    static QPoint PlaceClientUnder(const QSize& szClient, const QMargins& frame, const QRect& rcAnchor,
                                   const QRect& rcDesktop, const QRect& rcPrimary, QPoint ptCursor);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // In the program's look a read-only edit of the dialog is shaded so that it does not look editable;
    // the shade follows the edit when it becomes editable or read-only again.
    void WatchReadOnlyEdits();
    // The window manager's frame around this window, or, before it has one, the frame it will get.
    QMargins FrameMarginsToExpect() const;

    int m_nTemplateId;
    bool m_bInitialized = false;
    bool m_bEnabled = true;
    bool m_bPlaceUnderAnchorWindow = false;
    bool m_bPlaceUnderAnchorRect = false;
    QPointer<QWidget> m_pAnchorWnd;
    QRect m_rcAnchor;
    CXResizable* m_pResizable;
    CXAutoToolTips* m_pToolTips;
};
