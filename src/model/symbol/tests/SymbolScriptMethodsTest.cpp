// The methods scripts call on a symbol, called through its script object on a small movie.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVScope.h"
#include "document/DocObj.h"
#include "model/BrivoScriptObject.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/symbol/SymbolServices.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// A stand-in for the vector shape object: it takes matrix changes as they come and stands as a
// plain symbol otherwise.
class CFakeShape : public CSymbolObj
{
public:
    explicit CFakeShape(CBrivoObj* pParent)
        : CSymbolObj(pParent)
    {
    }
    bool IsShape() const override { return true; }
    bool IsGroup() const override { return false; }
    void ApplyMatrixChange(const CMatrix3&, const CMatrix3& to, int, int, int) override { SetMatrix(to); }
    bool HasMotionData() const override { return m_bMotion; }
    bool m_bMotion = false;
};

// Records what the symbols ask of the shape subsystem and makes fake shapes.
class CFakeShapes : public ISymbolShapes
{
public:
    CFakeShapes() { m_pPrevious = SetSymbolShapes(this); }
    ~CFakeShapes() override { SetSymbolShapes(m_pPrevious); }
    bool IsVectorShape(const CSymbolObj* p) const override { return dynamic_cast<const CFakeShape*>(p); }
    CSymbolObj* CreateShape(CSymbolObj* pParent, CMovieDocument*, const SShapeRequest& r) override
    {
        m_aRequests.push_back(r);
        return new CFakeShape(pParent);
    }
    bool TransformVertices(CSymbolObj*, const CMatrix3& from, const CMatrix3& to) override
    {
        m_aTransforms.emplace_back(from, to);
        return true;
    }
    CSymbolObj* CreateMergedShape(CSymbolObj* pContainer, CSymbolObj*) override
    {
        auto* p = new CFakeShape(pContainer);
        p->SetNameRaw(N(u"merged"));
        return p;
    }
    void AppendShape(CSymbolObj*, CSymbolObj* pSource, bool bShareStyles) override
    {
        m_aMerged.append(pSource->GetName() + (bShareStyles ? N(u"+") : N(u"")));
    }
    void Recenter(CSymbolObj*) override { ++m_nRecentred; }

    std::vector<SShapeRequest> m_aRequests;
    std::vector<std::pair<CMatrix3, CMatrix3>> m_aTransforms;
    QStringList m_aMerged;
    int m_nRecentred = 0;

private:
    ISymbolShapes* m_pPrevious;
};

// Records the document commands the methods run.
class CFakeCommands : public ISymbolDocumentCommands
{
public:
    CFakeCommands() { m_pPrevious = SetSymbolDocumentCommands(this); }
    ~CFakeCommands() override { SetSymbolDocumentCommands(m_pPrevious); }
    bool RunAlignCommand(CMovieDocument*, int nCommand, CBrivoObj* p) override
    {
        m_aAligned.emplace_back(nCommand, GetAlignToPreference());
        return p != nullptr;
    }
    CBrivoObj* InsertLibraryInstance(CMovieDocument*, CSymbolObj* pContainer, CSymbolObj* pItem,
                                     const CDoublePoint& pt, bool) override
    {
        m_ptInserted = pt;
        m_pInsertedItem = pItem;
        m_pInsertedInto = pContainer;
        return pItem;
    }
    std::vector<std::pair<int, int>> m_aAligned; // command, AlignTo at the time
    CDoublePoint m_ptInserted;
    CSymbolObj* m_pInsertedItem = nullptr;
    CSymbolObj* m_pInsertedInto = nullptr;

private:
    ISymbolDocumentCommands* m_pPrevious;
};

CMatrix3 Placement(double tx, double ty, double s)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, s, s, 0, 90);
    return m;
}

template <typename T = CSymbolObj>
T* Add(CBrivoObj* pParent, const char16_t* pszName, double tx = 0, double ty = 0, double s = 1)
{
    auto* p = new T(pParent);
    p->SetNameRaw(N(pszName));
    p->SetMatrix(Placement(tx, ty, s));
    pParent->AddChildTail(p);
    return p;
}

// A movie with one scene holding two plain groups "a" and "b".
struct SMovie
{
    SMovie()
    {
        pDoc->EnsureContentList();
        pScene = new CSceneObj(pDoc);
        pScene->SetNameRaw(N(u"Main"));
        pDoc->AddChildTail(pScene);
        a = Add(pScene, u"a", 1000, 0, 1);
        b = Add(pScene, u"b", 0, 2000, 2);
        app.SetModifiedFlag(false);
    }
    ~SMovie() { CBrivoObj::FlushPendingDeletes(); }
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CSceneObj* pScene = nullptr;
    CSymbolObj* a = nullptr;
    CSymbolObj* b = nullptr;
};

struct SFlush
{
    ~SFlush() { CBrivoObj::FlushPendingDeletes(); }
};

CKVValue Call(CBrivoObj* pNode, const char16_t* pszMethod, std::vector<CKVValue> aArgs = {})
{
    return pNode->GetScriptObject().Get()->CallMethod(nullptr, N(pszMethod), aArgs);
}

KVObjectHandle Point(double x, double y)
{
    KVObjectHandle h = CBrivoObj::CreatePlainScriptObject();
    h.Get()->SetProperty(N(u"x"), CKVValue(x), false);
    h.Get()->SetProperty(N(u"y"), CKVValue(y), false);
    return h;
}

KVObjectHandle Rect(double l, double t, double r, double b)
{
    KVObjectHandle h = CBrivoObj::CreatePlainScriptObject();
    h.Get()->SetProperty(N(u"left"), CKVValue(l), false);
    h.Get()->SetProperty(N(u"top"), CKVValue(t), false);
    h.Get()->SetProperty(N(u"right"), CKVValue(r), false);
    h.Get()->SetProperty(N(u"bottom"), CKVValue(b), false);
    return h;
}

CSymbolObj* ChildAt(CBrivoObj* p, int i)
{
    POSITION pos = p->GetChildren().FindIndex(i);
    return pos ? AsSymbol(p->GetChildren().GetAt(pos)) : nullptr;
}

QStringList ChildNames(CBrivoObj* p)
{
    QStringList a;
    for (POSITION pos = p->GetChildren().GetHeadPosition(); pos; pos = CObjectList::NextOf(pos))
    {
        a.append(p->GetChildren().GetAt(pos)->GetName());
    }
    return a;
}
} // namespace

// ---- Function objects ----

TEST(CSymbolObjMethods, EachNameHasOneFunctionObjectAndReadingOneMarksTheMovieModified)
{
    SMovie m;
    const char16_t* names[] = {u"rotateVertices",
                               u"skewVertices",
                               u"resize",
                               u"addToLibraryAsCopy",
                               u"addToLibraryAsLink",
                               u"groupSelection",
                               u"group",
                               u"convertSelection",
                               u"convert",
                               u"breakIntoSelection",
                               u"breakInto",
                               u"unGroupSelection",
                               u"unGroup",
                               u"alignSelection",
                               u"getSelectionRect",
                               u"addItem",
                               u"addNewShape",
                               u"addNewContour",
                               u"addNewRectangle",
                               u"addNewOval",
                               u"addNewLine"};
    std::vector<CKVObjectBase*> aSeen;
    for (const char16_t* psz : names)
    {
        SCOPED_TRACE(N(psz).toStdString());
        const CKVValue fromA = m.a->GetScriptObject().Get()->GetPropertyValue(N(psz), false);
        const CKVValue fromB = m.b->GetScriptObject().Get()->GetPropertyValue(N(psz), false);
        ASSERT_TRUE(fromA.IsObject());
        EXPECT_TRUE(fromA.GetObjectPointer()->IsFunction());
        EXPECT_EQ(fromA.GetObjectPointer(), fromB.GetObjectPointer());
        EXPECT_EQ(std::count(aSeen.begin(), aSeen.end(), fromA.GetObjectPointer()), 0);
        aSeen.push_back(fromA.GetObjectPointer());
    }
    EXPECT_TRUE(m.app.IsModified());
    m.app.SetModifiedFlag(false);
    CKVValue v;
    EXPECT_FALSE(m.a->GetScriptMethod(N(u"Group"), v));
    EXPECT_FALSE(m.app.IsModified());
}

TEST(CSymbolObjMethods, AMethodCalledOnSomethingElseThanASymbolDoesNothing)
{
    SMovie m;
    CKVValue fn = m.a->GetScriptObject().Get()->GetPropertyValue(N(u"unGroupSelection"), false);
    CKVScope scope;
    scope.m_this = m.pDoc->GetContentList()->GetScriptObject();
    std::vector<CKVValue> aArgs;
    EXPECT_TRUE(fn.GetObjectPointer()->Call(&scope, aArgs).IsUndefined());
    // Missing kinds leave the result undefined too.
    EXPECT_TRUE(Call(m.pScene, u"groupSelection").IsUndefined());
    EXPECT_TRUE(Call(m.a, u"convert").IsUndefined());
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"a"), N(u"b")}));
}

// ---- Grouping ----

TEST(CSymbolObjMethods, GroupSelectionMakesTheKindAskedFor)
{
    const struct
    {
        const char16_t* pszKind;
        bool (CBrivoObj::*pfnIsKind)() const;
    } cases[] = {
        {u"group", &CBrivoObj::IsGroup},
        {u"MovieClip", &CBrivoObj::IsSprite},
        {u"BUTTON", &CBrivoObj::IsButton},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(N(c.pszKind).toStdString());
        SMovie m;
        m.pScene->SelectAllChildren(true);
        EXPECT_TRUE(Call(m.pScene, u"groupSelection", {CKVValue(c.pszKind)}).ToBoolean());
        ASSERT_EQ(m.pScene->GetChildren().GetCount(), 1);
        CSymbolObj* pNew = ChildAt(m.pScene, 0);
        EXPECT_TRUE((pNew->*c.pfnIsKind)());
        EXPECT_TRUE(m.pScene->IsChildSelected(pNew));
        // The two objects are inside, in the button in its Up state.
        CBrivoObj* pHolder =
            pNew->IsButton() ? static_cast<CButtonObj*>(pNew)->GetStateChild(CButtonObj::STATE_UP) : pNew;
        ASSERT_NE(pHolder, nullptr);
        CBrivoObj* pInner = pHolder;
        while (pInner->GetChildren().GetCount() == 1 && pInner->GetChildren().GetHead()->GetName() != N(u"a"))
        {
            pInner = pInner->GetChildren().GetHead();
        }
        EXPECT_EQ(ChildNames(pInner), QStringList({N(u"a"), N(u"b")}));
    }
    SMovie m;
    m.pScene->SelectAllChildren(true);
    EXPECT_TRUE(Call(m.pScene, u"groupSelection", {CKVValue(u"layer")}).IsUndefined());
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"a"), N(u"b")}));
}

TEST(CSymbolObjMethods, GroupOnAChildGroupsExactlyThatChild)
{
    SMovie m;
    m.pScene->SelectAllChildren(true);
    EXPECT_TRUE(Call(m.b, u"group", {CKVValue(u"group")}).ToBoolean());
    ASSERT_EQ(m.pScene->GetChildren().GetCount(), 2);
    EXPECT_EQ(ChildAt(m.pScene, 0), m.a);
    CSymbolObj* pGroup = ChildAt(m.pScene, 1);
    EXPECT_EQ(ChildNames(pGroup), QStringList({N(u"b")}));
    // The group stands where b stood: b's placement on the stage is unchanged.
    EXPECT_EQ(m.b->GetMatrix().Multiplied(pGroup->GetMatrix()).GetTranslation(), CDoublePoint(0, 2000));
}

TEST(CSymbolObjMethods, ShapesMergeIntoOneAndOtherObjectsAreLeftOutWithAMessage)
{
    CFakeShapes shapes;
    bztest::CRecordingMessageService messages;
    SMovie m;
    auto* s1 = Add<CFakeShape>(m.pScene, u"s1");
    auto* s2 = Add<CFakeShape>(m.pScene, u"s2");
    // A plain group of shapes is dissolved first, and its shapes merge too.
    auto* g = Add(m.pScene, u"g");
    Add<CFakeShape>(g, u"s3");
    for (CBrivoObj* p : {static_cast<CBrivoObj*>(m.a), static_cast<CBrivoObj*>(s1),
                         static_cast<CBrivoObj*>(s2), static_cast<CBrivoObj*>(g)})
    {
        m.pScene->AddToSelection(p, false);
    }
    m.a->AddHideEffect(5, true);
    EXPECT_TRUE(Call(m.pScene, u"groupSelection", {CKVValue(u"shape")}).ToBoolean());
    EXPECT_EQ(shapes.m_aMerged, QStringList({N(u"s1+"), N(u"s2+"), N(u"s3+")}));
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"a"), N(u"b"), N(u"merged")}));
    EXPECT_EQ(shapes.m_nRecentred, 1);
    EXPECT_EQ(m.pScene->GetSelection().GetCount(), 1);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].contains(N(u"not included when grouping as a shape")));
}

// ---- Converting ----

TEST(CSymbolObjMethods, ConvertToMovieClipKeepsTheEffectsOnTheSymbolInsideTheClip)
{
    SMovie m;
    for (int i = 0; i < 2; ++i)
    {
        auto* pMove = new CEffectTransform(&m.a->GetEffectList());
        pMove->SetStartFrame(i * 5);
        pMove->SetFrameCount(5);
        pMove->SetStartMatrix(Placement(1000, 0, 1));
        pMove->SetEndMatrix(Placement(1400, 100, 1));
        m.a->AddEffect(pMove);
    }
    EXPECT_TRUE(Call(m.a, u"convert", {CKVValue(u"movieclips")}).ToBoolean());
    auto* pClip = DynamicDowncast<CSpriteObj>(ChildAt(m.pScene, 0));
    ASSERT_NE(pClip, nullptr);
    EXPECT_EQ(ChildNames(pClip), QStringList({N(u"a")}));
    EXPECT_TRUE(pClip->IsStopAtEnd());
    EXPECT_EQ(pClip->GetLocalTranslation(), CDoublePoint(1000, 0));
    EXPECT_EQ(m.a->GetLocalTranslation(), CDoublePoint(0, 0));
    ASSERT_EQ(m.a->GetEffectList().GetChildren().GetCount(), 2);
    for (POSITION pos = m.a->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        CEffectObj* p = m.a->GetEffectList().GetNextItem(pos);
        EXPECT_EQ(p->GetStartPosition(), CDoublePoint(0, 0));
        EXPECT_EQ(p->GetEndPosition(), CDoublePoint(400, 100));
    }
}

// Whether the clip takes the symbol's whole placement or only its place, the transform origin of a
// scaled symbol stays where it stood.
TEST(CSymbolObjMethods, ConvertToMovieClipKeepsTheTransformOriginOfAScaledSymbol)
{
    for (const bool bKeepEffectsInside : {true, false})
    {
        SCOPED_TRACE(bKeepEffectsInside ? "effects inside" : "placement taken");
        SMovie m;
        m.b->SetTransformAnchor(0);
        m.b->SetTransformOrigin(CDoublePoint(100, 50));
        const CDoublePoint ptBefore = m.b->GetTransformOriginStagePosition(false);
        EXPECT_TRUE(
            Call(m.b, u"convert", {CKVValue(u"movieclip"), CKVValue(bKeepEffectsInside)}).ToBoolean());
        auto* pClip = DynamicDowncast<CSpriteObj>(ChildAt(m.pScene, 1));
        ASSERT_NE(pClip, nullptr);
        EXPECT_EQ(ChildNames(pClip), QStringList({N(u"b")}));
        EXPECT_EQ(pClip->GetTransformOriginStagePosition(false), ptBefore);
    }
}

TEST(CSymbolObjMethods, ASymbolWithoutAPlaceInAParentIsNotConverted)
{
    SFlush flush;
    CSymbolObj loose;
    EXPECT_FALSE(Call(&loose, u"convert", {CKVValue(u"movieclip")}).ToBoolean());
    EXPECT_FALSE(Call(&loose, u"convert", {CKVValue(u"button")}).ToBoolean());
    EXPECT_EQ(loose.GetParent(), nullptr);
}

TEST(CSymbolObjMethods, ConvertToButtonCanTakeThePlacementAndTheScript)
{
    SMovie m;
    m.a->SetScriptText(N(u"on (press) {\n}\n"));
    EXPECT_TRUE(Call(m.a, u"convert", {CKVValue(u"Button"), CKVValue(false), CKVValue(false)}).ToBoolean());
    auto* pButton = DynamicDowncast<CButtonObj>(ChildAt(m.pScene, 0));
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->GetUseBoundingBox()); // a group, not a shape
    EXPECT_EQ(pButton->GetLocalTranslation(), CDoublePoint(1000, 0));
    EXPECT_EQ(m.a->GetLocalTranslation(), CDoublePoint(0, 0));
    EXPECT_TRUE(m.a->GetScriptText().trimmed().isEmpty());
    EXPECT_TRUE(pButton->GetScriptText().contains(N(u"on (press)")));
    EXPECT_EQ(m.a->GetParent(), pButton->GetStateChild(CButtonObj::STATE_UP));
}

TEST(CSymbolObjMethods, ConvertSelectionTakesOnlyThePluralWords)
{
    SMovie m;
    m.pScene->SelectAllChildren(true);
    EXPECT_TRUE(Call(m.pScene, u"convertSelection", {CKVValue(u"movieclip")}).IsUndefined());
    EXPECT_EQ(ChildAt(m.pScene, 0), m.a);
    EXPECT_TRUE(Call(m.pScene, u"convertSelection", {CKVValue(u"movieclips")}).ToBoolean());
    for (int i = 0; i < 2; ++i)
    {
        CSymbolObj* p = ChildAt(m.pScene, i);
        EXPECT_TRUE(p->IsSprite());
        EXPECT_TRUE(m.pScene->IsChildSelected(p));
    }
    EXPECT_TRUE(Call(m.pScene, u"convertSelection", {CKVValue(u"buttons")}).ToBoolean());
    EXPECT_TRUE(ChildAt(m.pScene, 0)->IsButton());
    EXPECT_TRUE(ChildAt(m.pScene, 1)->IsButton());
}

// ---- Ungrouping and breaking ----

TEST(CSymbolObjMethods, UnGroupMovesTheChildrenOutWithTheirPlacement)
{
    SMovie m;
    Add(m.a, u"inner1", 100, 0, 1);
    Add(m.a, u"inner2", 0, 100, 1);
    EXPECT_TRUE(Call(m.a, u"unGroup").ToBoolean());
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"inner1"), N(u"inner2"), N(u"b")}));
    EXPECT_EQ(ChildAt(m.pScene, 0)->GetLocalTranslation(), CDoublePoint(1100, 0));
    EXPECT_EQ(ChildAt(m.pScene, 1)->GetLocalTranslation(), CDoublePoint(1000, 100));
    // An empty group ungroups to nothing; a selection without groups answers false.
    EXPECT_FALSE(Call(m.b, u"unGroup").ToBoolean());
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"inner1"), N(u"inner2")}));
    m.pScene->SelectAllChildren(true);
    EXPECT_FALSE(Call(m.pScene, u"unGroupSelection").ToBoolean());
}

TEST(CSymbolObjMethods, BreakIntoAnswersForKnownKindsOnly)
{
    SMovie m;
    EXPECT_FALSE(Call(m.a, u"breakInto", {CKVValue(u"Letters")}).ToBoolean());
    EXPECT_FALSE(Call(m.a, u"breakInto", {CKVValue(u"shapes")}).IsUndefined());
    EXPECT_TRUE(Call(m.a, u"breakInto", {CKVValue(u"pieces")}).IsUndefined());
    m.pScene->SelectAllChildren(true);
    EXPECT_FALSE(Call(m.pScene, u"breakIntoSelection", {CKVValue(u"letters")}).ToBoolean());
    m.pScene->DeselectAll(false);
    EXPECT_TRUE(Call(m.pScene, u"breakIntoSelection", {CKVValue(u"letters")}).ToBoolean());
}

// ---- Alignment and bounds ----

TEST(CSymbolObjMethods, AlignSelectionRunsTheCommandAndRestoresAlignTo)
{
    CFakeCommands commands;
    SMovie m;
    commands.SetAlignToPreference(1);
    const struct
    {
        std::vector<CKVValue> aArgs;
        int nCommand;
        int nAlignTo;
    } cases[] = {
        {{CKVValue(u"Horizontal Center"), CKVValue(u"stage")}, 33221, 3},
        {{CKVValue(u"vertical centre"), CKVValue(u"parent")}, 33222, 2},
        {{CKVValue(u"left"), CKVValue(u"anything")}, 33231, 0},
        {{CKVValue(u"bottom"), CKVValue(true)}, 33220, 3},
        {{CKVValue(u"top"), CKVValue(false)}, 33245, 0},
        {{CKVValue(u"vertical reference")}, 33219, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        commands.m_aAligned.clear();
        EXPECT_TRUE(Call(m.pScene, u"alignSelection", c.aArgs).ToBoolean());
        ASSERT_EQ(commands.m_aAligned.size(), 1u);
        EXPECT_EQ(commands.m_aAligned[0], std::make_pair(c.nCommand, c.nAlignTo));
        EXPECT_EQ(commands.GetAlignToPreference(), 1);
    }
    EXPECT_TRUE(Call(m.pScene, u"alignSelection", {CKVValue(u"middle")}).IsUndefined());
    commands.SetAlignToPreference(0);
}

TEST(CSymbolObjMethods, GetSelectionRectGivesTheSelectedChildrenBoundsInTwips)
{
    SMovie m;
    m.pScene->SelectAllChildren(true);
    CKVValue rc = Call(m.pScene, u"getSelectionRect");
    ASSERT_TRUE(rc.IsObject());
    // Each empty group stands as a 26-pixel square around its origin.
    EXPECT_DOUBLE_EQ(rc.GetMember(N(u"left"), false).ToNumber(), -520.0);
    EXPECT_DOUBLE_EQ(rc.GetMember(N(u"top"), false).ToNumber(), -260.0);
    EXPECT_DOUBLE_EQ(rc.GetMember(N(u"right"), false).ToNumber(), 1260.0);
    EXPECT_DOUBLE_EQ(rc.GetMember(N(u"bottom"), false).ToNumber(), 2520.0);
}

// ---- Vertices and size ----

TEST(CSymbolObjMethods, ResizeScalesTheMatrixOfObjectsThatTakeIt)
{
    SMovie m;
    auto* s = Add<CFakeShape>(m.pScene, u"s", 0, 0, 2);
    Call(s, u"resize", {CKVValue(50)});
    EXPECT_NEAR(s->GetMatrix().GetScales().x, 1.0, 1e-9);
    EXPECT_NEAR(s->GetMatrix().GetScales().y, 1.0, 1e-9);
    Call(s, u"resize", {CKVValue(200), CKVValue(50)});
    EXPECT_NEAR(s->GetMatrix().GetScales().x, 2.0, 1e-9);
    EXPECT_NEAR(s->GetMatrix().GetScales().y, 0.5, 1e-9);
}

TEST(CSymbolObjMethods, RotatingAndSkewingVerticesKeepTheTransformOrigin)
{
    CFakeShapes shapes;
    SMovie m;
    auto* s = Add<CFakeShape>(m.pScene, u"s", 400, 200, 1);
    s->SetTransformAnchor(10);
    s->SetTransformOrigin(CDoublePoint(100, 0));
    Call(s, u"rotateVertices", {CKVValue(90)});
    Call(s, u"skewVertices", {CKVValue(30)});
    ASSERT_EQ(shapes.m_aTransforms.size(), 2u);
    const CDoublePoint o = s->GetTransformOrigin();
    const struct
    {
        const char* pszName;
        double dxAngle;
        double dyAngle;
    } cases[] = {{"rotate", 90, 90}, {"skew", 0, 30}};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].pszName);
        const auto& [from, to] = shapes.m_aTransforms[i];
        EXPECT_NEAR(to.GetAngles().x - from.GetAngles().x, cases[i].dxAngle, 1e-9);
        EXPECT_NEAR(to.GetAngles().y - from.GetAngles().y, cases[i].dyAngle, 1e-9);
        EXPECT_NEAR(to.TransformPoint(o).x, from.TransformPoint(o).x, 1e-9);
        EXPECT_NEAR(to.TransformPoint(o).y, from.TransformPoint(o).y, 1e-9);
    }
    // Not for objects with motion data, nor for objects that are no shapes.
    s->m_bMotion = true;
    Call(s, u"rotateVertices", {CKVValue(90)});
    Call(m.a, u"rotateVertices", {CKVValue(90)});
    EXPECT_EQ(shapes.m_aTransforms.size(), 2u);
}

// ---- New shapes ----

TEST(CSymbolObjMethods, NewShapesGoToTheHeadSelectedWithTheirRectangleInTwips)
{
    CFakeShapes shapes;
    SMovie m;
    CKVValue v = Call(m.pScene, u"addNewRectangle", {CKVValue(Rect(10.26, 5, 20, 5)), CKVValue(true)});
    ASSERT_TRUE(v.IsObject());
    CSymbolObj* pShape = ChildAt(m.pScene, 0);
    EXPECT_EQ(NodeOfScriptValue(v), pShape);
    EXPECT_EQ(m.pScene->GetSelection().GetCount(), 1);
    EXPECT_TRUE(m.pScene->IsChildSelected(pShape));
    ASSERT_EQ(shapes.m_aRequests.size(), 1u);
    const SShapeRequest& r = shapes.m_aRequests[0];
    EXPECT_EQ(r.nKind, SShapeRequest::SHAPE_RECTANGLE);
    // An empty height is drawn two twips high and scaled to nothing.
    EXPECT_EQ(r.left, 205);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.top, 99);
    EXPECT_EQ(r.bottom, 101);
    EXPECT_EQ(r.dScaleX, 1.0);
    EXPECT_EQ(r.dScaleY, 0.0);
    EXPECT_TRUE(r.bNoFill);
    EXPECT_FALSE(r.bNoLine);

    Call(m.pScene, u"addNewOval", {CKVValue(Rect(0, 0, 10, 10))});
    Call(m.pScene, u"addNewShape", {CKVValue(Point(1, 2)), CKVValue(false), CKVValue(true)});
    Call(m.pScene, u"addNewLine", {CKVValue(Point(0, 0)), CKVValue(Point(5, 5))});
    ASSERT_EQ(shapes.m_aRequests.size(), 4u);
    EXPECT_EQ(shapes.m_aRequests[1].nKind, SShapeRequest::SHAPE_OVAL);
    EXPECT_EQ(shapes.m_aRequests[2].nKind, SShapeRequest::SHAPE_EMPTY);
    EXPECT_EQ(shapes.m_aRequests[2].left, 20);
    EXPECT_EQ(shapes.m_aRequests[2].top, 40);
    EXPECT_TRUE(shapes.m_aRequests[2].bNoLine);
    EXPECT_EQ(shapes.m_aRequests[3].nKind, SShapeRequest::SHAPE_LINE);
    EXPECT_EQ(shapes.m_aRequests[3].right, 100);
    Call(m.pScene, u"addNewContour", {CKVValue(Point(0, 0)), CKVValue(true)});
    ASSERT_EQ(shapes.m_aRequests.size(), 5u);
    EXPECT_EQ(shapes.m_aRequests[4].nKind, SShapeRequest::SHAPE_CONTOUR);
    EXPECT_TRUE(shapes.m_aRequests[4].bNoFill);
    // A line needs both ends, a contour an object.
    EXPECT_TRUE(Call(m.pScene, u"addNewLine", {CKVValue(Point(0, 0))}).IsUndefined());
    EXPECT_TRUE(Call(m.pScene, u"addNewContour", {CKVValue(5)}).IsUndefined());
    EXPECT_EQ(m.pScene->GetChildren().GetCount(), 7);
}

TEST(CSymbolObjMethods, NewShapesNeedTheShapeSubsystemADocumentAndWritableChildren)
{
    SMovie m;
    {
        // A program without shape objects makes none.
        ISymbolShapes* pInstalled = SetSymbolShapes(nullptr);
        EXPECT_TRUE(Call(m.pScene, u"addNewRectangle", {CKVValue(Rect(0, 0, 10, 10))}).IsUndefined());
        SetSymbolShapes(pInstalled);
    }
    CFakeShapes shapes;
    m.a->SetReadonlyChildren(true);
    EXPECT_TRUE(Call(m.a, u"addNewOval", {CKVValue(Rect(0, 0, 10, 10))}).IsUndefined());
    CSceneObj loose(nullptr);
    EXPECT_TRUE(Call(&loose, u"addNewShape", {CKVValue(Point(0, 0))}).IsUndefined());
    EXPECT_TRUE(shapes.m_aRequests.empty());
}

// ---- Library ----

TEST(CSymbolObjMethods, AddItemInsertsALibraryInstanceFoundByName)
{
    CFakeCommands commands;
    SMovie m;
    auto* pItem = new CSymbolObj(m.pDoc->GetContentList());
    pItem->SetNameRaw(N(u"star"));
    m.pDoc->GetContentList()->AddChildTail(pItem);
    EXPECT_TRUE(Call(m.a, u"addItem", {CKVValue(Point(10, 20.5)), CKVValue(u"star")}).ToBoolean());
    EXPECT_EQ(commands.m_pInsertedItem, pItem);
    EXPECT_EQ(commands.m_pInsertedInto, m.a);
    EXPECT_EQ(commands.m_ptInserted, CDoublePoint(200, 410));
    EXPECT_TRUE(m.pScene->IsChildSelected(m.a));
    EXPECT_TRUE(Call(m.a, u"addItem", {CKVValue(Point(0, 0)), CKVValue(u"moon")}).IsUndefined());
    EXPECT_TRUE(Call(m.a, u"addItem", {CKVValue(Point(0, 0))}).IsUndefined());
}

TEST(CSymbolObjMethods, AddToLibraryAsCopyStoresAnIndependentCopyUnderThePathName)
{
    SMovie m;
    Add(m.a, u"inner");
    Call(m.a, u"addToLibraryAsCopy");
    Call(m.b, u"addToLibraryAsCopy", {CKVValue(u"named")});
    CBrivoObj* pLibrary = m.pDoc->GetContentList();
    ASSERT_EQ(pLibrary->GetChildren().GetCount(), 2);
    CBrivoObj* pCopy = pLibrary->GetChildren().GetHead();
    EXPECT_EQ(pCopy->GetName(), m.a->GetPathName());
    EXPECT_NE(pCopy, m.a);
    EXPECT_EQ(ChildNames(pCopy), QStringList({N(u"inner")}));
    EXPECT_EQ(pLibrary->GetChildren().GetTail()->GetName(), N(u"named"));
    // Only objects inside a symbol can be added.
    Call(m.pScene, u"addToLibraryAsCopy");
    EXPECT_EQ(pLibrary->GetChildren().GetCount(), 2);
}

TEST(CSymbolObjMethods, AddToLibraryAsLinkPutsALinkedClipInThePlaceOfTheSymbol)
{
    SMovie m;
    Add(m.a, u"inner");
    EXPECT_TRUE(Call(m.a, u"addToLibraryAsLink", {CKVValue(u"item")}).IsUndefined());
    CBrivoObj* pLibrary = m.pDoc->GetContentList();
    ASSERT_EQ(pLibrary->GetChildren().GetCount(), 1);
    CBrivoObj* pItem = pLibrary->GetChildren().GetHead();
    EXPECT_EQ(pItem->GetName(), N(u"item"));
    EXPECT_EQ(ChildNames(pItem), QStringList({N(u"inner")}));
    CSymbolObj* pClip = ChildAt(m.pScene, 0);
    ASSERT_TRUE(pClip->IsSprite());
    EXPECT_EQ(pClip->GetLibraryItemName(), N(u"item"));
    EXPECT_EQ(pClip->GetLocalTranslation(), CDoublePoint(1000, 0));
    // A clip that already links to the library stays as it is.
    Call(pClip, u"addToLibraryAsLink", {CKVValue(u"again")});
    EXPECT_EQ(pLibrary->GetChildren().GetCount(), 1);
}
