#include "ui/framework/about/TipOfTheDay.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class TipOfTheDay : public ::testing::Test
{
protected:
    QString WriteTips(const QByteArray& text)
    {
        const QString strPath = m_dir.filePath(QStringLiteral("Brivo Zanth3.tip"));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return strPath;
    }
    CProfileScope m_profile;
    QTemporaryDir m_dir;
};

const QByteArray kTips = "; comments are skipped\n"
                         "First tip.\n"
                         "\n"
                         "  indented lines are skipped\n"
                         "Second tip.\n"
                         "Third tip.";
} // namespace

TEST(TipOfTheDayLines, OnlyLinesStartingWithAVisibleCharacterOtherThanASemicolonAreTips)
{
    EXPECT_TRUE(CXTipOfTheDayDialog::IsTipLine(QStringLiteral("Use the Shift key.")));
    for (const char* psz : {"", " indented", "\tindented", "; comment"})
    {
        EXPECT_FALSE(CXTipOfTheDayDialog::IsTipLine(QString::fromLatin1(psz))) << psz;
    }
}

TEST_F(TipOfTheDay, NextTipWalksTheTipsAndComesBackToTheFirstAfterTheLast)
{
    const QString strPath = WriteTips(kTips);
    CXTipOfTheDayDialog dlg(nullptr, strPath);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tip of the Day"));
    EXPECT_EQ(dlg.GetTipLabel()->text(), QStringLiteral("First tip."));
    QTest::mouseClick(dlg.GetNextButton(), Qt::LeftButton);
    QCoreApplication::processEvents(); // the button's command is posted
    EXPECT_EQ(dlg.GetTipLabel()->text(), QStringLiteral("Second tip."));
    dlg.NextTip();
    EXPECT_EQ(dlg.GetTip(), QStringLiteral("Third tip."));
    dlg.NextTip();
    EXPECT_EQ(dlg.GetTip(), QStringLiteral("First tip."));
}

TEST_F(TipOfTheDay, ATipIsShownAsWrittenNotAsMarkup)
{
    CXTipOfTheDayDialog dlg(nullptr, WriteTips("Type <b>Ctrl</b> and <i>drag</i>.\n"));
    dlg.show();
    EXPECT_EQ(dlg.GetTipLabel()->text(), QStringLiteral("Type <b>Ctrl</b> and <i>drag</i>."));
    EXPECT_EQ(dlg.GetTipLabel()->textFormat(), Qt::PlainText);
}

TEST_F(TipOfTheDay, TheNextOpeningGoesOnWhereTheLastStoppedUnlessTheFileChanged)
{
    const QString strPath = WriteTips(kTips);
    {
        CXTipOfTheDayDialog dlg(nullptr, strPath);
        dlg.NextTip(); // "Second tip." was the last shown
    }
    {
        CXTipOfTheDayDialog dlg(nullptr, strPath);
        EXPECT_EQ(dlg.GetTip(), QStringLiteral("Third tip."));
    }
    // A touched file starts again at its first tip.
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
    file.close();
    CXTipOfTheDayDialog dlg(nullptr, strPath);
    EXPECT_EQ(dlg.GetTip(), QStringLiteral("First tip."));
}

TEST_F(TipOfTheDay, ClosingWithTheBoxClearedSwitchesTheStartUpTipsOff)
{
    const QString strPath = WriteTips(kTips);
    {
        CXTipOfTheDayDialog dlg(nullptr, strPath);
        dlg.show();
        EXPECT_TRUE(dlg.GetStartupCheck()->isChecked());
        QTest::mouseClick(dlg.GetStartupCheck(), Qt::LeftButton);
        QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, IDC_OK)), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Profile::GetInt(QStringLiteral("~Tip"), QStringLiteral("StartUp"), 0), 1);
    CXTipOfTheDayDialog again(nullptr, strPath);
    EXPECT_FALSE(again.IsShownAtStartup());
}

TEST_F(TipOfTheDay, WithoutATipsFileItSaysSoAndNextTipIsOff)
{
    CXTipOfTheDayDialog dlg(nullptr, m_dir.filePath(QStringLiteral("missing.tip")));
    dlg.show();
    EXPECT_EQ(dlg.GetTipLabel()->text(),
              QStringLiteral("Tips file does not exist in the prescribed directory"));
    EXPECT_FALSE(dlg.GetNextButton()->isEnabled());

    // A file without a single tip: Next Tip reads it once and leaves the text alone.
    CXTipOfTheDayDialog empty(nullptr, WriteTips("; nothing\n\n  here\n"));
    empty.NextTip();
    EXPECT_TRUE(empty.GetTip().isEmpty());
}
