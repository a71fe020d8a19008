#pragma once

#include "foundation/Color.h"
#include "swf/model/Child.h"

class CSwf;
class CSwfArchive;
class CTag;

// The SWF RGB/RGBA colour record: a CColor inside the tag model. It is written with alpha inside
// DefineShape3, DefineText2, DefineEditText and DefineShape4 and without it everywhere else, as the
// enclosing tag decides. The solid fill and gradient records derive from it.
class CRGBA : public CChild
{
    DECLARE_SERIAL(CRGBA)
public:
    static constexpr uint8_t kSchema = 2;

    CColor m_color;

    CRGBA() = default; // opaque black
    CRGBA(uint8_t nRed, uint8_t nGreen, uint8_t nBlue, uint8_t nAlpha, CChild* pParent = nullptr);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    // False without an enclosing tag or when the input ends (the bytes read so far are kept).
    virtual bool ReadFromSwf(CSwfArchive& ar);
    // Nothing without an enclosing tag.
    virtual void WriteToSwf(CSwf& swf);

    // True when the tag code carries colours with alpha.
    static bool TagHasAlpha(uint16_t nTagCode);
};
