#pragma once

class CBrivoDoc;

// A movie needs saving when it is modified, or when its file was written by another build of the
// program: Save All rewrites such a file as this build's.
bool NeedsSaving(CBrivoDoc& doc);
