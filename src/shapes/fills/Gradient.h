#pragma once

#include <vector>

#include "swf/model/RGBA.h"

class QPainter;
class QRect;

// One stop of a gradient: a colour with alpha at a ratio of 0 to 255.
class CGradRecord : public CRGBA
{
    DECLARE_SERIAL(CGradRecord)

public:
    static constexpr int kSchema = 1;

    CGradRecord() = default;
    CGradRecord(const CColor& color, uint8_t nRatio);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;

    uint8_t m_nRatio = 0;
};

// The SWF GRADIENT of a gradient fill, shared through counted handles between gradient fills and library
// gradients. Stops made here are sorted by ratio, at most eight; stops read from a movie keep the
// movie's order, as players draw them in that order. A DefineShape4 gradient keeps up to 15 stops, its
// spread and interpolation modes and its focal point, and writes them back; the older shape tags
// allow none of that, so there the modes are written as 0 (pad, RGB) and at most eight stops.
class CGradient : public CChild
{
    DECLARE_SERIAL(CGradient)

public:
    static constexpr int kSchema = 3;
    static constexpr int kMaxStops = 8;
    static constexpr int kMaxShape4Stops = 15;

    explicit CGradient(bool bRadial = false);
    CGradient(bool bRadial, const CColor* pColors, const uint8_t* pRatios, int nCount);
    CGradient(const CGradient& other);
    ~CGradient() override;
    CGradient& operator=(const CGradient&) = delete;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    // The handle table's end of life: all stops removed, then the gradient deleted.
    void DeleteFromHandle();
    void RemoveAllRecords();
    // Reads a GRADIENT (a FOCALGRADIENT for fill type 0x13) of the enclosing tag.
    bool ReadFromSwf(CSwfArchive& ar, uint8_t nFillType);
    // Writes a GRADIENT for the enclosing tag, a FOCALGRADIENT for fill type 0x13.
    void WriteToSwf(CSwf& swf, uint8_t nFillType) const;
    // True when the gradient needs a DefineShape4 to be written whole: more than eight stops, a
    // spread or interpolation mode, or a focal point.
    bool NeedsShape4() const;
    // The SWF fill type inside a tag: 0x13 for a focal radial gradient in a DefineShape4, else
    // 0x12 for radial and 0x10 for linear.
    uint8_t GetSwfTypeFor(uint16_t nTagCode) const;

    int GetCount() const { return int(m_aStops.size()); }
    // The index of the stop, -1 when the gradient is full (the caller keeps the stop).
    int AddRecord(CGradRecord* pStop, bool bKeepEqual);
    int AddStop(const CColor& color, int nRatio, bool bKeepEqual);
    bool RemoveRecord(int nIndex);
    CGradRecord* GetRecord(int nIndex) const;
    // Moves a stop to another ratio, among the stops by ratio; its new index, -1 for no such stop.
    int SetRecordRatio(int nIndex, int nRatio);
    // Puts back a stop the user has just taken out (dragged off a gradient bar), also into a gradient of
    // more than eight stops; its index, -1 when the gradient holds 15.
    int RestoreStop(const CColor& color, int nRatio);
    bool HasTransparency() const;
    // The colour at a real ratio (0 to 255), interpolated between the stops around it.
    CColor ColorAt(double x) const;
    // Paints the gradient across a rectangle, translucent parts over crossing grey diagonals.
    void DrawPreview(QPainter& painter, const QRect& rc) const;

    bool IsRadial() const { return m_bRadial; }
    void SetRadial(bool b) { m_bRadial = b; }
    double GetFocalPoint() const { return m_dFocalPoint; }
    int GetSpreadMode() const { return m_nSpreadMode; }
    int GetInterpolationMode() const { return m_nInterpolationMode; }

private:
    int InsertByRatio(CGradRecord* pStop);

    std::vector<CGradRecord*> m_aStops; // owned; sorted by ratio
    int32_t m_nSpreadMode = 0;
    int32_t m_nInterpolationMode = 0;
    double m_dFocalPoint = 0.0;
    bool m_bRadial = false;
};
