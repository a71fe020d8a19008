#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "model/MovieSettings.h"

// The movie's FTP upload list as the FTP Uploads page edits it and as upload list files keep it.
//
// A file is the XML text of a root element "ftpfiles" with one "ftpfile" element per entry that names
// a file or a folder, its attributes "rootpath", "recurse" ("Yes"/"No" in the interface language),
// "type" (the mode in decimal) and "file" in that order, empty ones left out; one element a line,
// indented by tabs, written as UTF-8 after its byte-order mark with CR LF line ends and no declaration.

// The transfer modes of the page (0 auto-detect, 1 text, 2 binary) and their texts.
enum : int
{
    FTP_MODE_AUTO = 0,
    FTP_MODE_TEXT = 1,
    FTP_MODE_BINARY = 2
};
QString FtpModeText(int nMode);
// "Auto-detect" gives 0, "Binary" 2, any other text 1 (exact comparison).
int FtpModeFromText(const QString& strText);
QString FtpRecurseText(bool bRecurse);
// "Yes" of the interface language (exact comparison).
bool FtpRecurseFromText(const QString& strText);

// The file's bytes for a list.
QByteArray FtpUploadListBytes(const std::vector<SFtpUpload>& aEntries);
// The entries of a file's bytes: decoded by their byte-order mark (UTF-16LE, UTF-8, else the system's
// 8-bit encoding); each "ftpfile" of the root "ftpfiles" that names a file, its attributes overridden by
// child elements of the same name that hold text. A text without that root gives no entry, and
// *pbIsList (when given) says whether the root was there.
std::vector<SFtpUpload> ParseFtpUploadList(const QByteArray& bytes, bool* pbIsList = nullptr);
// Writing and reading files: false when the file cannot be written or opened. A file that opens but is
// no upload list reads as an empty list; *pbIsList tells the two apart.
bool WriteFtpUploadList(const QString& strPath, const std::vector<SFtpUpload>& aEntries);
bool ReadFtpUploadList(const QString& strPath, std::vector<SFtpUpload>& aEntries, bool* pbIsList = nullptr);

// Merges imported entries into a list: an entry whose file is listed already (ignoring case) replaces
// the listed one unless both have the same mode and recurse; one not listed is appended. Answers
// whether anything changed.
bool MergeFtpUploads(std::vector<SFtpUpload>& aList, const std::vector<SFtpUpload>& aImported);
