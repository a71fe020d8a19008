#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks the user for a folder (title, starting at strCurrent, with a new-folder button): the folder chosen,
// or empty when the user cancelled. Tests answer in its place through SetFolderPrompt.
QString PromptForFolder(QWidget* pOwner, const QString& strTitle, const QString& strCurrent);
using FolderPromptFn = std::function<QString(const QString& strTitle, const QString& strCurrent)>;
// Null gives the folder dialog back.
void SetFolderPrompt(FolderPromptFn fn);

// The folder setting of a preference page: "use the default folder" or "specify folder", the specified
// folder shown read-only beside a "..." button that chooses it, and enabled only in the second mode. The
// page keeps the values it stores; the control shows them (Load) and reads them back (Save).
class CFolderChoice : public QWidget
{
    Q_OBJECT
public:
    struct SControls
    {
        int nDefaultId;
        int nSpecifyId;
        int nFolderId;
        int nBrowseId;
    };
    CFolderChoice(const SControls& ids, const QString& strDefault, const QString& strSpecify,
                  const QString& strBrowseTitle, QWidget* pParent = nullptr);

    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode == 1 ? 1 : 0; }
    const QString& GetFolder() const { return m_strFolder; }
    void SetFolder(const QString& strFolder) { m_strFolder = strFolder; }
    // The values into the controls, with the enabling that follows from them.
    void Load();
    // The controls into the values.
    void Save();
    // "...": asks for a folder; a different one becomes the folder (and folderChosen is sent).
    void Browse();

    QRadioButton* GetDefaultButton() const { return m_pDefault; }
    QRadioButton* GetSpecifyButton() const { return m_pSpecify; }
    QLineEdit* GetFolderEdit() const { return m_pFolder; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }

Q_SIGNALS:
    // The user picked the other mode.
    void modeChanged();
    // The user chose a new folder with "...".
    void folderChosen();

private:
    int m_nMode = 0;
    QString m_strFolder;
    QString m_strBrowseTitle;
    QRadioButton* m_pDefault;
    QRadioButton* m_pSpecify;
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
};
