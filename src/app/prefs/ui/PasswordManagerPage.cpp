#include "app/prefs/ui/PasswordManagerPage.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/prefs/PasswordsXml.h"
#include "app/prefs/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
const QString kWidthSection = QStringLiteral("PwdMgr");
const QString kNameWidth = QStringLiteral("NameW");
const QString kDescriptionWidth = QStringLiteral("DescW");
constexpr int kDefaultNameWidth = 75;
constexpr int kPasswordColumn = 0;
constexpr int kDescriptionColumn = 1;
// What a row holds of its password, beside the mask its cell shows.
constexpr int kDigestRole = Qt::UserRole;
constexpr int kVerifierRole = Qt::UserRole + 1;

CPasswordManagerPage::FileChooser& ChooserSlot()
{
    static CPasswordManagerPage::FileChooser s_fn;
    return s_fn;
}

QString ChooseFile(QWidget* pParent, bool bSave)
{
    if (ChooserSlot())
    {
        return ChooserSlot()(pParent, bSave);
    }
    CFileDialogEx dialog(!bSave, QStringLiteral("xml"), QString(),
                         CFileDialogEx::ConvertFilter(LoadResString(IDS_PWD_LIST_FILTER)), pParent);
    dialog.SetStateId(FILE_STATE_PASSWORD_XML);
    dialog.SetOverwritePrompt(bSave);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

bool SameRow(const SKnownPassword& a, const SKnownPassword& b)
{
    return a.strDescription == b.strDescription && a.password == b.password && a.verifier == b.verifier;
}
} // namespace

// ---- The list ----

CKnownPasswordsListCtrl::CKnownPasswordsListCtrl(QWidget* pParent)
    : CXListCtrl(pParent)
{
    setColumnCount(2);
    setHeaderLabels({LoadResString(IDS_PWD_COLUMN_PASSWORD), LoadResString(IDS_PWD_COLUMN_DESCRIPTION)});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(true);
}

QString CKnownPasswordsListCtrl::Mask()
{
    // The same number of dots for every password, so that not even its length shows.
    return QString(8, QChar(0x25CF));
}

void CKnownPasswordsListCtrl::EditCell(int nRow, int nColumn, Qt::KeyboardModifiers keys,
                                       const QPoint* pPoint)
{
    CXListCtrl::EditCell(nRow, nColumn, keys, pPoint);
    if (nColumn == kPasswordColumn && GetEditBox() && GetActiveEditor() == GetEditBox())
    {
        GetEditBox()->setEchoMode(QLineEdit::Password);
        GetEditBox()->clear();
    }
}

void CKnownPasswordsListCtrl::CommitInPlaceEdit()
{
    if (GetEditColumn() != kPasswordColumn || !GetEditBox() || GetActiveEditor() != GetEditBox())
    {
        CXListCtrl::CommitInPlaceEdit();
        return;
    }
    // Only the record of what was typed is kept; the text itself goes with the editor.
    const int nRow = GetEditRow();
    const QString strTyped = GetEditBox()->text();
    if (!strTyped.isEmpty())
    {
        SKnownPassword entry = GetRow(nRow);
        entry.password = CPassword(strTyped);
        entry.verifier = CPasswordVerifier();
        SetRowPassword(nRow, entry);
    }
    GetEditBox()->clear();
    OnCellValueChanged();
    SelectItem(nRow);
}

SKnownPassword CKnownPasswordsListCtrl::GetRow(int nRow) const
{
    SKnownPassword entry;
    const QTreeWidgetItem* pItem = topLevelItem(nRow);
    if (!pItem)
    {
        return entry;
    }
    entry.strDescription = pItem->text(kDescriptionColumn);
    const QByteArray digest = pItem->data(kPasswordColumn, kDigestRole).toByteArray();
    if (digest.size() == int(sizeof(CPassword::Digest)))
    {
        CPassword::Digest d;
        std::copy(digest.begin(), digest.end(), d.begin());
        entry.password = CPassword::FromDigest(d);
    }
    if (const auto verifier =
            CPasswordVerifier::Parse(pItem->data(kPasswordColumn, kVerifierRole).toString()))
    {
        entry.verifier = *verifier;
    }
    return entry;
}

void CKnownPasswordsListCtrl::SetRowPassword(int nRow, const SKnownPassword& entry)
{
    QTreeWidgetItem* pItem = topLevelItem(nRow);
    if (!pItem)
    {
        return;
    }
    const CPassword::Digest d = entry.password.GetDigest();
    pItem->setData(kPasswordColumn, kDigestRole,
                   entry.password.IsEmpty()
                       ? QByteArray()
                       : QByteArray(reinterpret_cast<const char*>(d.data()), int(d.size())));
    pItem->setData(kPasswordColumn, kVerifierRole,
                   entry.verifier.IsValid() ? entry.verifier.ToText() : QString());
    const bool bHasPassword = !entry.password.IsEmpty() || entry.verifier.IsValid();
    pItem->setText(kPasswordColumn, bHasPassword ? Mask() : QString());
}

void CKnownPasswordsListCtrl::InsertRow(int nRow, const SKnownPassword& entry)
{
    const int nAt = InsertItem(nRow, QString());
    SetItemText(nAt, kDescriptionColumn, entry.strDescription);
    SetRowPassword(nAt, entry);
}

// ---- The page ----

void CPasswordManagerPage::SetFileChooser(FileChooser fn)
{
    ChooserSlot() = std::move(fn);
}

CPasswordManagerPage::CPasswordManagerPage()
    : CXPropertyPage(IDD)
{
    setObjectName(QStringLiteral("CPasswordManagerPage"));
    SetTitle(LoadResString(IDS_PWD_PAGE_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pButtons = new QHBoxLayout;
    struct SButton
    {
        int nId;
        unsigned nText;
        int nIcon;
        void (CPasswordManagerPage::*pfn)();
    };
    const SButton aButtons[] = {
        {IDC_ADD, IDS_PWD_ADD, 588, &CPasswordManagerPage::OnAdd},
        {IDC_DELETE, IDS_PWD_DELETE, 549, &CPasswordManagerPage::OnDelete},
        {IDC_UP, IDS_PWD_UP, 694, nullptr},
        {IDC_DOWN, IDS_PWD_DOWN, 561, nullptr},
        {IDC_IMPORT, IDS_PWD_IMPORT, 619, &CPasswordManagerPage::OnImport},
        {IDC_EXPORT, IDS_PWD_EXPORT, 648, &CPasswordManagerPage::OnExport},
    };
    for (const SButton& b : aButtons)
    {
        auto* p = new CFlatButton(this, LoadResString(b.nText));
        SetControlId(p, b.nId);
        p->SetIconId(b.nIcon);
        pButtons->addWidget(p);
        const auto pfn = b.pfn;
        const int nId = b.nId;
        connect(p, &CFlatButton::Command, this,
                [this, pfn, nId](int, int)
                {
                    if (pfn)
                    {
                        (this->*pfn)();
                    }
                    else
                    {
                        OnMove(nId == IDC_UP ? -1 : 1);
                    }
                });
    }
    pButtons->addStretch(1);
    auto* pClearAll = new QPushButton(LoadResString(IDS_PWD_CLEAR_ALL), this);
    SetControlId(pClearAll, IDC_CLEAR_ALL);
    connect(pClearAll, &QPushButton::clicked, this, &CPasswordManagerPage::OnClearAll);
    pButtons->addWidget(pClearAll);
    pLayout->addLayout(pButtons);
    m_pList = new CKnownPasswordsListCtrl(this);
    SetControlId(m_pList, IDC_LIST);
    pLayout->addWidget(m_pList, 1);
    connect(m_pList, &CXListCtrl::SelChange, this, [this] { UpdateData(true); });
    connect(m_pList, &CXListCtrl::ItemChange, this, [this] { UpdateData(true); });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this] { UpdateData(true); });
    connect(m_pList, &CXListCtrl::AutoInsert, this,
            [this]
            {
                UpdateData(true);
                SelectRow(m_pList->GetItemCount() - 1);
                OnAdd();
            });
    connect(m_pList->header(), &QHeaderView::sectionResized, this,
            [this](int nColumn, int, int nWidth) { OnColumnResized(nColumn, nWidth); });
}

QWidget* CPasswordManagerPage::GetButton(int nId) const
{
    return FindControl(this, nId);
}

bool CPasswordManagerPage::OnInitDialog()
{
    CXPropertyPage::OnInitDialog();
    if (m_bFirstInit)
    {
        m_bFirstInit = false;
        m_bFilling = true;
        // The Password column is at first wide enough for the mask its cells show.
        const int nTextMargin =
            m_pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pList) + 1;
        const int nMaskWidth =
            m_pList->fontMetrics().horizontalAdvance(CKnownPasswordsListCtrl::Mask()) + 2 * nTextMargin + 2;
        const int nName = Profile::GetInt(kWidthSection, kNameWidth, std::max(kDefaultNameWidth, nMaskWidth));
        // The Description column fills the rest of the list; a width remembered from a wider list is
        // not kept beyond it, where it would only give the list a horizontal scroll bar.
        const int nRest = m_pList->viewport()->width() - nName;
        int nDescription =
            Profile::GetInt(kWidthSection, kDescriptionWidth, std::max(kDefaultNameWidth, nRest));
        if (nRest > 0)
        {
            nDescription = std::min(nDescription, nRest);
        }
        m_pList->setColumnWidth(kPasswordColumn, std::max(nName, 1));
        m_pList->setColumnWidth(kDescriptionColumn, std::max(nDescription, 1));
        m_bFilling = false;
    }
    Fill();
    return true;
}

void CPasswordManagerPage::Fill()
{
    m_bFilling = true;
    m_pList->FinishInPlaceEdit();
    m_pList->clear();
    m_aRows.clear();
    for (int i = 0; i < GetKnownPasswordCount(); ++i)
    {
        const SKnownPassword entry = GetKnownPassword(i);
        m_pList->InsertRow(i, entry);
        m_aRows.push_back(entry);
    }
    m_bFilling = false;
    if (!m_aRows.empty())
    {
        SelectRow(0);
    }
    UpdateData(true);
}

void CPasswordManagerPage::OnColumnResized(int nColumn, int nWidth)
{
    // Kept however the sheet closes, as the user left them; not the widths the list's layout gives the
    // columns while the page is being built and before it shows.
    if (!m_bFilling && !m_bFirstInit && m_pList->isVisible())
    {
        Profile::WriteInt(kWidthSection, nColumn == kPasswordColumn ? kNameWidth : kDescriptionWidth, nWidth);
    }
}

int CPasswordManagerPage::GetSelectedRow() const
{
    const QTreeWidgetItem* pItem = m_pList->currentItem();
    if (!pItem || (!pItem->isSelected() && !m_pList->IsEditing()))
    {
        return -1;
    }
    return m_pList->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(pItem));
}

void CPasswordManagerPage::SelectRow(int nRow)
{
    if (nRow >= 0 && nRow < m_pList->GetItemCount())
    {
        m_pList->SelectItem(nRow);
    }
    else
    {
        m_pList->clearSelection();
        m_pList->setCurrentItem(nullptr);
    }
}

bool CPasswordManagerPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (m_bFilling)
    {
        return true;
    }
    const int nCount = m_pList->GetItemCount();
    bool bChanged = nCount != int(m_aRows.size());
    std::vector<SKnownPassword> aRows;
    for (int i = 0; i < nCount; ++i)
    {
        aRows.push_back(m_pList->GetRow(i));
        bChanged = bChanged || !SameRow(aRows.back(), m_aRows[size_t(i)]);
    }
    if (bChanged)
    {
        m_aRows = std::move(aRows);
        m_bModified = true;
    }
    const int nSelected = GetSelectedRow();
    EnableDlgControl(IDC_CLEAR_ALL, nCount > 0);
    EnableDlgControl(IDC_EXPORT, nCount > 0);
    EnableDlgControl(IDC_UP, nSelected > 0 && nCount >= 2);
    EnableDlgControl(IDC_DOWN, nSelected >= 0 && nSelected < nCount - 1);
    EnableDlgControl(IDC_DELETE, nSelected >= 0);
    return true;
}

void CPasswordManagerPage::OnAdd()
{
    m_pList->FinishInPlaceEdit();
    const int nSelected = GetSelectedRow();
    const int nRow =
        m_pList->GetItemCount() == 0 ? 0 : (nSelected < 0 ? m_pList->GetItemCount() : nSelected + 1);
    m_pList->InsertRow(nRow, SKnownPassword());
    UpdateData(true);
    m_pList->EditCell(nRow, kPasswordColumn);
}

void CPasswordManagerPage::OnDelete()
{
    m_pList->FinishInPlaceEdit();
    const int nRow = GetSelectedRow();
    if (nRow < 0)
    {
        return;
    }
    delete m_pList->takeTopLevelItem(nRow);
    SelectRow(std::min(nRow, m_pList->GetItemCount() - 1));
    UpdateData(true);
}

void CPasswordManagerPage::OnMove(int nStep)
{
    m_pList->FinishInPlaceEdit();
    const int nRow = GetSelectedRow();
    const int nTo = nRow + nStep;
    if (nRow < 0 || nTo < 0 || nTo >= m_pList->GetItemCount())
    {
        return;
    }
    const SKnownPassword entry = m_pList->GetRow(nRow);
    delete m_pList->takeTopLevelItem(nRow);
    m_pList->InsertRow(nTo, entry);
    SelectRow(nTo);
    UpdateData(true);
}

void CPasswordManagerPage::OnClearAll()
{
    m_pList->FinishInPlaceEdit();
    m_pList->clear();
    SelectRow(-1);
    UpdateData(true);
}

void CPasswordManagerPage::OnImport()
{
    UpdateData(true);
    const QString strPath = ChooseFile(this, false);
    if (strPath.isEmpty())
    {
        return;
    }
    std::vector<SKnownPassword> aImported;
    const EPasswordListRead nResult = ImportPasswordsXml(strPath, aImported);
    if (nResult != EPasswordListRead::ok)
    {
        BzMessageBox(DescribePasswordListRead(nResult, strPath), MB_OK | MB_ICONWARNING);
        return;
    }
    CWaitCursor wait;
    bool bAdded = false;
    for (const SKnownPassword& e : aImported)
    {
        const bool bListed =
            std::any_of(m_aRows.begin(), m_aRows.end(),
                        [&e](const SKnownPassword& row)
                        { return row.strDescription == e.strDescription && row.IsSamePassword(e); });
        if (!bListed)
        {
            m_pList->InsertRow(m_pList->GetItemCount(), e);
            m_aRows.push_back(e);
            bAdded = true;
        }
    }
    if (bAdded)
    {
        m_bModified = true;
    }
    UpdateData(true);
}

void CPasswordManagerPage::OnExport()
{
    UpdateData(true);
    if (m_aRows.empty())
    {
        return;
    }
    const QString strPath = ChooseFile(this, true);
    if (strPath.isEmpty())
    {
        return;
    }
    CWaitCursor wait;
    if (!ExportPasswordsXml(strPath, m_aRows, true))
    {
        BzMessageBox(LoadResString(IDS_PWD_LIST_NOT_WRITTEN).arg(strPath), MB_OK | MB_ICONWARNING);
    }
}

bool CPasswordManagerPage::OnApply()
{
    m_pList->FinishInPlaceEdit();
    UpdateData(true);
    CWaitCursor wait;
    ClearKnownPasswords(false);
    for (const SKnownPassword& row : m_aRows)
    {
        AddKnownPasswordEntry(row, false);
    }
    SaveKnownPasswords();
    // The store as saved: new rows now carry their verifiers.
    Fill();
    m_bModified = false;
    return true;
}
