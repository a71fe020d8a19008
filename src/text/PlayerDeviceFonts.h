#pragma once

// Lets the built-in player draw text fields without embedded outlines with the installed fonts that the
// editor's own text uses. Call once at start, before a movie plays; calling again does nothing.
void InstallPlayerDeviceFonts();
