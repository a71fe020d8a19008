#include "ui/framework/controls/ControlDialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Counts the presses a window receives.
class CPressCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        m_nPresses += pEvent->type() == QEvent::MouseButtonPress;
        return false;
    }
    int m_nPresses = 0;
};

class InPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.resize(300, 100);
        m_pFirst = new QLineEdit(&m_owner);
        m_pFirst->setGeometry(10, 10, 100, 24);
        m_pSecond = new QLineEdit(&m_owner);
        m_pSecond->setGeometry(150, 10, 100, 24);
        m_owner.show();
        m_pFirst->setFocus();
    }
    QRect OverFirst() const { return QRect(m_pFirst->mapToGlobal(QPoint(0, 0)), m_pFirst->size()); }
    QWidget m_owner;
    QLineEdit* m_pFirst;
    QLineEdit* m_pSecond;
};
} // namespace

TEST_F(InPlace, EscapeCancelsAndKeepsTheText)
{
    EditboxDialog dlg(QStringLiteral("before"), OverFirst(), &m_owner);
    dlg.show();
    EXPECT_EQ(dlg.geometry(), OverFirst());
    ASSERT_NE(dlg.GetLineEdit(), nullptr);
    EXPECT_EQ(dlg.GetLineEdit()->selectedText(), QStringLiteral("before"));
    QTest::keyClicks(dlg.GetLineEdit(), QStringLiteral("after"));
    QTest::keyClick(dlg.GetLineEdit(), Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(dlg.GetText(), QStringLiteral("before"));
}

TEST_F(InPlace, EnterAndTabAccept)
{
    {
        EditboxDialog dlg(QStringLiteral("a"), OverFirst(), &m_owner, nullptr, true, true);
        dlg.show();
        QTest::keyClicks(dlg.GetLineEdit(), QStringLiteral("b"));
        QTest::keyClick(dlg.GetLineEdit(), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_TRUE(dlg.WasAcceptedWithEnter());
        EXPECT_EQ(dlg.GetText(), QStringLiteral("ab"));
    }
    EditboxDialog dlg(QStringLiteral("x"), OverFirst(), &m_owner);
    dlg.show();
    QTest::keyClick(dlg.GetLineEdit(), Qt::Key_Tab);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dlg.WasAcceptedWithEnter());
    EXPECT_EQ(QApplication::focusWidget() == m_pSecond || m_owner.focusWidget() == m_pSecond, true);
}

TEST_F(InPlace, ClickOnAnotherFieldAcceptsAndReachesIt)
{
    CPressCounter counter;
    m_pSecond->installEventFilter(&counter);
    {
        EditboxDialog dlg(QStringLiteral("x"), OverFirst(), &m_owner);
        dlg.show();
        const QPoint ptScreen = m_pSecond->mapToGlobal(QPoint(5, 5));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(dlg.mapFromGlobal(ptScreen)), QPointF(ptScreen),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dlg, &press);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(counter.m_nPresses, 0); // not while the pop-up is there
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(counter.m_nPresses, 1);
}

// A click outside the pop-up that comes from the window system reaches the field under it once when
// clicks are passed on, and not at all when they are not.
TEST_F(InPlace, AWindowSystemClickOutsideReachesTheFieldOnceOrNotAtAll)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
    for (const bool bPassOn : {true, false})
    {
        CPressCounter counter;
        m_pSecond->installEventFilter(&counter);
        {
            EditboxDialog dlg(QStringLiteral("x"), OverFirst(), &m_owner, nullptr, bPassOn);
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            const QPoint ptScreen = m_pSecond->mapToGlobal(QPoint(5, 5));
            QTest::mousePress(dlg.windowHandle(), Qt::LeftButton, {}, dlg.mapFromGlobal(ptScreen));
            EXPECT_EQ(dlg.result(), int(QDialog::Accepted)) << bPassOn;
            EXPECT_FALSE(dlg.isVisible());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(counter.m_nPresses, bPassOn ? 1 : 0) << bPassOn;
        m_pSecond->removeEventFilter(&counter);
    }
}
