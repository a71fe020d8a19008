#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "app/files/FileLocation.h"
#include "app/files/FileTree.h"

// The base of every kind of content tree: views that are trees of the same kind hear when it reloads.
class CommonFileBaseTree : public CFileTree
{
public:
    ~CommonFileBaseTree() override = default;
    // Called on a registered view after its kind was reloaded.
    virtual void OnReloaded() {}
};

// One kind of content file: its extension, the folder its location has in effect, the shipped folder
// merged in, and the kind's one process-wide tree with its registered views. Derived is the kind's
// class; TLocation its FileLocation (void for samples, which live beside the program and name their
// folder themselves).
template <class Derived, class TLocation>
class TContentTree : public CommonFileBaseTree
{
public:
    ~TContentTree() override { RegisterView(this, false); }

    QString GetExtension() const override { return Derived::Extension(); }
    std::unique_ptr<CFileTree> CreateNode() const override { return std::make_unique<Derived>(); }

    static Derived& Global()
    {
        static Derived s_tree;
        return s_tree;
    }
    // The folder in effect.
    static CFileSpec Folder()
    {
        CFileSpec folder;
        folder.SetFolder(Derived::FolderPath());
        return folder;
    }
    // Scans the folder into the global tree when it is empty, with the shipped folder merged in, and
    // tells the registered views; answers whether it scanned.
    static bool Load(const CFileSpec& folder)
    {
        Derived& tree = Global();
        if (!tree.ScanIfEmpty(folder))
        {
            return false;
        }
        const QString strShipped = Derived::ShippedFolder();
        if (!strShipped.isEmpty())
        {
            CFileSpec shipped;
            shipped.SetFolder(strShipped);
            if (shipped.GetFullPath().compare(folder.GetFullPath(), Qt::CaseInsensitive) != 0)
            {
                tree.Scan(shipped, true);
            }
        }
        for (TContentTree* pView : Views())
        {
            pView->OnReloaded();
        }
        return true;
    }
    static void Reload()
    {
        Global().Clear();
        Load(Folder());
    }
    static void EnsureLoaded() { Load(Folder()); }
    // Shows a folder the user is choosing before it is stored.
    static void ReloadFrom(const QString& strFolder)
    {
        Global().Clear();
        CFileSpec folder;
        folder.SetFolder(strFolder);
        Load(folder);
    }
    // Adds (bKeep) or removes a view; the global tree itself is never one.
    static void RegisterView(TContentTree* pView, bool bKeep)
    {
        if (pView == &Global())
        {
            return;
        }
        std::vector<TContentTree*>& aViews = Views();
        const auto it = std::find(aViews.begin(), aViews.end(), pView);
        if (it != aViews.end() && !bKeep)
        {
            aViews.erase(it);
        }
        else if (it == aViews.end() && bKeep)
        {
            aViews.push_back(pView);
        }
    }

    static QString FolderPath() { return TLocation().GetFolder(); }
    static QString ShippedFolder() { return TLocation().GetOriginalDefaultFolder(); }

private:
    static std::vector<TContentTree*>& Views()
    {
        static std::vector<TContentTree*> s_aViews;
        return s_aViews;
    }
};

class CComponentsFileTree : public TContentTree<CComponentsFileTree, ComponentsLocation>
{
public:
    static QString Extension() { return QStringLiteral(".bzm"); }
};

class HTMLTemplateTree : public TContentTree<HTMLTemplateTree, HTMLTemplateLocation>
{
public:
    static QString Extension() { return QStringLiteral(".bzhtml"); }
};

class MovieTemplateTree : public TContentTree<MovieTemplateTree, MovieTemplateLocation>
{
public:
    static QString Extension() { return QStringLiteral(".bzm"); }
};

class ProjectTemplateTree : public TContentTree<ProjectTemplateTree, ProjectTemplateLocation>
{
public:
    static QString Extension() { return QStringLiteral(".bzp"); }
};

class LayoutTree : public TContentTree<LayoutTree, LayoutLocation>
{
public:
    static QString Extension() { return QStringLiteral(".lyt"); }
};

class CEffectFileTree : public TContentTree<CEffectFileTree, EffectsLocation>
{
public:
    static QString Extension() { return QStringLiteral(".sfx"); }
    // Whether the tree holds any preset at its first level.
    static bool HasFiles() { return Global().GetFileCount() > 0; }
};

// The samples shipped beside the program; nothing is merged in.
class SampleTree : public TContentTree<SampleTree, void>
{
public:
    static QString Extension() { return QStringLiteral(".bzm"); }
    static QString FolderPath();
    static QString ShippedFolder() { return {}; }
};
