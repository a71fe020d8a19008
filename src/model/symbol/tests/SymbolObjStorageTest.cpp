// Parts of a symbol made on first use: the event lists and the state of a SWF generation.
#include <gtest/gtest.h>

#include "model/symbol/SymbolObj.h"

namespace
{
CMatrix3 Placement(double dScale, double x, double y)
{
    CMatrix3 m;
    m.SetScales(dScale, dScale);
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

const CColorTransform kHalfRed(256, 128, 256, 256, 0, 10, 0, 0);
} // namespace

TEST(CSymbolObjStorage, EventListsReadEmptyUntilMadeAndAreMadeForTheirSymbol)
{
    CSymbolObj symbol;
    const CSymbolObj& view = symbol;
    EXPECT_FALSE(view.GetEventList().HasChildren());
    EXPECT_FALSE(symbol.HasEvents());
    EXPECT_EQ(view.GetEventAt(nullptr), nullptr);
    for (CEventList* pList : symbol.MadeEventLists())
    {
        EXPECT_EQ(pList, nullptr);
    }
    symbol.ClearCompiledEvents();
    symbol.DeselectLists();
    CEventList& events = symbol.GetEventList();
    EXPECT_EQ(events.GetParent(), &symbol);
    EXPECT_EQ(&view.GetEventList(), &events);
    EXPECT_EQ(symbol.MadeEventLists()[0], &events);
    EXPECT_EQ(symbol.MadeEventLists()[1], nullptr);
    EXPECT_EQ(symbol.GetExportEventList().GetParent(), &symbol);
}

TEST(CSymbolObjStorage, TheGenerationStateMadeLateHoldsWhatItWouldHaveHeldFromTheStart)
{
    const CMatrix3 first = Placement(2.0, 100, 60);
    const CMatrix3 second = Placement(0.5, -40, 20);
    struct SCase
    {
        const char* pName;
        bool bMadeFirst; // the state is made before the placement is set
    };
    const SCase aCases[] = {{"made with the object", true}, {"made after the placement", false}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CSymbolObj symbol;
        if (c.bMadeFirst)
        {
            symbol.GetPlaceInfo();
        }
        symbol.SetLocalMatrix(first);
        symbol.CSimpleSymbolObj::SetColorTransform(kHalfRed);
        const CPlaceInfo& info = symbol.GetPlaceInfo();
        for (int k : {CPlaceInfo::PAIR_LOCAL, CPlaceInfo::PAIR_PREVIEW})
        {
            EXPECT_EQ(info.m_aMatrix[k], first);
            EXPECT_EQ(info.m_aColorTransform[k], kHalfRed);
        }
        for (int k : {CPlaceInfo::PAIR_WRITTEN, CPlaceInfo::PAIR_EXTRA1, CPlaceInfo::PAIR_EXTRA2})
        {
            EXPECT_TRUE(info.m_aMatrix[k].IsIdentity());
            EXPECT_EQ(info.m_aColorTransform[k], CColorTransform());
        }
        EXPECT_EQ(info.m_nFrameState, 1);
        EXPECT_EQ(info.m_nDepth, 0);
        EXPECT_FALSE(symbol.HasCharacter());
        // Once made, the copies follow the placement.
        symbol.SetLocalMatrix(second);
        EXPECT_EQ(symbol.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_LOCAL], second);
        EXPECT_EQ(symbol.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_PREVIEW], second);
    }
}

TEST(CSymbolObjStorage, ACopyTakesTheSourceGenerationStateOrAFreshOne)
{
    CSymbolObj written;
    written.SetLocalMatrix(Placement(2.0, 10, 10));
    written.SetCharacterId(7);
    written.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_WRITTEN] = Placement(3.0, 1, 1);
    CSymbolObj neverWritten;
    neverWritten.SetLocalMatrix(Placement(0.5, 5, 5));

    CSymbolObj copy;
    copy.CopyFrom(written, false);
    EXPECT_EQ(copy.GetPlaceInfo().m_nCharacterId, 7);
    EXPECT_EQ(copy.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_WRITTEN], Placement(3.0, 1, 1));
    EXPECT_EQ(copy.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_LOCAL], Placement(2.0, 10, 10));

    copy.CopyFrom(neverWritten, false);
    EXPECT_EQ(copy.GetPlaceInfo().m_nCharacterId, 0);
    EXPECT_TRUE(copy.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_WRITTEN].IsIdentity());
    EXPECT_EQ(copy.GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_LOCAL], Placement(0.5, 5, 5));
}
