#include "StatementFactory.h"

#include "BlockStatements.h"
#include "ClipStatements.h"
#include "ContentStatements.h"
#include "DeclarationStatements.h"
#include "FrameStatements.h"
#include "LoadStatements.h"
#include "Statements.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"

namespace
{
constexpr int kFirstCommand = 35101;
constexpr int kLastCommand = 35175;

// A jump of the table: kind, play flag, scene and frame.
CActionObj* Jump(CBrivoObj* pParent, int nKind, bool bPlay, const char* pszScene, const char* pszFrame)
{
    return new CActionGotoFrame(pParent, nKind, bPlay, QString::fromLatin1(pszScene),
                                QString::fromLatin1(pszFrame));
}

// Events whose code runs outside the frame and mouse handlers: the special kinds (load, enter frame),
// function and class definitions and the changed event. Frame events are not special.
bool IsSpecialEvent(const CEventObj* pEvent)
{
    return pEvent &&
           (pEvent->IsSpecial() || pEvent->IsFunction() || pEvent->IsClass() || pEvent->IsChangedEvent());
}

int SwfVersionOf(CBrivoObj* pOwner)
{
    const CMovieDocument* pDoc = pOwner->GetDocObj();
    return pDoc ? pDoc->GetSwfVersion() : 0;
}
} // namespace

CActionObj* CActionObj::CreateForCommand(int nCommand, CBrivoObj* pParent)
{
    using G = CActionGotoFrame;
    switch (nCommand)
    {
    case 35101:
        return new CActionAssign(pParent);
    case 35102:
        return new CActionBreak(pParent);
    case 35103:
        return new CActionCall(pParent);
    case 35104:
        return new CActionCallFunction(pParent);
    case 35105:
        return new CActionCase(pParent);
    case 35106:
        return new CActionComment(pParent, true);
    case 35107:
        return new CActionContinue(pParent);
    case 35108:
        return new CActionDefault(pParent);
    case 35109:
        return new CActionDo(pParent);
    case 35110:
        return new CActionDuplicateSprite(pParent);
    case 35111:
        return new CActionElse(pParent, false);
    case 35112:
        return new CActionElse(pParent, true);
    case 35113:
        return new CActionFor(pParent, false);
    case 35114:
        return new CActionFSCommand(pParent);
    case 35115:
        return Jump(pParent, G::FRAME_NUMBER, true, "", "1");
    case 35116:
        return Jump(pParent, G::FRAME_NUMBER, false, "", "1");
    case 35117:
        return Jump(pParent, G::FRAME_LABEL, true, "", "1");
    case 35118:
        return Jump(pParent, G::FRAME_LABEL, false, "", "1");
    case 35119:
        return new CActionGotoURL(pParent);
    case 35120:
        return new CActionIf(pParent);
    case 35121:
        return new CActionIfDroppedOn(pParent);
    case 35122:
        return new CActionIfFrameLoaded(pParent);
    case 35123:
        return new CActionIfNear(pParent);
    case 35124:
        return new CActionIfRandom(pParent);
    case 35125:
        return new CActionJavascript(pParent);
    case 35126:
        return new CActionLabel(pParent);
    case 35127:
        return new CActionLoadMovie(pParent, false, false);
    case 35128:
        return new CActionLoadMovie(pParent, true, false);
    case 35129:
        return new CActionLoadMovie(pParent, false, true);
    case 35130:
        return new CActionLoadMovie(pParent, true, true);
    case 35131:
        return new CActionMailto(pParent);
    case 35132:
        return Jump(pParent, G::FRAME_SKIP, true, "", "1");
    case 35133:
        return Jump(pParent, G::FRAME_SKIP, false, "", "1");
    case 35134:
        return Jump(pParent, G::FRAME_NUMBER, true, "<next scene>", "1");
    case 35135:
        return Jump(pParent, G::FRAME_NUMBER, false, "<next scene>", "1");
    case 35136:
        return new CActionPlay(pParent);
    case 35137:
        return new CActionPlaySound(pParent, false);
    case 35138:
        return new CActionPreloadContent(pParent);
    case 35139:
        return Jump(pParent, G::FRAME_SKIP, true, "", "-1");
    case 35140:
        return Jump(pParent, G::FRAME_SKIP, false, "", "-1");
    case 35141:
        return Jump(pParent, G::FRAME_NUMBER, true, "<previous scene>", "1");
    case 35142:
        return Jump(pParent, G::FRAME_NUMBER, false, "<previous scene>", "1");
    case 35143:
        return new CActionRemoveSprite(pParent);
    case 35144:
        return new CActionReturn(pParent);
    case 35145:
        return new CActionSetTarget(pParent);
    case 35146:
        return new CActionStartDrag(pParent);
    case 35149:
        return new CActionStop(pParent);
    case 35150:
        return new CActionStopDrag(pParent);
    case 35151:
        return new CActionPlaySound(pParent, true);
    case 35152:
        return new CActionStopSounds(pParent);
    case 35153:
        return new CActionSwitch(pParent);
    case 35154:
        return new CActionTrace(pParent);
    case 35155:
        return new CActionUnloadMovie(pParent, false);
    case 35156:
        return new CActionUnloadMovie(pParent, true);
    case 35157:
        return new CActionWait(pParent);
    case 35158:
        return new CActionWhile(pParent);
    case 35159:
        return new CActionFor(pParent, true);
    case 35160:
        return new CActionWith(pParent);
    case 35161:
        return new CActionBlock(pParent);
    case 35162:
        return new CActionCloseBlock(pParent);
    case 35163:
        return new CActionComment(pParent, false);
    case 35165:
        return new CActionDeclaration(pParent, true);
    case 35166:
        return new CActionTry(pParent);
    case 35167:
        return new CActionCatch(pParent);
    case 35168:
        return new CActionFinally(pParent);
    case 35169:
        return new CActionThrow(pParent);
    case 35170:
        return new CActionDeclaration(pParent, false);
    case 35173:
        return new CActionInclude(pParent);
    case 35174:
        return new CActionMethod(pParent);
    case 35175:
        return new CActionImport(pParent);
    default:
        return nullptr;
    }
}

namespace
{
constexpr int kActionMenu[] = {35136, 35149, 35115, 35116, 35117, 35118, 35132, 35133, 35139, 35140, 35134,
                               35135, 35141, 35142, 35119, 35131, 35125, 35114, 35137, 35151, 35152, 35138,
                               35127, 35128, 35129, 35130, 35155, 35156, 35110, 35143, 35146, 35150, 35145,
                               35103, 35126, 35120, 35111, 35112, 35121, 35122, 35123, 35124, 35158, 35109,
                               35113, 35159, 35153, 35105, 35108, 35102, 35107, 35160, 35161, 35101, 35170,
                               35165, 35104, 35174, 35144, 35154, 35166, 35167, 35168, 35169, 35106, 35163};
constexpr int kShortActionMenu[] = {35136, 35149, 35115, 35116, 35117, 35118, 35132, 35139, 35119, 35137,
                                    35152, 35127, 35155, 35146, 35150, 35120, 35111, 35101, 35154, 35106};
} // namespace

std::span<const int> ActionMenuCommands(bool bShort)
{
    return bShort ? std::span<const int>(kShortActionMenu) : std::span<const int>(kActionMenu);
}

bool IsInsertStatementCommand(int nCommand)
{
    return nCommand >= kFirstCommand && nCommand < kLastCommand && nCommand != 35147 && nCommand != 35164 &&
           nCommand != 35171 && nCommand != 35172;
}

bool IsInsertStatementCommandEnabled(int nCommand, CBrivoObj* pOwner)
{
    auto* pSymbol = DynamicDowncast<CSymbolObj>(pOwner);
    if (!IsInsertStatementCommand(nCommand) || !pSymbol || pSymbol->IsScriptReadonly() ||
        !pSymbol->AllowsStatements())
    {
        return false;
    }
    const CEventObj* pEvent = pSymbol->GetFirstSelectedEvent();
    const bool bSpecial = IsSpecialEvent(pEvent);
    // Mouse handlers and the object's own events are no frame script; a timeline's script is.
    const bool bFrameScript =
        pEvent ? !(pEvent->IsButtonEvent() || pEvent->IsSelfEvent()) : pOwner->IsTimelineContainer();
    bool bEnabled = true;
    switch (nCommand)
    {
    case 35126: // setLabel
    case 35138: // preloadContent
        bEnabled = pOwner->IsTimelineContainer() && !bSpecial && bFrameScript;
        break;
    case 35137: // playSound
    case 35151: // stopSound
        bEnabled = !bSpecial;
        break;
    case 35166: // try, catch, finally, throw
    case 35167:
    case 35168:
    case 35169:
        bEnabled = SwfVersionOf(pOwner) >= 7;
        break;
    case 35174: // method
        bEnabled = SwfVersionOf(pOwner) >= 6;
        break;
    default:
        break;
    }
    if (bEnabled && !pEvent && !bFrameScript)
    {
        bEnabled = !pSymbol->IsScriptReadonly() && pSymbol->AllowsEvents();
    }
    return bEnabled;
}

QString StatementCommandName(int nCommand)
{
    const QString strPrompt = LoadResString(unsigned(nCommand));
    return strPrompt.contains(u'\n') ? strPrompt.section(u'\n', 1, 1) : strPrompt;
}

bool StatementTextForCommand(int nCommand, CEventObj* pEvent, QString& strText, bool& bHasOptions)
{
    if (!pEvent)
    {
        return false;
    }
    CActionObj* p = CActionObj::CreateForCommand(nCommand, pEvent);
    if (!p)
    {
        return false;
    }
    bHasOptions = p->HasOptions();
    strText = p->GetDisplayText();
    strText.remove(u'\r');
    CBrivoObj::DeleteObject(p);
    return true;
}

namespace
{
// The script owners insert the statements of their commands through this factory.
const bool g_bInserterInstalled = []
{
    SScriptServices services = GetScriptServices();
    services.pfnStatementText = &StatementTextForCommand;
    SetScriptServices(services);
    return true;
}();
} // namespace
