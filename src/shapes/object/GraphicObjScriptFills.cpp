// The fill and stroke objects through which authoring scripts read and change a shape's styles.
// Lengths are pixels (twips / 20); colours are 0xAARRGGBB integers whose top byte is the alpha.
#include <cmath>

#include "GraphicObj.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVValue.h"
#include "images/BitsCore.h"
#include "model/BrivoScriptObject.h"
#include "model/MovieDocument.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"

namespace
{
enum EFillKind
{
    KIND_NONE = -1,
    KIND_SOLID,
    KIND_LINEAR,
    KIND_RADIAL,
    KIND_SINGLE_IMAGE,
    KIND_TILED_IMAGE
};

const char16_t* const kFillStyleNames[] = {u"solid", u"linearGradient", u"radialGradient", u"singleImage",
                                           u"tiledImage"};

struct SStrokeStyle
{
    const char16_t* pszName;
    std::vector<uint32_t> aDashes;
};

// Index 0 removes the line style; 8 takes the custom text.
const SStrokeStyle kStrokeStyles[] = {{u"noStroke", {}},
                                      {u"solid", {}},
                                      {u"dash", {18, 6}},
                                      {u"gDash", {9, 3}},
                                      {u"dot", {3, 3}},
                                      {u"dashDot", {9, 6, 3, 6}},
                                      {u"dashDotDot", {9, 3, 3, 3, 3, 3}},
                                      {u"alternative", {1, 1}},
                                      {u"custom", {}}};
constexpr int kCustomStroke = 8;

KVObjectHandle NewObject()
{
    return KVObjectHandle(new CKVObjectBase(CKVGlobal::GetInstance()));
}

void Set(const KVObjectHandle& h, const QString& strName, const CKVValue& value)
{
    h->SetProperty(strName, value, false);
}

CKVValue Member(CKVValue& object, const char16_t* pszName)
{
    return object.GetMember(QString::fromUtf16(pszName), false);
}

CColor ColorOfArgb(uint32_t nArgb)
{
    CColor color;
    color.SetRgba(uint8_t(nArgb >> 16), uint8_t(nArgb >> 8), uint8_t(nArgb), uint8_t(nArgb >> 24));
    color.UpdateHsv();
    return color;
}

int KindOfStyleName(const QString& strStyle)
{
    for (int i = 0; i < int(std::size(kFillStyleNames)); ++i)
    {
        if (strStyle.compare(QString::fromUtf16(kFillStyleNames[i]), Qt::CaseInsensitive) == 0)
        {
            return i;
        }
    }
    return KIND_NONE;
}

int KindOfFill(const CFillStyle* pFill)
{
    switch (pFill->GetSwfType())
    {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
        return KIND_SOLID;
    case 0x10:
        return KIND_LINEAR;
    case 0x12:
        return KIND_RADIAL;
    case 0x40:
    case 0x42:
        return KIND_TILED_IMAGE;
    case 0x41:
    case 0x43:
        return KIND_SINGLE_IMAGE;
    default:
        return KIND_NONE;
    }
}

const CBitsCore* BitmapOf(const CFillStyle* pFill)
{
    const auto* pBitmapFill = dynamic_cast<const CFillBitmap*>(pFill);
    return pBitmapFill ? pBitmapFill->GetBitmapHandle().Get() : nullptr;
}

KVObjectHandle ArrayOf(const std::vector<CKVValue>& aValues)
{
    KVObjectHandle h = MakeKVArray();
    for (size_t i = 0; i < aValues.size(); ++i)
    {
        Set(h, QString::number(i), aValues[i]);
    }
    return h;
}
} // namespace

// ---- Layers and styles by index ----

CShapeWithStyle* CGraphicObj::GetLayerAt(int nIndex) const
{
    if (nIndex < 0)
    {
        return m_core.GetFirstLayer();
    }
    const auto& layers = m_core.GetLayers();
    if (nIndex >= int(layers.size()))
    {
        return nullptr;
    }
    return *std::next(layers.begin(), nIndex);
}

CFillStyle* CGraphicObj::GetFillAt(const CShapeWithStyle* pLayer, int nIndex)
{
    return pLayer ? pLayer->GetFills().GetAt(std::max(nIndex, 0)) : nullptr;
}

CLineStyle* CGraphicObj::GetLineStyleAt(const CShapeWithStyle* pLayer, int nIndex)
{
    return pLayer ? pLayer->GetLines().GetAt(std::max(nIndex, 0)) : nullptr;
}

// The gradient square of SWF is 32768 twips wide; scripts see 1.0 as a square as large as the
// shape's smaller side.
double CGraphicObj::GradientScale()
{
    const CDoubleRect box = m_core.GetRecordBounds(true);
    return std::min(box.GetWidth(), box.GetHeight()) / 32768.0;
}

// ---- Fills ----

CKVValue CGraphicObj::DescribeFill(CShapeWithStyle* pLayer, int nIndex)
{
    KVObjectHandle h = NewObject();
    CFillStyle* pFill = GetFillAt(pLayer, nIndex);
    if (!pFill)
    {
        Set(h, u"style"_qs, CKVValue(u"noFill"_qs));
        return CKVValue(h);
    }
    if (!pFill->GetLinkName().isEmpty())
    {
        Set(h, u"libraryItemName"_qs, CKVValue(pFill->GetLinkName()));
        CMovieDocument* pDoc = GetDocObj();
        if (CBrivoObj* pItem = pDoc ? pDoc->FindLibraryItem(pFill->GetLinkName(), nullptr) : nullptr)
        {
            Set(h, u"libraryItem"_qs, CKVValue(pItem->GetScriptObject()));
        }
    }
    const int nKind = KindOfFill(pFill);
    if (nKind != KIND_NONE)
    {
        Set(h, u"style"_qs, CKVValue(QString::fromUtf16(kFillStyleNames[nKind])));
    }
    if (auto* pSolid = dynamic_cast<CFillSolid*>(pFill))
    {
        Set(h, u"color"_qs, CKVValue(static_cast<int>(pSolid->GetColor().GetArgb())));
    }
    else if (auto* pGrad = dynamic_cast<CFillGrad*>(pFill))
    {
        std::vector<CKVValue> aColors;
        std::vector<CKVValue> aRatios;
        if (const CGradient* pGradient = pGrad->GetGradientHandle().Get())
        {
            for (int i = 0; i < pGradient->GetCount(); ++i)
            {
                aColors.emplace_back(static_cast<int>(pGradient->GetRecord(i)->m_color.GetArgb()));
                aRatios.emplace_back(static_cast<int>(pGradient->GetRecord(i)->m_nRatio));
            }
        }
        Set(h, u"colorArray"_qs, CKVValue(ArrayOf(aColors)));
        Set(h, u"posArray"_qs, CKVValue(ArrayOf(aRatios)));
    }
    else if (const CBitsCore* pBits = BitmapOf(pFill))
    {
        Set(h, u"filename"_qs, CKVValue(pBits->GetFileName()));
        Set(h, u"width"_qs, CKVValue(pBits->GetCharacterWidth()));
        Set(h, u"height"_qs, CKVValue(pBits->GetCharacterHeight()));
        for (const char16_t* psz : {u"originalWidth", u"widthOriginal"})
        {
            Set(h, QString::fromUtf16(psz), CKVValue(pBits->GetWidth()));
        }
        for (const char16_t* psz : {u"originalHeight", u"heightOriginal"})
        {
            Set(h, QString::fromUtf16(psz), CKVValue(pBits->GetHeight()));
        }
    }
    const CMatrix3* pMatrix = pFill->GetMatrix();
    if (pMatrix && (pFill->IsGradient() || pFill->IsBitmap()))
    {
        const double k = pFill->IsGradient() ? GradientScale() : 1.0;
        const double d = IsWithinTolerance(k) ? 1.0 : k;
        KVObjectHandle m = NewObject();
        Set(m, u"a"_qs, CKVValue((*pMatrix)(0, 0) / d));
        Set(m, u"b"_qs, CKVValue((*pMatrix)(0, 1) / d));
        Set(m, u"c"_qs, CKVValue((*pMatrix)(1, 0) / d));
        Set(m, u"d"_qs, CKVValue((*pMatrix)(1, 1) / d));
        Set(m, u"tx"_qs, CKVValue((*pMatrix)(2, 0) / 20.0));
        Set(m, u"ty"_qs, CKVValue((*pMatrix)(2, 1) / 20.0));
        Set(h, u"matrix"_qs, CKVValue(m));
    }
    return CKVValue(h);
}

// A fill of a kind with its defaults: white, black to white, or the movie's current image.
CFillStyle* CGraphicObj::NewFillOfKind(int nKind)
{
    static const CColor s_black = ColorOfArgb(0xFF000000);
    static const CColor s_white = ColorOfArgb(0xFFFFFFFF);
    CMovieDocument* pDoc = GetDocObj();
    const CColor aColors[2] = {s_black, s_white};
    const uint8_t aRatios[2] = {0, 255};
    switch (nKind)
    {
    case KIND_SOLID:
        return new CFillSolid(pDoc, s_white);
    case KIND_LINEAR:
    case KIND_RADIAL:
        return new CFillGrad(pDoc, nKind == KIND_RADIAL, aColors, aRatios, 2, CMatrix3());
    case KIND_SINGLE_IMAGE:
    case KIND_TILED_IMAGE:
    {
        // The fill keeps its own copy of the bitmap.
        const CBitsJPEG blank(pDoc);
        return new CFillBitmap(pDoc, nKind == KIND_TILED_IMAGE, &blank, CMatrix3());
    }
    default:
        return nullptr;
    }
}

// Replaces the fill at a 0-based index; the fill that stood there is deleted, not left to leak.
int CGraphicObj::ReplaceFillAt(CFillStyleArray& fills, int nIndex, CFillStyle* pFill)
{
    if (nIndex < 0)
    {
        delete pFill;
        return 0;
    }
    delete fills.DetachAt(nIndex);
    return fills.SetFillAt(nIndex, pFill);
}

void CGraphicObj::ApplyFillData(CFillStyle* pFill, CKVValue& fill)
{
    if (auto* pSolid = dynamic_cast<CFillSolid*>(pFill))
    {
        const CKVValue color = Member(fill, u"color");
        if (!color.IsUndefined())
        {
            if (!pSolid->GetColorHandle().Get())
            {
                pSolid->EnsureOwnColor();
            }
            // A fill linked to a library colour changes that shared colour.
            if (CSolidColor* pShared = pSolid->GetColorHandle().Get())
            {
                pShared->m_color = ColorOfArgb(static_cast<uint32_t>(color.ToInteger()));
            }
        }
        return;
    }
    if (auto* pGrad = dynamic_cast<CFillGrad*>(pFill))
    {
        CKVValue colors = Member(fill, u"colorArray");
        CKVValue ratios = Member(fill, u"posArray");
        CGradient* pGradient = pGrad->GetGradientHandle().Get();
        if (colors.IsUndefined() || ratios.IsUndefined() || !pGradient)
        {
            return;
        }
        const CKVValue nColors = colors.GetMember(u"length"_qs, false);
        const CKVValue nRatios = ratios.GetMember(u"length"_qs, false);
        const int n = (nColors.LessThan(nRatios).ToBoolean() ? nColors : nRatios).ToInteger();
        pGradient->RemoveAllRecords();
        for (int i = 0; i < n; ++i)
        {
            const QString strIndex = QString::number(i);
            const uint32_t nArgb = static_cast<uint32_t>(colors.GetMember(strIndex, false).ToInteger());
            const int nRatio = ratios.GetMember(strIndex, false).ToInteger() & 0xFF;
            pGradient->AddStop(ColorOfArgb(nArgb), nRatio, true);
        }
        return;
    }
    const CKVValue fileName = Member(fill, u"filename");
    auto* pBitmapFill = dynamic_cast<CFillBitmap*>(pFill);
    CBitsCore* pBits = pBitmapFill ? pBitmapFill->GetBitmapHandle().Get() : nullptr;
    if (pBits && !fileName.IsUndefined())
    {
        const QString strName = fileName.ToString();
        if (!strName.isEmpty() && strName != pBits->GetFileName())
        {
            pBits->LoadFromFile(strName);
        }
    }
}

void CGraphicObj::ApplyFillMatrix(CFillStyle* pFill, CKVValue& fill)
{
    CKVValue matrix = Member(fill, u"matrix");
    CMatrix3* pMatrix = pFill->GetMatrix();
    if (matrix.IsUndefined() || !pMatrix || !(pFill->IsGradient() || pFill->IsBitmap()))
    {
        return;
    }
    const double k = pFill->IsGradient() ? GradientScale() : 1.0;
    const double d = IsWithinTolerance(k) ? 1.0 : k;
    double a[9];
    for (int i = 0; i < 9; ++i)
    {
        a[i] = (*pMatrix)(i / 3, i % 3);
    }
    // The members present replace their terms; the others keep the current ones as scripts see them.
    const struct
    {
        const char16_t* pszName;
        int nIndex;
        double dScale;
    } kTerms[] = {{u"a", 0, d}, {u"b", 1, d}, {u"c", 3, d}, {u"d", 4, d}, {u"tx", 6, 20.0}, {u"ty", 7, 20.0}};
    for (const auto& term : kTerms)
    {
        const CKVValue v = Member(matrix, term.pszName);
        if (!v.IsUndefined())
        {
            a[term.nIndex] = v.ToNumber() * term.dScale;
        }
    }
    pMatrix->SetElements(a);
}

void CGraphicObj::ApplyFill(CShapeWithStyle* pLayer, int nIndex, CKVValue& fill)
{
    if (!pLayer)
    {
        return;
    }
    CFillStyleArray& fills = pLayer->GetFills();
    const int nStyleKind = KindOfStyleName(Member(fill, u"style").ToString());
    CFillStyle* pFill = GetFillAt(pLayer, nIndex);
    if (!pFill)
    {
        if (nStyleKind == KIND_NONE)
        {
            return;
        }
        const int nPosition = fills.AddStyle(NewFillOfKind(nStyleKind), false);
        if (nPosition == 0)
        {
            return;
        }
        nIndex = nPosition - 1;
        pFill = fills.GetAt(nIndex);
        FitFillToShape(pFill);
    }
    nIndex = std::max(nIndex, 0);
    if (nStyleKind != KIND_NONE && nStyleKind != KindOfFill(pFill))
    {
        pFill = NewFillOfKind(nStyleKind);
        ReplaceFillAt(fills, nIndex, pFill);
        FitFillToShape(pFill);
    }
    const CKVValue item = Member(fill, u"libraryItem");
    const CKVValue itemName = Member(fill, u"libraryItemName");
    const bool bLinking = !item.IsUndefined() || !itemName.IsUndefined();
    if (!bLinking)
    {
        ApplyFillData(pFill, fill);
    }
    ApplyFillMatrix(pFill, fill);
    if (bLinking)
    {
        QString strName;
        if (item.IsObject())
        {
            if (CBrivoObj* pNode = NodeOfScriptValue(item))
            {
                strName = pNode->IsSymbol() || pNode->IsContent() ? pNode->GetName() : QString();
            }
        }
        else
        {
            strName = (!item.IsUndefined() ? item : itemName).ToString();
        }
        pFill->SetLinkName(strName);
    }
}

void CGraphicObj::SetFillFromScript(std::vector<CKVValue>& aArgs)
{
    if (aArgs.empty())
    {
        return;
    }
    CKVValue fill = aArgs[0];
    const bool bOneLayer = aArgs.size() > 1;
    const int nIndex = aArgs.size() > 2 ? aArgs[2].ToInteger() : -1;
    std::vector<CShapeWithStyle*> aLayers;
    if (bOneLayer)
    {
        if (CShapeWithStyle* p = GetLayerAt(aArgs[1].ToInteger()))
        {
            aLayers.push_back(p);
        }
    }
    else
    {
        aLayers.assign(m_core.GetLayers().begin(), m_core.GetLayers().end());
    }
    if (Member(fill, u"style").ToString() == u"noFill")
    {
        for (CShapeWithStyle* pLayer : aLayers)
        {
            if (pLayer->GetFills().IsEmpty())
            {
                continue;
            }
            if (nIndex < 0 || aArgs.size() <= 2)
            {
                pLayer->ReplaceStyles(-1, -1, -1, 0, -1, 0, false);
                pLayer->GetFills().RemoveAll(false);
            }
            else
            {
                pLayer->ReplaceStyles(-1, -1, nIndex + 1, 0, nIndex + 1, 0, false);
            }
        }
        m_core.CompactStyles();
        return;
    }
    for (CShapeWithStyle* pLayer : aLayers)
    {
        if (pLayer->GetFills().IsEmpty())
        {
            ApplyFill(pLayer, -1, fill);
            pLayer->ReplaceStyles(-1, -1, -1, 1, -1, -1, true);
        }
        else if (aArgs.size() > 2)
        {
            ApplyFill(pLayer, nIndex, fill);
        }
        else
        {
            for (int i = 0; i < pLayer->GetFills().GetCount(); ++i)
            {
                ApplyFill(pLayer, i, fill);
            }
        }
    }
}

// ---- Strokes ----

CKVValue CGraphicObj::DescribeStroke(CShapeWithStyle* pLayer, int nIndex)
{
    KVObjectHandle h = NewObject();
    const CLineStyle* pLine = GetLineStyleAt(pLayer, nIndex);
    if (!pLine)
    {
        Set(h, u"style"_qs, CKVValue(u"noStroke"_qs));
        return CKVValue(h);
    }
    int nStyle = kCustomStroke;
    for (int i = 1; i < kCustomStroke; ++i)
    {
        if (kStrokeStyles[i].aDashes == pLine->m_aDashPattern)
        {
            nStyle = i;
            break;
        }
    }
    Set(h, u"style"_qs, CKVValue(QString::fromUtf16(kStrokeStyles[nStyle].pszName)));
    Set(h, u"custom"_qs, CKVValue(pLine->GetDashPatternText()));
    Set(h, u"color"_qs, CKVValue(static_cast<int>(pLine->m_pColor ? pLine->m_pColor->m_color.GetArgb() : 0)));
    Set(h, u"thickness"_qs, CKVValue(pLine->m_nWidth / 20.0));
    return CKVValue(h);
}

void CGraphicObj::SetDashStyle(CLineStyle* pLine, QString strName, const QString& strCustom)
{
    if (strName.isEmpty())
    {
        if (strCustom.isEmpty())
        {
            return;
        }
        strName = u"custom"_qs;
    }
    int nStyle = 0;
    for (int i = 0; i < int(std::size(kStrokeStyles)); ++i)
    {
        if (strName.compare(QString::fromUtf16(kStrokeStyles[i].pszName), Qt::CaseInsensitive) == 0)
        {
            nStyle = i;
            break;
        }
    }
    pLine->m_aDashPattern.clear();
    if (nStyle == kCustomStroke)
    {
        pLine->SetDashPatternText(strCustom);
    }
    else
    {
        pLine->m_aDashPattern = kStrokeStyles[nStyle].aDashes;
    }
}

void CGraphicObj::ApplyStroke(CShapeWithStyle* pLayer, int nIndex, CKVValue& stroke)
{
    if (!pLayer)
    {
        return;
    }
    CLineStyle* pLine = GetLineStyleAt(pLayer, nIndex);
    if (!pLine)
    {
        const int nPosition = pLayer->GetLines().AddNewStyle(GetDocObj(), 0xFF000000, 0);
        if (nPosition == 0)
        {
            return;
        }
        if (pLayer->GetLines().GetCount() == 1)
        {
            pLayer->ReplaceStyles(-1, 1, -1, -1, -1, -1, false);
        }
        pLine = pLayer->GetLines().GetAt(nPosition - 1);
    }
    const CKVValue style = Member(stroke, u"style");
    const CKVValue custom = Member(stroke, u"custom");
    if (!style.IsUndefined() || !custom.IsUndefined())
    {
        SetDashStyle(pLine, style.IsUndefined() ? QString() : style.ToString(),
                     custom.IsUndefined() ? QString() : custom.ToString());
    }
    const CKVValue color = Member(stroke, u"color");
    if (!color.IsUndefined())
    {
        pLine->SetColor(static_cast<uint32_t>(color.ToInteger()));
    }
    const CKVValue thickness = Member(stroke, u"thickness");
    if (!thickness.IsUndefined())
    {
        // Truncated toward zero and kept to the width's 16 bits.
        pLine->SetWidth(static_cast<uint16_t>(static_cast<int64_t>(std::trunc(thickness.ToNumber() * 20.0))));
    }
    m_core.CompactStyles();
}

void CGraphicObj::SetStrokeFromScript(std::vector<CKVValue>& aArgs)
{
    if (aArgs.empty())
    {
        return;
    }
    CKVValue stroke = aArgs[0];
    const bool bWithIndex = aArgs.size() > 2;
    const int nIndex = bWithIndex ? aArgs[2].ToInteger() : -1;
    std::vector<CShapeWithStyle*> aLayers;
    if (aArgs.size() > 1)
    {
        if (CShapeWithStyle* p = GetLayerAt(aArgs[1].ToInteger()))
        {
            aLayers.push_back(p);
        }
    }
    else
    {
        aLayers.assign(m_core.GetLayers().begin(), m_core.GetLayers().end());
    }
    if (Member(stroke, u"style").ToString().compare(u"noStroke"_qs, Qt::CaseInsensitive) == 0)
    {
        for (CShapeWithStyle* pLayer : aLayers)
        {
            if (!bWithIndex)
            {
                pLayer->ReplaceStyles(-1, 0, -1, -1, -1, -1, false);
                pLayer->GetLines().RemoveAll();
            }
            else
            {
                pLayer->ReplaceStyles(nIndex + 1, 0, -1, -1, -1, -1, false);
            }
        }
        m_core.CompactStyles();
        return;
    }
    for (CShapeWithStyle* pLayer : aLayers)
    {
        if (pLayer->GetLines().GetCount() == 0)
        {
            ApplyStroke(pLayer, -1, stroke);
            pLayer->ReplaceStyles(0, 1, -1, -1, -1, -1, false);
        }
        else if (bWithIndex)
        {
            ApplyStroke(pLayer, nIndex, stroke);
        }
        else
        {
            for (int i = 0; i < pLayer->GetLines().GetCount(); ++i)
            {
                ApplyStroke(pLayer, i, stroke);
            }
        }
    }
}
