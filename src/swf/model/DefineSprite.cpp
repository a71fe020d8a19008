#include "swf/model/DefineSprite.h"

#include <algorithm>
#include <memory>

#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/model/ActionRecords.h"
#include "swf/model/ActionTags.h"
#include "swf/model/AssetTags.h"
#include "swf/model/ButtonTags.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/DisplayList.h"
#include "swf/model/FontTags.h"
#include "swf/model/SolidColor.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfSizeReport.h"

IMPLEMENT_DYNCREATE(CDefineSprite, CCharacter)

ESwfTagCategory SwfTagCategory(uint16_t nCode, bool* pResolvesFills)
{
    struct SEntry
    {
        uint16_t nCode;
        ESwfTagCategory category;
        bool bResolvesFills;
    };
    static constexpr SEntry kTable[] = {
        {2, SWF_CAT_SHAPES, true},
        {22, SWF_CAT_SHAPES, true},
        {32, SWF_CAT_SHAPES, true},
        {67, SWF_CAT_SHAPES, true},
        {83, SWF_CAT_SHAPES, true},
        {6, SWF_CAT_IMAGES, true},
        {20, SWF_CAT_IMAGES, true},
        {21, SWF_CAT_IMAGES, true},
        {35, SWF_CAT_IMAGES, true},
        {36, SWF_CAT_IMAGES, true},
        {8, SWF_CAT_IMAGES, false},
        {10, SWF_CAT_FONTS, true},
        {48, SWF_CAT_FONTS, true},
        {75, SWF_CAT_FONTS, true},
        {13, SWF_CAT_FONTS, false},
        {62, SWF_CAT_FONTS, false},
        {11, SWF_CAT_TEXTS, true},
        {33, SWF_CAT_TEXTS, true},
        {42, SWF_CAT_TEXTS, true},
        {7, SWF_CAT_BUTTONS, true},
        {34, SWF_CAT_BUTTONS, true},
        {23, SWF_CAT_BUTTONS, false},
        {39, SWF_CAT_SPRITES, true},
        {14, SWF_CAT_SOUNDS, true},
        {15, SWF_CAT_SOUNDS, false},
        {17, SWF_CAT_SOUNDS, true},
        {18, SWF_CAT_SOUNDS, true},
        {19, SWF_CAT_SOUNDS, true},
        {45, SWF_CAT_SOUNDS, true},
        {46, SWF_CAT_MORPH_SHAPES, true},
        {37, SWF_CAT_EDIT_TEXTS, true},
        {38, SWF_CAT_VIDEOS, true},
        {60, SWF_CAT_VIDEOS, true},
        {61, SWF_CAT_VIDEOS, false},
        {4, SWF_CAT_PLACEMENTS, false},
        {26, SWF_CAT_PLACEMENTS, false},
        {5, SWF_CAT_REMOVALS, false},
        {28, SWF_CAT_REMOVALS, false},
        {1, SWF_CAT_FRAME_ENDS, false},
        {9, SWF_CAT_BACKGROUND_COLORS, false},
        {0, SWF_CAT_ENDS, false},
        {41, SWF_CAT_GENERATOR, false},
        {47, SWF_CAT_GENERATOR, false},
        {49, SWF_CAT_GENERATOR, false},
        {50, SWF_CAT_GENERATOR, false},
        {24, SWF_CAT_PROTECT, false},
        {25, SWF_CAT_POSTSCRIPT_PATHS, false},
        {3, SWF_CAT_FREE_CHARACTERS, false},
    };
    for (const SEntry& e : kTable)
    {
        if (e.nCode == nCode)
        {
            if (pResolvesFills)
            {
                *pResolvesFills = e.bResolvesFills;
            }
            return e.category;
        }
    }
    if (pResolvesFills)
    {
        *pResolvesFills = false;
    }
    return SWF_CAT_OTHERS;
}

namespace
{
QString Message(unsigned nId, const std::vector<SReportArg>& args)
{
    return FormatReportLine(LoadResString(nId), args);
}

// The code and body length of the tag at the archive's position, without moving it; false when the
// header itself is cut off.
bool PeekTagHeader(CSwfArchive& ar, uint16_t& nCode, uint32_t& nLength, uint32_t& nHeaderSize)
{
    const uint32_t nStart = ar.GetPosition();
    uint16_t nHeader = 0;
    bool bOk = ar.ReadU16(&nHeader);
    nCode = nHeader >> 6;
    nLength = nHeader & 0x3F;
    if (bOk && nLength == 0x3F)
    {
        bOk = ar.ReadU32(&nLength);
    }
    nHeaderSize = ar.GetPosition() - nStart;
    ar.Seek(nStart, CSwfArchive::begin);
    return bOk;
}
} // namespace

CDefineSprite::~CDefineSprite()
{
    DeleteAllFrames();
}

void CDefineSprite::AppendFrame(CFrame* pFrame)
{
    pFrame->SetParent(this);
    m_aFrames.push_back(pFrame);
}

void CDefineSprite::RemoveFrameAt(size_t nPosition)
{
    if (nPosition < m_aFrames.size())
    {
        // The next frame now follows the one before the removed frame: it differs from that one
        // wherever either of them changed.
        if (nPosition + 1 < m_aFrames.size())
        {
            m_aFrames[nPosition + 1]->TakeChangesOf(*m_aFrames[nPosition]);
        }
        delete m_aFrames[nPosition];
        m_aFrames.erase(m_aFrames.begin() + ptrdiff_t(nPosition));
    }
}

void CDefineSprite::DeleteAllFrames()
{
    for (CFrame* p : m_aFrames)
    {
        delete p;
    }
    m_aFrames.clear();
}

bool CDefineSprite::ReadFromSwf(CSwfArchive& ar)
{
    DeleteAllFrames();
    uint16_t nFrameCount = 0;
    if (!CCharacter::ReadFromSwf(ar) || !ar.ReadU16(&nFrameCount))
    {
        return false;
    }
    if (!ar.EnterNested())
    {
        ar.SetError(Message(IDS_IMPORT_NESTED_TOO_DEEP,
                            {int64_t(CSwfArchive::kMaxNesting), int64_t(ar.GetPosition())}));
        return false;
    }
    // The id and frame count are part of the body the timeline's budget is taken from.
    const uint32_t nLength = GetLength();
    SetLength(nLength >= 4 ? nLength - 4 : 0);
    const bool bOk = ReadTimelineTags(ar, GetCharacterMap(), -1);
    SetLength(nLength);
    ar.LeaveNested();
    return bOk;
}

void CDefineSprite::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(GetCharacterId());
    swf.WriteU16(uint32_t(m_aFrames.size()));
    swf.EndTag();
}

void CDefineSprite::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CDefineSprite>(pOther);
    if (p == nullptr || p == this)
    {
        return;
    }
    CCharacter::CopyFrom(pOther);
    DeleteAllFrames();
    for (const CFrame* pFrame : p->m_aFrames)
    {
        AppendFrame(static_cast<CFrame*>(pFrame->Clone(this)));
    }
}

bool CDefineSprite::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CDefineSprite>(pOther);
    if (p == nullptr || p->m_aFrames.size() != m_aFrames.size() || !CCharacter::IsEqual(pOther))
    {
        return false;
    }
    for (size_t i = 0; i < m_aFrames.size(); ++i)
    {
        if (!m_aFrames[i]->IsEqual(p->m_aFrames[i]))
        {
            return false;
        }
    }
    return true;
}

bool CDefineSprite::RemapCharacterId(uint16_t nOldId, uint16_t nNewId)
{
    bool bChanged = false;
    for (CFrame* p : m_aFrames)
    {
        bChanged = p->RemapCharacterId(nOldId, nNewId) || bChanged;
    }
    return bChanged;
}

void CDefineSprite::AddNestedCounts(const CDefineSprite& nested)
{
    const SSwfImportCounts& n = nested.m_counts;
    for (size_t i = 0; i < SWF_CAT_COUNT; ++i)
    {
        m_counts.aCount[i] += n.aCount[i];
        if (i != SWF_CAT_SPRITES)
        {
            m_counts.aBytes[i] += n.aBytes[i];
        }
    }
    m_counts.nFrameEvents += n.nFrameEvents;
    m_counts.nFrameActions += n.nFrameActions;
    m_counts.nFrameActionsRefused += n.nFrameActionsRefused;
    m_counts.nInitEvents += n.nInitEvents;
    m_counts.nInitActions += n.nInitActions;
    m_counts.nInitActionsRefused += n.nInitActionsRefused;
    m_counts.nButtonEvents += n.nButtonEvents;
    m_counts.nButtonActions += n.nButtonActions;
    m_counts.nButtonActionsRefused += n.nButtonActionsRefused;
    m_counts.nClipEvents += n.nClipEvents;
    m_counts.nClipEventsRefused += n.nClipEventsRefused;
    m_counts.nClipActions += n.nClipActions;
    m_counts.nClipActionsRefused += n.nClipActionsRefused;
    m_counts.nMasks += n.nMasks;
    m_counts.nUndefinedCharacters += n.nUndefinedCharacters;
}

bool CDefineSprite::ReadTimelineTags(CSwfArchive& ar, CCharacterMap* pMap, int nIdFilter)
{
    m_strReadError.clear();
    auto pFrame = std::make_unique<CFrame>();
    std::vector<uint32_t> aMaskKeys;
    bool bFrameHasEvent = false;
    bool bResult = true;
    const uint32_t nStart = ar.GetPosition();
    const uint32_t nBudget = GetLength();
    // The budget ends with the data too (a file announcing more than it holds).
    while (ar.GetPosition() - nStart < nBudget && ar.HasBytes(1) && !ar.IsStopped())
    {
        const uint32_t nTagStart = ar.GetPosition();
        uint16_t nPeekCode = 0;
        uint32_t nPeekLength = 0;
        uint32_t nHeaderSize = 0;
        if (!PeekTagHeader(ar, nPeekCode, nPeekLength, nHeaderSize))
        {
            // No End tag: the body ends here (a sprite's budget or a file cut after its last tag).
            bResult = false;
            ar.SetError(Message(IDS_IMPORT_HEADER_CUT, {}));
            break;
        }
        if (!ar.HasBytes(uint64_t(nHeaderSize) + nPeekLength))
        {
            bResult = false;
            ar.SetError(Message(IDS_IMPORT_TAG_PAST_END,
                                {int64_t(nPeekCode), int64_t(nTagStart), int64_t(nPeekLength)}));
            break;
        }
        std::unique_ptr<CTag> pTag(CTag::CreateTagFromSwf(ar, pMap, nIdFilter));
        if (!pTag)
        {
            bResult = false;
            ar.SetError(Message(IDS_IMPORT_TAG_DAMAGED, {int64_t(nPeekCode), int64_t(nTagStart)}));
            break;
        }
        const uint16_t nCode = pTag->GetCode();
        bool bResolvesFills = false;
        const ESwfTagCategory category = SwfTagCategory(nCode, &bResolvesFills);
        bool bCounted = true;
        bool bEnd = false;
        auto* pCharacter = DynamicDowncast<CCharacter>(pTag.get());
        // With an id filter only that character is read; everything else came back unread and
        // stands for its code alone (frames are still counted, and the JPEG tables are read).
        const bool bUnread = nIdFilter != -1 && nCode != TAG_END && nCode != TAG_SHOW_FRAME &&
                             nCode != TAG_JPEG_TABLES &&
                             (pCharacter == nullptr || pCharacter->GetCharacterId() != nIdFilter);
        switch (bUnread ? uint16_t(0xFFFF) : nCode)
        {
        case TAG_END:
            bEnd = true;
            break;
        case TAG_SHOW_FRAME:
        {
            pFrame->SetFrameNumber(uint16_t(m_aFrames.size()));
            auto pNext = std::make_unique<CFrame>();
            pNext->ShareEntriesOf(*pFrame);
            AppendFrame(pFrame.release());
            pFrame = std::move(pNext);
            bFrameHasEvent = false;
            ar.ReportFrame(int(m_aFrames.size())); // a stop ends the loop
            break;
        }
        case TAG_FREE_CHARACTER:
            if (pMap)
            {
                pMap->RenumberCharacter(static_cast<CFreeCharacter*>(pTag.get())->GetCharacterId(), this);
            }
            break;
        case TAG_PLACE_OBJECT:
        case TAG_PLACE_OBJECT2:
        {
            auto* pPlace = static_cast<CPlaceObject*>(pTag.get());
            pPlace->SetPlacedInFrame(uint16_t(m_aFrames.size()));
            CCharacter* pDefined = nullptr;
            if (pMap && nIdFilter == -1 && pPlace->HasCharacter() && !pPlace->IsMove() &&
                !pMap->Lookup(pPlace->GetCharacterId(), pDefined))
            {
                // A character must be defined before it is placed; a sprite placing itself or an id
                // the file never defines would leave the conversion nothing (or a loop) to build.
                ++m_counts.nUndefinedCharacters;
                ar.AddWarning(Message(IDS_IMPORT_UNDEFINED_CHARACTER,
                                      {int64_t(pPlace->GetCharacterId()), int64_t(nTagStart)}));
                break;
            }
            pFrame->AddPlacement(*pPlace);
            if (auto* pPlace2 = DynamicDowncast<CPlaceObject2>(pPlace))
            {
                if (pPlace2->GetClipDepth() != 0)
                {
                    const uint32_t nKey = uint32_t(pPlace2->GetDepth()) << 16 | pPlace2->GetCharacterId();
                    if (std::find(aMaskKeys.begin(), aMaskKeys.end(), nKey) == aMaskKeys.end())
                    {
                        aMaskKeys.push_back(nKey);
                    }
                }
                for (const SClipAction& clip : pPlace2->GetClipActions())
                {
                    const SActionCounts counts = CountImportableActions(clip.actionBytes);
                    if (IsImportableClipEvent(clip.nEventFlags))
                    {
                        ++m_counts.nClipEvents;
                        m_counts.nClipActions += counts.nImportable;
                        m_counts.nClipActionsRefused += counts.nRefused;
                    }
                    else
                    {
                        ++m_counts.nClipEventsRefused;
                        m_counts.nClipActionsRefused += counts.nImportable + counts.nRefused;
                    }
                }
            }
            break;
        }
        case TAG_REMOVE_OBJECT:
        case TAG_REMOVE_OBJECT2:
            pFrame->RemoveDepth(static_cast<CRemoveObject2*>(pTag.get())->GetDepth());
            break;
        case TAG_JPEG_TABLES:
            if (pMap)
            {
                pMap->SetJpegTables(static_cast<CJPEGTables*>(pTag.get())->GetTableBytes());
            }
            break;
        case TAG_SET_BACKGROUND_COLOR:
            if (pMap)
            {
                pMap->SetBackgroundColor(static_cast<CSetBackgroundColor*>(pTag.get())->m_color.GetArgb());
            }
            break;
        case TAG_DO_ACTION:
        {
            bCounted = false;
            auto* pActions = DynamicDowncast<CDoAction>(pTag.get());
            if (pActions == nullptr)
            {
                break; // filtered out
            }
            CFrame::SFrameAction action;
            action.actionBytes = WriteActionRecords(pActions->GetActions());
            const SActionCounts counts = CountImportableActions(pActions->GetActions());
            m_counts.nFrameActions += counts.nImportable;
            m_counts.nFrameActionsRefused += counts.nRefused;
            pFrame->GetActions().push_back(std::move(action));
            m_counts.nFrameEvents += bFrameHasEvent ? 0 : 1;
            bFrameHasEvent = true;
            break;
        }
        case TAG_EXPORT_ASSETS:
            if (pMap)
            {
                static_cast<CExportAssets*>(pTag.get())->ApplyTo(*pMap);
            }
            break;
        case TAG_DEFINE_FONT_INFO:
        case TAG_DEFINE_FONT_INFO2:
            if (pMap)
            {
                MergeFontInfo(*pMap, *static_cast<CDefineFontInfo*>(pTag.get()));
            }
            break;
        case TAG_DEFINE_BUTTON_CXFORM:
            if (pMap)
            {
                ApplyButtonCxform(*pMap, *static_cast<CDefineButtonCxform*>(pTag.get()));
            }
            break;
        case TAG_FRAME_LABEL:
        {
            bCounted = false;
            auto* pLabel = DynamicDowncast<CFrameLabel>(pTag.get());
            if (pLabel == nullptr)
            {
                break;
            }
            CFrame::SFrameAction action;
            action.strLabel = pLabel->GetLabel();
            action.bNamedAnchor = pLabel->IsNamedAnchor();
            pFrame->GetActions().push_back(std::move(action));
            ++m_counts.nFrameActions;
            m_counts.nFrameEvents += bFrameHasEvent ? 0 : 1;
            bFrameHasEvent = true;
            break;
        }
        case TAG_DO_INIT_ACTION:
        {
            bCounted = false;
            auto* pActions = DynamicDowncast<CDoInitAction>(pTag.get());
            if (pActions == nullptr)
            {
                break;
            }
            pFrame->AddInitActions(uint16_t(pActions->GetSpriteId()),
                                   WriteActionRecords(pActions->GetActions()));
            const SActionCounts counts = CountImportableActions(pActions->GetActions());
            m_counts.nInitActions += counts.nImportable;
            m_counts.nInitActionsRefused += counts.nRefused;
            m_counts.nInitEvents += m_counts.nInitEvents == 0 ? 1 : 0;
            break;
        }
        default:
            if (nCode == TAG_START_SOUND)
            {
                ++m_counts.nFrameActionsRefused;
            }
            else if (auto* pSprite = DynamicDowncast<CDefineSprite>(pTag.get()))
            {
                AddNestedCounts(*pSprite);
            }
            else if (auto* pButton = DynamicDowncast<CDefineButton>(pTag.get()))
            {
                m_counts.nButtonEvents += uint32_t(pButton->GetConditionActions().size());
                for (const QByteArray& actions : pButton->GetConditionActions())
                {
                    const SActionCounts counts = CountImportableActions(actions);
                    m_counts.nButtonActions += counts.nImportable;
                    m_counts.nButtonActionsRefused += counts.nRefused;
                }
            }
            break;
        }
        if (bCounted)
        {
            m_counts.aCount[category] += 1;
            m_counts.aBytes[category] += pTag->GetSizeInFile();
        }
        if (bEnd)
        {
            break;
        }
        // Table tags change what is already there (the display list, a font, a button, the JPEG
        // tables); everything else that is a character is a definition the map takes over.
        static constexpr uint16_t kTableTags[] = {0, 1, 3, 4, 5, 8, 9, 12, 13, 23, 26, 28, 43, 59, 62};
        const bool bDefinition =
            std::find(std::begin(kTableTags), std::end(kTableTags), nCode) == std::end(kTableTags);
        if (pMap && pCharacter && bDefinition && !bUnread)
        {
            CCharacter* pExisting = nullptr;
            if (pMap->Lookup(pCharacter->GetCharacterId(), pExisting))
            {
                continue; // a second definition of an id keeps the first
            }
            pMap->AddCharacter(pCharacter, true, bResolvesFills);
            pTag.release();
        }
    }
    if (ar.IsStopped())
    {
        bResult = false;
    }
    if (pMap)
    {
        pMap->ResolvePendingBitmapFills();
    }
    m_counts.nMasks += uint32_t(aMaskKeys.size());
    if (!bResult)
    {
        m_strReadError = ar.GetError();
    }
    return bResult;
}
