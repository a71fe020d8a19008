// The support clips of the main timeline: services that generated scripts call by frame label where the
// target player lacks them (mouse position, math functions and the rotation fix for SWF 4 players) and
// frame-based motion physics for any version.
#include <functional>

#include "DocObj.h"
#include "MovieSwf.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

namespace
{
using FrameWriter = std::function<void(CSwf&)>;

constexpr int kPropX = 0;
constexpr int kPropY = 1;
constexpr int kPropXScale = 2;
constexpr int kPropYScale = 3;
constexpr int kPropAlpha = 6;
constexpr int kPropVisible = 7;
constexpr int kPropRotation = 10;
constexpr int kPropTarget = 11;

struct SSupportSprite
{
    const char* pszReportName;
    const char* pszInstanceName;
    int nFrames;
};
constexpr SSupportSprite kSprites[SUPPORT_SPRITE_COUNT] = {
    {"[Global Mouse Position]", "_mse", 1},
    {"[Global Math Support]", "_mth", 23},
    {"[Global Physics Support]", "_phy", 4},
    {"[Global Rotate Shrink Bug Fix Support]", "_prp", 7},
};

// The physics channels: the variable suffix and the property it moves.
struct SChannel
{
    const char* pszName;
    int nProperty;
};
constexpr SChannel kChannels[6] = {{"x", kPropX},
                                   {"y", kPropY},
                                   {"xscale", kPropXScale},
                                   {"yscale", kPropYScale},
                                   {"rotation", kPropRotation},
                                   {"alpha", kPropAlpha}};

QString Name(const char* pszPrefix, const char* pszChannel, const char* pszSuffix = "")
{
    return QLatin1String(pszPrefix) + QLatin1String(pszChannel) + QLatin1String(pszSuffix);
}

bool IsIncluded(const CDocObj& doc, const CSwf& swf, int nSprite)
{
    const CMovieSettings& s = doc.GetSettings();
    const bool bSwf4 = swf.GetVersion() <= 4;
    switch (nSprite)
    {
    case SUPPORT_MOUSE:
        return bSwf4 && s.m_nGlobalMouseProperties != 0;
    case SUPPORT_MATH:
        return bSwf4 && s.m_nSharedMathLibrary != 0;
    case SUPPORT_PHYSICS:
        return s.m_nPhysicsProperties != 0;
    default:
        return bSwf4 && s.m_nRotateShrinkFix != 0;
    }
}

// ---- Action helpers ----

void SetVariable(CSwf& swf, const QString& strName, const FrameWriter& pushValue)
{
    swf.PushVariablePathDefault(strName);
    pushValue(swf);
    swf.EmitSetVariable();
}

void GetVariable(CSwf& swf, const QString& strName)
{
    swf.EmitGetVariableNamed(strName);
}

// Pushes whether the variable is set: before SWF 6 its value as a condition (without reporting the
// name as unresolved), from SWF 6 on the global hasOwnProperty of its name.
void PushIsSet(CSwf& swf, const QString& strName)
{
    if (swf.GetVersion() >= 6)
    {
        swf.PushString(strName);
        swf.EmitCallFunctionNamed(1, QStringLiteral("hasOwnProperty"));
        return;
    }
    swf.EnterDebugResolve();
    GetVariable(swf, strName);
    swf.LeaveDebugResolve();
}

// Runs the body only when the variable is not set.
void UnlessSet(CSwf& swf, const QString& strName, const FrameWriter& body)
{
    PushIsSet(swf, strName);
    const uint32_t nSkip = swf.EmitIfForward();
    body(swf);
    swf.ResolveBranchHere(nSkip);
}

void HideAndStop(CSwf& swf)
{
    swf.PushPropertyOperands(QString(), kPropVisible);
    swf.PushBoolean(false);
    swf.EmitWriteProperty(QString(), kPropVisible);
    swf.EmitStop();
}

void SetRegister0(CSwf& swf, const FrameWriter& pushValue)
{
    swf.PushTempVariablePath(0);
    pushValue(swf);
    swf.EmitStoreRegisterPop(0);
}

void ReadOwnProperty(CSwf& swf, int nIndex)
{
    swf.EmitGetPropertyOf(QString(), nIndex);
    swf.EmitReadProperty(QString(), nIndex);
}

// ---- Math library frames ----

std::vector<FrameWriter> MathFrames()
{
    std::vector<FrameWriter> a{HideAndStop};
    for (int nCalled : {9, 10, 11})
    {
        a.push_back(
            [nCalled](CSwf& s)
            {
                SetRegister0(s, [](CSwf& s2)
                             { s2.PushRegister(0), s2.PushDouble(0.017453292519943295), s2.EmitMultiply(); });
                s.EmitCallFrame(nCalled);
            });
    }
    for (int nCalled : {12, 13, 14, 15})
    {
        a.push_back([nCalled](CSwf& s)
                    { s.EmitCallFrame(nCalled), s.PushDouble(57.29577951308232), s.EmitMultiply(); });
    }
    a.insert(a.end(),
             {[](CSwf& s) { s.EmitSine(); }, [](CSwf& s) { s.EmitCosine(); },
              [](CSwf& s) { s.EmitTangent(); }, [](CSwf& s) { s.EmitArcSineSeries(); },
              [](CSwf& s) { s.EmitArcCosine(); }, [](CSwf& s) { s.EmitAtan(); },
              [](CSwf& s) { s.EmitAtan2(); }, [](CSwf& s) { s.EmitSquareRoot(); },
              [](CSwf& s) { s.EmitExponential(); }, [](CSwf& s) { s.EmitLogarithm(); },
              [](CSwf& s) { s.EmitPower(); }, [](CSwf& s) { s.EmitCeil(); }, [](CSwf& s) { s.EmitFloor(); },
              [](CSwf& s) { s.EmitRound(); }, [](CSwf& s) { s.EmitClampRegisters(); }});
    return a;
}

// ---- Physics frames ----

void SetTargetFromStack(CSwf& swf)
{
    swf.EmitSetTarget2();
}

void PhysicsInit(CSwf& swf)
{
    SetTargetFromStack(swf);
    UnlessSet(swf, QStringLiteral("_physicsInit"),
              [](CSwf& s)
              {
                  SetVariable(s, QStringLiteral("_physicsInit"), [](CSwf& s2) { s2.PushBoolean(true); });
                  SetVariable(s, QStringLiteral("_time"),
                              [](CSwf& s2) { s2.EmitGetTime(), s2.PushInteger(1000), s2.EmitDivide(); });
                  SetVariable(s, QStringLiteral("_birth"),
                              [](CSwf& s2) { GetVariable(s2, QStringLiteral("_time")); });
                  SetVariable(s, QStringLiteral("_delta"), [](CSwf& s2) { s2.PushInteger(0); });
                  SetVariable(s, QStringLiteral("_age"), [](CSwf& s2) { s2.PushInteger(0); });
                  if (s.GetVersion() < 5)
                  {
                      return;
                  }
                  for (const char* pszPrefix : {"_f", "_v", "_a"})
                  {
                      for (const SChannel& c : kChannels)
                      {
                          const QString strName = Name(pszPrefix, c.pszName);
                          UnlessSet(s, strName,
                                    [&](CSwf& s2)
                                    { SetVariable(s2, strName, [](CSwf& s3) { s3.PushInteger(0); }); });
                      }
                  }
              });
}

void PhysicsClock(CSwf& swf)
{
    SetTargetFromStack(swf);
    UnlessSet(swf, QStringLiteral("_physicsInit"),
              [](CSwf& s)
              {
                  ReadOwnProperty(s, kPropTarget);
                  s.EmitCallLabel(QStringLiteral("/_phy"), 2);
              });
    SetVariable(swf, QStringLiteral("_tt"),
                [](CSwf& s) { s.EmitGetTime(), s.PushInteger(1000), s.EmitDivide(); });
    auto difference = [](const char* pszA, const char* pszB)
    {
        return [=](CSwf& s)
        {
            GetVariable(s, QLatin1String(pszA));
            GetVariable(s, QLatin1String(pszB));
            s.EmitSubtract();
        };
    };
    SetVariable(swf, QStringLiteral("_delta"), difference("_tt", "_time"));
    SetVariable(swf, QStringLiteral("_age"), difference("_tt", "_birth"));
    SetVariable(swf, QStringLiteral("_time"), [](CSwf& s) { GetVariable(s, QStringLiteral("_tt")); });
}

void PhysicsMotion(CSwf& swf)
{
    SetTargetFromStack(swf);
    const QString strDelta = QStringLiteral("_delta");
    for (const SChannel& c : kChannels)
    {
        // _ffc = (100 - _fc * _delta) / 100: friction in percent per second over this frame.
        SetVariable(swf, Name("_ff", c.pszName),
                    [&](CSwf& s)
                    {
                        s.PushInteger(100);
                        GetVariable(s, Name("_f", c.pszName));
                        GetVariable(s, strDelta);
                        s.EmitMultiply();
                        s.EmitSubtract();
                        s.PushInteger(100);
                        s.EmitDivide();
                    });
    }
    for (const SChannel& c : kChannels)
    {
        const QString strV = Name("_v", c.pszName);
        SetVariable(swf, Name("_v", c.pszName, "_was"), [&](CSwf& s) { GetVariable(s, strV); });
        // _vc = (_vc + _ac * _delta) * _ffc
        SetVariable(swf, strV,
                    [&](CSwf& s)
                    {
                        GetVariable(s, strV);
                        GetVariable(s, Name("_a", c.pszName));
                        GetVariable(s, strDelta);
                        s.EmitMultiply();
                        s.EmitAdd();
                        GetVariable(s, Name("_ff", c.pszName));
                        s.EmitMultiply();
                    });
    }
    for (const SChannel& c : kChannels)
    {
        // property += (_vc_was + _vc) * _delta / 2: the mean velocity over the frame.
        swf.PushPropertyOperands(QString(), c.nProperty);
        ReadOwnProperty(swf, c.nProperty);
        GetVariable(swf, Name("_v", c.pszName, "_was"));
        GetVariable(swf, Name("_v", c.pszName));
        swf.EmitAdd();
        GetVariable(swf, strDelta);
        swf.EmitMultiply();
        swf.PushInteger(2);
        swf.EmitDivide();
        swf.EmitAdd();
        swf.EmitWriteProperty(QString(), c.nProperty);
    }
}

// ---- Rotate-shrink fix frames ----

// The cached value of a property: the variable of its name, read from the property the first time.
void PushCachedProperty(CSwf& swf, int nIndex, const QString& strName)
{
    UnlessSet(swf, strName,
              [&](CSwf& s) { SetVariable(s, strName, [&](CSwf& s2) { ReadOwnProperty(s2, nIndex); }); });
    GetVariable(swf, strName);
}

void WriteScale(CSwf& swf, int nIndex, const QString& strName)
{
    SetTargetFromStack(swf);
    // The previous value is kept before the caller's value lands in the cache: a negative previous
    // scale (a flipped object) keeps its sign.
    SetVariable(swf, strName + u'_', [&](CSwf& s) { PushCachedProperty(s, nIndex, strName); });
    swf.EmitSetVariable();
    swf.PushPropertyOperands(QString(), nIndex);
    GetVariable(swf, strName);
    swf.PushInteger(0);
    GetVariable(swf, strName + u'_');
    swf.EmitLess(); // 0 < previous: SWF 4 has no Greater
    const uint32_t nSkip = swf.EmitIfForward();
    swf.PushInteger(-1);
    swf.EmitMultiply();
    swf.ResolveBranchHere(nSkip);
    swf.EmitWriteProperty(QString(), nIndex);
}

void WriteRotation(CSwf& swf)
{
    const QString strRot = QStringLiteral("_rotation");
    SetTargetFromStack(swf);
    swf.EmitSetVariable();
    swf.PushPropertyOperands(QString(), kPropXScale);
    PushCachedProperty(swf, kPropXScale, QStringLiteral("_xscale"));
    swf.PushPropertyOperands(QString(), kPropYScale);
    PushCachedProperty(swf, kPropYScale, QStringLiteral("_yscale"));
    auto setRot = [&](const FrameWriter& tail)
    { SetVariable(swf, strRot, [&](CSwf& s) { GetVariable(s, strRot), tail(s); }); };
    // Into (-180, 180]: shift, drop whole turns, fold the negative half, shift back.
    setRot([](CSwf& s) { s.PushInteger(180), s.EmitSubtract(); });
    setRot(
        [&](CSwf& s)
        {
            GetVariable(s, strRot);
            s.PushInteger(360);
            s.EmitDivide();
            s.EmitToInteger();
            s.PushInteger(360);
            s.EmitMultiply();
            s.EmitSubtract();
        });
    setRot(
        [&](CSwf& s)
        {
            GetVariable(s, strRot);
            s.PushInteger(0);
            s.EmitLess();
            s.PushInteger(360);
            s.EmitMultiply();
            s.EmitAdd();
            s.PushInteger(180);
            s.EmitAdd();
        });
    setRot(
        [&](CSwf& s)
        {
            s.PushInteger(180);
            GetVariable(s, strRot);
            s.EmitLess();
            s.PushInteger(360);
            s.EmitMultiply();
            s.EmitSubtract();
        });
    swf.PushPropertyOperands(QString(), kPropRotation);
    GetVariable(swf, strRot);
    swf.EmitWriteProperty(QString(), kPropRotation);
    swf.EmitWriteProperty(QString(), kPropYScale);
    swf.EmitWriteProperty(QString(), kPropXScale);
}

std::vector<FrameWriter> PropertyFrames()
{
    std::vector<FrameWriter> a{HideAndStop};
    const std::pair<int, const char*> reads[3] = {
        {kPropXScale, "_xscale"}, {kPropYScale, "_yscale"}, {kPropRotation, "_rotation"}};
    for (const auto& read : reads)
    {
        a.push_back(
            [nIndex = read.first, pszName = read.second](CSwf& s)
            {
                SetTargetFromStack(s);
                PushCachedProperty(s, nIndex, QLatin1String(pszName));
            });
    }
    a.push_back([](CSwf& s) { WriteScale(s, kPropXScale, QStringLiteral("_xscale")); });
    a.push_back([](CSwf& s) { WriteScale(s, kPropYScale, QStringLiteral("_yscale")); });
    a.push_back(WriteRotation);
    return a;
}

std::vector<FrameWriter> FramesOf(int nSprite)
{
    switch (nSprite)
    {
    case SUPPORT_MOUSE:
        return {[](CSwf& s) { s.EmitStartDragSelf(true); }};
    case SUPPORT_MATH:
        return MathFrames();
    case SUPPORT_PHYSICS:
        return {HideAndStop, PhysicsInit, PhysicsClock, PhysicsMotion};
    default:
        return PropertyFrames();
    }
}

void DefineSupportSprite(CDocObj& doc, CSwf& swf, int nSprite)
{
    uint16_t& nCached = doc.SwfState().aSupportScriptWritten[nSprite];
    nCached = 0;
    if (!IsIncluded(doc, swf, nSprite) || !swf.AreDefinitionsAllowed())
    {
        return;
    }
    const SSupportSprite& info = kSprites[nSprite];
    swf.BeginDefinitionStaging();
    const uint16_t nId = swf.NewCharacterId();
    swf.BeginSprite(nId, uint16_t(info.nFrames));
    const std::vector<FrameWriter> aFrames = FramesOf(nSprite);
    // The fix clip's own property accesses must stay plain, or its frames would call themselves.
    const bool bFix = swf.IsPropertyFixOn();
    if (nSprite == SUPPORT_ROTATE_SHRINK)
    {
        swf.SetPropertyFix(false);
    }
    for (size_t i = 0; i < aFrames.size(); ++i)
    {
        swf.BeginDeferredSegment();
        aFrames[i](swf);
        swf.RestoreSegment();
        if (i + 1 < aFrames.size())
        {
            swf.ShowFrame();
        }
    }
    swf.SetPropertyFix(bFix);
    swf.EndSprite(true);
    nCached = swf.ReuseIdenticalSprite();
    if (nCached == 0)
    {
        nCached = nId;
    }
    swf.EndDefinitionStaging();
    swf.SetSpriteName(nCached, QLatin1String(info.pszReportName));
}

void PlaceSupportSprite(CDocObj& doc, CSwf& swf, int nSprite, int& nDepth)
{
    if (!IsIncluded(doc, swf, nSprite))
    {
        return;
    }
    if (doc.SwfState().aSupportScriptWritten[nSprite] == 0)
    {
        DefineSupportSprite(doc, swf, nSprite);
    }
    const uint16_t nId = doc.SwfState().aSupportScriptWritten[nSprite];
    if (nId == 0)
    {
        return;
    }
    swf.WritePlaceObject2(nId, nullptr, nullptr, uint16_t(nDepth), false,
                          QLatin1String(kSprites[nSprite].pszInstanceName), 0, 0);
    ++nDepth;
}
} // namespace

bool IsSupportSpriteInstanceName(const QString& strName)
{
    for (const SSupportSprite& sprite : kSprites)
    {
        if (strName == QLatin1String(sprite.pszInstanceName))
        {
            return true;
        }
    }
    return false;
}

void CDocObj::DefineMouseSprite(CSwf& swf)
{
    DefineSupportSprite(*this, swf, SUPPORT_MOUSE);
}

void CDocObj::DefineMathSprite(CSwf& swf)
{
    DefineSupportSprite(*this, swf, SUPPORT_MATH);
}

void CDocObj::DefinePhysicsSprite(CSwf& swf)
{
    DefineSupportSprite(*this, swf, SUPPORT_PHYSICS);
}

void CDocObj::DefinePropertySprite(CSwf& swf)
{
    DefineSupportSprite(*this, swf, SUPPORT_ROTATE_SHRINK);
}

void CDocObj::PlaceMouseSprite(CSwf& swf, int& nDepth)
{
    PlaceSupportSprite(*this, swf, SUPPORT_MOUSE, nDepth);
}

void CDocObj::PlaceMathSprite(CSwf& swf, int& nDepth)
{
    PlaceSupportSprite(*this, swf, SUPPORT_MATH, nDepth);
}

void CDocObj::PlacePhysicsSprite(CSwf& swf, int& nDepth)
{
    PlaceSupportSprite(*this, swf, SUPPORT_PHYSICS, nDepth);
}

void CDocObj::PlacePropertySprite(CSwf& swf, int& nDepth)
{
    PlaceSupportSprite(*this, swf, SUPPORT_ROTATE_SHRINK, nDepth);
}
