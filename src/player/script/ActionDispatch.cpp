// The action loop and the actions of the stack machine: stack, arithmetic, comparisons, strings,
// variables and members, targets and the timeline.
#include "player/script/ActionDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/ScriptNames.h"
#include "player/core/Player.h"
#include "player/script/Builtins.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptText.h"
#include "player/sound/SoundMix.h"
#include "player/stream/Clip.h"

namespace
{
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

const char* const kClassMarkers[] = {"String", "Number", "Boolean",   "Key",
                                     "Mouse",  "Stage",  "MovieClip", "Function"};

// The variables of a clip as a URL query or posted form: name=value pairs joined by "&", letters and
// digits as they are, a space as "+" and any other byte as "%" and two hexadecimal digits.
std::string EncodeVariables(const SClip* pClip)
{
    auto append = [](std::string& out, const std::string& s)
    {
        for (const char ch : s)
        {
            const uint8_t b = uint8_t(ch);
            if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))
            {
                out += ch;
            }
            else if (b == ' ')
            {
                out += '+';
            }
            else
            {
                out += '%';
                out += "0123456789ABCDEF"[b >> 4];
                out += "0123456789ABCDEF"[b & 15];
            }
        }
    };
    std::string out;
    for (const SClipVariable* v = pClip ? pClip->m_pVarHead : nullptr; v; v = v->m_pNext)
    {
        if (!out.empty())
        {
            out += '&';
        }
        append(out, v->m_strName);
        out += '=';
        append(out, v->m_strValue);
    }
    return out;
}
} // namespace

bool SActionContext::ExecuteList(SRunList& list, SRunFrame& frame)
{
    m_interp.m_aLists.push_back(&list);
    CActionDispatch d(*this, list, frame);
    bool bOk = d.Run();
    m_interp.m_aLists.pop_back();
    return bOk;
}

CActionDispatch::CActionDispatch(SActionContext& ctx, SRunList& list, SRunFrame& frame)
    : m_ctx(ctx)
    , m_list(list)
    , m_frame(frame)
    , m_player(ctx.m_player)
    , m_nVersion(ctx.m_player.GetSwfVersion())
    , m_bUtf8(ctx.m_player.IsUtf8())
{
}

bool CActionDispatch::Run()
{
    const uint8_t* p = m_list.pCode;
    const int32_t n = m_list.nLength;
    int32_t nPos = 0;
    while (!m_bEnd && nPos >= 0 && nPos < n && p[nPos] != 0)
    {
        uint8_t nCode = p[nPos];
        int32_t nBody = nPos + 1, nBodyLength = 0;
        if (nCode >= ACTION_HAS_LENGTH)
        {
            // A record whose length runs past the list's bytes ends the list.
            if (nPos + 3 > n || nPos + 3 + U16(p + nPos + 1) > n)
            {
                break;
            }
            nBodyLength = U16(p + nPos + 1);
            nBody = nPos + 3;
        }
        m_nNext = nBody + nBodyLength;
        if (m_ctx.m_nSkip > 0)
        {
            --m_ctx.m_nSkip;
        }
        else
        {
            m_ctx.TraceTarget(Target());
            Execute(nCode, nBody, nBodyLength);
        }
        if (!m_ctx.CountAction())
        {
            return false;
        }
        if (m_list.bClipGone && m_nVersion >= 5)
        {
            break; // the list's own clip was removed by its actions
        }
        nPos = AfterCatchBlocks(m_nNext);
    }
    return !m_player.m_bAbort;
}

// The Try record is passed over and its try block runs where it stands. This player throws nothing (Throw
// is left out), so a catch block never runs: the end of the try block goes on behind it, into the finally
// block and what follows.
void CActionDispatch::PassOverTry(int32_t nBody, int32_t nBodyLength)
{
    constexpr int32_t kSizesLength = 7; // flags, then the sizes of the try, catch and finally blocks
    if (nBodyLength < kSizesLength)
    {
        return;
    }
    const uint8_t* pBody = m_list.pCode + nBody;
    const int32_t nCatchStart = nBody + nBodyLength + U16(pBody + 1);
    const int32_t nCatchLength = U16(pBody + 3);
    if (nCatchLength == 0)
    {
        return;
    }
    for (const SCatchBlock& c : m_aCatchBlocks)
    {
        if (c.nStart == nCatchStart)
        {
            return;
        }
    }
    m_aCatchBlocks.push_back({nCatchStart, nCatchLength});
}

int32_t CActionDispatch::AfterCatchBlocks(int32_t nPos) const
{
    for (const SCatchBlock& c : m_aCatchBlocks)
    {
        if (nPos == c.nStart)
        {
            return nPos + c.nLength;
        }
    }
    return nPos;
}

// ---- Operands ----

double CActionDispatch::PopN()
{
    const SValue v = PopV();
    return ValueToNumber(v.s, v.t, m_nVersion);
}

int32_t CActionDispatch::PopI()
{
    return NumberToInt32(PopN());
}

std::string CActionDispatch::PopS()
{
    // ValueToDisplayText of a string, without copying a text that is no object reference.
    std::string s = m_player.PopString();
    if (SObjectInstance* pObject = SObjectInstance::FromRef(s))
    {
        return WideToMovieText(pObject->ToDisplayText(), m_bUtf8);
    }
    return s;
}

std::string CActionDispatch::PopR()
{
    return m_player.PopString();
}

SValue CActionDispatch::PopV()
{
    // The stack leaves the type of a pop from an empty stack as it was: nothing pushed reads as undefined
    // (0 as a number, "undefined" in a trace).
    SValue v;
    v.t = VALUE_UNDEFINED;
    v.s = m_player.Pop(&v.t);
    return v;
}

void CActionDispatch::PushV(const SValue& v)
{
    m_player.Push(v.s.c_str(), v.t);
}

SClip* CActionDispatch::Target() const
{
    return m_frame.bTargetSet ? m_frame.pTarget : m_list.pClip;
}

SDisplayObject* CActionDispatch::Place() const
{
    SClip* p = Target();
    return p ? p->m_pObject : nullptr;
}

SClip* CActionDispatch::ResolveTarget(const std::string& strPath, bool bReport)
{
    if (strPath.empty())
    {
        return Target();
    }
    SClip* pFound = m_player.FindClip(Target() ? Target()->m_pObject : nullptr, strPath.c_str());
    if (!pFound && bReport)
    {
        ReportTargetError(&m_player, Target(), Place(), strPath.c_str());
    }
    return pFound;
}

std::string CActionDispatch::Shown(const std::string& s, int) const
{
    return ValueToDisplayText(s, VALUE_STRING, m_bUtf8, false);
}

// ---- Trace ----

QString CActionDispatch::W(const std::string& s) const
{
    // The texts of the action trace only. Their lines are built before Line and Verbose decide to drop
    // them, and showing an object renders all of it: an array's push would render the whole array on
    // every call. Without the trace nothing is shown, so nothing is rendered.
    if (!m_ctx.m_bTrace)
    {
        return QString();
    }
    return ValueToWideDisplayText(s, m_bUtf8);
}

void CActionDispatch::PostLine(const QString& strLine)
{
    PostActionTraceLine(&m_player, strLine);
}

void CActionDispatch::PostVerbose(const QString& strLine)
{
    PostActionTraceLine(&m_player, strLine + MovieTextToWide(m_player.DescribeStack(), m_bUtf8));
}

// ---- Dispatch ----

namespace
{
// The name of an action of SWF 6 and 7 that this player leaves out, or null.
const char* LeftOutActionName(uint8_t nCode)
{
    switch (nCode)
    {
    case ACTION_THROW:
        return "Throw";
    case ACTION_CAST_OP:
        return "CastOp";
    case ACTION_IMPLEMENTS_OP:
        return "ImplementsOp";
    case ACTION_NEW_METHOD:
        return "NewMethod";
    case ACTION_STRICT_EQUALS:
        return "StrictEquals";
    case ACTION_EXTENDS:
        return "Extends";
    case ACTION_DEFINE_FUNCTION2:
        return "DefineFunction2";
    default:
        return nullptr;
    }
}
} // namespace

void CActionDispatch::Execute(uint8_t nCode, int32_t nBody, int32_t nBodyLength)
{
    const uint8_t* pBody = m_list.pCode + nBody;
    const int32_t nEnd = nBody + nBodyLength;
    switch (nCode)
    {
    case ACTION_NEXT_FRAME:
    case ACTION_PREVIOUS_FRAME:
    case ACTION_PLAY:
    case ACTION_STOP:
    case ACTION_GOTO_FRAME:
    case ACTION_WAIT_FOR_FRAME:
    case ACTION_GO_TO_LABEL:
    case ACTION_TOGGLE_QUALITY:
    case ACTION_STOP_SOUNDS:
        TimelineAction(nCode, nBody, nBodyLength);
        break;
    case ACTION_ADD:
    case ACTION_SUBTRACT:
    case ACTION_MULTIPLY:
    case ACTION_DIVIDE:
    case ACTION_MODULO:
    case ACTION_INCREMENT:
    case ACTION_DECREMENT:
    case ACTION_TO_INTEGER:
    case ACTION_TO_NUMBER:
    case ACTION_TO_STRING:
        Arithmetic(nCode);
        break;
    case ACTION_EQUALS:
    case ACTION_LESS:
    case ACTION_AND:
    case ACTION_OR:
    case ACTION_NOT:
    case ACTION_ADD2:
    case ACTION_LESS2:
    case ACTION_EQUALS2:
    case ACTION_GREATER:
        Compare(nCode);
        break;
    case ACTION_STRING_EQUALS:
    case ACTION_STRING_LENGTH:
    case ACTION_STRING_EXTRACT:
    case ACTION_STRING_ADD:
    case ACTION_STRING_LESS:
    case ACTION_MB_STRING_LENGTH:
    case ACTION_CHAR_TO_ASCII:
    case ACTION_ASCII_TO_CHAR:
    case ACTION_MB_STRING_EXTRACT:
    case ACTION_MB_CHAR_TO_ASCII:
    case ACTION_MB_ASCII_TO_CHAR:
    case ACTION_STRING_GREATER:
        StringAction(nCode);
        break;
    case ACTION_BIT_AND:
    case ACTION_BIT_OR:
    case ACTION_BIT_XOR:
    case ACTION_BIT_LSHIFT:
    case ACTION_BIT_RSHIFT:
    case ACTION_BIT_URSHIFT:
        Bitwise(nCode);
        break;
    case ACTION_POP:
    {
        SValue v = PopV();
        Verbose([&] { return QStringLiteral("pop %1").arg(W(v.s)); });
        break;
    }
    case ACTION_GET_VARIABLE:
        GetVariableAction();
        break;
    case ACTION_SET_VARIABLE:
        SetVariableAction();
        break;
    case ACTION_SET_TARGET2:
        SetTarget(PopS(), false);
        break;
    case ACTION_GET_PROPERTY:
        PropertyAction(false);
        break;
    case ACTION_SET_PROPERTY:
        PropertyAction(true);
        break;
    case ACTION_CLONE_SPRITE:
        CloneSprite();
        break;
    case ACTION_REMOVE_SPRITE:
        RemoveSprite();
        break;
    case ACTION_TRACE:
        TraceAction();
        break;
    case ACTION_START_DRAG:
        StartDrag();
        break;
    case ACTION_END_DRAG:
        if (m_player.m_pDragged)
        {
            m_player.UpdateDropTarget();
            m_player.m_pDragged = nullptr;
            m_player.m_bDragging = false;
        }
        Line([&] { return QStringLiteral("stopDrag"); });
        break;
    case ACTION_RANDOM_NUMBER:
    {
        double dLimit = PopN();
        m_player.PushNumber(ScriptRandom(m_player, NumberToInt32(dLimit)));
        Verbose([&] { return QString::asprintf("random %g", dLimit); });
        break;
    }
    case ACTION_GET_TIME:
        m_player.PushNumber(double(m_player.GetTime() - m_player.m_nStartTime));
        Verbose([&] { return QStringLiteral("getTimer"); });
        break;
    case ACTION_DELETE:
        DeleteAction(true);
        break;
    case ACTION_DELETE2:
        DeleteAction(false);
        break;
    case ACTION_DEFINE_LOCAL:
        DefineLocal(true);
        break;
    case ACTION_DEFINE_LOCAL2:
        DefineLocal(false);
        break;
    case ACTION_CALL_FUNCTION:
    case ACTION_NEW_OBJECT:
    case ACTION_INIT_ARRAY:
    case ACTION_INIT_OBJECT:
    case ACTION_CALL_METHOD:
        CallAction(nCode);
        break;
    case ACTION_RETURN:
        m_list.returnValue = PopV();
        m_list.bReturned = true;
        m_bEnd = true;
        break;
    case ACTION_TYPE_OF:
        TypeOf();
        break;
    case ACTION_TARGET_PATH:
    {
        std::string strPath = PopS();
        SClip* pClip = ResolveTarget(strPath);
        m_player.PushString(pClip && pClip->m_pObject ? DotTargetPath(m_player, pClip->m_pObject).c_str()
                                                      : "");
        Verbose([&] { return QStringLiteral("targetPath \"%1\",").arg(W(strPath)); });
        break;
    }
    case ACTION_ENUMERATE:
        Enumerate(false);
        break;
    case ACTION_ENUMERATE2:
        Enumerate(true);
        break;
    case ACTION_PUSH_DUPLICATE:
    {
        SValue v = PopV();
        PushV(v);
        PushV(v);
        Verbose([&] { return QStringLiteral("dup \"%1\"").arg(W(v.s)); });
        break;
    }
    case ACTION_STACK_SWAP:
    {
        SValue a = PopV(), b = PopV();
        PushV(a);
        PushV(b);
        Verbose([&] { return QStringLiteral("swap \"%1\",\"%2\"").arg(W(b.s), W(a.s)); });
        break;
    }
    case ACTION_GET_MEMBER:
        GetMemberAction();
        break;
    case ACTION_SET_MEMBER:
        SetMemberAction();
        break;
    case ACTION_INSTANCE_OF:
        InstanceOf();
        break;
    case ACTION_GET_URL:
    {
        // Two strings: URL and target, each ending at its NUL within the record.
        const char* pUrl = reinterpret_cast<const char*>(pBody);
        size_t nUrl = strnlen(pUrl, size_t(nBodyLength));
        std::string strUrl(pUrl, nUrl), strTarget;
        if (int32_t(nUrl) + 1 < nBodyLength)
        {
            strTarget.assign(pUrl + nUrl + 1, strnlen(pUrl + nUrl + 1, size_t(nBodyLength) - nUrl - 1));
        }
        GetURL(strUrl, strTarget, 0, true);
        break;
    }
    case ACTION_STORE_REGISTER:
        if (nBodyLength >= 1)
        {
            StoreRegister(pBody[0]);
        }
        break;
    case ACTION_CONSTANT_POOL:
        ConstantPool(nBody, nEnd);
        break;
    case ACTION_SET_TARGET:
        SetTarget(std::string(reinterpret_cast<const char*>(pBody),
                              strnlen(reinterpret_cast<const char*>(pBody), size_t(nBodyLength))),
                  true);
        break;
    case ACTION_WAIT_FOR_FRAME2:
        WaitForFrame2(nBodyLength >= 1 ? pBody[0] : 0);
        break;
    case ACTION_PUSH:
        Push(nBody, nEnd);
        break;
    case ACTION_JUMP:
        if (nBodyLength >= 2)
        {
            int16_t nOffset = int16_t(U16(pBody));
            m_nNext += nOffset;
            Line([&] { return QStringLiteral("branch(%1)").arg(nOffset); });
        }
        break;
    case ACTION_GET_URL2:
        if (nBodyLength >= 1)
        {
            std::string strTarget = PopS();
            std::string strUrl = PopR();
            GetURL(strUrl, strTarget, pBody[0], false);
        }
        break;
    case ACTION_DEFINE_FUNCTION:
        DefineFunction(nBody, nEnd);
        break;
    case ACTION_IF:
    {
        double d = PopN();
        int16_t nOffset = nBodyLength >= 2 ? int16_t(U16(pBody)) : 0;
        if (d != 0)
        {
            m_nNext += nOffset;
        }
        Verbose([&] { return QString::asprintf("branchIfTrue(skip=%d) %g", nOffset, d); });
        break;
    }
    case ACTION_CALL:
        CallFrameAction();
        break;
    case ACTION_GOTO_FRAME2:
        GotoFrame2(nBodyLength >= 1 ? pBody[0] : 0);
        break;
    case ACTION_TRY:
        PassOverTry(nBody, nBodyLength);
        break;
    case ACTION_WITH:
        // The block that follows runs in place, its names resolved as outside it (this player keeps no
        // scope of objects); the object is taken off the stack as the action does.
        PopV();
        break;
    default:
        if (const char* pName = LeftOutActionName(nCode))
        {
            // These actions of SWF 6 and 7 are not part of this player. Passing over one would run the
            // rest of the list wrongly (the body of a DefineFunction2 would run in place, a Throw
            // would not leave), so the list ends here with the message.
            ReportNotSupported(&m_player, Place(), pName);
            m_bEnd = true;
        }
        break; // other actions this player does not implement are passed over
    }
}

// ---- Timeline ----

void CActionDispatch::TimelineAction(uint8_t nCode, int32_t nBody, int32_t nBodyLength)
{
    const uint8_t* pBody = m_list.pCode + nBody;
    SClip* pTarget = Target();
    switch (nCode)
    {
    case ACTION_TOGGLE_QUALITY:
        m_player.m_bHighQuality = !m_player.m_bHighQuality;
        m_player.m_bAutoQuality = false;
        m_player.UpdateView(2);
        Line([&] { return QStringLiteral("tggleQuality"); });
        return;
    case ACTION_STOP_SOUNDS:
        m_player.GetSoundMix()->RemoveAll();
        Line([&] { return QStringLiteral("stopSounds"); });
        return;
    default:
        break;
    }
    if (!pTarget)
    {
        return;
    }
    switch (nCode)
    {
    case ACTION_NEXT_FRAME:
        pTarget->GotoFrame(pTarget->m_nCurFrame + 1);
        Line([&] { return QStringLiteral("nextFrame"); });
        break;
    case ACTION_PREVIOUS_FRAME:
        pTarget->GotoFrame(pTarget->m_nCurFrame - 1);
        Line([&] { return QStringLiteral("prevFrame"); });
        break;
    case ACTION_PLAY:
        pTarget->Play(false);
        Line([&] { return QStringLiteral("play"); });
        break;
    case ACTION_STOP:
        pTarget->Stop();
        Line([&] { return QStringLiteral("stop"); });
        break;
    case ACTION_GOTO_FRAME:
        if (nBodyLength >= 2)
        {
            pTarget->GotoFrame(U16(pBody));
            Line([&] { return QStringLiteral("gotoFrame(frame=%1)").arg(U16(pBody) + 1); });
        }
        break;
    case ACTION_WAIT_FOR_FRAME:
        if (nBodyLength >= 3)
        {
            int nFrame = U16(pBody);
            if (pTarget->m_pLevelRoot->m_nFramesLoaded < nFrame)
            {
                m_ctx.m_nSkip = pBody[2];
            }
            Line(
                [&]
                { return QStringLiteral("ifFrameLoaded(frame=%1,offset=%2").arg(nFrame + 1).arg(pBody[2]); });
        }
        break;
    case ACTION_GO_TO_LABEL:
    {
        std::string strLabel(reinterpret_cast<const char*>(pBody),
                             strnlen(reinterpret_cast<const char*>(pBody), size_t(nBodyLength)));
        int nFrame = pTarget->FindLabel(strLabel.c_str());
        if (nFrame >= 0)
        {
            pTarget->GotoFrame(nFrame);
        }
        Line([&] { return QStringLiteral("gotoLabel(label=\"%1\")").arg(W(strLabel)); });
        break;
    }
    default:
        break;
    }
}

void CActionDispatch::GotoFrame2(uint8_t nFlags)
{
    std::string strFrame = PopR();
    int nFrame = 0;
    if (SClip* pClip = m_player.ResolveFrame(strFrame.c_str(), Target(), &nFrame))
    {
        pClip->GotoFrame(nFrame);
        if (nFlags)
        {
            pClip->Play(false);
        }
    }
    Line(
        [&]
        {
            return QStringLiteral("gotoAnd%1 \"%2\"").arg(nFlags ? "play" : "stop", W(strFrame)) +
                   (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
        });
}

void CActionDispatch::WaitForFrame2(uint8_t nSkip)
{
    std::string strExpr = PopR();
    std::string strRest;
    bool bPrefix = false;
    SClip* pClip = m_player.SplitTargetClip(strExpr.c_str(), Target() ? Target()->m_pObject : nullptr,
                                            &strRest, &bPrefix);
    if (!bPrefix)
    {
        pClip = Target() ? Target() : &m_player.m_root;
    }
    int32_t n = 0;
    if (pClip && !TextToInteger(strRest.c_str(), &n, m_nVersion >= 6))
    {
        ReportFrameLabelWhenLoaded(&m_player, Place(), strExpr.c_str());
    }
    else
    {
        int nFrame = 0;
        if (SClip* pFound = m_player.ResolveFrame(strExpr.c_str(), Target(), &nFrame))
        {
            if (pFound->m_pLevelRoot->m_nFramesLoaded < nFrame)
            {
                m_ctx.m_nSkip = nSkip;
            }
        }
    }
    Line(
        [&]
        {
            return QStringLiteral("ifFrameLoadedExpr(skip=%1) \"%2\"").arg(nSkip).arg(W(strExpr)) +
                   (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
        });
}

void CActionDispatch::SetTarget(const std::string& strPath, bool bFromRecord)
{
    if (strPath.empty())
    {
        m_frame.pTarget = nullptr;
        m_frame.bTargetSet = false;
        Line([&]
             { return bFromRecord ? QStringLiteral("setTarget \"\"") : QStringLiteral("setTarget2 \"\""); });
        return;
    }
    if (!m_list.pClip)
    {
        m_frame.pTarget = nullptr;
        m_frame.bTargetSet = false;
    }
    else
    {
        SClip* pBase = m_frame.pPathBase ? m_frame.pPathBase : m_list.pClip;
        SClip* pFound = m_player.FindClip(pBase->m_pObject, strPath.c_str());
        if (!pFound)
        {
            ReportTargetError(&m_player, pBase, pBase->m_pObject, strPath.c_str());
        }
        m_frame.pTarget = pFound;
        m_frame.bTargetSet = true;
    }
    Line(
        [&]
        {
            return bFromRecord ? QStringLiteral("setTarget(target=\"%1\")").arg(W(strPath))
                               : QStringLiteral("setTargetExpr \"%1\"").arg(W(strPath));
        });
}

void CActionDispatch::PropertyAction(bool bSet)
{
    SValue value;
    if (bSet)
    {
        value = PopV();
    }
    int32_t nIndex = PopI();
    std::string strTarget = PopS();
    SClip* pClip = ResolveTarget(strTarget);
    QString strName = GetSwfPropertyName(nIndex);
    if (bSet)
    {
        m_player.SetPropertyText(pClip, nIndex, value.s.c_str(), value.t);
        Line(
            [&]
            {
                return QStringLiteral("setProperty \"%1\",%2,\"%3\"").arg(W(strTarget), strName, W(value.s)) +
                       (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
            });
        return;
    }
    int nType = VALUE_UNDEFINED;
    std::string s = pClip ? m_player.GetPropertyText(pClip, nIndex, &nType) : std::string();
    m_player.Push(s.c_str(), pClip ? nType : VALUE_UNDEFINED);
    Verbose([&] { return QStringLiteral("getProperty \"%1\",%2").arg(W(strTarget), strName); });
}

void CActionDispatch::CloneSprite()
{
    int32_t nDepth = PopI();
    std::string strName = PopR();
    std::string strSource = PopS();
    Line(
        [&] {
            return QStringLiteral("duplicateClip \"%1\",\"%2\",%3").arg(W(strSource), W(strName)).arg(nDepth);
        });
    if (nDepth < 0)
    {
        return;
    }
    SClip* pSource = ResolveTarget(strSource);
    if (!pSource || !pSource->m_pObject || !pSource->m_bSpriteClip)
    {
        return;
    }
    SDisplayObject* pParent = pSource->m_pObject->m_pParent;
    if (pParent && pParent->m_pClip)
    {
        AddScriptWork(m_player, kClipWorkBytes);
        pParent->m_pClip->CreateSpriteObject(pSource, strName.c_str(), uint16_t(nDepth));
    }
}

void CActionDispatch::RemoveSprite()
{
    std::string strTarget = PopS();
    Line([&] { return QStringLiteral("removeClip \"%1\"").arg(W(strTarget)); });
    RemoveClip(ResolveTarget(strTarget));
}

void CActionDispatch::RemoveClip(SClip* pClip)
{
    if (!pClip || !pClip->m_pObject || pClip->m_pObject->m_nDepth < kClipDepthOffset)
    {
        return;
    }
    SDisplayObject* o = pClip->m_pObject;
    if (o->m_pParent == &m_player.m_display.m_root)
    {
        m_player.RemoveLevelAfterActions(pClip->m_nLevel);
    }
    else if (o->m_pParent)
    {
        m_player.m_display.RemoveObject(o->m_pParent, o->m_nDepth);
    }
}

void CActionDispatch::StartDrag()
{
    std::string strTarget = PopS();
    int32_t nLock = PopI();
    int32_t nConstrain = PopI();
    int32_t r[4] = {0, 0, 0, 0};
    if (nConstrain == 1)
    {
        for (int i = 3; i >= 0; --i)
        {
            r[i] = PopI(); // y2, x2, y1, x1
        }
    }
    if (nConstrain == 1)
    {
        Line(
            [&]
            {
                return QStringLiteral("startDrag \"%1\",%2,%3,%4,%5,%6")
                    .arg(W(strTarget))
                    .arg(nLock)
                    .arg(r[0])
                    .arg(r[1])
                    .arg(r[2])
                    .arg(r[3]);
            });
    }
    else
    {
        Line([&] { return QStringLiteral("startDrag \"%1\",%2").arg(W(strTarget)).arg(nLock); });
    }
    SClip* pClip = ResolveTarget(strTarget);
    if (!pClip || !pClip->m_pObject)
    {
        return;
    }
    SDisplayObject* o = pClip->m_pObject;
    m_player.m_pDragged = o;
    m_player.m_bDragging = true;
    o->m_bLockCentre = nLock == 1;
    // The bounds are in pixels; a script's number as large as any integer is held at the largest twips.
    auto twips = [](int32_t n) { return std::clamp(n, INT32_MIN / 20, INT32_MAX / 20) * 20; };
    o->m_rcDragConstraint =
        nConstrain == 1 ? SRect::FromPoints(twips(r[0]), twips(r[1]), twips(r[2]), twips(r[3])) : SRect();
    SPoint ptParent = o->m_pParent ? o->m_pParent->GlobalToLocal(m_player.m_ptMouse) : m_player.m_ptMouse;
    m_player.m_ptDragOffset = {ptParent.x - o->m_place.m_mat.tx, ptParent.y - o->m_place.m_mat.ty};
}

void CActionDispatch::GetURL(const std::string& strUrl, const std::string& strTargetIn, int nMethod,
                             bool bRecord)
{
    if (bRecord)
    {
        Line([&]
             { return QStringLiteral("getURL(url=\"%1\",target=\"%2\")").arg(W(strUrl), W(strTargetIn)); });
    }
    else
    {
        Line(
            [&]
            {
                return QString::asprintf("getUrl2(method=%x) ", nMethod & 0x7F) +
                       QStringLiteral("\"%1\",\"%2\"").arg(W(strTargetIn), W(strUrl));
            });
    }
    RequestURL(strUrl, strTargetIn, nMethod, bRecord, Target());
}

void CActionDispatch::RequestURL(const std::string& strUrl, const std::string& strTargetIn, int nMethod,
                                 bool bRecord, SClip* pSender)
{
    std::string strTarget = strTargetIn;
    if (!bRecord && (nMethod & 0x40) && !strTarget.empty())
    {
        bool bLevel =
            SPlayer::LevelNumberOf(strTarget.c_str()) >= 0 && strTarget.find('/') == std::string::npos;
        if (!bLevel)
        {
            SClip* pClip = ResolveTarget(strTarget, false);
            if (!pClip || !pClip->m_pObject)
            {
                return; // a clip target that does not resolve drops the request
            }
            std::string strPath;
            m_player.GetTargetPath(pClip->m_pObject, false, &strPath);
            strTarget = strPath == "/" ? "_level0" : strPath;
        }
    }
    // The low bits of GetURL2's flags send the sender's variables: 1 in the URL's query (after a
    // "/" when the URL names a host only; after the URL's own query, joined by "&"), 2 as posted data.
    std::string strRequestUrl = strUrl, strPost;
    const int nSend = bRecord ? 0 : nMethod & 3;
    if (nSend == 1 && pSender && pSender->m_pVarHead)
    {
        const bool bHasQuery = strRequestUrl.find('?') != std::string::npos;
        const size_t nScheme = strRequestUrl.find("://");
        if (!bHasQuery && nScheme != std::string::npos &&
            strRequestUrl.find('/', nScheme + 3) == std::string::npos)
        {
            strRequestUrl += '/';
        }
        strRequestUrl += (bHasQuery ? '&' : '?') + EncodeVariables(pSender);
    }
    else if (nSend == 2 && pSender)
    {
        strPost = EncodeVariables(pSender);
    }
    if (m_ctx.m_aUrls.size() >= kMaxUrlRequests)
    {
        if (bRecord)
        {
            return; // a full queue drops GetURL; GetURL2 replaces the last request
        }
        m_ctx.m_aUrls.pop_back();
    }
    m_ctx.m_aUrls.push_back({strRequestUrl, strTarget, strPost, nMethod});
}

// ---- Stack and registers ----

void CActionDispatch::Push(int32_t nBody, int32_t nEnd)
{
    const uint8_t* p = m_list.pCode;
    int32_t i = nBody;
    while (i < nEnd)
    {
        uint8_t nType = p[i++];
        switch (nType)
        {
        case 0:
        {
            const char* pText = reinterpret_cast<const char*>(p + i);
            size_t nLen = strnlen(pText, size_t(nEnd - i));
            i += int32_t(nLen) + 1;
            if (i <= nEnd)
            {
                m_player.PushString(pText); // it ends at its NUL within the record
            }
            else
            {
                m_player.PushString(std::string(pText, nLen).c_str());
            }
            Verbose([&] { return QStringLiteral("push(\"%1\")").arg(W(std::string(pText, nLen))); });
            break;
        }
        case 1:
        {
            if (i + 4 > nEnd)
            {
                return;
            }
            uint32_t bits = uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 |
                            uint32_t(p[i + 3]) << 24;
            float f;
            std::memcpy(&f, &bits, 4);
            i += 4;
            m_player.PushNumber(f);
            Verbose([&] { return QString::asprintf("push(%g)", double(f)); });
            break;
        }
        case 2:
            m_player.Push("", VALUE_NULL);
            Verbose([&] { return QStringLiteral("push(Null)"); });
            break;
        case 3:
            m_player.Push("", VALUE_UNDEFINED);
            Verbose([&] { return QStringLiteral("push(undefined)"); });
            break;
        case 4:
        {
            if (i + 1 > nEnd)
            {
                return;
            }
            uint8_t r = p[i++];
            if (r < 5 && m_ctx.m_aRegisters[r].t != VALUE_UNDEFINED)
            {
                PushV(m_ctx.m_aRegisters[r]);
            }
            else if (r < 5)
            {
                m_player.Push("", VALUE_UNDEFINED);
            }
            else
            {
                m_player.PushString("");
            }
            Verbose([&] { return QStringLiteral("push(reg=%1)").arg(r); });
            break;
        }
        case 5:
            if (i + 1 > nEnd)
            {
                return;
            }
            m_player.PushBoolean(p[i++] != 0);
            Verbose([&] { return QStringLiteral("push(%1)").arg(p[i - 1] ? "true" : "false"); });
            break;
        case 6:
        {
            if (i + 8 > nEnd)
            {
                return;
            }
            // Two little-endian 32-bit words, the high word first.
            uint64_t hi = uint64_t(p[i]) | uint64_t(p[i + 1]) << 8 | uint64_t(p[i + 2]) << 16 |
                          uint64_t(p[i + 3]) << 24;
            uint64_t lo = uint64_t(p[i + 4]) | uint64_t(p[i + 5]) << 8 | uint64_t(p[i + 6]) << 16 |
                          uint64_t(p[i + 7]) << 24;
            uint64_t bits = hi << 32 | lo;
            double d;
            std::memcpy(&d, &bits, 8);
            i += 8;
            m_player.PushNumber(d);
            Verbose([&] { return QString::asprintf("push(%g)", d); });
            break;
        }
        case 7:
        {
            if (i + 4 > nEnd)
            {
                return;
            }
            int32_t n = int32_t(uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 |
                                uint32_t(p[i + 3]) << 24);
            i += 4;
            m_player.PushNumber(n);
            Verbose([&] { return QString::asprintf("push(%d)", n); });
            break;
        }
        case 8:
        case 9:
        {
            int32_t nSize = nType == 8 ? 1 : 2;
            if (i + nSize > nEnd)
            {
                return;
            }
            int nIndex = nType == 8 ? p[i] : U16(p + i);
            i += nSize;
            const std::string* pConst = m_frame.constants.Get(nIndex);
            m_player.PushString(pConst ? pConst->c_str() : "");
            Verbose(
                [&]
                {
                    return QString::asprintf(pConst ? "push(const=%u)" : "push(const=%u bad const pool ref)",
                                             unsigned(nIndex));
                });
            break;
        }
        default:
            break; // an unknown item type is passed over alone
        }
    }
}

void CActionDispatch::StoreRegister(uint8_t nRegister)
{
    SValue v = PopV();
    PushV(v);
    if (nRegister < 5)
    {
        m_ctx.m_aRegisters[nRegister] = v;
    }
    if (m_ctx.m_bVerbose)
    {
        PostActionTraceLine(&m_player,
                            QStringLiteral("setRegister(reg=%1) \"%2\" ->").arg(nRegister).arg(W(v.s)) +
                                MovieTextToWide(m_player.DescribeStack(), m_bUtf8));
    }
}

void CActionDispatch::ConstantPool(int32_t nBody, int32_t nEnd)
{
    m_frame.constants.Clear();
    if (nEnd - nBody < 2)
    {
        return;
    }
    const uint8_t* p = m_list.pCode;
    int nCount = U16(p + nBody);
    int32_t i = nBody + 2;
    QString strLine = QStringLiteral("constants(");
    for (int k = 0; k < nCount && i < nEnd; ++k)
    {
        size_t nLen = strnlen(reinterpret_cast<const char*>(p + i), size_t(nEnd - i));
        if (i + int32_t(nLen) >= nEnd)
        {
            break; // a string that runs past the record is not taken
        }
        std::string s(reinterpret_cast<const char*>(p + i), nLen);
        strLine += QStringLiteral("%1:\"%2\"").arg(m_frame.constants.Add(s)).arg(W(s));
        i += int32_t(nLen) + 1;
    }
    if (m_ctx.m_bVerbose)
    {
        PostActionTraceLine(&m_player, strLine + u')');
    }
}

// ---- Output ----

void CActionDispatch::TraceAction()
{
    SValue v = PopV();
    PostTrace(v);
    Verbose([&] { return QStringLiteral("trace \"%1\"").arg(W(v.s)); });
}

void CActionDispatch::PostTrace(const SValue& v)
{
    std::string strText = v.s;
    if (m_nVersion >= 5)
    {
        if (v.t == VALUE_UNDEFINED)
        {
            strText = "undefined";
        }
        else if (v.t == VALUE_NULL)
        {
            strText = "null";
        }
        else if (v.t == VALUE_BOOLEAN)
        {
            strText = BooleanTextIsTrue(v.s.c_str()) ? "true" : "false";
        }
        else if ((v.t == VALUE_FLOAT || v.t == VALUE_NUMBER) && v.s == "-0")
        {
            strText = "NaN";
        }
        else
        {
            strText = ValueToDisplayText(v.s, v.t, m_bUtf8, false);
        }
    }
    PostTraceText(m_bUtf8, strText.c_str(), false, &m_player, false);
}

// ---- Random numbers ----

int32_t ScriptRandom(SPlayer& player, int32_t nLimit)
{
    uint32_t& nState = player.m_nRandomState;
    if (nState == 0)
    {
        nState = player.GetTime() | 1;
    }
    bool bOut = nState & 1;
    nState >>= 1;
    if (bOut)
    {
        nState ^= 0xA3000000u;
    }
    if (nLimit <= 0)
    {
        return 0;
    }
    auto sar = [](uint32_t x, int n) { return uint32_t(int32_t(x) >> n); };
    uint32_t x = nState * 71u;
    uint32_t y = (x ^ (x << 13)) - sar(x, 21);
    uint32_t z = ((y * (y * y * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu) + y;
    uint32_t h = (z ^ (z << 13)) - sar(z, 21);
    return int32_t(h & 0x7FFFFFFFu) % nLimit;
}

bool IsClassMarkerName(const std::string& s)
{
    for (const char* p : kClassMarkers)
    {
        if (s == p)
        {
            return true;
        }
    }
    return false;
}
