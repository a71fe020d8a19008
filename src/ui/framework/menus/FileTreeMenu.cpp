#include "ui/framework/menus/FileTreeMenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTreeWidget>

#include "app/files/FileTree.h"
#include "app/files/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// The size of the pictures saved beside templates, and the control property that turns them on.
const QSize kThumbnailSize(108, 74);
constexpr const char* kShowsThumbnails = "fileTreeShowsThumbnails";

QAction* FindPlaceholder(QMenu* pMenu, int nId, QMenu** ppHost)
{
    for (QAction* p : pMenu->actions())
    {
        if (p->menu())
        {
            if (QAction* pFound = FindPlaceholder(p->menu(), nId, ppHost))
            {
                return pFound;
            }
        }
        else if (!p->text().isEmpty() && p->data().toInt() == nId)
        {
            *ppHost = pMenu;
            return p;
        }
    }
    return nullptr;
}

// Puts one level of the tree into pMenu, before pBefore (null: at the end).
void BuildLevel(const CFileTree& node, QMenu* pMenu, QAction* pBefore, unsigned& nNext, unsigned nLast)
{
    const int nEntries = node.GetSubFolderCount() + node.GetFileCount();
    int nColumns = 1, nRows = 1;
    CFileTree::ComputeMenuColumns(nEntries, nColumns, nRows);
    int k = 0;
    auto place = [&](QAction* pAction)
    {
        if (k >= 1 && nRows > 0 && k % nRows == 0)
        {
            pAction->setProperty("columnBreak", true);
        }
        pMenu->insertAction(pBefore, pAction);
        ++k;
    };
    for (const std::unique_ptr<CFileTree>& pSub : node.GetSubFolders())
    {
        const QString strName = pSub->GetFolderName();
        auto* pPopup = new QMenu(EscapeMenuText(strName), pMenu);
        // A command of the host menu named like the folder becomes the folder's "Default" entry.
        QAction* pSameName = nullptr;
        for (QAction* p : pMenu->actions())
        {
            if (!p->menu() && !p->isSeparator() &&
                QString(p->text()).remove(u'&').compare(QString(strName).remove(u'&'), Qt::CaseInsensitive) ==
                    0)
            {
                pSameName = p;
            }
        }
        BuildLevel(*pSub, pPopup, nullptr, nNext, nLast);
        if (pSameName)
        {
            QAction* pFirst = pPopup->actions().isEmpty() ? nullptr : pPopup->actions().first();
            pMenu->insertMenu(pSameName, pPopup);
            pMenu->removeAction(pSameName);
            pSameName->setText(LoadResString(IDS_FILE_TREE_DEFAULT));
            pPopup->insertAction(pFirst, pSameName);
            pPopup->insertSeparator(pFirst);
            ++k;
            continue;
        }
        place(pPopup->menuAction());
    }
    for (const CFileSpec& file : node.GetFiles())
    {
        if (nNext > nLast)
        {
            break; // the range is full: the rest get no item
        }
        auto* pAction = new QAction(EscapeMenuText(file.GetName()), pMenu);
        pAction->setData(nNext);
        AddFileTreeCommand(nNext, file);
        ++nNext;
        place(pAction);
    }
}

void FillLevel(CFileTree& node, QTreeWidget* pControl, QTreeWidgetItem* pParent, int nFlags,
               const QStringList& aFilter, bool bRoot)
{
    const bool bThumbnails = FileTreeShowsThumbnails(pControl);
    if (bThumbnails && (nFlags & FTF_THUMBNAILS))
    {
        pControl->setIconSize(kThumbnailSize);
    }
    auto insert = [&](const QString& strText, SFileNameAndObject* pRecord)
    {
        auto* pItem = pParent ? new QTreeWidgetItem(pParent) : new QTreeWidgetItem(pControl);
        pItem->setText(0, strText);
        pItem->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(pRecord)));
        return pItem;
    };
    auto folderRecord = [](CFileTree& n)
    {
        auto pRecord = std::make_unique<SFileNameAndObject>();
        pRecord->strName = n.GetFolderName();
        pRecord->pFolderFiles = &n.GetFiles();
        pRecord->pFolderSubFolders = &n.GetSubFolders();
        return n.AddRecord(std::move(pRecord));
    };
    if ((nFlags & FTF_PARENT_RECORD) && pParent &&
        (node.GetSubFolderCount() > 0 || !(nFlags & FTF_SKIP_LEAF_FOLDERS)))
    {
        pParent->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(folderRecord(node))));
    }
    if (bRoot && (nFlags & FTF_NONE_ITEM))
    {
        pControl->setCurrentItem(insert(LoadResString(IDS_FILE_TREE_NONE), nullptr));
    }
    for (const std::unique_ptr<CFileTree>& pSub : node.GetSubFolders())
    {
        if (bRoot && !aFilter.isEmpty() && !aFilter.contains(pSub->GetFolderName(), Qt::CaseSensitive))
        {
            continue;
        }
        if (((nFlags & FTF_SKIP_LEAF_FOLDERS) && pSub->GetSubFolderCount() == 0) ||
            ((nFlags & FTF_SKIP_FOLDERS_WITH_FILES) && pSub->GetFileCount() > 0))
        {
            continue;
        }
        QTreeWidgetItem* pItem = insert(pSub->GetFolderName(), folderRecord(*pSub));
        FillLevel(*pSub, pControl, pItem,
                  nFlags & (FTF_THUMBNAILS | FTF_FOLDERS_ONLY | FTF_SKIP_LEAF_FOLDERS |
                            FTF_SKIP_FOLDERS_WITH_FILES),
                  {}, false);
    }
    if ((nFlags & FTF_FOLDERS_ONLY) || (bRoot && (nFlags & FTF_ROOT_FOLDERS_ONLY)))
    {
        return;
    }
    for (const CFileSpec& file : node.GetFiles())
    {
        auto pRecord = std::make_unique<SFileNameAndObject>();
        pRecord->strPath = file.GetFullPath();
        pRecord->strName = file.GetNameAndExtension();
        const QString strPath = pRecord->strPath;
        QTreeWidgetItem* pItem = insert(file.GetName(), node.AddRecord(std::move(pRecord)));
        if (bThumbnails)
        {
            const QPixmap thumbnail = FileTreeThumbnail(strPath);
            if (!thumbnail.isNull())
            {
                pItem->setIcon(0, QIcon(thumbnail));
            }
        }
    }
}
} // namespace

void SetFileTreeShowsThumbnails(QTreeWidget* pControl, bool bShow)
{
    pControl->setProperty(kShowsThumbnails, bShow);
}

bool FileTreeShowsThumbnails(const QTreeWidget* pControl)
{
    return pControl && pControl->property(kShowsThumbnails).toBool();
}

QPixmap FileTreeThumbnail(const QString& strPath)
{
    const QFileInfo info(strPath);
    const QString strPicture = info.dir().filePath(info.completeBaseName() + QStringLiteral(".jpg"));
    QPixmap picture;
    if (!strPath.isEmpty() && QFileInfo::exists(strPicture) && picture.load(strPicture, "JPG"))
    {
        // A picture of another size (made by hand) is fitted into the thumbnail's box.
        if (picture.width() > kThumbnailSize.width() || picture.height() > kThumbnailSize.height())
        {
            picture = picture.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    return picture;
}

bool FillFileTreeMenu(CFileTree& tree, QMenu* pMenu, int nPlaceholder, unsigned nFirst, unsigned nLast)
{
    QMenu* pHost = nullptr;
    QAction* pPlaceholder = nPlaceholder && pMenu ? FindPlaceholder(pMenu, nPlaceholder, &pHost) : nullptr;
    if (!pPlaceholder)
    {
        return false;
    }
    ForgetFileTreeCommands(nFirst, nLast);
    unsigned nNext = nFirst;
    BuildLevel(tree, pHost, pPlaceholder, nNext, nLast);
    pHost->removeAction(pPlaceholder);
    return true;
}

void FillFileTreeControl(CFileTree& tree, QTreeWidget* pControl, QTreeWidgetItem* pParent, int nFlags,
                         const QStringList& aNameFilter)
{
    FillLevel(tree, pControl, pParent, nFlags, aNameFilter, pParent == nullptr);
}

SFileNameAndObject* GetFileTreeRecord(const QTreeWidgetItem* pItem)
{
    return pItem ? reinterpret_cast<SFileNameAndObject*>(pItem->data(0, Qt::UserRole).value<quintptr>())
                 : nullptr;
}
