#pragma once

#include <functional>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include "foundation/Matrix3.h"

class QPainter;

// One paint of the stage in edit mode: which part of the model the client area shows and the colours
// under the movie.
struct SStagePaint
{
    CMatrix3 view;          // model twips to window twips (client pixels x 20)
    QSize client;           // pixels
    double dStageRight = 0; // stage rectangle in model twips, from (dStageLeft, dStageTop)
    double dStageBottom = 0;
    double dStageLeft = 0;
    double dStageTop = 0;
    QColor clrAround;       // the background colour option: around the stage
    QColor clrStage;        // the movie's background colour
    bool bAntiAlias = true; // the "SmoothEdgesAndImages" option
    // Drawn over the background and under the movie (the grid when it lies below the objects), with the
    // view matrix of this paint.
    std::function<void(QPainter&, const CMatrix3&)> fnUnderlay;
};

// Draws the edit-frame movie through the built-in player: the player shows the model area that the
// client area covers, and before the movie it lets us paint the colour around the stage and the stage
// itself. Returns a client-sized picture; with a damaged movie only the background.
QImage RenderEditFrame(const QByteArray& swf, const SStagePaint& paint);

// The stage rectangle under the view matrix in client pixels (the rule of the stage background).
QRect StageRectInClient(const SStagePaint& paint);
