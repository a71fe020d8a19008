#pragma once

#include <cstdint>

#include <QPoint>
#include <QString>

class CCharacterMap;
class CDefineFont;
class CDefineText;
class CEditTextCore;
class CTextObj;

// Imported SWF text as editable text: the queries on a static text's records, and the text objects
// made from a static text or an edit-text field with the fonts of the movie they came from.

// The characters of the records through their fonts' code tables; a record that starts a new line
// (a new baseline, or a new column in vertical text) is preceded by CR LF.
QString GetSwfTextString(const CDefineText& text, const CCharacterMap& map);
// 0 left to right, 1 vertical, 2 right to left: how the glyphs of the records advance.
int GuessSwfTextDirection(const CDefineText& text);
// 0 left, 1 centre, 2 right (3 when the records have no glyphs) from where the lines start and end in
// the text's bounds.
int GuessSwfTextAlignment(const CDefineText& text, const CCharacterMap& map);
// The origin of the first record's first glyph (twips); (0, 0) without one.
QPoint GetSwfFirstGlyphOrigin(const CDefineText& text);
// The font of an id in the map, null when the id names no font.
const CDefineFont* FindSwfFont(const CCharacterMap& map, uint16_t nFontId);
// True when a text object can draw with the font: it has a name and that face, or its metric twin, is
// installed. The glyphs of other fonts are kept as shapes.
bool IsFontUsableByText(const CDefineFont* pFont);

// A text object showing a static text in the face, size, colour and alignment of its first record,
// placed so that its first letter stands on the first glyph's origin in the text's space; null when
// the first record's font cannot be used and bTextAsText is clear.
CTextObj* MakeTextFromSwfText(const CDefineText& text, const CCharacterMap& map, bool bTextAsText);
// A text field with the content, box, options and style of an edit-text definition, placed at the
// definition's bounds.
CTextObj* MakeTextFromEditText(const CEditTextCore& field, const CCharacterMap& map);

// What MakeTextFromEditText cannot keep of a definition, for the import report.
struct SEditTextChanges
{
    QString strMissingFace;       // the field's font, when no such face is installed
    QString strSubstituteFace;    // the face that draws it instead
    bool bMarginsDropped = false; // a bordered field's margins: a text object has none
    bool bHeightRounded = false;  // the box's height becomes a whole number of pixels
    bool IsEmpty() const { return strMissingFace.isEmpty() && !bMarginsDropped && !bHeightRounded; }
};
SEditTextChanges GetEditTextChanges(const CEditTextCore& field, const CCharacterMap& map);
