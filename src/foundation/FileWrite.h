#pragma once

#include <QByteArrayView>
#include <QString>

// What stands at a path that a save or an export is about to write, once links are followed.
enum EWriteTarget
{
    TARGET_ABSENT,    // nothing yet: the file will be made
    TARGET_FILE,      // a regular file that may be replaced
    TARGET_READ_ONLY, // a regular file that nobody may write (no write bit), or that this user may not
    TARGET_FOLDER,
    TARGET_DEVICE, // a device, pipe or socket: written into, never replaced
};

// The path that a write of strPath really changes: symbolic links are followed (a link stays a link and
// its target gets the new content), even a dangling one.
QString ResolveWriteTarget(const QString& strPath);
EWriteTarget GetWriteTarget(const QString& strPath);
// The permission bits of an existing file (mode & 07777, links followed), -1 when there is none.
int GetPermissionBits(const QString& strPath);
// The group id of an existing file (links followed), -1 when there is none.
int GetFileGroup(const QString& strPath);
// Whether two paths name the same existing file (through links and hard links alike).
bool IsSameFile(const QString& strPath1, const QString& strPath2);

// Writes bytes as the whole new content of the file at strPath. A regular file is written to a new
// temporary file in its folder, flushed to the disk and then renamed over the old one, so a failure at
// any point leaves the old file whole; the new file keeps the old one's permissions (and, where
// allowed, its owner). A new file gets nNewFileMode (permission bits) when it is not negative, else the
// usual ones, and the group nNewFileGroup when that is not negative; where the group cannot be given,
// the new file keeps no group permissions, so that another group never reads what the one chosen was
// to read. A device or pipe is written into and never replaced; a folder or a read-only file is
// refused. On failure answers false with the reason, as the user should read it, in *pstrReason.
bool WriteWholeFile(const QString& strPath, QByteArrayView bytes, QString* pstrReason, int nNewFileMode = -1,
                    int nNewFileGroup = -1);
