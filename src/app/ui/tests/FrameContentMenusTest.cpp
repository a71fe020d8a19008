// File > Samples, Insert > Effect and Insert > Script: menus made from the samples folder beside the
// program, from the effect kinds and the effects folder's presets, and from the script commands.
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
#include "model/EventObj.h"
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

// Insert > Script holds the full Script menu: the statements under their script texts, the load and
// unload statements in their own submenus, and the events; with simplified scripting it is the Action
// menu. Each item adds to the script of the selection as one undo step.
TEST_F(FrameContentMenusTest, ScriptMenuAddsStatementsAndEventsToTheSelection)
{
    ASSERT_TRUE(Start());
    QMenu* pInsert = OpenMenu(nullptr, QStringLiteral("Insert"));
    ASSERT_NE(pInsert, nullptr);
    QMenu* pScript = OpenMenu(pInsert, QStringLiteral("Script"));
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pScript->title(), QStringLiteral("&Script"));
    const QStringList aTop = Texts(pScript);
    for (const char* psz : {"name = expr", "stop()", "gotoAndPlay(FRAME)", "if (...)", "trace(...)",
                            "External files and data", "Events", "Define function(...)", "Define class ..."})
    {
        EXPECT_TRUE(aTop.contains(QString::fromLatin1(psz))) << psz;
    }
    EXPECT_FALSE(aTop.contains(QStringLiteral("loadMovie(...)"))); // in its submenu
    QMenu* pExternal = OpenMenu(pScript, QStringLiteral("External files and data"));
    ASSERT_NE(pExternal, nullptr);
    QMenu* pClip = OpenMenu(pExternal, QStringLiteral("Load/unload Movie Clip"));
    QMenu* pLevel = OpenMenu(pExternal, QStringLiteral("Load/unload Level"));
    ASSERT_NE(pClip, nullptr);
    ASSERT_NE(pLevel, nullptr);
    EXPECT_EQ(Texts(pClip), QStringList({"loadMovie(...)", "loadVariables(...)", "unloadMovie(...)"}));
    EXPECT_EQ(Texts(pLevel),
              QStringList({"loadMovieNum(...)", "loadVariablesNum(...)", "unloadMovieNum(...)"}));
    QMenu* pEvents = OpenMenu(pScript, QStringLiteral("Events"));
    ASSERT_NE(pEvents, nullptr);
    EXPECT_EQ(Texts(pEvents), QStringList({"Frame", "Text", "Button", "Self"}));
    EXPECT_EQ(Texts(OpenMenu(pEvents, QStringLiteral("Frame"))),
              QStringList({"onFrame (...)", "onSelfEvent (enterFrame)", "onSelfEvent (load)"}));

    // The scene's frame script takes stop(), as one undo step.
    CDocObj* pMovie = Active()->GetDocObj();
    auto* pScene = AsSymbol(pMovie->GetOpenTimelineContainer());
    ASSERT_NE(pScene, nullptr);
    const QString strBefore = pScene->GetScriptText();
    QAction* pStop = ItemNamed(pScript, QStringLiteral("stop()"));
    ASSERT_NE(pStop, nullptr);
    ASSERT_TRUE(pStop->isEnabled());
    pStop->trigger();
    EXPECT_TRUE(pScene->GetScriptText().contains(QStringLiteral("stop()")))
        << pScene->GetScriptText().toStdString();
    ASSERT_TRUE(Frame()->SendCommand(57643)); // Undo
    EXPECT_EQ(pScene->GetScriptText(), strBefore);

    // A selected button takes a mouse event from Events > Button.
    ASSERT_TRUE(Frame()->SendCommand(33193)); // Insert > Button
    auto* pButton = AsSymbol(pScene->GetFirstSelectedSymbol());
    ASSERT_NE(pButton, nullptr);
    pScript = OpenMenu(pInsert, QStringLiteral("Script"));
    QMenu* pButtonEvents = OpenMenu(OpenMenu(pScript, QStringLiteral("Events")), QStringLiteral("Button"));
    ASSERT_NE(pButtonEvents, nullptr);
    QAction* pPress = ItemNamed(pButtonEvents, QStringLiteral("on (press)"));
    ASSERT_NE(pPress, nullptr);
    ASSERT_TRUE(pPress->isEnabled());
    pPress->trigger();
    EXPECT_TRUE(pButton->GetScriptText().contains(QStringLiteral("on (press)")))
        << pButton->GetScriptText().toStdString();

    // Simplified scripting: the Action menu, with the switch to the advanced actions.
    SScriptServices services = GetScriptServices();
    services.bSimplifiedScripting = true;
    const SScriptServices previous = SetScriptServices(services);
    pInsert = OpenMenu(nullptr, QStringLiteral("Insert"));
    pScript = OpenMenu(pInsert, QStringLiteral("Action"));
    SetScriptServices(previous);
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pScript->title(), QStringLiteral("Action"));
    const QStringList aActions = Texts(pScript);
    EXPECT_TRUE(aActions.contains(QStringLiteral("Play"))) << aActions.join(u',').toStdString();
    EXPECT_TRUE(aActions.contains(QStringLiteral("Show Advanced Actions")));
    EXPECT_FALSE(aActions.contains(QStringLiteral("Events")));
    pInsert = OpenMenu(nullptr, QStringLiteral("Insert"));
    EXPECT_NE(OpenMenu(pInsert, QStringLiteral("Script")), nullptr); // back to the full menu
}
