#include "panels/trees/ui/EffectsBrowserPage.h"

#include <functional>

#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>

#include "app/files/ContentTrees.h"
#include "document/DocObj.h"
#include "effects/EffectCommands.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/trees/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/FileTreeMenu.h"

namespace
{
constexpr int kCommandRole = Qt::UserRole + 2;
constexpr int kPresetPathRole = Qt::UserRole + 3;
// The last of the single effect kinds of the add-effect menu: the groups follow it.
constexpr int kRevertCommand = 35019;

// The symbol effects go on: the movie's current symbol.
CSymbolObj* CurrentSymbol(CDocObj* pDoc)
{
    return pDoc ? AsSymbol(pDoc->GetCurrentSymbol()) : nullptr;
}

// Every preset file the presets read last hold, folder by folder.
QStringList PresetFiles()
{
    QStringList a;
    std::function<void(const CFileTree&)> walk = [&](const CFileTree& node)
    {
        for (const std::unique_ptr<CFileTree>& pSub : node.GetSubFolders())
        {
            walk(*pSub);
        }
        for (const CFileSpec& file : node.GetFiles())
        {
            a << file.GetFullPath();
        }
    };
    walk(CEffectFileTree::Global());
    return a;
}

QString PathOf(const QTreeWidgetItem* p)
{
    QString str;
    for (; p; p = p->parent())
    {
        str.prepend(QLatin1Char('/') + p->text(0));
    }
    return str;
}
} // namespace

// ---- CEffectsTree ----

class CEffectsTree::CPresetListener : public CEffectFileTree
{
public:
    explicit CPresetListener(CEffectsTree* pTree)
        : m_pTree(pTree)
    {
        RegisterView(this, true);
    }
    void OnReloaded() override { m_pTree->OnPresetsReloaded(); }

private:
    CEffectsTree* m_pTree;
};

CEffectsTree::CEffectsTree(QWidget* pParent)
    : CPaletteTree(pParent)
    , m_pPresetListener(std::make_unique<CPresetListener>(this))
{
    setHeaderHidden(true);
    ::SetControlId(this, IDC);
}

CEffectsTree::~CEffectsTree() = default;

int CEffectsTree::CommandOf(const QTreeWidgetItem* pItem)
{
    if (!pItem || pItem->childCount() > 0)
    {
        return -1;
    }
    const QString strPreset = pItem->data(0, kPresetPathRole).toString();
    return strPreset.isEmpty() ? pItem->data(0, kCommandRole).toInt() : FindFileTreeCommandId(strPreset);
}

void CEffectsTree::OnPresetsReloaded()
{
    // The tree's own fill reads the presets too; and every preset menu reads them again when it is
    // built, mostly finding the same files.
    if (m_bPopulating || m_bReloadPending || !m_bFilled || PresetFiles() == m_aFilledPresets)
    {
        return;
    }
    m_bReloadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            m_bReloadPending = false;
            Reload();
        },
        Qt::QueuedConnection);
}

bool CEffectsTree::IsFolder(const QTreeWidgetItem* pItem)
{
    return pItem && pItem->data(0, kCommandRole).toInt() == -1 && pItem->childCount() > 0;
}

CXTree::Item CEffectsTree::FindCommandItem(int nCommand) const
{
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (CommandOf(p) == nCommand)
        {
            return p;
        }
    }
    return nullptr;
}

bool CEffectsTree::NeedsFill() const
{
    return !m_bFilled || topLevelItemCount() == 0 || m_strFilledFolder != CEffectFileTree::FolderPath();
}

void CEffectsTree::Populate()
{
    QScopedValueRollback<bool> populating(m_bPopulating, true);
    m_strFilledFolder = CEffectFileTree::FolderPath();
    m_bFilled = true;
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    auto makeItem = [&](Item parent, const QString& strText, int nCommand)
    {
        Item item = InsertTextItem(parent, QString(strText).remove(QLatin1Char('&')), 0, false, false, false,
                                   nullptr);
        item->setData(0, kCommandRole, nCommand);
        if (nCommand == -1)
        {
            item->setIcon(0, folderIcon);
        }
        return item;
    };
    std::function<void(const QMenu*, Item)> walk;
    const auto walkAction = [&](const QAction* p, Item parent)
    {
        const int nCommand = MenuCommandId(p);
        if (p->menu())
        {
            if (!p->menu()->isEmpty())
            {
                walk(p->menu(), makeItem(parent, p->text(), -1));
            }
        }
        else if (!p->isSeparator() && nCommand != ID_EFFECT_PRESETS_PLACEHOLDER)
        {
            Item item = makeItem(parent, p->text(), nCommand);
            CFileSpec file;
            if (IsEffectPresetCommand(nCommand) && FindFileTreeCommand(unsigned(nCommand), file))
            {
                item->setData(0, kPresetPathRole, file.GetFullPath());
            }
        }
    };
    walk = [&](const QMenu* pMenu, Item parent)
    {
        for (const QAction* p : pMenu->actions())
        {
            walkAction(p, parent);
        }
    };
    // The presets, read from the effects folder again and numbered as the add-effect menus number them.
    CEffectFileTree::Reload();
    m_aFilledPresets = PresetFiles();
    QMenu presets;
    AddMenuCommand(&presets, ID_EFFECT_PRESETS_PLACEHOLDER, IDS_EFFECTS_FOLDER);
    FillFileTreeMenu(CEffectFileTree::Global(), &presets, ID_EFFECT_PRESETS_PLACEHOLDER,
                     ID_EFFECT_PRESET_FIRST, ID_EFFECT_PRESET_LAST);
    const auto addPresets = [&]
    {
        if (presets.isEmpty())
        {
            // An empty effects folder: a plain row, not a folder.
            makeItem(nullptr, LoadResString(IDS_TREE_NONE), -1)->setIcon(0, QIcon());
            return;
        }
        walk(&presets, makeItem(nullptr, LoadResString(IDS_EFFECTS_FOLDER), -1));
    };
    // The effect kinds as the add-effect menu lists them, "Browse..." first; the presets stand where
    // the single kinds end and the groups of further effects begin.
    QMenu kinds;
    InsertEffectMenu(&kinds, false);
    QList<QAction*> aKinds = kinds.actions();
    if (QAction* pBrowse = FindMenuCommand(&kinds, ID_EFFECT_BROWSE))
    {
        aKinds.removeAll(pBrowse);
        aKinds.prepend(pBrowse);
    }
    bool bPresetsPlaced = false;
    for (const QAction* p : aKinds)
    {
        walkAction(p, nullptr);
        if (MenuCommandId(p) == kRevertCommand)
        {
            addPresets();
            bPresetsPlaced = true;
        }
    }
    if (!bPresetsPlaced)
    {
        addPresets();
    }
}

QStringList CEffectsTree::ExpandedPaths() const
{
    QStringList a;
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (p->childCount() > 0 && p->isExpanded())
        {
            a << PathOf(p);
        }
    }
    return a;
}

void CEffectsTree::ExpandPaths(const QStringList& aPaths)
{
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (aPaths.contains(PathOf(p)))
        {
            p->setExpanded(true);
        }
    }
}

void CEffectsTree::RebuildTree()
{
    // The open folders and the selected row outlive the refill.
    const QStringList aExpanded = ExpandedPaths();
    Item selected = GetSelectedItem();
    const QString strSelected = selected ? PathOf(selected) : QString();
    CXTree::RebuildTree();
    ExpandPaths(aExpanded);
    for (Item p = GetNextItem(nullptr); p && !strSelected.isEmpty(); p = GetNextItem(p))
    {
        if (PathOf(p) == strSelected)
        {
            SelectOnly(p);
            break;
        }
    }
}

void CEffectsTree::Reload()
{
    if (m_bReloading)
    {
        return;
    }
    QScopedValueRollback<bool> reloading(m_bReloading, true);
    setUpdatesEnabled(false);
    RebuildTree();
    setUpdatesEnabled(true);
}

bool CEffectsTree::HasSelectedEffect() const
{
    CSymbolObj* pSymbol = CurrentSymbol(GetDocObj());
    return pSymbol && pSymbol->GetFirstSelectedEffect();
}

void CEffectsTree::AddItemEffect(Item item, bool bInsert)
{
    const int nCommand = CommandOf(item);
    CDocObj* pDoc = GetDocObj();
    if (nCommand == -1 || !pDoc)
    {
        return;
    }
    // Mode 0 replaces the selected effect without asking when the current frame lies in it; 1 inserts.
    pDoc->AddEffect(true, nCommand, !bInsert && HasSelectedEffect() ? 0 : 1);
}

bool CEffectsTree::OnItemClick(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint& pt,
                               Item item, bool bKeyboard)
{
    QScopedValueRollback<bool> mouse(m_bMouseClick, !bKeyboard && (buttons & Qt::LeftButton));
    return CXTree::OnItemClick(buttons, mods, pt, item, bKeyboard);
}

bool CEffectsTree::OnItemSelected(Item item, Data data)
{
    const bool bResult = CXTree::OnItemSelected(item, data);
    if (m_bMouseClick)
    {
        AddItemEffect(item, false);
        setFocus();
    }
    return bResult;
}

bool CEffectsTree::OnItemAltClicked(Item item, Data)
{
    // The selection stays as it is.
    if (m_bMouseClick)
    {
        AddItemEffect(item, true);
    }
    return false;
}

void CEffectsTree::BuildContextMenu(QMenu& menu, Item hit)
{
    const bool bEffect = CommandOf(hit) != -1 && HasSelectedEffect();
    const bool bFolder = IsFolder(hit);
    AddMenuItems(menu, {
                           {ID_REPLACE_IN_TIMELINE, IDS_TREE_MENU_REPLACE_IN_TIMELINE, bEffect},
                           {ID_INSERT_IN_TIMELINE, IDS_TREE_MENU_INSERT_IN_TIMELINE, bEffect},
                           {0, 0, true},
                           {ID_COLLAPSE_ALL, IDS_TREE_MENU_COLLAPSE_ALL, true},
                           {ID_EXPAND_ALL, IDS_TREE_MENU_EXPAND_ALL, true},
                           {0, 0, true},
                           {ID_COLLAPSE_ALL_EXCEPT, IDS_TREE_MENU_COLLAPSE_ALL_EXCEPT, bFolder},
                           {ID_EXPAND_ALL_EXCEPT, IDS_TREE_MENU_EXPAND_ALL_EXCEPT, bFolder},
                           {0, 0, true},
                           {ID_RELOAD, IDS_TREE_MENU_RELOAD, true},
                       });
}

void CEffectsTree::RunContextCommand(int nCommand, Item hit)
{
    if (nCommand == ID_REPLACE_IN_TIMELINE || nCommand == ID_INSERT_IN_TIMELINE)
    {
        CDocUpdateScope scope(GetDocObj());
        AddItemEffect(hit, nCommand == ID_INSERT_IN_TIMELINE);
        return;
    }
    CPaletteTree::RunContextCommand(nCommand, hit);
}

// ---- CEffectsBrowserPage ----

CEffectsBrowserPage::CEffectsBrowserPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CEffectsBrowserPage"));
}

QString CEffectsBrowserPage::GetTitle() const
{
    return LoadResString(IDS_EFFECTS_BROWSER_TITLE);
}

void CEffectsBrowserPage::OnInitDialog()
{
    auto* pLayout = new QVBoxLayout(GetDialog());
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new CEffectsTree(GetDialog());
    m_pTree->SetDocumentSource([this] { return CTextPropPage::GetDocObj(); });
    pLayout->addWidget(m_pTree);
    m_bFirstFill = true;
}

void CEffectsBrowserPage::showEvent(QShowEvent* e)
{
    CTextPropPage::showEvent(e);
    if (m_bFirstFill && m_pTree)
    {
        m_bFirstFill = false;
        m_pTree->Reload();
        UpdateFromSelection();
    }
}

void CEffectsBrowserPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (guard.Entered())
    {
        UpdateTreeState();
    }
}

void CEffectsBrowserPage::UpdateTreeState()
{
    if (!m_pTree)
    {
        return;
    }
    CSymbolObj* pSymbol = CurrentSymbol(GetDocObj());
    if (!pSymbol || !pSymbol->CanInsertEffect(ID_EFFECT_PRESET_FIRST))
    {
        m_pTree->setEnabled(false);
        return;
    }
    if (m_pTree->NeedsFill())
    {
        m_pTree->Reload();
    }
    m_pTree->setEnabled(true);
}
