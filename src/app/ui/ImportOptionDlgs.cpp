// Import EMF/WMF and Import: thin dialogs on Qt's controls whose members the import callers fill and
// read back.
#include "app/ui/ImportOptionDlgs.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/ReportWindow.h"

namespace
{
QCheckBox* AddCheck(QWidget* pParent, QLayout* pLayout, int nId, unsigned nText)
{
    auto* p = new QCheckBox(LoadResString(nText), pParent);
    SetControlId(p, nId);
    pLayout->addWidget(p);
    return p;
}

// Three radio buttons of one choice, numbered 0 to 2.
void AddRadios(QWidget* pParent, QLayout* pLayout, const int (&aIds)[3], const unsigned (&aTexts)[3],
               QRadioButton* (&aButtons)[3])
{
    auto* pGroup = new QButtonGroup(pParent);
    for (int i = 0; i < 3; ++i)
    {
        aButtons[i] = new QRadioButton(LoadResString(aTexts[i]), pParent);
        SetControlId(aButtons[i], aIds[i]);
        pGroup->addButton(aButtons[i], i);
        pLayout->addWidget(aButtons[i]);
    }
}

int CheckedIndex(QRadioButton* const (&aButtons)[3])
{
    for (int i = 0; i < 3; ++i)
    {
        if (aButtons[i]->isChecked())
        {
            return i;
        }
    }
    return 0;
}

// Import (the default button) and Cancel.
QDialogButtonBox* AddImportButtons(QDialog* pDialog, QLayout* pLayout)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    pButtons->button(QDialogButtonBox::Ok)->setText(LoadResString(IDS_IMPORT_BUTTON));
    pButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return pButtons;
}
} // namespace

// ---- Import EMF/WMF ----

CImportEmfDlg::CImportEmfDlg(bool bShowNewScene, QWidget* pParent)
    : QDialog(pParent)
    , m_bShowNewScene(bShowNewScene)
{
    setWindowTitle(LoadResString(IDS_IMPORT_EMF_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    m_pMerge = AddCheck(this, pLayout, IDC_MERGE, IDS_IMPORT_EMF_MERGE);
    m_pTextAsShape = AddCheck(this, pLayout, IDC_TEXT_AS_SHAPE, IDS_IMPORT_EMF_TEXT_AS_SHAPE);
    m_pNewScene = AddCheck(this, pLayout, IDC_NEW_SCENE, IDS_IMPORT_EMF_NEW_SCENE);
    AddImportButtons(this, pLayout);
    ExchangeControls(false);
}

void CImportEmfDlg::ExchangeControls(bool bSave)
{
    if (bSave)
    {
        m_bMergeAsOneShape = m_pMerge->isChecked();
        m_bTextAsShape = m_pTextAsShape->isChecked();
        m_bNewScene = m_pNewScene->isChecked();
        return;
    }
    m_pMerge->setChecked(m_bMergeAsOneShape);
    m_pTextAsShape->setChecked(m_bTextAsShape);
    m_pNewScene->setChecked(m_bNewScene);
    m_pNewScene->setVisible(m_bShowNewScene);
}

QCheckBox* CImportEmfDlg::GetCheck(int nId) const
{
    return nId == IDC_MERGE ? m_pMerge : nId == IDC_TEXT_AS_SHAPE ? m_pTextAsShape : m_pNewScene;
}

int CImportEmfDlg::exec()
{
    ExchangeControls(false);
    return QDialog::exec();
}

void CImportEmfDlg::accept()
{
    ExchangeControls(true);
    QDialog::accept();
}

// ---- Import ----

CImportSwfDlg::CImportSwfDlg(bool bGif, bool bSwf, QWidget* pParent, bool bToLibrary, bool bOpenCaption)
    : QDialog(pParent)
    , m_nImportAs(bGif || bSwf ? 1 : 2)
    , m_bGif(bGif)
    , m_bSwf(bSwf)
    , m_bToLibrary(bToLibrary)
{
    setWindowTitle(LoadResString(bOpenCaption ? IDS_IMPORT_SWF_OPEN : IDS_IMPORT_SWF_TITLE));
    auto* pLayout = new QVBoxLayout(this);

    // The frames of a SWF or GIF, or the scenes of a movie document, in one list.
    m_pFrames = new QGroupBox(LoadResString(IDS_IMPORT_FRAMES), this);
    SetControlId(m_pFrames, IDC_FRAMES_GROUP);
    m_pScenes = new QGroupBox(LoadResString(IDS_IMPORT_SCENES), this);
    SetControlId(m_pScenes, IDC_SCENES_GROUP);
    QGroupBox* pItems = bGif || bSwf ? m_pFrames : m_pScenes;
    (bGif || bSwf ? m_pScenes : m_pFrames)->hide();
    auto* pItemsLayout = new QVBoxLayout(pItems);
    m_pList = new QListWidget(pItems);
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pItemsLayout->addWidget(m_pList);
    m_pSelectAll = new QPushButton(LoadResString(IDS_IMPORT_SELECT_ALL), pItems);
    SetControlId(m_pSelectAll, IDC_SELECT_ALL);
    pItemsLayout->addWidget(m_pSelectAll);
    pLayout->addWidget(m_pFrames);
    pLayout->addWidget(m_pScenes);

    m_pGroupAs = new QGroupBox(LoadResString(IDS_IMPORT_GROUP_AS), this);
    SetControlId(m_pGroupAs, IDC_GROUP_AS);
    auto* pGroupAsLayout = new QVBoxLayout(m_pGroupAs);
    AddRadios(m_pGroupAs, pGroupAsLayout, {IDC_AS_GROUP, IDC_AS_CLIP, IDC_AS_SCENE},
              {IDS_IMPORT_AS_GROUP, IDS_IMPORT_AS_CLIP, IDS_IMPORT_AS_SCENE}, m_aImportAs);
    m_pMasked = AddCheck(m_pGroupAs, pGroupAsLayout, IDC_MASKED, IDS_IMPORT_MASKED);
    pLayout->addWidget(m_pGroupAs);

    m_pFrameContent = new QGroupBox(LoadResString(IDS_IMPORT_FRAME_CONTENT), this);
    SetControlId(m_pFrameContent, IDC_FRAME_CONTENT);
    auto* pContentLayout = new QVBoxLayout(m_pFrameContent);
    AddRadios(m_pFrameContent, pContentLayout, {IDC_KEEP_FRAMES, IDC_FILL_TRANSPARENT, IDC_FILL_FULL_SIZE},
              {IDS_IMPORT_KEEP_FRAMES, IDS_IMPORT_FILL_TRANSPARENT, IDS_IMPORT_FILL_FULL_SIZE},
              m_aFrameContent);
    pLayout->addWidget(m_pFrameContent);

    m_pBackground = AddCheck(this, pLayout, IDC_BACKGROUND, IDS_IMPORT_BACKGROUND);
    m_pScripts = AddCheck(this, pLayout, IDC_SCRIPTS, IDS_IMPORT_SCRIPTS);
    m_pTextAsShape = AddCheck(this, pLayout, IDC_TEXT_AS_SHAPE, IDS_IMPORT_TEXT_AS_SHAPE);

    auto* pBottom = new QHBoxLayout;
    m_pFileInfo = new QPushButton(LoadResString(IDS_IMPORT_FILE_INFO), this);
    SetControlId(m_pFileInfo, IDC_FILE_INFO);
    pBottom->addWidget(m_pFileInfo);
    AddImportButtons(this, pBottom);
    pLayout->addLayout(pBottom);

    connect(m_pSelectAll, &QPushButton::clicked, this, &CImportSwfDlg::SelectAll);
    connect(m_pFileInfo, &QPushButton::clicked, this, &CImportSwfDlg::ShowFileInformation);
    for (QRadioButton* p : m_aImportAs)
    {
        // Masked goes with the movie clip: the choice shows at once.
        connect(p, &QRadioButton::toggled, this,
                [this] { m_pMasked->setEnabled(CheckedIndex(m_aImportAs) == 1); });
    }
}

void CImportSwfDlg::InitControls()
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pList->clear();
        for (int i = 0; i < m_nItemCount; ++i)
        {
            m_pList->addItem(i < m_aItemNames.size() ? m_aItemNames[i] : QString::number(i + 1));
        }
        m_pList->selectAll();
    }
    ExchangeControls(false);
}

void CImportSwfDlg::ExchangeControls(bool bSave)
{
    if (bSave)
    {
        m_nImportAs = CheckedIndex(m_aImportAs);
        m_nFrameContent = CheckedIndex(m_aFrameContent);
        m_bIncludeBackground = m_pBackground->isChecked();
        m_bImportScripts = m_pScripts->isChecked();
        m_bTextAsShape = m_pTextAsShape->isChecked();
        m_bMasked = m_pMasked->isChecked();
        return;
    }
    m_aImportAs[std::clamp(m_nImportAs, 0, 2)]->setChecked(true);
    m_aFrameContent[std::clamp(m_nFrameContent, 0, 2)]->setChecked(true);
    m_pBackground->setChecked(m_bIncludeBackground);
    m_pScripts->setChecked(m_bImportScripts);
    m_pTextAsShape->setChecked(m_bTextAsShape);
    m_pMasked->setChecked(m_bMasked);
    m_pList->setEnabled(m_nItemCount > 1);
    m_pSelectAll->setEnabled(m_nItemCount > 1);
    if (!m_bGif && !m_bSwf)
    {
        m_aImportAs[0]->setText(LoadResString(IDS_IMPORT_AS_SCENE_GROUP));
    }
    // Into the library only a movie clip can go.
    m_aImportAs[0]->setEnabled(!m_bToLibrary);
    m_aImportAs[2]->setEnabled(!m_bToLibrary);
    m_pMasked->setEnabled(m_nImportAs == 1);
    m_pFrameContent->setVisible(m_bGif);
    m_pScripts->setVisible(m_bSwf);
    m_pTextAsShape->setVisible(m_bSwf);
}

void CImportSwfDlg::SelectAll()
{
    m_pList->selectAll();
}

void CImportSwfDlg::ShowFileInformation()
{
    CDetailsDlg* pReport = GetReportWindow(nullptr);
    // This dialog runs modally and blocks every window but its own: the report opens as one of its
    // windows, above it and taking input, and closes with it.
    if (pReport->parentWidget() != this)
    {
        pReport->setParent(this, pReport->windowFlags());
    }
    SetReportText(pReport, m_strSummary);
    ShowReportWindow(pReport);
}

QRadioButton* CImportSwfDlg::GetRadio(int nId) const
{
    for (QRadioButton* p : {m_aImportAs[0], m_aImportAs[1], m_aImportAs[2], m_aFrameContent[0],
                            m_aFrameContent[1], m_aFrameContent[2]})
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

QCheckBox* CImportSwfDlg::GetCheck(int nId) const
{
    for (QCheckBox* p : {m_pBackground, m_pScripts, m_pTextAsShape, m_pMasked})
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

QGroupBox* CImportSwfDlg::GetGroup(int nId) const
{
    for (QGroupBox* p : {m_pFrames, m_pScenes, m_pGroupAs, m_pFrameContent})
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

int CImportSwfDlg::exec()
{
    InitControls();
    return QDialog::exec();
}

// The selected entries in ascending order; none selected is still Import (the caller then inserts
// nothing).
void CImportSwfDlg::accept()
{
    ExchangeControls(true);
    m_aSelected.clear();
    for (int i = 0; i < m_pList->count(); ++i)
    {
        if (m_pList->item(i)->isSelected())
        {
            m_aSelected.push_back(i);
        }
    }
    QDialog::accept();
}
