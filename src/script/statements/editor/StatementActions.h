#pragma once

// What the statement view asks of the Script panel for the whole statement or event at the caret: the
// editing commands, and the caret moves (left, right, up and down), to which kStatementShift is added
// while Shift is held.
enum EStatementAction : int
{
    kStatementDelete = 1,
    kStatementCut = 2,
    kStatementCopy = 4,
    kStatementPaste = 8,
    kStatementBack = 16,
    kStatementForward = 32,
    kStatementUp = 64,
    kStatementDown = 128,
};
inline constexpr unsigned kStatementShift = 0x80000000u;
