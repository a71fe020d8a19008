#include "swf/model/CharacterMap.h"

#include <algorithm>

#include "swf/model/Character.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CCharacterMap, CChild, VERSIONABLE_SCHEMA | CChild::kSchema)

CCharacterMap::~CCharacterMap()
{
    for (const auto& pPage : m_apPages)
    {
        if (pPage)
        {
            for (CCharacter* pCharacter : *pPage)
            {
                delete pCharacter;
            }
        }
    }
}

void CCharacterMap::Put(uint16_t nId, CCharacter* pCharacter)
{
    auto& pPage = m_apPages[nId >> kPageBits];
    if (!pPage)
    {
        if (!pCharacter)
        {
            return;
        }
        pPage = std::make_unique<Page>();
        pPage->fill(nullptr);
    }
    CCharacter*& pSlot = (*pPage)[nId & kPageMask];
    m_nCount += size_t(pCharacter != nullptr) - size_t(pSlot != nullptr);
    pSlot = pCharacter;
}

bool CCharacterMap::Lookup(uint16_t nId, CCharacter*& pCharacter) const
{
    CCharacter* pFound = At(nId);
    if (!pFound)
    {
        return false;
    }
    pCharacter = pFound;
    return true;
}

uint16_t CCharacterMap::AddCharacter(CCharacter* pCharacter, bool bKeepId, bool bResolveFills)
{
    uint16_t nId = 0;
    if (bKeepId)
    {
        nId = pCharacter->GetCharacterId();
        if (At(nId))
        {
            return nId;
        }
    }
    else
    {
        for (uint32_t n = 1; n <= 0xFFFF && nId == 0; ++n)
        {
            if (!At(uint16_t(n)))
            {
                nId = uint16_t(n);
            }
        }
        if (nId == 0)
        {
            return 0;
        }
    }
    Put(nId, pCharacter);
    pCharacter->SetCharacterId(nId);
    pCharacter->SetParent(this);
    if (bResolveFills)
    {
        ResolvePendingBitmapFills();
    }
    return nId;
}

uint16_t CCharacterMap::RenumberCharacter(uint16_t nId, CCharacter* pTimeline)
{
    uint16_t nNewId = nId;
    if (CCharacter* pCharacter = At(nId))
    {
        // Moved characters count down from the top of the id range.
        uint32_t n = m_aMovedIds.empty() ? 0xFFFF : uint32_t(m_aMovedIds.back()) - 1;
        while (n > 0 && (At(uint16_t(n)) || m_pendingFills.count(uint16_t(n)) != 0))
        {
            --n;
        }
        if (n > 0)
        {
            Put(nId, nullptr);
            Put(uint16_t(n), pCharacter);
            m_aMovedIds.push_back(uint16_t(n));
            pCharacter->SetCharacterId(uint16_t(n));
            nNewId = uint16_t(n);
        }
    }
    if (pTimeline != nullptr)
    {
        pTimeline->RemapCharacterId(nId, nNewId);
    }
    if (m_pRootTimeline != nullptr && pTimeline != m_pRootTimeline)
    {
        m_pRootTimeline->RemapCharacterId(nId, nNewId);
    }
    for (auto& [nBitmapId, pFill] : m_pendingFills)
    {
        pFill->RemapBitmapId(nId, nNewId);
    }
    ResolvePendingBitmapFills();
    return nNewId;
}

void CCharacterMap::UndoMovedId(uint16_t nId)
{
    const auto it = std::find(m_aMovedIds.begin(), m_aMovedIds.end(), nId);
    if (it != m_aMovedIds.end())
    {
        RenumberCharacter(nId, nullptr);
        m_aMovedIds.erase(std::find(m_aMovedIds.begin(), m_aMovedIds.end(), nId));
    }
}

void CCharacterMap::ReplaceFont(uint16_t nId, CCharacter* pFont)
{
    UndoMovedId(nId);
    Put(nId, pFont);
    pFont->SetParent(this);
}

void CCharacterMap::AddPendingBitmapFill(uint16_t nBitmapId, ISwfPendingBitmapFill* pFill)
{
    UndoMovedId(nBitmapId);
    m_pendingFills.emplace(nBitmapId, pFill);
}

void CCharacterMap::RemovePendingBitmapFill(ISwfPendingBitmapFill* pFill)
{
    std::erase_if(m_pendingFills, [pFill](const auto& entry) { return entry.second == pFill; });
}

void CCharacterMap::ResolvePendingBitmapFills()
{
    for (auto it = m_pendingFills.begin(); it != m_pendingFills.end();)
    {
        if (it->second->BindToImportedBitmap(*this, it->first))
        {
            it = m_pendingFills.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void CCharacterMap::WriteToSwf(CSwf& swf)
{
    for (const auto& pPage : m_apPages)
    {
        if (pPage)
        {
            for (CCharacter* pCharacter : *pPage)
            {
                if (pCharacter)
                {
                    KeepCharacterId(&swf, pCharacter);
                    swf.WriteCharacterTag(pCharacter, 0xFFFF, nullptr);
                }
            }
        }
    }
}
