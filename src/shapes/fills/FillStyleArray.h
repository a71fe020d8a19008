#pragma once

#include <vector>

#include "shapes/FillStyle.h"

class CColor;

// The ordered, owning fill list of a shape layer, in SWF order; edges refer to fills by 1-based index.
class CFillStyleArray : public CChild
{
    DECLARE_SERIAL(CFillStyleArray)

public:
    static constexpr int kSchema = 1;

    CFillStyleArray() = default;
    ~CFillStyleArray() override;
    CFillStyleArray(const CFillStyleArray&) = delete;
    CFillStyleArray& operator=(const CFillStyleArray&) = delete;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    virtual bool ReadFromSwf(CSwfArchive& ar);
    virtual void WriteToSwf(CSwf& swf);
    // Writes the bitmap characters of the bitmap fills, so that each precedes the shape that uses it.
    virtual void PrepareForSwf(CSwf& swf);

    int GetCount() const { return int(m_aFills.size()); }
    bool IsEmpty() const { return m_aFills.empty(); }
    // 0-based; null outside the list.
    CFillStyle* GetAt(int i) const;
    // Deletes every fill; unless silent, the owning symbol learns that its content changed.
    void RemoveAll(bool bSilent);
    int FindEqual(const CFillStyle* pFill) const;
    int AddStyle(CFillStyle* pFill, bool bAllowDuplicate);
    int AddSolidFill(CMovieDocument* pDoc, const CColor& color);
    int SetFillAt(int nIndex, CFillStyle* pFill);
    int ReplaceAt(int nIndex, CFillStyle* pFill);
    int MoveAllFrom(CFillStyleArray& other, bool bAllowDuplicate);
    // Takes the fill at a 0-based index out of the list without deleting it (its slot becomes null).
    CFillStyle* DetachAt(int nIndex);

    void OffsetFills(double x, double y);
    // Asks for the list's entries (step 0), then for the fills they point at (step 1): requests only.
    void PrefetchFills(int nStep) const;
    void ScaleFills(const CDoublePoint& scale);
    void TransformFills(const CMatrix3& matrix, const CDoublePoint& scale);
    void ConjugateFillsByStrokeScale();
    void ScaleFillsByStrokeScale();
    void ApplyMatrixToFills(const CMatrix3* pMatrix);
    bool UsesTransparency() const;
    // True when a gradient fill needs a DefineShape4 to be written whole (CGradient::NeedsShape4).
    bool NeedsShape4() const;
    void FreeBitmapStorage();

private:
    std::vector<CFillStyle*> m_aFills; // owned; entries may be null
};

// The owner of a shape character is told that its content changed (fills removed); the object model
// installs the notification.
void SetShapeContentChangedHook(void (*pfn)(CBrivoObj* pOwner));
void NotifyShapeContentChanged(const CChild* pRecord);
