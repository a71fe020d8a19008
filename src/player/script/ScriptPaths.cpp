// Target paths and variables of the player's scripts: from a starting object to display objects and
// script objects, the target path of an object, and variables read and written through paths.
#include <algorithm>
#include <cstring>

#include <strings.h>

#include "foundation/ScriptNames.h"
#include "player/core/Player.h"
#include "player/script/Builtins.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptText.h"
#include "player/stream/Clip.h"

namespace
{
constexpr size_t kMaxComponent = 127;

// Dot syntax to slash syntax: within a component a "." that does not start it separates components
// ("_root.a.b" is "_root/a/b"; "../x" keeps its parent step).
std::string DotToSlash(const char* pPath)
{
    std::string out;
    bool bStart = true;
    for (const char* p = pPath; *p; ++p)
    {
        if (*p == '.' && !bStart &&
            !(out.size() >= 1 && out.back() == '.' && (out.size() == 1 || out[out.size() - 2] == '/')))
        {
            out += '/';
            bStart = true;
            continue;
        }
        out += *p;
        bStart = *p == '/';
    }
    return out;
}

std::vector<std::string> SplitComponents(const std::string& strPath)
{
    std::vector<std::string> a;
    size_t i = 0;
    while (i <= strPath.size())
    {
        size_t j = strPath.find('/', i);
        if (j == std::string::npos)
        {
            j = strPath.size();
        }
        std::string s = strPath.substr(i, j - i);
        // A component longer than 127 characters is read as pieces of 127.
        for (size_t k = 0; k < s.size(); k += kMaxComponent)
        {
            a.push_back(s.substr(k, kMaxComponent));
        }
        i = j + 1;
    }
    return a;
}

bool IsSpriteLike(uint8_t nType)
{
    return nType == CHAR_SPRITE || nType == CHAR_LOADED_MOVIE || nType == CHAR_LEVEL;
}
} // namespace

// ---- Text helpers ----

const char* MatchPrefixNoCase(const char* pText, const char* pPrefix)
{
    if (!pText || !pPrefix)
    {
        return nullptr;
    }
    size_t n = std::strlen(pPrefix);
    return strncasecmp(pText, pPrefix, n) == 0 ? pText + n : nullptr;
}

bool EqualsNoCase(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

int ParseDecimal(const char* pText)
{
    int n = 0;
    for (const char* p = pText; p && *p >= '0' && *p <= '9' && n < 100000000; ++p)
    {
        n = n * 10 + (*p - '0');
    }
    return n;
}

bool ObjectNamesEqual(const std::string& a, const std::string& b, int nVersion)
{
    return nVersion >= 7 ? a == b : strcasecmp(a.c_str(), b.c_str()) == 0;
}

// ---- Finding objects ----

int SPlayer::LevelNumberOf(const char* pText)
{
    const char* p = MatchPrefixNoCase(pText, "_flash");
    if (!p)
    {
        p = MatchPrefixNoCase(pText, "_level");
    }
    if (!p)
    {
        return -1;
    }
    for (const char* q = p; *q; ++q)
    {
        if (*q < '0' || *q > '9')
        {
            return -1;
        }
    }
    return ParseDecimal(p);
}

static SDisplayObject* TopOfLevel(SDisplayList& display, SDisplayObject* p)
{
    while (p && p->m_pParent && p->m_pParent != &display.m_root)
    {
        p = p->m_pParent;
    }
    return p && p->m_pParent ? p : nullptr;
}

static SDisplayObject* LevelObject(SPlayer& player, int nLevel)
{
    for (SClip* c = &player.m_root; c; c = c->m_pNextLevel)
    {
        if (c->m_nLevel == nLevel && c->m_pObject)
        {
            return c->m_pObject;
        }
    }
    return nullptr;
}

SDisplayObject* SPlayer::FindTarget(SDisplayObject* pStart, const char* pPath, bool bAllowVariables)
{
    if (!pStart)
    {
        pStart = m_display.m_root.m_pFirstChild;
    }
    if (!pStart || !pPath)
    {
        return nullptr;
    }
    const int v = GetSwfVersion();
    std::string strPath = v >= 5 ? DotToSlash(pPath) : std::string(pPath);
    SDisplayObject* cur = pStart;
    bool bFirst = true;
    size_t nFrom = 0;
    if (!strPath.empty() && strPath[0] == '/')
    {
        cur = TopOfLevel(m_display, cur);
        bFirst = false;
        nFrom = 1;
    }
    std::vector<std::string> aParts = SplitComponents(strPath.substr(nFrom));
    std::vector<std::string> aNames;
    for (auto& s : aParts)
    {
        if (!s.empty())
        {
            aNames.push_back(s);
        }
    }
    for (size_t i = 0; i < aNames.size() && cur; ++i)
    {
        const std::string& name = aNames[i];
        const bool bMore = i + 1 < aNames.size();
        if (bFirst && LevelNumberOf(name.c_str()) >= 0)
        {
            cur = LevelObject(*this, LevelNumberOf(name.c_str()));
            bFirst = false;
            continue;
        }
        bFirst = false;
        if (name == "..")
        {
            cur = cur->m_pParent && cur->m_pParent != &m_display.m_root ? cur->m_pParent : nullptr;
            continue;
        }
        if (v >= 5 && EqualsNoCase(name.c_str(), "_parent"))
        {
            cur = cur->m_pParent && cur->m_pParent != &m_display.m_root ? cur->m_pParent : nullptr;
            continue;
        }
        if (v >= 5 && EqualsNoCase(name.c_str(), "_root"))
        {
            cur = TopOfLevel(m_display, cur);
            continue;
        }
        if (v >= 5 && (bMore || bAllowVariables))
        {
            std::string strValue;
            int nType = VALUE_UNDEFINED;
            if (GetVariableAt(cur, name.c_str(), &strValue, &nType, true, true, false))
            {
                SObjectInstance* p = SObjectInstance::FromRef(strValue);
                if (p && p->m_pDisplayObject)
                {
                    cur = p->m_pDisplayObject;
                    continue;
                }
            }
        }
        SDisplayObject* pFound = nullptr;
        for (SDisplayObject* c : m_display.ChildrenNamed(cur, name))
        {
            const uint8_t t = c->CharType();
            if (ObjectNamesEqual(c->m_strName, name, v) &&
                (bMore || IsSpriteLike(t) || (v >= 6 && (t == CHAR_EDIT_TEXT || t == CHAR_BUTTON))))
            {
                pFound = c;
                break;
            }
        }
        cur = pFound;
    }
    return cur;
}

SClip* SPlayer::FindClip(SDisplayObject* pStart, const char* pPath)
{
    SDisplayObject* p = FindTarget(pStart, pPath, false);
    return p ? p->m_pClip : nullptr;
}

SObjectInstance* SPlayer::FindObject(SObjectInstance* pStart, const char* pPath, bool bAllowVariables)
{
    if (!pStart || pStart->m_pDisplayObject)
    {
        SDisplayObject* p = FindTarget(pStart ? pStart->m_pDisplayObject : nullptr, pPath, bAllowVariables);
        return p ? SObjectInstance::ForDisplayObject(p) : nullptr;
    }
    // A plain object: its members name the next objects.
    const int v = GetSwfVersion();
    std::string strPath = v >= 5 ? DotToSlash(pPath) : std::string(pPath);
    SObjectInstance* cur = pStart;
    for (const std::string& name : SplitComponents(strPath))
    {
        if (name.empty())
        {
            continue;
        }
        if (!cur)
        {
            return nullptr;
        }
        if (EqualsNoCase(name.c_str(), "_root") || LevelNumberOf(name.c_str()) >= 0)
        {
            SDisplayObject* pFrom = cur->HomeClip() ? cur->HomeClip()->m_pObject : nullptr;
            SDisplayObject* p = EqualsNoCase(name.c_str(), "_root")
                                    ? TopOfLevel(m_display, pFrom)
                                    : LevelObject(*this, LevelNumberOf(name.c_str()));
            cur = p ? SObjectInstance::ForDisplayObject(p) : nullptr;
            continue;
        }
        if (cur->m_pDisplayObject)
        {
            SDisplayObject* p = FindTarget(cur->m_pDisplayObject, name.c_str(), true);
            cur = p ? SObjectInstance::ForDisplayObject(p) : nullptr;
            continue;
        }
        std::string strValue;
        int nType = VALUE_UNDEFINED;
        cur = v >= 5 && cur->GetMemberByNarrowName(name.c_str(), IsUtf8(), &strValue, &nType)
                  ? SObjectInstance::FromRef(strValue)
                  : nullptr;
    }
    return cur;
}

SDisplayObject* SPlayer::SplitTarget(const char* pPath, SDisplayObject* pStart, std::string* pRest,
                                     bool* pbFound)
{
    const char* pColon = pPath ? std::strrchr(pPath, ':') : nullptr;
    if (!pStart)
    {
        pStart = m_display.m_root.m_pFirstChild;
    }
    if (!pColon)
    {
        *pRest = pPath ? pPath : "";
        if (pbFound)
        {
            *pbFound = false;
        }
        return pStart;
    }
    *pRest = pColon + 1;
    if (pbFound)
    {
        *pbFound = true;
    }
    return FindTarget(pStart, std::string(pPath, size_t(pColon - pPath)).c_str(), false);
}

SObjectInstance* SPlayer::SplitTargetObject(const char* pPath, SObjectInstance* pStart, std::string* pRest,
                                            bool* pbFound)
{
    const char* pColon = pPath ? std::strrchr(pPath, ':') : nullptr;
    if (!pColon)
    {
        *pRest = pPath ? pPath : "";
        if (pbFound)
        {
            *pbFound = false;
        }
        return pStart;
    }
    *pRest = pColon + 1;
    if (pbFound)
    {
        *pbFound = true;
    }
    return FindObject(pStart, std::string(pPath, size_t(pColon - pPath)).c_str(), false);
}

SClip* SPlayer::SplitTargetClip(const char* pPath, SDisplayObject* pStart, std::string* pRest, bool* pbFound)
{
    SDisplayObject* p = SplitTarget(pPath, pStart, pRest, pbFound);
    return p ? p->m_pClip : nullptr;
}

// ---- Target paths ----

bool SPlayer::GetTargetPath(SDisplayObject* pObject, bool bWithLevel, std::string* pOut)
{
    std::vector<SDisplayObject*> aChain;
    SDisplayObject* p = pObject;
    while (p && p->m_pParent && p->m_pParent != &m_display.m_root && aChain.size() < 256)
    {
        aChain.push_back(p);
        p = p->m_pParent;
    }
    if (!p || p->m_pParent != &m_display.m_root)
    {
        return false;
    }
    int nLevel = p->m_pClip ? p->m_pClip->m_nLevel : p->m_nDepth;
    std::string out;
    if (nLevel != 0 || bWithLevel)
    {
        out = "_level" + std::to_string(nLevel);
    }
    for (size_t i = aChain.size(); i-- > 0;)
    {
        out += "/" + (aChain[i]->m_strName.empty() ? std::string("?") : aChain[i]->m_strName);
    }
    if (out.empty())
    {
        out = "/";
    }
    *pOut = out;
    return true;
}

bool SPlayer::GetTargetPathOf(SObjectInstance* pObject, bool bWithLevel, std::string* pOut)
{
    return pObject && pObject->m_pDisplayObject && GetTargetPath(pObject->m_pDisplayObject, bWithLevel, pOut);
}

std::string DotTargetPath(SPlayer& player, SDisplayObject* pObject)
{
    // The path with the level always starts with the level's name, and the names after it are the clips'
    // own names: each "/" becomes a "." and nothing else changes, so that a clip named "in" or "my clip"
    // shows as it is named rather than as a valid member name of the script language.
    std::string strPath;
    if (!player.GetTargetPath(pObject, true, &strPath))
    {
        return std::string();
    }
    std::replace(strPath.begin(), strPath.end(), '/', '.');
    return strPath;
}
