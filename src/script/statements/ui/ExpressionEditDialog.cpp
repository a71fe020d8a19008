#include "ExpressionEditDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/ui/StringIds.h"

namespace
{
QString Section()
{
    return QString::fromLatin1(kScriptPanelSection);
}

// Whether a script text parses (as statements, or as an event list); strError gets the parser's
// message when not.
bool ScriptParses(const QString& strText, bool bEventList, QString& strError)
{
    ClearScriptError();
    const bool bOk = CheckScriptText(strText, !bEventList, bEventList, QString());
    strError = bOk ? QString() : GetScriptError();
    ClearScriptError();
    return bOk;
}
} // namespace

ExpressionEditDialog::ExpressionEditDialog(const QString& strText, const QRect& rcAnchor,
                                           CSymbolObj* pTestObject, QWidget* pParent)
    : QDialog(pParent, Qt::Tool | Qt::FramelessWindowHint)
    , m_pTestObject(pTestObject)
{
    setObjectName(QStringLiteral("ExpressionEditDialog"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(1, 1, 1, 1);
    m_pEditor = new ExpressionEditCtrl(this);
    // Once more now that the control is an expression editor: no line numbers, no margin.
    m_pEditor->ApplySettings();
    m_pEditor->setText(strText);
    m_pEditor->installEventFilter(this);
    pLayout->addWidget(m_pEditor);
    // The anchor's rectangle, five times its height, or the size the user gave it last time; kept on
    // the screen.
    QRect rc = rcAnchor;
    rc.setHeight(rcAnchor.height() * 5);
    const int nWidth = Profile::GetInt(Section(), QStringLiteral("ExpW"), 0);
    const int nHeight = Profile::GetInt(Section(), QStringLiteral("ExpH"), 0);
    if (nWidth > 20)
    {
        rc.setWidth(nWidth);
    }
    if (nHeight > 20)
    {
        rc.setHeight(nHeight);
    }
    if (QScreen* pScreen = QGuiApplication::screenAt(rcAnchor.center())
                               ? QGuiApplication::screenAt(rcAnchor.center())
                               : QGuiApplication::primaryScreen())
    {
        const QRect work = pScreen->availableGeometry();
        rc.moveLeft(std::max(work.left(), std::min(rc.left(), work.right() - rc.width())));
        rc.moveTop(std::max(work.top(), std::min(rc.top(), work.bottom() - rc.height())));
    }
    setGeometry(rc);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(100);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_pTimer->start();
    m_pEditor->setFocus();
}

QString ExpressionEditDialog::GetText() const
{
    return m_pEditor->text();
}

ExpressionEditDialog::ECheck ExpressionEditDialog::CheckExpression()
{
    if (!m_pTestObject || !ScriptEditorSettings::Shared().bSimplified)
    {
        return CHECK_OK;
    }
    const QString strExpression = GetText().trimmed();
    QString strError;
    // A script that has errors already cannot get worse.
    if (!ScriptParses(m_pTestObject->GetScriptText(), true, strError))
    {
        return CHECK_OK;
    }
    // The expression as the value of an assignment in a frame handler, and as the assignment statement
    // prints it (a lone "{" reads as an object before the handler's closing brace, but not before ";").
    if (ScriptParses(QStringLiteral("onFrame(1) { x = ") + strExpression + QStringLiteral(" }"), true,
                     strError) &&
        ScriptParses(QStringLiteral("x = ") + strExpression + u';', false, strError))
    {
        return CHECK_OK;
    }
    const int nAnswer = BzMessageBox(LoadResString(IDS_SCRIPT_WOULD_HAVE_ERRORS).arg(strError),
                                     MB_RETRYCANCEL | MB_ICONERROR);
    return nAnswer == IDRETRY ? CHECK_STAY : CHECK_CANCEL;
}

void ExpressionEditDialog::Leave()
{
    if (m_bChecking)
    {
        return;
    }
    const ECheck eCheck = [this]
    {
        const CScopedFlag checking(m_bChecking);
        m_pTimer->stop();
        return CheckExpression();
    }();
    if (eCheck == CHECK_OK)
    {
        accept();
    }
    else if (eCheck == CHECK_CANCEL)
    {
        reject();
    }
    else
    {
        m_pTimer->start();
    }
}

void ExpressionEditDialog::accept()
{
    m_pTimer->stop();
    Profile::WriteInt(Section(), QStringLiteral("ExpW"), width());
    Profile::WriteInt(Section(), QStringLiteral("ExpH"), height());
    QDialog::accept();
}

bool ExpressionEditDialog::ClickOutside()
{
    if (m_bChecking)
    {
        return false; // a click into the check's message box
    }
    const ECheck eCheck = [this]
    {
        const CScopedFlag checking(m_bChecking);
        m_pTimer->stop();
        const ECheck e = CheckExpression();
        m_pTimer->start();
        return e;
    }();
    if (eCheck == CHECK_STAY)
    {
        return true;
    }
    if (eCheck == CHECK_CANCEL)
    {
        reject();
    }
    else
    {
        accept();
    }
    return false;
}

bool ExpressionEditDialog::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // A press of a mouse button anywhere outside the dialog leaves it, as the check says; a click the
    // dialog stays open for goes nowhere.
    if ((pEvent->type() == QEvent::MouseButtonPress ||
         pEvent->type() == QEvent::NonClientAreaMouseButtonPress) &&
        isVisible() && pObject->isWidgetType())
    {
        auto* pWidget = static_cast<QWidget*>(pObject);
        const QPointF at = static_cast<QMouseEvent*>(pEvent)->globalPosition();
        if (pWidget->window() != this && !frameGeometry().contains(at.toPoint()))
        {
            return ClickOutside();
        }
    }
    if (pObject == m_pEditor && pEvent->type() == QEvent::KeyPress)
    {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Escape || nKey == Qt::Key_Tab)
        {
            // Both confirm the expression.
            Leave();
            return true;
        }
    }
    return QDialog::eventFilter(pObject, pEvent);
}

void ExpressionEditDialog::hideEvent(QHideEvent* pEvent)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(pEvent);
}

void ExpressionEditDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Clicks into the program's other windows reach the dialog first.
    qApp->installEventFilter(this);
    raise();
    activateWindow();
    m_pEditor->setFocus();
}

void ExpressionEditDialog::OnTimer()
{
    // The dialog gets the focus a moment after it shows (the window manager activates it first): it
    // leaves only once the focus went elsewhere after it had it.
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus && (pFocus == this || isAncestorOf(pFocus)))
    {
        m_bHadFocus = true;
        return;
    }
    if (isVisible() && m_bHadFocus)
    {
        Leave();
    }
}
