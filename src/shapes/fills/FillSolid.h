#pragma once

#include "foundation/SmartHandle.h"
#include "shapes/FillStyle.h"
#include "swf/model/SolidColor.h"

// A solid fill (SWF fill type 0x00): a shared colour, or that of a linked solid-colour library item.
class CFillSolid : public CFillStyle
{
    DECLARE_SERIAL(CFillSolid)

public:
    static constexpr int kSchema = 2;
    using Handle = CSmartHandle<CSolidColor>;

    CFillSolid();
    CFillSolid(CMovieDocument* pDoc, const CColor& color);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    uint8_t GetSwfType() const override { return FILL_SOLID; }
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    bool IsSolid() const override { return true; }
    void SetLinkName(const QString& strName) override { SetCheckedLinkName(strName); }

    // The effective colour (library links followed).
    Handle GetColorHandle() const;
    void EnsureOwnColor();
    void SetColorFrom(const CSolidColor* pColor);
    uint8_t GetAlpha() const;
    // The effective colour value; opaque black without one.
    CColor GetColor() const;

protected:
    ELibraryKind GetLibraryKind() const override { return LIBRARY_SOLID_COLOR; }
    uint32_t GetOwnHandle() const override { return m_color.GetIndex(); }
    void ResetOwnHandle() override { m_color.Reset(); }
    bool DropsOwnDataWhenLinked() const override { return false; }
    void CopyOwnDataFrom(uint32_t nHandle) override;
    bool OwnDataDiffersFrom(uint32_t nHandle) const override;

private:
    Handle m_color;
};
