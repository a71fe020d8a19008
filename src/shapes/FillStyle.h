#pragma once

#include <cstdint>

#include "swf/model/Child.h"

class CSwf;
class CSwfArchive;

// Base of the SWF fill-style records (solid, gradient and bitmap fills; one class per SWF fill type).
// A line style of a DefineShape4 may own one as its LINESTYLE2 fill.
class CFillStyle : public CChild
{
    DECLARE_SERIAL(CFillStyle)
public:
    enum : uint8_t
    {
        FILL_SOLID = 0x00,
        FILL_LINEAR = 0x10,
        FILL_RADIAL = 0x12,
        FILL_FOCAL = 0x13,
        FILL_BITMAP_REPEAT = 0x40,
        FILL_BITMAP_CLIP = 0x41,
        FILL_BITMAP_REPEAT_HARD = 0x42,
        FILL_BITMAP_CLIP_HARD = 0x43
    };

    CFillStyle() = default;
    explicit CFillStyle(uint8_t nFillType, CChild* pParent = nullptr)
        : CChild(pParent)
        , m_nFillType(nFillType)
    {
    }

    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    // Reads the body that follows the type byte.
    virtual bool ReadFromSwf(CSwfArchive& ar);
    // Writes the whole FILLSTYLE; the base writes its type byte only.
    virtual void WriteToSwf(CSwf& swf);

    // Reads one FILLSTYLE (type byte and body) into a new record under pParent; null on failure or
    // for an unknown type.
    static CFillStyle* CreateFromSwf(CSwfArchive& ar, CChild* pParent);

    uint8_t GetFillType() const { return m_nFillType; }

protected:
    uint8_t m_nFillType = FILL_SOLID;
};
