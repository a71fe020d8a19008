#include "ui/framework/dialogs/AutoToolTips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QWhatsThis>
#include <QWidget>

#include "foundation/StringTable.h"
#include "ui/framework/app/HelpTopicMap.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/StringIds.h"
#include "ui/framework/frame/XMainFrame.h"

namespace
{
CXAutoToolTips::HelpFn s_fnHelp;
CXAutoToolTips::StatusFn s_fnStatus;
bool s_bContextHelp = true;
// Set while the status bar shows a control's prompt, so that it is taken away with the pointer.
bool s_bPromptShown = false;

void ShowStatus(const QString& strText)
{
    if (s_fnStatus)
    {
        return s_fnStatus(strText);
    }
    if (CXMTIFrameWnd* pFrame = CXMTIFrameWnd::GetActiveFrame())
    {
        QStatusTipEvent e(strText);
        QCoreApplication::sendEvent(pFrame, &e);
    }
}

// A request for a topic (a command's, F1's) follows the help's lookup rules; What's-This help takes the
// key's own topic only.
void RunHelp(int nHelpId, bool bWhatsThis = false)
{
    const uint32_t nTopic =
        bWhatsThis ? LookupHelpTopic(uint32_t(nHelpId)) : FindHelpTopic(uint32_t(nHelpId));
    if (s_fnHelp)
    {
        return s_fnHelp(nHelpId, nTopic);
    }
    // The help pages are opened in the user's browser, at the topic's page or the first page.
    ReportShellError(
        OpenFile(nTopic ? QStringLiteral("help:topic/%1").arg(nTopic) : QStringLiteral("help:")));
}

// F1 alone or with Shift.
bool IsHelpKey(const QKeyEvent* pKey)
{
    const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
    return pKey->key() == Qt::Key_F1 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
}
} // namespace

CXAutoToolTips::CXAutoToolTips(QWidget* pWnd)
    : QObject(pWnd)
    , m_pWnd(pWnd)
{
    pWnd->installEventFilter(this);
}

void CXAutoToolTips::ShowHelp(int nHelpId)
{
    RunHelp(nHelpId);
}

void CXAutoToolTips::SetHelpHandler(HelpFn fn)
{
    s_fnHelp = std::move(fn);
}

bool CXAutoToolTips::IsContextHelpEnabled()
{
    return s_bContextHelp;
}

void CXAutoToolTips::EnableContextHelp(bool bEnable)
{
    s_bContextHelp = bEnable;
}

void CXAutoToolTips::ShowStatusMessage(const QString& strText)
{
    s_bPromptShown = false;
    ShowStatus(strText);
}

void CXAutoToolTips::SetStatusHandler(StatusFn fn)
{
    s_fnStatus = std::move(fn);
}

QWidget* CXAutoToolTips::ChildAt(QPoint pt) const
{
    QWidget* pBest = nullptr;
    int nBest = 0;
    for (QWidget* p : m_pWnd->findChildren<QWidget*>())
    {
        if (!p->isVisibleTo(m_pWnd) || p->isWindow())
        {
            continue;
        }
        const QRect rc(p->mapTo(m_pWnd, QPoint(0, 0)), p->size());
        if (!rc.contains(pt))
        {
            continue;
        }
        const int nSize = rc.width() + rc.height();
        if (!pBest || nSize < nBest)
        {
            pBest = p;
            nBest = nSize;
        }
    }
    return pBest ? pBest : m_pWnd;
}

QWidget* CXAutoToolTips::ControlAt(QPoint pt) const
{
    QWidget* pChild = ChildAt(pt);
    for (QWidget* p = pChild; p && p != m_pWnd; p = p->parentWidget())
    {
        if (GetControlId(p))
        {
            return p;
        }
    }
    return pChild;
}

QString CXAutoToolTips::GetToolTipText(int nId) const
{
    static const struct
    {
        int nId;
        unsigned nString;
    } kStandard[] = {{IDC_OK, IDS_TIP_OK},       {IDC_CANCEL, IDS_TIP_CANCEL}, {IDC_ABORT, IDS_TIP_ABORT},
                     {IDC_RETRY, IDS_TIP_RETRY}, {IDC_IGNORE, IDS_TIP_IGNORE}, {IDC_CLOSE, IDS_TIP_CLOSE},
                     {IDC_HELP, IDS_TIP_HELP},   {0x3020, IDS_TIP_SHEET_TABS}, {0x3021, IDS_TIP_APPLY},
                     {0x3023, IDS_TIP_BACK},     {0x3024, IDS_TIP_NEXT},       {0x3025, IDS_TIP_FINISH}};
    unsigned nString = unsigned(nId);
    for (const auto& s : kStandard)
    {
        if (s.nId == nId)
        {
            nString = s.nString;
        }
    }
    return LoadResString(nString).trimmed();
}

void CXAutoToolTips::SplitTipText(const QString& strText, QString& strStatus, QString& strTip)
{
    const QString strTrimmed = strText.trimmed();
    strStatus = strTip = strTrimmed;
    const int p = strTrimmed.indexOf(QLatin1Char('\n'));
    if (p >= 0)
    {
        if (p > 0)
        {
            strStatus = strTrimmed.left(p);
        }
        strTip = strTrimmed.mid(p + 1);
    }
}

int CXAutoToolTips::HelpHitTest(QPoint pt) const
{
    QWidget* pChild = ControlAt(pt);
    if (pChild == m_pWnd)
    {
        return 0;
    }
    const int nHelpId = int(kHelpControlBase) + GetControlId(pChild);
    return LookupHelpTopic(uint32_t(nHelpId)) ? nHelpId : 0;
}

bool CXAutoToolTips::ShowTipAt(QPoint pt)
{
    QWidget* pChild = ControlAt(pt);
    const int nId = pChild == m_pWnd ? 0 : GetControlId(pChild);
    if (nId == 0)
    {
        return false;
    }
    QString strStatus, strTip;
    SplitTipText(GetToolTipText(nId), strStatus, strTip);
    if (!strStatus.isEmpty())
    {
        ShowStatus(strStatus);
        s_bPromptShown = true;
    }
    if (strTip.isEmpty())
    {
        return false;
    }
    // Rich text wraps at the tip width; the tip's own line breaks are kept.
    const QString strHtml =
        QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(strTip.toHtmlEscaped());
    QToolTip::showText(m_pWnd->mapToGlobal(pt), strHtml, m_pWnd);
    return true;
}

bool CXAutoToolTips::ShowContextHelp(QWidget* pChild, int nId)
{
    Q_UNUSED(pChild);
    RunHelp(int(kHelpControlBase) + nId, true);
    return true;
}

bool CXAutoToolTips::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj != m_pWnd)
    {
        return QObject::eventFilter(pObj, e);
    }
    switch (e->type())
    {
    case QEvent::ToolTip:
        if (!ShowTipAt(static_cast<QHelpEvent*>(e)->pos()))
        {
            QToolTip::hideText();
        }
        return true;
    case QEvent::Leave:
    case QEvent::Hide:
        // The prompt of a control stays in the status bar only while the pointer is over its window.
        if (s_bPromptShown)
        {
            s_bPromptShown = false;
            ShowStatus(QString());
        }
        break;
    case QEvent::ShortcutOverride:
        // F1 and Shift+F1 inside a panel belong to the panel's controls, not to the main window's Help
        // Topics: the key press then comes here as in a dialog.
        if (IsHelpKey(static_cast<QKeyEvent*>(e)))
        {
            e->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
    {
        // F1 asks for the help of the control that has the focus; Shift+F1 lets the next click pick
        // the control. Both reach here only when the control itself has no use for the key.
        const auto* pKey = static_cast<QKeyEvent*>(e);
        if (!IsHelpKey(pKey))
        {
            break;
        }
        if ((pKey->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier)
        {
            QWhatsThis::enterWhatsThisMode();
        }
        else
        {
            ShowFocusHelp();
        }
        return true;
    }
    case QEvent::QueryWhatsThis:
        // Every part of the window has help (a control's own or the window's): the pointer says so
        // while it waits for the click.
        e->accept();
        return true;
    case QEvent::WhatsThis:
    {
        // The click that picks the control ends the mode, whatever help it finds.
        if (QWhatsThis::inWhatsThisMode())
        {
            QWhatsThis::leaveWhatsThisMode();
        }
        QWidget* pChild = ControlAt(static_cast<QHelpEvent*>(e)->pos());
        const int nId = pChild == m_pWnd ? 0 : GetControlId(pChild);
        // Shift held suppresses context help.
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        {
            return true;
        }
        if (nId)
        {
            ShowContextHelp(pChild, nId);
        }
        else
        {
            RunHelp(int(kHelpDialogBase) + m_pWnd->property("bzTemplateId").toInt(), true);
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(pObj, e);
}

void CXAutoToolTips::ShowFocusHelp()
{
    QWidget* pFocus = QApplication::focusWidget();
    int nId = 0;
    for (QWidget* p = pFocus; p && p != m_pWnd && m_pWnd->isAncestorOf(p) && !nId; p = p->parentWidget())
    {
        nId = GetControlId(p);
    }
    if (nId)
    {
        RunHelp(int(kHelpControlBase) + nId);
    }
    else
    {
        RunHelp(int(kHelpDialogBase) + m_pWnd->property("bzTemplateId").toInt());
    }
}
