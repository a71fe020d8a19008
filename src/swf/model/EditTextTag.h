#pragma once

#include <cstdint>

#include <QString>

#include "swf/model/Character.h"

// A SWF text field (DefineEditText, 37): bounds, the sixteen field flags, font, height, colour,
// length limit, layout, variable name and initial text. Read from imported files and written again
// with the same flags and values in the same order.
class CEditTextCore : public CCharacter
{
    DECLARE_DYNCREATE(CEditTextCore)
public:
    CEditTextCore()
        : CCharacter(37)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void PrepareForSwf(CSwf& /*swf*/) override {}
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId) override;

    int32_t m_aBounds[4] = {}; // left, top, right, bottom in twips
    bool m_bHasText = false;
    bool m_bWordWrap = false;
    bool m_bMultiline = false;
    bool m_bPassword = false;
    bool m_bReadOnly = false;
    bool m_bHasTextColor = false;
    bool m_bHasMaxLength = false;
    bool m_bHasFont = false;
    bool m_bHasFontClass = false;
    bool m_bAutoSize = false;
    bool m_bHasLayout = false;
    bool m_bNoSelect = false;
    bool m_bBorder = false;
    bool m_bWasStatic = false;
    bool m_bHtml = false;
    bool m_bUseOutlines = false;
    uint16_t m_nFontId = 0;
    uint16_t m_nFontHeight = 0;
    uint32_t m_nTextArgb = 0;
    uint16_t m_nMaxLength = 0;
    uint8_t m_nAlign = 0;
    uint16_t m_nLeftMargin = 0;
    uint16_t m_nRightMargin = 0;
    uint16_t m_nIndent = 0;
    uint16_t m_nLeading = 0;
    QString m_strVariableName;
    QString m_strInitialText;
};

// The class the tag factory makes for DefineEditText; equal only to its own kind.
class CDefineEditText : public CEditTextCore
{
    DECLARE_DYNCREATE(CDefineEditText)
public:
    bool IsEqual(const CChild* pOther) const override;
};
