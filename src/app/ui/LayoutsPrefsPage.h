#pragma once

#include <functional>

#include "ui/framework/sheets/XPropertyPage.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

// The "Layouts" page of the preferences: the folder saved window layouts live in (the default one or
// one the user chose) and the layout the main window starts with (the built-in one or a saved one).
// Nothing is stored before Apply or OK; the layouts menu of the main window shows the stored folder
// again however the sheet closes.
class CLayoutsPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5950,
        IDC_DEFAULT_FOLDER = 3156,
        IDC_SPECIFY_FOLDER = 3157,
        IDC_FOLDER = 3158,
        IDC_BROWSE = 3159,
        IDC_LAYOUT = 3160,
        IDC_ORIGINAL_LAYOUT = 3213,
        IDC_CHOSEN_LAYOUT = 3214
    };
    CLayoutsPrefsPage();
    ~CLayoutsPrefsPage() override;

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    // The folder prompt ("Layouts folder", the current folder): the chosen folder, or empty when
    // cancelled. Tests answer it.
    using FolderPrompt = std::function<QString(QWidget*, const QString& strCurrent)>;
    static void SetFolderPrompt(FolderPrompt fn);

    // The layout chosen from the button's menu by its command id: the names of its sub-folders and its
    // own, joined by "\".
    void ChooseLayout(int nCommand);
    void Browse();

    int GetFolderMode() const { return m_nFolderMode; }
    const QString& GetFolderText() const { return m_strFolder; }
    int GetLayoutMode() const { return m_nLayoutMode; }
    const QString& GetChosenLayout() const { return m_strChosenLayout; }
    QMenu* GetLayoutMenu() const { return m_pMenu; }

private:
    void OnFolderModeChanged();
    void RebuildMenu();

    int m_nFolderMode = 0;
    QString m_strFolder;
    int m_nLayoutMode = 0;
    QString m_strChosenLayout;

    QRadioButton* m_pDefaultFolder;
    QRadioButton* m_pSpecifyFolder;
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
    QRadioButton* m_pOriginalLayout;
    QRadioButton* m_pChosenLayout;
    QToolButton* m_pLayout;
    QMenu* m_pMenu;
};
