#pragma once

class CBrivoApp;

// Lets Ctrl+Tab and Ctrl+Shift+Tab switch between the open movies anywhere in the program: a filter on
// the application's events, owned by the application object.
void InstallDocumentSwitchKeys(CBrivoApp* pApp);
