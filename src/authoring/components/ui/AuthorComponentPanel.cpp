#include "authoring/components/ui/AuthorComponentPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "authoring/components/XMLTag.h"
#include "authoring/components/ui/AuthorComponentPages.h"
#include "authoring/components/ui/StringIds.h"
#include "document/ComponentDefinitionXml.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// The do-not-display-again key of the warning that an undo drops unapplied edits.
constexpr unsigned kUndoWarningKey = 7796;
// The kinds of change an undo step is recorded for: the container, or the object itself.
constexpr int kKindContainer = 0;
constexpr int kKindObject = 4;

QString NameOf(const CBrivoObj* p)
{
    const QString str = p->GetInstanceName();
    return str.isEmpty() ? p->GetDisplayName() : str;
}
} // namespace

// ---- CAuthorComponentPanel ----

CAuthorComponentPanel::CAuthorComponentPanel(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentPanel"));
}

CAuthorComponentPanel::~CAuthorComponentPanel()
{
    // Nothing is applied while the window goes away.
    m_nKey = 0;
}

QString CAuthorComponentPanel::GetTitle() const
{
    return LoadResString(IDS_AUTHOR_COMPONENT_TITLE);
}

void CAuthorComponentPanel::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(2, 2, 2, 2);
    auto* pTop = new QHBoxLayout;
    pLayout->addLayout(pTop);
    struct SButton
    {
        int nId;
        unsigned nText;
        unsigned nTip;
        void (CAuthorComponentPanel::*pfn)();
    };
    const SButton kButtons[] = {
        {IDC_AUTHOR_SELECTED, IDS_AUTHOR_SELECTED, 0, &CAuthorComponentPanel::OnAuthorSelectedButton},
        {IDC_STOP, IDS_AUTHOR_STOP, IDS_AUTHOR_STOP_TIP, &CAuthorComponentPanel::OnStop},
        {IDC_APPLY, IDS_AUTHOR_APPLY, 0, &CAuthorComponentPanel::OnApply},
        {IDC_DELETE_ALL, IDS_AUTHOR_DELETE_ALL, 0, &CAuthorComponentPanel::OnDeleteAll},
        {IDC_IMPORT_ALL, IDS_AUTHOR_IMPORT_ALL, IDS_AUTHOR_IMPORT_ALL_TIP,
         &CAuthorComponentPanel::OnImportAll},
        {IDC_EXPORT_ALL, IDS_AUTHOR_EXPORT_ALL, IDS_AUTHOR_EXPORT_ALL_TIP,
         &CAuthorComponentPanel::OnExportAll},
    };
    m_pPath = new QLabel(pDialog);
    SetControlId(m_pPath, IDC_PATH);
    for (const SButton& button : kButtons)
    {
        auto* p = new QToolButton(pDialog);
        p->setText(LoadResString(button.nText));
        if (button.nTip)
        {
            p->setToolTip(LoadResString(button.nTip));
        }
        p->setAutoRaise(true);
        SetControlId(p, button.nId);
        connect(p, &QToolButton::clicked, this, button.pfn);
        m_aButtons.push_back(p);
        if (button.nId == IDC_AUTHOR_SELECTED)
        {
            p->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            pTop->addWidget(p, 1);
            pTop->addWidget(m_pPath, 1);
        }
        else
        {
            pTop->addWidget(p);
        }
    }
    m_pSheet = new QTabWidget(pDialog);
    SetControlId(m_pSheet, IDC_PAGES);
    // The pages keep their room while nothing is authored: the buttons stay on the top line and the
    // wizard's check box at the bottom.
    QSizePolicy sheetPolicy = m_pSheet->sizePolicy();
    sheetPolicy.setRetainSizeWhenHidden(true);
    m_pSheet->setSizePolicy(sheetPolicy);
    pLayout->addWidget(m_pSheet, 1);
    m_pBottom = new QWidget(pDialog);
    m_pBottom->setLayout(new QHBoxLayout);
    m_pBottom->layout()->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pBottom);
    m_pBottom->hide();
    pDialog->installEventFilter(this);
    pDialog->setMinimumSize(390, 138);
}

QToolButton* CAuthorComponentPanel::GetButton(int nId) const
{
    for (QToolButton* p : m_aButtons)
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

CBrivoObj* CAuthorComponentPanel::FindAuthoredComponent()
{
    auto* pPanel =
        qobject_cast<CAuthorComponentPanel*>(FindPanelByClassName(QStringLiteral("CAuthorComponentPanel")));
    return pPanel ? pPanel->GetAuthoredObject() : nullptr;
}

CBrivoObj* CAuthorComponentPanel::GetAuthoredObject() const
{
    if (!m_nKey)
    {
        return nullptr;
    }
    if (m_pObjectBeingSet)
    {
        return m_pObjectBeingSet;
    }
    if (CBrivoObj* p = CBrivoObj::LookupObjectByKey(uint32_t(m_nKey), uint32_t(m_nKey >> 32)))
    {
        return p;
    }
    return FindAtRememberedPlace();
}

void CAuthorComponentPanel::RememberPlace(CBrivoObj* pObject)
{
    m_aPlace.clear();
    m_strPlacePath.clear();
    CBrivoObj* pMovie = pObject ? pObject->GetDocObj() : nullptr;
    if (!pMovie)
    {
        return;
    }
    for (CBrivoObj* p = pObject; p != pMovie; p = p->GetParent())
    {
        CBrivoObj* pParent = p->GetParent();
        if (!pParent)
        {
            m_aPlace.clear();
            return;
        }
        m_aPlace.insert(m_aPlace.begin(), pParent->GetChildIndex(pParent->FindChildPosition(p)));
    }
    m_strPlacePath = pObject->GetRootedPath();
}

CBrivoObj* CAuthorComponentPanel::FindAtRememberedPlace() const
{
    CBrivoDoc* pDoc = m_strPlacePath.isEmpty() ? nullptr : GetDocument();
    CBrivoObj* p = pDoc ? pDoc->GetDocObj() : nullptr;
    for (size_t i = 0; p && i < m_aPlace.size(); ++i)
    {
        const POSITION pos = m_aPlace[i] >= 0 ? p->GetChildren().FindIndex(m_aPlace[i]) : nullptr;
        p = pos ? p->GetChildAt(pos) : nullptr;
    }
    return p && p->GetRootedPath() == m_strPlacePath ? p : nullptr;
}

void CAuthorComponentPanel::AddPage(CAuthorComponentBase* pPage)
{
    m_aPages.push_back(pPage);
    m_pSheet->addTab(pPage, pPage->GetCaption());
    connect(pPage, &CAuthorComponentBase::ItemChanged, this, &CAuthorComponentPanel::OnItemChange,
            Qt::QueuedConnection);
}

void CAuthorComponentPanel::CreatePages(CBrivoObj* pObject)
{
    AddPage(new CAuthorComponentParameters(pObject));
    AddPage(new CAuthorComponentConstants(pObject));
    AddPage(new CAuthorComponentHandles(pObject));
    for (eComponentEvent nEvent : {ceUpdate, ceApplyBefore, ceApplyAfter})
    {
        AddPage(new CAuthorComponentScript(nEvent, pObject));
    }
}

void CAuthorComponentPanel::BuildSheet()
{
    while (m_pSheet->count() > 0)
    {
        QWidget* p = m_pSheet->widget(0);
        m_pSheet->removeTab(0);
        delete p;
    }
    m_aPages.clear();
    CreatePages(GetAuthoredObject());
}

void CAuthorComponentPanel::UpdateData(bool bSave)
{
    if (!IsPanelInitialized())
    {
        return;
    }
    CBrivoObj* pObject = GetAuthoredObject();
    if (!pObject)
    {
        // The object is gone: authoring stops without writing anything.
        m_nKey = 0;
        RememberPlace(nullptr);
    }
    else if (pObject->GetKey() != m_nKey)
    {
        // An undo or redo rebuilt the movie: the object at the same place, with the same path, is it.
        m_nKey = pObject->GetKey();
    }
    if (!bSave)
    {
        m_pPath->setText(pObject ? pObject->GetRootedPath() : QString());
    }
    if (m_aPages.empty())
    {
        BuildSheet();
    }
    const bool bAuthoring = IsAuthoring();
    m_pSheet->setEnabled(bAuthoring);
    m_pSheet->setVisible(bAuthoring);
    m_pPath->setVisible(bAuthoring);
    GetButton(IDC_STOP)->setVisible(bAuthoring);
    GetButton(IDC_AUTHOR_SELECTED)->setVisible(!bAuthoring);
    GetButton(IDC_IMPORT_ALL)->setEnabled(bAuthoring);
    GetButton(IDC_EXPORT_ALL)->setEnabled(bAuthoring);
    if (bSave)
    {
        return;
    }
    bool bModified = false;
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        pPage->setEnabled(bAuthoring);
        if (!bAuthoring)
        {
            pPage->SetObject(pObject);
        }
        else if (!bModified)
        {
            bModified = pPage->IsModified(pObject);
        }
    }
    GetButton(IDC_APPLY)->setEnabled(bModified);
}

void CAuthorComponentPanel::UpdateFromSelection()
{
    if (m_bBusy)
    {
        return;
    }
    QScopedValueRollback<bool> busy(m_bBusy, true);
    CBrivoObj* pObject = GetAuthoredObject();
    if (pObject &&
        (pObject->ArePropertiesLocked() || pObject->AreChildrenReadonly() || pObject->IsScriptReadonly()))
    {
        SetAuthoredObject(nullptr);
    }
    UpdateData(false);
}

void CAuthorComponentPanel::AuthorObject(CBrivoObj* pObject)
{
    SetAuthoredObject(pObject);
}

void CAuthorComponentPanel::SetAuthoredObject(CBrivoObj* pObject)
{
    UpdateData(true);
    // Switching objects never loses unapplied edits (Apply's own reload has just stored them).
    if (IsAuthoring() && !m_bApplying)
    {
        if (CBrivoObj* pCurrent = GetAuthoredObject())
        {
            for (CAuthorComponentBase* pPage : m_aPages)
            {
                pPage->UpdateData(true);
                if (pPage->IsModified(pCurrent))
                {
                    OnApply();
                    break;
                }
            }
        }
    }
    m_nKey = pObject ? pObject->GetKey() : 0;
    RememberPlace(pObject);
    {
        QScopedValueRollback<CBrivoObj*> setting(m_pObjectBeingSet, pObject);
        if (m_nKey)
        {
            if (m_aPages.empty())
            {
                UpdateData(false);
            }
            for (CAuthorComponentBase* pPage : m_aPages)
            {
                pPage->SetObject(pObject);
            }
        }
        UpdateData(false);
    }
    if (GetFrame())
    {
        UpdatePanels();
    }
    // The windows that follow the component being authored (the stage's outline, the movie tabs).
    NotifyAuthorPanelChanged();
}

bool CAuthorComponentPanel::AuthorSelected()
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc || !doccmd::CanAuthorSelection(pDoc->GetDocObj(), true))
    {
        return false;
    }
    AuthorObject(doccmd::AuthorTarget(pDoc->GetDocObj()));
    return true;
}

void CAuthorComponentPanel::OnAuthorSelectedButton()
{
    if (!AuthorSelected())
    {
        BzMessageBox(LoadResString(IDS_AUTHOR_NOT_ALLOWED), MB_OK);
    }
}

void CAuthorComponentPanel::OnApply()
{
    CBrivoObj* pObject = GetAuthoredObject();
    if (!pObject)
    {
        return;
    }
    QScopedValueRollback<bool> applying(m_bApplying, true);
    CDocUpdateScope scope(pObject->GetDocObj());
    CBrivoObj* pSymbol = pObject->GetParent();
    while (pSymbol && !pSymbol->IsSymbol())
    {
        pSymbol = pSymbol->GetParent();
    }
    const bool bWithin = pSymbol && pSymbol->HasMultipleSelection();
    CBrivoObj* pAnnounced = bWithin ? pSymbol : pObject;
    const QString strUndo =
        LoadResString(bWithin ? IDS_UNDO_AUTHOR_WITHIN : IDS_UNDO_AUTHOR_FOR) + NameOf(pAnnounced);
    const bool bRunsScripts = !(pObject->IsDocObj() && AreWizardScriptsIgnored());
    if (bRunsScripts)
    {
        // Scripts may change anything in the movie (its frame rate, other clips), so the step keeps
        // the whole movie.
        pObject->GetDocObj()->AnnounceObjectChange(true, strUndo, nullptr, false, kKindContainer);
    }
    else
    {
        pAnnounced->AnnounceChange(strUndo, false, bWithin ? kKindContainer : kKindObject);
    }
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        if (pPage->IsModified(pObject))
        {
            pPage->ApplyToObject(pObject);
        }
    }
    if (bRunsScripts)
    {
        pObject->RunUpdateEvent();
        pObject->RefreshComponent();
    }
    // The pages show what was actually stored.
    if (CBrivoObj* pStill = GetAuthoredObject())
    {
        AuthorObject(pStill);
    }
}

void CAuthorComponentPanel::OnItemChange()
{
    if (!IsAuthoring() || !IsPanelInitialized())
    {
        return;
    }
    GetButton(IDC_APPLY)->setEnabled(IsAnyPageModified());
}

bool CAuthorComponentPanel::IsAnyPageModified()
{
    CBrivoObj* pObject = GetAuthoredObject();
    if (!pObject)
    {
        return false;
    }
    bool bModified = false;
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        pPage->UpdateData(true);
        bModified = pPage->IsModified(pObject) || bModified;
    }
    return bModified;
}

void CAuthorComponentPanel::OnDeleteAll()
{
    if (BzMessageBox(LoadResString(IDS_AUTHOR_DELETE_ALL_CONFIRM), MB_OKCANCEL) != IDOK)
    {
        return;
    }
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        pPage->DeleteAll();
    }
    UpdateData(true);
    UpdateData(false);
}

bool CAuthorComponentPanel::ExportAllToFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    {
        return false;
    }
    CXMLTag root(QStringLiteral("parameters"));
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        pPage->ExportToXml(root);
    }
    file.write(EncodeDefinitionDocument(root.ToText(QString())));
    return true;
}

bool CAuthorComponentPanel::ImportAllFromFile(const QString& strPath)
{
    QFile file(strPath);
    const bool bOpened = file.open(QIODevice::ReadOnly);
    if (bOpened)
    {
        const QString strText = DecodeDefinitionDocument(file.readAll());
        for (CAuthorComponentBase* pPage : m_aPages)
        {
            pPage->ImportFromXmlText(strText);
        }
    }
    UpdateData(true);
    UpdateData(false);
    return bOpened;
}

void CAuthorComponentPanel::OnImportAll()
{
    CFileDialogEx dlg(true, QStringLiteral("xml"), QString(), LoadResString(IDS_AUTHOR_XML_FILTER), this);
    dlg.SetStateId(FILE_STATE_COMPONENT);
    if (dlg.DoModal() == QDialog::Accepted)
    {
        ImportAllFromFile(dlg.GetPathName());
    }
}

void CAuthorComponentPanel::OnExportAll()
{
    CFileDialogEx dlg(false, QStringLiteral("xml"), QString(), LoadResString(IDS_AUTHOR_XML_FILTER), this);
    dlg.SetStateId(FILE_STATE_COMPONENT);
    if (dlg.DoModal() == QDialog::Accepted)
    {
        ExportAllToFile(dlg.GetPathName());
    }
}

bool CAuthorComponentPanel::BelongsTo(CBrivoObj* pObject, CBrivoDoc* pDoc) const
{
    return pObject && pDoc && pObject->GetDocObj() == pDoc->GetDocObj();
}

void CAuthorComponentPanel::OnDocumentsChanged()
{
    if (IsAuthoring() && !GetAuthoredObject())
    {
        m_nKey = 0;
        m_pObjectBeingSet = nullptr;
        SetAuthoredObject(nullptr);
    }
}

void CAuthorComponentPanel::OnBeforeUndoRedo(CBrivoDoc* pDoc)
{
    CBrivoObj* pObject = GetAuthoredObject();
    if (!BelongsTo(pObject, pDoc))
    {
        return;
    }
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        pPage->UpdateData(true);
        if (pPage->IsModified(pObject))
        {
            DoNotDisplayAgainDlg dlg(kUndoWarningKey, LoadResString(IDS_AUTHOR_UNDO_WARNING), this);
            dlg.DoModal();
            return;
        }
    }
}

void CAuthorComponentPanel::OnAfterUndoRedo(CBrivoDoc* pDoc)
{
    if (!IsAuthoring())
    {
        return;
    }
    CBrivoObj* pObject = GetAuthoredObject();
    if (!pObject || (pDoc && pObject->GetDocObj() != pDoc->GetDocObj()))
    {
        return;
    }
    for (CAuthorComponentBase* pPage : m_aPages)
    {
        pPage->SetObject(pObject);
    }
    UpdateData(false);
}

bool CAuthorComponentPanel::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Enter only reloads the panel (edits are stored by Apply), unless it belongs to a multi-line editor.
    if (pEvent->type() == QEvent::KeyPress)
    {
        auto* e = static_cast<QKeyEvent*>(pEvent);
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
            !qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()))
        {
            UpdateFromSelection();
            return true;
        }
    }
    return CTextPropPage::eventFilter(pWatched, pEvent);
}

void CAuthorComponentPanel::hideEvent(QHideEvent* e)
{
    // Hiding the panel stops authoring, applying what is still unapplied; a minimised main window
    // does not.
    if (!e->spontaneous() && IsAuthoring())
    {
        if (CBrivoObj* pObject = GetAuthoredObject())
        {
            CDocUpdateScope scope(pObject->GetDocObj());
            SetAuthoredObject(nullptr);
        }
    }
    CTextPropPage::hideEvent(e);
}

// ---- CAuthorWizardPanel ----

CAuthorWizardPanel::CAuthorWizardPanel(QWidget* pParent)
    : CAuthorComponentPanel(pParent)
{
    setObjectName(QStringLiteral("CAuthorWizardPanel"));
}

QString CAuthorWizardPanel::GetTitle() const
{
    return LoadResString(IDS_AUTHOR_WIZARD_TITLE);
}

void CAuthorWizardPanel::OnInitDialog()
{
    CAuthorComponentPanel::OnInitDialog();
    m_pIgnore = new QCheckBox(LoadResString(IDS_AUTHOR_IGNORE_WIZARD_SCRIPT), GetBottomArea());
    m_pIgnore->setToolTip(LoadResString(IDS_AUTHOR_IGNORE_WIZARD_SCRIPT));
    SetControlId(m_pIgnore, IDC_IGNORE_WIZARD_SCRIPT);
    m_pIgnore->setChecked(AreWizardScriptsIgnored());
    GetBottomArea()->layout()->addWidget(m_pIgnore);
    GetBottomArea()->show();
    connect(m_pIgnore, &QCheckBox::toggled, this, [](bool b) { SetIgnoreWizardScripts(b); });
}

bool CAuthorWizardPanel::AuthorSelected()
{
    CBrivoDoc* pDoc = GetDocument();
    if (pDoc && doccmd::GetAllowComponentAuthoringOption())
    {
        AuthorObject(pDoc->GetDocObj());
    }
    return true;
}

void CAuthorWizardPanel::CreatePages(CBrivoObj* pObject)
{
    AddPage(new CAuthorComponentParameters(pObject));
    AddPage(new CAuthorComponentConstants(pObject));
    AddPage(new CAuthorComponentWizardFiles(pObject));
    for (eComponentEvent nEvent :
         {ceUpdate, ceApplyBefore, ceApplyAfter, ceIdle, ceAfterOpen, ceBeforeSave, ceBeforeClose,
          ceBeforeExport, ceBeforeUpload, ceButton1, ceButton2, ceButton3, ceButton4, ceButton5})
    {
        AddPage(new CAuthorComponentScript(nEvent, pObject));
    }
}

void ShowComponentAuthoring(CBrivoObj* pObject)
{
    if (!pObject || !doccmd::GetAllowComponentAuthoringOption())
    {
        return;
    }
    const QString strClass =
        pObject->IsDocObj() ? QStringLiteral("CAuthorWizardPanel") : QStringLiteral("CAuthorComponentPanel");
    auto* pPanel = qobject_cast<CAuthorComponentPanel*>(CTextPropPage::FindPanelByClassName(strClass));
    if (!pPanel)
    {
        return;
    }
    pPanel->InitPanel();
    pPanel->AuthorObject(pObject);
    if (!pPanel->isVisible())
    {
        pPanel->show();
        pPanel->raise();
    }
}
