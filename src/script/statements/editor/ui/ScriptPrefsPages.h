#pragma once

#include <functional>

#include "script/statements/editor/ScriptEditorSettings.h"
#include "ui/framework/sheets/XPropertyPage.h"

class CColorMenuButton;
class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Script Editor", the preferences page of the script editors: it edits a working copy of the shared
// editor settings — font and size, tabs, line numbers, bracket matching, the statement highlight,
// simplified scripting, the 22 colours and the custom keywords — which OK or Apply hand to every open
// editor. It also converts the tabs of the active movie's scripts to spaces, once.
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
    QCheckBox* GetBracketsBox() const { return m_pBrackets; }
    QCheckBox* GetReformatOnLoadBox() const { return m_pReformatOnLoad; }
    QPushButton* GetConvertTabsButton() const { return m_pConvertTabs; }
    // The button of the colour stored under the value name ("TxtCol", "SAbg", ...), or null.
    CColorMenuButton* GetColourButton(const QString& strName) const;
    size_t GetColourButtonCount() const { return m_aColourButtons.size(); }
    // A colour chosen for the button, as the colour menu gives it.
    void SetColour(CColorMenuButton* pButton, uint32_t nRgb);
    // "Convert tabs to spaces": every script of the active movie that holds a tab, as one undo step.
    void ConvertTabsToSpaces();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnChanged();

    ScriptEditorSettings m_settings;
    bool m_bRememberedHighlight = false; // the highlight to go back to when simplified scripting ends
    bool m_bModified = false;
    bool m_bFilling = false;
    bool m_bShown = false; // the user has had the page in front of them
    QFontComboBox* m_pFont = nullptr;
    QLineEdit* m_pFontSize = nullptr;
    QCheckBox* m_pKeepTabs = nullptr;
    QLineEdit* m_pTabSize = nullptr;
    QCheckBox* m_pLineNumbers = nullptr;
    QCheckBox* m_pBrackets = nullptr;
    QCheckBox* m_pHighlight = nullptr;
    QCheckBox* m_pSimplified = nullptr;
    QCheckBox* m_pOutlining = nullptr;
    QCheckBox* m_pReformatOnLoad = nullptr;
    QPushButton* m_pConvertTabs = nullptr;
    bool m_bTabsConverted = false;
    struct SColourControl
    {
        CColorMenuButton* pButton;
        uint32_t ScriptEditorSettings::*pColour;
        QString strName;
        bool (*pfnEnabled)(const ScriptEditorSettings&);
    };
    std::vector<SColourControl> m_aColourButtons;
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

// The program's preferences, opened at the "Script Editor" page: the program installs how (the
// editors' "Settings..." command asks for it). False when nothing is installed.
void SetScriptEditorPreferencesOpener(std::function<void(QWidget*)> fn);
bool OpenScriptEditorPreferences(QWidget* pParent);
