#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/ExportMediaSettings.h"

class CDocObj;
class CExportSettingsObj;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The pages of the export settings sheet for the movie's other formats. Each shows a working copy that
// the sheet owns and writes back on OK; Load shows it in the controls, the controls write into it as the
// user changes them.

// The size, extra frames, frame-rate and transparency controls of the GIF, PNG and AVI pages, with their
// rules: sides within 1 to 10000, the other side following while the aspect is locked, and the size
// fixed to the movie's while "Use movie size" is on. The GIF and AVI pages add their own rows.
class CExportPicturePage : public QWidget
{
    Q_OBJECT
public:
    CExportPicturePage(SPictureExportSettings* pSettings, QWidget* pParent);
    virtual void Load();

protected:
    QFormLayout* Form() const { return m_pForm; }
    virtual void UpdateEnabling();
    bool m_bLoading = false;

private:
    void ShowSize();

    SPictureExportSettings* m_pSettings;
    QFormLayout* m_pForm;
    QSpinBox* m_pWidth;
    QSpinBox* m_pHeight;
    QCheckBox* m_pUseMovieSize;
    QCheckBox* m_pLockAspect;
    QSpinBox* m_pExtraFrames;
    QCheckBox* m_pAllowFrameRate;
    QCheckBox* m_pTransparency;
};

class CExportGifPage : public CExportPicturePage
{
    Q_OBJECT
public:
    CExportGifPage(SGifExportSettings* pSettings, QWidget* pParent);
    void Load() override;

protected:
    void UpdateEnabling() override;

private:
    SGifExportSettings* m_pGif;
    QComboBox* m_pColors;
    QRadioButton* m_pForever;
    QRadioButton* m_pCounted;
    QSpinBox* m_pLoopCount;
};

class CExportAviPage : public CExportPicturePage
{
    Q_OBJECT
public:
    CExportAviPage(SAviExportSettings* pSettings, QWidget* pParent);
    void Load() override;

private:
    SAviExportSettings* m_pAvi;
    QComboBox* m_pCodec;
    QCheckBox* m_pExportAudio;
    QComboBox* m_pCaptureDriver;
};

class CExportSoundtrackPage : public QWidget
{
    Q_OBJECT
public:
    // The bitrate list offers the MP3 formats of the rate and channels the movie's soundtrack takes with
    // the page's choices; without a movie it stays empty.
    CExportSoundtrackPage(SSoundtrackExportSettings* pSettings, CDocObj* pDoc, QWidget* pParent);
    void Load();

private:
    void FillBitrates();
    void UpdateVisibility();

    SSoundtrackExportSettings* m_pSettings;
    CDocObj* m_pDoc;
    QFormLayout* m_pForm;
    QComboBox* m_pCompression;
    QComboBox* m_pChannels;
    QComboBox* m_pRate;
    QComboBox* m_pAdpcmBits;
    QComboBox* m_pBitrate;
    QLabel* m_pNo44k;
    std::vector<int> m_aFormats; // the MP3 format behind each bitrate entry
    bool m_bLoading = false;
};

// "HTML": the template of the web page (the default one, or a custom file), the SWF file name it refers
// to, and the parameters the template declares in a grid of names and values. The grid shows the
// template in use; OK writes its values into the working copy of the movie's parameters.
class CExportHtmlPage : public QWidget
{
    Q_OBJECT
public:
    CExportHtmlPage(SHtmlExportSettings* pSettings, CDocObj* pDoc, QWidget* pParent);
    ~CExportHtmlPage() override;
    void Load();
    // Reads the SWF file name edit as leaving it does (reduced to its file name with ".swf").
    void CommitSwfFileName();
    // The OK step: the grid's values go into the working copy of the parameters.
    void CommitParameters();
    class CPropListCtrl* GetGrid() const { return m_pGrid; }
    // The parameters the grid shows (the template in use).
    CExportSettingsObj* GetDisplayedParameters() const { return m_pDisplayed.get(); }

private:
    void UpdateEnabling();
    // The template in use read into the parameters the grid shows, and the grid filled from them.
    void ReloadParameters();

    SHtmlExportSettings* m_pSettings;
    CDocObj* m_pDoc;
    std::shared_ptr<CExportSettingsObj> m_pDisplayed;
    // The template whose parameters the working copy holds.
    QString m_strParametersTemplate;
    class CPropListCtrl* m_pGrid = nullptr;
    QCheckBox* m_pCustomTemplate;
    QLineEdit* m_pTemplate;
    QPushButton* m_pBrowse;
    QCheckBox* m_pSpecifySwf;
    QLineEdit* m_pSwfFileName;
    bool m_bLoading = false;
};
