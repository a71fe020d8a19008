#pragma once

#include "ui/framework/sheets/XPropertyPage.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// "Backups": whether a save keeps the file it replaces as a ".bzk" backup, beside the movie or in a
// folder of the user's, and whether the backup holds the movie as it was before the last save or as it
// was when it was opened. A folder that does not exist is never stored: OK then writes nothing.
class DocumentPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5959,
        IDC_MODE_NONE = 3293,
        IDC_MODE_SAME_FOLDER = 3294,
        IDC_FOLDER = 3295,
        IDC_BROWSE = 3296,
        IDC_MODE_FOLDER = 3297,
        IDC_BEFORE_LAST_SAVE = 3299,
        IDC_WHEN_LAST_OPENED = 3301
    };
    explicit DocumentPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;
    void Browse();

    int GetMode() const { return m_nMode; }
    QRadioButton* GetModeButton(int nMode) const { return m_aModes[nMode]; }
    QRadioButton* GetOpenedStateButton(int nChoice) const { return m_aOpenedState[nChoice]; }
    QLineEdit* GetFolderEdit() const { return m_pFolder; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void OnChoiceClicked();
    bool IsFolderUsable() const;

    int m_nMode = 1;
    QString m_strFolder;
    int m_nOpenedState = 0;
    QRadioButton* m_aModes[3];
    QRadioButton* m_aOpenedState[2];
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
};
