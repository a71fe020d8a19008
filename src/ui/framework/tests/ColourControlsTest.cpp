#include <span>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "PickerMenus.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Color.h"
#include "foundation/Profile.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourPickerDialog.h"
#include "ui/framework/colour/ColourViews.h"
#include "ui/framework/colour/LineStyle.h"
#include "ui/framework/colour/NamedColours.h"
#include "ui/framework/colour/Palette.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// A mouse move with no button held, delivered straight to the widget.
inline void SendMouseMove(QWidget* pWidget, const QPoint& pt)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pt), pWidget->mapToGlobal(QPointF(pt)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &move);
}

uint32_t Rgb(int r, int g, int b)
{
    return uint32_t(r | (g << 8) | (b << 16));
}

// Each test starts from an empty profile: no recent colours, web-safe snapping off, chooser defaults.
class ColourProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* pSection : {"MRU Colors", "MRU Alphas", "Options", "MColPicker"})
        {
            Profile::Remove(QString::fromLatin1(pSection));
        }
        ResetRecentColours();
    }
    void TearDown() override
    {
        SetForceWebSafe(false);
        ResetRecentColours();
    }
};

std::vector<std::pair<uint32_t, int>> RecentList()
{
    std::vector<std::pair<uint32_t, int>> a;
    for (int i = 0; i < GetRecentColourCount(); ++i)
    {
        a.emplace_back(GetRecentColour(i), GetRecentAlpha(i));
    }
    return a;
}
} // namespace

// ---- Recently used colours ----

using RecentColours = ColourProfile;

TEST_F(RecentColours, AnEmptyProfileReadsAsOneWhiteEntry)
{
    ASSERT_EQ(GetRecentColourCount(), 1);
    EXPECT_EQ(GetRecentColour(0), 0xFFFFFFFFu); // colour value -1
    EXPECT_EQ(GetRecentAlpha(0), 255);
    EXPECT_EQ(GetRecentColour(5), 0xFFFFFFu);
    EXPECT_EQ(GetRecentAlpha(-1), 255);
}

TEST_F(RecentColours, AddingMovesToTheFrontAndKeepsAHundred)
{
    for (int i = 1; i <= 5; ++i)
    {
        AddRecentColour(Rgb(i, 0, 0), 255);
    }
    const auto before = RecentList();
    AddRecentColour(Rgb(5, 0, 0), 255); // already first
    EXPECT_EQ(RecentList(), before);
    AddRecentColour(Rgb(1, 0, 0), 255); // the fifth moves to the front
    const std::vector<std::pair<uint32_t, int>> expected = {{Rgb(1, 0, 0), 255}, {Rgb(5, 0, 0), 255},
                                                            {Rgb(4, 0, 0), 255}, {Rgb(3, 0, 0), 255},
                                                            {Rgb(2, 0, 0), 255}, {0xFFFFFFFFu, 255}};
    EXPECT_EQ(RecentList(), expected);
    AddRecentColour(Rgb(1, 0, 0), 128); // another alpha is another entry
    EXPECT_EQ(GetRecentColourCount(), 7);
    for (int i = 0; i < 120; ++i)
    {
        AddRecentColour(Rgb(0, i, 1), 255);
    }
    EXPECT_EQ(GetRecentColourCount(), 100);
    EXPECT_EQ(GetRecentColour(0), Rgb(0, 119, 1));
    EXPECT_EQ(GetRecentColour(99), Rgb(0, 20, 1));
}

TEST_F(RecentColours, SavedListReadsBackWithOneWhiteEntryAtTheEnd)
{
    AddRecentColour(CColor(10, 20, 30, 40));
    AddRecentColour(Rgb(1, 2, 3), 255);
    SaveRecentColours();
    EXPECT_EQ(Profile::GetInt(QStringLiteral("MRU Colors"), QStringLiteral("0"), 0), int(Rgb(1, 2, 3)));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("MRU Alphas"), QStringLiteral("1"), 0), 40);
    ResetRecentColours();
    ASSERT_EQ(GetRecentColourCount(), 3);
    EXPECT_EQ(GetRecentColour(1), Rgb(10, 20, 30));
    EXPECT_EQ(GetRecentColour(2), 0xFFFFFFFFu);
}

TEST_F(RecentColours, WebSafeSnappingFollowsTheOption)
{
    EXPECT_EQ(SnapToWebSafe(Rgb(100, 26, 230)), Rgb(100, 26, 230));
    SetForceWebSafe(true);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("ForceWebSafe"), 0), 1);
    EXPECT_EQ(SnapToWebSafe(Rgb(100, 25, 230)), Rgb(102, 0, 255));
    EXPECT_EQ(SnapToWebSafe(Rgb(26, 76, 77)), Rgb(51, 51, 102));
}

TEST_F(RecentColours, WebSafeChannelsGoToTheNearestLevelHalfWayDown)
{
    const std::span<const int, 6> aLevels = GetWebSafeLevels();
    EXPECT_EQ(std::vector<int>(aLevels.begin(), aLevels.end()),
              (std::vector<int>{0, 51, 102, 153, 204, 255}));
    // Off: every bit stays, the high byte too.
    EXPECT_EQ(SnapToWebSafe(0xFF7F4D1Au), 0xFF7F4D1Au);
    SetForceWebSafe(true);
    // Each channel from one midpoint to the next: the midpoint itself goes down.
    const struct
    {
        int nFrom, nTo;
    } aCases[] = {{0, 0},     {25, 0},    {26, 51},   {76, 51},   {77, 102},  {127, 102},
                  {128, 153}, {178, 153}, {179, 204}, {229, 204}, {230, 255}, {255, 255}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(SnapToWebSafe(Rgb(c.nFrom, 0, 0)), Rgb(c.nTo, 0, 0)) << c.nFrom;
        EXPECT_EQ(SnapToWebSafe(Rgb(0, c.nFrom, 0)), Rgb(0, c.nTo, 0)) << c.nFrom;
        EXPECT_EQ(SnapToWebSafe(Rgb(0, 0, c.nFrom)), Rgb(0, 0, c.nTo)) << c.nFrom;
    }
    // On: the high byte of the result is 0.
    EXPECT_EQ(SnapToWebSafe(0xFF7F4D1Au), Rgb(51, 102, 102));
}

// ---- Colour buttons ----

using ColourButtons = ColourProfile;

TEST_F(ColourButtons, LinkedEditsFollowTheColour)
{
    XColorButton button;
    QLineEdit hex, red, green, blue, web, alpha, hue, sat, val;
    button.SetLinkedHexEdit(&hex);
    button.SetLinkedRgbEdits(&red, &green, &blue, &web, &alpha);
    button.SetLinkedHsvEdits(&hue, &sat, &val);
    // The default colour: green.
    EXPECT_EQ(hex.text(), QStringLiteral("00FF00"));
    button.SetColor(CColor(255, 128, 0, 128));
    EXPECT_EQ(hex.text(), QStringLiteral("FF8000"));
    EXPECT_EQ(web.text(), QStringLiteral("FF8000"));
    EXPECT_EQ(red.text(), QStringLiteral("255"));
    EXPECT_EQ(alpha.text(), QStringLiteral("50"));
    CColor clr;
    clr.SetHsv(359.6, 0.5, 0.25);
    button.SetColor(clr);
    EXPECT_EQ(hue.text(), QStringLiteral("360"));
    EXPECT_EQ(sat.text(), QStringLiteral("50"));
    EXPECT_EQ(val.text(), QStringLiteral("25"));
    button.SetAlpha(255);
    EXPECT_EQ(alpha.text(), QStringLiteral("100"));
}

TEST_F(ColourButtons, SetColorRefSnapsUnlessNamedColoursAreUsed)
{
    SetForceWebSafe(true);
    XColorButton button;
    button.SetColorRef(Rgb(100, 0, 0), 255);
    EXPECT_EQ(button.GetColor().m_nRed, 102);
    button.SetUseNamedColours(true);
    button.SetColorRef(Rgb(100, 0, 0), 255);
    EXPECT_EQ(button.GetColor().m_nRed, 100);
    uint32_t nRef = Rgb(1, 2, 3);
    DDX_ColorMenuButtonRGB(false, button, nRef);
    EXPECT_EQ(button.GetColor().GetColorRef(), Rgb(1, 2, 3));
    CColor out;
    DDX_ColorMenuButton(true, button, out);
    EXPECT_EQ(out, button.GetColor());
}

TEST_F(ColourButtons, CaptionTakesTheLeftAndTheSwatchASquare)
{
    XColorButton button;
    button.setWindowTitle(QStringLiteral("Fill"));
    button.SetColor(CColor(0, 0, 255, 255));
    QImage img(80, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter dc(&img);
        QRect rc(0, 0, 80, 20);
        button.DrawContent(dc, rc, 0);
        EXPECT_EQ(RightOf(rc), 60);
    }
    EXPECT_EQ(img.pixel(60, 10), GetSysColor(COLOR_BTNSHADOW).rgb()); // the swatch's sunken frame
    EXPECT_EQ(img.pixelColor(70, 10), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(58, 10), QColor(Qt::blue));
}

TEST_F(ColourButtons, MenuButtonShowsNoColourAndDisabledStates)
{
    CColorMenuButton button(true, false);
    CColor none(10, 10, 10, 128);
    none.m_dValue = -1;
    button.SetColor(none);
    auto draw = [&](unsigned nState)
    {
        QImage img(40, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter dc(&img);
        QRect rc(0, 0, 40, 24);
        button.DrawContent(dc, rc, nState);
        return img;
    };
    QImage img = draw(0);
    // White with "---" at the top left and no transparency pattern.
    EXPECT_EQ(img.pixelColor(30, 16), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(10, 19), QColor(Qt::white));

    button.SetColor(CColor(0, 0, 255, 255));
    img = draw(ODS_DISABLED);
    EXPECT_EQ(img.pixel(20, 12), GetSysColor(COLOR_BTNFACE).rgb());
    button.SetShowWhenDisabled(true);
    img = draw(ODS_DISABLED);
    EXPECT_EQ(img.pixelColor(20, 12), QColor(Qt::blue));
    // No drop corner when disabled: the corner's text-coloured strokes are missing.
    EXPECT_EQ(img.pixelColor(36, 20), QColor(Qt::blue));
    img = draw(0);
    EXPECT_EQ(img.pixel(36, 20), GetSysColor(COLOR_BTNTEXT).rgb());
}

// ---- Palettes ----

TEST(PaletteLayout, GridCellsAndWholeCellSizes)
{
    const auto aCells = GetPaletteCells(190, 120);
    ASSERT_EQ(aCells.size(), 12u + 216u);
    EXPECT_EQ(aCells[0].rc.width(), 10);
    EXPECT_EQ(aCells[12].rc.width(), 10);
    EXPECT_EQ(aCells[6].nColorRef, Rgb(255, 0, 0));
    EXPECT_EQ(GetWebSafeCell(1, 3, 4), QPoint(1, 10));
    const auto it = std::find_if(aCells.begin(), aCells.end(),
                                 [](const SPaletteCell& c) { return c.nColorRef == Rgb(51, 153, 204); });
    ASSERT_NE(it, aCells.end());
    EXPECT_EQ(it->rc.topLeft(), QPoint(10 + 10, 100));
    EXPECT_EQ(GetWholeCellSize(QSize(200, 115), false), QSize(192, 122));
    EXPECT_EQ(GetWholeCellSize(QSize(200, 115), true), QSize(173, 110));
    EXPECT_EQ(GetWholeCellSize(QSize(), true), QSize(0, 0));
}

// The interface colours by value: the strip's tooltip names the one under the mouse.
TEST(PaletteLayout, InterfaceColoursAreFoundByTheirWholeValue)
{
    struct
    {
        uint32_t nColorRef;
        int nIndex;
        const char* pszName;
    } const aCases[] = {
        {0xFF804F, 0, "Light Blue"}, {0, 8, "Black"},          {0xBBBBBB, 26, "Light Gray"},
        {0x0066FF, 9, "Orange"},     {0x660066, 25, "Purple"}, {0xFFFFFF, -1, ""},
        {0x01FF804F, -1, ""}, // a top byte is never found
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nColorRef);
        EXPECT_EQ(GetColorPaletteIndex(c.nColorRef), c.nIndex);
        EXPECT_EQ(GetColorPaletteName(c.nIndex), QString::fromLatin1(c.pszName));
    }
    EXPECT_TRUE(GetColorPaletteName(kPaletteColourCount).isEmpty());

    QWidget parent;
    MRUColorPaletteButton strip(&parent);
    strip.SetUseNamedColours(true);
    strip.SetCellSize(10, 10);
    strip.setGeometry(0, 0, 200, 40);
    parent.show();
    // The second cell of the first row is red.
    QHelpEvent help(QEvent::ToolTip, QPoint(15, 5), strip.mapToGlobal(QPoint(15, 5)));
    QCoreApplication::sendEvent(&strip, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Red"));
    QToolTip::hideText();
}

TEST_F(ColourButtons, HoverPreviewsAndLeavingRestoresTheSetColour)
{
    QWidget parent;
    XColorButton swatch(&parent);
    QLineEdit hex(&parent);
    swatch.SetLinkedHexEdit(&hex);
    CColorPaletteButton palette(&parent);
    palette.setGeometry(0, 40, 192, 122);
    palette.SetLinkedButton(&swatch);
    palette.SetColour(Rgb(0, 0, 0), true);
    parent.show();
    QSignalSpy spy(&palette, &CColorPaletteButton::PaletteMouseOver);
    // The first basic cell is black, the seventh red: row 6 of ten-pixel rows.
    SendMouseMove(&palette, QPoint(5, 1 + 65));
    EXPECT_EQ(swatch.GetColor().GetColorRef(), Rgb(255, 0, 0));
    EXPECT_EQ(hex.text(), QStringLiteral("FF0000"));
    ASSERT_GE(spy.count(), 1);
    EXPECT_TRUE(spy.last().at(1).toBool());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&palette, &leave);
    EXPECT_EQ(swatch.GetColor().GetColorRef(), Rgb(0, 0, 0));
    EXPECT_FALSE(spy.last().at(1).toBool());
}

// ---- Colour menu ----

using ColourMenu = ColourProfile;

TEST_F(ColourMenu, TypedHexAndAlphaReachTheSwatch)
{
    EXPECT_EQ(ParseHexColour(QStringLiteral(" ff00001234 ")), Rgb(255, 0, 0));
    EXPECT_EQ(ParseHexColour(QStringLiteral("zz")), Rgb(0, 0, 0));
    EXPECT_EQ(ParseAlphaPercent(QStringLiteral("25%")), 25);
    EXPECT_EQ(ParseAlphaPercent(QStringLiteral("140")), 100);
    CColorMenuButton owner(true, false);
    CColorMenuDlg dlg(&owner, true, false);
    dlg.SetColor(Rgb(0, 0, 255), 255);
    dlg.show();
    EXPECT_EQ(dlg.GetHexEdit()->text(), QStringLiteral("0000FF"));
    // What typing does: the edit's text changes by the user's hand while it has the focus.
    dlg.GetHexEdit()->setFocus();
    dlg.GetHexEdit()->setText(QStringLiteral("ff0000"));
    Q_EMIT dlg.GetHexEdit()->textEdited(dlg.GetHexEdit()->text());
    EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), Rgb(255, 0, 0));
    EXPECT_EQ(dlg.GetPalette()->GetSelectedColour(), Rgb(255, 0, 0));
    EXPECT_EQ(dlg.GetHexEdit()->toolTip(), QStringLiteral("Hex color value   "));
    EXPECT_EQ(dlg.GetMoreColors()->GetWindowText(), QStringLiteral("&More Colors..."));
    // A palette 250 x 150 becomes whole cells of 13 pixels: 249 x 158, so the menu narrows by 1.
    EXPECT_EQ(dlg.GetPalette()->size(), QSize(249, 158));
}

// A click into the hex edit selects its code whole, and a code typed key by key over it stands as
// typed and gives its colour: the swatch's own rewriting of the code does not break into the typing.
// Enter then ends the menu with that colour.
namespace
{
// A colour menu showing blue, active, as it is when it has just dropped down.
struct SOpenMenu
{
    CColorMenuButton owner{true, false};
    CColorMenuDlg dlg{&owner, true, false};
    SOpenMenu()
    {
        dlg.SetColor(Rgb(0, 0, 255), 255);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
    }
};
} // namespace

TEST_F(ColourMenu, AHexCodeTypedKeyByKeyGivesItsColour)
{
    SOpenMenu menu;
    CColorMenuDlg& dlg = menu.dlg;
    QLineEdit* pHex = dlg.GetHexEdit();
    QTest::mouseClick(pHex, Qt::LeftButton, {}, QPoint(pHex->width() - 4, pHex->height() / 2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_TRUE(pHex->hasFocus());
    EXPECT_EQ(pHex->selectedText(), QStringLiteral("0000FF"));
    QTest::keyClicks(pHex, QStringLiteral("ff8000"));
    EXPECT_EQ(pHex->text(), QStringLiteral("FF8000"));
    EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), Rgb(255, 128, 0));
    EXPECT_EQ(dlg.result(), 0);
    QTest::keyClick(pHex, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetColorRef(), Rgb(255, 128, 0));
    EXPECT_EQ(GetRecentColour(0), Rgb(255, 128, 0));
}

// A code pasted with its "#" and spaces gives its colour, other letters are refused, and a code typed
// whole keeps the caret at its end: Backspace then takes one digit, not the whole code.
TEST_F(ColourMenu, TheHexEditTakesPastedCodesAndKeepsTheCaret)
{
    SOpenMenu menu;
    CColorMenuDlg& dlg = menu.dlg;
    QLineEdit* pHex = dlg.GetHexEdit();
    pHex->setFocus();
    ASSERT_TRUE(pHex->hasFocus());
    pHex->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral(" #00cc66 "));
    QTest::keyClick(pHex, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pHex->text(), QStringLiteral("00CC66"));
    EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), Rgb(0, 204, 102));
    QTest::keyClicks(pHex, QStringLiteral("zz"));
    EXPECT_EQ(pHex->text(), QStringLiteral("00CC66"));
    pHex->selectAll();
    QTest::keyClicks(pHex, QStringLiteral("123456"));
    EXPECT_EQ(pHex->text(), QStringLiteral("123456"));
    EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), Rgb(18, 52, 86));
    EXPECT_FALSE(pHex->hasSelectedText());
    EXPECT_EQ(pHex->cursorPosition(), 6);
    QTest::keyClick(pHex, Qt::Key_Backspace);
    EXPECT_EQ(pHex->text(), QStringLiteral("12345"));
    QTest::keyClick(pHex, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetColorRef(), Rgb(1, 35, 69));
}

// A choice from the dropped alpha list ends the menu with that alpha, rather than leaving the user only
// a click outside, which cancels.
TEST_F(ColourMenu, AChoiceFromTheDroppedAlphaListEndsTheMenu)
{
    CColorMenuButton owner(true, false);
    CColorMenuDlg dlg(&owner, true, false);
    dlg.SetColor(Rgb(0, 0, 255), 255);
    dlg.show();
    QComboBox* pAlpha = dlg.GetAlphaCombo();
    pAlpha->showPopup();
    QAbstractItemView* pList = pAlpha->view();
    ASSERT_TRUE(pList->isVisible());
    const QPoint pt = pList->visualRect(pList->model()->index(2, 0)).center(); // "50%"
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetAlphaPercent(), 50);
    EXPECT_EQ(GetRecentColour(0), Rgb(0, 0, 255));
}

// The menu drops down below its button wherever the button stands, not at the desktop's corner; a
// button near the bottom of the desktop gets the menu above it.
TEST_F(ColourMenu, OpensBelowItsButton)
{
    QWidget window;
    CColorMenuButton owner(true, false, &window);
    owner.setGeometry(40, 30, 60, 20);
    const QRect rcDesktop = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char* pszCase;
        QPoint ptWindow;
        bool bBelow;
    } kCases[] = {
        {"room below", rcDesktop.topLeft() + QPoint(300, 200), true},
        {"at the bottom", QPoint(rcDesktop.left() + 300, rcDesktop.bottom() - 60), false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        window.move(c.ptWindow);
        window.show();
        const QRect rcButton(owner.mapToGlobal(QPoint(0, 0)), owner.size());
        CColorMenuDlg dlg(&owner, true, false);
        EXPECT_EQ(dlg.geometry().left(), rcButton.left());
        if (c.bBelow)
        {
            EXPECT_EQ(dlg.geometry().top(), rcButton.bottom() + 1);
        }
        else
        {
            EXPECT_LT(dlg.geometry().top(), rcButton.top() - dlg.height() / 2);
        }
    }
}

TEST_F(ColourMenu, PaletteClickChoosesUnlessShiftIsHeld)
{
    CColorMenuButton owner(true, false);
    CColorMenuDlg dlg(&owner, true, false);
    dlg.SetColor(Rgb(0, 0, 255), 255);
    dlg.show();
    const int nRecent = GetRecentColourCount();
    // Cells of 13 pixels: the red basic cell is row 6.
    const QPoint ptRed(5, 1 + 13 * 6 + 6);
    SendMouseMove(dlg.GetPalette(), ptRed);
    QTest::mouseClick(dlg.GetPalette(), Qt::LeftButton, Qt::ShiftModifier, ptRed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetColorRef(), Rgb(255, 0, 0));
    EXPECT_EQ(GetRecentColourCount(), nRecent);
    QTest::mouseClick(dlg.GetPalette(), Qt::LeftButton, {}, ptRed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(GetRecentColour(0), Rgb(255, 0, 0));
}

TEST_F(ColourMenu, WithoutAlphaTheControlsHideAndAlphaIsOpaque)
{
    CColorMenuButton owner(false, false);
    CColorMenuDlg dlg(&owner, false, false);
    dlg.SetColor(Rgb(0, 0, 255), 100);
    dlg.show();
    EXPECT_FALSE(dlg.GetAlphaCombo()->isVisible());
    EXPECT_EQ(dlg.GetSwatch()->GetColor().m_nAlpha, 255);
    EXPECT_EQ(dlg.GetAlphaPercent(), 100);
    QSignalSpy spy(dlg.GetMoreColors(), &CFlatButton::Command);
    QTest::mouseClick(dlg.GetMoreColors(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(dlg.result(), int(CColorMenuDlg::ID_MORE_COLORS));
}

// ---- Colour chooser ----

using ColourChooser = ColourProfile;

TEST_F(ColourChooser, AlphaRoundsToPercentAndBack)
{
    ModalColourPickerDialog dlg(CColor(255, 128, 0, 128));
    EXPECT_EQ(dlg.GetAlphaCombo()->currentText(), QStringLiteral("50"));
    EXPECT_EQ(dlg.GetEdit(2223)->text(), QStringLiteral("255"));
    EXPECT_EQ(dlg.GetEdit(1816)->text(), QStringLiteral("FF8000"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Color Picker"));
    dlg.SetView(ModalColourPickerDialog::VIEW_WEBSAFE);
    dlg.accept();
    EXPECT_EQ(dlg.GetColor().m_nAlpha, 127);
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(255, 128, 0));
    EXPECT_EQ(GetRecentColour(0), Rgb(255, 128, 0));
    EXPECT_EQ(GetRecentAlpha(0), 127);
}

// Opened from a colour button, the chooser opens at it, below it or, near the bottom of the desktop,
// above it, not in the middle of the button's window.
TEST_F(ColourChooser, OpensAtTheControlThatOpenedIt)
{
    QWidget window;
    window.resize(700, 500);
    CColorButtonWithDropdown owner(true, false, &window);
    owner.setGeometry(20, 30, 60, 20);
    const QRect rcDesktop = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char* pszCase;
        QPoint ptWindow;
        bool bBelow;
    } kCases[] = {
        {"room below", rcDesktop.topLeft() + QPoint(10, 10), true},
        {"at the bottom", QPoint(rcDesktop.left() + 10, rcDesktop.bottom() - 80), false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        window.move(c.ptWindow);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect rcButton(owner.mapToGlobal(QPoint(0, 0)), owner.size());
        QRect rc;
        QTimer::singleShot(0, &owner,
                           [&rc]
                           {
                               auto* pDlg =
                                   qobject_cast<ModalColourPickerDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               rc = pDlg->frameGeometry();
                               pDlg->reject();
                           });
        owner.OnMoreColors();
        EXPECT_EQ(rc.left(), rcButton.left());
        if (c.bBelow)
        {
            EXPECT_EQ(rc.top(), rcButton.bottom() + 1);
        }
        else
        {
            EXPECT_EQ(rc.bottom(), rcButton.top() - 1);
        }
    }
}

TEST_F(ColourChooser, CancelKeepsTheColourButStoresViewAndMode)
{
    {
        ModalColourPickerDialog dlg(CColor(1, 2, 3, 255));
        EXPECT_EQ(dlg.GetView(), 0);
        EXPECT_EQ(dlg.GetMode(), 5);
        dlg.SetView(ModalColourPickerDialog::VIEW_STANDARD);
        dlg.SetMode(1);
        dlg.GetEdit(2223)->setText(QStringLiteral("200"));
        dlg.reject();
        EXPECT_EQ(dlg.GetColor(), CColor(1, 2, 3, 255));
    }
    EXPECT_EQ(Profile::GetInt(QStringLiteral("MColPicker"), QStringLiteral("View"), -1), 2);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("MColPicker"), QStringLiteral("Mode"), -1), 1);
    ModalColourPickerDialog again(CColor(1, 2, 3, 255));
    EXPECT_EQ(again.GetView(), 2);
    EXPECT_EQ(again.GetMode(), 1);
    // Outside the field view the channel edits are read-only.
    EXPECT_TRUE(again.GetEdit(2223)->isReadOnly());
}

// The view and mode rows show one checked button each, also when the first button was checked
// before; the checked buttons and the dialog's own choice agree.
TEST_F(ColourChooser, ViewAndModeRowsCheckTheChosenButtonAlone)
{
    Profile::WriteInt(QStringLiteral("MColPicker"), QStringLiteral("Mode"), 0);
    ModalColourPickerDialog dlg(CColor(1, 2, 3, 255));
    const int aViewIds[] = {2359, 2367, 2365, 2811};
    const int aModeIds[] = {2168, 1786, 1190, 1823, 2232, 1206};
    const auto Checked = [&dlg](std::span<const int> aIds)
    {
        std::vector<int> aChecked;
        for (size_t i = 0; i < aIds.size(); ++i)
        {
            auto* p = qobject_cast<CFlatButton*>(FindControl(&dlg, aIds[i]));
            if (p && p->GetCheck() > 0)
            {
                aChecked.push_back(int(i));
            }
        }
        return aChecked;
    };
    ASSERT_EQ(Checked(aViewIds), std::vector<int>{0});
    ASSERT_EQ(Checked(aModeIds), std::vector<int>{0});
    dlg.SetView(ModalColourPickerDialog::VIEW_STANDARD);
    dlg.SetMode(3);
    EXPECT_EQ(Checked(aViewIds), std::vector<int>{2});
    EXPECT_EQ(Checked(aModeIds), std::vector<int>{3});
    auto* pFirstView = qobject_cast<CFlatButton*>(FindControl(&dlg, aViewIds[0]));
    ASSERT_NE(pFirstView, nullptr);
    EXPECT_EQ(pFirstView->GetGroupSelection(), dlg.GetView());
    dlg.SetView(ModalColourPickerDialog::VIEW_ALL);
    EXPECT_EQ(Checked(aViewIds), std::vector<int>{0});
}

TEST_F(ColourChooser, LibraryViewListsTheMovieColoursAndAppliesThePick)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    SolidColorHandle leaf(new CSolidColor(CColor(10, 200, 30, 255)));
    pDoc->AddSolidColorCopyToLibrary(leaf, QStringLiteral("leaf"), false);
    SolidColorHandle glass(new CSolidColor(CColor(0, 0, 255, 51)));
    pDoc->AddSolidColorCopyToLibrary(glass, QStringLiteral("glass"), false);
    CXGetDocument::SetActiveDocumentSource([&app] { return &app; });

    ModalColourPickerDialog dlg(CColor(10, 200, 30, 255));
    CLibraryPicker* pPicker = dlg.GetLibraryPicker();
    ASSERT_EQ(pPicker->GetItems().size(), 2u);
    ASSERT_TRUE(pPicker->GetSelectedItem()); // the library colour equal to the dialog's
    EXPECT_EQ(pPicker->GetSelectedItem()->GetName(), QStringLiteral("leaf"));
    dlg.SetView(ModalColourPickerDialog::VIEW_LIBRARY);
    dlg.show();
    QTest::mouseClick(pPicker->viewport(), Qt::LeftButton, {}, pPicker->GetItems()[1].rc.center());
    EXPECT_EQ(dlg.GetEdit(1816)->text(), QStringLiteral("0000FF"));
    EXPECT_EQ(dlg.GetAlphaCombo()->currentText(), QStringLiteral("20"));

    dlg.SetLibraryUnavailable(true);
    EXPECT_EQ(dlg.GetView(), int(ModalColourPickerDialog::VIEW_ALL));
    CXGetDocument::SetActiveDocumentSource(nullptr);
}

TEST_F(ColourChooser, StandsOnTheDialogBaseAndDisablesItsControlsWithIt)
{
    ModalColourPickerDialog dlg(CColor(10, 20, 30, 255));
    dlg.show();
    EXPECT_EQ(dlg.GetTemplateId(), ModalColourPickerDialog::IDD);
    dlg.SetEnabledState(false);
    EXPECT_TRUE(dlg.isEnabled());
    EXPECT_FALSE(dlg.GetEdit(1816)->isEnabled());
    dlg.SetEnabledState(true);
    EXPECT_TRUE(dlg.GetEdit(1816)->isEnabled());
}

TEST_F(ColourChooser, DoubleClickOnAStandardColourChoosesIt)
{
    ModalColourPickerDialog dlg(CColor(0, 0, 0, 255));
    dlg.SetAlphaEnabled(false);
    dlg.SetView(ModalColourPickerDialog::VIEW_STANDARD);
    dlg.show();
    EXPECT_FALSE(dlg.GetAlphaCombo()->isVisible());
    QListWidget* pList = dlg.GetStandardList();
    ASSERT_EQ(pList->count(), 140);
    const auto aItems = pList->findItems(QStringLiteral("Tomato"), Qt::MatchExactly);
    ASSERT_EQ(aItems.size(), 1);
    pList->scrollToItem(aItems[0]);
    const QRect rc = pList->visualItemRect(aItems[0]);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rc.center());
    QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, rc.center());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(255, 99, 71));
    EXPECT_EQ(dlg.GetColor().m_nAlpha, 255);
}

// A double click on a colour of the web-safe palette or of the recent colours chooses it and closes the
// chooser, as a double click on the field, the slider or a standard colour does. The press, release,
// double click and release of a real double click reach the palette.
TEST_F(ColourChooser, DoubleClickOnAPaletteColourChoosesIt)
{
    const struct
    {
        const char* pszCase;
        bool bStrip;
        QPoint pt;
        uint32_t nColorRef;
        int nAlpha;
    } kCases[] = {
        // Cells of 12 pixels: the red basic cell is row 6 of the palette.
        {"palette", false, QPoint(5, 1 + 12 * 6 + 6), Rgb(255, 0, 0), 255},
        {"recent colours", true, QPoint(1 + 6, 1 + 6), Rgb(51, 153, 204), 128},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        // The colour chosen in a case goes to the front of the recent colours.
        AddRecentColour(Rgb(51, 153, 204), 128);
        ModalColourPickerDialog dlg(CColor(0, 0, 0, 255));
        dlg.SetView(ModalColourPickerDialog::VIEW_WEBSAFE);
        dlg.show();
        QWidget* p = c.bStrip ? FindControl(&dlg, ModalColourPickerDialog::ID_RECENT) : dlg.GetPalette();
        ASSERT_NE(p, nullptr);
        SendMouseMove(p, c.pt);
        QTest::mouseClick(p, Qt::LeftButton, {}, c.pt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(dlg.result(), 0); // a single click stays in the chooser
        QTest::mouseDClick(p, Qt::LeftButton, {}, c.pt);
        QTest::mouseRelease(p, Qt::LeftButton, {}, c.pt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.GetColor().GetColorRef(), c.nColorRef);
        EXPECT_NEAR(dlg.GetColor().m_nAlpha, c.nAlpha, 1);
    }
}

// OK in the field view keeps the colour given, typed or picked, in every channel mode: the whole
// degrees and percent of the hue, saturation and brightness edits do not move it. Typing into those
// edits still builds the colour from them.
TEST_F(ColourChooser, OkKeepsTheColourInEveryMode)
{
    // What typing does: the edit's text changes by the user's hand while it has the focus.
    const auto Type = [](ModalColourPickerDialog& dlg, int nMode, int nEdit, const QString& str)
    {
        dlg.SetMode(nMode);
        dlg.show();
        QLineEdit* p = dlg.GetEdit(nEdit);
        p->setFocus();
        p->setText(str);
        Q_EMIT p->textEdited(str);
    };
    for (int nMode = 0; nMode < 6; ++nMode)
    {
        SCOPED_TRACE(nMode);
        {
            ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
            dlg.SetMode(nMode);
            dlg.accept();
            EXPECT_EQ(dlg.GetColor(), CColor(200, 100, 50, 255));
        }
        ModalColourPickerDialog dlg(CColor(0, 0, 0, 255));
        Type(dlg, nMode, 1816, QStringLiteral("c86432"));
        EXPECT_EQ(dlg.GetEdit(2223)->text(), QStringLiteral("200"));
        dlg.accept();
        EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(200, 100, 50));
    }
    ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
    Type(dlg, MODE_HUE, 1819, QStringLiteral("120"));
    dlg.accept();
    CColor expected(0, 0, 0, 255);
    expected.SetHsv(120, 0.75, 0.78);
    EXPECT_EQ(dlg.GetColor().GetColorRef(), expected.GetColorRef());
}

// The hue, saturation and brightness edits show whole degrees and percent of the colour: greys have no
// saturation, pure colours full saturation and brightness, and a value that is whole keeps its number
// although it is computed a hair below it.
TEST_F(ColourChooser, TheHsvEditsShowTheColoursWholeDegreesAndPercent)
{
    const struct
    {
        CColor clr;
        const char* pszHue;
        const char* pszSaturation;
        const char* pszBrightness;
    } aCases[] = {
        {CColor(128, 128, 128, 255), "0", "0", "50"},     {CColor(0, 0, 0, 255), "0", "0", "0"},
        {CColor(255, 255, 255, 255), "0", "0", "100"},    {CColor(255, 0, 0, 255), "0", "100", "100"},
        {CColor(0, 0, 255, 255), "240", "100", "100"},    {CColor(255, 255, 0, 255), "60", "100", "100"},
        {CColor(0, 102, 153, 255), "200", "100", "60"},   {CColor(204, 153, 102, 255), "30", "50", "80"},
        {CColor(204, 255, 255, 255), "180", "20", "100"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(ColourHexText(c.clr).toStdString());
        ModalColourPickerDialog dlg(c.clr);
        EXPECT_EQ(dlg.GetEdit(1819)->text(), QLatin1String(c.pszHue));
        EXPECT_EQ(dlg.GetEdit(2551)->text(), QLatin1String(c.pszSaturation));
        EXPECT_EQ(dlg.GetEdit(1170)->text(), QLatin1String(c.pszBrightness));
    }
    // A saturation typed stays as typed when the brightness is typed next.
    ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    for (const auto& [nEdit, pszText] : {std::pair{2551, "29"}, std::pair{1170, "50"}})
    {
        QLineEdit* p = dlg.GetEdit(nEdit);
        p->setFocus();
        p->selectAll();
        QTest::keyClicks(p, QLatin1String(pszText));
    }
    EXPECT_EQ(dlg.GetEdit(2551)->text(), QStringLiteral("29"));
    EXPECT_EQ(dlg.GetEdit(1819)->text(), QStringLiteral("20"));
}

namespace
{
// Shows the chooser, active, in the mode.
void ShowChooser(ModalColourPickerDialog& dlg, int nMode)
{
    dlg.SetMode(nMode);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
}

// Types the text into the chooser's edit of that id (0: the alpha box) in place of what it held.
QLineEdit* TypeInto(ModalColourPickerDialog& dlg, int nEdit, const char* pszText)
{
    QLineEdit* p = nEdit ? dlg.GetEdit(nEdit) : dlg.GetAlphaCombo()->lineEdit();
    p->setFocus();
    p->selectAll();
    QTest::keyClicks(p, QLatin1String(pszText));
    return p;
}
} // namespace

// The channel edits take digits only; a value typed beyond a channel's range is taken as its end, shown
// so once the edit is left, and OK gives the colour the swatch showed.
TEST_F(ColourChooser, TypedValuesBeyondTheirRangeGiveTheColourShown)
{
    const struct
    {
        int nMode, nEdit;
        const char* pszTyped;
        const char* pszShown;
        uint32_t nColorRef;
    } aCases[] = {
        {MODE_RED, 2223, "300", "255", Rgb(255, 100, 50)},
        {MODE_RED, 1757, "4x2", "42", Rgb(200, 42, 50)},
        {MODE_HUE, 1819, "400", "0", Rgb(199, 50, 50)},
        {MODE_HUE, 1819, "360", "0", Rgb(199, 50, 50)},
        {MODE_BRIGHTNESS, 2551, "150", "100", Rgb(199, 66, 0)},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
        ShowChooser(dlg, c.nMode);
        QLineEdit* p = TypeInto(dlg, c.nEdit, c.pszTyped);
        EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), c.nColorRef);
        dlg.GetEdit(1816)->setFocus();
        EXPECT_EQ(p->text(), QLatin1String(c.pszShown));
        dlg.accept();
        EXPECT_EQ(dlg.GetColor().GetColorRef(), c.nColorRef);
    }
    // The alpha box likewise: letters are refused, a percent above 100 is opaque.
    const struct
    {
        const char* pszTyped;
        const char* pszShown;
        int nAlpha;
    } aAlphas[] = {{"150", "100", 255}, {"2a5", "25", 63}};
    for (const auto& [pszTyped, pszShown, nAlpha] : aAlphas)
    {
        SCOPED_TRACE(pszTyped);
        ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
        ShowChooser(dlg, dlg.GetMode());
        QLineEdit* p = TypeInto(dlg, 0, pszTyped);
        EXPECT_EQ(dlg.GetSwatch()->GetColor().m_nAlpha, nAlpha);
        dlg.GetEdit(1816)->setFocus();
        EXPECT_EQ(p->text(), QLatin1String(pszShown));
        dlg.accept();
        EXPECT_EQ(dlg.GetColor().m_nAlpha, nAlpha);
    }
}

// The hex edit takes up to six hexadecimal digits and shows them upper-case; a code pasted with its "#"
// and spaces gives its colour, and other letters, or a seventh digit, are refused.
TEST_F(ColourChooser, TheHexEditTakesHexDigitsAndPastedCodes)
{
    ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
    ShowChooser(dlg, MODE_RED);
    QLineEdit* p = dlg.GetEdit(1816);
    p->setFocus();
    const struct
    {
        const char* pszTyped;
        bool bPaste;
        const char* pszShown;
        uint32_t nColorRef;
    } aCases[] = {
        {"ff8000", false, "FF8000", Rgb(255, 128, 0)}, {" #00cc66 ", true, "00CC66", Rgb(0, 204, 102)},
        {"#1a2B3c", false, "1A2B3C", Rgb(26, 43, 60)}, {"zz", false, "1A2B3C", Rgb(26, 43, 60)},
        {"1234567", false, "123456", Rgb(18, 52, 86)},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        p->selectAll();
        if (c.bPaste)
        {
            QGuiApplication::clipboard()->setText(QLatin1String(c.pszTyped));
            QTest::keyClick(p, Qt::Key_V, Qt::ControlModifier);
        }
        else
        {
            QTest::keyClicks(p, QLatin1String(c.pszTyped));
        }
        EXPECT_EQ(p->text(), QLatin1String(c.pszShown));
        EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), c.nColorRef);
    }
    QTest::keyClick(p, Qt::Key_Return);
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(18, 52, 86));
}

// Enter in any of the edits or the alpha box chooses the colour typed, as OK does; the alpha list keeps
// its five percents.
TEST_F(ColourChooser, EnterInAnEditChoosesTheColourTyped)
{
    const struct
    {
        int nMode, nEdit;
        const char* pszTyped;
        uint32_t nColorRef;
        int nAlpha;
    } aCases[] = {
        {MODE_RED, 2223, "10", Rgb(10, 100, 50), 255},
        {MODE_HUE, 1819, "120", Rgb(50, 199, 50), 255},
        {MODE_BRIGHTNESS, 1816, "ff8000", Rgb(255, 128, 0), 255},
        {MODE_RED, 0, "30", Rgb(200, 100, 50), 76},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
        ShowChooser(dlg, c.nMode);
        QLineEdit* p = TypeInto(dlg, c.nEdit, c.pszTyped);
        EXPECT_EQ(dlg.result(), 0);
        QTest::keyClick(p, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.GetColor().GetColorRef(), c.nColorRef);
        EXPECT_EQ(dlg.GetColor().m_nAlpha, c.nAlpha);
        EXPECT_EQ(GetRecentColour(0), c.nColorRef);
        EXPECT_EQ(dlg.GetAlphaCombo()->count(), 5);
    }
}

// A press on the field or the slider takes the colour drawn under the pointer, in each of the six
// modes, and keeps the alpha of the alpha box.
TEST_F(ColourChooser, FieldAndSliderTakeTheColourUnderThePointerWithTheBoxAlpha)
{
    ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
    dlg.show();
    dlg.GetAlphaCombo()->setEditText(QStringLiteral("50"));
    for (int nMode = 0; nMode < 6; ++nMode)
    {
        dlg.SetMode(nMode);
        for (int nId : {1001, 1000})
        {
            SCOPED_TRACE(testing::Message() << "mode " << nMode << " control " << nId);
            QWidget* p = FindControl(&dlg, nId);
            ASSERT_NE(p, nullptr);
            const QPoint pt(p->width() / 2, p->height() / 3);
            const QImage img = p->grab().toImage();
            const QColor drawn = img.pixelColor(pt * img.devicePixelRatio());
            QTest::mouseClick(p, Qt::LeftButton, {}, pt);
            const CColor clr = dlg.GetSwatch()->GetColor();
            EXPECT_EQ(clr.GetColorRef(), Rgb(drawn.red(), drawn.green(), drawn.blue()));
            EXPECT_EQ(clr.m_nAlpha, 127);
        }
    }
    // A double click on the field or the slider chooses the colour under the pointer.
    for (int nId : {1001, 1000})
    {
        ModalColourPickerDialog chooser(CColor(200, 100, 50, 255));
        chooser.show();
        QWidget* p = FindControl(&chooser, nId);
        ASSERT_NE(p, nullptr);
        QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(p->width() / 2, p->height() / 4));
        EXPECT_EQ(chooser.result(), int(QDialog::Accepted)) << nId;
        EXPECT_EQ(chooser.GetColor(), chooser.GetSwatch()->GetColor()) << nId;
        EXPECT_NE(chooser.GetColor().GetColorRef(), Rgb(200, 100, 50)) << nId;
    }
}

// The eye dropper takes the pixel under the pointer into the swatch while it moves, and the click that
// ends it makes that colour the new one, with the alpha of the alpha box.
TEST_F(ColourChooser, TheEyeDropperTakesTheColourUnderThePointer)
{
    QWidget target(nullptr, Qt::FramelessWindowHint);
    target.setAutoFillBackground(true);
    QPalette pal = target.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    target.setPalette(pal);
    target.setGeometry(700, 500, 60, 60);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    target.repaint();
    ModalColourPickerDialog dlg(CColor(200, 100, 50, 255));
    dlg.move(0, 0);
    dlg.show();
    dlg.GetAlphaCombo()->setEditText(QStringLiteral("50"));
    CFlatButton* pButton = dlg.GetEyeDropper();
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(GetDlgCtrlID(pButton), 1685);
    EXPECT_EQ(pButton->GetWindowText(), QStringLiteral("&Eye Dropper"));
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_TRUE(dlg.IsEyeDropperOn());
    EXPECT_EQ(pButton->GetCheck(), 1);

    const QPointF ptGlobal(730, 530);
    QMouseEvent move(QEvent::MouseMove, dlg.mapFromGlobal(ptGlobal), ptGlobal, Qt::NoButton, Qt::NoButton,
                     {});
    QCoreApplication::sendEvent(&dlg, &move);
    EXPECT_EQ(dlg.GetSwatch()->GetColor().GetColorRef(), Rgb(10, 200, 30));
    EXPECT_EQ(dlg.GetEdit(1757)->text(), QStringLiteral("200"));
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(200, 100, 50)); // not chosen yet

    QMouseEvent release(QEvent::MouseButtonRelease, dlg.mapFromGlobal(ptGlobal), ptGlobal, Qt::LeftButton,
                        Qt::NoButton, {});
    QCoreApplication::sendEvent(&dlg, &release);
    EXPECT_FALSE(dlg.IsEyeDropperOn());
    EXPECT_EQ(pButton->GetCheck(), 0);
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(10, 200, 30));
    dlg.accept();
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(10, 200, 30));
    EXPECT_EQ(dlg.GetColor().m_nAlpha, 127);
}

// Opened on the standard list, the dialog keeps its colour when the list gets the focus (which
// makes the first entry current); a click on an entry, or an arrow key, chooses it.
TEST_F(ColourChooser, StandardListChoosesOnlyWhatIsClicked)
{
    Profile::WriteInt(QStringLiteral("MColPicker"), QStringLiteral("View"), 2);
    ModalColourPickerDialog dlg(CColor(1, 2, 3, 255));
    ASSERT_EQ(dlg.GetView(), int(ModalColourPickerDialog::VIEW_STANDARD));
    dlg.show();
    QListWidget* pList = dlg.GetStandardList();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(pList, &focus);
    ASSERT_NE(pList->currentItem(), nullptr);
    EXPECT_EQ(dlg.GetEdit(1816)->text(), QStringLiteral("010203"));
    const QRect rc = pList->visualItemRect(pList->currentItem());
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rc.center());
    EXPECT_EQ(dlg.GetEdit(1816)->text(), QStringLiteral("F0F8FF"));
    // The arrow keys move the selection, and the colour with it.
    QTest::keyClick(pList, Qt::Key_Down);
    EXPECT_EQ(dlg.GetEdit(1816)->text(), QStringLiteral("FAEBD7"));
    dlg.accept();
    EXPECT_EQ(dlg.GetColor().GetColorRef(), Rgb(250, 235, 215));
}

TEST(ColourViews, FieldAndSliderMapEachMode)
{
    const CColor base(10, 20, 30, 255);
    EXPECT_EQ(ColourOnSlider(MODE_RED, base, 1.0), CColor(255, 20, 30, 255));
    EXPECT_EQ(ColourInField(MODE_BLUE, base, 1.0, 0.0), CColor(255, 0, 30, 255));
    const CColor c = ColourInField(MODE_HUE, CColor(255, 0, 0, 255), 1.0, 1.0);
    EXPECT_EQ(c.GetColorRef(), Rgb(255, 0, 0));
    double x = 0, y = 0;
    FieldPosition(MODE_GREEN, CColor(255, 0, 51, 255), &x, &y);
    EXPECT_DOUBLE_EQ(x, 0.2);
    EXPECT_DOUBLE_EQ(y, 1.0);
    EXPECT_DOUBLE_EQ(SliderPosition(MODE_BLUE, CColor(0, 0, 51, 255)), 0.2);
}

// ---- Named colours ----

TEST(NamedColours, TableOrderAndLookups)
{
    std::vector<QString> aHueOrder;
    for (int i = 0; i < kNamedColourCount; ++i)
    {
        uint32_t nRef = 0;
        ASSERT_TRUE(GetNamedColor(i, &nRef));
        aHueOrder.push_back(GetNamedColorName(i));
    }
    // The nine greys come after every coloured entry, black to white.
    const std::vector<QString> aGreys(aHueOrder.end() - 9, aHueOrder.end());
    const std::vector<QString> aExpected = {
        QStringLiteral("Black"),     QStringLiteral("DimGray"),    QStringLiteral("Gray"),
        QStringLiteral("DarkGray"),  QStringLiteral("Silver"),     QStringLiteral("LightGrey"),
        QStringLiteral("Gainsboro"), QStringLiteral("WhiteSmoke"), QStringLiteral("White")};
    EXPECT_EQ(aGreys, aExpected);
    EXPECT_EQ(GetNamedColorName(FindNamedColor(QStringLiteral("lightpink"))), QStringLiteral("LightPink"));
    EXPECT_EQ(FindNamedColor(QStringLiteral("Grey")), -1);
    uint32_t nRef = 7;
    EXPECT_FALSE(GetNamedColor(140, &nRef));
    EXPECT_TRUE(GetNamedColorName(140).isEmpty());
    const int nAqua = FindNamedColor(QStringLiteral("Aqua")), nCyan = FindNamedColor(QStringLiteral("Cyan"));
    EXPECT_EQ(FindNamedColorByValue(Rgb(0, 255, 255)), std::min(nAqua, nCyan));
    EXPECT_EQ(GetNamedColorNameSorted(0), QStringLiteral("AliceBlue"));
}

TEST_F(ColourProfile, CssPaletteOptionIsWrittenOnChange)
{
    SetUseCssPalette(true);
    EXPECT_TRUE(GetUseCssPalette());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("CSSPalette"), 0), 1);
    SetUseCssPalette(false);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("CSSPalette"), 1), 0);
}

// ---- Line styles ----

TEST(LineStyle, PatternPreviewAndEditInput)
{
    const QString strPattern = QStringLiteral("--  ");
    const bool aExpected[8] = {true, true, false, false, true, true, false, false};
    for (int n = 0; n < 8; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(CLinePreview::IsDrawn(strPattern, n), aExpected[n]);
    }
    EXPECT_FALSE(CLinePreview::IsDrawn(QString(), 0));

    CLineStyleEdit edit;
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("-a -x-"));
    EXPECT_EQ(edit.text(), QStringLiteral("- --"));

    CLineStyleComboBox combo;
    ASSERT_EQ(combo.count(), 9);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("None"));
    EXPECT_EQ(combo.itemText(8), QStringLiteral("Custom"));
}

// Each preset style of the line-style list is drawn with the dashes its outline gets: the runs of drawn
// and blank pixels along the sample, from its start (half the item height in from the left).
TEST(LineStyle, EachPresetIsDrawnWithItsDashes)
{
    const struct
    {
        int nIndex;
        std::vector<int> aRuns; // drawn, blank, drawn, ... (a first blank run is negative)
    } aCases[] = {
        {2, {18, 6, 18, 6}},  {3, {-1, 9, 3, 9, 3}},      {4, {3, 3, 3, 3}},
        {5, {9, 6, 3, 6, 9}}, {6, {9, 3, 3, 3, 3, 3, 9}}, {7, {1, 1, 1, 1}},
    };
    const QRect rc(0, 0, 160, 18);
    const int m = (rc.top() + rc.top() + rc.height()) / 2;
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nIndex);
        QImage img(rc.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter dc(&img);
            CLineStyleComboBox::DrawItem(&dc, rc, c.nIndex, false, true, false);
        }
        const QRgb back = img.pixel(0, m);
        std::vector<int> aRuns;
        bool bDrawn = img.pixel(m, m) != back;
        int nRun = 0;
        for (int x = m; x < m + 60; ++x)
        {
            if ((img.pixel(x, m) != back) != bDrawn)
            {
                aRuns.push_back(aRuns.empty() && !bDrawn ? -nRun : nRun);
                bDrawn = !bDrawn;
                nRun = 0;
            }
            ++nRun;
        }
        aRuns.resize(std::min(aRuns.size(), c.aRuns.size()));
        EXPECT_EQ(aRuns, c.aRuns);
    }
}

// The active movie, its library holding the colour "leaf", with the library's commands on its items.
struct LeafMovie
{
    LeafMovie()
    {
        CDocObj* pDoc = app.GetDocObj();
        pDoc->InitNewMovie();
        pDoc->ResetScenes();
        pDoc->AddSolidColorCopyToLibrary(SolidColorHandle(new CSolidColor(CColor(10, 200, 30, 255))),
                                         QStringLiteral("leaf"), false);
        CXGetDocument::SetActiveDocumentSource([this] { return &app; });
        libraryedit::InstallLibraryItemCommands();
    }
    ~LeafMovie() { CXGetDocument::SetActiveDocumentSource(nullptr); }
    LeafMovie(const LeafMovie&) = delete;
    LeafMovie& operator=(const LeafMovie&) = delete;
    CBrivoDoc app;
};

// The library view's menu on a library colour: duplicate it or delete it from the library, each one
// undo step; there is no link and no details.
TEST_F(ColourChooser, TheLibraryMenuDuplicatesAndDeletesTheColour)
{
    LeafMovie movie;
    CBrivoDoc& app = movie.app;
    CDocObj* pDoc = app.GetDocObj();
    const auto steps = [&app] { return app.GetUndoStore()->GetCount(); };

    ModalColourPickerDialog dlg(CColor(10, 200, 30, 255));
    dlg.SetView(ModalColourPickerDialog::VIEW_LIBRARY);
    dlg.show();
    CLibraryPicker* pPicker = dlg.GetLibraryPicker();
    ASSERT_EQ(pPicker->GetItems().size(), 1u);
    CBrivoObj* pLeaf = pPicker->GetItems().front().pItem;
    const QStringList aEntries{QStringLiteral("33510 D&uplicate Fill... 1"),
                               QStringLiteral("33511 &Delete Fill... 1")};
    QMenu menu;
    dlg.FillLibraryMenu(menu);
    EXPECT_EQ(bztest::MenuEntries(menu), aEntries);
    EXPECT_EQ(bztest::RightClickMenu(*pPicker, pLeaf), aEntries);
    EXPECT_EQ(pPicker->GetSelectedItem(), pLeaf);
    EXPECT_FALSE(dlg.RunLibraryCommand(ID_PICKER_DETAILS));

    // Duplicate: a copy under the name asked for, one step, shown in the grid.
    int nSteps = steps();
    const CLibraryNameDlg::Runner old =
        CLibraryNameDlg::SetRunner([](CLibraryNameDlg&) { return int(QDialog::Accepted); });
    EXPECT_TRUE(dlg.RunLibraryCommand(ID_PICKER_DUPLICATE_FILL));
    CLibraryNameDlg::SetRunner(old);
    EXPECT_EQ(steps(), nSteps + 1);
    CBrivoObj* pCopy = pDoc->FindLibraryItem(QStringLiteral("leaf_Copy"), nullptr);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pPicker->GetItems().size(), 2u);

    // Delete: the picked colour leaves the library and the grid, one step.
    nSteps = steps();
    pPicker->SetSelection(pCopy, false);
    EXPECT_TRUE(dlg.RunLibraryCommand(ID_PICKER_DELETE_FILL));
    EXPECT_EQ(steps(), nSteps + 1);
    EXPECT_EQ(pDoc->FindLibraryItem(QStringLiteral("leaf_Copy"), nullptr), nullptr);
    ASSERT_EQ(pPicker->GetItems().size(), 1u);
    EXPECT_EQ(pPicker->GetItems().front().pItem, pLeaf);
}

// An alpha typed over a library colour takes the pick away, so that "+" adds the colour with that alpha;
// typing the library colour's own alpha back picks it again.
TEST_F(ColourChooser, AnAlphaTypedOverALibraryColourUnpicksIt)
{
    LeafMovie movie;
    ModalColourPickerDialog dlg(CColor(10, 200, 30, 255));
    dlg.SetView(ModalColourPickerDialog::VIEW_LIBRARY);
    ShowChooser(dlg, dlg.GetMode());
    CLibraryPicker* pPicker = dlg.GetLibraryPicker();
    ASSERT_EQ(pPicker->GetItems().size(), 1u);
    CBrivoObj* pLeaf = pPicker->GetItems().front().pItem;
    ASSERT_EQ(pPicker->GetSelectedItem(), pLeaf);
    for (const auto& [pszAlpha, bPicked] : {std::pair{"50", false}, std::pair{"100", true}})
    {
        SCOPED_TRACE(pszAlpha);
        TypeInto(dlg, 0, pszAlpha);
        EXPECT_EQ(pPicker->GetSelectedItem(), bPicked ? pLeaf : nullptr);
        EXPECT_EQ(dlg.GetAddButton()->toolTip(), bPicked ? QStringLiteral("Delete color from library")
                                                         : QStringLiteral("Add color to library"));
    }
}

// "+" deletes the library colour picked, or asks for a name (again after an empty one) and adds the new
// colour to the library, picked; each one undo step, its tooltip following the pick. Cancelling the name
// adds nothing; with the library unavailable "+" is disabled.
TEST_F(ColourChooser, ThePlusButtonAddsTheColourToOrDeletesItFromTheLibrary)
{
    LeafMovie movie;
    CBrivoDoc& app = movie.app;
    CDocObj* pDoc = app.GetDocObj();
    bztest::CRecordingMessageService messages;
    const auto steps = [&app] { return app.GetUndoStore()->GetCount(); };

    ModalColourPickerDialog dlg(CColor(10, 200, 30, 255));
    dlg.SetView(ModalColourPickerDialog::VIEW_LIBRARY);
    dlg.show();
    CFlatButton* pPlus = dlg.GetAddButton();
    CLibraryPicker* pPicker = dlg.GetLibraryPicker();
    const auto clickPlus = [pPlus]
    {
        QTest::mouseClick(pPlus, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    EXPECT_EQ(GetDlgCtrlID(pPlus), 1690);
    EXPECT_EQ(pPlus->GetWindowText(), QStringLiteral("+"));
    ASSERT_NE(pPicker->GetSelectedItem(), nullptr);
    EXPECT_EQ(pPlus->toolTip(), QStringLiteral("Delete color from library"));

    // Picked: the colour leaves the library.
    int nSteps = steps();
    clickPlus();
    EXPECT_EQ(steps(), nSteps + 1);
    EXPECT_EQ(pDoc->FindLibraryItem(QStringLiteral("leaf"), nullptr), nullptr);
    EXPECT_TRUE(pPicker->GetItems().empty());
    EXPECT_EQ(pPlus->toolTip(), QStringLiteral("Add color to library"));

    // Not picked: the name asked for, cancelled (nothing added), then empty and then given.
    std::vector<QString> aAnswers{QString(), QStringLiteral(""), QStringLiteral("moss")};
    size_t nAsked = 0;
    const CLibraryNameDlg::Runner old = CLibraryNameDlg::SetRunner(
        [&](CLibraryNameDlg& name)
        {
            const QString str = aAnswers[std::min(nAsked++, aAnswers.size() - 1)];
            if (str.isNull())
            {
                return int(QDialog::Rejected);
            }
            name.SetName(str);
            return int(QDialog::Accepted);
        });
    nSteps = steps();
    clickPlus();
    EXPECT_EQ(nAsked, 1u);
    EXPECT_EQ(steps(), nSteps);
    EXPECT_TRUE(pPicker->GetItems().empty());
    clickPlus();
    CLibraryNameDlg::SetRunner(old);
    EXPECT_EQ(nAsked, 3u);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages.front(), QStringLiteral("Content name must not be empty!"));
    EXPECT_EQ(steps(), nSteps + 1);
    EXPECT_EQ(app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Add fill moss to library"));
    CBrivoObj* pMoss = pDoc->FindLibraryItem(QStringLiteral("moss"), nullptr);
    ASSERT_NE(pMoss, nullptr);
    EXPECT_EQ(pPicker->GetSelectedItem(), pMoss);
    EXPECT_EQ(pPlus->toolTip(), QStringLiteral("Delete color from library"));

    dlg.SetLibraryUnavailable(true);
    EXPECT_FALSE(pPlus->isEnabled());
}
