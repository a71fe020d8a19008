#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "app/files/FilePath.h"

class CFileTree;

// What a tree-control item made from a file tree carries: the file (empty for a folder), the text
// shown and, for a folder, its files and sub-folders.
struct SFileNameAndObject
{
    QString strPath;
    QString strName;
    bool bIsFileTreeItem = true;
    const std::vector<CFileSpec>* pFolderFiles = nullptr;
    const std::vector<std::unique_ptr<CFileTree>>* pFolderSubFolders = nullptr;
};

// An in-memory image of a folder of the program's content files (templates, samples, components,
// effect presets, layouts): the files of the kind's extension and, recursively, the sub-folders that
// hold any. Menus and tree controls are built from it without touching the disk again.
class CFileTree
{
public:
    CFileTree() = default;
    virtual ~CFileTree();
    CFileTree(const CFileTree&) = delete;
    CFileTree& operator=(const CFileTree&) = delete;

    // The extension of the files this kind lists, with its dot; empty matches files without one.
    virtual QString GetExtension() const { return {}; }
    // A new empty node of the same kind, for a sub-folder.
    virtual std::unique_ptr<CFileTree> CreateNode() const = 0;

    // Reads a folder into this node; with bAppend its contents join what the node holds, every level
    // sorted again.
    void Scan(const CFileSpec& folder, bool bAppend = false);
    void Clear();
    // Scans only an empty node; answers whether it scanned.
    bool ScanIfEmpty(const CFileSpec& folder);
    bool IsEmpty() const { return m_aSubFolders.empty() && m_aFiles.empty(); }

    // The folder shown; for a sub-folder node its name part is the folder's own name.
    const CFileSpec& GetFolder() const { return m_folder; }
    QString GetFolderName() const { return m_folder.GetNameAndExtension(); }
    const std::vector<std::unique_ptr<CFileTree>>& GetSubFolders() const { return m_aSubFolders; }
    const std::vector<CFileSpec>& GetFiles() const { return m_aFiles; }
    int GetSubFolderCount() const { return int(m_aSubFolders.size()); }
    QString GetSubFolderName(int i) const;
    int GetFileCount() const { return int(m_aFiles.size()); }
    QString GetFileName(int i) const;

    // A record for a tree-control item, owned by this node until its next clear.
    SFileNameAndObject* AddRecord(std::unique_ptr<SFileNameAndObject> pRecord);

    // How a menu of n entries is laid out: the number of columns and of rows per column.
    static void ComputeMenuColumns(int nEntries, int& nColumns, int& nRows);

private:
    CFileSpec m_folder;
    std::vector<std::unique_ptr<CFileTree>> m_aSubFolders;
    std::vector<CFileSpec> m_aFiles;
    std::vector<std::unique_ptr<SFileNameAndObject>> m_aRecords;
};

// The menu commands that stand for files, shared by every file-tree menu of the program.
bool FindFileTreeCommand(unsigned nId, CFileSpec& file);
// The command of a file's full path (any letter case); -1 when no menu lists it.
int FindFileTreeCommandId(const QString& strPath);
// Used by the menu builder: forgets the commands of a range, then enters new ones.
void ForgetFileTreeCommands(unsigned nFirst, unsigned nLast);
void AddFileTreeCommand(unsigned nId, const CFileSpec& file);
