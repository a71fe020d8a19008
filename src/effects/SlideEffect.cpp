#include "effects/SlideEffect.h"

#include <climits>

#include "effects/StringIds.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"

IMPLEMENT_SERIAL(CEffectSlide, CEffectObj, VERSIONABLE_SCHEMA | 1)

namespace
{
constexpr int kSlidePageOptions = 3;
constexpr int kCreatedFrameCount = 10;
// The object stops one pixel beyond the stage edge.
constexpr double kBeyondEdge = 20.0;

void InitSlide(CEffectSlide& effect, bool bSlideOut, SEffectState& start)
{
    effect.SetFrameCount(kCreatedFrameCount);
    effect.SetTransformPageOptions(kSlidePageOptions);
    effect.SetSmoothing(0);
    if (!bSlideOut)
    {
        start.m_nAlphaMode = SEffectState::MODE_ABSOLUTE;
        start.m_dAlpha = 100.0;
    }
}

// Whether the object takes up an effect that starts now where the effects before it left it: the
// one before left it on stage, so it is still placed there. The first effect, and one after an
// effect that took the object off, start from the object's own placement.
bool UsesCurrentPlacement(const SEffectContext& ctx)
{
    return ctx.m_bHasTarget && ctx.m_bPreviousVisible;
}
} // namespace

CEffectSlide::CEffectSlide()
{
    InitSlide(*this, m_bSlideOut, StartState());
}

CEffectSlide::CEffectSlide(bool bSlideOut, int nSide, CBrivoObj* pOwner)
    : CEffectObj(pOwner)
    , m_bSlideOut(bSlideOut)
    , m_nSlideSide(nSide)
{
    InitSlide(*this, m_bSlideOut, StartState());
}

void CEffectSlide::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    const uint8_t nSchema = ExchangeSchemaByte(ar, 1);
    if (ar.IsStoring())
    {
        ar << int32_t(m_bSlideOut) << int32_t(m_nSlideSide);
        return;
    }
    int32_t nOut = 0;
    int32_t nSide = 0;
    ar >> nOut;
    if (nSchema != 0)
    {
        ar >> nSide;
    }
    m_bSlideOut = nOut != 0;
    m_nSlideSide = nSide >= 0 && nSide < SIDE_COUNT ? nSide : SIDE_LEFT;
}

bool CEffectSlide::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectSlide>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_bSlideOut == m_bSlideOut &&
           p->m_nSlideSide == m_nSlideSide;
}

QString CEffectSlide::GetDisplayName() const
{
    static constexpr unsigned kSides[SIDE_COUNT] = {
        IDS_EFFECT_SIDE_LEFT,        IDS_EFFECT_SIDE_RIGHT,        IDS_EFFECT_SIDE_TOP,
        IDS_EFFECT_SIDE_BOTTOM,      IDS_EFFECT_SIDE_TOP_LEFT,     IDS_EFFECT_SIDE_TOP_RIGHT,
        IDS_EFFECT_SIDE_BOTTOM_LEFT, IDS_EFFECT_SIDE_BOTTOM_RIGHT,
    };
    return FormatResString(IDS_EFFECT_SLIDE_LABEL,
                           {LoadResString(m_bSlideOut ? IDS_EFFECT_SLIDE_OUT_TO : IDS_EFFECT_SLIDE_IN_FROM),
                            LoadResString(kSides[m_nSlideSide])});
}

bool CEffectSlide::GetKeyMatrix(const CMatrix3& m, CEffectObj* pPrevious)
{
    if (m_bSlideOut)
    {
        return false;
    }
    CEffectObj::GetKeyMatrix(m, nullptr);
    if (pPrevious)
    {
        pPrevious->GetKeyMatrix(m, nullptr);
    }
    return true;
}

void CEffectSlide::SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const
{
    CEffectObj::SetupStates(ctx, start, end);
    if (!ctx.m_pTarget)
    {
        return;
    }
    // The box is measured at the scale and turn of the moment the object is off stage.
    const SEffectTransformStates s =
        ComputeEffectTransformStates(start, end, ctx.m_matrix, ctx.m_ptReference);
    CMatrix3 m;
    if (m_bSlideOut)
    {
        m.SetScalesAndAngles(s.m_ptEndScales.x, s.m_ptEndScales.y, s.m_ptEndAngles.x, s.m_ptEndAngles.y);
    }
    else
    {
        m.SetScalesAndAngles(s.m_ptStartScales.x, s.m_ptStartScales.y, s.m_ptStartAngles.x,
                             s.m_ptStartAngles.y);
    }
    const CDoubleRect b = m.TransformRect(ctx.m_pTarget->GetBounds(0, false, false));
    // Sliding in after an effect that left the object on stage, it comes to rest where that one left
    // it; otherwise at its own place.
    const bool bCurrent = m_bSlideOut || UsesCurrentPlacement(ctx);
    const CDoublePoint p = bCurrent ? ctx.m_matrix.GetTranslation() : ctx.m_ownMatrix.GetTranslation();
    // Inside a parent symbol the object's positions are relative to the parent's origin, so the stage
    // is moved by minus the parent's offset in its own container.
    CDoubleRect rcStage = ctx.m_rcStage;
    CBrivoObj* pParent = ctx.m_pTarget->GetParent();
    if (auto* pParentSymbol = DynamicDowncast<CSimpleSymbolObj>(pParent);
        pParentSymbol && pParentSymbol->IsSymbol() && !pParentSymbol->IsScene())
    {
        const CDoublePoint offset = pParentSymbol->GetLocalMatrix().GetTranslation();
        rcStage = CDoubleRect(rcStage.GetLeft() - offset.x, rcStage.GetTop() - offset.y,
                              rcStage.GetRight() - offset.x, rcStage.GetBottom() - offset.y);
    }
    CDoublePoint q = p;
    const bool bLeft =
        m_nSlideSide == SIDE_LEFT || m_nSlideSide == SIDE_TOP_LEFT || m_nSlideSide == SIDE_BOTTOM_LEFT;
    const bool bRight =
        m_nSlideSide == SIDE_RIGHT || m_nSlideSide == SIDE_TOP_RIGHT || m_nSlideSide == SIDE_BOTTOM_RIGHT;
    const bool bTop =
        m_nSlideSide == SIDE_TOP || m_nSlideSide == SIDE_TOP_LEFT || m_nSlideSide == SIDE_TOP_RIGHT;
    const bool bBottom =
        m_nSlideSide == SIDE_BOTTOM || m_nSlideSide == SIDE_BOTTOM_LEFT || m_nSlideSide == SIDE_BOTTOM_RIGHT;
    if (bLeft)
    {
        q.x = rcStage.GetLeft() - b.GetRight() - kBeyondEdge;
    }
    if (bRight)
    {
        q.x = rcStage.GetRight() - b.GetLeft() + kBeyondEdge;
    }
    if (bTop)
    {
        q.y = rcStage.GetTop() - b.GetBottom() - kBeyondEdge;
    }
    if (bBottom)
    {
        q.y = rcStage.GetBottom() - b.GetTop() + kBeyondEdge;
    }
    start.m_nPositionMode = end.m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    const CDoublePoint from = m_bSlideOut ? p : q;
    const CDoublePoint to = m_bSlideOut ? q : p;
    start.m_ptPosition = CDoublePoint(from.x / 20.0, from.y / 20.0);
    end.m_ptPosition = CDoublePoint(to.x / 20.0, to.y / 20.0);
}
