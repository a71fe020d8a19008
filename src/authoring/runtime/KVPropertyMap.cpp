#include "KVObjectBase.h"

CKVPropertyMap::~CKVPropertyMap()
{
    RemoveAll();
}

uint32_t CKVPropertyMap::HashName(const QString& strName)
{
    uint32_t nHash = 0;
    for (QChar c : strName)
    {
        nHash = nHash * 33u + c.unicode();
    }
    return nHash;
}

CKVPropertyMap::SNode* CKVPropertyMap::FindNode(const QString& strName, uint32_t nHash) const
{
    for (SNode* p = m_apBuckets[nHash % kBucketCount]; p; p = p->pNext)
    {
        if (p->nHash == nHash && p->strName == strName)
        {
            return p;
        }
    }
    return nullptr;
}

KVSPropertyValue* CKVPropertyMap::Lookup(const QString& strName)
{
    SNode* p = FindNode(strName, HashName(strName));
    return p ? &p->value : nullptr;
}

const KVSPropertyValue* CKVPropertyMap::Lookup(const QString& strName) const
{
    SNode* p = FindNode(strName, HashName(strName));
    return p ? &p->value : nullptr;
}

KVSPropertyValue& CKVPropertyMap::FindOrAdd(const QString& strName)
{
    const uint32_t nHash = HashName(strName);
    if (SNode* p = FindNode(strName, nHash))
    {
        return p->value;
    }
    auto* pNode = new SNode;
    pNode->nHash = nHash;
    pNode->strName = strName;
    SNode*& pHead = m_apBuckets[nHash % kBucketCount];
    pNode->pNext = pHead;
    pHead = pNode;
    ++m_nCount;
    return pNode->value;
}

bool CKVPropertyMap::Remove(const QString& strName)
{
    const uint32_t nHash = HashName(strName);
    for (SNode** pp = &m_apBuckets[nHash % kBucketCount]; *pp; pp = &(*pp)->pNext)
    {
        SNode* p = *pp;
        if (p->nHash == nHash && p->strName == strName)
        {
            *pp = p->pNext;
            --m_nCount;
            delete p; // may release an object, after the chain is consistent again
            return true;
        }
    }
    return false;
}

void CKVPropertyMap::RemoveAll()
{
    for (SNode*& pHead : m_apBuckets)
    {
        SNode* p = pHead;
        pHead = nullptr;
        while (p)
        {
            SNode* pNext = p->pNext;
            --m_nCount;
            delete p;
            p = pNext;
        }
    }
}
