#pragma once

#include <QPoint>

#include "foundation/DoublePoint.h"

class CBrivoFrame;
class CViewWnd;

// While the main frame lives, the movie commands open the frame's dialogs (Object Attributes, Movie
// Properties, Goto Frame) and scroll its timeline; null removes them.
// Also installs the questions of the paste, insert and library commands, and the stage window's side
// of the guide commands.
void InstallFrameDocumentDialogs(CBrivoFrame* pFrame);
// Where the stage window's context menu was opened, for the guide commands it offers; answers the point
// on the stage (twips; without a view, the client point in twips).
CDoublePoint RememberStageContextPoint(CViewWnd* pView, const QPoint& ptClient);
