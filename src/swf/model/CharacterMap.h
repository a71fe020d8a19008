#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>

#include "swf/model/Child.h"

class CCharacter;
class CSwf;

// What the character map needs of a bitmap fill whose bitmap character is not defined yet. The shape
// side implements it.
class ISwfPendingBitmapFill
{
public:
    virtual ~ISwfPendingBitmapFill() = default;
    // Binds the fill to the imported bitmap with the id; false while the bitmap is still missing.
    // On success the fill also maps its matrix from bitmap pixels to twips.
    virtual bool BindToImportedBitmap(class CCharacterMap& map, uint16_t nBitmapId) = 0;
    virtual void RemapBitmapId(uint16_t nOldId, uint16_t nNewId) = 0;
};

// The characters of one imported SWF file by 16-bit id, with the repair of freed and reused ids and the
// bitmap fills that wait for their bitmap.
class CCharacterMap : public CChild
{
    DECLARE_SERIAL(CCharacterMap)
public:
    CCharacterMap() = default;
    ~CCharacterMap() override;

    bool Lookup(uint16_t nId, CCharacter*& pCharacter) const;
    // Stores a character; answers the id under which it is stored, or 0 when no id is free (the map
    // then does not take it). With bKeepId an id already present answers that id and stores nothing.
    uint16_t AddCharacter(CCharacter* pCharacter, bool bKeepId, bool bResolveFills);
    // Moves the character stored under the id to a free high id, so that a later definition can reuse
    // the freed id; answers the new id (the unchanged id when it is not in the map or none is free).
    uint16_t RenumberCharacter(uint16_t nId, CCharacter* pTimeline);
    // Stores a font under the id (not deleting the object there) after the moved-id repair.
    void ReplaceFont(uint16_t nId, CCharacter* pFont);
    void AddPendingBitmapFill(uint16_t nBitmapId, ISwfPendingBitmapFill* pFill);
    void RemovePendingBitmapFill(ISwfPendingBitmapFill* pFill);
    void ResolvePendingBitmapFills();
    // Hands every character to the writer under new ids.
    virtual void WriteToSwf(CSwf& swf);

    uint32_t GetBackgroundColor() const { return m_nBackgroundArgb; }
    void SetBackgroundColor(uint32_t nArgb) { m_nBackgroundArgb = nArgb; }
    // The file's root timeline, remapped as well when a character of another timeline moves.
    void SetRootTimeline(CCharacter* pTimeline) { m_pRootTimeline = pTimeline; }
    // The JPEGTables of the file (the table stream; empty when it has none), which its DefineBits
    // images read with.
    const QByteArray& GetJpegTables() const { return m_jpegTables; }
    void SetJpegTables(const QByteArray& tables) { m_jpegTables = tables; }
    const std::vector<uint16_t>& GetMovedIds() const { return m_aMovedIds; }
    size_t GetCount() const { return m_nCount; }

private:
    void UndoMovedId(uint16_t nId);

    // The character under an id, or null.
    CCharacter* At(uint16_t nId) const
    {
        const auto& pPage = m_apPages[nId >> kPageBits];
        return pPage ? (*pPage)[nId & kPageMask] : nullptr;
    }
    // Stores (or, with null, removes) the character under an id.
    void Put(uint16_t nId, CCharacter* pCharacter);

    // The characters by id, in pages of 256 ids made when the first id of a page is stored: a lookup
    // for each placement of a large movie is two reads, where a hash map's nodes missed the cache.
    static constexpr int kPageBits = 8;
    static constexpr uint16_t kPageMask = (1u << kPageBits) - 1;
    static constexpr size_t kPageCount = size_t(1) << (16 - kPageBits);
    using Page = std::array<CCharacter*, size_t(1) << kPageBits>;
    std::array<std::unique_ptr<Page>, kPageCount> m_apPages; // the characters owned
    size_t m_nCount = 0;
    std::multimap<uint16_t, ISwfPendingBitmapFill*> m_pendingFills;
    uint32_t m_nBackgroundArgb = 0xFFFFFFFF; // opaque white
    std::vector<uint16_t> m_aMovedIds;
    CCharacter* m_pRootTimeline = nullptr; // not owned
    QByteArray m_jpegTables;
};
