#pragma once

#include <QString>
#include <QStringList>

// A most-recently-used list of files kept in one settings section ("Recent File List" with entries
// "File1".. for movies, "Recent Project List" with "Project1".. for projects). Entry 0 is the newest.
class CXRecentFileList
{
public:
    CXRecentFileList(const QString& strSection, const QString& strEntryFormat, int nSize,
                     int nMaxDisplayLength);

    int GetSize() const { return m_nSize; }
    // The stored path of a slot; empty for a slot that holds no file.
    QString GetAt(int nIndex) const;
    void Add(const QString& strPath);
    void Remove(int nIndex);
    // Takes the file out wherever it stands (an open may have moved it to the front first).
    void RemovePath(const QString& strPath);
    void ReadList();
    void WriteList() const;

    int GetDisplayLength() const { return m_nMaxDisplayLength; }
    void SetDisplayLength(int n) { m_nMaxDisplayLength = n; }
    // The menu text of a slot: the file name alone when the file lies in the current folder, else the
    // path shortened to the display length by replacing leading folders with "...".
    QString GetDisplayName(int nIndex, const QString& strCurrentDir, bool bAtLeastName = true) const;
    // Every slot's display form shortened to nMaxLength, or the full paths with 0.
    QStringList GetNames(int nMaxLength);

private:
    QString m_strSection;
    QString m_strEntryFormat; // "File%1"
    int m_nSize;
    int m_nMaxDisplayLength;
    QStringList m_aNames;
};

// The shortening rule on its own: volume + separator + "..." + as many trailing folders as fit.
QString AbbreviateRecentPath(const QString& strPath, int nMaxLength, bool bAtLeastName);
