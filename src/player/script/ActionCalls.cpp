// Script functions and the call actions: DefineFunction, CallFunction, CallMethod, NewObject, InitArray,
// InitObject, the synchronous run of a script function, and the Call action.
#include <cstring>

#include "player/core/Player.h"
#include "player/script/ActionDispatch.h"
#include "player/script/Builtins.h"
#include "player/script/FrameActions.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

namespace
{
constexpr int kMaxArguments = 1024;

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

std::string ReadString(const uint8_t* p, int32_t& i, int32_t nEnd)
{
    size_t nLen = strnlen(reinterpret_cast<const char*>(p + i), size_t(nEnd > i ? nEnd - i : 0));
    std::string s(reinterpret_cast<const char*>(p + i), nLen);
    i += int32_t(nLen) + 1;
    return s;
}
} // namespace

int32_t CActionDispatch::SCall::ArgInt(int i, int32_t nDefault, bool* pbRead) const
{
    int32_t n = 0;
    bool bRead = i < int(aArgs.size()) && TextToInteger(aArgs[size_t(i)].s.c_str(), &n, true);
    if (pbRead)
    {
        *pbRead = bRead;
    }
    return bRead ? n : nDefault;
}

// ---- DefineFunction ----

void CActionDispatch::DefineFunction(int32_t nBody, int32_t nEnd)
{
    const uint8_t* p = m_list.pCode;
    int32_t i = nBody;
    std::string strName = ReadString(p, i, nEnd);
    if (i + 2 > nEnd)
    {
        return;
    }
    int nParams = U16(p + i);
    i += 2;
    std::vector<std::string> aParams;
    for (int k = 0; k < nParams && i < nEnd; ++k)
    {
        aParams.push_back(ReadString(p, i, nEnd));
    }
    if (i + 2 > nEnd)
    {
        return;
    }
    int32_t nCodeSize = U16(p + i);
    // The body follows the record; one that would run past the list is cut at the list's end.
    int32_t nAvailable = m_list.nLength - m_nNext;
    if (nCodeSize > nAvailable)
    {
        nCodeSize = nAvailable > 0 ? nAvailable : 0;
    }
    auto* pFunction = new SObjectInstance;
    pFunction->SetHomeClip(m_list.pClip ? m_list.pClip : Target());
    pFunction->DefineFunction(p + m_nNext, nCodeSize);
    pFunction->SetConstants(m_frame.constants);
    pFunction->SetParamCount(int(aParams.size()));
    for (size_t k = 0; k < aParams.size(); ++k)
    {
        pFunction->SetParamName(int(k), aParams[k].c_str());
    }
    m_nNext += nCodeSize;
    std::string strRef = SObjectInstance::MakeRef(pFunction);
    if (!strName.empty())
    {
        m_player.SetVariableInClip(Target(), m_list.pClip, strName.c_str(), strRef.c_str(), VALUE_STRING,
                                   false, true);
    }
    else
    {
        m_player.PushString(strRef.c_str());
    }
    if (m_ctx.m_bVerbose)
    {
        QString strLine = QStringLiteral("defineFunction");
        if (!strName.empty())
        {
            strLine += u' ' + W(strName);
        }
        QStringList aNames;
        for (const auto& s : aParams)
        {
            aNames.append(W(s));
        }
        strLine += u'(' + aNames.join(u',') + QStringLiteral(") ") +
                   MovieTextToWide(m_player.DescribeStack(), m_bUtf8);
        PostActionTraceLine(&m_player, strLine);
    }
}

// ---- The call actions ----

void CActionDispatch::LinkToConstructor(SObjectInstance& object, SObjectInstance& constructor)
{
    QString strProto;
    int nProtoType = VALUE_UNDEFINED;
    if (constructor.GetOwnMember(QStringLiteral("prototype"), &strProto, &nProtoType))
    {
        object.SetMember(QStringLiteral("__proto__"), strProto, nProtoType);
    }
    object.SetMember(QStringLiteral("constructor"),
                     QString::fromLatin1(SObjectInstance::MakeRef(&constructor).c_str()), VALUE_STRING);
    object.HideMember(QStringLiteral("constructor"));
}

void CActionDispatch::CallAction(uint8_t nCode)
{
    SCall call;
    call.nCode = nCode;
    QString strLine;
    if (nCode != ACTION_INIT_ARRAY && nCode != ACTION_INIT_OBJECT)
    {
        call.strName = PopS();
    }
    if (nCode == ACTION_CALL_METHOD)
    {
        call.object = PopV();
        call.bHasObject = true;
        if (m_nVersion >= 5)
        {
            call.pObject = SObjectInstance::FromRef(call.object.s);
        }
    }
    if (m_ctx.m_bVerbose)
    {
        if (nCode == ACTION_CALL_METHOD)
        {
            strLine = QStringLiteral("callMethod %1.%2(").arg(W(call.object.s), W(call.strName));
        }
        else if (nCode == ACTION_CALL_FUNCTION)
        {
            strLine = QStringLiteral("callFunction %1(").arg(W(call.strName));
        }
        else if (nCode == ACTION_NEW_OBJECT)
        {
            strLine = QStringLiteral("new %1(").arg(W(call.strName));
        }
        else
        {
            strLine =
                nCode == ACTION_INIT_ARRAY ? QStringLiteral("initArray (") : QStringLiteral("initObject (");
        }
    }
    const char* pShownName = nCode == ACTION_INIT_ARRAY    ? "[..]"
                             : nCode == ACTION_INIT_OBJECT ? "{..}"
                                                           : call.strName.c_str();
    int64_t nCount = PopI();
    if (nCode == ACTION_INIT_OBJECT)
    {
        nCount *= 2;
    }
    if (nCount < 0)
    {
        nCount = 0;
    }
    for (int64_t k = 0; k < nCount; ++k)
    {
        if (m_player.GetStackCount() == 0 && k >= kMaxArguments)
        {
            break; // nothing left to discard
        }
        SValue v = PopV();
        if (k < kMaxArguments)
        {
            if (m_ctx.m_bVerbose)
            {
                strLine += (k ? QStringLiteral(",") : QString()) +
                           (v.t == VALUE_STRING ? u'"' + W(v.s) + u'"' : W(v.s));
            }
            call.aArgs.push_back(std::move(v));
        }
    }
    if (nCount > kMaxArguments)
    {
        ReportTooManyArguments(&m_player, Place(), pShownName);
    }
    strLine += u')';

    SClip* pHome = m_list.pClip ? m_list.pClip : Target();
    call.pCallClip = Target();
    // A method called on a value calls it on that value, the empty string and false (whose text is
    // empty) included: only a method called on nothing at all (an undefined or null object) looks on the
    // current target.
    if (nCode == ACTION_CALL_METHOD &&
        (!call.object.s.empty() || call.object.t == VALUE_STRING || call.object.t == VALUE_BOOLEAN))
    {
        call.pThis = call.pObject;
        call.pCallClip = call.pObject ? call.pObject->HomeClip() : nullptr;
        if (call.pObject && call.pObject->m_pDisplayObject && call.pObject->m_pDisplayObject->m_pClip)
        {
            call.pCallClip = call.pObject->m_pDisplayObject->m_pClip;
        }
    }
    else if (Target() && Target()->m_pObject)
    {
        call.pThis = SObjectInstance::ForDisplayObject(Target()->m_pObject);
    }

    // The function: a local of that name, else a variable seen from the this object.
    SObjectInstance* pFunction = nullptr;
    if (!call.strName.empty())
    {
        SValue f;
        bool bFound = false;
        if (m_frame.bFunction)
        {
            for (const SFunctionLocal& l : m_frame.aLocals)
            {
                if (strcasecmp(l.strName.c_str(), call.strName.c_str()) == 0)
                {
                    f = l.value;
                    bFound = true;
                }
            }
        }
        if (!bFound && nCode == ACTION_CALL_METHOD && call.pObject && !call.pObject->m_pDisplayObject)
        {
            bFound = call.pObject->GetMemberByNarrowName(call.strName.c_str(), m_bUtf8, &f.s, &f.t);
        }
        else if (!bFound && call.pThis)
        {
            bFound = m_player.GetVariable(call.pThis, m_list.pClip, call.strName.c_str(), &f.s, &f.t, true,
                                          true, false);
        }
        else if (!bFound && nCode != ACTION_CALL_METHOD)
        {
            bFound = m_player.GetVariableInClip(Target(), m_list.pClip, call.strName.c_str(), &f.s, &f.t,
                                                true, true, false);
        }
        if (bFound && m_nVersion >= 5)
        {
            pFunction = SObjectInstance::FromRef(f.s);
        }
        // Objects of the built-in table are called like natives even without one (String, Number,
        // getYear ...): the call reports that the player does not support them.
        if (pFunction && !pFunction->m_bFunction && !pFunction->IsNativeFunction() &&
            !dynamic_cast<SSpecialObjectInstance*>(pFunction))
        {
            pFunction = nullptr;
        }
    }
    SObjectInstance* pNew = nullptr;
    if (nCode == ACTION_NEW_OBJECT && pFunction)
    {
        pNew = new SObjectInstance;
        pNew->SetHomeClip(call.pCallClip);
        call.pThis = pNew;
    }
    bool bCalled = true;
    if (pFunction && !pFunction->m_bFunction)
    {
        std::vector<int> aTypes;
        std::vector<std::string> aTexts;
        for (const SValue& a : call.aArgs)
        {
            aTypes.push_back(a.t);
            aTexts.push_back(a.s);
        }
        SNativeContext ctx;
        ctx.pPlayer = &m_player;
        ctx.ppThis = &call.pThis;
        ctx.pClip = pHome;
        ctx.pMethod = call.strName.c_str();
        ctx.bConstruct = nCode == ACTION_NEW_OBJECT;
        SNativeResult r;
        CallNative(pFunction, ctx, SNativeArgs{int(aTypes.size()), aTypes.data(), aTexts.data()}, r);
        // An object that new made with a built-in constructor (an Array, a Date, an Object) is linked to
        // it as one made with a script function is. An object the constructor handed back in place of the
        // new one (new Object(anObject)) keeps its own links.
        if (nCode == ACTION_NEW_OBJECT && pNew && call.pThis == pNew && pFunction->AsNativeFunction() &&
            pFunction->AsNativeFunction()->IsConstructor())
        {
            LinkToConstructor(*pNew, *pFunction);
        }
        if (r.bHasText)
        {
            call.result = {r.strText, r.nType}, call.bHasResult = true;
        }
        else if (r.nType == VALUE_INTEGER || r.nInteger)
        {
            call.result = {std::to_string(r.nInteger), VALUE_INTEGER}, call.bHasResult = true;
        }
        else if (r.nType == VALUE_NUMBER)
        {
            call.result = {NumberToText(r.dNumber), VALUE_NUMBER}, call.bHasResult = true;
        }
        else
        {
            call.result = {std::string(), r.nType}, call.bHasResult = true;
        }
    }
    else if (pFunction)
    {
        if (m_ctx.m_interp.m_nDepth >= CActionInterpreter::kMaxDepth)
        {
            ReportRecursionLimit(&m_player, Place(), pShownName);
            call.result = {"0", VALUE_NUMBER};
        }
        else
        {
            SActionContext nested(m_ctx.m_interp, m_player);
            bCalled = nested.CallFunction(pFunction, &call.pThis, call.pCallClip ? call.pCallClip : Target(),
                                          nCode == ACTION_NEW_OBJECT, int(call.aArgs.size()),
                                          call.aArgs.data(), &call.result);
            if (bCalled && nCode == ACTION_NEW_OBJECT && call.pThis)
            {
                LinkToConstructor(*call.pThis, *pFunction);
            }
            // The URL requests of the function's body go out with those of the list that called it,
            // as long as its queue has room.
            for (auto& r : nested.m_aUrls)
            {
                if (!bCalled || m_ctx.m_aUrls.size() >= kMaxUrlRequests)
                {
                    break;
                }
                m_ctx.m_aUrls.push_back(std::move(r));
            }
        }
        call.bHasResult = true;
    }
    else if (nCode == ACTION_NEW_OBJECT)
    {
        ReportUnknownClass(&m_player, Place(), call.strName.c_str());
        call.result = {std::string(), VALUE_NULL};
    }
    else if (nCode == ACTION_INIT_ARRAY)
    {
        std::vector<int> aTypes;
        std::vector<std::string> aTexts;
        for (const SValue& a : call.aArgs)
        {
            aTypes.push_back(a.t);
            aTexts.push_back(a.s);
        }
        SObjectInstance* pArray =
            CreateArrayObject(&m_player, pHome, int(aTypes.size()), aTypes.data(), aTexts.data());
        call.result = {SObjectInstance::MakeRef(pArray), VALUE_STRING};
    }
    else if (nCode == ACTION_INIT_OBJECT)
    {
        auto* pNew = new SObjectInstance;
        pNew->SetHomeClip(pHome);
        for (size_t k = 0; k + 1 < call.aArgs.size(); k += 2)
        {
            pNew->SetMember(MovieTextToWide(call.aArgs[k + 1].s, m_bUtf8),
                            MovieTextToWide(call.aArgs[k].s, m_bUtf8), call.aArgs[k].t);
        }
        call.result = {SObjectInstance::MakeRef(pNew), VALUE_STRING};
    }
    else
    {
        ResolveMethod(call);
    }

    if (nCode == ACTION_NEW_OBJECT && pFunction && call.pThis && bCalled && pFunction->m_bFunction)
    {
        call.result = {SObjectInstance::MakeRef(call.pThis), VALUE_STRING};
    }
    if (nCode == ACTION_NEW_OBJECT && pFunction && pFunction->IsNativeFunction() && !call.result.s.empty() &&
        call.pThis && call.result.t == VALUE_STRING && !SObjectInstance::FromRef(call.result.s))
    {
        call.result = {SObjectInstance::MakeRef(call.pThis), VALUE_STRING};
    }
    if (call.result.t == VALUE_FLOAT || call.result.t == VALUE_NUMBER)
    {
        m_player.PushNumber(ValueToNumber(call.result.s, VALUE_NUMBER, m_nVersion));
    }
    else
    {
        PushV(call.result);
    }
    if (m_ctx.m_bVerbose)
    {
        PostActionTraceLine(&m_player, strLine + MovieTextToWide(m_player.DescribeStack(), m_bUtf8));
    }
}

// ---- Running a script function ----

bool SActionContext::CallFunction(SObjectInstance* pFunction, SObjectInstance** ppThis, SClip* pClip,
                                  bool bConstruct, int nArgs, const SValue* pArgs, SValue* pResult)
{
    SRunFrame frame;
    frame.bFunction = true;
    frame.pTarget =
        m_player.GetSwfVersion() == 5 ? pClip : (pFunction->HomeClip() ? pFunction->HomeClip() : pClip);
    frame.bTargetSet = true;
    frame.pPathBase = m_player.GetSwfVersion() == 5 ? nullptr : pFunction->HomeClip();
    frame.constants.Assign(pFunction->GetConstants());
    const int nParams = pFunction->GetParamCount();
    for (int i = 0; i < nParams; ++i)
    {
        SFunctionLocal l;
        l.strName = pFunction->GetParamName(i);
        if (i < nArgs)
        {
            l.value = pArgs[i];
            l.bHasValue = true;
        }
        else
        {
            l.value = {std::string(), VALUE_UNDEFINED};
        }
        frame.aLocals.insert(frame.aLocals.begin(), std::move(l));
    }
    // The body is the function's own copy of its code, so it outlives the movie bytes it came from.
    std::vector<uint8_t> aCode = pFunction->m_aCode;
    SRunList list;
    list.pCode = aCode.data();
    list.nLength = int32_t(aCode.size());
    list.pClip = pClip;
    list.pThis = ppThis ? *ppThis : nullptr;
    list.pConstructor = bConstruct ? pFunction : nullptr;
    SScriptLocation saved = m_player.m_scriptMessages.location;
    m_interp.m_aFrames.push_back(&frame);
    ++m_interp.m_nDepth;
    bool bOk = ExecuteList(list, frame);
    --m_interp.m_nDepth;
    m_interp.m_aFrames.pop_back();
    m_player.m_scriptMessages.location = saved;
    if (ppThis && list.pThis != *ppThis)
    {
        *ppThis = list.pThis;
    }
    *pResult = list.bReturned ? list.returnValue : SValue{std::string(), VALUE_UNDEFINED};
    return bOk;
}

// ---- Call: another frame's actions ----

void CActionDispatch::CallFrameAction()
{
    std::string strFrame = PopR();
    QString strLine = QStringLiteral("callFrame \"%1\"").arg(W(strFrame));
    if (m_ctx.m_interp.m_nDepth >= CActionInterpreter::kMaxDepth)
    {
        PostCallsTooDeepMessage(&m_player);
        Line([&] { return strLine; });
        return;
    }
    int nFrame = 0;
    SClip* pClip = m_player.ResolveFrame(strFrame.c_str(), Target(), &nFrame);
    Line(
        [&] {
            return strLine +
                   (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
        });
    if (!pClip)
    {
        return;
    }
    std::vector<SActionEntry> aEntries;
    CollectFrameActions(pClip, nFrame, aEntries);
    SRunFrame frame;
    m_ctx.m_interp.m_aFrames.push_back(&frame);
    ++m_ctx.m_interp.m_nDepth;
    for (const SActionEntry& e : aEntries)
    {
        SRunList list;
        list.pCode = e.pActions;
        list.nLength = e.nLength;
        list.pClip = pClip;
        list.pInstance = pClip->m_pObject;
        frame.pTarget = nullptr;
        frame.bTargetSet = false;
        if (!m_ctx.ExecuteList(list, frame))
        {
            break;
        }
        if (!list.pClip)
        {
            break; // the clip went away
        }
        pClip = list.pClip;
    }
    --m_ctx.m_interp.m_nDepth;
    m_ctx.m_interp.m_aFrames.pop_back();
}
