#include "ui/framework/sheets/FolderChoice.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
FolderPromptFn& Prompt()
{
    static FolderPromptFn s_fn;
    return s_fn;
}
} // namespace

QString PromptForFolder(QWidget* pOwner, const QString& strTitle, const QString& strCurrent)
{
    if (Prompt())
    {
        return Prompt()(strTitle, strCurrent);
    }
    CXFolderDialog dialog(pOwner, strTitle);
    dialog.SetShowNewFolderButton(true);
    dialog.SetFolderPath(strCurrent);
    return dialog.DoModal() == 1 ? dialog.GetFolderPath() : QString();
}

void SetFolderPrompt(FolderPromptFn fn)
{
    Prompt() = std::move(fn);
}

CFolderChoice::CFolderChoice(const SControls& ids, const QString& strDefault, const QString& strSpecify,
                             const QString& strBrowseTitle, QWidget* pParent)
    : QWidget(pParent)
    , m_strBrowseTitle(strBrowseTitle)
    , m_pDefault(new QRadioButton(strDefault, this))
    , m_pSpecify(new QRadioButton(strSpecify, this))
    , m_pFolder(new QLineEdit(this))
    , m_pBrowse(new QPushButton(QStringLiteral("..."), this))
{
    // The folder comes from "..." only: typing could name a folder that is not there.
    m_pFolder->setReadOnly(true);
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->addWidget(m_pDefault, 0, 0, 1, 2);
    pGrid->addWidget(m_pSpecify, 1, 0, 1, 2);
    pGrid->addWidget(m_pFolder, 2, 0);
    pGrid->addWidget(m_pBrowse, 2, 1);
    SetControlId(m_pDefault, ids.nDefaultId);
    SetControlId(m_pSpecify, ids.nSpecifyId);
    SetControlId(m_pFolder, ids.nFolderId);
    SetControlId(m_pBrowse, ids.nBrowseId);
    auto* pGroup = new QButtonGroup(this);
    pGroup->addButton(m_pDefault);
    pGroup->addButton(m_pSpecify);
    for (QRadioButton* p : {m_pDefault, m_pSpecify})
    {
        connect(p, &QRadioButton::clicked, this,
                [this]
                {
                    const int nBefore = m_nMode;
                    Save();
                    Load();
                    if (m_nMode != nBefore)
                    {
                        Q_EMIT modeChanged();
                    }
                });
    }
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
}

void CFolderChoice::Load()
{
    (m_nMode == 1 ? m_pSpecify : m_pDefault)->setChecked(true);
    m_pFolder->setText(m_strFolder);
    m_pFolder->setToolTip(m_strFolder);
    m_pBrowse->setEnabled(m_nMode == 1);
}

void CFolderChoice::Save()
{
    m_nMode = m_pSpecify->isChecked() ? 1 : 0;
    m_strFolder = m_pFolder->text();
}

void CFolderChoice::Browse()
{
    Save();
    const QString strChosen = PromptForFolder(window(), m_strBrowseTitle, m_strFolder);
    if (strChosen.isEmpty() || strChosen == m_strFolder)
    {
        return;
    }
    m_strFolder = strChosen;
    Load();
    Q_EMIT folderChosen();
}
