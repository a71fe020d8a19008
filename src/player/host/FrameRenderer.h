#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Renders one frame of a SWF movie without a display, through the player engine: the headless host of
// image export and of the developer tools. Compressed ("CWS") movies are expanded first.
struct SFrameRenderRequest
{
    int nFrame = 1;      // 1-based
    double dScale = 1.0; // pixels per movie pixel
    bool bAntiAlias = true;
    QString strMovieFolder; // where the movie's file loads read (empty: none)
};

struct SFrameRenderResult
{
    QImage image;        // Format_ARGB32_Premultiplied; null on failure
    QString strError;    // a message from the player's string table when it failed
    int nFrameCount = 0; // frames the movie declares
};

SFrameRenderResult RenderSwfFrame(const QByteArray& swf, const SFrameRenderRequest& request);

// Expands a "CWS" movie into its "FWS" form; other data is returned unchanged. Empty on damaged data.
QByteArray ExpandCompressedSwf(const QByteArray& swf);
