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

// The symbol effects go on: the movie's current symbol.
CSymbolObj* CurrentSymbol(CDocObj* pDoc)
{
    return pDoc ? AsSymbol(pDoc->GetCurrentSymbol()) : nullptr;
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

CEffectsTree::CEffectsTree(QWidget* pParent)
    : CPaletteTree(pParent)
{
    setHeaderHidden(true);
    ::SetControlId(this, IDC);
}

int CEffectsTree::CommandOf(const QTreeWidgetItem* pItem)
{
    return pItem && pItem->childCount() == 0 ? pItem->data(0, kCommandRole).toInt() : -1;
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
    std::function<void(const QMenu*, Item)> walk = [&](const QMenu* pMenu, Item parent)
    {
        for (QAction* p : pMenu->actions())
        {
            if (p->menu())
            {
                if (!p->menu()->isEmpty())
                {
                    walk(p->menu(), makeItem(parent, p->text(), -1));
                }
            }
            else if (!p->isSeparator() && MenuCommandId(p) != ID_EFFECT_PRESETS_PLACEHOLDER)
            {
                makeItem(parent, p->text(), MenuCommandId(p));
            }
        }
    };
    // The effect kinds as the add-effect menu lists them.
    QMenu kinds;
    InsertEffectMenu(&kinds, false);
    walk(&kinds, nullptr);
    // The presets, read from the effects folder again and numbered as the add-effect menus number them.
    CEffectFileTree::Reload();
    QMenu presets;
    AddMenuCommand(&presets, ID_EFFECT_PRESETS_PLACEHOLDER, IDS_EFFECTS_FOLDER);
    FillFileTreeMenu(CEffectFileTree::Global(), &presets, ID_EFFECT_PRESETS_PLACEHOLDER,
                     ID_EFFECT_PRESET_FIRST, ID_EFFECT_PRESET_LAST);
    if (presets.isEmpty())
    {
        // An empty effects folder: a plain row, not a folder.
        makeItem(nullptr, LoadResString(IDS_TREE_NONE), -1)->setIcon(0, QIcon());
        return;
    }
    walk(&presets, makeItem(nullptr, LoadResString(IDS_EFFECTS_FOLDER), -1));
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
