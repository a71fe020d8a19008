#pragma once

#include <QByteArray>
#include <QStringList>

// The file the custom keyword dialog imports and exports: XML with the root "Keywords" and one empty
// "Keyword" element per keyword, its word in the attribute "Text".

// UTF-8 with a byte order mark and CR LF line ends; empty keywords are left out.
QByteArray WriteKeywordFile(const QStringList& aKeywords);
// The keywords of a file (UTF-16 LE or UTF-8 after their byte order marks, else the locale's 8-bit
// text); a child element "Text" holding text stands for the attribute. Empty keywords are skipped;
// a file that is no such XML gives none and bOk false.
QStringList ReadKeywordFile(const QByteArray& data, bool* pOk = nullptr);
// Sorts ascending without regard to case, keeping the order of equal words.
void SortKeywords(QStringList& aKeywords);
