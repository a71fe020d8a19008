#pragma once

#include <cstddef>
#include <cstdint>

class QString;
class SPlayer;

// ---- The bounds of a script's work ----
// The action limit alone does not bound a script whose actions grow their operands: s = s + s in a loop
// needs a terabyte after some forty turns, far below the limit. So texts and arrays have a largest size,
// past which the script stops as at the action limit, and an action that moves a large value counts as
// several actions.

// The longest text a script may make: 16 Mi bytes of movie text (16 Mi characters of 16-bit text).
// The texts movies of this era handle are the variables and XML files they load, a few hundred KB at
// most; 16 MiB keeps a doubling text, and the copies of it the stack and the variables hold, within a
// few hundred MB.
constexpr size_t kMaxScriptText = size_t(16) << 20;

// The most elements of an Array: 2^20, as many as new Array(n) makes. An element takes 32 bytes before
// its text, so an array of empty elements stays within 32 MB.
constexpr int kMaxArrayElements = 1 << 20;

// Each whole 4 KiB of text or array elements an action copies counts as one action more against the
// action limit. Small values cost nothing extra, so ordinary scripts count as before; a loop that copies
// a 16 MiB text stops after some 25 turns instead of copying 1.6 TB in 100000 actions.
constexpr int64_t kWorkBytesPerAction = 4096;

// The deepest nesting of variable lookups and assignments. A path resolves one component per level and
// the longest paths of real movies have a few dozen; a lookup that would go deeper comes from a chain of
// references that leads back to itself, and fails as a missing variable instead of overflowing the stack.
constexpr int kMaxLookupDepth = 256;

// The URL requests (getURL, loadMovie, loadVariables) one run of the action queue sends when it ends.
constexpr size_t kMaxUrlRequests = 32;

// A clip that a script makes (createEmptyMovieClip, duplicateMovieClip) costs its timeline, display object
// and script face, some kilobytes, and work in every frame after: it counts as that many bytes of work.
constexpr size_t kClipWorkBytes = 8192;

// The script heap: the objects the scripts keep alive, from frame to frame. Each object of this player
// holds its own copies of the methods every object answers, some 4.5 KB, so 300,000 one-element arrays
// took 1.38 GB. With more objects alive than the player's heap limit (SPlayer::m_nScriptHeapLimit,
// 512 MiB) the scripts stop, with a message, as at the action limit.
constexpr int64_t kObjectHeapBytes = 4608;

// Counts a copy of nBytes bytes of script data as work of the running script.
void AddScriptWork(SPlayer& player, size_t nBytes);
// Stops the scripts of the player as the action limit does: the limit message, once, and the player's
// abort flag, so every running list stops and the queued actions are discarded.
void StopRunawayScript(SPlayer& player);
// The same with the message of the full script heap.
void StopAtScriptHeapLimit(SPlayer& player);
// True when a text of nLength bytes or characters is within kMaxScriptText; otherwise stops the scripts
// of the player (when there is one) and answers false.
bool ScriptTextFits(SPlayer* pPlayer, size_t nLength);
// Appends add to a text a script is building; false, with out unchanged and the scripts stopped, when
// the text would pass kMaxScriptText.
bool AppendScriptText(SPlayer* pPlayer, QString& out, const QString& add);
