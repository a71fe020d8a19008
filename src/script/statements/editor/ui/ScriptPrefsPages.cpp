#include "ScriptPrefsPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "foundation/Color.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/CustomScriptKeywordDialog.h"
#include "script/statements/editor/ui/MovieScripts.h"
#include "script/statements/editor/ui/ScriptEditColours.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
using S = ScriptEditorSettings;
bool Always(const S&)
{
    return true;
}

// One row of the colour table: its text, the check box that switches the element on (none: 0), its
// foreground and background colours (none: null), and when the colours can be chosen.
struct SColourRow
{
    unsigned nText;
    uint32_t S::*pForeground;
    const char* pszForeground;
    uint32_t S::*pBackground;
    const char* pszBackground;
    bool (*pfnEnabled)(const S&);
};
const SColourRow s_aColourRows[] = {
    {IDS_PREFS_UNSELECTED, &S::nTextColour, "TxtCol", &S::nBackColour, "StrBG", Always},
    {IDS_PREFS_SELECTED_ACTIVE, &S::nSelTextActive, "TSACol", &S::nSelBackActive, "BSACol", Always},
    {IDS_PREFS_SELECTED_INACTIVE, &S::nSelTextInactive, "TSIACol", &S::nSelBackInactive, "BSIACol1", Always},
    {IDS_PREFS_CURRENT_LINE, nullptr, nullptr, &S::nCurrentLineMarker, "SBbg", Always},
    {IDS_PREFS_SIDEBAR, nullptr, nullptr, &S::nSidebarBack, "SBCol", Always},
    {IDS_PREFS_SCRIPT_ERRORS, &S::nErrorText, "SEfg", &S::nErrorBack, "SEbg", Always},
    {IDS_PREFS_ASSISTANT_HIGHLIGHT, nullptr, nullptr, &S::nStatementBack, "SAbg",
     [](const S& s) { return !s.bSimplified && s.bStatementHighlight; }},
    {IDS_PREFS_LINE_NUMBERS, &S::nLineNumberText, "TLNCol", &S::nLineNumberBack, "BLNCol",
     [](const S& s) { return s.bLineNumbers; }},
    {IDS_PREFS_BRACKET_MATCHING, &S::nMatchingBracketText, "MCFgCol", &S::nMatchingBracketBack, "MCBgCol",
     [](const S& s) { return s.bBracketMatching; }},
    {IDS_PREFS_OUTLINING, &S::nOutlineLines, "LOCol", &S::nOutlineBack, "BOCol",
     [](const S& s) { return s.bOutlining; }},
};
// The syntax colours, one button each.
const SColourRow s_aSyntaxColours[] = {
    {IDS_PREFS_KEYWORDS, &S::nKeywordColour, "KwdCol", nullptr, nullptr, Always},
    {IDS_PREFS_COMMENTS, &S::nCommentColour, "CmtCol", nullptr, nullptr, Always},
    {IDS_PREFS_STRINGS, &S::nStringColour, "StrCol", nullptr, nullptr, Always},
    {IDS_PREFS_NUMBERS, &S::nNumberColour, "NumTxt", nullptr, nullptr, Always},
    {IDS_PREFS_OPERATORS, &S::nOperatorColour, "OpTxt", nullptr, nullptr, Always},
};
const int s_anFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 80, 88, 96};

void ShowColour(CColorMenuButton* pButton, uint32_t nRgb)
{
    pButton->SetColor(CColor(nRgb & 0xFFFFFF, 255));
}

const QString kOptions = QStringLiteral("Options");

std::function<void(QWidget*)>& PreferencesOpener()
{
    static std::function<void(QWidget*)> s_fn;
    return s_fn;
}
} // namespace

void SetScriptEditorPreferencesOpener(std::function<void(QWidget*)> fn)
{
    PreferencesOpener() = std::move(fn);
}

bool OpenScriptEditorPreferences(QWidget* pParent)
{
    if (!PreferencesOpener())
    {
        return false;
    }
    PreferencesOpener()(pParent);
    return true;
}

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
    auto* pSizeRow = new QHBoxLayout;
    auto* pSizeMenu = new QToolButton(this);
    pSizeMenu->setPopupMode(QToolButton::InstantPopup);
    pSizeMenu->setArrowType(Qt::DownArrow);
    auto* pSizes = new QMenu(pSizeMenu);
    for (int nSize : s_anFontSizes)
    {
        pSizes->addAction(QString::number(nSize), this,
                          [this, nSize]
                          {
                              DoDataExchange(true);
                              m_settings.nFontSize = nSize;
                              m_bModified = true;
                              DoDataExchange(false);
                          });
    }
    pSizeMenu->setMenu(pSizes);
    pSizeRow->addWidget(m_pFontSize);
    pSizeRow->addWidget(pSizeMenu);
    pForm->addRow(LoadResString(IDS_PREFS_FONT_SIZE), pSizeRow);
    pForm->addRow(LoadResString(IDS_PREFS_TAB_SIZE), m_pTabSize);
    pColumn->addLayout(pForm);
    m_pKeepTabs = new QCheckBox(LoadResString(IDS_PREFS_KEEP_TABS), this);
    m_pLineNumbers = new QCheckBox(LoadResString(IDS_PREFS_LINE_NUMBERS), this);
    m_pBrackets = new QCheckBox(LoadResString(IDS_PREFS_BRACKET_MATCHING), this);
    m_pHighlight = new QCheckBox(LoadResString(IDS_PREFS_ASSISTANT_HIGHLIGHT), this);
    m_pSimplified = new QCheckBox(LoadResString(IDS_PREFS_SIMPLIFIED), this);
    m_pOutlining = new QCheckBox(LoadResString(IDS_PREFS_OUTLINING), this);
    m_pReformatOnLoad = new QCheckBox(LoadResString(IDS_PREFS_REFORMAT_ON_LOAD), this);
    m_pReformatOnLoad->setVisible(false);
    for (QCheckBox* p : {m_pKeepTabs, m_pSimplified, m_pReformatOnLoad})
    {
        pColumn->addWidget(p);
    }
    for (QCheckBox* p : {m_pKeepTabs, m_pLineNumbers, m_pBrackets, m_pHighlight, m_pSimplified, m_pOutlining,
                         m_pReformatOnLoad})
    {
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
    // The colour table: a row per element, its switch beside the name where it has one.
    auto* pTable = new QGridLayout;
    pTable->addWidget(new QLabel(LoadResString(IDS_PREFS_FOREGROUND), this), 0, 1);
    pTable->addWidget(new QLabel(LoadResString(IDS_PREFS_BACKGROUND), this), 0, 2);
    const auto addColour =
        [this](QWidget* pParent, uint32_t S::*pColour, const char* pszName, bool (*pfnEnabled)(const S&))
    {
        // The script colours are plain red, green and blue: the colour menu offers no transparency.
        auto* pButton = new CColorMenuButton(false, false, pParent);
        pButton->setObjectName(QString::fromLatin1(pszName));
        pButton->setFixedSize(pButton->sizeHint().expandedTo(QSize(40, 20)));
        m_aColourButtons.push_back({pButton, pColour, QString::fromLatin1(pszName), pfnEnabled});
        connect(pButton, &CColorButtonWithDropdown::ColorChosen, this,
                [this, pButton] { SetColour(pButton, pButton->GetColor().GetColorRef()); });
        return pButton;
    };
    int nRow = 1;
    for (const SColourRow& row : s_aColourRows)
    {
        QWidget* pName = nullptr;
        if (row.nText == IDS_PREFS_ASSISTANT_HIGHLIGHT)
        {
            pName = m_pHighlight;
        }
        else if (row.nText == IDS_PREFS_LINE_NUMBERS)
        {
            pName = m_pLineNumbers;
        }
        else if (row.nText == IDS_PREFS_BRACKET_MATCHING)
        {
            pName = m_pBrackets;
        }
        else if (row.nText == IDS_PREFS_OUTLINING)
        {
            pName = m_pOutlining;
        }
        else
        {
            pName = new QLabel(LoadResString(row.nText), this);
        }
        pTable->addWidget(pName, nRow, 0);
        QWidget* apColours[2] = {};
        if (row.pForeground)
        {
            apColours[0] = addColour(this, row.pForeground, row.pszForeground, row.pfnEnabled);
            pTable->addWidget(apColours[0], nRow, 1);
        }
        if (row.pBackground)
        {
            apColours[1] = addColour(this, row.pBackground, row.pszBackground, row.pfnEnabled);
            pTable->addWidget(apColours[1], nRow, 2);
        }
        if (row.nText == IDS_PREFS_OUTLINING)
        {
            // Outlining is switched in the editor itself; its row stays out of sight here.
            for (QWidget* p : {pName, apColours[0], apColours[1]})
            {
                p->setVisible(false);
                p->setEnabled(false);
            }
        }
        ++nRow;
    }
    pColumn->addLayout(pTable);
    auto* pColours = new QGroupBox(LoadResString(IDS_PREFS_SYNTAX_COLORS), this);
    auto* pGrid = new QGridLayout(pColours);
    int nSyntax = 0;
    for (const SColourRow& row : s_aSyntaxColours)
    {
        pGrid->addWidget(new QLabel(LoadResString(row.nText), pColours), nSyntax / 3, (nSyntax % 3) * 2);
        pGrid->addWidget(addColour(pColours, row.pForeground, row.pszForeground, row.pfnEnabled), nSyntax / 3,
                         (nSyntax % 3) * 2 + 1);
        ++nSyntax;
    }
    pColumn->addWidget(pColours);
    auto* pRow = new QHBoxLayout;
    auto* pKeywords = new QPushButton(LoadResString(IDS_PREFS_CUSTOM_KEYWORDS), this);
    auto* pReset = new QPushButton(LoadResString(IDS_PREFS_RESET), this);
    m_pConvertTabs = new QPushButton(LoadResString(IDS_PREFS_CONVERT_TABS), this);
    pRow->addWidget(m_pConvertTabs);
    pRow->addWidget(pKeywords);
    pRow->addWidget(pReset);
    connect(m_pConvertTabs, &QPushButton::clicked, this, [this] { ConvertTabsToSpaces(); });
    pRow->addStretch();
    pColumn->addLayout(pRow);
    pColumn->addStretch();
    connect(pKeywords, &QPushButton::clicked, this, [this] { EditCustomKeywords(); });
    connect(pReset, &QPushButton::clicked, this, [this] { ResetToDefaults(); });
    connect(m_pFont, &QFontComboBox::currentFontChanged, this, [this] { OnChanged(); });
    connect(m_pFontSize, &QLineEdit::editingFinished, this, [this] { OnChanged(); });
    connect(m_pTabSize, &QLineEdit::editingFinished, this, [this] { OnChanged(); });
}

CColorMenuButton* CScriptEditorPrefsPage::GetColourButton(const QString& strName) const
{
    for (const SColourControl& c : m_aColourButtons)
    {
        if (c.strName == strName)
        {
            return c.pButton;
        }
    }
    return nullptr;
}

void CScriptEditorPrefsPage::SetColour(CColorMenuButton* pButton, uint32_t nRgb)
{
    for (const SColourControl& c : m_aColourButtons)
    {
        if (c.pButton == pButton)
        {
            m_settings.*c.pColour = nRgb;
            ShowColour(pButton, nRgb);
            m_bModified = true;
        }
    }
}

void CScriptEditorPrefsPage::ConvertTabsToSpaces()
{
    CBrivoDoc* pDocument = GetDocument();
    CDocObj* pDoc = pDocument ? pDocument->GetDocObj() : nullptr;
    if (!pDoc || !MovieHasObjects(pDoc) || m_bTabsConverted)
    {
        return;
    }
    {
        CWaitCursor wait;
        ReformatMovieScripts(pDoc, false, LoadResString(IDS_UNDO_UNTABIFY));
    }
    m_bTabsConverted = true;
    DoDataExchange(false);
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
        m_settings.bOutlining = m_pOutlining->isChecked();
        m_settings.bReformatOnLoad = m_pReformatOnLoad->isChecked();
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
    m_pOutlining->setChecked(m_settings.bOutlining);
    m_pReformatOnLoad->setChecked(m_settings.bReformatOnLoad);
    for (const SColourControl& c : m_aColourButtons)
    {
        ShowColour(c.pButton, m_settings.*c.pColour);
        if (c.pButton->isVisible() || c.pButton->isVisibleTo(this))
        {
            c.pButton->setEnabled(c.pfnEnabled(m_settings));
        }
    }
    // Simplified scripting needs scripts that compile; tabs are converted once, and only while they
    // are not kept.
    CBrivoDoc* pDocument = GetDocument();
    CDocObj* pDoc = pDocument ? pDocument->GetDocObj() : nullptr;
    bool bAllValid = true;
    for (CBrivoDoc* pOpen : GetOpenDocuments())
    {
        bAllValid = bAllValid && AreMovieScriptsValid(pOpen->GetDocObj());
    }
    m_pSimplified->setEnabled(m_settings.bSimplified || bAllValid);
    m_pConvertTabs->setEnabled(!m_bTabsConverted && !m_settings.bKeepTabs && MovieHasObjects(pDoc));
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

void CScriptEditorPrefsPage::showEvent(QShowEvent* e)
{
    m_bShown = true;
    CXPropertyPage::showEvent(e);
}

bool CScriptEditorPrefsPage::OnApply()
{
    // OK on a sheet whose Script Editor page was never opened changes nothing here: neither the stored
    // settings nor, in the statement view, the layout of every open movie's scripts.
    if (!m_bShown)
    {
        return true;
    }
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
    if (m_settings.bReformatOnLoad || m_settings.bSimplified)
    {
        // Asked only when the active movie has objects; then every open movie is reformatted.
        CBrivoDoc* pDocument = GetDocument();
        if (MovieHasObjects(pDocument ? pDocument->GetDocObj() : nullptr))
        {
            for (CBrivoDoc* pOpen : GetOpenDocuments())
            {
                if (MovieHasObjects(pOpen->GetDocObj()))
                {
                    ReformatMovieScripts(pOpen->GetDocObj(), true, LoadResString(IDS_MENU_REFORMAT));
                }
            }
        }
    }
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
