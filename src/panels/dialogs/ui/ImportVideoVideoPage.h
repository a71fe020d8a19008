#pragma once

#include <memory>

#include <QTimer>
#include <QWidget>

class CImportVideoPreview;
class CInsertVideoDlg;
class CMOVView;
class CPicture;
class CUpDownCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

// "Video" page of the Import Video dialog: how the source's pictures are encoded (the quality, or a bit
// rate or one of the connection presets; the block size of Screen Video; the compressed frame size in
// percent of the source with its aspect lock; the key-frame interval, two passes and deep motion) and,
// for embedded video, the size on stage in percent or pixels with its own aspect lock. Between the
// source's description and the result's it plays the source as a preview.
//
// Each field is limited when the page is read: quality 1 to 100, key-frame interval 0 to 1000 seconds,
// stage sides 1 to 10000, frame sides 1 to 100 %, bit rate 1 to 10,000,000 kbit/s, block sides 1 to 16
// units of 16 pixels. A locked frame height is the frame width; a locked stage height follows the
// source's aspect (in the width's unit). Any change makes the encoded size the caller gave unknown.
class CImportVideoVideoPage : public QWidget
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_IMPORTED = 2732,
        IDC_TWO_PASS = 3246,
        IDC_QUALITY_MODE = 2733,
        IDC_BLOCK_WIDTH = 1183,
        IDC_BLOCK_HEIGHT = 1181,
        IDC_BIT_RATE = 1175,
        IDC_QUALITY_SLIDER = 2153,
        IDC_QUALITY = 3026,
        IDC_FRAME_WIDTH = 3211,
        IDC_FRAME_HEIGHT = 3206,
        IDC_FRAME_LINK = 3212,
        IDC_FRAME_LOCK = 1420,
        IDC_STAGE_LABEL = 3207,
        IDC_STAGE_WIDTH = 2773,
        IDC_STAGE_HEIGHT = 1811,
        IDC_WIDTH_UNIT = 2776,
        IDC_HEIGHT_UNIT = 1814,
        IDC_STAGE_LINK = 717,
        IDC_STAGE_LOCK = 1419,
        IDC_KEYFRAME_INTERVAL = 1918,
        IDC_KEYFRAME_SPIN = 1921,
        IDC_DEEP_MOTION = 1409,
        IDC_EXPORTED = 2726,
        IDC_STOP = 2588,
        IDC_PLAY = 2114,
        IDC_PREVIEW = 2141
    };
    // Quality modes (the rates of modes 2 to 6 belong to the media character).
    enum : int
    {
        QUALITY_MANUAL = 0,
        QUALITY_CUSTOM_BITRATE = 1,
        QUALITY_MODES = 7
    };
    enum : int
    {
        UNIT_PERCENT = 0,
        UNIT_PIXEL = 1
    };
    static constexpr int kPreviewTimerMs = 200;

    explicit CImportVideoVideoPage(CInsertVideoDlg* pDialog);
    ~CImportVideoVideoPage() override;

    // With bLoad the sizes and locks come from the first working character; without, the defaults
    // (100 % x 100 % on stage and in the frame, both locks on).
    void LoadFromCharacter(bool bLoad);
    void UpdateControls();
    void SaveToCharacters();
    void OnPlay();
    void OnStop();
    // The size on stage in pixels.
    int GetOutputWidth() const;
    int GetOutputHeight() const;
    // Reads and limits every field and writes them back into the controls.
    void ReadAndClamp();
    bool IsPlaying() const;
    // One tick of the preview timer (ends the playback at the end of the video).
    void OnPreviewTimer();
    // The preview of a source that is not an FLV file (for tests).
    CPicture* GetPreviewPicture() const { return m_pPicture; }

private:
    void ReadControls();
    void WriteControls();
    void OnCommonChange();
    void OnDeepMotion();
    void OnUnit(bool bWidth);
    void OnIntervalStep(int nStep);
    void OnSlider(int nPosition);
    void ShowFirstFrame();
    void SetPlayIcon(bool bPause);

    CInsertVideoDlg* m_pDialog;
    int m_nStageWidth = 100, m_nStageHeight = 100;
    int m_nWidthUnit = UNIT_PERCENT, m_nHeightUnit = UNIT_PERCENT;
    bool m_bStageLock = true;
    int m_nFrameWidth = 100, m_nFrameHeight = 100;
    bool m_bFrameLock = true;
    int m_nQualityMode = QUALITY_MANUAL;
    int m_nBitRate = 500;
    int m_nQuality = 80;
    int m_nBlockWidth = 64, m_nBlockHeight = 64;
    double m_dKeyframeInterval = 15.0;
    bool m_b2Pass = false;
    bool m_bDeepMotion = false;
    bool m_bWriting = false; // while the controls are filled

    QLineEdit* m_pImported;
    QCheckBox* m_pTwoPass;
    QLabel* m_pQualityLabel;
    QComboBox* m_pQualityMode;
    QLabel* m_pBlockWidthLabel;
    QLabel* m_pBlockHeightLabel;
    QLineEdit* m_pBlockWidth;
    QLineEdit* m_pBlockHeight;
    QLabel* m_pBitRateLabel;
    QLineEdit* m_pBitRate;
    QLabel* m_pBitRateUnit;
    QLabel* m_pLow;
    QLabel* m_pHigh;
    QSlider* m_pSlider;
    QLineEdit* m_pQuality;
    QLineEdit* m_pFrameWidth;
    QLineEdit* m_pFrameHeight;
    QLabel* m_pFrameLink;
    QCheckBox* m_pFrameLock;
    QLabel* m_pStageLabel;
    QLabel* m_pStageWidthLabel;
    QLabel* m_pStageHeightLabel;
    QLineEdit* m_pStageWidth;
    QLineEdit* m_pStageHeight;
    QComboBox* m_pWidthUnit;
    QComboBox* m_pHeightUnit;
    QLabel* m_pStageLink;
    QCheckBox* m_pStageLock;
    QLineEdit* m_pKeyframeInterval;
    CUpDownCtrl* m_pSpin;
    QCheckBox* m_pDeepMotion;
    QLineEdit* m_pExported;
    QToolButton* m_pStop;
    QToolButton* m_pPlay;
    CMOVView* m_pFlvPlayer;
    CPicture* m_pPicture;
    std::unique_ptr<CImportVideoPreview> m_pPreview;
    QTimer m_previewTimer;
};
