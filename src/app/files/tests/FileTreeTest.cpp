#include "app/files/FileTree.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/files/ContentTrees.h"
#include "foundation/Profile.h"

namespace
{
class PresetTree : public CFileTree
{
public:
    QString GetExtension() const override { return QStringLiteral(".sfx"); }
    std::unique_ptr<CFileTree> CreateNode() const override { return std::make_unique<PresetTree>(); }
};

class FileTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }

    // Makes the files (folders as needed) of a scratch tree.
    void Make(std::initializer_list<const char*> aPaths)
    {
        for (const char* psz : aPaths)
        {
            const QString strPath = m_dir.filePath(QStringLiteral("content/") + QString::fromUtf8(psz));
            QDir().mkpath(QFileInfo(strPath).absolutePath());
            QFile f(strPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    CFileSpec Content(const char* pszSub = "")
    {
        CFileSpec folder;
        folder.SetFolder(m_dir.filePath(QStringLiteral("content/") + QString::fromUtf8(pszSub)));
        return folder;
    }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
};

// A registered view of the effects kind that counts its reload notices.
class CountingEffectView : public CEffectFileTree
{
public:
    CountingEffectView() { RegisterView(this, true); }
    void OnReloaded() override { ++m_nReloads; }
    int m_nReloads = 0;
};
} // namespace

TEST_F(FileTreeTest, ScansMatchingFilesAndKeepsOnlyFoldersThatHoldAny)
{
    Make({"zoom.SFX", "Alpha.sfx", "notes.txt", "Fades/in.sfx", "Fades/Deep/out.sfx", "Empty/readme.txt",
          "Empty/Deeper/x.png", "blur/b.sfx"});
    PresetTree tree;
    tree.Scan(Content());
    EXPECT_EQ(tree.GetFileCount(), 2);
    EXPECT_EQ(tree.GetFileName(0), QStringLiteral("Alpha")); // sorted without regard to case
    EXPECT_EQ(tree.GetFileName(1), QStringLiteral("zoom"));
    EXPECT_EQ(tree.GetFileName(2), QString());
    ASSERT_EQ(tree.GetSubFolderCount(), 2); // "Empty" holds no preset at any depth
    EXPECT_EQ(tree.GetSubFolderName(0), QStringLiteral("blur"));
    EXPECT_EQ(tree.GetSubFolderName(1), QStringLiteral("Fades"));
    EXPECT_EQ(tree.GetSubFolders()[1]->GetSubFolderName(0), QStringLiteral("Deep"));
    // Appending another folder merges both, sorted again.
    Make({"more/Beta.sfx"});
    tree.Scan(Content("more"), true);
    EXPECT_EQ(tree.GetFileCount(), 3);
    EXPECT_EQ(tree.GetFileName(1), QStringLiteral("Beta"));
    // A scan that finds nothing (a missing folder) leaves an empty tree; ScanIfEmpty scans only then.
    EXPECT_FALSE(tree.ScanIfEmpty(Content("missing")));
    tree.Scan(Content("missing"));
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_TRUE(tree.ScanIfEmpty(Content()));
    EXPECT_EQ(tree.GetFileCount(), 2);
}

TEST_F(FileTreeTest, NoFolderNamedListsNothingNotTheWorkingFolder)
{
    // A location set to "specify folder" before any folder was chosen names no folder at all.
    Make({"Alpha.sfx", "Fades/in.sfx"});
    const QString strWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Content().GetFullPath()));
    PresetTree tree;
    tree.Scan(Content());
    ASSERT_FALSE(tree.IsEmpty());
    CFileSpec none;
    none.SetFolder(QString());
    tree.Scan(none);
    EXPECT_TRUE(tree.IsEmpty());
    QDir::setCurrent(strWorking);
}

TEST_F(FileTreeTest, MenuLevelsSplitIntoColumns)
{
    struct
    {
        int nEntries, nColumns, nRows;
    } const cases[] = {{0, 1, 0}, {10, 1, 10}, {31, 1, 31}, {40, 3, 14}, {64, 3, 22}, {200, 5, 40}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nEntries);
        int nColumns = 0, nRows = 0;
        CFileTree::ComputeMenuColumns(c.nEntries, nColumns, nRows);
        EXPECT_EQ(nColumns, c.nColumns);
        EXPECT_EQ(nRows, c.nRows);
    }
}

TEST_F(FileTreeTest, CommandMapsFindFilesAndIdsAndForgetARange)
{
    AddFileTreeCommand(36000, CFileSpec(QStringLiteral("/s/One.bzm")));
    AddFileTreeCommand(36001, CFileSpec(QStringLiteral("/s/Two.bzm")));
    CFileSpec file;
    ASSERT_TRUE(FindFileTreeCommand(36001, file));
    EXPECT_EQ(file.GetFullPath(), QStringLiteral("/s/Two.bzm"));
    EXPECT_EQ(FindFileTreeCommandId(QStringLiteral("/S/one.BZM")), 36000);
    ForgetFileTreeCommands(36001, 36001);
    EXPECT_FALSE(FindFileTreeCommand(36001, file));
    EXPECT_EQ(FindFileTreeCommandId(QStringLiteral("/s/Two.bzm")), -1);
    EXPECT_EQ(FindFileTreeCommandId(QStringLiteral("/s/One.bzm")), 36000);
    ForgetFileTreeCommands(36000, 36000);
}

TEST_F(FileTreeTest, ContentKindsLoadOnceFromTheirLocationAndTellTheirViews)
{
    Make({"fx/glow.sfx", "fx/Set/ring.sfx", "lyt/Wide.lyt", "lyt/Small.lyt"});
    EffectsLocation effects;
    effects.SetMode(1);
    effects.SetSpecifiedFolder(Content("fx").GetFullPath());
    LayoutLocation layouts;
    layouts.SetMode(1);
    layouts.SetSpecifiedFolder(Content("lyt").GetFullPath());

    CountingEffectView view;
    CEffectFileTree::Reload();
    EXPECT_EQ(view.m_nReloads, 1);
    EXPECT_TRUE(CEffectFileTree::HasFiles());
    EXPECT_EQ(CEffectFileTree::Global().GetSubFolderName(0), QStringLiteral("Set"));
    // Loading again without a reload scans nothing and tells nobody.
    EXPECT_FALSE(CEffectFileTree::Load(CEffectFileTree::Folder()));
    CEffectFileTree::EnsureLoaded();
    EXPECT_EQ(view.m_nReloads, 1);
    CountingEffectView::RegisterView(&view, false);
    CEffectFileTree::Reload();
    EXPECT_EQ(view.m_nReloads, 1);

    LayoutTree::Reload();
    ASSERT_EQ(LayoutTree::Global().GetFileCount(), 2);
    EXPECT_EQ(LayoutTree::Global().GetFileName(0), QStringLiteral("Small"));
    // Showing another folder before it is stored.
    LayoutTree::ReloadFrom(Content("fx").GetFullPath());
    EXPECT_TRUE(LayoutTree::Global().IsEmpty());
    EXPECT_TRUE(SampleTree::FolderPath().endsWith(QStringLiteral("/samples/")));
    CEffectFileTree::Global().Clear();
    LayoutTree::Global().Clear();
}

TEST_F(FileTreeTest, AShippedFolderIsMergedInOnceOnly)
{
    Make({"user/b.bzm", "user/d.bzm"});
    ComponentsLocation components;
    components.SetMode(1);
    components.SetSpecifiedFolder(Content("user").GetFullPath());
    const QString strShipped = components.GetOriginalDefaultFolder();
    const bool bMadeShipped = !QDir(strShipped).exists() && QDir().mkpath(strShipped);
    QFile shippedFile(QDir(strShipped).filePath(QStringLiteral("c.bzm")));
    ASSERT_TRUE(shippedFile.open(QIODevice::WriteOnly));
    shippedFile.close();
    CComponentsFileTree::Reload();
    QStringList aNames;
    for (int i = 0; i < CComponentsFileTree::Global().GetFileCount(); ++i)
    {
        aNames.append(CComponentsFileTree::Global().GetFileName(i));
    }
    EXPECT_EQ(aNames, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    // The shipped folder as the user's own lists each file once.
    CComponentsFileTree::Global().Clear();
    CFileSpec shipped;
    shipped.SetFolder(strShipped);
    CComponentsFileTree::Load(shipped);
    EXPECT_EQ(CComponentsFileTree::Global().GetFileCount(), 1);
    CComponentsFileTree::Global().Clear();
    shippedFile.remove();
    if (bMadeShipped)
    {
        QDir(strShipped).removeRecursively();
    }
}
