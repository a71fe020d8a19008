#include "script/statements/conversion/StatementConversion.h"

#include <memory>

#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/LoadStatements.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/Statements.h"

using namespace stmttest;

// Every kind prints a line that reads back into the same kind with the same fields, and prints
// the same line again; a line typed with other spacing reads into the kind and prints its own form.
TEST(ConvertStatementText, TypedLinesRoundTripThroughTheirStatements)
{
    struct SCase
    {
        const char* typed;
        const CRuntimeClass* pClass;
        const char* printed; // null: as typed
    } cases[] = {
        {"play();", RUNTIME_CLASS(CActionPlay), nullptr},
        {"_root.clip.stop();", RUNTIME_CLASS(CActionStop), nullptr},
        {"clip.play ( ) ;", RUNTIME_CLASS(CActionPlay), "clip.play();"},
        {"call(\"intro\");", RUNTIME_CLASS(CActionCall), nullptr},
        {"call(frameName);", RUNTIME_CLASS(CActionCall), nullptr},
        {"setLabel(\"start\");", RUNTIME_CLASS(CActionLabel), nullptr},
        {"setLabelAnchor(\"top\");", RUNTIME_CLASS(CActionLabel), nullptr},
        {"setLabel();", RUNTIME_CLASS(CActionLabel), nullptr},
        {"wait(3);", RUNTIME_CLASS(CActionWait), nullptr},
        {"trace(\"score \" + score);", RUNTIME_CLASS(CActionTrace), nullptr},
        {"return;", RUNTIME_CLASS(CActionReturn), nullptr},
        {"return n * 2;", RUNTIME_CLASS(CActionReturn), nullptr},
        {"throw new Error(msg);", RUNTIME_CLASS(CActionThrow), nullptr},
        {"try {", RUNTIME_CLASS(CActionTry), nullptr},
        {"catch (e) {", RUNTIME_CLASS(CActionCatch), nullptr},
        {"catch (e : Error) {", RUNTIME_CLASS(CActionCatch), nullptr},
        {"finally{", RUNTIME_CLASS(CActionFinally), "finally {"},
        {"{", RUNTIME_CLASS(CActionBlock), nullptr},
        {"}", RUNTIME_CLASS(CActionCloseBlock), nullptr},
        {"break;", RUNTIME_CLASS(CActionBreak), nullptr},
        {"continue", RUNTIME_CLASS(CActionContinue), "continue;"},
        {"// a note", RUNTIME_CLASS(CActionComment), nullptr},
        {"/* two\nlines */", RUNTIME_CLASS(CActionComment), nullptr},
        {"if (a > 1) {", RUNTIME_CLASS(CActionIf), nullptr},
        {"if(ready()){", RUNTIME_CLASS(CActionIf), "if (ready()) {"},
        {"if (s == \")\") {", RUNTIME_CLASS(CActionIf), nullptr},
        {"if (chance(25)) {", RUNTIME_CLASS(CActionIfRandom), nullptr},
        {"else {", RUNTIME_CLASS(CActionElse), nullptr},
        {"else", RUNTIME_CLASS(CActionElse), "else {"},
        {"else if (b == 2) {", RUNTIME_CLASS(CActionElse), nullptr},
        {"for (i = 0; i < 10; i++) {", RUNTIME_CLASS(CActionFor), nullptr},
        {"for (;;) {", RUNTIME_CLASS(CActionFor), "for (; ; ) {"},
        {"for (name in this) {", RUNTIME_CLASS(CActionFor), nullptr},
        {"for (var k in list) {", RUNTIME_CLASS(CActionFor), nullptr},
        {"for (s = \"a;b\"; s != \"\"; s = f(s, \";\")) {", RUNTIME_CLASS(CActionFor), nullptr},
        {"while (n > 0) {", RUNTIME_CLASS(CActionWhile), nullptr},
        {"while (busy());", RUNTIME_CLASS(CActionWhile), "while (busy()) {"},
        {"do {", RUNTIME_CLASS(CActionDo), nullptr},
        {"with (_root.clip) {", RUNTIME_CLASS(CActionWith), nullptr},
        {"switch (key) {", RUNTIME_CLASS(CActionSwitch), nullptr},
        {"case 1 :", RUNTIME_CLASS(CActionCase), nullptr},
        {"case \"a:b\":", RUNTIME_CLASS(CActionCase), "case \"a:b\" :"},
        {"default :", RUNTIME_CLASS(CActionDefault), nullptr},
        {"default:", RUNTIME_CLASS(CActionDefault), "default :"},
        {"clip.duplicateMovieClip(\"copy\", 1);", RUNTIME_CLASS(CActionDuplicateSprite), nullptr},
        {"duplicateMovieClip(\"b\" + n, n + 1);", RUNTIME_CLASS(CActionDuplicateSprite), nullptr},
        {"_root.a.removeMovieClip();", RUNTIME_CLASS(CActionRemoveSprite), nullptr},
        {"startDrag(_target, true);", RUNTIME_CLASS(CActionStartDrag), nullptr},
        {"clip.startDrag(false, 0, 0, 100, 50);", RUNTIME_CLASS(CActionStartDrag), nullptr},
        {"startDragLocked(clip, 1, 2, 3, 4);", RUNTIME_CLASS(CActionStartDrag),
         "clip.startDrag(true, 1, 3, 2, 4);"},
        {"stopDrag();", RUNTIME_CLASS(CActionStopDrag), nullptr},
        {"stopAllSounds();", RUNTIME_CLASS(CActionStopSounds), nullptr},
        {"playSound(\"boom\");", RUNTIME_CLASS(CActionPlaySound), nullptr},
        {"playSound('boom', true, 50, 0)", RUNTIME_CLASS(CActionPlaySound), "playSound(\"boom\",true,50);"},
        {"playSound(\"boom\",false,100,70000,false,true,'fade out');", RUNTIME_CLASS(CActionPlaySound),
         "playSound(\"boom\",false,100,65535,false,true,'Fade Out');"},
        {"playSound(\"boom\",false,100,1,false,false,'Echo');", RUNTIME_CLASS(CActionPlaySound),
         "playSound(\"boom\");"},
        {"playSound(\"boom\",false,vol);", RUNTIME_CLASS(CActionPlaySound), "playSound(\"boom\",false,NaN);"},
        {"stopSound(\"boom\");", RUNTIME_CLASS(CActionPlaySound), nullptr},
        {"preloadContent();", RUNTIME_CLASS(CActionPreloadContent), nullptr},
        {"getURL(\"http://a.b/\", \"_blank\");", RUNTIME_CLASS(CActionGotoURL), nullptr},
        {"getURL(\"x.html\");", RUNTIME_CLASS(CActionGotoURL), nullptr},
        {"getURL(page, \"_self\", \"POST\");", RUNTIME_CLASS(CActionGotoURL),
         "getURL(page, \"_self\",\"POST\");"},
        {"fscommand(\"quit\");", RUNTIME_CLASS(CActionFSCommand), nullptr},
        {"fscommand(\"fullscreen\",\"true\");", RUNTIME_CLASS(CActionFSCommand), nullptr},
        {"fscommand(cmd, 'say \"hi\"');", RUNTIME_CLASS(CActionFSCommand), "fscommand(cmd,'say \"hi\"');"},
        {"javascript(\"alert(1)\");", RUNTIME_CLASS(CActionJavascript), nullptr},
        {"mailTo(\"a@b.c\", \"\", subject, \"hi\");", RUNTIME_CLASS(CActionMailto), nullptr},
        {"tellTarget (_root.menu) {", RUNTIME_CLASS(CActionSetTarget), nullptr},
        {"tellTarget (/menu/item) {", RUNTIME_CLASS(CActionSetTarget), "tellTarget (_root.menu.item) {"},
        {"if (_droptarget==_root.bin._target) {", RUNTIME_CLASS(CActionIfDroppedOn), nullptr},
        {"if (_droptarget == bin._target) {", RUNTIME_CLASS(CActionIfDroppedOn),
         "if (_droptarget==bin._target) {"},
        {"var x = 1;", RUNTIME_CLASS(CActionDeclaration), nullptr},
        {"var s : String;", RUNTIME_CLASS(CActionDeclaration), nullptr},
        {"private static const LIMIT : Number = f(1, 2);", RUNTIME_CLASS(CActionDeclaration), nullptr},
        {"public private var a", RUNTIME_CLASS(CActionDeclaration), "private var a;"},
        {"var a, b;", RUNTIME_CLASS(CActionStatement), nullptr},
        {"function get size () : Number", RUNTIME_CLASS(CActionMethod), nullptr},
        {"static function f(a : Number, b) : Void {", RUNTIME_CLASS(CActionMethod),
         "static function f (a:Number, b) : Void"},
        {"function ()", RUNTIME_CLASS(CActionMethod), "function unnamed ()"},
        {"import a.b.C", RUNTIME_CLASS(CActionImport), nullptr},
        {"import flash.geom.*;", RUNTIME_CLASS(CActionImport), "import flash.geom.*"},
        {"include \"lib.as\"", RUNTIME_CLASS(CActionInclude), nullptr},
        {"#include \"lib.as\"", RUNTIME_CLASS(CActionInclude), "include \"lib.as\""},
        {"gotoAndPlay(5);", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"_root.clip.gotoAndStop(\"intro\");", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"gotoAndStop(\"2nd.part\");", RUNTIME_CLASS(CActionGotoFrame), "gotoAndStop(\"_2nd_part\");"},
        {"gotoAndPlay(n + 1);", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"gotoAndPlay(\"Scene 2\", 3);", RUNTIME_CLASS(CActionGotoFrame),
         "gotoSceneAndPlay(\"Scene 2\", 3);"},
        {"gotoSceneAndStop(\"menu\", f);", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"nextFrameAndStop();", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"clip.prevFrameAndPlay();", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"skipFrameAndPlay(3);", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"nextSceneAndPlay();", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"prevSceneAndStop();", RUNTIME_CLASS(CActionGotoFrame), nullptr},
        {"iffy = 1;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"format(x);", RUNTIME_CLASS(CActionCallFunction), nullptr},
        {"_root.menu.open(1, \"a, b\", f(2, 3))", RUNTIME_CLASS(CActionCallFunction),
         "_root.menu.open(1, \"a, b\", f(2, 3));"},
        {"x + f(1);", RUNTIME_CLASS(CActionStatement), nullptr},
        {"x = y + 1;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"_root.clip._x += 2", RUNTIME_CLASS(CActionAssign), "_root.clip._x += 2;"},
        {"a[i].b >>>= 1;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"list[n.k] = \"a.b\";", RUNTIME_CLASS(CActionAssign), nullptr},
        {"n++;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"--clip.count;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"x = ;", RUNTIME_CLASS(CActionAssign), "x =;"},
        {"=;", RUNTIME_CLASS(CActionAssign), " =;"},
        {" += 2;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"== b;", RUNTIME_CLASS(CActionStatement), nullptr},
        {"(a);", RUNTIME_CLASS(CActionStatement), nullptr},
        {"a == b;", RUNTIME_CLASS(CActionStatement), nullptr},
        {"f().x = 1;", RUNTIME_CLASS(CActionStatement), nullptr},
        {"gotoSomewhere(1)", RUNTIME_CLASS(CActionCallFunction), "gotoSomewhere(1);"},
        {"returned = 1;", RUNTIME_CLASS(CActionAssign), nullptr},
        {"if (frameLoaded(10)) {", RUNTIME_CLASS(CActionIfFrameLoaded), nullptr},
        {"if (frameLoaded(\"intro\")) {", RUNTIME_CLASS(CActionIfFrameLoaded), nullptr},
        {"if (_root.clip.frameLoaded(\"intro\")) {", RUNTIME_CLASS(CActionIfFrameLoaded), nullptr},
        {"if (frameLoaded(_currentframe + (5))) {", RUNTIME_CLASS(CActionIfFrameLoaded), nullptr},
        {"if (sceneFrameLoaded(\"Scene 2\", \"top\")) {", RUNTIME_CLASS(CActionIfFrameLoaded), nullptr},
        {"if (sceneFrameLoaded(\"\", 3)) {", RUNTIME_CLASS(CActionIfFrameLoaded),
         "if (sceneFrameLoaded(\"<current scene>\", 3)) {"},
        {"if (frameLoaded(3) && ready) {", RUNTIME_CLASS(CActionIf), nullptr},
        {"if (frameLoaded) {", RUNTIME_CLASS(CActionIf), nullptr},
        {"if (isNearThis(50)) {", RUNTIME_CLASS(CActionIfNear), nullptr},
        {"if (_root.a.isNearTarget(box, 10, 20)) {", RUNTIME_CLASS(CActionIfNear), nullptr},
        {"if (isNearTarget(\"box\")) {", RUNTIME_CLASS(CActionIfNear), nullptr},
        {"if (isNearThis(5,6)) {", RUNTIME_CLASS(CActionIfNear), "if (isNearThis(5, 6)) {"},
        {"if (!isNearThis(5)) {", RUNTIME_CLASS(CActionIf), nullptr},
        {"loadMovieNum(\"a.swf\", 1);", RUNTIME_CLASS(CActionLoadMovie), "loadMovieNum(\"a.swf\",1);"},
        {"holder.loadMovie(\"a.swf\",'POST');", RUNTIME_CLASS(CActionLoadMovie), nullptr},
        {"loadVariablesNum(url,n,'GET');", RUNTIME_CLASS(CActionLoadMovie), nullptr},
        {"loadVariables(\"data.txt\");", RUNTIME_CLASS(CActionLoadMovie), nullptr},
        {"unloadMovieNum(2);", RUNTIME_CLASS(CActionUnloadMovie), nullptr},
        {"_root.holder.unloadMovie();", RUNTIME_CLASS(CActionUnloadMovie), nullptr},
    };
    CEventObj owner;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        CActionObj* p = ConvertStatementText(S(c.typed), &owner);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRuntimeClass(), c.pClass);
        const QString strPrinted = p->GetText();
        EXPECT_EQ(strPrinted.toStdString(), c.printed ? c.printed : c.typed);
        CActionObj* pAgain = ConvertStatementText(strPrinted, &owner);
        EXPECT_EQ(pAgain->GetRuntimeClass(), c.pClass);
        EXPECT_EQ(pAgain->GetText(), strPrinted);
        EXPECT_TRUE(p->IsEqual(pAgain) || p->GetText() == pAgain->GetText());
    }
    EXPECT_EQ(owner.GetChildren().GetCount(), 2 * int(std::size(cases)));
    EXPECT_EQ(ConvertStatementText(S("  "), &owner), nullptr);
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// A Set Label inserted and never filled in shows the placeholder of its name; read back, it stays a
// statement without a name (shown with the same placeholder), so no frame is labelled with it.
TEST(ConvertStatementText, TheLabelPlaceholderOfANewSetLabelIsNoName)
{
    CEventObj owner;
    for (bool bAnchor : {false, true})
    {
        SCOPED_TRACE(bAnchor);
        CActionLabel inserted;
        inserted.SetAnchor(bAnchor);
        const QString strShown = inserted.GetDisplayText();
        ASSERT_TRUE(strShown.contains(S("`label`"))) << strShown.toStdString();
        auto* p = dynamic_cast<CActionLabel*>(ConvertStatementText(strShown, &owner));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->GetLabelName().isEmpty()) << p->GetLabelName().toStdString();
        EXPECT_EQ(p->IsAnchor(), bAnchor);
        EXPECT_EQ(p->GetText(), inserted.GetText());
        EXPECT_EQ(p->GetDisplayText(), strShown);
    }
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// A statement list prints with one indent step per level, one line per statement.
TEST(ConvertStatementText, AListOfTypedLinesPrintsBackIndented)
{
    const char* aLines[] = {"try {", "clip.play();", "}", "catch (e : Error) {", "trace(e);", "}"};
    CEventObj owner;
    QString strPrinted;
    for (const char* psz : aLines)
    {
        strPrinted += ConvertStatementText(S(psz), &owner)->GetIndentedText(1) + u'\n';
    }
    EXPECT_EQ(strPrinted.toStdString(),
              "    try {\n    clip.play();\n    }\n    catch (e : Error) {\n    trace(e);\n    }\n");
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// The fields a typed head is read into, not just its printed form.
TEST(ConvertStatementText, BlockHeadsKeepTheirParts)
{
    CEventObj owner;
    auto* pFor = dynamic_cast<CActionFor*>(ConvertStatementText(S("for (i = 0; i < n; i++) {"), &owner));
    ASSERT_NE(pFor, nullptr);
    EXPECT_FALSE(pFor->IsForIn());
    EXPECT_EQ(pFor->GetInitialiser(), S("i = 0"));
    EXPECT_EQ(pFor->GetCondition(), S("i < n"));
    EXPECT_EQ(pFor->GetStep(), S("i++"));
    auto* pIn = dynamic_cast<CActionFor*>(ConvertStatementText(S("for (var k in list) {"), &owner));
    ASSERT_NE(pIn, nullptr);
    EXPECT_TRUE(pIn->IsForIn());
    EXPECT_EQ(pIn->GetInitialiser(), S("var k"));
    EXPECT_EQ(pIn->GetStep(), S("list"));
    EXPECT_TRUE(pIn->GetCondition().isEmpty());
    auto* pElse = dynamic_cast<CActionElse*>(ConvertStatementText(S("else if (a) {"), &owner));
    ASSERT_NE(pElse, nullptr);
    EXPECT_TRUE(pElse->IsElseIf());
    EXPECT_EQ(pElse->GetCondition(), S("a"));
    auto* pRandom = dynamic_cast<CActionIfRandom*>(ConvertStatementText(S("if (chance(n * 2)) {"), &owner));
    ASSERT_NE(pRandom, nullptr);
    EXPECT_EQ(pRandom->GetChance(), S("n * 2"));
    auto* pCase = dynamic_cast<CActionCase*>(ConvertStatementText(S("case \"x\" :"), &owner));
    ASSERT_NE(pCase, nullptr);
    EXPECT_EQ(pCase->GetValue(), S("\"x\""));
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// Every statement the insert commands make is written into the script as its display text, with its
// placeholders; read back, its first line (the statement the caret stands on; a do loop, a switch and a
// default bring their closing lines along) gives the same kind again, so its page opens on it.
TEST(ConvertStatementText, EveryInsertedStatementReadsBackIntoItsKind)
{
    CEventObj owner;
    int nKinds = 0;
    for (int nCommand = 35101; nCommand <= 35175; ++nCommand)
    {
        std::unique_ptr<CActionObj> pInserted(CActionObj::CreateForCommand(nCommand, nullptr));
        if (!pInserted)
        {
            continue;
        }
        const QString strShown = pInserted->GetDisplayText();
        SCOPED_TRACE(std::to_string(nCommand) + " " + strShown.toStdString());
        const char* pszClass = pInserted->GetRuntimeClass()->m_lpszClassName;
        CActionObj* pRead = ConvertStatementText(strShown.section(u'\n', 0, 0), &owner);
        ASSERT_NE(pRead, nullptr);
        EXPECT_STREQ(pRead->GetRuntimeClass()->m_lpszClassName, pszClass);
        ++nKinds;
    }
    EXPECT_GE(nKinds, 50);
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}
