#include "effects/TextEffects.h"

#include <algorithm>
#include <cfloat>

#include "effects/EffectSettings.h"
#include "effects/TextLetterWriter.h"
#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CTextEffectObj, CEffectObj, VERSIONABLE_SCHEMA | CTextEffectObj::kSchema)
IMPLEMENT_SERIAL(CTextEffectWithCascadeObj, CTextEffectObj,
                 VERSIONABLE_SCHEMA | CTextEffectWithCascadeObj::kCascadeSchema)

double LetterProgress(double dLocal, double dLength)
{
    return dLength > 0 ? (dLocal + 1) / dLength : 1.0;
}

double FoldForwardBackward(double dLocal, double dLength)
{
    return dLength / 2 > dLocal ? 2 * dLocal - 1 : dLength - 1 - 2 * (dLocal - dLength / 2);
}

// ---- Text effect base ----

struct CTextEffectObj::SGeneration
{
    CTextLetterWriter writer;
    STextEffectTarget target;
    uint64_t nKey = 0; // the writer's generation the letters were built for
};

CTextEffectObj::CTextEffectObj() = default;

CTextEffectObj::CTextEffectObj(CBrivoObj* pOwner)
    : CEffectObj(pOwner)
{
}

CTextEffectObj::~CTextEffectObj() = default;

namespace
{
CSymbolObj* TargetOf(const CEffectObj& effect)
{
    return DynamicDowncast<CSymbolObj>(const_cast<CEffectObj&>(effect).FindSymbolAncestor());
}

// The effect just before this one in the target's list, when it is a text effect.
const CTextEffectObj* TextEffectBefore(CSymbolObj& target, const CTextEffectObj& effect)
{
    const CEffectObj* pBefore = nullptr;
    for (POSITION pos = target.GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = target.GetEffectList().GetNextItem(pos);
        if (p == &effect)
        {
            return DynamicDowncast<CTextEffectObj>(pBefore);
        }
        pBefore = p;
    }
    return nullptr;
}
} // namespace

// The letters keep where the text effects last placed them from one effect to the next: the nearest
// text effect before this one that wrote in the same generation hands over its letters' and its
// text's effect placements, from which this effect starts.
void CTextEffectObj::TakeOverStatesFromEarlierEffect(CSymbolObj& target, uint64_t nKey) const
{
    const CTextEffectObj* pEarlier = nullptr;
    for (POSITION pos = target.GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = target.GetEffectList().GetNextItem(pos);
        if (p == this)
        {
            break;
        }
        const auto* pText = DynamicDowncast<CTextEffectObj>(p);
        if (pText && pText->m_pGeneration && pText->m_pGeneration->nKey == nKey)
        {
            pEarlier = pText;
        }
    }
    if (!pEarlier)
    {
        return;
    }
    const STextEffectTarget& from = pEarlier->m_pGeneration->target;
    STextEffectTarget& to = m_pGeneration->target;
    if (from.m_aLetters.size() != to.m_aLetters.size())
    {
        return; // not the same letters: the effect starts from the text as it is
    }
    for (size_t i = 0; i < to.m_aLetters.size(); ++i)
    {
        to.m_aLetters[i].m_effectMatrix = from.m_aLetters[i].m_effectMatrix;
        to.m_aLetters[i].m_effectColor = from.m_aLetters[i].m_effectColor;
    }
    to.m_text.m_effectMatrix = from.m_text.m_effectMatrix;
    to.m_text.m_effectColor = from.m_text.m_effectColor;
}

QString CTextEffectObj::GetDisplayName() const
{
    return LoadResString(GetDisplayNameId());
}

int CTextEffectObj::GetFollowingDepthCount(CSwf*) const
{
    CSymbolObj* pTarget = TargetOf(*this);
    return pTarget ? CTextLetterWriter::CountLetters(*pTarget) : 0;
}

int CTextEffectObj::GetTrailingDepthCount(CSwf* pSwf) const
{
    return GetFollowingDepthCount(pSwf);
}

// The letters are taken from the text when the effect's first frame is written; the letter table
// and the camera are working state of the writing, not settings, hence the cast.
bool CTextEffectObj::WriteOwnFrame(CSymbolObj& target, CSwf* pSwf, int nOffset, const CMatrix3& m,
                                   const CColorTransform& c) const
{
    auto* pThis = const_cast<CTextEffectObj*>(this);
    const uint64_t nKey = pSwf ? pSwf->GetGenerationKey() : 0;
    // A generation that starts inside the effect (the stage showing one frame of it) builds the
    // letters afresh too; they carry nothing over from another generation.
    if (!m_pGeneration || nOffset == 0 || m_pGeneration->nKey != nKey)
    {
        // Settings that expressions drive take their values as the effect starts.
        if (!GetExpressions().empty())
        {
            ApplyEffectExpressions(*pThis);
        }
        m_pGeneration = std::make_unique<SGeneration>();
        m_pGeneration->nKey = nKey;
        m_pGeneration->writer.Build(target, m_pGeneration->target);
        if (const CTextEffectObj* pBefore = TextEffectBefore(target, *this);
            pBefore && pBefore->m_pGeneration && pBefore->m_pGeneration->nKey == nKey)
        {
            m_pGeneration->writer.TakeOverLettersOf(pBefore->m_pGeneration->writer, pSwf);
        }
        TakeOverStatesFromEarlierEffect(target, nKey);
        pThis->OnLettersBuilt(target, m_pGeneration->writer);
        BeginEffect(m_pGeneration->target);
        // From the effect's start the letters stand in for the text, also on frames that place none
        // of them yet (a typewriter's first flashes of the cursor).
        if (IsComplex(m_pGeneration->target) && target.IsPlacedOnDisplay())
        {
            target.CSimpleSymbolObj::RemoveFromFrame(pSwf); // the text alone
        }
    }
    const auto aPlacements = pThis->ComputePlacements(nOffset, m_pGeneration->target);
    const int nFirst = target.GetPlaceInfo().m_nFirstDepth + target.GetOwnDepthCount(pSwf);
    m_pGeneration->writer.Write(pSwf, target, aPlacements, m, c, nFirst);
    return true;
}

void CTextEffectObj::RemoveOwnPlacements(CSwf* pSwf) const
{
    if (m_pGeneration)
    {
        m_pGeneration->writer.RemovePlacedLetters(pSwf);
    }
}

void CTextEffectObj::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << kSchema;
    }
    else
    {
        // Later versions added no field here, so a newer byte reads the same way.
        (void)ReadValue<uint8_t>(ar);
    }
}

void CTextEffectObj::SerializeLeaf(CArchive& ar, uint8_t nSchema, const std::function<void()>& fnStore,
                                   const std::function<void(int)>& fnLoad)
{
    CTextEffectObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << nSchema;
        fnStore();
        return;
    }
    fnLoad(int(CheckSchemaVersion(ar, ReadValue<uint8_t>(ar), nSchema)));
}

void CTextEffectObj::BeginEffect(STextEffectTarget& target) const
{
    SEffectLetter& text = target.m_text;
    if (IsComplex(target))
    {
        for (SEffectLetter& letter : target.m_aLetters)
        {
            letter.m_matrix = text.m_effectMatrix.Multiplied(letter.m_effectMatrix);
            letter.m_color = text.m_effectColor * letter.m_effectColor;
        }
        text.m_effectMatrix.SetIdentity();
        text.m_effectColor.SetIdentity();
        return;
    }
    // The whole object goes on from where the effect before left it.
    text.m_matrix = text.m_effectMatrix;
    text.m_color = text.m_effectColor;
}

// ---- Cascade: timing ----

bool CTextEffectWithCascadeObj::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CTextEffectWithCascadeObj>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_bWholeObject == m_bWholeObject &&
           p->m_bCascading == m_bCascading && p->m_nDirection == m_nDirection &&
           p->m_bInterleaved == m_bInterleaved && p->m_bLoop == m_bLoop && p->m_nAtStart == m_nAtStart &&
           p->m_nAtEnd == m_nAtEnd && p->m_nInclude == m_nInclude && p->m_nTimingMode == m_nTimingMode &&
           p->m_dTimingPercent == m_dTimingPercent;
}

bool CTextEffectWithCascadeObj::LeavesVisible() const
{
    return CEffectObj::LeavesVisible() && (IsWholeObject() || !m_bCascading || m_nAtEnd != AT_ADD_OR_REMOVE);
}

// Of delay d, overlap o and duration u one is given as a percentage of F; the others follow from
// F = (n - 1) d + u and o = u - d, each through the others so that a leaf overriding one moves all.
double CTextEffectWithCascadeObj::GetCascadeDelay(int n, int F) const
{
    switch (m_nTimingMode)
    {
    case TIMING_DELAY:
        return F * m_dTimingPercent / 100;
    case TIMING_OVERLAP:
        return n == 0 ? 0.0 : (F - GetCascadeOverlap(n, F)) / n;
    case TIMING_DURATION:
        return n == 1 ? 0.0 : (F - GetLetterDuration(n, F)) / (n - 1);
    default:
        return 0.0;
    }
}

double CTextEffectWithCascadeObj::GetCascadeOverlap(int n, int F) const
{
    switch (m_nTimingMode)
    {
    case TIMING_DELAY:
        return F - n * GetCascadeDelay(n, F);
    case TIMING_OVERLAP:
        return F * m_dTimingPercent / 100;
    case TIMING_DURATION:
        return n == 1 ? 0.0 : (GetLetterDuration(n, F) * n - F) / (n - 1);
    default:
        return 0.0;
    }
}

double CTextEffectWithCascadeObj::GetLetterDuration(int n, int F) const
{
    switch (m_nTimingMode)
    {
    case TIMING_DELAY:
        return F - (n - 1) * GetCascadeDelay(n, F);
    case TIMING_OVERLAP:
        return n == 0 ? 0.0 : (F + GetCascadeOverlap(n, F) * (n - 1)) / n;
    case TIMING_DURATION:
        return F * m_dTimingPercent / 100;
    default:
        return 0.0;
    }
}

// A repeating letter loops over the whole effect, out of phase with its neighbours.
double CTextEffectWithCascadeObj::GetLetterTimelineLength(int F, double dDuration) const
{
    return m_bCascading && m_nAtStart != AT_REPEATING && m_nAtEnd != AT_REPEATING ? dDuration : double(F);
}

bool CTextEffectWithCascadeObj::IsHiddenAfterEnd(double dRaw, double dLength, int nFrame, int F) const
{
    return !IsWholeObject() && m_bCascading && m_nAtEnd == AT_ADD_OR_REMOVE &&
           IsAfterLetterEnd(dRaw, dLength, nFrame, F);
}

bool CTextEffectWithCascadeObj::IsHiddenBeforeStart(double dRaw, double dLength, int nFrame, int F) const
{
    return !IsWholeObject() && m_bCascading && m_nAtStart == AT_ADD_OR_REMOVE &&
           IsBeforeLetterStart(dRaw, dLength, nFrame, F);
}

// ---- Cascade: the letter table ----

int CTextEffectWithCascadeObj::BuildLetterTable(const STextEffectTarget& target)
{
    const int F = GetFrameCount();
    m_dLetterDuration = m_dLetterTimelineLength = F;
    m_aEntries.clear();
    if (!IsComplex(target))
    {
        m_aEntries.push_back(SEntry{-1, 0.0, 0.0});
        return 1;
    }
    int k = 0;
    double dMinX = FLT_MAX, dMaxX = -FLT_MAX, dMinY = FLT_MAX, dMaxY = -FLT_MAX;
    for (int i = 0; i < int(target.m_aLetters.size()); ++i)
    {
        const SEffectLetter& letter = target.m_aLetters[size_t(i)];
        if (!letter.m_bDrawable)
        {
            // "All chars" and the position orders keep a slot for a space.
            k += m_nInclude != 0 ? 1 : 0;
            continue;
        }
        double dKey = k;
        const CDoublePoint pos = GetLetterPosition(letter);
        if (m_nInclude == 2)
        {
            dKey = pos.x;
            dMinX = std::min(dMinX, pos.x);
            dMaxX = std::max(dMaxX, pos.x);
        }
        else if (m_nInclude == 3)
        {
            dKey = pos.y;
            dMinY = std::min(dMinY, pos.y);
            dMaxY = std::max(dMaxY, pos.y);
        }
        m_aEntries.push_back(SEntry{i, 0.0, dKey});
        ++k;
    }
    const int n = k;
    if (!m_bCascading || n <= 0)
    {
        return int(m_aEntries.size());
    }
    m_dLetterDuration = std::max(0.0, GetLetterDuration(n, F));
    m_dLetterTimelineLength = GetLetterTimelineLength(F, m_dLetterDuration);
    for (SEntry& e : m_aEntries)
    {
        double dKey = e.dKey;
        if (m_nInclude == 2)
        {
            dKey = dMaxX != dMinX ? (dKey - dMinX) / (dMaxX - dMinX) * (n - 1) : 0.0;
        }
        else if (m_nInclude == 3)
        {
            dKey = dMaxY != dMinY ? (dKey - dMinY) / (dMaxY - dMinY) * (n - 1) : 0.0;
        }
        if (m_nDirection == 2 || m_nDirection == 3)
        {
            // The ends first: the first and last letters take slots 0 and 1, and so on inwards.
            dKey = n > 2 * dKey ? 2 * dKey : 2 * (n - 1 - dKey) + 1;
        }
        if (m_nDirection == 1 || m_nDirection == 3)
        {
            dKey = (n - 1) - dKey;
        }
        if (m_bInterleaved && RoundToInt(dKey) % 2 != 0)
        {
            dKey = 2 * (n / 2) - dKey;
        }
        e.dKey = dKey;
        e.dStart = GetLetterStartFrame(dKey, n, F);
    }
    return int(m_aEntries.size());
}

double CTextEffectWithCascadeObj::GetLetterExtent(const STextEffectTarget& target, int nCount, double& dMinX,
                                                  double& dMaxX) const
{
    dMinX = dMaxX = 0;
    if (!IsComplex(target))
    {
        return 0;
    }
    dMinX = FLT_MAX;
    dMaxX = -FLT_MAX;
    for (int i = 0; i < nCount && i < int(m_aEntries.size()); ++i)
    {
        const int nLetter = m_aEntries[size_t(i)].nLetter;
        if (nLetter >= 0)
        {
            const double x = GetLetterPosition(target.m_aLetters[size_t(nLetter)]).x;
            dMinX = std::min(dMinX, x);
            dMaxX = std::max(dMaxX, x);
        }
    }
    return dMaxX - dMinX;
}

SLetterTime CTextEffectWithCascadeObj::GetLetterTime(int nFrame, int F, int i) const
{
    SLetterTime t;
    t.m_nFrame = nFrame;
    t.m_nIndex = i;
    t.m_dRaw = nFrame - m_aEntries[size_t(i)].dStart;
    t.m_dLocal = t.m_dRaw;
    t.m_dLength = m_dLetterTimelineLength;
    bool bClamped = false;
    if ((m_nAtStart == AT_ADD_OR_REMOVE || m_nAtStart == AT_FREEZE) &&
        IsBeforeLetterStart(t.m_dRaw, t.m_dLength, nFrame, F))
    {
        t.m_dLocal = -1;
        bClamped = true;
    }
    // The end wins: on the effect's last frame every freezing letter shows its end state.
    if ((m_nAtEnd == AT_ADD_OR_REMOVE || m_nAtEnd == AT_FREEZE) &&
        IsAfterLetterEnd(t.m_dRaw, t.m_dLength, nFrame, F))
    {
        t.m_dLocal = t.m_dLength - 1;
        bClamped = true;
    }
    if (!bClamped && t.m_dLength > 0)
    {
        while (m_nAtStart == AT_REPEATING && t.m_dLocal < 0)
        {
            t.m_dLocal += t.m_dLength;
        }
        while (m_nAtEnd == AT_REPEATING && t.m_dLocal >= t.m_dLength)
        {
            t.m_dLocal -= t.m_dLength;
        }
    }
    return t;
}

// ---- Cascade: the frame loop ----

std::vector<SLetterPlacement> CTextEffectWithCascadeObj::ComputeFrame(int nFrame, STextEffectTarget& target)
{
    std::vector<SLetterPlacement> aOut;
    const bool bComplex = IsComplex(target);
    const int nCount = BuildLetterTable(target);
    const int F = GetFrameCount();
    const bool bLoop = m_bLoop && SupportsLoop();
    if (nCount <= 0)
    {
        return aOut;
    }
    m_pFrameTarget = &target;
    BeginLetterFrame(target, nFrame, nCount);
    aOut.reserve(size_t(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        SLetterTime t = GetLetterTime(nFrame, F, i);
        t.m_bLoop = bLoop;
        const int nLetter = GetEntryLetter(i);
        SEffectLetter& letter = nLetter < 0 ? target.m_text : target.m_aLetters[size_t(nLetter)];
        CMatrix3 m = letter.m_matrix;
        m.SetTranslation(GetLetterPosition(letter));
        CColorTransform c = letter.m_color;
        ApplyLetterState(m, c, letter, t);
        // The letter turns and scales about its pivot.
        m.SetTranslation(m.TransformPoint(CDoublePoint(-letter.m_ptAnchor.x, -letter.m_ptAnchor.y)));
        SLetterPlacement out;
        out.m_nLetter = nLetter;
        out.m_matrix = m;
        out.m_color = c;
        out.m_bHidden = IsHiddenBeforeStart(t.m_dRaw, t.m_dLength, nFrame, F) ||
                        IsHiddenAfterEnd(t.m_dRaw, t.m_dLength, nFrame, F);
        letter.m_effectMatrix = m;
        letter.m_effectColor = c;
        if (out.m_bHidden)
        {
            letter.m_effectColor.SetZero();
        }
        (void)bComplex;
        aOut.push_back(out);
    }
    m_pFrameTarget = nullptr;
    return aOut;
}

void CTextEffectWithCascadeObj::BeginLetterFrame(const STextEffectTarget&, int, int)
{
}

void CTextEffectWithCascadeObj::GetLetterKeyStates(SLetterKeys&, const SLetterValues&, const SLetterTime&)
{
}

namespace
{
// A pair on the straight line, or on the three-point curve when either component has a middle;
// the component without one passes through the mean of its ends, which is the same line.
CDoublePoint InterpolatePair(double t, const SLetterKeys::SPair& k)
{
    if (!k.bMidX && !k.bMidY)
    {
        return CDoublePoint(k.a.x + t * (k.c.x - k.a.x), k.a.y + t * (k.c.y - k.a.y));
    }
    const double bx = k.bMidX ? k.b.x : (k.a.x + k.c.x) / 2;
    const double by = k.bMidY ? k.b.y : (k.a.y + k.c.y) / 2;
    return CDoublePoint(InterpolateThreePoint(t, k.a.x, bx, k.c.x),
                        InterpolateThreePoint(t, k.a.y, by, k.c.y));
}

double InterpolateScalar(double t, const SLetterKeys::SScalar& k)
{
    return k.bMid ? InterpolateThreePoint(t, k.a, k.b, k.c) : k.a + t * (k.c - k.a);
}
} // namespace

void CTextEffectWithCascadeObj::InterpolateLetterState(SLetterValues& v, const SLetterKeys& keys,
                                                       const SLetterTime& time) const
{
    const double dLocal = time.m_bLoop ? FoldForwardBackward(time.m_dLocal, time.m_dLength) : time.m_dLocal;
    const double t = LetterProgress(dLocal, time.m_dLength);
    v.m_pos = InterpolatePair(t, keys.pos);
    v.m_angles = InterpolatePair(t, keys.angles);
    v.m_scales = InterpolatePair(t, keys.scales);
    v.m_dAlpha = InterpolateScalar(t, keys.alpha);
    v.m_dTint = InterpolateScalar(t, keys.tint);
    v.m_nColor = keys.bColorMid ? InterpolateColorThreePoint(t, keys.nColorA, keys.nColorB, keys.nColorC)
                                : LerpColor(t, keys.nColorA, keys.nColorC);
}

void CTextEffectWithCascadeObj::ComputeLetterState(SLetterValues& v, const SEffectLetter&,
                                                   const SLetterTime& t)
{
    SLetterKeys keys;
    keys.pos.a = keys.pos.b = keys.pos.c = v.m_pos;
    keys.angles.a = keys.angles.b = keys.angles.c = v.m_angles;
    keys.scales.a = keys.scales.b = keys.scales.c = v.m_scales;
    keys.alpha.a = keys.alpha.b = keys.alpha.c = v.m_dAlpha;
    GetLetterKeyStates(keys, v, t);
    InterpolateLetterState(v, keys, t);
}

CColorTransform TintTransform(double dAlpha, double dTint, uint32_t nColor)
{
    return CColorTransform(RoundToInt(dAlpha), RoundToInt((1 - dTint) * 256), RoundToInt((1 - dTint) * 256),
                           RoundToInt((1 - dTint) * 256), 0, RoundToInt((nColor & 0xFF) * dTint),
                           RoundToInt(((nColor >> 8) & 0xFF) * dTint),
                           RoundToInt(((nColor >> 16) & 0xFF) * dTint));
}

void CTextEffectWithCascadeObj::ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                                 const SLetterTime& t)
{
    SLetterValues v;
    v.m_pos = m.GetTranslation();
    v.m_angles = m.GetAngles();
    v.m_scales = m.GetScales();
    ComputeLetterState(v, letter, t);
    m.SetComponents(v.m_pos.x, v.m_pos.y, v.m_scales.x, v.m_scales.y, v.m_angles.x, v.m_angles.y);
    const double dAlpha = std::clamp(v.m_dAlpha, -16384.0, 16384.0);
    const double dTint = std::clamp(v.m_dTint, -128.0, 128.0);
    c = c * TintTransform(dAlpha, dTint, v.m_nColor);
}

// ---- Cascade: the settings block ----

void CTextEffectWithCascadeObj::WriteCascadeBlock(CArchive& ar) const
{
    const int32_t nFlags = (m_bCascading ? 1 : 0) | (IsWholeObject() ? 2 : 0) | (m_bLoop ? 4 : 0);
    ar << kCascadeSchema << nFlags << int32_t(m_nInclude)
       << int32_t(m_nDirection + (m_bInterleaved ? 0x40 : 0)) << int32_t(m_nAtStart) << int32_t(m_nAtEnd)
       << int32_t(m_nTimingMode) << m_dTimingPercent;
}

void CTextEffectWithCascadeObj::ReadCascadeBlock(CArchive& ar, int nVersion)
{
    if (nVersion == 0)
    {
        nVersion = int(CheckSchemaVersion(ar, ReadValue<uint8_t>(ar), kCascadeSchema));
        if (nVersion == 0)
        {
            return;
        }
    }
    const int32_t nFlags = ReadValue<int32_t>(ar);
    m_bCascading = (nFlags & 1) != 0;
    m_bWholeObject = (nFlags & 2) != 0;
    m_bLoop = (nFlags & 4) != 0;
    m_nInclude = ReadValue<int32_t>(ar);
    const int32_t nDirection = ReadValue<int32_t>(ar);
    m_nDirection = nDirection & ~0x40;
    m_bInterleaved = (nDirection & 0x40) != 0;
    m_nAtStart = ReadValue<int32_t>(ar);
    m_nAtEnd = ReadValue<int32_t>(ar);
    m_nTimingMode = ReadValue<int32_t>(ar);
    ar >> m_dTimingPercent;
    // Early blocks held the timing in frames.
    if (nVersion < 2)
    {
        m_dTimingPercent = GetFrameCount() > 0 ? m_dTimingPercent / GetFrameCount() * 100 : 0.0;
    }
}
