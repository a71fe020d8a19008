#include "ui/framework/dialogs/XResizable.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QSizeGrip>
#include <QWidget>

#include "foundation/Profile.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/docking/DockingPanel.h"

namespace
{
constexpr int kSheetTabControlId = 0x3020;

// The desktop that windows may use: every screen's available area.
QRect GetDesktopWorkArea()
{
    QRect rc;
    for (QScreen* pScreen : QGuiApplication::screens())
    {
        rc = rc.united(pScreen->availableGeometry());
    }
    return rc;
}
} // namespace

CXResizable::CXResizable(QWidget* pWnd)
    : QObject(pWnd)
    , m_pWnd(pWnd)
{
    pWnd->installEventFilter(this);
}

void CXResizable::SetMaxPercent(int nWidth, int nHeight)
{
    m_nMaxWidthPercent = nWidth;
    m_nMaxHeightPercent = nHeight;
}

QSize CXResizable::GetMaxTrackSize() const
{
    const QSize szMin = GetMinTrackSize();
    return QSize(m_nMaxWidthPercent ? MulDivRound(szMin.width(), m_nMaxWidthPercent, 100) : QWIDGETSIZE_MAX,
                 m_nMaxHeightPercent ? MulDivRound(szMin.height(), m_nMaxHeightPercent, 100)
                                     : QWIDGETSIZE_MAX);
}

void CXResizable::OnInitDialog()
{
    if (!m_pWnd)
    {
        return;
    }
    m_bInitialized = true;
    // The window's first size is its design size and its smallest.
    if (m_pWnd->layout())
    {
        m_pWnd->layout()->activate();
    }
    QSize sz = m_pWnd->size();
    if (m_pWnd->layout())
    {
        sz = sz.expandedTo(m_pWnd->layout()->minimumSize());
    }
    m_rcClientMin = m_rcClientPrev = m_rcClient = QRect(QPoint(0, 0), sz);
    m_rcWindowMin = QRect(QPoint(0, 0), sz);
    m_pWnd->setMinimumSize(GetMinTrackSize());
    m_pWnd->setMaximumSize(GetMaxTrackSize());
    if (auto* pDialog = qobject_cast<QDialog*>(m_pWnd.data()); pDialog && HasGrip())
    {
        pDialog->setSizeGripEnabled(true);
    }
    if (IsPositionSaved())
    {
        const QRect rc(QPoint(Profile::GetInt(m_strSection, QStringLiteral("L"), 0),
                              Profile::GetInt(m_strSection, QStringLiteral("T"), 0)),
                       QPoint(Profile::GetInt(m_strSection, QStringLiteral("R"), 0) - 1,
                              Profile::GetInt(m_strSection, QStringLiteral("B"), 0) - 1));
        const QRect rcDesktop = GetDesktopWorkArea();
        if (!rc.isEmpty() && !rcDesktop.isEmpty() && rcDesktop.contains(rc))
        {
            m_pWnd->setGeometry(rc);
        }
        else
        {
            m_bReady = true;
            SavePosition();
        }
    }
    m_bReady = true;
}

bool CXResizable::HasGrip() const
{
    if (!m_pWnd || !m_pWnd->isWindow() || !IsPositionSaved() || m_pWnd->windowType() == Qt::Popup ||
        (m_pWnd->windowFlags() & Qt::FramelessWindowHint))
    {
        return false;
    }
    const QSize szMin = m_pWnd->minimumSize(), szMax = m_pWnd->maximumSize();
    return szMin.width() < szMax.width() || szMin.height() < szMax.height();
}

void CXResizable::SavePosition()
{
    if (!IsPositionSaved() || !m_bReady || !m_pWnd)
    {
        return;
    }
    const QRect rc = m_pWnd->geometry();
    if (rc.isEmpty())
    {
        return;
    }
    // Right and bottom as exclusive edges, as the rectangles were always written.
    Profile::WriteInt(m_strSection, QStringLiteral("L"), rc.left());
    Profile::WriteInt(m_strSection, QStringLiteral("T"), rc.top());
    Profile::WriteInt(m_strSection, QStringLiteral("R"), rc.left() + rc.width());
    Profile::WriteInt(m_strSection, QStringLiteral("B"), rc.top() + rc.height());
}

bool CXResizable::IsMainControl(QWidget* pChild) const
{
    return GetControlId(pChild) == kSheetTabControlId;
}

int CXResizable::GetAnchorFlags(QWidget* pChild, const QRect& rc, const QRect& rcMain) const
{
    auto* pLabel = qobject_cast<QLabel*>(pChild);
    return DefaultAnchorFlags(rc, rcMain, pLabel && !pLabel->pixmap().isNull());
}

bool CXResizable::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == m_pWnd)
    {
        switch (e->type())
        {
        case QEvent::Resize:
            OnSize();
            break;
        case QEvent::Move:
            SavePosition();
            break;
        case QEvent::Close:
        case QEvent::Hide:
            SavePosition();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(pObj, e);
}

void CXResizable::OnSize()
{
    if (!m_pWnd || m_pWnd->size().isEmpty())
    {
        SavePosition();
        return;
    }
    if (m_bInitialized)
    {
        m_rcClientPrev = m_rcClient;
        QSize sz = m_pWnd->size().expandedTo(m_rcClientMin.size());
        sz = sz.boundedTo(GetMaxTrackSize());
        m_rcClient = QRect(QPoint(0, 0), sz);
        if (m_rcClient != m_rcClientPrev && m_bLayoutEnabled)
        {
            Relayout();
        }
    }
    SavePosition();
}

void CXResizable::Relayout()
{
    const QRect rcOld = m_rcClientPrev, rcNew = m_rcClient, rcMin = m_rcClientMin;
    m_rcClientPrev = rcNew;
    // A window laid out by a Qt layout needs no help.
    if (!m_pWnd || m_pWnd->layout() || rcOld.isEmpty() || rcNew.isEmpty() || rcOld == rcNew)
    {
        return;
    }
    const QList<QWidget*> aChildren = m_pWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QRect rcMain;
    for (QWidget* p : aChildren)
    {
        if (IsMainControl(p))
        {
            rcMain = rcMain.united(p->geometry());
        }
    }
    for (QWidget* p : aChildren)
    {
        if (p->isWindow() || qobject_cast<QSizeGrip*>(p))
        {
            continue; // the dialog keeps its grip in the corner itself
        }
        const QRect rc = p->geometry();
        const int nFlags = GetAnchorFlags(p, rc, rcMain);
        if (nFlags == 0)
        {
            continue;
        }
        const QRect rcMoved = ApplyAnchorFlags(nFlags, rc, rcOld.size(), rcNew.size(), rcMin.size());
        if (rcMoved != rc)
        {
            p->setGeometry(rcMoved);
        }
    }
}
