#pragma once

// The options of an import, set before it runs: Import EMF/WMF for metafiles (insert and Paste
// Special) and Import for SWF movies, movie documents and animated GIF files. The callers fill the
// members before showing a dialog and read them back after Import; the dialogs touch neither the
// profile nor the movie.

#include <vector>

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class CImportEmfDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5106,
        IDC_MERGE = 1988,
        IDC_TEXT_AS_SHAPE = 1874,
        IDC_NEW_SCENE = 1865
    };
    // bShowNewScene: the file insert offers a new scene, Paste Special does not.
    explicit CImportEmfDlg(bool bShowNewScene, QWidget* pParent = nullptr);

    bool m_bMergeAsOneShape = false;
    bool m_bTextAsShape = false;
    bool m_bNewScene = false;

    // Shows the members in the controls (done by exec), or reads them back (done by Import).
    void ExchangeControls(bool bSave);
    QCheckBox* GetCheck(int nId) const;

    int exec() override;
    void accept() override;

private:
    bool m_bShowNewScene;
    QCheckBox* m_pMerge = nullptr;
    QCheckBox* m_pTextAsShape = nullptr;
    QCheckBox* m_pNewScene = nullptr;
};

class CImportSwfDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5107,
        IDC_AS_GROUP = 1863,
        IDC_AS_CLIP = 1873,
        IDC_AS_SCENE = 1869,
        IDC_BACKGROUND = 1857,
        IDC_SCRIPTS = 1855,
        IDC_TEXT_AS_SHAPE = 1874,
        IDC_MASKED = 1867,
        IDC_KEEP_FRAMES = 1866,
        IDC_FILL_TRANSPARENT = 1868,
        IDC_FILL_FULL_SIZE = 1871,
        IDC_FRAMES_GROUP = 1861,
        IDC_SCENES_GROUP = 1870,
        IDC_LIST = 1727,
        IDC_SELECT_ALL = 2350,
        IDC_GROUP_AS = 1864,
        IDC_FRAME_CONTENT = 1862,
        IDC_FILE_INFO = 1416
    };
    // Neither bGif nor bSwf: a movie document, whose scenes are listed. bToLibrary allows only the
    // movie clip; bOpenCaption titles the dialog "Open".
    CImportSwfDlg(bool bGif, bool bSwf, QWidget* pParent = nullptr, bool bToLibrary = false,
                  bool bOpenCaption = false);

    std::vector<int> m_aSelected; // filled by Import, ascending
    QStringList m_aItemNames;     // scene names of a movie document
    int m_nItemCount = 0;         // frames or scenes
    QString m_strSummary;         // shown by Show File Information
    int m_nImportAs;              // 0 a group, 1 a movie clip, 2 a new scene
    bool m_bIncludeBackground = false;
    bool m_bImportScripts = false;
    bool m_bTextAsShape = false;
    bool m_bMasked = false;
    int m_nFrameContent = 0; // 0 as imported, 1 fill transparent pixels, 2 fill and make full size

    // Lists the entries (all selected) and shows the members, as exec does.
    void InitControls();
    void ExchangeControls(bool bSave);
    void SelectAll();
    void ShowFileInformation();

    QRadioButton* GetRadio(int nId) const;
    QCheckBox* GetCheck(int nId) const;
    QListWidget* GetList() const { return m_pList; }
    QPushButton* GetSelectAllButton() const { return m_pSelectAll; }
    QPushButton* GetFileInfoButton() const { return m_pFileInfo; }
    QGroupBox* GetGroup(int nId) const;

    int exec() override;
    void accept() override;

private:
    bool m_bGif;
    bool m_bSwf;
    bool m_bToLibrary;
    bool m_bInitialised = false;
    QRadioButton* m_aImportAs[3] = {};
    QRadioButton* m_aFrameContent[3] = {};
    QCheckBox* m_pBackground = nullptr;
    QCheckBox* m_pScripts = nullptr;
    QCheckBox* m_pTextAsShape = nullptr;
    QCheckBox* m_pMasked = nullptr;
    QGroupBox* m_pFrames = nullptr;
    QGroupBox* m_pScenes = nullptr;
    QGroupBox* m_pGroupAs = nullptr;
    QGroupBox* m_pFrameContent = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pSelectAll = nullptr;
    QPushButton* m_pFileInfo = nullptr;
};
