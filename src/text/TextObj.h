#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QPoint>
#include <QString>

#include "model/letters/CharObj.h"
#include "model/symbol/SymbolObj.h"
#include "player/raster/EditorShapes.h"
#include "text/TextStyles.h"

class CGlyphCache;
struct CGlyphCore;
class ITextClipboard;
class QPainter;
class QTransform;

// One glyph placed by the layout: where it stands (twips, from the object's origin, on the baseline),
// the character it shows and its run's font. It is the layout record of the letter (`CCharObj`) that
// shows it.
struct STextGlyph : SGlyphLayout
{
    int nChar = 0;       // character index
    int nFontRun = 0;    // font run holding the character
    double x = 0, y = 0; // twips
    double dEmScale = 0; // twips per em-1024 unit (size x 20 / 1024)
    CGlyphCache* pCache = nullptr;
    const CGlyphCore* pGlyph = nullptr;
    CColor color;
    int nLine = 0;
};

// The text object of the stage: characters with three lists of style runs (font, kerning, colour) that
// always cover the whole text, per-paragraph settings, and the options that make it static text, a
// dynamic field or an input field. It lays itself out with the installed fonts' metrics and writes
// itself as static text with embedded glyphs, as an edit-text field or as shapes.
//
// TextObj.cpp (life, copies, upkeep of runs), TextObjRecord.cpp (the movie-file record),
// TextObjFormat.cpp (reading and setting styles), TextObjLayout.cpp (lines and glyph positions),
// TextObjSwf.cpp (SWF output), TextObjDeviceFont.cpp (what the player will not show of a device-font
// text), TextObjPreview.cpp (the stage's view of the glyphs).
class CTextObj : public CSymbolObj, public IEditorText
{
    DECLARE_SERIAL(CTextObj)
public:
    static constexpr int kSchema = 44;

    CTextObj();
    explicit CTextObj(const QString& strText, CBrivoObj* pParent = nullptr);
    CTextObj(const CTextObj& source, CBrivoObj* pParent);
    ~CTextObj() override;

    // ---- Life and copies ----
    void InitText(const QString& strText, bool bUseDefaultText);
    void CopyFrom(const CTextObj& source, bool bFull);
    void Serialize(CArchive& ar) override;
    // Also deletes the letters, while the document they belong to is still there.
    void DeleteContents() override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool HasSameContent(const CBrivoObj* pOther) const;
    bool IsText() const override { return true; }
    bool IsFieldText() const override { return m_bFixedWidth || m_nTextType != 0; }
    QString GetTypeName() const override { return QStringLiteral("text"); }
    // The trees' and the timeline's picture tells the kind of text: dynamic, input, another field text
    // (a static one with margins), or plain static.
    int GetStateIconIndex() const override
    {
        return m_nTextType == 1 ? 774 : m_nTextType == 2 ? 775 : IsFieldText() ? 773 : 662;
    }
    int GetImageIndex() const override { return 17; }
    int GetContextMenuId() const override { return 9120; }
    // The kind of the node: "Text".
    QString GetDisplayName() const override;
    // The label in the trees and the timeline: the name, else the text shown (its first 16 characters
    // and "..." when longer), else a symbol's label (the kind, for a text that is no library instance).
    QString GetInstanceName() const override;
    QString GetTextVariableName() const override { return m_strVariableName; }
    void SetTextVariableName(const QString& str) override { SetVariableName(str); }
    bool IsDeviceFontTextField() const override { return NeedsTextField() && UsesDeviceFonts(); }

    // ---- Text upkeep ----
    const QString& GetText() const { return m_strText; }
    void SetText(const QString& str);
    void RebuildParagraphStarts();
    void RemoveRangeFromRuns(int nFirst, int nEnd);
    void ClampRunsToText();
    void CollapseStyles();
    void SetVariableName(const QString& str);
    QString GetDisplayedText() const;
    int GetParagraphCount() const { return int(m_aParagraphStarts.size()); }
    const std::vector<int>& GetParagraphStarts() const { return m_aParagraphStarts; }

    // ---- Runs ----
    int FindFontRun(int i) const;
    int FindKernRun(int i) const;
    int FindColorRun(int i) const;
    const CFontStyle& GetFontStyleAt(int i) const { return m_aFontStyles[size_t(FindFontRun(i))]; }
    const CKernStyle& GetKernStyleAt(int i) const { return m_aKernStyles[size_t(FindKernRun(i))]; }
    const CColorStyle& GetColorStyleAt(int i) const { return m_aColorStyles[size_t(FindColorRun(i))]; }

    // ---- Field tests ----
    bool UsesDeviceFonts() const { return m_bUseDeviceFont || m_bDeviceFontAlias || m_bRenderAsHtml; }
    bool NeedsTextField() const { return UsesDeviceFonts() || m_nTextType != 0; }
    bool IsInputText() const { return m_nTextType == 2; }
    bool IsDynamicOrInputText() const { return m_nTextType != 0; }
    bool IsEditableField() const { return m_nTextType == 2 || (NeedsTextField() && m_bSelectable); }

    // ---- Formatting (TextObjFormat.cpp) ----
    int GetFontSizeInRange(int nFirst, int nEnd) const;
    int GetBoldInRange(int nFirst, int nEnd) const;
    int GetItalicInRange(int nFirst, int nEnd) const;
    int GetFontTypeInRange(int nFirst, int nEnd) const;
    QString GetFontFaceInRange(int nFirst, int nEnd) const;
    CColor GetColorInRange(int nFirst, int nEnd) const;
    double GetCharacterSpacingInRange(int nFirst, int nEnd) const;
    int GetAutoKernInRange(int nFirst, int nEnd) const;
    double GetLineSpacingInRange(int nFirst, int nEnd) const;
    int GetIndentInRange(int nFirst, int nEnd) const;
    int GetAlignmentInRange(int nFirst, int nEnd) const;
    void GetParagraphRange(int nFirst, int nEnd, int* pFirst, int* pLast) const;
    void SetFontStyleInRange(int nFirst, int nEnd, const CFontStyleCore& style);
    void SetFontFaceInRange(int nFirst, int nEnd, const QString& strFace);
    void SetBoldInRange(int nFirst, int nEnd, bool b);
    void SetItalicInRange(int nFirst, int nEnd, bool b);
    void SetFontTypeInRange(int nFirst, int nEnd, int nType);
    void SetFontSizeInRange(int nFirst, int nEnd, int nSize);
    void SetColorInRange(int nFirst, int nEnd, const CColor& color);
    void SetKernStyleInRange(int nFirst, int nEnd, const CKernStyle& style);
    void SetCharacterSpacingInRange(int nFirst, int nEnd, double dSpacing);
    void SetAutoKernInRange(int nFirst, int nEnd, bool b);
    void SetParagraphAlignment(int nFirst, int nEnd, int nValue);
    void SetParagraphLineSpacing(int nFirst, int nEnd, double dValue);
    void SetParagraphIndent(int nFirst, int nEnd, double dPixels);
    // The text template of the movie remembers the width it was last given: the width of the next
    // box drawn.
    void SetRightMargin(double dPixels);
    // The movie's text template, when empty, takes back the width it remembers (its layout sets the
    // box of an empty text to nothing).
    void ApplyTemplateWidth();
    // Whether this is the movie's text template: the one text whose parent is the movie itself.
    bool IsTextTemplate() const;
    void SetMarginsEnabled(bool b);
    void SetStatic();
    void SetDynamic();
    void SetInput();
    void SetUseDeviceFont(bool b);
    bool HasMixedStyles() const;
    void InsertIntoRuns(int nFirst, int nEnd, int nNewParagraphs);

    // ---- The selection's styles (TextObjSelectionFormat.cpp) ----
    // [first, end) of the caret's selection; the whole text when nothing is edited or for a field.
    // Without bKeepEmpty an empty selection widens to the character whose style the caret takes.
    std::pair<int, int> GetSelectionRange(bool bKeepEmpty) const;
    // The readers answer the mixed values of the range forms (255, -1, an empty face, a colour whose
    // HSV value is -1, the largest double, the smallest int).
    int GetSelectionFontType() const;
    int GetSelectionFontSize() const;
    int GetSelectionBold() const;
    int GetSelectionItalic() const;
    QString GetSelectionFontFace() const;
    CColor GetSelectionColor() const;
    double GetSelectionCharacterSpacing() const;
    double GetEffectiveCharacterSpacing() const; // 0 for a field
    int GetSelectionAutoKern() const;
    int GetEffectiveAutoKern() const; // 1 only for glyph text with auto kerning on
    double GetSelectionLineSpacing() const;
    int GetSelectionIndent() const;                            // twips
    double GetIndentPixelsInRange(int nFirst, int nEnd) const; // the largest double when mixed
    double GetSelectionIndentPixels() const;
    int GetSelectionAlignment() const;
    // Device text has no font types of its own: 0.
    int GetSelectionEffectiveFontType() const;
    int GetEffectiveFontTypeOfRun(int nRun) const;
    double GetHangingIndent(int nParagraph) const; // pixels
    int GetHangingIndentTwips(int nParagraph) const;
    // The writers change the selected characters (or paragraphs); an empty selection inside a
    // non-empty text changes nothing.
    void SetSelectionFontFace(const QString& strFace);
    void SetSelectionBold(bool bBold);
    void SetSelectionItalic(bool bItalic);
    void SetSelectionFontType(int nType);
    void SetSelectionFontSize(int nSize);
    void SetSelectionColor(const CColor& color);
    void SetSelectionCharacterSpacing(double dSpacing);
    void SetSelectionAutoKern(bool bAutoKern);
    void SetSelectionAlignment(int nAlignment);
    void SetSelectionLineSpacing(double dSpacing);
    void SetSelectionIndent(double dPixels);

    // ---- Box and field options: each stores a changed value and lays the text out again ----
    void SetUseParentName(bool b);
    void SetAdvancedAntiAliasing(bool b);
    void SetAntiAliasThickness(int n);
    void SetAntiAliasSharpness(int n);
    void SetWordWrap(bool b);
    void SetMultiline(bool b);
    void SetHeightInPixels(bool b);
    // The symbol's script passwords keep their own setter beside this one.
    using CSymbolObj::SetPassword;
    void SetPassword(bool b);
    void SetMaxChars(int n);
    void SetBorder(bool b);
    void SetRenderAsHtml(bool b);
    void SetSelectable(bool b);
    void SetAutoSizeHeight(bool b);
    // No new layout: only hit testing changes.
    void SetBoundsHitArea(bool b);
    void SetEmbedGroups(int nBits);
    void SetEmbedCharacters(const QString& str);
    // Stores the code only; the caller lays the text out.
    void SetTextDirection(int nCode);

    // ---- Script properties (TextObjScript.cpp) ----
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;
    bool GetTextProperty(const QString& strName, CKVValue& value);
    bool SetTextProperty(const QString& strName, const CKVValue& value);
    // The format methods of the scripts (TextObjScriptMethods.cpp): one function object per name for
    // every text; an empty handle for other names.
    static KVObjectHandle GetFormatMethod(const QString& strName);
    // The characters the font of a field embeds, from the embedding groups.
    QString GetEmbedCharacters() const;

    // ---- Box geometry and handles (TextObjGeometry.cpp) ----
    // Box height and lines stay consistent: each setter derives the other (unless unchanged and not
    // forced).
    void SetBoxHeight(int nPixels, bool bForce = false);
    void SetBoxLines(int nLines, bool bForce = false);
    // The height of one line without a field's gutter (twips).
    double GetLineHeightTwips() const;
    // The box height of that many lines, a field's gutter included (twips; 0 below one line), and
    // the lines a height holds (at least 1), from the first font's metrics and the selection's line
    // spacing.
    int HeightForLines(int nLines) const;
    int LinesForHeight(int nTwips) const;
    // The line count of the layout, laid out first when asked or when the layout is stale.
    int GetLineCount(bool bRelayout);
    // (above, below) the baseline of a line in a run's font (twips); above counts the leading and
    // the spacing (percent of the size) when asked. (0, 0) for a run without a usable font.
    std::pair<double, double> GetRunLineMetrics(int nRun, bool bWithSpacing, double dSpacing) const;
    // The same for a font's cache at a size (pixels); (0, 0) without a cache.
    static std::pair<double, double> LineMetricsOf(const CGlyphCache* pCache, double dSize, bool bWithSpacing,
                                                   double dSpacing);
    // Pixel-aligned, pixel or pixel-aligned FlashType runs of an embedded font: the text stays on
    // whole pixels and is neither rotated nor skewed by the transform tools.
    bool NeedsPixelAlignment() const;
    // 0 left to right, 1 top to bottom right to left, 2 right to left, 3 top to bottom left to
    // right; fields always 0.
    int GetTextDirection() const;
    // Top to bottom, in columns (directions 1 and 3 of a text that is not a field).
    bool IsVerticalFlow() const { return (GetTextDirection() & 1) != 0; }
    // The box as the stage shows it: pixels scaled by the object's matrix; the indent of the
    // selection (the largest double when mixed). Setters do nothing on a zero scale.
    double GetBoxWidthScaled() const;
    void SetBoxWidthScaled(double dPixels);
    double GetBoxHeightScaled() const;
    void SetBoxHeightScaled(double dPixels, bool bForce = false);
    double GetIndentScaled() const;
    void SetIndentScaled(double dPixels);
    // The text tool's handles in the object's space: 0 first-line indent, 1 hanging indent, 2 right
    // margin (any other number: the box centre). GetHandles answers at most three; a field shows
    // handle 1 where handle 0 is.
    CDoublePoint GetHandlePosition(int nHandle);
    int GetHandles(CDoublePoint* pOut, int nCount);
    // The handle whose position, mapped by toPoint, lies within 60 units of the point; -1 for none.
    // The one-argument form takes a point of the parent's space.
    int HitTestHandles(const CDoublePoint& pt, const CMatrix3& toPoint, bool bSkipRightMargin);
    int HitTestHandles(const CDoublePoint& pt);
    // Drags a handle to (x, y) of the object's space: the text becomes fixed width and its box's
    // leading corner stays where it is.
    void DragHandle(int nHandle, double x, double y);
    // The transform tool's scale on a box text: the box takes it instead of the letters.
    void ResizeBox(double sx, double sy);
    void ApplyMatrixChange(const CMatrix3& from, const CMatrix3& to, int, int, int) override;
    // A field text without a box width takes its current width.
    void FitBoxToContent();
    // Runs a change of the box keeping in place the box's point of that anchor code (0: the object's
    // own reference anchor), as the reference point would be kept.
    void KeepingAnchor(int nCode, const std::function<void()>& change);

    // ---- Fonts of runs ----
    // Replaces every face that is not installed by the fallback face and reports the pair.
    void SubstituteMissingFonts(bool bReport);
    CGlyphCache* GetRunCache(int nRun) const;

    // ---- Layout (TextObjLayout.cpp) ----
    // A text made to show on one line whatever its box and breaks (a letter written on its own); kept
    // with the object only, never stored or copied.
    void SetSingleLine(bool b)
    {
        m_bSingleLine = b;
        SetLayoutDirty();
    }
    bool IsSingleLine() const { return m_bSingleLine; }
    // Set while the user drags the box's width: a line's first character that alone is wider than the
    // box widens it instead of leaving the line.
    void SetResizingBox(bool b) { m_bResizingBox = b; }
    bool IsResizingBox() const { return m_bResizingBox; }
    void SetLayoutDirty() { m_bLayoutDirty = true; }
    bool IsLayoutDirty() const { return m_bLayoutDirty; }
    void UpdateLayout();
    void RefreshLayout();
    void LayoutText();
    // The stage view's zoom for a text, which device text measures its letters at (with the scale of
    // its placement); without a source the zoom is 1. The program installs it with its stage views.
    static void SetViewZoomSource(std::function<double(const CTextObj&)> fn);
    // Device text: the whole-pixel size its letters were last measured at (0 for other text).
    int GetDeviceFontPixelSize() const { return m_nDeviceFontPixelSize; }
    int GetLineCount() const { return int(m_aLineStarts.size()); }
    const std::vector<int>& GetLineStarts() const { return m_aLineStarts; }
    const std::vector<double>& GetLineWidths() const { return m_aLineWidths; }
    const std::vector<STextGlyph>& GetGlyphs() const { return m_aGlyphs; }
    // The letters the layout made: one per glyph of every cluster, in display order, and one without
    // a glyph for each character that shows none (a paragraph break, white space dropped at a wrap,
    // a character of a run without a font), each a child of
    // this text (its parent) that is held here rather than among the document children, so that
    // saving, copying, undo snapshots, the trees and the timeline never see them. Call UpdateLayout
    // first. The letter objects are brought up to the last layout here, when they are asked for: a
    // layout itself only records which glyph or character each letter shows, so that laying out and
    // writing a text never touches them. A letter kept from one layout to the next stays the same
    // object.
    const std::vector<CCharObj*>& GetLetters() const;
    // How many letters the last layout made (without making them).
    size_t GetLetterCount() const { return m_aLetterOrder.size(); }
    // The placed glyph a letter of a text shows; null for a letter without a glyph.
    static const STextGlyph* GetLetterGlyph(const CCharObj* pLetter)
    {
        return pLetter ? static_cast<const STextGlyph*>(pLetter->GetGlyph()) : nullptr;
    }
    // The glyphs of the letters that have one, in letter order (lays the text out first).
    std::vector<const STextGlyph*> GetLetterGlyphs();
    void GetLetterGlyphs(std::vector<const STextGlyph*>& aGlyphs);
    // The characters of the cluster that begins at character i.
    QString GetClusterText(int i) const { return m_strText.mid(i, GetClusterEnd(i) - i); }
    const CDoubleRect& GetBoxRect() const { return m_boxRect; }
    // Per character: where it starts and ends along the line (twips).
    const std::vector<std::pair<double, double>>& GetCharExtents() const { return m_aCharExtents; }
    // Per line: its top and bottom (twips).
    const std::vector<std::pair<double, double>>& GetLineEdges() const { return m_aLineEdges; }
    int GetLineOfChar(int i) const;
    // Where the caret stands before character i (i may be the text length), along the line.
    double GetCaretX(int i) const;
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    // While a new box is drawn for this text its bounds are that box (pixels), centred on the origin.
    void SetDrawnBoxSize(const QPoint& ptPixels);
    void ClearDrawnBoxSize() { SetDrawnBoxSize(QPoint(kNoDrawnBox, kNoDrawnBox)); }
    bool IsBoxBeingDrawn() const { return m_drawnBoxSize.x() != kNoDrawnBox; }
    // A text's box is centred on its origin, which stays where it is: moving the reference point or
    // changing the reference anchor moves nothing.
    bool OriginFollowsReference() const override { return false; }
    // Where the first letter with a glyph stands (twips, rounded); the point stays as given when no
    // letter has one. An imported static text is moved so that this letter lands on its first glyph.
    QPoint& GetFirstGlyphPosition(QPoint& pt);

    // ---- Editing in place (TextObjSelection.cpp) ----
    // With bResolveTrailing a trailing position becomes the next character's leading one; without, a
    // position beyond the last character becomes that character's trailing side.
    void NormalizeCaret(bool bResolveTrailing);
    // Where the caret stands (twips, the text's own space); (0, 0) when nothing is edited.
    CDoublePoint GetCaretPosition();
    // [start, end) of the word around the caret.
    std::pair<int, int> GetWordRangeAtCaret() const;
    // Scrolls a field so that the caret stays 2 pixels inside its box; true when the scroll changed.
    bool ScrollToCaret(int nFirstLine);
    void ResetScroll();
    double GetScrollX() const { return m_dScrollX; }
    int GetScrollLine() const { return m_nScrollLine; }
    // The cells of the selected characters between two positions with their lines, scrolled and
    // clipped to the box (twips, the text's own space).
    std::vector<CDoubleRect> GetSelectionHighlightRects(int a, int la, int c, int lc);
    // Inverts the cells on the painter, so that drawing the same highlight twice removes it.
    void DrawSelectionHighlight(QPainter& painter, const QTransform& display, int a, int la, int c, int lc);
    // Copies the selected characters; false without a selection or when the clipboard refuses.
    bool CopySelection(ITextClipboard& clipboard);
    bool IsWordStop(int i) const;
    bool IsRightToLeftChar(int i) const;
    // The end of the characters that the letter beginning at character i shows: i + 1, or more when
    // shaping joined characters into one cluster (a ligature, a base with its marks).
    int GetClusterEnd(int i) const;

    // ---- Export settings of the text (the Export panel) ----
    // Text defined as: 0 text, 1 shapes, 2 as its container; font sharing 0 to 2, 3 as its container.
    int GetExportAs() const { return m_nExportAs; }
    void SetExportAs(int n) { m_nExportAs = n; }
    int GetFontSharing() const { return m_nFontSharing; }
    void SetFontSharing(int n) { m_nFontSharing = n; }
    double GetShapeQuality() const { return m_dShapeQuality; }
    void SetShapeQuality(double d) { m_dShapeQuality = d; }

    // ---- SWF output (TextObjSwf.cpp) ----
    bool HasDrawableContent() override;
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;
    // True when the text is written as shapes in this movie (its own choice or its container's).
    bool IsExportedAsShapes();
    // Modify > Break: a group of letter texts, or of letter shapes (the one shape itself when only
    // one letter has an outline), takes the text's place in its parent; the text is deleted. False,
    // and nothing changed, for a text without a parent or letters.
    bool BreakIntoLetters() override;
    bool BreakIntoShapes() override;

    // A field whose box is written from its top-left corner is placed moved back by that corner, so
    // that it stands where the stage shows it: (-left, -top) of the box, else (0, 0).
    CDoublePoint GetPlacementOffset() override;
    // In an exported movie a device-font text tells the export log what of its placement the player
    // will not show (TextObjDeviceFont.cpp).
    void Place(CSwf* pSwf, int nCharacterId, const CMatrix3* pMatrix, const CColorTransform* pColor,
               int nDepth, bool bMove) override;
    // The player draws device fonts upright, unskewed, at one scale for both axes and opaque. For a
    // device-font text, while the warning "Device font with stretch, mirror, rotation, skew or alpha"
    // is shown, the lines telling what it will not show of these transforms, else empty. With a
    // placement, its matrix and colour transform (within the enclosing clip) come first, then those of
    // the enclosing clips; without one, the text's own, then those of every container. Only the first
    // matrix that rotates, skews or stretches is told about.
    QString DeviceFontWarnings(const CMatrix3* pMatrix, const CColorTransform* pColor);
    // The check of a movie that has opened: the warning of every device-font text anywhere in the tree,
    // each in the box that can be switched off.
    static void CheckDeviceFontTexts(CBrivoObj* pRoot);
    // Whether the field's box is written from its top-left corner in a movie of that version.
    bool IsFieldBoxFromCorner(int nSwfVersion) const;
    // The leading a field is written with (twips): the first font's leading at the text's size and the
    // first paragraph's line spacing. Setting it sets the line spacing of every paragraph that makes it.
    int GetFieldLeading() const;
    void SetFieldLeading(int nTwips);

    // ---- Hit testing (TextObjHitTest.cpp) ----
    // A static text is hit on its letters; a field, or a caller that asks for the box (any flag), on
    // its box.
    bool HitTest(int nFlags, const CDoublePoint& pt, bool bTestFill) override;
    // Whether a point of the stage (twips) lies on a letter's outline or within 30 twips of it.
    bool HitTestLetters(const CDoublePoint& pt);

    // ---- Export decisions (TextObjExport.cpp) ----
    // 0 text, 1 shapes: the text's own choice, else its scene's, else the movie's; fields are always
    // text, and a text too large for text records always shapes.
    int GetEffectiveExportAs(bool bComplexEffects);
    int GetEffectiveFontSharing(); // 0, 1 or 2
    double GetEffectiveShapeQuality();
    // A run above 3276 pixels, a box beyond 65535 twips or a glyph beyond the 16-bit positions.
    bool IsTooLargeForSwfText();
    void GetEmbeddedCharacterSet(QString& str) const;
    // The variable path of a field as seen from inside its wrapper clip.
    void GetSwfVariablePath(QString& str) const;
    // True when the displayed text does not survive the 8-bit code page of old players.
    bool RequiresUnicode();
    void WriteFieldInitActions(CSwf* pSwf);
    // The clip class that passes a TextField's members to the field inside it (SWF 6 and later);
    // answers the clip's id, or 0 when nothing was written.
    static uint16_t WriteTextWrapperClass(CSwf* pSwf);
    static void DeclareTextWrapper(CSwf* pSwf, uint16_t nSpriteId);

    // ---- The stage's view (IEditorText) ----
    int GetGlyphCount() const override;
    const SEditorGlyph& GetGlyph(int nIndex) const override;
    SRect GetBounds() const override;
    std::vector<SEditorFieldLine> GetFieldLines() const override;
    std::u16string GetFieldText() const override;
    uint32_t GetPreviewRef();

    // ---- Report lists of a load ----
    static void AddFontSubstitution(const QString& strMissing, const QString& strSubstitute);
    static int GetFontSubstitutionCount();
    static bool GetFontSubstitution(int i, QString* pMissing, QString* pSubstitute);
    static void ClearFontSubstitutions();
    static void AddRenamedVariable(const QString& strVariable, const QString& strName);
    static const std::vector<std::pair<QString, QString>>& GetRenamedVariables();

    // ---- Members (the record's fields) ----
    QString m_strText;
    std::vector<CFontStyle> m_aFontStyles;
    std::vector<CKernStyle> m_aKernStyles;
    std::vector<CColorStyle> m_aColorStyles;
    std::vector<double> m_aParagraphLineSpacing; // percent of the font size
    std::vector<int32_t> m_aParagraphIndents;    // twips; negative: hanging
    std::vector<int32_t> m_aParagraphAlignments; // 0 left, 1 centre, 2 right, 3-5 full
    int32_t m_nTextType = 0;                     // 0 static, 1 dynamic, 2 input
    int32_t m_nDirection = 0;                    // 0 LRTB, 1 TBRL, 2 RLTB, 3 TBLR
    bool m_bFixedWidth = false;
    int32_t m_nBoxWidth = 0; // twips
    int32_t m_nBoxLines = 1;
    int32_t m_nBoxHeight = 50; // pixels
    bool m_bHeightInPixels = false;
    bool m_bAutoSizeHeight = true;
    bool m_bMultiline = true;
    bool m_bWordWrap = true;
    bool m_bPassword = false;
    bool m_bSelectable = false;
    bool m_bBorder = false;
    bool m_bRenderAsHtml = false;
    int32_t m_nMaxChars = 0;
    QString m_strVariableName;
    bool m_bUseDeviceFont = false;
    bool m_bDeviceFontAlias = false;
    uint8_t m_nEmbedGroups = 0x2F;
    QString m_strEmbedCharacters;
    bool m_bUseParentName = false;
    bool m_bBoundsHitArea = true;
    int32_t m_nExportAs = 2;    // 0 text, 1 shapes, 2 as the container
    int32_t m_nFontSharing = 3; // 3: as the container
    double m_dShapeQuality = 100.0;
    bool m_bAdvancedAntiAliasing = false;
    int32_t m_nAntiAliasThickness = 0;
    int32_t m_nAntiAliasSharpness = 0;

    // Caret state while the text is edited in place (character, line, trailing flag of each end).
    int m_nAnchorChar = -1, m_nCaretChar = -1, m_nAnchorLine = -1, m_nCaretLine = -1;
    int m_nAnchorTrailing = 0, m_nCaretTrailing = 0;
    // The caret state an Undo or Redo read back with the text (caret character, caret line, anchor
    // character, anchor line, caret trailing, anchor trailing): the text tool takes it over when this
    // text is the one it edits. Never stored; empty when the record carried none.
    std::optional<std::array<int, 6>> m_readCaret;

private:
    struct SLineMetrics
    {
        double dSize = 0, dAscent = 0, dDescent = 0, dLeading = 0, dSpacing = 0;
        // Device text: the line height and external leading in whole pixels at the text's size.
        int nPixelHeight = 0, nPixelLeading = 0;
    };
    // The first font's size and metrics (em-1024 units; whole pixels for device text) and the
    // selection's line spacing.
    SLineMetrics GetFirstFontMetrics() const;
    // The same with a given line spacing.
    SLineMetrics FirstFontMetricsWith(double dSpacing) const;
    // The height of that many lines of a field or device text (twips, no gutter) in those metrics.
    double HeightOfLines(int nLines, const SLineMetrics& m) const;
    int GetMovieSwfVersion() const;
    void ReadRecord(CArchive& ar, unsigned nSchema);
    void ReadRuns(CArchive& ar, unsigned s);
    void NormaliseLineEnds();
    void FillPreviewGlyphs() const;
    // Moves the object so that its reference point stands where it stood on the box of the last
    // layout (a new box grows and shrinks about that point).
    void KeepReferencePoint(const CDoubleRect& oldBox);
    // One pass of the layout at the measuring scale of device text (m_dDeviceScale).
    void LayoutLines();
    // The vertical scale of the object's placement on the display, the view's zoom included.
    double GetDeviceDisplayScale();
    int DevicePixelSizeAt(double dScale) const;
    // Empties the glyphs and deletes the letters that show them.
    void ClearGlyphs();
    // Fills in the letter's side of a placed glyph (SGlyphLayout) from its position, glyph and font.
    void CompleteGlyph(STextGlyph& g, bool bFieldUnits, bool bVertical) const;
    // Records the letters in order: an index into m_aGlyphs, or -1 - i for character i that shows no
    // glyph.
    void MakeLetters(const std::vector<int>& aOrder);
    // Makes the letter objects show the recorded letters (GetLetters).
    void UpdateLetters();
    void DeleteLettersFrom(size_t nFirst);
    double GetCaretPositionX();
    double GetLineScrollShift(int nScrollLine) const;
    uint16_t WriteStaticText(CSwf* pSwf);
    uint16_t WriteEditText(CSwf* pSwf);
    uint16_t WriteAsShapes(CSwf* pSwf);
    uint16_t WritePreviewText(CSwf* pSwf);
    int TextSwfVersion(CSwf* pSwf) const;

    // Stores a changed value and marks the layout stale.
    template <typename T>
    void StoreAndRelayout(T& member, const T& value)
    {
        if (!(member == value))
        {
            member = value;
            SetLayoutDirty();
        }
    }
    template <typename Run, typename Eq, typename Apply>
    bool ApplyToRuns(std::vector<Run>& runs, int nFirst, int nEnd, Eq hasValue, Apply apply);

    static constexpr int kNoDrawnBox = 2147483647;
    QPoint m_drawnBoxSize{kNoDrawnBox, kNoDrawnBox};
    // The template's remembered width of new boxes (twips); -1 before any was given.
    int32_t m_nRememberedBoxWidth = -1;

    // Derived state, rebuilt and never stored.
    std::vector<int> m_aParagraphStarts{0};
    bool m_bLayoutDirty = true;
    bool m_bInLayout = false;
    bool m_bSingleLine = false;
    bool m_bResizingBox = false;
    // Set while the transform tool resizes the box: the tool places the object itself.
    bool m_bHoldingPlace = false;
    // The box a new text gets at once: the first layout after it places nothing.
    bool m_bProvisionalBox = false;
    // Device text measured at a display scale other than 1: the scale, and the second pass, which lays
    // the lines out in the box the first pass (at unit scale) set.
    double m_dDeviceScale = 1;
    bool m_bDeviceBoxPass = false;
    int m_nDeviceFontPixelSize = 0;
    static std::function<double(const CTextObj&)> s_viewZoom;
    std::vector<int> m_aLineStarts;
    std::vector<int> m_aLineEnds; // after each line's last laid-out character
    std::vector<double> m_aLineWidths;
    std::vector<std::pair<double, double>> m_aCharExtents;
    std::vector<std::pair<double, double>> m_aLineEdges;
    std::vector<double> m_aLineStartX; // where each line begins after alignment (twips)
    std::vector<STextGlyph> m_aGlyphs;
    std::vector<CCharObj*> m_aLetters;  // owned; each points at its entry of m_aGlyphs
    std::vector<int> m_aLetterOrder;    // the letters of the last layout, as MakeLetters takes them
    bool m_bLettersStale = false;       // m_aLetters do not show m_aLetterOrder yet
    std::vector<uint8_t> m_aCharLevels; // per character: 1 right to left; empty without shaped text
    std::vector<uint8_t> m_aInCluster;  // per character: 1 inside an earlier one's cluster; may be empty
    CDoubleRect m_boxRect;
    mutable std::vector<SEditorGlyph> m_aPreviewGlyphs;
    mutable bool m_bPreviewDirty = true;
    mutable uint32_t m_clrPreviewOutline = 0; // the outline colour m_aPreviewGlyphs were made in
    uint32_t m_nPreviewRef = 0;
    // Scroll of a field edited in place: twips along the line and the first line shown.
    double m_dScrollX = 0;
    int m_nScrollLine = 0;
};
