#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QUrl>
#include <QWidget>

struct MyOleClientSite;

// The stand-in for the Flash Player control: Ruffle's web player (the npm package @ruffle-rs/ruffle) in a
// Qt WebEngine view, behind the calls the program made of the control. The view shows a page of our own
// (player/host/ui/FlashPage.h) served from memory by the client site: the page, Ruffle's files, the movie
// held in memory (block by block as the host hands it over) and the files of the movie's folder. Any other
// address the page or the movie asks for is refused, and the refusal is reported.
//
// Without Qt WebEngine in the build, without Ruffle's files, or where the stand-in is switched off, Create
// fails and FlashVersion answers -1, as a missing control did: the hosts then play on the program's own
// player.
class CShockwaveFlash : public QWidget
{
    Q_OBJECT
public:
    enum EAvailability
    {
        FLASH_AVAILABLE,
        FLASH_MISSING, // not built with Qt WebEngine, or Ruffle's files missing
        FLASH_OFF      // switched off in this process (flashfiles::SetStandInAllowed)
    };
    // How long a step or a wait of the step clock may take before the page counts as not answering.
    static constexpr int kWaitLimitMs = 60000;

    // Whether movies can play through the stand-in here; for a missing one, what to install.
    static EAvailability Availability(QString* pWhatToInstall = nullptr);
    // What opens a mail address the movie asks for ("mailto:..."): the desktop's mail handler, given the
    // address as one argument (no shell). Tests put their own in; null restores the desktop's.
    using MailOpenerFn = std::function<void(const QUrl& address)>;
    static void SetMailOpener(MailOpenerFn fn);

    explicit CShockwaveFlash(QWidget* pParent = nullptr);
    ~CShockwaveFlash() override;

    // Makes the player with the host's client site (null: one of its own); false when not available.
    bool Create(MyOleClientSite* pSite = nullptr);
    bool IsCreated() const;
    // The player's version as the control gave it (major version << 16); -1 without a player.
    int FlashVersion() const;
    MyOleClientSite* GetClientSite() const;

    // ---- Before LoadMovie ----
    void SetMenu(bool bMenu);
    void SetQuality2(const QString& strQuality);
    void SetWMode(const QString& strMode);
    // The page's clock moves only by StepFrames from now on (tests and tools); sound plays nowhere.
    void UseStepClock();
    // The folder whose files the movie's loads get, and the movie's own name among them; what the client
    // site's bind host answers with.
    void SetMovie(const QString& strName, const QString& strFolder);

    // Loads the movie by its name in the folder (layer 0 only): the first load of the movie's name gets the
    // client site's stream.
    void LoadMovie(int nLayer, const QString& strName);
    // The model area (twips) the control shows; an empty rectangle shows the stage fitted to the control.
    void SetZoomRect(int nLeft, int nTop, int nRight, int nBottom);

    // ---- The movie ----
    bool IsMovieLoaded() const;
    bool HasFailed() const;
    // The main timeline's current frame, 0 for the first; -1 before the first.
    int FrameNum() const;
    QSize MovieSize() const; // pixels
    double FrameRate() const;
    int FrameCount() const;

    // ---- Step clock ----
    // Waits until the movie is loaded or has failed; false when the page did not answer in time.
    bool WaitForMovie(int nLimitMs = kWaitLimitMs);
    // Plays the next frame (after WaitForMovie); false when the page did not answer in time.
    bool StepFrame(int nLimitMs = kWaitLimitMs);
    // The stage as the player last drew it, at the player's size; null when there is none.
    QImage CaptureFrame(int nLimitMs = kWaitLimitMs);

Q_SIGNALS:
    // One trace() call's text.
    void traceText(const QString& strText);
    void fsCommand(const QString& strCommand, const QString& strArgument);
    // An external-interface call, in the XML request form of the control.
    void flashCall(const QString& strRequest);
    // An address the page or the movie asked for that it may not have; one of its folder that is missing.
    void loadRefused(const QString& strUrl);
    void loadMissing(const QString& strUrl);
    void movieLoaded();
    void movieFailed(const QString& strWhy);
    void frameChanged(int nFrame);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_p;
};

// Hands a movie held in memory to the control as its persisted state ("fUfU", the length, the movie and the
// control's fixed property block, player/host/FlashPersistStream.h) and loads it; false when the control
// has no player or the bytes are no movie.
bool LoadMovieIntoFlashControl(CShockwaveFlash& control, const QByteArray& movie);
