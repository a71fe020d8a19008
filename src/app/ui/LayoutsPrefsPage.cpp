#include "app/ui/LayoutsPrefsPage.h"

#include <memory>

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "app/files/FileTree.h"
#include "app/ui/StringIds.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/FileTreeMenu.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// The placeholder of the button's menu and the commands of its layout files.
constexpr int kPlaceholder = 33611;
constexpr unsigned kFirstLayout = 42000;
constexpr unsigned kLastLayout = 42999;

QString AskForFolder(QWidget* pParent, const QString& strCurrent)
{
    CXFolderDialog dialog(pParent, LoadResString(IDS_LAYOUTS_FOLDER_TITLE));
    dialog.SetFolderPath(strCurrent);
    return dialog.DoModal() == 1 ? dialog.GetFolderPath() : QString();
}

CLayoutsPrefsPage::FolderPrompt& Prompt()
{
    static CLayoutsPrefsPage::FolderPrompt s_fn = &AskForFolder;
    return s_fn;
}

// The way through the tree to a layout file: the names of its folders and its own name, joined by "\"
// as the menu shows them ("Sub\Dark"), and exactly as they are on the disk whatever the menu makes of
// an ampersand in them.
bool PathToFile(const CFileTree& node, const CFileSpec& file, QString& strPath)
{
    for (const CFileSpec& candidate : node.GetFiles())
    {
        if (candidate.GetFullPath() == file.GetFullPath())
        {
            strPath = candidate.GetName();
            return true;
        }
    }
    for (const std::unique_ptr<CFileTree>& pSub : node.GetSubFolders())
    {
        QString strInner;
        if (PathToFile(*pSub, file, strInner))
        {
            strPath = pSub->GetFolderName() + u'\\' + strInner;
            return true;
        }
    }
    return false;
}
} // namespace

void CLayoutsPrefsPage::SetFolderPrompt(FolderPrompt fn)
{
    Prompt() = fn ? std::move(fn) : FolderPrompt(&AskForFolder);
}

CLayoutsPrefsPage::CLayoutsPrefsPage()
    : CXPropertyPage(IDD)
{
    SetTitle(LoadResString(IDS_LAYOUTS_PAGE_TITLE));
    auto* pLayout = new QVBoxLayout(this);

    auto* pLocation = new QGroupBox(LoadResString(IDS_LAYOUTS_LOCATION), this);
    auto* pLocationGrid = new QGridLayout(pLocation);
    m_pDefaultFolder = new QRadioButton(LoadResString(IDS_LAYOUTS_USE_DEFAULT_FOLDER), pLocation);
    m_pSpecifyFolder = new QRadioButton(LoadResString(IDS_LAYOUTS_SPECIFY_FOLDER), pLocation);
    m_pFolder = new QLineEdit(pLocation);
    m_pFolder->setReadOnly(true);
    m_pBrowse = new QPushButton(QStringLiteral("..."), pLocation);
    pLocationGrid->addWidget(m_pDefaultFolder, 0, 0, 1, 2);
    pLocationGrid->addWidget(m_pSpecifyFolder, 1, 0, 1, 2);
    pLocationGrid->addWidget(m_pFolder, 2, 0);
    pLocationGrid->addWidget(m_pBrowse, 2, 1);
    pLayout->addWidget(pLocation);

    auto* pDefault = new QGroupBox(LoadResString(IDS_LAYOUTS_DEFAULT_LAYOUT), this);
    auto* pDefaultGrid = new QGridLayout(pDefault);
    m_pOriginalLayout = new QRadioButton(LoadResString(IDS_LAYOUTS_USE_ORIGINAL), pDefault);
    m_pChosenLayout = new QRadioButton(LoadResString(IDS_LAYOUTS_USE_LAYOUT), pDefault);
    m_pLayout = new QToolButton(pDefault);
    m_pLayout->setPopupMode(QToolButton::InstantPopup);
    m_pLayout->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pMenu = new QMenu(m_pLayout);
    m_pLayout->setMenu(m_pMenu);
    pDefaultGrid->addWidget(m_pOriginalLayout, 0, 0, 1, 2);
    pDefaultGrid->addWidget(m_pChosenLayout, 1, 0);
    pDefaultGrid->addWidget(m_pLayout, 1, 1);
    pLayout->addWidget(pDefault);
    pLayout->addStretch(1);

    SetControlId(m_pDefaultFolder, IDC_DEFAULT_FOLDER);
    SetControlId(m_pSpecifyFolder, IDC_SPECIFY_FOLDER);
    SetControlId(m_pFolder, IDC_FOLDER);
    SetControlId(m_pBrowse, IDC_BROWSE);
    SetControlId(m_pOriginalLayout, IDC_ORIGINAL_LAYOUT);
    SetControlId(m_pChosenLayout, IDC_CHOSEN_LAYOUT);
    SetControlId(m_pLayout, IDC_LAYOUT);

    auto* pFolders = new QButtonGroup(this);
    pFolders->addButton(m_pDefaultFolder);
    pFolders->addButton(m_pSpecifyFolder);
    auto* pLayouts = new QButtonGroup(this);
    pLayouts->addButton(m_pOriginalLayout);
    pLayouts->addButton(m_pChosenLayout);
    connect(m_pDefaultFolder, &QRadioButton::clicked, this, [this] { OnFolderModeChanged(); });
    connect(m_pSpecifyFolder, &QRadioButton::clicked, this, [this] { OnFolderModeChanged(); });
    for (QRadioButton* p : {m_pOriginalLayout, m_pChosenLayout})
    {
        connect(p, &QRadioButton::clicked, this,
                [this]
                {
                    DoDataExchange(true);
                    DoDataExchange(false);
                });
    }
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_pMenu, &QMenu::triggered, this,
            [this](QAction* pAction) { ChooseLayout(pAction->data().toInt()); });

    // The tree as stored: a folder shown by an earlier page that was not applied is gone.
    LayoutTree::Reload();
}

CLayoutsPrefsPage::~CLayoutsPrefsPage()
{
    // OK, Apply and Cancel all leave the layouts as stored.
    LayoutTree::Reload();
}

bool CLayoutsPrefsPage::OnInitDialog()
{
    LayoutLocation location;
    m_nFolderMode = location.GetMode() != 0 ? 1 : 0;
    m_strFolder = location.GetSpecifiedFolder();
    // The layout the main window starts with, as it was chosen (a menu path such as "Sub\Dark", or a full
    // path); nothing when it is gone.
    const QString strStored =
        Profile::GetString(location.GetSection(), location.GetKey() + QStringLiteral("DefFile"));
    m_strChosenLayout = QFileInfo(location.GetDefaultLayoutPath()).isFile() ? strStored : QString();
    m_nLayoutMode = location.GetLytMode() == 1 ? 1 : 0;
    m_pDefaultFolder->setToolTip(location.GetDefaultFolder());
    RebuildMenu();
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CLayoutsPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_nFolderMode = m_pSpecifyFolder->isChecked() ? 1 : 0;
        m_strFolder = m_pFolder->text();
        m_nLayoutMode = m_pChosenLayout->isChecked() ? 1 : 0;
        return true;
    }
    (m_nFolderMode == 1 ? m_pSpecifyFolder : m_pDefaultFolder)->setChecked(true);
    m_pFolder->setText(m_strFolder);
    m_pFolder->setToolTip(m_strFolder);
    (m_nLayoutMode == 1 ? m_pChosenLayout : m_pOriginalLayout)->setChecked(true);
    // An ampersand of a name is shown as one, not as the mark of a letter.
    m_pLayout->setText(EscapeMenuText(m_strChosenLayout));
    EnableChild(m_pBrowse, m_nFolderMode == 1);
    EnableChild(m_pLayout, m_nLayoutMode == 1);
    return true;
}

void CLayoutsPrefsPage::RebuildMenu()
{
    m_pMenu->clear();
    // The place the layout files go (found by its id; a placeholder has a text).
    QAction* pPlaceholder = m_pMenu->addAction(QStringLiteral("-"));
    pPlaceholder->setData(kPlaceholder);
    if (!FillFileTreeMenu(LayoutTree::Global(), m_pMenu, kPlaceholder, kFirstLayout, kLastLayout))
    {
        m_pMenu->removeAction(pPlaceholder);
    }
}

void CLayoutsPrefsPage::OnFolderModeChanged()
{
    DoDataExchange(true);
    m_strChosenLayout.clear();
    if (m_nFolderMode == 0)
    {
        LayoutTree::ReloadFrom(LayoutLocation().GetDefaultFolder());
    }
    else
    {
        LayoutTree::ReloadFrom(m_strFolder);
    }
    RebuildMenu();
    DoDataExchange(false);
}

void CLayoutsPrefsPage::Browse()
{
    DoDataExchange(true);
    const QString strChosen = Prompt()(this, m_strFolder);
    if (strChosen.isEmpty() || strChosen == m_strFolder)
    {
        return;
    }
    m_strFolder = strChosen;
    LayoutTree::ReloadFrom(m_strFolder);
    RebuildMenu();
    m_strChosenLayout.clear();
    DoDataExchange(false);
}

void CLayoutsPrefsPage::ChooseLayout(int nCommand)
{
    CFileSpec file;
    QString strPath;
    if (nCommand > 0 && FindFileTreeCommand(unsigned(nCommand), file) &&
        PathToFile(LayoutTree::Global(), file, strPath))
    {
        m_strChosenLayout = strPath;
    }
    DoDataExchange(false);
}

bool CLayoutsPrefsPage::OnApply()
{
    DoDataExchange(true);
    LayoutLocation location;
    location.SetMode(m_nFolderMode);
    location.SetSpecifiedFolder(m_strFolder);
    location.SetLytMode(m_nLayoutMode);
    location.SetDefaultFile(m_strChosenLayout);
    LayoutTree::Reload();
    RebuildMenu();
    return CXPropertyPage::OnApply();
}
