// Paste Instance and Resolving content name conflict: thin dialogs on Qt's controls, with the choosers
// that the paste and the movie insert ask through.
#include "app/ui/LibraryConflictDlgs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/LibrarySymbolTree.h"
#include "app/ui/StringIds.h"
#include "document/DocObj.h"
#include "document/import/MovieInsert.h"
#include "document/import/PasteInstance.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/StringIds.h"
#include "model/symbol/SymbolObj.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
QRadioButton* AddChoice(QWidget* pParent, QButtonGroup* pGroup, int nChoice, int nId, const QString& strText)
{
    auto* p = new QRadioButton(strText, pParent);
    SetControlId(p, nId);
    pGroup->addButton(p, nChoice);
    return p;
}

QLineEdit* AddNameEdit(QWidget* pParent, int nId, const QString& strText)
{
    auto* p = new QLineEdit(strText, pParent);
    SetControlId(p, nId);
    return p;
}
} // namespace

// ---- Paste Instance ----

CPasteInstanceDlg::CPasteInstanceDlg(CDocObj* pDoc, QWidget* pParent)
    : QDialog(pParent)
    , m_pDoc(pDoc)
{
    setWindowTitle(LoadResString(IDS_PASTE_INSTANCE_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    m_pMessage = new QLabel(this);
    SetControlId(m_pMessage, IDC_MESSAGE);
    pLayout->addWidget(m_pMessage);
    auto* pGroup = new QButtonGroup(this);
    const int aIds[] = {IDC_COPY, IDC_LINK, IDC_RENAME, IDC_OTHER};
    for (int i = 0; i < 4; ++i)
    {
        m_aChoices[i] = AddChoice(this, pGroup, i, aIds[i], QString());
        pLayout->addWidget(m_aChoices[i]);
        if (i == 2)
        {
            m_pName = AddNameEdit(this, IDC_NAME, QString());
            pLayout->addWidget(m_pName);
        }
    }
    m_aChoices[3]->setText(LoadResString(IDS_PASTE_INSTANCE_OTHER));
    m_pOther = new CLibrarySymbolTree(this);
    SetControlId(m_pOther, IDC_TREE);
    m_pOther->SetDocumentSource([this] { return m_pDoc; });
    m_pOther->Start(nullptr);
    pLayout->addWidget(m_pOther);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pApplyToAll =
        pButtons->addButton(LoadResString(IDS_PASTE_INSTANCE_APPLY_ALL), QDialogButtonBox::ActionRole);
    SetControlId(m_pApplyToAll, IDC_APPLY_TO_ALL);
    m_pOk = pButtons->button(QDialogButtonBox::Ok);
    pLayout->addWidget(pButtons);
    // OK takes a new name only when it is neither empty nor "_".
    connect(m_pName, &QLineEdit::textChanged, this,
            [this](const QString& str) { m_pOk->setEnabled(!str.isEmpty() && str != QStringLiteral("_")); });
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pApplyToAll, &QPushButton::clicked, this,
            [this]
            {
                m_bApplyToAll = true;
                accept();
                if (result() != QDialog::Accepted)
                {
                    m_bApplyToAll = false; // the dialog stays: the answer is not given yet
                }
            });
    connect(pGroup, &QButtonGroup::idClicked, this,
            [this](int nChoice)
            {
                m_nChoice = nChoice;
                UpdateEnabling();
            });
    m_pOther->SetSelectionSink([this] { ReadControls(); });
    SetChoice(m_nChoice);
}

bool CPasteInstanceDlg::SetProposedName(const QString& strName, const CRuntimeClass* pItemClass)
{
    m_strName = strName;
    m_pItemClass = pItemClass;
    m_strNewName = strName;
    const bool bTaken = m_pDoc && m_pDoc->FindLibraryItem(strName, pItemClass);
    if (bTaken)
    {
        m_strNewName = ProposePastedInstanceName(*m_pDoc, strName);
    }
    m_pMessage->setText(FormatResString(IDS_LIBRARY_NAME_EXISTS, {strName}));
    m_aChoices[0]->setText(FormatResString(IDS_PASTE_INSTANCE_COPY, {strName}));
    m_aChoices[1]->setText(FormatResString(IDS_PASTE_INSTANCE_LINK, {strName}));
    m_aChoices[2]->setText(FormatResString(IDS_PASTE_INSTANCE_RENAME, {strName}));
    m_pName->setText(m_strNewName);
    if (pItemClass)
    {
        // Content is linked to another item of its own kind only: the folder of the library's item.
        m_pOther->ShowOnlyFolderOf(m_pDoc ? m_pDoc->FindLibraryItem(strName, pItemClass) : nullptr);
    }
    else
    {
        // The library's symbol of that name is the first proposal of another item to link to.
        m_pOther->SelectItem(m_pDoc ? DynamicDowncast<CSymbolObj>(m_pDoc->FindLibraryItem(strName, nullptr))
                                    : nullptr);
    }
    ReadControls();
    return m_strNewName != strName;
}

void CPasteInstanceDlg::SetChoice(int nChoice)
{
    m_nChoice = nChoice < 0 || nChoice > 3 ? 0 : nChoice;
    m_aChoices[m_nChoice]->setChecked(true);
    UpdateEnabling();
}

void CPasteInstanceDlg::UpdateEnabling()
{
    m_pName->setEnabled(m_nChoice == 2);
    m_pOther->setEnabled(m_nChoice == 3);
    m_pApplyToAll->setEnabled(m_nChoice != 3);
}

void CPasteInstanceDlg::ReadControls()
{
    m_strNewName = m_pName->text().trimmed();
    const CBrivoObj* pPicked =
        m_pItemClass ? m_pOther->GetCurrentItem() : static_cast<CBrivoObj*>(m_pOther->GetCurrentSymbol());
    m_strPicked = pPicked ? pPicked->GetName() : QString();
}

// A new name already in the library is replaced by a free one: with Apply to All the dialog closes on
// it, else the user sees it first.
void CPasteInstanceDlg::accept()
{
    ReadControls();
    if (m_nChoice == 3 && m_strPicked.isEmpty())
    {
        m_pOther->setFocus();
        return;
    }
    if (m_nChoice == 2)
    {
        // A symbol's name must serve scripts; content items keep the name as typed.
        if (!m_pItemClass)
        {
            m_strNewName = MakeValidVariableName(m_strNewName);
        }
        if (m_strNewName.isEmpty() || m_strNewName == QStringLiteral("_"))
        {
            m_pName->setFocus();
            m_pName->selectAll();
            return;
        }
        if (m_pDoc && m_pDoc->FindLibraryItem(m_strNewName, nullptr))
        {
            m_strNewName = ProposePastedInstanceName(*m_pDoc, m_strNewName);
            m_pName->setText(m_strNewName);
            if (!m_bApplyToAll)
            {
                m_pName->setFocus();
                m_pName->selectAll();
                return;
            }
        }
        m_pName->setText(m_strNewName);
    }
    QDialog::accept();
}

// Cancel: copies for the rest of the paste, asked no more.
void CPasteInstanceDlg::reject()
{
    m_nChoice = 0;
    m_bCancelled = true;
    m_bApplyToAll = true;
    QDialog::reject();
}

// ---- Resolving content name conflict ----

CResolveContentConflictDlg::CResolveContentConflictDlg(QWidget* pParent, const QString& strImportedName,
                                                       const QString& strExistingName, bool bAllowAlways,
                                                       bool bAlways, const QString& strConflictName,
                                                       int nChoice, CDocObj* pDoc)
    : QDialog(pParent)
    , m_pDoc(pDoc)
    , m_bAllowAlways(bAllowAlways)
    , m_nChoice(nChoice < 0 || nChoice > 2 ? 0 : nChoice)
    , m_bAlways(bAlways)
    , m_strImportedName(strImportedName)
    , m_strExistingName(strExistingName)
{
    setWindowTitle(LoadResString(IDS_CONFLICT_TITLE));
    auto* pLayout = new QGridLayout(this);
    m_pMessage = new QLabel(FormatResString(IDS_LIBRARY_NAME_EXISTS, {strConflictName}), this);
    SetControlId(m_pMessage, IDC_MESSAGE);
    pLayout->addWidget(m_pMessage, 0, 0, 1, 2);
    auto* pGroup = new QButtonGroup(this);
    m_aChoices[0] = AddChoice(this, pGroup, 0, IDC_OVERWRITE, LoadResString(IDS_CONFLICT_OVERWRITE));
    m_pAlways = new QCheckBox(LoadResString(IDS_CONFLICT_ALWAYS_OVERWRITE), this);
    SetControlId(m_pAlways, IDC_ALWAYS_OVERWRITE);
    m_pAlways->setChecked(bAlways);
    m_aChoices[1] =
        AddChoice(this, pGroup, 1, IDC_RENAME_IMPORTED, LoadResString(IDS_CONFLICT_RENAME_IMPORTED));
    m_pImported = AddNameEdit(this, IDC_IMPORTED_NAME, strImportedName);
    m_aChoices[2] =
        AddChoice(this, pGroup, 2, IDC_RENAME_EXISTING, LoadResString(IDS_CONFLICT_RENAME_EXISTING));
    m_pExisting = AddNameEdit(this, IDC_EXISTING_NAME, strExistingName);
    pLayout->addWidget(m_aChoices[0], 1, 0, 1, 2);
    pLayout->addWidget(m_pAlways, 2, 1);
    pLayout->addWidget(m_aChoices[1], 3, 0, 1, 2);
    pLayout->addWidget(new QLabel(LoadResString(IDS_CONFLICT_NAME), this), 4, 0);
    pLayout->addWidget(m_pImported, 4, 1);
    pLayout->addWidget(m_aChoices[2], 5, 0, 1, 2);
    pLayout->addWidget(new QLabel(LoadResString(IDS_CONFLICT_NAME), this), 6, 0);
    pLayout->addWidget(m_pExisting, 6, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons, 7, 0, 1, 2);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pGroup, &QButtonGroup::idClicked, this,
            [this](int nChoice)
            {
                m_nChoice = nChoice;
                UpdateEnabling();
            });
    m_aChoices[m_nChoice]->setChecked(true);
    UpdateEnabling();
}

void CResolveContentConflictDlg::UpdateEnabling()
{
    m_pAlways->setEnabled(m_bAllowAlways && m_nChoice == 0);
    m_pImported->setEnabled(m_nChoice == 1);
    m_pExisting->setEnabled(m_nChoice == 2);
}

bool CResolveContentConflictDlg::IsFreeName(const QString& strName) const
{
    return !strName.isEmpty() && !(m_pDoc && m_pDoc->FindLibraryItem(strName, nullptr));
}

// A new name must be given and free in the library: otherwise its field takes the focus.
void CResolveContentConflictDlg::accept()
{
    const QString strImported = m_pImported->text().trimmed();
    const QString strExisting = m_pExisting->text().trimmed();
    QLineEdit* pWrong = nullptr;
    if (m_nChoice == 1 && !IsFreeName(strImported))
    {
        pWrong = m_pImported;
    }
    else if (m_nChoice == 2 && !IsFreeName(strExisting))
    {
        pWrong = m_pExisting;
    }
    if (pWrong)
    {
        pWrong->setFocus();
        pWrong->selectAll();
        return;
    }
    m_strImportedName = strImported;
    m_strExistingName = strExisting;
    m_bAlways = m_pAlways->isChecked() && m_nChoice == 0;
    QDialog::accept();
}

// ---- The choosers ----

namespace
{
class CPasteInstanceDialogChooser : public IPasteInstanceChooser
{
public:
    bool Choose(CDocObj& doc, const QString& strItemName, SPasteInstanceChoice& choice) override
    {
        CPasteInstanceDlg dlg(&doc, QApplication::activeWindow());
        dlg.SetProposedName(strItemName, choice.pItemClass);
        dlg.SetChoice(choice.nChoice);
        if (dlg.exec() != QDialog::Accepted)
        {
            return false;
        }
        choice.nChoice = dlg.GetChoice();
        choice.strName = dlg.GetNewName();
        choice.strPicked = dlg.GetPicked();
        choice.bApplyToAll = dlg.IsApplyToAll() && choice.nChoice != PASTE_LINK_PICKED;
        return true;
    }
};

class CContentConflictDialogResolver : public IContentConflictResolver
{
public:
    EContentConflictAnswer Resolve(CDocObj& target, CDocObj&, SContentConflict& conflict) override
    {
        const QString strName = conflict.pExisting ? conflict.pExisting->GetName() : conflict.strIncomingName;
        CResolveContentConflictDlg dlg(QApplication::activeWindow(), conflict.strIncomingName,
                                       conflict.strExistingName, true, conflict.bApplyToAll, strName, 1,
                                       &target);
        if (dlg.exec() != QDialog::Accepted)
        {
            return CONFLICT_CANCEL;
        }
        conflict.strIncomingName = dlg.GetImportedName();
        conflict.strExistingName = dlg.GetExistingName();
        conflict.bApplyToAll = dlg.IsAlwaysOverwrite();
        return EContentConflictAnswer(dlg.GetChoice());
    }
};
} // namespace

IPasteInstanceChooser* PasteInstanceDialogChooser()
{
    static CPasteInstanceDialogChooser s_chooser;
    return &s_chooser;
}

IContentConflictResolver* ContentConflictDialogResolver()
{
    static CContentConflictDialogResolver s_resolver;
    return &s_resolver;
}
