#include "panels/base/ui/SymbolPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/StringIds.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/PageTools.h"
#include "panels/base/ui/PanelFrame.h"
#include "panels/base/ui/TextPropPage.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// Templates whose header rules differ: the scene page and the external media page.
constexpr int kScenePageTemplate = 5134;
constexpr int kExternalPageTemplate = 5095;

// The label an undo step names an object by.
QString LabelOf(const CBrivoObj* pObject)
{
    return pObject ? pObject->GetInstanceName() : QString();
}

bool HasMovingOrColourEffects(const CBrivoObj* pObject)
{
    const CSymbolObj* pSymbol = AsSymbol(pObject);
    return pSymbol && pSymbol->HasChangingEffect();
}

// The targetable flag as the symbol stores it (only movie clips report it as a query).
bool TargetableOf(const CBrivoObj* pObject)
{
    const CSymbolObj* pSymbol = AsSymbol(pObject);
    return pSymbol ? pSymbol->GetTargetable() : pObject->IsTargetable();
}

QString RemoveBlanksAndTabs(QString str)
{
    str.remove(u' ');
    str.remove(u'\t');
    return str;
}
} // namespace

bool IsInReadonlyParent(const CBrivoObj* pObject)
{
    for (const CBrivoObj* p = pObject ? pObject->GetParent() : nullptr; p; p = p->GetParent())
    {
        if (p->GetReadonlyChildren())
        {
            return true;
        }
    }
    return false;
}

bool ArePropertiesReadonlyAny(const CBrivoObj* pObject)
{
    return pObject && pObject->ArePropertiesLocked();
}

CSymbolPage::CSymbolPage(int nTemplateId, QWidget* pParent)
    : CSubDlg(nTemplateId, pParent)
{
}

CSymbolPage::~CSymbolPage() = default;

// ---- Building ----

bool CSymbolPage::OnInitDialog()
{
    if (!m_pNameEdit)
    {
        BuildHeader();
        auto* pBody = new QVBoxLayout;
        pBody->setContentsMargins(0, 0, 0, 0);
        static_cast<QVBoxLayout*>(layout())->addLayout(pBody);
        BuildPage(pBody);
        static_cast<QVBoxLayout*>(layout())->addStretch(1);
        // The page's first size is its smallest (the resizable layer keeps it as the minimum): a
        // page never sized by its host would otherwise keep the default window size and be wider
        // than its panel.
        if (!testAttribute(Qt::WA_Resized))
        {
            resize(layout()->minimumSize());
        }
    }
    return CSubDlg::OnInitDialog();
}

void CSymbolPage::FitMinimumToShownControls()
{
    if (!layout() || !GetResizable() || !GetResizable()->IsInitialized())
    {
        return;
    }
    // The least size is read from the whole layout tree: invalidate() alone clears only the top
    // layout's cache, and the nested rows still answer with the size they had while their controls
    // were hidden. Pinned as the page's minimum, that stale size beats the layout's own hint, and the
    // scroll area around the page squeezes the rows just shown. activate() recomputes every level.
    layout()->invalidate();
    layout()->activate();
    const QSize sz = GetResizable()->GetMinTrackSize().expandedTo(layout()->minimumSize());
    if (minimumSize() != sz)
    {
        setMinimumSize(sz);
    }
}

void CSymbolPage::BuildHeader()
{
    auto* pMain = new QVBoxLayout(this);
    pMain->setContentsMargins(4, 4, 4, 4);
    auto* pRow = new QHBoxLayout;
    pMain->addLayout(pRow);
    m_pIcon = new QLabel(this);
    m_pIcon->setFixedSize(20, 20);
    SetControlId(m_pIcon, IDC_SYMBOL_ICON);
    m_pNameEdit = new QLineEdit(this);
    SetControlId(m_pNameEdit, IDC_SYMBOL_NAME);
    connect(m_pNameEdit, &QLineEdit::textEdited, this, &CSymbolPage::OnChangeName);
    m_pToolCaption = new QLabel(this);
    SetControlId(m_pToolCaption, IDC_SYMBOL_TOOL_NAME);
    QFont fontCaption = m_pToolCaption->font();
    fontCaption.setWeight(QFont::Bold);
    m_pToolCaption->setFont(fontCaption);
    m_pToolCaption->setStyleSheet(QStringLiteral("color: rgb(82, 82, 82);"));
    m_pToolCaption->hide();
    m_pTargetBox = new QCheckBox(LoadResString(IDS_SYMBOL_TARGET), this);
    SetControlId(m_pTargetBox, IDC_SYMBOL_TARGET);
    m_pLinkText = new QLabel(this);
    SetControlId(m_pLinkText, IDC_SYMBOL_LINK);
    QFont fontLink = m_pLinkText->font();
    fontLink.setUnderline(true);
    m_pLinkText->setFont(fontLink);
    m_pLinkText->setStyleSheet(QStringLiteral("color: rgb(79, 79, 255);"));
    m_pLinkText->setCursor(Qt::PointingHandCursor);
    m_pLinkText->installEventFilter(this);
    m_pLinkText->hide();
    m_pMenuButton = new CMenuButton(this);
    SetControlId(m_pMenuButton, IDC_SYMBOL_LIBRARY_MENU);
    m_pMenuButton->SetFlat(false);
    m_pMenuButton->SetToggle(true);
    // The menu's commands apply the page themselves.
    CApplyTriggers::SetOwnHandler(m_pMenuButton);
    pRow->addWidget(m_pIcon);
    pRow->addWidget(m_pNameEdit, 1);
    pRow->addWidget(m_pToolCaption, 1);
    pRow->addWidget(m_pTargetBox);
    pRow->addWidget(m_pLinkText);
    pRow->addWidget(m_pMenuButton);
}

std::vector<QWidget*> CSymbolPage::GetHeaderControls() const
{
    return {m_pIcon, m_pNameEdit, m_pTargetBox, m_pMenuButton, m_pLinkText, m_pToolCaption};
}

// ---- Choosing the object ----

void CSymbolPage::CaptureSelection()
{
    m_pCaptured = nullptr;
    m_pShapeTool = nullptr;
    m_pTextTool = nullptr;
    m_pCaptured = CSubDlg::GetObject();
    if (GetHost())
    {
        CBrivoTool* pTool = GetOptionsTool();
        if (pTool && PageTools().IsShapeTool(pTool))
        {
            m_pShapeTool = pTool;
        }
        else if (pTool && PageTools().IsTextTool(pTool))
        {
            m_pTextTool = pTool;
        }
    }
}

CBrivoObj* CSymbolPage::GetObject() const
{
    return m_pCaptured;
}

CBrivoObj* CSymbolPage::GetEditedSymbol() const
{
    CBrivoObj* pObject = GetObject();
    if (!pObject)
    {
        return CSubDlg::GetEditedSymbol();
    }
    return ResolveLibraryInstance(pObject);
}

CSymbolPage::STargets CSymbolPage::GetTargets() const
{
    STargets t;
    t.pTextToolSettings = GetTextToolSettings();
    t.pDrawingToolSettings = GetDrawingToolSettings();
    t.pObject = GetObject();
    t.pEditedSymbol = GetEditedSymbol();
    // The component tool edits the component's own symbol; there is none in this program yet.
    t.bToolMode = false;
    if (!IsValidTarget(t.pEditedSymbol))
    {
        t.pEditedSymbol = nullptr;
    }
    if (!t.pEditedSymbol)
    {
        // With nothing selected, the text and shape pages edit what the tool gives its next object.
        if (t.pTextToolSettings)
        {
            t.pEditedSymbol = t.pTextToolSettings;
            t.bToolMode = true;
        }
        else if (t.pDrawingToolSettings)
        {
            t.pEditedSymbol = t.pDrawingToolSettings;
            t.bToolMode = true;
        }
    }
    return t;
}

bool CSymbolPage::CanEdit() const
{
    const STargets t = GetTargets();
    if (t.bToolMode)
    {
        return true;
    }
    return t.pEditedSymbol && !(t.pObject && t.pObject->ArePropertiesLocked());
}

void CSymbolPage::SelectObject()
{
    if (m_pCaptured && m_pCaptured->GetParent())
    {
        m_pCaptured->GetParent()->SelectOnlyChild(m_pCaptured);
    }
}

// ---- Loading ----

void CSymbolPage::LoadFromObject()
{
    CaptureSelection();
    UpdateFromObject();
    Reload();
}

void CSymbolPage::UpdateFromObject()
{
    const CBrivoObj* pObject = GetObject();
    if (!pObject)
    {
        m_strName.clear();
        m_strLinkName.clear();
        m_bTargetable = false;
        m_nIconId = 0;
    }
    else
    {
        m_strName = pObject->GetName();
        m_strLinkName = pObject->GetLibraryItemName();
        m_bTargetable = TargetableOf(pObject);
        m_nIconId = pObject->GetStateIconIndex();
    }
    if (m_pIcon)
    {
        const QIcon icon = CXFlat::LoadIconById(m_nIconId);
        m_pIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    }
}

bool CSymbolPage::IsTargetOptionAvailable(const QString& strName, const STargets& t) const
{
    const CBrivoObj* pObject = t.pObject;
    return CanLinkName(strName) && !(pObject && pObject->ArePropertiesLocked()) && t.pEditedSymbol &&
           !HasMovingOrColourEffects(t.pEditedSymbol) && !t.pEditedSymbol->NeedsInstanceScript() &&
           HasTargetOption();
}

void CSymbolPage::DoDataExchange(bool bSave)
{
    CSubDlg::DoDataExchange(bSave);
    if (!m_pNameEdit)
    {
        return;
    }
    if (bSave)
    {
        m_strName = m_pNameEdit->text().trimmed();
        m_bTargetable = m_pTargetBox->isChecked();
        return;
    }
    const STargets t = GetTargets();
    const CBrivoObj* pObject = t.bToolMode ? nullptr : t.pObject;
    const bool bReadonly = ArePropertiesReadonlyAny(pObject);
    const bool bLocked = pObject && pObject->ArePropertiesLocked();
    const bool bInReadonlyParent = IsInReadonlyParent(pObject);
    m_pNameEdit->setText(m_strName);
    m_pTargetBox->setChecked(m_bTargetable);
    if (t.bToolMode)
    {
        m_pNameEdit->clear();
        m_pTargetBox->setChecked(false);
        EnableChild(m_pNameEdit, false);
        EnableChild(m_pTargetBox, false);
        m_pLinkText->clear();
        m_pLinkText->hide();
        m_pMenuButton->hide();
        CBrivoTool* pTool = GetOptionsTool();
        m_strToolCaption = pTool ? PageTools().GetToolName(pTool) : QString();
        m_pToolCaption->setText(m_strToolCaption);
        const bool bCaption = !m_strToolCaption.isEmpty();
        m_pToolCaption->setVisible(bCaption);
        m_pNameEdit->setVisible(!bCaption);
        m_pTargetBox->setVisible(!bCaption && HasTargetOption());
        LockControls();
        return;
    }
    m_strToolCaption.clear();
    m_pToolCaption->clear();
    m_pToolCaption->hide();
    m_pNameEdit->show();
    m_pTargetBox->show();
    EnableChild(m_pNameEdit, !bInReadonlyParent);
    if (GetPageTemplateId() == kScenePageTemplate || !HasTargetOption())
    {
        m_pTargetBox->setChecked(false);
        m_pTargetBox->setVisible(HasTargetOption());
        EnableChild(m_pTargetBox, false);
        m_pLinkText->clear();
        m_pLinkText->hide();
        m_pMenuButton->hide();
        LockControls();
        return;
    }
    if (GetPageTemplateId() == kExternalPageTemplate)
    {
        EnableChild(m_pTargetBox, false);
    }
    else
    {
        const bool bAvailable = IsTargetOptionAvailable(m_strName, t) && !bLocked;
        EnableChild(m_pTargetBox, bAvailable);
        if (!bAvailable)
        {
            m_pTargetBox->setChecked(t.pEditedSymbol && t.pEditedSymbol->NeedsInstance(0));
        }
    }
    const bool bLinked = !m_strLinkName.isEmpty();
    m_pTargetBox->setVisible(!bLinked);
    m_pLinkText->setText(m_strLinkName);
    m_pLinkText->setVisible(bLinked);
    EnableChild(m_pLinkText, !bReadonly);
    FillLibraryMenu();
    LockControls();
}

void CSymbolPage::FillLibraryMenu()
{
    // A copy of the main menu's library sub-menu: the one holding "Add to Library...".
    IPanelFrame* pFrame = FindBrivoFrame(this);
    QAction* pAdd = pFrame ? pFrame->FindCommand(ID_SYMBOL_ADD_TO_LIBRARY) : nullptr;
    QMenu* pSource = nullptr;
    if (pAdd)
    {
        for (QObject* p : pAdd->associatedObjects())
        {
            if ((pSource = qobject_cast<QMenu*>(p)))
            {
                break;
            }
        }
    }
    // The button drops down the first sub-menu of the menu it holds.
    QMenu* pHolder = m_pMenuButton->GetMenu();
    if (!pHolder || pHolder->parent() != this)
    {
        pHolder = new QMenu(this);
        pHolder->addMenu(new QMenu(pHolder));
        m_pMenuButton->SetMenu(pHolder);
    }
    QMenu* pMenu = pHolder->actions().first()->menu();
    pMenu->clear();
    bool bAnyEnabled = false;
    if (pSource)
    {
        for (QAction* pItem : pSource->actions())
        {
            if (pItem->isSeparator())
            {
                pMenu->addSeparator();
                continue;
            }
            if (pItem->menu() || !pItem->isVisible())
            {
                continue;
            }
            const int nId = pItem->data().toInt();
            QAction* pCopy = AddMenuCommand(pMenu, pItem->text(), nId);
            const bool bEnabled = pFrame->GetCommandState(nId).bEnabled;
            pCopy->setEnabled(bEnabled);
            bAnyEnabled = bAnyEnabled || bEnabled;
            connect(pCopy, &QAction::triggered, this, [this, nId] { RunLibraryCommand(nId); });
        }
    }
    m_pMenuButton->setVisible(IsEnabledState());
    EnableChild(m_pMenuButton, GetDocObj() && bAnyEnabled);
}

void CSymbolPage::OnChangeName(const QString& strText)
{
    // The Target box follows the typed name before anything is applied.
    const STargets t = GetTargets();
    if (t.bToolMode)
    {
        EnableChild(m_pTargetBox, false);
        return;
    }
    if (!t.pEditedSymbol || GetPageTemplateId() == kExternalPageTemplate)
    {
        return;
    }
    const QString strName = strText.trimmed();
    if (IsTargetOptionAvailable(strName, t))
    {
        EnableChild(m_pTargetBox, true);
        return;
    }
    EnableChild(m_pTargetBox, false);
    m_pTargetBox->setChecked(t.pEditedSymbol->NeedsInstanceScript() || CanLinkName(strName));
}

// ---- Applying ----

bool CSymbolPage::IsModified() const
{
    const CBrivoObj* pObject = GetObject();
    if (!pObject)
    {
        return false;
    }
    if (m_strName != pObject->GetName() || m_strLinkName != pObject->GetLibraryItemName())
    {
        return true;
    }
    return CanAddToLibrary() && m_bTargetable != TargetableOf(pObject);
}

CBrivoObj* CSymbolPage::CollectSelection(CBrivoObj* pObject, std::vector<CBrivoObj*>& aSelected) const
{
    bool bFromDocument = false;
    if (GetHost())
    {
        GetHost()->CollectSelectedSymbols(aSelected, true, bFromDocument);
    }
    // Several objects selected in the document: the undo step goes to their container.
    if (CDocObj* pDoc = GetDocObj(); pDoc && bFromDocument)
    {
        CBrivoObj* pContainer = pDoc->GetDeepestSelectedSymbol(false);
        if (pContainer && pContainer->HasMultipleSelection())
        {
            return pContainer;
        }
    }
    return pObject;
}

std::vector<CBrivoObj*> CSymbolPage::BeginSelectionEdit(const QString& strFor, const QString& strWithin,
                                                        bool bUndo, CBrivoObj* pObject)
{
    std::vector<CBrivoObj*> aSelected;
    CBrivoObj* pOwner = CollectSelection(pObject, aSelected);
    if (bUndo && pOwner)
    {
        pOwner->AnnounceChange((pOwner == pObject ? strFor : strWithin) + LabelOf(pOwner), false, 0);
    }
    std::vector<CBrivoObj*> a{pObject};
    for (CBrivoObj* p : aSelected)
    {
        if (p != pObject && std::find(a.begin(), a.end(), p) == a.end())
        {
            a.push_back(p);
        }
    }
    return a;
}

bool CSymbolPage::Apply(bool bUndo)
{
    if (!CSubDlg::Apply(bUndo))
    {
        return false;
    }
    CBrivoObj* pObject = GetObject();
    const STargets t = GetTargets();
    // A page showing a tool's settings has a blank, disabled header: the object that happens to be
    // selected (the scene, or an object of another kind) keeps its name, link and target flag.
    if (!IsValidTarget(t.pEditedSymbol) || !pObject || t.bToolMode)
    {
        return true;
    }
    const bool bLinkChanged = m_strLinkName != pObject->GetLibraryItemName();
    if (!IsModified())
    {
        return true;
    }
    CDocUpdateScope scope(pObject->GetDocObj());
    std::vector<CBrivoObj*> aSelected;
    CBrivoObj* pOwner = CollectSelection(pObject, aSelected);
    if (bUndo)
    {
        pOwner->AnnounceChange(LoadResString(IDS_UNDO_CHANGES_TO) + LabelOf(pOwner), false, 0);
    }
    CBrivoObj* pFirst = pObject;
    for (CBrivoObj* p : aSelected)
    {
        if (p == pObject || !AsSymbol(p))
        {
            continue;
        }
        if (bLinkChanged)
        {
            p->Invalidate();
        }
        pFirst = ApplyToObject(pFirst, p);
        if (bLinkChanged)
        {
            p->Invalidate();
        }
    }
    if (bLinkChanged)
    {
        pFirst->Invalidate();
    }
    pFirst = ApplyToObject(pFirst, pFirst);
    if (bLinkChanged && pFirst)
    {
        pFirst->Invalidate();
    }
    return true;
}

CBrivoObj* CSymbolPage::ApplyToObject(CBrivoObj* pFirst, CBrivoObj* pTarget)
{
    const QString strTyped = m_pNameEdit ? m_pNameEdit->text().trimmed() : m_strName;
    const STargets t = GetTargets();
    if (!pTarget || !pFirst)
    {
        return pFirst;
    }
    const bool bOption = IsTargetOptionAvailable(strTyped, t);
    bool bName = m_strName != pFirst->GetName();
    bool bLink = m_strLinkName != pFirst->GetLibraryItemName();
    bool bTarget = bOption && m_bTargetable != TargetableOf(pFirst);
    // Protected values stay as they are.
    if (IsInReadonlyParent(pTarget))
    {
        bName = bLink = bTarget = false;
    }
    if (ArePropertiesReadonlyAny(pTarget))
    {
        bLink = false;
    }
    if (pTarget->ArePropertiesLocked())
    {
        bTarget = false;
    }
    if (!(bName || bLink || bTarget))
    {
        return pFirst;
    }
    pTarget->Invalidate();
    if (bName)
    {
        pTarget->SetName(m_strName);
    }
    if (bTarget)
    {
        if (CSymbolObj* pSymbol = AsSymbol(pTarget))
        {
            pSymbol->SetTargetable(m_bTargetable);
        }
    }
    if (bLink)
    {
        CBrivoObj* pNew = pTarget->SetLibraryItemName(m_strLinkName);
        if (pNew && pNew != pTarget && AsSymbol(pNew))
        {
            // The instance was replaced by a new instance of the named item.
            if (m_pCaptured == pTarget)
            {
                m_pCaptured = pNew;
            }
            if (pFirst == pTarget)
            {
                pFirst = pNew;
            }
            pTarget = pNew;
        }
    }
    pTarget->Invalidate();
    // The Outline and the other object trees label a named object by its name: without this notice they
    // kept showing the old label (or the kind of an unnamed one) until something rebuilt them. A ticked
    // Target box can rename the object too.
    if (bName || bLink || bTarget)
    {
        OutlineTrees().UpdateObjectInAllTrees(pTarget);
    }
    return pFirst;
}

void CSymbolPage::CopyFrom(const CSubDlg* pOther)
{
    if (const auto* pPage = qobject_cast<const CSymbolPage*>(pOther))
    {
        m_strName = pPage->m_strName;
        m_strLinkName = pPage->m_strLinkName;
    }
}

// ---- Locked controls ----

void CSymbolPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    const auto is = [&strKey](const char* psz)
    { return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0; };
    if (is("all") || is("allSymbol"))
    {
        const std::vector<QWidget*> aHeader = GetHeaderControls();
        a.insert(a.end(), aHeader.begin(), aHeader.end());
        if (is("all"))
        {
            // Everything else of the page as well.
            for (QWidget* p : findChildren<QWidget*>())
            {
                if (GetControlId(p) != 0 && std::find(a.begin(), a.end(), p) == a.end())
                {
                    a.push_back(p);
                }
            }
        }
    }
    else if (is("symbolname"))
    {
        a.push_back(m_pNameEdit);
    }
    else if (is("targetable"))
    {
        a.push_back(m_pTargetBox);
    }
    else if (is("AddToLibrary"))
    {
        a.push_back(m_pMenuButton);
    }
    else if (is("PanelIcon"))
    {
        a.push_back(m_pIcon);
    }
    else if (is("SymbolHyperlink"))
    {
        a.push_back(m_pLinkText);
    }
    else if (is("ToolName"))
    {
        a.push_back(m_pToolCaption);
    }
}

void CSymbolPage::LockControls()
{
    const QString strSpec = GetHost() ? RemoveBlanksAndTabs(GetHost()->GetLockedControlsSpec()) : QString();
    if (strSpec.isEmpty())
    {
        return;
    }
    std::vector<QWidget*> aDisabled;
    int i = 0;
    while (i < strSpec.size() && (strSpec[i] == u'-' || strSpec[i] == u'+'))
    {
        const bool bDisable = strSpec[i] == u'-';
        int nEnd = i + 1;
        while (nEnd < strSpec.size() && strSpec[nEnd] != u'-' && strSpec[nEnd] != u'+')
        {
            ++nEnd;
        }
        std::vector<QWidget*> aControls;
        CollectControlsByKey(aControls, strSpec.mid(i + 1, nEnd - i - 1));
        for (QWidget* p : aControls)
        {
            auto it = std::find(aDisabled.begin(), aDisabled.end(), p);
            if (bDisable && it == aDisabled.end())
            {
                aDisabled.push_back(p);
            }
            else if (!bDisable && it != aDisabled.end())
            {
                aDisabled.erase(it);
            }
        }
        i = nEnd;
    }
    for (QWidget* p : aDisabled)
    {
        if (p)
        {
            p->setEnabled(false);
        }
    }
}

void CSymbolPage::EnableOwnControls(bool bEnable, const std::vector<QWidget*>& aExtra)
{
    std::vector<QWidget*> aSkip = GetHeaderControls();
    aSkip.insert(aSkip.end(), aExtra.begin(), aExtra.end());
    for (QWidget* p : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (std::find(aSkip.begin(), aSkip.end(), p) == aSkip.end() && !p->isWindow())
        {
            EnableChild(p, bEnable);
        }
    }
}

// ---- The panel menu ----

namespace
{
constexpr int kObjectMenuCommands[] = {
    0, ID_SYMBOL_REMOVE_AUTHORING, ID_SYMBOL_AUTHOR_COMPONENT, ID_SYMBOL_OBJECT_ATTRIBUTES,
    0, ID_SYMBOL_TRACK_AS_MENU};
} // namespace

bool CSymbolPage::AppendObjectMenu(QMenu* pMenu)
{
    IPanelFrame* pFrame = FindBrivoFrame(this);
    if (!pFrame)
    {
        return true;
    }
    for (int nId : kObjectMenuCommands)
    {
        QAction* pCommand = nId ? pFrame->GetCommand(nId) : nullptr;
        if (!nId || !pCommand)
        {
            pMenu->addSeparator();
            continue;
        }
        const IPanelFrame::SCommandState state = pFrame->GetCommandState(nId);
        QAction* pItem = AddMenuCommand(pMenu, pCommand->text(), nId);
        pItem->setEnabled(state.bEnabled);
        pItem->setCheckable(state.bCheckable);
        pItem->setChecked(state.bChecked);
    }
    return true;
}

bool CSymbolPage::OnPanelMenuCommand(int nId)
{
    if (std::find(std::begin(kObjectMenuCommands), std::end(kObjectMenuCommands), nId) ==
            std::end(kObjectMenuCommands) ||
        nId == 0)
    {
        return true;
    }
    // The main window carries the command out once the menu has closed.
    if (IPanelFrame* pFrame = FindBrivoFrame(this))
    {
        pFrame->PostCommand(nId);
    }
    return false;
}

// ---- Library commands and the link ----

void CSymbolPage::RunLibraryCommand(int nId)
{
    if (nId != ID_SYMBOL_LINK_TO_SYMBOL)
    {
        CDocObj* pDoc = GetDocObj();
        if (pDoc && !CApplyInProgressScope::IsApplyInProgress(pDoc))
        {
            CApplyInProgressScope scope(pDoc);
            Apply(true);
        }
    }
    // The main window carries the command out once this page's work is done.
    if (IPanelFrame* pFrame = FindBrivoFrame(this))
    {
        pFrame->PostCommand(nId);
    }
}

bool CSymbolPage::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == m_pLinkText && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && m_pLinkText->isEnabled())
    {
        RunLibraryCommand(ID_SYMBOL_EDIT_LINKED);
        return true;
    }
    return CSubDlg::eventFilter(pObj, e);
}
