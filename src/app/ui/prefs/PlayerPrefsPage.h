#pragma once

#include "ui/framework/sheets/XPropertyPage.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Player": the folder "Test in Player" writes its movie to and the preview's loadMovie() loads files from
// (the movie's folder, the SWF or HTML export folder, or one the user chose), and the player "Test in
// Player" runs: the program's own, or a stand-alone player from the program's folder.
class CPlayerPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5126,
        IDC_BROWSE = 2666,
        IDC_FOLDER = 2667,
        IDC_HTML_FOLDER = 2668,
        IDC_SWF_FOLDER = 2669,
        IDC_MOVIE_FOLDER = 2670,
        IDC_SPECIFY_FOLDER = 2671,
        IDC_CUSTOM_PLAYER = 3173,
        IDC_PLAYER_LIST = 3174,
        IDC_VERSION_PLAYER = 3215
    };
    // The folder modes the page offers (the kinds of the last-used folders they stand for).
    static constexpr int kFolderModes = 4;
    static constexpr int kSpecifiedFolder = 3;

    explicit CPlayerPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;
    void Browse();

    QRadioButton* GetFolderButton(int nMode) const { return m_aFolderModes[nMode]; }
    QLineEdit* GetFolderEdit() const { return m_pFolder; }
    QRadioButton* GetVersionPlayerButton() const { return m_pVersionPlayer; }
    QRadioButton* GetCustomPlayerButton() const { return m_pCustomPlayer; }
    QComboBox* GetPlayerList() const { return m_pPlayers; }

private:
    QString ShownFolder() const;
    void OnPlayerChoice();

    int m_nFolderMode = 1;
    QString m_strSpecifiedFolder;
    bool m_bCustom = false;
    QString m_strCustomPlayer;
    QButtonGroup* m_pFolderModes;
    QRadioButton* m_aFolderModes[kFolderModes];
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
    QRadioButton* m_pVersionPlayer;
    QRadioButton* m_pCustomPlayer;
    QComboBox* m_pPlayers;
};
