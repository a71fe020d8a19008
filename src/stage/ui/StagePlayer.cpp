#include "stage/ui/StagePlayer.h"

#include <algorithm>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "player/StringIds.h"
#include "player/host/DownloadSimulation.h"
#include "player/host/FlashTraceOutput.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

CStagePlayer::CStagePlayer(QWidget* pParent, OutputFn fnOutput, FrameFn fnFrame)
    : QWidget(pParent)
    , m_fnOutput(std::move(fnOutput))
    , m_fnFrame(std::move(fnFrame))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    QObject::connect(&m_frameTimer, &QTimer::timeout, this,
                     [this]
                     {
                         if (m_pPlayer && !m_clock.m_bStepped)
                         {
                             CBusy busy(this);
                             m_pPlayer->OnFrameTimer();
                             ReportFrame();
                             StopIfAborted();
                         }
                     });
    QObject::connect(&m_caretTimer, &QTimer::timeout, this,
                     [this]
                     {
                         if (m_pPlayer)
                         {
                             CBusy busy(this);
                             m_pPlayer->OnCaretTimer();
                         }
                     });
}

CStagePlayer::~CStagePlayer()
{
    m_frameTimer.stop();
    m_caretTimer.stop();
    if (m_pPlayer)
    {
        // The player stops its timers through us as it goes: before our members go.
        m_pPlayer->SetScriptOutput(nullptr);
        m_pPlayer.reset();
    }
}

CStagePlayer::CBusy::~CBusy()
{
    if (--m_p->m_nBusy == 0 && m_p->m_bDiscarded)
    {
        m_p->deleteLater();
    }
}

void CStagePlayer::Discard()
{
    if (m_bDiscarded)
    {
        return;
    }
    m_bDiscarded = true;
    StopTimers();
    hide();
    // A deferred delete posted inside a message box's event loop would run in that loop, under the
    // script still waiting for the box.
    if (m_nBusy == 0)
    {
        deleteLater();
    }
}

bool CStagePlayer::event(QEvent* e)
{
    if (e->type() == QEvent::DeferredDelete)
    {
        return QWidget::event(e);
    }
    // Input, size and focus reach the movie's code from here.
    CBusy busy(this);
    return QWidget::event(e);
}

bool CStagePlayer::Play(const QByteArray& swf)
{
    CBusy busy(this);
    // A new player starts with its own message log and error count.
    m_pPlayer = std::make_unique<NativePlayerWnd>(&m_clock);
    m_pPlayer->m_bStageOutline = false;
    m_pPlayer->SetScriptOutput(this);
    m_bAskOnError = true;
    m_pPlayer->Attach(this);
    if (!m_rcView.isEmpty())
    {
        m_pPlayer->SetViewRect(m_rcView.left(), m_rcView.top(), m_rcView.right(), m_rcView.bottom());
    }
    if (swf.isEmpty() ||
        !m_pPlayer->PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()))
    {
        m_pPlayer->SetScriptOutput(nullptr);
        m_pPlayer.reset();
        return false;
    }
    if (!m_rcView.isEmpty())
    {
        m_pPlayer->SetViewRect(m_rcView.left(), m_rcView.top(), m_rcView.right(), m_rcView.bottom());
    }
    m_nReportedFrame = -1;
    m_bStopAsked = false;
    ReportFrame();
    StopIfAborted();
    update();
    return true;
}

void CStagePlayer::SetViewRect(const QRect& rcTwips)
{
    m_rcView = rcTwips;
    if (m_pPlayer && !rcTwips.isEmpty())
    {
        CBusy busy(this);
        m_pPlayer->SetViewRect(rcTwips.left(), rcTwips.top(), rcTwips.right(), rcTwips.bottom());
        m_pPlayer->OnSize();
    }
}

void CStagePlayer::UseStepClock()
{
    m_clock.m_nNow = m_clock.GetTime();
    m_clock.m_bStepped = true;
}

void CStagePlayer::StepFrame()
{
    if (!m_pPlayer)
    {
        return;
    }
    CBusy busy(this);
    m_clock.m_nNow += uint32_t(std::max(m_pPlayer->m_root.m_nFrameDelay, 1));
    m_pPlayer->OnFrameTimer();
    ReportFrame();
    StopIfAborted();
}

void CStagePlayer::ReportFrame()
{
    // The player may have gone with the frame (a script that stopped the preview).
    if (!m_pPlayer || !m_fnFrame)
    {
        return;
    }
    const int nFrame = m_pPlayer->m_root.m_nCurFrame;
    if (nFrame >= 0 && nFrame != m_nReportedFrame)
    {
        m_nReportedFrame = nFrame;
        m_fnFrame(nFrame);
    }
}

void CStagePlayer::StopIfAborted()
{
    if (!m_pPlayer || !m_pPlayer->m_bAbort || m_bStopAsked)
    {
        return;
    }
    m_bStopAsked = true;
    StopTimers();
    if (m_fnStop)
    {
        m_fnStop();
    }
}

int CStagePlayer::GetFrameNumber() const
{
    return m_pPlayer ? m_pPlayer->m_root.m_nCurFrame + 1 : 0;
}

// ---- The host view ----

bool CStagePlayer::StartTimers(int nFrameMs, int nCaretMs)
{
    m_frameTimer.start(std::max(nFrameMs, 1));
    if (nCaretMs > 0)
    {
        m_caretTimer.start(nCaretMs);
    }
    return true;
}

void CStagePlayer::StopTimers()
{
    m_frameTimer.stop();
    m_caretTimer.stop();
}

SRect CStagePlayer::GetClientRect()
{
    return SRect::Make(0, width(), 0, height());
}

void CStagePlayer::CopyToScreen(const QImage& image, const SRect&)
{
    m_frame = image.copy(0, 0, std::min(image.width(), width()), std::min(image.height(), height()));
    update();
}

void CStagePlayer::SetCursorKind(int nKind)
{
    switch (nKind)
    {
    case CURSOR_BUTTON:
        setCursor(Qt::PointingHandCursor);
        break;
    case CURSOR_TEXT:
        setCursor(Qt::IBeamCursor);
        break;
    case CURSOR_NONE:
        setCursor(Qt::BlankCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void CStagePlayer::PostDebugOutput(const QString& strText, bool bScriptMessage, bool bError)
{
    if (!m_fnOutput)
    {
        return;
    }
    if (bScriptMessage)
    {
        m_fnOutput(strText, bError);
        return;
    }
    // Trace output, read as the stand-in's: the movie's statement and event traces ("Echo script") show
    // without their marks while the Debug panel asks for them, and not at all otherwise.
    const QString strShown = flashtrace::ProcessTraceText(strText, DownloadSimulation().IsScriptTraceOn());
    if (!strShown.isEmpty())
    {
        m_fnOutput(strShown, false);
    }
}

int CStagePlayer::AskGoOnAfterErrors(bool bTooMany)
{
    if (!bTooMany && GetMessageState(IDS_SCRIPT_ERROR_TITLE) == MSGSTATE_OFF)
    {
        return IDYES; // switched off: the errors are in the Debug panel, and the movie plays on
    }
    // The movie stands still while the question is open; going on resumes it.
    const bool bFrames = m_frameTimer.isActive();
    const bool bCaret = m_caretTimer.isActive();
    StopTimers();
    const int nAnswer =
        bTooMany ? DoNotDisplayAgainDlg(IDS_SCRIPT_TOO_MANY_TITLE, LoadResString(IDS_SCRIPT_TOO_MANY_ERRORS),
                                        this, DoNotDisplayAgainDlg::YES_NO)
                       .DoModal()
                 : BzSwitchableMessageBox(IDS_SCRIPT_ERROR_TITLE, LoadResString(IDS_SCRIPT_CONTINUE),
                                          MB_YESNO | MB_ICONQUESTION);
    if (nAnswer == IDYES && m_pPlayer)
    {
        if (bFrames)
        {
            m_frameTimer.start();
        }
        if (bCaret)
        {
            m_caretTimer.start();
        }
        update();
    }
    return nAnswer;
}

void CStagePlayer::AskToStopPlayer(const QString& strText)
{
    if (m_fnLeavePlay)
    {
        m_fnLeavePlay();
    }
    IScriptOutput::AskToStopPlayer(strText);
}

// ---- Window events ----

void CStagePlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_frame.isNull())
    {
        p.fillRect(rect(), Qt::white);
        return;
    }
    p.drawImage(0, 0, m_frame);
}

void CStagePlayer::resizeEvent(QResizeEvent*)
{
    if (m_pPlayer)
    {
        m_pPlayer->OnSize();
    }
}

void CStagePlayer::mousePressEvent(QMouseEvent* e)
{
    if (m_pPlayer && e->button() == Qt::LeftButton)
    {
        m_pPlayer->OnMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
        StopIfAborted();
    }
}

void CStagePlayer::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_pPlayer && e->button() == Qt::LeftButton)
    {
        m_pPlayer->OnMouseUp(e->position().toPoint().x(), e->position().toPoint().y());
        StopIfAborted();
    }
}

void CStagePlayer::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pPlayer)
    {
        m_pPlayer->OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y(),
                               (e->buttons() & Qt::LeftButton) != 0);
        StopIfAborted();
    }
}

// Keys and input-method text go to the movie: its key actions, its focus and its text fields. Tab stays
// with the movie too, which moves its own focus.
void CStagePlayer::keyPressEvent(QKeyEvent* e)
{
    if (!m_pPlayer || !m_pPlayer->OnQtKey(e->key(), e->modifiers(), e->text()))
    {
        QWidget::keyPressEvent(e);
    }
    StopIfAborted();
}

void CStagePlayer::keyReleaseEvent(QKeyEvent* e)
{
    if (m_pPlayer && !e->isAutoRepeat())
    {
        m_pPlayer->OnQtKeyUp(e->key());
    }
    QWidget::keyReleaseEvent(e);
}

// Keys let go of elsewhere never come back here as releases.
void CStagePlayer::focusOutEvent(QFocusEvent* e)
{
    if (m_pPlayer)
    {
        m_pPlayer->ReleaseKeys();
    }
    QWidget::focusOutEvent(e);
}

void CStagePlayer::inputMethodEvent(QInputMethodEvent* e)
{
    if (m_pPlayer)
    {
        m_pPlayer->OnInputText(e->commitString());
    }
    e->accept();
}

QVariant CStagePlayer::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
    {
        return m_pPlayer && m_pPlayer->m_pFocusedText != nullptr;
    }
    return QWidget::inputMethodQuery(query);
}

bool CStagePlayer::IsActiveStagePlayer()
{
    return GetOption(OPT_SPAWN_BROWSER_ON_GET_URL) != 0;
}

void CStagePlayer::OpenInBrowser(const QString& strAddress)
{
    const QUrl url = BrowserUrlFor(strAddress);
    if (!url.isEmpty())
    {
        // A page on this machine goes by its path, an address as it is; a desktop that cannot open it
        // says so.
        ReportShellError(OpenFile(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)));
    }
}
