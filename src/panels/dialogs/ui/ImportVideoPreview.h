#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CInsertVideoDlg;
class CMOVView;
class CPicture;
class IAudioOut;

// The source's playback on a media page of the Import Video dialog: an FLV source plays in the FLV
// player from the dialog's FLV file, any other in the picture control. Between Play and Stop it pauses
// and resumes; held, it shows the first picture and is silent.
class CImportVideoPreview
{
public:
    using AudioOutFactory = std::function<std::unique_ptr<IAudioOut>()>;

    CImportVideoPreview(CInsertVideoDlg* pDialog, CPicture* pPicture, CMOVView* pFlvPlayer);

    bool IsFlv() const;
    bool IsPlaying() const { return m_bPlaying; }
    // Holds the source at its first picture, silent; the next Play starts it from the beginning.
    void Hold();
    // Play pressed: pauses while playing, else resumes or starts; true when it plays afterwards.
    bool Toggle();
    // At the end: the playback stops at its start, still started, so that Play resumes.
    void Rewind();
    // The playback position in milliseconds.
    int64_t GetPosition() const;
    // Where the sound goes; without one, the sound card (nothing plays when there is none).
    void SetAudioOutFactory(AudioOutFactory fn) { m_fnAudioOut = std::move(fn); }

private:
    void ShowSource(bool bFirstFrameOnly);

    CInsertVideoDlg* m_pDialog;
    CPicture* m_pPicture;
    CMOVView* m_pFlvPlayer;
    AudioOutFactory m_fnAudioOut;
    bool m_bPlaying = false, m_bStarted = false;
};
