// Imported SWF movies become the program's objects: each placed character a shape, glyph group, text,
// button or movie clip; each timeline's display-list changes show and hide effects; frame actions,
// button conditions and clip events statements in the objects' scripts.
#include "SwfImport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/import/ImportOptions.h"
#include "document/import/SwfTimelinePlacement.h"
#include "foundation/Color.h"
#include "foundation/Matrix3.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/Prefetch.h"
#include "foundation/StringTable.h"
#include "media/StringIds.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/RecalcScope.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/swfimport/ActionDecompiler.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"
#include "swf/StringIds.h"
#include "swf/model/ActionRecords.h"
#include "swf/model/ButtonTags.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/DefineSprite.h"
#include "swf/model/DisplayList.h"
#include "swf/model/EditTextTag.h"
#include "swf/model/FontTags.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/reader/SwfFile.h"
#include "text/TextFromSwf.h"
#include "text/TextObj.h"

namespace
{
// Sprites placed inside sprites deeper than this are left out: the reader refuses a sprite that
// places itself, and no real movie nests clips this deep.
constexpr int kMaxSpriteNesting = 32;
// Buttons inside buttons: each level can hold the one below in all four states, so a file that nests a
// button in itself multiplies its objects by four a level; real movies rarely nest buttons at all.
constexpr int kMaxButtonNesting = 8;

CColor ColorFromArgb(uint32_t nArgb)
{
    return CColor(uint8_t(nArgb >> 16), uint8_t(nArgb >> 8), uint8_t(nArgb), uint8_t(nArgb >> 24));
}

template <typename T>
T* FindCharacter(const CCharacterMap* pMap, uint16_t nId)
{
    CCharacter* pCharacter = nullptr;
    if (!pMap || !pMap->Lookup(nId, pCharacter))
    {
        return nullptr;
    }
    return DynamicDowncast<T>(pCharacter);
}

// The statements of one action block as script lines, one level in.
QString BodyText(const CActionRecords& records, SSwfConvertContext& context)
{
    CEventObj owner;
    context.pDecompiler->Decompile(records, &owner);
    const QString strBody = PrintStatementLines(&owner, 1);
    owner.DeleteAllChildren();
    return strBody;
}

// Action bytes as records; a damaged block gives the records before the damage.
CActionRecords RecordsOf(const QByteArray& actionBytes)
{
    CActionRecords records;
    ReadActionRecords(reinterpret_cast<const uint8_t*>(actionBytes.constData()), size_t(actionBytes.size()),
                      records);
    return records;
}

QString EventText(const QString& strHeader, const QString& strBody)
{
    return strHeader + QStringLiteral(" {\n") + strBody + QStringLiteral("}\n");
}

void AppendScript(CSymbolObj* pObject, const QString& strEvents)
{
    if (strEvents.isEmpty())
    {
        return;
    }
    QString strScript = pObject->GetScriptText();
    if (!strScript.isEmpty() && !strScript.endsWith(u'\n'))
    {
        strScript += u'\n';
    }
    pObject->SetScriptText(strScript + strEvents);
}

// The header of a clip event flag, or empty for the events the scripts have no handler for (unload,
// data, construct, and the mouse move, down and up of the whole stage).
QString ClipEventHeader(uint32_t nBit, uint8_t nKeyCode)
{
    switch (nBit)
    {
    case 0x1:
    case 0x200:
        return QStringLiteral("onSelfEvent (load)");
    case 0x2:
        return QStringLiteral("onSelfEvent (enterFrame)");
    case 0x40:
    case 0x80:
    case 0x20000:
        return nKeyCode != 0 ? FormatEventHeader(uint32_t(nKeyCode & 0x7F) << 9, true) : QString();
    case 0x400:
        return FormatEventHeader(EVENT_PRESS, true);
    case 0x800:
        return FormatEventHeader(EVENT_RELEASE, true);
    case 0x1000:
        return FormatEventHeader(EVENT_RELEASE_OUTSIDE, true);
    case 0x2000:
        return FormatEventHeader(EVENT_ROLL_OVER, true);
    case 0x4000:
        return FormatEventHeader(EVENT_ROLL_OUT, true);
    case 0x8000:
        return FormatEventHeader(EVENT_DRAG_OVER, true);
    case 0x10000:
        return FormatEventHeader(EVENT_DRAG_OUT, true);
    default:
        return QString();
    }
}

void AddClipEvents(CSymbolObj* pObject, const CPlaceObject& placement, SSwfConvertContext& context)
{
    QString strEvents;
    for (const SClipAction& clip : placement.GetClipActions())
    {
        if (!IsImportableClipEvent(clip.nEventFlags))
        {
            continue;
        }
        const CActionRecords records = RecordsOf(clip.actionBytes);
        for (uint32_t nBit = 0x1; nBit <= 0x40000; nBit <<= 1)
        {
            if (!(clip.nEventFlags & nBit))
            {
                continue;
            }
            const QString strHeader = ClipEventHeader(nBit, clip.nKeyCode);
            if (!strHeader.isEmpty())
            {
                strEvents += EventText(strHeader, BodyText(records, context));
            }
        }
    }
    AppendScript(pObject, strEvents);
}

// A glyph outline (a SHAPE record list in font units) as a shape filled with the colour: a DefineShape3
// body is put together around the outline and read as any shape.
CGraphicObj* MakeGlyphShape(const QByteArray& outline, uint32_t nArgb, CBrivoObj* pParent,
                            CMovieDocument* pDoc)
{
    QByteArray body;
    body += QByteArray(2, '\0'); // character id
    body += '\0';                // empty bounds: the shape measures itself
    body += char(1);             // one fill style
    body += '\0';                // solid
    body += char(nArgb >> 16);   // red
    body += char(nArgb >> 8);    // green
    body += char(nArgb);         // blue
    body += char(nArgb >> 24);   // alpha
    body += '\0';                // no line styles
    body += outline;
    CSwfArchive ar(body, pDoc);
    ar.SetVersion(8);
    CShapeCore core(32);
    if (!core.ReadFromSwf(ar))
    {
        return nullptr;
    }
    auto* pShape = new CGraphicObj(pParent);
    pShape->SetShape(&core);
    return pShape;
}

// Static text as one glyph shape per glyph, in a group; a group of one glyph is that glyph.
CBrivoObj* ConvertTextToShapes(const CDefineText& text, CBrivoObj* pContainer, SSwfConvertContext& context,
                               const QString& strName)
{
    auto* pGroup = new CSymbolObj(pContainer);
    pGroup->SetNameRaw(strName);
    CMovieDocument* pDoc = pContainer ? pContainer->GetDocObj() : nullptr;
    const CDefineFont* pFont = nullptr;
    uint32_t nArgb = 0xFF000000;
    double dX = 0, dY = 0, dHeight = 0;
    for (const STextRecord& record : text.GetRecords())
    {
        if (record.bHasFont)
        {
            pFont = FindCharacter<CDefineFont>(context.pMap, record.nFontId);
            dHeight = record.nTextHeight;
        }
        if (record.bHasColor)
        {
            nArgb = record.nArgb;
        }
        if (record.bHasXOffset)
        {
            dX = record.nXOffset;
        }
        if (record.bHasYOffset)
        {
            dY = record.nYOffset;
        }
        for (size_t i = 0; i < record.aGlyphIndexes.size(); ++i)
        {
            const uint32_t nGlyph = record.aGlyphIndexes[i];
            if (pFont && nGlyph < pFont->GetGlyphs().size())
            {
                // DefineFont3 outlines are drawn at 20 times the resolution of the older fonts.
                const double dUnits = pFont->GetCode() == TAG_DEFINE_FONT3 ? 20480.0 : 1024.0;
                const double dScale = dHeight / dUnits;
                if (CGraphicObj* pGlyph = MakeGlyphShape(pFont->GetGlyphs()[nGlyph], nArgb, pGroup, pDoc))
                {
                    const CMatrix3 m =
                        CMatrix3(dScale, 0, 0, 0, dScale, 0, dX, dY, 1).Multiplied(text.GetMatrix());
                    pGlyph->SetLocalMatrix(m);
                    QString strGlyph = QStringLiteral("unknown");
                    if (const SFontInfo* pInfo = pFont->GetFontInfo();
                        pInfo && nGlyph < pInfo->aCodeTable.size())
                    {
                        strGlyph = QString(QChar(pInfo->aCodeTable[nGlyph]));
                        pGlyph->SetNameRaw(
                            (pInfo->strName.isEmpty() ? QStringLiteral("font") : pInfo->strName) + u'_' +
                            strGlyph);
                    }
                    pGroup->AddChildTail(pGlyph);
                }
            }
            if (i < record.aAdvances.size())
            {
                dX += record.aAdvances[i];
            }
        }
    }
    if (pGroup->GetChildCount() == 1)
    {
        CBrivoObj* pOnly = pGroup->GetChildren().GetHead();
        pGroup->RemoveChildAt(pGroup->GetChildren().GetHeadPosition());
        pOnly->SetParent(pContainer);
        if (auto* pSymbol = DynamicDowncast<CSymbolObj>(pOnly))
        {
            pSymbol->SetNameRaw(strName);
        }
        CBrivoObj::DeleteObject(pGroup);
        return pOnly;
    }
    return pGroup;
}

// Static text and edit-text fields become text objects through the text builders, which read the
// fonts' code tables, styles, boxes and field options.
CBrivoObj* AdoptText(CTextObj* pText, CBrivoObj* pContainer, const QString& strName)
{
    if (!pText)
    {
        return nullptr;
    }
    pText->SetParent(pContainer);
    pText->SetNameRaw(strName);
    return pText;
}

CBrivoObj* ConvertStaticTextAsText(const CDefineText& text, CBrivoObj* pContainer,
                                   SSwfConvertContext& context, const QString& strName)
{
    return AdoptText(MakeTextFromSwfText(text, *context.pMap, true), pContainer, strName);
}

CBrivoObj* ConvertEditText(const CEditTextCore& edit, CBrivoObj* pContainer, SSwfConvertContext& context,
                           const QString& strName)
{
    return AdoptText(MakeTextFromEditText(edit, *context.pMap), pContainer, strName);
}

CButtonObj* ConvertButton(const CDefineButton& button, CBrivoObj* pContainer, SSwfConvertContext& context)
{
    auto* pButton = new CButtonObj(pContainer);
    // Every state has content of its own: the Over, Down and Hit children are made while there is no
    // Up state for them to copy, then the Up state goes in front of them.
    pButton->SetAutoOverState(false);
    pButton->SetAutoDownState(false);
    pButton->SetAutoHitState(false);
    auto* pUp = new CSymbolObj(pButton);
    pUp->SetButtonState(CButtonObj::STATE_UP);
    pButton->AddChildHead(pUp);
    std::vector<const SButtonRecord*> aRecords;
    for (const SButtonRecord& record : button.GetButtonRecords())
    {
        aRecords.push_back(&record);
    }
    std::stable_sort(aRecords.begin(), aRecords.end(),
                     [](const SButtonRecord* a, const SButtonRecord* b) { return a->nDepth < b->nDepth; });
    const auto& aCxforms = button.GetRecordColorTransforms();
    for (int nState = CButtonObj::STATE_UP; nState <= CButtonObj::STATE_HIT; ++nState)
    {
        CSymbolObj* pState = pButton->GetStateChild(nState);
        if (!pState)
        {
            continue;
        }
        for (const SButtonRecord* pRecord : aRecords)
        {
            if (!(pRecord->nStateFlags & (1u << (nState - 1))))
            {
                continue;
            }
            CPlaceObject2 placement;
            placement.SetCharacterId(pRecord->nCharacterId);
            placement.SetDepth(pRecord->nDepth);
            placement.SetMatrix(pRecord->matrix);
            const size_t nIndex = size_t(pRecord - button.GetButtonRecords().data());
            if (nIndex < aCxforms.size())
            {
                placement.SetColorTransform(aCxforms[nIndex]);
            }
            if (CBrivoObj* p = ConvertPlacedCharacter(placement, pState, context, true))
            {
                pState->AddChildHead(p);
            }
        }
    }
    pButton->UpdateUpStateName();
    if (context.options.bWithEvents)
    {
        QString strEvents;
        const auto& aConditions = button.GetConditions();
        const auto& aActions = button.GetConditionActions();
        for (size_t i = 0; i < aConditions.size() && i < aActions.size(); ++i)
        {
            strEvents += EventText(FormatEventHeader(aConditions[i], false),
                                   BodyText(RecordsOf(aActions[i]), context));
        }
        AppendScript(pButton, strEvents);
    }
    return pButton;
}

// The frame's labels and actions as one block of records, labels in their places. Init actions run
// before the frame's own actions and come first; a block with records the statements cannot express
// (the function definitions of classes and of the text and button wrappers the movie's objects
// write again themselves) is left out whole, as its other records alone would do something else.
CActionRecords FrameRecords(const CFrame& frame)
{
    CActionRecords records;
    for (const auto& [nSpriteId, aBlocks] : frame.GetInitActions())
    {
        for (const QByteArray& bytes : aBlocks)
        {
            if (CountImportableActions(bytes).nRefused != 0)
            {
                continue;
            }
            const CActionRecords block = RecordsOf(bytes);
            for (const CActionRecord& record : block.Records())
            {
                records.Add(record);
            }
        }
    }
    for (const CFrame::SFrameAction& action : frame.GetActions())
    {
        if (action.IsLabel())
        {
            records.Add(CActionRecord::FrameLabel(action.strLabel, action.bNamedAnchor));
            continue;
        }
        const CActionRecords block = RecordsOf(action.actionBytes);
        for (const CActionRecord& record : block.Records())
        {
            records.Add(record);
        }
    }
    return records;
}

// The depth of a mask that clips everything else a clip's timeline places (as a masked clip is
// written: its back-most child with a clip depth above all others), or 0 when there is none.
uint16_t MaskedClipDepth(const CDefineSprite& timeline)
{
    uint16_t nMaskDepth = 0, nLowest = 0xFFFF, nHighest = 0, nLeastClip = 0xFFFF;
    bool bMasks = true;
    ForEachEntryOfFrames(timeline.GetFrames(),
                         [&](const CPlaceObject& entry)
                         {
                             const auto* p2 = DynamicDowncast<CPlaceObject2>(&entry);
                             const uint16_t nDepth = entry.GetDepth();
                             if (p2 && p2->GetClipDepth() != 0)
                             {
                                 bMasks = bMasks && (nMaskDepth == 0 || nMaskDepth == nDepth);
                                 nMaskDepth = nDepth;
                                 nLeastClip = std::min(nLeastClip, p2->GetClipDepth());
                             }
                             nLowest = std::min(nLowest, nDepth);
                             nHighest = std::max(nHighest, nDepth);
                         });
    return bMasks && nMaskDepth != 0 && nMaskDepth == nLowest && nLeastClip >= nHighest ? nMaskDepth : 0;
}

uint16_t ClipDepthOf(const CPlaceObject& placement)
{
    const auto* p2 = DynamicDowncast<CPlaceObject2>(&placement);
    return p2 ? p2->GetClipDepth() : 0;
}

// The support clips the program places on a main timeline of its own are written again by the new
// movie when it needs them: an import of the program's own movie leaves them out.
bool IsOwnSupportClip(const CPlaceObject& placement, const SSwfConvertContext& context)
{
    const auto* p2 = DynamicDowncast<CPlaceObject2>(&placement);
    return context.nSpriteDepth == 0 && p2 && IsSupportSpriteInstanceName(p2->GetName()) &&
           FindCharacter<CDefineSprite>(context.pMap, placement.GetCharacterId()) != nullptr;
}

// Gives a new object the outline of a placed shape: taken from the shape on its first placement
// when the conversion may take it, then copied from the object that took it.
void GiveShape(CGraphicObj* pObject, uint16_t nId, CShapeCore& shape, SSwfConvertContext& context)
{
    if (!context.bTakeShapes)
    {
        pObject->SetShape(&shape);
        return;
    }
    std::vector<const CGraphicObj*>& takers = context.shapeTakers;
    if (nId >= takers.size())
    {
        takers.resize(size_t(nId) + 1, nullptr);
    }
    if (const CGraphicObj* pTaker = takers[nId])
    {
        pObject->SetShape(&pTaker->GetShapeCore());
        return;
    }
    takers[nId] = pObject;
    pObject->TakeShape(shape);
}

// Shapes keep their reference point at the centre of their box, as the shapes of a movie read from a
// file have it: the movie then saves the same before and after it has been through a file or an undo
// state. The object itself, then every object inside it.
void RecenterShapes(CBrivoObj* pNode)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(pNode);
    if (pShape && pShape->GetCustomReferencePoint().IsNearZero())
    {
        pShape->RecenterWithoutKeepingBounds();
    }
    for (POSITION pos = pNode->GetChildren().GetHeadPosition(); pos;)
    {
        RecenterShapes(pNode->GetChildren().GetNext(pos));
    }
}

// An object shown from the first frame to the last without a change needs no effects: it takes the
// placement as its own.
void TakeUnchangedPlacement(CSymbolObj* pChild)
{
    const CEffectList& effects = pChild->GetEffectList();
    const CEffectObj* pFirst = effects.GetChildren().IsEmpty() ? nullptr : effects.GetHeadItem();
    if (!pFirst || !pFirst->LeavesVisible())
    {
        return;
    }
    pChild->SetLocalMatrix(pFirst->GetStartMatrix());
    pChild->SetColorTransform(pFirst->GetStartColorTransform());
    if (effects.GetChildren().GetCount() == 1 && pFirst->GetStartFrame() == 0)
    {
        pChild->DeleteAllEffects();
    }
}

// The last walk over a timeline's objects takes them in blocks of this many: the memory each block
// reads is asked for before the block is worked on.
constexpr int kLastWalkBlock = 16;
// From this many objects on, a timeline's objects are asked for ahead of the last walk.
constexpr int kLastWalkPrefetchFrom = 1024;

// Asks for what taking the placements of a block of objects and recentring them reads, one level of
// pointers at a time for every object of the block, so that the misses of a level come together.
void PrefetchForLastWalk(const std::array<CBrivoObj*, kLastWalkBlock>& apBlock, int nBlock)
{
    constexpr int kMaxSteps = 64;
    std::array<const CSymbolObj*, kLastWalkBlock> apSymbols{};
    std::array<SWalkPrefetch, kLastWalkBlock> aWalks{};
    for (int i = 0; i < nBlock; ++i)
    {
        PrefetchLines(apBlock[size_t(i)], 1);
    }
    for (int i = 0; i < nBlock; ++i)
    {
        apSymbols[size_t(i)] = DynamicDowncast<CSymbolObj>(apBlock[size_t(i)]);
    }
    for (int nStep = 0; nStep < kMaxSteps; ++nStep)
    {
        bool bMore = false;
        for (int i = 0; i < nBlock; ++i)
        {
            const CSymbolObj*& pSymbol = apSymbols[size_t(i)];
            if (pSymbol && !pSymbol->PrefetchForWalk(aWalks[size_t(i)]))
            {
                pSymbol = nullptr;
            }
            bMore = bMore || pSymbol;
        }
        if (!bMore)
        {
            return;
        }
    }
}

} // namespace

CBrivoObj* ConvertPlacedCharacter(const CPlaceObject& placement, CBrivoObj* pContainer,
                                  SSwfConvertContext& context, bool bPlacedTransform)
{
    CCharacter* pCharacter = nullptr;
    if (context.nObjects >= context.nMaxObjects)
    {
        return nullptr;
    }
    ++context.nObjects;
    if (!context.pMap || placement.GetCharacterId() == 0 ||
        !context.pMap->Lookup(placement.GetCharacterId(), pCharacter) || !pCharacter)
    {
        return nullptr;
    }
    QString strName;
    if (const auto* p2 = DynamicDowncast<CPlaceObject2>(&placement))
    {
        strName = p2->GetName();
    }
    CBrivoObj* pResult = nullptr;
    const uint16_t nCode = pCharacter->GetCode();
    switch (nCode)
    {
    case 2:
    case 22:
    case 32:
    case 67:
    case 83:
        if (auto* pShape = DynamicDowncast<CShapeCore>(pCharacter))
        {
            auto* pObject = new CGraphicObj(pContainer);
            GiveShape(pObject, placement.GetCharacterId(), *pShape, context);
            pObject->SetNameRaw(strName);
            pResult = pObject;
        }
        break;
    case 7:
    case 34:
        if (const auto* pButton = DynamicDowncast<CDefineButton>(pCharacter);
            pButton && context.nButtonDepth < kMaxButtonNesting)
        {
            // A button is five objects: itself and a symbol for each of its four states.
            context.nObjects += CButtonObj::STATE_HIT;
            ++context.nButtonDepth;
            pResult = ConvertButton(*pButton, pContainer, context);
            --context.nButtonDepth;
            static_cast<CSymbolObj*>(pResult)->SetNameRaw(strName);
        }
        break;
    case 11:
    case 33:
        if (const auto* pText = DynamicDowncast<CDefineText>(pCharacter);
            pText && !pText->GetRecords().empty())
        {
            const QString strTextName =
                strName.isEmpty() ? QString::asprintf("Text:%d", int(placement.GetCharacterId())) : strName;
            pResult = context.options.bTextAsText
                          ? ConvertStaticTextAsText(*pText, pContainer, context, strTextName)
                          : ConvertTextToShapes(*pText, pContainer, context, strTextName);
        }
        break;
    case 37:
        if (const auto* pEdit = DynamicDowncast<CEditTextCore>(pCharacter))
        {
            pResult = ConvertEditText(*pEdit, pContainer, context, strName);
        }
        break;
    case 39:
        if (const auto* pSprite = DynamicDowncast<CDefineSprite>(pCharacter);
            pSprite && context.nSpriteDepth < kMaxSpriteNesting)
        {
            auto* pClip = new CSpriteObj(pContainer, 1);
            pClip->SetNameRaw(strName);
            ++context.nSpriteDepth;
            {
                // The clip joins its container only when it is whole, so the objects its timeline adds
                // leave the container as it is: the container and the clips around it keep their
                // anchors once for the whole timeline, not once again for every object added below.
                CRecalcScope keep(pContainer);
                ConvertSwfTimeline(pClip, *pSprite, context);
            }
            --context.nSpriteDepth;
            pResult = pClip;
        }
        break;
    default:
        break;
    }
    auto* pSymbol = DynamicDowncast<CSymbolObj>(pResult);
    if (!pSymbol)
    {
        return pResult;
    }
    if (bPlacedTransform)
    {
        pSymbol->SetLocalMatrix(swfimport::PlacedMatrix(pSymbol, placement));
        pSymbol->SetColorTransform(swfimport::ToColorTransform(placement.GetColorTransform()));
    }
    if (context.options.bWithEvents)
    {
        AddClipEvents(pSymbol, placement, context);
    }
    return pResult;
}

void ConvertSwfTimeline(CSymbolObj* pTimeline, const CDefineSprite& timeline, SSwfConvertContext& context)
{
    QString strFrameEvents;
    // Only a movie clip can mask, with its back-most child; other masks are left out, so that what
    // they clip shows whole rather than under a drawn mask.
    auto* pClip = DynamicDowncast<CSpriteObj>(pTimeline);
    const uint16_t nMaskDepth = pClip ? MaskedClipDepth(timeline) : 0;
    swfimport::CTimelinePlacement placement(
        pTimeline,
        [&](const CPlaceObject& entry)
        { return DynamicDowncast<CSymbolObj>(ConvertPlacedCharacter(entry, pTimeline, context, false)); },
        [&](const CPlaceObject& entry)
        {
            const uint16_t nClipDepth = ClipDepthOf(entry);
            return (nClipDepth != 0 && entry.GetDepth() != nMaskDepth) || IsOwnSupportClip(entry, context);
        });
    const auto& aFrames = timeline.GetFrames();
    for (size_t k = 0; k < aFrames.size(); ++k)
    {
        const CFrame& frame = *aFrames[k];
        const int nFrame = int(k);
        if (context.options.bWithEvents && !frame.GetActions().empty())
        {
            strFrameEvents += EventText(QStringLiteral("onFrame (%1)").arg(nFrame + 1),
                                        BodyText(FrameRecords(frame), context));
        }
        placement.PlaceFrame(frame, nFrame, k + 1 == aFrames.size());
        if (context.nSpriteDepth == 0 && context.frameDone &&
            !context.frameDone(nFrame + 1, double(k + 1) / double(aFrames.size())))
        {
            context.bStopped = true;
            return;
        }
    }
    // The whole file's objects are recentred (below the file's timeline, which is not itself) in the
    // same walk. Each object is changed on its own, so the walk goes from the back-most object
    // forward, the order in which a movie's objects are mostly made: memory is then read in the order
    // it was laid out. In a movie of tens of thousands of objects, what the walk reads has long left
    // the cache: it asks for the memory of a few objects at a time before working on them. The objects
    // of a small timeline are still at hand from their placement, and are not asked for.
    const bool bRecenter = context.bRecenterShapes && context.nSpriteDepth == 0;
    const bool bPrefetch = pTimeline->GetChildren().GetCount() >= kLastWalkPrefetchFrom;
    std::array<CBrivoObj*, kLastWalkBlock> apBlock{};
    for (POSITION pos = pTimeline->GetChildren().GetTailPosition(); pos;)
    {
        int nBlock = 0;
        for (; pos && nBlock < kLastWalkBlock; ++nBlock)
        {
            apBlock[size_t(nBlock)] = pTimeline->GetChildren().GetPrev(pos);
        }
        if (bPrefetch)
        {
            PrefetchForLastWalk(apBlock, nBlock);
        }
        for (int i = 0; i < nBlock; ++i)
        {
            CBrivoObj* pNode = apBlock[size_t(i)];
            if (auto* pChild = DynamicDowncast<CSymbolObj>(pNode))
            {
                TakeUnchangedPlacement(pChild);
            }
            if (bRecenter)
            {
                RecenterShapes(pNode);
            }
        }
    }
    if (nMaskDepth != 0 && pTimeline->HasChildren())
    {
        pClip->SetMasked(true);
    }
    AppendScript(pTimeline, strFrameEvents);
}

bool ConvertSwfFile(CSymbolObj* pTimeline, CSwfFile& swf, const SSwfConvertOptions& options,
                    std::function<bool(int, double)> frameDone)
{
    CActionDecompiler decompiler;
    SSwfConvertContext context;
    context.pMap = &swf.GetCharacterMap();
    context.options = options;
    context.pDecompiler = &decompiler;
    context.bTakeShapes = true;
    context.bRecenterShapes = true;
    context.frameDone = std::move(frameDone);
    ConvertSwfTimeline(pTimeline, swf.GetRootSprite(), context);
    CBrivoObj::FlushPendingDeletes();
    return !context.bStopped && (pTimeline->HasChildren() || !pTimeline->GetScriptText().isEmpty());
}

namespace
{
// The edit text fields that timelines and buttons place, each once, in the order of their first
// placement; every timeline and button is walked once, however often it is placed.
void CollectPlacedFields(const CCharacterMap& map, const CDefineSprite& timeline,
                         std::vector<const CEditTextCore*>& aFields,
                         std::unordered_set<const CCharacter*>& seen)
{
    const auto visit = [&](uint16_t nId, auto& self) -> void
    {
        CCharacter* pCharacter = nullptr;
        if (!map.Lookup(nId, pCharacter) || !pCharacter || !seen.insert(pCharacter).second)
        {
            return;
        }
        if (const auto* pField = DynamicDowncast<CEditTextCore>(pCharacter))
        {
            aFields.push_back(pField);
        }
        else if (const auto* pSprite = DynamicDowncast<CDefineSprite>(pCharacter))
        {
            CollectPlacedFields(map, *pSprite, aFields, seen);
        }
        else if (const auto* pButton = DynamicDowncast<CDefineButton>(pCharacter))
        {
            for (const SButtonRecord& record : pButton->GetButtonRecords())
            {
                self(record.nCharacterId, self);
            }
        }
    };
    ForEachEntryOfFrames(timeline.GetFrames(),
                         [&](const CPlaceObject& entry) { visit(entry.GetCharacterId(), visit); });
}

QString Pixels(int32_t nTwips)
{
    return QString::number(nTwips / 20.0);
}
} // namespace

void AddConversionNotes(CSwfFile& swf)
{
    std::vector<const CEditTextCore*> aFields;
    std::unordered_set<const CCharacter*> seen;
    CollectPlacedFields(swf.GetCharacterMap(), swf.GetRootSprite(), aFields, seen);
    QStringList aLines;
    for (const CEditTextCore* pField : aFields)
    {
        const SEditTextChanges c = GetEditTextChanges(*pField, swf.GetCharacterMap());
        const QString strId = QString::number(pField->GetCharacterId());
        if (!c.strMissingFace.isEmpty())
        {
            aLines << FormatResString(IDS_IMPORT_FIELD_FONT_REPLACED,
                                      {strId, c.strMissingFace, c.strSubstituteFace});
        }
        if (c.bMarginsDropped)
        {
            aLines << FormatResString(IDS_IMPORT_FIELD_MARGINS_DROPPED,
                                      {strId, Pixels(pField->m_nLeftMargin), Pixels(pField->m_nRightMargin)});
        }
        if (c.bHeightRounded)
        {
            const int32_t nHeight = pField->m_aBounds[3] - pField->m_aBounds[1];
            aLines << FormatResString(IDS_IMPORT_FIELD_HEIGHT_ROUNDED,
                                      {strId, Pixels(nHeight), QString::number(RoundToInt(nHeight / 20.0))});
        }
    }
    if (aLines.isEmpty())
    {
        return;
    }
    swf.AppendReportLine(QString());
    swf.AppendReportLine(LoadResString(IDS_IMPORT_FIELDS_CHANGED));
    for (const QString& strLine : aLines)
    {
        swf.AppendReportLine(strLine);
    }
}

CSceneObj* ImportSwfMovie(CDocObj* pDoc, CSwfFile& swf, const SSwfConvertOptions& options, bool bSettings)
{
    if (!pDoc)
    {
        return nullptr;
    }
    if (bSettings)
    {
        CMovieSettings& s = pDoc->EditSettings();
        const int32_t* r = swf.GetFrameRect();
        s.m_stageSize = CDoublePoint((int64_t(r[2]) - r[0]) / 20.0, (int64_t(r[3]) - r[1]) / 20.0);
        // A rate of 0 leaves the movie's own; any other goes through the movie's setter, which keeps it
        // within 1 to 255 frames a second and drops the media frames encoded at the old rate.
        if (swf.GetFrameRate() != 0)
        {
            pDoc->SetFrameRate(swf.GetFrameRate() / 256.0);
        }
        const uint32_t nBackground = swf.GetCharacterMap().GetBackgroundColor();
        s.m_clrBackground = ColorFromArgb(nBackground | 0xFF000000u);
        pDoc->SetSwfVersion(std::clamp(int(swf.GetVersion()), 4, 10));
    }
    // A new movie's one empty scene takes the import; otherwise the movie gets a scene of its own.
    CSceneObj* pScene = nullptr;
    if (pDoc->GetChildCount() == 1)
    {
        pScene = DynamicDowncast<CSceneObj>(pDoc->GetChildren().GetHead());
        if (pScene && (pScene->HasChildren() || !pScene->GetScriptText().isEmpty()))
        {
            pScene = nullptr;
        }
    }
    if (!pScene)
    {
        pScene = new CSceneObj(pDoc);
        pScene->SetName(pDoc->GetNextSceneName());
        pDoc->AddChildTail(pScene);
    }
    ConvertSwfFile(pScene, swf, options);
    return pScene;
}

namespace
{
const QString kSwfSection = QStringLiteral("InsertSWF");

// The progress window of a step of a live document's import, open while it lives, showing the frame
// reached; when another window is open already (a movie being opened), it reports there. A document
// that is not live shows nothing.
class CImportProgress
{
public:
    explicit CImportProgress(const CDocObj& doc)
        : m_progress(ProgressWindow())
        , m_bUsed(doc.IsLiveDocument())
        , m_bOpened(m_bUsed && !m_progress.IsOpen())
    {
        if (m_bOpened)
        {
            m_progress.Open(LoadResString(IDS_IMPORT_SWF_PROGRESS));
        }
    }
    ~CImportProgress()
    {
        if (m_bOpened && m_progress.IsOpen())
        {
            m_progress.Close();
        }
    }
    CImportProgress(const CImportProgress&) = delete;
    CImportProgress& operator=(const CImportProgress&) = delete;

    bool IsUsed() const { return m_bUsed; }
    // After frame nFrame: false when the user cancelled.
    bool FrameDone(int nFrame, double dDone)
    {
        if (!m_bUsed)
        {
            return true;
        }
        m_bCancelled =
            m_bCancelled ||
            !m_progress.Update(FormatResString(IDS_IMPORT_SWF_FRAME, {QString::number(nFrame)}), dDone);
        return !m_bCancelled;
    }
    bool IsCancelled() const { return m_bCancelled; }

private:
    IProgressWindow& m_progress;
    bool m_bUsed;
    bool m_bOpened;
    bool m_bCancelled = false;
};

// Reads the file, showing the frames read. False when the user cancelled.
bool ReadSwfFile(CDocObj& doc, CSwfFile& swf, const QString& strPath)
{
    CImportProgress progress(doc);
    if (progress.IsUsed())
    {
        swf.SetFrameProgress([&progress](double dDone, int nFramesRead)
                             { return progress.FrameDone(nFramesRead, dDone); });
    }
    swf.ImportFile(strPath);
    swf.SetFrameProgress(nullptr);
    return !swf.IsCancelled();
}

// Converts the file's timeline into pTimeline, showing the frames converted. False when nothing was
// made or the user cancelled (*pCancelled); what was made is then the caller's to delete.
bool ConvertSwfForUser(CDocObj& doc, CSymbolObj* pTimeline, CSwfFile& swf, const SSwfConvertOptions& options,
                       bool* pCancelled)
{
    CImportProgress progress(doc);
    const bool bMade = progress.IsUsed() ? ConvertSwfFile(pTimeline, swf, options,
                                                          [&progress](int nFrame, double dDone)
                                                          { return progress.FrameDone(nFrame, dDone); })
                                         : ConvertSwfFile(pTimeline, swf, options);
    *pCancelled = progress.IsCancelled();
    return bMade;
}

// Shows the options dialog when the program has one: false when cancelled or no frame was chosen.
// The chosen options are kept and stored; the frames not chosen leave the imported timeline.
bool ChooseSwfOptions(CSwfFile& swf, const QString& strPath, bool bToLibrary, SSwfInsertOptions& o)
{
    IImportOptionsChooser* pChooser = GetImportOptionsChooser();
    if (!pChooser)
    {
        return true;
    }
    CDefineSprite& root = swf.GetRootSprite();
    SAnimationImportOptions a;
    a.nSource = IMPORT_SOURCE_SWF;
    a.bToLibrary = bToLibrary;
    a.nItemCount = int(root.GetFrames().size());
    a.strSummary = swf.GetReport();
    a.nImportAs = ImportAsChoice(bToLibrary, o.bImportAsScene, o.bImportAsSprite);
    a.bIncludeBackground = o.bIncludeBackground;
    a.bMasked = o.bMasked;
    a.bImportScripts = o.bImportAction;
    a.bTextAsShape = o.bTextAsShape;
    a.bOpening = IsFileBeingOpened(strPath);
    if (!pChooser->ChooseAnimationOptions(a))
    {
        return false;
    }
    o.bIncludeBackground = a.bIncludeBackground;
    o.bMasked = a.bMasked;
    o.bImportAction = a.bImportScripts;
    o.bTextAsShape = a.bTextAsShape;
    WriteProfileFlags(kSwfSection, {{"IncludeBackground", o.bIncludeBackground},
                                    {"Masked", o.bMasked},
                                    {"ImportAction", o.bImportAction},
                                    {"TextAsShape", o.bTextAsShape}});
    TakeImportAsChoice(kSwfSection, a, o.bImportAsScene, o.bImportAsSprite);
    if (a.aSelected.empty())
    {
        return false;
    }
    for (size_t i = root.GetFrames().size(); i-- > 0;)
    {
        if (!IsImportItemSelected(a.aSelected, int(i)))
        {
            root.RemoveFrameAt(i);
        }
    }
    return true;
}
} // namespace

CBrivoObj* CDocObj::InsertSwfFile(const QString& strPath, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, QStringLiteral(".swf"));
    CSymbolObj* pTarget = GetInsertTarget();
    if (!pTarget)
    {
        return nullptr;
    }
    CSwfFile swf(this);
    if (!ReadSwfFile(*this, swf, strFull))
    {
        nResult = IDS_INSERT_CANCELLED;
        return nullptr;
    }
    if (swf.HasUnimportedContent())
    {
        // Before the Import dialog, whose file information lists what is left out.
        BzMessageBox(IDS_IMPORT_SOME_NOT_IMPORTED, MB_OK);
    }
    if (swf.GetRootSprite().GetFrames().empty())
    {
        return nullptr;
    }
    AddConversionNotes(swf);
    SSwfInsertOptions& o = KeptSwfInsertOptions();
    ReadProfileFlags(kSwfSection, {{"IncludeBackground", o.bIncludeBackground},
                                   {"ImportAsScene", o.bImportAsScene},
                                   {"ImportAsSprite", o.bImportAsSprite},
                                   {"Masked", o.bMasked},
                                   {"ImportAction", o.bImportAction},
                                   {"TextAsShape", o.bTextAsShape}});
    if (!ChooseSwfOptions(swf, strFull, bToLibrary, o))
    {
        nResult = IDS_INSERT_CANCELLED;
        return nullptr;
    }
    SSwfConvertOptions options;
    options.bWithEvents = o.bImportAction;
    options.bTextAsText = !o.bTextAsShape;
    const bool bAsScene = o.bImportAsScene && !bToLibrary;
    const bool bAsSprite = o.bImportAsSprite || bToLibrary;
    const bool bBackground = o.bIncludeBackground;
    const bool bMasked = o.bMasked;
    const QString strName = QFileInfo(strFull).completeBaseName();
    const int32_t* r = swf.GetFrameRect();
    const CColor background = ColorFromArgb(swf.GetCharacterMap().GetBackgroundColor() | 0xFF000000u);
    if (bAsScene)
    {
        auto* pScene = new CSceneObj(this);
        pScene->SetName(strName);
        bool bCancelled = false;
        if (!ConvertSwfForUser(*this, pScene, swf, options, &bCancelled))
        {
            CBrivoObj::DeleteObject(pScene);
            CBrivoObj::FlushPendingDeletes();
            nResult = bCancelled ? IDS_INSERT_CANCELLED : nResult;
            return nullptr;
        }
        AnnounceChange(FormatResString(IDS_INSERT_SWF_DRAWING, {strFull}), false, 0);
        if (bBackground)
        {
            AddBackgroundRectangle(pScene, r[0], r[1], r[2], r[3], background, false);
        }
        AddChildTail(pScene);
        SelectOnlyChild(pScene);
        return pScene;
    }
    CSymbolObj* pObject = bAsSprite ? new CSpriteObj(pTarget, 1) : new CSymbolObj(pTarget);
    pObject->SetName(strName);
    bool bCancelled = false;
    if (!ConvertSwfForUser(*this, pObject, swf, options, &bCancelled))
    {
        CBrivoObj::DeleteObject(pObject);
        CBrivoObj::FlushPendingDeletes();
        nResult = bCancelled ? IDS_INSERT_CANCELLED : nResult;
        return nullptr;
    }
    if (bBackground)
    {
        AddBackgroundRectangle(pObject, r[0], r[1], r[2], r[3], background, false);
    }
    if (auto* pSprite = DynamicDowncast<CSpriteObj>(pObject))
    {
        pSprite->SetShowFirstFrameWhenClosing(true);
        if (bMasked)
        {
            pSprite->SetMasked(true);
            AddBackgroundRectangle(pObject, r[0], r[1], r[2], r[3], CColor(0, 0, 0, 0), false)
                ->SetName(QStringLiteral("Mask"));
        }
    }
    pObject->SetSourceFile(strFull);
    if (bToLibrary)
    {
        return AddNewSymbolToLibrary(pObject);
    }
    pTarget->InsertObject(pObject, false);
    return pObject;
}
