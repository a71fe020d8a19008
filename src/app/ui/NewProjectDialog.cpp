#include "app/ui/NewProjectDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "app/files/TemplateChoice.h"
#include "app/ui/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
constexpr int kCellPixels = 128;
constexpr int kItemSpacing = 3;
constexpr int kFolderRole = Qt::UserRole;
const QString kPlacementSection = QStringLiteral("NewProjDlg");

const CFileTree* FolderOf(const QTreeWidgetItem* pItem)
{
    return pItem ? static_cast<const CFileTree*>(pItem->data(0, kFolderRole).value<const void*>()) : nullptr;
}

QLabel* MakeLabel(QWidget* pParent, int nId, unsigned nText)
{
    auto* p = new QLabel(LoadResString(nText), pParent);
    SetControlId(p, nId);
    return p;
}

bool IsBelow(const QTreeWidgetItem* pItem, const QTreeWidgetItem* pRoot)
{
    for (; pItem; pItem = pItem->parent())
    {
        if (pItem == pRoot)
        {
            return true;
        }
    }
    return false;
}
} // namespace

CNewProjectDialog::CNewProjectDialog(QWidget* pParent)
    : CXDialog(IDD, pParent)
{
    m_bShowOnStartup = MovieTemplateLocation().GetShowOnStartup();
    MovieTemplateTree::Reload();
    ProjectTemplateTree::Reload();
    m_strParentFolder = GetLastUsedFolder(FILE_KIND_PROJECT, true);
    setSizeGripEnabled(true);
    BuildControls();
    GetResizable()->SetProfileSection(kPlacementSection);
}

CNewProjectDialog::~CNewProjectDialog() = default;

void CNewProjectDialog::BuildControls()
{
    m_pTree = new QTreeWidget(this);
    SetControlId(m_pTree, IDC_CATEGORY_TREE);
    m_pTree->setHeaderHidden(true);
    m_pList = new QListWidget(this);
    SetControlId(m_pList, IDC_TEMPLATE_LIST);
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(QSize(kCellPixels, kCellPixels));
    m_pList->setSpacing(kItemSpacing);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list's background is the colour the stage window has around the stage (a COLORREF).
    const auto nColor = uint32_t(GetOption(OPT_BACKGROUND_COLOR));
    QPalette palette = m_pList->palette();
    palette.setColor(QPalette::Base,
                     QColor(int(nColor & 0xFF), int((nColor >> 8) & 0xFF), int((nColor >> 16) & 0xFF)));
    m_pList->setPalette(palette);
    m_pPreview = new CPicture(false, this);
    SetControlId(m_pPreview, IDC_PREVIEW);
    m_pPreview->setMinimumSize(kCellPixels + 32, kCellPixels + 32);
    m_pName = new QLineEdit(this);
    SetControlId(m_pName, IDC_PROJECT_NAME);
    m_pFolder = new QLineEdit(this);
    SetControlId(m_pFolder, IDC_PARENT_FOLDER);
    m_pFolder->setReadOnly(true);
    m_pBrowse = new QPushButton(QStringLiteral("..."), this);
    SetControlId(m_pBrowse, IDC_BROWSE);
    m_pBrowse->setAutoDefault(false);
    m_pNameLabel = MakeLabel(this, IDC_NAME_LABEL, IDS_NEWPROJ_NAME);
    m_pFolderLabel = MakeLabel(this, IDC_FOLDER_LABEL, IDS_NEWPROJ_CREATE_IN);
    m_pDestination = new QLabel(this);
    SetControlId(m_pDestination, IDC_DESTINATION);
    m_pPlainDescription = new QLabel(this);
    SetControlId(m_pPlainDescription, IDC_DESCRIPTION);
    m_pPlainDescription->setTextFormat(Qt::PlainText);
    m_pPlainDescription->setWordWrap(true);
    m_pPlainDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pHtmlDescription = new QTextBrowser(this);
    SetControlId(m_pHtmlDescription, IDC_DESCRIPTION_HTML);
    // A template's page is shown, never followed: its links stay where they are.
    m_pHtmlDescription->setOpenLinks(false);
    m_pShowOnStartup = new QCheckBox(LoadResString(IDS_NEWPROJ_SHOW_ON_STARTUP), this);
    SetControlId(m_pShowOnStartup, IDC_SHOW_ON_STARTUP);
    // The controls start with the values, which the first read-back takes from them.
    m_pShowOnStartup->setChecked(m_bShowOnStartup);
    m_pFolder->setText(m_strParentFolder);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = pButtons->button(QDialogButtonBox::Ok);
    SetControlId(m_pOk, IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);

    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(MakeLabel(this, IDC_CATEGORY_LABEL, IDS_NEWPROJ_CATEGORY), 0, 0);
    pGrid->addWidget(MakeLabel(this, IDC_TEMPLATE_LABEL, IDS_NEWPROJ_TEMPLATE), 0, 1, 1, 3);
    pGrid->addWidget(m_pTree, 1, 0);
    pGrid->addWidget(m_pList, 1, 1, 1, 3);
    pGrid->addWidget(m_pPreview, 2, 0, 5, 1);
    pGrid->addWidget(m_pNameLabel, 2, 1);
    pGrid->addWidget(m_pName, 2, 2, 1, 2);
    pGrid->addWidget(m_pFolderLabel, 3, 1);
    pGrid->addWidget(m_pFolder, 3, 2);
    pGrid->addWidget(m_pBrowse, 3, 3);
    pGrid->addWidget(m_pDestination, 4, 1, 1, 3);
    pGrid->addWidget(m_pPlainDescription, 5, 1, 1, 3);
    pGrid->addWidget(m_pHtmlDescription, 6, 1, 1, 3);
    pGrid->addWidget(m_pShowOnStartup, 7, 0);
    pGrid->addWidget(pButtons, 7, 1, 1, 3);
    pGrid->setColumnStretch(2, 1);
    pGrid->setRowStretch(1, 1);

    connect(pButtons, &QDialogButtonBox::accepted, this, &CNewProjectDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CNewProjectDialog::reject);
    connect(m_pBrowse, &QPushButton::clicked, this, &CNewProjectDialog::OnBrowse);
    connect(m_pShowOnStartup, &QCheckBox::toggled, this, &CNewProjectDialog::OnShowOnStartup);
    connect(m_pName, &QLineEdit::textEdited, this, &CNewProjectDialog::OnNameChange);
    connect(m_pName, &QLineEdit::editingFinished, this, &CNewProjectDialog::OnNameChange);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CNewProjectDialog::FillTemplateList);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CNewProjectDialog::OnTemplateChanged);
    connect(m_pList, &QListWidget::itemActivated, this,
            [this]
            {
                if (!m_pList->selectedItems().isEmpty())
                {
                    accept();
                }
            });
}

// ---- The categories ----

QTreeWidgetItem* CNewProjectDialog::AddFolderItems(QTreeWidgetItem* pParent, const CFileTree& folder,
                                                   const QString& strText)
{
    auto* pItem = pParent ? new QTreeWidgetItem(pParent) : new QTreeWidgetItem(m_pTree);
    pItem->setText(0, strText);
    pItem->setData(0, kFolderRole, QVariant::fromValue<const void*>(&folder));
    for (const auto& pSub : folder.GetSubFolders())
    {
        AddFolderItems(pItem, *pSub, pSub->GetFolderName());
    }
    return pItem;
}

void CNewProjectDialog::FillTree()
{
    const QSignalBlocker block(m_pTree);
    m_pTree->clear();
    m_pProjectRoot = nullptr;
    if (m_nMode != MODE_PROJECTS)
    {
        AddFolderItems(nullptr, MovieTemplateTree::Global(), LoadResString(IDS_NEWPROJ_MOVIE_TEMPLATES));
    }
    if (m_nMode != MODE_MOVIES)
    {
        m_pProjectRoot = AddFolderItems(nullptr, ProjectTemplateTree::Global(),
                                        LoadResString(IDS_NEWPROJ_PROJECT_TEMPLATES));
    }
    m_pTree->expandAll();
    // The first category down the first branch that holds a folder is the one shown.
    for (QTreeWidgetItem* p = m_pTree->topLevelItem(0); p; p = p->childCount() ? p->child(0) : nullptr)
    {
        if (FolderOf(p))
        {
            m_pTree->setCurrentItem(p);
            break;
        }
    }
}

bool CNewProjectDialog::OnInitDialog()
{
    CXDialog::OnInitDialog();
    m_pHtmlDescription->hide();
    m_pPlainDescription->hide();
    FillTree();
    const unsigned nTitle = m_nMode == MODE_MOVIES     ? IDS_NEWPROJ_TITLE_MOVIE
                            : m_nMode == MODE_PROJECTS ? IDS_NEWPROJ_TITLE_PROJECT
                                                       : IDS_NEWPROJ_TITLE_BOTH;
    setWindowTitle(LoadResString(nTitle));
    // Movie templates alone ask for no project name nor folder: the description takes their room.
    if (auto* pGrid = qobject_cast<QGridLayout*>(layout()); pGrid && m_nMode == MODE_MOVIES)
    {
        for (QWidget* p :
             {static_cast<QWidget*>(m_pPlainDescription), static_cast<QWidget*>(m_pHtmlDescription)})
        {
            pGrid->removeWidget(p);
            pGrid->addWidget(p, 2, 1, 5, 3);
        }
    }
    FillTemplateList();
    m_pOk->setFocus();
    return false;
}

// ---- The templates of a category ----

void CNewProjectDialog::FillTemplateList()
{
    m_bListFilling = true;
    m_aEntries.clear();
    QTreeWidgetItem* pItem = m_pTree->currentItem();
    m_bProjectCategory = m_nMode == MODE_PROJECTS || (m_pProjectRoot && IsBelow(pItem, m_pProjectRoot));
    QStringList aFiles;
    if (const CFileTree* pFolder = FolderOf(pItem))
    {
        for (const CFileSpec& file : pFolder->GetFiles())
        {
            aFiles.append(file.GetFullPath());
        }
        if (m_bProjectCategory)
        {
            for (const auto& pSub : pFolder->GetSubFolders())
            {
                for (const CFileSpec& file : pSub->GetFiles())
                {
                    aFiles.append(file.GetFullPath());
                }
            }
        }
    }
    if (!m_bProjectCategory)
    {
        aFiles = OrderWithDefaultFirst(aFiles, MovieTemplateLocation().GetDefaultFile().GetFullPath());
    }
    {
        const QSignalBlocker block(m_pList);
        m_pList->clear();
        for (const QString& strFile : aFiles)
        {
            m_aEntries.emplace_back(strFile, true);
            TemplateEntry& entry = m_aEntries.back();
            auto* pListItem =
                new QListWidgetItem(QIcon(QPixmap::fromImage(entry.GetThumbnail())), entry.caption, m_pList);
            pListItem->setData(Qt::UserRole, int(m_aEntries.size() - 1));
            pListItem->setToolTip(strFile);
        }
        m_pPreview->Clear();
        m_nDescriptionKind = STemplateDetails::DESCRIPTION_NONE;
        if (m_pList->count() > 0)
        {
            m_pList->item(0)->setSelected(true);
            m_pList->setCurrentRow(0);
        }
    }
    m_bListFilling = false;
    OnTemplateChanged();
}

void CNewProjectDialog::OnTemplateChanged()
{
    if (m_bListFilling)
    {
        return;
    }
    CWaitCursor wait;
    m_bTemplateSelected = false;
    DoDataExchange(true);
    m_strDescription.clear();
    m_pPreview->Clear();
    const QList<QListWidgetItem*> aSelected = m_pList->selectedItems();
    m_nDescriptionKind = STemplateDetails::DESCRIPTION_NONE;
    if (!aSelected.isEmpty())
    {
        const int nEntry = aSelected.front()->data(Qt::UserRole).toInt();
        if (nEntry >= 0 && nEntry < int(m_aEntries.size()))
        {
            TemplateEntry& entry = m_aEntries[size_t(nEntry)];
            m_bTemplateSelected = true;
            m_strTemplateFile = entry.file.GetFullPath();
            const STemplateDetails details = ReadTemplateDetails(entry);
            m_strProjectName = details.strProjectName;
            if (!details.strPreviewFile.isEmpty())
            {
                m_pPreview->SetFile(details.strPreviewFile);
            }
            m_strDescription = details.strDescription;
            m_nDescriptionKind = details.nDescriptionKind;
        }
    }
    DoDataExchange(false);
}

// ---- Data exchange ----

void CNewProjectDialog::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_strProjectName = m_pName->text();
        m_bShowOnStartup = m_pShowOnStartup->isChecked();
    }
    m_strDestinationText.clear();
    m_strDestinationPath.clear();
    if (!m_strParentFolder.isEmpty() && !m_strParentFolder.endsWith(u'/'))
    {
        m_strParentFolder += u'/';
    }
    if (!m_strParentFolder.isEmpty() && !m_strProjectName.isEmpty())
    {
        m_strDestinationPath = m_strParentFolder + m_strProjectName;
        m_strDestinationText = FormatResString(IDS_NEWPROJ_DESTINATION, {m_strDestinationPath});
    }
    if (!bSave)
    {
        UpdateControls();
    }
}

void CNewProjectDialog::UpdateControls()
{
    const QSignalBlocker blockName(m_pName);
    const QSignalBlocker blockCheck(m_pShowOnStartup);
    if (m_pName->text() != m_strProjectName)
    {
        m_pName->setText(m_strProjectName);
    }
    m_pFolder->setText(m_strParentFolder);
    m_pShowOnStartup->setChecked(m_bShowOnStartup);
    m_pDestination->setText(m_strDestinationText);
    m_pHtmlDescription->setVisible(m_nDescriptionKind == STemplateDetails::DESCRIPTION_HTML);
    m_pPlainDescription->setVisible(m_nDescriptionKind == STemplateDetails::DESCRIPTION_TEXT);
    if (m_nDescriptionKind == STemplateDetails::DESCRIPTION_HTML)
    {
        m_pHtmlDescription->setHtml(m_strDescription);
    }
    m_pPlainDescription->setText(m_nDescriptionKind == STemplateDetails::DESCRIPTION_TEXT ? m_strDescription
                                                                                          : QString());
    for (QWidget* p :
         std::initializer_list<QWidget*>{m_pName, m_pFolder, m_pBrowse, m_pNameLabel, m_pFolderLabel})
    {
        ShowChild(p, m_bProjectCategory);
        EnableChild(p, m_bTemplateSelected);
    }
    ShowChild(m_pDestination, m_bProjectCategory && m_bTemplateSelected);
    const bool bProjectReady =
        !m_bProjectCategory || (!m_strParentFolder.isEmpty() && !m_strProjectName.isEmpty());
    EnableChild(m_pOk, m_pList->selectedItems().size() == 1 && m_bTemplateSelected && bProjectReady);
}

// ---- Commands ----

void CNewProjectDialog::OnNameChange()
{
    if (m_pName->text() != m_strProjectName)
    {
        m_strProjectName = m_pName->text();
        DoDataExchange(false);
        DoDataExchange(true);
    }
}

void CNewProjectDialog::OnShowOnStartup()
{
    DoDataExchange(true);
    MovieTemplateLocation().SetShowOnStartup(m_bShowOnStartup);
}

void CNewProjectDialog::OnBrowse()
{
    DoDataExchange(true);
    CXFolderDialog browser(this, LoadResString(IDS_NEWPROJ_BROWSE_TITLE));
    browser.SetFolderPath(m_strParentFolder.isEmpty() ? GetLastUsedFolder(FILE_KIND_PROJECT, true)
                                                      : m_strParentFolder);
    if (browser.DoModal() != 1)
    {
        return;
    }
    QString strFolder = browser.GetFolderPath();
    if (!strFolder.isEmpty() && !strFolder.endsWith(u'/'))
    {
        strFolder += u'/';
    }
    if (strFolder != m_strParentFolder)
    {
        m_strParentFolder = strFolder;
        SetLastUsedFolder(FILE_KIND_PROJECT, strFolder);
        DoDataExchange(false);
    }
}

void CNewProjectDialog::accept()
{
    DoDataExchange(true);
    if (!m_pOk->isEnabled())
    {
        return;
    }
    if (m_bProjectCategory)
    {
        if (const unsigned nMessage = CheckProjectDestination(m_strDestinationPath))
        {
            BzMessageBox(nMessage, MB_OK);
            return;
        }
    }
    MovieTemplateLocation().SetShowOnStartup(m_bShowOnStartup);
    CXDialog::accept();
}
