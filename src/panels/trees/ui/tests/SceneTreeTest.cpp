#include "panels/trees/ui/SceneTree.h"

#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "IdPictures.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "images/BitsCore.h"
#include "model/DocUpdateScope.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/trees/LayoutFlags.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"
#include "text/TextPageValues.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// Counts the fills, so that a test sees one rebuild per closed batch.
class CCountingSceneTree : public CSceneTree
{
public:
    int m_nFills = 0;

protected:
    void Populate() override
    {
        ++m_nFills;
        CSceneTree::Populate();
    }
};

// A movie of one scene with the shapes A, B and C, shown in an outline tree.
class SceneTreeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        m_strOldProfile = Profile::GetFile();
        Profile::SetFile(m_dir.filePath(QStringLiteral("settings.ini")));
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->ResetScenes());
        m_pDocObj->SelectOnlyChild(m_pScene);
        // Objects are added in front: the rows (front first) read A, B, C.
        Add("C", 2);
        Add("B", 1);
        Add("A", 0);
        m_pScene->DeselectAll(false);
        m_tree.SetDocumentSource([this] { return m_pDocObj; });
        m_tree.resize(300, 400);
        m_tree.show();
        m_tree.Refresh();
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }
    void TearDown() override { Profile::SetFile(m_strOldProfile); }

    CSymbolObj* Add(const QString& strName, int n)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(n * 400, 0, n * 400 + 300, 300, false, false);
        p->SetNameRaw(strName);
        return p;
    }
    // The expanded clip K with the shapes k1 and k2, last in the scene.
    CSpriteObj* AddClip()
    {
        auto* pClip = new CSpriteObj;
        pClip->SetNameRaw(QStringLiteral("K"));
        m_pScene->AddChildTail(pClip);
        pClip->AddRectangleShape(0, 0, 100, 100, false, false)->SetNameRaw(QStringLiteral("k1"));
        pClip->AddRectangleShape(0, 0, 100, 100, false, false)->SetNameRaw(QStringLiteral("k2"));
        pClip->SetExpandedState(true);
        return pClip;
    }
    CBrivoObj* Find(const QString& strName) const
    {
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = m_pScene->GetChildren().GetNext(pos);
            if (p->GetName() == strName)
            {
                return p;
            }
        }
        return nullptr;
    }
    // After an undo the movie's objects are new ones.
    void Reload() { m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->GetChildren().GetHead()); }
    QStringList RowTexts(QTreeWidgetItem* parent) const
    {
        QStringList a;
        for (int i = 0; parent && i < parent->childCount(); ++i)
        {
            a.append(parent->child(i)->text(0));
        }
        return a;
    }
    QTreeWidgetItem* SceneRow() const { return m_tree.topLevelItem(0); }
    QTreeWidgetItem* Row(const QString& strName) const { return m_tree.FindNodeItem(Find(strName)); }
    void Click(QTreeWidgetItem* item, Qt::KeyboardModifiers mods = Qt::NoModifier, int nColumn = 0)
    {
        QRect rc = m_tree.visualItemRect(item);
        QPoint pt(rc.left() + 5, rc.center().y());
        if (nColumn > 0)
        {
            pt.setX(m_tree.header()->sectionViewportPosition(nColumn) + 4);
        }
        Send(QEvent::MouseButtonPress, pt, mods);
        Send(QEvent::MouseButtonRelease, pt, mods);
    }
    void Send(QEvent::Type type, const QPoint& pt, Qt::KeyboardModifiers mods,
              Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QWidget* vp = m_tree.viewport();
        QMouseEvent e(type, QPointF(pt), vp->mapToGlobal(QPointF(pt)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : buttons, mods);
        QCoreApplication::sendEvent(vp, &e);
    }
    // Selects the row with a click, then drags it from its middle to the point.
    void Drag(QTreeWidgetItem* from, const QPoint& ptTo)
    {
        Click(from);
        const QPoint pt = m_tree.visualItemRect(from).center();
        Send(QEvent::MouseButtonPress, pt, Qt::NoModifier);
        Send(QEvent::MouseMove, pt + QPoint(0, ptTo.y() > pt.y() ? 8 : -8), Qt::NoModifier);
        Send(QEvent::MouseMove, ptTo, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, ptTo, Qt::NoModifier);
    }
    int NewStates() { return m_doc.GetUndoStore()->GetCount() - m_nStates; }
    QString LastStep() { return m_doc.GetUndoStore()->GetUndoDescription(); }

    QTemporaryDir m_dir;
    QString m_strOldProfile;
    bztest::CRecordingMessageService m_messages;
    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    CSceneObj* m_pScene = nullptr;
    CCountingSceneTree m_tree;
    int m_nStates = 0;
};

TEST_F(SceneTreeTest, ShowsScenesWithTheirObjectsAndAnEmptyRowForAnEmptyContainer)
{
    ASSERT_EQ(m_tree.topLevelItemCount(), 1);
    EXPECT_EQ(SceneRow()->text(0), m_pScene->GetInstanceName());
    EXPECT_TRUE(SceneRow()->font(0).bold());
    EXPECT_EQ(RowTexts(SceneRow()), (QStringList{"A", "B", "C"}));

    // An unnamed object shows the text of its kind, in italics.
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->AddRectangleShape(0, 0, 100, 100, false, false);
        m_pScene->OnChildrenChanged();
    }
    ASSERT_EQ(SceneRow()->childCount(), 4);
    EXPECT_EQ(SceneRow()->child(0)->text(0), QStringLiteral("Shape"));
    EXPECT_TRUE(SceneRow()->child(0)->font(0).italic());
    // So does one filled with an image that has no file, as the Shape page's Image fill gives.
    {
        CDocUpdateScope scope(m_pDocObj);
        auto* pShape =
            DynamicDowncast<CGraphicObj>(m_pScene->AddRectangleShape(0, 0, 100, 100, false, false));
        ASSERT_NE(pShape, nullptr);
        CBitsJPEG bits(m_pDocObj);
        bits.SetImage(QImage(4, 4, QImage::Format_ARGB32));
        pShape->GetLayerAt(0)->GetFills().AddStyle(new CFillBitmap(m_pDocObj, false, &bits, CMatrix3()),
                                                   true);
        m_pScene->OnChildrenChanged();
    }
    ASSERT_EQ(SceneRow()->childCount(), 5);
    EXPECT_EQ(SceneRow()->child(0)->text(0), QStringLiteral("Shape"));

    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddNewScene();
    }
    ASSERT_EQ(m_tree.topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(m_tree.topLevelItem(1)), QStringList{"empty"});
    EXPECT_EQ(m_tree.GetItemData(m_tree.topLevelItem(1)->child(0)), nullptr);
}

TEST_F(SceneTreeTest, RebuildsOncePerBatchOnAddDeleteAndRename)
{
    const int nFills = m_tree.m_nFills;
    {
        CDocUpdateScope scope(m_pDocObj);
        Add("E", 4);
        m_pScene->OnChildrenChanged();
        Add("D", 3);
        m_pScene->OnChildrenChanged();
        // Nothing is rebuilt while the batch is open.
        EXPECT_EQ(m_tree.m_nFills, nFills);
    }
    EXPECT_EQ(m_tree.m_nFills, nFills + 1);
    EXPECT_EQ(RowTexts(SceneRow()), (QStringList{"D", "E", "A", "B", "C"}));

    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->DeleteChildAt(m_pScene->FindChildPosition(Find("B")));
    }
    EXPECT_EQ(RowTexts(SceneRow()), (QStringList{"D", "E", "A", "C"}));

    {
        CDocUpdateScope scope(m_pDocObj);
        Find("C")->SetName(QStringLiteral("Hero"));
        CBrivoTree::UpdateObjectInAllTrees(Find("Hero"));
    }
    EXPECT_EQ(RowTexts(SceneRow()), (QStringList{"D", "E", "A", "Hero"}));
}

TEST_F(SceneTreeTest, SelectionFollowsTheMovieAndTheMovieFollowsClicks)
{
    // Movie to tree.
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->SelectOnlyChild(Find("A"));
    }
    EXPECT_TRUE(Row("A")->isSelected());
    EXPECT_EQ(m_tree.GetSelectedNode(), Find("A"));
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->AddToSelection(Find("C"), true);
    }
    EXPECT_TRUE(Row("A")->isSelected());
    EXPECT_TRUE(Row("C")->isSelected());

    // Tree to movie: a plain click, a Ctrl-click, a Shift-click from the anchor.
    Click(Row("B"));
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("B")));
    EXPECT_FALSE(m_pScene->IsChildSelected(Find("A")));
    EXPECT_FALSE(Row("A")->isSelected());
    EXPECT_TRUE(Row("B")->isSelected());

    Click(Row("C"), Qt::ControlModifier);
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("B")));
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("C")));

    Click(Row("A"));
    Click(Row("C"), Qt::ShiftModifier);
    for (const char* psz : {"A", "B", "C"})
    {
        EXPECT_TRUE(m_pScene->IsChildSelected(Find(psz))) << psz;
        EXPECT_TRUE(Row(psz)->isSelected()) << psz;
    }
    // Shift-click keeps the anchor: a second one from A selects A and B only.
    Click(Row("B"), Qt::ShiftModifier);
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("A")));
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("B")));
    EXPECT_FALSE(m_pScene->IsChildSelected(Find("C")));
}

TEST_F(SceneTreeTest, RenamingInPlaceIsOneUndoStep)
{
    QTreeWidgetItem* item = Row("B");
    EXPECT_TRUE(m_tree.CanRenameItem(item));
    m_tree.EndLabelEdit(item, QStringLiteral("Hero"));
    EXPECT_EQ(Find("B"), nullptr);
    ASSERT_NE(Find("Hero"), nullptr);
    EXPECT_EQ(Row("Hero")->text(0), QStringLiteral("Hero"));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change name of B"));

    // The same name changes nothing.
    m_tree.EndLabelEdit(Row("Hero"), QStringLiteral("Hero"));
    EXPECT_EQ(NewStates(), 1);

    m_doc.Undo();
    Reload();
    EXPECT_NE(Find("B"), nullptr);
    EXPECT_EQ(RowTexts(SceneRow()), (QStringList{"A", "B", "C"}));
}

TEST_F(SceneTreeTest, ANameWithALineBreakIsNotRenamedInPlace)
{
    Find("B")->SetNameRaw(QStringLiteral("two\r\nlines"));
    m_tree.RequestRefresh();
    QTreeWidgetItem* item = m_tree.FindNodeItem(Find("two\r\nlines"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QStringLiteral("two  lines"));
    m_tree.EndLabelEdit(item, QStringLiteral("one"));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("contains multiple lines")));
    EXPECT_NE(Find("two\r\nlines"), nullptr);
    EXPECT_EQ(NewStates(), 0);
}

TEST_F(SceneTreeTest, FlagColumnsToggleOneObjectOrAllWithControl)
{
    Click(Row("B"), Qt::NoModifier, CSceneTree::colHide);
    EXPECT_TRUE(Find("B")->GetHideInLayout());
    EXPECT_FALSE(Find("A")->GetHideInLayout());
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(Row("B")->text(CSceneTree::colHide), QStringLiteral("\u2715"));

    Click(Row("A"), Qt::ControlModifier, CSceneTree::colLock);
    for (const char* psz : {"A", "B", "C"})
    {
        EXPECT_TRUE(Find(psz)->GetLockInLayout()) << psz;
    }
    EXPECT_EQ(NewStates(), 2);
    Click(Row("A"), Qt::ControlModifier, CSceneTree::colLock);
    for (const char* psz : {"A", "B", "C"})
    {
        EXPECT_FALSE(Find(psz)->GetLockInLayout()) << psz;
    }

    // Alt: every other object gets the flag, the clicked one is the only one without it.
    Click(Row("C"), Qt::AltModifier, CSceneTree::colHide);
    EXPECT_TRUE(Find("A")->GetHideInLayout());
    EXPECT_TRUE(Find("B")->GetHideInLayout());
    EXPECT_FALSE(Find("C")->GetHideInLayout());
}

// The Timeline's toggle columns change the same flags through the same mechanism: the outline's rows
// show the new marks at once, as after a click on their own cells.
TEST_F(SceneTreeTest, FlagsToggledElsewhereShowInTheRows)
{
    const QString strHidden = QStringLiteral("\u2715");
    const QString strLocked = QStringLiteral("\u25a3");
    const QString strOff = QStringLiteral("\u00b7");
    ToggleLayoutFlag(Find("B"), false, lfHide, nullptr);
    EXPECT_EQ(Row("B")->text(CSceneTree::colHide), strHidden);
    EXPECT_EQ(Row("A")->text(CSceneTree::colHide), strOff);
    ToggleLayoutFlag(m_pScene, true, lfLock, nullptr);
    for (const char* psz : {"A", "B", "C"})
    {
        EXPECT_EQ(Row(psz)->text(CSceneTree::colLock), strLocked) << psz;
    }
    ToggleLayoutFlag(Find("B"), false, lfHide, nullptr);
    EXPECT_EQ(Row("B")->text(CSceneTree::colHide), strOff);
}

// While a movie clip is open with its content selected, the rows outside it are grey; closed again,
// they are drawn in the text colour at once, the rows kept as they were.
TEST_F(SceneTreeTest, RowsOutsideTheOpenClipAreGreyOnlyWhileItIsOpen)
{
    auto* pClip = new CSpriteObj(m_pScene, 0);
    m_pScene->AddChildTail(pClip);
    CSymbolObj* pInside = pClip->AddRectangleShape(0, 0, 400, 400, false, false);
    pClip->SetNameRaw(QStringLiteral("clip"));
    pClip->CloseSprite();
    m_pScene->SelectOnlyChild(Find("B"));
    m_tree.Refresh();
    ASSERT_EQ(m_pDocObj->GetActiveTimelineContainer(), m_pScene);
    // How many pixels of a row are dark: its picture's and, unless the row is grey, its text's.
    auto darkPixels = [this](const QString& strName)
    {
        const QImage image = m_tree.viewport()->grab().toImage();
        const QRect rc = m_tree.visualItemRect(Row(strName)).intersected(image.rect());
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
        {
            for (int x = rc.left(); x < std::min(rc.right(), rc.left() + 120); ++x)
            {
                n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        return n;
    };
    const int nNormal = darkPixels("A");
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->SelectOnlyChild(pClip);
        pClip->OpenForEditing();
        pClip->SelectOnlyChild(pInside);
    }
    ASSERT_EQ(m_pDocObj->GetActiveTimelineContainer(), pClip);
    EXPECT_TRUE(m_tree.IsObjectGreyed(Find("A")));
    EXPECT_LT(darkPixels("A"), nNormal - 5) << "grey while the clip is open";
    {
        CDocUpdateScope scope(m_pDocObj);
        pClip->CloseSprite();
        m_pScene->SelectOnlyChild(pClip);
    }
    ASSERT_EQ(m_pDocObj->GetActiveTimelineContainer(), m_pScene);
    EXPECT_FALSE(m_tree.IsObjectGreyed(Find("A")));
    EXPECT_EQ(darkPixels("A"), nNormal) << "in the text colour once it is closed";
}

// The clip the Author Component panel authors is named in the authoring colour, unless its row is
// selected, and only while component authoring is allowed.
TEST_F(SceneTreeTest, TheAuthoredComponentIsNamedInTheAuthoringColour)
{
    auto* pClip = new CSpriteObj(m_pScene, 0);
    m_pScene->AddChildTail(pClip);
    pClip->SetNameRaw(QStringLiteral("knob"));
    pClip->CloseSprite();
    m_tree.Refresh();
    doccmd::SetAllowComponentAuthoringOption(true);
    CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
    // How many pixels of a row's first 120 are in the authoring colour (orange by default).
    auto orangePixels = [this](const QString& strName)
    {
        const QImage image = m_tree.viewport()->grab().toImage();
        const QRect rc = m_tree.visualItemRect(Row(strName)).intersected(image.rect());
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
        {
            for (int x = rc.left(); x < std::min(rc.right(), rc.left() + 120); ++x)
            {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() > 80 && c.green() < 180 && c.blue() < 80 ? 1 : 0;
            }
        }
        return n;
    };
    {
        CAuthorComponentPanel panel;
        panel.InitPanel();
        EXPECT_EQ(orangePixels("knob"), 0) << "nothing authored";
        panel.AuthorObject(pClip);
        ASSERT_EQ(CAuthorComponentPanel::FindAuthoredComponent(), pClip);
        EXPECT_GT(orangePixels("knob"), 5);
        EXPECT_EQ(orangePixels("A"), 0);

        m_pScene->SelectOnlyChild(pClip);
        m_tree.Refresh();
        EXPECT_EQ(orangePixels("knob"), 0) << "selected";
        m_pScene->DeselectAll(false);
        m_tree.Refresh();
        EXPECT_GT(orangePixels("knob"), 5);

        doccmd::SetAllowComponentAuthoringOption(false);
        EXPECT_EQ(orangePixels("knob"), 0) << "authoring not allowed";
        doccmd::SetAllowComponentAuthoringOption(true);
        panel.OnStop();
        EXPECT_EQ(orangePixels("knob"), 0) << "authoring stopped";
    }
    doccmd::SetAllowComponentAuthoringOption(false);
    CXGetDocument::SetActiveDocumentSource(nullptr);
}

TEST_F(SceneTreeTest, DoubleClickOnAFlagCellChangesNothingAndAsksForTheAttributes)
{
    std::vector<int> aCommands;
    m_tree.SetCommandSink([&](int nId) { aCommands.push_back(nId); });
    QRect rc = m_tree.visualItemRect(Row("B"));
    const QPoint pt(m_tree.header()->sectionViewportPosition(CSceneTree::colLock) + 4, rc.center().y());
    Send(QEvent::MouseButtonPress, pt, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, pt, Qt::NoModifier);
    EXPECT_TRUE(Find("B")->GetLockInLayout());
    Send(QEvent::MouseButtonDblClick, pt, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, pt, Qt::NoModifier);
    EXPECT_FALSE(Find("B")->GetLockInLayout());
    EXPECT_EQ(NewStates(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(aCommands, std::vector<int>{33076});
}

TEST_F(SceneTreeTest, DraggingARowReordersWithOneUndoStep)
{
    Drag(Row("A"), m_tree.visualItemRect(Row("C")).center());
    QStringList aOrder;
    for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
    {
        aOrder.append(m_pScene->GetChildren().GetNext(pos)->GetName());
    }
    EXPECT_EQ(aOrder, (QStringList{"B", "C", "A"}));
    EXPECT_EQ(RowTexts(SceneRow()), aOrder);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Reordering with ") + m_pScene->GetInstanceName());
}

// Each drag of a selected row is one undo step, and Undo gives the old order back: a row dragged below
// the last row goes to the end of its scene, a row dragged onto the row of a child of an expanded clip
// stops above the clip until the pointer passes the clip's last child, a scene dragged onto the row of
// the first scene goes before it.
TEST_F(SceneTreeTest, DraggedRowsMoveAmongTheirSiblingsAndUndoPutsThemBack)
{
    CSpriteObj* pClip = nullptr;
    {
        CDocUpdateScope scope(m_pDocObj);
        pClip = AddClip();
        auto* pSecond = new CSceneObj;
        pSecond->SetNameRaw(QStringLiteral("Second"));
        m_pDocObj->AddChildTail(pSecond);
        m_pDocObj->SelectOnlyChild(m_pScene);
    }
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const auto order = [this](CBrivoObj* pParent)
    {
        QStringList a;
        for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
        {
            a.append(pParent->GetChildren().GetNext(pos)->GetName());
        }
        return a;
    };
    const auto rowOf = [this](CBrivoObj* p)
    { return m_tree.visualItemRect(m_tree.FindNodeItem(p)).center(); };
    m_tree.FindNodeItem(pClip)->setExpanded(true);

    // Below the last row.
    Drag(Row("A"), QPoint(20, m_tree.viewport()->height() - 4));
    EXPECT_EQ(order(m_pScene), (QStringList{"B", "C", "K", "A"}));
    EXPECT_EQ(NewStates(), 1);
    m_doc.Undo();
    Reload();
    m_tree.Refresh();
    EXPECT_EQ(order(m_pScene), (QStringList{"A", "B", "C", "K"}));

    // Onto a child of the expanded clip K, which another sibling does not follow: C stays where it was.
    m_nStates = m_doc.GetUndoStore()->GetCount();
    CBrivoObj* pK = m_pScene->GetChildren().GetTail();
    m_tree.FindNodeItem(pK)->setExpanded(true);
    Drag(Row("C"), rowOf(pK->GetChildren().GetHead()));
    EXPECT_EQ(order(m_pScene), (QStringList{"A", "B", "C", "K"}));
    EXPECT_EQ(NewStates(), 0);

    // The second scene onto the first one's row.
    const QStringList aScenes = order(m_pDocObj);
    ASSERT_EQ(aScenes.size(), 2);
    CBrivoObj* pSecond = m_pDocObj->GetChildren().GetTail();
    Drag(m_tree.FindNodeItem(pSecond), rowOf(m_pScene));
    EXPECT_EQ(order(m_pDocObj), (QStringList{aScenes[1], aScenes[0]}));
    EXPECT_EQ(LastStep(), QStringLiteral("Reordering with ") + m_pDocObj->GetInstanceName());
    m_doc.Undo();
    EXPECT_EQ(order(m_pDocObj), aScenes);
}

// A Ctrl-click on a row under another parent than the selected row's selects that row alone; within
// one parent it adds to the selection.
TEST_F(SceneTreeTest, ACtrlClickUnderAnotherParentSelectsTheRowAlone)
{
    CSpriteObj* pClip = nullptr;
    {
        CDocUpdateScope scope(m_pDocObj);
        pClip = AddClip();
    }
    m_tree.Refresh();
    m_tree.FindNodeItem(pClip)->setExpanded(true);
    QTreeWidgetItem* k1 = m_tree.FindNodeItem(pClip->GetChildren().GetHead());
    ASSERT_NE(k1, nullptr);

    Click(Row("A"));
    Click(k1, Qt::ControlModifier);
    EXPECT_FALSE(m_pScene->IsChildSelected(Find("A")));
    EXPECT_FALSE(Row("A")->isSelected());
    EXPECT_TRUE(pClip->IsChildSelected(pClip->GetChildren().GetHead()));
    EXPECT_TRUE(k1->isSelected());

    // And back from inside the clip to the scene.
    Click(Row("A"), Qt::ControlModifier);
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("A")));
    EXPECT_FALSE(m_pScene->IsChildSelected(pClip));
    EXPECT_FALSE(pClip->HasSelection());
    EXPECT_FALSE(k1->isSelected());

    Click(Row("A"));
    Click(Row("B"), Qt::ControlModifier);
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("A")));
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("B")));
}

// A right-click asks for the menu of what it is on and sends the chosen command.
TEST_F(SceneTreeTest, TheContextMenuIsTheOneOfTheRowAndSendsItsCommand)
{
    struct SAsked
    {
        int nMenuId = 0;
        CBrivoObj* pObject = nullptr;
        bool bNoViewItems = false;
    } asked;
    constexpr int kCommand = 33076;
    m_tree.SetMenuSource(
        [&asked](int nMenuId, CBrivoObj* pObject, bool bNoViewItems, QWidget* pParent)
        {
            asked = {nMenuId, pObject, bNoViewItems};
            auto* pMenu = new QMenu(pParent);
            AddMenuCommand(pMenu, QStringLiteral("Attributes"), kCommand);
            return pMenu;
        });
    std::vector<int> aSent;
    m_tree.SetCommandSink([&aSent](int nId) { aSent.push_back(nId); });
    SetMenuTracker([](QMenu* pMenu, const QPoint&, bool)
                   { return GetMenuCommandId(pMenu->actions().value(0)); });
    const auto rightClick = [this](const QPoint& pt)
    {
        QWidget* vp = m_tree.viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, pt, vp->mapToGlobal(pt));
        QCoreApplication::sendEvent(vp, &e);
    };
    const auto on = [this](QTreeWidgetItem* item)
    {
        const QRect rc = m_tree.visualItemRect(item);
        return QPoint(rc.left() + 5, rc.center().y());
    };

    // An unselected object's row: the row is selected first, the menu is the object's own.
    rightClick(on(Row("B")));
    EXPECT_TRUE(m_pScene->IsChildSelected(Find("B")));
    EXPECT_TRUE(Row("B")->isSelected());
    EXPECT_EQ(asked.nMenuId, AsSymbol(Find("B"))->GetContextMenuId());
    EXPECT_EQ(asked.pObject, Find("B"));
    EXPECT_TRUE(asked.bNoViewItems);
    EXPECT_EQ(aSent, std::vector<int>{kCommand});

    // The scene's row: its selection goes, the menu is the scene's.
    rightClick(on(SceneRow()));
    EXPECT_FALSE(m_pScene->HasSelection());
    EXPECT_EQ(asked.nMenuId, CSceneTree::menuScene);
    EXPECT_EQ(asked.pObject, nullptr);

    // Below the rows: the movie's menu.
    asked = {};
    rightClick(QPoint(5, m_tree.viewport()->height() - 4));
    EXPECT_EQ(asked.nMenuId, CSceneTree::menuMovie);
    EXPECT_EQ(asked.pObject, nullptr);
    EXPECT_FALSE(asked.bNoViewItems);
    EXPECT_EQ(aSent.size(), 3u);
    SetMenuTracker(nullptr);
}

// A right click in a flag column only opens the menu: the row is selected as by a click on its name,
// and no flag changes, whether the row was selected or not.
TEST_F(SceneTreeTest, ARightClickInAFlagColumnOpensTheMenuWithoutTogglingTheFlag)
{
    int nMenus = 0;
    m_tree.SetMenuSource(
        [&nMenus](int, CBrivoObj*, bool, QWidget* pParent)
        {
            ++nMenus;
            return new QMenu(pParent);
        });
    SetMenuTracker([](QMenu*, const QPoint&, bool) { return 0; });
    const bool bWasModified = m_pDocObj->IsModified();
    for (const int nColumn : {CSceneTree::colHide, CSceneTree::colLock, CSceneTree::colOutline})
    {
        for (const bool bSelected : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "column " << nColumn << (bSelected ? ", selected" : ""));
            {
                CDocUpdateScope scope(m_pDocObj);
                m_pScene->DeselectAll(false);
                if (bSelected)
                {
                    m_pScene->SelectOnlyChild(Find("B"));
                }
            }
            m_tree.Refresh();
            const QPoint pt(m_tree.header()->sectionViewportPosition(nColumn) + 4,
                            m_tree.visualItemRect(Row("B")).center().y());
            QContextMenuEvent e(QContextMenuEvent::Mouse, pt, m_tree.viewport()->mapToGlobal(pt));
            const int nBefore = nMenus;
            QCoreApplication::sendEvent(m_tree.viewport(), &e);
            EXPECT_EQ(nMenus, nBefore + 1);
            EXPECT_TRUE(m_pScene->IsChildSelected(Find("B")));
            for (const eLayoutFlag nFlag : {lfHide, lfLock, lfOutline})
            {
                EXPECT_FALSE(GetLayoutFlag(Find("B"), nFlag)) << nFlag;
            }
            EXPECT_EQ(NewStates(), 0);
            EXPECT_EQ(m_pDocObj->IsModified(), bWasModified);
        }
    }
    SetMenuTracker(nullptr);
}

// A click on a selected row followed at once by a drag of it moves the row and opens no name editor.
TEST_F(SceneTreeTest, ADragRightAfterAClickOnTheSelectedRowStartsNoRenaming)
{
    m_tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_tree));
    m_tree.setFocus();
    Click(Row("A"));
    Click(Row("A"));
    EXPECT_TRUE(m_tree.IsRenameTimerActive());
    Drag(Row("A"), m_tree.visualItemRect(Row("C")).center());
    EXPECT_FALSE(m_tree.IsRenameTimerActive());
    QTest::qWait(QApplication::doubleClickInterval() * 2);
    EXPECT_FALSE(m_tree.isPersistentEditorOpen(Row("A")));
    EXPECT_EQ(m_tree.viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(m_pScene->GetChildren().GetTail(), Find("A"));
}

// The click that gives the tree the focus starts no renaming, but F2 after it renames the row it chose.
TEST_F(SceneTreeTest, F2RenamesTheRowChosenByTheClickThatGaveTheFocus)
{
    m_tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_tree));
    m_tree.clearFocus();
    ASSERT_FALSE(m_tree.hasFocus());
    Click(Row("A"));
    ASSERT_TRUE(m_tree.hasFocus());
    ASSERT_TRUE(m_pScene->IsChildSelected(Find("A")));
    EXPECT_FALSE(m_tree.IsRenameTimerActive());
    QTest::keyClick(&m_tree, Qt::Key_F2);
    EXPECT_TRUE(m_tree.IsRenameTimerActive());
    QTest::qWait(10);
    QLineEdit* pEdit = m_tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->text(), QStringLiteral("A"));
}

// A plain tree of text rows that keeps its expanded rows in the profile.
class CPathTree : public CXTree
{
public:
    bool AllowsExpandCollapse() const override { return true; }

protected:
    void Populate() override
    {
        for (const char* pszTop : {"One", "Two"})
        {
            Item top = InsertTextItem(nullptr, QString::fromLatin1(pszTop), 0, true, false, false, nullptr);
            Item middle = InsertTextItem(top, QStringLiteral("Middle"), 0, false, false, false, nullptr);
            InsertTextItem(middle, QStringLiteral("Leaf"), 0, false, false, false, nullptr);
        }
    }
};

TEST_F(SceneTreeTest, ExpandedRowsAreKeptInTheProfile)
{
    {
        CPathTree tree;
        tree.SetControlId(4242);
        tree.Refresh();
        tree.RestoreExpandedStates(true);
        tree.topLevelItem(1)->setExpanded(true);
        tree.topLevelItem(1)->child(0)->setExpanded(true);
        // A path under a collapsed row is not kept.
        tree.topLevelItem(0)->child(0)->setExpanded(true);
        EXPECT_EQ(tree.GetExpansionPaths(), (QStringList{"Two\r", "Two\rMiddle\r"}));
    }
    EXPECT_FALSE(Profile::GetBinary(QStringLiteral("ExpStates"), QStringLiteral("4242")).isEmpty());

    CPathTree tree;
    tree.SetControlId(4242);
    tree.Refresh();
    tree.RestoreExpandedStates(true);
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(1)->child(0)->isExpanded());

    // A damaged value opens the tree collapsed.
    Profile::WriteBinary(QStringLiteral("ExpStates"), QStringLiteral("4243"), QByteArray("\x05\x00", 2));
    CPathTree damaged;
    damaged.SetControlId(4243);
    damaged.Refresh();
    damaged.RestoreExpandedStates(true);
    EXPECT_TRUE(damaged.GetExpansionPaths().isEmpty());
}

// A tree whose click rebuilds every row, as a panel may when the click changes what the document selects.
class CRebuildingTree : public CXTree
{
public:
    bool OnItemClick(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint& pt, Item item,
                     bool bKeyboard) override
    {
        const bool bResult = CXTree::OnItemClick(buttons, mods, pt, item, bKeyboard);
        SetStale(true);
        Refresh();
        return bResult;
    }
    void OnItemContextMenu(Item item, const QPoint&) override
    {
        m_strMenuFor = item ? item->text(0) : QStringLiteral("-");
    }
    QString m_strMenuFor;

protected:
    void Populate() override
    {
        static int s_aData[3];
        for (int i = 0; i < 3; ++i)
        {
            InsertTextItem(nullptr, QStringLiteral("Row %1").arg(i), 0, false, false, false, &s_aData[i]);
        }
    }
};

// A right click on a row that is not selected selects it first; when that rebuilt the rows, the menu is
// the one of the new row with the same data.
TEST_F(SceneTreeTest, ARightClickThatRebuildsTheRowsOpensTheMenuOfTheNewRow)
{
    CRebuildingTree tree;
    tree.resize(200, 200);
    tree.Refresh();
    tree.show();
    QTreeWidgetItem* pOld = tree.topLevelItem(1);
    ASSERT_NE(pOld, nullptr);
    const QPoint pt = tree.visualItemRect(pOld).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, pt, tree.viewport()->mapToGlobal(pt));
    QCoreApplication::sendEvent(tree.viewport(), &e);
    EXPECT_EQ(tree.m_strMenuFor, QStringLiteral("Row 1"));
}
} // namespace

TEST_F(SceneTreeTest, EachRowShowsThePictureOfItsKind)
{
    CXFlat::SetIconLoader(&bztest::IdPicture);
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->SelectOnlyChild(Find("A"));
        m_pScene->GroupSelectionAsSprite()->SetNameRaw(QStringLiteral("Clip"));
        m_pScene->SelectOnlyChild(Find("B"));
        m_pScene->GroupSelectionAsButton()->SetNameRaw(QStringLiteral("Press"));
        m_pScene->SelectOnlyChild(Find("C"));
        m_pScene->GroupSelection()->SetNameRaw(QStringLiteral("Pair"));
        Add("D", 3);
        m_pScene->DeselectAll(false);
        DynamicDowncast<CSceneObj>(m_pDocObj->AddNewScene())->SetBackground(true);
        m_pScene->OnChildrenChanged();
    }
    m_tree.Refresh();
    const struct
    {
        const char* szName;
        int nPicture;
    } aCases[] = {{"Clip", 659}, {"Press", 530}, {"Pair", 584}, {"D", 651}};
    for (const auto& c : aCases)
    {
        QTreeWidgetItem* item = Row(QString::fromUtf8(c.szName));
        ASSERT_NE(item, nullptr) << c.szName;
        EXPECT_EQ(bztest::IdOfPicture(item->icon(0)), c.nPicture) << c.szName;
    }
    ASSERT_EQ(m_tree.topLevelItemCount(), 2);
    EXPECT_EQ(bztest::IdOfPicture(m_tree.topLevelItem(0)->icon(0)), 649);
    EXPECT_EQ(bztest::IdOfPicture(m_tree.topLevelItem(1)->icon(0)), 528);
    // The "empty" row of a scene without objects has no picture.
    EXPECT_EQ(bztest::IdOfPicture(m_tree.topLevelItem(1)->child(0)->icon(0)), 0);
    CXFlat::SetIconLoader(nullptr);
}

TEST_F(SceneTreeTest, ATextRowShowsThePictureOfItsKindOfText)
{
    CXFlat::SetIconLoader(&bztest::IdPicture);
    const struct
    {
        const char* szName;
        int nTextType;
        bool bMargins;
        int nPicture;
    } aCases[] = {{"Static", 0, false, 662},
                  {"Margins", 0, true, 773},
                  {"Dynamic", 1, false, 774},
                  {"Input", 2, false, 775},
                  {"InputMargins", 2, true, 775}};
    {
        CDocUpdateScope scope(m_pDocObj);
        for (const auto& c : aCases)
        {
            auto* pText = new CTextObj(QString::fromUtf8(c.szName), m_pScene);
            m_pScene->AddChildTail(pText);
            pText->SetNameRaw(QString::fromUtf8(c.szName));
            const STextPageValues loaded = STextPageValues::Read(*pText);
            STextPageValues wanted = loaded;
            wanted.nTextType = c.nTextType;
            wanted.bMargins = c.bMargins;
            wanted.ApplyToText(loaded, *pText);
        }
        m_pScene->OnChildrenChanged();
    }
    m_tree.Refresh();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        QTreeWidgetItem* item = Row(QString::fromUtf8(c.szName));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(bztest::IdOfPicture(item->icon(0)), c.nPicture);
    }
    CXFlat::SetIconLoader(nullptr);
}
