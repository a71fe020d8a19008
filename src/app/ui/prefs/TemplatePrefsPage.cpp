#include "app/ui/prefs/TemplatePrefsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "app/ui/prefs/FileTreeButton.h"
#include "app/ui/prefs/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/FolderChoice.h"

namespace
{
// The commands of the two template menus.
constexpr unsigned kFirstHtmlTemplate = 40000;
constexpr unsigned kLastHtmlTemplate = 40500;
constexpr unsigned kFirstMovieTemplate = 40501;
constexpr unsigned kLastMovieTemplate = 40999;

// The template lists as stored, whatever the page showed.
void ReloadStoredTemplates()
{
    HTMLTemplateTree::Reload();
    MovieTemplateTree::Reload();
    ProjectTemplateTree::Reload();
}

QGroupBox* Group(unsigned nTitle, CFolderChoice* pChoice, QWidget* pParent, QGridLayout*& pGrid)
{
    auto* pGroup = new QGroupBox(LoadResString(nTitle), pParent);
    pGrid = new QGridLayout(pGroup);
    pChoice->setParent(pGroup);
    pGrid->addWidget(pChoice, 0, 0, 1, 2);
    return pGroup;
}
} // namespace

CTemplatePrefsPage::CTemplatePrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
    , m_pMovie(new CFolderChoice(
          {IDC_MOVIE_DEFAULT_FOLDER, IDC_MOVIE_SPECIFY_FOLDER, IDC_MOVIE_FOLDER, IDC_MOVIE_BROWSE},
          LoadResString(IDS_TEMPLATE_PREFS_DEFAULT_FOLDER), LoadResString(IDS_TEMPLATE_PREFS_SPECIFY),
          LoadResString(IDS_TEMPLATE_PREFS_MOVIE_FOLDER_TITLE)))
    , m_pProject(new CFolderChoice(
          {IDC_PROJECT_DEFAULT_FOLDER, IDC_PROJECT_SPECIFY_FOLDER, IDC_PROJECT_FOLDER, IDC_PROJECT_BROWSE},
          LoadResString(IDS_TEMPLATE_PREFS_DEFAULT_PROJECT_FOLDER), LoadResString(IDS_TEMPLATE_PREFS_SPECIFY),
          LoadResString(IDS_TEMPLATE_PREFS_PROJECT_FOLDER_TITLE)))
    , m_pHtml(new CFolderChoice(
          {IDC_HTML_DEFAULT_FOLDER, IDC_HTML_SPECIFY_FOLDER, IDC_HTML_FOLDER, IDC_HTML_BROWSE},
          LoadResString(IDS_TEMPLATE_PREFS_DEFAULT_FOLDER), LoadResString(IDS_TEMPLATE_PREFS_SPECIFY),
          LoadResString(IDS_TEMPLATE_PREFS_HTML_FOLDER_TITLE)))
    , m_pMovieTemplate(new CFileTreeButton(kFirstMovieTemplate, kLastMovieTemplate))
    , m_pHtmlTemplate(new CFileTreeButton(kFirstHtmlTemplate, kLastHtmlTemplate))
{
    SetTitle(LoadResString(IDS_TEMPLATE_PREFS_TITLE));
    SetControlId(m_pMovieTemplate, IDC_MOVIE_TEMPLATE);
    SetControlId(m_pHtmlTemplate, IDC_HTML_TEMPLATE);
    auto* pLayout = new QVBoxLayout(this);
    QGridLayout* pGrid = nullptr;
    pLayout->addWidget(Group(IDS_TEMPLATE_PREFS_MOVIES, m_pMovie, this, pGrid));
    pGrid->addWidget(new QLabel(LoadResString(IDS_TEMPLATE_PREFS_DEFAULT_MOVIE), this), 1, 0);
    pGrid->addWidget(m_pMovieTemplate, 1, 1);
    pLayout->addWidget(Group(IDS_TEMPLATE_PREFS_PROJECTS, m_pProject, this, pGrid));
    pLayout->addWidget(Group(IDS_TEMPLATE_PREFS_HTML, m_pHtml, this, pGrid));
    pGrid->addWidget(new QLabel(LoadResString(IDS_TEMPLATE_PREFS_DEFAULT_HTML), this), 1, 0);
    pGrid->addWidget(m_pHtmlTemplate, 1, 1);
    m_pShowOnStartup = new QCheckBox(LoadResString(IDS_TEMPLATE_PREFS_SHOW_ON_STARTUP), this);
    SetControlId(m_pShowOnStartup, IDC_SHOW_ON_STARTUP);
    pLayout->addWidget(m_pShowOnStartup);
    pLayout->addStretch(1);

    // Another folder: its templates are offered, and no template of the old one stays the default.
    // Each handler reads the controls first, so that what the user set elsewhere on the page stays.
    const auto movieFolderChanged = [this]
    {
        DoDataExchange(true);
        m_strMovieTemplate.clear();
        RerootMovieTemplates();
        DoDataExchange(false);
    };
    const auto htmlFolderChanged = [this]
    {
        DoDataExchange(true);
        m_strHtmlTemplate.clear();
        RerootHtmlTemplates();
        DoDataExchange(false);
    };
    connect(m_pMovie, &CFolderChoice::modeChanged, this, movieFolderChanged);
    connect(m_pMovie, &CFolderChoice::folderChosen, this, movieFolderChanged);
    connect(m_pHtml, &CFolderChoice::modeChanged, this, htmlFolderChanged);
    connect(m_pHtml, &CFolderChoice::folderChosen, this, htmlFolderChanged);
    connect(m_pMovieTemplate, &CFileTreeButton::fileChosen, this,
            [this](const QString& strPath)
            {
                DoDataExchange(true);
                m_strMovieTemplate = strPath;
                DoDataExchange(false);
            });
    connect(m_pHtmlTemplate, &CFileTreeButton::fileChosen, this,
            [this](const QString& strPath)
            {
                DoDataExchange(true);
                m_strHtmlTemplate = strPath;
                DoDataExchange(false);
            });
    ReloadStoredTemplates();
}

CTemplatePrefsPage::~CTemplatePrefsPage()
{
    // OK, Apply and Cancel all leave the template lists as stored.
    ReloadStoredTemplates();
}

bool CTemplatePrefsPage::OnInitDialog()
{
    MovieTemplateLocation movies;
    m_pMovie->SetMode(movies.GetMode());
    m_pMovie->SetFolder(movies.GetSpecifiedFolder());
    m_pMovie->GetDefaultButton()->setToolTip(movies.GetDefaultFolder());
    m_strMovieTemplate = movies.GetDefaultFile().GetFullPath();
    m_bShowOnStartup = movies.GetShowOnStartup();
    HTMLTemplateLocation html;
    m_pHtml->SetMode(html.GetMode());
    m_pHtml->SetFolder(html.GetSpecifiedFolder());
    m_pHtml->GetDefaultButton()->setToolTip(html.GetDefaultFolder());
    m_strHtmlTemplate = html.GetDefaultFile().GetFullPath();
    // The project folder shown is the one in effect, the default one while that is used.
    ProjectTemplateLocation projects;
    m_pProject->SetMode(projects.GetMode());
    m_pProject->SetFolder(projects.GetFolder());
    m_pProject->GetDefaultButton()->setToolTip(projects.GetDefaultFolder());
    // Re-rooting reads the folder choices back from their controls: they show the stored ones first.
    m_pMovie->Load();
    m_pHtml->Load();
    RerootMovieTemplates();
    RerootHtmlTemplates();
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

void CTemplatePrefsPage::RerootMovieTemplates()
{
    m_pMovie->Save();
    MovieTemplateTree::ReloadFrom(m_pMovie->GetMode() == 1 ? m_pMovie->GetFolder()
                                                           : MovieTemplateLocation().GetDefaultFolder());
    m_pMovieTemplate->Rebuild(MovieTemplateTree::Global());
}

void CTemplatePrefsPage::RerootHtmlTemplates()
{
    m_pHtml->Save();
    HTMLTemplateTree::ReloadFrom(m_pHtml->GetMode() == 1 ? m_pHtml->GetFolder()
                                                         : HTMLTemplateLocation().GetDefaultFolder());
    m_pHtmlTemplate->Rebuild(HTMLTemplateTree::Global());
}

bool CTemplatePrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_pMovie->Save();
        m_pProject->Save();
        m_pHtml->Save();
        m_bShowOnStartup = m_pShowOnStartup->isChecked();
        return true;
    }
    m_pMovie->Load();
    m_pProject->Load();
    m_pHtml->Load();
    m_pMovieTemplate->ShowFile(m_strMovieTemplate);
    m_pHtmlTemplate->ShowFile(m_strHtmlTemplate);
    m_pShowOnStartup->setChecked(m_bShowOnStartup);
    return true;
}

bool CTemplatePrefsPage::OnApply()
{
    DoDataExchange(true);
    MovieTemplateLocation movies;
    movies.SetMode(m_pMovie->GetMode());
    movies.SetSpecifiedFolder(m_pMovie->GetFolder());
    movies.SetDefaultFile(m_strMovieTemplate);
    movies.SetShowOnStartup(m_bShowOnStartup);
    HTMLTemplateLocation html;
    html.SetMode(m_pHtml->GetMode());
    html.SetSpecifiedFolder(m_pHtml->GetFolder());
    html.SetDefaultFile(m_strHtmlTemplate);
    ProjectTemplateLocation projects;
    projects.SetMode(m_pProject->GetMode());
    projects.SetSpecifiedFolder(m_pProject->GetFolder());
    ReloadStoredTemplates();
    return CXPropertyPage::OnApply();
}
