#include "app/ui/content/ComponentToolButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>

#include "app/ui/content/ComponentTool.h"
#include "app/ui/content/StringIds.h"
#include "foundation/StringTable.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
constexpr int kPreviewSize = 100;
} // namespace

CComponentToolButton::CComponentToolButton(QAbstractButton* pButton, CComponentTool* pTool,
                                           std::function<void()> fnChooseTool)
    : QObject(pButton)
    , m_pButton(pButton)
    , m_pTool(pTool)
    , m_fnChooseTool(std::move(fnChooseTool))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CComponentToolButton::OnHold);
    pButton->installEventFilter(this);
    UpdateToolTip();
}

CComponentToolButton::~CComponentToolButton() = default;

QString CComponentToolButton::PreviewFileOf(const QString& strComponent)
{
    if (strComponent.isEmpty())
    {
        return {};
    }
    const QFileInfo file(strComponent);
    for (const char* pszExtension : {".swf", ".png"})
    {
        const QString strPath = file.dir().filePath(file.completeBaseName() + QLatin1String(pszExtension));
        if (QFileInfo(strPath).isFile())
        {
            return strPath;
        }
    }
    return {};
}

QString CComponentToolButton::ToolTipOf(const QString& strComponent)
{
    const QString strKey = LoadResString(IDS_COMPONENT_TOOL_KEY);
    // The text's first line is the status prompt; the tooltip is the rest.
    const QString strText =
        strComponent.isEmpty()
            ? FormatResString(IDS_COMPONENT_TOOL_NAME, {strKey})
            : FormatResString(IDS_COMPONENT_TOOL_TIP, {strKey, QFileInfo(strComponent).completeBaseName()});
    return strText.section(u'\n', 1);
}

void CComponentToolButton::UpdateToolTip()
{
    if (m_pButton)
    {
        m_pButton->setToolTip(ToolTipOf(m_pTool->GetActiveComponentPath()));
    }
}

bool CComponentToolButton::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pButton)
    {
        return false;
    }
    if (pEvent->type() == QEvent::ToolTip)
    {
        // The component chosen may have changed since: the tip names the one placed now.
        UpdateToolTip();
        return false;
    }
    if (pEvent->type() != QEvent::MouseButtonPress && pEvent->type() != QEvent::MouseButtonRelease)
    {
        return false;
    }
    const Qt::MouseButton button = static_cast<QMouseEvent*>(pEvent)->button();
    switch (pEvent->type())
    {
    case QEvent::MouseButtonPress:
        if (button == Qt::LeftButton)
        {
            m_fnChooseTool();
            // With no component to place, the menu is the only thing the press can mean.
            if (m_pTool->GetActiveComponentPath().isEmpty())
            {
                m_bMenuQueued = true;
                QTimer::singleShot(0, this,
                                   [this]
                                   {
                                       if (m_bMenuQueued)
                                       {
                                           ShowMenu();
                                       }
                                   });
            }
            else
            {
                m_timer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 2);
            }
            return false;
        }
        if (button == Qt::RightButton)
        {
            ShowMenu();
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton)
        {
            m_timer.stop();
        }
        return button == Qt::RightButton;
    default:
        return false;
    }
}

void CComponentToolButton::OnHold()
{
    if (m_pButton && m_pButton->isDown() && !m_bMenuQueued)
    {
        ShowMenu();
    }
}

void CComponentToolButton::ShowMenu()
{
    m_bMenuQueued = false;
    m_timer.stop();
    if (!m_pButton)
    {
        return;
    }
    QMenu menu(m_pButton);
    m_pTool->BuildComponentMenu(menu);
    connect(&menu, &QMenu::hovered, this,
            [this](QAction* pAction) { ShowPreview(GetMenuCommandId(pAction)); });
    const QPoint pt = m_pButton->mapToGlobal(m_pButton->rect().bottomLeft());
    const int nChosen = TrackMenu(&menu, pt, m_pButton, 0);
    if (m_pPreview)
    {
        m_pPreview->hide();
    }
    m_pTool->RunComponentMenuCommand(nChosen);
    // The menu took the release: the button comes up, and its tool stays the frame's tool.
    if (m_pButton)
    {
        m_pButton->setDown(false);
        m_fnChooseTool();
        if (m_pButton->isCheckable())
        {
            m_pButton->setChecked(true);
        }
        m_pButton->update();
    }
}

void CComponentToolButton::ShowPreview(int nId)
{
    const QString strPicture = PreviewFileOf(m_pTool->GetRecentPath(nId));
    if (strPicture.isEmpty() || !m_pButton)
    {
        if (m_pPreview)
        {
            m_pPreview->hide();
        }
        return;
    }
    if (!m_pPreview)
    {
        m_pPreview = std::make_unique<CPicture>(false);
        m_pPreview->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_pPreview->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pPreview->SetStretch(true);
    }
    const QPoint corner =
        m_pButton->mapToGlobal(QPoint(m_pButton->width(), m_pButton->height() - kPreviewSize));
    m_pPreview->setGeometry(QRect(corner, QSize(kPreviewSize, kPreviewSize)));
    m_pPreview->SetFile(strPicture);
    m_pPreview->show();
}
