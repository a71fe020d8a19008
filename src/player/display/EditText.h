#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "player/core/FixedMath.h"
#include "player/display/HtmlText.h"

class IPreviewObjects;
class SEdgeBuilder;
class SPlayer;
struct SCharacter;
class SClip;
struct SDisplayObject;
struct SPaint;
struct STransform;

// DefineEditText flags, read as one little-endian 16-bit value.
enum : uint16_t
{
    EDIT_HAS_FONT = 0x0001,
    EDIT_HAS_MAX_LENGTH = 0x0002,
    EDIT_HAS_TEXT_COLOR = 0x0004,
    EDIT_READ_ONLY = 0x0008,
    EDIT_PASSWORD = 0x0010,
    EDIT_MULTILINE = 0x0020,
    EDIT_WORD_WRAP = 0x0040,
    EDIT_HAS_TEXT = 0x0080,
    EDIT_USE_OUTLINES = 0x0100,
    EDIT_HTML = 0x0200,
    EDIT_EDITOR_TEXT = 0x0400, // the stage's movie: the live text's reference follows the layout block
    EDIT_BORDER = 0x0800,
    EDIT_NO_SELECT = 0x1000,
    EDIT_HAS_LAYOUT = 0x2000
};

// Key codes a host sends to the player (besides typed characters, which come as themselves).
enum : int
{
    PKEY_LEFT = 1,
    PKEY_RIGHT = 2,
    PKEY_HOME = 3,
    PKEY_END = 4,
    PKEY_INSERT = 5,
    PKEY_DELETE = 6,
    PKEY_CLEAR = 7,
    PKEY_BACKSPACE = 8,
    PKEY_CUT = 9,
    PKEY_COPY = 10,
    PKEY_PASTE = 11,
    PKEY_SELECT_ALL = 12,
    PKEY_ENTER = 13,
    PKEY_UP = 14,
    PKEY_DOWN = 15,
    PKEY_PAGE_UP = 16,
    PKEY_PAGE_DOWN = 17,
    PKEY_TAB = 18,
    PKEY_ESCAPE = 19
};

// Modifier bits of a key.
enum : int
{
    PMOD_SHIFT = 1,
    PMOD_CONTROL = 2
};

// The font a field draws with.
struct SEditTextFont
{
    QString strFace;
    int32_t nHeight = 360; // twips
    bool bBold = false;
    bool bItalic = false;
    bool bShiftJis = false;
    bool bSmallText = false;
    const SCharacter* pFont = nullptr;
    int32_t nCodeTable = -1; // buffer position of an embedded font's code table; -1 for device fonts
};

// A placed dynamic or input text field: its text (16-bit units: UTF-16 from SWF 6, one byte each
// below), the variable it shows, its layout into lines, its drawing, and editing by keys and mouse.
// A published DefineEditText body has no editor words, so the field measures and breaks its own lines;
// in the stage's movie the body names the live text, and the field keeps the lines laid out there.
class SEditText
{
public:
    explicit SEditText(SDisplayObject* pObject);

    // ---- Text and variable ----
    void FetchVariable(SPlayer& player);
    // The variable changed under the field: its value becomes the text. True when the text changed.
    bool RefreshFromVariable(SPlayer& player);
    void SetText(const std::string& strMovieText, bool bUtf8);
    std::string GetText(bool bUtf8) const;
    const QString& Text() const { return m_text; }
    void SetWideText(const QString& str);
    // An HTML field's markup: the field shows its characters in their styles.
    void SetHtmlText(const QString& strHtml);
    bool IsHtml() const { return (m_nFlags & EDIT_HTML) != 0; }
    // The style of a character of an HTML field; null for plain fields.
    const SHtmlStyle* StyleAt(int nIndex) const;

    // ---- Editing ----
    // One editing command (key codes above); true when the text changed. The clipboard text goes
    // through the player's host.
    bool HandleKey(int nCode, int nModifiers, SPlayer& player);
    // A press (bDown), drag or release at a point of the field's own twips, at player time nTime.
    void OnMouse(SPoint ptLocal, bool bDown, bool bPress, uint32_t nTime);
    // The link of an HTML field's character under a point of the field's own twips; null where no
    // linked character is.
    const SHtmlStyle* LinkAt(SPoint ptLocal);
    void ResetSelection() { m_nAnchor = m_nCaret = 0; }
    void SelectAll()
    {
        m_nAnchor = int(m_text.size());
        m_nCaret = 0;
        m_nHScroll = 0;
    }

    // ---- Layout and drawing ----
    bool Layout();
    // Lays out and adds the field's drawing to the builder (t: the object's transform to device).
    bool BuildGlyphs(SEdgeBuilder& b, const STransform& t, bool bFocused, bool bCaretOn, SPaint* pClipPaint);
    int LineCount() const { return int(m_aLineStarts.size()); }
    int LineStart(int nLine) const { return m_aLineStarts[size_t(nLine)]; }
    int32_t LineX(int nLine) const { return m_aLineX[size_t(nLine)]; } // twips right of the box's left
    int VisibleLines();
    int MaxScroll();
    SEditTextFont GetFontInfo() const;

    bool IsReadOnly() const { return (m_nFlags & EDIT_READ_ONLY) != 0; }
    bool IsSelectable() const { return !(m_nFlags & EDIT_NO_SELECT); }
    uint16_t Flags() const { return m_nFlags; }
    const std::string& VariableName() const { return m_strVariable; }

    static bool s_bInsertMode; // process-wide: off means overwrite

    SDisplayObject* m_pObject = nullptr;
    int m_nAnchor = 0;
    int m_nCaret = 0;
    bool m_bEndOfLine = false;
    int m_nScroll = 0;
    int m_nHScroll = 0;
    bool m_bSelecting = false;
    bool m_bLaidOut = false;

private:
    void ReadBody();
    void InsertText(const QString& str);
    void DeleteSelection();
    void Measure(const QString& shown, const SEditTextFont& font);
    void BreakLines(const QString& shown);
    // The live text's lines when the stage's movie names one that still shows this field's text.
    bool TakeEditorLines();
    const IPreviewObjects* PreviewObjects() const;
    int LineOf(int nIndex) const;
    int LineEnd(int nLine) const; // the index after the line's last drawn unit
    double LineWidth(int nLine) const;
    void ScrollToCaret();
    bool HasGlyph(const SEditTextFont& font, char16_t c) const;
    int GlyphIndex(const SEditTextFont& font, char16_t c) const;
    // The field's font as the style of character nIndex changes it (the field's own for plain text).
    SEditTextFont FontAt(const SEditTextFont& field, int nIndex) const;
    // Keeps one style per character after the text changed from before (edits keep the styles of the
    // characters they leave, typed ones take the style of the character before them).
    void FollowTextChange(const QString& before);
    void MeasureDevice(const QString& shown, const SEditTextFont& font);
    void DrawGlyph(SEdgeBuilder& b, const STransform& t, const SEditTextFont& font, char16_t c, double x,
                   int32_t nBaseline, SPaint* p) const;
    void DrawUnderline(SEdgeBuilder& b, const SEditTextFont& font, double x0, double x1, int32_t nBaseline,
                       SPaint* p) const;

    const SCharacter* m_pChar = nullptr;
    QString m_text;
    uint16_t m_nFlags = 0;
    uint16_t m_nFontId = 0;
    uint16_t m_nFontHeight = 0;
    uint32_t m_nColor = 0xFF000000u; // r, g, b, a from the lowest byte
    uint16_t m_nMaxLength = 0;
    uint8_t m_nAlign = 0;
    int32_t m_nLeftMargin = 0, m_nRightMargin = 0, m_nIndent = 0, m_nLeading = 0;
    std::string m_strVariable;
    std::string m_strInitial;
    bool m_bHasInitial = false;
    uint32_t m_nEditorRef = 0;
    uint32_t m_nLastPressTime = 0;
    SPoint m_ptLastPress{INT32_MIN, INT32_MIN};

    SRect m_box;
    std::vector<int> m_aLineStarts;
    std::vector<int> m_aLineEnds; // the editor's lines: where each one's characters end
    std::vector<int32_t> m_aLineX;
    std::vector<double> m_aWidths;
    int32_t m_nAscent = 0;
    int32_t m_nLineHeight = 1;
    bool m_bScrollToCaret = false;

    // HTML fields: the markup last shown, and the styles of the characters of m_text.
    QString m_strHtml;
    std::vector<SHtmlStyle> m_aStyles;
    std::vector<uint16_t> m_aCharStyles;
};

// Every field of the tree below pObject whose variable changed takes its value (after actions ran).
void RefreshBoundTexts(SPlayer& player, SDisplayObject* pObject);
// The scroll of the first field, depth first below pObject, that is bound to the variable strName of
// pClip: SCROLL_READ gives its first visible line + 1, SCROLL_SET moves it to line nValue - 1 (within 0
// to the last line it can scroll to) and gives that line + 1, SCROLL_READ_MAX gives the last such line
// + 1. False when no field is bound to that variable.
enum EScrollOperation
{
    SCROLL_READ,
    SCROLL_SET,
    SCROLL_READ_MAX,
};
bool ScrollBoundText(SPlayer& player, SDisplayObject* pObject, SClip* pClip, const std::string& strName,
                     EScrollOperation eOperation, int nValue, int* pResult);
// The topmost field under a point (twips of the root), or null.
SDisplayObject* FindTextFieldAt(SDisplayObject* pRoot, SPoint ptTwips);
