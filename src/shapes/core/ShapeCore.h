#pragma once

#include <list>
#include <memory>
#include <vector>

#include "foundation/Matrix3.h"
#include "foundation/RecordPool.h"
#include "shapes/LineStyle.h"
#include "shapes/core/LayerList.h"
#include "swf/model/Character.h"

class CColorTransform;
class CDrawContext;
class CFillStyle;
class CLineStyle;
class CShapeRecord;
class CShapeWithStyle;
class QPainter;
struct SBreakParameters;

// The shape character: the geometry and styling of one vector shape, organised like the body of a
// DefineShape tag. It owns layers of records with their fill and line lists; a geometry matrix maps the
// records' integer twips into the character's space. An auto shape keeps only its handles in the first
// layer and generates its outline on demand.
class CShapeCore : public CCharacter, public ILineStyleHost
{
    DECLARE_SERIAL(CShapeCore)

public:
    static constexpr int kSchema = 11;
    using LayerList = CShapeLayerList;

    explicit CShapeCore(uint16_t nTagCode = 0);
    ~CShapeCore() override;
    CShapeCore(const CShapeCore&) = delete;
    CShapeCore& operator=(const CShapeCore&) = delete;

    // ---- Record interface ----
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void PrepareForSwf(CSwf& swf) override;
    bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId) override;
    int GetLineWidthDivisor() const override { return m_nOutputScaleDivisor; }

    // ---- Layers ----
    const LayerList& GetLayers() const { return m_aLayers; }
    LayerList::iterator AddShapeWithStyle(CShapeWithStyle* pLayer);
    LayerList::iterator AddShapeWithStyleFirst(CShapeWithStyle* pLayer);
    void RemoveLayer(LayerList::iterator pos);
    void Clear();
    CShapeWithStyle* GetFirstLayer() const;
    CFillStyle* GetFirstFillStyle() const;
    CLineStyle* GetFirstLineStyle() const;
    CMatrix3* GetFirstFillMatrix() const;
    bool IsEmpty() const;
    void CopyShape(const CShapeCore& other);
    // The same as CopyShape for a shape that is not needed afterwards: its layers move over instead of
    // being copied, and it is left without any.
    void TakeShape(CShapeCore& other);
    // Whether the shape was read from a shape tag with straight edges only and, the caller knows, has
    // not changed since.
    bool IsStraightAsRead() const { return m_bStraightAsRead; }
    bool CopyShapeSettings(const CShapeCore* pOther);

    // ---- Matrices and output parameters ----
    const CMatrix3& GetGeometryMatrix() const { return m_geometryMatrix; }
    void SetGeometryMatrix(const CMatrix3& m) { m_geometryMatrix = m; }
    void SetGeometryMatrixUnitStroke(const CMatrix3& m);
    void SetGeometryMatrixWithScale(const CMatrix3& m);
    CMatrix3 GetEffectiveGeometryMatrix() const;
    CDoublePoint GetStrokeScale() const;
    bool IsUnitStrokeScale() const { return m_bUnitStrokeScale; }
    int GetOutputScaleDivisor() const { return m_nOutputScaleDivisor; }
    void SetOutputScaleDivisor(int n) { m_nOutputScaleDivisor = n < 1 ? 1 : n; }
    const CDoublePoint& GetOutputOffset() const { return m_outputOffset; }
    void SetOutputOffset(double x, double y) { m_outputOffset = CDoublePoint(x, y); }
    double GetQualityTolerance() const { return m_dQualityTolerance; }
    void SetQualityTolerance(double d) { m_dQualityTolerance = d; }
    static double QualityToTolerance(double dQuality);
    int GetAutoShapeKind() const { return m_nAutoShapeKind; }
    void SetAutoShapeKind(int n) { m_nAutoShapeKind = n; }
    bool GetFillOverlaps() const { return m_bFillOverlaps; }
    void SetFillOverlaps(bool b) { m_bFillOverlaps = b; }
    CMatrix3& GetLiveGeometryMatrix();
    bool IsLiveMatrixSet() const;
    bool IsLiveMatrixActive() const { return m_bLiveMatrixActive; }
    void SetLiveMatrixActive(bool b) { m_bLiveMatrixActive = b; }
    void BakeGeometryMatrix();
    void TransformBy(const CMatrix3* pMatrix);
    void OffsetBy(int dx, int dy);

    // ---- Queries over the layers ----
    bool HasBitmapFill() const;
    bool HasClippedBitmapFill() const;
    bool HasTiledBitmapFill() const;
    bool HasGradientFill() const;
    bool HasLinearGradientFill() const;
    bool HasRadialGradientFill() const;
    bool HasLineStyle() const;
    bool UsesTransparency() const;
    bool NeedsExtendedStyleCounts() const;
    // A gradient with more than eight stops, a spread or interpolation mode or a focal point.
    bool NeedsShape4Gradients() const;
    bool HasStylesInSeveralLayers() const;
    bool UsesBitmap(uint32_t nHandle) const;
    bool UsesGradient(uint32_t nHandle) const;
    bool UsesSolidColor(uint32_t nHandle) const;
    bool AreContoursClosed() const;
    bool DropBitmap(uint32_t nHandle);
    bool DropGradient(uint32_t nHandle);
    bool DropSolidColor(uint32_t nHandle);

    // ---- Maintenance ----
    void CompactStyles();
    void CollectMatrixFills(std::vector<CFillStyle*>& aOut) const;
    void CollectFillsLikeFirst(std::vector<CFillStyle*>& aOut) const;
    void FreeBitmapStorage();
    bool ReapplyAutoShapeHandles();
    CShapeWithStyle* FindRecordNear(const CDoublePoint& viewPoint, const CMatrix3& viewMatrix,
                                    double dTolerance, CShapeRecord*& pRecord, int& nKind, double& t,
                                    CShapeWithStyle* pStartLayer = nullptr) const;
    bool IsStyleGroupClosed(LayerList::const_iterator from) const;
    LayerList::const_iterator ReplaceStylesInGroup(LayerList::const_iterator from, int nOldLine, int nNewLine,
                                                   int nOldFill0, int nNewFill0, int nOldFill1, int nNewFill1,
                                                   bool bFillEmpty);
    bool BuildAutoShape(const CShapeCore& source, bool bForDrawing);
    // The handle points of an auto shape in the shape's scaled space, with their kinds.
    void GetAutoShapeHandles(std::vector<CDoublePoint>& aPoints, std::vector<int>& aKinds,
                             bool bForDrawing) const;

    // ---- Bounds ----
    CDoubleRect GetBounds(bool bWithStrokes, bool bWithHandles, bool bRounded) const;
    // The plain bounds GetBounds(false, false, bRounded) gives, measured without keeping them in the
    // layers: for a caller that measures the shape once and then moves its records.
    CDoubleRect MeasureBounds(bool bRounded) const;
    // Asks, one level of pointers a call, for what recentring reads and moves: the layers, their
    // records and fills, following the lists from the walk's place (which the first call starts).
    // False once the last record was asked for. Requests only.
    struct SPrefetchPlace
    {
        const CShapeWithStyle* pLayer = nullptr;
        const CShapeRecord* pRecord = nullptr;
        int nRecordsAsked = -1; // of the layer; -1: the shape's own lines only so far
    };
    bool PrefetchForRecentring(SPrefetchPlace& place) const;
    CDoubleRect GetBoundsThrough(const CMatrix3& matrix, bool bWithStrokes, bool bWithHandles) const;
    void GetBoundingCorners(const CMatrix3& matrix, CDoublePoint* pCorners) const;
    CDoubleRect GetRecordBounds(bool bRounded);
    CDoubleRect GetOutlineBounds() const;

    // ---- SWF output ----
    uint16_t WriteAsGlyphText(CSwf& swf);
    int ComputeOutputScaleDivisor() const;
    int GetMinimumOutputScaleDivisor() const;
    double GetMaxDeviation(double dScale, double dLimit) const;

    // ---- Drawing, hit testing and point transforms ----
    void DrawFilled(QPainter& painter, const CMatrix3& viewMatrix, const CColorTransform* pColorTransform,
                    uint32_t nBackground) const;
    void DrawOutline(CDrawContext& dc, const CMatrix3& viewMatrix, const CMatrix3& otherViewMatrix,
                     bool bSelectedOnly) const;
    bool HitTest(const CDoublePoint& pt, const CMatrix3& viewMatrix) const;
    void TransformPoints(const CMatrix3& matrix, bool bAllPoints);

    // ---- Break into pieces ----
    bool BreakIntoPieces(const SBreakParameters& params);

private:
    void WriteShapeTag(CSwf& swf);
    void ConvertSchema5Handles();
    void ConvertOldFills();

    // The geometry a transform drag shows, made when a drag first asks for it; none, or one whose
    // bottom-right coefficient is 0, when no drag is under way. Most shapes never take one.
    std::unique_ptr<CMatrix3> m_pLiveGeometryMatrix;
    bool m_bLiveMatrixActive = false;
    LayerList m_aLayers; // owned
    bool m_bFillOverlaps = false;
    // Set by reading a shape tag whose edges were all straight. Nothing else sets or clears it: it
    // describes the shape only while the shape is as read, the state a movie's import takes it in.
    bool m_bStraightAsRead = false;
    int32_t m_nAutoShapeKind = 0;
    CMatrix3 m_geometryMatrix;
    bool m_bUnitStrokeScale = false;
    int32_t m_nOutputScaleDivisor = 1;
    CDoublePoint m_outputOffset; // twips; added to everything written into SWF; not stored or copied
    double m_dQualityTolerance = 0.0;
    // The outline of an auto shape as last written; kept alive with the shape because a preview movie
    // refers to it by reference. Not stored or copied.
    std::unique_ptr<CShapeCore> m_pGenerated;
};
