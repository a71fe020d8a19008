#include "app/ui/DocumentSelectorTabCtrl.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/MainMenu.h"
#include "app/ui/StringIds.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// The movie menu of a tab: command (0 for a separator, -1 for the Movie submenu's start) and text.
struct STabMenuItem
{
    int nCommand;
    unsigned nText;
};
constexpr STabMenuItem kTabMenu[] = {
    {ID_FILE_NEW, kMenuTextBase + ID_FILE_NEW},
    {33095, IDS_TAB_MENU_NEW_MOVIE},
    {ID_FILE_OPEN, kMenuTextBase + ID_FILE_OPEN},
    {ID_FILE_CLOSE, kMenuTextBase + ID_FILE_CLOSE},
    {ID_FILE_CLOSE_ALL, IDS_TAB_MENU_CLOSE_ALL},
    {ID_FILE_CLOSE_OTHERS, IDS_TAB_MENU_CLOSE_OTHERS},
    {0, 0},
    {ID_FILE_SAVE, kMenuTextBase + ID_FILE_SAVE},
    {ID_FILE_SAVE_AS, kMenuTextBase + ID_FILE_SAVE_AS},
    {ID_FILE_SAVE_ALL, kMenuTextBase + ID_FILE_SAVE_ALL},
    {0, 0},
    {-1, IDS_TAB_MENU_MOVIE},
    {33247, kMenuTextBase + 33247},
    {35920, kMenuTextBase + 35920},
};

// Every command item of the menu tree takes the state its command has in the main window.
void UpdateItemStates(QMenu* pMenu, CBrivoFrame& frame)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pSub = pAction->menu())
        {
            UpdateItemStates(pSub, frame);
        }
        else if (const int nCommand = GetMenuCommandId(pAction))
        {
            const CBrivoFrame::SCommandState state = frame.GetCommandState(nCommand);
            pAction->setEnabled(state.bEnabled);
            if (state.bCheckable || state.bChecked)
            {
                pAction->setCheckable(true);
                pAction->setChecked(state.bChecked);
            }
        }
    }
}

// A movie gets a tab once it has a scene (a movie still being read has none).
bool IsShowable(CBrivoDoc* pDoc)
{
    return !pDoc->IsHidden() && pDoc->GetDocObj()->HasChildren();
}

// Holds the strip's updating flag for a scope and gives the previous value back at its end.
class CUpdatingScope
{
public:
    explicit CUpdatingScope(bool& bFlag)
        : m_bFlag(bFlag)
        , m_bOld(bFlag)
    {
        m_bFlag = true;
    }
    ~CUpdatingScope() { m_bFlag = m_bOld; }
    CUpdatingScope(const CUpdatingScope&) = delete;
    CUpdatingScope& operator=(const CUpdatingScope&) = delete;

private:
    bool& m_bFlag;
    bool m_bOld;
};
} // namespace

DocumentSelectorTabCtrl::DocumentSelectorTabCtrl(CXStatusBar* pOwner, CBrivoApp* pApp)
    : CXDocumentTabs(pOwner)
    , m_pApp(pApp)
{
    setObjectName(QStringLiteral("DocumentSelectorTabCtrl"));
    connect(this, &QTabBar::currentChanged, this, &DocumentSelectorTabCtrl::OnTabActivated);
}

QString DocumentSelectorTabCtrl::GetTabLabel(const CBrivoDoc* pDoc)
{
    QString str = pDoc->GetTitle();
    if (str.endsWith(QStringLiteral(".bzm"), Qt::CaseInsensitive))
    {
        str.chop(4);
    }
    if (pDoc->IsModified())
    {
        str += u'*';
    }
    return str;
}

CBrivoDoc* DocumentSelectorTabCtrl::GetTabDocument(int nIndex) const
{
    return nIndex >= 0 && nIndex < int(m_aDocs.size()) ? m_aDocs[size_t(nIndex)] : nullptr;
}

int DocumentSelectorTabCtrl::FindTab(const CBrivoDoc* pDoc) const
{
    for (size_t i = 0; i < m_aDocs.size(); ++i)
    {
        if (m_aDocs[i] == pDoc)
        {
            return int(i);
        }
    }
    return -1;
}

void DocumentSelectorTabCtrl::OnDocumentsChanged()
{
    CUpdatingScope updating(m_bUpdating);
    const std::vector<CBrivoDoc*> aOpen = m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_CREATION);
    CBrivoDoc* pActive = m_pApp->GetMainFrame() ? m_pApp->GetMainFrame()->GetActiveBrivoDoc() : nullptr;
    auto isOpen = [&aOpen](CBrivoDoc* pDoc)
    { return std::find(aOpen.begin(), aOpen.end(), pDoc) != aOpen.end(); };

    // Tabs of movies closed, hidden or without a scene go; the others are labelled anew.
    for (int i = int(m_aDocs.size()) - 1; i >= 0; --i)
    {
        CBrivoDoc* pDoc = m_aDocs[size_t(i)];
        if (!isOpen(pDoc) || !IsShowable(pDoc))
        {
            m_aDocs.erase(m_aDocs.begin() + i);
            removeTab(i);
        }
    }
    for (size_t i = 0; i < m_aDocs.size(); ++i)
    {
        setTabText(int(i), GetTabLabel(m_aDocs[i]));
        setTabToolTip(int(i), m_aDocs[i]->GetPathName().isEmpty() ? m_aDocs[i]->GetTitle()
                                                                  : m_aDocs[i]->GetPathName());
    }
    // New movies get their tabs at the end.
    for (CBrivoDoc* pDoc : aOpen)
    {
        if (FindTab(pDoc) < 0 && IsShowable(pDoc))
        {
            m_aDocs.push_back(pDoc);
            const int nTab = addTab(GetTabLabel(pDoc));
            setTabToolTip(nTab, pDoc->GetPathName().isEmpty() ? pDoc->GetTitle() : pDoc->GetPathName());
        }
    }
    if (pActive && !pActive->GetDocObj()->HasChildren())
    {
        pActive = nullptr;
    }
    const int nActive = FindTab(pActive);
    if (nActive >= 0)
    {
        setCurrentIndex(nActive);
    }
    update();
}

void DocumentSelectorTabCtrl::OnDocumentActivated(CBrivoDoc* pDoc)
{
    if (!pDoc)
    {
        return;
    }
    const int nTab = FindTab(pDoc);
    if (nTab < 0)
    {
        OnDocumentsChanged();
        return;
    }
    CUpdatingScope updating(m_bUpdating);
    setCurrentIndex(nTab);
}

void DocumentSelectorTabCtrl::OnModifiedChanged(CBrivoDoc* pDoc, bool)
{
    const int nTab = FindTab(pDoc);
    if (nTab >= 0 && tabText(nTab) != GetTabLabel(pDoc))
    {
        CUpdatingScope updating(m_bUpdating);
        setTabText(nTab, GetTabLabel(pDoc));
    }
}

void DocumentSelectorTabCtrl::OnTabActivated(int nIndex)
{
    // The strip's own changes (and an activation it is following) send nothing back.
    if (m_bUpdating)
    {
        return;
    }
    if (CBrivoDoc* pDoc = GetTabDocument(nIndex))
    {
        m_pApp->ActivateDocument(pDoc, true);
    }
}

void DocumentSelectorTabCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    ShowTabMenu(e->pos());
    e->accept();
}

void DocumentSelectorTabCtrl::ShowTabMenu(const QPoint& pt)
{
    // The menu is about the tab clicked: its movie becomes the active one first.
    CBrivoDoc* pDoc = GetTabDocument(tabAt(pt));
    CBrivoFrame* pFrame = m_pApp->GetMainFrame();
    if (pDoc && pFrame && pDoc != pFrame->GetActiveBrivoDoc())
    {
        m_pApp->ActivateDocument(pDoc, true);
    }

    QMenu menu(this);
    QMenu* pAddTo = &menu;
    for (const STabMenuItem& item : kTabMenu)
    {
        if (item.nCommand == 0)
        {
            pAddTo->addSeparator();
        }
        else if (item.nCommand < 0)
        {
            pAddTo = menu.addMenu(LoadResString(item.nText));
        }
        else
        {
            pAddTo->addAction(LoadResString(item.nText))->setData(item.nCommand);
        }
    }
    // What the main window would not carry out now is shown disabled.
    if (pFrame)
    {
        UpdateItemStates(&menu, *pFrame);
    }
    QAction* pChosen = menu.exec(mapToGlobal(pt));
    if (!pChosen || !pFrame)
    {
        return;
    }
    // The command goes to the main window once the menu is gone, as a menu command would.
    const int nCommand = pChosen->data().toInt();
    QPointer<CBrivoFrame> pTarget(pFrame);
    QMetaObject::invokeMethod(
        pFrame,
        [pTarget, nCommand]
        {
            if (pTarget)
            {
                pTarget->SendCommand(nCommand);
            }
        },
        Qt::QueuedConnection);
}

int DocumentSelectorTabCtrl::GetAuthoringTab() const
{
    CBrivoFrame* pFrame = m_pApp->GetMainFrame();
    CBrivoObj* pAuthored =
        pFrame && doccmd::GetAllowComponentAuthoringOption() ? pFrame->GetAuthoredComponent() : nullptr;
    if (!pAuthored)
    {
        return -1;
    }
    for (size_t i = 0; i < m_aDocs.size(); ++i)
    {
        if (m_aDocs[i] && m_aDocs[i]->GetDocObj() == pAuthored->GetDocObj())
        {
            return int(i);
        }
    }
    return -1;
}

void DocumentSelectorTabCtrl::paintEvent(QPaintEvent* e)
{
    CXDocumentTabs::paintEvent(e);
    const int nTab = GetAuthoringTab();
    if (nTab < 0 || nTab >= count())
    {
        return;
    }
    QPainter p(this);
    const QRect rc = tabRect(nTab).adjusted(1, 1, -1, -1);
    const auto nRef = uint32_t(GetOption(OPT_AC_COLOR));
    p.fillRect(rc, QColor(int(nRef & 0xFF), int((nRef >> 8) & 0xFF), int((nRef >> 16) & 0xFF)));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rc, Qt::AlignCenter, tabText(nTab));
}
