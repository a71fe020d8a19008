#pragma once

#include <cstdint>

#include "swf/model/Child.h"

class CSwf;
class CSwfArchive;

// The SWF MATRIX record as the tag model keeps it: the transform of a fill, a text record or a placed
// character. The doubles stand for the record's 16.16 fixed-point values (1.0 means no scaling);
// the translation is in twips. Distinct from CMatrix3, the editor's transform.
class CMatrix : public CChild
{
    DECLARE_SERIAL(CMatrix)
public:
    static constexpr uint8_t kSchema = 1;

    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dRotateSkew0 = 0.0;
    double m_dRotateSkew1 = 0.0;
    int32_t m_nTranslateX = 0;
    int32_t m_nTranslateY = 0;

    CMatrix() = default;
    CMatrix(double dScaleX, double dScaleY, double dRotateSkew0, double dRotateSkew1, int32_t nTranslateX,
            int32_t nTranslateY);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    // Equal when every term writes the same 16.16 value and the translations match.
    bool IsEqual(const CChild* pOther) const override;
    virtual bool ReadFromSwf(CSwfArchive& ar);
    // The record starts byte-aligned and ends with its last bit (no padding).
    virtual void WriteToSwf(CSwf& swf);
};

// A double as a SWF 16.16 fixed-point value (nearest, halves up, clamped to 32 bits).
int32_t ToFixed16(double d);
