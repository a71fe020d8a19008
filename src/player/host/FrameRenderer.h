#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

class IScriptOutput;
struct SScriptRunInput;

// Renders one frame of a SWF movie without a display, through the player engine: the headless host of
// image export and of the developer tools. Compressed ("CWS") movies are expanded first.
struct SFrameRenderRequest
{
    int nFrame = 1;      // 1-based
    double dScale = 1.0; // pixels per movie pixel
    bool bAntiAlias = true;
    QString strMovieFolder; // where the movie's file loads read (empty: none)
    // Where the movie's script messages and the stops of its scripts go (null: a plain box for a stop,
    // nothing for the rest).
    IScriptOutput* pScriptOutput = nullptr;
};

struct SFrameRenderResult
{
    QImage image;        // Format_ARGB32_Premultiplied; null on failure
    QString strError;    // a message from the player's string table when it failed
    int nFrameCount = 0; // frames the movie declares
};

SFrameRenderResult RenderSwfFrame(const QByteArray& swf, const SFrameRenderRequest& request);

class CHeadlessPlayer;

// Plays a movie frame after frame without a display and draws each one: the image exports' source.
// Open, then Render shows the current frame (frame 1 first) and Next moves the clock on by one frame.
class CSwfFrameSequence
{
public:
    CSwfFrameSequence();
    ~CSwfFrameSequence();
    CSwfFrameSequence(const CSwfFrameSequence&) = delete;
    CSwfFrameSequence& operator=(const CSwfFrameSequence&) = delete;

    // Before Open: the movie's sounds are kept for MixSound instead of going to a device, so that they
    // are mixed in step with the frames however fast the frames are drawn.
    void SetSoundCapture(bool b) { m_bCaptureSound = b; }
    // Before Open: after its last frame the movie starts again at frame 1, as a player on its own does.
    void SetLoop(bool b) { m_bLoop = b; }
    // Before Open: where the movie's script messages go.
    void SetScriptOutput(IScriptOutput* pOutput) { m_pScriptOutput = pOutput; }
    // False, with the player's message in *pError, when the movie cannot be played at that scale.
    bool Open(const QByteArray& swf, double dScale, const QString& strMovieFolder, bool bAntiAlias,
              QString* pError);
    int GetFrameCount() const { return m_nFrameCount; }
    // The frame on show, Format_ARGB32_Premultiplied at the stage size times the scale.
    QImage Render();
    void Next();
    // Plays the mouse and key events that follow frame nFrame (1-based) into the movie; they show from
    // the next frame on.
    void PlayInput(const std::vector<SScriptRunInput>& aInput, int nFrame);
    // With sound capture: mixes the next buffer of everything sounding (kSoundRate Hz, 16-bit stereo,
    // interleaved) onto the end of aOut; answers whether any sound was in it.
    static constexpr int kSoundRate = 22050;
    bool MixSound(std::vector<int16_t>& aOut);

private:
    std::unique_ptr<CHeadlessPlayer> m_pHeadless;
    QByteArray m_swf; // the player reads the movie from here while it plays
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFrameCount = 0;
    bool m_bCaptureSound = false;
    bool m_bLoop = false;
    IScriptOutput* m_pScriptOutput = nullptr;
    int m_nSoundBuffer = 0;    // the mixer's buffer slot next mixed
    bool m_bMouseDown = false; // the button of the input played so far
};

// Expands a "CWS" movie into its "FWS" form; other data is returned unchanged. Empty on damaged data.
QByteArray ExpandCompressedSwf(const QByteArray& swf);
