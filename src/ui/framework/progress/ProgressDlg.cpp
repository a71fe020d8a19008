#include "ui/framework/progress/ProgressDlg.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/StringIds.h"

// ---- The window ----

CProgressDlg::CProgressDlg(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog)
    , m_pText(new QLabel(this))
    , m_pBar(new QProgressBar(this))
    , m_pElapsed(new QLabel(this))
    , m_pRemaining(new QLabel(this))
    , m_pPercent(new QLabel(this))
    , m_pCancel(new QPushButton(LoadResString(IDS_XDLG_BUTTON_CANCEL), this))
{
    setWindowTitle(LoadResString(IDS_PROGRESS_TITLE));
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetControlId(m_pText, IDC_TEXT);
    SetControlId(m_pBar, IDC_BAR);
    SetControlId(m_pElapsed, IDC_ELAPSED);
    SetControlId(m_pRemaining, IDC_REMAINING);
    SetControlId(m_pPercent, IDC_PERCENT);
    SetControlId(m_pCancel, IDC_CANCEL);
    m_pBar->setRange(0, kBarRange);
    m_pBar->setTextVisible(false);
    m_pPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pText->setMinimumWidth(360);
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pText, 0, 0, 1, 4);
    pLayout->addWidget(m_pPercent, 0, 4);
    pLayout->addWidget(m_pBar, 1, 0, 1, 5);
    // The times are kept up to date but stay out of sight, as they always have.
    auto* pElapsedLabel = new QLabel(LoadResString(IDS_PROGRESS_ELAPSED), this);
    auto* pRemainingLabel = new QLabel(LoadResString(IDS_PROGRESS_REMAINING), this);
    for (QWidget* p : {static_cast<QWidget*>(pElapsedLabel), static_cast<QWidget*>(m_pElapsed),
                       static_cast<QWidget*>(pRemainingLabel), static_cast<QWidget*>(m_pRemaining)})
    {
        p->hide();
        p->setEnabled(false);
    }
    pLayout->addWidget(pElapsedLabel, 2, 0);
    pLayout->addWidget(m_pElapsed, 2, 1);
    pLayout->addWidget(pRemainingLabel, 2, 2);
    pLayout->addWidget(m_pRemaining, 2, 3);
    pLayout->addWidget(m_pCancel, 2, 4);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_bCancel = true; });
    SetTimer(300);
}

void CProgressDlg::ShowCancel(bool bShow)
{
    m_pCancel->setVisible(bShow);
    setWindowFlag(Qt::WindowCloseButtonHint, bShow);
    update();
}

bool CProgressDlg::HasCancel() const
{
    return !m_pCancel->isHidden();
}

bool CProgressDlg::OnTimer()
{
    UpdateCursor();
    return true;
}

CProgressDlg::~CProgressDlg()
{
    RestoreWaitCursor();
}

void CProgressDlg::UpdateCursor()
{
    ShowArrow(frameGeometry().contains(QCursor::pos()));
}

void CProgressDlg::ShowArrow(bool bArrow)
{
    // The arrow over the window, so that Cancel can be reached; the wait cursor elsewhere. The wait
    // cursor of the work covers every window, the progress window's too: the arrow takes its place
    // while the pointer is over the window.
    if (!bArrow || !isVisible() || !isEnabled() || !HasCancel())
    {
        RestoreWaitCursor();
        return;
    }
    setCursor(Qt::ArrowCursor);
    const QCursor* pOverride = QApplication::overrideCursor();
    if (!m_bArrow && pOverride && pOverride->shape() != Qt::ArrowCursor)
    {
        m_waitCursor = *pOverride;
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
        m_bArrow = true;
    }
}

void CProgressDlg::RestoreWaitCursor()
{
    if (!m_bArrow)
    {
        return;
    }
    m_bArrow = false;
    // Only the arrow put in its place: the work may have ended its wait cursor meanwhile.
    const QCursor* pOverride = QApplication::overrideCursor();
    if (pOverride && pOverride->shape() == Qt::ArrowCursor)
    {
        QApplication::changeOverrideCursor(m_waitCursor);
    }
}

void CProgressDlg::enterEvent(QEnterEvent* e)
{
    QDialog::enterEvent(e);
    ShowArrow(true);
}

void CProgressDlg::leaveEvent(QEvent* e)
{
    QDialog::leaveEvent(e);
    ShowArrow(false);
}

void CProgressDlg::closeEvent(QCloseEvent* e)
{
    // The close box only asks; the work ends at its next report.
    e->ignore();
    if (HasCancel())
    {
        m_bCancel = true;
    }
}

void CProgressDlg::reject()
{
    if (HasCancel())
    {
        m_bCancel = true;
    }
}

QString FormatProgressTime(int64_t nMs)
{
    if (nMs <= 60000)
    {
        return FormatResString(IDS_PROGRESS_SECONDS, {QString::number(nMs / 1000)});
    }
    return FormatResString(
        IDS_PROGRESS_MINUTES,
        {QString::number(nMs / 60000), QStringLiteral("%1").arg((nMs / 1000) % 60, 2, 10, QLatin1Char('0'))});
}

// ---- The progress functions ----

namespace
{
QPointer<CProgressDlg> s_pDlg;
bool s_bEnabled = true;
int64_t s_nStart = 0;
bool s_bForced = false;
bool s_bShown = false;
std::function<int64_t()> s_fnClock;
QPointer<QWidget> s_pOwner;

int64_t Now()
{
    if (s_fnClock)
    {
        return s_fnClock();
    }
    static QElapsedTimer s_timer;
    if (!s_timer.isValid())
    {
        s_timer.start();
    }
    return s_timer.elapsed();
}

// The message box or dialog that blocks the rest of the program meanwhile, other than the window itself.
QWidget* OtherModalWindow()
{
    QWidget* pModal = QApplication::activeModalWidget();
    return pModal && pModal != s_pDlg && pModal->isVisible() ? pModal : nullptr;
}
} // namespace

void SetProgressClock(std::function<int64_t()> fn)
{
    s_fnClock = std::move(fn);
}

void SetProgressOwner(QWidget* pOwner)
{
    s_pOwner = pOwner;
}

void EnableProgress(bool bEnable)
{
    s_bEnabled = bEnable;
}

bool IsProgressOpen()
{
    return s_pDlg != nullptr;
}

CProgressDlg* GetProgressDlg()
{
    return s_pDlg;
}

bool IsProgressShown()
{
    return s_bShown;
}

void ProgressOpen(const QString& strTitle, bool bShowCancel, bool bShowPercent, bool bForce)
{
    s_bForced = bForce;
    if (!s_bEnabled)
    {
        return;
    }
    QPointer<QWidget> pFocus = QApplication::focusWidget();
    delete s_pDlg;
    s_pDlg = new CProgressDlg(s_pOwner);
    if (!strTitle.isEmpty())
    {
        s_pDlg->setWindowTitle(strTitle);
    }
    ProgressShowCancel(bShowCancel);
    s_pDlg->GetElapsed()->clear();
    s_pDlg->GetRemaining()->clear();
    s_pDlg->GetPercent()->clear();
    s_pDlg->GetPercent()->setVisible(bShowPercent);
    // Centred on the main window, or on the screen without one.
    s_pDlg->adjustSize();
    QRect rcOwner = s_pOwner ? s_pOwner->frameGeometry() : QRect();
    if (rcOwner.isEmpty() && QGuiApplication::primaryScreen())
    {
        rcOwner = QGuiApplication::primaryScreen()->availableGeometry();
    }
    QRect rc = s_pDlg->frameGeometry();
    rc.moveCenter(rcOwner.center());
    s_pDlg->move(rc.topLeft());
    s_nStart = Now();
    s_bShown = false;
    if (pFocus)
    {
        pFocus->setFocus();
    }
}

void ProgressOpenById(unsigned nTitleId, bool bShowCancel, bool bShowPercent, bool bForce)
{
    ProgressOpen(nTitleId ? LoadResString(nTitleId) : QString(), bShowCancel, bShowPercent, bForce);
}

void ProgressShowCancel(bool bShow)
{
    if (s_pDlg)
    {
        s_pDlg->ShowCancel(bShow);
    }
}

bool ProgressUpdate(const QString* pText, double dFraction)
{
    if (!s_bEnabled || !s_pDlg)
    {
        return true;
    }
    // The window answers its own input between reports.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    if (!s_pDlg)
    {
        return true;
    }
    if (s_pDlg->IsCancelled())
    {
        ProgressClose();
        return false;
    }
    if (dFraction >= 0.001)
    {
        const int64_t nElapsed = Now() - s_nStart;
        const int64_t nTotal = static_cast<int64_t>(double(nElapsed) / dFraction);
        const int64_t nRemaining = nTotal - nElapsed;
        bool bWrite = true;
        if (!s_bShown)
        {
            if ((nElapsed <= 500 || nTotal <= 2000) && !s_bForced)
            {
                bWrite = false; // short work never shows the window
            }
            else
            {
                s_pDlg->show();
                s_pDlg->repaint();
                s_bShown = true;
                // Shown while a message box or dialog waits for an answer: that one stays in front, with
                // the keys.
                if (QWidget* pModal = OtherModalWindow())
                {
                    pModal->raise();
                    pModal->activateWindow();
                }
            }
        }
        if (bWrite)
        {
            s_pDlg->GetElapsed()->setText(FormatProgressTime(nElapsed));
            s_pDlg->GetRemaining()->setText(FormatProgressTime(nRemaining));
            s_pDlg->GetPercent()->setText(
                FormatResString(IDS_PROGRESS_PERCENT, {QString::number(std::lround(dFraction * 100))}));
            // The window never takes the keys, nor the front, from a box the user has to answer.
            if (!OtherModalWindow())
            {
                s_pDlg->activateWindow();
            }
        }
    }
    if (pText && *pText != s_pDlg->GetTextControl()->text())
    {
        s_pDlg->GetTextControl()->setText(*pText);
    }
    if (dFraction >= 0)
    {
        // Kept in range before it becomes a position: a script may report any number.
        const int nPos = static_cast<int>(
            std::clamp(dFraction * CProgressDlg::kBarRange, 1.0, double(CProgressDlg::kBarRange)));
        if (nPos != s_pDlg->GetBar()->value())
        {
            s_pDlg->GetBar()->setValue(nPos);
        }
    }
    if (s_pDlg->HasCancel())
    {
        s_pDlg->GetCancelButton()->repaint();
    }
    s_pDlg->UpdateCursor();
    return true;
}

namespace
{
// Drops input meant for windows other than the progress window and a box the user has to answer.
class CProgressInputGate : public QObject
{
public:
    CProgressInputGate() { qApp->installEventFilter(this); }
    ~CProgressInputGate() override { qApp->removeEventFilter(this); }
    CProgressInputGate(const CProgressInputGate&) = delete;
    CProgressInputGate& operator=(const CProgressInputGate&) = delete;

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        QWidget* pWidget = qobject_cast<QWidget*>(pObject);
        if (!pWidget)
        {
            // The window system's windows pass their input on to their widgets, which are judged there.
            return false;
        }
        QWidget* pWindow = pWidget->window();
        if (pWindow == s_pDlg || pWindow == OtherModalWindow())
        {
            return false;
        }
        if (pEvent->type() == QEvent::Close)
        {
            pEvent->ignore(); // a window asked to close stays open
        }
        return true;
    }
};
} // namespace

bool ProgressUpdateExclusive(const QString* pText, double dFraction)
{
    if (!s_bEnabled || !s_pDlg || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        return ProgressUpdate(pText, dFraction);
    }
    CProgressInputGate gate;
    return ProgressUpdate(pText, dFraction);
}

bool ProgressUpdateById(unsigned nTextId, double dFraction)
{
    if (nTextId == 0)
    {
        return ProgressUpdate(nullptr, dFraction);
    }
    const QString strText = LoadResString(nTextId);
    return ProgressUpdate(&strText, dFraction);
}

void ProgressClose()
{
    if (!s_bEnabled)
    {
        return;
    }
    QPointer<QWidget> pFocus = QApplication::focusWidget();
    if (s_pDlg)
    {
        s_pDlg->RestoreWaitCursor();
    }
    delete s_pDlg;
    s_pDlg = nullptr;
    s_bShown = true;
    if (pFocus)
    {
        pFocus->setFocus();
    }
}
