// The Object built-in (constructor and its six methods) and the Color built-in, which binds a script
// object to the colour transform of a placed movie clip.
#include <algorithm>
#include <cstdio>

#include "player/core/Player.h"
#include "player/display/DisplayObject.h"
#include "player/script/Builtins.h"
#include "player/script/ScriptMessages.h"

namespace
{
// ---- Object ----

class CObjectConstructor : public CNativeFunction
{
public:
    CObjectConstructor()
        : CNativeFunction(BUILTIN_OBJECT)
    {
    }
    bool IsConstructor() const override { return true; }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        if (!OpenConstructor(ctx, result))
        {
            return;
        }
        if (args.nCount == 1)
        {
            SObjectInstance* pOther = SObjectInstance::FromRef(args.pTexts[0]);
            if (!pOther)
            {
                // new Object(5) yields the value itself.
                ReportBadValue(ctx.pPlayer, ctx.Place(), ctx.pMethod);
                delete *ctx.ppThis;
                *ctx.ppThis = nullptr;
                result.SetText(args.pTexts[0], args.pTypes[0]);
                return;
            }
            delete *ctx.ppThis;
            *ctx.ppThis = pOther;
        }
        else if (args.nCount > 1)
        {
            ReportTooManyArguments(ctx.pPlayer, ctx.Place(), ctx.pMethod);
        }
        SObjectInstance* pThis = *ctx.ppThis;
        if (ctx.pClip && !pThis->m_pDisplayObject)
        {
            pThis->SetHomeClip(ctx.pClip);
        }
        result.SetText(SObjectInstance::MakeRef(pThis), VALUE_STRING);
    }
};

class CObjectFunction : public CNativeFunction
{
public:
    CObjectFunction(int nIndex, bool bToString)
        : CNativeFunction(nIndex)
        , m_bToString(bToString)
    {
    }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        static const SNativeMisuse kMisuse = {"'%s' being called as a constructor - ignored", nullptr, false};
        if (!OpenMethod(ctx, kMisuse))
        {
            return;
        }
        if (!m_bToString)
        {
            ReportNotSupported(ctx.pPlayer, ctx.Place(), ctx.pMethod);
        }
        else if (args.nCount)
        {
            ReportTooManyArguments(ctx.pPlayer, ctx.Place(), ctx.pMethod);
        }
        else
        {
            SObjectInstance* pThis = ctx.This();
            result.SetText(pThis && pThis->m_bFunction ? "[type Function]" : "[Object object]", VALUE_STRING);
        }
        if (result.nType == VALUE_NULL)
        {
            result.SetUndefined();
        }
    }

private:
    bool m_bToString;
};

// ---- Color ----

// Binds a Color object to the transform of a clip, through the clip's script face: the face forgets its
// display object when the clip goes, so a Color of a removed clip has no transform any more.
class CColorData : public CNativeData
{
public:
    explicit CColorData(SObjectInstance* pFace)
        : m_pFace(pFace)
    {
    }
    SColorTransform* Transform() const
    {
        return m_pFace && m_pFace->m_pDisplayObject ? &m_pFace->m_pDisplayObject->m_place.m_cxform : nullptr;
    }
    SObjectInstance* m_pFace;
};

CColorData* ColorOf(SObjectInstance* p)
{
    return p ? dynamic_cast<CColorData*>(p->GetNativeData()) : nullptr;
}

void Changed(const SNativeContext& ctx, SColorTransform* pCx)
{
    pCx->UpdateFlags();
    CColorData* pData = ColorOf(ctx.This());
    if (pData && pData->m_pFace && pData->m_pFace->m_pDisplayObject)
    {
        pData->m_pFace->m_pDisplayObject->Modify();
    }
}

class CColorConstructor : public CNativeFunction
{
public:
    CColorConstructor()
        : CNativeFunction(BUILTIN_COLOR)
    {
    }
    bool IsConstructor() const override { return true; }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        SObjectInstance* pThis = OpenConstructor(ctx, result);
        if (!pThis)
        {
            return;
        }
        static const char* const kMethods[] = {"getTransform", "setTransform", "getRGB", "setRGB"};
        AddBuiltinMethods(pThis, kMethods, BUILTIN_COLOR + 1);
        result.SetText(SObjectInstance::MakeRef(pThis), VALUE_STRING);
        if (args.nCount != 1)
        {
            ReportTooManyArguments(ctx.pPlayer, ctx.Place(), ctx.pMethod);
            return;
        }
        SObjectInstance* pOther =
            args.pTypes[0] == VALUE_STRING ? SObjectInstance::FromRef(args.pTexts[0]) : nullptr;
        if (pOther && pOther->m_pDisplayObject)
        {
            pThis->SetNativeData(new CColorData(pOther));
        }
        else if (CColorData* pShared = ColorOf(pOther))
        {
            pThis->SetNativeData(new CColorData(pShared->m_pFace));
        }
        else
        {
            ReportBadValue(ctx.pPlayer, ctx.Place(), ctx.pMethod);
            return;
        }
        if (ctx.pClip)
        {
            pThis->SetHomeClip(ctx.pClip);
        }
    }
};

enum EColorOp
{
    COLOR_GET_TRANSFORM,
    COLOR_SET_TRANSFORM,
    COLOR_GET_RGB,
    COLOR_SET_RGB
};

class CColorFunction : public CNativeFunction
{
public:
    CColorFunction(int nIndex, EColorOp op)
        : CNativeFunction(nIndex)
        , m_op(op)
    {
    }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        static const SNativeMisuse kMisuse = {"'%s' being called as a constructor - ignored",
                                              "'%s' being called on a non-color object - invalid call",
                                              false};
        CColorData* pData = OpenMethodOn<CColorData>(ctx, kMisuse);
        if (!pData)
        {
            return;
        }
        // The getters take no argument, the setters one; any other count does nothing.
        result.SetUndefined();
        const bool bSetter = m_op == COLOR_SET_RGB || m_op == COLOR_SET_TRANSFORM;
        if (args.nCount != (bSetter ? 1 : 0))
        {
            ReportTooManyArguments(ctx.pPlayer, ctx.Place(), ctx.pMethod);
            return;
        }
        switch (m_op)
        {
        case COLOR_GET_RGB:
            GetRGB(*pData, result);
            break;
        case COLOR_SET_RGB:
            SetRGB(ctx, args, *pData);
            break;
        case COLOR_GET_TRANSFORM:
            GetTransform(ctx, *pData, result);
            break;
        case COLOR_SET_TRANSFORM:
            SetTransform(ctx, args, *pData);
            break;
        }
    }

private:
    static void GetRGB(CColorData& d, SNativeResult& result)
    {
        SColorTransform identity;
        const SColorTransform* p = d.Transform() ? d.Transform() : &identity;
        char aText[16];
        std::snprintf(aText, sizeof aText, "0x%02x%02x%02x", std::clamp<int>(p->rAdd, 0, 255),
                      std::clamp<int>(p->gAdd, 0, 255), std::clamp<int>(p->bAdd, 0, 255));
        result.SetText(aText, VALUE_STRING);
    }

    static void SetRGB(const SNativeContext& ctx, const SNativeArgs& args, CColorData& d)
    {
        int32_t v = 0;
        if (!ArgInteger(ctx, args, 0, &v))
        {
            ReportBadValue(ctx.pPlayer, ctx.Place(), ctx.pMethod);
            return;
        }
        SColorTransform* p = d.Transform();
        if (!p)
        {
            return;
        }
        p->rAdd = int16_t((v / 65536) % 256);
        p->gAdd = int16_t((v / 256) % 256);
        p->bAdd = int16_t(v % 256);
        p->rMul = p->gMul = p->bMul = 0;
        Changed(ctx, p);
    }

    static void GetTransform(const SNativeContext& ctx, CColorData& d, SNativeResult& result)
    {
        SColorTransform identity;
        const SColorTransform* p = d.Transform() ? d.Transform() : &identity;
        auto* pNew = new SObjectInstance;
        pNew->SetHomeClip(ctx.pClip);
        auto pct = [](int nMul) { return (nMul * 100 + 128) / 256; };
        pNew->SetMemberNumber(QStringLiteral("aa"), pct(p->aMul));
        pNew->SetMemberNumber(QStringLiteral("ab"), p->aAdd);
        pNew->SetMemberNumber(QStringLiteral("ra"), pct(p->rMul));
        pNew->SetMemberNumber(QStringLiteral("rb"), p->rAdd);
        pNew->SetMemberNumber(QStringLiteral("ga"), pct(p->gMul));
        pNew->SetMemberNumber(QStringLiteral("gb"), p->gAdd);
        pNew->SetMemberNumber(QStringLiteral("ba"), pct(p->bMul));
        pNew->SetMemberNumber(QStringLiteral("bb"), p->bAdd);
        result.SetText(SObjectInstance::MakeRef(pNew), VALUE_STRING);
    }

    static void SetTransform(const SNativeContext& ctx, const SNativeArgs& args, CColorData& d)
    {
        SObjectInstance* pSource =
            args.pTypes[0] == VALUE_STRING ? SObjectInstance::FromRef(args.pTexts[0]) : nullptr;
        SColorTransform* p = d.Transform();
        if (!pSource || !p)
        {
            ReportBadValue(ctx.pPlayer, ctx.Place(), ctx.pMethod);
            return;
        }
        const struct
        {
            const char* pKey;
            int16_t* pTerm;
            bool bMultiply;
        } kKeys[] = {{"aa", &p->aMul, true},  {"ab", &p->aAdd, false}, {"ra", &p->rMul, true},
                     {"rb", &p->rAdd, false}, {"ga", &p->gMul, true},  {"gb", &p->gAdd, false},
                     {"ba", &p->bMul, true},  {"bb", &p->bAdd, false}};
        for (const auto& k : kKeys)
        {
            std::string strText;
            int nType = VALUE_UNDEFINED;
            int32_t v = 0;
            if (pSource->GetMemberByNarrowName(k.pKey, ctx.Utf8(), &strText, &nType) &&
                TextToInteger(strText.c_str(), &v, ctx.Version() >= 6))
            {
                *k.pTerm = int16_t(k.bMultiply ? (int64_t(v) * 256 + 50) / 100 : v);
            }
        }
        Changed(ctx, p);
    }

    EColorOp m_op;
};
} // namespace

void RegisterObjectNatives()
{
    new CObjectConstructor; // process-wide, like every native
    for (int i = 5; i <= 10; ++i)
    {
        new CObjectFunction(i, i == 10);
    }
}

void RegisterColorNatives()
{
    new CColorConstructor;
    for (int i = 0; i < 4; ++i)
    {
        new CColorFunction(BUILTIN_COLOR + 1 + i, EColorOp(i));
    }
}
