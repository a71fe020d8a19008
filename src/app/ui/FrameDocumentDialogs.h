#pragma once

class CBrivoFrame;

// While the main frame lives, the movie commands open the frame's dialogs (Object Attributes, Movie
// Properties, Goto Frame) and scroll its timeline; null removes them.
void InstallFrameDocumentDialogs(CBrivoFrame* pFrame);
