// File > Samples and Insert > Effect: menus made from the samples folder beside the program and from
// the effect kinds and the effects folder's presets.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/files/FileLocation.h"
#include "document/DocObj.h"
#include "effects/EffectPresets.h"
#include "effects/WholeObjectEffects.h"
#include "model/symbol/SymbolObj.h"
#include "text/TextObj.h"

namespace
{
class FrameContentMenusTest : public BrivoAppTest
{
protected:
    // A menu of the menu bar (or one of its submenus) by its title without "&", prepared as it opens.
    QMenu* OpenMenu(QMenu* pParent, const QString& strTitle)
    {
        const QList<QAction*> aActions = pParent ? pParent->actions() : Frame()->menuBar()->actions();
        for (QAction* pAction : aActions)
        {
            if (pAction->menu() && pAction->text().remove(u'&') == strTitle)
            {
                Q_EMIT pAction->menu()->aboutToShow();
                return pAction->menu();
            }
        }
        return nullptr;
    }
    static QAction* ItemNamed(QMenu* pMenu, const QString& strText)
    {
        for (QAction* pAction : pMenu->actions())
        {
            if (!pAction->menu() && pAction->text().remove(u'&') == strText)
            {
                return pAction;
            }
        }
        return nullptr;
    }
    static QStringList Texts(QMenu* pMenu)
    {
        QStringList a;
        for (QAction* pAction : pMenu->actions())
        {
            if (!pAction->isSeparator())
            {
                a.append(pAction->text().remove(u'&'));
            }
        }
        return a;
    }
};
} // namespace

// The build puts the example movies in the "samples" folder beside the program, as installing does.
TEST_F(FrameContentMenusTest, SamplesListsTheSampleMoviesAndOpensTheChosenOne)
{
    ASSERT_TRUE(Start());
    QMenu* pFile = OpenMenu(nullptr, QStringLiteral("File"));
    ASSERT_NE(pFile, nullptr);
    QMenu* pSamples = OpenMenu(pFile, QStringLiteral("Samples"));
    ASSERT_NE(pSamples, nullptr);
    EXPECT_TRUE(pSamples->menuAction()->isVisible());
    EXPECT_EQ(Texts(pSamples),
              QStringList({"content", "effects", "hello", "media", "physics", "swf4-support"}));

    // Opening again lists the same movies once.
    pSamples = OpenMenu(pFile, QStringLiteral("Samples"));
    EXPECT_EQ(Texts(pSamples).size(), 6);
    QAction* pHello = ItemNamed(pSamples, QStringLiteral("hello"));
    ASSERT_NE(pHello, nullptr);
    EXPECT_TRUE(pHello->isEnabled());
    pHello->trigger();
    ASSERT_NE(Active(), nullptr);
    EXPECT_TRUE(Active()->GetPathName().endsWith(QStringLiteral("/samples/hello.bzm")))
        << Active()->GetPathName().toStdString();
    EXPECT_TRUE(Active()->GetDocObj()->HasChildren());

    // A samples sub-folder's command opens the file prompt there; past the last sub-folder it does nothing.
    m_aProposed.clear();
    EXPECT_TRUE(Frame()->SendCommand(37900));
    EXPECT_TRUE(m_aProposed.isEmpty()); // the samples folder has no sub-folders
}

TEST_F(FrameContentMenusTest, EffectMenuAddsEachKindAndThePresetsOfTheEffectsFolder)
{
    // One preset in the effects folder the user chose.
    QDir(m_dir.path()).mkpath(QStringLiteral("effects/Fade"));
    EffectsLocation location;
    location.SetMode(1);
    location.SetSpecifiedFolder(m_dir.filePath(QStringLiteral("effects")));
    CEffectFade fade(true, nullptr);
    fade.SetFrameCount(12);
    ASSERT_TRUE(
        WriteEffectPreset(fade, m_dir.filePath(QStringLiteral("effects/Fade/Slow out.sfx")), nullptr));

    ASSERT_TRUE(Start());
    QMenu* pInsert = OpenMenu(nullptr, QStringLiteral("Insert"));
    ASSERT_NE(pInsert, nullptr);
    QMenu* pEffect = OpenMenu(pInsert, QStringLiteral("Effect"));
    ASSERT_NE(pEffect, nullptr);
    const QStringList aTop = Texts(pEffect);
    for (const char* psz :
         {"Place", "Remove", "Move", "Fade", "Zoom", "Slide", "Blur", "Core Effects", "Browse...", "Fade"})
    {
        EXPECT_TRUE(aTop.contains(QString::fromLatin1(psz))) << psz;
    }
    QMenu* pCore = OpenMenu(pEffect, QStringLiteral("Core Effects"));
    ASSERT_NE(pCore, nullptr);
    EXPECT_TRUE(Texts(pCore).contains(QStringLiteral("Typewriter")));
    // Nothing is selected: no effect can be added.
    ASSERT_NE(ItemNamed(pEffect, QStringLiteral("Place")), nullptr);
    EXPECT_FALSE(ItemNamed(pEffect, QStringLiteral("Place"))->isEnabled());

    // With a selected button, Fade > Fade In adds a fade, as one undo step.
    ASSERT_TRUE(Frame()->SendCommand(33193)); // Insert > Button
    CBrivoObj* pScene = Active()->GetDocObj()->GetOpenTimelineContainer();
    ASSERT_NE(pScene, nullptr);
    auto* pButton = AsSymbol(pScene->GetFirstSelectedSymbol());
    ASSERT_NE(pButton, nullptr);
    const int nBefore = pButton->GetEffectList().GetChildCount();
    pEffect = OpenMenu(pInsert, QStringLiteral("Effect"));
    QMenu* pFade = OpenMenu(pEffect, QStringLiteral("Fade"));
    ASSERT_NE(pFade, nullptr);
    QAction* pFadeIn = ItemNamed(pFade, QStringLiteral("Fade In"));
    ASSERT_NE(pFadeIn, nullptr);
    ASSERT_TRUE(pFadeIn->isEnabled());
    pFadeIn->trigger();
    ASSERT_EQ(pButton->GetEffectList().GetChildCount(), nBefore + 1);
    ASSERT_TRUE(Frame()->SendCommand(57643)); // Undo
    EXPECT_EQ(pButton->GetEffectList().GetChildCount(), nBefore);

    // The preset's folder is a submenu of the presets; its file adds the saved effect.
    pEffect = OpenMenu(pInsert, QStringLiteral("Effect"));
    QMenu* pPresets = nullptr;
    for (QAction* pAction : pEffect->actions())
    {
        if (pAction->menu() && pAction->text() == QStringLiteral("Fade") &&
            ItemNamed(pAction->menu(), QStringLiteral("Slow out")))
        {
            pPresets = pAction->menu();
        }
    }
    ASSERT_NE(pPresets, nullptr);
    QAction* pSlow = ItemNamed(pPresets, QStringLiteral("Slow out"));
    ASSERT_TRUE(pSlow->isEnabled());
    pSlow->trigger();
    ASSERT_EQ(pButton->GetEffectList().GetChildCount(), nBefore + 1);
    auto* pAdded = DynamicDowncast<CEffectFade>(pButton->GetEffectList().GetChildren().GetTail());
    ASSERT_NE(pAdded, nullptr);
    EXPECT_TRUE(pAdded->IsFadeOut());
    EXPECT_EQ(pAdded->GetFrameCount(), 12);
    EXPECT_EQ(pAdded->GetName(), QStringLiteral("Slow out"));
}

// Modify > Text names the sides of the current text: a text that flows top to bottom is aligned to its
// top or bottom, not its left or right.
TEST_F(FrameContentMenusTest, TheAlignmentItemsNameTheSidesOfTheCurrentText)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Active(), nullptr);
    CDocObj* pMovie = Active()->GetDocObj();
    CBrivoObj* pScene = pMovie->GetActiveTimelineContainer();
    ASSERT_NE(pScene, nullptr);
    auto* pText = new CTextObj(QStringLiteral("abc"), pScene);
    pScene->AddChildTail(pText);
    pText->RefreshLayout();
    pScene->DeselectAll(false);
    pScene->AddToSelection(pText, false);
    ASSERT_EQ(pMovie->GetCurrentSymbol(), pText);

    const struct
    {
        int nDirection;
        const char* pszFirst;
        const char* pszThird;
        const char* pszPrompt;
    } kCases[] = {
        {1, "Align Top", "Align Bottom",
         "Aligns the lines of the selected paragraph to the top with ragged bottom edge"},
        {0, "Align Left", "Align Right",
         "Aligns the lines of the selected paragraph to the left with ragged right edge"},
        {3, "Align Top", "Align Bottom",
         "Aligns the lines of the selected paragraph to the top with ragged bottom edge"},
        {2, "Align Left", "Align Right",
         "Aligns the lines of the selected paragraph to the left with ragged right edge"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nDirection);
        pText->m_nDirection = c.nDirection;
        pText->RefreshLayout();
        QMenu* pModify = OpenMenu(nullptr, QStringLiteral("Modify"));
        ASSERT_NE(pModify, nullptr);
        QMenu* pTextMenu = OpenMenu(pModify, QStringLiteral("Text"));
        ASSERT_NE(pTextMenu, nullptr);
        const QStringList aTexts = Texts(pTextMenu);
        const int nFirst = int(aTexts.indexOf(QString::fromLatin1(c.pszFirst)));
        ASSERT_GE(nFirst, 0) << aTexts.join(u',').toStdString();
        EXPECT_EQ(aTexts.mid(nFirst, 6), QStringList({c.pszFirst, "Center", c.pszThird, "Full",
                                                      "Full for All", "Full for All but Last Line"}));
        QAction* pFirst = ItemNamed(pTextMenu, QString::fromLatin1(c.pszFirst));
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->statusTip(), QString::fromLatin1(c.pszPrompt));
        EXPECT_TRUE(pFirst->isEnabled());
        // The renamed item aligns the same way: Bottom is the alignment that Right is across.
        QAction* pThird = ItemNamed(pTextMenu, QString::fromLatin1(c.pszThird));
        ASSERT_NE(pThird, nullptr);
        pThird->trigger();
        EXPECT_EQ(pText->GetAlignmentInRange(0, 3), 2);
        pFirst->trigger();
        EXPECT_EQ(pText->GetAlignmentInRange(0, 3), 0);
    }
}
