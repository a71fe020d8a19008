#include "ui/framework/controls/XListCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"

namespace
{
// Three columns: a name edited in a box, a kind picked from a list, and a read-only note.
class CTestList : public CXListCtrl
{
public:
    explicit CTestList(int nRows)
    {
        setColumnCount(3);
        setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Note")});
        for (int i = 0; i < nRows; ++i)
        {
            InsertItem(i, QStringLiteral("row%1").arg(i));
            SetItemText(i, 1, QStringLiteral("Number"));
        }
        resize(360, 200);
    }
    int GetLastEditColumn() const override { return 2; }
    bool IsEditBoxCell(int, int nColumn) const override { return nColumn == 0; }
    bool IsComboCell(int, int nColumn) const override { return nColumn == 1; }
    void FillCellCombo(int, int, QComboBox* pCombo) override
    {
        pCombo->addItems({QStringLiteral("Number"), QStringLiteral("String"), QStringLiteral("Boolean")});
    }
};

QPoint CellCentre(CTestList& list, int nRow, int nColumn)
{
    return list.GetCellRect(nRow, nColumn).center();
}
} // namespace

TEST(CXListCtrl, AClickOpensTheCellsEditorAndEscDropsWhatWasTyped)
{
    CTestList list(3);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 0));
    ASSERT_TRUE(list.IsEditing());
    ASSERT_NE(list.GetEditBox(), nullptr);
    EXPECT_EQ(list.GetEditBox()->text(), QStringLiteral("row1"));
    EXPECT_EQ(list.GetEditBox()->selectedText(), QStringLiteral("row1"));
    QLineEdit* pEdit = list.GetEditBox();
    // A click on the cell being edited changes nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 0));
    EXPECT_EQ(list.GetEditBox(), pEdit);

    QTest::keyClicks(pEdit, QStringLiteral("renamed"));
    QTest::keyClick(pEdit, Qt::Key_Escape);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("row1"));

    // Finishing keeps the typed text.
    list.EditCell(1, 0);
    list.GetEditBox()->setText(QStringLiteral("kept"));
    list.FinishInPlaceEdit();
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("kept"));
}

TEST(CXListCtrl, TheDropDownCellSelectsItsTextAndWritesThePickedEntry)
{
    CTestList list(2);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.EditCell(0, 1);
    ASSERT_NE(list.GetComboBox(), nullptr);
    EXPECT_EQ(list.GetComboBox()->currentText(), QStringLiteral("Number"));
    EXPECT_EQ(list.GetComboBox()->count(), 3);
    list.GetComboBox()->setCurrentIndex(2);
    Q_EMIT list.GetComboBox()->activated(2);
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("Boolean"));
    // Opened from the keyboard, the list stays closed.
    EXPECT_FALSE(list.GetComboBox()->view()->isVisible());

    // A click on a drop-down cell lands in it: its list drops at once.
    list.EndInPlaceEdit();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 1));
    ASSERT_NE(list.GetComboBox(), nullptr);
    EXPECT_EQ(list.GetEditRow(), 1);
    EXPECT_TRUE(list.GetComboBox()->view()->isVisible());
    list.GetComboBox()->hidePopup();
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("Number"));
}

TEST(CXListCtrl, TabAndArrowsWalkTheEditableCellsAndWrap)
{
    CTestList list(2);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.EditCell(0, 0);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Tab);
    EXPECT_EQ(list.GetEditColumn(), 1);
    // The note column is not editable: Tab goes on to the next row.
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Tab);
    EXPECT_EQ(list.GetEditRow(), 1);
    EXPECT_EQ(list.GetEditColumn(), 0);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Tab);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Tab);
    // From the last editable cell back to the first one.
    EXPECT_EQ(list.GetEditRow(), 0);
    EXPECT_EQ(list.GetEditColumn(), 0);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(list.GetEditRow(), 1);
    EXPECT_EQ(list.GetEditColumn(), 1);
    // Down from the last row wraps to the first; Up wraps the other way.
    list.EditCell(1, 0);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Down);
    EXPECT_EQ(list.GetEditRow(), 0);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Up);
    EXPECT_EQ(list.GetEditRow(), 1);

    // A one-row list: Up ends editing.
    CTestList single(1);
    single.show();
    single.EditCell(0, 0);
    QTest::keyClick(single.GetActiveEditor(), Qt::Key_Up);
    EXPECT_FALSE(single.IsEditing());
}

TEST(CXListCtrl, EnterOnTheLastRowAndClicksBelowTheRowsAskForANewRow)
{
    CTestList list(2);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy inserts(&list, &CXListCtrl::AutoInsert);
    QSignalSpy selections(&list, &CXListCtrl::SelChange);

    list.EditCell(0, 0);
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Return);
    EXPECT_EQ(list.GetEditRow(), 1); // Enter on another row moves down
    list.GetEditBox()->setText(QStringLiteral("last"));
    QTest::keyClick(list.GetActiveEditor(), Qt::Key_Return);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("last"));
    QCoreApplication::processEvents();
    EXPECT_EQ(inserts.size(), 1);

    const QRect rcLast = list.GetCellRect(1, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(rcLast.center().x(), rcLast.bottom() + 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(inserts.size(), 2);
    // Right of the last column: no new row.
    list.header()->setStretchLastSection(false);
    list.header()->resizeSection(2, 40);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(list.viewport()->width() - 3, rcLast.center().y()));
    QApplication::processEvents();
    EXPECT_EQ(inserts.size(), 2);
    EXPECT_EQ(selections.size(), 2);

    CTestList empty(0);
    empty.show();
    QSignalSpy emptyInserts(&empty, &CXListCtrl::AutoInsert);
    QTest::mouseClick(empty.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(emptyInserts.size(), 1);
}

TEST(CXListCtrl, AClickElsewhereInTheProgramKeepsTheTypedText)
{
    QWidget window;
    auto* pList = new CTestList(2);
    pList->setParent(&window);
    auto* pOther = new QLineEdit(&window);
    pOther->move(0, 220);
    window.resize(400, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pList->EditCell(0, 0);
    pList->GetEditBox()->setText(QStringLiteral("typed"));
    QTest::mouseClick(pOther, Qt::LeftButton);
    EXPECT_FALSE(pList->IsEditing());
    EXPECT_EQ(pList->GetItemText(0, 0), QStringLiteral("typed"));
}

TEST(CXListCtrl, AnEntryPickedInTheDroppedListBelowTheListReachesTheCell)
{
    // The dropped list and the edit box's menu lie outside the list's rectangle, but they are the
    // editor's own: a press in them must not end editing before the choice is made.
    CTestList list(1);
    list.resize(360, 60);
    list.move(0, 0);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
    QComboBox* pCombo = list.GetComboBox();
    ASSERT_NE(pCombo, nullptr);
    QAbstractItemView* pView = pCombo->view();
    ASSERT_TRUE(pView->isVisible());
    // The dropped list takes the focus from the drop-down while it is open.
    pView->setFocus(Qt::PopupFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), pView);
    QApplication::processEvents();
    ASSERT_EQ(list.GetComboBox(), pCombo);
    const QPoint pt = pView->visualRect(pCombo->model()->index(2, 0)).center();
    const QRect rcList(list.mapToGlobal(QPoint(0, 0)), list.size());
    ASSERT_FALSE(rcList.contains(pView->viewport()->mapToGlobal(pt)));
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pt);
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("Boolean"));
}

TEST(CXListCtrl, ALastEditColumnBeyondTheShownColumnsOpensNoEditorThere)
{
    // Two columns, every cell an edit box, but navigation counts three columns a row (as the known
    // passwords list does): Tab must never stop on the column that is not there.
    class CWideList : public CXListCtrl
    {
    public:
        CWideList()
        {
            setColumnCount(2);
            for (int i = 0; i < 2; ++i)
            {
                InsertItem(i, QStringLiteral("name%1").arg(i));
                SetItemText(i, 1, QStringLiteral("note%1").arg(i));
            }
            resize(360, 200);
        }
        int GetLastEditColumn() const override { return 2; }
        bool IsEditBoxCell(int, int) const override { return true; }
        bool IsComboCell(int, int) const override { return false; }
        void FillCellCombo(int, int, QComboBox*) override {}
    };
    CWideList list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    list.EditCell(0, 2);
    EXPECT_FALSE(list.IsEditing());

    struct SStep
    {
        Qt::KeyboardModifiers keys;
        int nRow, nColumn;
    };
    // From the second column of the first row, forwards through the rows and wrapping, then back.
    const SStep aSteps[] = {{{}, 1, 0},
                            {{}, 1, 1},
                            {{}, 0, 0},
                            {Qt::ShiftModifier, 1, 1},
                            {Qt::ShiftModifier, 1, 0},
                            {Qt::ShiftModifier, 0, 1}};
    list.EditCell(0, 1);
    for (const SStep& step : aSteps)
    {
        ASSERT_NE(list.GetEditBox(), nullptr);
        QTest::keyClick(list.GetEditBox(), Qt::Key_Tab, step.keys);
        ASSERT_TRUE(list.IsEditing());
        EXPECT_EQ(list.GetEditRow(), step.nRow);
        EXPECT_EQ(list.GetEditColumn(), step.nColumn);
        // The editor shows over its cell, so what is typed can be seen.
        EXPECT_GT(list.GetEditBox()->width(), 0);
    }
    QTest::keyClicks(list.GetEditBox(), QStringLiteral("typed"));
    list.FinishInPlaceEdit();
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("typed"));
}

// The list widening its stretched last column by itself keeps the edit and what was typed; the user
// dragging a divider ends it.
TEST(CXListCtrl, OnlyTheUsersDragOfADividerEndsTheEdit)
{
    CTestList list(2);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.EditCell(0, 0);
    ASSERT_NE(list.GetEditBox(), nullptr);
    list.GetEditBox()->setText(QStringLiteral("typed"));
    const int nLastWidth = list.header()->sectionSize(2);
    list.resize(list.width() + 80, list.height());
    QCoreApplication::processEvents();
    ASSERT_GT(list.header()->sectionSize(2), nLastWidth);
    ASSERT_TRUE(list.IsEditing());
    EXPECT_EQ(list.GetEditBox()->text(), QStringLiteral("typed"));
    // A column the program resizes moves the editor along with its cell.
    list.header()->resizeSection(0, 150);
    ASSERT_TRUE(list.IsEditing());
    EXPECT_GE(list.GetEditBox()->geometry().right(), list.GetCellRect(0, 0).right() - 3);

    QWidget* pHeader = list.header()->viewport();
    const QPoint ptDivider(list.header()->sectionViewportPosition(1) - 1, pHeader->height() / 2);
    QTest::mousePress(pHeader, Qt::LeftButton, {}, ptDivider);
    QTest::mouseMove(pHeader, ptDivider + QPoint(30, 0));
    list.header()->resizeSection(0, list.header()->sectionSize(0) + 30);
    QTest::mouseRelease(pHeader, Qt::LeftButton, {}, ptDivider + QPoint(30, 0));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("row0"));
}
