#pragma once

#include "model/ContentObj.h"
#include "shapes/fills/Gradient.h"

// The library item that keeps one shared gradient: gradient fills link to it by name and follow every
// change of it through the shared handle, and authoring scripts read and change its stops.
class CGradientObj : public CContentObj
{
    DECLARE_SERIAL(CGradientObj)
public:
    static constexpr int kSchema = 2;
    static constexpr int kStateIcon = 583;

    CGradientObj();
    ~CGradientObj() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;
    int GetStateIconIndex() const override { return kStateIcon; }

    GradientHandle GetGradientHandle() const { return m_gradient; }
    void SetGradientHandle(const GradientHandle& h);

private:
    bool SetStopCount(int nCount);

    GradientHandle m_gradient; // owned reference
};
