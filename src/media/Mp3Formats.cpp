#include "media/Mp3Formats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include <QStringList>

#include "foundation/Numeric.h"

namespace mp3formats
{
namespace
{
struct STables
{
    std::deque<CACMMP3Driver> aDrivers; // stable addresses for the formats' driver pointers
    std::vector<CACMMP3Format> aFormats;
    int nFound = 0;
};

STables& Tables()
{
    static STables s;
    return s;
}

bool IsLame(const QString& str)
{
    return str.contains("LAME");
}

constexpr int kRates[4] = {5512, 11025, 22050, 44100};
} // namespace

const CACMMP3Driver* AddDriver(const QString& strName, const std::vector<CACMMP3Format>& aFormats)
{
    STables& t = Tables();
    t.aDrivers.push_back(CACMMP3Driver{static_cast<int>(t.aDrivers.size()) + 1, strName});
    const CACMMP3Driver* pDriver = &t.aDrivers.back();
    for (CACMMP3Format f : aFormats)
    {
        const bool bRate = f.m_nSampleRate == 5512 || f.m_nSampleRate == 11025 || f.m_nSampleRate == 22050 ||
                           f.m_nSampleRate == 44100;
        if (!bRate || f.m_nChannels < 1 || f.m_nChannels > 2)
        {
            continue;
        }
        f.m_pDriver = pDriver;
        t.aFormats.push_back(f);
        ++t.nFound;
    }
    return pDriver;
}

void ClearMp3Formats()
{
    Tables().aFormats.clear();
    Tables().aDrivers.clear();
}

int GetFormatCount()
{
    return static_cast<int>(Tables().aFormats.size());
}

int GetFormatsFound()
{
    return Tables().nFound;
}

const CACMMP3Format* GetMp3Format(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetFormatCount())
    {
        return nullptr;
    }
    return &Tables().aFormats[static_cast<size_t>(nIndex)];
}

bool IsMp3RateSupported(int nRate)
{
    for (const CACMMP3Format& f : Tables().aFormats)
    {
        if (f.m_nSampleRate == nRate)
        {
            return true;
        }
    }
    return false;
}

QString GetMp3FormatText(const QString& strDriver, int nBytesPerSecond, uint32_t nFlags)
{
    const int nKbps = RoundToInt(nBytesPerSecond * 8.0 / 1000.0);
    if (!IsLame(strDriver))
    {
        return QString("%1 kbps (%2)").arg(nKbps).arg(strDriver);
    }
    return QString("%1Kbps %2 (%3)").arg(nKbps).arg(nFlags > 2 ? "CBR" : "ABR").arg(strDriver);
}

QString GetMp3FormatText(const CACMMP3Format& f)
{
    return GetMp3FormatText(f.m_pDriver ? f.m_pDriver->m_strName : QString(), f.m_nBytesPerSecond,
                            f.m_nFlags);
}

int FindBestMp3Format(int nRate, int nChannels, int nBytesPerSecond, const QString& strDriver,
                      uint32_t nFlags)
{
    if (nBytesPerSecond == 0)
    {
        nBytesPerSecond = RoundToInt(nRate * nChannels * 2 / 11.025);
    }
    const auto& a = Tables().aFormats;
    int nBest = -1;
    int64_t nBestScore = 0, nBestDistance = 0;
    const bool bOnePass = IsLame(strDriver);
    for (int nPass = 0; nPass < (bOnePass ? 1 : 2); ++nPass)
    {
        for (int i = 0; i < static_cast<int>(a.size()); ++i)
        {
            const CACMMP3Format& f = a[static_cast<size_t>(i)];
            const QString& strName = f.m_pDriver->m_strName;
            if (!bOnePass && IsLame(strName) != (nPass == 1))
            {
                continue;
            }
            const int64_t R = f.m_nSampleRate, C = f.m_nChannels;
            const int64_t nScore = nChannels == 1 ? 2 * std::llabs(R - nRate) + std::llabs(C - 1)
                                                  : 2 * std::llabs(R * C - int64_t(nRate) * nChannels) +
                                                        std::llabs(C - nChannels);
            const int64_t nDistance = std::llabs(int64_t(f.m_nBytesPerSecond) - nBytesPerSecond);
            bool bWins =
                nBest < 0 || nScore < nBestScore || (nScore == nBestScore && nDistance < nBestDistance);
            if (!bWins && nScore == nBestScore && nDistance == nBestDistance && strName == strDriver)
            {
                const CACMMP3Format& best = a[static_cast<size_t>(nBest)];
                bWins = best.m_pDriver->m_strName != strDriver ||
                        (f.m_nFlags == nFlags && best.m_nFlags != nFlags);
            }
            if (bWins)
            {
                nBest = i;
                nBestScore = nScore;
                nBestDistance = nDistance;
            }
        }
    }
    return nBest;
}

int FindMp3FormatByText(const QString& strDriver, uint32_t nFlags, int nBytesPerSecond, int nRateIndex1,
                        int nChannels)
{
    const QString strText = GetMp3FormatText(strDriver, nBytesPerSecond, nFlags);
    if (strText.isEmpty())
    {
        return -1;
    }
    const auto& a = Tables().aFormats;
    for (int i = 0; i < static_cast<int>(a.size()); ++i)
    {
        const CACMMP3Format& f = a[static_cast<size_t>(i)];
        if (nRateIndex1 >= 1 && nRateIndex1 <= 4 && f.m_nSampleRate != kRates[nRateIndex1 - 1])
        {
            continue;
        }
        if ((nChannels == 1 || nChannels == 2) && f.m_nChannels != nChannels)
        {
            continue;
        }
        if (GetMp3FormatText(f) == strText)
        {
            return i;
        }
    }
    return -1;
}
std::vector<int> ListMp3Formats(int nRateIndex1, int nChannels)
{
    const auto& a = Tables().aFormats;
    std::vector<int> aList;
    QStringList aTexts;
    for (int i = 0; i < static_cast<int>(a.size()); ++i)
    {
        const CACMMP3Format& f = a[static_cast<size_t>(i)];
        if ((nRateIndex1 >= 1 && nRateIndex1 <= 4 && f.m_nSampleRate != kRates[nRateIndex1 - 1]) ||
            ((nChannels == 1 || nChannels == 2) && f.m_nChannels != nChannels))
        {
            continue;
        }
        const QString strText = GetMp3FormatText(f);
        if (!aTexts.contains(strText))
        {
            aTexts.append(strText);
            aList.push_back(i);
        }
    }
    std::stable_sort(aList.begin(), aList.end(),
                     [&a](int l, int r) {
                         return a[static_cast<size_t>(l)].m_nBytesPerSecond <
                                a[static_cast<size_t>(r)].m_nBytesPerSecond;
                     });
    return aList;
}

int ChooseListedMp3Format(const std::vector<int>& aList, int nCurrent, int nRateIndex1, int nChannels)
{
    if (aList.empty())
    {
        return -1;
    }
    if (std::find(aList.begin(), aList.end(), nCurrent) != aList.end())
    {
        return nCurrent;
    }
    auto ratio = [](const CACMMP3Format& f)
    { return double(f.m_nBytesPerSecond) / (double(f.m_nChannels) * f.m_nSampleRate); };
    if (const CACMMP3Format* pCurrent = GetMp3Format(nCurrent))
    {
        const double dTarget = ratio(*pCurrent);
        // A current format of another encoder kind looks among the other kind's formats only after its own.
        std::vector<int> aOrder;
        const bool bLame = IsLame(pCurrent->m_pDriver ? pCurrent->m_pDriver->m_strName : QString());
        for (int nPass = 0; nPass < (bLame ? 1 : 2); ++nPass)
        {
            for (int i : aList)
            {
                if (bLame || IsLame(GetMp3Format(i)->m_pDriver->m_strName) == (nPass == 1))
                {
                    aOrder.push_back(i);
                }
            }
        }
        int nLargest = -1;
        for (int i : aOrder)
        {
            const double d = ratio(*GetMp3Format(i));
            if (d >= dTarget)
            {
                return i;
            }
            if (nLargest < 0 || d > ratio(*GetMp3Format(nLargest)))
            {
                nLargest = i;
            }
        }
        return nLargest;
    }
    const int nRate = nRateIndex1 >= 1 && nRateIndex1 <= 4 ? kRates[nRateIndex1 - 1] : -1;
    const int nWanted = RoundToInt((nChannels == 1 || nChannels == 2 ? nChannels : -1) * nRate * 2 / 11.025);
    int nNearest = aList.front();
    for (int i : aList)
    {
        if (std::abs(GetMp3Format(i)->m_nBytesPerSecond - nWanted) <
            std::abs(GetMp3Format(nNearest)->m_nBytesPerSecond - nWanted))
        {
            nNearest = i;
        }
    }
    return nNearest;
}
} // namespace mp3formats
