// A button in a generated movie: one DefineButton2 whose records are the objects of its state
// children, records shared by several states merged into one, the automatic Hit state as the Up
// state's records or a transparent rectangle; a one-frame wrapper sprite names it when it is an
// instance.
#include <array>
#include <iterator>
#include <vector>

#include "ButtonObj.h"
#include "foundation/Color.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "model/symbol/SymbolServices.h"
#include "swf/model/Character.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfClassHolder.h"

namespace
{
// One button record while the button is assembled.
struct CButtonObjButtonRecordInfo
{
    uint16_t nCharacterId = 0;
    uint16_t nDepth = 0;
    CDoublePoint offset{0, 0}; // twips, handed to the writer with the matrix
    CMatrix3 matrix;
    CColorTransform colorTransform;

    bool operator==(const CButtonObjButtonRecordInfo& o) const
    {
        return nCharacterId == o.nCharacterId && nDepth == o.nDepth && offset == o.offset &&
               matrix.IsEqual(o.matrix, 1e-10) && colorTransform == o.colorTransform;
    }
};
using CButtonObjButtonRecordInfoArray = std::vector<CButtonObjButtonRecordInfo>;

// One state's records and the state bits they stand for (1 up, 2 over, 4 down, 8 hit test); 0 marks
// a group that is empty or was merged into an earlier one.
struct SRecordGroup
{
    CButtonObjButtonRecordInfoArray aRecords;
    uint8_t nFlags = 0;
};

CButtonObjButtonRecordInfo RecordOf(CSymbolObj* p, const CMatrix3& outer, bool bUseMark)
{
    CButtonObjButtonRecordInfo r;
    const CPlaceInfo& info = p->GetPlaceInfo();
    const bool bMark = bUseMark && info.m_nDefinitionMark != 0;
    r.nCharacterId = uint16_t(bMark ? info.m_nDefinitionMark : info.m_nCharacterId);
    r.offset = p->GetPlacementOffset();
    if (info.m_nDefinitionMark != 0 && info.m_nDefinitionMark != r.nCharacterId)
    {
        r.offset -= p->GetReferenceAnchorPoint();
    }
    r.matrix = p->GetMatrix().Multiplied(outer);
    r.colorTransform = p->GetEditorColorTransform();
    return r;
}

// The records of one state child K: its objects from the back-most, depths from 1.
void CollectStateRecords(CSymbolObj* pState, bool bUseMark, CButtonObjButtonRecordInfoArray& aRecords)
{
    const CMatrix3 stateMatrix = pState->GetMatrix();
    uint16_t nDepth = 1;
    for (POSITION pos = pState->GetChildren().GetTailPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pState->GetChildren().GetPrev(pos));
        if (!p)
        {
            continue;
        }
        if (p->HasCharacter())
        {
            aRecords.push_back(RecordOf(p, stateMatrix, bUseMark));
            aRecords.back().nDepth = nDepth++;
        }
        else if (p->CanWriteChildrenFlattened())
        {
            const CMatrix3 outer = p->GetMatrix().Multiplied(stateMatrix);
            for (POSITION q = p->GetChildren().GetTailPosition(); q;)
            {
                if (CSymbolObj* v = AsSymbol(p->GetChildren().GetPrev(q)))
                {
                    aRecords.push_back(RecordOf(v, outer, bUseMark));
                    aRecords.back().nDepth = nDepth++;
                }
            }
        }
    }
}

// Later groups equal to an earlier one give it their state bits.
void MergeGroups(std::array<SRecordGroup, 4>& aGroups)
{
    for (size_t i = 0; i < aGroups.size(); ++i)
    {
        for (size_t j = i + 1; aGroups[i].nFlags != 0 && j < aGroups.size(); ++j)
        {
            if (aGroups[j].nFlags != 0 && aGroups[j].aRecords == aGroups[i].aRecords)
            {
                aGroups[i].nFlags |= aGroups[j].nFlags;
                aGroups[j].nFlags = 0;
            }
        }
    }
}
const QString kWrapperClass = QStringLiteral("BUTTONWRAPPER");
const QString kButtonMember = QStringLiteral("_button");
// The properties a wrapper forwards: the tab ones, then the button ones.
const char16_t* const kWrapperTabProperties[] = {u"menu", u"tabEnabled", u"tabIndex"};
const char16_t* const kWrapperButtonProperties[] = {u"enabled", u"trackAsMenu", u"useHandCursor"};
constexpr int kWrapperMinVersion = 6;

void AddWrapperProperties(CSwf* pSwf, const char16_t* const* ppNames, size_t nCount)
{
    if (!pSwf || pSwf->GetVersion() < kWrapperMinVersion)
    {
        return;
    }
    for (size_t i = 0; i < nCount; ++i)
    {
        WriteForwardingProperty(*pSwf, kWrapperClass, kButtonMember, QString::fromUtf16(ppNames[i]), false,
                                QStringLiteral("x"));
    }
}
} // namespace

void WriteButtonWrapperClass(CSwf* pSwf)
{
    if (!pSwf || pSwf->GetVersion() < kWrapperMinVersion)
    {
        return;
    }
    bool bReused = false;
    const uint16_t nId = WriteClassHolderSprite(*pSwf, kWrapperClass, bReused);
    if (bReused)
    {
        return; // the class came with the earlier holder
    }
    pSwf->BeginSpriteInitSegment(nId);
    WriteEmptyMovieClipClass(*pSwf, kWrapperClass);
    AddWrapperProperties(pSwf, kWrapperTabProperties, std::size(kWrapperTabProperties));
    AddWrapperProperties(pSwf, kWrapperButtonProperties, std::size(kWrapperButtonProperties));
    pSwf->EndSpriteInitSegment(nId);
    pSwf->EmitDoInitActionFor(nId);
}

void RegisterButtonWrapperClass(CSwf* pSwf, uint16_t nSpriteId)
{
    if (!pSwf || pSwf->GetVersion() < kWrapperMinVersion)
    {
        return;
    }
    pSwf->WriteExportAssets(nSpriteId, QStringLiteral("_") + QString::number(nSpriteId, 16), kWrapperClass);
}

bool CButtonObj::WriteDefinition(CSwf* pSwf, int, int)
{
    if (!pSwf)
    {
        return false;
    }
    if (IsReadyToPlace(pSwf))
    {
        return true;
    }
    if (pSwf->GetMode() != 0)
    {
        return WritePreview(pSwf);
    }
    // A button shared from another movie at run time: its import (and export name) stands for it.
    if (WriteRuntimeSharedImport(pSwf))
    {
        return true;
    }
    return WriteDefineButton2(pSwf);
}

bool CButtonObj::WritePreview(CSwf* pSwf)
{
    const bool bAll = m_bShowAllStates;
    const bool bEditing = HasSelection();
    const auto Shown = [this](CBrivoObj* p)
    {
        CSymbolObj* pState = AsSymbol(p);
        return pState && pState != this && !pState->IsHiddenInLayout() ? pState : nullptr;
    };
    std::vector<SChildPlacement> aShown;
    bool bDimmed = false;
    if (bAll)
    {
        for (POSITION pos = GetChildren().GetTailPosition(); pos;)
        {
            CSymbolObj* pState = Shown(GetChildren().GetPrev(pos));
            if (pState && !IsChildSelected(pState))
            {
                CColorTransform c = pState->GetColorTransform();
                if (bEditing)
                {
                    c.m_nAlphaMul = c.m_nAlphaMul * 20 / 100;
                    bDimmed = true;
                }
                aShown.push_back({pState, c});
            }
        }
    }
    else if (!bEditing)
    {
        if (CSymbolObj* pUp = Shown(GetChildren().GetHead()))
        {
            aShown.push_back({pUp, pUp->GetColorTransform()});
        }
    }
    for (POSITION pos = GetChildren().GetTailPosition(); bEditing && pos;)
    {
        CSymbolObj* pState = Shown(GetChildren().GetPrev(pos));
        if (pState && IsChildSelected(pState))
        {
            CColorTransform c = pState->GetColorTransform();
            if (bDimmed)
            {
                c.m_nAlphaMul = c.m_nAlphaMul * 70 / 100;
            }
            aShown.push_back({pState, c});
        }
    }
    for (const SChildPlacement& state : aShown)
    {
        if (state.pChild->HasChildren())
        {
            state.pChild->EnsureDefined(pSwf, 0);
        }
    }
    WriteChildrenSprite(pSwf, &aShown);
    return true;
}

uint16_t CButtonObj::WriteHitShape(CSwf* pSwf, CSymbolObj* pHit)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* k = AsSymbol(GetChildren().GetNext(pos));
        if (!k || k == pHit || !k->HasChildren())
        {
            continue;
        }
        // Transparent: the rectangle only catches the mouse. The writer owns the shape from here on.
        const SIntRect rc = k->GetBoundsInParent(0, false).ToRect();
        CCharacter* pShape =
            SymbolShapes().CreateFilledRectangle(rc.left, rc.top, rc.right, rc.bottom, CColor(0, 0, 0, 0));
        if (!pShape)
        {
            return 0;
        }
        pSwf->AdoptObject(pShape);
        return pSwf->WriteCharacterTag(pShape, 0xFFFF, this, nullptr);
    }
    return 0;
}

bool CButtonObj::WriteDefineButton2(CSwf* pSwf)
{
    CSymbolObj* pUp = GetStateChild(STATE_UP);
    CSymbolObj* pOver = GetStateChild(STATE_OVER);
    CSymbolObj* pDown = GetStateChild(STATE_DOWN);
    CSymbolObj* pHit = GetStateChild(STATE_HIT);
    // Everything the states show is defined before the button.
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* k = AsSymbol(GetChildren().GetNext(pos)))
        {
            for (POSITION q = k->GetChildren().GetTailPosition(); q;)
            {
                if (CSymbolObj* p = AsSymbol(k->GetChildren().GetPrev(q)))
                {
                    p->WriteDefinition(pSwf, 0, 0);
                }
            }
        }
    }
    const bool bBounds = UseBoundsForHitRectangle();
    const uint16_t nHitShape = (m_bAutoHit && bBounds) ? WriteHitShape(pSwf, pHit) : 0;

    std::array<SRecordGroup, 4> aGroups;
    size_t g = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos && g < aGroups.size();)
    {
        CSymbolObj* k = AsSymbol(GetChildren().GetNext(pos));
        if (!k)
        {
            continue;
        }
        uint8_t nFlags = k == pOver ? 2 : k == pDown ? 4 : k == pHit ? 8 : 1;
        if (k == pUp)
        {
            nFlags |= (m_bAutoOver ? 2 : 0) | (m_bAutoDown ? 4 : 0) | (m_bAutoHit && !bBounds ? 8 : 0);
        }
        CollectStateRecords(k, k == pHit, aGroups[g].aRecords);
        aGroups[g].nFlags = aGroups[g].aRecords.empty() ? 0 : nFlags;
        ++g;
    }
    MergeGroups(aGroups);

    // The sounds the handlers play are defined before the button that plays them.
    const bool bSounds = PrepareSymbolButtonSounds(*this, pSwf);
    // Staged like a sprite, so that inside a sprite definition the button lands before it.
    pSwf->BeginDefinitionStaging();
    const uint32_t nTagStart = pSwf->BeginTag(TAG_DEFINE_BUTTON2);
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->WriteU16(nId);
    pSwf->WriteU8(GetTrackAsMenu() ? 1 : 0);
    const uint32_t nActionOffset = pSwf->GetBytePosition();
    pSwf->WriteU16(0); // patched when condition actions follow
    for (const SRecordGroup& group : aGroups)
    {
        for (const CButtonObjButtonRecordInfo& r :
             group.nFlags ? group.aRecords : CButtonObjButtonRecordInfoArray())
        {
            pSwf->WriteU8(group.nFlags);
            pSwf->WriteU16(r.nCharacterId);
            pSwf->WriteU16(r.nDepth);
            pSwf->SetOriginOffsetB(r.offset);
            pSwf->WriteMatrix(&r.matrix, true);
            pSwf->SetOriginOffsetB(CDoublePoint(0, 0));
            pSwf->WriteColorTransform(&r.colorTransform);
        }
    }
    if (m_bAutoHit && bBounds)
    {
        pSwf->WriteU8(8);
        pSwf->WriteU16(nHitShape);
        pSwf->WriteU16(1);
        pSwf->WriteMatrix(nullptr, true);
        pSwf->WriteColorTransform(nullptr);
    }
    pSwf->WriteU8(0);
    WriteButtonConditions(pSwf, nActionOffset);
    pSwf->EndTag();
    if (bSounds)
    {
        WriteSymbolButtonSounds(*this, pSwf, nId);
    }
    pSwf->SetTagStart(int32_t(nTagStart));
    const uint16_t nSame = pSwf->ReuseIdenticalButton();
    PlaceInfo().m_nCharacterId = nSame ? nSame : nId;
    pSwf->EndDefinitionStaging();
    if (IsExportInstance(pSwf))
    {
        WriteInstanceWrapper(pSwf);
    }
    if (pSwf->GetVersion() >= 5 && GetLinkageExport() && !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(uint16_t(PlaceInfo().m_nCharacterId), GetLinkageExportName(),
                                GetLinkageClassName());
    }
    return true;
}

// A button is no movie clip: to be addressed by name, it stands in a one-frame sprite as "_button",
// after the clip that carries the button's own load and frame events. In a movie that exposes the SWF 6
// properties the sprite belongs to the class "BUTTONWRAPPER", which forwards the button's properties.
void CButtonObj::WriteInstanceWrapper(CSwf* pSwf)
{
    const CMovieDocument* pDoc = GetDocObj();
    const bool bClass = pDoc && pDoc->GetSettings().m_nExposeSwf6Properties != 0;
    if (bClass)
    {
        WriteButtonWrapperClass(pSwf);
    }
    const int nButton = PlaceInfo().m_nCharacterId;
    const bool bEvents = NeedsEventSprite(pSwf);
    if (bEvents)
    {
        WriteEventSprite(pSwf);
    }
    const uint16_t nSprite = BeginSpriteDefinition(pSwf, 1);
    const CDoublePoint anchor = GetReferenceAnchorPoint();
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(-anchor.x, -anchor.y));
    const bool bOffset = !anchor.IsNearZero();
    int nDepth = 1;
    if (bEvents)
    {
        PlaceEventSpriteAt(pSwf, nDepth);
    }
    pSwf->WritePlaceObject2(uint16_t(nButton), bOffset ? &m : nullptr, nullptr, uint16_t(nDepth), false,
                            kButtonMember, 0, 0);
    const uint16_t nUsed = EndSpriteDefinition(pSwf, nSprite, true);
    if (bClass)
    {
        RegisterButtonWrapperClass(pSwf, nUsed);
    }
    pSwf->SetSpriteName(nUsed, GetName());
    PlaceInfo().m_nDefinitionMark = nButton;
    PlaceInfo().m_nCharacterId = nUsed;
}

// The button's mouse and key handlers as its condition records. The action offset counts from its
// own field to the first record and stays 0 without records; the last record's size is 0, which is
// how players find the end of the list.
void CButtonObj::WriteButtonConditions(CSwf* pSwf, uint32_t nActionOffset)
{
    const uint32_t nFirstRecord = pSwf->GetBytePosition();
    uint32_t nLastRecord = 0;
    uint32_t nFlags = 0;
    WriteConditionActions(pSwf, nLastRecord, false, nFlags);
    if (pSwf->GetBytePosition() == nFirstRecord)
    {
        return;
    }
    pSwf->PatchU16At(nActionOffset, nFirstRecord - nActionOffset);
    pSwf->PatchU16At(nLastRecord, 0);
}
