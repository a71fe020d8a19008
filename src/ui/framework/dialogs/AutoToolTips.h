#pragma once

#include <cstdint>
#include <functional>

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

// Gives every control of a window a tooltip, a status prompt and What's-This help without any
// registration: the string whose id is the control's id holds "prompt\ntip".
class CXAutoToolTips : public QObject
{
    Q_OBJECT
public:
    explicit CXAutoToolTips(QWidget* pWnd);

    // Tips wrap beyond this width in pixels.
    static int GetMaxTipWidth() { return 160; }
    // The visible child under a point (window coordinates) with the smallest width + height; the
    // window itself when none.
    QWidget* ChildAt(QPoint pt) const;
    // The control under a point: the child under it, or, when that is an inner part of a control (the
    // field of a spin box, the tab bar of a tab control, the viewport of a list), the control that
    // holds it; the window itself when none.
    QWidget* ControlAt(QPoint pt) const;
    // The text for a control id (standard buttons map to their fixed texts); empty when none.
    virtual QString GetToolTipText(int nId) const;
    // Splits a text into its status prompt and its tip.
    static void SplitTipText(const QString& strText, QString& strStatus, QString& strTip);
    // The help id under a point: 0x50000 + control id when the help map knows it, else 0.
    int HelpHitTest(QPoint pt) const;
    // Shows the tip (and the status prompt) for the control under pt; false when it has no tip.
    bool ShowTipAt(QPoint pt);
    // Asks for the help of a control; the program opens its page.
    bool ShowContextHelp(QWidget* pChild, int nId);
    // The help of the control that has the focus (F1), or of the window when no control of it with an
    // id has the focus.
    void ShowFocusHelp();

    // Where help requests go (help id, topic): the program opens its help pages, tests record them.
    using HelpFn = std::function<void(int nHelpId, uint32_t nTopic)>;
    static void SetHelpHandler(HelpFn fn);
    // Opens the help at the topic of a help id (through the handler when one is set).
    static void ShowHelp(int nHelpId);
    // Whether windows offer What's-This help (the program's setting; on by default).
    static bool IsContextHelpEnabled();
    static void EnableContextHelp(bool bEnable);
    // Where status prompts go; by default the active frame's message pane.
    using StatusFn = std::function<void(const QString&)>;
    static void SetStatusHandler(StatusFn fn);
    // Shows a text in the status bar (through the handler when one is set).
    static void ShowStatusMessage(const QString& strText);

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    QWidget* m_pWnd;
};
