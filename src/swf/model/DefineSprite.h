#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "swf/model/Character.h"

class CCharacterMap;
class CFrame;

// The tag categories of an imported timeline, counted for the import report.
enum ESwfTagCategory
{
    SWF_CAT_SHAPES,
    SWF_CAT_IMAGES,
    SWF_CAT_FONTS,
    SWF_CAT_TEXTS,
    SWF_CAT_BUTTONS,
    SWF_CAT_SPRITES,
    SWF_CAT_SOUNDS,
    SWF_CAT_MORPH_SHAPES,
    SWF_CAT_EDIT_TEXTS,
    SWF_CAT_VIDEOS,
    SWF_CAT_PLACEMENTS,
    SWF_CAT_REMOVALS,
    SWF_CAT_FRAME_ENDS,
    SWF_CAT_BACKGROUND_COLORS,
    SWF_CAT_ENDS,
    SWF_CAT_GENERATOR,
    SWF_CAT_PROTECT,
    SWF_CAT_POSTSCRIPT_PATHS,
    SWF_CAT_FREE_CHARACTERS,
    SWF_CAT_OTHERS,
    SWF_CAT_COUNT
};

// The category of a tag code, and whether a definition of it resolves waiting bitmap fills when it
// is added to the character map.
ESwfTagCategory SwfTagCategory(uint16_t nCode, bool* pResolvesFills = nullptr);

// What a timeline read found, nested sprites included.
struct SSwfImportCounts
{
    std::array<uint32_t, SWF_CAT_COUNT> aCount{};
    std::array<uint32_t, SWF_CAT_COUNT> aBytes{};
    uint32_t nFrameEvents = 0;
    uint32_t nFrameActions = 0;
    uint32_t nFrameActionsRefused = 0;
    uint32_t nInitEvents = 0;
    uint32_t nInitActions = 0;
    uint32_t nInitActionsRefused = 0;
    uint32_t nButtonEvents = 0;
    uint32_t nButtonActions = 0;
    uint32_t nButtonActionsRefused = 0;
    uint32_t nClipEvents = 0;
    uint32_t nClipEventsRefused = 0;
    uint32_t nClipActions = 0;
    uint32_t nClipActionsRefused = 0;
    uint32_t nMasks = 0;
    uint32_t nUndefinedCharacters = 0; // placements of ids not defined before them, left out
};

// DefineSprite (39), and the container of any timeline read from SWF (the root timeline of an imported
// file too): its frames, each with the full display list of that frame.
class CDefineSprite : public CCharacter
{
    DECLARE_DYNCREATE(CDefineSprite)
public:
    CDefineSprite()
        : CCharacter(39)
    {
    }
    ~CDefineSprite() override;
    CDefineSprite(const CDefineSprite&) = delete;
    CDefineSprite& operator=(const CDefineSprite&) = delete;

    // The id, the frame count (the frames actually read count) and the timeline up to its End tag or
    // the end of the body.
    bool ReadFromSwf(CSwfArchive& ar) override;
    // The DefineSprite tag with the id and frame count; the control tags are not kept to be written.
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId) override;

    // Reads tags until an End tag or until the sprite's length is consumed, builds the frames, adds
    // the definitions to the map (when given) and counts everything. False when a tag could not be
    // read (the frames read so far stay); GetReadError tells why.
    bool ReadTimelineTags(CSwfArchive& ar, CCharacterMap* pMap, int nIdFilter);

    void AppendFrame(CFrame* pFrame);
    void RemoveFrameAt(size_t nPosition);
    void DeleteAllFrames();
    const std::vector<CFrame*>& GetFrames() const { return m_aFrames; }
    const SSwfImportCounts& GetCounts() const { return m_counts; }
    // Why the last read stopped early (empty when it did not): the tag and the byte offset.
    const QString& GetReadError() const { return m_strReadError; }

private:
    void AddNestedCounts(const CDefineSprite& nested);

    std::vector<CFrame*> m_aFrames; // owned, in timeline order
    SSwfImportCounts m_counts;
    QString m_strReadError;
};
