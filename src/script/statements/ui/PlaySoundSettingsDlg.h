#pragma once

#include <functional>

#include <QDialog>

#include "model/BrivoObj.h"
#include "script/statements/ui/StatementFieldPages.h"

class CActionPlaySound;
class CDocObj;
class CLibraryPicker;
class CMediaCore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The control id of the play-sound page's library picker.
enum : int
{
    IDC_PLAY_SOUND_PICKER = 2804,
};

// Makes the window that plays a preview movie (the bytes of a SWF file) as a child of pParent. The
// program's player windows, which sit above the statement pages, install it; without one "Play" plays
// nothing.
using SoundPreviewFactory = std::function<QWidget*(QWidget* pParent, const QByteArray& swf)>;
void SetSoundPreviewFactory(SoundPreviewFactory fn);

// The "Sound Effect" dialog of a play-sound statement: whether the sound starts again while it plays,
// how often it loops, its volume, its effect and the fades of its first and last loop. The statement
// takes the values when the dialog is confirmed.
class CPlaySoundSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CPlaySoundSettingsDlg(QWidget* pParent, const MediaHandle& media, CActionPlaySound* pStatement);
    ~CPlaySoundSettingsDlg() override;

    void accept() override;

    QCheckBox* GetNoRepeatBox() const { return m_pNoRepeat; }
    QLineEdit* GetLoopsBox() const { return m_pLoops; }
    QLineEdit* GetVolumeBox() const { return m_pVolume; }
    QComboBox* GetEffectBox() const { return m_pEffect; }
    QCheckBox* GetFadeInBox() const { return m_pFadeIn; }
    QCheckBox* GetFadeOutBox() const { return m_pFadeOut; }

    // The loop count and volume as the boxes keep them when they lose the focus: 1 to 65535 loops,
    // a volume of 0 to 100.
    static int LimitLoops(const QString& strText);
    static double LimitVolume(const QString& strText);
    // The size text: the bytes the sound's definition takes in the movie, or "bytes" (disabled)
    // without a sound that can be written.
    QLabel* GetSizeText() const { return m_pSize; }
    // The bytes the sound's definition takes in a movie, as the movie writer writes it.
    static uint32_t MeasureSoundBytes(CMediaCore& sound);

    QPushButton* GetPlayButton() const { return m_pPlay; }
    QPushButton* GetStopButton() const { return m_pStop; }
    // "Play": the sound as the statement would play it with the dialog's settings, which the statement
    // takes at once (a dialog that is not confirmed gives the statement its own back). "Stop" ends it.
    void Play();
    void Stop();
    // The preview's player while it plays, null otherwise.
    QWidget* GetPlayer() const { return m_pPlayer; }
    // The movie of one frame that plays the sound once with the settings, then stops.
    static QByteArray BuildPreviewMovie(CMediaCore& sound, const CActionPlaySound& statement);

private:
    bool HasUsableSound() const;
    void UpdateSizeText();
    // The boxes into the statement, each number within its range.
    void WriteSettings();

    CActionPlaySound* m_pStatement;
    MediaHandle m_media; // the sound the statement plays, held while the dialog is open
    QLabel* m_pSize = nullptr;
    QPushButton* m_pPlay = nullptr;
    QPushButton* m_pStop = nullptr;
    QWidget* m_pPlayerArea = nullptr;
    QWidget* m_pPlayer = nullptr;
    QCheckBox* m_pNoRepeat = nullptr;
    QLineEdit* m_pLoops = nullptr;
    QLineEdit* m_pVolume = nullptr;
    QComboBox* m_pEffect = nullptr;
    QCheckBox* m_pFadeIn = nullptr;
    QCheckBox* m_pFadeOut = nullptr;
};

// Runs the dialog over the statement, which plays the sound media: true when it was confirmed; otherwise
// the statement keeps its settings exactly as they were.
bool EditPlaySoundSettings(QWidget* pParent, CActionPlaySound* pStatement, const MediaHandle& media);

// The play-sound page: the statement's fields, "Sound Effect..." for the settings of a sound that plays
// (a stop statement has none), "Details..." for the media properties of the library sound it names, and
// the movie's library sounds, where a pick names the sound the statement plays.
class CActionPlaySoundDlg : public CActionFieldsDlg
{
    Q_OBJECT
public:
    CActionPlaySoundDlg(const SFieldPageKind& kind, IScriptAssistantHost* pHost, QWidget* pParent);

    void LoadFields() override;
    QPushButton* GetSoundEffectButton() const { return m_pSoundEffect; }
    QPushButton* GetDetailsButton() const { return m_pDetails; }
    CLibraryPicker* GetPicker() const { return m_pPicker; }
    // The "Sound Effect..." button: the dialog, and the statement written back when it was confirmed.
    void EditSoundEffect();
    // "Details...": the media properties of the library sound the statement plays.
    void EditDetails();
    // The media of the library sound the statement names, in the statement's movie or, for one that
    // belongs to no movie yet, in the movie the page edits; empty when there is no such sound.
    MediaHandle GetSoundMedia() const;

private:
    CDocObj* GetHostDocObj() const;
    // The picker's selection becomes the statement's sound.
    void PickSound();

    QPushButton* m_pSoundEffect = nullptr;
    QPushButton* m_pDetails = nullptr;
    CLibraryPicker* m_pPicker = nullptr;
};
