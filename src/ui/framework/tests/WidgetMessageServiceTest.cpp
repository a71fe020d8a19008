#include "ui/framework/app/WidgetMessageService.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// A message raised from a field of a window other than the box's owner (a floating panel's field
// refusing its text) gives the keyboard back to that field when it is answered, so the keys typed next
// do not reach the owner (the stage, where a Delete would remove the selection).
TEST(CWidgetMessageService, AnAnsweredBoxGivesTheKeyboardBackToTheFieldThatHadIt)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    QWidget panel(nullptr, Qt::Tool);
    auto* pEdit = new QLineEdit(&panel);
    panel.resize(150, 60);
    panel.show();
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    pEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pEdit);

    CWidgetMessageService service(&owner);
    QTimer::singleShot(0,
                       []
                       {
                           // The window system hands the keyboard to the box's owner while it is open.
                           auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           ASSERT_NE(pBox, nullptr);
                           pBox->parentWidget()->window()->activateWindow();
                           pBox->accept();
                       });
    EXPECT_EQ(service.ShowTitledMessage(QStringLiteral("Please enter a number."), QStringLiteral("Tint"),
                                        MB_OK | MB_ICONWARNING),
              IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &panel);
    EXPECT_EQ(QApplication::focusWidget(), pEdit);
}
