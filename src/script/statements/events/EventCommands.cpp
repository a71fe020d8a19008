#include "EventCommands.h"

#include "EventKinds.h"
#include "foundation/Profile.h"
#include "model/symbol/SymbolObj.h"

using namespace eventcommands;

namespace
{
bool InRange(int n, int a, int b)
{
    return n >= a && n <= b;
}

// Only the nine condition bits count when two handlers are compared; the key code is left out.
constexpr uint32_t kConditionBits = 0x1FF;

bool HasTimelineOfItsOwn(CSymbolObj* pOwner)
{
    return pOwner->HasTimeline() && (pOwner->IsScene() || pOwner->IsSprite());
}

// The steps that the button and the self families share; bButton chooses the family.
bool CanInsertMouseEvent(int nCommand, CSymbolObj* pOwner, bool bButton)
{
    if (!pOwner || pOwner->IsScriptReadonly() ||
        !(bButton ? pOwner->AllowsMouseEvents() : pOwner->AllowsSelfMouseEvents()))
    {
        return false;
    }
    if (!IsKeyPressCommand(nCommand) &&
        !(bButton ? pOwner->CanHaveButtonMouseEvents() : pOwner->CanHaveSelfMouseEvents()))
    {
        return false;
    }
    if (bButton ? !IsButtonEventCommand(nCommand) : !IsSelfEventCommand(nCommand))
    {
        return false;
    }
    if (!pOwner->IsButton() && pOwner->FindButtonAncestor())
    {
        return false;
    }
    if ((nCommand == 35406 || nCommand == 35606) && pOwner->GetTrackAsMenu())
    {
        return false;
    }
    // One condition is handled by one family only.
    const uint32_t nFlags = ConditionFlagsForCommand(nCommand) & kConditionBits;
    const CEventList& list = pOwner->GetEventList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const auto* e = dynamic_cast<const CEventObj*>(list.GetChildren().GetNext(pos));
        const bool bOther = e && (bButton ? e->IsSelfEvent() && !e->IsChangedEvent() : e->IsMouseEvent());
        if (bOther && (e->GetConditionFlags() & kConditionBits) == nFlags)
        {
            return false;
        }
    }
    return true;
}

bool g_bShortMenuRead = false;
bool g_bShortMenu = false;

const QString& Section()
{
    static const QString str = QStringLiteral("ScriptPanel");
    return str;
}
} // namespace

uint32_t ConditionFlagsForCommand(int nCommand)
{
    int n = nCommand;
    if (InRange(n, kFirstSelf, kLastSelf))
    {
        n -= kFirstSelf - kFirstButton;
    }
    switch (n)
    {
    case 35401:
        return 0x110; // dragOut
    case 35402:
        return 0xA0; // dragOver
    case 35403:
        return 32u << 9; // keyPress of the Space key
    case 35404:
        return 0x04; // press
    case 35405:
        return 0x08; // release
    case 35406:
        return 0x40; // releaseOutside
    case 35407:
        return 0x02; // rollOut
    case 35408:
        return 0x01; // rollOver
    default:
        return 0;
    }
}

bool IsKeyPressCommand(int nCommand)
{
    return nCommand == 35403 || nCommand == 35603;
}

bool IsButtonEventCommand(int nCommand)
{
    return InRange(nCommand, kFirstButton, kLastButton);
}

bool IsSelfEventCommand(int nCommand)
{
    return InRange(nCommand, kFirstSelf, kLastSelf);
}

bool IsSpecialEventCommand(int nCommand)
{
    return nCommand == kEnterFrame || nCommand == kLoad;
}

bool IsChangedEventCommand(int nCommand)
{
    return nCommand == kChanged || nCommand == kChangedSelf;
}

bool IsEventCommand(int nCommand)
{
    switch (nCommand)
    {
    case kFrame:
    case kChanged:
    case kEnterFrame:
    case kFunction:
    case kLoad:
    case kChangedSelf:
    case kComment:
    case kInclude:
    case kClass:
    case kImport:
        return true;
    default:
        return IsButtonEventCommand(nCommand) || IsSelfEventCommand(nCommand);
    }
}

CEventObj* CreateEventForCommand(int nCommand, CSymbolObj* pOwner)
{
    if (!pOwner)
    {
        return nullptr;
    }
    CSymbolScriptLock lock(pOwner);
    CEventObj* p = nullptr;
    switch (nCommand)
    {
    case kFrame:
    {
        if (!HasTimelineOfItsOwn(pOwner))
        {
            return nullptr;
        }
        const int nFrame = TimelineCurrentFrame(pOwner);
        p = new CEventAtFrame(nullptr, nFrame < 0 ? 0 : nFrame);
        break;
    }
    case kChanged:
    case kChangedSelf:
    {
        auto* pChanged = new CEventChanged;
        pChanged->SetChangedSelf(nCommand == kChangedSelf);
        p = pChanged;
        break;
    }
    case kEnterFrame:
        p = new CEventEnterFrame;
        break;
    case kFunction:
        p = new CEventFunction;
        break;
    case kLoad:
        p = new CEventLoad;
        break;
    case kInit:
        p = new CEventInit;
        break;
    case kComment:
        p = new CEventComment;
        break;
    case kInclude:
        p = new CEventInclude;
        break;
    case kClass:
        p = new CEventClass;
        break;
    case kImport:
        p = new CEventImport;
        break;
    default:
        if (IsButtonEventCommand(nCommand) || IsSelfEventCommand(nCommand))
        {
            p = new CEventObj;
            p->SetConditionFlags(ConditionFlagsForCommand(nCommand));
            p->SetSelfEvent(IsSelfEventCommand(nCommand));
        }
        break;
    }
    if (p)
    {
        p->SetParent(&pOwner->GetEventList());
    }
    return p;
}

bool CanInsertButtonMouseEvent(int nCommand, CSymbolObj* pOwner)
{
    return CanInsertMouseEvent(nCommand, pOwner, true);
}

bool CanInsertSelfMouseEvent(int nCommand, CSymbolObj* pOwner)
{
    return CanInsertMouseEvent(nCommand, pOwner, false);
}

bool IsEventCommandEnabled(int nCommand, CSymbolObj* pOwner)
{
    if (!pOwner || pOwner->IsScriptReadonly())
    {
        return false;
    }
    if (CanInsertButtonMouseEvent(nCommand, pOwner) || CanInsertSelfMouseEvent(nCommand, pOwner))
    {
        return true;
    }
    switch (nCommand)
    {
    case kFrame:
        return pOwner->AllowsFrameEvents() && HasTimelineOfItsOwn(pOwner);
    case kEnterFrame:
    case kLoad:
        return pOwner->AllowsEnterFrameAndLoadEvents();
    case kFunction:
        return pOwner->AllowsFunctions();
    case kClass:
        return pOwner->AllowsClasses();
    case kChanged:
    case kChangedSelf:
        return pOwner->AllowsChangedEvents();
    default:
        return false;
    }
}

bool IsShortActionMenu()
{
    if (!g_bShortMenuRead)
    {
        g_bShortMenuRead = true;
        g_bShortMenu = Profile::GetInt(Section(), QStringLiteral("shMenu"), 0) != 0;
    }
    return g_bShortMenu;
}

void SetShortActionMenu(bool bShort)
{
    g_bShortMenuRead = true;
    g_bShortMenu = bShort;
    Profile::WriteInt(Section(), QStringLiteral("shMenu"), bShort ? 1 : 0);
}

namespace
{
CEventObj* CreateEventForOwner(int nCommand, CBrivoObj* pOwner)
{
    return CreateEventForCommand(nCommand, AsSymbol(pOwner));
}

// The event commands make their entries for the symbols' insertion, which owns the services.
const bool g_bFactoryInstalled = []
{
    SScriptServices services = GetScriptServices();
    services.pfnCreateEvent = &CreateEventForOwner;
    SetScriptServices(services);
    return true;
}();
} // namespace
