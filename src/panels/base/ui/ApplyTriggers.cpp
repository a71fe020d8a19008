#include "panels/base/ui/ApplyTriggers.h"

#include <map>
#include <set>
#include <string>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/docking/DockingCommonBase.h"

namespace
{
const char* const kOwnerProperty = "bzApplyOwner";
const char* const kBoundProperty = "bzApplyBound";
const char* const kOwnHandlerProperty = "bzApplyOwnHandler";
// The notification of a flat button whose drop-down choice was made.
constexpr int kFlatDropDownChoice = 9;

std::set<const CDocObj*>& DocumentsApplying()
{
    static std::set<const CDocObj*> s;
    return s;
}

// A spin box keeps the focus itself (its line edit only hears of it from the box, past any filter), so
// the box is the control whose leaving ends the edit.
bool IsTextControl(const QObject* p)
{
    return qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
           qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p);
}

// A one-line field of a panel that floats in a window of its own: that window losing the activation
// means the user went on elsewhere (to the stage, to the outline), which ends the edit before the
// click there changes the selection.
bool IsFloatingField(const QWidget* p)
{
    if (!qobject_cast<const QLineEdit*>(p) && !qobject_cast<const QAbstractSpinBox*>(p))
    {
        return false;
    }
    const auto* pFrame = dynamic_cast<const XDockingCommonBase*>(p->window());
    return pFrame && pFrame->IsFloatingWindow();
}
} // namespace

QEvent::Type RegisteredEventType(const char* pszName)
{
    static std::map<std::string, QEvent::Type> s_aTypes;
    auto it = s_aTypes.find(pszName);
    if (it == s_aTypes.end())
    {
        it = s_aTypes.emplace(pszName, QEvent::Type(QEvent::registerEventType())).first;
    }
    return it->second;
}

QEvent::Type ApplyAndUpdateEventType()
{
    static const QEvent::Type s_type = RegisteredEventType("WM_APPLYANDUPDATE");
    return s_type;
}

void SendApplyEvent(QObject* pWindow)
{
    QEvent e(ApplyAndUpdateEventType());
    QCoreApplication::sendEvent(pWindow, &e);
}

bool RunApplyCycle(CDocObj* pDoc, const std::function<void()>& fnApply, const std::function<void()>& fnReload)
{
    if (!pDoc || CApplyInProgressScope::IsApplyInProgress(pDoc))
    {
        return false;
    }
    CApplyInProgressScope scope(pDoc);
    {
        CDocUpdateScope batch(pDoc);
        fnApply();
    }
    fnReload();
    return true;
}

// ---- CApplyInProgressScope ----

CApplyInProgressScope::CApplyInProgressScope(const CDocObj* pDoc)
    : m_pDoc(pDoc)
    , m_bWasSet(IsApplyInProgress(pDoc))
{
    if (m_pDoc)
    {
        DocumentsApplying().insert(m_pDoc);
    }
}

CApplyInProgressScope::~CApplyInProgressScope()
{
    if (m_pDoc && !m_bWasSet)
    {
        DocumentsApplying().erase(m_pDoc);
    }
}

bool CApplyInProgressScope::IsApplyInProgress(const CDocObj* pDoc)
{
    return pDoc && DocumentsApplying().count(pDoc) != 0;
}

// ---- CApplyTriggers ----

CApplyTriggers::CApplyTriggers(QWidget* pOwner, std::function<void()> fnApply, std::function<void()> fnEnter)
    : QObject(pOwner)
    , m_pOwner(pOwner)
    , m_fnApply(std::move(fnApply))
    , m_fnEnter(fnEnter ? std::move(fnEnter) : m_fnApply)
{
    m_pOwner->setProperty(kOwnerProperty, true);
}

void CApplyTriggers::SetOwnHandler(QWidget* pControl)
{
    if (pControl)
    {
        pControl->setProperty(kOwnHandlerProperty, true);
    }
}

bool CApplyTriggers::IsPlainEnter(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
    {
        return false;
    }
    const auto* k = static_cast<const QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods =
        k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

bool CApplyTriggers::EnterApplies(const QWidget* pFocus)
{
    // A multi-line edit takes Enter as a line break (unless it is read-only).
    if (const auto* pText = qobject_cast<const QTextEdit*>(pFocus))
    {
        return pText->isReadOnly();
    }
    if (const auto* pPlain = qobject_cast<const QPlainTextEdit*>(pFocus))
    {
        return pPlain->isReadOnly();
    }
    return true;
}

bool CApplyTriggers::BelongsToOwner(const QWidget* pWnd) const
{
    // The nearest apply owner above the control must be ours, with no separate window (a combo box's
    // drop-down list, a nested dialog) in between.
    for (const QWidget* p = pWnd->parentWidget(); p; p = p->parentWidget())
    {
        if (p == m_pOwner)
        {
            return true;
        }
        if (p->property(kOwnerProperty).toBool() || p->isWindow())
        {
            return false;
        }
    }
    return false;
}

void CApplyTriggers::Bind()
{
    for (QWidget* pWnd : m_pOwner->findChildren<QWidget*>())
    {
        if (pWnd->property(kBoundProperty).toBool() || pWnd->property(kOwnerProperty).toBool() ||
            !BelongsToOwner(pWnd))
        {
            continue;
        }
        pWnd->setProperty(kBoundProperty, true);
        pWnd->installEventFilter(this);
        if (pWnd->property(kOwnHandlerProperty).toBool())
        {
            continue;
        }
        if (auto* pFlat = qobject_cast<CFlatButton*>(pWnd))
        {
            // A click, or a choice from the button's drop-down.
            connect(pFlat, &CFlatButton::Command, this,
                    [this](int, int nCode)
                    {
                        if (nCode == BN_CLICKED || nCode == kFlatDropDownChoice)
                        {
                            Request();
                        }
                    });
        }
        else if (auto* pButton = qobject_cast<QAbstractButton*>(pWnd))
        {
            connect(pButton, &QAbstractButton::clicked, this, &CApplyTriggers::Request);
        }
        else if (auto* pCombo = qobject_cast<QComboBox*>(pWnd))
        {
            connect(pCombo, &QComboBox::activated, this, &CApplyTriggers::Request);
        }
        else if (auto* pView = qobject_cast<QAbstractItemView*>(pWnd))
        {
            connect(pView, &QAbstractItemView::clicked, this, &CApplyTriggers::Request);
            connect(pView, &QAbstractItemView::doubleClicked, this, &CApplyTriggers::Request);
        }
    }
}

void CApplyTriggers::Request()
{
    if (!m_bBlocked && m_fnApply)
    {
        m_fnApply();
    }
}

bool CApplyTriggers::eventFilter(QObject* pObj, QEvent* e)
{
    auto* pWnd = qobject_cast<QWidget*>(pObj);
    if (!pWnd || pWnd->property(kOwnHandlerProperty).toBool())
    {
        return false;
    }
    if (e->type() == QEvent::FocusOut && IsTextControl(pObj))
    {
        // A drop-down opening is no end of the edit, nor is the window losing the activation (a dialog
        // or another program coming up), unless the field floats apart from the main window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason &&
            (reason != Qt::ActiveWindowFocusReason || IsFloatingField(pWnd)))
        {
            Request();
        }
        return false;
    }
    if (IsPlainEnter(e) && EnterApplies(pWnd))
    {
        if (!m_bBlocked && m_fnEnter)
        {
            m_fnEnter();
        }
        return true;
    }
    return false;
}
