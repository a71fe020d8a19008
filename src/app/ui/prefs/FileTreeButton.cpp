#include "app/ui/prefs/FileTreeButton.h"

#include <QFileInfo>
#include <QMenu>

#include "app/files/FileTree.h"
#include "ui/framework/menus/FileTreeMenu.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// The item the files take the place of.
constexpr int kPlaceholder = 33611;
} // namespace

CFileTreeButton::CFileTreeButton(unsigned nFirst, unsigned nLast, QWidget* pParent)
    : QToolButton(pParent)
    , m_nFirst(nFirst)
    , m_nLast(nLast)
    , m_pMenu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMenu(m_pMenu);
    connect(m_pMenu, &QMenu::triggered, this, [this](QAction* pAction) { Choose(pAction->data().toInt()); });
}

void CFileTreeButton::Rebuild(CFileTree& tree)
{
    m_pMenu->clear();
    QAction* pPlaceholder = m_pMenu->addAction(QStringLiteral("-"));
    pPlaceholder->setData(kPlaceholder);
    if (!FillFileTreeMenu(tree, m_pMenu, kPlaceholder, m_nFirst, m_nLast))
    {
        m_pMenu->removeAction(pPlaceholder);
    }
}

void CFileTreeButton::ShowFile(const QString& strPath)
{
    setText(strPath.isEmpty() ? QString() : EscapeMenuText(QFileInfo(strPath).fileName()));
    setToolTip(strPath);
}

void CFileTreeButton::Choose(int nCommand)
{
    // An item that is no file of the menu (a placeholder, a stale id) chooses no file.
    CFileSpec file;
    const bool bFile = nCommand > 0 && FindFileTreeCommand(unsigned(nCommand), file);
    Q_EMIT fileChosen(bFile ? file.GetFullPath() : QString());
}
