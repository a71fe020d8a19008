#pragma once

// The names shared by the movie the document writes for playing in the program and the players that show
// it: the labels of the two support sprites (their initialisation actions prepare the script environment of
// the player), and the trace channel through which that movie hands its trace output to the stage window.
namespace previewsupport
{
// The sprite that redirects trace output into the trace channel and reports unresolved names.
inline constexpr const char* kDebuggingSpriteLabel = "SWFDEBUGGINGOBJECT";
// The sprite that makes relative paths of the loading methods resolve against the movie's base folder.
inline constexpr const char* kPathRebasingSpriteLabel = "SWFNETSTREAMFIX";

// The variable of _level0 that collects the trace output, its pieces ended by the separator.
inline constexpr const char* kTraceVariable = "SWFVGetVar";
inline constexpr const char* kTraceSeparator = "_S-X#4";
// Pieces that trace the executed script statements and events (shown only while script tracing is on).
inline constexpr const char* kStatementTracePrefix = "TraceScript:";
inline constexpr const char* kEventTracePrefix = "TraceScriptEvent:";
// The FSCommand and the external-interface function whose argument is trace text.
inline constexpr const char* kTraceCommand = "_CNYUTH220155371";
inline constexpr const char* kTraceFunction = "_SWFTRC";
} // namespace previewsupport
