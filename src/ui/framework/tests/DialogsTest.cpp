#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "RecordingShell.h"
#include "TestSupport.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "ui/framework/app/HelpTopicMap.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/dialogs/XDialog.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/frame/VisualLook.h"

// ---- Do-not-display-again warnings ----

namespace
{
// Answers the warning box once it is up: ticks the box when asked, then presses a button.
void AnswerWhenShown(DoNotDisplayAgainDlg& dlg, bool bTick, int nButton)
{
    QTimer::singleShot(0, &dlg,
                       [&dlg, bTick, nButton]
                       {
                           ASSERT_TRUE(dlg.isVisible());
                           dlg.GetCheckBox()->setChecked(bTick);
                           QTest::mouseClick(dlg.GetButton(nButton), Qt::LeftButton);
                       });
}
} // namespace

TEST(DoNotDisplayAgain, ATickedAnswerIsGivenAgainWithoutShowing)
{
    CProfileScope profile;
    struct Case
    {
        const char* pszName;
        int nStyle;
        int nAnswer;
        int nState;
    } kCases[] = {
        {"Yes/No answered No", DoNotDisplayAgainDlg::YES_NO, IDNO, MSGSTATE_NEGATIVE},
        {"Yes/No answered Yes", DoNotDisplayAgainDlg::YES_NO, IDYES, MSGSTATE_POSITIVE},
        {"OK/Cancel answered Cancel", DoNotDisplayAgainDlg::OK_CANCEL, IDCANCEL, MSGSTATE_NEGATIVE},
        {"OK only", DoNotDisplayAgainDlg::OK_ONLY, IDOK, MSGSTATE_POSITIVE},
    };
    unsigned nKey = 7503;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        ++nKey;
        {
            DoNotDisplayAgainDlg dlg(nKey, QStringLiteral("Close the editor?"), nullptr, c.nStyle);
            AnswerWhenShown(dlg, true, c.nAnswer);
            EXPECT_EQ(dlg.DoModal(), c.nAnswer);
        }
        EXPECT_EQ(GetMessageState(nKey), c.nState);
        EXPECT_FALSE(IsMessageEnabled(nKey));
        DoNotDisplayAgainDlg again(nKey, QStringLiteral("Close the editor?"), nullptr, c.nStyle);
        EXPECT_EQ(again.DoModal(), c.nAnswer); // no timer: it would hang if it showed
        EXPECT_FALSE(again.isVisible());
    }
}

TEST(DoNotDisplayAgain, AnUntickedAnswerIsAskedAgainAndAKeySwitchedOffAnswersNegatively)
{
    CProfileScope profile;
    {
        DoNotDisplayAgainDlg dlg(7503, QStringLiteral("Close?"), nullptr, DoNotDisplayAgainDlg::YES_NO);
        EXPECT_FALSE(dlg.GetCheckBox()->isChecked());
        EXPECT_TRUE(dlg.GetButton(IDYES)->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.GetButton(IDOK)->isVisibleTo(&dlg));
        AnswerWhenShown(dlg, false, IDYES);
        EXPECT_EQ(dlg.DoModal(), IDYES);
    }
    EXPECT_EQ(GetMessageState(7503), MSGSTATE_NEVER);
    EnableMessage(7503, false);
    const struct
    {
        int nStyle, nAnswer;
    } kOff[] = {{DoNotDisplayAgainDlg::YES_NO, IDNO},
                {DoNotDisplayAgainDlg::OK_CANCEL, IDCANCEL},
                {DoNotDisplayAgainDlg::OK_ONLY, IDOK}};
    for (const auto& c : kOff)
    {
        EXPECT_EQ(DoNotDisplayAgainDlg(7503, QStringLiteral("Close?"), nullptr, c.nStyle).DoModal(),
                  c.nAnswer);
    }
    // The box is captioned with the warning's short title, the text of its key.
    EXPECT_EQ(DoNotDisplayAgainDlg(6265, QStringLiteral("Hints"), nullptr).windowTitle(),
              QStringLiteral("Show tooltips immediately for panel gripper, tabs and titlebar "));
    RegisterMessage(7600);
    EnableMessage(6265, true);
    const auto aStates = ListMessageStates();
    ASSERT_EQ(aStates.size(), 3u);
    for (const auto& state : aStates)
    {
        EXPECT_EQ(state.second, state.first == QStringLiteral("7503"));
    }
    EXPECT_TRUE(IsStartupScreenEnabled());
    SetStartupScreenEnabled(false);
    EXPECT_FALSE(IsStartupScreenEnabled());
}

TEST(DoNotDisplayAgain, EscapeAnswersTheNegativeButton)
{
    CProfileScope profile;
    DoNotDisplayAgainDlg dlg(7510, QStringLiteral("Replace the symbol?"), nullptr,
                             DoNotDisplayAgainDlg::YES_NO);
    QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    EXPECT_EQ(dlg.DoModal(), IDNO);
    EXPECT_EQ(GetMessageState(7510), MSGSTATE_NEVER);
}

// A short warning keeps the box's width, so that the box is not narrower than its title; a long one wraps.
// Either way the box has the size of its message: the user cannot resize or maximise it.
TEST(DoNotDisplayAgain, TheTextKeepsTheBoxsWidthAndALongOneWraps)
{
    CProfileScope profile;
    const QString strShort = QStringLiteral("The layout panel cannot be undocked");
    QStringList aWords;
    for (int i = 0; i < 80; ++i)
    {
        aWords << QStringLiteral("word");
    }
    for (const QString& strText : {strShort, aWords.join(u' ')})
    {
        DoNotDisplayAgainDlg dlg(7510, strText);
        dlg.setWindowTitle(strShort);
        dlg.show();
        QLabel* pText = dlg.GetTextControl();
        const QFontMetrics fm = pText->fontMetrics();
        EXPECT_GE(pText->width(), 278 * fm.averageCharWidth() / 4);
        EXPECT_GT(dlg.width(), dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()) + 2 * fm.height());
        if (strText != strShort)
        {
            EXPECT_GT(pText->height(), 2 * fm.height()) << "a long text wraps";
        }
        const QSize sz = dlg.size();
        EXPECT_EQ(dlg.minimumSize(), sz);
        EXPECT_EQ(dlg.maximumSize(), sz);
        dlg.resize(sz * 2);
        EXPECT_EQ(dlg.size(), sz);
        EXPECT_GE(pText->height(), pText->heightForWidth(pText->width())) << "the whole text shows";
    }
}

// The warning box gives its buttons the tips of any dialog's, and F1 asks for the help of its focused
// control.
TEST(DoNotDisplayAgain, TheButtonsHaveTipsAndF1AsksForTheFocusedControlsHelp)
{
    CProfileScope profile;
    DoNotDisplayAgainDlg dlg(7510, QStringLiteral("Replace the symbol?"), nullptr,
                             DoNotDisplayAgainDlg::OK_CANCEL);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_TRUE(dlg.GetToolTips());
    QStringList aStatus;
    CXAutoToolTips::SetStatusHandler([&](const QString& s) { aStatus.append(s); });
    for (int nButton : {IDOK, IDCANCEL})
    {
        QPushButton* pButton = dlg.GetButton(nButton);
        EXPECT_TRUE(dlg.GetToolTips()->ShowTipAt(pButton->mapTo(&dlg, pButton->rect().center())));
    }
    EXPECT_EQ(aStatus, QStringList({QStringLiteral("Apply any change and close the dialog"),
                                    QStringLiteral("Ignore any changes and close the dialog")}));
    CXAutoToolTips::SetStatusHandler(nullptr);
    std::vector<int> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t) { aHelp.push_back(nId); });
    dlg.GetCheckBox()->setFocus();
    QTest::keyClick(dlg.GetCheckBox(), Qt::Key_F1);
    EXPECT_EQ(aHelp, std::vector<int>{int(kHelpControlBase) + DoNotDisplayAgainDlg::IDC_CHECK});
    CXAutoToolTips::SetHelpHandler(nullptr);
}

// ---- The dialog base ----

namespace
{
class CTestDialog : public CXDialog
{
public:
    explicit CTestDialog(bool bWithOK = true, bool bWithCancel = true)
        : CXDialog(4200)
    {
        auto* pLayout = new QVBoxLayout(this);
        m_pEdit = new QLineEdit(this);
        SetControlId(m_pEdit, 1500);
        pLayout->addWidget(m_pEdit);
        auto* pGroup = new QGroupBox(this);
        auto* pGroupLayout = new QHBoxLayout(pGroup);
        m_pCheck = new QCheckBox(QStringLiteral("Loop"), pGroup);
        SetControlId(m_pCheck, 1501);
        pGroupLayout->addWidget(m_pCheck);
        pLayout->addWidget(pGroup);
        m_pChild = new CXDialog(0, this);
        m_pChild->setWindowFlags(Qt::Widget);
        m_pChildEdit = new QLineEdit(m_pChild);
        pLayout->addWidget(m_pChild);
        if (bWithOK)
        {
            m_pOK = new QPushButton(QStringLiteral("OK"), this);
            SetControlId(m_pOK, IDC_OK);
            pLayout->addWidget(m_pOK);
        }
        if (bWithCancel)
        {
            m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
            SetControlId(m_pCancel, IDC_CANCEL);
            pLayout->addWidget(m_pCancel);
        }
    }
    bool WantsEnabled() const override { return m_bWants; }
    bool m_bWants = true;
    QLineEdit* m_pEdit;
    QCheckBox* m_pCheck;
    CXDialog* m_pChild;
    QLineEdit* m_pChildEdit;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};
} // namespace

TEST(DialogBase, DisablingADialogDisablesEveryLeafControlButNotTheDialogs)
{
    CTestDialog dlg;
    dlg.SetEnabledState(false); // before initialisation: nothing
    EXPECT_TRUE(dlg.m_pEdit->isEnabled());
    dlg.OnInitDialog();
    dlg.m_pChild->OnInitDialog();
    dlg.m_bWants = false;
    dlg.DoDataExchange(false);
    EXPECT_FALSE(dlg.m_pEdit->isEnabled());
    EXPECT_FALSE(dlg.m_pCheck->isEnabled());
    EXPECT_FALSE(dlg.m_pChildEdit->isEnabled());
    EXPECT_TRUE(dlg.m_pChild->isEnabled());
    EXPECT_TRUE(dlg.isEnabled());
    dlg.EnableDlgControl(1500, true);
    EXPECT_FALSE(dlg.m_pEdit->isEnabled());
    dlg.m_bWants = true;
    dlg.UpdateEnabledState();
    EXPECT_TRUE(dlg.m_pEdit->isEnabled());
    EXPECT_TRUE(dlg.m_pChildEdit->isEnabled());
    dlg.ShowDlgControl(1501, false);
    EXPECT_TRUE(dlg.m_pCheck->isHidden());
}

TEST(DialogBase, OKIsTheDefaultButtonAndWithoutItCancel)
{
    CTestDialog withBoth;
    withBoth.OnInitDialog();
    EXPECT_TRUE(withBoth.m_pOK->isDefault());
    EXPECT_FALSE(withBoth.m_pCancel->isDefault());
    CTestDialog cancelOnly(false, true);
    cancelOnly.OnInitDialog();
    EXPECT_TRUE(cancelOnly.m_pCancel->isDefault());
}

TEST(DialogBase, ReadOnlyEditsAreShadedInTheProgramsLook)
{
    CProfileScope profile;
    ASSERT_TRUE(visuallook::SetApplicationLook(visuallook::kProgramLook));
    CTestDialog dlg;
    auto* pText = new QPlainTextEdit(&dlg);
    pText->setReadOnly(true);
    auto* pSpin = new QSpinBox(&dlg);
    pSpin->setReadOnly(true);
    dlg.m_pChildEdit->setReadOnly(true);
    const QPalette pal = dlg.palette();
    const QColor clrEdit = pal.color(QPalette::Base), clrFace = pal.color(QPalette::Button);
    ASSERT_NE(clrEdit, clrFace);
    const QColor clrShade((clrEdit.red() + clrFace.red()) / 2, (clrEdit.green() + clrFace.green()) / 2,
                          (clrEdit.blue() + clrFace.blue()) / 2);
    const auto base = [](const QWidget* p) { return p->palette().color(QPalette::Active, QPalette::Base); };
    dlg.OnInitDialog();
    EXPECT_EQ(base(dlg.m_pEdit), clrEdit);
    EXPECT_EQ(base(dlg.m_pChildEdit), clrShade);
    EXPECT_EQ(base(pText), clrShade);
    EXPECT_EQ(base(pSpin->findChild<QLineEdit*>()), clrEdit); // a spin box has its own look
    // The shade follows the edit.
    dlg.m_pEdit->setReadOnly(true);
    dlg.m_pChildEdit->setReadOnly(false);
    EXPECT_EQ(base(dlg.m_pEdit), clrShade);
    EXPECT_EQ(base(dlg.m_pChildEdit), clrEdit);
    // The other looks keep the style's colours.
    ASSERT_TRUE(visuallook::SetApplicationLook(33361));
    CTestDialog plain;
    plain.m_pEdit->setReadOnly(true);
    plain.OnInitDialog();
    EXPECT_EQ(base(plain.m_pEdit), plain.palette().color(QPalette::Base));
    ASSERT_TRUE(visuallook::SetApplicationLook(visuallook::kProgramLook));
}

TEST(DialogBase, AnAnchoredDialogOpensBelowItsAnchorOrAboveAtTheBottom)
{
    const QRect rcDesktop(0, 0, 1280, 800), rcPrimary(0, 0, 1280, 800);
    struct Case
    {
        const char* pszName;
        QRect rcAnchor;
        QPoint ptExpected;
    } kCases[] = {
        {"below", QRect(100, 100, 80, 20), QPoint(100, 120)},
        {"above when the bottom is near", QRect(100, 700, 80, 20), QPoint(100, 500)},
        {"right edge aligned when too far right", QRect(1200, 100, 80, 20), QPoint(980, 120)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CXDialog::PlaceUnder(QRect(0, 0, 300, 200), c.rcAnchor, rcDesktop, rcPrimary, QPoint(0, 0))
                      .topLeft(),
                  c.ptExpected);
    }
    // Two monitors: a dialog straddling the primary's right edge goes to the cursor's side.
    const QRect rcBoth(0, 0, 2560, 800);
    EXPECT_EQ(CXDialog::PlaceUnder(QRect(0, 0, 300, 200), QRect(1100, 100, 80, 20), rcBoth, rcPrimary,
                                   QPoint(1300, 0))
                  .topLeft(),
              QPoint(1280, 120));
    EXPECT_EQ(CXDialog::PlaceUnder(QRect(0, 0, 300, 200), QRect(1100, 100, 80, 20), rcBoth, rcPrimary,
                                   QPoint(1000, 0))
                  .topLeft(),
              QPoint(980, 120));
}

TEST(DialogBase, AnAnchoredDialogsTitleBarLiesBelowItsAnchorNotOverIt)
{
    // A window manager's frame: a 21-pixel title bar and 1-pixel borders around a 300 x 200 client.
    const QRect rcDesktop(0, 0, 1280, 800);
    const QMargins frame(1, 21, 1, 1);
    struct Case
    {
        const char* pszName;
        QMargins frame;
        QRect rcAnchor;
        QPoint ptClient;
    } kCases[] = {
        {"below: the title bar starts at the anchor's bottom", frame, QRect(100, 100, 80, 20),
         QPoint(101, 141)},
        {"above: the lower border ends at the anchor's top", frame, QRect(100, 700, 80, 20),
         QPoint(101, 499)},
        {"no frame: the client itself at the anchor's bottom", QMargins(), QRect(100, 100, 80, 20),
         QPoint(100, 120)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CXDialog::PlaceClientUnder(QSize(300, 200), c.frame, c.rcAnchor, rcDesktop, rcDesktop,
                                             QPoint(0, 0)),
                  c.ptClient);
    }
}

// ---- Resizing and saved rectangles ----

TEST(Resizable, AWindowRemembersItsRectangleAndNeverShrinksBelowItsDesignSize)
{
    CProfileScope profile;
    {
        QWidget wnd;
        wnd.resize(300, 200);
        wnd.show();
        CXResizable resizer(&wnd);
        resizer.SetProfileSection(QStringLiteral("ImageGallery"));
        resizer.OnInitDialog();
        EXPECT_EQ(wnd.minimumSize(), QSize(300, 200));
        wnd.setGeometry(40, 50, 400, 260);
        QCoreApplication::processEvents();
        EXPECT_EQ(Profile::GetInt(QStringLiteral("ImageGallery"), QStringLiteral("L"), 0), 40);
        EXPECT_EQ(Profile::GetInt(QStringLiteral("ImageGallery"), QStringLiteral("R"), 0), 440);
        EXPECT_EQ(Profile::GetInt(QStringLiteral("ImageGallery"), QStringLiteral("B"), 0), 310);
    }
    QWidget wnd;
    wnd.resize(300, 200);
    wnd.show();
    CXResizable resizer(&wnd);
    resizer.SetProfileSection(QStringLiteral("ImageGallery"));
    resizer.OnInitDialog();
    QCoreApplication::processEvents();
    EXPECT_EQ(wnd.geometry(), QRect(40, 50, 400, 260));
}

// A rectangle that no longer lies wholly on the desktop (a screen since made smaller, a monitor gone) is
// not used: the window stays where it opened, and that place is remembered instead.
TEST(Resizable, ARememberedRectangleOffTheDesktopGivesWayToTheCurrentOne)
{
    CProfileScope profile;
    const QRect rcDesktop = QGuiApplication::primaryScreen()->availableGeometry();
    const QString strSection = QStringLiteral("ImageGallery");
    const QRect aStored[] = {
        QRect(rcDesktop.right() - 100, rcDesktop.top() + 10, 400, 260),  // partly beyond the right
        QRect(rcDesktop.left() + 10, rcDesktop.bottom() + 50, 400, 260), // wholly below
        QRect(rcDesktop.left() - 50, rcDesktop.top() + 10, 400, 260),    // partly beyond the left
    };
    for (const QRect& rc : aStored)
    {
        SCOPED_TRACE(rc.left());
        Profile::WriteInt(strSection, QStringLiteral("L"), rc.left());
        Profile::WriteInt(strSection, QStringLiteral("T"), rc.top());
        Profile::WriteInt(strSection, QStringLiteral("R"), rc.left() + rc.width());
        Profile::WriteInt(strSection, QStringLiteral("B"), rc.top() + rc.height());
        QWidget wnd;
        wnd.setGeometry(rcDesktop.left() + 20, rcDesktop.top() + 30, 300, 200);
        CXResizable resizer(&wnd);
        resizer.SetProfileSection(strSection);
        resizer.OnInitDialog();
        EXPECT_EQ(wnd.geometry(), QRect(rcDesktop.left() + 20, rcDesktop.top() + 30, 300, 200));
        EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("L"), 0), rcDesktop.left() + 20);
        EXPECT_EQ(Profile::GetInt(strSection, QStringLiteral("B"), 0), rcDesktop.top() + 230);
    }
}

// The size grip shows on a dialog the user may resize and that remembers its rectangle.
TEST(Resizable, AResizableDialogThatRemembersItsRectangleShowsASizeGrip)
{
    CProfileScope profile;
    const struct
    {
        const char* pszName;
        const char* pszSection;
        int nMaxPercent;
        bool bGrip;
    } kCases[] = {
        {"remembered and resizable", "ImgGal", 0, true},
        {"remembered but held at its design size", "ImgGal", 100, false},
        {"not remembered", "", 0, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CXDialog dlg(4300);
        auto* pLayout = new QVBoxLayout(&dlg);
        pLayout->addWidget(new QPlainTextEdit(&dlg));
        dlg.resize(300, 200);
        dlg.GetResizable()->SetProfileSection(QString::fromLatin1(c.pszSection));
        dlg.GetResizable()->SetMaxPercent(c.nMaxPercent, c.nMaxPercent);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.isSizeGripEnabled(), c.bGrip);
    }
    // A dialog inside another window has no grip of its own.
    QWidget host;
    CXDialog child(4300, &host);
    child.setWindowFlags(Qt::Widget);
    child.GetResizable()->SetProfileSection(QStringLiteral("ImgGal"));
    child.resize(300, 200);
    child.OnInitDialog();
    EXPECT_FALSE(child.isSizeGripEnabled());
}

TEST(Resizable, ChildrenWithoutALayoutFollowTheirAnchorsAndAMaximumHolds)
{
    QWidget wnd;
    wnd.resize(200, 200);
    auto* pList = new QWidget(&wnd); // the main control
    pList->setGeometry(10, 10, 180, 150);
    SetControlId(pList, 0x3020);
    auto* pButton = new QPushButton(&wnd);
    pButton->setGeometry(10, 170, 80, 20);
    wnd.show();
    CXResizable resizer(&wnd);
    resizer.SetMaxPercent(150, 0);
    resizer.OnInitDialog();
    wnd.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(wnd.width(), 300); // 150 % of the design width
    EXPECT_EQ(pList->geometry(), QRect(10, 10, 280, 250));
    EXPECT_EQ(pButton->geometry(), QRect(15, 270, 120, 20));
}

// ---- Tooltips and help ----

// F1 asks for the help of the control with the focus, or of the dialog when that control has no id of
// its own; Shift+F1 waits for a click on the control.
TEST(AutoToolTips, F1GivesTheHelpOfTheFocusedControlAndShiftF1WaitsForAClick)
{
    CXDialog dlg(4300);
    auto* pOK = new QPushButton(QStringLiteral("OK"), &dlg);
    SetControlId(pOK, IDC_OK);
    auto* pEdit = new QLineEdit(&dlg);
    pEdit->move(0, 40);
    dlg.OnInitDialog();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    std::vector<int> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t) { aHelp.push_back(nId); });
    struct Case
    {
        const char* pszName;
        QWidget* pFocus;
        int nHelpId;
    } kCases[] = {
        {"a control with an id", pOK, int(kHelpControlBase) + IDC_OK},
        {"a control without one", pEdit, int(kHelpDialogBase) + 4300},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        aHelp.clear();
        c.pFocus->setFocus();
        QTest::keyClick(c.pFocus, Qt::Key_F1);
        EXPECT_EQ(aHelp, std::vector<int>{c.nHelpId});
    }
    aHelp.clear();
    QTest::keyClick(pOK, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyRelease(pOK, Qt::Key_Shift); // Shift let go before the click
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    EXPECT_TRUE(aHelp.empty());
    QWhatsThis::leaveWhatsThisMode();
    CXAutoToolTips::SetHelpHandler(nullptr);
    // Without a help viewer of the program's own the desktop is asked for the help page, and says when
    // it cannot show it.
    bztest::CRecordingMessageService messages;
    bztest::CRecordingShell shell;
    for (int nAnswer : {kShellSuccess, kShellNoAssociation})
    {
        SCOPED_TRACE(nAnswer);
        shell.m_nResult = nAnswer;
        shell.m_aOpened.clear();
        messages.m_aMessages.clear();
        pOK->setFocus();
        QTest::keyClick(pOK, Qt::Key_F1);
        ASSERT_EQ(shell.m_aOpened.size(), 1);
        EXPECT_TRUE(shell.m_aOpened[0].startsWith(QStringLiteral("help:")))
            << shell.m_aOpened[0].toStdString();
        ASSERT_EQ(messages.m_aMessages.size(), nAnswer == kShellSuccess ? 0u : 1u);
        if (nAnswer != kShellSuccess)
        {
            EXPECT_TRUE(messages.m_aMessages[0].startsWith(QStringLiteral("Unable to open")));
        }
    }
}

TEST(AutoToolTips, TextsSplitIntoStatusPromptAndTip)
{
    struct Case
    {
        const char* pszName;
        QString strText, strStatus, strTip;
    } kCases[] = {
        {"prompt and tip",
         QStringLiteral(
             "Apply the calculated proportion of spacing transform to elements\nAbsolute Proportion"),
         QStringLiteral("Apply the calculated proportion of spacing transform to elements"),
         QStringLiteral("Absolute Proportion")},
        {"one text for both", QStringLiteral("Loop"), QStringLiteral("Loop"), QStringLiteral("Loop")},
        {"leading line feed trimmed", QStringLiteral("\nLoop"), QStringLiteral("Loop"),
         QStringLiteral("Loop")},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        QString strStatus, strTip;
        CXAutoToolTips::SplitTipText(c.strText, strStatus, strTip);
        EXPECT_EQ(strStatus, c.strStatus);
        EXPECT_EQ(strTip, c.strTip);
    }
}

// A pointer over an inner part of a control (the field of a spin box, the tab bar of a tab control)
// gives the tip and the help of the control that holds it.
TEST(AutoToolTips, InnerPartsOfAControlGiveTheControlsTipAndHelp)
{
    CXDialog dlg(4300);
    dlg.resize(300, 300);
    auto* pSpin = new QSpinBox(&dlg);
    SetControlId(pSpin, IDC_OK);
    pSpin->setGeometry(10, 10, 100, 24);
    auto* pTabs = new QTabWidget(&dlg);
    SetControlId(pTabs, 0x3020);
    pTabs->addTab(new QWidget, QStringLiteral("General"));
    pTabs->setGeometry(10, 60, 200, 200);
    dlg.OnInitDialog();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CXAutoToolTips* pTips = dlg.GetToolTips();
    ClearHelpTopics();
    SetControlTopic(IDC_OK, 1310);
    SetControlTopic(0x3020, 1311);
    QStringList aStatus;
    CXAutoToolTips::SetStatusHandler([&](const QString& s) { aStatus.append(s); });
    std::vector<int> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t) { aHelp.push_back(nId); });
    auto* pTabBar = pTabs->findChild<QTabBar*>();
    ASSERT_TRUE(pTabBar);
    struct Case
    {
        const char* pszName;
        QPoint pt;
        QWidget* pControl;
        QString strText;
    } kCases[] = {
        {"the field of a spin box", QPoint(20, 20), pSpin,
         QStringLiteral("Apply any change and close the dialog")},
        {"a tab", pTabBar->mapTo(&dlg, pTabBar->tabRect(0).center()), pTabs,
         QStringLiteral("Select a page by clicking on the tabs")},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_NE(pTips->ChildAt(c.pt), c.pControl); // an inner part is under the pointer
        EXPECT_EQ(pTips->ControlAt(c.pt), c.pControl);
        aStatus.clear();
        EXPECT_TRUE(pTips->ShowTipAt(c.pt));
        EXPECT_EQ(aStatus, QStringList({c.strText}));
        EXPECT_EQ(pTips->HelpHitTest(c.pt), int(kHelpControlBase) + GetControlId(c.pControl));
        aHelp.clear();
        QHelpEvent whatsThis(QEvent::WhatsThis, c.pt, dlg.mapToGlobal(c.pt));
        QCoreApplication::sendEvent(&dlg, &whatsThis);
        EXPECT_EQ(aHelp, std::vector<int>{int(kHelpControlBase) + GetControlId(c.pControl)});
    }
    CXAutoToolTips::SetHelpHandler(nullptr);
    CXAutoToolTips::SetStatusHandler(nullptr);
    ClearHelpTopics();
}

TEST(AutoToolTips, TheSmallestControlUnderThePointerGivesTheTipAndTheHelp)
{
    CXDialog dlg(4300);
    dlg.resize(300, 300);
    auto* pFrame = new QWidget(&dlg); // a frame covering the OK button
    pFrame->setGeometry(0, 0, 300, 300);
    auto* pOK = new QPushButton(QStringLiteral("OK"), &dlg);
    SetControlId(pOK, IDC_OK);
    pOK->setGeometry(20, 20, 80, 24);
    dlg.OnInitDialog();
    CXAutoToolTips* pTips = dlg.GetToolTips();
    EXPECT_EQ(pTips->ChildAt(QPoint(30, 30)), pOK);
    EXPECT_EQ(pTips->ChildAt(QPoint(200, 200)), pFrame);
    EXPECT_EQ(pTips->GetToolTipText(IDC_OK), QStringLiteral("Apply any change and close the dialog"));
    EXPECT_EQ(pTips->GetToolTipText(1500), QString()); // no entry of its own: no tip
    QStringList aStatus;
    CXAutoToolTips::SetStatusHandler([&](const QString& s) { aStatus.append(s); });
    EXPECT_TRUE(pTips->ShowTipAt(QPoint(30, 30)));
    EXPECT_FALSE(pTips->ShowTipAt(QPoint(200, 200)));
    EXPECT_EQ(aStatus, QStringList({"Apply any change and close the dialog"}));
    // The prompt goes with the pointer, or with the dialog; a message shown by other means stays.
    for (QEvent::Type type : {QEvent::Leave, QEvent::Hide})
    {
        aStatus.clear();
        pTips->ShowTipAt(QPoint(30, 30));
        QEvent leave(type);
        QCoreApplication::sendEvent(&dlg, &leave);
        EXPECT_EQ(aStatus, QStringList({"Apply any change and close the dialog", QString()}));
    }
    aStatus.clear();
    CXAutoToolTips::ShowStatusMessage(QStringLiteral("Syntax error"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&dlg, &leave);
    EXPECT_EQ(aStatus, QStringList({"Syntax error"}));

    ClearHelpTopics();
    SetControlTopic(IDC_OK, 1310);
    EXPECT_EQ(pTips->HelpHitTest(QPoint(30, 30)), int(kHelpControlBase) + IDC_OK);
    EXPECT_EQ(pTips->HelpHitTest(QPoint(200, 200)), 0); // the frame has no topic
    std::vector<std::pair<int, uint32_t>> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t nTopic) { aHelp.emplace_back(nId, nTopic); });
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(30, 30), QPoint(30, 30));
    QCoreApplication::sendEvent(&dlg, &whatsThis);
    ASSERT_EQ(aHelp.size(), 1u);
    EXPECT_EQ(aHelp[0], std::make_pair(int(kHelpControlBase) + IDC_OK, 1310u));
    CXAutoToolTips::SetHelpHandler(nullptr);
    CXAutoToolTips::SetStatusHandler(nullptr);
    ClearHelpTopics();
}
