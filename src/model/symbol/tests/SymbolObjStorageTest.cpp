// Parts of a symbol made on first use: the event lists, the state of a SWF generation, the password
// records, the drag placement and the script editor's view.
#include <memory>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

using bztest::Bytes;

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

Bytes Stored(CSymbolObj& symbol)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&symbol);
    ar.Close();
    return file.GetBytes();
}

using LoadedSymbol = std::unique_ptr<CSymbolObj, void (*)(CBrivoObj*)>;

LoadedSymbol Loaded(const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return LoadedSymbol(ar.ReadObjectOf<CSymbolObj>(), &CBrivoObj::DeleteObject);
}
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

TEST(CSymbolObjStorage, PasswordsTravelThroughSaveLoadAndCopyAndClearingOneLeavesANewSymbol)
{
    for (int k = 0; k < CSymbolObj::PROT_PASSWORD_COUNT; ++k)
    {
        SCOPED_TRACE(k);
        CSceneObj scene(nullptr);
        auto* pFresh = new CSymbolObj(&scene);
        scene.AddChildTail(pFresh);
        auto* pGuarded = new CSymbolObj(&scene);
        scene.AddChildTail(pGuarded);
        const Bytes fresh = Stored(*pFresh);

        pGuarded->SetPassword(k, QStringLiteral("secret"));
        CPasswordRecord expected;
        expected.SetFromText(QStringLiteral("secret"));
        const Bytes guarded = Stored(*pGuarded);
        EXPECT_NE(guarded, fresh);
        EXPECT_FALSE(pGuarded->IsEqual(pFresh));

        // The record read back holds the digest and saves the same bytes.
        LoadedSymbol pLoaded = Loaded(guarded);
        ASSERT_TRUE(pLoaded);
        for (int j = 0; j < CSymbolObj::PROT_PASSWORD_COUNT; ++j)
        {
            EXPECT_EQ(pLoaded->HasPassword(j), j == k) << j;
        }
        EXPECT_EQ(pLoaded->GetPasswordDigest(k).m_aDigest, expected.m_aDigest);
        EXPECT_EQ(Stored(*pLoaded), guarded);

        // A copy takes the records with their cached answers and compares equal.
        CSymbolObj copy;
        copy.CopyFrom(*pGuarded, false);
        EXPECT_TRUE(copy.IsEqual(pGuarded));
        EXPECT_TRUE(copy.HasPassword(k));
        copy.CopyFrom(*pFresh, false);
        EXPECT_FALSE(copy.HasPassword(k));
        EXPECT_TRUE(copy.IsEqual(pFresh));

        // An empty text clears the password: the symbol is a new one again, in its record too.
        pGuarded->SetPassword(k, QString());
        EXPECT_FALSE(pGuarded->HasPassword(k));
        EXPECT_TRUE(pGuarded->IsEqual(pFresh));
        EXPECT_EQ(Stored(*pGuarded), fresh);
        LoadedSymbol pLoadedFresh = Loaded(fresh);
        ASSERT_TRUE(pLoadedFresh);
        EXPECT_TRUE(pLoadedFresh->IsEqual(pFresh));
    }
}

TEST(CSymbolObjStorage, TheDragPlacementIsUnsetUntilSetAndAgainAfterAReset)
{
    CSymbolObj symbol;
    EXPECT_FALSE(symbol.IsDragMatrixSet());
    EXPECT_EQ(symbol.GetDragMatrix()(2, 2), 0.0);
    EXPECT_EQ(symbol.GetDragMatrix()(0, 0), 1.0);
    EXPECT_EQ(symbol.GetDragMatrix()(1, 1), 1.0);

    const CMatrix3 dragged = Placement(2.0, 30, 40);
    symbol.SetDragMatrix(dragged);
    EXPECT_TRUE(symbol.IsDragMatrixSet());
    EXPECT_EQ(symbol.GetDragMatrix(), dragged);
    // A matrix whose bottom-right coefficient is 0 unsets it.
    symbol.SetDragMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_FALSE(symbol.IsDragMatrixSet());
    symbol.SetDragMatrix(dragged);
    symbol.ResetContents(false);
    EXPECT_FALSE(symbol.IsDragMatrixSet());
    EXPECT_EQ(symbol.GetDragMatrix()(2, 2), 0.0);
}

TEST(CSymbolObjStorage, LinkageAttributesTravelThroughSaveLoadAndCopy)
{
    struct SCase
    {
        const char* pName;
        void (*pSet)(CSymbolObj&);
        bool (*pIsSet)(const CSymbolObj&);
    };
    const SCase aCases[] = {
        {"export", [](CSymbolObj& s) { s.SetLinkageExport(true); },
         [](const CSymbolObj& s) { return s.GetLinkageExport(); }},
        {"export name", [](CSymbolObj& s) { s.SetLinkageExportName(QStringLiteral("hero")); },
         [](const CSymbolObj& s) { return s.GetLinkageExportName() == QStringLiteral("hero"); }},
        {"export frame", [](CSymbolObj& s) { s.SetLinkageExportFrame(7); },
         [](const CSymbolObj& s) { return s.GetLinkageExportFrame() == 7; }},
        {"class name", [](CSymbolObj& s) { s.SetLinkageClassName(QStringLiteral("Hero")); },
         [](const CSymbolObj& s) { return s.GetLinkageClassName() == QStringLiteral("Hero"); }},
        {"import for runtime sharing", [](CSymbolObj& s) { s.SetLinkageImportForRS(true); },
         [](const CSymbolObj& s) { return s.GetLinkageImportForRS(); }},
        {"url", [](CSymbolObj& s) { s.SetLinkageURL(QStringLiteral("lib.swf")); },
         [](const CSymbolObj& s) { return s.GetLinkageURL() == QStringLiteral("lib.swf"); }},
        {"import name", [](CSymbolObj& s) { s.SetLinkageImportName(QStringLiteral("shared")); },
         [](const CSymbolObj& s) { return s.GetLinkageImportName() == QStringLiteral("shared"); }},
    };
    CSceneObj scene(nullptr);
    auto* pFresh = new CSymbolObj(&scene);
    scene.AddChildTail(pFresh);
    const Bytes fresh = Stored(*pFresh);
    // Setting what a new object holds changes nothing.
    auto* pDefaults = new CSymbolObj(&scene);
    scene.AddChildTail(pDefaults);
    pDefaults->CopyAssetAttributesFrom(*pFresh);
    EXPECT_EQ(Stored(*pDefaults), fresh);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        auto* pLinked = new CSymbolObj(&scene);
        scene.AddChildTail(pLinked);
        c.pSet(*pLinked);
        EXPECT_TRUE(c.pIsSet(*pLinked));
        EXPECT_FALSE(c.pIsSet(*pFresh));
        const Bytes linked = Stored(*pLinked);
        EXPECT_NE(linked, fresh);
        LoadedSymbol pLoaded = Loaded(linked);
        ASSERT_TRUE(pLoaded);
        EXPECT_TRUE(c.pIsSet(*pLoaded));
        EXPECT_EQ(Stored(*pLoaded), linked);
        CSymbolObj copy;
        copy.CopyFrom(*pLinked, false);
        EXPECT_TRUE(c.pIsSet(copy));
        // A reset forgets them.
        pLinked->ResetContents(false);
        EXPECT_FALSE(c.pIsSet(*pLinked));
    }
}

TEST(CSymbolObjStorage, TheScriptViewTravelsThroughSaveLoadAndCopyAndAViewSetBackSavesAsANewSymbol)
{
    struct SView
    {
        const char* pName;
        int nTopLine;
        int nStart;
        int nEnd;
        int anGuided[6];
    };
    const auto set = [](CSymbolObj& s, const SView& v)
    {
        s.SetScriptTopLine(v.nTopLine);
        s.SetScriptSelection(v.nStart, v.nEnd);
        for (int k = 0; k < 3; ++k)
        {
            s.SetGuidedSelection(k, v.anGuided[k * 2], v.anGuided[k * 2 + 1]);
        }
    };
    const auto expectView = [](const CSymbolObj& s, const SView& v)
    {
        EXPECT_EQ(s.GetScriptTopLine(), v.nTopLine);
        EXPECT_EQ(s.GetScriptSelectionStart(), v.nStart);
        EXPECT_EQ(s.GetScriptSelectionEnd(), v.nEnd);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(s.GetGuidedSelection(k, false), v.anGuided[k * 2]) << k;
            EXPECT_EQ(s.GetGuidedSelection(k, true), v.anGuided[k * 2 + 1]) << k;
        }
    };
    const SView kNew = {"new", 0, 0, 0, {0, 0, 0, 0, 0, 0}};
    const SView aViews[] = {
        {"scrolled", 12, 0, 0, {0, 0, 0, 0, 0, 0}},
        {"selected", 0, 4, 9, {0, 0, 0, 0, 0, 0}},
        {"a guided selection", 0, 0, 0, {0, 0, 0, 0, 2, 5}},
        {"all of them", 3, 7, 7, {-1, -1, 1, 2, 3, 4}},
    };
    CSceneObj scene(nullptr);
    auto* pFresh = new CSymbolObj(&scene);
    scene.AddChildTail(pFresh);
    expectView(*pFresh, kNew);
    const Bytes fresh = Stored(*pFresh);
    // Setting what a new symbol holds changes nothing.
    auto* pDefaults = new CSymbolObj(&scene);
    scene.AddChildTail(pDefaults);
    set(*pDefaults, kNew);
    EXPECT_EQ(Stored(*pDefaults), fresh);
    for (const SView& v : aViews)
    {
        SCOPED_TRACE(v.pName);
        auto* pViewed = new CSymbolObj(&scene);
        scene.AddChildTail(pViewed);
        set(*pViewed, v);
        expectView(*pViewed, v);
        const Bytes viewed = Stored(*pViewed);
        EXPECT_NE(viewed, fresh);

        LoadedSymbol pLoaded = Loaded(viewed);
        ASSERT_TRUE(pLoaded);
        expectView(*pLoaded, v);
        EXPECT_EQ(Stored(*pLoaded), viewed);

        // The view goes with the script, and only then.
        CSymbolObj copy;
        copy.CopyFrom(*pViewed, true);
        expectView(copy, v);
        CSymbolObj withoutScript;
        withoutScript.CopyFrom(*pViewed, false);
        expectView(withoutScript, kNew);

        // Set back, the symbol saves as a new one again.
        set(*pViewed, kNew);
        expectView(*pViewed, kNew);
        EXPECT_EQ(Stored(*pViewed), fresh);
    }
}
