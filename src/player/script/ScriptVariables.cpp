// Variables of the player's scripts: read and written through paths, with the special names "this",
// "_parent", "_root", "_global", the level names and "$version", properties by name and the members of
// the global object.
#include <cstdio>
#include <cstring>

#include "foundation/ScriptNames.h"
#include "player/core/Player.h"
#include "player/display/EditText.h"
#include "player/script/Builtins.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptText.h"
#include "player/stream/Clip.h"

namespace
{
// "a.b.c" is the variable c of a/b; "a/b" is b of a and "/x" is x of the root.
bool RewriteDottedName(const char* pName, std::string* pOut)
{
    if (pName[0] == '.' || !std::strchr(pName, '.') || std::strchr(pName, '/'))
    {
        return false;
    }
    std::string s = pName;
    size_t nLast = s.rfind('.');
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '.')
        {
            s[i] = i == nLast ? ':' : '/';
        }
    }
    *pOut = s;
    return true;
}

std::string RewriteSlashName(const char* pName)
{
    std::string s = pName;
    size_t nLast = s.rfind('/');
    if (nLast == 0)
    {
        return "/:" + s.substr(1);
    }
    s[nLast] = ':';
    return s;
}

SObjectInstance* RefObject(const std::string& s)
{
    return SObjectInstance::FromRef(s);
}

bool IsClipFaceRef(const std::string& s)
{
    SObjectInstance* p = RefObject(s);
    return p && p->m_pDisplayObject;
}

// The variable of _level0 in which the SWF 4 movies of this program collect their trace output.
constexpr const char* kTraceChannelVariable = "SWFVGetVar";

// Counts one level of nested lookups for as long as it lives.
class CLookupDepth
{
public:
    explicit CLookupDepth(int& nDepth)
        : m_nDepth(nDepth)
    {
        ++m_nDepth;
    }
    ~CLookupDepth() { --m_nDepth; }
    CLookupDepth(const CLookupDepth&) = delete;
    CLookupDepth& operator=(const CLookupDepth&) = delete;
    bool IsTooDeep() const { return m_nDepth > kMaxLookupDepth; }

private:
    int& m_nDepth;
};

SDisplayObject* ChildNamed(SDisplayObject* pParent, const char* pName, int nVersion)
{
    if (!pParent || !pParent->m_pOwner)
    {
        return nullptr;
    }
    const std::string strName(pName);
    for (SDisplayObject* c : pParent->m_pOwner->ChildrenNamed(pParent, strName))
    {
        if (ObjectNamesEqual(c->m_strName, strName, nVersion))
        {
            return c;
        }
    }
    return nullptr;
}
} // namespace

// ---- Reading ----

bool SPlayer::GetVariableAt(SDisplayObject* pObject, const char* pName, std::string* pOut, int* pType,
                            bool bQuiet, bool bFindObjects, bool bSplit)
{
    if (!pObject)
    {
        return false;
    }
    SClip* pClip = pObject->m_pClip;
    SObjectInstance* pFace =
        pClip && pClip->m_pObject == pObject ? nullptr : SObjectInstance::ForDisplayObject(pObject);
    return GetVariable(pFace, pClip, pName, pOut, pType, bQuiet, bFindObjects, bSplit);
}

bool SPlayer::GetVariableInClip(SClip* pClip, SClip* pHome, const char* pName, std::string* pOut, int* pType,
                                bool bQuiet, bool bFindObjects, bool bSplit)
{
    return GetVariable(nullptr, pClip ? pClip : pHome, pName, pOut, pType, bQuiet, bFindObjects, bSplit);
}

// The scope of a lookup is a clip (its own timeline object), or a script object that is not one.
namespace
{
// "name.suffix" (the suffix in any case) gives the name before it.
bool SplitScrollName(const std::string& strName, const char* pSuffix, std::string* pField)
{
    const size_t nSuffix = std::strlen(pSuffix) + 1;
    if (strName.size() <= nSuffix || strName[strName.size() - nSuffix] != '.' ||
        !EqualsNoCase(strName.c_str() + strName.size() - nSuffix + 1, pSuffix))
    {
        return false;
    }
    *pField = strName.substr(0, strName.size() - nSuffix);
    return true;
}
} // namespace

// "v.scroll" and "v.maxscroll" read the field bound to the variable v of the clip.
bool SPlayer::ReadScrollName(SClip* pClip, const std::string& strName, int* pResult)
{
    std::string strField;
    if (!pClip)
    {
        return false;
    }
    if (SplitScrollName(strName, "scroll", &strField))
    {
        return ScrollBoundText(*this, pClip->m_pObject, pClip, strField, SCROLL_READ, 0, pResult);
    }
    if (SplitScrollName(strName, "maxscroll", &strField))
    {
        return ScrollBoundText(*this, pClip->m_pObject, pClip, strField, SCROLL_READ_MAX, 0, pResult);
    }
    return false;
}

bool SPlayer::GetVariable(SObjectInstance* pObject, SClip* pClip, const char* pName, std::string* pOut,
                          int* pType, bool bQuiet, bool bFindObjects, bool bSplit)
{
    *pType = VALUE_UNDEFINED;
    if (!pName)
    {
        return false;
    }
    CLookupDepth depth(m_nLookupDepth);
    if (depth.IsTooDeep())
    {
        pOut->clear();
        return false;
    }
    const int v = GetSwfVersion();
    const bool bUtf8 = IsUtf8();
    if (pObject && pObject->m_pDisplayObject && pObject->m_pDisplayObject->m_pClip &&
        pObject->m_pDisplayObject->m_pClip->m_pObject == pObject->m_pDisplayObject)
    {
        pClip = pObject->m_pDisplayObject->m_pClip;
        pObject = nullptr;
    }
    if (!pClip && !pObject)
    {
        pClip = &m_root;
    }
    if (bSplit && !std::strchr(pName, ':'))
    {
        std::string strRewritten;
        if (v >= 5 && RewriteDottedName(pName, &strRewritten))
        {
            return GetVariable(pObject, pClip, strRewritten.c_str(), pOut, pType, bQuiet, bFindObjects,
                               bSplit);
        }
        if (std::strchr(pName, '/'))
        {
            if (v < 5)
            {
                return false;
            }
            bool bFound = GetVariable(pObject, pClip, RewriteSlashName(pName).c_str(), pOut, pType, bQuiet,
                                      bFindObjects, bSplit);
            if (bFound && !IsClipFaceRef(*pOut))
            {
                pOut->clear();
                *pType = VALUE_UNDEFINED;
            }
            return bFound;
        }
    }
    const char* pColon = std::strrchr(pName, ':');
    std::string strName = pColon ? pColon + 1 : pName;
    if (pColon)
    {
        std::string strPrefix(pName, size_t(pColon - pName));
        SDisplayObject* pStart = pObject ? pObject->m_pDisplayObject : (pClip ? pClip->m_pObject : nullptr);
        SDisplayObject* pTarget =
            pObject && !pObject->m_pDisplayObject ? nullptr : FindTarget(pStart, strPrefix.c_str(), false);
        if (pTarget && pTarget->m_pClip && pTarget->m_pClip->m_pObject == pTarget)
        {
            pClip = pTarget->m_pClip;
            pObject = nullptr;
        }
        else
        {
            std::string strValue;
            int nType = VALUE_UNDEFINED;
            SObjectInstance* pRef = nullptr;
            if (bSplit && GetVariable(pObject, pClip, strPrefix.c_str(), &strValue, &nType, true, true, true))
            {
                pRef = RefObject(strValue);
            }
            if (pRef && !pRef->m_pDisplayObject)
            {
                return pRef->GetMemberByNarrowName(strName.c_str(), bUtf8, pOut, pType);
            }
            if (pRef && pRef->m_pDisplayObject)
            {
                return GetVariableAt(pRef->m_pDisplayObject, strName.c_str(), pOut, pType, bQuiet,
                                     bFindObjects, false);
            }
            if (!bQuiet)
            {
                ReportTargetError(this, pClip, pClip ? pClip->m_pObject : nullptr, strPrefix.c_str());
            }
            return false;
        }
    }
    const char* n = strName.c_str();
    SDisplayObject* pScope = pClip ? pClip->m_pObject : nullptr;
    int nScroll = 0;
    if (ReadScrollName(pClip, strName, &nScroll))
    {
        *pOut = IntegerToText(nScroll);
        *pType = VALUE_NUMBER;
        return true;
    }
    // ---- Special names ----
    if (EqualsNoCase(n, "$version") && pScope && pScope->m_pParent == &m_display.m_root)
    {
        char aText[32];
        std::snprintf(aText, sizeof aText, "BRIVO %d,0,0,0", v);
        *pOut = aText;
        *pType = VALUE_STRING;
        return true;
    }
    if (v >= 5 && EqualsNoCase(n, "this") && (pObject || pScope))
    {
        *pOut = SObjectInstance::MakeRef(pObject ? pObject : SObjectInstance::ForDisplayObject(pScope));
        *pType = VALUE_STRING;
        return true;
    }
    if (v >= 5 && EqualsNoCase(n, "_parent") && pScope && pScope->m_pParent &&
        pScope->m_pParent != &m_display.m_root)
    {
        SDisplayObject* pParent = pScope->m_pParent;
        if (v == 5 && pParent->m_pClip && pParent->m_pClip->m_pObject)
        {
            pParent = pParent->m_pClip->m_pObject;
        }
        *pOut = SObjectInstance::MakeRef(SObjectInstance::ForDisplayObject(pParent));
        *pType = VALUE_STRING;
        return true;
    }
    if (v >= 5 && EqualsNoCase(n, "_root"))
    {
        SDisplayObject* pTop = pScope;
        while (pTop && pTop->m_pParent && pTop->m_pParent != &m_display.m_root)
        {
            pTop = pTop->m_pParent;
        }
        if (pTop)
        {
            *pOut = SObjectInstance::MakeRef(SObjectInstance::ForDisplayObject(pTop));
            *pType = VALUE_STRING;
            return true;
        }
    }
    if (v >= 6 && EqualsNoCase(n, "_global"))
    {
        *pOut = SObjectInstance::MakeRef(GetBuiltinObject(BUILTIN_GLOBAL));
        *pType = VALUE_STRING;
        return true;
    }
    if (LevelNumberOf(n) >= 0)
    {
        for (SClip* c = &m_root; c; c = c->m_pNextLevel)
        {
            if (c->m_nLevel == LevelNumberOf(n) && c->m_pObject)
            {
                if (v >= 5)
                {
                    *pOut = SObjectInstance::MakeRef(SObjectInstance::ForDisplayObject(c->m_pObject));
                }
                else
                {
                    GetTargetPath(c->m_pObject, false, pOut);
                }
                *pType = VALUE_STRING;
                return true;
            }
        }
    }
    // ---- Variables, children, properties, globals ----
    if (pObject)
    {
        if (pObject->GetMemberByNarrowName(n, bUtf8, pOut, pType))
        {
            return true;
        }
    }
    else if (pClip)
    {
        if (SClipVariable* pVar = pClip->FindVariable(n))
        {
            *pOut = pVar->m_strValue;
            *pType = pVar->m_nType;
            return true;
        }
    }
    if (bFindObjects && v >= 5)
    {
        if (SDisplayObject* pChild = ChildNamed(pObject ? pObject->m_pDisplayObject : pScope, n, v))
        {
            *pOut = SObjectInstance::MakeRef(SObjectInstance::ForDisplayObject(pChild));
            *pType = VALUE_STRING;
            return true;
        }
    }
    if (v >= 5)
    {
        int nProperty = GetSwfPropertyIndex(MovieTextToWide(n, bUtf8));
        if (nProperty >= 0 && pClip && !pObject)
        {
            if (nProperty == 11 && v >= 6)
            {
                // _target names the object the name was looked up in, in slash form like the property
                pOut->clear();
                if (pScope)
                {
                    GetTargetPath(pScope, false, pOut);
                }
                *pType = VALUE_STRING;
            }
            else
            {
                *pOut = GetPropertyText(pClip, nProperty, pType);
            }
            if (*pType != VALUE_UNDEFINED)
            {
                return true;
            }
        }
        if (SObjectInstance* pGlobal = GetBuiltinObject(BUILTIN_GLOBAL))
        {
            if (pGlobal->GetMemberByNarrowName(n, bUtf8, pOut, pType))
            {
                return true;
            }
        }
    }
    *pType = VALUE_UNDEFINED;
    pOut->clear();
    // The trace code of this program's SWF 4 movies appends each traced text to the trace channel
    // variable of _level0, which is missing until the first trace sets it; that first read is the
    // movie's normal course, not an error of its script.
    if (!bQuiet && n[0] != '_' && !EqualsNoCase(n, kTraceChannelVariable))
    {
        ReportCannotFind(this, pScope, n);
    }
    return false;
}

// ---- Writing ----

void SPlayer::SetVariableAt(SDisplayObject* pObject, const char* pName, const char* pValue, int nType,
                            bool bUpdate, bool bSplit)
{
    if (pObject)
    {
        SetVariable(nullptr, pObject->m_pClip, pName, pValue, nType, bUpdate, bSplit);
    }
}

void SPlayer::SetVariableInClip(SClip* pClip, SClip* pHome, const char* pName, const char* pValue, int nType,
                                bool bUpdate, bool bSplit)
{
    SetVariable(nullptr, pClip ? pClip : pHome, pName, pValue, nType, bUpdate, bSplit);
}

void SPlayer::SetVariable(SObjectInstance* pObject, SClip* pClip, const char* pName, const char* pValue,
                          int nType, bool bUpdate, bool bSplit)
{
    if (!pName)
    {
        return;
    }
    CLookupDepth depth(m_nLookupDepth);
    if (depth.IsTooDeep())
    {
        return;
    }
    const int v = GetSwfVersion();
    const bool bUtf8 = IsUtf8();
    if (pObject && pObject->m_pDisplayObject && pObject->m_pDisplayObject->m_pClip)
    {
        pClip = pObject->m_pDisplayObject->m_pClip;
        pObject = nullptr;
    }
    if (!pClip && !pObject)
    {
        pClip = &m_root;
    }
    if (bSplit && !std::strchr(pName, ':') && v >= 5)
    {
        std::string strRewritten;
        if (RewriteDottedName(pName, &strRewritten))
        {
            return SetVariable(pObject, pClip, strRewritten.c_str(), pValue, nType, bUpdate, bSplit);
        }
        if (std::strchr(pName, '/'))
        {
            return SetVariable(pObject, pClip, RewriteSlashName(pName).c_str(), pValue, nType, bUpdate,
                               bSplit);
        }
    }
    const char* pColon = std::strrchr(pName, ':');
    std::string strName = pColon ? pColon + 1 : pName;
    SDisplayObject* pScope = pClip ? pClip->m_pObject : nullptr;
    if (pColon)
    {
        std::string strPrefix(pName, size_t(pColon - pName));
        SDisplayObject* pTarget = FindTarget(pScope, strPrefix.c_str(), false);
        if (pTarget && pTarget->m_pClip && pTarget->m_pClip->m_pObject == pTarget)
        {
            pClip = pTarget->m_pClip;
            pObject = nullptr;
            pScope = pTarget;
        }
        else
        {
            if (v >= 6 && EqualsNoCase(strPrefix.c_str(), "_global"))
            {
                SetMemberByNarrowName(GetBuiltinObject(BUILTIN_GLOBAL), strName.c_str(), bUtf8,
                                      MovieTextToWide(pValue ? pValue : "", bUtf8), nType);
                return;
            }
            std::string strValue;
            int nPrefixType = VALUE_UNDEFINED;
            SObjectInstance* pRef = nullptr;
            if (bSplit &&
                GetVariable(pObject, pClip, strPrefix.c_str(), &strValue, &nPrefixType, true, true, true))
            {
                pRef = RefObject(strValue);
            }
            if (pRef)
            {
                pRef->SetMemberByNarrowNames(strName.c_str(), pValue ? pValue : "", bUtf8, nType);
            }
            else
            {
                ReportCannotFind(this, pScope, strName.c_str());
            }
            return;
        }
    }
    if (pObject)
    {
        if (pValue)
        {
            pObject->SetMemberByNarrowNames(strName.c_str(), pValue, bUtf8, nType);
        }
        else
        {
            DeleteMemberByNarrowName(pObject, strName.c_str(), bUtf8);
        }
        return;
    }
    const char* n = strName.c_str();
    if (v >= 5 && !std::strchr(n, '.'))
    {
        int nProperty = GetSwfPropertyIndex(MovieTextToWide(n, bUtf8));
        if (nProperty >= 0)
        {
            if (pValue)
            {
                SetPropertyText(pClip, nProperty, pValue, nType);
            }
            return;
        }
        if (ChildNamed(pScope, n, v))
        {
            ReportNameInUse(this, pScope, n);
        }
    }
    if (pValue)
    {
        pClip->SetVariable(n, pValue, nType, bUpdate);
    }
    else
    {
        pClip->RemoveVariable(n, bUpdate);
    }
    std::string strField;
    if (pValue && pClip && SplitScrollName(strName, "scroll", &strField))
    {
        int nScroll = 0;
        ScrollBoundText(*this, pClip->m_pObject, pClip, strField, SCROLL_SET,
                        NumberToInt32(ValueToNumber(pValue, nType, v)), &nScroll);
    }
}
