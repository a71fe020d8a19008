#pragma once

#include <cstdint>
#include <vector>

#include "player/core/PlayerInterfaces.h"
#include "player/raster/ColorTransform.h"
#include "player/raster/Curves.h"
#include "player/raster/EditorShapes.h"
#include "player/raster/LineStroker.h"
#include "player/stream/TagReader.h"

class SBlockPool;
class SClip;
class SRasterizer;
struct SCharacter;
struct SPaint;

// Where a build puts its results: the display list's pools and rasteriser, and the object's lists.
struct SBuildTarget
{
    SBlockPool* m_pEdgePool = nullptr;
    SBlockPool* m_pPaintPool = nullptr;
    SRasterizer* m_pRaster = nullptr;
    SEdgeRecord** m_ppEdges = nullptr;
    SPaint** m_ppPaints = nullptr;
    bool m_bAntiAlias = false;
    // Where stroke outlines go (null: with the fills on m_ppEdges), and where the stroker records its
    // calls (null: nowhere), so that the owner can stroke the lines again later.
    SEdgeRecord** m_ppStrokeEdges = nullptr;
    std::vector<SStrokeOp>* m_pStrokeOps = nullptr;
};

// Reads one stream of shape records: the bit reader, the pen (twips) and the current point (device).
struct SShapeRecordStream
{
    STagReader m_reader;
    SPoint m_pen;
    SPoint m_cur;
    int m_nFillBits = 0;
    int m_nLineBits = 0;
};

// Turns the outline of one placed object into the edges the rasteriser fills: SWF shapes, morph shapes
// at a ratio, the glyphs of static text, and the editor's live objects. Works in edge units (1/256
// pixel): the object's matrix (twips to device, camera and anti-aliasing factor included) is scaled to
// edge units once, and every point goes through it before it is stored, so no precision is lost to the
// device grid. Fills become edges directly; lines go through the line stroker. One builder per
// build, on the caller's stack.
class SEdgeBuilder
{
public:
    SEdgeBuilder(const SBuildTarget& target, SClip* pClip);
    ~SEdgeBuilder();
    SEdgeBuilder(const SEdgeBuilder&) = delete;
    SEdgeBuilder& operator=(const SEdgeBuilder&) = delete;

    // A builder over a character's data: the stream [nPos, nEnd) of pBuffer.
    void Init(const uint8_t* pBuffer, int32_t nPos, int32_t nEnd, const SMatrix& m,
              const SColorTransform& cx);
    void SetTagCode(uint16_t nTagCode);
    void SetRatio(int32_t nRatio) { m_nRatio = nRatio; } // 16.16, 0..65536
    void SetNonZero(bool b) { m_bNonZero = b; }
    void SetClipLayer(bool b) { m_bClipLayer = b; }

    bool ReadStyles();
    bool ReadMorphStyles();
    // One record: 0 after an edge (into *pOut), the style-change flags after a style change, 128 at the end.
    int ReadShapeRecord(SCurve* pOut);

    void BuildShape(bool bWithStyles, const SRect* pBounds, const SRect* pClipBox, SPaint* pClipPaint);
    void BuildMorphShape(const SRect* pBounds, SPaint* pClipPaint);
    // Static text (DefineText, DefineText2): the stream is at the text's bounds.
    void BuildText(SPaint* pClipPaint);

    // Entry points for other drawing (editor objects, borders); points and clip boxes in edge units.
    void AddCurve(const SCurve& c, const SRect* pClipBox) { m_sink.AddCurve(c, pClipBox); }
    void AddLine(bool bFill, SPoint from, SPoint to);
    void AddQuadratic(bool bFill, SPoint from, SPoint control, SPoint to);

    // Editor objects (EditorShapes.cpp).
    void BuildEditorShape(const IEditorShape& shape, const SRect* pBounds);
    void SetEditorStyles(const IEditorShape& shape, const SEditorLayer& layer, const SEditorMatrix& object,
                         bool bObjectSpace, const uint32_t* pOverrideColour);
    // A cubic from p[0], p[1] through p[2], p[3] and p[4], p[5] to p[6], p[7] (edge units) as quadratics.
    void AddCubic(bool bFill, const double p[8], double dBase, int nDepth);
    void AddEditorGlyph(const SEditorGlyph& glyph, SPaint* pPaint);

    // Edit text fields (TextEdges.cpp). Glyph nIndex of an embedded font (false when it has none), an
    // installed font's glyph outline, and a rectangle of the object's own twips, each filled with
    // pPaint; m maps the glyph's em square (1024 units, or 20480 for outlines) to device units.
    // BuildShape's pBounds and pClipBox are device units too.
    bool BuildFontGlyph(const SCharacter& font, int nIndex, const SMatrix& m, SPaint* pPaint);
    void AddOutline(const std::vector<IDeviceFonts::SSegment>& aOutline, const SMatrix& m, SPaint* pPaint);
    void FillRect(const SRect& rcTwips, SPaint* pPaint);

    SPaint* NewPaint();
    void FinishPaint(SPaint* p);
    void UseClipPaint();
    static SPaint* NewClipPaint(const SBuildTarget& target);

    const SMatrix& GetMatrix() const { return m_deviceMatrix; } // as given to Init: twips to device units
    // Twips to edge units, where the caller has it more exactly than Init's matrix scaled up.
    void SetEdgeMatrix(const SMatrix& m)
    {
        m_matrix = m;
        m_stream.m_cur = Map(m_stream.m_pen);
    }
    const SColorTransform& GetColorTransform() const { return m_cxform; }
    // A device-unit matrix scaled to edge units (saturating where the scale leaves 32 bits).
    static SMatrix ToEdgeUnits(const SMatrix& m, bool bAntiAlias);

private:
    struct LineStyle
    {
        SPaint* pPaint = nullptr;
        int32_t nWidth = 0; // edge units
        uint8_t nStartCap = CAP_ROUND, nEndCap = CAP_ROUND, nJoin = JOIN_ROUND;
        int32_t nMiterLimit = 3 << 8;
    };

    bool ReadStyleTables(bool bMorph);
    bool ReadFillStyle(SPaint* p, bool bMorph);
    bool ReadGradient(SPaint* p, bool bMorph, bool bFocal);
    bool ReadLineStyle(LineStyle& line, int nIndex, bool bMorph);
    int ReadRecord(SShapeRecordStream& s, SCurve* pOut, bool bStyles);
    void SelectFills(bool bMorph);
    void SelectLine();
    void BeginBuild(const SRect* pBounds);
    void ApplyClipPaint(SPaint* pClipPaint);
    void AddEdge(const SCurve& c, const SRect* pClipBox);
    void BuildGlyph(const uint8_t* pBuffer, int32_t nPos, int32_t nEnd, const SMatrix& m, SPaint* pPaint);
    SPoint Map(SPoint twips) const { return m_matrix.TransformPoint(twips); }
    SPoint MapEditor(SPoint pt, const SEditorMatrix& m, int nGrid) const;
    void AddEditorEdge(const SEditorRecord& edge, const SEditorMatrix& m, int nGrid, const SEditorLine* pLine,
                       bool bFill);
    void AddDashedEdge(const SPoint* pts, int nPoints, const SEditorLine& line, bool bFill);
    void AddSegment(bool bFill, const SPoint* pts, int nPoints);

    SBuildTarget m_target;
    SClip* m_pClip = nullptr;
    SShapeRecordStream m_stream;
    SMatrix m_matrix;       // twips to edge units
    SMatrix m_deviceMatrix; // twips to device units
    SColorTransform m_cxform;
    int32_t m_nRatio = 0;
    bool m_bAlpha = false;  // colours carry alpha (DefineShape3 and later)
    bool m_bShape4 = false; // DefineShape4: line styles with caps, joins and fills
    bool m_bNonZero = false;
    bool m_bClipLayer = false;
    bool m_bLargeBounds = false;
    bool m_bMorph = false;
    int m_nStyleBase = 0;
    std::vector<SPaint*> m_aFills;   // index 0 is null
    std::vector<LineStyle> m_aLines; // index 0 is empty
    int m_nFill0 = 0, m_nFill1 = 0, m_nLine = 0;
    bool m_bFillsActive = false;
    bool m_bStrokeActive = false;
    SEdgeSink m_sink;
    SLineStroker m_stroker;
    int m_nTextOrder = 0;
    // Dash state carried from one editor edge to the next of the same dash pattern.
    int m_nDashIndex = 0;
    double m_dDashLeft = -1;
    const SEditorLine* m_pDashLine = nullptr;
};
