// Window layouts: the workspace saved through a scratch section, so that an interrupted save never
// leaves half a layout behind; layout files (".lyt") as snapshots of that section; and the Save Layout
// and Load Layout commands.
#include <functional>
#include <memory>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include "app/LayoutSnapshot.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "app/files/StringIds.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/FrameWizardMode.h"
#include "app/ui/StringIds.h"
#include "document/CommandIds.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "stage/ViewDockedPanelInfo.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/app/XWinApp.h"
#include "ui/framework/dialogs/FileDialogEx.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
const QString kWorkspace = QStringLiteral("Settings ZANTH 2009.11.30");
const QString kScratch = QStringLiteral("Save in progress");
// The panels docked as tabs beside the stage, and the index of the active tab.
const QString kViewTabs = QStringLiteral("ViewTabs");
const QString kViewSelTab = QStringLiteral("ViewSelTab");

// The layout prompts: saving proposes the given path (or only its folder), loading starts in the given
// folder; both keep their state under one number.
QString AskLayoutFile(QWidget* pParent, bool bSave, const QString& strStart)
{
    const QFileInfo start(strStart);
    const bool bNamed = bSave && !start.fileName().isEmpty() && !start.isDir();
    const QString strFolder =
        bNamed || strStart.isEmpty() ? QString() : (bSave && !start.isDir() ? start.path() : strStart);
    CFileDialogEx dialog(!bSave, QStringLiteral("lyt"), bNamed ? strStart : QString(),
                         LoadResString(IDS_LAYOUT_FILTER), pParent, 0, strFolder);
    dialog.SetTitle(LoadResString(bSave ? IDS_SAVE_LAYOUT_TITLE : IDS_LOAD_LAYOUT_TITLE));
    dialog.SetStateId(FILE_STATE_LAYOUT);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

CBrivoFrame::LayoutPromptFn& LayoutPrompt()
{
    static CBrivoFrame::LayoutPromptFn s_fn;
    return s_fn;
}

// The layouts folder, made when the user agrees; empty when it is missing and stays so.
QString LayoutsFolder()
{
    LayoutLocation location;
    const QString strFolder = location.GetFolder();
    if (strFolder.isEmpty() || QFileInfo(strFolder).isDir())
    {
        return strFolder;
    }
    if (BzMessageBox(FormatResString(IDS_CREATE_LAYOUTS_FOLDER, {strFolder}), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
    {
        return QString();
    }
    if (!QDir().mkpath(strFolder))
    {
        BzMessageBox(FormatResString(IDS_LAYOUTS_FOLDER_FAILED, {strFolder}), MB_OK | MB_ICONERROR);
        return QString();
    }
    return strFolder;
}
} // namespace

void CBrivoFrame::SetLayoutPrompt(LayoutPromptFn fn)
{
    LayoutPrompt() = std::move(fn);
}

void CBrivoFrame::SaveWorkspace()
{
    // Marked while writing: a start that finds the mark knows the last save was interrupted.
    CXWinApp::SetSavingState(true);
    SaveLayoutState(QString());
    CXWinApp::SetSavingState(false);
}

bool CBrivoFrame::LoadWorkspace()
{
    m_aHiddenPanels.clear();
    if (!LoadLayoutSection(kWorkspace))
    {
        // A damaged saved arrangement: the start goes on with the built-in one.
        ResetToDefaultLayout();
        return false;
    }
    return true;
}

void CBrivoFrame::SaveLayoutSection(const QString& strSection)
{
    SaveDockingState(strSection);
    const std::vector<ViewDockedPanelInfo> aTabs = m_pView->CollectDockedPanels();
    const std::vector<uint8_t> bytes = WriteDockedPanelList(aTabs);
    Profile::WriteBinary(strSection, kViewTabs,
                         QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    Profile::WriteInt(strSection, kViewSelTab, m_pView->GetTabWidget()->currentIndex());
}

bool CBrivoFrame::LoadLayoutSection(const QString& strSection)
{
    // The panels beside the stage go back to the frame first, where the layout finds them.
    m_pView->UndockAllPanels(true);
    // An older layout has no list: no panel beside the stage. A damaged one docks nothing there either.
    const QByteArray data = Profile::GetBinary(strSection, kViewTabs);
    std::vector<ViewDockedPanelInfo> aTabs;
    ReadDockedPanelList(std::vector<uint8_t>(data.begin(), data.end()), aTabs);
    // The panels of the list leave the frame's docking areas before the frame takes its arrangement, as
    // they had left them when it was saved: a frame not shown yet keeps the arrangement to apply when it
    // has its final size, and a panel taken out of the areas after that would be missing from it.
    m_pView->SetDockedPanels(aTabs);
    return LoadDockingState(strSection);
}

bool CBrivoFrame::SaveLayoutState(const QString& strPath)
{
    // The layout goes to the scratch section first; only a complete one reaches its destination.
    Profile::Remove(kScratch);
    SaveLayoutSection(kScratch);
    SProfileKey key;
    bool bSaved = ReadProfileKey(kScratch, key);
    if (bSaved && strPath.isEmpty())
    {
        Profile::Remove(kWorkspace);
        bSaved = WriteProfileKey(kWorkspace, key);
    }
    else if (bSaved)
    {
        // Written beside and renamed over the old file: a failed save leaves the old layout whole.
        QSaveFile file(strPath);
        bSaved = file.open(QIODevice::WriteOnly) && WriteKeyRecord(file, key) && file.commit();
    }
    Profile::Remove(kScratch);
    if (bSaved && !strPath.isEmpty())
    {
        m_strLayoutPath = strPath;
        ClearLayoutChanged();
    }
    return bSaved;
}

bool CBrivoFrame::RestoreLayout(const QString& strPath)
{
    if (QFileInfo(strPath).fileName().isEmpty())
    {
        return false;
    }
    QFile file(strPath);
    SProfileKey key;
    if (!file.open(QIODevice::ReadOnly) || !ReadKeyRecord(file, key) || !file.atEnd())
    {
        return false; // a damaged file changes nothing
    }
    ++m_nLayoutChanging;
    const auto done = qScopeGuard(
        [this]
        {
            --m_nLayoutChanging;
            ClearLayoutChanged();
        });
    if (key.aValues.isEmpty() && key.aSubKeys.isEmpty())
    {
        // An empty layout: the built-in arrangement.
        ResetToDefaultLayout();
        m_strLayoutPath = strPath;
        return true;
    }
    Profile::Remove(kScratch);
    bool bLoaded = WriteProfileKey(kScratch, key);
    if (bLoaded)
    {
        m_aHiddenPanels.clear();
        ResetSliders();
        m_strLayoutPath.clear();
        bLoaded = LoadLayoutSection(kScratch);
    }
    Profile::Remove(kScratch);
    if (bLoaded)
    {
        m_strLayoutPath = strPath;
    }
    return bLoaded;
}

void CBrivoFrame::OnSaveLayout()
{
    QString strProposed = m_strLayoutPath;
    if (QFileInfo(strProposed).fileName().isEmpty())
    {
        strProposed = LayoutsFolder();
    }
    QString strPath =
        LayoutPrompt() ? LayoutPrompt()(true, strProposed) : AskLayoutFile(this, true, strProposed);
    if (strPath.isEmpty())
    {
        return;
    }
    if (QFileInfo(strPath).suffix().isEmpty())
    {
        strPath += QStringLiteral(".lyt");
    }
    if (!SaveLayoutState(strPath))
    {
        BzMessageBox(FormatResString(IDS_LAYOUT_SAVE_FAILED, {strPath}), MB_OK | MB_ICONWARNING);
    }
}

void CBrivoFrame::OnLoadLayout()
{
    const QString strFolder = LayoutsFolder();
    const QString strPath =
        LayoutPrompt() ? LayoutPrompt()(false, strFolder) : AskLayoutFile(this, false, strFolder);
    if (!strPath.isEmpty())
    {
        LoadLayoutFile(strPath);
    }
}

void CBrivoFrame::LoadLayoutFile(const QString& strPath)
{
    if (!RestoreLayout(strPath))
    {
        BzMessageBox(FormatResString(IDS_LAYOUT_LOAD_FAILED, {strPath}), MB_OK | MB_ICONWARNING);
        ResetToDefaultLayout();
    }
}

void CBrivoFrame::OnDefaultLayout()
{
    // The layout chosen as the default one, when there is one that loads; else the built-in arrangement.
    LayoutLocation location;
    const QString strDefault = location.GetDefaultLayoutPath();
    if (location.GetLytMode() == 1 && !strDefault.isEmpty() && RestoreLayout(strDefault))
    {
        return;
    }
    ResetToDefaultLayout();
}

void CBrivoFrame::MarkLayoutChanged()
{
    if (m_nLayoutChanging == 0)
    {
        m_bLayoutChanged = true;
    }
}

void CBrivoFrame::ForgetLayoutFile()
{
    m_strLayoutPath.clear();
    ClearLayoutChanged();
}

void CBrivoFrame::ClearLayoutChanged()
{
    m_bLayoutChanged = false;
    QTimer::singleShot(0, this, [this] { m_bLayoutChanged = false; });
}

void CBrivoFrame::moveEvent(QMoveEvent* e)
{
    CXMainFrame::moveEvent(e);
    if (isVisible())
    {
        MarkLayoutChanged();
    }
}

void CBrivoFrame::resizeEvent(QResizeEvent* e)
{
    CXMainFrame::resizeEvent(e);
    if (isVisible())
    {
        MarkLayoutChanged();
    }
}

void CBrivoFrame::showEvent(QShowEvent* e)
{
    CXMainFrame::showEvent(e);
    if (m_bSizeTimelineWhenShown)
    {
        m_bSizeTimelineWhenShown = false;
        QMetaObject::invokeMethod(
            this, [this] { SizeTimelineToDesign(); }, Qt::QueuedConnection);
    }
}

void CBrivoFrame::BuildLayoutsMenu()
{
    for (QAction* p : m_aLayoutItems)
    {
        m_pLayoutsMenu->removeAction(p);
        if (QMenu* pSub = p->menu())
        {
            delete pSub; // with its entries
        }
        else
        {
            delete p;
        }
    }
    m_aLayoutItems.clear();
    LayoutLocation location;
    if (location.GetFolder().isEmpty())
    {
        return;
    }
    // The folder as it is now: layouts saved, renamed or deleted since the menu was last shown, in
    // sub-folders too, and the layouts shipped with the program beside them.
    LayoutTree::Reload();
    const QString strDefault = location.GetLytMode() == 1 ? location.GetDefaultLayoutPath() : QString();
    const QString strCurrent =
        m_strLayoutPath.isEmpty() ? QString() : QFileInfo(m_strLayoutPath).absoluteFilePath();
    int nNext = ID_LAYOUT_FILE_FIRST;
    // One level of the tree: its sub-folders as sub-menus, then its files, as long as the commands last.
    std::function<void(const CFileTree&, QMenu*, QAction*, bool)> addLevel =
        [&](const CFileTree& node, QMenu* pMenu, QAction* pBefore, bool bTop)
    {
        auto place = [&](QAction* p)
        {
            pMenu->insertAction(pBefore, p);
            if (bTop)
            {
                m_aLayoutItems.push_back(p);
            }
        };
        for (const std::unique_ptr<CFileTree>& pSub : node.GetSubFolders())
        {
            if (nNext > ID_LAYOUT_FILE_LAST)
            {
                return;
            }
            auto* pSubMenu =
                new QMenu(EscapeMenuText(pSub->GetFolderName()), bTop ? static_cast<QWidget*>(this) : pMenu);
            addLevel(*pSub, pSubMenu, nullptr, false);
            if (pSubMenu->isEmpty())
            {
                delete pSubMenu;
                continue;
            }
            place(pSubMenu->menuAction());
        }
        for (const CFileSpec& file : node.GetFiles())
        {
            if (nNext > ID_LAYOUT_FILE_LAST)
            {
                return;
            }
            const QString strPath = QFileInfo(file.GetFullPath()).absoluteFilePath();
            QString strText = EscapeMenuText(file.GetName());
            if (!strDefault.isEmpty() && strPath.compare(strDefault, Qt::CaseInsensitive) == 0)
            {
                strText += QStringLiteral(" (") + LoadResString(IDS_FILE_TREE_DEFAULT) + u')';
            }
            const bool bCurrent =
                !strCurrent.isEmpty() && strPath.compare(strCurrent, Qt::CaseInsensitive) == 0;
            if (bCurrent && m_bLayoutChanged)
            {
                strText += u'*';
            }
            auto* p = new QAction(strText, pMenu);
            p->setData(nNext++);
            p->setCheckable(true);
            p->setChecked(bCurrent);
            connect(p, &QAction::triggered, this, [this, strPath] { LoadLayoutFile(strPath); });
            place(p);
        }
    };
    addLevel(LayoutTree::Global(), m_pLayoutsMenu, m_pLayoutsMarker, true);
}

void CBrivoFrame::BindLayoutCommands()
{
    BindCommand(
        ID_WINDOW_SAVE_LAYOUT, [this] { OnSaveLayout(); }, [] { return SCommandState{true}; });
    BindCommand(
        ID_WINDOW_LOAD_LAYOUT, [this] { OnLoadLayout(); }, [] { return SCommandState{true}; });
    BindCommand(
        ID_WINDOW_CLOSE_WIZARD, [this] { wizardmode::Close(this); }, [] { return SCommandState{true}; });
}
