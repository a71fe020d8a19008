#pragma once

#include <utility>
#include <vector>

#include <QString>

class QAction;
class QMenu;

// The letter of a menu text: the character after its single '&' ("&&" stands for an ampersand), in
// lower case; empty when it has none.
QString MenuTextLetter(const QString& strText);

// Gives the shown items of the menu (not those of its submenus) a letter each, no two alike, wherever
// their texts allow it: an item keeps its own letter unless an item above it has that letter too; an
// item without a letter, or whose letter is taken, gets another of its text's letters and digits
// (the first letters of its words first). Only when that leaves items without a letter of their own
// may an item lower down give up its own letter for another of its text. Answers the items whose
// texts changed, with the texts they had.
std::vector<std::pair<QAction*, QString>> GiveMenuLetters(QMenu* pMenu);

// Leaves the menu as its texts are when it opens: a list of values (the zoom factors) is picked from by
// typing the start of an entry, where letters of their own would choose entries by single digits.
void KeepMenuWithoutLetters(QMenu* pMenu);

// From now on every pop-up menu of the program gets its letters as it opens, and its items take their
// own texts back when it closes.
void InstallMenuLetters();
