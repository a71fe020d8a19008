#include "ui/framework/dialogs/XDialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/docking/PanelBase.h"

CXDialog::CXDialog(int nTemplateId, QWidget* pParent)
    : QDialog(pParent)
    , m_nTemplateId(nTemplateId)
    , m_pAnchorWnd(pParent)
    , m_pResizable(new CXResizable(this))
    , m_pToolTips(new CXAutoToolTips(this))
{
    setProperty("bzTemplateId", nTemplateId);
    // Set before the window first shows: changing a window's flags hides it again.
    setWindowFlag(Qt::WindowContextHelpButtonHint, CXAutoToolTips::IsContextHelpEnabled());
}

CXDialog::~CXDialog() = default;

void CXDialog::ShowDlgControl(int nId, bool bShow)
{
    ShowChild(FindControl(this, nId), bShow);
}

void CXDialog::ShowChild(QWidget* pWnd, bool bShow)
{
    ShowChildControl(pWnd, bShow);
}

void CXDialog::EnableDlgControl(int nId, bool bEnable)
{
    EnableChild(FindControl(this, nId), bEnable);
}

void CXDialog::EnableChild(QWidget* pWnd, bool bEnable)
{
    if (pWnd)
    {
        pWnd->setEnabled(bEnable && IsEnabledState());
    }
}

void CXDialog::SetEnabledState(bool bEnabled)
{
    if (!m_bInitialized)
    {
        return;
    }
    ApplyWindowEnabledState(this, this, m_bEnabled, bEnabled,
                            [this](QWidget* p, bool b) { EnableChild(p, b); });
}

void CXDialog::UpdateEnabledState()
{
    if (IsInitialized())
    {
        SetEnabledState(WantsEnabled());
    }
}

void CXDialog::DoDataExchange(bool bSave)
{
    Q_UNUSED(bSave);
    if (IsInitialized())
    {
        UpdateEnabledState();
    }
}

bool CXDialog::OnInitDialog()
{
    if (m_bInitialized)
    {
        return true;
    }
    m_pResizable->OnInitDialog();
    m_bInitialized = true;
    // OK is the default button; without one, Cancel is.
    auto* pOK = qobject_cast<QPushButton*>(FindControl(this, IDC_OK));
    auto* pCancel = qobject_cast<QPushButton*>(FindControl(this, IDC_CANCEL));
    if (pOK)
    {
        pOK->setDefault(true);
    }
    else if (pCancel)
    {
        pCancel->setDefault(true);
    }
    if (m_bPlaceUnderAnchorWindow || m_bPlaceUnderAnchorRect)
    {
        QRect rcAnchor = m_rcAnchor;
        if (m_bPlaceUnderAnchorWindow)
        {
            rcAnchor =
                m_pAnchorWnd ? QRect(m_pAnchorWnd->mapToGlobal(QPoint(0, 0)), m_pAnchorWnd->size()) : QRect();
        }
        if (!rcAnchor.isNull())
        {
            QRect rcDesktop;
            for (QScreen* pScreen : QGuiApplication::screens())
            {
                rcDesktop = rcDesktop.united(pScreen->availableGeometry());
            }
            const QRect rcPrimary = QGuiApplication::primaryScreen()
                                        ? QGuiApplication::primaryScreen()->availableGeometry()
                                        : rcDesktop;
            const QRect rc = PlaceUnder(frameGeometry(), rcAnchor, rcDesktop, rcPrimary, QCursor::pos());
            move(rc.topLeft());
        }
    }
    return true;
}

void CXDialog::showEvent(QShowEvent* e)
{
    OnInitDialog();
    QDialog::showEvent(e);
}

QRect CXDialog::PlaceUnder(QRect rc, const QRect& rcAnchor, const QRect& rcDesktop, const QRect& rcPrimary,
                           QPoint ptCursor)
{
    // Edges as exclusive right and bottom, the way the rules compare them.
    const auto right = [](const QRect& r) { return r.x() + r.width(); };
    const auto bottom = [](const QRect& r) { return r.y() + r.height(); };
    rc.moveTo(rcAnchor.left(), bottom(rcAnchor));
    if (rc.left() < rcPrimary.left() && rcPrimary.left() < right(rc))
    {
        if (ptCursor.x() < rcPrimary.left())
        {
            rc.moveLeft(rcPrimary.left() - rc.width());
        }
        else
        {
            rc.moveLeft(rcPrimary.left());
        }
    }
    if (rc.left() < right(rcPrimary) && right(rcPrimary) < right(rc))
    {
        if (ptCursor.x() < right(rcPrimary))
        {
            rc.moveLeft(right(rcPrimary) - rc.width());
        }
        else
        {
            rc.moveLeft(right(rcPrimary));
        }
    }
    if (right(rc) > right(rcDesktop))
    {
        rc.moveLeft(right(rcAnchor) - rc.width());
    }
    if (bottom(rc) > bottom(rcDesktop))
    {
        rc.moveTop(rcAnchor.top() - rc.height());
    }
    if (rc.left() < rcDesktop.left())
    {
        rc.moveLeft(rcDesktop.left());
    }
    if (right(rc) > right(rcDesktop))
    {
        rc.moveLeft(right(rcDesktop) - rc.width());
    }
    if (rc.top() < rcDesktop.top())
    {
        rc.moveTop(rcDesktop.top());
    }
    if (bottom(rc) > bottom(rcDesktop))
    {
        rc.moveTop(bottom(rcDesktop) - rc.height());
    }
    return rc;
}
