#pragma once

#include <QStringList>

class CBrivoApp;
class QWidget;

// Files dropped onto the main window: every file that is no movie, backup or project is imported into
// the active movie first, as File > Import would (a failure asks whether to add the remaining files),
// and what they made is selected; then the movies, backups and projects open. Answers how many files
// were imported or opened.
int OpenDroppedFiles(CBrivoApp& app, const QStringList& aPaths);

// Makes the window accept dropped files (the windows inside it that do not take a drop pass it up).
void InstallFileDrop(CBrivoApp& app, QWidget* pWindow);
