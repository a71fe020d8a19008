#include "panels/object/ui/ObjectPage.h"

#include <typeinfo>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "panels/base/ui/SymbolPage.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/ExternalPage.h"
#include "panels/object/ui/NoSymbolPage.h"
#include "panels/object/ui/ShapePage.h"
#include "panels/object/ui/SoundPage.h"
#include "panels/object/ui/SymbolKindPages.h"
#include "panels/object/ui/TextPage.h"
#include "panels/object/ui/VideoPage.h"
#include "stage/ui/BrivoTool.h"
#include "stage/ui/ShapeTool.h"
#include "ui/framework/dialogs/ControlId.h"

void BuildObjectPageMap(std::map<QString, std::unique_ptr<CSymbolPage>>& aPages)
{
    aPages[QString()] = std::make_unique<CNoSymbolPage>();
    aPages[QStringLiteral("CSceneObj")] = std::make_unique<CScenePage>();
    aPages[QStringLiteral("CButtonObj")] = std::make_unique<CButtonPage>();
    aPages[QStringLiteral("CSymbolObj")] = std::make_unique<CGroupPage>();
    aPages[QStringLiteral("CGraphicObj")] = std::make_unique<CShapePage>();
    aPages[QStringLiteral("CAudioObj")] = std::make_unique<CSoundPage>();
    aPages[QStringLiteral("CSpriteObj")] = std::make_unique<CSpritePage>();
    aPages[QStringLiteral("CTextObj")] = std::make_unique<CTextPage>();
    aPages[QStringLiteral("CExternalObj")] = std::make_unique<CExternalPage>();
    aPages[QStringLiteral("CVideoObj")] = std::make_unique<CVideoPage>();
    aPages[QStringLiteral("CSymbolEditor")] = std::make_unique<CSpritePage>();
}

void RemoveObjectPage(QPointer<CSymbolPage>& pCurrent)
{
    if (!pCurrent)
    {
        return;
    }
    CSymbolPage* pPage = pCurrent;
    pCurrent = nullptr;
    // The page holds no stale object, and none of its controls applies while it goes.
    pPage->CaptureSelection();
    pPage->SaveStateToPrototype();
    pPage->BlockApplyTriggers();
    pPage->hide();
    // Deleted from the event loop: the swap may run inside one of the page's own handlers.
    pPage->deleteLater();
}

bool IsPageOfPrototype(const CSymbolPage* pPage, const CSymbolPage* pPrototype)
{
    return pPage && pPrototype && typeid(*pPage) == typeid(*pPrototype);
}

CSymbolPage* SwapObjectPage(QPointer<CSymbolPage>& pCurrent, CSymbolPage* pPrototype, QWidget* pPlaceholder,
                            CTextPropPageBase* pHost, bool bLoad)
{
    if (IsPageOfPrototype(pCurrent, pPrototype))
    {
        if (bLoad)
        {
            pCurrent->LoadFromObject();
        }
        return pCurrent;
    }
    RemoveObjectPage(pCurrent);
    if (!pPrototype)
    {
        return nullptr;
    }
    auto* pPage = static_cast<CSymbolPage*>(pPrototype->CreateSameClass());
    pPage->Create(pPrototype->GetPageTemplateId(), pPlaceholder, pHost, pPrototype);
    pPlaceholder->layout()->addWidget(pPage);
    // The page takes the placeholder's size at once, not at the next layout pass.
    pPlaceholder->layout()->activate();
    pCurrent = pPage;
    if (bLoad)
    {
        pPage->LoadFromObject();
    }
    pPage->show();
    return pPage;
}

CObjectPage::CObjectPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
}

CObjectPage::~CObjectPage()
{
    if (m_pCurrent)
    {
        delete m_pCurrent.data();
    }
}

QString CObjectPage::GetTitle() const
{
    return LoadResString(IDS_OBJECT_PANEL_TITLE);
}

void CObjectPage::OnInitDialog()
{
    auto* pLayout = new QVBoxLayout(GetDialog());
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pPlaceholder = new QWidget(GetDialog());
    SetControlId(m_pPlaceholder, IDC_PAGE_PLACEHOLDER);
    auto* pPlaceholderLayout = new QVBoxLayout(m_pPlaceholder);
    pPlaceholderLayout->setContentsMargins(0, 0, 0, 0);
    // A page taller than the docked panel scrolls instead of drawing over its neighbours.
    auto* pScroll = new QScrollArea(GetDialog());
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setWidgetResizable(true);
    pScroll->setWidget(m_pPlaceholder);
    pLayout->addWidget(pScroll);
    BuildObjectPageMap(m_aPrototypes);
}

CSymbolPage* CObjectPage::FindPageForClass(const QString& strClass) const
{
    auto it = m_aPrototypes.find(strClass);
    return it == m_aPrototypes.end() ? nullptr : it->second.get();
}

CSubDlg* CObjectPage::GetCurrentPage() const
{
    return m_pCurrent;
}

bool CObjectPage::UpdatesWhileDragging() const
{
    return m_pCurrent && m_pCurrent->UpdatesWhileDragging();
}

void CObjectPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pPlaceholder)
    {
        return;
    }
    ShowPageForSelection(true);
}

void CObjectPage::ApplyToSelection()
{
    if (GetCurrentScene() && m_pCurrent)
    {
        m_pCurrent->Apply(true);
    }
}

void CObjectPage::ShowPageForSelection(bool bLoad, const QString* pstrClass)
{
    static bool s_bShowing = false;
    if (s_bShowing || !m_pPlaceholder)
    {
        return;
    }
    struct SGuard
    {
        SGuard() { s_bShowing = true; }
        ~SGuard() { s_bShowing = false; }
    } guard;
    CBrivoTool* pTool = GetOptionsTool();
    const bool bShapeTool = pTool && pTool->IsKindOf(RUNTIME_CLASS(CShapeTool));
    const bool bTextTool =
        pTool && QLatin1String(pTool->GetRuntimeClass()->m_lpszClassName) == QLatin1String("CTextTool");
    CBrivoObj* pObject = GetCurrentSymbol();
    // A drawing or text tool shows the settings of its next object, not an object of another kind.
    if ((bShapeTool && pObject && !pObject->IsShape()) || (bTextTool && pObject && !pObject->IsText()))
    {
        pObject = nullptr;
    }
    QString strClass;
    if (pstrClass)
    {
        strClass = *pstrClass;
    }
    else if (pObject)
    {
        pObject = ResolveLibraryInstance(pObject);
        strClass = QLatin1String(pObject->GetRuntimeClass()->m_lpszClassName);
    }
    else if (bShapeTool)
    {
        strClass = QStringLiteral("CGraphicObj");
    }
    else if (bTextTool)
    {
        strClass = QStringLiteral("CTextObj");
    }
    CSymbolPage* pPrototype = FindPageForClass(strClass);
    const bool bReplaced =
        !(m_pCurrent && pPrototype && m_pCurrent->metaObject()->inherits(pPrototype->metaObject()));
    const QPointer<QWidget> pFocus = QApplication::focusWidget();
    // A new page loads unless a drawing or text tool shows it for the tool's settings.
    SwapObjectPage(m_pCurrent, pPrototype, m_pPlaceholder, this,
                   bReplaced ? (bLoad || !(bShapeTool || bTextTool)) : bLoad);
    if (bReplaced && m_pCurrent)
    {
        if (pFocus && pFocus->isVisible())
        {
            pFocus->setFocus();
        }
    }
}

// ---- The panel menu ----

void CObjectPage::BuildPanelMenu(QMenu* pMenu)
{
    PreparePanelMenu(pMenu);
    if (m_pCurrent)
    {
        pMenu->addSeparator();
        m_pCurrent->AppendPanelMenuItems(pMenu);
    }
}

bool CObjectPage::OnPanelMenuCommand(int nId)
{
    // A page answers true for a command that is not its own.
    if (m_pCurrent && !m_pCurrent->OnPanelMenuCommand(nId))
    {
        return true;
    }
    return CTextPropPage::OnPanelMenuCommand(nId);
}

void CObjectPage::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    BuildPanelMenu(&menu);
    e->accept();
    if (QAction* pChosen = menu.exec(e->globalPos()))
    {
        OnPanelMenuCommand(pChosen->data().toInt());
    }
}
