#pragma once

#include "model/BrivoObj.h"

// Base of every item of a movie's content library (images, gradients, solid colours, fonts, media,
// sounds). Library symbols live in the same library but are not content items. An item adds a
// single schema byte to the node record; the kinds add their own records after it.
class CContentObj : public CBrivoObj
{
    DECLARE_SERIAL(CContentObj)
public:
    static constexpr int kSchema = 5;

    CContentObj();
    CContentObj(const CContentObj& source, CBrivoObj* pParent);

    void Serialize(CArchive& ar) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool IsContent() const override { return true; }
    bool CanBeLibraryItem() const override { return true; }
    void OnAfterLoad() override;
    void Reset(bool bReleaseScriptObjects) override;
    int GetImageIndex() const override { return 18; }

    // The item kinds work with a source file through these; the base has none.
    virtual QString GetFileName() const { return QString(); }
    virtual void SetFileName(const QString&) {}
    virtual bool LoadFromFile(const QString&, int, int) { return false; }
    // The media character of a media item; the other kinds hold none.
    virtual MediaHandle GetMediaHandle() const;

    // Set only on the transient items that the library tree makes to show what a symbol uses.
    CBrivoObj* GetSourceSymbol() const { return m_pSourceSymbol; }
    void SetSourceSymbol(CBrivoObj* pObject)
    {
        m_pSourceSymbol = (pObject && pObject->IsSymbol()) ? pObject : nullptr;
    }

protected:
    // The extra text an older record of the item held: the file it came from.
    const QString& GetLegacyText() const { return m_strLegacyText; }

private:
    CBrivoObj* m_pSourceSymbol = nullptr; // not owned, never stored
    QString m_strLegacyText;              // the extra text of schema-2 and schema-3 records
};
