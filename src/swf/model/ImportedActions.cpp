#include "swf/model/ImportedActions.h"

#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"

IMPLEMENT_DYNCREATE(CImportedActionTag, CTag)

SActionCounts CountImportedActions(const QByteArray& actionBytes)
{
    SActionCounts counts;
    const auto* p = reinterpret_cast<const uint8_t*>(actionBytes.constData());
    const size_t nSize = size_t(actionBytes.size());
    size_t nAt = 0;
    while (nAt < nSize && p[nAt] != ACTION_END)
    {
        const uint8_t nCode = p[nAt++];
        if (nCode >= 0x80)
        {
            if (nSize - nAt < 2 || nSize - nAt - 2 < size_t(p[nAt] | p[nAt + 1] << 8))
            {
                ++counts.nRefused;
                break;
            }
            nAt += 2 + size_t(p[nAt] | p[nAt + 1] << 8);
        }
        ++counts.nImportable;
    }
    return counts;
}

bool ReadActionRecordBytes(CSwfArchive& ar, QByteArray& actionBytes, uint32_t nLimit)
{
    actionBytes.clear();
    uint32_t nUsed = 0;
    while (nUsed < nLimit)
    {
        uint8_t nCode = 0;
        if (!ar.ReadU8(&nCode))
        {
            return false;
        }
        ++nUsed;
        actionBytes.append(char(nCode));
        if (nCode == ACTION_END)
        {
            return true;
        }
        if (nCode < 0x80)
        {
            continue;
        }
        uint16_t nLength = 0;
        if (nLimit - nUsed < 2 || !ar.ReadU16(&nLength) || nLimit - nUsed - 2 < nLength ||
            ar.GetRemaining() < nLength)
        {
            return false;
        }
        nUsed += 2 + nLength;
        const qsizetype nAt = actionBytes.size();
        actionBytes.resize(nAt + 2 + nLength);
        actionBytes[nAt] = char(nLength & 0xFF);
        actionBytes[nAt + 1] = char(nLength >> 8);
        if (!ar.ReadBytes(actionBytes.data() + nAt + 2, nLength))
        {
            return false;
        }
    }
    actionBytes.append(char(ACTION_END));
    return true;
}

bool CImportedActionTag::ReadFromSwf(CSwfArchive& ar)
{
    uint32_t nLimit = GetLength();
    if (GetCode() == TAG_DO_INIT_ACTION)
    {
        if (nLimit < 2 || !ar.ReadU16(&m_nSpriteId))
        {
            return false;
        }
        nLimit -= 2;
    }
    return ReadActionRecordBytes(ar, m_actionBytes, nLimit);
}

void CImportedActionTag::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CImportedActionTag>(pOther))
    {
        CTag::CopyFrom(pOther);
        SetCode(p->GetCode());
        m_nSpriteId = p->m_nSpriteId;
        m_actionBytes = p->m_actionBytes;
    }
}

bool CImportedActionTag::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CImportedActionTag>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_nSpriteId == m_nSpriteId &&
           p->m_actionBytes == m_actionBytes;
}
