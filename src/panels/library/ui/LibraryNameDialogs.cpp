#include "LibraryNameDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/StringIds.h"
#include "model/symbol/SymbolObj.h"
#include "panels/library/LibraryNames.h"
#include "panels/library/StringIds.h"

namespace
{
CLibraryNameDlg::Runner& TheRunner()
{
    static CLibraryNameDlg::Runner s_fn;
    return s_fn;
}
} // namespace

bool CPasteToLibraryDlg::s_bRenameAll = false;

CLibraryNameDlg::CLibraryNameDlg(int nTemplateId, CDocObj* pDoc, QWidget* pParent)
    : CXDialog(nTemplateId, pParent)
    , m_pDoc(pDoc)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("Name:"), this));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1979"));
    pLayout->addWidget(m_pName);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = pButtons->button(QDialogButtonBox::Ok);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CLibraryNameDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CLibraryNameDlg::reject);
    connect(m_pName, &QLineEdit::textChanged, this,
            [this](const QString& str)
            {
                m_strName = str;
                UpdateOk();
            });
    UpdateOk();
}

void CLibraryNameDlg::SetName(const QString& str)
{
    m_strName = str;
    m_pName->setText(str);
    UpdateOk();
}

bool CLibraryNameDlg::IsOkEnabled() const
{
    return !m_strName.isEmpty() && m_strName != QStringLiteral("_");
}

void CLibraryNameDlg::UpdateOk()
{
    m_pOk->setEnabled(IsOkEnabled());
}

void CLibraryNameDlg::RefocusName()
{
    m_pName->setFocus();
    m_pName->selectAll();
}

void CLibraryNameDlg::accept()
{
    if (IsOkEnabled() && TryAccept())
    {
        CXDialog::accept();
    }
}

int CLibraryNameDlg::RunModal()
{
    if (TheRunner())
    {
        return TheRunner()(*this);
    }
    return exec();
}

CLibraryNameDlg::Runner CLibraryNameDlg::SetRunner(Runner fn)
{
    Runner old = std::move(TheRunner());
    TheRunner() = std::move(fn);
    return old;
}

// ---- Add To Library ----

CAddToLibraryDlg::CAddToLibraryDlg(CDocObj* pDoc, QWidget* pParent, bool bNoLinkage, bool bFill,
                                   bool bRefuseConflicts)
    : CLibraryNameDlg(5033, pDoc, pParent)
    , m_bNoLinkage(bNoLinkage)
    , m_bFill(bFill)
    , m_bRefuseConflicts(bRefuseConflicts)
{
    setWindowTitle(QStringLiteral("Add To Library"));
    FitWidthToCaption(this);
    m_nMode = bFill ? Profile::GetInt(QStringLiteral("AddToLibDlg"), QStringLiteral("FillMode"), 1)
                    : Profile::GetInt(QStringLiteral("AddToLibDlg"), QStringLiteral("Mode"), 0);
    auto* pLayout = static_cast<QVBoxLayout*>(layout());
    m_pLink = new QRadioButton(QStringLiteral("Add to Library and create a &link"), this);
    m_pCopy = new QRadioButton(QStringLiteral("Add a &copy to Library"), this);
    m_pAdvanced = new QPushButton(QStringLiteral("Advanced"), this);
    pLayout->insertWidget(2, m_pLink);
    pLayout->insertWidget(3, m_pCopy);
    pLayout->insertWidget(4, m_pAdvanced);
    connect(m_pLink, &QRadioButton::toggled, this, [this](bool b) { m_nMode = b ? 0 : 1; });

    // The Linkage section: shown by Advanced, never editable here.
    auto* pGroup = new QGroupBox(QStringLiteral("Linkage"), this);
    pGroup->setObjectName(QStringLiteral("1954"));
    auto* pForm = new QFormLayout(pGroup);
    const auto addEdit = [&](int nId, const char* pszLabel)
    {
        auto* p = new QLineEdit(pGroup);
        p->setObjectName(QString::number(nId));
        p->setEnabled(false);
        pForm->addRow(QString::fromLatin1(pszLabel), p);
    };
    const auto addCheck = [&](int nId, const char* pszText)
    {
        auto* p = new QCheckBox(QString::fromLatin1(pszText), pGroup);
        p->setObjectName(QString::number(nId));
        p->setEnabled(false);
        pForm->addRow(p);
    };
    addEdit(1827, "Identifier:");
    addEdit(1132, "AS 2.0 Class:");
    addCheck(1644, "Export for ActionScript");
    addCheck(1645, "Export for runtime sharing");
    addCheck(1860, "Import for runtime sharing");
    addCheck(1647, "Export in first frame");
    addEdit(2708, "URL:");
    pGroup->hide();
    pLayout->insertWidget(5, pGroup);
    m_pLinkage = pGroup;
    connect(m_pAdvanced, &QPushButton::clicked, this, &CAddToLibraryDlg::ToggleLinkage);
}

void CAddToLibraryDlg::SetLinkage(const SLinkage& linkage)
{
    m_linkage = linkage;
    const auto setText = [this](int nId, const QString& str)
    { m_pLinkage->findChild<QLineEdit*>(QString::number(nId))->setText(str); };
    const auto setCheck = [this](int nId, bool b)
    { m_pLinkage->findChild<QCheckBox*>(QString::number(nId))->setChecked(b); };
    setText(1827, linkage.strIdentifier);
    setText(1132, linkage.strClass);
    setText(2708, linkage.strUrl);
    setCheck(1644, linkage.bExportForScript);
    setCheck(1645, linkage.bExportForSharing);
    setCheck(1860, linkage.bImportForSharing);
    setCheck(1647, linkage.bExportInFirstFrame);
}

void CAddToLibraryDlg::ToggleLinkage()
{
    const int nWidth = width();
    m_pLinkage->setVisible(!m_pLinkage->isVisible());
    layout()->activate();
    resize(nWidth, layout()->sizeHint().height());
}

bool CAddToLibraryDlg::OnInitDialog()
{
    CLibraryNameDlg::OnInitDialog();
    m_pName->setEnabled(!m_bNameLocked);
    (m_nMode == 0 ? m_pLink : m_pCopy)->setChecked(true);
    if (m_bNoLinkage || m_bChoiceFixed)
    {
        m_pAdvanced->hide();
        m_pAdvanced->setEnabled(false);
    }
    if (m_bChoiceFixed)
    {
        m_pLink->setEnabled(false);
    }
    UpdateOk();
    return true;
}

bool CAddToLibraryDlg::TryAccept()
{
    if (!m_bChoiceFixed)
    {
        Profile::WriteInt(QStringLiteral("AddToLibDlg"),
                          m_bFill ? QStringLiteral("FillMode") : QStringLiteral("Mode"), m_nMode);
    }
    if (!m_bFill)
    {
        m_strName = MakeValidVariableName(m_strName);
        m_pName->setText(m_strName);
    }
    if (librarynames::IsTaken(m_pDoc, m_strName))
    {
        if (m_bRefuseConflicts)
        {
            BzMessageBox(FormatResString(IDS_LIBRARY_NAME_TAKEN, {m_strName}), MB_OK);
            RefocusName();
            return false;
        }
        if (BzMessageBox(FormatResString(IDS_LIBRARY_NAME_REPLACE, {m_strName}), MB_YESNO) != IDYES)
        {
            RefocusName();
            return false;
        }
    }
    return true;
}

// ---- Rename Library Content ----

CRenameContentDlg::CRenameContentDlg(CDocObj* pDoc, QWidget* pParent, bool bKeepName, bool bRefuseConflicts)
    : CLibraryNameDlg(5984, pDoc, pParent)
    , m_bKeepName(bKeepName)
    , m_bRefuseConflicts(bRefuseConflicts)
{
    setWindowTitle(QStringLiteral("Rename Library Content"));
    FitWidthToCaption(this);
}

bool CRenameContentDlg::TryAccept()
{
    if (!m_bKeepName)
    {
        m_strName = MakeValidVariableName(m_strName);
        m_pName->setText(m_strName);
    }
    if (m_fnNameRule)
    {
        const QString strKept = m_fnNameRule(m_strName);
        m_pName->setText(strKept);
        m_strName = strKept;
        if (strKept.isEmpty())
        {
            return true; // the caller says that a name must be given
        }
        if (!IsOkEnabled())
        {
            RefocusName();
            return false;
        }
    }
    if (m_bRefuseConflicts && librarynames::IsTaken(m_pDoc, m_strName))
    {
        BzMessageBox(FormatResString(IDS_LIBRARY_NAME_TAKEN, {m_strName}), MB_OK);
        RefocusName();
        return false;
    }
    return true;
}

// ---- Paste To Library ----

CPasteToLibraryDlg::CPasteToLibraryDlg(CDocObj* pDoc, QWidget* pParent, const CRuntimeClass* pClass)
    : CLibraryNameDlg(5954, pDoc, pParent)
    , m_pClass(pClass)
{
    setWindowTitle(QStringLiteral("Paste To Library"));
    FitWidthToCaption(this);
    auto* pLayout = static_cast<QVBoxLayout*>(layout());
    auto* pMessage = new QLabel(this);
    pMessage->setObjectName(QStringLiteral("3224"));
    pLayout->insertWidget(0, pMessage);
    static_cast<QLabel*>(pLayout->itemAt(1)->widget())
        ->setText(QStringLiteral("Please enter a different name:"));
    auto* pRenameAll = new QPushButton(QStringLiteral("Rename All"), this);
    pLayout->addWidget(pRenameAll);
    connect(pRenameAll, &QPushButton::clicked, this, &CPasteToLibraryDlg::RenameAll);
}

bool CPasteToLibraryDlg::SetProposedName(const QString& strName, const CRuntimeClass* pClass)
{
    m_pClass = pClass;
    SetName(strName);
    if (m_pDoc && librarynames::IsTaken(m_pDoc, strName, pClass))
    {
        m_strMessage = m_bEqualItem ? FormatResString(IDS_LIBRARY_OBJECT_EXISTS, {strName})
                                    : FormatResString(IDS_LIBRARY_NAME_EXISTS, {strName});
        if (auto* pMessage = findChild<QLabel*>(QStringLiteral("3224")))
        {
            pMessage->setText(m_strMessage);
        }
        SetName(librarynames::ProposeNumberedName(m_pDoc, strName, pClass));
    }
    return m_strName != strName;
}

bool CPasteToLibraryDlg::TryAccept()
{
    const CRuntimeClass* pTestClass = m_pClass;
    if (m_pClass && m_pClass->IsDerivedFrom(RUNTIME_CLASS(CSymbolObj)))
    {
        m_strName = MakeValidVariableName(m_strName);
        pTestClass = nullptr;
    }
    if (librarynames::IsTaken(m_pDoc, m_strName, pTestClass))
    {
        SetName(librarynames::ProposeNumberedName(m_pDoc, m_strName, pTestClass));
        if (s_bRenameAll)
        {
            return true;
        }
        RefocusName();
        return false;
    }
    return true;
}

void CPasteToLibraryDlg::RenameAll()
{
    // A name that OK would not take leaves the answer unchanged for the later conflicts too.
    if (!IsOkEnabled())
    {
        RefocusName();
        return;
    }
    s_bRenameAll = true;
    accept();
}
