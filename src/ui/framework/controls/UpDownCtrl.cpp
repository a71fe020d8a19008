#include "ui/framework/controls/UpDownCtrl.h"

#include <algorithm>

#include <QToolButton>
#include <QVBoxLayout>

CUpDownCtrl::CUpDownCtrl(QWidget* pParent)
    : QWidget(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    const auto arrow = [this, pLayout](Qt::ArrowType type, int nDelta)
    {
        auto* p = new QToolButton(this);
        p->setArrowType(type);
        // Flat until the mouse is over it; held down, it keeps stepping.
        p->setAutoRaise(true);
        p->setAutoRepeat(true);
        p->setFocusPolicy(Qt::NoFocus);
        p->setFixedSize(16, 11);
        connect(p, &QToolButton::clicked, this, [this, nDelta] { Q_EMIT Step(nDelta); });
        pLayout->addWidget(p);
        return p;
    };
    m_pUp = arrow(Qt::UpArrow, 1);
    m_pDown = arrow(Qt::DownArrow, -1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CUpDownCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = std::min(nLower, nUpper);
    m_nUpper = std::max(nLower, nUpper);
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
}

void CUpDownCtrl::SetPos(int nPos)
{
    m_nPos = std::clamp(nPos, m_nLower, m_nUpper);
}
