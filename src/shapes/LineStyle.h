#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>

#include "foundation/DoublePoint.h"
#include "swf/model/Child.h"

class CArchive;
class CBrivoObj;
class CMovieDocument;
class CFillStyle;
class CMatrix3;
class CRGBA;
class CSwf;
class CSwfArchive;

// What a line style asks of the shape records that enclose it: the shape character's divisor of line
// widths for SWF output, and the record list whose cached data goes stale when a width changes. The
// shape model implements it on those records; without one the divisor is 1.
class ILineStyleHost
{
public:
    virtual ~ILineStyleHost() = default;
    virtual int GetLineWidthDivisor() const { return 1; }
    virtual void OnLineWidthChanged() {}
};

// How line styles find their movie document; the document layer installs the lookups.
struct SLineStyleDocumentLookups
{
    CMovieDocument* (*pfnArchiveDocument)(CArchive& ar) = nullptr;      // the document an archive belongs to
    CMovieDocument* (*pfnObjectDocument)(CBrivoObj* pObject) = nullptr; // the document of a node
    CMovieDocument* (*pfnActiveDocument)() = nullptr;                   // the active movie document
};
void SetLineStyleDocumentLookups(const SLineStyleDocumentLookups& lookups);

// One outline style of a shape layer: width in twips, colour or (LINESTYLE2) fill, caps, join, the
// scaling and hinting flags, the miter limit, and an editor-only dash pattern that SWF output does
// not carry. Edges refer to styles by 1-based index.
class CLineStyle : public CChild
{
    DECLARE_SERIAL(CLineStyle)
public:
    static constexpr uint8_t kSchema = 4;
    enum : uint8_t
    {
        JOIN_ROUND = 0,
        JOIN_BEVEL = 1,
        JOIN_MITER = 2
    };

    uint16_t m_nWidth = 0;         // twips
    CRGBA* m_pColor = nullptr;     // owned; parent is this style
    CFillStyle* m_pFill = nullptr; // owned; parent is this style
    uint8_t m_nStartCap = 0;
    uint8_t m_nJoin = JOIN_ROUND;
    uint8_t m_bNoHScale = 0;
    uint8_t m_bNoVScale = 0;
    uint8_t m_bPixelHinting = 0;
    uint8_t m_bNoClose = 0;
    uint8_t m_nEndCap = 0;
    uint16_t m_nMiterLimit = 0;           // 8.8 fixed point
    std::vector<uint32_t> m_aDashPattern; // pixels: dash, gap, dash, ...; empty is solid

    CLineStyle() = default;
    // A style with a colour record (colour as 0xAARRGGBB).
    CLineStyle(CMovieDocument* pDocObj, uint32_t nArgb, uint16_t nWidth);
    ~CLineStyle() override;
    CLineStyle(const CLineStyle&) = delete;
    CLineStyle& operator=(const CLineStyle&) = delete;

    void Serialize(CArchive& ar) override;
    // An empty style that takes the document of the object owning the enclosing character.
    CChild* CreateEmpty(CChild* pParent) const override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    virtual CMovieDocument* GetDocObj();
    virtual void SetDocObj(CMovieDocument* pDocObj);
    virtual bool ReadFromSwf(CSwfArchive& ar);
    virtual void WriteToSwf(CSwf& swf);

    void SetWidth(uint16_t nWidth);
    // The width as written: divided by the enclosing shape character's divisor, rounded.
    int GetSwfWidth() const;
    void SetColor(uint32_t nArgb);
    // "-" per dash pixel and "." per gap pixel.
    QString GetDashPatternText() const;
    void SetDashPatternText(const QString& strText);

private:
    void SetOwnedColor(CRGBA* pColor);
    void SetOwnedFill(CFillStyle* pFill);
    void ReadOldColorRecord(CArchive& ar);

    CMovieDocument* m_pDocObj = nullptr; // cached lookup; not owned, not stored
};

// The ordered, owned line styles of a shape layer, with the compaction used when a shape goes to the
// built-in preview (equal styles share one output index).
class CLineStyleArray : public CChild
{
    DECLARE_SERIAL(CLineStyleArray)
public:
    static constexpr uint8_t kSchema = 1;

    CLineStyleArray() = default;
    ~CLineStyleArray() override;
    CLineStyleArray(const CLineStyleArray&) = delete;
    CLineStyleArray& operator=(const CLineStyleArray&) = delete;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    virtual bool ReadFromSwf(CSwfArchive& ar);
    virtual void WriteToSwf(CSwf& swf);

    int GetCount() const { return static_cast<int>(m_aStyles.size()); }
    // 0-based; null for an entry taken by TakeStyleFrom or an index outside the array.
    CLineStyle* GetAt(int nIndex) const;
    void RemoveAll();
    // Takes ownership; answers the 1-based index (an equal existing style is reused and the new one
    // deleted unless bForce); 0 for no style.
    int AddStyle(CLineStyle* pStyle, bool bForce);
    int AddNewStyle(CMovieDocument* pDocObj, uint32_t nArgb, uint16_t nWidth);
    // Moves the other array's entry (0-based) here; the other keeps a null entry in its place.
    int TakeStyleFrom(CLineStyleArray& other, int nIndex, bool bForce);
    void ScaleWidths(const CMatrix3& transform);
    bool HasTranslucentStyle() const;

    // ---- Styles from Windows pens (metafile import) ----
    struct SPen
    {
        bool bExtended = false; // an extended pen (with type and user style entries)
        uint32_t nStyle = 0;    // pen style with type bits (PS_GEOMETRIC 0x10000)
        uint32_t nWidth = 0;    // logical units
        uint32_t nColorRef = 0; // red in the low byte
        std::vector<uint32_t> aUserStyle;
    };
    // dLogicalToDevice: the device context's scale of logical lengths, 0 without a device context.
    int AddStyleFromPen(CMovieDocument* pDocObj, const SPen& pen, double dLogicalToDevice,
                        const CDoublePoint& scale);

    // ---- Compacted output for the preview ----
    void BuildOutputMap();
    int GetOutputIndex(int nIndex) const;
    int GetOutputCount() const;
    void WriteCompactedToSwf(CSwf& swf);

private:
    uint16_t GetEnclosingCharacterCode() const;
    static uint64_t OutputKey(const CLineStyle* pStyle);

    std::vector<CLineStyle*> m_aStyles; // owned; parent is this array
    // Style key -> 1-based output index, made by BuildOutputMap (most arrays never go to the preview);
    // not stored.
    std::unique_ptr<std::unordered_map<uint64_t, int>> m_pOutputMap;
};
