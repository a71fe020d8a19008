// The insert menu of the script panel: statement commands in nested sub-menus are enabled or greyed
// for the script's owner; other commands are left alone.
#include "script/statements/menus/ui/InsertStatementMenu.h"

#include <QMenu>

#include <gtest/gtest.h>

#include "model/EventObj.h"
#include "model/timeline/SceneObj.h"
#include "ui/framework/menus/MenuUtil.h"

TEST(InsertStatementMenu, GreysTheStatementsTheSelectedEventCannotTake)
{
    CSceneObj scene;
    auto* pMouse = new CEventObj(&scene);
    pMouse->SetKindFlags(CEventObj::EK_BUTTON | CEventObj::EK_COMPILES);
    scene.StartEventSelectionAt(scene.GetEventList().AddChildTail(pMouse));

    QMenu menu;
    QAction* pPlay = AddMenuCommand(&menu, QStringLiteral("play()"), 35136);
    QMenu* pFrames = menu.addMenu(QStringLiteral("Frames"));
    QMenu* pDeeper = pFrames->addMenu(QStringLiteral("Labels"));
    QAction* pLabel = AddMenuCommand(pDeeper, QStringLiteral("setLabel(...)"), 35126);
    QAction* pOther = AddMenuCommand(pFrames, QStringLiteral("Other"), 100);
    QAction* pImport = AddMenuCommand(&menu, QStringLiteral("import"), 35175);
    pOther->setEnabled(false);
    pImport->setEnabled(false);
    pLabel->setEnabled(true);

    EnableInsertStatementMenu(&menu, &scene);
    EXPECT_TRUE(pPlay->isEnabled());
    EXPECT_FALSE(pLabel->isEnabled()); // a label belongs to a frame script, not a mouse handler
    EXPECT_TRUE(pLabel->isVisible());
    EXPECT_FALSE(pOther->isEnabled()); // not an insert command: untouched
    EXPECT_FALSE(pImport->isEnabled());

    // Without an owner nothing may be inserted.
    EnableInsertStatementMenu(&menu, nullptr);
    EXPECT_FALSE(pPlay->isEnabled());
    EnableInsertStatementMenu(nullptr, &scene);

    scene.GetEventList().DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}
