#pragma once

#include <QString>

// The folder the user last used for each kind of file, kept in the settings, so that file prompts and
// generated files start there.
enum EFileKind : int
{
    FILE_KIND_WORKING = -1, // the test/load movie folder: the kind the option "TmpMode" names
    FILE_KIND_MOVIE = 0,
    FILE_KIND_SWF = 1,
    FILE_KIND_HTML = 2,
    FILE_KIND_TMP_FOLDER = 3, // the folder of the option "TmpFolder"
    FILE_KIND_EXE = 4,
    FILE_KIND_FLV = 5,
    FILE_KIND_AVI = 6,
    FILE_KIND_GIF = 7,
    FILE_KIND_PNG = 8,
    FILE_KIND_PROJECT = 9,
};

// The remembered folder of a kind with a trailing "/", the documents folder when none is remembered. With
// bFallback, a folder that no longer exists also gives the documents folder.
QString GetLastUsedFolder(int nKind, bool bFallback);
// Remembers a folder for a kind (a file's path remembers its folder).
void SetLastUsedFolder(int nKind, const QString& strPath);
// The settings section that keeps a kind's folder (empty for the kinds kept in "TmpFolder").
QString LastUsedFolderSection(int nKind);
