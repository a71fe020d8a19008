#pragma once

#include "model/ContentObj.h"

// The library item that holds one shared solid colour: the swatch the user keeps in the library and
// applies to fills, which follow every change of it through the shared handle.
class CSolidColorObj : public CContentObj
{
    DECLARE_SERIAL(CSolidColorObj)
public:
    static constexpr int kSchema = 2;

    CSolidColorObj();
    ~CSolidColorObj() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;
    int GetStateIconIndex() const override { return 654; }
    int GetImageIndex() const override { return 15; }

    const SolidColorHandle& GetSolidColor() const { return m_solidColor; }
    void SetSolidColor(const SolidColorHandle& h);

private:
    SolidColorHandle m_solidColor; // owned reference
};
