#include "ScriptPrefsPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/CustomScriptKeywordDialog.h"
#include "script/statements/editor/ui/ScriptEditColours.h"
#include "ui/framework/controls/XFolderDialog.h"

namespace
{
// The colour buttons of the page: the syntax colours and the plain text.
struct SColourButton
{
    unsigned nText;
    uint32_t ScriptEditorSettings::*pColour;
};
const SColourButton s_aColourButtons[] = {
    {IDS_PREFS_UNSELECTED, &ScriptEditorSettings::nTextColour},
    {IDS_PREFS_KEYWORDS, &ScriptEditorSettings::nKeywordColour},
    {IDS_PREFS_COMMENTS, &ScriptEditorSettings::nCommentColour},
    {IDS_PREFS_STRINGS, &ScriptEditorSettings::nStringColour},
    {IDS_PREFS_NUMBERS, &ScriptEditorSettings::nNumberColour},
    {IDS_PREFS_OPERATORS, &ScriptEditorSettings::nOperatorColour},
};

void ShowColour(QPushButton* pButton, uint32_t nRgb)
{
    pButton->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(nRgb).name()));
}

const QString kOptions = QStringLiteral("Options");
} // namespace

// ---- Script Editor ----

CScriptEditorPrefsPage::CScriptEditorPrefsPage(QWidget* pParent)
    : CXPropertyPage(0, pParent)
{
    setObjectName(QStringLiteral("CScriptEditorPrefsPage"));
    // The working copy: what the profile holds, as the shared settings do.
    m_settings.Load();
    ScriptEditorSettings::Shared().Load();
    m_settings = ScriptEditorSettings::Shared();
    m_settings.bReformatOnLoad = false;
    m_bRememberedHighlight = m_settings.bStatementHighlight;

    auto* pColumn = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pFont = new QFontComboBox(this);
    m_pFontSize = new QLineEdit(this);
    m_pFontSize->setValidator(new QIntValidator(1, 999, m_pFontSize));
    m_pTabSize = new QLineEdit(this);
    pForm->addRow(LoadResString(IDS_PREFS_FONT), m_pFont);
    pForm->addRow(LoadResString(IDS_PREFS_FONT_SIZE), m_pFontSize);
    pForm->addRow(LoadResString(IDS_PREFS_TAB_SIZE), m_pTabSize);
    pColumn->addLayout(pForm);
    m_pKeepTabs = new QCheckBox(LoadResString(IDS_PREFS_KEEP_TABS), this);
    m_pLineNumbers = new QCheckBox(LoadResString(IDS_PREFS_LINE_NUMBERS), this);
    m_pBrackets = new QCheckBox(LoadResString(IDS_PREFS_BRACKET_MATCHING), this);
    m_pHighlight = new QCheckBox(LoadResString(IDS_PREFS_ASSISTANT_HIGHLIGHT), this);
    m_pSimplified = new QCheckBox(LoadResString(IDS_PREFS_SIMPLIFIED), this);
    for (QCheckBox* p : {m_pKeepTabs, m_pLineNumbers, m_pBrackets, m_pHighlight, m_pSimplified})
    {
        pColumn->addWidget(p);
        connect(p, &QCheckBox::clicked, this, [this] { OnChanged(); });
    }
    connect(m_pHighlight, &QCheckBox::clicked, this,
            [this] { m_bRememberedHighlight = m_settings.bStatementHighlight; });
    connect(m_pSimplified, &QCheckBox::clicked, this,
            [this](bool bOn)
            {
                if (!bOn)
                {
                    // Back to the user's own choice of highlight.
                    m_settings.bStatementHighlight = m_bRememberedHighlight;
                    DoDataExchange(false);
                }
            });
    auto* pColours = new QGroupBox(LoadResString(IDS_PREFS_SYNTAX_COLORS), this);
    auto* pGrid = new QGridLayout(pColours);
    int nRow = 0;
    for (const SColourButton& b : s_aColourButtons)
    {
        auto* pButton = new QPushButton(LoadResString(b.nText), pColours);
        pGrid->addWidget(pButton, nRow / 3, nRow % 3);
        ++nRow;
        m_aColourButtons.emplace_back(pButton, b.pColour);
        const auto pColour = b.pColour;
        connect(pButton, &QPushButton::clicked, this,
                [this, pButton, pColour]
                {
                    const QColor c = QColorDialog::getColor(ToQColor(m_settings.*pColour), this);
                    if (c.isValid())
                    {
                        m_settings.*pColour = uint32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
                        ShowColour(pButton, m_settings.*pColour);
                        m_bModified = true;
                    }
                });
    }
    pColumn->addWidget(pColours);
    auto* pRow = new QHBoxLayout;
    auto* pKeywords = new QPushButton(LoadResString(IDS_PREFS_CUSTOM_KEYWORDS), this);
    auto* pReset = new QPushButton(LoadResString(IDS_PREFS_RESET), this);
    pRow->addWidget(pKeywords);
    pRow->addWidget(pReset);
    pRow->addStretch();
    pColumn->addLayout(pRow);
    pColumn->addStretch();
    connect(pKeywords, &QPushButton::clicked, this, [this] { EditCustomKeywords(); });
    connect(pReset, &QPushButton::clicked, this, [this] { ResetToDefaults(); });
    connect(m_pFont, &QFontComboBox::currentFontChanged, this, [this] { OnChanged(); });
    connect(m_pFontSize, &QLineEdit::editingFinished, this, [this] { OnChanged(); });
    connect(m_pTabSize, &QLineEdit::editingFinished, this, [this] { OnChanged(); });
}

QString CScriptEditorPrefsPage::GetTitle() const
{
    return LoadResString(IDS_PREFS_SCRIPT_EDITOR);
}

bool CScriptEditorPrefsPage::OnInitDialog()
{
    CXPropertyPage::OnInitDialog();
    return DoDataExchange(false);
}

void CScriptEditorPrefsPage::OnChanged()
{
    if (!m_bFilling)
    {
        m_bModified = true;
        DoDataExchange(true);
        DoDataExchange(false);
    }
}

bool CScriptEditorPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        const int nTab = m_pTabSize->text().trimmed().toInt();
        if (nTab < 1 || nTab > 99)
        {
            BzMessageBox(LoadResString(IDS_PREFS_TAB_SIZE_RANGE), MB_OK | MB_ICONWARNING);
            return false;
        }
        m_settings.nIndent = nTab;
        m_settings.strFont = m_pFont->currentFont().family();
        const int nSize = m_pFontSize->text().trimmed().toInt();
        m_settings.nFontSize = nSize > 0 ? nSize : m_settings.nFontSize;
        m_settings.bKeepTabs = m_pKeepTabs->isChecked();
        m_settings.bLineNumbers = m_pLineNumbers->isChecked();
        m_settings.bBracketMatching = m_pBrackets->isChecked();
        m_settings.bSimplified = m_pSimplified->isChecked();
        if (!m_settings.bSimplified)
        {
            m_settings.bStatementHighlight = m_pHighlight->isChecked();
        }
        return true;
    }
    m_bFilling = true;
    m_pFont->setCurrentFont(QFont(m_settings.GetFontFace()));
    m_pFontSize->setText(QString::number(m_settings.nFontSize));
    m_pTabSize->setText(QString::number(m_settings.nIndent));
    m_pKeepTabs->setChecked(m_settings.bKeepTabs);
    m_pLineNumbers->setChecked(m_settings.bLineNumbers);
    m_pBrackets->setChecked(m_settings.bBracketMatching);
    m_pSimplified->setChecked(m_settings.bSimplified);
    // Simplified scripting always highlights the statement; the box shows it and cannot be changed.
    m_pHighlight->setChecked(m_settings.bSimplified || m_settings.bStatementHighlight);
    m_pHighlight->setEnabled(!m_settings.bSimplified);
    for (const auto& [pButton, pColour] : m_aColourButtons)
    {
        ShowColour(pButton, m_settings.*pColour);
    }
    m_bFilling = false;
    return true;
}

void CScriptEditorPrefsPage::ResetToDefaults()
{
    const bool bKeepTabs = ScriptEditorSettings::Shared().bKeepTabs;
    m_settings.SetDefaults();
    m_settings.aUserKeywords.clear();
    m_settings.bKeepTabs = bKeepTabs;
    m_bRememberedHighlight = m_settings.bStatementHighlight;
    m_bModified = true;
    DoDataExchange(false);
}

void CScriptEditorPrefsPage::EditCustomKeywords()
{
    CustomScriptKeywordDialog dialog(this, m_settings);
    if (dialog.exec() != QDialog::Accepted)
    {
        return;
    }
    const QStringList& aNew = dialog.GetSettings().aUserKeywords;
    if (aNew != m_settings.aUserKeywords)
    {
        m_settings.aUserKeywords = aNew;
        m_bModified = true;
    }
}

bool CScriptEditorPrefsPage::OnApply()
{
    if (!DoDataExchange(true))
    {
        return false;
    }
    // The margin stays as the editors have it.
    ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
    const bool bMargin = shared.bMargin;
    const bool bAutoSyntax = shared.bAutoSyntax;
    shared = m_settings;
    shared.bMargin = bMargin;
    shared.bAutoSyntax = bAutoSyntax;
    shared.Save();
    shared.Load();
    m_bModified = false;
    return true;
}

// ---- Script Includes ----

ScriptPrefsPage::ScriptPrefsPage(QWidget* pParent)
    : CXPropertyPage(0, pParent)
{
    setObjectName(QStringLiteral("ScriptPrefsPage"));
    auto* pColumn = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox(LoadResString(IDS_PREFS_INCLUDES_GROUP), this);
    auto* pInner = new QVBoxLayout(pGroup);
    m_pDefault = new QRadioButton(LoadResString(IDS_PREFS_INCLUDES_DEFAULT), pGroup);
    m_pDefault->setToolTip(QDir::toNativeSeparators(GetDefaultIncludesFolder()));
    m_pSpecify = new QRadioButton(LoadResString(IDS_PREFS_INCLUDES_SPECIFY), pGroup);
    m_pSpecify->setToolTip(LoadResString(IDS_PREFS_INCLUDES_SPECIFY_TIP));
    auto* pButtons = new QButtonGroup(this);
    pButtons->addButton(m_pDefault, 0);
    pButtons->addButton(m_pSpecify, 1);
    auto* pRow = new QHBoxLayout;
    m_pFolder = new QLineEdit(pGroup);
    m_pFolder->setReadOnly(true);
    m_pBrowse = new QPushButton(LoadResString(IDS_PREFS_BROWSE), pGroup);
    pRow->addWidget(m_pFolder, 1);
    pRow->addWidget(m_pBrowse);
    pInner->addWidget(m_pDefault);
    pInner->addWidget(m_pSpecify);
    pInner->addLayout(pRow);
    pColumn->addWidget(pGroup);
    pColumn->addStretch();
    connect(pButtons, &QButtonGroup::idClicked, this,
            [this](int nMode)
            {
                m_nMode = nMode;
                DoDataExchange(false);
            });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
}

QString ScriptPrefsPage::GetTitle() const
{
    return LoadResString(IDS_PREFS_SCRIPT_INCLUDES);
}

bool ScriptPrefsPage::OnInitDialog()
{
    m_nMode = GetIncludesMode();
    m_strFolder = GetIncludesFolder();
    CXPropertyPage::OnInitDialog();
    return DoDataExchange(false);
}

bool ScriptPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_nMode = m_pSpecify->isChecked() ? 1 : 0;
        return true;
    }
    m_pDefault->setChecked(m_nMode == 0);
    m_pSpecify->setChecked(m_nMode == 1);
    m_pFolder->setText(QDir::toNativeSeparators(m_strFolder));
    m_pFolder->setToolTip(m_pFolder->text());
    m_pBrowse->setEnabled(m_nMode == 1);
    return true;
}

void ScriptPrefsPage::SetChosenFolder(const QString& strFolder)
{
    m_strFolder = QDir::fromNativeSeparators(strFolder);
    DoDataExchange(false);
}

void ScriptPrefsPage::Browse()
{
    DoDataExchange(true);
    CXFolderDialog dialog(this, LoadResString(IDS_PREFS_INCLUDES_SPECIFY_TIP));
    dialog.SetFolderPath(m_strFolder);
    if (dialog.DoModal() == 1)
    {
        SetChosenFolder(dialog.GetFolderPath());
    }
}

bool ScriptPrefsPage::OnApply()
{
    DoDataExchange(true);
    SetIncludesMode(m_nMode);
    // The folder is kept even while the default one is used.
    SetIncludesFolder(m_strFolder);
    return true;
}

QString ScriptPrefsPage::GetDefaultIncludesFolder()
{
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(strDocuments).filePath(LoadResString(IDS_SCRIPT_WORD_INCLUDES));
}

int ScriptPrefsPage::GetIncludesMode()
{
    return Profile::GetInt(kOptions, QStringLiteral("IncludesMode"), 0);
}

void ScriptPrefsPage::SetIncludesMode(int nMode)
{
    if (nMode != GetIncludesMode())
    {
        Profile::WriteInt(kOptions, QStringLiteral("IncludesMode"), nMode);
    }
}

QString ScriptPrefsPage::GetIncludesFolder()
{
    return Profile::GetString(kOptions, QStringLiteral("IncludesFolder"), GetDefaultIncludesFolder());
}

void ScriptPrefsPage::SetIncludesFolder(const QString& strFolder)
{
    if (strFolder != GetIncludesFolder())
    {
        Profile::WriteString(kOptions, QStringLiteral("IncludesFolder"), strFolder);
    }
}
