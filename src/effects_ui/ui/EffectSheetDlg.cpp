#include "effects_ui/ui/EffectSheetDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/files/ContentTrees.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "document/undo/StateList.h"
#include "effects/EffectPresets.h"
#include "effects/TextCameraEffect.h"
#include "effects_ui/StringIds.h"
#include "effects_ui/ui/EffectSettingsPage.h"
#include "effects_ui/ui/EffectTransformPages.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/PanelFrame.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
// Commands the panel hands to the main frame.
constexpr int kPlayEffectCommand = 33270;
constexpr int kStopCommand = 33277;

QString OptionsSection()
{
    return QStringLiteral("Options");
}
} // namespace

CEffectSheetDlg::CEffectSheetDlg(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CEffectSheetDlg"));
}

void CEffectSheetDlg::OnInitDialog()
{
    BuildControls();
    DoDataExchange(false);
}

CEffectSheetDlg::~CEffectSheetDlg()
{
    // The pages go with the sheet, a child widget. Taking them out of the sheet here would move them
    // to other parents while the main window is being torn down, which walks the focus chain of widgets
    // already destroyed when the focus was in one of the pages.
    m_bReady = false;
    m_bPagesReady = false;
}

QString CEffectSheetDlg::GetTitle() const
{
    return LoadResString(IDS_EFFECT_PANEL);
}

bool CEffectSheetDlg::ShowsMoreTabs()
{
    return Profile::GetInt(OptionsSection(), QStringLiteral("ShowMoreTabs"), 0) != 0;
}

CBrivoDoc* CEffectSheetDlg::GetHostDocument() const
{
    return GetDocument();
}

// ---- Controls ----

void CEffectSheetDlg::BuildControls()
{
    QWidget* pDialog = GetDialog();
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(4, 4, 4, 4);
    pLayout->setSpacing(3);
    auto* pHeader = new QGridLayout;
    pLayout->addLayout(pHeader);
    const auto button = [pDialog](int nId, const QString& strCaption)
    {
        auto* p = new CFlatButton(pDialog, strCaption);
        SetControlId(p, nId);
        return p;
    };
    m_pName = NewNumberEdit(pDialog, 1415);
    m_pDuration = NewNumberEdit(pDialog, 1443);
    m_pDuration->setMaximumWidth(50);
    m_pLoad = new CMenuButton(pDialog);
    SetControlId(m_pLoad, 1959);
    m_pLoad->SetWindowText(LoadResString(IDS_LABEL_LOAD));
    m_pLoad->SetSendMenuCommands(false);
    // The menu button opens the first sub-menu of its menu: the load menu is that one.
    m_pLoadMenu = std::make_unique<QMenu>();
    m_pLoadMenu->addMenu(new QMenu(m_pLoadMenu.get()));
    m_pLoad->SetMenu(m_pLoadMenu.get());
    m_pSave = button(2235, LoadResString(IDS_LABEL_SAVE));
    m_pPlay = button(2112, LoadResString(IDS_LABEL_PLAY));
    m_pStop = button(2586, LoadResString(IDS_LABEL_STOP));
    m_pMore = button(2016, QStringLiteral(">>"));
    m_pFewer = button(1942, QStringLiteral("<<"));
    m_pContinue = NewCheckBox(pDialog, 2111, LoadResString(IDS_LABEL_CONTINUE));
    m_pReset = NewCheckBox(pDialog, 2185, LoadResString(IDS_LABEL_RESET));
    m_pAuthor = NewCheckBox(pDialog, 1566, LoadResString(IDS_LABEL_AUTHOR));
    pHeader->addWidget(m_pName, 0, 0);
    pHeader->addWidget(m_pDuration, 0, 1);
    pHeader->addWidget(m_pLoad, 0, 2);
    pHeader->addWidget(m_pSave, 0, 3);
    pHeader->addWidget(m_pPlay, 0, 4);
    pHeader->addWidget(m_pStop, 0, 4);
    pHeader->addWidget(m_pMore, 0, 5);
    pHeader->addWidget(m_pFewer, 0, 5);
    pHeader->addWidget(m_pContinue, 1, 0);
    pHeader->addWidget(m_pReset, 1, 1, 1, 2);
    pHeader->addWidget(m_pAuthor, 1, 3, 1, 2);
    pHeader->setColumnStretch(0, 1);
    for (QWidget* p :
         std::initializer_list<QWidget*>{m_pName, m_pDuration, m_pLoad, m_pSave, m_pPlay, m_pStop, m_pMore,
                                         m_pFewer, m_pContinue, m_pReset, m_pAuthor})
    {
        p->setToolTip(LoadResString(unsigned(GetControlId(p))));
    }
    m_pUpperDivider = new Divider(pDialog);
    SetControlId(m_pUpperDivider, 3155);
    m_pUpperDivider->setFixedHeight(2);
    pLayout->addWidget(m_pUpperDivider);
    // The pages scroll when they are taller than the docked panel. Held at their own least size, a page
    // such as Move's (a dozen rows) made the whole dock column as tall, and the main window took the
    // height from the Timeline and the panels above it the moment the first effect was picked.
    auto* pScroll = new QScrollArea(pDialog);
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setWidgetResizable(true);
    auto* pSheetHolder = new QWidget;
    auto* pHolderLayout = new QVBoxLayout(pSheetHolder);
    pHolderLayout->setContentsMargins(0, 0, 0, 0);
    m_pSheet = new CXPropertySheetModeless(pSheetHolder, LoadResString(IDS_EFFECT_PANEL));
    m_pSheet->OnInitDialog();
    pHolderLayout->addWidget(m_pSheet);
    pScroll->setWidget(pSheetHolder);
    pLayout->addWidget(pScroll, 1);
    m_pLowerDivider = new Divider(pDialog);
    SetControlId(m_pLowerDivider, 1432);
    m_pLowerDivider->setFixedHeight(2);
    pLayout->addWidget(m_pLowerDivider);

    // The header's edits and check boxes apply through the panel; these buttons have commands of their own.
    for (QWidget* p :
         std::initializer_list<QWidget*>{m_pAuthor, m_pMore, m_pFewer, m_pPlay, m_pStop, m_pLoad, m_pSave})
    {
        CApplyTriggers::SetOwnHandler(p);
    }
    connect(m_pAuthor, &CFlatButton::Command, this, [this](int, int) { OnAuthorToggled(); });
    connect(m_pMore, &CFlatButton::Command, this, [this](int, int) { OnMoreOptions(true); });
    connect(m_pFewer, &CFlatButton::Command, this, [this](int, int) { OnMoreOptions(false); });
    connect(m_pPlay, &CFlatButton::Command, this, [this](int, int) { OnPlay(); });
    connect(m_pStop, &CFlatButton::Command, this, [this](int, int) { OnStop(); });
    connect(m_pSave, &CFlatButton::Command, this, [this](int, int) { OnSave(); });
    connect(m_pLoad, &CFlatButton::Command, this,
            [this](int nId, int nCode)
            {
                if (nId == 1959 && nCode == BN_CLICKED)
                {
                    OnLoad(m_pLoad->GetSelectedCommand());
                }
            });
}

bool CEffectSheetDlg::DoDataExchange(bool bSave)
{
    SEffectHeaderValues& h = m_header;
    if (bSave)
    {
        h.m_strName = m_pName->text();
        if (!ExchangeWhole(true, m_pDuration, h.m_nDuration))
        {
            return false;
        }
    }
    else
    {
        m_pName->setText(h.m_strName);
        ExchangeWhole(false, m_pDuration, h.m_nDuration);
    }
    ExchangeCheck(bSave, m_pContinue, h.m_bContinuePrevious);
    ExchangeCheck(bSave, m_pReset, h.m_bResetElements);
    ExchangeCheck(bSave, m_pAuthor, h.m_bAuthor);
    if (bSave)
    {
        return true;
    }
    const bool bMore = ShowsMoreTabs();
    if (m_pEffect)
    {
        const STargetMedia target = GetEffectTarget(*m_pEffect);
        RebuildLoadMenu();
        m_pSave->setEnabled(!h.m_strName.isEmpty());
        m_pContinue->setVisible(bMore && !h.m_bSingleFrame && !h.m_bNoStartState);
        // A protected object's effect shows its header as its pages show their settings: greyed, and
        // the load button too, as it would put another effect in the shown one's place.
        const bool bEditable = !IsEffectLocked(*m_pEffect);
        m_pReset->setVisible(bMore);
        m_pReset->setEnabled(bEditable && target.m_bDrawable);
        m_pAuthor->setVisible(IsEffectAuthoringAllowed());
        m_pMore->setVisible(!bMore);
        m_pFewer->setVisible(bMore);
        m_pName->setEnabled(bEditable);
        m_pLoad->setEnabled(bEditable);
        m_pContinue->setEnabled(bEditable);
        m_pAuthor->setEnabled(true);
        UpdatePlayButtons();
    }
    else
    {
        for (QWidget* p : std::initializer_list<QWidget*>{m_pSave, m_pContinue, m_pReset, m_pAuthor, m_pName,
                                                          m_pLoad, m_pPlay})
        {
            p->setEnabled(false);
        }
        m_pMore->setVisible(false);
        m_pFewer->setVisible(false);
        m_pStop->setVisible(false);
    }
    m_pDuration->setEnabled(m_pEffect && m_pEffect->IsDurationEditable() && !IsEffectLocked(*m_pEffect));
    UpdateLayout();
    return true;
}

void CEffectSheetDlg::UpdateLayout()
{
    // The dividers frame the page area only while no tab row does.
    int nPages = 0;
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
    {
        nPages += dynamic_cast<CEffectPage*>(m_pSheet->GetPage(i)) ? 1 : 0;
    }
    m_pUpperDivider->setVisible(nPages < 2);
    m_pLowerDivider->setVisible(nPages < 2);
}

// ---- Following the selection ----

void CEffectSheetDlg::FollowSelection()
{
    CEffectObj* pEffect = nullptr;
    if (CBrivoDoc* pDoc = GetHostDocument())
    {
        if (auto* pSymbol = DynamicDowncast<CSymbolObj>(pDoc->GetDocObj()->GetCurrentSymbol()))
        {
            pEffect = pSymbol->GetFirstSelectedEffect();
        }
    }
    SetEffect(pEffect);
}

void CEffectSheetDlg::SetEffect(CEffectObj* pEffect)
{
    if (!m_pSheet)
    {
        // Before the panel is built only the effect is kept.
        m_pEffect = pEffect;
        return;
    }
    const QString strClass =
        pEffect ? QString::fromLatin1(pEffect->GetRuntimeClass()->m_lpszClassName) : QString();
    if (pEffect == m_pEffect && strClass == m_strClassName)
    {
        return;
    }
    m_bReady = false;
    m_pSheet->SetRedraw(false);
    m_pEffect = nullptr;
    RemoveAllPages();
    m_header = SEffectHeaderValues();
    DoDataExchange(false);
    SetPanelName(GetTitle());
    m_pEffect = pEffect;
    m_strClassName = strClass;
    if (m_pEffect)
    {
        AddSettingsPages();
    }
    m_bPagesReady = m_pEffect != nullptr;
    m_bReady = true;
    m_pSheet->SetRedraw(true);
    m_pSheet->SetActivePage(0);
    UpdateEnabledState();
    WatchPresetFolder();
    UpdateFromSelection();
}

void CEffectSheetDlg::WatchPresetFolder()
{
    if (!m_pPresetWatch)
    {
        m_pPresetWatch = new QFileSystemWatcher(this);
        m_pPresetRescan = new QTimer(this);
        m_pPresetRescan->setSingleShot(true);
        m_pPresetRescan->setInterval(50);
        connect(m_pPresetWatch, &QFileSystemWatcher::directoryChanged, m_pPresetRescan,
                QOverload<>::of(&QTimer::start));
        connect(m_pPresetRescan, &QTimer::timeout, this, [this] { OnPresetFolderChanged(); });
    }
    QString strFolder;
    if (m_pEffect)
    {
        strFolder = CEffectPresetMenu::GetPresetFolder(*m_pEffect, false);
        if (!QFileInfo(strFolder).isDir())
        {
            strFolder = CEffectFileTree::FolderPath(); // the type's folder may be made later
        }
    }
    const QStringList aWatched = m_pPresetWatch->directories();
    if (aWatched.size() == 1 && aWatched.front() == strFolder)
    {
        return;
    }
    if (!aWatched.isEmpty())
    {
        m_pPresetWatch->removePaths(aWatched);
    }
    if (!strFolder.isEmpty() && QFileInfo(strFolder).isDir())
    {
        m_pPresetWatch->addPath(strFolder);
    }
}

void CEffectSheetDlg::OnPresetFolderChanged()
{
    CEffectFileTree::Reload();
    RebuildLoadMenu();
    WatchPresetFolder();
}

void CEffectSheetDlg::UpdateFromSelection()
{
    if (m_bReloading || !m_pSheet)
    {
        return;
    }
    m_bReloading = true;
    FollowSelection();
    if (m_pEffect)
    {
        FillPanelHeader(*m_pEffect, m_header);
        m_header.m_bAuthor = IsEffectAuthoringMode();
        DoDataExchange(false);
        for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
        {
            if (auto* pPage = dynamic_cast<CEffectPage*>(m_pSheet->GetPage(i)))
            {
                pPage->LoadFromEffect();
            }
        }
    }
    m_bReloading = false;
}

// ---- Pages ----

void CEffectSheetDlg::AddPage(CEffectPage* pPage)
{
    m_pUpperDivider->hide();
    pPage->SetHostPanel(this);
    m_pSheet->AddPage(pPage);
    pPage->OnInitDialog();
    UpdateLayout();
}

void CEffectSheetDlg::RequestResetPages()
{
    if (m_bReady)
    {
        QMetaObject::invokeMethod(this, &CEffectSheetDlg::ResetPages, Qt::QueuedConnection);
    }
}

void CEffectSheetDlg::RemovePageOfClass(std::type_index cls)
{
    m_pSheet->RemovePagesOfClass(cls);
}

void CEffectSheetDlg::RemoveAllPages()
{
    m_bPagesReady = false;
    m_pSheet->RemoveAllPages();
}

CEffectPage* CEffectSheetDlg::GetActiveEffectPage() const
{
    return dynamic_cast<CEffectPage*>(m_pSheet->GetActiveXPage());
}

void CEffectSheetDlg::ResetPages()
{
    if (!m_bReady)
    {
        return;
    }
    const std::type_index active = m_pSheet->GetActivePageClass();
    m_bReady = false;
    {
        CXPropertySheet::CRedrawScope redraw(m_pSheet);
        RemoveAllPages();
        if (m_pEffect)
        {
            AddSettingsPages();
        }
        m_bPagesReady = m_pEffect != nullptr;
        if (m_pSheet->HasPageClass(active))
        {
            m_pSheet->ActivatePageOfClass(active);
        }
    }
    m_bReady = true;
    UpdateFromSelection();
}

// ---- Applying ----

std::vector<CEffectObj*> CEffectSheetDlg::SelectedEffectsInListOrder() const
{
    std::vector<CEffectObj*> a;
    CBrivoObj* pList = m_pEffect ? m_pEffect->GetParent() : nullptr;
    if (!pList)
    {
        return a;
    }
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pList->GetChildren().GetNext(pos);
        if (auto* pEffect = DynamicDowncast<CEffectObj>(p); pEffect && pList->IsChildSelected(p))
        {
            a.push_back(pEffect);
        }
    }
    return a;
}

void CEffectSheetDlg::ApplyChanges()
{
    if (!m_bPagesReady || !m_pEffect)
    {
        return;
    }
    if (!DoDataExchange(true))
    {
        return;
    }
    if (IsEffectLocked(*m_pEffect))
    {
        return;
    }
    if (!HeaderDiffers(*m_pEffect, m_header))
    {
        if (CEffectPage* pPage = GetActiveEffectPage())
        {
            pPage->StoreToEffect();
        }
        return;
    }
    // One step for every selected effect: they are kept whole with their object.
    const QString strStep = LoadResString(IDS_CHANGE_EFFECT_SETTINGS) + GetEffectUndoDescription(*m_pEffect);
    const std::vector<CEffectObj*> aSelected = SelectedEffectsInListOrder();
    CBrivoDoc* pDoc = GetHostDocument();
    CStateList* pStore = pDoc ? pDoc->GetUndoStore() : nullptr;
    const int nStatesBefore = pStore ? pStore->GetCount() : 0;
    CBrivoObj* pSymbol = m_pEffect->FindSymbolAncestor();
    if (pSymbol)
    {
        pSymbol->AnnounceChange(strStep, false, 0);
    }
    else
    {
        m_pEffect->AnnounceChange(strStep, false, 4);
    }
    bool bChanged = false;
    const bool bContinuedBefore = m_pEffect->IsContinueFromPrevious();
    for (CEffectObj* p : aSelected)
    {
        if (p != m_pEffect)
        {
            bChanged = ApplyPanelHeader(*p, *m_pEffect, m_header) || bChanged;
        }
    }
    bChanged = ApplyPanelHeader(*m_pEffect, *m_pEffect, m_header) || bChanged;
    // The start page is there only while the effect starts from a state of its own: "Continue
    // previous" turned off brings it, turned on takes it away.
    if (m_pEffect->IsContinueFromPrevious() != bContinuedBefore)
    {
        RequestResetPages();
    }
    // A header that only looked different (a duration below one frame for an effect of one frame)
    // leaves no step that undoes nothing.
    if (!bChanged && pStore && pStore->GetCount() > nStatesBefore)
    {
        pDoc->DiscardLastUndoState();
    }
}

void CEffectSheetDlg::StorePage(CEffectPage* pPage)
{
    if (!m_bPagesReady || !m_pEffect || !pPage)
    {
        return;
    }
    DoDataExchange(true);
    // The effects of a protected object stay as they are.
    for (CEffectObj* p : SelectedEffectsInListOrder())
    {
        if (p != m_pEffect && !IsEffectLocked(*p))
        {
            pPage->StoreIntoEffect(*p, *m_pEffect);
        }
    }
    if (!IsEffectLocked(*m_pEffect))
    {
        pPage->StoreIntoEffect(*m_pEffect, *m_pEffect);
    }
}

void CEffectSheetDlg::LoadPage(CEffectPage* pPage)
{
    if (!m_pEffect || !pPage)
    {
        return;
    }
    pPage->LoadFromEffectValues(*m_pEffect);
    // A reload of the whole panel has shown the header already.
    if (!m_bReloading)
    {
        DoDataExchange(false);
    }
}

void CEffectSheetDlg::RefreshAfterChange(CEffectObj* pEffect)
{
    // The effect's object is placed anew from the changed effect: the views draw it again.
    m_bViewsNeedRefresh = true;
    if (CBrivoDoc* pDoc = GetHostDocument())
    {
        if (CBrivoObj* pSymbol = pEffect ? pEffect->FindSymbolAncestor() : nullptr)
        {
            pSymbol->InvalidateView();
        }
        pDoc->UpdateViews();
    }
}

void CEffectSheetDlg::ApplyToSelection()
{
    if (!m_bReady || !m_pEffect)
    {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyChanges();
    if (m_pEffect && m_pEffect->AreSettingsChanged())
    {
        CEffectObj* pEffect = m_pEffect;
        UpdateFromSelection();
        RefreshAfterChange(pEffect);
        pEffect->SetSettingsChanged(false);
    }
    QGuiApplication::restoreOverrideCursor();
}

void CEffectSheetDlg::ApplyNow()
{
    if (m_bReady)
    {
        SendApplyMessage();
    }
}

void CEffectSheetDlg::UpdateButtonCmdUI()
{
    if (!UpdatePlayButtons())
    {
        return;
    }
    if (m_bViewsNeedRefresh && !(QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)))
    {
        m_bViewsNeedRefresh = false;
        GetHostDocument()->UpdateViews();
    }
}

bool CEffectSheetDlg::UpdatePlayButtons()
{
    CBrivoDoc* pDoc = GetHostDocument();
    if (!m_pEffect || !pDoc)
    {
        m_pStop->setVisible(false);
        m_pSave->setEnabled(false);
        return false;
    }
    CDocObj* pDocObj = pDoc->GetDocObj();
    m_pPlay->setEnabled(StagePreview().IsStageReady(pDocObj));
    m_pStop->setEnabled(true);
    const int nKind = pDocObj->GetPreviewKind();
    const bool bStop =
        pDocObj->IsPlaying() && (nKind == CDocObj::kPreviewEffect || nKind == CDocObj::kPreviewFrames);
    m_pPlay->setVisible(!bStop);
    m_pStop->setVisible(bStop);
    return true;
}

// ---- Commands ----

void CEffectSheetDlg::OnMoreOptions(bool bMore)
{
    if (bMore == ShowsMoreTabs())
    {
        return;
    }
    Profile::WriteInt(OptionsSection(), QStringLiteral("ShowMoreTabs"), bMore ? 1 : 0);
    QMetaObject::invokeMethod(this, &CEffectSheetDlg::ResetPages, Qt::QueuedConnection);
}

void CEffectSheetDlg::OnAuthorToggled()
{
    if (!m_bReady)
    {
        return;
    }
    DoDataExchange(true);
    if (SetEffectAuthoringMode(m_header.m_bAuthor))
    {
        QMetaObject::invokeMethod(this, &CEffectSheetDlg::ResetPages, Qt::QueuedConnection);
    }
}

void CEffectSheetDlg::OnPlay()
{
    ApplyChanges();
    if (auto* pFrame = dynamic_cast<IPanelFrame*>(window()))
    {
        pFrame->SendCommand(kPlayEffectCommand);
    }
}

void CEffectSheetDlg::OnStop()
{
    if (auto* pFrame = dynamic_cast<IPanelFrame*>(window()))
    {
        pFrame->SendCommand(kStopCommand);
    }
}

QMenu* CEffectSheetDlg::GetLoadMenu() const
{
    return m_pLoadMenu ? m_pLoadMenu->actions().front()->menu() : nullptr;
}

void CEffectSheetDlg::RebuildLoadMenu()
{
    if (QMenu* pMenu = GetLoadMenu())
    {
        m_presets.Fill(pMenu, m_pEffect ? AsSymbol(m_pEffect->FindSymbolAncestor()) : nullptr);
    }
}

void CEffectSheetDlg::OnLoad(int nCommand)
{
    if (!m_pEffect || !nCommand)
    {
        return;
    }
    DoDataExchange(true);
    CSymbolObj* pSymbol = AsSymbol(m_pEffect->FindSymbolAncestor());
    CBrivoDoc* pDoc = GetHostDocument();
    if (!pSymbol || !pDoc || !pSymbol->CanInsertEffect(nCommand))
    {
        return;
    }
    QString strPreset = m_presets.GetPresetPath(nCommand);
    if (nCommand == CEffectPresetMenu::kBrowseCommand)
    {
        strPreset = CEffectPresetMenu::AskFile(false, CEffectPresetMenu::GetPresetFolder(*m_pEffect, false),
                                               QString(), this);
        if (strPreset.isEmpty())
        {
            return;
        }
    }
    // A preset is read before anything changes: a file that cannot be read leaves the movie as it was.
    CEffectObj* pPreset = nullptr;
    if (!strPreset.isEmpty() && !(pPreset = LoadEffectPresetOrWarn(pSymbol, strPreset)))
    {
        return;
    }
    CDocUpdateScope scope(pDoc->GetDocObj());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The object is recorded whole: its effect list changes, which a state of its properties leaves out.
    pSymbol->AnnounceChange(LoadResString(IDS_CHANGE_EFFECT_SETTINGS) + pSymbol->GetInstanceName(), false, 0);
    // The panel changes the effect, not the frame the timeline shows.
    auto* pTimeline = DynamicDowncast<CSceneObj>(pSymbol->GetTimelineContainerAbove());
    const int nFrame = pTimeline ? pTimeline->GetCurrentFrame() : 0;
    if (pPreset)
    {
        CEffectPresetMenu::InsertPreset(pSymbol, pPreset);
    }
    else
    {
        pSymbol->AddEffectByCommand(nCommand, 0);
    }
    if (pTimeline)
    {
        pTimeline->SetCurrentFrame(nFrame, true);
    }
    QGuiApplication::restoreOverrideCursor();
}

void CEffectSheetDlg::OnSave()
{
    if (!m_pEffect)
    {
        return;
    }
    ApplyChanges();
    if (m_pEffect && !m_header.m_strName.isEmpty())
    {
        // The name proposed as a file name: one with a slash or a device name would name another
        // folder or no file at all. The dialog is titled with the kind of effect being saved.
        const QString strFolder = CEffectPresetMenu::GetPresetFolder(*m_pEffect, true);
        const QString strPath = CEffectPresetMenu::AskFile(
            true, QDir(strFolder).filePath(MakeValidFileName(m_header.m_strName) + QStringLiteral(".sfx")),
            m_pEffect->GetDisplayLabel(), this);
        if (!strPath.isEmpty())
        {
            // The effect takes the file's title as its name: a change of the movie like any other.
            CBrivoDoc* pDoc = GetHostDocument();
            CStateList* pStore = pDoc ? pDoc->GetUndoStore() : nullptr;
            const int nStatesBefore = pStore ? pStore->GetCount() : 0;
            const QString strTitle = QFileInfo(strPath).completeBaseName();
            if (strTitle != m_pEffect->GetName())
            {
                CBrivoObj* pSymbol = m_pEffect->FindSymbolAncestor();
                (pSymbol ? pSymbol : static_cast<CBrivoObj*>(m_pEffect))
                    ->AnnounceChange(LoadResString(IDS_CHANGE_EFFECT_SETTINGS) +
                                         GetEffectUndoDescription(*m_pEffect),
                                     false, 4);
            }
            QString strReason;
            if (WriteEffectPreset(*m_pEffect, strPath, &strReason))
            {
                m_pEffect->SetSettingsChanged(true);
                UpdateFromSelection();
                ApplyToSelection();
            }
            else
            {
                // The effect is as it was: the step announced for its new name goes.
                if (pStore && pStore->GetCount() > nStatesBefore)
                {
                    pDoc->DiscardLastUndoState();
                }
                BzMessageBox(LoadResString(IDS_EFFECT_PRESET_SAVE_FAILED)
                                 .arg(m_pEffect->GetDisplayLabel(), QDir::toNativeSeparators(strPath)),
                             MB_OK | MB_ICONERROR);
            }
        }
    }
    CEffectFileTree::Reload();
    RebuildLoadMenu();
}
