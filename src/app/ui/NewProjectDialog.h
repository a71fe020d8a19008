#pragma once

#include <vector>

#include "app/files/TemplateEntry.h"
#include "ui/framework/dialogs/XDialog.h"

class CFileTree;
class CPicture;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog in which a new movie starts from a movie template or a new project from a project template:
// the template folders as categories, the templates of the chosen category as thumbnails, the chosen
// template's preview and description and, for a project, its name and the folder to make it in. It makes
// nothing itself: its caller reads the choice after OK.
class CNewProjectDialog : public CXDialog
{
    Q_OBJECT
public:
    enum EMode : int
    {
        MODE_MOVIES = 0,
        MODE_PROJECTS = 1,
        MODE_BOTH = 2
    };
    enum : int
    {
        IDD = 5962,
        IDC_PREVIEW = 2141,
        IDC_DESCRIPTION = 3012,
        IDC_TEMPLATE_LIST = 3262,
        IDC_PROJECT_NAME = 3263,
        IDC_PARENT_FOLDER = 3264,
        IDC_BROWSE = 3266,
        IDC_SHOW_ON_STARTUP = 3267,
        IDC_CATEGORY_TREE = 3269,
        IDC_TEMPLATE_LABEL = 3270,
        IDC_CATEGORY_LABEL = 3271,
        IDC_NAME_LABEL = 3272,
        IDC_FOLDER_LABEL = 3273,
        IDC_DESTINATION = 3314,
        IDC_DESCRIPTION_HTML = 3316
    };

    explicit CNewProjectDialog(QWidget* pParent = nullptr);
    ~CNewProjectDialog() override;

    // Set before the dialog shows.
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }

    // ---- The choice, read after OK ----
    const QString& GetTemplateFile() const { return m_strTemplateFile; }
    bool IsTemplateSelected() const { return m_bTemplateSelected; }
    bool IsProjectCategory() const { return m_bProjectCategory; }
    // The project's folder: the parent folder and the project name.
    const QString& GetDestinationPath() const { return m_strDestinationPath; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;

    // ---- What the controls do ----
    void FillTemplateList();
    void OnTemplateChanged();
    void OnNameChange();
    void OnShowOnStartup();
    void OnBrowse();

    QTreeWidget* GetTree() const { return m_pTree; }
    QListWidget* GetList() const { return m_pList; }
    int GetDescriptionKind() const { return m_nDescriptionKind; }
    const QString& GetDescription() const { return m_strDescription; }
    const QString& GetProjectName() const { return m_strProjectName; }

protected:
    void accept() override;

private:
    void BuildControls();
    void FillTree();
    QTreeWidgetItem* AddFolderItems(QTreeWidgetItem* pParent, const CFileTree& folder,
                                    const QString& strText);
    void UpdateControls();

    int m_nMode = MODE_BOTH;
    bool m_bListFilling = false;
    std::vector<TemplateEntry> m_aEntries; // of the selected category, in list order
    QString m_strTemplateFile;
    QString m_strParentFolder;
    bool m_bShowOnStartup = true;
    QString m_strDescription;
    QString m_strProjectName;
    QString m_strDestinationText;
    QString m_strDestinationPath;
    bool m_bTemplateSelected = false;
    bool m_bProjectCategory = false;
    int m_nDescriptionKind = 0;

    QTreeWidget* m_pTree = nullptr;
    QTreeWidgetItem* m_pProjectRoot = nullptr;
    QListWidget* m_pList = nullptr;
    CPicture* m_pPreview = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pFolderLabel = nullptr;
    QLabel* m_pDestination = nullptr;
    QLabel* m_pPlainDescription = nullptr;
    QTextBrowser* m_pHtmlDescription = nullptr;
    QCheckBox* m_pShowOnStartup = nullptr;
    QPushButton* m_pOk = nullptr;
};
