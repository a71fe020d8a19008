#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"

namespace
{
// A mouse move with no button held, delivered straight to the widget.
inline void SendMouseMove(QWidget* pWidget, const QPoint& pt)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pt), pWidget->mapToGlobal(QPointF(pt)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &move);
}

// Delivers the commands the controls posted.
void DeliverPosted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QImage Blank(int w, int h, QColor clr = Qt::black)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(clr);
    return img;
}

// Themes off for the test's length: the classic drawing is ours, so its pixels can be checked.
class ClassicLook
{
public:
    ClassicLook() { CXStyle::SetThemesActive(false); }
    ~ClassicLook() { CXStyle::SetThemesActive(true); }
};
} // namespace

// ---- Looks and drawing helpers ----

TEST(CXStyleLook, ButtonStatesFollowFlagsAndItemState)
{
    struct Case
    {
        const char* name;
        unsigned nState;
        bool bFlat, bHot, bToggle;
        bool bPushStyle;
        int nLook;
    };
    const Case cases[] = {
        {"flat at rest", 0, true, false, false, false, 1},
        {"flat hot", 0, true, true, false, false, 2},
        {"focus counts as hot", ODS_FOCUS, true, false, false, false, 2},
        {"flat default", ODS_DEFAULT, true, false, false, false, 2},
        {"raised default", ODS_DEFAULT, false, false, false, true, 5},
        {"pressed", ODS_SELECTED, false, true, false, true, 3},
        {"checked push button", ODS_CHECKED, false, false, false, true, 3},
        {"checked flat hot", ODS_CHECKED, true, true, false, false, 6},
        {"checked flat", ODS_CHECKED, true, false, false, false, 5},
        {"disabled", ODS_DISABLED, true, true, false, false, 4},
        {"checked wins over disabled", ODS_CHECKED | ODS_DISABLED, true, false, false, false, 5},
        // An unchecked raised toggle always shows its raised frame, hover or not.
        {"raised toggle unchecked", 0, false, false, true, false, 2},
        {"raised toggle checked, hovered", ODS_CHECKED, false, true, true, false, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SLook look = GetButtonLook(c.nState, c.bFlat, c.bHot, c.bToggle);
        EXPECT_EQ(look.bPushStyle, c.bPushStyle);
        EXPECT_EQ(look.nState, c.nLook);
    }
    EXPECT_EQ(GetGlyphLookState(ODS_CHECKED | ODS_DISABLED, false), 8);
    EXPECT_EQ(GetGlyphLookState(ODS_CHECKED, true), 6);
    EXPECT_EQ(GetGlyphLookState(ODS_SELECTED, true), 3);
    EXPECT_EQ(GetComboLookState(ODS_FOCUS, false), 2);
    EXPECT_EQ(GetSplitLook(ODS_CHECKED, false, false).nState, 3);
}

TEST(CXStyleLook, CheckGlyphOfA20PixelControlSpansRows4To16)
{
    const QRect box = GetGlyphRect(QRect(0, 0, 100, 20));
    EXPECT_EQ(box.top(), 4);
    EXPECT_EQ(BottomOf(box), 17); // rows 4 to 16 inclusive
    EXPECT_EQ(box.width(), 13);
}

TEST(CXStyleLook, ClassicFlatButtonAtRestDrawsNothingAndDeflatesBy2)
{
    ClassicLook classic;
    QImage img = Blank(40, 20);
    QRect rc(0, 0, 40, 20);
    {
        QPainter dc(&img);
        DrawButtonLook(nullptr, &dc, &rc, 0, true, false, false);
    }
    EXPECT_EQ(rc, QRect(2, 2, 36, 16));
    EXPECT_EQ(img, Blank(40, 20));

    QRect rcHot(0, 0, 40, 20);
    {
        QPainter dc(&img);
        DrawButtonLook(nullptr, &dc, &rcHot, 0, true, true, false);
    }
    // Hot: a raised frame, highlight at the top left.
    EXPECT_EQ(img.pixel(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT).rgb());
}

TEST(CXStyleDraw, ArrowDownIn7x7BoxHasRowsOf7531)
{
    QImage img = Blank(7, 7, Qt::white);
    {
        QPainter dc(&img);
        DrawArrowDown(&dc, QRect(0, 0, 7, 7), 0);
    }
    const QColor clrText = GetSysColor(COLOR_BTNTEXT);
    int aWidths[7] = {};
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            aWidths[y] += img.pixelColor(x, y) == clrText ? 1 : 0;
        }
    }
    // n = min(7 / 2 + 1, 7) = 4 rows from y0 = 3 - 2 = 1.
    const int aExpected[7] = {0, 7, 5, 3, 1, 0, 0};
    for (int y = 0; y < 7; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(aWidths[y], aExpected[y]);
    }
}

TEST(CXStyleDraw, ColorSwatchShowsTransparency)
{
    const QColor clr(200, 40, 10);
    {
        QImage img = Blank(20, 20);
        QPainter dc(&img);
        DrawColorSwatch(&dc, QRect(0, 0, 20, 20), clr, 255, true);
        dc.end();
        EXPECT_EQ(img.pixelColor(10, 10), clr);
        EXPECT_EQ(img.pixelColor(0, 0), clr);
    }
    QImage img = Blank(20, 20);
    {
        QPainter dc(&img);
        DrawColorSwatch(&dc, QRect(0, 0, 20, 20), clr, 0, true);
    }
    // Inset 2 (10 % of 20): a border of the opaque colour, inside it white crossed by gray-192 lines.
    EXPECT_EQ(img.pixelColor(1, 10), clr);
    int nWhite = 0, nGray = 0;
    for (int y = 2; y < 18; ++y)
    {
        for (int x = 2; x < 18; ++x)
        {
            const QColor c = img.pixelColor(x, y);
            nWhite += c == QColor(255, 255, 255);
            nGray += c == QColor(192, 192, 192);
        }
    }
    EXPECT_GT(nWhite, 0);
    EXPECT_GT(nGray, 0);
    EXPECT_EQ(nWhite + nGray, 16 * 16);
}

// ---- Off-screen drawing, work area, handles ----

TEST(CMemDC, DrawsOnTheTargetOnlyWhenCopyingBack)
{
    QImage target = Blank(30, 30);
    {
        QPainter dc(&target);
        {
            CMemDC mem(&dc, QRect(10, 10, 10, 10), false);
            mem.fillRect(QRect(10, 10, 10, 10), Qt::red);
        }
        EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::black));
        {
            CMemDC mem(&dc, QRect(10, 10, 10, 10), true);
            mem.fillRect(QRect(10, 10, 10, 10), Qt::red);
            EXPECT_EQ(mem.GetBitmap().pixelColor(0, 0), QColor(Qt::red));
        }
    }
    EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(9, 9), QColor(Qt::black));
}

TEST(GetMonitorWorkArea, WidensOnlyTowardsMonitorsFarEnoughOut)
{
    const QRect rcPrimary(0, 0, 1000, 700);
    struct Case
    {
        const char* name;
        QRect rcOther;
        QRect rcExpected;
    };
    const Case cases[] = {
        {"500 further right", QRect(500, 0, 1000, 700), rcPrimary},
        {"800 further right", QRect(800, 0, 1000, 700), QRect(0, 0, 1800, 700)},
        {"700 further left", QRect(-700, 0, 700, 700), QRect(-700, 0, 1700, 700)},
        {"400 further down", QRect(0, 700, 1000, 400), QRect(0, 0, 1000, 1100)},
        {"300 further down", QRect(0, 300, 1000, 700), rcPrimary},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CombineWorkAreas({{c.rcOther, false}, {rcPrimary, true}}, QRect()), c.rcExpected);
    }
    EXPECT_EQ(CombineWorkAreas({}, QRect(1, 2, 3, 4)), QRect(1, 2, 3, 4));
    QRect rc;
    GetMonitorWorkArea(&rc);
    EXPECT_FALSE(rc.isEmpty());
}

TEST(CHandlesCtrl, GeometryHoverAndPicking)
{
    QWidget parent;
    CHandlesCtrl ctrl(5, &parent);
    ctrl.setGeometry(0, 0, 60, 60);
    parent.show();
    ctrl.grab(); // the first paint fixes the geometry
    ASSERT_TRUE(ctrl.HasGeometry());
    EXPECT_EQ(ctrl.GetHandlePoint(1), QPoint(3, 3));
    EXPECT_EQ(ctrl.GetHandlePoint(5), QPoint(29, 29));
    EXPECT_EQ(ctrl.GetHandlePoint(9), QPoint(56, 56));
    EXPECT_EQ(ctrl.GetHitArea(5), QRect(20, 20, 20, 20));
    EXPECT_EQ(ctrl.toolTip(), QStringLiteral("Click to change transformation point's position"));

    QSignalSpy spy(&ctrl, &CHandlesCtrl::Command);
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, QPoint(30, 30)); // already selected
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, QPoint(55, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), CHandlesCtrl::ID_HANDLE_CHANGED);
    EXPECT_EQ(ctrl.GetSelection(), 3);

    SendMouseMove(&ctrl, QPoint(5, 55));
    EXPECT_EQ(ctrl.GetHot(), 7);
    ctrl.SetSelection(7);
    const QImage img = ctrl.grab().toImage();
    // The hot handle is red over the selection.
    EXPECT_EQ(img.pixelColor(3, 56), QColor(255, 0, 0));
}

// ---- The flat control layer ----

namespace
{
class FlatButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.resize(300, 200);
        m_parent.show();
        QApplication::setActiveWindow(&m_parent);
    }
    template <class T>
    T* Make(const QString& str, int nId)
    {
        auto* p = new T(&m_parent, str);
        SetDlgCtrlID(p, nId);
        p->setGeometry(10, 10 + 30 * nId, 120, 24);
        p->show();
        return p;
    }
    QWidget m_parent;
};
} // namespace

TEST_F(FlatButtons, ModesExcludeEachOther)
{
    CFlatButton* p = Make<CFlatButton>(QStringLiteral("Button"), 1);
    EXPECT_TRUE(p->HasFlag(CXFlat::FLAT));
    EXPECT_TRUE(p->HasFlag(CXFlat::CAPTION_LEFT));
    p->SetCheckboxMode(true);
    p->SetRadioMode(true);
    EXPECT_FALSE(p->IsCheckMode());
    EXPECT_TRUE(p->IsRadioMode());
    p->SetComboMode(true);
    EXPECT_FALSE(p->IsRadioMode());
    p->SetComboMode(false);
    EXPECT_FALSE(p->HasFlag(CXFlat::COMBO_MODE));
    CCheckboxButton check(nullptr);
    EXPECT_TRUE(check.IsCheckMode());
    EXPECT_FALSE(check.HasFlag(CXFlat::FLAT));
    EXPECT_TRUE(check.HasFlag(CXFlat::CHECK_GLYPH));
}

TEST_F(FlatButtons, ClicksToggleAndNotifyTheParent)
{
    CFlatButton* pCheck = Make<CCheckboxButton>(QStringLiteral("&Check"), 1);
    QSignalSpy spy(pCheck, &CFlatButton::Command);
    QTest::mouseClick(pCheck, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pCheck->GetCheck(), 1);
    EXPECT_EQ(spy.count(), 0); // posted
    DeliverPosted();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), int(BN_CLICKED));
    QTest::mouseClick(pCheck, Qt::LeftButton, {}, QPoint(5, 5));
    DeliverPosted();
    EXPECT_EQ(pCheck->GetCheck(), 0);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(pCheck->hasFocus()); // focus on click
}

TEST_F(FlatButtons, PressDraggedOffProducesNoClick)
{
    CFlatButton* p = Make<CFlatButton>(QStringLiteral("Push"), 1);
    QSignalSpy spy(p, &CFlatButton::Command);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(p->HasFlag(CXFlat::PRESSED));
    EXPECT_TRUE(p->GetItemState() & ODS_SELECTED);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 5), p->mapToGlobal(QPointF(200, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &move);
    EXPECT_FALSE(p->HasFlag(CXFlat::PRESSED));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(200, 5));
    DeliverPosted();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(FlatButtons, RadioRingKeepsOneChecked)
{
    CFlatButton* a = Make<CRadioboxButton>(QStringLiteral("A"), 1);
    CFlatButton* b = Make<CRadioboxButton>(QStringLiteral("B"), 2);
    CFlatButton* c = Make<CRadioboxButton>(QStringLiteral("C"), 3);
    a->JoinRadioGroup(a);
    b->JoinRadioGroup(a);
    c->JoinRadioGroup(b);
    EXPECT_EQ(a->GetGroupValue(), 0);
    EXPECT_EQ(b->GetGroupValue(), 1);
    EXPECT_EQ(c->GetGroupValue(), 2);
    EXPECT_EQ(a->GetGroupSelection(), -1);

    QSignalSpy spy(c, &CFlatButton::Command);
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a->GetGroupSelection(), 2);
    // Clicking a checked radio button keeps it checked and still notifies.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5));
    DeliverPosted();
    EXPECT_EQ(c->GetCheck(), 1);
    EXPECT_EQ(spy.count(), 2);

    // Space on a focused radio button checks it and unchecks the others, without a command.
    QSignalSpy spyB(b, &CFlatButton::Command);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    DeliverPosted();
    EXPECT_EQ(b->GetCheck(), 1);
    EXPECT_EQ(c->GetCheck(), 0);
    EXPECT_EQ(spyB.count(), 0);

    a->SelectInGroup(2);
    EXPECT_EQ(c->GetCheck(), 1);
    EXPECT_EQ(b->GetCheck(), 0);
    // A value no member has unchecks all but the member the call is made on.
    a->SetCheck(1);
    b->SelectInGroup(7);
    EXPECT_EQ(a->GetCheck(), 0);
    EXPECT_EQ(c->GetCheck(), 0);
    EXPECT_EQ(b->GetCheck(), 0);
}

TEST_F(FlatButtons, CheckIsFrozenWhileTheButtonIsHeld)
{
    CFlatButton* p = Make<CRadioboxButton>(QStringLiteral("R"), 1);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(5, 5));
    p->SetCheck(1);
    EXPECT_EQ(p->GetCheck(), 0);
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(p->GetCheck(), 1);
}

TEST_F(FlatButtons, ButtonMessagesAndKeys)
{
    CFlatButton* p = Make<CCheckboxButton>(QStringLiteral("K"), 1);
    p->SetButtonCheck(2);
    EXPECT_EQ(p->GetCheck(), 1);
    EXPECT_EQ(p->GetButtonCheck(), 1);
    p->setFocus();
    EXPECT_EQ(p->GetButtonState(), unsigned(CFlatButton::BST_CHECKED | CFlatButton::BST_FOCUS));
    struct Case
    {
        Qt::Key key;
        char ch;
        int nExpected;
    };
    const Case cases[] = {{Qt::Key_Minus, '-', 0}, {Qt::Key_Plus, '+', 1},  {Qt::Key_Underscore, '_', 0},
                          {Qt::Key_Equal, '=', 1}, {Qt::Key_Space, ' ', 0}, {Qt::Key_Space, ' ', 1},
                          {Qt::Key_A, 'a', 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ch);
        QTest::keyClick(p, c.key, {}, 0);
        EXPECT_EQ(p->GetCheck(), c.nExpected);
    }
}

// Enter on a focused push button clicks that button and leaves the dialog open; on a check box or a
// radio button it goes to the dialog, whose default button takes it.
TEST(FlatButtonKeys, EnterClicksTheFocusedPushButtonOnly)
{
    const struct
    {
        const char* pszCase;
        int nMode; // 0 push button, 1 check box, 2 radio button
        bool bClicksItself;
    } kCases[] = {{"push button", 0, true}, {"check box", 1, false}, {"radio button", 2, false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        QDialog dlg;
        auto* pLayout = new QVBoxLayout(&dlg);
        CFlatButton* pButton = c.nMode == 1   ? new CCheckboxButton(&dlg, QStringLiteral("&Browse..."))
                               : c.nMode == 2 ? new CRadioboxButton(&dlg, QStringLiteral("&Browse..."))
                                              : new CFlatButton(&dlg, QStringLiteral("&Browse..."));
        SetDlgCtrlID(pButton, 7);
        auto* pOk = new QPushButton(QStringLiteral("OK"), &dlg);
        pOk->setDefault(true);
        QObject::connect(pOk, &QPushButton::clicked, &dlg, &QDialog::accept);
        pLayout->addWidget(pButton);
        pLayout->addWidget(pOk);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        pButton->setFocus();
        QSignalSpy spy(pButton, &CFlatButton::Command);
        QTest::keyClick(pButton, Qt::Key_Return);
        DeliverPosted();
        EXPECT_EQ(spy.count(), c.bClicksItself ? 1 : 0);
        EXPECT_EQ(dlg.result(), c.bClicksItself ? 0 : int(QDialog::Accepted));
        EXPECT_EQ(pButton->GetCheck(), 0);
    }
}

TEST_F(FlatButtons, DisabledParentDisablesTheControls)
{
    CFlatButton* p = Make<CCheckboxButton>(QStringLiteral("D"), 1);
    m_parent.setEnabled(false);
    EXPECT_TRUE(p->GetItemState() & ODS_DISABLED);
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(p->GetCheck(), 0);
    m_parent.setEnabled(true);
    EXPECT_FALSE(p->GetItemState() & ODS_DISABLED);
}

namespace
{
// A drop-down button whose pop-up "closes" at once.
class CTestDropdown : public CFlatButton
{
public:
    using CFlatButton::CFlatButton;
    int m_nOpened = 0;
    bool m_bShownWhileOpen = false;

protected:
    void OpenDropdown() override
    {
        ++m_nOpened;
        m_bShownWhileOpen = HasFlag(DROPDOWN_SHOWN);
    }
};
} // namespace

TEST_F(FlatButtons, DropdownNotifiesOnceAfterItsPopupClosed)
{
    auto* p = new CTestDropdown(&m_parent, QStringLiteral("Drop"));
    p->SetDropdown(true);
    p->SetDropArrow(true);
    p->show();
    QSignalSpy spy(p, &CFlatButton::Command);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(p->m_nOpened, 1);
    EXPECT_TRUE(p->m_bShownWhileOpen);
    DeliverPosted(); // the posted release, then its command
    DeliverPosted();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(p->HasFlag(CXFlat::DROPDOWN_OPEN));
    EXPECT_FALSE(p->HasFlag(CXFlat::PRESSED));
    // The pop-up took the user's release; a stray one later does nothing.
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(5, 5));
    DeliverPosted();
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(FlatButtons, StaticsLinesAndDividers)
{
    QVBoxLayout* pLayout = new QVBoxLayout(&m_parent);
    auto* pLine = new QFrame;
    pLine->setFrameShape(QFrame::HLine);
    pLayout->addWidget(pLine);
    auto* pUp = new QFrame(&m_parent);
    pUp->setFrameShape(QFrame::VLine);
    pUp->setGeometry(0, 0, 2, 100);
    SubclassGrayFramesAsFlatStatics(&m_parent);
    const QList<CFlatStatic*> aStatics = m_parent.findChildren<CFlatStatic*>();
    ASSERT_EQ(aStatics.size(), 2);
    for (CFlatStatic* p : aStatics)
    {
        EXPECT_TRUE(p->IsLine());
        EXPECT_TRUE(p->IsSunken());
    }
    EXPECT_EQ(pLayout->indexOf(aStatics.first()) >= 0 || pLayout->indexOf(aStatics.last()) >= 0, true);

    CFlatStatic stat;
    stat.SetSunken(true);
    stat.SetLine(true);
    stat.resize(100, 10);
    QImage img = stat.grab().toImage();
    // Etched: shadow then highlight on rows 4 and 5 ((0 + 10) / 2 - 1).
    EXPECT_EQ(img.pixel(50, 4), GetSysColor(COLOR_BTNSHADOW).rgb());
    EXPECT_EQ(img.pixel(50, 5), GetSysColor(COLOR_BTNHIGHLIGHT).rgb());
    stat.SetRaised(true);
    EXPECT_FALSE(stat.IsSunken());

    Divider divider(&m_parent);
    divider.setGeometry(0, 0, 200, 6);
    m_parent.setAutoFillBackground(false);
    QImage imgDivider(200, 6, QImage::Format_ARGB32_Premultiplied);
    imgDivider.fill(Qt::transparent);
    divider.render(&imgDivider, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(imgDivider.pixel(10, 0), GetSysColor(COLOR_BTNSHADOW).rgb());
    EXPECT_EQ(imgDivider.pixel(10, 1), GetSysColor(COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(imgDivider.pixel(199, 0), GetSysColor(COLOR_BTNHIGHLIGHT).rgb()); // one short of the edge
    EXPECT_EQ(imgDivider.pixelColor(10, 3).alpha(), 0);
}

TEST(FlatDataExchange, BindingsAndValues)
{
    CCheckboxButton check(nullptr);
    DDX_CheckboxButtonControl(check, 0);
    // Icon id 0: neither glyph nor icon and a centred caption, the look of a toggle button.
    EXPECT_FALSE(check.HasFlag(CXFlat::CHECK_GLYPH));
    EXPECT_FALSE(check.HasFlag(CXFlat::CAPTION_LEFT));
    int nCheck = 1;
    DDX_CheckboxButton(false, check, nCheck);
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_TRUE(check.HasFlag(CXFlat::CHECK_GLYPH));
    check.SetCheck(0);
    DDX_CheckboxButton(true, check, nCheck);
    EXPECT_EQ(nCheck, 0);

    CRadioboxButton a(nullptr), b(nullptr);
    int nSel = 1;
    DDX_RadioGroup(false, a, nullptr, nSel);
    DDX_RadioGroup(false, b, &a, nSel);
    EXPECT_EQ(b.GetCheck(), 1);
    a.SetCheck(1);
    DDX_RadioGroup(true, b, &a, nSel);
    EXPECT_EQ(nSel, 0);
    // Loading again checks the button of the new value alone, also when the button the group is
    // exchanged through was the checked one.
    nSel = 1;
    DDX_RadioGroup(false, b, &a, nSel);
    nSel = 0;
    DDX_RadioGroup(false, b, &a, nSel);
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(b.GetCheck(), 0);
    DDX_RadioGroup(true, b, &a, nSel);
    EXPECT_EQ(nSel, 0);

    QMenu menu;
    QMenu* pSub = menu.addMenu(QStringLiteral("Sub"));
    pSub->addAction(QStringLiteral("Inner"))->setData(9);
    menu.addAction(QStringLiteral("Second"))->setData(20);
    menu.addSeparator();
    menu.addAction(QStringLiteral("First"))->setData(10);
    menu.addAction(QString())->setData(30);
    QComboBox combo;
    int nComboSel = 1;
    DDX_ComboFromMenu(false, combo, &menu, nComboSel);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("First"));
    EXPECT_EQ(combo.itemData(1).toInt(), 20);
    EXPECT_EQ(combo.currentIndex(), 1);
    // As many items as usable commands: the items stay, only the selection moves.
    combo.setItemText(0, QStringLiteral("Kept"));
    nComboSel = 0;
    DDX_ComboFromMenu(false, combo, &menu, nComboSel);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Kept"));
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentIndex(-1);
    DDX_ComboFromMenu(true, combo, &menu, nComboSel);
    EXPECT_EQ(nComboSel, -1);
}

TEST(FlatDrawing, IconAloneIsCentredAndCaptionSkipped)
{
    CXFlat::SetIconLoader(
        [](int)
        {
            QPixmap pix(64, 64);
            pix.fill(Qt::red);
            return QIcon(pix);
        });
    CFlatButton button(nullptr);
    button.SetIconId(5);
    button.resize(40, 24);
    const QImage img = button.grab().toImage();
    // Content 32 x 16 inside the frame (2 + 2 pixels): c = 16, x = (4 + 36 - 16) / 2 = 12.
    EXPECT_EQ(img.pixelColor(20, 12), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(11, 12), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(12, 12), QColor(Qt::red));
    CXFlat::SetIconLoader(nullptr);
}

// Assistive tools read a flat button by its caption, without the mnemonic marks, and follow a new one.
TEST(CFlatButtonAccess, TheCaptionIsTheAccessibleName)
{
    CFlatButton button(nullptr, QStringLiteral("&Add Effect"));
    QAccessibleInterface* p = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text(QAccessible::Name), QStringLiteral("Add Effect"));
    button.SetWindowText(QStringLiteral("Save && Close"));
    EXPECT_EQ(p->text(QAccessible::Name), QStringLiteral("Save & Close"));
}
