#include "script/statements/ui/PlaySoundSettingsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/MediaCore.h"
#include "script/statements/ContentStatements.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// Types into a box and leaves it, as a user would.
void TypeAndLeave(QLineEdit* pBox, const QString& strText)
{
    pBox->setText(strText);
    Q_EMIT pBox->editingFinished();
}
} // namespace

// The dialog shows the statement's settings; leaving a number box keeps it in range; OK writes every
// setting into the statement, the effect being the list position (the separator stands for "Custom").
TEST(PlaySoundSettingsDlg, ShowsKeepsInRangeAndWritesTheSettings)
{
    CActionPlaySound play;
    play.SetContentName(QStringLiteral("beep"));
    play.SetLoopCount(3);
    play.SetVolume(40);
    play.SetEffect(CActionPlaySound::EFFECT_FADE_OUT);
    play.SetFadeInFirstLoop(true);
    CPlaySoundSettingsDlg dialog(nullptr, MediaHandle(), &play);
    EXPECT_EQ(QStringLiteral("Sound Effect"), dialog.windowTitle());
    // Each box has its label and unit; without a sound the size is not known.
    QStringList aTexts;
    for (const QLabel* pLabel : dialog.findChildren<QLabel*>())
    {
        aTexts.append(pLabel->text());
    }
    for (const char* pszText : {"Sound &effect:", "&Loop sound:", "times", "&Volume:", "%"})
    {
        EXPECT_TRUE(aTexts.contains(QString::fromUtf8(pszText))) << pszText;
    }
    EXPECT_EQ(QStringLiteral("bytes"), dialog.GetSizeText()->text());
    EXPECT_FALSE(dialog.GetSizeText()->isEnabled());
    EXPECT_FALSE(dialog.GetNoRepeatBox()->isChecked());
    EXPECT_EQ(QStringLiteral("3"), dialog.GetLoopsBox()->text());
    EXPECT_EQ(QStringLiteral("40"), dialog.GetVolumeBox()->text());
    EXPECT_EQ(QStringLiteral("Fade out"), dialog.GetEffectBox()->GetSelectedText());
    EXPECT_TRUE(dialog.GetFadeInBox()->isChecked());
    EXPECT_FALSE(dialog.GetFadeOutBox()->isChecked());

    struct SCase
    {
        const char* typed;
        const char* loops;
        const char* volume;
    } const cases[] = {{"0", "1", "0"}, {"70000", "65535", "100"}, {"-5", "1", "0"}, {"x", "1", "0"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        TypeAndLeave(dialog.GetLoopsBox(), QString::fromUtf8(c.typed));
        TypeAndLeave(dialog.GetVolumeBox(), QString::fromUtf8(c.typed));
        EXPECT_EQ(QString::fromUtf8(c.loops), dialog.GetLoopsBox()->text());
        EXPECT_EQ(QString::fromUtf8(c.volume), dialog.GetVolumeBox()->text());
    }

    TypeAndLeave(dialog.GetLoopsBox(), QStringLiteral("5"));
    TypeAndLeave(dialog.GetVolumeBox(), QStringLiteral("75"));
    dialog.GetNoRepeatBox()->setChecked(true);
    ASSERT_TRUE(dialog.GetEffectBox()->SelectByText(QStringLiteral("Pan left to right")));
    dialog.GetFadeOutBox()->setChecked(true);
    dialog.accept();
    EXPECT_TRUE(play.IsNoRepeat());
    EXPECT_EQ(5, play.GetLoopCount());
    EXPECT_EQ(75.0, play.GetVolume());
    EXPECT_EQ(4, play.GetEffect());
    EXPECT_TRUE(play.IsFadeInFirstLoop());
    EXPECT_TRUE(play.IsFadeOutLastLoop());
    EXPECT_EQ(QStringLiteral("playSound(\"beep\",true,75,5,true,true,'Pan Left to Right');"), play.GetText());

    // Cancelled, the dialog leaves the statement alone.
    CPlaySoundSettingsDlg cancelled(nullptr, MediaHandle(), &play);
    cancelled.GetNoRepeatBox()->setChecked(false);
    cancelled.reject();
    EXPECT_TRUE(play.IsNoRepeat());
}

// The effect is a drop-down button: its menu lists the effects by their commands in code order (the
// separator in the place of "Custom"), the current one checked; a pick from the menu becomes its
// caption and, on OK, the statement's effect.
TEST(PlaySoundSettingsDlg, TheEffectIsChosenFromTheDropDownButtonsMenu)
{
    CActionPlaySound play;
    play.SetEffect(CActionPlaySound::EFFECT_FADE_OUT);
    CPlaySoundSettingsDlg dialog(nullptr, MediaHandle(), &play);
    CComboboxButton* pButton = dialog.GetEffectBox();
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetWindowText(), QStringLiteral("Fade out"));
    const QList<QAction*> aItems = pButton->GetPopup()->actions();
    const int anCommands[] = {34133, 0, 34090, 34091, 34143, 34144, 34110, 34156};
    ASSERT_EQ(aItems.size(), qsizetype(std::size(anCommands)));
    for (int i = 0; i < int(std::size(anCommands)); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(aItems[i]->isSeparator(), anCommands[i] == 0);
        if (anCommands[i])
        {
            EXPECT_EQ(GetMenuCommandId(aItems[i]), anCommands[i]);
        }
    }
    dialog.show();
    QStringList aShown;
    bool bChecked = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           ASSERT_NE(pMenu, nullptr);
                           for (QAction* pAction : pMenu->actions())
                           {
                               aShown.append(pAction->text());
                               bChecked = bChecked || (pAction->isChecked() &&
                                                       pAction->text() == QStringLiteral("Fade out"));
                           }
                           pMenu->setActiveAction(pMenu->actions().last());
                           QTest::keyClick(pMenu, Qt::Key_Return);
                       });
    pButton->setFocus();
    QTest::keyClick(pButton, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(aShown.size(), 8);
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(pButton->GetCurSel(), 7);
    EXPECT_EQ(pButton->GetWindowText(), QStringLiteral("Right channel only"));
    dialog.accept();
    EXPECT_EQ(play.GetEffect(), 7);
}
