#pragma once

#include "model/ContentObj.h"

class CDocObj;

// The library item that keeps a font style (face, size and style flags) under a name, so that text
// objects and the library-item editor can refer to one shared style.
class CLibFontObj : public CContentObj
{
    DECLARE_SERIAL(CLibFontObj)
public:
    static constexpr int kSchema = 1;
    static constexpr int kStateIcon = 577;
    static constexpr int kTreeImage = 14;

    CLibFontObj();
    ~CLibFontObj() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    int GetStateIconIndex() const override { return kStateIcon; }
    int GetImageIndex() const override { return kTreeImage; }

    // The style gains a reference, the one it replaces loses one.
    void SetFontStyle(const FontStyleHandle& h);
    FontStyleHandle GetFontStyleHandle() const { return m_style; }

private:
    FontStyleHandle m_style;
};

// A new font item holding a copy of the style, so that the item never shares it with the caller's
// object, named strName; the library may answer an equal item already there. Null for an empty handle.
CLibFontObj* AddFontStyleCopyToLibrary(CDocObj& doc, const FontStyleHandle& h, const QString& strName,
                                       bool bReplace);
