#pragma once

#include <span>

class CBrivoObj;
class CEventObj;
class QString;

// The insert commands of the script menu (ids 35101 to 35175): which ids are statement commands,
// whether one may insert into an object's script now, and the statement each makes
// (CActionObj::CreateForCommand).

// True for 35101-35146, 35148-35163, 35165-35170, 35173 and 35174. 35148 counts although nothing is
// made for it; 35175 makes an import statement but is not enabled as an insert command.
bool IsInsertStatementCommand(int nCommand);
// Whether the command may insert a statement into pOwner's script, at the owner's first selected
// event (or at its timeline when none is selected).
bool IsInsertStatementCommandEnabled(int nCommand, CBrivoObj* pOwner);
// The command's name as the script menus list it: the line after the description in the command's
// prompt ("description\nname", some with a line feed after the name); a prompt of one line is its own
// name. The menus name each item by its command, since the frame and scene jumps share one statement
// kind.
QString StatementCommandName(int nCommand);
// The text of the command's statement made inside the event, as it is first shown (placeholders where
// required values are empty); bHasOptions tells whether it has settings worth showing. False when the
// command makes none. The symbol writes the text into its script, which is read back into statements.
bool StatementTextForCommand(int nCommand, CEventObj* pEvent, QString& strText, bool& bHasOptions);
// The statement commands of the Guided mode's action menu in menu order, or of its short form (the
// setting that "Show Advanced Actions" switches off).
std::span<const int> ActionMenuCommands(bool bShort);
