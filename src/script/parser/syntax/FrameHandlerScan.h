#pragma once

#include <vector>

#include <QString>

// One "onFrame (n) { ... }" handler found at the top level of a script text.
struct SFrameHandler
{
    int nFrame = 0; // zero-based: "onFrame (1)" is frame 0
    QString strBody;
};

// The frame handlers of a script text, in text order. The other top-level parts (mouse and self
// handlers, functions, comments) are stepped over whole. Braces inside strings and comments do not
// count; a handler whose block does not close ends the scan.
std::vector<SFrameHandler> ScanFrameHandlers(const QString& strText);
