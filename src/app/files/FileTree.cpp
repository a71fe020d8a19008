#include "app/files/FileTree.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFileInfo>

namespace
{
// Command id -> file, and the file's upper-cased full path -> command id.
std::map<unsigned, CFileSpec>& CommandMap()
{
    static std::map<unsigned, CFileSpec> s_map;
    return s_map;
}

std::map<QString, unsigned>& PathMap()
{
    static std::map<QString, unsigned> s_map;
    return s_map;
}
} // namespace

CFileTree::~CFileTree() = default;

void CFileTree::Clear()
{
    m_aRecords.clear();
    m_aSubFolders.clear();
    m_aFiles.clear();
}

void CFileTree::Scan(const CFileSpec& folder, bool bAppend)
{
    if (!bAppend)
    {
        Clear();
    }
    m_folder = folder;
    QString strPath = folder.GetFullPath();
    while (strPath.size() > 1 &&
           (strPath.endsWith(u'/') || strPath.endsWith(u'\\') || strPath.endsWith(u'.')))
    {
        strPath.chop(1);
    }
    if (strPath.isEmpty())
    {
        return; // no folder named (QDir would take the working folder): nothing to list
    }
    const QDir dir(strPath);
    const QString strExtension = GetExtension();
    // Links are not followed into folders: a link back up the tree would never end.
    const QFileInfoList aEntries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : aEntries)
    {
        if (entry.isDir())
        {
            if (entry.isSymLink())
            {
                continue;
            }
            std::unique_ptr<CFileTree> pNode = CreateNode();
            pNode->Scan(CFileSpec(entry.absoluteFilePath()));
            if (!pNode->IsEmpty())
            {
                m_aSubFolders.push_back(std::move(pNode));
            }
        }
        else
        {
            const CFileSpec file(entry.absoluteFilePath());
            if (file.GetExtension().compare(strExtension, Qt::CaseInsensitive) == 0)
            {
                m_aFiles.push_back(file);
            }
        }
    }
    std::stable_sort(m_aFiles.begin(), m_aFiles.end(),
                     [](const CFileSpec& a, const CFileSpec& b)
                     { return a.GetName().compare(b.GetName(), Qt::CaseInsensitive) < 0; });
    std::stable_sort(m_aSubFolders.begin(), m_aSubFolders.end(),
                     [](const std::unique_ptr<CFileTree>& a, const std::unique_ptr<CFileTree>& b)
                     { return a->m_folder.Compare(b->m_folder) < 0; });
}

bool CFileTree::ScanIfEmpty(const CFileSpec& folder)
{
    if (!IsEmpty())
    {
        return false;
    }
    Scan(folder);
    return true;
}

QString CFileTree::GetSubFolderName(int i) const
{
    return i >= 0 && i < GetSubFolderCount() ? m_aSubFolders[size_t(i)]->GetFolderName() : QString();
}

QString CFileTree::GetFileName(int i) const
{
    return i >= 0 && i < GetFileCount() ? m_aFiles[size_t(i)].GetName() : QString();
}

SFileNameAndObject* CFileTree::AddRecord(std::unique_ptr<SFileNameAndObject> pRecord)
{
    m_aRecords.push_back(std::move(pRecord));
    return m_aRecords.back().get();
}

void CFileTree::ComputeMenuColumns(int nEntries, int& nColumns, int& nRows)
{
    auto rows = [nEntries](int c) { return (nEntries + c - 1) / c; };
    nColumns = nEntries / 32 + 1;
    nRows = rows(nColumns);
    if (nEntries > 16 && nColumns > 1)
    {
        // Columns of about eight times as many rows as there are columns.
        while (8 * nColumns > nRows && nColumns > 1)
        {
            --nColumns;
            nRows = rows(nColumns);
        }
        if (nColumns > 1)
        {
            while (8 * nColumns < nRows)
            {
                ++nColumns;
                nRows = rows(nColumns);
            }
        }
    }
}

bool FindFileTreeCommand(unsigned nId, CFileSpec& file)
{
    const auto it = CommandMap().find(nId);
    if (it == CommandMap().end())
    {
        return false;
    }
    file = it->second;
    return true;
}

int FindFileTreeCommandId(const QString& strPath)
{
    const auto it = PathMap().find(strPath.toUpper());
    return it == PathMap().end() ? -1 : int(it->second);
}

void ForgetFileTreeCommands(unsigned nFirst, unsigned nLast)
{
    std::erase_if(CommandMap(),
                  [=](const auto& entry) { return entry.first >= nFirst && entry.first <= nLast; });
    std::erase_if(PathMap(),
                  [=](const auto& entry) { return entry.second >= nFirst && entry.second <= nLast; });
}

void AddFileTreeCommand(unsigned nId, const CFileSpec& file)
{
    CommandMap()[nId] = file;
    PathMap()[file.GetFullPath().toUpper()] = nId;
}
