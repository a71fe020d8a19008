#include "stage/ui/AutoShapeButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "stage/ui/AutoShapeDlg.h"

CAutoShapeButton::CAutoShapeButton(QWidget* pParent)
    : QToolButton(pParent)
{
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &CAutoShapeButton::OpenChooser);
    SetKind(1);
}

void CAutoShapeButton::SetKind(int nKind)
{
    m_nKind = nKind;
    setIcon(CAutoShapeDlg::KindIcon(nKind));
    update();
}

int CAutoShapeButton::RunChooser()
{
    CAutoShapeDlg dlg(this, m_nKind);
    return dlg.exec() == QDialog::Accepted ? dlg.GetKind() : 0;
}

void CAutoShapeButton::OpenChooser()
{
    m_holdTimer.stop();
    QPointer<CAutoShapeButton> pThis(this);
    const int nKind = RunChooser();
    if (!pThis)
    {
        return;
    }
    // The press ended in the chooser: the button comes up without a click of its own.
    setDown(false);
    if (nKind > 0)
    {
        SetKind(nKind);
        Q_EMIT kindChosen(nKind);
    }
    update();
}

void CAutoShapeButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton)
    {
        setDown(true);
        OpenChooser();
        return;
    }
    if (pEvent->button() == Qt::LeftButton)
    {
        m_holdTimer.start(QApplication::doubleClickInterval() / 2);
    }
    QToolButton::mousePressEvent(pEvent);
}

void CAutoShapeButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_holdTimer.stop();
    if (pEvent->button() == Qt::RightButton)
    {
        setDown(false);
        return;
    }
    QToolButton::mouseReleaseEvent(pEvent);
}

void CAutoShapeButton::contextMenuEvent(QContextMenuEvent* pEvent)
{
    pEvent->accept();
}

void CAutoShapeButton::paintEvent(QPaintEvent* pEvent)
{
    QToolButton::paintEvent(pEvent);
    // The drop-down mark: a small box in the lower-right corner with a downward triangle in it.
    QPainter p(this);
    const QRect rc = rect();
    const QRect box(rc.right() - 6, rc.bottom() - 5, 6, 5);
    p.setPen(palette().color(QPalette::Highlight));
    p.setBrush(palette().color(QPalette::Button));
    p.drawRect(box.translated(1, 1).adjusted(0, 0, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::ButtonText));
    const QPointF c = box.translated(1, 1).center();
    p.drawPolygon(
        QPolygonF({QPointF(c.x() - 2, c.y() - 1), QPointF(c.x() + 2, c.y() - 1), QPointF(c.x(), c.y() + 1)}));
}
