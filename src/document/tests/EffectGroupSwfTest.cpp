// The end of a flattening effect baked into a sprite: the children that stood directly on the scene's
// display list are removed, gathered into one DefineSprite named after the object, and that sprite is
// placed at the object's depth for the effects that follow.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "model/EffectObj.h"
#include "model/timeline/SceneObj.h"
#include "swf/writer/Swf.h"

using namespace symswf;
using swfread::STag;

namespace
{
// A move that writes its object as the object's children while it runs (as the appearance effects do).
class CFlatteningMove : public CEffectTransform
{
public:
    explicit CFlatteningMove(CBrivoObj* pOwner)
        : CEffectTransform(pOwner)
    {
    }
    bool NeedsFlattening(const CBrivoObj*) const override { return true; }
};

// A move that plays a sound of its own.
class CSoundMove : public CEffectTransform
{
public:
    explicit CSoundMove(CBrivoObj* pOwner)
        : CEffectTransform(pOwner)
    {
    }
    bool PlaysSound() const override { return true; }
};

CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

void AddMove(CSymbolObj* pOwner, CEffectObj* e, int nStart, int nCount, double x0, double x1)
{
    e->SetStartFrame(nStart);
    e->SetFrameCount(nCount);
    e->SetStartMatrix(At(x0, 0));
    e->SetEndMatrix(At(x1, 0));
    pOwner->AddEffect(e);
}

std::vector<int> Codes(const std::vector<const STag*>& aFrame)
{
    std::vector<int> a;
    for (const STag* t : aFrame)
    {
        a.push_back(t->nCode);
    }
    return a;
}
} // namespace

TEST(EffectGroupSwf, EndOfAFlatteningEffectBecomesASpriteOfItsOwn)
{
    enum
    {
        NEXT_MOVE,
        NEXT_SOUND,
        NO_NEXT
    };
    struct SCase
    {
        const char* pszName;
        int nNext;
        bool bGroup; // the end of the first effect is baked into a sprite
    };
    const SCase aCases[] = {
        {"followed by a plain move", NEXT_MOVE, true},
        // The sound's effect needs the children where they stand.
        {"followed by a move with a sound", NEXT_SOUND, false},
        // Nothing follows that could move a sprite: the children stay.
        {"last effect", NO_NEXT, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
        auto* pGroup = new CSymbolObj;
        pGroup->SetNameRaw(QStringLiteral("pair"));
        pScene->AddChildTail(pGroup);
        AddSquare(pGroup, 0xFF102030, 0, 0);
        AddSquare(pGroup, 0xFF405060, 400, 0);
        AddMove(pGroup, new CFlatteningMove(pGroup), 0, 3, 0, 200);
        if (c.nNext == NEXT_MOVE)
        {
            AddMove(pGroup, new CEffectTransform(pGroup), 3, 3, 200, 800);
        }
        else if (c.nNext == NEXT_SOUND)
        {
            AddMove(pGroup, new CSoundMove(pGroup), 3, 3, 200, 800);
        }

        SSwfOptions options;
        options.pDocument = app.GetDocObj();
        options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
        CSwf swf(options);
        ASSERT_TRUE(swf.GetResult());
        const swfread::SMovie m = swfread::ReadMovie(swf.GetFileBytes(false));
        ASSERT_TRUE(m.bOk);
        const auto aFrames = swfread::TagsByFrame(m.aTags);
        ASSERT_GE(aFrames.size(), c.bGroup ? 6u : 3u);
        // Frames 0 and 1: the two children stand on the scene's list themselves.
        const std::vector<int> aFirst = Codes(aFrames[0]);
        EXPECT_EQ(2, std::count(aFirst.begin(), aFirst.end(), 26));
        const auto aSprites = swfread::TagsWithCode(m.aTags, 39);
        if (!c.bGroup)
        {
            EXPECT_TRUE(aSprites.empty());
            continue;
        }
        // Frame 2: both children go, the sprite holding them is defined and placed at the group's depth.
        const std::vector<int> aCodes = Codes(aFrames[2]);
        EXPECT_EQ(2, std::count(aCodes.begin(), aCodes.end(), 28));
        ASSERT_EQ(1u, aSprites.size());
        const uint16_t nSprite = uint16_t(uint8_t(aSprites[0]->body[0]) | uint8_t(aSprites[0]->body[1]) << 8);
        int nInside = 0;
        for (const STag& t : aSprites[0]->aChildren)
        {
            nInside += t.nCode == 26 ? 1 : 0;
        }
        EXPECT_EQ(2, nInside);
        EXPECT_EQ("[pair as effect group]", swf.GetSpriteName(nSprite).toStdString());
        swfread::SPlace placed;
        for (const STag* t : aFrames[2])
        {
            if (t->nCode == 26)
            {
                placed = swfread::ReadPlaceObject2(t->body);
            }
        }
        EXPECT_EQ(nSprite, placed.nCharacterId);
        // Frame 3 on: the next effect moves the sprite, one tag a frame, and places no child again.
        for (size_t f = 3; f < 6 && f < aFrames.size(); ++f)
        {
            SCOPED_TRACE(f);
            ASSERT_EQ(std::vector<int>({26}), Codes(aFrames[f]));
            const swfread::SPlace move = swfread::ReadPlaceObject2(aFrames[f][0]->body);
            EXPECT_EQ(0, move.nCharacterId); // a move
            EXPECT_EQ(placed.nDepth, move.nDepth);
        }
    }
}

// The same movie in an independent player: before, at and after the bake, the first square stands
// where the group's effects put it.
TEST(EffectGroupSwfOracle, BakedGroupKeepsMovingWithTheNextEffect)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    auto* pGroup = new CSymbolObj;
    pScene->AddChildTail(pGroup);
    AddSquare(pGroup, 0xFFE02020, 0, 0);
    AddSquare(pGroup, 0xFF2020E0, 400, 0);
    AddMove(pGroup, new CFlatteningMove(pGroup), 0, 3, 0, 1000);
    AddMove(pGroup, new CEffectTransform(pGroup), 3, 3, 1000, 3000);
    const QByteArray movie = ExportMovie(app);
    QTemporaryDir dir;
    const bztest::SOracleResult result =
        bztest::RunOracle(QStringLiteral("render"), movie,
                          {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"), "2,3,5"});
    ASSERT_EQ(0, result.nExitCode) << result.strErrors.toStdString();
    for (int nShown : {2, 3, 5})
    {
        SCOPED_TRACE(nShown);
        const QImage image = QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(nShown)));
        ASSERT_FALSE(image.isNull());
        // The red square's left edge: the first red pixel along the row through the squares.
        int nLeft = -1;
        for (int x = 0; x < image.width() && nLeft < 0; ++x)
        {
            const QRgb c = image.pixel(x, 10);
            nLeft = qRed(c) > 180 && qBlue(c) < 80 ? x : -1;
        }
        const double expected = pGroup->GetMatrixAtFrame(nShown - 1).GetTranslation().x / 20.0;
        EXPECT_NEAR(expected, nLeft, 1.0);
    }
}
