#pragma once

#include <vector>

#include <QDialog>

#include "model/BrivoObj.h"

class CDocObj;
class QCheckBox;
class QComboBox;
class QLabel;

// The media properties of sounds ("Details..." of a play-sound page): how the media characters are
// written into the movie — compression, ADPCM bits, sample rate, channels and sample size. The dialog
// shows the first character's settings and its source; confirmed, it hands back the settings chosen,
// which EditMediaProperties gives to every character of the list.
class CMediaPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    struct SSettings
    {
        int nCompression = 0;
        int nBitsADPCM = 4;
        int nSampleIndex = 2; // 0..3: 5512, 11025, 22050, 44100 Hz
        bool bMono = false;
        bool bSound8Bit = false;
        bool operator==(const SSettings&) const = default;
    };
    static SSettings SettingsOf(const CMediaCore& media);
    // Gives the settings to a character through its setters, which drop what was built from the old ones.
    static void ApplySettings(CMediaCore& media, const SSettings& settings);

    CMediaPropertiesDlg(QWidget* pParent, const CMediaCore& media);

    // The settings as the controls show them.
    SSettings GetSettings() const;

    QComboBox* GetCompressionBox() const { return m_pCompression; }
    QComboBox* GetBitsBox() const { return m_pBits; }
    QComboBox* GetRateBox() const { return m_pRate; }
    QCheckBox* GetMonoBox() const { return m_pMono; }
    QCheckBox* GetEightBitBox() const { return m_pEightBit; }
    QLabel* GetSourceLabel() const { return m_pSource; }

private:
    void UpdateControls();

    QComboBox* m_pCompression = nullptr;
    QComboBox* m_pBits = nullptr;
    QComboBox* m_pRate = nullptr;
    QCheckBox* m_pMono = nullptr;
    QCheckBox* m_pEightBit = nullptr;
    QLabel* m_pSource = nullptr;
};

// Runs the dialog over the first usable character of the list. Confirmed with a change, every character
// of the list takes the settings inside one undo step of the movie ("Modified media properties"); true
// then. Nothing changes when the dialog is cancelled, nothing differs or the list holds no character.
bool EditMediaProperties(QWidget* pParent, const std::vector<MediaHandle>& aMedia, CDocObj* pDoc);
