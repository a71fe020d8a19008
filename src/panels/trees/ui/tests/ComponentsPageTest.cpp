// The Components panel driven offscreen: a components folder of small movies with and without previews,
// the tree of their files, the preview, the double click that inserts one and the context menu.
#include "panels/trees/ui/ComponentsPage.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "MovieBytes.h"
#include "ProfileScope.h"
#include "app/BrivoDoc.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/library/ui/ContentDrop.h"

namespace
{
class ComponentsPanelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        // The components: Alpha with a picture, Beta with a preview movie, Gamma with neither, and
        // Buttons/Round in a folder.
        {
            CBrivoDoc component;
            component.GetDocObj()->InitNewMovie();
            auto* pScene = DynamicDowncast<CSceneObj>(component.GetDocObj()->ResetScenes());
            pScene->AddRectangleShape(0, 0, 400, 400, false, false);
            const bztest::Bytes bytes = bztest::SavedMovieBytes(component);
            QDir dir(m_dir.path());
            dir.mkdir(QStringLiteral("Buttons"));
            for (const char* psz : {"Alpha.bzm", "Beta.bzm", "Gamma.bzm", "Buttons/Round.bzm"})
            {
                QFile file(dir.filePath(QLatin1String(psz)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
            }
            QImage picture(32, 24, QImage::Format_RGB32);
            picture.fill(Qt::red);
            ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Alpha.png"))));
            QFile movie(dir.filePath(QStringLiteral("Beta.swf")));
            ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
            movie.write("FWS");
        }
        ComponentsLocation location;
        m_nOldMode = location.GetMode();
        m_strOldFolder = location.GetSpecifiedFolder();
        location.SetSpecifiedFolder(m_dir.path());
        location.SetMode(1);
        CComponentsFileTree::Reload();

        m_doc.GetDocObj()->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_doc.GetDocObj()->ResetScenes());
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
    }
    void TearDown() override
    {
        m_pPanel.reset();
        CXGetDocument::SetActiveDocumentSource(nullptr);
        ComponentsLocation location;
        location.SetSpecifiedFolder(m_strOldFolder);
        location.SetMode(m_nOldMode);
        CComponentsFileTree::Reload();
    }
    CComponentsPage& Open()
    {
        m_pPanel = std::make_unique<CComponentsPage>();
        m_pPanel->InitPanel();
        m_pPanel->setFloating(true);
        m_pPanel->resize(240, 500);
        m_pPanel->show();
        QApplication::processEvents();
        return *m_pPanel;
    }
    CComponentsTree* Tree() const { return m_pPanel->GetTree(); }
    QString File(const char* psz) const { return QDir(m_dir.path()).filePath(QLatin1String(psz)); }
    CXTree::Item Item(const char* psz) const { return Tree()->FindFileItem(File(psz)); }
    CXTree::Item Folder() const
    {
        for (CXTree::Item p = Tree()->GetNextItem(nullptr); p; p = Tree()->GetNextItem(p))
        {
            if (p->childCount() > 0)
            {
                return p;
            }
        }
        return nullptr;
    }
    static void ClickIn(CComponentsTree* pTree, CXTree::Item item)
    {
        for (CXTree::Item p = item->parent(); p; p = p->parent())
        {
            p->setExpanded(true);
        }
        const QRect rc = pTree->visualItemRect(item);
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, QPoint(rc.left() + 8, rc.center().y()));
    }
    void Click(CXTree::Item item) { ClickIn(Tree(), item); }
    // Clicks Alpha (a picture beside it), Beta (a preview movie) and Gamma (neither) in a tree and checks
    // what its preview shows after each.
    void ExpectPreviewsIn(CComponentsTree* pTree, const std::function<SComponentPreview()>& fnShown) const
    {
        const struct
        {
            const char* pszItem;
            SComponentPreview::EKind eKind;
            const char* pszFile;
        } aCases[] = {
            {"Alpha.bzm", SComponentPreview::Image, "Alpha.png"},
            {"Beta.bzm", SComponentPreview::Movie, "Beta.swf"},
            {"Gamma.bzm", SComponentPreview::Default, nullptr},
        };
        for (const auto& c : aCases)
        {
            ClickIn(pTree, pTree->FindFileItem(File(c.pszItem)));
            EXPECT_EQ(fnShown().eKind, c.eKind) << c.pszItem;
            EXPECT_EQ(fnShown().strFile, c.pszFile ? File(c.pszFile) : QString()) << c.pszItem;
        }
    }
    QStringList MenuTexts(CXTree::Item hit)
    {
        QMenu menu;
        Tree()->BuildContextMenu(menu, hit);
        QStringList a;
        for (QAction* p : menu.actions())
        {
            a << (p->isSeparator() ? QStringLiteral("-") : p->text());
        }
        return a;
    }

    CProfileScope m_profile;
    QTemporaryDir m_dir;
    int m_nOldMode = 0;
    QString m_strOldFolder;
    CBrivoDoc m_doc;
    CSceneObj* m_pScene = nullptr;
    std::unique_ptr<CComponentsPage> m_pPanel;
};
} // namespace

// The tree lists the folder's components and its sub-folders, all closed; a component's picture wins
// over its preview movie, one with neither shows the default picture and a folder shows nothing.
TEST_F(ComponentsPanelTest, ListsTheComponentsAndPreviewsTheSelectedOne)
{
    CComponentsPage& panel = Open();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Components"));
    EXPECT_TRUE(Tree()->isEnabled());
    for (const char* psz : {"Alpha.bzm", "Beta.bzm", "Gamma.bzm", "Buttons/Round.bzm"})
    {
        EXPECT_NE(Item(psz), nullptr) << psz;
    }
    ASSERT_NE(Folder(), nullptr);
    EXPECT_FALSE(Folder()->isExpanded());

    ExpectPreviewsIn(Tree(), [&panel] { return panel.GetShownPreview(); });
    Click(Folder());
    EXPECT_EQ(panel.GetShownPreview().eKind, SComponentPreview::None);

    // F5 reads the folder again: a new component shows up and the preview is emptied.
    Click(Item("Alpha.bzm"));
    ASSERT_TRUE(QFile::copy(File("Gamma.bzm"), File("Delta.bzm")));
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_F5);
    EXPECT_NE(Item("Delta.bzm"), nullptr);
    EXPECT_EQ(panel.GetShownPreview().eKind, SComponentPreview::None);
}

// A double click on a component puts it, as one undo step, at the centre of a 560 x 410 stage: (5600,
// 4100) in twips; a double click on a folder inserts nothing.
TEST_F(ComponentsPanelTest, DoubleClickInsertsTheComponentAtTheStageCentre)
{
    Open();
    const int nSteps = m_doc.GetUndoStore()->GetCount();
    const int nChildren = int(m_pScene->GetChildren().GetCount());
    CXTree::Item item = Item("Gamma.bzm");
    ASSERT_NE(item, nullptr);
    const QRect rc = Tree()->visualItemRect(item);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, QPoint(rc.left() + 8, rc.center().y()));
    ASSERT_EQ(int(m_pScene->GetChildren().GetCount()), nChildren + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nSteps + 1);
    auto* pClip = DynamicDowncast<CSymbolObj>(m_pScene->GetChildren().GetTail());
    ASSERT_NE(pClip, nullptr);
    const CDoublePoint position = pClip->GetPlacedPosition(); // twips
    EXPECT_NEAR(position.x, 5600, 0.5);
    EXPECT_NEAR(position.y, 4100, 0.5);

    Tree()->OnItemDoubleClick(Folder());
    EXPECT_EQ(int(m_pScene->GetChildren().GetCount()), nChildren + 1);
    EXPECT_EQ(Tree()->AddComponentToStage(nullptr), nullptr);
}

// The context menu: a folder offers the "Except" commands but not the component ones, a component the
// component ones but not "Except", empty space neither; "Add to Component Tool" hands the file over.
TEST_F(ComponentsPanelTest, ContextMenuFollowsTheClickedRow)
{
    Open();
    const QStringList aSpace{QStringLiteral("Collapse All"),
                             QStringLiteral("Expand All"),
                             QStringLiteral("-"),
                             QStringLiteral("Collapse All Subitems"),
                             QStringLiteral("Expand All Subitems"),
                             QStringLiteral("-"),
                             QStringLiteral("Reload")};
    EXPECT_EQ(MenuTexts(nullptr), aSpace);
    QStringList aFolder = aSpace;
    aFolder.insert(6, QStringLiteral("Collapse All Except"));
    aFolder.insert(7, QStringLiteral("Expand All Except"));
    aFolder.insert(8, QStringLiteral("-"));
    EXPECT_EQ(MenuTexts(Folder()), aFolder);
    QStringList aFile = aSpace;
    aFile.insert(6, QStringLiteral("Add to Component Tool"));
    aFile.insert(7, QStringLiteral("Add Component to Stage"));
    EXPECT_EQ(MenuTexts(Item("Alpha.bzm")), aFile);

    QStringList aHanded;
    const auto old = CComponentsTree::SetComponentToolSink([&](const QString& str) { aHanded << str; });
    Tree()->RunContextCommand(CComponentsTree::ID_ADD_TO_TOOL, Item("Beta.bzm"));
    Tree()->RunContextCommand(CComponentsTree::ID_ADD_TO_TOOL, Folder());
    CComponentsTree::SetComponentToolSink(old);
    EXPECT_EQ(aHanded, QStringList({File("Beta.bzm")}));

    Tree()->RunContextCommand(CComponentsTree::ID_EXPAND_ALL, nullptr);
    EXPECT_TRUE(Folder()->isExpanded());
    Tree()->RunContextCommand(CComponentsTree::ID_COLLAPSE_ALL, nullptr);
    EXPECT_FALSE(Folder()->isExpanded());
}

// The splitter's place is kept as a sixteenth of 16384 under "SplitPos"; values outside 0..16384 keep
// nine tenths.
TEST_F(ComponentsPanelTest, SplitPositionComesFromTheProfile)
{
    const QString strSection = QStringLiteral("CComponentsPage");
    const struct
    {
        int nStored;
        double dRatio;
    } aCases[] = {{16384, 1.0}, {8192, 0.5}, {-1, 0.9}, {20000, 0.9}};
    for (const auto& c : aCases)
    {
        Profile::WriteInt(strSection, QStringLiteral("SplitPos"), c.nStored);
        EXPECT_DOUBLE_EQ(Open().GetSplitRatio(), c.dRatio) << c.nStored;
        m_pPanel.reset();
    }
    Profile::WriteInt(strSection, QStringLiteral("SplitPos"), 4096);
    CComponentsPage& panel = Open();
    EXPECT_LT(panel.GetSplitter()->sizes()[0], panel.GetSplitter()->sizes()[1]);
    m_pPanel.reset();
    EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("SplitPos"), 0), 4096);
}

// "Add Components to Tool" shows the preview of the component clicked in its tree, as the panel does,
// and keeps its splitter's place under its own name.
TEST_F(ComponentsPanelTest, TheModalDialogPreviewsTheClickedComponent)
{
    const QString strSection = QStringLiteral("CComponentsPageModal");
    Profile::WriteInt(strSection, QStringLiteral("SplitPos"), 8192);
    {
        CComponentsPageModal dialog;
        dialog.show();
        QApplication::processEvents();
        CComponentsPreviewArea* pArea = dialog.GetPreviewArea();
        ASSERT_NE(pArea, nullptr);
        EXPECT_DOUBLE_EQ(pArea->GetSplitRatio(), 0.5);
        QWidget* pPreview = pArea->GetSplitter()->widget(1);
        ASSERT_NE(pPreview, nullptr);
        EXPECT_TRUE(pPreview->isVisible());
        EXPECT_GT(pPreview->height(), 30);
        ExpectPreviewsIn(dialog.GetTree(), [pArea] { return pArea->GetShownPreview(); });
        dialog.reject();
    }
    EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("SplitPos"), 0), 8192);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("CComponentsPage"), QStringLiteral("SplitPos"), -1), -1);
}

// In "Add Components to Tool" several rows can be selected; OK hands the selected components to the tool
// in tree order and skips the folder among them.
TEST_F(ComponentsPanelTest, TheModalDialogAddsEverySelectedComponentToTheTool)
{
    CComponentsPageModal dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Components to Tool"));
    CComponentsTree* pTree = dialog.GetTree();
    pTree->ExpandOrCollapseAll(true, nullptr, nullptr);
    pTree->SelectOnly(pTree->FindFileItem(File("Gamma.bzm")));
    for (CXTree::Item p = pTree->GetNextItem(nullptr); p; p = pTree->GetNextItem(p))
    {
        if (p->childCount() > 0)
        {
            pTree->AddToSelection(p);
        }
    }
    pTree->AddToSelection(pTree->FindFileItem(File("Alpha.bzm")));
    QStringList aHanded;
    const auto old = CComponentsTree::SetComponentToolSink([&](const QString& str) { aHanded << str; });
    dialog.accept();
    CComponentsTree::SetComponentToolSink(old);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(aHanded, QStringList({File("Alpha.bzm"), File("Gamma.bzm")}));
}

namespace
{
// A stage window whose client pixels are twentieths of the movie's twips, as at 100 % zoom with the
// stage at the window's corner.
class CTestStageSource : public CContentDropSource
{
public:
    explicit CTestStageSource(CDocObj* pDoc)
        : m_pDoc(pDoc)
    {
    }
    CDocObj* GetDocObj() const override { return m_pDoc; }
    bool MapToMovie(const QPoint& pt, CDoublePoint& ptTwips) const override
    {
        ptTwips = CDoublePoint(pt.x() * 20.0, pt.y() * 20.0);
        return true;
    }

private:
    CDocObj* m_pDoc;
};

} // namespace

// A component dragged out of the tree and dropped on the stage becomes a movie clip of the movie, as one
// undo step, placed at the drop point; the drag data of a folder is nothing.
TEST_F(ComponentsPanelTest, DroppingADraggedComponentOnTheStageInsertsItThere)
{
    Open();
    std::unique_ptr<QMimeData> pData(Tree()->CreateDragData(Item("Alpha.bzm")));
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(pData->hasFormat(QStringLiteral("BrivoZanth2.Component")));
    EXPECT_EQ(std::unique_ptr<QMimeData>(Tree()->CreateDragData(Folder())), nullptr);

    QWidget stage;
    CTestStageSource source(m_doc.GetDocObj());
    CContentDropTarget target(&stage, &source);
    EXPECT_TRUE(target.CanAccept(pData.get()));
    const int nSteps = m_doc.GetUndoStore()->GetCount();
    const int nChildren = int(m_pScene->GetChildren().GetCount());
    EXPECT_NE(target.Drop(pData.get(), QPoint(50, 40)), nullptr);
    ASSERT_EQ(int(m_pScene->GetChildren().GetCount()), nChildren + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nSteps + 1);
    auto* pClip = DynamicDowncast<CSymbolObj>(m_pScene->GetChildren().GetTail());
    ASSERT_NE(pClip, nullptr);
    EXPECT_NEAR(pClip->GetPlacedPosition().x, 1000, 0.5);
    EXPECT_NEAR(pClip->GetPlacedPosition().y, 800, 0.5);

    m_doc.Undo();
    EXPECT_EQ(int(m_pScene->GetChildren().GetCount()), nChildren);
}

// Drag data is refused when it comes from a tree of another movie or another process, when its tree is
// gone, and when it is damaged; nothing is inserted then.
TEST_F(ComponentsPanelTest, ADropIsRefusedForAnotherMovieOrAVanishedTree)
{
    Open();
    CBrivoDoc other;
    other.GetDocObj()->InitNewMovie();
    auto* pOtherScene = DynamicDowncast<CSceneObj>(other.GetDocObj()->ResetScenes());
    QWidget stage;
    CTestStageSource source(other.GetDocObj());
    CContentDropTarget target(&stage, &source);
    std::unique_ptr<QMimeData> pData(Tree()->CreateDragData(Item("Gamma.bzm")));
    ASSERT_NE(pData, nullptr);
    EXPECT_FALSE(target.CanAccept(pData.get()));
    EXPECT_EQ(target.Drop(pData.get(), QPoint(10, 10)), nullptr);
    EXPECT_EQ(pOtherScene->GetChildren().GetCount(), 0);

    QMimeData damaged;
    damaged.setData(QStringLiteral("BrivoZanth2.Component"), QByteArray("xy"));
    CComponentsTree* pTree = nullptr;
    CDocObj* pComponent = nullptr;
    EXPECT_FALSE(CComponentsTree::ReadDragData(&damaged, pTree, pComponent));

    // Another running copy of the program offers its drags under the same format: its data may name
    // addresses that happen to be those of a live tree and movie here, but not this process's token.
    CTestStageSource own(m_doc.GetDocObj());
    QWidget ownStage;
    CContentDropTarget ownTarget(&ownStage, &own);
    const QString strFormat = QStringLiteral("BrivoZanth2.Component");
    ASSERT_TRUE(ownTarget.CanAccept(pData.get()));
    QByteArray foreign = pData->data(strFormat).left(16);
    QDataStream(&foreign, QIODevice::Append) << quint64(CXTree::ProcessDragToken() ^ 2u);
    QMimeData fromElsewhere;
    fromElsewhere.setData(strFormat, foreign);
    EXPECT_FALSE(CComponentsTree::ReadDragData(&fromElsewhere, pTree, pComponent));
    EXPECT_FALSE(ownTarget.CanAccept(&fromElsewhere));
    EXPECT_EQ(ownTarget.Drop(&fromElsewhere, QPoint(10, 10)), nullptr);
    const int nChildren = int(m_pScene->GetChildren().GetCount());
    m_pPanel.reset();
    EXPECT_FALSE(CComponentsTree::ReadDragData(pData.get(), pTree, pComponent));
    EXPECT_EQ(ownTarget.Drop(pData.get(), QPoint(10, 10)), nullptr);
    EXPECT_EQ(int(m_pScene->GetChildren().GetCount()), nChildren);
}

// The tree of "Add Components to Tool" starts no drags; the dialog keeps its window rectangle in the
// profile section "ComPgModal" and opens the next time where and as large as it was left.
TEST_F(ComponentsPanelTest, TheModalDialogKeepsItsRectangleInTheProfile)
{
    const QString strSection = QStringLiteral("ComPgModal");
    QRect rcLeft;
    {
        CComponentsPageModal dialog;
        EXPECT_FALSE(dialog.GetTree()->AllowsDragReorder());
        dialog.show();
        QApplication::processEvents();
        const QSize szFirst = dialog.size();
        dialog.setGeometry(QRect(QPoint(60, 50), szFirst + QSize(40, 30)));
        QApplication::processEvents();
        rcLeft = dialog.geometry();
        dialog.reject();
    }
    EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("L"), -1), rcLeft.left());
    EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("T"), -1), rcLeft.top());
    EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("R"), -1), rcLeft.left() + rcLeft.width());
    EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("B"), -1), rcLeft.top() + rcLeft.height());

    CComponentsPageModal again;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.geometry(), rcLeft);
}
