// The drawing tools' template shape: the fill and line style the next drawn shape takes.
#include "document/DocObj.h"
#include "shapes/FillStyle.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

namespace
{
constexpr uint32_t kDefaultLineArgb = 0xFF000000u;   // opaque black
constexpr uint32_t kDefaultFillColorRef = 0xFFBA7Au; // red 122, green 186, blue 255
constexpr uint16_t kDefaultLineWidth = 20;           // one pixel

// The template carries no identity of the object it was taken from.
void CleanTemplate(CGraphicObj& t)
{
    t.SetNameRaw(QString());
    t.ResetComponentDefinition();
}

// A layer that holds styles only: its single move-to keeps the layer from counting as empty, which
// would hide its styles from the first-style queries.
CShapeWithStyle* NewStyleLayer()
{
    auto* p = new CShapeWithStyle;
    p->AddMoveTo(0, 0);
    return p;
}

template <class Style>
Style* CopyOf(const Style* pSource)
{
    auto* p = static_cast<Style*>(pSource->CreateEmpty(nullptr));
    p->CopyFrom(pSource);
    return p;
}
} // namespace

CGraphicObj* CDocObj::GetDrawingToolSettings()
{
    if (!m_pDrawingToolSettings)
    {
        // The movie is its parent, as for the content list, but it is none of the movie's children.
        auto* p = new CGraphicObj(this);
        CleanTemplate(*p);
        p->GetShapeCore().Clear();
        auto* pLayer = NewStyleLayer();
        pLayer->GetLines().AddNewStyle(this, kDefaultLineArgb, kDefaultLineWidth);
        pLayer->GetFills().AddSolidFill(this, CColor(kDefaultFillColorRef, 255));
        p->GetShapeCore().AddShapeWithStyle(pLayer);
        p->Recenter();
        m_pDrawingToolSettings = p;
    }
    return m_pDrawingToolSettings;
}

CBrivoObj* CDocObj::AdoptToolSettings(CBrivoObj* pObject)
{
    if (auto* pText = dynamic_cast<CTextObj*>(pObject))
    {
        AdoptTextToolSettings(*pText);
        return pObject;
    }
    auto* pShape = dynamic_cast<CGraphicObj*>(pObject);
    CGraphicObj* pTemplate = GetDrawingToolSettings();
    if (!pShape || pShape == pTemplate)
    {
        return pObject;
    }
    pTemplate->CopyFrom(*pShape, true);
    CleanTemplate(*pTemplate);
    // Only the picked shape's first styles survive, in a fresh layer.
    const CFillStyle* pFill = pShape->GetShapeCore().GetFirstFillStyle();
    const CLineStyle* pLine = pShape->GetShapeCore().GetFirstLineStyle();
    auto* pLayer = NewStyleLayer();
    if (pFill)
    {
        pLayer->GetFills().AddStyle(CopyOf(pFill), true);
    }
    if (pLine)
    {
        pLayer->GetLines().AddStyle(CopyOf(pLine), true);
    }
    pTemplate->GetShapeCore().Clear();
    pTemplate->GetShapeCore().AddShapeWithStyle(pLayer);
    pTemplate->Recenter();
    return pTemplate;
}

void CDocObj::DeleteDrawingToolSettings()
{
    if (m_pDrawingToolSettings)
    {
        m_pDrawingToolSettings->SetParent(nullptr);
        DeleteObject(m_pDrawingToolSettings);
        m_pDrawingToolSettings = nullptr;
    }
}
