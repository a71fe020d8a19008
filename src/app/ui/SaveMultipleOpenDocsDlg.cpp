#include "app/ui/SaveMultipleOpenDocsDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/DocumentSaving.h"
#include "app/ui/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XDialog.h"

SaveMultipleOpenDocsDlg::SaveMultipleOpenDocsDlg(std::vector<CBrivoDoc*> aDocuments, SaveFn fnSave,
                                                 QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_aDocuments(std::move(aDocuments))
    , m_fnSave(std::move(fnSave))
{
    setWindowTitle(LoadResString(IDS_SAVEDOCS_TITLE));
    auto* pGroup = new QGroupBox(LoadResString(IDS_SAVEDOCS_GROUP), this);
    auto* pChoices = new QVBoxLayout(pGroup);
    const struct
    {
        int nId;
        unsigned nText;
    } aRows[] = {{IDC_SAVE_ALL, IDS_SAVEDOCS_SAVE_ALL},
                 {IDC_DISCARD_ALL, IDS_SAVEDOCS_DISCARD_ALL},
                 {IDC_PROMPT_EACH, IDS_SAVEDOCS_PROMPT_EACH}};
    for (int i = 0; i < 3; ++i)
    {
        m_apChoices[i] = new QRadioButton(LoadResString(aRows[i].nText), pGroup);
        SetControlId(m_apChoices[i], aRows[i].nId);
        pChoices->addWidget(m_apChoices[i]);
        connect(m_apChoices[i], &QRadioButton::toggled, this,
                [this, i](bool bOn)
                {
                    if (bOn)
                    {
                        m_nChoice = i;
                    }
                });
    }
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    connect(pButtons, &QDialogButtonBox::accepted, this, &SaveMultipleOpenDocsDlg::accept);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pGroup);
    pLayout->addWidget(pButtons);
    SetChoice(CHOICE_PROMPT_EACH);
    // Wide enough for its whole caption, and for what it holds.
    setMinimumWidth(pLayout->sizeHint().width());
    FitWidthToCaption(this);
}

bool SaveMultipleOpenDocsDlg::HasSeveralModified(const std::vector<CBrivoDoc*>& aDocuments)
{
    int nModified = 0;
    for (CBrivoDoc* pDoc : aDocuments)
    {
        nModified += pDoc && pDoc->IsModified() ? 1 : 0;
    }
    return nModified > 1;
}

void SaveMultipleOpenDocsDlg::SetChoice(int nChoice)
{
    if (nChoice >= CHOICE_SAVE_ALL && nChoice <= CHOICE_PROMPT_EACH)
    {
        m_nChoice = nChoice;
        m_apChoices[nChoice]->setChecked(true);
    }
}

int SaveMultipleOpenDocsDlg::DoModal()
{
    const int nResult = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    return m_bFailed ? IDCANCEL : nResult;
}

void SaveMultipleOpenDocsDlg::accept()
{
    switch (m_nChoice)
    {
    case CHOICE_SAVE_ALL:
        for (CBrivoDoc* pDoc : m_aDocuments)
        {
            if (m_bFailed)
            {
                break;
            }
            // A file written by another build is rewritten as this build's, changed or not.
            if (NeedsSaving(*pDoc) && !(m_fnSave && m_fnSave(pDoc)))
            {
                m_bFailed = true;
            }
        }
        break;
    case CHOICE_DISCARD_ALL:
        for (CBrivoDoc* pDoc : m_aDocuments)
        {
            if (pDoc->IsModified())
            {
                pDoc->SetModifiedFlag(false);
            }
        }
        break;
    default:
        break;
    }
    CXDialog::accept();
}
