// Symbols, movie clips and buttons: records, placement along the tree, protection and handles.
#include "model/symbol/SymbolObj.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/ModelServices.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using bztest::Bytes;

namespace
{
Bytes Write(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
    return file.GetBytes();
}

template <typename T>
T* ReadBack(const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return ar.ReadObjectOf<T>();
}

template <typename T>
T* AddNamed(CBrivoObj* pParent, const char* pszName)
{
    auto* p = new T(pParent);
    p->SetNameRaw(QString::fromLatin1(pszName));
    pParent->AddChildTail(p);
    return p;
}

CMatrix3 Components(double tx, double ty, double sx, double sy, double dAngleX, double dAngleY)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, sx, sy, dAngleX, dAngleY);
    return m;
}

CMatrix3 Placement(double tx, double ty, double s)
{
    return Components(tx, ty, s, s, 0, 90);
}

// A scene with a group holding a group, a movie clip with a child, and a button whose four states
// each hold something, one of them a nested group.
void BuildScene(CSceneObj& scene)
{
    scene.SetName(QStringLiteral("Main"));
    scene.SetClickLinkUrl(QStringLiteral("http://example.com/"));
    scene.SetOverlap(3);
    scene.AddGuide(true, 12.5, false);
    auto* pGroup = AddNamed<CSymbolObj>(&scene, "group");
    pGroup->SetMatrix(Placement(200, 400, 2));
    AddNamed<CSymbolObj>(pGroup, "inner")->SetMatrix(Placement(20, 0, 1));
    auto* pClip = new CSpriteObj(&scene, 0);
    pClip->SetNameRaw(QStringLiteral("clip"));
    scene.AddChildTail(pClip);
    AddNamed<CSymbolObj>(pClip, "clipChild");
    auto* pButton = AddNamed<CButtonObj>(&scene, "button");
    pButton->CreateDefaultStates();
    AddNamed<CSymbolObj>(pButton->GetStateChild(CButtonObj::STATE_UP), "content");
    // Each state made by hand starts as a copy of the Up state.
    pButton->SetAutoOverState(false);
    pButton->SetAutoDownState(false);
    pButton->SetAutoHitState(false);
    for (int n = CButtonObj::STATE_UP; n <= CButtonObj::STATE_HIT; ++n)
    {
        CSymbolObj* pState = pButton->GetStateChild(n);
        ASSERT_NE(pState, nullptr) << n;
        // The Hit state gets a rectangle from the shapes, which this test does not install.
        if (n != CButtonObj::STATE_HIT)
        {
            ASSERT_EQ(pState->GetChildren().GetCount(), 1) << n;
        }
    }
    AddNamed<CSymbolObj>(pButton->GetStateChild(CButtonObj::STATE_HIT), "hitArea");
    AddNamed<CSymbolObj>(pButton->GetStateChild(CButtonObj::STATE_DOWN)->GetChildren().GetHead(), "nested");
    pGroup->SetPassword(CSymbolObj::PROT_EXCLUDED, QStringLiteral("secret"));
    pGroup->SetHideInLayout(true);
    pGroup->AddHandle(QStringLiteral("corner"), CDoublePoint(10.3, 20.26), 2, 5);
}

// Equality of two trees, naming the deepest node that differs.
::testing::AssertionResult TreesEqual(const CBrivoObj* pExpected, const CBrivoObj* pActual)
{
    if (pExpected->IsEqual(pActual))
    {
        return ::testing::AssertionSuccess();
    }
    if (pExpected->GetChildren().GetCount() == pActual->GetChildren().GetCount())
    {
        POSITION q = pActual->GetChildren().GetHeadPosition();
        for (POSITION p = pExpected->GetChildren().GetHeadPosition(); p;)
        {
            const CBrivoObj* a = pExpected->GetChildren().GetNext(p);
            const CBrivoObj* b = pActual->GetChildren().GetNext(q);
            if (!TreesEqual(a, b))
            {
                return TreesEqual(a, b);
            }
        }
    }
    return ::testing::AssertionFailure() << "differs at " << pExpected->GetName().toStdString() << " ("
                                         << pExpected->GetRuntimeClass()->m_lpszClassName << ")";
}

class CFakePasswords : public IPasswordList
{
public:
    bool Contains(const std::array<uint8_t, 20>& aDigest) const override
    {
        for (const auto& a : m_aDigests)
        {
            if (a == aDigest)
            {
                return true;
            }
        }
        return false;
    }
    int GetGeneration() const override { return m_nGeneration; }
    std::vector<std::array<uint8_t, 20>> m_aDigests;
    int m_nGeneration = 1;
};

// Installs a password list for one test.
class CPasswordScope
{
public:
    explicit CPasswordScope(IPasswordList* pList)
        : m_pPrevious(SetPasswordList(pList))
    {
    }
    ~CPasswordScope() { SetPasswordList(m_pPrevious); }

private:
    IPasswordList* m_pPrevious;
};
} // namespace

TEST(CSymbolObjRecord, ASceneWithGroupsClipsAndButtonsRoundTripsExactly)
{
    // A record holds the effective protections; with the password entered they are the stored ones.
    CFakePasswords list;
    CPasswordRecord entered;
    entered.SetFromText(QStringLiteral("secret"));
    list.m_aDigests.push_back(entered.m_aDigest);
    CPasswordScope scope(&list);
    CSceneObj scene(nullptr);
    BuildScene(scene);
    const Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(&scene); });
    CSceneObj* pLoadedScene = ReadBack<CSceneObj>(bytes);
    std::unique_ptr<CSceneObj, void (*)(CSceneObj*)> pLoaded(pLoadedScene, [](CSceneObj* p)
                                                             { CBrivoObj::DeleteObject(p); });
    ASSERT_TRUE(pLoaded);
    // Saving asked the original whether its password was entered; the copy is asked the same, as
    // equality compares those cached answers too.
    EXPECT_FALSE(DynamicDowncast<CSymbolObj>(pLoaded->GetChildren().GetHead())->GetExcluded());
    EXPECT_TRUE(TreesEqual(&scene, pLoaded.get()));
    EXPECT_EQ(pLoaded->GetName(), QStringLiteral("Main"));
    EXPECT_EQ(pLoaded->GetClickLinkUrl(), QStringLiteral("http://example.com/"));
    EXPECT_EQ(pLoaded->GetOverlap(), 3);
    EXPECT_EQ(pLoaded->GetGuideCount(), 1);
    ASSERT_EQ(pLoaded->GetChildren().GetCount(), 3);
    auto* pButton = DynamicDowncast<CButtonObj>(pLoaded->GetChildren().GetTail());
    ASSERT_NE(pButton, nullptr);
    for (int n = CButtonObj::STATE_UP; n <= CButtonObj::STATE_HIT; ++n)
    {
        ASSERT_NE(pButton->GetStateChild(n), nullptr) << n;
        EXPECT_EQ(pButton->GetStateChild(n)->GetButtonState(), n);
    }
    auto* pGroup = DynamicDowncast<CSymbolObj>(pLoaded->GetChildren().GetHead());
    ASSERT_NE(pGroup, nullptr);
    EXPECT_TRUE(pGroup->HasPassword(CSymbolObj::PROT_EXCLUDED));
    EXPECT_TRUE(pGroup->GetHideInLayout());
    EXPECT_EQ(pGroup->FindHandle(QStringLiteral("corner")), 0);
    EXPECT_NE(DynamicDowncast<CSpriteObj>(pLoaded->GetChildren().GetAt(pLoaded->GetChildren().FindIndex(1))),
              nullptr);
}

TEST(CSymbolObjRecord, AProtectionLockedByAPasswordIsSavedAsSet)
{
    CFakePasswords list;
    CPasswordScope scope(&list);
    CSceneObj scene(nullptr);
    auto* pGroup = AddNamed<CSymbolObj>(&scene, "group");
    pGroup->SetPassword(CSymbolObj::PROT_EXCLUDED, QStringLiteral("secret"));
    EXPECT_FALSE(pGroup->GetStoredProtection(CSymbolObj::PROT_EXCLUDED));
    const Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(pGroup); });
    CSymbolObj* pLoaded = ReadBack<CSymbolObj>(bytes);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->GetStoredProtection(CSymbolObj::PROT_EXCLUDED));
    EXPECT_TRUE(pLoaded->HasPassword(CSymbolObj::PROT_EXCLUDED));
    CBrivoObj::DeleteObject(pLoaded);
}

TEST(CSymbolObjRecord, OldSceneRecordsConvertTheirTextDefinition)
{
    const struct
    {
        int nStored;
        int nExpected;
    } cases[] = {{0, 0}, {4, 2}, {7, 1}, {1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStored);
        CSceneObj source(nullptr);
        source.SetClickLinkUrl(QStringLiteral("u"));
        // A version-6 record: the symbol part, then the scene fields of that version.
        const Bytes bytes = Write(
            [&](CArchive& ar)
            {
                source.CSymbolObj::Serialize(ar);
                ar << uint8_t(6) << int32_t(4) << int32_t(2) << int32_t(99) << QStringLiteral("url")
                   << QStringLiteral("_blank") << int32_t(1) << int32_t(0) << int32_t(1)
                   << int32_t(c.nStored);
                CColor clr(0x112233u, 128);
                clr.Serialize(ar);
            });
        CSceneObj loaded(nullptr);
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
        EXPECT_EQ(loaded.GetTextDefinedAs(), c.nExpected);
        EXPECT_EQ(loaded.GetFirstFrame(), 4);
        EXPECT_EQ(loaded.GetCurrentFrame(), 2);
        EXPECT_EQ(loaded.GetClickLinkUrl(), QStringLiteral("url"));
        EXPECT_EQ(loaded.GetFontSharing(), 1);
        EXPECT_FALSE(loaded.GetClickAdvance());
        EXPECT_EQ(loaded.GetOverlap(), 0);
        EXPECT_EQ(loaded.GetBackgroundColor(false), CColor(0x112233u, 128));
        EXPECT_EQ(ar.GetRemaining(), 0u);
    }
}

TEST(CSymbolObjRecord, ANewerSceneRecordIsRefused)
{
    CSceneObj source(nullptr);
    const Bytes bytes = Write(
        [&](CArchive& ar)
        {
            source.CSymbolObj::Serialize(ar);
            ar << uint8_t(CSceneObj::kSchema + 1);
        });
    // The loader frees what a failed load leaves on the loading stack.
    const int nDepth = int(LoadingObjectStack().size());
    auto* pLoaded = new CSceneObj(nullptr);
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(pLoaded->Serialize(ar), CUserException);
    DeleteFailedLoadObjects(nDepth);
    CBrivoObj::FlushPendingDeletes();
}

TEST(CSymbolObjRecord, AnEffectListHoldingAnotherKindOfNodeIsRefused)
{
    const std::function<CBrivoObj*(CBrivoObj*)> intruders[] = {
        [](CBrivoObj* pOwner) { return new CEventObj(pOwner); },
        [](CBrivoObj* pOwner) { return new CSymbolObj(pOwner); },
    };
    for (const auto& fnIntruder : intruders)
    {
        CSymbolObj source(nullptr);
        EXPECT_TRUE(source.AddShowEffect(3, true));
        CEffectList& list = source.GetEffectList();
        list.AddChildTail(fnIntruder(&list));
        const Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(&source); });
        const int nDepth = int(LoadingObjectStack().size());
        EXPECT_THROW(ReadBack<CSymbolObj>(bytes), CArchiveException);
        DeleteFailedLoadObjects(nDepth);
        CBrivoObj::FlushPendingDeletes();
    }
}

TEST(CSymbolObjRecord, SceneCopiesTakeTheSettingsButNotTheGuides)
{
    CSceneObj scene(nullptr);
    scene.SetClickLinkUrl(QStringLiteral("http://example.com/"));
    scene.SetOverlap(3);
    scene.SetCurrentFrame(4, false);
    scene.AddGuide(true, 12.5, false);
    CSceneObj copy(scene, nullptr);
    EXPECT_TRUE(scene.IsEqual(&copy));
    EXPECT_EQ(copy.GetCurrentFrame(), 4);
    EXPECT_EQ(copy.GetGuideCount(), 0);
    // The current frame is not compared; the overlap is.
    copy.SetCurrentFrame(7, false);
    EXPECT_TRUE(scene.IsEqual(&copy));
    copy.SetOverlap(1);
    EXPECT_FALSE(scene.IsEqual(&copy));
}

TEST(CSymbolObjPlacement, MatricesAndColourTransformsAccumulateAlongTheTree)
{
    CSceneObj scene(nullptr);
    auto* pGroup = AddNamed<CSymbolObj>(&scene, "group");
    pGroup->SetMatrix(Placement(100, 200, 2));
    auto* pChild = AddNamed<CSymbolObj>(pGroup, "child");
    pChild->SetMatrix(Placement(10, 5, 1));
    const CDoublePoint pt = pChild->GetMatrixToContainer(false).TransformPoint(CDoublePoint(1, 1));
    EXPECT_DOUBLE_EQ(pt.x, (1 + 10) * 2 + 100.0);
    EXPECT_DOUBLE_EQ(pt.y, (1 + 5) * 2 + 200.0);

    pGroup->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 0, 0, 0));
    pChild->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 40, 0, 0));
    CColor clr(0, 0, 0, 200);
    pChild->GetAccumulatedColorTransform(false).Apply(clr);
    EXPECT_EQ(clr.m_nAlpha, 50);
    EXPECT_EQ(clr.m_nRed, 40);
}

TEST(CSymbolObjProtection, APasswordLocksTheProtectionUntilItIsEntered)
{
    CFakePasswords list;
    CPasswordScope scope(&list);
    CSymbolObj symbol(nullptr);
    EXPECT_FALSE(symbol.GetConcealScript());
    symbol.SetPassword(CSymbolObj::PROT_CONCEAL_SCRIPT, QStringLiteral("secret"));
    const CPasswordRecord record = symbol.GetPasswordDigest(CSymbolObj::PROT_CONCEAL_SCRIPT);
    EXPECT_TRUE(record.HasPassword());
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("9ade0725577284927526326ef4241f6641ac394f"),
                                   Bytes(record.m_aDigest.begin(), record.m_aDigest.end())));
    EXPECT_TRUE(symbol.GetConcealScript());
    EXPECT_FALSE(symbol.GetConcealChildren());

    list.m_aDigests.push_back(record.m_aDigest);
    ++list.m_nGeneration;
    EXPECT_FALSE(symbol.GetConcealScript());
    symbol.SetConcealScript(true);
    EXPECT_TRUE(symbol.GetConcealScript());

    // Commas count as underscores; an empty text clears the password.
    CPasswordRecord comma;
    comma.SetFromText(QStringLiteral("a,b"));
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("d662894549b55b5b7a4b5fba73c575a5606958f3"),
                                   Bytes(comma.m_aDigest.begin(), comma.m_aDigest.end())));
    comma.SetFromText(QString());
    EXPECT_FALSE(comma.HasPassword());
}

TEST(CSymbolObjProtection, SimplifiedScriptingMakesUnguidedScriptsReadOnly)
{
    SScriptServices services = GetScriptServices();
    services.bSimplifiedScripting = true;
    const SScriptServices previous = SetScriptServices(services);
    CSymbolObj symbol(nullptr);
    EXPECT_FALSE(symbol.GetReadonlyScript());
    symbol.SetGuidedScriptUsable(false);
    EXPECT_TRUE(symbol.GetReadonlyScript());
    SetScriptServices(previous);
    EXPECT_FALSE(symbol.GetReadonlyScript());
}

TEST(CSymbolObjLayout, HiddenAndLockedGroupsPassTheirStateToChildrenUnlessExpanded)
{
    // Revisions count only inside a movie.
    CDocObj doc;
    auto* pScene = AddNamed<CSceneObj>(&doc, "scene");
    auto* pGroup = AddNamed<CSymbolObj>(pScene, "group");
    auto* pChild = AddNamed<CSymbolObj>(pGroup, "child");
    // New nodes start open; an open node answers for itself only.
    pGroup->SetExpanded(false, false);
    pChild->SetExpanded(false, false);
    EXPECT_FALSE(pChild->IsHiddenInLayout());
    const int nRevision = pGroup->GetRevision();
    pGroup->SetHideInLayout(true);
    pGroup->SetHideInLayout(true);
    EXPECT_EQ(pGroup->GetRevision(), nRevision + 1);
    EXPECT_TRUE(pChild->IsHiddenInLayout());
    EXPECT_TRUE(pChild->IsLockedInLayout());
    pGroup->SetExpanded(true, false);
    EXPECT_FALSE(pChild->IsHiddenInLayout());
    EXPECT_FALSE(pGroup->IsHiddenInLayout());
}

TEST(CSymbolObjHandles, HandlePointsAreKeptAtHalfTwips)
{
    CSymbolObj symbol(nullptr);
    EXPECT_EQ(symbol.AddHandle(QStringLiteral("a"), CDoublePoint(1.26, 2.74), 0, 3), 0);
    EXPECT_EQ(symbol.AddHandle(QStringLiteral("b"), CDoublePoint(0, 0), 1, 0), 1);
    EXPECT_EQ(symbol.FindHandle(QStringLiteral("b")), 1);
    EXPECT_EQ(symbol.FindHandle(QStringLiteral("c")), -1);
    EXPECT_EQ(symbol.GetHandlePoint(0, false), CDoublePoint(1.5, 2.5));
    EXPECT_EQ(symbol.GetHandleCounter(0), 3);
    EXPECT_TRUE(symbol.SetHandleCounter(0, 4));
    EXPECT_EQ(symbol.GetHandleCounter(0), 4);
    EXPECT_TRUE(symbol.GetHandlePoint(5, false).IsUnset());
}

// A name is in the table once: adding it again changes nothing. Clearing empties every column, and
// the table then takes the same names afresh.
TEST(CSymbolObjHandles, NamesAreUniqueAndClearingEmptiesTheTable)
{
    CSymbolObj symbol(nullptr);
    ASSERT_EQ(symbol.AddHandle(QStringLiteral("a"), CDoublePoint(10, 20), -16, 3), 0);
    EXPECT_EQ(symbol.AddHandle(QStringLiteral("a"), CDoublePoint(99, 99), -112, 7), -1);
    EXPECT_EQ(symbol.GetHandleCount(), 1);
    EXPECT_EQ(symbol.GetHandleCode(0), -16);
    EXPECT_EQ(symbol.GetHandleCounter(0), 3);
    EXPECT_EQ(symbol.GetHandlePoint(0, false), CDoublePoint(10, 20));
    ASSERT_EQ(symbol.AddHandle(QStringLiteral("A"), CDoublePoint(0, 0), -116, 0), 1); // names keep their case

    symbol.ClearHandles();
    EXPECT_EQ(symbol.GetHandleCount(), 0);
    EXPECT_EQ(symbol.FindHandle(QStringLiteral("a")), -1);
    EXPECT_EQ(symbol.GetHandleName(0), QString());
    EXPECT_EQ(symbol.GetHandleCode(0), -2147483647 - 1);
    EXPECT_EQ(symbol.GetHandleCounter(0), -2147483647 - 1);
    EXPECT_TRUE(symbol.GetHandlePoint(0, false).IsUnset());
    CKVValue value;
    EXPECT_FALSE(symbol.GetHandleProperty(QStringLiteral("a"), QStringLiteral("x"), value));

    EXPECT_EQ(symbol.AddHandle(QStringLiteral("a"), CDoublePoint(4, 6), -96, -2147483647 - 1), 0);
    EXPECT_EQ(symbol.GetHandleCode(0), -96);
    EXPECT_EQ(symbol.GetHandlePoint(0, false), CDoublePoint(4, 6));
}

namespace
{
// The stage tools as the selection tool reports them: its mode, its transform mode and its group.
class CStageToolsState : public IStageTools
{
public:
    CStageToolsState() { m_pPrevious = SetStageTools(this); }
    ~CStageToolsState() override { SetStageTools(m_pPrevious); }
    CBrivoObj* GetTransformGroup() const override { return m_pGroup; }
    int GetTransformMode() const override { return m_nMode; }
    eSelectToolState GetSelectToolState() const override { return m_state; }
    CBrivoObj* m_pGroup = nullptr;
    int m_nMode = 0;
    eSelectToolState m_state = ssTransform;

private:
    IStageTools* m_pPrevious;
};

// A point outside the first handle of the symbol, on the diagonal away from its box, that lies in the
// handle's rotation zone.
std::optional<CDoublePoint> FindRotationZonePoint(CSymbolObj& symbol)
{
    CDoublePoint h[8];
    symbol.GetHandlePoints(h, 8, false);
    const CDoublePoint d = h[0] - h[2];
    const double dLength = d.GetLength();
    for (int nStep = 0; nStep < 2000; nStep += 2)
    {
        const CDoublePoint pt(h[0].x + d.x * nStep / dLength, h[0].y + d.y * nStep / dLength);
        if (symbol.HitTestHandle(pt, false) == 0 && symbol.IsRotateHit())
        {
            return pt;
        }
    }
    return std::nullopt;
}
} // namespace

TEST(CSymbolObjHandles, HandleHitTestsFollowTheStageToolsOfTheirProgram)
{
    CSceneObj scene(nullptr);
    auto* a = AddNamed<CSymbolObj>(&scene, "a");
    a->SetMatrix(Placement(0, 0, 4));
    auto* b = AddNamed<CSymbolObj>(&scene, "b");
    b->SetMatrix(Placement(4000, 4000, 4));
    CStageToolsState tools;

    // Each object keeps its own rotate flag: a later test of another object leaves it alone.
    const std::optional<CDoublePoint> ptRotate = FindRotationZonePoint(*a);
    ASSERT_TRUE(ptRotate.has_value());
    CDoublePoint hb[8];
    b->GetHandlePoints(hb, 8, false);
    EXPECT_EQ(b->HitTestHandle(hb[0], false), 0);
    EXPECT_FALSE(b->IsRotateHit());
    EXPECT_TRUE(a->IsRotateHit());

    // Distorting has no rotation zones.
    tools.m_nMode = 2;
    EXPECT_EQ(a->HitTestHandle(*ptRotate, false), -1);
    EXPECT_FALSE(a->IsRotateHit());
    tools.m_nMode = 0;

    // Only selected children are tried, unless the tools transform a group: its handles come first.
    int nIndex = 0;
    EXPECT_EQ(scene.HitTestChildHandles(hb[0], nIndex, false), nullptr);
    EXPECT_EQ(nIndex, -1);
    tools.m_pGroup = b;
    EXPECT_EQ(scene.HitTestChildHandles(hb[0], nIndex, false), b);
    EXPECT_EQ(nIndex, 0);
}

TEST(CSymbolObjScript, PropertiesReadAndWriteThePlacementInPixelsAndPercent)
{
    CSceneObj scene(nullptr);
    auto* pBack = AddNamed<CSymbolObj>(&scene, "front");
    auto* pSymbol = AddNamed<CSymbolObj>(&scene, "back");
    pSymbol->SetMatrix(Placement(200, 400, 2));
    const auto Get = [&](const char16_t* pszName)
    {
        CKVValue value;
        EXPECT_TRUE(pSymbol->GetProperty(QString::fromUtf16(pszName), value, false))
            << QString::fromUtf16(pszName).toStdString();
        return value;
    };
    EXPECT_DOUBLE_EQ(Get(u"_x").ToNumber(), 10.0);
    EXPECT_DOUBLE_EQ(Get(u"_y").ToNumber(), 20.0);
    EXPECT_DOUBLE_EQ(Get(u"_xscale").ToNumber(), 200.0);
    EXPECT_EQ(Get(u"depth").ToInteger(), 1);
    EXPECT_EQ(Get(u"elementType").ToString(), QStringLiteral("group"));
    EXPECT_FALSE(Get(u"hasTimeline").ToBoolean());
    EXPECT_EQ(Get(u"buttonTracking").ToString(), QStringLiteral("button"));

    EXPECT_TRUE(pSymbol->SetProperty(QStringLiteral("_alpha"), CKVValue(50), false));
    EXPECT_EQ(Get(u"_alpha").ToInteger(), 50);
    EXPECT_TRUE(pSymbol->SetProperty(QStringLiteral("buttonTracking"), CKVValue(u"Menu"), false));
    EXPECT_TRUE(pSymbol->GetTrackAsMenu());
    EXPECT_TRUE(pSymbol->SetProperty(QStringLiteral("_visible"), CKVValue(false), false));
    EXPECT_TRUE(pSymbol->GetHideInLayout());
    EXPECT_TRUE(pSymbol->SetProperty(QStringLiteral("_x"), CKVValue(30.0), false));
    EXPECT_DOUBLE_EQ(pSymbol->GetMatrix().GetTranslation().x, 600.0);

    CKVValue value;
    EXPECT_TRUE(scene.GetProperty(QStringLiteral("hasTimeline"), value, false));
    EXPECT_TRUE(value.ToBoolean());
    EXPECT_NE(pBack, nullptr);
}

TEST(CSymbolObjGrouping, GroupingAndUngroupingKeepEveryObjectWhereItWas)
{
    for (const bool bAsClip : {false, true})
    {
        SCOPED_TRACE(bAsClip ? "movie clip" : "group");
        CSceneObj scene(nullptr);
        auto* a = AddNamed<CSymbolObj>(&scene, "a");
        a->SetMatrix(Placement(100, 0, 1));
        auto* b = AddNamed<CSymbolObj>(&scene, "b");
        b->SetMatrix(Placement(300, 200, 2));
        auto* c = AddNamed<CSymbolObj>(&scene, "c");
        const CDoublePoint ptA = a->GetMatrixToContainer(false).TransformPoint(CDoublePoint(1, 2));
        const CDoublePoint ptB = b->GetMatrixToContainer(false).TransformPoint(CDoublePoint(1, 2));
        scene.SelectOnlyChild(a);
        scene.SelectWithModifiers(b, false, true, false);
        CSymbolObj* pGroup = bAsClip ? scene.GroupSelectionAsSprite() : scene.GroupSelection();
        ASSERT_NE(pGroup, nullptr);
        EXPECT_EQ(pGroup->IsSprite(), bAsClip);
        EXPECT_EQ(pGroup->GetParent(), &scene);
        EXPECT_EQ(a->GetParent(), pGroup);
        EXPECT_EQ(b->GetParent(), pGroup);
        EXPECT_EQ(scene.GetChildren().GetCount(), 2);
        EXPECT_EQ(c->GetParent(), &scene);
        const CDoublePoint ptA2 = a->GetMatrixToContainer(false).TransformPoint(CDoublePoint(1, 2));
        const CDoublePoint ptB2 = b->GetMatrixToContainer(false).TransformPoint(CDoublePoint(1, 2));
        EXPECT_NEAR(ptA2.x, ptA.x, 0.5);
        EXPECT_NEAR(ptA2.y, ptA.y, 0.5);
        EXPECT_NEAR(ptB2.x, ptB.x, 0.5);
        EXPECT_NEAR(ptB2.y, ptB.y, 0.5);

        scene.SelectOnlyChild(pGroup);
        EXPECT_TRUE(scene.UngroupSelection(false));
        EXPECT_EQ(scene.GetChildren().GetCount(), 3);
        EXPECT_EQ(a->GetParent(), &scene);
        const CDoublePoint ptB3 = b->GetMatrixToContainer(false).TransformPoint(CDoublePoint(1, 2));
        EXPECT_NEAR(ptB3.x, ptB.x, 0.5);
        EXPECT_NEAR(ptB3.y, ptB.y, 0.5);
        CBrivoObj::FlushPendingDeletes();
    }
}

TEST(CSymbolObjGrouping, AGroupConvertsToAButtonWhoseUpStateHoldsItsChildren)
{
    CSceneObj scene(nullptr);
    auto* pGroup = AddNamed<CSymbolObj>(&scene, "g");
    auto* pChild = AddNamed<CSymbolObj>(pGroup, "child");
    CSymbolObj* pResult = pGroup->ConvertToButton();
    auto* pButton = DynamicDowncast<CButtonObj>(pResult);
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetParent(), &scene);
    CSymbolObj* pUp = pButton->GetStateChild(CButtonObj::STATE_UP);
    ASSERT_NE(pUp, nullptr);
    ASSERT_EQ(pUp->GetChildren().GetCount(), 1);
    EXPECT_EQ(pUp->GetChildren().GetHead(), pGroup);
    EXPECT_EQ(pChild->GetParent(), pGroup);
    EXPECT_EQ(pButton->ConvertToButton(), pButton);
    CBrivoObj::FlushPendingDeletes();
}

TEST(CSymbolObjLists, EffectsAndEventsAreAdmittedByKindOfObject)
{
    CSceneObj scene(nullptr);
    auto* pSymbol = AddNamed<CSymbolObj>(&scene, "s");
    EXPECT_FALSE(scene.CanHaveEffects());
    EXPECT_TRUE(pSymbol->CanHaveEffects());
    EXPECT_TRUE(pSymbol->AllowsMouseEvents());
    pSymbol->SetButtonState(CButtonObj::STATE_OVER);
    EXPECT_FALSE(pSymbol->AllowsMouseEvents());
    EXPECT_FALSE(pSymbol->AllowsFunctions());
    pSymbol->SetButtonState(0);

    // A hide or show that changes nothing is not added unless forced.
    EXPECT_TRUE(pSymbol->AddHideEffect(5, false));
    EXPECT_FALSE(pSymbol->AddHideEffect(7, false));
    EXPECT_TRUE(pSymbol->AddHideEffect(8, true));
    EXPECT_TRUE(pSymbol->AddShowEffect(9, false));
    ASSERT_EQ(pSymbol->GetEffectList().GetChildren().GetCount(), 3);
    EXPECT_TRUE(pSymbol->GetEffectList().GetTailItem()->IsShow());
    EXPECT_EQ(pSymbol->GetEffectList().GetTailItem()->GetStartFrame(), 9);
}

// Effects added frame after frame skip the sort; one that starts before the last is still sorted in,
// and one that starts while the last still runs is moved to its end. Either way the list ends as
// AddEffect leaves it.
TEST(CSymbolObjLists, EffectsAddedInOrderEndAsAddEffectLeavesThem)
{
    struct SAdded
    {
        char cKind; // 'p' place, 'h' hide, 'm' a move of four frames
        int nFrame;
    };
    const std::vector<SAdded> aAdded = {{'p', 2}, {'m', 3}, {'p', 5}, {'h', 1}, {'p', 9}, {'h', 9}};
    const auto effectsAdded = [&](bool bInOrder)
    {
        CSceneObj scene(nullptr);
        auto* pSymbol = AddNamed<CSymbolObj>(&scene, "s");
        for (const SAdded& added : aAdded)
        {
            if (added.cKind == 'p')
            {
                EXPECT_TRUE(
                    pSymbol->AddPlaceEffect(added.nFrame, CMatrix3(), CColorTransform(), true, bInOrder));
            }
            else if (added.cKind == 'h')
            {
                EXPECT_TRUE(pSymbol->AddHideEffect(added.nFrame, true, bInOrder));
            }
            else
            {
                auto* pMove = new CEffectTransform;
                pMove->SetStartFrame(added.nFrame);
                pMove->SetFrameCount(4);
                bInOrder ? pSymbol->AppendEffectInOrder(pMove) : void(pSymbol->AddEffect(pMove));
            }
            EXPECT_FALSE(pSymbol->GetEffectSortFlag());
        }
        std::vector<std::pair<int, bool>> aEffects; // start frame, hide
        for (POSITION pos = pSymbol->GetEffectList().GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* p = pSymbol->GetEffectList().GetNextItem(pos);
            aEffects.emplace_back(p->GetStartFrame(), p->IsHide());
        }
        return aEffects;
    };
    const auto aSorted = effectsAdded(false);
    EXPECT_EQ(aSorted, (std::vector<std::pair<int, bool>>{
                           {1, true}, {2, false}, {3, false}, {7, false}, {9, false}, {10, true}}));
    EXPECT_EQ(effectsAdded(true), aSorted);
}

TEST(CSymbolObjBounds, GroupBoundsUniteTheirPlacedChildrenAndHitTestsFollowThem)
{
    // An empty symbol stands as a 26-pixel square around its origin.
    CSceneObj scene(nullptr);
    auto* pGroup = AddNamed<CSymbolObj>(&scene, "group");
    auto* a = AddNamed<CSymbolObj>(pGroup, "a");
    a->SetMatrix(Placement(1000, 0, 1));
    auto* b = AddNamed<CSymbolObj>(pGroup, "b");
    b->SetMatrix(Placement(0, 2000, 2));
    const CDoubleRect rc = pGroup->GetBounds(0, true, false);
    EXPECT_EQ(rc, CDoubleRect(-520.0, -260.0, 1260.0, 2520.0));
    // An expanded group is hit anywhere in its box; a closed one only on its children.
    EXPECT_TRUE(pGroup->HitTest(0, CDoublePoint(600, 600), true));
    pGroup->SetExpanded(false, false);

    const struct
    {
        const char* pszName;
        CDoublePoint pt;
        bool bHit;
    } cases[] = {
        {"inside a", CDoublePoint(1100, 100), true},
        {"inside b", CDoublePoint(-500, 2500), true},
        {"between", CDoublePoint(600, 600), false},
        {"outside", CDoublePoint(5000, 5000), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(pGroup->HitTest(0, c.pt, true), c.bHit);
    }
}

// ---- Bounds of deep containers ----

namespace
{
// Groups nested one in another under the scene, each placed by the matrix given; the last is the leaf.
std::vector<CSymbolObj*> BuildChain(CBrivoObj* pTop, int nDepth, const CMatrix3& m)
{
    std::vector<CSymbolObj*> aChain;
    for (CBrivoObj* pParent = pTop; static_cast<int>(aChain.size()) < nDepth; pParent = aChain.back())
    {
        aChain.push_back(AddNamed<CSymbolObj>(pParent, "g"));
        aChain.back()->SetMatrix(m);
    }
    return aChain;
}

long long ComputeCount(const std::vector<CSymbolObj*>& aChain)
{
    long long n = 0;
    for (const CSymbolObj* p : aChain)
    {
        n += p->GetBoundsComputeCount();
    }
    return n;
}

::testing::AssertionResult Near(const CDoubleRect& a, const CDoubleRect& b)
{
    const double d = std::max({std::fabs(a.left - b.left), std::fabs(a.top - b.top),
                               std::fabs(a.right - b.right), std::fabs(a.bottom - b.bottom)});
    if (d < 1e-6)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom << ") against (" << b.left
           << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// The leaf's box mapped through every matrix up to (not including) the chain's first group.
CDoubleRect ReferenceBounds(const std::vector<CSymbolObj*>& aChain)
{
    CDoublePoint corners[4];
    aChain.back()->GetBounds(0, true, false).GetCorners(corners);
    for (size_t i = aChain.size() - 1; i > 0; --i)
    {
        aChain[i]->GetMatrix().TransformPoints(corners, 4);
    }
    CDoubleRect rc;
    rc.BoundsOfPoints(corners, 4);
    return rc;
}
} // namespace

TEST(CSymbolObjBounds, AppendingAtTheBottomOfADeepChainComputesEachContainerOnce)
{
    // Every append re-centres each enclosing group, which needs its bounds. Each is computed once from
    // its children's caches; before, each went down to the leaf again, a thousand levels taking
    // about as many times the work.
    CDocObj doc;
    auto* pScene = AddNamed<CSceneObj>(&doc, "scene");
    const int nDepth = 1000;
    const std::vector<CSymbolObj*> aChain = BuildChain(pScene, nDepth, Placement(20, 0, 1));
    const long long n = nDepth;
    EXPECT_LE(ComputeCount(aChain), 2 * n * (n + 1) / 2);
    EXPECT_TRUE(Near(aChain.front()->GetBounds(0, true, false), ReferenceBounds(aChain)));

    // Asking again costs nothing; a change at the bottom makes each container compute once more.
    const long long nBuilt = ComputeCount(aChain);
    aChain.front()->GetBounds(0, true, false);
    EXPECT_EQ(ComputeCount(aChain), nBuilt);
    aChain.back()->SetMatrix(Placement(5000, 0, 1));
    const CDoubleRect rc = aChain.front()->GetBounds(0, true, false);
    EXPECT_LE(ComputeCount(aChain) - nBuilt, 2 * n);
    EXPECT_TRUE(Near(rc, ReferenceBounds(aChain)));
}

TEST(CSymbolObjBounds, WrappingAChainInNewGroupsIsLinear)
{
    // A chain built from the leaf up: each new group is computed once from its one child's cache.
    CDocObj doc;
    auto* pScene = AddNamed<CSceneObj>(&doc, "scene");
    std::vector<CSymbolObj*> aChain = {new CSymbolObj(nullptr)};
    const int nDepth = 1000;
    while (static_cast<int>(aChain.size()) < nDepth)
    {
        auto* pGroup = new CSymbolObj(nullptr);
        pGroup->AddChildTail(aChain.front());
        aChain.front()->SetMatrix(Placement(20, 10, 1));
        aChain.insert(aChain.begin(), pGroup);
        pGroup->GetBounds(0, true, false);
    }
    pScene->AddChildTail(aChain.front());
    EXPECT_LE(ComputeCount(aChain), 4LL * nDepth);
    EXPECT_TRUE(Near(aChain.front()->GetBounds(0, true, false), ReferenceBounds(aChain)));
}

TEST(CSymbolObjBounds, RotatedAndScaledContainersKeepExactBounds)
{
    // Under a rotation the box of a box is larger than the box of its content: such a container
    // takes its children through the rotation instead of its own cached box.
    struct SCase
    {
        const char* pszName;
        CMatrix3 m;
    } cases[] = {
        {"scaled and moved", Placement(300, -40, 1.5)},
        {"mirrored", Placement(-20, 0, -1)},
        {"rotated", Components(10, 20, 1, 1, 30, 120)},
        {"skewed", Components(0, 0, 1, 2, 0, 70)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CSceneObj scene(nullptr);
        const std::vector<CSymbolObj*> aChain = BuildChain(&scene, 6, c.m);
        EXPECT_TRUE(Near(aChain.front()->GetBounds(0, true, false), ReferenceBounds(aChain)));
        aChain[3]->SetMatrix(Placement(700, 0, 1));
        EXPECT_TRUE(Near(aChain.front()->GetBounds(0, true, false), ReferenceBounds(aChain)));
    }
}

TEST(CButtonObjRecord, ASchemaThreeButtonNumbersItsChildrenAndUsesItsBoundingBox)
{
    CButtonObj source(nullptr);
    for (const char* pszName : {"first", "second", "third"})
    {
        AddNamed<CSymbolObj>(&source, pszName);
    }
    // The symbol part, then the button fields of that version: the menu byte, the automatic Hit
    // state and the bounding-box switch.
    const Bytes bytes = Write(
        [&](CArchive& ar)
        {
            source.CSymbolObj::Serialize(ar);
            ar << uint8_t(3) << uint8_t(1) << int32_t(0) << int32_t(1);
        });
    CButtonObj loaded(nullptr);
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(ar.GetRemaining(), 0u);
    EXPECT_TRUE(loaded.GetTrackAsMenu());
    EXPECT_TRUE(loaded.GetUseBoundingBox());
    EXPECT_FALSE(loaded.GetAutoOverState());
    EXPECT_FALSE(loaded.GetAutoDownState());
    EXPECT_FALSE(loaded.GetAutoHitState());
    EXPECT_FALSE(loaded.GetShowAllStates());
    for (int n = CButtonObj::STATE_UP; n <= CButtonObj::STATE_DOWN; ++n)
    {
        ASSERT_NE(loaded.GetStateChild(n), nullptr) << n;
    }
    EXPECT_EQ(loaded.GetStateChild(CButtonObj::STATE_UP)->GetName(), QStringLiteral("first"));
    EXPECT_EQ(loaded.GetStateChild(CButtonObj::STATE_DOWN)->GetName(), QStringLiteral("third"));
}

TEST(CButtonObjRecord, TheCurrentRecordKeepsTheAutomaticStates)
{
    CButtonObj button(nullptr);
    button.CreateDefaultStates();
    button.SetAutoDownState(false);
    button.SetShowAllStates(true);
    button.SetUseBoundingBox(true);
    const Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(&button); });
    CButtonObj* pLoaded = ReadBack<CButtonObj>(bytes);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->GetAutoOverState());
    EXPECT_FALSE(pLoaded->GetAutoDownState());
    EXPECT_TRUE(pLoaded->GetAutoHitState());
    EXPECT_TRUE(pLoaded->GetShowAllStates());
    EXPECT_TRUE(pLoaded->GetUseBoundingBox());
    EXPECT_NE(pLoaded->GetStateChild(CButtonObj::STATE_DOWN), nullptr);
    EXPECT_EQ(pLoaded->GetStateChild(CButtonObj::STATE_OVER), nullptr);
    EXPECT_TRUE(TreesEqual(&button, pLoaded));
    CBrivoObj::DeleteObject(pLoaded);
}

TEST(CSymbolObjPlacement, AFrameTakesThePlacementOfTheEffectAtIt)
{
    CSceneObj scene(nullptr);
    auto* pSymbol = AddNamed<CSymbolObj>(&scene, "moving");
    pSymbol->SetMatrix(Placement(0, 0, 1));
    auto* pMove = new CEffectTransform(&pSymbol->GetEffectList());
    pMove->SetStartFrame(2);
    pMove->SetFrameCount(5);
    pMove->SetStartMatrix(Placement(0, 0, 1));
    pMove->SetEndMatrix(Placement(400, 0, 1));
    pMove->SetStartColorTransform(CColorTransform());
    const CColorTransform faded(128, 256, 256, 256, 0, 0, 0, 0);
    pMove->SetEndColorTransform(faded);
    pSymbol->AddEffect(pMove);

    EXPECT_DOUBLE_EQ(pSymbol->GetMatrixAtFrame(0).GetTranslation().x, 0.0);
    const double xMiddle = pSymbol->GetMatrixAtFrame(4).GetTranslation().x;
    EXPECT_GT(xMiddle, 0.0);
    EXPECT_LT(xMiddle, 400.0);
    EXPECT_DOUBLE_EQ(pSymbol->GetMatrixAtFrame(10).GetTranslation().x, 400.0);
    EXPECT_EQ(pSymbol->GetColorTransformAtFrame(10), faded);
    EXPECT_TRUE(pSymbol->GetColorTransformAtFrame(0).IsIdentity());
}

namespace
{
// One effect of a kept-walk case: Place, Move or Remove, its frames and its path.
struct SEffectSpan
{
    // 'P' place, 'M' move, 'm' move by an offset from where the object is, 'n' the same leaving the
    // colour as it is, 'R' remove
    char cKind;
    int nStart;
    int nCount;
    int nPathType = -1;
    bool bOrient = false;
};

// bAsListed: the effects stay in the order given rather than that of their start frames.
void AddSpans(CSymbolObj* pSymbol, const std::vector<SEffectSpan>& aSpans, bool bAsListed = false)
{
    int i = 0;
    for (const SEffectSpan& span : aSpans)
    {
        CEffectObj* p =
            span.cKind == 'P'   ? static_cast<CEffectObj*>(new CEffectShow(&pSymbol->GetEffectList()))
            : span.cKind == 'R' ? static_cast<CEffectObj*>(new CEffectHide(&pSymbol->GetEffectList()))
                                : new CEffectTransform(&pSymbol->GetEffectList());
        p->SetStartFrame(span.nStart);
        p->SetFrameCount(span.nCount);
        ++i;
        p->SetEndMatrix(
            Components(300.0 * i, 100.0 * (i % 3), 1.0 + 0.25 * i, 1.0, 30.0 * i, 90.0 + 30.0 * i));
        p->SetEndColorTransform(CColorTransform(256 - 40 * i, 256, 200, 256, 0, 10 * i, 0, 0));
        if (span.cKind == 'n')
        {
            p->EndState().m_nPositionMode = SEffectState::MODE_ADD;
            p->EndState().m_nColorMode = p->EndState().m_nAlphaMode = 0;
        }
        if (span.cKind == 'm')
        {
            // Where it ends depends on where it starts, and so does its colour.
            p->EndState().m_nPositionMode = SEffectState::MODE_ADD;
            p->EndState().m_ptPosition = CDoublePoint(15.0 * i, -10.0);
            p->EndState().m_nColorMode = SEffectState::MODE_ADD_X;
            p->EndState().m_nAlphaMode = SEffectState::MODE_SUBTRACT_X;
        }
        p->SetKeyCount(span.nPathType);
        p->SetFirstKeyPoint(CDoublePoint(120, -80));
        p->SetLastKeyPoint(CDoublePoint(-60, 40));
        p->SetOrientToPath(span.bOrient);
        p->Easing().m_aAmount[SEffectEasing::CHANNEL_POSITION] = 2;
        p->Easing().m_abEaseIn[SEffectEasing::CHANNEL_POSITION] = true;
        if (bAsListed)
        {
            pSymbol->GetEffectList().AddChildTail(p);
        }
        else
        {
            pSymbol->AddEffect(p);
        }
    }
    pSymbol->InvalidateCachedFrame();
}

void ExpectSameMatrix(const CMatrix3& expected, const CMatrix3& actual, int nFrame)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(expected(r, c), actual(r, c)) << "frame " << nFrame << " at " << r << "," << c;
        }
    }
}

// Each frame worked out alone, then asked of the kept walks forwards (as a movie is written),
// backwards and jumping about.
void ExpectKeptWalksGiveFramesAlone(CSymbolObj* pSymbol, int nFrames)
{
    std::vector<CMatrix3> aMatrix;
    std::vector<CColorTransform> aColor;
    for (int f = 0; f < nFrames; ++f)
    {
        pSymbol->InvalidateCachedFrame();
        aMatrix.push_back(pSymbol->GetMatrixAtFrame(f));
        aColor.push_back(pSymbol->GetColorTransformAtFrame(f));
    }
    std::vector<int> aOrder;
    for (int f = 0; f < nFrames; ++f)
    {
        aOrder.push_back(f);
    }
    for (int f = nFrames - 1; f >= 0; --f)
    {
        aOrder.push_back(f);
    }
    for (int f = 0; f < nFrames; ++f)
    {
        aOrder.push_back(f * 7 % nFrames);
    }
    for (const int f : aOrder)
    {
        ExpectSameMatrix(aMatrix[size_t(f)], pSymbol->GetMatrixAtFrameKept(1, f), f);
        EXPECT_EQ(aColor[size_t(f)], pSymbol->GetColorTransformAtFrameKept(1, f)) << "frame " << f;
    }
}
} // namespace

// A writer asks for frame after frame while the movie stays as it is: the walks of the effects it
// keeps give exactly what each frame gives when it is worked out alone, in any order of frames, in
// the object's own coordinates and in a parent placement's (one without an inverse included, where an
// effect's end is taken in the object's own coordinates rather than those its frames were made in).
TEST(CSymbolObjPlacement, KeptEffectWalksGiveWhatEachFrameGivesAlone)
{
    const struct
    {
        const char* pszCase;
        std::vector<SEffectSpan> aSpans;
        bool bAsListed = false;
    } kCases[] = {
        {"placed, then moved", {{'P', 0, 1}, {'M', 1, 5}}},
        {"a curved move turning with its path", {{'M', 2, 6, 2, true}}},
        {"moves with a gap between", {{'M', 0, 4, 1}, {'M', 8, 5, -1, true}}},
        {"a short move inside a long one", {{'M', 0, 11}, {'M', 4, 3, 2}}},
        {"a move without frames", {{'M', 3, 0}, {'M', 3, 3}}},
        {"a move that starts before the first frame", {{'M', -2, 5}, {'M', 5, 4}}},
        {"removed between moves", {{'M', 0, 5}, {'R', 5, 1}, {'P', 7, 1}, {'M', 8, 3}}},
        {"curved moves by offsets one after another",
         {{'m', 0, 3, 2}, {'m', 3, 4, 1, true}, {'m', 7, 5, -1}}},
        {"placed, moved by offsets twice, placed at a frame of the second move",
         {{'P', 0, 1}, {'m', 1, 4, 2}, {'m', 5, 6, 1}, {'P', 7, 1}}},
        {"a list out of start order", {{'M', 6, 3}, {'n', 0, 10, 2}, {'m', 12, 2}}, true},
    };
    const struct
    {
        const char* pszParent;
        CMatrix3 parent;
        CColorTransform parentColor;
    } kParents[] = {
        {"no parent placement", CMatrix3(), CColorTransform()},
        {"a parent placement", Components(-300, 120, 2.0, 0.5, 20, 100),
         CColorTransform(128, 256, 200, 256, 30, 0, -20, 0)},
        {"a parent placement without an inverse", Placement(50, 50, 0), CColorTransform()},
    };
    constexpr int kFrames = 16;
    for (const auto& c : kCases)
    {
        for (const auto& parent : kParents)
        {
            SCOPED_TRACE(c.pszCase);
            SCOPED_TRACE(parent.pszParent);
            CSceneObj scene(nullptr);
            auto* pSymbol = AddNamed<CSymbolObj>(&scene, "moving");
            pSymbol->SetMatrix(Placement(40, 60, 1));
            pSymbol->GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2] = parent.parent;
            pSymbol->GetPlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_EXTRA2] = parent.parentColor;
            AddSpans(pSymbol, c.aSpans, c.bAsListed);
            ExpectKeptWalksGiveFramesAlone(pSymbol, kFrames);
        }
    }
}

namespace
{
// Shows other frames in a loop: offset k of the effect shows frame nTarget + (k + nPhase) % nLoop.
class CLoopFramesEffect : public CEffectObj
{
public:
    CLoopFramesEffect(CBrivoObj* pOwner, int nStart, int nCount, int nTarget, int nLoop, int nPhase = 0)
        : CEffectObj(pOwner)
        , m_nTarget(nTarget)
        , m_nLoop(nLoop)
        , m_nPhase(nPhase)
    {
        SetStartFrame(nStart);
        SetFrameCount(nCount);
    }
    bool IsFrameMapping() const override { return true; }
    int MapFrame(int nOffset) const override { return m_nTarget + (nOffset + m_nPhase) % m_nLoop; }

private:
    int m_nTarget;
    int m_nLoop;
    int m_nPhase;
};

struct SFrameAlone
{
    CMatrix3 matrix;
    CColorTransform color;
};

std::vector<SFrameAlone> FramesAlone(CSymbolObj* pSymbol, int nFrames)
{
    std::vector<SFrameAlone> a;
    for (int f = 0; f < nFrames; ++f)
    {
        pSymbol->InvalidateCachedFrame();
        a.push_back({pSymbol->GetMatrixAtFrame(f), pSymbol->GetColorTransformAtFrame(f)});
    }
    pSymbol->InvalidateCachedFrame();
    return a;
}

// The placement and colour asked together under a key, frame after frame forwards and backwards.
void ExpectKeptPlacementsGiveFramesAlone(CSymbolObj* pSymbol, uint64_t nKey,
                                         const std::vector<SFrameAlone>& a)
{
    const int n = int(a.size());
    for (int i = 0; i < 2 * n; ++i)
    {
        const int f = i < n ? i : 2 * n - 1 - i;
        const CSymbolObj::SPlacementAtFrame placement = pSymbol->GetPlacementAtFrameKept(nKey, f);
        ExpectSameMatrix(a[size_t(f)].matrix, placement.m_matrix, f);
        EXPECT_EQ(a[size_t(f)].color, placement.m_color) << "frame " << f;
    }
}
} // namespace

// A frame under an effect that repeats earlier frames shows the frame it maps to, also where that
// frame lies under another such effect and where an effect maps into its own frames (the mapping
// repeats at most once per effect); the placement and the colour asked together under a key give
// what each frame gives alone, and an effect that repeats frames added while a key is kept is
// honoured under that key.
TEST(CSymbolObjPlacement, KeptPlacementsShowTheFramesRepeatEffectsMapTo)
{
    constexpr int kFrames = 22;
    constexpr uint64_t kKey = 3;
    CSceneObj scene(nullptr);
    auto* pSymbol = AddNamed<CSymbolObj>(&scene, "looping");
    pSymbol->SetMatrix(Placement(40, 60, 1));
    AddSpans(pSymbol, {{'M', 0, 6}, {'m', 6, 4, 2}});
    ExpectKeptPlacementsGiveFramesAlone(pSymbol, kKey, FramesAlone(pSymbol, kFrames));

    CEffectList& list = pSymbol->GetEffectList();
    pSymbol->AddEffect(new CLoopFramesEffect(&list, 10, 4, 2, 3));     // frames 10-13 show 2, 3, 4, 2
    pSymbol->AddEffect(new CLoopFramesEffect(&list, 14, 4, 10, 2));    // 14-17 show 10, 11: so 2, 3
    pSymbol->AddEffect(new CLoopFramesEffect(&list, 18, 2, 18, 2, 1)); // 18 and 19 map to each other
    const std::vector<SFrameAlone> a = FramesAlone(pSymbol, kFrames);
    for (const auto& [nFrame, nShown] : {std::pair{11, 3}, {12, 4}, {13, 2}, {14, 2}, {17, 3}})
    {
        SCOPED_TRACE(nFrame);
        ExpectSameMatrix(a[size_t(nShown)].matrix, a[size_t(nFrame)].matrix, nFrame);
        EXPECT_EQ(a[size_t(nShown)].color, a[size_t(nFrame)].color);
    }
    EXPECT_NE(a[9].matrix.GetTranslation(), a[11].matrix.GetTranslation()); // not the moves' end
    ExpectKeptPlacementsGiveFramesAlone(pSymbol, kKey, a);
    for (int f = 0; f < kFrames; ++f)
    {
        ExpectSameMatrix(a[size_t(f)].matrix, pSymbol->GetMatrixAtFrameKept(kKey + 1, f), f);
        EXPECT_EQ(a[size_t(f)].color, pSymbol->GetColorTransformAtFrameKept(kKey + 2, f)) << "frame " << f;
    }
}

// Moving the object or changing its effects drops what was kept for the frames: a twin asked for
// each frame alone gives the same after every edit.
TEST(CSymbolObjPlacement, KeptEffectWalksFollowEdits)
{
    CSceneObj scene(nullptr);
    auto* pKept = AddNamed<CSymbolObj>(&scene, "kept");
    auto* pAlone = AddNamed<CSymbolObj>(&scene, "alone");
    auto edit = [&](const std::function<void(CSymbolObj*, CEffectObj*)>& fn)
    {
        for (CSymbolObj* p : {pKept, pAlone})
        {
            fn(p, p->GetEffectList().GetHeadItem());
        }
    };
    auto expectSame = [&](uint64_t nKey, int nFrame)
    {
        pAlone->InvalidateCachedFrame();
        const CMatrix3 m = pKept->GetMatrixAtFrameKept(nKey, nFrame);
        ExpectSameMatrix(pAlone->GetMatrixAtFrame(nFrame), m, nFrame);
        EXPECT_EQ(pAlone->GetColorTransformAtFrame(nFrame),
                  pKept->GetColorTransformAtFrameKept(nKey, nFrame));
        return m.GetTranslation();
    };
    for (CSymbolObj* p : {pKept, pAlone})
    {
        p->SetMatrix(Placement(0, 0, 1));
        AddSpans(p, {{'M', 0, 10}});
    }
    edit(
        [](CSymbolObj*, CEffectObj* pMove)
        {
            pMove->SetStartMatrix(Placement(0, 0, 1));
            pMove->SetEndMatrix(Placement(900, 0, 1));
        });
    EXPECT_DOUBLE_EQ(900.0, expectSame(7, 9).x);

    // The end changes; the object's frames are told so.
    edit(
        [](CSymbolObj* p, CEffectObj* pMove)
        {
            pMove->SetEndMatrix(Placement(500, 0, 1));
            pMove->SetEndColorTransform(CColorTransform());
            p->InvalidateCachedFrame();
        });
    EXPECT_DOUBLE_EQ(500.0, expectSame(7, 9).x);
    EXPECT_TRUE(pKept->GetColorTransformAtFrameKept(7, 9).IsIdentity());

    // The object moves; so do the frames of an effect that starts where the object stands.
    edit(
        [](CSymbolObj* p, CEffectObj* pMove)
        {
            pMove->DropOwnStartPlacement();
            p->SetMatrix(Placement(0, 50, 1));
        });
    EXPECT_GT(expectSame(7, 0).y, 45.0);
    expectSame(7, 5);

    // Another key never takes what an earlier one kept, and key 0 keeps nothing.
    edit([](CSymbolObj*, CEffectObj* pMove) { pMove->SetEndMatrix(Placement(100, 50, 1)); });
    EXPECT_DOUBLE_EQ(100.0, expectSame(8, 9).x);
    expectSame(0, 8);
    edit([](CSymbolObj*, CEffectObj* pMove) { pMove->SetEndMatrix(Placement(300, 50, 1)); });
    EXPECT_DOUBLE_EQ(300.0, expectSame(0, 9).x);
}

// A writer may give the object another parent placement or colour transform from one frame to the
// next while it writes a movie: what the walks kept before is not taken for the frames after, not
// even the end of an effect the object has moved on from.
TEST(CSymbolObjPlacement, KeptEffectWalksFollowWhatTheyStartFrom)
{
    CSceneObj scene(nullptr);
    auto* pKept = AddNamed<CSymbolObj>(&scene, "kept");
    auto* pAlone = AddNamed<CSymbolObj>(&scene, "alone");
    for (CSymbolObj* p : {pKept, pAlone})
    {
        p->SetMatrix(Placement(40, 60, 1));
        AddSpans(p, {{'m', 0, 5, 2}, {'m', 5, 5}});
    }
    const CMatrix3 aParents[] = {Placement(0, 0, 2), Components(100, -50, 0.5, 1.5, 30, 120)};
    for (const int nFrame : {3, 8, 2, 7})
    {
        SCOPED_TRACE(nFrame);
        const CMatrix3& parent = aParents[size_t(nFrame % 2)];
        for (CSymbolObj* p : {pKept, pAlone})
        {
            p->GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2] = parent;
        }
        pAlone->InvalidateCachedFrame();
        ExpectSameMatrix(pAlone->GetMatrixAtFrame(nFrame), pKept->GetMatrixAtFrameKept(1, nFrame), nFrame);
    }
    const CColorTransform aColors[] = {CColorTransform(), CColorTransform(128, 256, 200, 256, 30, 0, -20, 0)};
    for (const int nFrame : {3, 8, 2, 7})
    {
        SCOPED_TRACE(nFrame);
        for (CSymbolObj* p : {pKept, pAlone})
        {
            p->GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2] = CMatrix3();
            p->SetColorTransform(aColors[size_t(nFrame % 2)]);
        }
        EXPECT_EQ(pAlone->GetColorTransformAtFrame(nFrame), pKept->GetColorTransformAtFrameKept(2, nFrame));
    }
}
