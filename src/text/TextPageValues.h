#pragma once

#include <QString>

#include "foundation/Color.h"

class CTextObj;

// What the text properties page shows of a text: the styles of its selection (the selected characters
// while it is edited in place, else the whole text), its paragraph, box and field settings and its
// embedding options, with the mixed values of the selection readers where the selection holds
// several. The page fills one from its text, lets the user change it, and writes the changes to every
// selected text.
struct STextPageValues
{
    static constexpr int kMixedSize = -1;
    static constexpr int kMixedFontType = 255;

    int nTextType = 0; // 0 static, 1 dynamic, 2 input
    int nSize = kMixedSize;
    QString strFace;              // empty: mixed
    CColor color;                 // mixed when its HSV value is -1
    int nBold = 0, nItalic = 0;   // -1 mixed
    int nFontType = 0;            // kMixedFontType when mixed
    int nAlignment = 0;           // -1 mixed
    int nTextFlow = 0;            // direction code
    int nAutoKern = 1;            // -1 mixed
    double dCharacterSpacing = 0; // percent; the largest double when mixed
    bool bMargins = false;
    double dIndent = 0; // pixels; the largest double when mixed
    double dWidth = 0;  // pixels, a field's border included
    bool bAutoHeight = true;
    bool bHeightInPixels = false;
    int nBoxHeight = 50; // pixels
    int nBoxLines = 1;
    double dLineSpacing = 0; // percent; the largest double when mixed
    bool bHtml = false;
    bool bWordWrap = true;
    bool bSelectable = false;
    bool bBorder = false;
    bool bPassword = false;
    bool bMultiline = true;
    bool bUseDeviceFonts = false;
    bool bAdvancedAntiAliasing = false;
    int nThickness = 0, nSharpness = 0;
    QString strVariable;
    int nMaxChars = 0;
    QString strEmbedCharacters;
    int nEmbedGroups = 0x2F;
    QString strText;
    bool bTrackAsMenu = false;
    bool bBoundsHitArea = true;
    bool bUseParentName = false;

    bool operator==(const STextPageValues& o) const;
    bool operator!=(const STextPageValues& o) const { return !(*this == o); }

    // Takes from now every value that differs from shown: the controls showed shown, the user left
    // them as now; values the user did not touch keep what they hold (a mixed value stays mixed).
    void TakeChanged(const STextPageValues& shown, const STextPageValues& now);

    // The page's values of a text, as Read takes them.
    static STextPageValues Read(const CTextObj& text);

    // Writes to pTarget every value that differs from loaded (the values read from the page's own text
    // before anything was written), so that each other selected text keeps what the user did not
    // change. A text whose properties are locked is left alone.
    void ApplyToText(const STextPageValues& loaded, CTextObj& target) const;

    // The text of the variable edit for a movie that names fields by their object (SWF 4).
    static QString UseObjectNameText();
    static bool IsMixedColor(const CColor& c);

private:
    void ApplyKindAndBox(const STextPageValues& loaded, CTextObj& target, double* pBoxWidth) const;
    void ApplyFlags(const STextPageValues& loaded, CTextObj& target) const;
    void ApplyStyles(const STextPageValues& loaded, CTextObj& target) const;
    void ApplyRendering(const STextPageValues& loaded, CTextObj& target) const;
};
