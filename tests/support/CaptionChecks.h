#pragma once

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace bztest
{
// Gives the program its shown name for a test: the window manager puts it after every caption.
struct SProgramNameScope
{
    QString strOld = QGuiApplication::applicationDisplayName();
    SProgramNameScope() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Brivo Zanth")); }
    ~SProgramNameScope() { QGuiApplication::setApplicationDisplayName(strOld); }
};

// Shows the dialog and expects its caption and a width for the whole caption with the program's name
// after it, in bold, and the title bar's buttons beside it.
inline void ExpectWholeCaption(QDialog* pDialog, const char* pszCaption)
{
    SCOPED_TRACE(pszCaption);
    pDialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog));
    EXPECT_EQ(pDialog->windowTitle(), QString::fromLatin1(pszCaption));
    QFont font = pDialog->font();
    font.setBold(true);
    const int nCaption =
        QFontMetrics(font).horizontalAdvance(pDialog->windowTitle() + QStringLiteral(" \u2014 Brivo Zanth"));
    const int nButtons = 3 * pDialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pDialog);
    EXPECT_GE(pDialog->width(), nCaption + nButtons);
    pDialog->hide();
}
} // namespace bztest
