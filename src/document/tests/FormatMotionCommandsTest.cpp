// The text format and motion-path commands reached through the application document's menu
// dispatch: enabling and marks from the current object, and one undo step per change.
#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "TextCommandSupport.h"
#include "document/DocObj.h"

TEST(TextFormatCommands, BoldItalicFlowAndAlignmentFollowTheCurrentText)
{
    const int aIds[] = {33115, 33116, 33117, 33118, 33119, 33120, 33131, 33132, 33135,
                        33136, 33133, 33134, 33137, 33140, 33138, 33141, 33139, 33142};
    SCommandMovie m;
    CSymbolObj* pBox = m.AddRectangle(QStringLiteral("box"), 0, 0, 100, 100);
    m.pDoc->SelectOnlyChild(m.pScene);
    m.Select({pBox});
    for (int nId : aIds)
    {
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bKnown) << nId;
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId; // no text is current
    }
    CTextObj* a = AddText(m, QStringLiteral("a"), QStringLiteral("first line"));
    m.Select({a});
    EXPECT_TRUE(m.app.UpdateMenuCommand(33115).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33115).bChecked);
    EXPECT_TRUE(m.app.UpdateMenuCommand(33117).bChecked); // left to right, top to bottom
    EXPECT_TRUE(m.app.UpdateMenuCommand(33131).bChecked); // aligned left

    struct SCase
    {
        int nId;
        const char* pszUndo;
        int nMarkedAfter;
    };
    const SCase aCases[] = {{33115, "Bold for a", 33115},
                            {33116, "Italic for a", 33116},
                            {33135, "Set justify for a", 33135},
                            {33120, "Set text flow for a", 33120}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(c.nId)); }, QString::fromLatin1(c.pszUndo),
            [&] { EXPECT_TRUE(m.app.UpdateMenuCommand(c.nMarkedAfter).bChecked); }));
    }
    // Bold again toggles it off.
    CTextObj* pNow = DynamicDowncast<CTextObj>(m.Find(QStringLiteral("a")));
    ASSERT_NE(pNow, nullptr);
    m.Select({pNow});
    ASSERT_TRUE(m.app.UpdateMenuCommand(33115).bChecked);
    EXPECT_TRUE(m.app.RunMenuCommand(33115));
    EXPECT_FALSE(m.app.UpdateMenuCommand(33115).bChecked);

    // A locked text offers nothing.
    pNow->SetReadonlyProperties(true);
    for (int nId : aIds)
    {
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
    }
}

TEST(MotionPathCommands, SmoothingAndPathKindOfTheSelectedEffects)
{
    const int aIds[] = {35016, 35015, 35009, 35011, 35012, 35013};
    SClipsMovie m;
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    for (int nId : aIds)
    {
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bKnown);
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId; // no effect selected
    }
    CEffectObj* pFirst = AddMove(m.a, 0, 10);
    CEffectObj* pSecond = AddMove(m.a, 10, 10);
    pFirst->SetMotionPathType(0);
    pSecond->SetMotionPathType(0);
    m.a->GetEffectList().SelectOnlyChild(pFirst);
    ASSERT_TRUE(m.app.UpdateMenuCommand(35013).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(35011).bChecked); // linear

    // Cubic: one step named after the object; the radio moves.
    const SCommandRound cubic = RunCommandRound(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35013)); },
        [&] { EXPECT_TRUE(m.app.UpdateMenuCommand(35013).bChecked); });
    EXPECT_TRUE(UndoRedoRestore(cubic));
    EXPECT_EQ(cubic.strDescription, QStringLiteral("OnEffectMotionPathCubic for a"));

    // Cubic again: every selected effect has it already, so no step remains.
    CSpriteObj* a = DynamicDowncast<CSpriteObj>(ChildNamed(m.pScene, QStringLiteral("a")));
    ASSERT_NE(a, nullptr);
    m.pScene->SelectOnlyChild(a);
    a->GetEffectList().SelectOnlyChild(a->GetEffectList().GetChildren().GetHead());
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35013)); }, QString()));

    // Smooth at the keyframe between the two effects; the last effect of the path reads as a cusp.
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35016)); },
        QStringLiteral("OnEffectMotionPathSmooth for a"),
        [&] { EXPECT_TRUE(m.app.UpdateMenuCommand(35016).bChecked); }));
    a = DynamicDowncast<CSpriteObj>(ChildNamed(m.pScene, QStringLiteral("a")));
    m.pScene->SelectOnlyChild(a);
    a->GetEffectList().SelectOnlyChild(a->GetEffectList().GetChildren().GetTail());
    EXPECT_TRUE(m.app.UpdateMenuCommand(35015).bChecked);
    EXPECT_TRUE(m.app.RunMenuCommand(35009));
    EXPECT_TRUE(m.app.UpdateMenuCommand(35015).bChecked);
    EXPECT_FALSE(m.app.UpdateMenuCommand(35009).bChecked);
}
