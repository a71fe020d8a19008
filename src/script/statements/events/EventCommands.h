#pragma once

#include <cstdint>

class CEventObj;
class CSymbolObj;

// The commands that add an entry to a symbol's event list: frame, text, self and mouse handlers,
// function and class definitions, comments, includes and imports. Each command id names one kind; the
// mouse and key commands come in two families, the button's handlers ("on (...)", 354xx) and the
// object's own ("onSelfEvent (...)", 356xx).
namespace eventcommands
{
enum : int
{
    kFrame = 35301,
    kChanged = 35302,
    kEnterFrame = 35304,
    kFunction = 35305,
    kLoad = 35306,
    kChangedSelf = 35308,
    kInit = 35309,
    kComment = 35310,
    kInclude = 35311,
    kClass = 35312,
    kImport = 35313,
    kFirstButton = 35401,
    kLastButton = 35408,
    kFirstSelf = 35601,
    kLastSelf = 35608,
    kKeyPress = 35403,
    kPress = 35404,
};
} // namespace eventcommands

// The mouse and key condition word of a mouse or key command (the same for both families); 0 for
// every other id. The key command stands for the Space key.
uint32_t ConditionFlagsForCommand(int nCommand);

bool IsEventCommand(int nCommand);
bool IsKeyPressCommand(int nCommand);
bool IsButtonEventCommand(int nCommand);
bool IsSelfEventCommand(int nCommand);
bool IsSpecialEventCommand(int nCommand);
bool IsChangedEventCommand(int nCommand);

// The new entry of the command for the owner, its parent the owner's event list; it is not inserted
// yet (the owner's insertion does that). Null for an id that is no event command, without an owner,
// and for a frame event of an owner without a timeline of its own.
CEventObj* CreateEventForCommand(int nCommand, CSymbolObj* pOwner);

// Whether the button's (or the object's own) mouse command may add a handler to the owner now: not
// inside a button, no releaseOutside for a button tracked as a menu item, and not a condition that the
// other family already handles.
bool CanInsertButtonMouseEvent(int nCommand, CSymbolObj* pOwner);
bool CanInsertSelfMouseEvent(int nCommand, CSymbolObj* pOwner);
// Whether the command may add its entry to the owner now. Comment, include and import commands are
// never offered this way.
bool IsEventCommandEnabled(int nCommand, CSymbolObj* pOwner);

// The short form of the action menu ("Show Advanced Actions" unchecked), kept in the profile; read
// once and then cached.
bool IsShortActionMenu();
void SetShortActionMenu(bool bShort);
