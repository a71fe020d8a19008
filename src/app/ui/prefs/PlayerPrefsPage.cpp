#include "app/ui/prefs/PlayerPrefsPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/TestPlayers.h"
#include "app/ui/prefs/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/FolderChoice.h"

CPlayerPrefsPage::CPlayerPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_PLAYER_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pFolderGroup = new QGroupBox(LoadResString(IDS_PLAYER_PREFS_FOLDER_GROUP), this);
    auto* pFolderGrid = new QGridLayout(pFolderGroup);
    const std::pair<int, unsigned> aModes[kFolderModes] = {{IDC_MOVIE_FOLDER, IDS_PLAYER_PREFS_BZM_FOLDER},
                                                           {IDC_SWF_FOLDER, IDS_PLAYER_PREFS_SWF_FOLDER},
                                                           {IDC_HTML_FOLDER, IDS_PLAYER_PREFS_HTML_FOLDER},
                                                           {IDC_SPECIFY_FOLDER, IDS_PLAYER_PREFS_SPECIFY}};
    m_pFolderModes = new QButtonGroup(this);
    for (int i = 0; i < kFolderModes; ++i)
    {
        m_aFolderModes[i] = new QRadioButton(LoadResString(aModes[i].second), pFolderGroup);
        SetControlId(m_aFolderModes[i], aModes[i].first);
        m_pFolderModes->addButton(m_aFolderModes[i]);
        pFolderGrid->addWidget(m_aFolderModes[i], i, 0, 1, 2);
        connect(m_aFolderModes[i], &QRadioButton::clicked, this,
                [this]
                {
                    DoDataExchange(true);
                    DoDataExchange(false);
                });
    }
    m_pFolder = new QLineEdit(pFolderGroup);
    m_pFolder->setReadOnly(true);
    m_pBrowse = new QPushButton(QStringLiteral("..."), pFolderGroup);
    SetControlId(m_pFolder, IDC_FOLDER);
    SetControlId(m_pBrowse, IDC_BROWSE);
    pFolderGrid->addWidget(m_pFolder, kFolderModes, 0);
    pFolderGrid->addWidget(m_pBrowse, kFolderModes, 1);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    pLayout->addWidget(pFolderGroup);
    auto* pFootnote = new QLabel(LoadResString(IDS_PLAYER_PREFS_FOOTNOTE), this);
    pFootnote->setWordWrap(true);
    pLayout->addWidget(pFootnote);

    auto* pPlayerGroup = new QGroupBox(LoadResString(IDS_PLAYER_PREFS_PLAYER_GROUP), this);
    auto* pPlayerGrid = new QGridLayout(pPlayerGroup);
    m_pVersionPlayer = new QRadioButton(LoadResString(IDS_PLAYER_PREFS_BY_VERSION), pPlayerGroup);
    m_pCustomPlayer = new QRadioButton(LoadResString(IDS_PLAYER_PREFS_CUSTOM), pPlayerGroup);
    m_pPlayers = new QComboBox(pPlayerGroup);
    SetControlId(m_pVersionPlayer, IDC_VERSION_PLAYER);
    SetControlId(m_pCustomPlayer, IDC_CUSTOM_PLAYER);
    SetControlId(m_pPlayers, IDC_PLAYER_LIST);
    auto* pPlayers = new QButtonGroup(this);
    pPlayers->addButton(m_pVersionPlayer);
    pPlayers->addButton(m_pCustomPlayer);
    pPlayerGrid->addWidget(m_pVersionPlayer, 0, 0, 1, 2);
    pPlayerGrid->addWidget(m_pCustomPlayer, 1, 0);
    pPlayerGrid->addWidget(m_pPlayers, 1, 1);
    pPlayerGrid->setColumnStretch(1, 1);
    pLayout->addWidget(pPlayerGroup);
    pLayout->addStretch(1);
    connect(m_pVersionPlayer, &QRadioButton::clicked, this, [this] { OnPlayerChoice(); });
    connect(m_pCustomPlayer, &QRadioButton::clicked, this, [this] { OnPlayerChoice(); });
    connect(m_pPlayers, &QComboBox::activated, this, [this] { OnPlayerChoice(); });
}

QString CPlayerPrefsPage::ShownFolder() const
{
    return m_nFolderMode == kSpecifiedFolder ? m_strSpecifiedFolder : GetLastUsedFolder(m_nFolderMode, true);
}

bool CPlayerPrefsPage::OnInitDialog()
{
    // The other kinds a script may have stored (the AVI export folder, say) show their folder with no
    // button chosen, and stay until the user chooses one.
    m_nFolderMode = GetOption(OPT_TMP_MODE);
    m_strSpecifiedFolder = GetStringOption(OPT_TMP_FOLDER);
    for (int i = 0; i < kSpecifiedFolder; ++i)
    {
        m_aFolderModes[i]->setToolTip(GetLastUsedFolder(i, true));
    }
    m_strCustomPlayer = GetCustomPlayer();
    m_bCustom = !UsesVersionPlayer();
    m_pPlayers->clear();
    m_pPlayers->addItems(ListPlayerPrograms());
    const int nFound = m_pPlayers->findText(m_strCustomPlayer, Qt::MatchExactly);
    m_pPlayers->setCurrentIndex(nFound);
    // A player chosen once that is not there any more gives way to the program's own.
    if (nFound < 0)
    {
        m_bCustom = false;
    }
    m_pCustomPlayer->setEnabled(m_pPlayers->count() > 0);
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CPlayerPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        for (int i = 0; i < kFolderModes; ++i)
        {
            if (m_aFolderModes[i]->isChecked())
            {
                m_nFolderMode = i;
            }
        }
        m_bCustom = m_pCustomPlayer->isChecked();
        m_strCustomPlayer = m_pPlayers->currentText();
        return true;
    }
    if (m_nFolderMode >= 0 && m_nFolderMode < kFolderModes)
    {
        m_aFolderModes[m_nFolderMode]->setChecked(true);
    }
    else if (QAbstractButton* pChecked = m_pFolderModes->checkedButton())
    {
        // An exclusive group keeps one button checked: it lets go for a moment.
        m_pFolderModes->setExclusive(false);
        pChecked->setChecked(false);
        m_pFolderModes->setExclusive(true);
    }
    m_pFolder->setText(ShownFolder());
    m_pFolder->setToolTip(m_strSpecifiedFolder);
    EnableChild(m_pBrowse, m_nFolderMode == kSpecifiedFolder);
    (m_bCustom ? m_pCustomPlayer : m_pVersionPlayer)->setChecked(true);
    EnableChild(m_pPlayers, m_bCustom && m_pPlayers->count() > 0);
    return true;
}

void CPlayerPrefsPage::OnPlayerChoice()
{
    DoDataExchange(true);
    if (m_bCustom && m_pPlayers->currentIndex() < 0 && m_pPlayers->count() > 0)
    {
        m_pPlayers->setCurrentIndex(0);
        m_strCustomPlayer = m_pPlayers->currentText();
    }
    DoDataExchange(false);
}

void CPlayerPrefsPage::Browse()
{
    DoDataExchange(true);
    const QString strChosen =
        PromptForFolder(this, LoadResString(IDS_PLAYER_PREFS_FOLDER_TITLE), m_strSpecifiedFolder);
    if (!strChosen.isEmpty())
    {
        m_strSpecifiedFolder = strChosen;
    }
    DoDataExchange(false);
}

bool CPlayerPrefsPage::OnApply()
{
    DoDataExchange(true);
    SetOption(OPT_TMP_MODE, m_nFolderMode);
    SetStringOption(OPT_TMP_FOLDER, m_strSpecifiedFolder);
    if (m_bCustom && !m_strCustomPlayer.isEmpty())
    {
        SetCustomPlayer(m_strCustomPlayer);
    }
    else
    {
        ClearCustomPlayer();
    }
    return CXPropertyPage::OnApply();
}
