#pragma once

#include <cstdint>

#include <QString>

// The code page a font's single-byte character codes are read in, as the character map offers them.
enum : int
{
    CODE_PAGE_ANSI = 1252, // the system's ANSI page (Western)
    CODE_PAGE_SYMBOL = 42, // a symbol font: byte b is U+F000 + b
};

// The one code page of a font's code page mask: the ANSI page when the font serves it (or names none),
// else the first of its pages in the mask's order.
int CodePageFromMask(uint32_t nMask);
// The code page of an installed face in that style; the ANSI page for a face that cannot be opened.
int FontCodePage(const QString& strFace, bool bBold, bool bItalic);
// The character a byte (32 .. 255) stands for in the code page; empty when it stands for none there (a
// lead byte of a double-byte page, a code the page leaves out).
QString CodePageCharText(int nCodePage, int nByte);
