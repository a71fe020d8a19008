#include "ui/framework/menus/FileTreeMenu.h"

#include <initializer_list>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/files/FileTree.h"

namespace
{
class SampleFiles : public CFileTree
{
public:
    QString GetExtension() const override { return QStringLiteral(".bzm"); }
    std::unique_ptr<CFileTree> CreateNode() const override { return std::make_unique<SampleFiles>(); }
};

constexpr int kPlaceholder = 33097;

// A scratch folder: two movies at the top, a folder "Games" with one, a folder without movies.
class FileTreeMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { AddFiles({"Intro.bzm", "banner.bzm", "Games/Pong.bzm", "Notes/a.txt"}); }
    // Makes the empty files (paths in the scratch folder) and scans the folder again.
    void AddFiles(std::initializer_list<const char*> aPaths)
    {
        for (const char* psz : aPaths)
        {
            const QString strPath = m_dir.filePath(QString::fromUtf8(psz));
            QDir().mkpath(QFileInfo(strPath).absolutePath());
            QFile f(strPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        CFileSpec folder;
        folder.SetFolder(m_dir.path());
        m_tree.Scan(folder);
    }
    QAction* AddCommand(QMenu& menu, const char* pszText, int nId)
    {
        QAction* p = menu.addAction(QString::fromUtf8(pszText));
        p->setData(nId);
        return p;
    }
    static QStringList Texts(const QMenu* pMenu)
    {
        QStringList a;
        for (QAction* p : pMenu->actions())
        {
            a.append(p->isSeparator() ? QStringLiteral("-") : p->text());
        }
        return a;
    }

    QTemporaryDir m_dir;
    SampleFiles m_tree;
};
} // namespace

TEST_F(FileTreeMenuTest, FillsTheMenuAtItsPlaceholderAndMapsCommandsToFiles)
{
    QMenu menu;
    QMenu* pSub = menu.addMenu(QStringLiteral("Help"));
    AddCommand(*pSub, "&games", 4711); // named like the folder: becomes its "Default" entry
    AddCommand(*pSub, "Samples", kPlaceholder);
    AddCommand(*pSub, "About", 57664);
    ASSERT_TRUE(FillFileTreeMenu(m_tree, &menu, kPlaceholder, 36000, 37899));
    EXPECT_EQ(Texts(pSub), (QStringList{QStringLiteral("Games"), QStringLiteral("banner"),
                                        QStringLiteral("Intro"), QStringLiteral("About")}));
    QMenu* pGames = pSub->actions()[0]->menu();
    ASSERT_NE(pGames, nullptr);
    EXPECT_EQ(Texts(pGames),
              (QStringList{QStringLiteral("Default"), QStringLiteral("-"), QStringLiteral("Pong")}));
    EXPECT_EQ(pGames->actions()[0]->data().toInt(), 4711);
    // Sub-folders come first, so Pong has the first id.
    CFileSpec file;
    ASSERT_TRUE(FindFileTreeCommand(36000, file));
    EXPECT_EQ(file.GetNameAndExtension(), QStringLiteral("Pong.bzm"));
    ASSERT_TRUE(FindFileTreeCommand(36002, file));
    EXPECT_EQ(file.GetName(), QStringLiteral("Intro"));
    EXPECT_EQ(FindFileTreeCommandId(m_dir.filePath(QStringLiteral("INTRO.BZM"))), 36002);
    // The placeholder is gone: a second fill finds nothing to fill.
    EXPECT_FALSE(FillFileTreeMenu(m_tree, &menu, kPlaceholder, 36000, 37899));
    EXPECT_FALSE(FillFileTreeMenu(m_tree, &menu, 0, 36000, 37899));
}

// An ampersand in a file's or folder's name shows as itself, not as the underline of the next letter;
// a host command named like such a folder still becomes its "Default" entry.
TEST_F(FileTreeMenuTest, AmpersandsInNamesShowAsThemselves)
{
    AddFiles({"Salt & Pepper.bzm", "R&D/Lab.bzm"});
    QMenu menu;
    AddCommand(menu, "R&&D", 4712);
    AddCommand(menu, "Samples", kPlaceholder);
    ASSERT_TRUE(FillFileTreeMenu(m_tree, &menu, kPlaceholder, 36000, 37899));
    const QStringList aTexts = Texts(&menu);
    EXPECT_TRUE(aTexts.contains(QStringLiteral("Salt && Pepper"))) << aTexts.join(u'|').toStdString();
    EXPECT_TRUE(aTexts.contains(QStringLiteral("R&&D"))) << aTexts.join(u'|').toStdString();
    EXPECT_FALSE(aTexts.contains(QStringLiteral("Salt & Pepper")));
    QMenu* pLab = nullptr;
    for (QAction* p : menu.actions())
    {
        if (p->menu() && p->text() == QStringLiteral("R&&D"))
        {
            pLab = p->menu();
        }
    }
    ASSERT_NE(pLab, nullptr);
    EXPECT_EQ(Texts(pLab),
              (QStringList{QStringLiteral("Default"), QStringLiteral("-"), QStringLiteral("Lab")}));
}

TEST_F(FileTreeMenuTest, ARangeOfOneIdListsOneFile)
{
    QMenu menu;
    AddCommand(menu, "Samples", kPlaceholder);
    ASSERT_TRUE(FillFileTreeMenu(m_tree, &menu, kPlaceholder, 36000, 36000));
    // The folder still shows; its file took the only id.
    EXPECT_EQ(Texts(&menu), QStringList{QStringLiteral("Games")});
    EXPECT_EQ(Texts(menu.actions()[0]->menu()), QStringList{QStringLiteral("Pong")});
}

TEST_F(FileTreeMenuTest, LongLevelsBreakIntoColumns)
{
    for (int i = 0; i < 38; ++i)
    {
        QFile f(m_dir.filePath(QStringLiteral("m%1.bzm").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CFileSpec folder;
    folder.SetFolder(m_dir.path());
    m_tree.Scan(folder); // 1 folder and 40 files: three columns of 14
    QMenu menu;
    AddCommand(menu, "Samples", kPlaceholder);
    ASSERT_TRUE(FillFileTreeMenu(m_tree, &menu, kPlaceholder, 36000, 37899));
    std::vector<int> aBreaks;
    for (int i = 0; i < menu.actions().size(); ++i)
    {
        if (menu.actions()[i]->property("columnBreak").toBool())
        {
            aBreaks.push_back(i);
        }
    }
    EXPECT_EQ(aBreaks, (std::vector<int>{14, 28}));
}

TEST_F(FileTreeMenuTest, FillsATreeControlWithRecords)
{
    QTreeWidget control;
    FillFileTreeControl(m_tree, &control, nullptr, FTF_NONE_ITEM);
    ASSERT_EQ(control.topLevelItemCount(), 4); // None, Games, banner, Intro
    EXPECT_EQ(control.currentItem(), control.topLevelItem(0));
    EXPECT_EQ(GetFileTreeRecord(control.topLevelItem(0)), nullptr);
    QTreeWidgetItem* pGames = control.topLevelItem(1);
    ASSERT_NE(GetFileTreeRecord(pGames), nullptr);
    EXPECT_EQ(GetFileTreeRecord(pGames)->pFolderFiles->size(), 1u);
    ASSERT_EQ(pGames->childCount(), 1);
    EXPECT_EQ(GetFileTreeRecord(pGames->child(0))->strPath, m_dir.filePath(QStringLiteral("Games/Pong.bzm")));
    EXPECT_EQ(GetFileTreeRecord(control.topLevelItem(3))->strName, QStringLiteral("Intro.bzm"));

    // Folders only at the root, filtered by name.
    QTreeWidget folders;
    FillFileTreeControl(m_tree, &folders, nullptr, FTF_ROOT_FOLDERS_ONLY, {QStringLiteral("Games")});
    ASSERT_EQ(folders.topLevelItemCount(), 1);
    EXPECT_EQ(folders.topLevelItem(0)->childCount(), 1);
    QTreeWidget none;
    FillFileTreeControl(m_tree, &none, nullptr, FTF_ROOT_FOLDERS_ONLY, {QStringLiteral("games")});
    EXPECT_EQ(none.topLevelItemCount(), 0); // the filter is case-sensitive
}

// A control that shows thumbnails gives each file the JPEG picture saved beside it; with the thumbnail
// style its rows take the pictures' height. A control without thumbnails shows none.
TEST_F(FileTreeMenuTest, FilesShowThePictureSavedBesideThem)
{
    QImage picture(108, 74, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("Intro.jpg")), "JPG"));
    QImage large(432, 148, QImage::Format_RGB32);
    large.fill(Qt::red);
    ASSERT_TRUE(large.save(m_dir.filePath(QStringLiteral("Games/Pong.jpg")), "JPG"));

    QTreeWidget control;
    SetFileTreeShowsThumbnails(&control, true);
    FillFileTreeControl(m_tree, &control, nullptr, FTF_THUMBNAILS);
    ASSERT_EQ(control.topLevelItemCount(), 3); // Games, banner, Intro
    EXPECT_EQ(control.iconSize(), QSize(108, 74));
    EXPECT_TRUE(control.topLevelItem(1)->icon(0).isNull()); // banner has no picture
    const QIcon intro = control.topLevelItem(2)->icon(0);
    ASSERT_FALSE(intro.isNull());
    EXPECT_EQ(intro.availableSizes(), QList<QSize>{QSize(108, 74)});
    // A larger picture is fitted into the box, keeping its proportions.
    const QIcon pong = control.topLevelItem(0)->child(0)->icon(0);
    ASSERT_FALSE(pong.isNull());
    EXPECT_EQ(pong.availableSizes(), QList<QSize>{QSize(108, 37)});

    QTreeWidget plain;
    const QSize plainSize = plain.iconSize();
    FillFileTreeControl(m_tree, &plain, nullptr, FTF_THUMBNAILS);
    EXPECT_TRUE(plain.topLevelItem(2)->icon(0).isNull());
    EXPECT_EQ(plain.iconSize(), plainSize);
}
