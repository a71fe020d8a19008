#include "document/ui/DocumentPrefsPage.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/BackupSettings.h"
#include "document/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/FolderChoice.h"

namespace
{
// The folder as the settings keep it ends with '\'; this system's folders do not.
QString ShownFolder(QString strFolder)
{
    if (strFolder.endsWith(u'\\'))
    {
        strFolder.chop(1);
    }
    return strFolder;
}
} // namespace

DocumentPrefsPage::DocumentPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_BACKUP_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox(LoadResString(IDS_BACKUP_PREFS_GROUP), this);
    auto* pGrid = new QGridLayout(pGroup);
    const unsigned aModeTexts[] = {IDS_BACKUP_PREFS_NONE, IDS_BACKUP_PREFS_SAME_FOLDER,
                                   IDS_BACKUP_PREFS_FOLDER};
    const int aModeIds[] = {IDC_MODE_NONE, IDC_MODE_SAME_FOLDER, IDC_MODE_FOLDER};
    auto* pModes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
    {
        m_aModes[i] = new QRadioButton(LoadResString(aModeTexts[i]), pGroup);
        SetControlId(m_aModes[i], aModeIds[i]);
        pModes->addButton(m_aModes[i]);
        pGrid->addWidget(m_aModes[i], i, 0, 1, 2);
    }
    m_pFolder = new QLineEdit(pGroup);
    m_pFolder->setReadOnly(true);
    m_pFolder->installEventFilter(this);
    m_pBrowse = new QPushButton(QStringLiteral("..."), pGroup);
    SetControlId(m_pFolder, IDC_FOLDER);
    SetControlId(m_pBrowse, IDC_BROWSE);
    pGrid->addWidget(m_pFolder, 3, 0);
    pGrid->addWidget(m_pBrowse, 3, 1);
    auto* pStates = new QButtonGroup(this);
    m_aOpenedState[0] = new QRadioButton(LoadResString(IDS_BACKUP_PREFS_BEFORE_SAVE), pGroup);
    m_aOpenedState[1] = new QRadioButton(LoadResString(IDS_BACKUP_PREFS_WHEN_OPENED), pGroup);
    SetControlId(m_aOpenedState[0], IDC_BEFORE_LAST_SAVE);
    SetControlId(m_aOpenedState[1], IDC_WHEN_LAST_OPENED);
    for (int i = 0; i < 2; ++i)
    {
        pStates->addButton(m_aOpenedState[i]);
        pGrid->addWidget(m_aOpenedState[i], 4 + i, 0, 1, 2);
    }
    pLayout->addWidget(pGroup);
    pLayout->addStretch(1);
    for (QRadioButton* p : m_aModes)
    {
        connect(p, &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
    }
    for (QRadioButton* p : m_aOpenedState)
    {
        connect(p, &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
    }
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
}

bool DocumentPrefsPage::OnInitDialog()
{
    m_nMode = GetBackupMode();
    m_strFolder = ShownFolder(GetBackupFolder());
    m_nOpenedState = GetBackupOfOpenedState() ? 1 : 0;
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool DocumentPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (m_aModes[i]->isChecked())
            {
                m_nMode = i;
            }
        }
        m_strFolder = m_pFolder->text();
        m_nOpenedState = m_aOpenedState[1]->isChecked() ? 1 : 0;
        return true;
    }
    m_aModes[m_nMode]->setChecked(true);
    m_pFolder->setText(m_strFolder);
    m_pFolder->setToolTip(m_strFolder);
    m_aOpenedState[m_nOpenedState]->setChecked(true);
    EnableChild(m_pBrowse, m_nMode == BACKUP_FOLDER);
    // Without backups there is no state for them to hold.
    for (QRadioButton* p : m_aOpenedState)
    {
        EnableChild(p, m_nMode != BACKUP_NONE);
    }
    return true;
}

void DocumentPrefsPage::OnChoiceClicked()
{
    DoDataExchange(true);
    DoDataExchange(false);
}

bool DocumentPrefsPage::IsFolderUsable() const
{
    return !m_strFolder.isEmpty() && QFileInfo(m_strFolder).isDir();
}

bool DocumentPrefsPage::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // Leaving the folder box: a folder that is not there is pointed out while it is the one in use (in the
    // other modes it is not used, and saying it is ignored would be wrong).
    if (pObject == m_pFolder && pEvent->type() == QEvent::FocusOut)
    {
        DoDataExchange(true);
        if (m_nMode == BACKUP_FOLDER && !IsFolderUsable())
        {
            BzMessageBox(LoadResString(IDS_BACKUP_PREFS_NO_FOLDER), MB_OK | MB_ICONWARNING);
        }
    }
    return CXPropertyPage::eventFilter(pObject, pEvent);
}

void DocumentPrefsPage::Browse()
{
    DoDataExchange(true);
    const QString strChosen =
        PromptForFolder(this, LoadResString(IDS_BACKUP_PREFS_BROWSE_TITLE), m_strFolder);
    if (!strChosen.isEmpty())
    {
        m_strFolder = strChosen;
    }
    DoDataExchange(false);
}

bool DocumentPrefsPage::OnApply()
{
    DoDataExchange(true);
    // A backup folder that does not exist would be ignored at every save: nothing is stored instead.
    if (m_nMode == BACKUP_FOLDER && !IsFolderUsable())
    {
        return CXPropertyPage::OnApply();
    }
    SetBackupMode(m_nMode);
    SetBackupFolder(m_strFolder);
    SetBackupOfOpenedState(m_nOpenedState != 0);
    return CXPropertyPage::OnApply();
}
