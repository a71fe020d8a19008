#include "stage/ui/AutoShapeDlg.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "foundation/StringTable.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "stage/StringIds.h"
#include "stage/ui/AutoShapeTool.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The kinds in the chooser's two rows.
constexpr int kRows[2][5] = {{1, 2, 3, 6, 9}, {4, 5, 7, 10, 8}};
constexpr int kButtonSize = 26;
// The key letters of the kinds 1 to 10, in kind order.
constexpr unsigned kKeyIds[] = {IDS_AUTOSHAPE_KEY_ROUNDED_RECT,  IDS_AUTOSHAPE_KEY_HEART,
                                IDS_AUTOSHAPE_KEY_ARROW,         IDS_AUTOSHAPE_KEY_STAR,
                                IDS_AUTOSHAPE_KEY_POLYGON,       IDS_AUTOSHAPE_KEY_NOTCHED_ARROW,
                                IDS_AUTOSHAPE_KEY_CUBE,          IDS_AUTOSHAPE_KEY_ROUNDED_BUTTON,
                                IDS_AUTOSHAPE_KEY_TWO_WAY_ARROW, IDS_AUTOSHAPE_KEY_BEVELLED_BUTTON};
} // namespace

CAutoShapeDlg::CAutoShapeDlg(QWidget* pOwner, int nKind)
    : QDialog(pOwner, Qt::Popup)
    , m_pOwner(pOwner)
    , m_pGroup(new QButtonGroup(this))
    , m_nKind(nKind)
{
    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->setSpacing(1);
    for (int nRow = 0; nRow < 2; ++nRow)
    {
        for (int nColumn = 0; nColumn < 5; ++nColumn)
        {
            const CAutoShaper* pShaper = GetAutoShaper(kRows[nRow][nColumn]);
            auto* pButton = new QToolButton(this);
            pButton->setObjectName(QString::number(pShaper->GetButtonId()));
            SetControlId(pButton, pShaper->GetButtonId());
            pButton->setCheckable(true);
            pButton->setAutoRaise(true);
            pButton->setFixedSize(kButtonSize, kButtonSize);
            pButton->setIcon(KindIcon(pShaper->GetKind()));
            QString strName;
            pShaper->GetDisplayName(strName);
            pButton->setToolTip(strName);
            m_pGroup->addButton(pButton, pShaper->GetKind());
            pLayout->addWidget(pButton, nRow, nColumn);
        }
    }
    m_pGroup->setExclusive(true);
    if (QAbstractButton* pCurrent = m_pGroup->button(nKind))
    {
        pCurrent->setChecked(true);
        pCurrent->setFocus();
    }
    connect(m_pGroup, &QButtonGroup::idClicked, this, [this](int nChosen) { Choose(nChosen); });
}

void CAutoShapeDlg::Choose(int nKind)
{
    m_nKind = nKind;
    accept();
}

QPoint CAutoShapeDlg::Placement(const QRect& rcOwner, const QSize& size, const QRect& rcWork)
{
    QPoint pt(rcOwner.right() + 1, rcOwner.top());
    if (pt.x() + size.width() > rcWork.right() + 1)
    {
        pt.setX(rcOwner.left() - size.width());
    }
    if (pt.y() + size.height() > rcWork.bottom() + 1)
    {
        pt.setY(rcOwner.bottom() + 1 - size.height());
    }
    pt.setX(std::max(std::min(pt.x(), rcWork.right() + 1 - size.width()), rcWork.left()));
    pt.setY(std::max(std::min(pt.y(), rcWork.bottom() + 1 - size.height()), rcWork.top()));
    return pt;
}

QIcon CAutoShapeDlg::KindIcon(int nKind)
{
    const QIcon resource = CXFlat::LoadIconById(GetAutoShapeIconId(nKind));
    if (!resource.isNull())
    {
        return resource;
    }
    QIcon icon;
    for (const int nSize : {16, 24, 32})
    {
        // The outline of the kind over the picture less a pixel at each side (twips of the picture).
        const double dFrom = 20.0, dTo = (nSize - 1) * 20.0;
        const QPainterPath path = CAutoShapeTool::OutlinePath(nKind, CDoublePoint(dFrom, dFrom),
                                                              CDoublePoint(dTo, dTo), CMatrix3());
        QPixmap pixmap(nSize, nSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), 1.0));
        p.setBrush(QColor(160, 200, 240));
        p.drawPath(path);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString CAutoShapeDlg::KeyOfKind(int nKind)
{
    return nKind >= 1 && nKind <= int(std::size(kKeyIds)) ? LoadResString(kKeyIds[nKind - 1]).left(1)
                                                          : QString();
}

int CAutoShapeDlg::KindOfKey(const QString& strKey)
{
    if (strKey.isEmpty())
    {
        return 0;
    }
    const QChar c = strKey.at(0).toUpper();
    for (int i = 0; i < int(std::size(kKeyIds)); ++i)
    {
        const QString strLetter = LoadResString(kKeyIds[i]);
        if (!strLetter.isEmpty() && strLetter.at(0).toUpper() == c)
        {
            return i + 1;
        }
    }
    return 0;
}

void CAutoShapeDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (m_pOwner)
    {
        QRect rcWork;
        GetMonitorWorkArea(&rcWork);
        const QRect rcOwner(m_pOwner->mapToGlobal(QPoint(0, 0)), m_pOwner->size());
        move(Placement(rcOwner, sizeHint().expandedTo(size()), rcWork));
    }
}

void CAutoShapeDlg::mousePressEvent(QMouseEvent* pEvent)
{
    if (rect().contains(pEvent->position().toPoint()))
    {
        QDialog::mousePressEvent(pEvent);
        return;
    }
    // A press outside: the chooser closes with Cancel and the press is passed on, once, to the widget
    // now under the pointer in this program (the toolkit's own replay is off so that it is not doubled).
    pEvent->accept();
    setAttribute(Qt::WA_NoMouseReplay);
    const QPointF global = pEvent->globalPosition();
    const Qt::MouseButton button = pEvent->button();
    const Qt::MouseButtons buttons = pEvent->buttons();
    const Qt::KeyboardModifiers mods = pEvent->modifiers();
    reject();
    QWidget* pUnder = QApplication::widgetAt(global.toPoint());
    if (!pUnder || pUnder->window() == this)
    {
        return;
    }
    QCoreApplication::postEvent(pUnder,
                                new QMouseEvent(QEvent::MouseButtonPress, pUnder->mapFromGlobal(global),
                                                global, button, buttons, mods));
}

void CAutoShapeDlg::keyPressEvent(QKeyEvent* pEvent)
{
    if (!(pEvent->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
    {
        if (const int nKind = KindOfKey(pEvent->text()))
        {
            m_pGroup->button(nKind)->click();
            return;
        }
    }
    QDialog::keyPressEvent(pEvent);
}
