// The docked Timeline panel: the timeline beside its Add, Delete and Width buttons.
#include "panels/timeline/ui/TimelinePage.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QTimer>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/commands/EventDeletion.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/StringIds.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelineViewCommands.h"
#include "script/statements/panel/StringIds.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
const QString kSection = QStringLiteral("Timeline");
const QString kDeleteWithin = QStringLiteral("Delete within ");

enum : int
{
    ID_DELETE_KEY = 35006,
    ID_DELETE_BLANK = 35303
};

// The captioned width of the Add button, remembered while the buttons are small.
int s_nCaptionedRight = -1;

constexpr int kButtonHeight = 22;
constexpr int kCaptionedWidth = 96;
} // namespace

CTimelinePage::CTimelinePage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CTimelinePage"));
    m_bSmallButtons = Profile::GetInt(kSection, QStringLiteral("SmallButtons"), 0) == 1;
}

CTimelinePage::~CTimelinePage() = default;

QString CTimelinePage::GetTitle() const
{
    return LoadResString(IDS_TL_TITLE);
}

void CTimelinePage::OnInitDialog()
{
    m_bSmallAtLastLayout = false;
    QWidget* pDialog = GetDialog();
    // Room for the three buttons and a few rows; the default layout gives the panel its design height.
    pDialog->setMinimumSize(kCaptionedWidth + 120, 5 * kButtonHeight);
    m_pAdd = new CMenuButton(pDialog);
    SetControlId(m_pAdd, IDC_ADD);
    m_pAdd->SetSendMenuCommands(false);
    m_pDelete = new CFlatButton(pDialog);
    SetControlId(m_pDelete, IDC_DELETE);
    m_pWidth = new CFlatButton(pDialog);
    SetControlId(m_pWidth, IDC_WIDTH);
    m_pTimeline = new CTimelineCtrl(pDialog);
    SetControlId(m_pTimeline, IDC_TIMELINE);
    for (CFlatButton* pButton : {static_cast<CFlatButton*>(m_pAdd), m_pDelete, m_pWidth})
    {
        pButton->SetFlat(true);
        pButton->setGeometry(0, 0, kCaptionedWidth, kButtonHeight);
    }
    m_pAdd->setGeometry(0, 0, kCaptionedWidth, kButtonHeight);
    m_pDelete->setGeometry(0, kButtonHeight, kCaptionedWidth, kButtonHeight);
    connect(m_pDelete, &CFlatButton::Command, this, [this](int, int) { OnDelete(); });
    connect(m_pWidth, &CFlatButton::Command, this, [this](int, int) { OnToggleSmallButtons(); });
    InstallCommandSink();
    connect(m_pTimeline, &CTimelineCtrl::SelectionChanged, this,
            [this] { UpdateButtons(GetOpenTimelineContainer(), true); });
    pDialog->installEventFilter(this);
    ArrangeControls();
}

void CTimelinePage::InstallCommandSink()
{
    // The timeline's Delete key is the panel's Delete button; everything else goes to the main frame.
    m_pTimeline->SetCommandSink(
        [this](int nId, CTimelineCtrl::ETarget target)
        {
            if (target == CTimelineCtrl::kToPanel && (nId == ID_DELETE_KEY || nId == ID_DELETE_BLANK))
            {
                OnDelete();
            }
            else
            {
                OnForwardCommand(nId);
            }
        });
}

void CTimelinePage::ActivatePage()
{
    CTextPropPage::ActivatePage();
    if (m_pTimeline)
    {
        m_pTimeline->setFocus();
    }
}

bool CTimelinePage::IsApplicable() const
{
    return GetOpenTimelineContainer() != nullptr;
}

void CTimelinePage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pTimeline)
    {
        return;
    }
    if (IPanelFrame* pFrame = GetFrame())
    {
        // The timeline shows the frame's movie and marks the stage's picture stale when it changes the
        // current frame.
        m_pTimeline->SetDocument(pFrame->GetActiveBrivoDoc());
        m_pTimeline->SetViewWnd(pFrame->GetViewWnd());
    }
    UpdateButtons(GetOpenTimelineContainer(), true);
    m_pTimeline->OnContainerChanged();
}

void CTimelinePage::UpdateButtons(CBrivoObj* pContainer, bool bRebuildMenu)
{
    CDocObj* pDoc = GetDocObj();
    bool bInContainer = false;
    bool bNoChild = false;
    if (pContainer && pDoc)
    {
        bInContainer = pDoc->GetDeepestSelectedSymbol() == pContainer;
        bNoChild = !pContainer->GetFirstSelectedChild();
    }
    const bool bUsable = bInContainer || bNoChild;
    if (bRebuildMenu && bUsable && m_pTimeline)
    {
        m_pAddMenu.reset(m_pTimeline->BuildAddMenu(bNoChild, nullptr));
        connect(m_pAddMenu.get(), &QMenu::triggered, this,
                [this](QAction* pAction)
                {
                    if (const int nId = MenuCommandId(pAction))
                    {
                        OnForwardCommand(nId);
                    }
                });
        if (m_pAdd)
        {
            if (!m_pAddButtonMenu)
            {
                m_pAddButtonMenu = std::make_unique<QMenu>();
            }
            // The menu replaced above took its entry out of the holder when it went.
            m_pAddButtonMenu->clear();
            m_pAddButtonMenu->addMenu(m_pAddMenu.get());
            m_pAdd->SetMenu(m_pAddButtonMenu.get());
        }
    }
    m_add.nIcon = bUsable ? (bInContainer && !bNoChild ? 589 : 590) : 591;
    // The Script panel's Guided mode names scripts by what they are made of: actions and events.
    const bool bGuided = GetScriptServices().bSimplifiedScripting;
    m_add.nCaption = m_add.nIcon == 589   ? IDS_TL_ADD_EFFECT
                     : m_add.nIcon == 590 ? (bGuided ? IDS_ADD_ACTION : IDS_ADD_SCRIPT)
                                          : IDS_TL_ADD;
    m_add.nTip = m_add.nIcon == 590 ? IDS_TL_ADD_ACTION_TIP : IDS_TL_ADD_EFFECT_TIP;
    m_add.bEnabled = bUsable && m_pAddMenu && !m_pAddMenu->actions().isEmpty();
    m_delete = SButtonState();
    if (pContainer && !bNoChild && bInContainer)
    {
        CSymbolObj* pObject = AsSymbol(pContainer->GetFirstSelectedSymbol());
        const bool bEffect = pObject && pObject->GetFirstSelectedEffect();
        m_delete = bEffect ? SButtonState{550, IDS_TL_DEL_EFFECT, IDS_TL_DEL_EFFECT_TIP, true}
                           : SButtonState{549, IDS_TL_DEL_OBJECT, IDS_TL_DEL_OBJECT_TIP, pObject != nullptr};
        m_bDeleteObjectMode = !bEffect;
    }
    else if (pContainer && bNoChild)
    {
        CSymbolObj* pSymbol = AsSymbol(pContainer);
        const bool bEvent = pSymbol && pSymbol->GetFirstSelectedEvent();
        m_delete = bEvent ? SButtonState{551, bGuided ? IDS_TL_DEL_EVENT : IDS_TL_DEL_SCRIPT,
                                         IDS_TL_DEL_EVENT_TIP, true}
                          : SButtonState{549, IDS_TL_DEL_SCENE, IDS_TL_DEL_OBJECT_TIP, false};
        m_bDeleteObjectMode = !bEvent;
    }
    else
    {
        m_delete = SButtonState{549, IDS_TL_DEL_OBJECT, IDS_TL_DEL_OBJECT_TIP,
                                pContainer && pContainer->GetFirstSelectedChild()};
        m_bDeleteObjectMode = true;
    }
    m_width = m_bSmallButtons ? SButtonState{569, 0, IDS_TL_MAXIMIZE_BUTTONS, true}
                              : SButtonState{653, IDS_TL_SHRINK, IDS_TL_MINIMIZE_BUTTONS, true};
    ApplyButtonLooks();
}

QString CTimelinePage::GetButtonCaption(int nId) const
{
    const SButtonState& s = nId == IDC_ADD ? m_add : nId == IDC_DELETE ? m_delete : m_width;
    return m_bSmallButtons || !s.nCaption ? QString() : LoadResString(s.nCaption);
}

QString CTimelinePage::GetButtonToolTip(int nId) const
{
    const SButtonState& s = nId == IDC_ADD ? m_add : nId == IDC_DELETE ? m_delete : m_width;
    QString str = s.nTip ? LoadResString(s.nTip) : QString();
    if (nId == IDC_ADD)
    {
        CBrivoObj* pContainer = GetOpenTimelineContainer();
        str.replace(QStringLiteral("%d"), QString::number(TimelineCurrentFrame(pContainer) + 1));
    }
    return str.trimmed();
}

QWidget* CTimelinePage::GetButton(int nId) const
{
    return nId == IDC_ADD ? static_cast<QWidget*>(m_pAdd) : nId == IDC_DELETE ? m_pDelete : m_pWidth;
}

void CTimelinePage::ApplyButtonLooks()
{
    if (!m_pAdd)
    {
        return;
    }
    for (int nId : {int(IDC_ADD), int(IDC_DELETE), int(IDC_WIDTH)})
    {
        auto* pButton = static_cast<CFlatButton*>(GetButton(nId));
        const SButtonState& s = nId == IDC_ADD ? m_add : nId == IDC_DELETE ? m_delete : m_width;
        pButton->SetIconId(s.nIcon);
        pButton->SetWindowText(GetButtonCaption(nId));
        pButton->setToolTip(GetButtonToolTip(nId));
    }
    m_pAdd->setEnabled(m_add.bEnabled);
    m_pDelete->setEnabled(m_delete.bEnabled);
}

void CTimelinePage::OnDelete()
{
    CDocObj* pDoc = GetDocObj();
    CSymbolObj* pContainer = AsSymbol(GetOpenTimelineContainer());
    if (!pDoc || !pContainer)
    {
        return;
    }
    // The Delete key takes only what the button offers: a greyed "Del Scene" leaves the scene alone.
    UpdateButtons(pContainer, false);
    if (!m_delete.bEnabled)
    {
        return;
    }
    {
        CDocUpdateScope scope(pDoc);
        CSymbolObj* pObject = AsSymbol(pContainer->GetFirstSelectedSymbol());
        if (m_bDeleteObjectMode)
        {
            // The object itself is what goes, not its selected effect or event.
            if (pObject)
            {
                pObject->GetEffectList().DeselectChildren(false);
                pObject->GetEventList().DeselectChildren(false);
            }
            pDoc->DeleteSelection(true);
        }
        else if (pObject && pObject->GetFirstSelectedEffect())
        {
            // The document's delete takes whole objects; the selected effects go here.
            pObject->AnnounceChange(kDeleteWithin + pObject->GetInstanceName(), false, 0);
            pObject->GetEffectList().DeleteSelectedChildren();
            pObject->InvalidateCachedFrame();
        }
        else if (!pObject && pContainer->GetFirstSelectedEvent())
        {
            if (!ConfirmEventDeletion(*pContainer->GetFirstSelectedEvent()))
            {
                return;
            }
            // The selected frame scripts go; the movie's scenes stay.
            pContainer->AnnounceChange(kDeleteWithin + pContainer->GetInstanceName(), false, 0);
            pContainer->DeleteSelectedEvents();
        }
    }
    UpdateFromSelection();
}

void CTimelinePage::OnToggleSmallButtons()
{
    m_bSmallButtons = !m_bSmallButtons;
    Profile::WriteInt(kSection, QStringLiteral("SmallButtons"), m_bSmallButtons ? 1 : 0);
    UpdateButtons(GetOpenTimelineContainer(), false);
    ArrangeControls();
    GetDialog()->repaint();
}

void CTimelinePage::OnForwardCommand(int nId)
{
    if (nId >= 35100 && nId <= 35199)
    {
        if (CSymbolObj* pSymbol = AsSymbol(GetCurrentSymbol()))
        {
            const CEventObj* pEvent = pSymbol->GetFirstSelectedEvent();
            if (pEvent && pEvent->GetFrame() < 0)
            {
                CSymbolScriptLock lock(pSymbol);
                pSymbol->ValidateAuxSelection();
            }
        }
    }
    if (IPanelFrame* pFrame = GetFrame())
    {
        pFrame->SendCommand(nId);
    }
    else if (m_pTimeline)
    {
        // Without a main frame (tests) the command runs as the movie's own.
        m_pTimeline->SetCommandSink(nullptr);
        m_pTimeline->SendCommand(nId, CTimelineCtrl::kToFrame);
        InstallCommandSink();
    }
    UpdateFromSelection();
}

void CTimelinePage::OnViewOption(int nId)
{
    if (IPanelFrame* pFrame = GetFrame())
    {
        // The main frame owns these commands (its menus and toolbars check them from the same timeline).
        pFrame->SendCommand(nId);
    }
    else if (m_pTimeline)
    {
        RunTimelineViewCommand(*m_pTimeline, nId);
    }
}

bool CTimelinePage::IsViewOptionChecked(int nId) const
{
    return m_pTimeline && IsTimelineViewCommandChecked(*m_pTimeline, nId);
}

void CTimelinePage::AppendViewOptions(QMenu* pMenu)
{
    if (m_pTimeline)
    {
        AppendTimelineViewCommands(pMenu, *m_pTimeline);
    }
}

void CTimelinePage::ArrangeControls()
{
    QWidget* pDialog = GetDialog();
    if (!pDialog || !m_pTimeline || pDialog->rect().isEmpty())
    {
        return;
    }
    const bool bToSmall = m_bSmallButtons && !m_bSmallAtLastLayout;
    const bool bToCaptioned = !m_bSmallButtons && m_bSmallAtLastLayout;
    m_bSmallAtLastLayout = m_bSmallButtons;
    const int nOldRight = m_pAdd->geometry().right() + 1;
    if (bToSmall)
    {
        s_nCaptionedRight = nOldRight;
    }
    const int nRight = m_bSmallButtons
                           ? m_pAdd->height()
                           : (s_nCaptionedRight > 0 && bToCaptioned ? s_nCaptionedRight : nOldRight);
    m_pAdd->setGeometry(0, 0, nRight, m_pAdd->height());
    m_pDelete->setGeometry(0, m_pAdd->height(), nRight, m_pDelete->height());
    m_pWidth->setGeometry(0, pDialog->height() - m_pWidth->height(), nRight, m_pWidth->height());
    // The timeline's left edge follows the buttons' right edge.
    const int nLeft = nRight;
    m_pTimeline->setGeometry(nLeft, 0, std::max(pDialog->width() - nLeft, 0), pDialog->height());
    QTimer::singleShot(0, m_pTimeline, [p = m_pTimeline] { p->UpdateScrollBars(); });
}

bool CTimelinePage::eventFilter(QObject* pObject, QEvent* e)
{
    if (pObject == GetDialog() && e->type() == QEvent::Resize)
    {
        ArrangeControls();
    }
    return CTextPropPage::eventFilter(pObject, e);
}

void CTimelinePage::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    PreparePanelMenu(&menu);
    AppendViewOptions(&menu);
    e->accept();
    QAction* pChosen = menu.exec(e->globalPos());
    const int nId = pChosen ? pChosen->data().toInt() : 0;
    if (IsTimelineViewCommand(nId))
    {
        OnViewOption(nId);
    }
    else if (nId)
    {
        OnPanelMenuCommand(nId);
    }
}
