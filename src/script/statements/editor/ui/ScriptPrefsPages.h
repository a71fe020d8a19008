#pragma once

#include "script/statements/editor/ScriptEditorSettings.h"
#include "ui/framework/sheets/XPropertyPage.h"

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Script Editor", the preferences page of the script editors: it edits a working copy of the shared
// editor settings — font and size, tabs, line numbers, bracket matching, the statement highlight,
// simplified scripting, the syntax colours and the custom keywords — which OK or Apply hand to every
// open editor.
class CScriptEditorPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    explicit CScriptEditorPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;
    QString GetTitle() const override;

    ScriptEditorSettings& GetWorkingSettings() { return m_settings; }
    void ResetToDefaults();
    // Runs the custom keyword dialog over the working copy.
    void EditCustomKeywords();
    bool IsModified() const { return m_bModified; }

    QCheckBox* GetSimplifiedBox() const { return m_pSimplified; }
    QCheckBox* GetHighlightBox() const { return m_pHighlight; }
    QCheckBox* GetKeepTabsBox() const { return m_pKeepTabs; }
    QCheckBox* GetLineNumbersBox() const { return m_pLineNumbers; }
    QLineEdit* GetTabSizeBox() const { return m_pTabSize; }
    QLineEdit* GetFontSizeBox() const { return m_pFontSize; }

private:
    void OnChanged();

    ScriptEditorSettings m_settings;
    bool m_bRememberedHighlight = false; // the highlight to go back to when simplified scripting ends
    bool m_bModified = false;
    bool m_bFilling = false;
    QFontComboBox* m_pFont = nullptr;
    QLineEdit* m_pFontSize = nullptr;
    QCheckBox* m_pKeepTabs = nullptr;
    QLineEdit* m_pTabSize = nullptr;
    QCheckBox* m_pLineNumbers = nullptr;
    QCheckBox* m_pBrackets = nullptr;
    QCheckBox* m_pHighlight = nullptr;
    QCheckBox* m_pSimplified = nullptr;
    std::vector<std::pair<QPushButton*, uint32_t ScriptEditorSettings::*>> m_aColourButtons;
};

// "Script Includes": where scripts find the files they include by a relative name — the default
// folder ("includes" in the user's documents) or one the user specifies.
class ScriptPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    explicit ScriptPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;
    QString GetTitle() const override;

    // The folder picker's answer, as choosing "..." gives it.
    void SetChosenFolder(const QString& strFolder);
    QRadioButton* GetDefaultButton() const { return m_pDefault; }
    QRadioButton* GetSpecifyButton() const { return m_pSpecify; }
    QLineEdit* GetFolderBox() const { return m_pFolder; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }

    // The two settings behind the page (profile section "Options"), written only when they change.
    static int GetIncludesMode();
    static void SetIncludesMode(int nMode);
    static QString GetIncludesFolder();
    static void SetIncludesFolder(const QString& strFolder);
    static QString GetDefaultIncludesFolder();

private:
    void Browse();

    int m_nMode = 0;
    QString m_strFolder;
    QRadioButton* m_pDefault = nullptr;
    QRadioButton* m_pSpecify = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
};
