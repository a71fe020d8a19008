#pragma once

// Installs, for the life of the program's window, the question asked before the scripts stored in a
// movie from elsewhere run (the message service shows it); Uninstall puts the previous policy back.
void InstallStoredScriptPrompt();
void UninstallStoredScriptPrompt();
