#pragma once

#include <vector>

#include <QDialog>
#include <QSize>
#include <QString>

#include "model/BrivoObj.h"

class CAssetsPage;
class CDocObj;
class CImportVideoAudioPage;
class CImportVideoFLVPage;
class CImportVideoVideoPage;
class CMediaCore;
class CMediaObj;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
struct SVideoInsertChoice;

// The "Import Video" dialog: how a video or sound source becomes media characters. One dialog serves the
// import (mode 0: embedded in the movie or written to an external FLV file), the conversion to FLV (mode
// 1) and the media details of sound and video items (mode 2, where the source can be replaced). It edits
// working copies of the characters; the caller commits them after OK or drops them.
class CInsertVideoDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5110,
        IDC_FORMAT = 2727,
        IDC_IMPORT_AUDIO = 3220,
        IDC_SOURCE_LABEL = 3223,
        IDC_SOURCE = 2731,
        IDC_REPLACE_SOURCE = 2088,
        IDC_RELOAD_SOURCE = 2176,
        IDC_SHEET = 2734,
        IDC_IMPORT_AS = 1856,
        IDC_EXTERNAL = 1859,
        IDC_EMBEDDED = 1887,
        IDC_OK = 1,
        IDC_CONVERT = 1340,
        IDC_IMPORT = 1854,
        IDC_CANCEL = 2,
        IDC_HELP = 2728
    };
    enum EMode : int
    {
        MODE_IMPORT = 0,
        MODE_CONVERT = 1,
        MODE_DETAILS = 2
    };
    enum EFormat : int
    {
        FORMAT_H263 = 0,   // "DU Dariv"
        FORMAT_SCREEN = 1, // "Screen Video"
        FORMAT_VP6 = 2,    // "Flash 8 Video"
        FORMAT_AUDIO = 3   // "Audio only"
    };

    CInsertVideoDlg(QWidget* pParent, int nMode, bool bExternalNotAllowed);
    ~CInsertVideoDlg() override;

    // Appends the caller's character and the working copy the dialog edits. A single FLV source also
    // names the FLV file.
    void AddMediaCharacter(const MediaHandle& hCaller, const MediaHandle& hWorking);
    // The size of the character's encoded output, when the caller knows it.
    void SetEncodedSize(int nBytes, bool bKnown);
    bool IsEncodedSizeKnown() const { return m_bEncodedSizeKnown; }
    int GetEncodedSize() const { return m_nEncodedSize; }
    void ForgetEncodedSize() { m_bEncodedSizeKnown = false; }

    // Sets up the controls and pages; false when the source cannot be used (the dialog then ends with
    // Cancel). exec() runs it first.
    bool Prepare();
    int exec() override;

    // ---- The choices, read after OK ----
    int GetMode() const { return m_nMode; }
    bool IsImportEmbedded() const { return m_bEmbedded; }
    bool IsImportAudio() const { return m_bImportAudio; }
    int GetVideoFormat() const { return m_nFormat; }
    QString GetFlvFileName() const;
    double GetFrameRate() const;
    // Who plays an external FLV file: 0 an external media object, 1 the control set chosen, 2 the player
    // chosen; and the component file of that choice (empty for 0).
    int GetControlsChoice() const;
    QString GetChosenComponentFile() const;
    QSize GetVideoSize() const { return m_videoSize; }
    QString GetFlvPath() const { return m_strFlvPath; }
    int GetCharacterCount() const { return int(m_aWorking.size()); }
    const MediaHandle& GetCallerCharacter(int i) const { return m_aCaller[size_t(i)]; }
    const MediaHandle& GetWorkingCharacter(int i) const { return m_aWorking[size_t(i)]; }
    CMediaCore* GetFirstCharacter() const { return m_aWorking.empty() ? nullptr : m_aWorking.front().Get(); }
    CMediaObj* GetSource() const;
    bool HasVideo() const;
    bool HasSound() const;
    // The pages the sheet shows now, in order (null for pages not shown).
    CImportVideoVideoPage* GetVideoPage() const;
    CImportVideoAudioPage* GetAudioPage() const;
    CImportVideoFLVPage* GetFlvPage() const;
    CAssetsPage* GetLinkagePage() const;
    QTabWidget* GetSheet() const { return m_pSheet; }

    // Opens another source file for the first character; false when it cannot be read.
    bool OpenSource(const QString& strPath, bool bLoad);
    // Writes the choices and every shown page into the working characters.
    void SaveToCharacters();
    // Whether the VP6 ("Flash 8 Video") encoder is present; never on this platform.
    static bool IsVp6Installed() { return false; }
    // The video's picture size as the source knows it (0 x 0 without video).
    static QSize SourceVideoSize(const CMediaObj* pSource);

public Q_SLOTS:
    void accept() override;

private:
    void RefreshPages(bool bLoad);
    // The FLV file of a single FLV source: in media details a new temporary copy of the source's FLV
    // data, else strPath. An earlier copy is deleted first.
    void SetFlvPath(const QString& strPath);
    void DeleteFlvCopy();
    void DeriveFormat();
    void OnVideoFormat();
    void OnImportAudio();
    void OnSourceEdited();
    void OnReplaceSource();
    void OnReloadSource();
    void OnImportAs();
    void UpdateControls();

    int m_nMode;
    bool m_bExternalNotAllowed;
    bool m_bEmbedded;
    int m_nFormat = FORMAT_H263;
    bool m_bImportAudio = true;
    QString m_strSource;
    QString m_strFlvPath;
    bool m_bFlvPathIsCopy = false; // m_strFlvPath names a temporary copy of ours
    std::vector<MediaHandle> m_aCaller, m_aWorking;
    std::vector<QWidget*> m_aLoaded; // the pages loaded from the characters
    QSize m_videoSize;
    bool m_bEncodedSizeKnown = false;
    int m_nEncodedSize = 0;
    bool m_bPrepared = false;
    bool m_bUnusable = false; // the source cannot be used: the dialog ends at once
    bool m_bRefreshing = false;

    QComboBox* m_pFormat;
    QCheckBox* m_pImportAudio;
    QLabel* m_pSourceLabel;
    QLineEdit* m_pSource;
    QToolButton* m_pReplace;
    QToolButton* m_pReload;
    QLabel* m_pImportAs;
    QRadioButton* m_pExternal;
    QRadioButton* m_pEmbedded;
    QPushButton* m_pOk;
    QTabWidget* m_pSheet;
    CImportVideoVideoPage* m_pVideoPage;
    CImportVideoAudioPage* m_pAudioPage;
    CImportVideoFLVPage* m_pFlvPage;
    CAssetsPage* m_pLinkagePage = nullptr;
};

// "FLV Export": the FLV file to write, its frame rate and its navigation cue points.
class CImportVideoFLVPage : public QWidget
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_FILENAME = 1703,
        IDC_BROWSE = 2088,
        IDC_FRAMERATE = 1723,
        IDC_AT_KEYFRAMES = 2044,
        IDC_REPEATING = 2047,
        IDC_INTERVAL = 2043,
        IDC_CONTROLS_LABEL = 1310,
        IDC_CONTROLS = 1309,
        IDC_PREVIEW = 3216
    };
    explicit CImportVideoFLVPage(CInsertVideoDlg* pDialog);
    void LoadFromCharacter(bool bLoad);
    void SaveToCharacters();
    QString GetFileName() const;
    double GetFrameRate() const;
    // On import, the components that may play the file: a control set (1, beside an external media
    // object in a new movie clip) or a player (2) from the components folder, or none (0). The file of
    // the chosen component, empty for none.
    int GetControlsChoice() const;
    QString GetChosenComponentFile() const;
    class CComponentsTree* GetControlsTree() const { return m_pControls; }
    // An empty name becomes the source's name with ".flv"; another extension gets ".flv" appended; a
    // folder alone gets the source's name.
    static QString NormalizeFileName(const QString& strName, const QString& strSourcePath);
    // Whether the save prompt of Browse chose this very file, and so has asked about replacing it.
    bool IsReplaceConfirmed(const QString& strFile) const;

private:
    void OnBrowse();
    // The folder of the last FLV file written, offered for creation when it is gone; the documents folder
    // when it is refused or cannot be made. A missing documents folder is left to the check on Convert.
    QString ExportFolder() const;
    CInsertVideoDlg* m_pDialog;
    QLineEdit* m_pFileName;
    class QDoubleSpinBox* m_pFrameRate;
    QRadioButton* m_pAtKeyframes;
    QRadioButton* m_pRepeating;
    class QDoubleSpinBox* m_pInterval;
    class CComponentsTree* m_pControls = nullptr;
    QLabel* m_pPreview = nullptr;
    QString m_strReplaceConfirmed;
};

// The media details of sound and video: the dialog in mode 2 on working copies of the characters; OK
// gives every character the settings of its copy as one step (strUndo, "Modified media properties"
// when empty). True on OK.
bool EditMediaProperties(const std::vector<MediaHandle>& aMedia, CDocObj* pDoc, QWidget* pParent,
                         const QString& strUndo = QString());
// The conversion of a video to FLV (mode 1) on the character that holds it: false when cancelled, else
// the file to write and its frame rate; the settings stay in the character.
bool ChooseVideoConversion(CMediaCore& core, QString& strOutput, double& dFrameRate, QWidget* pParent);
// The Import Video dialog (mode 0) for a video being inserted, on the character that holds it: false when
// cancelled, else whether to embed it or the FLV file and frame rate to write; the settings stay in the
// character.
bool ChooseVideoImport(CMediaCore& core, bool bToLibrary, SVideoInsertChoice& choice, QWidget* pParent);
