#include "ui/framework/frame/XStatusBar.h"

#include <algorithm>

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/Profile.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/docking/RedrawLock.h"

// ---- The document tabs ----

CXDocumentTabs::CXDocumentTabs(CXStatusBar* pOwner)
    : QTabBar(pOwner)
    , m_pOwner(pOwner)
{
    setShape(QTabBar::RoundedSouth);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideRight);
    SetControlId(this, CXStatusBar::ID_TABS);
}

void CXDocumentTabs::tabInserted(int nIndex)
{
    QTabBar::tabInserted(nIndex);
    m_pOwner->ApplyPendingWidth();
}

void CXDocumentTabs::tabRemoved(int nIndex)
{
    QTabBar::tabRemoved(nIndex);
    m_pOwner->ApplyPendingWidth();
}

// ---- The bar ----

namespace
{
// Holds the strip's place in the bar's layout without making the bar wider than the frame allows.
class CStripPlace : public QWidget
{
public:
    using QWidget::QWidget;
    void SetWidth(int n)
    {
        m_nWidth = n;
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(m_nWidth, 1); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    int m_nWidth = 10;
};

// An indicator pane's width for a text: the text and the pane's sunken frame with a little room
// either side.
int GetFittedWidth(const QLabel* pPane, const QString& strText)
{
    return pPane->fontMetrics().horizontalAdvance(strText) + 8;
}
} // namespace

CXStatusBar::CXStatusBar(QWidget* pParent)
    : QStatusBar(pParent)
    , m_pSpacer(new CStripPlace(this))
    , m_pMessage(new QLabel(this))
{
    setObjectName(QStringLiteral("CXStatusBar"));
    setSizeGripEnabled(false);
    m_pSpacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pMessage->setMinimumWidth(0);
    m_pMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetControlId(m_pMessage, ID_PANE_MESSAGE);
    addWidget(m_pSpacer, 0);
    addWidget(m_pMessage, 1);
    setMouseTracking(true);
}

void CXStatusBar::SetIndicators(const QList<QPair<int, QString>>& aPanes)
{
    qDeleteAll(m_aIndicators);
    m_aIndicators.clear();
    for (const auto& pane : aPanes)
    {
        auto* pLabel = new QLabel(this);
        SetControlId(pLabel, pane.first);
        pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The sizing text gives the pane its width, and the pane keeps it whatever text it shows: a pane
        // that followed its text, or that the bar's layout squeezed, would move the panes left of it
        // after the strip and the message pane were sized for them.
        pLabel->setFixedWidth(GetFittedWidth(pLabel, pane.second));
        addPermanentWidget(pLabel);
        m_aIndicators.append(pLabel);
    }
}

CXDocumentTabs* CXStatusBar::CreateDocumentTabs(CXDocumentTabs* pTabs)
{
    if (!m_pTabs)
    {
        m_pTabs = pTabs ? pTabs : new CXDocumentTabs(this);
        m_pTabs->setGeometry(0, 0, 0, height());
        m_pTabs->show();
    }
    return m_pTabs;
}

QLabel* CXStatusBar::GetPane(int nIndex) const
{
    if (nIndex <= 1)
    {
        return m_pMessage;
    }
    return nIndex - 2 < m_aIndicators.size() ? m_aIndicators[nIndex - 2] : nullptr;
}

void CXStatusBar::SetPaneText(int nIndex, const QString& strText)
{
    QLabel* pPane = GetPane(nIndex);
    if (!pPane)
    {
        return;
    }
    pPane->setText(strText);
    if (nIndex > 1)
    {
        LayoutPanes(false);
    }
}

void CXStatusBar::SetPaneTextFitted(int nIndex, const QString& strText)
{
    QLabel* pPane = nIndex > 1 ? GetPane(nIndex) : nullptr;
    if (!pPane)
    {
        return;
    }
    pPane->setFixedWidth(GetFittedWidth(pPane, strText));
    pPane->setEnabled(!strText.isEmpty());
    SetPaneText(nIndex, strText);
}

QString CXStatusBar::GetPaneText(int nIndex) const
{
    QLabel* pPane = GetPane(nIndex);
    return pPane ? pPane->text() : QString();
}

void CXStatusBar::SetPaneEnabled(int nIndex, bool bEnabled)
{
    if (QLabel* pPane = GetPane(nIndex))
    {
        pPane->setEnabled(bEnabled);
    }
}

void CXStatusBar::SetPaneChecked(int nIndex, bool bChecked)
{
    // A checked pane stands out.
    if (QLabel* pPane = GetPane(nIndex))
    {
        pPane->setFrameShadow(bChecked ? QFrame::Raised : QFrame::Sunken);
    }
}

// ---- The strip's width ----

int CXStatusBar::GetRightLimit() const
{
    if (layout())
    {
        layout()->activate();
    }
    QLabel* pNext = GetPane(2);
    if (pNext && pNext->isVisible() && !pNext->geometry().isEmpty())
    {
        return pNext->geometry().left() - 1;
    }
    return width() > 200 ? width() - 200 : 0;
}

int CXStatusBar::GetMaxStripWidth() const
{
    QLabel* pNext = GetPane(2);
    const int nLeft = pNext && pNext->isVisible() ? pNext->geometry().left() : GetRightLimit() + 1;
    return nLeft - 72;
}

void CXStatusBar::LayoutPanes(bool bInitial)
{
    if (IsDragging())
    {
        bInitial = false;
    }
    const int nRight = GetRightLimit();
    if (nRight <= 0)
    {
        return;
    }
    const int nStrip = m_pTabs ? m_nStripWidth : 0;
    int nPlanned = std::max(nStrip, 0);
    bool bForce = false;
    if (bInitial || nStrip <= 0)
    {
        nPlanned = nRight / 2;
    }
    if (nRight - nPlanned - 20 < kMinMessageWidth)
    {
        nPlanned = GetMaxStripWidth();
        bForce = true;
    }
    if (bInitial || bForce)
    {
        SetStripWidth(nPlanned);
        m_bLaidOut = true;
    }
}

void CXStatusBar::SetStripWidth(int nWidth)
{
    nWidth = std::max(nWidth, 0);
    m_nStripWidth = nWidth;
    static_cast<CStripPlace*>(m_pSpacer)->SetWidth(nWidth + kSplitterWidth);
    if (m_pTabs)
    {
        m_pTabs->setGeometry(0, 0, nWidth, height());
        m_pTabs->show();
    }
    update();
}

void CXStatusBar::ApplyPendingWidth()
{
    if (!m_bLaidOut)
    {
        LayoutPanes(true);
    }
    if (!m_bLaidOut)
    {
        return;
    }
    if (m_bWidthPending)
    {
        int nWidth = m_nStripWidth;
        if (m_nUserWidth != -1 && m_nUserWidth != m_nStripWidth)
        {
            nWidth = m_nUserWidth;
        }
        // A stored width of 50 or less is no width the user could have dragged to: it is forgotten, so
        // that resizing the frame does not bring it back either.
        if (nWidth > kMinMessageWidth)
        {
            SetStripWidth(nWidth);
            LayoutPanes(false);
        }
        else if (m_nUserWidth == nWidth)
        {
            m_nUserWidth = -1;
        }
        m_bWidthPending = false;
    }
}

QString CXStatusBar::GetProfileSection(const QString& strWorkspace)
{
    const QString strBar = QStringLiteral("CXStatusBar-%1").arg(59393);
    return strWorkspace.isEmpty() ? strBar : strWorkspace + u'/' + strBar;
}

void CXStatusBar::LoadState(const QString& strWorkspace)
{
    const QString strSection = GetProfileSection(strWorkspace);
    if (Profile::Contains(strSection, QStringLiteral("tw")))
    {
        m_nStripWidth = m_nUserWidth = Profile::GetInt(strSection, QStringLiteral("tw"), -1);
        m_bWidthPending = true;
    }
    else
    {
        m_nStripWidth = -1;
    }
}

void CXStatusBar::SaveState(const QString& strWorkspace) const
{
    Profile::WriteInt(GetProfileSection(strWorkspace), QStringLiteral("tw"), m_nStripWidth);
}

// ---- The splitter ----

QRect CXStatusBar::GetSplitterRect() const
{
    const int nRight = std::max(m_nStripWidth, 0);
    return QRect(nRight + 1, 0, kSplitterWidth - 1, height());
}

void CXStatusBar::BeginDrag(int x)
{
    m_bCaptured = true;
    m_nGrabOffset = x - m_nStripWidth;
    m_nDragMin = kMinDragWidth;
    m_nDragMax = GetMaxStripWidth();
}

void CXStatusBar::DragTo(int x)
{
    if (!m_bCaptured || x <= m_nDragMin || x > m_nDragMax)
    {
        return;
    }
    m_nDragAnchor = x;
    SetStripWidth(x - m_nGrabOffset);
    LayoutPanes(false);
}

void CXStatusBar::EndDrag(int x)
{
    if (!m_bCaptured)
    {
        return;
    }
    m_bCaptured = false;
    x = std::clamp(x, m_nDragMin, std::max(m_nDragMin, m_nDragMax));
    m_nUserWidth = x - m_nGrabOffset;
    SetStripWidth(m_nUserWidth);
    m_nDragAnchor = -1;
    m_nGrabOffset = 0;
    LayoutPanes(false);
}

void CXStatusBar::resizeEvent(QResizeEvent* e)
{
    RedrawLock lock(this, RedrawLock::RL_UPDATE_NOW | RedrawLock::RL_CHILDREN | RedrawLock::RL_NON_CLIENT);
    QStatusBar::resizeEvent(e);
    if (width() > 0 && height() > 0)
    {
        if (m_nUserWidth != -1 && !m_bWidthPending)
        {
            SetStripWidth(m_nUserWidth);
        }
        LayoutPanes(false);
    }
}

void CXStatusBar::paintEvent(QPaintEvent* e)
{
    QStatusBar::paintEvent(e);
    if (!m_pTabs)
    {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(GetSplitterRect().adjusted(0, 1, -1, -2));
}

void CXStatusBar::mousePressEvent(QMouseEvent* e)
{
    if (m_pTabs && e->button() == Qt::LeftButton && GetSplitterRect().contains(e->position().toPoint()))
    {
        BeginDrag(e->position().toPoint().x());
        return;
    }
    QStatusBar::mousePressEvent(e);
}

void CXStatusBar::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    setCursor(m_bCaptured || (m_pTabs && GetSplitterRect().contains(pt)) ? Qt::SplitHCursor
                                                                         : Qt::ArrowCursor);
    if (m_bCaptured)
    {
        DragTo(pt.x());
    }
    QStatusBar::mouseMoveEvent(e);
}

void CXStatusBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_bCaptured && e->button() == Qt::LeftButton)
    {
        EndDrag(e->position().toPoint().x());
        return;
    }
    QStatusBar::mouseReleaseEvent(e);
}
