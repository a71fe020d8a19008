#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QTimer>
#include <QWidget>

class CDocObj;
class CHyperLink;
class CImportVideoPreview;
class CInsertVideoDlg;
class CMOVView;
class CPicture;
class IAudioOut;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The controls of a group of sound settings on the Audio page, and their ids (0: none).
struct SImportSoundGroup
{
    int anLabelIds[3];
    int nCompression, nChannels, nRate, nSizeLabel, nSize, nAdpcmBits, nBitrateLabel, nBitrate;
    unsigned nChannelItems, nRateItems;
    QComboBox *pCompression = nullptr, *pChannels = nullptr, *pRate = nullptr, *pSize = nullptr;
    QComboBox *pAdpcmBits = nullptr, *pBitrate = nullptr;
    QLabel *pSizeLabel = nullptr, *pBitrateLabel = nullptr;
};

// "Audio" page of the Import Video dialog: how the media characters' own sound is encoded (the sound a
// playSound statement plays: compression, channels, rate, and the sample size, ADPCM bits or MP3 bit
// rate of that compression) and, where the movie's streamed soundtrack takes the sound (embedded video
// and the media details), the movie's soundtrack export settings. Between the source's description and
// the result's (with its estimated size) it warns when no MP3 encoder, or none for 44.1 kHz, is present,
// and plays the source's sound.
class CImportVideoAudioPage : public QWidget
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_IMPORTED_GROUP = 1872,
        IDC_IMPORTED = 1151,
        IDC_OWN_GROUP = 1669,
        IDC_COMPRESSION = 1143,
        IDC_CHANNELS = 1267,
        IDC_RATE = 2229,
        IDC_SIZE_LABEL = 2230,
        IDC_SIZE = 2227,
        IDC_ADPCM_BITS = 1046,
        IDC_BITRATE_LABEL = 2850,
        IDC_BITRATE = 2926,
        IDC_TRACK_GROUP = 3044,
        IDC_TRACK_COMPRESSION_LABEL = 2799,
        IDC_TRACK_CHANNELS_LABEL = 2800,
        IDC_TRACK_RATE_LABEL = 2801,
        IDC_TRACK_COMPRESSION = 3043,
        IDC_TRACK_CHANNELS = 2907,
        IDC_TRACK_RATE = 3045,
        IDC_TRACK_SIZE_LABEL = 3046,
        IDC_TRACK_SIZE = 2908,
        IDC_TRACK_ADPCM_BITS = 2906,
        IDC_TRACK_BITRATE_LABEL = 2851,
        IDC_TRACK_BITRATE = 2905,
        IDC_EXPORTED_GROUP = 1629,
        IDC_EXPORTED = 1148,
        IDC_STOP = 2587,
        IDC_PLAY = 2113,
        IDC_WARNING_ICON = 2855,
        IDC_NO_44K = 2852,
        IDC_CODEC_LINK = 2853,
        IDC_NO_44K_MORE = 2856,
        IDC_NO_44K_END = 2857,
        IDC_NO_MP3 = 3291,
        IDC_NO_MP3_MORE = 3292,
        IDC_NO_MP3_END = 2858,
        IDC_SOUND_PLAYER = 2141,
        IDC_FLV_PLAYER = 3146
    };
    static constexpr int kPreviewTimerMs = 200;

    explicit CImportVideoAudioPage(CInsertVideoDlg* pDialog);
    ~CImportVideoAudioPage() override;

    // Takes the first working character's sound settings; with bLoad the player is prepared (silent).
    void LoadFromCharacter(bool bLoad);
    // Validates the choices and refreshes what is shown, the warnings and both descriptions.
    void UpdateControls();
    // Writes the own settings into every working character and, where it applies, the soundtrack
    // settings into the movie.
    void SaveToCharacters();
    void OnPlay();
    void OnStop();
    // One tick of the playback timer: ends the playback at the end of the sound or when it stalls.
    void OnPreviewTimer();
    bool IsPlaying() const;
    // Whether the movie's soundtrack settings are shown and saved: embedded video and the media details.
    bool SoundtrackApplies() const;
    // The player of a source that is not an FLV file (for tests).
    CPicture* GetSoundPlayer() const { return m_pPicture; }
    CMOVView* GetFlvPlayer() const { return m_pFlvPlayer; }
    // Where the played sound goes; without one, the sound card (nothing plays when there is none).
    using AudioOutFactory = std::function<std::unique_ptr<IAudioOut>()>;
    void SetAudioOutFactory(AudioOutFactory fn);

private:
    CDocObj* Document() const;
    void ReadDocument();
    void Validate();
    bool IsOwnRateUsable(int nRateIndex) const;
    void EnableMenuItems();
    void FillSoundMp3Combo();
    void FillSoundtrackMp3Combo();
    void OnOwnChange();
    void OnSoundtrackChange();
    void SetPlayIcon(bool bPause);
    QString ExportedText() const;
    QString ImportedText() const;

    CInsertVideoDlg* m_pDialog;
    int m_nMp3Format = -1;
    std::vector<int> m_aMp3List;
    int m_nTrackMp3Format = -1;
    std::vector<int> m_aTrackMp3List;
    bool m_bTrackChanged = false; // the user changed a soundtrack setting
    double m_dLastPosition = 0;
    int m_nStallCount = 0;
    bool m_bWriting = false; // while the controls are filled

    QLineEdit* m_pImported;
    QGroupBox* m_pOwnGroup;
    SImportSoundGroup m_own; // the sound's own settings
    QGroupBox* m_pTrackGroup;
    SImportSoundGroup m_track; // the movie's soundtrack settings
    QLineEdit* m_pExported;
    QLabel* m_pWarningIcon;
    QLabel* m_pNo44k;
    CHyperLink* m_pCodecLink;
    QLabel* m_pNo44kMore;
    QLabel* m_pNo44kEnd;
    QLabel* m_pNoMp3;
    QLabel* m_pNoMp3More;
    QLabel* m_pNoMp3End;
    QToolButton* m_pStop;
    QToolButton* m_pPlay;
    CPicture* m_pPicture;
    CMOVView* m_pFlvPlayer;
    std::unique_ptr<CImportVideoPreview> m_pPreview;
    QTimer m_previewTimer;
};
