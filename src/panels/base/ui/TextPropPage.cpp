#include "panels/base/ui/TextPropPage.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "panels/base/ui/ApplyTriggers.h"

namespace
{
std::vector<CTextPropPage*>& Panels()
{
    static std::vector<CTextPropPage*> s;
    return s;
}

std::function<void()>& ModalReload()
{
    static std::function<void()> s;
    return s;
}

// A selection change the panels have not reloaded for yet.
bool g_bSelectionReloadDue = false;
bool g_bSelectionReloadPosted = false;
} // namespace

CTextPropPage::CTextPropPage(QWidget* pParent)
    : XPanelBase(pParent)
{
    Panels().push_back(this);
}

CTextPropPage::~CTextPropPage()
{
    std::erase(Panels(), this);
}

const std::vector<CTextPropPage*>& CTextPropPage::GetAllPanels()
{
    return Panels();
}

CTextPropPage* CTextPropPage::FindPanelByClassName(const QString& strClass)
{
    for (CTextPropPage* p : Panels())
    {
        if (p->GetClassName() == strClass)
        {
            return p;
        }
    }
    return nullptr;
}

void CTextPropPage::InitPanel()
{
    if (m_bInitialized)
    {
        return;
    }
    m_bInitialized = true;
    OnInitDialog();
    const QString strTitle = GetTitle();
    if (!strTitle.isEmpty())
    {
        SetPanelName(strTitle);
    }
    m_pTriggers = new CApplyTriggers(GetDialog(), [this] { SendApplyMessage(); });
    m_pTriggers->Bind();
}

void CTextPropPage::BindApplyTriggers()
{
    if (m_pTriggers)
    {
        m_pTriggers->Bind();
    }
}

void CTextPropPage::ActivatePage()
{
    PostActivatePage();
    UpdateFromSelection();
}

bool CTextPropPage::IsApplicable() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc && pDoc->HasChildren();
}

int CTextPropPage::RelayoutAndRefresh()
{
    if (QWidget* pDialog = GetDialog(); pDialog && pDialog->layout())
    {
        pDialog->layout()->activate();
    }
    UpdateFromSelection();
    return 1;
}

void CTextPropPage::SendApplyMessage()
{
    SendApplyEvent(this);
}

void CTextPropPage::CommitPendingEdit()
{
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus && isAncestorOf(pFocus) &&
        (qobject_cast<QLineEdit*>(pFocus) || qobject_cast<QAbstractSpinBox*>(pFocus)))
    {
        SendApplyMessage();
    }
}

void CTextPropPage::ApplyAndRefresh()
{
    RunApplyCycle(
        GetDocObj(), [this] { ApplyToSelection(); }, [this] { UpdateFromSelection(); });
}

bool CTextPropPage::event(QEvent* e)
{
    if (e->type() == ApplyAndUpdateEventType())
    {
        ApplyAndRefresh();
        return true;
    }
    return XPanelBase::event(e);
}

void CTextPropPage::showEvent(QShowEvent* e)
{
    XPanelBase::showEvent(e);
    // A panel shown again catches up with the changes made while it was hidden.
    UpdateEnabledState();
    UpdateFromSelection();
}

CDocObj* CTextPropPage::GetDocObj() const
{
    CBrivoDoc* pDoc = GetDocument();
    return pDoc ? pDoc->GetDocObj() : nullptr;
}

IPanelFrame* CTextPropPage::GetFrame() const
{
    return FindBrivoFrame(this);
}

IPanelFrame* FindBrivoFrame(const QWidget* pFrom)
{
    for (QWidget* p = pFrom ? pFrom->parentWidget() : nullptr; p; p = p->parentWidget())
    {
        if (auto* pFrame = dynamic_cast<IPanelFrame*>(p))
        {
            return pFrame;
        }
    }
    for (QWidget* p : QApplication::topLevelWidgets())
    {
        if (auto* pFrame = dynamic_cast<IPanelFrame*>(p))
        {
            return pFrame;
        }
    }
    return nullptr;
}

CBrivoTool* CTextPropPage::GetCurrentTool() const
{
    IPanelFrame* pFrame = GetFrame();
    return pFrame ? pFrame->GetCurrentTool() : nullptr;
}

// ---- The frame's reload ----

void UpdatePanelButtons()
{
    for (CTextPropPage* p : CTextPropPage::GetAllPanels())
    {
        if (p->WantsButtonCmdUI() && p->IsPanelInitialized() && p->isVisible())
        {
            p->UpdateButtonCmdUI();
        }
    }
}

void SetModalPanelReload(std::function<void()> fn)
{
    ModalReload() = std::move(fn);
}

void NoteSelectionChanged()
{
    g_bSelectionReloadDue = true;
    if (g_bSelectionReloadPosted || !QCoreApplication::instance())
    {
        return;
    }
    g_bSelectionReloadPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       []
                       {
                           g_bSelectionReloadPosted = false;
                           if (g_bSelectionReloadDue)
                           {
                               UpdatePanels();
                           }
                       });
}

void UpdatePanels(bool bLiveDrag)
{
    static bool s_bUpdating = false;
    if (s_bUpdating)
    {
        return;
    }
    struct SGuard
    {
        SGuard() { s_bUpdating = true; }
        ~SGuard() { s_bUpdating = false; }
    } guard;
    // The property list and the wizard go first: other panels' reloads may depend on them.
    std::vector<CTextPropPage*> aOrder;
    for (const char* pszFirst : {"CPropListPage", "CProjectWizardPage"})
    {
        if (CTextPropPage* p = CTextPropPage::FindPanelByClassName(QString::fromLatin1(pszFirst)))
        {
            aOrder.push_back(p);
        }
    }
    for (CTextPropPage* p : CTextPropPage::GetAllPanels())
    {
        if (std::find(aOrder.begin(), aOrder.end(), p) == aOrder.end())
        {
            aOrder.push_back(p);
        }
    }
    // A panel may go while another reloads: only panels still alive are reloaded.
    for (CTextPropPage* p : aOrder)
    {
        const auto& aLive = CTextPropPage::GetAllPanels();
        if (std::find(aLive.begin(), aLive.end(), p) == aLive.end() || !p->IsPanelInitialized() ||
            !p->isVisible() || (bLiveDrag && !p->UpdatesWhileDragging()))
        {
            continue;
        }
        ++p->m_nReloadCount;
        p->UpdateEnabledState();
        p->UpdateFromSelection();
    }
    if (ModalReload())
    {
        ModalReload()();
    }
    // Selection changes made while the panels reloaded are theirs: they are shown already.
    if (!bLiveDrag)
    {
        g_bSelectionReloadDue = false;
    }
}
