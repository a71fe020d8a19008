#pragma once

#include "model/symbol/SymbolObj.h"

// The picture object of older movie files: still read, then replaced by a shape with a bitmap fill
// once the movie is loaded; never made otherwise.
class CPictureObj : public CSymbolObj
{
    DECLARE_SERIAL(CPictureObj)
public:
    CPictureObj();
    ~CPictureObj() override;

    void Serialize(CArchive& ar) override;
    bool CanEnter() const override { return false; }
};
