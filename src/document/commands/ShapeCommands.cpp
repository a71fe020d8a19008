// The boolean shape operations on the selected shapes (add, intersect, subtract, exclude overlaps,
// slice) and breaking the selected shapes and texts into pieces.
#include <algorithm>
#include <memory>
#include <vector>

#include "CommandSupport.h"
#include "PieceSettings.h"
#include "ShapePieces.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/geometry/BoolPolygon.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr int kKindContainer = 0;
constexpr int kRandomPolygons = 3;
constexpr int kFewestRandomPolygons = 4;

const QString kBreakSection = QStringLiteral("Break");

using doccmd::ChainPtr;
using doccmd::OutlineInContainer;

// The operands of a shape operation: the usable selected shapes whose outlines are all closed, the
// one selected last first.
std::vector<CGraphicObj*> CollectClosedShapes(CSymbolObj* pContainer, bool bRespectLocks)
{
    std::vector<CGraphicObj*> a;
    if (!pContainer)
    {
        return a;
    }
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        auto* pShape = dynamic_cast<CGraphicObj*>(p);
        if (!pShape || (bRespectLocks && p->AreChildrenReadonly()))
        {
            continue;
        }
        bool bClosed = false;
        if (pShape->IsAutoShape())
        {
            CShapeCore generated(0);
            generated.BuildAutoShape(pShape->GetShapeCore(), false);
            bClosed = !generated.IsEmpty() && generated.AreContoursClosed();
        }
        else
        {
            bClosed = !pShape->GetShapeCore().IsEmpty() && pShape->GetShapeCore().AreContoursClosed();
        }
        if (bClosed)
        {
            a.push_back(pShape);
        }
    }
    return a;
}

// The operands folded from the left with the operation; null when the result is empty.
ChainPtr CombineOutlines(const std::vector<CGraphicObj*>& aOperands, int nOperation)
{
    ChainPtr pResult = OutlineInContainer(aOperands[0]);
    for (size_t i = 1; i < aOperands.size() && pResult; ++i)
    {
        ChainPtr pNext = OutlineInContainer(aOperands[i]);
        pResult.reset(CBoolPolygon::Combine(pResult.get(), pNext.get(), nOperation));
    }
    if (!pResult || !pResult->First())
    {
        return nullptr;
    }
    return pResult;
}
} // namespace

// ---- Shape operations ----

bool CDocObj::CanShapeOperation(bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return !CollectClosedShapes(pContainer, bRespectLocks).empty();
}

bool CDocObj::ShapeOperation(int nOperation, bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    if (!pContainer)
    {
        return false;
    }
    const std::vector<CGraphicObj*> aOperands = CollectClosedShapes(pContainer, bRespectLocks);
    if (aOperands.size() < 2)
    {
        BzMessageBox(IDS_SHAPE_OPERATION_NEEDS_TWO, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The result is known before anything changes: an empty one leaves the shapes as they are and
    // records nothing.
    ChainPtr pResult = CombineOutlines(aOperands, nOperation);
    if (!pResult)
    {
        BzMessageBox(IDS_SHAPE_OPERATION_EMPTY, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    CDocUpdateScope batch(this);
    if (bAnnounce)
    {
        pContainer->AnnounceChange(LoadResString(IDS_UNDO_SHAPE_OPERATION), false, kKindContainer);
    }
    // The first operand (the one selected last) takes the first piece; further pieces become shapes
    // of their own with its styles, each after the one before it.
    for (size_t i = 1; i < aOperands.size(); ++i)
    {
        pContainer->DeselectChild(aOperands[i]);
        pContainer->DeleteChildAt(pContainer->FindChildPosition(aOperands[i]));
    }
    doccmd::ReplaceWithPieces(this, pContainer, aOperands[0], pResult.get());
    pContainer->InvalidateAll();
    return true;
}

// ---- Break into pieces ----

SPieceSettings SPieceSettings::Load()
{
    SPieceSettings s;
    s.nKind = Profile::GetInt(kBreakSection, QStringLiteral("Shape"), s.nKind);
    s.nColumns = Profile::GetInt(kBreakSection, QStringLiteral("Col"), s.nColumns);
    s.nRows = Profile::GetInt(kBreakSection, QStringLiteral("Row"), s.nRows);
    s.nOrder = Profile::GetInt(kBreakSection, QStringLiteral("Order"), s.nOrder);
    s.nOrderSeed = Profile::GetInt(kBreakSection, QStringLiteral("OrderRnd"), s.nOrderSeed);
    s.bTriangulate = Profile::GetInt(kBreakSection, QStringLiteral("Triangle"), 0) != 0;
    s.bInflate = Profile::GetInt(kBreakSection, QStringLiteral("Bigger"), 0) != 0;
    s.nInflateTwips = Profile::GetInt(kBreakSection, QStringLiteral("BiggerTwips"), s.nInflateTwips);
    return s;
}

void SPieceSettings::Save() const
{
    Profile::WriteInt(kBreakSection, QStringLiteral("Shape"), nKind);
    Profile::WriteInt(kBreakSection, QStringLiteral("Col"), nColumns);
    Profile::WriteInt(kBreakSection, QStringLiteral("Row"), nRows);
    Profile::WriteInt(kBreakSection, QStringLiteral("Order"), nOrder);
    Profile::WriteInt(kBreakSection, QStringLiteral("OrderRnd"), nOrderSeed);
    Profile::WriteInt(kBreakSection, QStringLiteral("Triangle"), bTriangulate ? 1 : 0);
    Profile::WriteInt(kBreakSection, QStringLiteral("Bigger"), bInflate ? 1 : 0);
    Profile::WriteInt(kBreakSection, QStringLiteral("BiggerTwips"), std::max(nInflateTwips, 0));
}

QString SPieceSettings::Validate() const
{
    if (nKind == kRandomPolygons && nColumns < kFewestRandomPolygons)
    {
        return LoadResString(IDS_PIECES_NUMBER_TOO_SMALL);
    }
    return QString();
}

void SPieceSettings::ToSplitValues(int* aValues9) const
{
    aValues9[0] = nKind == kRandomPolygons ? 1 : 0;
    aValues9[1] = nKind > 1 ? 1 : 0;
    aValues9[2] = nKind == 0 ? 1 : 0;
    aValues9[3] = bTriangulate ? 1 : 0;
    aValues9[4] = bInflate ? std::max(nInflateTwips, 0) : 0;
    aValues9[5] = nColumns;
    aValues9[6] = nRows;
    aValues9[7] = nOrder;
    aValues9[8] = nOrderSeed;
}

bool CDocObj::CanSplitEachIntoPieces(bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return pContainer &&
           doccmd::AnyUsable(pContainer, bRespectLocks,
                             [](CSymbolObj* p) { return p->IsText() || p->IsShapeWithGeometry(); });
}

bool CDocObj::SplitEachIntoPieces(bool bAnnounce, bool bRespectLocks, const SPieceSettings& settings)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    if (!pContainer || !settings.Validate().isEmpty())
    {
        return false;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, IDS_UNDO_SPLIT_INTO_PIECES, kKindContainer);
    }
    SPieceSettings kept = settings;
    kept.nInflateTwips = std::max(kept.nInflateTwips, 0);
    kept.Save();
    int aValues[9] = {};
    kept.ToSplitValues(aValues);
    return pContainer->BreakSelectionIntoPieces(aValues, bRespectLocks);
}
