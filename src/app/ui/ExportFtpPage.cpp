#include "app/ui/ExportFtpPage.h"

#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/FtpUploadList.h"
#include "app/ui/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
const QString kWidthSection = QStringLiteral("ExFTPDlg");
const char* const kWidthNames[] = {"FileW", "ComboW", "RecW", "PathW"};

QString WithSeparator(const QString& strFolder)
{
    return strFolder.isEmpty() || strFolder.endsWith(u'/') ? strFolder : strFolder + u'/';
}

CExportFtpListCtrl::Chooser& ChooserSlot()
{
    static CExportFtpListCtrl::Chooser s_fn;
    return s_fn;
}

CExportFtpPage::FileChooser& FileChooserSlot()
{
    static CExportFtpPage::FileChooser s_fn;
    return s_fn;
}

// Draws the file and folder cells in the room left of their "..." button, shortened in the middle so
// that the end of a long path (the file's or the folder's own name) stays in sight.
class CBrowseCellDelegate : public QStyledItemDelegate
{
public:
    explicit CBrowseCellDelegate(CExportFtpListCtrl* pList)
        : QStyledItemDelegate(pList)
        , m_pList(pList)
    {
    }
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        const QRect button = m_pList->GetBrowseButtonRect(index.row(), index.column());
        if (!button.isEmpty())
        {
            opt.rect.setRight(button.left() - 1);
            opt.textElideMode = Qt::ElideMiddle;
        }
        QStyledItemDelegate::paint(pPainter, opt, index);
    }

private:
    CExportFtpListCtrl* m_pList;
};

QString Choose(QWidget* pParent, bool bFolder, const QString& strStart)
{
    if (ChooserSlot())
    {
        return ChooserSlot()(bFolder, strStart);
    }
    if (bFolder)
    {
        // An upload root is an existing folder: no folder is created from here.
        CXFolderDialog picker(pParent, LoadResString(IDS_FTP_CHOOSE_ROOT));
        picker.SetShowNewFolderButton(false);
        picker.SetFolderPath(strStart);
        return picker.DoModal() == 1 ? picker.GetFolderPath() : QString();
    }
    // The file of a row: the prompt starts in the folder of the row's file and keeps its state with "Add".
    CFileDialogEx dialog(true, QString(), QString(), LoadResString(IDS_FTP_ALL_FILES_FILTER), pParent, 0,
                         strStart);
    dialog.SetStateId(FILE_STATE_FTP_LIST);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

QStringList ChooseFiles(QWidget* pParent, bool bSave, bool bMany)
{
    if (FileChooserSlot())
    {
        return FileChooserSlot()(bSave, bMany);
    }
    // The files to upload and the list files each keep their own folder.
    CFileDialogEx dialog(!bSave, bMany ? QString() : QStringLiteral("xml"), QString(),
                         LoadResString(bMany ? IDS_FTP_ALL_FILES_FILTER : IDS_FTP_XML_FILTER), pParent);
    dialog.SetMultiSelect(bMany);
    dialog.SetStateId(bMany ? FILE_STATE_FTP_LIST : FILE_STATE_FTP_XML);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathNames() : QStringList();
}
} // namespace

// ---- The list ----

void CExportFtpListCtrl::SetChooser(Chooser fn)
{
    ChooserSlot() = std::move(fn);
}

CExportFtpListCtrl::CExportFtpListCtrl(QWidget* pParent)
    : CXListCtrl(pParent)
{
    setColumnCount(4);
    setHeaderLabels({LoadResString(IDS_FTP_FILE_SPEC), LoadResString(IDS_FTP_MODE),
                     LoadResString(IDS_FTP_RECURSE), LoadResString(IDS_FTP_FOLDER)});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new CBrowseCellDelegate(this));
    resize(520, 200);
    // The widths the user chose last, else: a half for the file, each list as wide as its widest word,
    // a half for the folder.
    // The list's own size: its viewport is not laid out before the list is shown.
    const int nClient = std::max(width() - 2 * frameWidth(), 200);
    // A word of a list fits its cell with the header's margins and the cell's own text margins.
    const int nMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) +
                        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    auto widest = [&](const QStringList& aWords)
    {
        int n = 0;
        for (const QString& str : aWords)
        {
            n = std::max(n, fontMetrics().horizontalAdvance(str));
        }
        return n + nMargin;
    };
    const int aDefaults[] = {
        nClient / 4 * 2,
        widest({FtpModeText(FTP_MODE_AUTO), FtpModeText(FTP_MODE_BINARY), FtpModeText(FTP_MODE_TEXT),
                LoadResString(IDS_FTP_MODE)}),
        widest({FtpRecurseText(true), FtpRecurseText(false), LoadResString(IDS_FTP_RECURSE)}), nClient / 2};
    for (int i = 0; i < 4; ++i)
    {
        setColumnWidth(i, Profile::GetInt(kWidthSection, QLatin1String(kWidthNames[i]), aDefaults[i]));
    }
}

CExportFtpListCtrl::~CExportFtpListCtrl()
{
    for (int i = 0; i < 4; ++i)
    {
        Profile::WriteInt(kWidthSection, QLatin1String(kWidthNames[i]), columnWidth(i));
    }
}

bool CExportFtpListCtrl::IsEditBoxCell(int, int nColumn) const
{
    return nColumn == COLUMN_FILE || nColumn == COLUMN_FOLDER;
}

bool CExportFtpListCtrl::IsComboCell(int, int nColumn) const
{
    return nColumn == COLUMN_MODE || nColumn == COLUMN_RECURSE;
}

void CExportFtpListCtrl::FillCellCombo(int, int nColumn, QComboBox* pCombo)
{
    if (nColumn == COLUMN_MODE)
    {
        pCombo->addItems(
            {FtpModeText(FTP_MODE_AUTO), FtpModeText(FTP_MODE_BINARY), FtpModeText(FTP_MODE_TEXT)});
    }
    else
    {
        pCombo->addItems({FtpRecurseText(true), FtpRecurseText(false)});
    }
}

QRect CExportFtpListCtrl::GetBrowseButtonRect(int nRow, int nColumn) const
{
    if (!IsEditBoxCell(nRow, nColumn))
    {
        return QRect();
    }
    const QRect rc = GetCellRect(nRow, nColumn);
    if (rc.width() <= rc.height() + kButtonMargin)
    {
        return QRect();
    }
    return QRect(rc.right() - rc.height() + 1, rc.top(), rc.height(), rc.height());
}

void CExportFtpListCtrl::AdjustEditRect(QRect& rc, int nRow, int nColumn) const
{
    const QRect button = GetBrowseButtonRect(nRow, nColumn);
    if (!button.isEmpty())
    {
        rc.setRight(button.left() - 2);
    }
}

bool CExportFtpListCtrl::BeginCustomEdit(int nRow, int nColumn, const QString& strText, const QRect&,
                                         Qt::KeyboardModifiers, const QPoint* pPoint)
{
    const QRect button = GetBrowseButtonRect(nRow, nColumn);
    if (!pPoint || button.isEmpty() || !button.contains(*pPoint))
    {
        return false;
    }
    m_nPushedRow = nRow;
    m_nPushedColumn = nColumn;
    viewport()->update();
    const bool bFolder = nColumn == COLUMN_FOLDER;
    // A row without a file leaves the prompt where it was last accepted.
    const QString strStart = bFolder || strText.isEmpty() ? strText : QFileInfo(strText).absolutePath();
    const QString strChosen = Choose(this, bFolder, strStart);
    m_nPushedRow = m_nPushedColumn = -1;
    if (!strChosen.isEmpty())
    {
        ApplyChosenPath(nRow, nColumn, strChosen);
    }
    SelectItem(nRow);
    viewport()->update();
    return true;
}

void CExportFtpListCtrl::ApplyChosenPath(int nRow, int nColumn, const QString& strPath)
{
    if (nColumn == COLUMN_FOLDER)
    {
        const QString strFolder = WithSeparator(strPath);
        const QString strFile = GetItemText(nRow, COLUMN_FILE);
        if (!strFile.isEmpty() && QFileInfo(strFile).fileName().size() > 0 &&
            WithSeparator(QFileInfo(strFile).absolutePath()).compare(strFolder, Qt::CaseInsensitive) != 0)
        {
            SetItemText(nRow, COLUMN_FILE, QString());
        }
        SetItemText(nRow, COLUMN_FOLDER, strFolder);
    }
    else
    {
        const QString strFolder = GetItemText(nRow, COLUMN_FOLDER);
        if (!strFolder.isEmpty() &&
            WithSeparator(strFolder).compare(WithSeparator(QFileInfo(strPath).absolutePath()),
                                             Qt::CaseInsensitive) != 0)
        {
            SetItemText(nRow, COLUMN_FOLDER, QString());
        }
        SetItemText(nRow, COLUMN_FILE, strPath);
    }
    Q_EMIT ItemChangedByChooser();
}

void CExportFtpListCtrl::paintEvent(QPaintEvent* e)
{
    CXListCtrl::paintEvent(e);
    QPainter painter(viewport());
    for (int nRow = 0; nRow < GetItemCount(); ++nRow)
    {
        for (int nColumn : {int(COLUMN_FILE), int(COLUMN_FOLDER)})
        {
            const QRect button = GetBrowseButtonRect(nRow, nColumn);
            if (button.isEmpty() || (IsEditing() && GetEditRow() == nRow && GetEditColumn() == nColumn))
            {
                continue;
            }
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = button;
            option.text = QStringLiteral("...");
            option.state |= (nRow == m_nPushedRow && nColumn == m_nPushedColumn) ? QStyle::State_Sunken
                                                                                 : QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        }
    }
}

// ---- The page ----

void CExportFtpPage::SetFileChooser(FileChooser fn)
{
    FileChooserSlot() = std::move(fn);
}

CExportFtpPage::CExportFtpPage(std::vector<SFtpUpload>* pUploads, QWidget* pParent)
    : QWidget(pParent)
    , m_pUploads(pUploads)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pButtons = new QHBoxLayout;
    struct SButton
    {
        int nId;
        unsigned nText;
        int nIcon;
        std::function<void()> fnAction;
    };
    const SButton aButtons[] = {
        {IDC_ADD, IDS_FTP_ADD, 588, [this] { OnAdd(); }},
        {IDC_DELETE, IDS_FTP_DELETE, 549, [this] { OnDelete(); }},
        {IDC_UP, IDS_FTP_UP, 694, [this] { OnMove(-1); }},
        {IDC_DOWN, IDS_FTP_DOWN, 561, [this] { OnMove(1); }},
        {IDC_IMPORT, IDS_FTP_IMPORT, 619, [this] { OnImport(); }},
        {IDC_EXPORT, IDS_FTP_EXPORT, 648, [this] { OnExport(); }},
    };
    // Flat buttons with their pictures beside the caption; each posts its command when clicked.
    for (const SButton& b : aButtons)
    {
        auto* p = new CFlatButton(this, LoadResString(b.nText));
        SetControlId(p, b.nId);
        p->SetIconId(b.nIcon);
        pButtons->addWidget(p);
        m_aButtons.push_back(p);
        connect(p, &CFlatButton::Command, this, [fnAction = b.fnAction](int, int) { fnAction(); });
    }
    auto* pClearAll = new QPushButton(LoadResString(IDS_FTP_CLEAR_ALL), this);
    SetControlId(pClearAll, IDC_CLEAR_ALL);
    pButtons->addWidget(pClearAll);
    m_aButtons.push_back(pClearAll);
    connect(pClearAll, &QPushButton::clicked, this, &CExportFtpPage::OnClearAll);
    pButtons->addStretch(1);
    pLayout->addLayout(pButtons);
    m_pList = new CExportFtpListCtrl(this);
    SetControlId(m_pList, IDC_LIST);
    pLayout->addWidget(m_pList, 1);
    connect(m_pList, &CXListCtrl::SelChange, this, [this] { ReadControls(); });
    connect(m_pList, &CXListCtrl::ItemChange, this, [this] { ReadControls(); });
    connect(m_pList, &CExportFtpListCtrl::ItemChangedByChooser, this, [this] { ReadControls(); });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    Load();
    if (!m_pUploads->empty())
    {
        SelectRow(0);
    }
}

QWidget* CExportFtpPage::GetButton(int nId) const
{
    for (QWidget* p : m_aButtons)
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

int CExportFtpPage::GetSelectedRow() const
{
    return m_pList->currentItem() ? m_pList->indexOfTopLevelItem(m_pList->currentItem()) : -1;
}

void CExportFtpPage::SelectRow(int nRow)
{
    if (nRow >= 0 && nRow < m_pList->GetItemCount())
    {
        m_pList->SelectItem(nRow);
        m_pList->setCurrentItem(m_pList->topLevelItem(nRow));
        m_pList->scrollToItem(m_pList->topLevelItem(nRow));
    }
    else
    {
        m_pList->setCurrentItem(nullptr);
    }
    UpdateButtons();
}

void CExportFtpPage::Load()
{
    while (m_pList->GetItemCount() > int(m_pUploads->size()))
    {
        delete m_pList->takeTopLevelItem(m_pList->GetItemCount() - 1);
    }
    for (size_t i = 0; i < m_pUploads->size(); ++i)
    {
        const int nRow = int(i);
        const SFtpUpload& e = (*m_pUploads)[i];
        if (nRow >= m_pList->GetItemCount())
        {
            m_pList->InsertItem(nRow, QString());
        }
        m_pList->SetItemText(nRow, CExportFtpListCtrl::COLUMN_FOLDER, e.m_strRootPath);
        m_pList->SetItemText(nRow, CExportFtpListCtrl::COLUMN_FILE, e.m_strFile);
        m_pList->SetItemText(nRow, CExportFtpListCtrl::COLUMN_MODE, FtpModeText(e.m_nType));
        m_pList->SetItemText(nRow, CExportFtpListCtrl::COLUMN_RECURSE, FtpRecurseText(e.m_bRecurse));
    }
    UpdateButtons();
}

bool CExportFtpPage::ReadControls()
{
    bool bChanged = false;
    const int nRows = m_pList->GetItemCount();
    for (int nRow = 0; nRow < nRows; ++nRow)
    {
        SFtpUpload e;
        e.m_nType = FtpModeFromText(m_pList->GetItemText(nRow, CExportFtpListCtrl::COLUMN_MODE));
        e.m_bRecurse = FtpRecurseFromText(m_pList->GetItemText(nRow, CExportFtpListCtrl::COLUMN_RECURSE));
        e.m_strRootPath = m_pList->GetItemText(nRow, CExportFtpListCtrl::COLUMN_FOLDER);
        e.m_strFile = m_pList->GetItemText(nRow, CExportFtpListCtrl::COLUMN_FILE);
        if (size_t(nRow) >= m_pUploads->size())
        {
            m_pUploads->push_back(e);
            bChanged = true;
        }
        else if (!((*m_pUploads)[size_t(nRow)] == e))
        {
            (*m_pUploads)[size_t(nRow)] = e;
            bChanged = true;
        }
    }
    if (m_pUploads->size() > size_t(nRows))
    {
        m_pUploads->resize(size_t(nRows));
        bChanged = true;
    }
    UpdateButtons();
    return bChanged;
}

void CExportFtpPage::UpdateButtons()
{
    const int nRows = m_pList->GetItemCount();
    const int nSelected = GetSelectedRow();
    GetButton(IDC_CLEAR_ALL)->setEnabled(nRows > 0);
    GetButton(IDC_EXPORT)->setEnabled(nRows > 0);
    GetButton(IDC_UP)->setEnabled(nSelected > 0 && nRows >= 2);
    GetButton(IDC_DOWN)->setEnabled(nSelected >= 0 && nSelected < nRows - 1);
    GetButton(IDC_DELETE)->setEnabled(nSelected >= 0);
}

void CExportFtpPage::OnAdd()
{
    ReadControls();
    for (const QString& strPath : ChooseFiles(this, false, true))
    {
        const bool bListed = std::any_of(m_pUploads->begin(), m_pUploads->end(),
                                         [&](const SFtpUpload& e)
                                         { return e.m_strFile.compare(strPath, Qt::CaseInsensitive) == 0; });
        if (bListed)
        {
            BzMessageBox(IDS_FTP_ALREADY_LISTED, MB_OK);
            continue;
        }
        SFtpUpload e;
        e.m_strFile = strPath;
        e.m_nType = FTP_MODE_AUTO;
        m_pUploads->push_back(e);
    }
    Load();
}

void CExportFtpPage::OnDelete()
{
    ReadControls();
    const int nSelected = GetSelectedRow();
    if (nSelected < 0 || size_t(nSelected) >= m_pUploads->size())
    {
        return;
    }
    m_pUploads->erase(m_pUploads->begin() + nSelected);
    Load();
    SelectRow(std::min(nSelected, int(m_pUploads->size()) - 1));
}

void CExportFtpPage::OnMove(int nStep)
{
    ReadControls();
    const int nSelected = GetSelectedRow();
    const int nOther = nSelected + nStep;
    if (nSelected < 0 || nOther < 0 || size_t(nOther) >= m_pUploads->size())
    {
        return;
    }
    std::swap((*m_pUploads)[size_t(nSelected)], (*m_pUploads)[size_t(nOther)]);
    Load();
    SelectRow(nOther);
}

void CExportFtpPage::OnClearAll()
{
    ReadControls();
    m_pUploads->clear();
    Load();
    SelectRow(-1);
}

void CExportFtpPage::OnImport()
{
    ReadControls();
    const QStringList aFiles = ChooseFiles(this, false, false);
    if (aFiles.isEmpty())
    {
        return;
    }
    std::vector<SFtpUpload> aImported;
    bool bIsList = false;
    // A file that cannot be read, or is no upload list, is said so and leaves the list as it is.
    const bool bRead = ReadFtpUploadList(aFiles.front(), aImported, &bIsList);
    if (!bRead || !bIsList)
    {
        BzMessageBox(LoadResString(bRead ? IDS_FTP_LIST_NOT_A_LIST : IDS_FTP_LIST_UNREADABLE)
                         .arg(QDir::toNativeSeparators(aFiles.front())),
                     MB_OK | MB_ICONWARNING);
        return;
    }
    if (MergeFtpUploads(*m_pUploads, aImported))
    {
        Load();
    }
}

void CExportFtpPage::OnExport()
{
    ReadControls();
    const QStringList aFiles = ChooseFiles(this, true, false);
    if (!aFiles.isEmpty() && !WriteFtpUploadList(aFiles.front(), *m_pUploads))
    {
        BzMessageBox(LoadResString(IDS_FTP_LIST_NOT_WRITTEN).arg(QDir::toNativeSeparators(aFiles.front())),
                     MB_OK | MB_ICONWARNING);
    }
}
