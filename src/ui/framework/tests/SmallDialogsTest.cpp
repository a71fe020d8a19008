#include "ui/framework/dialogs/SmallDialogs.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "CaptionChecks.h"
#include "FrameworkTestSupport.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/ReportWindow.h"

TEST(CEditGuideDlg, ThePositionIsRoundedToTwoDecimalsWhenTheFieldIsLeft)
{
    CProfileScope profile;
    CEditGuideDlg dlg(nullptr, true, true, true, false);
    dlg.SetPosition(3);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Guide"));
    EXPECT_EQ(dlg.GetPositionEdit()->text(), QStringLiteral("3"));
    dlg.GetPositionEdit()->setFocus();
    dlg.GetPositionEdit()->selectAll();
    QTest::keyClicks(dlg.GetPositionEdit(), QStringLiteral("12.345"));
    QTest::keyClick(dlg.GetPositionEdit(), Qt::Key_Tab);
    EXPECT_EQ(dlg.GetPositionEdit()->text(), QStringLiteral("12.35"));
    EXPECT_DOUBLE_EQ(dlg.GetPosition(), 12.35);

    // Text that is not a number is refused and the dialog stays open.
    dlg.GetPositionEdit()->setText(QStringLiteral("abc"));
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, IDC_OK)), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_DOUBLE_EQ(dlg.GetPosition(), 12.35);

    // A position farther than a movie holds is refused with the range, and the dialog stays open.
    for (const char* pszFar : {"1e308", "-1e308", "53687092", "-53687091.2"})
    {
        SCOPED_TRACE(pszFar);
        QToolTip::hideText();
        dlg.GetPositionEdit()->setText(QString::fromLatin1(pszFar));
        QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, IDC_OK)), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_DOUBLE_EQ(dlg.GetPosition(), 12.35);
        EXPECT_EQ(QToolTip::text(),
                  QStringLiteral("Please enter a position between -53687091 and 53687091."));
    }
    // The farthest one is taken.
    dlg.GetPositionEdit()->setText(QStringLiteral("-53687091"));
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, IDC_OK)), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_DOUBLE_EQ(dlg.GetPosition(), -53687091);
}

TEST(CEditGuideDlg, AcrossAllScenesIsRememberedAndOfferedOnlyWhenAsked)
{
    CProfileScope profile;
    {
        CEditGuideDlg dlg(nullptr, true, false, true, false);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Insert Horizontal Guide"));
        EXPECT_TRUE(dlg.GetAcrossScenesCheck()->isVisible());
        EXPECT_FALSE(dlg.GetAcrossScenesCheck()->isChecked());
        QTest::mouseClick(dlg.GetAcrossScenesCheck(), Qt::LeftButton);
        EXPECT_TRUE(dlg.IsAcrossScenes());
        EXPECT_TRUE(dlg.GetAcrossScenesCheck()->isChecked());
    }
    CEditGuideDlg next(nullptr, false, false, false, false);
    next.show();
    EXPECT_EQ(next.windowTitle(), QStringLiteral("Insert Vertical Guide"));
    EXPECT_TRUE(next.IsAcrossScenes());
    EXPECT_FALSE(next.GetAcrossScenesCheck()->isVisible());
}

TEST(CEditGuideDlg, OpensBesideThePointerAndKeepsClearOfTheDesktopEdges)
{
    const QRect rcDesktop(0, 0, 1000, 800);
    const QSize sz(200, 100);
    const struct
    {
        const char* pszName;
        QPoint pt;
        bool bExisting;
        QPoint ptTopLeft;
    } kCases[] = {
        {"existing guide: centred", {500, 400}, true, {400, 350}},
        {"new guide: top-right corner beside the pointer", {500, 400}, false, {340, 360}},
        {"near the top: 50 pixels down", {500, 60}, false, {340, 50}},
        {"near the left: 20 pixels in", {30, 400}, true, {20, 350}},
        {"near the bottom right", {990, 790}, true, {780, 650}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(
            CEditGuideDlg::PlaceAtPointer(QRect(QPoint(0, 0), sz), c.pt, c.bExisting, rcDesktop).topLeft(),
            c.ptTopLeft);
    }
}

// The window system shows a caption with the program's name after it, in a bold face, and its buttons
// beside it: each small dialog is wide enough to show all of it.
TEST(SmallDialogs, EachIsWideEnoughForItsWholeCaption)
{
    CProfileScope profile;
    const bztest::SProgramNameScope programName;
    CEditGuideDlg horizontal(nullptr, true, false, true, false);
    CEditGuideDlg vertical(nullptr, true, false, false, false);
    CEditGuideDlg existing(nullptr, true, true, true, false);
    CDelImageDlg deleteContent;
    GotoFrameDialog gotoFrame;
    bztest::ExpectWholeCaption(&horizontal, "Insert Horizontal Guide");
    bztest::ExpectWholeCaption(&vertical, "Insert Vertical Guide");
    bztest::ExpectWholeCaption(&existing, "Edit Guide");
    bztest::ExpectWholeCaption(&deleteContent, "Delete Content");
    bztest::ExpectWholeCaption(&gotoFrame, "Goto Frame");
}

TEST(CDelImageDlg, TheRadioGroupExchangesTheChoice)
{
    CDelImageDlg dlg;
    dlg.SetChoice(1);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Delete Content"));
    auto* pDelete = qobject_cast<QRadioButton*>(FindControl(&dlg, CDelImageDlg::IDC_DELETE_LINKED));
    auto* pConvert = qobject_cast<QRadioButton*>(FindControl(&dlg, CDelImageDlg::IDC_CONVERT_LINKS));
    ASSERT_TRUE(pDelete && pConvert);
    EXPECT_TRUE(pConvert->isChecked());
    EXPECT_EQ(pDelete->text(), QStringLiteral("Delete all things linked to this content"));
    // On the button's circle: a box widened for its caption leaves the middle of a radio button empty.
    QTest::mouseClick(pDelete, Qt::LeftButton, {}, QPoint(8, pDelete->height() / 2));
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, IDC_OK)), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetChoice(), 0);
}

TEST(GotoFrameDialog, WithoutASceneThePromptIsEmptyAndOkIsOff)
{
    GotoFrameDialog dlg; // no movie is open
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Goto Frame"));
    EXPECT_TRUE(dlg.GetPrompt().isEmpty());
    EXPECT_FALSE(FindControl(&dlg, IDC_OK)->isEnabled());
    EXPECT_FALSE(dlg.GetFrameEdit()->isEnabled());

    dlg.Prepare(24, 4);
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(&dlg, GotoFrameDialog::IDC_PROMPT))->text(),
              QStringLiteral("Goto frame (1 to 24):"));
    EXPECT_EQ(dlg.GetFrameEdit()->text(), QStringLiteral("5"));
    EXPECT_TRUE(FindControl(&dlg, IDC_OK)->isEnabled());
    // The range is the caller's business: 30 is given back as typed.
    dlg.GetFrameEdit()->setText(QStringLiteral("30"));
    QTest::keyClick(dlg.GetFrameEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetFrameNumber(), 30);
}

TEST(CDetailsDlg, OneReportWindowShowsTheTextWithCrLfLineEnds)
{
    EXPECT_EQ(CDetailsDlg::NormaliseLineEnds(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
    CDetailsDlg* pDlg = GetReportWindow(nullptr);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(GetReportWindow(nullptr), pDlg);
    SetReportText(pDlg, QStringLiteral("Fonts replaced:\nArial\n"));
    ShowReportWindow(pDlg);
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(pDlg->windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(pDlg->GetText(), QStringLiteral("Fonts replaced:\r\nArial\r\n"));
    EXPECT_EQ(pDlg->GetEdit()->toPlainText(), QStringLiteral("Fonts replaced:\nArial\n"));
    EXPECT_TRUE(pDlg->GetEdit()->isReadOnly());
    ShowReportWindow(pDlg);
    EXPECT_EQ(FindReportWindow(), pDlg);

    // Activating a document that is not the reported movie (here none) closes the window.
    QPointer<CDetailsDlg> pGuard(pDlg);
    pDlg->OnDocumentActivated(nullptr);
    EXPECT_EQ(FindReportWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pGuard.isNull());
    EXPECT_NE(GetReportWindow(nullptr), nullptr);
    CloseReportWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindReportWindow(), nullptr);
}

// The caller of an existing guide's dialog sets the check box before the dialog opens: the empty
// position field of a dialog not yet shown is not refused, and the position given stays.
TEST(CEditGuideDlg, TheCheckBoxSetBeforeTheDialogOpensKeepsThePositionQuietly)
{
    CProfileScope profile;
    CEditGuideDlg dlg(nullptr, true, true, false, false);
    dlg.SetPosition(42.5);
    dlg.GetAcrossScenesCheck()->click();
    EXPECT_TRUE(dlg.IsAcrossScenes());
    EXPECT_FALSE(QToolTip::isVisible());
    dlg.show();
    EXPECT_EQ(dlg.GetPositionEdit()->text(), QStringLiteral("42.5"));
    EXPECT_TRUE(dlg.GetAcrossScenesCheck()->isChecked());
    EXPECT_DOUBLE_EQ(dlg.GetPosition(), 42.5);
}
