// Deep chains of groups and movie clips: every change of a container's children re-centres the
// anchors of the container and of each symbol around it. The records of chains built from the top,
// from the leaf up and edited in the middle must stay what they were when these digests were taken,
// to the byte: the reference points, transform origins and matrices are all in them.
// Beside them, a short chain shows which groups an edit holds and which follow their centres.
#include <cstring>
#include <vector>

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using bztest::Bytes;

namespace
{
// One level of a chain: its placement, its kind, the anchor codes it starts with, and whether it
// holds a small leaf group beside the next level (so that its bounds are not those of one child).
struct SLevel
{
    double tx, ty, sx, sy, dAngleX, dAngleY;
    bool bClip;
    int nReference;
    int nTransform;
    bool bSideLeaf;
};

// Fractional offsets, a turn, a skew and a mirror make the centres fall between half twips, which is
// where the rounding of the re-centred anchors shows.
const SLevel kLevels[] = {
    {20, 0, 1, 1, 0, 90, false, 10, 10, false},     {13.3, -7.7, 1, 1, 0, 90, false, 10, 10, true},
    {0.25, 0.75, 2, 2, 0, 90, false, 5, 10, false}, {-40.1, 9.9, 1, 1, 30, 120, false, 10, 1, false},
    {7, 7, 1, 0.5, 0, 90, true, 10, 10, true},      {20, 0, 1, 1, 0, 90, false, 0, 0, false},
    {1.1, 2.2, -1, 1, 0, 90, false, 10, 10, false}, {-3.75, 0.125, 1, 1, 10, 95, false, 9, 5, true},
    {20, 0, 1, 1, 0, 90, true, 10, 0, false},       {0.5, -0.5, 1.5, 1.5, 45, 135, false, 10, 10, false},
    {20, 10, 1, 1, 0, 90, false, 1, 10, true},      {-0.3, 0.3, 1, 1, 0, 90, false, 10, 10, false},
};

CMatrix3 PlacementOf(const SLevel& l)
{
    CMatrix3 m;
    m.SetComponents(l.tx, l.ty, l.sx, l.sy, l.dAngleX, l.dAngleY);
    return m;
}

CSymbolObj* NewLevel(const SLevel& l, CBrivoObj* pParent)
{
    CSymbolObj* p = l.bClip ? new CSpriteObj(pParent, 0) : new CSymbolObj(pParent);
    p->SetNameRaw(QStringLiteral("level"));
    p->SetReferenceAnchor(l.nReference, false);
    p->SetTransformAnchor(l.nTransform);
    return p;
}

void AddSideLeaf(CSymbolObj* pLevel)
{
    auto* pLeaf = new CSymbolObj(pLevel);
    pLevel->AddChildTail(pLeaf);
    CMatrix3 m;
    m.SetComponents(-90.5, 33.3, 1, 1, 0, 90);
    pLeaf->SetMatrix(m);
}

const int kRounds = 3; // the levels above, over and over: 36 deep

// Each new level added inside the one before it, then placed.
void BuildTopDown(CSceneObj* pScene)
{
    CBrivoObj* pParent = pScene;
    for (int r = 0; r < kRounds; ++r)
    {
        for (const SLevel& l : kLevels)
        {
            CSymbolObj* p = NewLevel(l, pParent);
            pParent->AddChildTail(p);
            p->SetMatrix(PlacementOf(l));
            if (l.bSideLeaf)
            {
                AddSideLeaf(p);
            }
            pParent = p;
        }
    }
}

// Each new level made around the chain so far, which is then placed in it; the whole goes into the
// scene last.
void BuildBottomUp(CSceneObj* pScene)
{
    CSymbolObj* pTop = nullptr;
    for (int r = 0; r < kRounds; ++r)
    {
        for (const SLevel& l : kLevels)
        {
            CSymbolObj* p = NewLevel(l, nullptr);
            if (pTop)
            {
                p->AddChildTail(pTop);
                pTop->SetMatrix(PlacementOf(l));
            }
            if (l.bSideLeaf)
            {
                AddSideLeaf(p);
            }
            pTop = p;
        }
    }
    pScene->AddChildTail(pTop);
}

// The top-down chain, then a leaf added to a level in the middle and the innermost level removed.
void BuildAndEditInTheMiddle(CSceneObj* pScene)
{
    BuildTopDown(pScene);
    std::vector<CSymbolObj*> aChain;
    for (CBrivoObj* p = pScene->GetChildren().GetHead(); p; p = p->GetChildren().GetTail())
    {
        aChain.push_back(static_cast<CSymbolObj*>(p));
        if (p->GetChildren().IsEmpty())
        {
            break;
        }
    }
    ASSERT_EQ(aChain.size(), std::size(kLevels) * kRounds);
    AddSideLeaf(aChain[aChain.size() / 2]);
    CSymbolObj* pInnermost = aChain.back();
    CBrivoObj* pHolder = pInnermost->GetParent();
    pHolder->DeleteChildAt(pHolder->FindChildPosition(pInnermost));
}

QByteArray DigestOfScene(void (*pfnBuild)(CSceneObj*))
{
    CDocObj doc;
    auto* pScene = new CSceneObj(&doc);
    doc.AddChildTail(pScene);
    pfnBuild(pScene);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(pScene);
    ar.Close();
    const Bytes bytes = file.GetBytes();
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    doc.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
    return QByteArray::number(data.size()) + ' ' +
           QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
}
} // namespace

TEST(CSymbolChainAnchors, RecordsOfDeepChainsKeepTheirBytes)
{
    const struct
    {
        const char* pszName;
        void (*pfnBuild)(CSceneObj*);
        const char* pszDigest;
    } cases[] = {
        {"top down", BuildTopDown, "33851 024616dfb9bb5ed7aebfa1129dd5069667a8e9a4"},
        {"bottom up", BuildBottomUp, "33851 404671decb72f2b49059da29e47c37eaba6bdf6e"},
        {"edited in the middle", BuildAndEditInTheMiddle, "33841 d1d35f43cc5861dcb387846ece0fedb2ac46ee5a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(DigestOfScene(c.pfnBuild).toStdString(), c.pszDigest);
    }
}

namespace
{
// A chain of three groups under a scene, A > B > C, placed on whole twips so that every centre lies
// on a half twip and the rounding of stored points loses nothing.
struct SChain
{
    CSymbolObj* apGroup[3];
};

CMatrix3 Translation(double tx, double ty)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, 1, 1, 0, 90);
    return m;
}

SChain BuildChain(CSceneObj* pScene)
{
    SChain chain{};
    CBrivoObj* pParent = pScene;
    const CMatrix3 aPlacement[3] = {Translation(400, 300), Translation(40, 0), Translation(0, 60)};
    for (int i = 0; i < 3; ++i)
    {
        auto* p = new CSymbolObj(pParent);
        pParent->AddChildTail(p);
        p->SetMatrix(aPlacement[i]);
        chain.apGroup[i] = p;
        pParent = p;
    }
    return chain;
}

// What the anchors of one group show before and after an edit.
struct SAnchorState
{
    CDoublePoint storedReference;
    CDoublePoint storedOrigin;
    CDoublePoint origin;      // the transform origin in the group's own coordinates
    CDoublePoint stageOrigin; // and on the stage
    CDoublePoint reference;   // the reference point in the group's own coordinates
    CDoublePoint centre;
    CDoublePoint translation;
};

SAnchorState StateOf(CSymbolObj* p)
{
    return {p->GetReferencePoint(),       p->GetStoredTransformOrigin(),
            p->GetTransformOrigin(),      p->GetTransformOriginStagePosition(false),
            p->GetReferenceAnchorPoint(), p->GetBounds(0, true, false).GetCenter(),
            p->GetLocalTranslation()};
}

void ExpectSame(const CDoublePoint& actual, const CDoublePoint& expected, const char* pszWhat)
{
    EXPECT_TRUE(actual.x == expected.x && actual.y == expected.y)
        << pszWhat << ": (" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", "
        << expected.y << ")";
}
} // namespace

// A change of a group's children holds the anchors of the group and of every group around it: the
// transform origin stays where it was and the reference point is put back on the group's origin,
// stored relative to the new centre. A placement alone re-centres nothing: the stored points stay
// relative to the centre and so follow it. Scopes nest; a group held by an outer scope is restored
// only when that scope ends. No group jumps in any of these.
TEST(CSymbolChainAnchors, ChangesOfChildrenHoldTheAnchorsOfEveryEnclosingGroup)
{
    const struct
    {
        const char* pszName;
        void (*pfnEdit)(const SChain&);
        const char* pszHeld; // per group A, B, C: 'H' held by the edit, 'F' following its centre
        int nPlaced;         // the group whose own placement the edit changes, or -1
    } cases[] = {
        {"a group added in the innermost",
         [](const SChain& c) { c.apGroup[2]->AddChildTail(new CSymbolObj(c.apGroup[2])); }, "HHH", -1},
        {"a placed group added beside the innermost",
         [](const SChain& c)
         {
             auto* p = new CSymbolObj(nullptr);
             p->SetMatrix(Translation(-100, 20));
             c.apGroup[1]->AddChildTail(p);
         },
         "HHF", -1},
        {"the innermost placed", [](const SChain& c) { c.apGroup[2]->SetMatrix(Translation(30, -10)); },
         "FFF", 2},
        {"the innermost removed",
         [](const SChain& c) { c.apGroup[1]->DeleteChildAt(c.apGroup[1]->FindChildPosition(c.apGroup[2])); },
         "HH", -1},
        {"the innermost placed while a scope holds the outermost",
         [](const SChain& c)
         {
             SymbolRecalcScope scope(c.apGroup[0]);
             c.apGroup[2]->SetMatrix(Translation(30, -10));
         },
         "HFF", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CDocObj doc;
        auto* pScene = new CSceneObj(&doc);
        doc.AddChildTail(pScene);
        const SChain chain = BuildChain(pScene);
        SAnchorState before[3];
        for (int i = 0; i < 3; ++i)
        {
            before[i] = StateOf(chain.apGroup[i]);
        }
        c.pfnEdit(chain);
        const int nGroups = int(std::strlen(c.pszHeld));
        for (int i = 0; i < nGroups; ++i)
        {
            SCOPED_TRACE(i);
            const SAnchorState after = StateOf(chain.apGroup[i]);
            if (i != c.nPlaced)
            {
                ExpectSame(after.translation, before[i].translation, "placement");
            }
            if (c.pszHeld[i] == 'H')
            {
                ExpectSame(after.stageOrigin, before[i].stageOrigin, "transform origin on the stage");
                ExpectSame(after.reference, CDoublePoint(0, 0), "reference point");
            }
            else
            {
                ExpectSame(after.storedReference, before[i].storedReference, "stored reference point");
                ExpectSame(after.storedOrigin, before[i].storedOrigin, "stored transform origin");
                ExpectSame(after.origin - before[i].origin, after.centre - before[i].centre,
                           "transform origin");
            }
        }
        doc.DeleteAllChildren();
        CBrivoObj::FlushPendingDeletes();
    }
}
