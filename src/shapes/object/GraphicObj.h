#pragma once

#include "images/BitsCore.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/Gradient.h"
#include "swf/model/SolidColor.h"

class CBitsCore;
class CColor;
class CFillStyle;
class CFillStyleArray;
class CShapeWithStyle;

// The vector shape of the movie tree: a placed symbol that embeds one shape character holding the
// geometry, fills and line styles. What the drawing tools create, the stage selects and transforms,
// the movie file stores and the SWF generation turns into a shape character and its placement.
//
// GraphicObj.cpp (life, copy, record, node answers), GraphicObjSwf.cpp (quality and SWF output),
// GraphicObjGeometry.cpp (recentring, handles, hit tests, fill lists), GraphicObjEditing.cpp (break
// apart, transforming the contents), GraphicObjScript*.cpp (the script properties and methods).
class CGraphicObj : public CSymbolObj
{
    DECLARE_SERIAL(CGraphicObj)
public:
    static constexpr int kSchema = 7;

    CGraphicObj();
    explicit CGraphicObj(CBrivoObj* pParent);
    CGraphicObj(CBrivoObj* pParent, const CGraphicObj& source);
    ~CGraphicObj() override;

    // ---- Life, copy and the embedded shape ----
    void Init(bool bFull);
    void CopySymbolPart(const CGraphicObj& source, bool bFull);
    void CopyFrom(const CGraphicObj& source, bool bFull);
    void SetShape(const CShapeCore* pShape);
    // The same as SetShape for a shape that is not needed afterwards, which is left without layers.
    void TakeShape(CShapeCore& shape);
    CShapeCore& GetShapeCore() { return m_core; }
    const CShapeCore& GetShapeCore() const { return m_core; }
    double GetShapeQuality() const { return m_dShapeQuality; }
    void SetShapeQuality(double dQuality);
    double GetEffectiveQuality();
    int GetCachedOutputScaleDivisor() const { return m_nCachedOutputScaleDivisor; }
    bool IsDrawingInProgress() const { return m_bDrawingInProgress; }
    void SetDrawingInProgress(bool b) { m_bDrawingInProgress = b; }
    bool IsAutoShape() const { return m_core.GetAutoShapeKind() != 0; }
    bool HasSameShape(const CBrivoObj* pOther) const;
    void ConvertAutoShape();
    void BakeGeometry();
    void Recenter();
    // The same, measuring the outline without keeping its bounds, which the move drops at once: for a
    // caller that re-centres many shapes it measures nowhere else.
    void RecenterWithoutKeepingBounds();
    bool PrefetchForWalk(SWalkPrefetch& walk) const override;

    // ---- Node overrides ----
    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool IsShape() const override { return true; }
    bool HasGeneratedOutline() const override { return IsAutoShape(); }
    bool CanShowChildren() const override { return false; }
    void OnExpandedChanged() override {}
    void SetExpanded(bool bExpanded, bool bRecursive = false) override;
    void SetExpandedState(bool bExpanded) override;
    bool UsesBitmap(const BitmapHandle& h) const override;
    void DropBitmap(const BitmapHandle& h, bool bDeleteUsers) override;
    bool UsesGradient(const GradientHandle& h) const override;
    void DropGradient(const GradientHandle& h, bool bDeleteUsers) override;
    bool UsesSolidColor(const SolidColorHandle& h) const override;
    void DropSolidColor(const SolidColorHandle& h, bool bDeleteUsers) override;
    void RenameReferences(const QString& strOld, const QString& strNew) override;
    void DetachChildAt(POSITION, bool) override {}
    void OnChildrenChanged() override {}
    void OnChildDeselectedAt(POSITION) override {}
    void OnChildSelectedAt(POSITION, bool) override {}
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;
    QString GetTypeName() const override { return QStringLiteral("shape"); }
    QString GetTypeDisplayName() const;
    QString GetInstanceName() const override;
    QString GetDisplayName() const override;
    int GetStateIconIndex() const override;
    int GetImageIndex() const override { return IsAutoShape() ? 17 : 3; }
    bool CanEnter() const override { return false; }
    bool NeedsInstanceScript() const override;
    bool IsMultiLayerShape() const override { return m_core.GetLayers().size() > 1; }
    bool IsShapeWithGeometry() const override { return true; }
    // A shape's records hold its geometry about its own origin, which stays where it is: moving the
    // reference point or changing the reference anchor moves nothing.
    bool OriginFollowsReference() const override { return false; }
    int GetContextMenuId() const override { return 9097; }
    CDoublePoint GetHandlePoint(int i, bool bInWorld) override;
    bool SetHandlePoint(int i, const CDoublePoint& pt) override;

    // ---- Bounds, SWF output (GraphicObjSwf.cpp) ----
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    bool HasDrawableContent() override { return !m_core.IsEmpty(); }
    bool IsAnonymous() override { return false; }
    bool NeedsOwnCharacter(CSwf* pSwf, bool bCull) override;
    bool WriteDefinition(CSwf* pSwf, int nPass, int nVariant) override;
    void Place(CSwf* pSwf, int nCharacterId, const CMatrix3* pMatrix, const CColorTransform* pColor,
               int nDepth, bool bMove) override;
    int GetOutputScaleDivisor(CSwf* pSwf);
    // Writes the shape character (or its import); answers its id, 0 when nothing was written.
    uint16_t WriteCharacter(CSwf* pSwf);
    int GetLastOutputDivisor() const { return m_nLastOutputDivisor; }
    CDoublePoint GetOutputOrigin();
    CDoublePoint GetOutputOffset();
    bool NeedsSeparateHitArea() const;

    // ---- Geometry queries (GraphicObjGeometry.cpp) ----
    bool HitTestShape(const CDoublePoint& pt);
    CShapeWithStyle* FindRecordAt(const CDoublePoint& pt, CShapeRecord*& pRecord, int& nKind, double& t,
                                  CShapeWithStyle* pStartLayer = nullptr);
    void GetOutlineCorners(CDoublePoint* pCorners);
    bool IsSingleTriangle() const;
    bool GetTriangleCorners(CDoublePoint* pCorners) const;
    void DrawSelectionOutline(CDrawContext& dc) override;

    // ---- Editing as a whole (GraphicObjEditing.cpp) ----
    // Replaces the shape by a group of one shape per layer; the shape is deleted (deferred).
    bool BreakApartShapes(CBrivoObj* pContainer, POSITION pos);
    bool BreakIntoPieces(const int* aValues9, CBrivoObj* pContainer, POSITION pos) override;
    bool TransformContentsInto(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, CMatrix3& out,
                               bool bKeepHandles, bool bKeepScales, bool bRescale, bool bAllPoints);
    bool TransformContents(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool bKeepHandles,
                           bool bRescale, bool bAllPoints);

    // ---- Fill queries and fill lists ----
    bool HasBitmapFill() const override { return m_core.HasBitmapFill(); }
    bool HasClippedBitmapFill() const { return m_core.HasClippedBitmapFill(); }
    bool HasTiledBitmapFill() const { return m_core.HasTiledBitmapFill(); }
    bool HasGradientFill() const { return m_core.HasGradientFill(); }
    bool HasLinearGradientFill() const { return m_core.HasLinearGradientFill(); }
    bool HasRadialGradientFill() const { return m_core.HasRadialGradientFill(); }
    bool DropBitmapFill(uint32_t nHandle) { return m_core.DropBitmap(nHandle); }
    bool DropGradientFill(uint32_t nHandle) { return m_core.DropGradient(nHandle); }
    bool DropSolidColorFill(uint32_t nHandle) { return m_core.DropSolidColor(nHandle); }
    static int AddGradientFill(CFillStyleArray& fills, CMovieDocument* pDoc, bool bRadial,
                               const CColor* pColors, const uint8_t* pRatios, int nCount,
                               const CMatrix3& matrix);
    static int SetGradientFillAt(CFillStyleArray& fills, int nIndex, CMovieDocument* pDoc, bool bRadial,
                                 const CColor* pColors, const uint8_t* pRatios, int nCount,
                                 const CMatrix3& matrix);
    static int SetSolidFillAt(CFillStyleArray& fills, int nIndex, CMovieDocument* pDoc, const CColor& color);
    static int AddBitmapFill(CFillStyleArray& fills, CMovieDocument* pDoc, bool bTiled, CBitsCore* pBitmap,
                             const CMatrix3& matrix);
    static int SetBitmapFillAt(CFillStyleArray& fills, int nIndex, CMovieDocument* pDoc, bool bTiled,
                               CBitsCore* pBitmap, const CMatrix3& matrix);

    // ---- Script operations (GraphicObjScript*.cpp) ----
    CShapeWithStyle* GetLayerAt(int nIndex) const;
    static CFillStyle* GetFillAt(const CShapeWithStyle* pLayer, int nIndex);
    static CLineStyle* GetLineStyleAt(const CShapeWithStyle* pLayer, int nIndex);
    QString GetAutoShapeName() const;
    int GetAutoShapeCount() const;
    void SetAutoShapeCount(int n);
    void GetAutoShapeSize(double& dWidth, double& dHeight) const;
    void FitToSize(double dWidth, double dHeight);
    CKVValue DescribeFill(CShapeWithStyle* pLayer, int nIndex);
    void ApplyFill(CShapeWithStyle* pLayer, int nIndex, CKVValue& fill);
    CKVValue DescribeStroke(CShapeWithStyle* pLayer, int nIndex);
    void ApplyStroke(CShapeWithStyle* pLayer, int nIndex, CKVValue& stroke);
    void SetFillFromScript(std::vector<CKVValue>& aArgs);
    void SetStrokeFromScript(std::vector<CKVValue>& aArgs);
    CKVValue DescribeContours(int nIndex);
    void ApplyContours(int nIndex, CKVValue value);
    CKVValue DescribeShape();
    CKVValue GetAutoShapePoints();
    void SetAutoShapePoints(CKVValue array);
    void FitFirstFills();

private:
    // The shape part of Init: the symbol part below it is reset by a new object's constructors.
    void InitShapeState();
    bool GetShapeProperty(const QString& strName, CKVValue& value);
    bool SetShapeProperty(const QString& strName, const CKVValue& value);
    int MeasureCharacterBytes(int nDivisor);
    void WriteExportName(CSwf* pSwf, uint16_t nId);
    void FitFillToShape(CFillStyle* pFill);
    CFillStyle* NewFillOfKind(int nKind);
    static int ReplaceFillAt(CFillStyleArray& fills, int nIndex, CFillStyle* pFill);
    void ApplyFillData(CFillStyle* pFill, CKVValue& fill);
    void ApplyFillMatrix(CFillStyle* pFill, CKVValue& fill);
    static void SetDashStyle(CLineStyle* pLine, QString strName, const QString& strCustom);
    double GradientScale();
    CDoubleRect PlainBounds() { return GetBounds(0, true, false); }
    void RecenterOn(const CDoubleRect& box);
    // Makes the shape just given the object's own, with cubic edges only.
    void AdoptGivenShape();

    double m_dShapeQuality = 100.0; // percent
    bool m_bDrawingInProgress = false;
    CShapeCore m_core;
    int32_t m_nCachedOutputScaleDivisor = 0; // 0: not chosen yet
    int m_nLastOutputDivisor = 1;            // the grid of the character last written
};
