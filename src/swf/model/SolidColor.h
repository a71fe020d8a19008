#pragma once

#include "foundation/SmartHandle.h"
#include "swf/model/RGBA.h"
#include "swf/model/Tag.h"

class QPainter;
class QRect;

// A colour shared through counted handles by solid fills and solid-colour library items.
class CSolidColor : public CRGBA
{
    DECLARE_SERIAL(CSolidColor)

public:
    static constexpr int kSchema = 1;

    CSolidColor() = default; // opaque black
    explicit CSolidColor(const CColor& color);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    // The handle table's end of life for the colour: the hook, then the deletion.
    void DeleteFromHandle();
    virtual void OnDeleteShared() {}
    // Paints the colour over a rectangle; translucent colours over light grey (192, 192, 192).
    void DrawSwatch(QPainter& painter, const QRect& rc) const;

    // The handle table's entry, 0 while unregistered: a large imported movie shares tens of thousands
    // of colours, and finding each in a pointer map missed the cache at every fill.
    CHandleIndex m_nHandleIndex;
};

// The tag object of SetBackgroundColor (tag 9) read from imported movies.
class CSetBackgroundColor : public CTag
{
    DECLARE_SERIAL(CSetBackgroundColor)

public:
    CSetBackgroundColor();

    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void PrepareForSwf(CSwf& /*swf*/) override {}

    CColor m_color; // white, opaque by default
};
