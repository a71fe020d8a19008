#pragma once

#include "KVObjectBase.h"

// The array object of the authoring runtime: elements are properties named by their decimal index,
// and the array keeps its element count in a hidden, permanent "length". This holds what the movie
// objects need to hand lists to scripts; the array methods come with the runtime's library.
class CKVArray : public CKVObjectBase
{
public:
    explicit CKVArray(CKVGlobal* pGlobal);

    void Initialize() override;
    bool IsArray() const override { return true; }
    QString GetClassName() const override { return QStringLiteral("CKVArray"); }
    int GetKind() const override { return okArray; }
    bool SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent) override;
    bool Load(CArchive& ar) override;

    int GetLength() const { return m_length; }
    void Append(const CKVValue& value);
    CKVValue GetElement(int nIndex);

private:
    void StoreLength();

    int m_length = 0;
};

// A new, initialised array of the shared global object.
KVObjectHandle MakeKVArray();
