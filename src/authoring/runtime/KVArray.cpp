#include "KVArray.h"

#include "KVGlobal.h"

namespace
{
const QString kLength = QStringLiteral("length");

// The index that a property name stands for; -1 for names that are no decimal index.
int IndexOfName(const QString& strName)
{
    if (strName.isEmpty() || strName.size() > 10)
    {
        return -1;
    }
    for (QChar c : strName)
    {
        if (c < u'0' || c > u'9')
        {
            return -1;
        }
    }
    bool bOk = false;
    const qlonglong n = strName.toLongLong(&bOk);
    return (bOk && n < 0x7FFFFFFF && (strName.size() == 1 || strName[0] != u'0')) ? static_cast<int>(n) : -1;
}

CKVObjectBase* CreateArray()
{
    return new CKVArray(nullptr);
}

struct SRegisterArrayKind
{
    SRegisterArrayKind() { RegisterKVObjectKind(okArray, CreateArray); }
} s_registerArrayKind;
} // namespace

CKVArray::CKVArray(CKVGlobal* pGlobal)
    : CKVObjectBase(pGlobal)
{
}

void CKVArray::Initialize()
{
    CKVObjectBase::Initialize();
    StoreLength();
}

void CKVArray::StoreLength()
{
    SetPropertyFlags(kLength, 0, pfReadOnly);
    CKVObjectBase::SetProperty(kLength, CKVValue(m_length), false);
    SetPropertyFlags(kLength, pfHidden | pfPermanent, pfHidden | pfPermanent);
}

bool CKVArray::SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent)
{
    const bool bStored = CKVObjectBase::SetProperty(strName, value, bOnlyIfPresent);
    const int nIndex = IndexOfName(strName);
    if (bStored && nIndex >= m_length)
    {
        m_length = nIndex + 1;
        StoreLength();
    }
    return bStored;
}

bool CKVArray::Load(CArchive& ar)
{
    CKVObjectBase::Load(ar);
    StoreLength();
    return true;
}

void CKVArray::Append(const CKVValue& value)
{
    SetProperty(QString::number(m_length), value, false);
}

CKVValue CKVArray::GetElement(int nIndex)
{
    return GetPropertyValue(QString::number(nIndex), true);
}

KVObjectHandle MakeKVArray()
{
    return MakeKVObject(new CKVArray(CKVGlobal::GetInstance()));
}
