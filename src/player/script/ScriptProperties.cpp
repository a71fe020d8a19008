// The 22 movie-clip properties of the player's scripts, and frames named by path and number or label.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <strings.h>

#include "player/core/Player.h"
#include "player/script/FrameActions.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptText.h"
#include "player/script/ScriptValue.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

namespace
{
enum : int
{
    PROP_X,
    PROP_Y,
    PROP_XSCALE,
    PROP_YSCALE,
    PROP_CURRENTFRAME,
    PROP_TOTALFRAMES,
    PROP_ALPHA,
    PROP_VISIBLE,
    PROP_WIDTH,
    PROP_HEIGHT,
    PROP_ROTATION,
    PROP_TARGET,
    PROP_FRAMESLOADED,
    PROP_NAME,
    PROP_DROPTARGET,
    PROP_URL,
    PROP_HIGHQUALITY,
    PROP_FOCUSRECT,
    PROP_SOUNDBUFTIME,
    PROP_QUALITY,
    PROP_XMOUSE,
    PROP_YMOUSE
};

constexpr double kPi = 3.14159265358979323846;

// (-180, 180]
double ReduceDegrees(double d)
{
    d = std::fmod(d, 360.0);
    if (d > 180)
    {
        d -= 360;
    }
    else if (d <= -180)
    {
        d += 360;
    }
    return d;
}

double AxisLength(int32_t x, int32_t y)
{
    return std::sqrt(double(x) * x + double(y) * y) / 65536.0;
}

// The scale and rotation a script sees. From SWF 5 on, values a script set are kept, so that a negative
// scale and an exact rotation read back as they were set; SWF 4 reads them from the matrix.
struct STransformParts
{
    double dXScale, dYScale, dRotation, dYAngle;
};

STransformParts ReadParts(SDisplayObject& o, int nVersion)
{
    const SMatrix& m = o.m_place.m_mat;
    STransformParts p;
    p.dXScale = AxisLength(m.a, m.b) * 100;
    p.dYScale = AxisLength(m.c, m.d) * 100;
    p.dRotation = (m.a || m.b) ? std::atan2(double(m.b), double(m.a)) * 180 / kPi : o.m_aPropCacheD[2];
    p.dYAngle = (m.c || m.d) ? std::atan2(-double(m.c), double(m.d)) * 180 / kPi : p.dRotation;
    if (nVersion >= 5 && o.m_bScriptMoved)
    {
        if (o.m_aPropValid[0])
        {
            p.dXScale = o.m_aPropCacheD[0];
        }
        if (o.m_aPropValid[1])
        {
            p.dYScale = o.m_aPropCacheD[1];
        }
        if (o.m_aPropValid[2])
        {
            p.dRotation = o.m_aPropCacheD[2];
        }
    }
    return p;
}

void WriteParts(SDisplayObject& o, const STransformParts& p)
{
    SMatrix& m = o.m_place.m_mat;
    double ax = p.dRotation * kPi / 180, ay = p.dYAngle * kPi / 180;
    double sx = p.dXScale / 100 * 65536, sy = p.dYScale / 100 * 65536;
    m.a = int32_t(std::lround(std::cos(ax) * sx));
    m.b = int32_t(std::lround(std::sin(ax) * sx));
    m.c = int32_t(std::lround(-std::sin(ay) * sy));
    m.d = int32_t(std::lround(std::cos(ay) * sy));
}

int32_t ToTwips(double d)
{
    double t = d * 20;
    return std::isnan(t) || t >= 2147483647.0 || t <= -2147483648.0 ? 0 : int32_t(t);
}
} // namespace

// ---- Reading ----

double SPlayer::GetPropertyNumber(SClip* pClip, int nIndex)
{
    int nType = VALUE_UNDEFINED;
    std::string s = GetPropertyText(pClip, nIndex, &nType);
    double d = 0;
    TextToNumber(s.c_str(), &d, true);
    return d;
}

std::string SPlayer::GetPropertyText(SClip* pClip, int nIndex, int* pType)
{
    *pType = VALUE_UNDEFINED;
    SDisplayObject* o = pClip ? pClip->m_pObject : nullptr;
    if (!o)
    {
        return std::string();
    }
    const int v = GetSwfVersion();
    *pType = VALUE_STRING;
    switch (nIndex)
    {
    case PROP_TARGET:
    {
        std::string s;
        GetTargetPath(o, false, &s);
        return s;
    }
    case PROP_NAME:
        return o->m_strName;
    case PROP_DROPTARGET:
        return o->m_strDropTarget;
    case PROP_URL:
        return pClip->m_pLevelRoot->m_strUrl;
    case PROP_QUALITY:
        return v <= 4 ? std::string() : (m_bBestQuality ? "BEST" : m_bHighQuality ? "HIGH" : "LOW");
    default:
        break;
    }
    *pType = VALUE_NUMBER;
    double d = 0;
    const SMatrix& m = o->m_place.m_mat;
    switch (nIndex)
    {
    case PROP_X:
        d = m.tx / 20.0;
        break;
    case PROP_Y:
        d = m.ty / 20.0;
        break;
    case PROP_XSCALE:
        d = ReadParts(*o, v).dXScale;
        break;
    case PROP_YSCALE:
        d = ReadParts(*o, v).dYScale;
        break;
    case PROP_ROTATION:
        d = ReduceDegrees(ReadParts(*o, v).dRotation);
        break;
    case PROP_CURRENTFRAME:
        d = pClip->m_nCurFrame + 1;
        break;
    case PROP_TOTALFRAMES:
        d = pClip->m_nFrameCount;
        break;
    case PROP_FRAMESLOADED:
        d = pClip->m_bSpriteClip ? pClip->m_nFrameCount
                                 : std::max(0, std::min<int>(pClip->m_nFramesLoaded, pClip->m_nFrameCount));
        break;
    case PROP_ALPHA:
        d = o->m_place.m_cxform.aMul * 100.0 / 256.0;
        break;
    case PROP_VISIBLE:
        d = o->m_bVisible ? 1 : 0;
        break;
    case PROP_WIDTH:
    case PROP_HEIGHT:
    {
        SRect rc = o->GetBounds(m);
        d = (nIndex == PROP_WIDTH ? rc.Width() : rc.Height()) / 20.0;
        break;
    }
    case PROP_HIGHQUALITY:
        d = m_bHighQuality ? (m_bBestQuality ? 2 : 1) : 0;
        break;
    case PROP_FOCUSRECT:
        d = m_display.m_bShowFocusRect ? 1 : 0;
        break;
    case PROP_SOUNDBUFTIME:
        d = m_nSoundBufTime;
        break;
    case PROP_XMOUSE:
    case PROP_YMOUSE:
    {
        if (v < 5)
        {
            *pType = VALUE_UNDEFINED;
            return std::string();
        }
        SPoint p = o->GlobalToLocal(m_ptMouse);
        d = (nIndex == PROP_XMOUSE ? p.x : p.y) / 20.0;
        break;
    }
    default:
        *pType = VALUE_UNDEFINED;
        return std::string();
    }
    return NumberToText(d);
}

// ---- Writing ----

void SPlayer::SetPropertyText(SClip* pClip, int nIndex, const char* pText, int nType)
{
    SDisplayObject* o = pClip ? pClip->m_pObject : nullptr;
    if (!o || !pText)
    {
        return;
    }
    const int v = GetSwfVersion();
    switch (nIndex)
    {
    case PROP_TARGET:
    case PROP_DROPTARGET:
    case PROP_URL:
        return;
    case PROP_NAME:
        m_display.RenameObject(o, pText);
        return;
    case PROP_QUALITY:
        if (v >= 5)
        {
            m_bHighQuality = strcasecmp(pText, "LOW") != 0;
            m_bBestQuality = strcasecmp(pText, "BEST") == 0;
            m_bAutoQuality = false;
            UpdateView(2);
        }
        return;
    default:
        break;
    }
    // Unreadable texts (and a number text "-0") are NaN from SWF 5 on, except booleans, which are 0.
    double d = 0;
    bool bRead = TextToNumber(pText, &d, v >= 6) && !(IsNumberType(nType) && std::string(pText) == "-0");
    if (!bRead)
    {
        d = v >= 5 && nType != VALUE_BOOLEAN ? std::nan("") : 0;
    }
    SetPropertyNumber(pClip, nIndex, d);
}

void SPlayer::SetPropertyNumber(SClip* pClip, int nIndex, double d)
{
    SDisplayObject* o = pClip ? pClip->m_pObject : nullptr;
    if (!o)
    {
        return;
    }
    const int v = GetSwfVersion();
    SMatrix& m = o->m_place.m_mat;
    auto setCoordinate = [&](int32_t& field)
    {
        int32_t n = ToTwips(d);
        if (n != field)
        {
            field = n;
            o->Modify();
        }
        o->m_bScriptMoved = true;
    };
    switch (nIndex)
    {
    case PROP_X:
        setCoordinate(m.tx);
        return;
    case PROP_Y:
        setCoordinate(m.ty);
        return;
    case PROP_ALPHA:
    {
        int16_t n = std::isnan(d) ? 0 : int16_t(int32_t(d * 2.56));
        if (n != o->m_place.m_cxform.aMul)
        {
            o->m_place.m_cxform.aMul = n;
            o->m_place.m_cxform.UpdateFlags();
            o->Modify();
        }
        o->m_bScriptMoved = true;
        return;
    }
    case PROP_VISIBLE:
        o->m_bVisible = d != 0;
        o->Modify();
        return;
    case PROP_HIGHQUALITY:
        m_bHighQuality = d != 0;
        m_bBestQuality = d > 1.5;
        m_bAutoQuality = false;
        UpdateView(2);
        return;
    case PROP_FOCUSRECT:
        m_display.m_bShowFocusRect = d != 0;
        return;
    case PROP_SOUNDBUFTIME:
        m_nSoundBufTime = std::isnan(d) ? 0 : int(d);
        return;
    case PROP_XSCALE:
    case PROP_YSCALE:
    case PROP_ROTATION:
    case PROP_WIDTH:
    case PROP_HEIGHT:
        break;
    default:
        return;
    }
    if (std::isnan(d))
    {
        return;
    }
    if (!o->m_bScriptMoved)
    {
        o->m_aPropValid[0] = o->m_aPropValid[1] = o->m_aPropValid[2] = false;
    }
    STransformParts p = ReadParts(*o, v);
    if (nIndex == PROP_WIDTH || nIndex == PROP_HEIGHT)
    {
        if (v < 5 || d < 0)
        {
            return;
        }
        double& scale = nIndex == PROP_WIDTH ? p.dXScale : p.dYScale;
        scale = 100;
        WriteParts(*o, p);
        SRect rc = o->GetBounds(m);
        double measured = (nIndex == PROP_WIDTH ? rc.Width() : rc.Height()) / 20.0;
        if (measured == 0)
        {
            return;
        }
        scale = d * 100 / measured;
        nIndex = nIndex == PROP_WIDTH ? PROP_XSCALE : PROP_YSCALE;
        d = scale;
    }
    if (nIndex == PROP_XSCALE)
    {
        p.dXScale = d;
    }
    else if (nIndex == PROP_YSCALE)
    {
        p.dYScale = d;
    }
    else
    {
        double r = ReduceDegrees(d);
        p.dYAngle = ReduceDegrees(p.dYAngle + (r - p.dRotation));
        p.dRotation = r;
    }
    WriteParts(*o, p);
    o->Modify();
    o->m_bScriptMoved = true;
    if (v >= 5)
    {
        o->m_aPropCacheD[0] = p.dXScale;
        o->m_aPropCacheD[1] = p.dYScale;
        o->m_aPropCacheD[2] = p.dRotation;
        o->m_aPropValid[0] = o->m_aPropValid[1] = o->m_aPropValid[2] = true;
    }
}

// ---- Frames ----

SClip* SPlayer::ResolveFrame(const char* pTarget, SClip* pClip, int* pFrame)
{
    if (!pClip)
    {
        pClip = &m_root;
    }
    std::string strRest;
    bool bHasPrefix = false;
    SClip* pFound = SplitTargetClip(pTarget, pClip->m_pObject, &strRest, &bHasPrefix);
    if (!bHasPrefix)
    {
        pFound = pClip;
    }
    if (!pFound)
    {
        std::string strPrefix(pTarget, size_t(std::strrchr(pTarget, ':') - pTarget));
        if (strPrefix.size() >= 2 && strPrefix.compare(strPrefix.size() - 2, 2, "/_") == 0)
        {
            ReportNoSuchMember(this, pClip->m_pObject, strRest.c_str());
        }
        else
        {
            ReportTargetError(this, pClip, pClip->m_pObject, strPrefix.c_str());
        }
        return nullptr;
    }
    double d = 0;
    // Frame numbers count from 1; the lowest integer (where a huge negative number lands) names no frame
    // rather than wrapping round to the highest.
    int nFrame = TextToNumber(strRest.c_str(), &d, IsUtf8())
                     ? int(std::max<int64_t>(int64_t(NumberToInt32(d)) - 1, -1))
                     : pFound->FindLabel(strRest.c_str());
    if (nFrame < 0)
    {
        return nullptr;
    }
    *pFrame = nFrame;
    return pFound;
}

int SPlayer::CallFrame(SClip* pClip, int nFrame)
{
    if (!pClip || nFrame < 0)
    {
        return 0;
    }
    std::vector<SActionEntry> aEntries;
    if (!CollectFrameActions(pClip, nFrame, aEntries))
    {
        return 0;
    }
    for (const SActionEntry& e : aEntries)
    {
        m_display.m_actions.Push(e.pActions, e.nLength, e.pClip, e.pInstance, e.nTag);
    }
    DoActions();
    UpdateScreen();
    return 1;
}

bool CollectFrameActions(SClip* pClip, int nFrame, std::vector<SActionEntry>& aOut)
{
    if (!pClip || !pClip->Buffer() || nFrame < 0)
    {
        return false;
    }
    STagReader r;
    r.InitByteStream(pClip->Buffer(), pClip->m_nTagsStart, pClip->m_nDataLength);
    int nShown = 0;
    int nCode;
    while ((nCode = r.GetTag(pClip->m_nDataLength)) >= 0)
    {
        if (nCode == TAG_SHOW_FRAME && nShown++ == nFrame)
        {
            return true;
        }
        if (nCode == TAG_END)
        {
            return nShown == nFrame;
        }
        if (nCode == TAG_DO_ACTION && nShown == nFrame)
        {
            aOut.push_back(
                SActionEntry{pClip->Buffer() + r.m_nPos, r.m_nTagEnd - r.m_nPos, pClip, pClip->m_pObject, 1});
        }
        r.m_nPos = r.m_nTagEnd;
    }
    return nShown == nFrame;
}
