#include "ui/framework/colour/RecentColours.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QString>

#include "foundation/Color.h"
#include "foundation/Profile.h"

namespace
{
constexpr int kMaxRecent = 100;

struct SRecent
{
    uint32_t nColorRef;
    int nAlpha;
    bool operator==(const SRecent& o) const { return nColorRef == o.nColorRef && nAlpha == o.nAlpha; }
};

struct SRecentList
{
    std::vector<SRecent> aEntries;
    bool bRead = false;
};

SRecentList& List()
{
    static SRecentList s_list;
    if (!s_list.bRead)
    {
        s_list.bRead = true;
        // A position never written reads as colour -1 with alpha 255; it enters the list once and shows
        // as white.
        for (int i = 0; i < kMaxRecent; ++i)
        {
            const QString strName = QString::number(i);
            const SRecent entry{uint32_t(Profile::GetInt(QStringLiteral("MRU Colors"), strName, -1)),
                                Profile::GetInt(QStringLiteral("MRU Alphas"), strName, 255)};
            if (std::find(s_list.aEntries.begin(), s_list.aEntries.end(), entry) == s_list.aEntries.end())
            {
                s_list.aEntries.push_back(entry);
            }
        }
    }
    return s_list;
}

std::optional<bool> s_bForceWebSafe;

int SnapChannel(int c)
{
    // 0-25 to 0, 26-76 to 51, ...: the nearest multiple of 51, half-way down.
    return std::clamp((c + 25) / 51 * 51, 0, 255);
}
} // namespace

int GetRecentColourCount()
{
    return int(List().aEntries.size());
}

uint32_t GetRecentColour(int nIndex)
{
    const auto& a = List().aEntries;
    return nIndex >= 0 && nIndex < int(a.size()) ? a[nIndex].nColorRef : 0xFFFFFFu;
}

int GetRecentAlpha(int nIndex)
{
    const auto& a = List().aEntries;
    return nIndex >= 0 && nIndex < int(a.size()) ? a[nIndex].nAlpha : 255;
}

void AddRecentColour(uint32_t nColorRef, int nAlpha)
{
    auto& a = List().aEntries;
    const SRecent entry{nColorRef, nAlpha};
    if (!a.empty() && a.front() == entry)
    {
        return;
    }
    const auto it = std::find(a.begin(), a.end(), entry);
    if (it != a.end())
    {
        a.erase(it);
    }
    a.insert(a.begin(), entry);
    if (int(a.size()) > kMaxRecent)
    {
        a.resize(kMaxRecent);
    }
}

void AddRecentColour(const CColor& clr)
{
    AddRecentColour(clr.GetColorRef(), clr.m_nAlpha);
}

void SaveRecentColours()
{
    const auto& a = List().aEntries;
    for (int i = 0; i < int(a.size()); ++i)
    {
        const QString strName = QString::number(i);
        Profile::WriteInt(QStringLiteral("MRU Colors"), strName, int(a[i].nColorRef));
        Profile::WriteInt(QStringLiteral("MRU Alphas"), strName, a[i].nAlpha);
    }
}

void ResetRecentColours()
{
    List() = SRecentList{};
    s_bForceWebSafe.reset();
}

std::span<const int, 6> GetWebSafeLevels()
{
    static constexpr int kLevels[6] = {0, 51, 102, 153, 204, 255};
    return kLevels;
}

bool IsForceWebSafe()
{
    if (!s_bForceWebSafe)
    {
        s_bForceWebSafe = Profile::GetInt(QStringLiteral("Options"), QStringLiteral("ForceWebSafe"), 0) != 0;
    }
    return *s_bForceWebSafe;
}

void SetForceWebSafe(bool bForce)
{
    if (IsForceWebSafe() == bForce)
    {
        return;
    }
    s_bForceWebSafe = bForce;
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ForceWebSafe"), bForce ? 1 : 0);
}

uint32_t SnapToWebSafe(uint32_t nColorRef)
{
    if (!IsForceWebSafe())
    {
        return nColorRef;
    }
    const int r = SnapChannel(nColorRef & 0xFF), g = SnapChannel((nColorRef >> 8) & 0xFF),
              b = SnapChannel((nColorRef >> 16) & 0xFF);
    return uint32_t(r | (g << 8) | (b << 16));
}
