// The "Flash Player Not Installed" dialog: its picture beside the texts; its link ends it only when pressed
// and released on the link.
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "player/host/ui/OcxNotInstalledDialog.h"

TEST(OCXNotInstalledDialog, ShowsItsPictureLeftOfTheTexts)
{
    OCXNotInstalledDialog dialog(QStringLiteral("what to install"));
    dialog.show();
    auto* pPicture = dialog.findChild<QLabel*>(QStringLiteral("Picture"));
    ASSERT_NE(pPicture, nullptr);
    const QImage picture = pPicture->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(95, 95));
    // Something drawn: the screen's dark glass and the light play sign in its middle.
    const QColor glass(picture.pixel(15, 20)), play(picture.pixel(45, 42));
    EXPECT_LT(glass.lightness(), 110) << glass.name().toStdString();
    EXPECT_GT(play.lightness(), 200) << play.name().toStdString();
    const QLabel* pText = dialog.findChild<QLabel*>(QStringLiteral("Text"));
    EXPECT_GE(pText->geometry().left(), pPicture->geometry().right());
}

TEST(OCXNotInstalledDialog, TheLinkEndsTheDialogOnlyWhenPressedAndReleasedOnIt)
{
    const struct
    {
        const char* pName;
        bool bPressOnLink;
        bool bReleaseOnLink;
        int nResult; // -1: still open
    } aCases[] = {
        {"pressed and released on the link", true, true, QDialog::Accepted},
        {"pressed on the link, released beside it", true, false, -1},
        {"pressed beside it, released on the link", false, true, -1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        OCXNotInstalledDialog dialog(QStringLiteral("what to install"));
        dialog.show();
        QLabel* pLink = dialog.GetLink();
        int nResult = -1;
        QObject::connect(&dialog, &QDialog::finished, [&](int n) { nResult = n; });
        const QPoint on = pLink->rect().center();
        const QPoint beside = pLink->rect().bottomRight() + QPoint(5, 5);
        QTest::mousePress(pLink, Qt::LeftButton, {}, c.bPressOnLink ? on : beside);
        QTest::mouseRelease(pLink, Qt::LeftButton, {}, c.bReleaseOnLink ? on : beside);
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Flash Player Not Installed");
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Text"))
                        ->text()
                        .contains(QLatin1String("what to install")));
    }
    // Its OK closes it without taking the link up.
    OCXNotInstalledDialog dialog{QString()};
    dialog.show();
    int nResult = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int n) { nResult = n; });
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(nResult, QDialog::Rejected);
}
