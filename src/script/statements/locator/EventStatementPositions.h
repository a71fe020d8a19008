#pragma once

class CActionObj;
class CEventObj;

// Reads an event's body into its guided statements, each with its text positions in the owner's
// script: a statement that opens a block (with braces, or the one statement of a body without them)
// holds the statements of its block, its closing "}" last; a switch holds its case and default labels
// and each label the statements of its section. The statements the event held before are replaced.
// Besides its own text, each statement's line range and extended range cover the whole lines of its
// construct: its block and the else, catch, finally or while that continue it.
//
// Answers the statement whose lines hold nCaret (the innermost; null when none). Throws
// CScriptException when the body cannot be divided into statements (no progress, a block opened and
// never closed, or a "}" too many); the statements read until then stay with the event.
CActionObj* AssignEventStatementPositions(CEventObj* pEvent, int nCaret);
