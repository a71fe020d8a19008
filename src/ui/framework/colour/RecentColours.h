#pragma once

#include <cstdint>
#include <span>

class CColor;

// The colours the user chose lately in the colour menu and the colour chooser, newest first, shared by the
// whole process: read from the profile ("MRU Colors" and "MRU Alphas") on first use, at most 100 entries,
// written back when the program ends.
int GetRecentColourCount();
// White (0xFFFFFF) and 255 for a position outside the list.
uint32_t GetRecentColour(int nIndex);
int GetRecentAlpha(int nIndex);
void AddRecentColour(uint32_t nColorRef, int nAlpha);
void AddRecentColour(const CColor& clr);
void SaveRecentColours();
// Forgets the list, so that the next use reads the profile again (tests, a profile reset).
void ResetRecentColours();

// ---- Web-safe snapping ----
// The six channel levels of the web-safe colours, darkest first.
std::span<const int, 6> GetWebSafeLevels();
// The "ForceWebSafe" option of "Options", read once per process.
bool IsForceWebSafe();
void SetForceWebSafe(bool bForce);
// Each channel to the nearest of 0, 51, 102, 153, 204, 255 (half-way goes down) while the option is on.
uint32_t SnapToWebSafe(uint32_t nColorRef);
