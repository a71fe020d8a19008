#pragma once

#include "model/timeline/SpriteObj.h"

// The context movie clip of an in-place editing as older movie files hold it: read and written like
// a movie clip with one schema byte of its own, named "Symbol Editor" in every list.
class CDirectEditingContextObj : public CSpriteObj
{
    DECLARE_SERIAL(CDirectEditingContextObj)
public:
    CDirectEditingContextObj() = default;
    ~CDirectEditingContextObj() override;

    void Serialize(CArchive& ar) override;
    QString GetInstanceName() const override;
};
