#pragma once

#include <QString>

class CSwf;
class CSymbolObj;

// Registers a label that a frame of pTimeline carries in the writer's generation: the scenes share the
// main timeline, a movie clip has its own, and letter case is ignored, as players find labels that
// way. False when another frame of that timeline carries the label already.
bool RegisterFrameLabel(CSwf* pSwf, const CSymbolObj* pTimeline, const QString& strLabel);
