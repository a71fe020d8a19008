#pragma once

#include <cstdint>

#include <QRect>
#include <QString>

#include "foundation/DoubleRect.h"
#include "shapes/fills/FillDocument.h"
#include "swf/model/Child.h"

class CMovieDocument;
class CMatrix3;
class CShapeCore;
class CSwf;
class CSwfArchive;

// One fill of a shape layer; each fill class is one family of SWF FILLSTYLE records (solid 0x00,
// gradient 0x10/0x12, bitmap 0x40-0x43). A fill's data can come from a library item named in its link
// name. A plain CFillStyle is never drawn or written. A line style of a DefineShape4 may own one as its
// LINESTYLE2 fill.
class CFillStyle : public CChild
{
    DECLARE_SERIAL(CFillStyle)

public:
    static constexpr int kSchema = 3;
    enum : uint8_t
    {
        FILL_SOLID = 0x00,
        FILL_LINEAR = 0x10,
        FILL_RADIAL = 0x12,
        FILL_FOCAL = 0x13,
        FILL_BITMAP_REPEAT = 0x40,
        FILL_BITMAP_CLIP = 0x41,
        FILL_BITMAP_REPEAT_HARD = 0x42,
        FILL_BITMAP_CLIP_HARD = 0x43,
        FILL_NONE = 0xFF
    };

    CFillStyle() = default;
    ~CFillStyle() override = default;

    void Serialize(CArchive& ar) override;
    // A new fill of the same class; it takes the document of the symbol that owns the enclosing character.
    CChild* CreateEmpty(CChild* pParent) const override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    virtual CMovieDocument* GetDocObj() const;
    virtual void SetDocObj(CMovieDocument* pDoc);
    virtual uint8_t GetSwfType() const { return FILL_NONE; }
    // The type written inside a tag: a fill whose record differs by tag (a focal gradient) answers it.
    virtual uint8_t GetSwfTypeFor(uint16_t /*nTagCode*/) const { return GetSwfType(); }
    // Reads the record that follows the type byte.
    virtual bool ReadFromSwf(CSwfArchive& ar);
    // Writes the whole FILLSTYLE record.
    virtual void WriteToSwf(CSwf& swf);
    virtual bool IsBitmap() const { return false; }
    virtual bool IsClipped() const { return false; }
    virtual bool IsTiled() const { return false; }
    virtual bool IsGradient() const { return false; }
    virtual bool IsLinear() const { return false; }
    virtual bool IsRadial() const { return false; }
    virtual bool IsSolid() const { return false; }
    // The fill's own extent before its matrix; left as the caller set it by fills without a matrix.
    virtual void GetNaturalBounds(CDoubleRect& rc) const;
    virtual CMatrix3* GetMatrix() { return nullptr; }
    virtual const CMatrix3* GetMatrix() const { return nullptr; }
    virtual void SetMatrix(const CMatrix3& /*matrix*/) {}
    virtual void SetLinkName(const QString& strName);

    // Reads one FILLSTYLE (type byte and record) into a new fill under the parent; null for an unknown
    // type or a record that cannot be read.
    static CFillStyle* CreateFromSwf(CSwfArchive& ar, CChild* pParent);

    const QString& GetLinkName() const { return m_strLinkName; }
    void RenameLink(const QString& strOld, const QString& strNew);
    bool FitToRect(const QRect& rc);
    bool FitToQuadrilateral(const CDoublePoint* pPoints);
    QRect GetMappedBounds(const QRect& rc) const;
    void OffsetFill(const CDoublePoint& pt);
    void ScaleFill(const CDoublePoint& scale);
    void TransformFill(const CMatrix3& matrix, const CDoublePoint& scale);
    void ConjugateByStrokeScale();
    CShapeCore* GetShape() const;

protected:
    // ---- Library links, shared by the solid, gradient and bitmap fills ----
    // The kind of library item this fill links to and its own data handle (an index into that kind's
    // shared table).
    virtual ELibraryKind GetLibraryKind() const { return LIBRARY_SOLID_COLOR; }
    virtual uint32_t GetOwnHandle() const { return 0; }
    virtual void ResetOwnHandle() {}
    // Gradient and bitmap fills hold no data of their own while their link resolves.
    virtual bool DropsOwnDataWhenLinked() const { return true; }
    // The fill's own data becomes a copy of the data behind a handle.
    virtual void CopyOwnDataFrom(uint32_t /*nHandle*/) {}
    virtual bool OwnDataDiffersFrom(uint32_t /*nHandle*/) const { return false; }
    // The effective data: the linked item's when the link resolves, else the fill's own.
    uint32_t GetEffectiveHandle() const;
    void SetCheckedLinkName(const QString& strName);
    // Before a store: a resolved link copies the item's data into the fill, so files carry it.
    void PrepareLinkForStore();
    // After a load: resolves the link against the document's library (paste rules included).
    void ResolveLinkAfterLoad();
    CMovieDocument* ArchiveDocument(CArchive& ar) const;

    // ---- Copy and comparison, shared by the solid, gradient and bitmap fills ----
    // Copies a fill of class TFill: the link name, then, when that leaves this fill unlinked, the other's
    // data through copyData(other). Answers the other fill, or null when there is nothing to copy (another
    // class, or this fill itself).
    template <typename TFill, typename TCopyData>
    const TFill* CopyFillFrom(const CChild* pOther, TCopyData copyData)
    {
        const auto* p = DynamicDowncast<TFill>(pOther);
        if (!p || p == this)
        {
            return nullptr;
        }
        CFillStyle::CopyFrom(pOther);
        if (m_strLinkName.isEmpty())
        {
            copyData(*p);
        }
        return p;
    }
    // Whether two fills show the same data: one entry of the shared table (or none for both), or equal
    // objects in two entries.
    template <typename THandle>
    static bool IsSameFillData(const THandle& a, const THandle& b)
    {
        return a == b || (a && b && a->IsEqual(b.Get()));
    }

    mutable CMovieDocument* m_pDocObj = nullptr; // not owned; a cache, null until known
    QString m_strLinkName;                       // empty: not linked
};

// A matrix record with its cached scales and angles filled in first, so that equal matrices always
// store the same bytes whatever was asked of them before.
void SerializeMatrix(CArchive& ar, CMatrix3& matrix);
// Loads the matrix of a gradient or bitmap fill record: the 3x3 matrix of the current schemas (b3x3), or
// the 2D matrix record (CMatrix) that older schemas kept, made 3x3.
void LoadFillMatrix(CArchive& ar, CMatrix3& matrix, bool b3x3);

// The record of a fill kind kept for older files: the load guard and one schema byte, nothing else.
void SerializeKindSchema(CArchive& ar, CObject* pObject, int nSchema);

// The stroke scale of the shape that encloses a record, (1, 1) outside a shape.
CDoublePoint GetEnclosingStrokeScale(const CChild* pRecord);
