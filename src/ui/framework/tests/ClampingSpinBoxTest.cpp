#include "ui/framework/controls/ClampingSpinBox.h"

#include <QTest>

#include <gtest/gtest.h>

// What is typed into a whole-number field of 0 to 255 and what it holds once Return is pressed: a number
// beyond the range takes the nearer bound instead of losing the keystroke that left the range, and what
// is no number at all leaves the value as it was.
TEST(ClampingSpinBox, ATypedNumberBeyondTheRangeTakesTheNearerBound)
{
    const struct
    {
        const char* pszTyped;
        int nValue;
    } aCases[] = {{"300", 255}, {"-20", 0}, {"40", 40}, {"255", 255}, {"-", 7}, {"x", 7}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        CClampingSpinBox box;
        box.setRange(0, 255);
        box.setSuffix(QStringLiteral(" px"));
        box.setValue(7);
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(c.pszTyped));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.nValue);
        EXPECT_EQ(box.text(), QStringLiteral("%1 px").arg(c.nValue));
    }
}

// A plain spin box takes "300" in a field of 0 to 255 as 30; the clamping one shows what was typed until
// the field is left.
TEST(ClampingSpinBox, KeepsTheWholeTypedNumberWhileItIsTyped)
{
    CClampingDoubleSpinBox box;
    box.setRange(0, 100);
    box.setDecimals(0);
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("150"));
    EXPECT_EQ(box.text(), QStringLiteral("150"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), 100);
}
