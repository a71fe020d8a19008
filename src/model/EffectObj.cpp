#include "EffectObj.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/Prefetch.h"
#include "foundation/RecordPool.h"

IMPLEMENT_SERIAL(CEffectObj, CBrivoObj, VERSIONABLE_SCHEMA | CEffectObj::kSchema)
IMPLEMENT_SERIAL(CEffectShow, CEffectObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CEffectHide, CEffectObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CEffectTransform, CEffectObj, VERSIONABLE_SCHEMA | 1)

namespace
{
PFN_EFFECT_FACTORY g_pfnEffectFactory = nullptr;

// A block of settings made on first use: the block, or the unset settings while there is none.
template <class T>
const T& BlockOrUnset(const std::unique_ptr<T>& pBlock)
{
    static const T kUnset;
    return pBlock ? *pBlock : kUnset;
}

template <class T>
T& MadeBlock(std::unique_ptr<T>& pBlock)
{
    if (!pBlock)
    {
        pBlock = std::make_unique<T>();
    }
    return *pBlock;
}

// The same bits: a state held once must be written as both were (0.0 and -0.0 compare equal, and
// are written apart).
bool SameBits(const SEffectState& a, const SEffectState& b)
{
    static_assert(sizeof(SEffectState) == 10 * sizeof(int) + 10 * sizeof(double), "a state has no padding");
    return std::memcmp(&a, &b, sizeof(SEffectState)) == 0;
}
} // namespace

CEffectObj::CEffectObj() = default;

CEffectObj::CEffectObj(CBrivoObj* pOwner)
    : CBrivoObj(pOwner)
{
}

CEffectObj::~CEffectObj() = default;

void* CEffectObj::operator new(size_t nBytes)
{
    return recordpool::Allocate(nBytes);
}

void CEffectObj::operator delete(void* p, size_t nBytes) noexcept
{
    recordpool::Free(p, nBytes);
}

void CEffectObj::Reset(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    m_nStartFrame = 0;
    m_nFrameCount = 0;
    m_nTransformPageOptions = 0;
    m_bResetAtStart = false;
    m_nKeyframeSmoothing = 1;
    m_bOrientToPath = false;
    m_bOrientOverride = false;
    m_bContinueFromPrevious = true;
    m_bSettingsChanged = false;
    m_bCustomPageFlag = false;
    m_nMotionPathType = -1;
    m_ptStartControl = m_ptEndControl = CDoublePoint(0, 0);
    ClearStates();
    m_pEasing.reset();
    m_pMedia.reset();
    m_pRare.reset();
}

const CEffectObj::SRareSettings& CEffectObj::Rare() const
{
    return BlockOrUnset(m_pRare);
}

CEffectObj::SRareSettings& CEffectObj::EditRare()
{
    return MadeBlock(m_pRare);
}

void CEffectObj::ClearCustomAndExpressions()
{
    if (m_pRare)
    {
        m_pRare->aCustom.clear();
        m_pRare->aExpressions.clear();
    }
}

const SEffectEasing& CEffectObj::GetEasing() const
{
    return BlockOrUnset(m_pEasing);
}

SEffectEasing& CEffectObj::Easing()
{
    return MadeBlock(m_pEasing);
}

const CEffectObj::SMediaSettings& CEffectObj::Media() const
{
    return BlockOrUnset(m_pMedia);
}

CEffectObj::SMediaSettings& CEffectObj::EditMedia()
{
    return MadeBlock(m_pMedia);
}

void CEffectObj::SetMedia(const SMediaSettings& media)
{
    if (media == SMediaSettings())
    {
        m_pMedia.reset();
    }
    else
    {
        EditMedia() = media;
    }
}

void CEffectObj::CopyEffectFrom(const CEffectObj& source)
{
    if (&source == this)
    {
        return;
    }
    m_nStartFrame = source.m_nStartFrame;
    m_nFrameCount = source.m_nFrameCount;
    m_nTransformPageOptions = source.m_nTransformPageOptions;
    m_bResetAtStart = source.m_bResetAtStart;
    m_nKeyframeSmoothing = source.m_nKeyframeSmoothing;
    m_bOrientToPath = source.m_bOrientToPath;
    m_bOrientOverride = source.m_bOrientOverride;
    m_bContinueFromPrevious = source.m_bContinueFromPrevious;
    m_bSettingsChanged = source.m_bSettingsChanged;
    m_bCustomPageFlag = source.m_bCustomPageFlag;
    m_nMotionPathType = source.m_nMotionPathType;
    m_ptStartControl = source.m_ptStartControl;
    m_ptEndControl = source.m_ptEndControl;
    m_start = source.m_start;
    SetEndState(source.GetEndState());
    if (source.m_pEasing)
    {
        Easing() = *source.m_pEasing;
    }
    else
    {
        m_pEasing.reset();
    }
    SetMedia(source.Media());
    if (m_pRare || !source.GetCustomRows().empty())
    {
        EditRare().aCustom = source.GetCustomRows();
    }
}

bool CEffectObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* p = DynamicDowncast<CEffectObj>(pOther);
    return p && CBrivoObj::IsEqual(pOther) && m_nStartFrame == p->m_nStartFrame &&
           m_nFrameCount == p->m_nFrameCount && m_start == p->m_start && GetEndState() == p->GetEndState() &&
           GetEasing() == p->GetEasing() && m_bContinueFromPrevious == p->m_bContinueFromPrevious &&
           m_nMotionPathType == p->m_nMotionPathType && m_ptStartControl == p->m_ptStartControl &&
           m_ptEndControl == p->m_ptEndControl && GetCustomRows() == p->GetCustomRows();
}

bool CEffectObj::StandardPagesAreExtra() const
{
    return !(IsShow() || IsHide() || PlaysSound() || GetRuntimeClass() == RUNTIME_CLASS(CEffectTransform));
}

bool CEffectObj::LeavesVisible() const
{
    if (IsHide())
    {
        return false;
    }
    // The end alpha on a full object: the end state's alpha channel applied to 256.
    const SEffectState& end = GetEndState();
    const double dAlpha = ResolveEffectComponent(end.m_nAlphaMode, false, 256.0, end.m_dAlpha * 2.56);
    return dAlpha > 0.0;
}

bool CEffectObj::HasMovement() const
{
    return IsHide() || GetStartMatrix() != GetEndMatrix() || m_nMotionPathType > 1;
}

void CEffectObj::SetupStates(const SEffectContext&, SEffectState& start, SEffectState& end) const
{
    start = m_start;
    end = GetEndState();
}

CEffectPlacementTrack CEffectObj::GetPlacementTrack(const SEffectContext& ctx) const
{
    CEffectPlacementTrack track;
    FillPlacementTrack(ctx, track);
    return track;
}

void CEffectObj::FillPlacementTrack(const SEffectContext& ctx, CEffectPlacementTrack& track) const
{
    SEffectState start;
    SEffectState end;
    SetupStates(ctx, start, end);
    const SEffectTransformStates states =
        ComputeEffectTransformStates(start, end, ctx.m_matrix, ctx.m_ptReference);
    SEffectOrientation orient;
    orient.m_bOverride = m_bOrientOverride;
    BuildMotionPathInto(track.EditPath(), ctx, states, &orient.m_ptStartTangent, &orient.m_ptEndTangent);
    track.Reset(GetEasing(), GetPlacementFrameCount(), states, ctx.m_ptReference,
                m_bOrientToPath ? &orient : nullptr);
}

CMatrix3 CEffectObj::GetMatrixAt(int nOffset, const SEffectContext& ctx) const
{
    return GetPlacementTrack(ctx).At(std::min(nOffset, GetPlacementFrameCount() - 1));
}

SEffectColorTrack CEffectObj::GetColorTrack(const SEffectContext& ctx) const
{
    SEffectState start;
    SEffectState end;
    SetupStates(ctx, start, end);
    SEffectColorTrack track;
    track.m_easing = GetEasing();
    track.m_nCount = m_nFrameCount;
    ComputeEffectColorStates(start, end, ctx.m_color, ctx.m_ownColor, track.m_start, track.m_end);
    return track;
}

CColorTransform CEffectObj::GetColorTransformAt(int nOffset, const SEffectContext& ctx) const
{
    return GetColorTrack(ctx).At(nOffset);
}

CMatrix3 CEffectObj::GetMatrixAt(int nOffset) const
{
    return GetMatrixAt(nOffset, SEffectContext());
}

CColorTransform CEffectObj::GetColorTransformAt(int nOffset) const
{
    return GetColorTransformAt(nOffset, SEffectContext());
}

namespace
{
bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The translation of a state's placement on an object at the identity placement, as its matrix
// holds it (an unset point as the origin).
CDoublePoint PositionOfState(const SEffectState& s)
{
    const CDoublePoint t = ResolveEffectPoint(s.m_nPositionMode, CDoublePoint(0, 0),
                                              CDoublePoint(s.m_ptPosition.x * 20.0, s.m_ptPosition.y * 20.0));
    return t.IsUnset() ? CDoublePoint(0, 0) : t;
}

// A state's placement on an object at the identity placement.
CMatrix3 MatrixOfState(const SEffectState& s)
{
    // The scales and angles of the identity placement (as CMatrix3 keeps them for it).
    const CDoublePoint identityScales(1.0, 1.0);
    const CDoublePoint identityAngles(0.0, 90.0);
    const CDoublePoint scales = ResolveEffectPoint(
        s.m_nScaleMode, identityScales, CDoublePoint(s.m_ptScale.x / 100.0, s.m_ptScale.y / 100.0));
    const CDoublePoint angles = ResolveEffectPoint(s.m_nAngleMode, identityAngles, s.m_ptAngles);
    CMatrix3 m;
    if (s.m_nScaleMode != 0 || s.m_nAngleMode != 0)
    {
        m.SetScalesAndAngles(scales.x, scales.y, angles.x, angles.y);
    }
    m.SetTranslation(PositionOfState(s));
    return m;
}

CColorTransform ColorOfState(const SEffectState& s)
{
    return ComputeEffectStartColor(s, CColorTransform(), CColorTransform());
}
} // namespace

bool CEffectStatePlacements::SameLinearPart(const SEffectState& s) const
{
    return m_bKept && s.m_nScaleMode == m_kept.m_nScaleMode && s.m_nAngleMode == m_kept.m_nAngleMode &&
           SameBits(s.m_ptScale.x, m_kept.m_ptScale.x) && SameBits(s.m_ptScale.y, m_kept.m_ptScale.y) &&
           SameBits(s.m_ptAngles.x, m_kept.m_ptAngles.x) && SameBits(s.m_ptAngles.y, m_kept.m_ptAngles.y);
}

void CEffectStatePlacements::KeepLinearPartOf(const SEffectState& s)
{
    m_matrix = MatrixOfState(s);
    m_kept.m_nScaleMode = s.m_nScaleMode;
    m_kept.m_nAngleMode = s.m_nAngleMode;
    m_kept.m_ptScale = s.m_ptScale;
    m_kept.m_ptAngles = s.m_ptAngles;
    m_bKept = true;
    m_bImageKept = false;
}

const CMatrix3& CEffectStatePlacements::Of(const SEffectState& s)
{
    if (SameLinearPart(s))
    {
        m_matrix.SetTranslation(PositionOfState(s));
    }
    else
    {
        KeepLinearPartOf(s);
    }
    return m_matrix;
}

CDoublePoint CEffectStatePlacements::MapThrough(const SEffectState& s, const CDoublePoint& pt)
{
    if (!SameLinearPart(s))
    {
        KeepLinearPartOf(s);
    }
    if (!m_bImageKept || !SameBits(pt.x, m_ptImageOf.x) || !SameBits(pt.y, m_ptImageOf.y))
    {
        const CMatrix3& m = m_matrix;
        m_ptImage = CDoublePoint(pt.x * m(0, 0) + pt.y * m(1, 0), pt.x * m(0, 1) + pt.y * m(1, 1));
        m_ptImageOf = pt;
        m_bImageKept = true;
    }
    // The translation the matrix would hold (PositionOfState is never unset).
    const CDoublePoint t = PositionOfState(s);
    return CDoublePoint(m_ptImage.x + t.x, m_ptImage.y + t.y);
}

CMatrix3 CEffectObj::GetStartMatrix() const
{
    return MatrixOfState(m_start);
}

CMatrix3 CEffectObj::GetEndMatrix() const
{
    return MatrixOfState(GetEndState());
}

CDoublePoint CEffectObj::GetStartPosition() const
{
    return PositionOfState(m_start);
}

CDoublePoint CEffectObj::GetEndPosition() const
{
    return PositionOfState(GetEndState());
}

CColorTransform CEffectObj::GetStartColorTransform() const
{
    return ColorOfState(m_start);
}

CColorTransform CEffectObj::GetEndColorTransform() const
{
    return ColorOfState(GetEndState());
}

void CEffectObj::PrefetchStates() const
{
    PrefetchLines(this, 1);
    PrefetchObject(m_start);
    PrefetchLines(&m_pEnd, 1);
}

void CEffectObj::PrefetchEndState() const
{
    if (m_pEnd)
    {
        PrefetchObject(*m_pEnd);
    }
}

SEffectState& CEffectObj::SeparateEnd()
{
    if (!m_pEnd)
    {
        m_pEnd = std::make_unique<SEffectState>(m_start);
    }
    return *m_pEnd;
}

void CEffectObj::ShareEndIfSame()
{
    if (m_pEnd && SameBits(*m_pEnd, m_start))
    {
        m_pEnd.reset();
    }
}

void CEffectObj::SetEndState(const SEffectState& end)
{
    if (SameBits(end, m_start))
    {
        m_pEnd.reset();
    }
    else
    {
        SeparateEnd() = end;
    }
}

void CEffectObj::ClearStates()
{
    m_start.Clear();
    m_pEnd.reset();
}

void CEffectObj::SetPlacement(const CMatrix3& m, const CColorTransform& c)
{
    m_pEnd.reset();
    m_start.SetFromMatrix(m);
    m_start.SetFromColorTransform(c);
}

void CEffectObj::SetStartMatrix(const CMatrix3& m)
{
    SeparateEnd();
    m_start.SetFromMatrix(m);
    ShareEndIfSame();
}

void CEffectObj::SetStartColorTransform(const CColorTransform& c)
{
    SeparateEnd();
    m_start.SetFromColorTransform(c);
    ShareEndIfSame();
}

void CEffectObj::DropOwnStartPlacement()
{
    SeparateEnd();
    m_start.Clear();
    ShareEndIfSame();
}

bool CEffectObj::SetEndMatrix(const CMatrix3& m)
{
    SeparateEnd().SetFromMatrix(m);
    ShareEndIfSame();
    return m_nFrameCount <= 1;
}

bool CEffectObj::GetKeyMatrix(const CMatrix3& m, CEffectObj* /*pPrevious*/)
{
    const auto toHundredths = [](double d) { return std::floor(d * 100.0 + 0.5) / 100.0; };
    const CDoublePoint t = m.GetTranslation();
    const CDoublePoint s = m.GetScales();
    const CDoublePoint a = m.GetAngles();
    const CDoublePoint position(RoundToInt(t.x) / 20.0, RoundToInt(t.y) / 20.0);
    const CDoublePoint scale(toHundredths(s.x * 100.0), toHundredths(s.y * 100.0));
    const CDoublePoint angles(toHundredths(a.x), toHundredths(a.y));
    const SEffectState& current = GetEndState();
    const bool bSame = current.m_nPositionMode == SEffectState::MODE_ABSOLUTE &&
                       current.m_ptPosition == position &&
                       current.m_nScaleMode == SEffectState::MODE_ABSOLUTE && current.m_ptScale == scale &&
                       current.m_nAngleMode == SEffectState::MODE_ABSOLUTE && current.m_ptAngles == angles;
    if (!bSame)
    {
        SEffectState& end = EndState();
        end.m_nScaleMode = end.m_nAngleMode = SEffectState::MODE_ABSOLUTE;
        end.m_ptScale = scale;
        end.m_ptAngles = angles;
        // Last, as it shares the two states again when they have become the same.
        SetEndPositionFromPoint(t, false);
    }
    if ((IsSingleFrame() || IsContinueFromPrevious() || IsFrameMapping()) && HasOwnStartPlacement())
    {
        DropOwnStartPlacement();
    }
    return IsSingleFrame();
}

bool CEffectObj::SetEndColorTransform(const CColorTransform& c)
{
    SeparateEnd().SetFromColorTransform(c);
    ShareEndIfSame();
    return m_nFrameCount <= 1;
}

void CEffectObj::SetStartPosition(const CDoublePoint& pt, bool bUpdate)
{
    SeparateEnd();
    m_start.m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    m_start.m_ptPosition = CDoublePoint(pt.x / 20.0, pt.y / 20.0);
    ShareEndIfSame();
    if (bUpdate)
    {
        RefreshTiming();
    }
}

void CEffectObj::SetEndPosition(const CDoublePoint& pt, bool bUpdate)
{
    SEffectState& end = SeparateEnd();
    end.m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    end.m_ptPosition = CDoublePoint(pt.x / 20.0, pt.y / 20.0);
    ShareEndIfSame();
    if (bUpdate)
    {
        RefreshTiming();
    }
}

void CEffectObj::SetStartAndEndPosition(const CDoublePoint& ptStart, const CDoublePoint& ptEnd)
{
    const CDoublePoint start(ptStart.x / 20.0, ptStart.y / 20.0);
    const CDoublePoint end(ptEnd.x / 20.0, ptEnd.y / 20.0);
    if (m_pEnd || std::memcmp(&start, &end, sizeof(CDoublePoint)) != 0)
    {
        SEffectState& endState = SeparateEnd();
        endState.m_nPositionMode = SEffectState::MODE_ABSOLUTE;
        endState.m_ptPosition = end;
    }
    m_start.m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    m_start.m_ptPosition = start;
    ShareEndIfSame();
}

void CEffectObj::GetMotionPosition(int nOffset, CDoublePoint& pt1, CDoublePoint& pt2) const
{
    pt1 = GetMatrixAt(nOffset).GetTranslation();
    pt2 = pt1;
}

void CEffectObj::SaveKeys()
{
    SRareSettings& rare = EditRare();
    rare.nSavedPathType = m_nMotionPathType;
    rare.ptSavedStartControl = m_ptStartControl;
    rare.ptSavedEndControl = m_ptEndControl;
}

void CEffectObj::RestoreSavedKeys()
{
    const SRareSettings& rare = Rare();
    m_nMotionPathType = rare.nSavedPathType;
    m_ptStartControl = rare.ptSavedStartControl;
    m_ptEndControl = rare.ptSavedEndControl;
}

void CEffectObj::SetContinueFromPrevious(bool b)
{
    m_bContinueFromPrevious = b;
    if (b)
    {
        DropOwnStartPlacement();
    }
}

void CEffectObj::SetExpression(const QString& strName, const QString& strText)
{
    if (strText.isEmpty() && !m_pRare)
    {
        return;
    }
    ExpressionTable& table = EditRare().aExpressions;
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == strName; });
    if (strText.isEmpty())
    {
        if (it != table.end())
        {
            table.erase(it);
        }
        return;
    }
    if (it != table.end())
    {
        it->second = strText;
    }
    else
    {
        table.emplace_back(strName, strText);
    }
}

QString CEffectObj::GetExpression(const QString& strName) const
{
    for (const auto& e : GetExpressions())
    {
        if (e.first == strName)
        {
            return e.second;
        }
    }
    return QString();
}

void CEffectObj::TrimCustomRows()
{
    if (!m_pRare)
    {
        return;
    }
    std::vector<SCustomRow>& rows = m_pRare->aCustom;
    while (!rows.empty() && rows.back() == SCustomRow())
    {
        rows.pop_back();
    }
}

// ---- Place, Remove and Move ----

CEffectShow::CEffectShow()
{
    m_nFrameCount = 1;
    m_nKeyframeSmoothing = 0;
}

CEffectShow::CEffectShow(CBrivoObj* pOwner)
    : CEffectObj(pOwner)
{
    m_nFrameCount = 1;
    m_nKeyframeSmoothing = 0;
}

CEffectHide::CEffectHide()
{
    m_nFrameCount = 1;
}

CEffectHide::CEffectHide(CBrivoObj* pOwner)
    : CEffectObj(pOwner)
{
    m_nFrameCount = 1;
}

CEffectTransform::CEffectTransform()
{
    m_nFrameCount = 10;
}

CEffectTransform::CEffectTransform(CBrivoObj* pOwner)
    : CEffectObj(pOwner)
{
    m_nFrameCount = 10;
}

void CEffectShow::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
}

// A removal lasts one frame whatever an old file says: the count is fixed before the record.
void CEffectHide::Serialize(CArchive& ar)
{
    m_nFrameCount = 1;
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
}

void CEffectTransform::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
}

PFN_EFFECT_FACTORY SetEffectFactory(PFN_EFFECT_FACTORY pfn)
{
    PFN_EFFECT_FACTORY pOld = g_pfnEffectFactory;
    g_pfnEffectFactory = pfn;
    return pOld;
}

CEffectObj* CreateEffectForCommand(int nCommand, CBrivoObj* pOwner)
{
    if (g_pfnEffectFactory)
    {
        return g_pfnEffectFactory(nCommand, pOwner);
    }
    switch (nCommand)
    {
    case 35014:
        return new CEffectHide(pOwner);
    case 35021:
        return new CEffectShow(pOwner);
    case 35045:
        return new CEffectTransform(pOwner);
    default:
        return nullptr;
    }
}

// ---- Video settings ----

namespace
{
// The smallest value of each video setting that counts as set.
constexpr double kVideoSetFrom[SEffectVideoValues::VALUE_COUNT] = {-1.0, -1.0, -1.0, -180.0, 0.0};
constexpr uint32_t kNoVideoColor = 0x01000000;

uint32_t LerpColor(uint32_t cr0, uint32_t cr1, double t)
{
    if (cr0 >= kNoVideoColor || cr1 >= kNoVideoColor)
    {
        // Nothing lies between no colour and a colour: the start holds until the end.
        return t >= 1 ? cr1 : cr0;
    }
    uint32_t cr = 0;
    for (int nShift = 0; nShift <= 16; nShift += 8)
    {
        const double c0 = (cr0 >> nShift) & 0xFF;
        const double c1 = (cr1 >> nShift) & 0xFF;
        cr |= uint32_t(std::clamp(RoundToInt(c0 + (c1 - c0) * t), 0, 255)) << nShift;
    }
    return cr;
}
} // namespace

bool SEffectVideoValues::SameLook(const SEffectVideoValues& other) const
{
    if (crBackground != other.crBackground)
    {
        return false;
    }
    for (int i = 0; i < VALUE_COUNT; ++i)
    {
        if (std::abs(adValues[i] - other.adValues[i]) > 1e-10)
        {
            return false;
        }
    }
    return true;
}

bool CEffectObj::IsVideoValueSet(bool bEnd, int i) const
{
    return GetVideoValue(bEnd, i) >= kVideoSetFrom[i];
}

void CEffectObj::ClearVideoValue(bool bEnd, int i)
{
    const SMediaSettings unset;
    SetVideoValue(bEnd, i, (bEnd ? unset.adVideoEnd : unset.adVideoStart)[i]);
}

bool CEffectObj::HasVideoSettings() const
{
    if (IsVideoRestart() || Media().nVideoColorStart < kNoVideoColor ||
        Media().nVideoColorEnd < kNoVideoColor)
    {
        return true;
    }
    for (int i = 0; i < SEffectVideoValues::VALUE_COUNT; ++i)
    {
        if (IsVideoValueSet(false, i) || IsVideoValueSet(true, i))
        {
            return true;
        }
    }
    return false;
}

SEffectVideoValues CEffectObj::GetVideoValuesAt(int nOffset, const SEffectVideoValues& before) const
{
    SEffectVideoValues start = before;
    const SMediaSettings& media = Media();
    if (media.nVideoColorStart < kNoVideoColor)
    {
        start.crBackground = media.nVideoColorStart;
    }
    for (int i = 0; i < SEffectVideoValues::VALUE_COUNT; ++i)
    {
        if (IsVideoValueSet(false, i))
        {
            start.adValues[i] = media.adVideoStart[i];
        }
    }
    SEffectVideoValues end = start;
    if (media.nVideoColorEnd < kNoVideoColor)
    {
        end.crBackground = media.nVideoColorEnd;
    }
    for (int i = 0; i < SEffectVideoValues::VALUE_COUNT; ++i)
    {
        if (IsVideoValueSet(true, i))
        {
            end.adValues[i] = media.adVideoEnd[i];
        }
    }
    if (nOffset >= m_nFrameCount - 1)
    {
        return end;
    }
    // As the colour channel: the first frame already takes its step, the last reaches the end.
    const double t = GetEasing().Progress(SEffectEasing::CHANNEL_VIDEO, std::max(nOffset, 0), m_nFrameCount);
    SEffectVideoValues r;
    r.crBackground = LerpColor(start.crBackground, end.crBackground, t);
    for (int i = 0; i < SEffectVideoValues::VALUE_COUNT; ++i)
    {
        r.adValues[i] = start.adValues[i] + (end.adValues[i] - start.adValues[i]) * t;
    }
    return r;
}

SEffectVideoValues CEffectObj::GetEndVideoValues(const SEffectVideoValues& before) const
{
    return GetVideoValuesAt(m_nFrameCount, before);
}

void CEffectObj::ResolveAudioLevels(const double aStored[4], const double aBefore[2], double aStart[2],
                                    double aEnd[2])
{
    constexpr double kStartLevel = -1.0;
    for (int c = 0; c < 2; ++c)
    {
        aStart[c] = aStored[c] < 0 ? aBefore[c] : aStored[c];
        const double dEnd = aStored[2 + c];
        aEnd[c] = dEnd == kStartLevel ? aStart[c] : dEnd < 0 ? aBefore[c] : dEnd;
    }
}
