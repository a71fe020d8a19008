#pragma once

// The choices of the Import Video dialog for a video inserted into the movie, and the program's dialog
// that makes them. Without a chooser installed a video is embedded with the settings its media
// character starts with.

#include <functional>

#include <QString>

class CMediaCore;

struct SVideoInsertChoice
{
    bool bEmbedded = true;
    // An external video: the FLV file it is written to and its frame rate (0: the source's).
    QString strOutput;
    double dFrameRate = 0;
    // Who plays an external video: 0 an external media object, 1 the "VideoPlayer" component inside a
    // movie clip, 2 another player component. Players 1 and 2 come from the component movie named.
    int nPlayerKind = 0;
    QString strPlayerMovie;
};

// Shows the dialog on the media character (its settings are edited in place on OK); bToLibrary when
// the video goes into the library. False when cancelled.
using VideoInsertChooser = std::function<bool(CMediaCore& core, bool bToLibrary, SVideoInsertChoice& choice)>;
// Installs the chooser (empty: none); answers the previous one.
VideoInsertChooser SetVideoInsertChooser(VideoInsertChooser fn);
