// The drop-down pickers: the alignment, library-fill and character pickers with their buttons, the
// press-and-release gesture, closing on a release outside, the character grid's cells and the bracket
// static.
#include "ui/framework/controls/DropdownPickers.h"

#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "ui/framework/controls/XStyle.h"

namespace
{
// Once the button's pop-up is open, releases the mouse over the control of that id in it.
void ReleaseOverWhenOpen(int nId)
{
    QTimer::singleShot(0,
                       [nId]()
                       {
                           QWidget* pPopup = QApplication::activePopupWidget();
                           ASSERT_TRUE(pPopup);
                           QWidget* pChoice = nullptr;
                           for (QWidget* p : pPopup->findChildren<QWidget*>())
                           {
                               if (GetDlgCtrlID(p) == nId)
                               {
                                   pChoice = p;
                               }
                           }
                           ASSERT_TRUE(pChoice);
                           QTest::mouseRelease(pChoice, Qt::LeftButton, {}, pChoice->rect().center());
                       });
}
} // namespace

TEST(DropdownPickers, AlignmentPickedInOneGestureAndThreeChoicesWithoutAll)
{
    QWidget parent;
    CJustifyButton button(&parent);
    button.setGeometry(10, 10, 30, 24);
    parent.show();
    button.SetSelection(0);
    ReleaseOverWhenOpen(1911); // right justify
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.GetSelection(), 2);
    EXPECT_EQ(button.GetIconId(), 601);

    // Mixed alignments: no choice, so no icon, not the one shown before; a choice brings it back.
    button.SetSelection(-1);
    EXPECT_EQ(button.GetSelection(), -1);
    EXPECT_EQ(button.GetIconId(), 0);
    button.SetSelection(2);
    EXPECT_EQ(button.GetIconId(), 601);

    CJustifyDlg three(false, false, &button);
    three.SetValue(1);
    three.show();
    EXPECT_EQ(three.height(), 3 * three.width());
    EXPECT_TRUE(three.GetChoice(2)->isVisible());
    EXPECT_FALSE(three.GetChoice(3)->isVisible());
    EXPECT_EQ(three.GetChoice(1)->GetCheck(), 1);
    EXPECT_EQ(three.GetChoice(0)->GetCheck(), 0);
    three.close();

    // The vertical set of icons.
    CJustifyDlg all(true, true, &button);
    all.show();
    EXPECT_TRUE(all.GetChoice(5)->isVisible());
    EXPECT_EQ(all.GetChoice(2)->GetIconId(), 595);
    all.close();
}

// The keyboard in an open picker: the arrows walk the choices shown (round at the ends), Enter or Space
// picks the focused one, Esc leaves the value.
TEST(DropdownPickers, TheKeysWalkAndPickTheChoices)
{
    QWidget anchor;
    anchor.show();
    struct SCase
    {
        const char* pszCase;
        bool bAllChoices;
        std::vector<Qt::Key> aKeys;
        int nFocused; // the choice that has the focus before the last key
        int nResult;  // QDialog::Accepted or Rejected
        int nValue;
    };
    const SCase aCases[] = {
        {"down twice, Enter", true, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 3, QDialog::Accepted, 3},
        {"right, left, Enter", true, {Qt::Key_Right, Qt::Key_Left, Qt::Key_Enter}, 1, QDialog::Accepted, 1},
        {"up from the first of all", true, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 5, QDialog::Accepted, 5},
        {"up from the first of three",
         false,
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return},
         2,
         QDialog::Accepted,
         2},
        {"down past the last of three",
         false,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space},
         1,
         QDialog::Accepted,
         1},
        {"down, Esc", true, {Qt::Key_Down, Qt::Key_Escape}, 2, QDialog::Rejected, 1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        CJustifyDlg dlg(false, c.bAllChoices, &anchor);
        dlg.SetValue(1);
        dlg.show();
        ASSERT_EQ(dlg.focusWidget(), dlg.GetChoice(1));
        for (size_t i = 0; i < c.aKeys.size(); ++i)
        {
            if (i + 1 == c.aKeys.size())
            {
                EXPECT_EQ(dlg.focusWidget(), dlg.GetChoice(c.nFocused));
            }
            QTest::keyClick(dlg.focusWidget(), c.aKeys[i]);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.nResult);
        EXPECT_EQ(dlg.GetValue(), c.nValue);
    }
}

// The arrow keys move the focus between the picker's choices, which have icons and no caption: the focused
// one shows it, checked or not. An icon button elsewhere keeps showing no focus rectangle.
TEST(DropdownPickers, TheFocusedChoiceShowsTheFocus)
{
    QWidget anchor;
    anchor.show();
    CJustifyDlg dlg(false, true, &anchor);
    dlg.SetValue(1);
    dlg.show();
    CRadioboxButton loose(&anchor);
    loose.SetCheckGlyph(false);
    loose.SetIconId(600);
    loose.setGeometry(0, 0, 24, 24);
    const auto drawn = [](CFlatButton* p, unsigned nState)
    {
        QImage img(p->size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter dc(&img);
        p->Draw(&dc, p->rect(), nState);
        return img;
    };
    struct
    {
        const char* pszCase;
        CFlatButton* pButton;
        bool bShowsFocus;
    } const cases[] = {
        {"the checked choice", dlg.GetChoice(1), true},
        {"another choice", dlg.GetChoice(4), true},
        {"an icon button outside a picker", &loose, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const unsigned nState = c.pButton->GetItemState() & ~ODS_FOCUS;
        EXPECT_EQ(drawn(c.pButton, nState | ODS_FOCUS) != drawn(c.pButton, nState), c.bShowsFocus);
    }
}

TEST(DropdownPickers, PressInsideThenReleaseOutsideCancels)
{
    QWidget anchor;
    anchor.show();
    CJustifyDlg dlg(false, true, &anchor);
    dlg.SetValue(3);
    dlg.show();
    SendMouse(&dlg, QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_TRUE(dlg.IsArmed());
    SendMouse(&dlg, QEvent::MouseButtonRelease, QPoint(200, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(dlg.GetValue(), 3);
}

TEST(DropdownPickers, AClickOutsideClosesThePickerAndStillReachesTheWindowClicked)
{
    QWidget window;
    window.resize(400, 300);
    auto* pAnchor = new QPushButton(QStringLiteral("Align"), &window);
    pAnchor->setGeometry(10, 10, 60, 24);
    auto* pOther = new QPushButton(QStringLiteral("Bold"), &window);
    pOther->setGeometry(300, 10, 60, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy otherClicks(pOther, &QPushButton::clicked);
    QSignalSpy anchorClicks(pAnchor, &QPushButton::clicked);

    // A press outside the picker, over another button of the window, and one over the opening button.
    for (QPushButton* pTarget : {pOther, pAnchor})
    {
        CJustifyDlg dlg(false, false, pAnchor);
        dlg.SetValue(1);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        const QPoint ptScreen = pTarget->mapToGlobal(pTarget->rect().center());
        ASSERT_FALSE(dlg.geometry().contains(ptScreen));
        SendMouse(&dlg, QEvent::MouseButtonPress, dlg.mapFromGlobal(ptScreen));
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.GetValue(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::processEvents();
    }
    // The other button got the click once the picker was gone; the opening button got none, so that a
    // second click on it closes its picker rather than opening it again.
    EXPECT_EQ(otherClicks.size(), 1);
    EXPECT_EQ(anchorClicks.size(), 0);
}

TEST(DropdownPickers, LibraryFillButtonFollowsItsState)
{
    QWidget parent;
    LibFillButton button(&parent);
    button.setGeometry(0, 0, 24, 24);
    parent.show();
    const struct
    {
        int nState;
        int nIcon;
        bool bDropdown;
    } aCases[] = {{0, 506, false}, {1, 729, true}, {2, 730, true}};
    for (const auto& c : aCases)
    {
        int n = c.nState;
        DDX_LibFillButton(false, button, n);
        EXPECT_EQ(button.GetIconId(), c.nIcon);
        EXPECT_EQ(button.HasFlag(CXFlat::DROPDOWN_BUTTON), c.bDropdown);
        n = -1;
        DDX_LibFillButton(true, button, n);
        EXPECT_EQ(n, c.nState);
    }
    // Linked: the pop-up offers breaking the link, which makes the fill a copy.
    ReleaseOverWhenOpen(LibFillDlg::ID_BREAK_LINK);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.GetState(), 1);
}

TEST(DropdownPickers, CharacterGridCellsHoverAndPick)
{
    CCharChooserButton grid;
    grid.SetCellSize(18, 22);
    grid.resize(360, 330);
    // Cells start half a cell in; the half cell past the last column and row still counts when picking.
    const struct
    {
        QPoint pt;
        bool bLenient;
        QPoint cell;
    } aCases[] = {{{9, 11}, false, {0, 0}},
                  {{8, 11}, false, {-1, -1}},
                  {{9 + 18 * 15 + 17, 11}, false, {15, 0}},
                  {{9 + 18 * 16 + 1, 11}, false, {-1, -1}},
                  {{9 + 18 * 16 + 1, 11}, true, {15, 0}},
                  {{17 * 18, 11}, true, {-1, -1}},
                  {{9, 11 + 22 * 14 + 1}, true, {0, 13}},
                  {{9, 15 * 22}, true, {-1, -1}}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(grid.CellAt(c.pt, c.bLenient), c.cell) << c.pt.x() << "," << c.pt.y();
    }

    grid.SetInitialChar('A');
    grid.SetChosenChar('A');
    grid.UpdateHover(QPoint(9 + 18, 11 + 22)); // column 1, row 1
    EXPECT_EQ(grid.GetHotChar(), 32 + 16 + 1);
    EXPECT_EQ(grid.GetChosenChar(), 32 + 16 + 1);
    grid.UpdateHover(QPoint(2, 2));
    EXPECT_EQ(grid.GetHotChar(), -1);
    EXPECT_EQ(grid.GetChosenChar(), 'A');
    grid.PickAt(QPoint(9 + 18 * 6, 11)); // '&'
    EXPECT_EQ(grid.GetChosenChar(), '&');
    EXPECT_FALSE(grid.grab().isNull());

    // The character button shows "&" as itself, and a pick from its grid is announced.
    QWidget parent;
    CCursorCharButton button(&parent);
    SetDlgCtrlID(&button, 44);
    button.setGeometry(0, 0, 30, 24);
    parent.show();
    EXPECT_EQ(CCursorCharButton::CaptionOf('&'), QStringLiteral("&&"));
    // Characters above 127 are those of the Western ANSI code page.
    EXPECT_EQ(CCursorCharButton::CaptionOf(0x80), QString(QChar(0x20AC)));
    EXPECT_EQ(CCursorCharButton::CaptionOf(0xE9), QString(QChar(0xE9)));
    button.SetChar('&');
    EXPECT_EQ(button.GetWindowText(), QStringLiteral("&&"));
    QSignalSpy spy(&button, &CFlatButton::Command);
    QTimer::singleShot(0,
                       []()
                       {
                           auto* pGrid = QApplication::activePopupWidget()->findChild<CCharChooserButton*>();
                           ASSERT_TRUE(pGrid);
                           QTest::mouseRelease(pGrid, Qt::LeftButton, {},
                                               QPoint(9 + 18 * 1 + 3, 11 + 22 * 3 + 3)); // 'Q'
                       });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.GetChar(), 'Q');
    QTRY_VERIFY(spy.count() >= 1);
    EXPECT_EQ(spy[0][0].toInt(), 44);

    // Escape over a hovered cell, or a click elsewhere, picks nothing: the button keeps its character and
    // announces nothing. Only the press reaches the button, as its release goes to the grid; every press
    // opens the grid again.
    for (const bool bEscape : {true, false})
    {
        spy.clear();
        bool bOpened = false;
        QTimer::singleShot(0,
                           [bEscape, &bOpened]()
                           {
                               QWidget* pPopup = QApplication::activePopupWidget();
                               bOpened = pPopup != nullptr;
                               ASSERT_TRUE(pPopup);
                               auto* pGrid = pPopup->findChild<CCharChooserButton*>();
                               ASSERT_TRUE(pGrid);
                               QTest::mouseMove(pGrid, QPoint(9 + 18 * 2 + 3, 11 + 22 * 4 + 3)); // 'b'
                               EXPECT_EQ(pGrid->GetChosenChar(), 'b');
                               if (bEscape)
                               {
                                   QTest::keyClick(pPopup, Qt::Key_Escape);
                               }
                               else
                               {
                                   QTest::mouseClick(pPopup, Qt::LeftButton, {}, QPoint(-20, -20));
                               }
                           });
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(bOpened) << bEscape;
        EXPECT_EQ(button.GetChar(), 'Q') << bEscape;
        EXPECT_EQ(spy.count(), 0) << bEscape;
    }
}

TEST(DropdownPickers, LinkStaticDrawsABracket)
{
    DrawLinkStatic link;
    link.resize(12, 30);
    const QImage image = link.grab().toImage();
    const QColor clrText = GetSysColor(COLOR_WINDOWTEXT);
    // The top arm at y = 1 and y = 2, the right side at x = width - 2, the bottom arm at y = height - 2.
    EXPECT_EQ(QColor(image.pixel(5, 1)), clrText);
    EXPECT_EQ(QColor(image.pixel(10, 15)), clrText);
    EXPECT_EQ(QColor(image.pixel(5, 28)), clrText);
    EXPECT_NE(QColor(image.pixel(5, 15)), clrText);
}
