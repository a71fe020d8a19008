#pragma once

#include <functional>

#include <QDialog>

#include "model/BrivoObj.h"
#include "script/statements/ui/StatementFieldPages.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"

class CActionPlaySound;
class CComboboxButton;
class CDocObj;
class CLibraryPicker;
class CMediaCore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The controls of the play-sound page, the commands of its library picker's menu, and the movie's
// import command that "Import..." asks the main window for.
enum : int
{
    IDC_PLAY_SOUND_DELETE = 1324,
    IDC_PLAY_SOUND_IMPORT = 1325,
    IDC_PLAY_SOUND_DETAILS = 1328,
    IDC_PLAY_SOUND_RELOAD = 1329,
    IDC_PLAY_SOUND_PICKER = 2804,
    ID_PLAY_SOUND_MENU_DELETE = 33030,
    ID_PLAY_SOUND_MENU_RELOAD = 33032,
    ID_PLAY_SOUND_MENU_DETAILS = 33034,
    ID_PLAY_SOUND_IMPORT_COMMAND = 33455,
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
    // The effect: a drop-down button whose menu lists the effects, the chosen one as its caption.
    CComboboxButton* GetEffectBox() const { return m_pEffect; }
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
    CComboboxButton* m_pEffect = nullptr;
    QCheckBox* m_pFadeIn = nullptr;
    QCheckBox* m_pFadeOut = nullptr;
};

// Runs the dialog over the statement, which plays the sound media: true when it was confirmed; otherwise
// the statement keeps its settings exactly as they were.
bool EditPlaySoundSettings(QWidget* pParent, CActionPlaySound* pStatement, const MediaHandle& media);

// The play-sound page: the statement's fields, "Sound Effect..." for the settings of a sound that plays
// (a stop statement has none), "Details..." for the media properties of the library sound it names, and
// the movie's library sounds, where a pick names the sound the statement plays. "Import..." brings a new
// sound into the library; "Reload" and "Delete" (and the picker's menu) act on the picked sound.
class CActionPlaySoundDlg : public CActionFieldsDlg, public ObjectPropertiesEditor
{
    Q_OBJECT
public:
    CActionPlaySoundDlg(const SFieldPageKind& kind, IScriptAssistantHost* pHost, QWidget* pParent);

    void LoadFields() override;
    QPushButton* GetSoundEffectButton() const { return m_pSoundEffect; }
    QPushButton* GetDetailsButton() const { return m_pDetails; }
    QPushButton* GetButton(int nId) const;
    CLibraryPicker* GetPicker() const { return m_pPicker; }
    // The picker's menu on the picked sound: "&Reload" (for a sound read from a file only), "&Delete", a
    // separator, "&Details...". Each action holds its command id as data.
    void FillPickerMenu(QMenu& menu) const;
    // Runs a command of that menu or of its buttons; false when no sound is picked or the command is
    // not one of them.
    bool RunPickerCommand(int nId);
    CLibraryPicker* GetEditorPicker() const override { return m_pPicker; }
    CDocObj* GetEditorDocument() const override { return GetHostDocObj(); }
    // The "Sound Effect..." button: the dialog, and the statement written back when it was confirmed.
    void EditSoundEffect();
    // "Details...": the media properties of the library sound the statement plays.
    void EditDetails();
    // The media of the library sound the statement names, in the statement's movie or, for one that
    // belongs to no movie yet, in the movie the page edits; empty when there is no such sound.
    MediaHandle GetSoundMedia() const;

private:
    CDocObj* GetHostDocObj() const;
    // Whether "Reload" can read the item from its file again.
    static bool CanReload(const CBrivoObj* pItem);
    // The picker's selection becomes the statement's sound.
    void PickSound();

    QPushButton* m_pSoundEffect = nullptr;
    QPushButton* m_pDetails = nullptr;
    QPushButton* m_pImport = nullptr;
    QPushButton* m_pReload = nullptr;
    QPushButton* m_pDelete = nullptr;
    CLibraryPicker* m_pPicker = nullptr;
};
