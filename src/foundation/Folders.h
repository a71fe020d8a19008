#pragma once

#include <QString>

// The folder given, or the nearest folder above it that exists (a fresh account has no documents folder
// yet; a remembered folder may have been deleted since), or the home folder when none does (or none is
// given). Without a trailing separator.
QString NearestExistingFolder(const QString& strFolder);

// The program's own temporary folder, one per user, made on first use and emptied when the last run of
// the program ends, so files left there by a run that crashed do not stay for good. Ends with '/'.
QString ProgramTempFolder();
