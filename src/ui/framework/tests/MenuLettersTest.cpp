#include "ui/framework/menus/MenuLetters.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

// Each shown item gets a letter no other item of its menu has, wherever its text allows: own letters
// stay unless an item above has the same one, the others move to the first letters of their words,
// then to any letter of their texts; an item below gives up its own letter only when nothing else
// would free one. Ampersands written "&&" and the key after a tab are left as they are; hidden
// items and separators take no part.
TEST(MenuLetters, EachShownItemGetsALetterOfItsOwn)
{
    const struct
    {
        const char* pszName;
        std::vector<const char*> aTexts;
        std::vector<const char*> aGiven;
    } aCases[] = {
        {"distinct letters stay", {"Cu&t", "&Copy", "&Paste"}, {"Cu&t", "&Copy", "&Paste"}},
        {"the second of two alike moves to a word's start",
         {"&Paste", "&Paste Effect", "&Paste Script"},
         {"&Paste", "Paste &Effect", "Paste &Script"}},
        {"items without a letter get one", {"Zoom", "&Zoom In", "Narrow"}, {"Z&oom", "&Zoom In", "&Narrow"}},
        {"a letter inside a word when no word start is free",
         {"&Grid", "G&uides", "Group"},
         {"&Grid", "G&uides", "G&roup"}},
        {"an own letter lower down moves only when nothing else frees one", {"A&b", "&B"}, {"&Ab", "&B"}},
        {"ampersands and keys stay", {"A&&B\tCtrl+A", "&All"}, {"A&&&B\tCtrl+A", "&All"}},
        {"no letter left: the text stays", {"&a", "A"}, {"&a", "A"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QMenu menu;
        menu.addSeparator();
        for (const char* psz : c.aTexts)
        {
            menu.addAction(QString::fromUtf8(psz));
        }
        QAction* pHidden = menu.addAction(QStringLiteral("&Cut"));
        pHidden->setVisible(false);
        const auto aChanged = GiveMenuLetters(&menu);
        QStringList aGiven;
        for (QAction* p : menu.actions())
        {
            if (!p->isSeparator() && p != pHidden)
            {
                aGiven.append(p->text());
            }
        }
        QStringList aExpected;
        for (const char* psz : c.aGiven)
        {
            aExpected.append(QString::fromUtf8(psz));
        }
        EXPECT_EQ(aGiven, aExpected);
        EXPECT_EQ(pHidden->text(), QStringLiteral("&Cut"));
        for (const auto& [pAction, strOwn] : aChanged)
        {
            EXPECT_NE(pAction->text(), strOwn);
        }
    }
    EXPECT_EQ(MenuTextLetter(QStringLiteral("Paste &Here")), QStringLiteral("h"));
    EXPECT_EQ(MenuTextLetter(QStringLiteral("A&&B")), QString());
}

// Installed, the letters are given as a menu opens and the items take their own texts back as it
// closes.
TEST(MenuLetters, GivenWhileTheMenuShows)
{
    InstallMenuLetters();
    QMenu menu;
    QAction* pFirst = menu.addAction(QStringLiteral("&Paste"));
    QAction* pSecond = menu.addAction(QStringLiteral("&Paste Script"));
    QString strShown;
    QTimer::singleShot(0,
                       [&]
                       {
                           strShown = pSecond->text();
                           menu.close();
                       });
    menu.exec(QPoint(10, 10));
    EXPECT_EQ(strShown, QStringLiteral("Paste &Script"));
    EXPECT_EQ(pFirst->text(), QStringLiteral("&Paste"));
    EXPECT_EQ(pSecond->text(), QStringLiteral("&Paste Script"));
}
