#include "OutlinePage.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/trees/LayoutFlags.h"
#include "panels/trees/ui/SceneTree.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int kDeleteCommand = 57632;
// The Insert button's menu: the frame's commands under this menu's own texts (0: a separator).
struct SInsertItem
{
    int nId;
    const char* pszText;
};
const SInsertItem kInsertMenu[] = {
    {33207, "S&cene"},
    {33193, "&Button"},
    {33209, "&Movie Clip"},
    {33198, "E&xternal Media"},
    {33200, "&Library Symbol..."},
    {0, nullptr},
    {33182, "Import So&und..."},
    {33184, "Import &Video..."},
    {33180, "Import Ima&ge..."},
    {33535, "Import A&nimation..."},
    {33537, "Import V&ector..."},
    {33539, "Import &Text..."},
};
const QString kBringForwardIn = QStringLiteral("Bring forward in ");
const QString kSendBackwardIn = QStringLiteral("Send backward in ");

// A wait cursor for the length of a command.
class CWaitCursor
{
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

COutlinePage::COutlinePage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("COutlinePage"));
}

QString COutlinePage::GetTitle() const
{
    return QStringLiteral("Outline");
}

void COutlinePage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pRow = new QHBoxLayout;
    pLayout->addLayout(pRow);
    auto addButton = [&](int nId, const QString& strText)
    {
        auto* p = new QToolButton(pDialog);
        p->setText(strText);
        p->setAutoRaise(true);
        SetControlId(p, nId);
        pRow->addWidget(p);
        return p;
    };
    QToolButton* pInsert = addButton(IDC_INSERT, QStringLiteral("Insert"));
    pInsert->setPopupMode(QToolButton::InstantPopup);
    auto* pMenu = new QMenu(pInsert);
    for (const SInsertItem& item : kInsertMenu)
    {
        if (item.nId == 0)
        {
            pMenu->addSeparator();
            continue;
        }
        IPanelFrame* pFrame = GetFrame();
        QAction* pCommand = pFrame ? pFrame->GetCommand(item.nId) : nullptr;
        if (!pCommand)
        {
            continue;
        }
        // The item runs the frame's command and is enabled and shown as the command is.
        QAction* pItem = pMenu->addAction(pCommand->icon(), QString::fromLatin1(item.pszText));
        pItem->setData(item.nId);
        auto follow = [pItem, pCommand]
        {
            pItem->setEnabled(pCommand->isEnabled());
            pItem->setVisible(pCommand->isVisible());
        };
        follow();
        connect(pCommand, &QAction::changed, pItem, follow);
        connect(pItem, &QAction::triggered, pCommand, &QAction::trigger);
    }
    pInsert->setMenu(pMenu);
    connect(addButton(IDC_DELETE, QStringLiteral("Delete")), &QToolButton::clicked, this,
            &COutlinePage::OnDelete);
    connect(addButton(IDC_UP, QStringLiteral("Up")), &QToolButton::clicked, this, [this] { OnMove(true); });
    connect(addButton(IDC_DOWN, QStringLiteral("Down")), &QToolButton::clicked, this,
            [this] { OnMove(false); });
    pRow->addStretch();
    connect(addButton(IDC_HIDDEN, QStringLiteral("Hidden")), &QToolButton::clicked, this,
            [this] { OnToggle(lfHide); });
    connect(addButton(IDC_LOCKED, QStringLiteral("Locked")), &QToolButton::clicked, this,
            [this] { OnToggle(lfLock); });
    connect(addButton(IDC_OUTLINE, QStringLiteral("OutlineColor")), &QToolButton::clicked, this,
            [this] { OnToggle(lfOutline); });
    m_pTree = new CSceneTree(pDialog);
    SetControlId(m_pTree, IDC_TREE);
    m_pTree->SetControlId(IDC_TREE);
    m_pTree->SetDocumentSource([this] { return CTextPropPage::GetDocObj(); });
    m_pTree->SetCommandSink(
        [this](int nId)
        {
            if (nId == kDeleteCommand)
            {
                OnDelete();
            }
            else
            {
                SendFrameCommand(nId);
            }
        });
    m_pTree->SetMenuSource(
        [this](int nMenuId, CBrivoObj* pObject, bool bNoViewItems, QWidget* pParent) -> QMenu*
        {
            IPanelFrame* pFrame = GetFrame();
            CDocObj* pDoc = CTextPropPage::GetDocObj();
            if (!pFrame || !pDoc)
            {
                return nullptr;
            }
            // The stage's own menu stands for the movie's.
            if (nMenuId == CSceneTree::menuMovie)
            {
                nMenuId = CSceneTree::menuScene;
            }
            return CreateObjectListMenu(pFrame->GetViewWnd(), nMenuId, pObject,
                                        pDoc->GetActiveTimelineContainer(), bNoViewItems, pParent);
        });
    pLayout->addWidget(m_pTree, 1);
    m_pDropTarget = new CContentDropTarget(m_pTree->viewport(), this);
    // The button row and a few rows of the tree: low enough that the default arrangement of a window
    // 720 pixels high keeps the tab strip of the Outline's group above the status bar.
    setMinimumSize(100, 150);
    m_pTree->Refresh();
}

QToolButton* COutlinePage::GetButton(int nId) const
{
    for (auto* p : GetDialog()->findChildren<QToolButton*>())
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

void COutlinePage::PrepareActivation()
{
    if (m_pTree)
    {
        m_pTree->FlushDeferredUpdate();
    }
}

void COutlinePage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pTree)
    {
        return;
    }
    CDocObj* pDoc = CTextPropPage::GetDocObj();
    const bool bScenes = pDoc && pDoc->HasChildren();
    for (int nId : {int(IDC_INSERT), int(IDC_HIDDEN), int(IDC_LOCKED), int(IDC_OUTLINE)})
    {
        GetButton(nId)->setEnabled(bScenes);
    }
    GetButton(IDC_DELETE)->setEnabled(pDoc && pDoc->CanDeleteSelection());
    CBrivoObj* pOwner = pDoc ? pDoc->GetDeepestSelectedSymbol() : nullptr;
    if (!pOwner)
    {
        pOwner = pDoc;
    }
    GetButton(IDC_UP)->setEnabled(pOwner && pOwner->CanMoveSelectionForward());
    GetButton(IDC_DOWN)->setEnabled(pOwner && pOwner->CanMoveSelectionBackward());
    if (m_pTree->IsStale() && m_pTree->IsUpdateIdle())
    {
        m_pTree->Refresh();
    }
    m_pTree->viewport()->update();
}

void COutlinePage::OnDelete()
{
    CDocObj* pDoc = CTextPropPage::GetDocObj();
    if (!pDoc || !pDoc->CanDeleteSelection())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    CWaitCursor wait;
    if (CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol()))
    {
        pCurrent->GetEffectList().DeselectAll(false);
        pCurrent->GetEventList().DeselectAll(false);
    }
    pDoc->DeleteSelection(true);
}

void COutlinePage::OnMove(bool bUp)
{
    CDocObj* pDoc = CTextPropPage::GetDocObj();
    if (!pDoc || !pDoc->HasSelection())
    {
        return;
    }
    CBrivoObj* pOwner = pDoc->GetDeepestSelectedSymbol();
    if (!pOwner)
    {
        pOwner = pDoc;
    }
    CDocUpdateScope scope(pDoc);
    CWaitCursor wait;
    pOwner->AnnounceChange((bUp ? kBringForwardIn : kSendBackwardIn) + pOwner->GetInstanceName(), false, 0);
    bUp ? pOwner->MoveSelectionForward(1) : pOwner->MoveSelectionBackward(1);
}

void COutlinePage::OnToggle(int nFlag)
{
    CDocObj* pDoc = CTextPropPage::GetDocObj();
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    CBrivoObj* pEditable = pContainer ? pContainer->GetEditableSymbol() : nullptr;
    if (!pEditable)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    CWaitCursor wait;
    if (m_pTree)
    {
        m_pTree->SetStale(true);
    }
    ToggleLayoutFlag(pEditable, true, eLayoutFlag(nFlag), nullptr);
}

void COutlinePage::SendFrameCommand(int nId)
{
    if (IPanelFrame* pFrame = GetFrame())
    {
        pFrame->SendCommand(nId);
    }
}

bool COutlinePage::GetOpenSpriteOnDoubleClick()
{
    return GetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK) != 0;
}

void COutlinePage::SetOpenSpriteOnDoubleClick(bool b)
{
    SetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, b ? 1 : 0);
}
