// Movies generated from scenes built of symbols: definitions, placements, moves and removals frame by
// frame, movie clips as DefineSprite, buttons as DefineButton2, frame labels and frame scripts, read
// back tag by tag and played by an independent player.
#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using namespace symswf;
using swfread::STag;

namespace
{
QByteArray Hex(const char* psz)
{
    const std::vector<uint8_t> a = bztest::Hex(psz);
    return QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(a.size()));
}

CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// "code:hex body" of the tags of one frame with the given codes, joined by " | ".
std::string TagsOf(const std::vector<const STag*>& aFrame, std::initializer_list<int> aCodes)
{
    QStringList a;
    for (const STag* t : aFrame)
    {
        if (std::find(aCodes.begin(), aCodes.end(), t->nCode) != aCodes.end())
        {
            a << QString::number(t->nCode) + u':' + QString::fromLatin1(t->body.toHex(' '));
        }
    }
    return a.join(QStringLiteral(" | ")).toStdString();
}

// Scene "one" (labelled, 3 frames): a movie clip with a square and a frame script, a square removed at
// frame 2, a square moved at frame 1, and a frame script. Scene "two": a button whose Up and Over
// states hold squares, and a frame script.
void BuildShowcase(CDocObj* pDoc)
{
    pDoc->EditSettings().m_nIncludeTracing = 1;
    pDoc->EditSettings().m_nStopAtEnd = 1;
    CSceneObj* pOne = AddScene(pDoc, QStringLiteral("one"));
    pOne->SetLabelScene(true);
    AddSquare(pOne, 0xFF3366CC, 100, 200);
    AddSquare(pOne, 0xFFCC3333, 600, 200)->AddHideEffect(2, true);
    CTestSquareObj* pMover = AddSquare(pOne, 0xFF333333, 0, 0);
    pMover->AddPlaceEffect(0, At(0, 0), CColorTransform(), true);
    pMover->AddPlaceEffect(1, At(20, 0), CColorTransform(), true);
    CSpriteObj* pClip = AddClip(pOne, QStringLiteral("clip"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    AddFrameScript(pClip, 0, QStringLiteral("trace(\"clip\");"));
    CSpriteObj* pInner = AddClip(pClip, QStringLiteral("inner"));
    AddSquare(pInner, 0xFF33CC33, 40, 0);
    AddFrameScript(pInner, 0, QStringLiteral("trace(\"inner\");"));
    AddFrameScript(pOne, 0, QStringLiteral("trace(\"one\");"));
    AddFrameScript(pOne, 2, QStringLiteral("trace(\"one end\");"));
    CSceneObj* pTwo = AddScene(pDoc, QStringLiteral("two"));
    auto* pButton = new CButtonObj;
    pTwo->AddChildTail(pButton);
    pButton->CreateDefaultStates();
    pButton->SetAutoOverState(false);
    AddSquare(pButton->GetStateChild(CButtonObj::STATE_UP), 0xFF888888, 0, 0);
    AddSquare(pButton->GetStateChild(CButtonObj::STATE_OVER), 0xFFAAAAAA, 0, 0);
    AddFrameScript(pTwo, 0, QStringLiteral("trace(\"two\");"));
}
} // namespace

TEST(SymbolSwf, ScenesPlaceMoveAndRemoveTheirObjectsFrameByFrame)
{
    CBrivoDoc app;
    BuildShowcase(app.GetDocObj());
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const auto aFrames = swfread::TagsByFrame(m.aTags);
    ASSERT_EQ(4u, aFrames.size());
    EXPECT_EQ(4, m.nFrames);
    // Frame 0: the scene label, then the objects from the back-most; the clip (id 3; the two clips'
    // equal squares share id 1, the inner clip is 2) is depth 1, placed by name without a matrix.
    EXPECT_EQ("43:6f 6e 65 00", TagsOf(aFrames[0], {43}));
    EXPECT_EQ("26:22 01 00 03 00 63 6c 69 70 00 | 26:02 02 00 04 00 | 26:06 03 00 05 00 16 96 06 40 | "
              "26:06 04 00 06 00 12 64 64 00",
              TagsOf(aFrames[0], {26}));
    // The movie clip: id 3, one frame; the inner clip by name, its square, its script, ShowFrame.
    const auto aSprites = swfread::TagsWithCode(m.aTags, 39);
    ASSERT_EQ(2u, aSprites.size());
    EXPECT_TRUE(aSprites[1]->body.startsWith(Hex("03 00 01 00")));
    std::vector<int> aCodes;
    for (const STag& t : aSprites[1]->aChildren)
    {
        aCodes.push_back(t.nCode);
    }
    EXPECT_EQ(std::vector<int>({26, 26, 12, 1, 0}), aCodes);
    EXPECT_EQ(Hex("22 01 00 02 00 69 6E 6E 65 72 00"), aSprites[1]->aChildren[0].body);
    // Frame 1: the mover moves (flag 1, matrix only); frame 2: the hidden square goes.
    EXPECT_EQ("26:05 02 00 0c a0 00", TagsOf(aFrames[1], {26, 28}));
    EXPECT_EQ("28:03 00", TagsOf(aFrames[2], {26, 28}));
    // Frame 3: scene one's objects go, front-most first; the button comes at the next free depth.
    EXPECT_EQ("28:04 00 | 28:02 00 | 28:01 00 | 26:02 05 00 0a 00", TagsOf(aFrames[3], {26, 28}));
    // The button: Up (also Down) and Over records, and the automatic Hit state as a transparent
    // rectangle (DefineShape3 id 9) around the Up state.
    EXPECT_EQ("34:0a 00 00 00 00 05 07 00 01 00 00 00 02 08 00 01 00 00 00 08 09 00 01 00 00 00 00",
              TagsOf(aFrames[3], {34}));
    EXPECT_EQ(1, QString::fromStdString(TagsOf(aFrames[3], {32})).count(u'|') + 1);
}

TEST(SymbolSwf, IdenticalGroupsShareOneSprite)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    for (double x : {0.0, 1000.0})
    {
        auto* pGroup = new CSymbolObj;
        pScene->AddChildTail(pGroup);
        pGroup->SetLocalMatrix(At(x, 0));
        AddSquare(pGroup, 0xFF102030, 0, 0);
        AddSquare(pGroup, 0xFF405060, 400, 0);
    }
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_EQ(1u, swfread::TagsWithCode(m.aTags, 39).size());
    EXPECT_EQ(2u, swfread::TagsWithCode(m.aTags, 2).size());
    const auto aPlaces = swfread::TagsWithCode(m.aTags, 26);
    ASSERT_EQ(2u, aPlaces.size());
    EXPECT_EQ(swfread::ReadPlaceObject2(aPlaces[0]->body).nCharacterId,
              swfread::ReadPlaceObject2(aPlaces[1]->body).nCharacterId);
}

TEST(SymbolSwf, ButtonRecordsMergeStatesAndMakeTheHitState)
{
    struct SCase
    {
        const char* pszName;
        bool bBoundsForHit;
        bool bTrackAsMenu;
        bool bSeparateDown;
        const char* pszButton; // the DefineButton2 body after its id
    };
    const SCase aCases[] = {
        // The Up state stands for every state: one record with the four state bits.
        {"automatic states", false, false, false, "00 00 00 0f 01 00 01 00 00 00 00"},
        {"track as menu", false, true, false, "01 00 00 0f 01 00 01 00 00 00 00"},
        // The Hit state is a rectangle around the Up state, defined just before the button.
        {"bounding box", true, false, false, "00 00 00 07 01 00 01 00 00 00 08 02 00 01 00 00 00 00"},
        // A Down state showing what Up shows merges into the Up group.
        {"equal down state", false, false, true, "00 00 00 0f 01 00 01 00 00 00 00"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
        auto* pButton = new CButtonObj;
        pScene->AddChildTail(pButton);
        pButton->CreateDefaultStates();
        pButton->SetTrackAsMenu(c.bTrackAsMenu);
        AddSquare(pButton->GetStateChild(CButtonObj::STATE_UP), 0xFF808080, 0, 0)->m_bBoundsForHit =
            c.bBoundsForHit;
        if (c.bSeparateDown)
        {
            pButton->SetAutoDownState(false);
            AddSquare(pButton->GetStateChild(CButtonObj::STATE_DOWN), 0xFF808080, 0, 0)->m_bBoundsForHit =
                false;
        }
        const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
        ASSERT_TRUE(m.bOk);
        const auto aButtons = swfread::TagsWithCode(m.aTags, 34);
        ASSERT_EQ(1u, aButtons.size());
        EXPECT_EQ(QString::fromLatin1(Hex(c.pszButton).toHex(' ')),
                  QString::fromLatin1(aButtons[0]->body.mid(2).toHex(' ')));
    }
}

// A Hit state of its own, as imported buttons have: its record names the shape the state holds. The
// shape is a drawn one, written by the shapes' own writer, not the test squares' one.
TEST(SymbolSwf, AnOwnHitStateNamesTheShapeItHolds)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CSceneObj* pScene = AddScene(pDoc, QStringLiteral("s"));
    auto* pButton = new CButtonObj;
    pScene->AddChildTail(pButton);
    pButton->CreateDefaultStates();
    pButton->SetAutoHitState(false);
    pDoc->AddBackgroundRectangle(pButton->GetStateChild(CButtonObj::STATE_UP), 0, 0, 400, 400,
                                 CColor(0, 0, 255, 255), true);
    pDoc->AddBackgroundRectangle(pButton->GetStateChild(CButtonObj::STATE_HIT), 0, 0, 800, 800,
                                 CColor(0, 0, 0, 255), true);
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    std::vector<uint16_t> aShapeIds;
    for (const STag& t : m.aTags)
    {
        if (t.nCode == 2 || t.nCode == 22 || t.nCode == 32 || t.nCode == 83)
        {
            aShapeIds.push_back(uint16_t(uint8_t(t.body[0]) | uint8_t(t.body[1]) << 8));
        }
    }
    ASSERT_EQ(2u, aShapeIds.size());
    const auto aButtons = swfread::TagsWithCode(m.aTags, 34);
    ASSERT_EQ(1u, aButtons.size());
    // A record begins with its state bits, the character id and the depth 1.
    const auto Record = [](int nStates, uint16_t nId)
    { return QByteArray(1, char(nStates)) + char(nId & 0xFF) + char(nId >> 8) + char(1) + char(0); };
    const QByteArray records = aButtons[0]->body.mid(5);
    EXPECT_TRUE(records.startsWith(Record(7, aShapeIds[0]))) << records.toHex(' ').toStdString();
    EXPECT_TRUE(records.contains(Record(8, aShapeIds[1]))) << records.toHex(' ').toStdString();
}

// A group or movie clip shared from another movie at run time is imported, not defined: an
// ImportAssets record gives its id and the placement uses it. Without a URL it is defined as usual.
TEST(SymbolSwf, RuntimeSharedSymbolsAreImportedInsteadOfDefined)
{
    struct SCase
    {
        const char* pszName;
        bool bClip;
        const char* pszUrl;
        bool bImported;
    };
    const SCase aCases[] = {
        {"group", false, "shared.swf", true},
        {"movie clip", true, "shared.swf", true},
        {"group without a URL", false, "", false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
        CSymbolObj* pSymbol = c.bClip ? AddClip(pScene, QStringLiteral("clip")) : new CSymbolObj;
        if (!c.bClip)
        {
            pScene->AddChildTail(pSymbol);
        }
        AddSquare(pSymbol, 0xFF102030, 0, 0);
        pSymbol->SetLinkageImportForRS(true);
        pSymbol->SetLinkageURL(QString::fromLatin1(c.pszUrl));
        pSymbol->SetLinkageImportName(QStringLiteral("Thing"));
        const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
        ASSERT_TRUE(m.bOk);
        const auto aImports = swfread::TagsWithCode(m.aTags, 57);
        EXPECT_EQ(c.bImported ? 1u : 0u, aImports.size());
        EXPECT_EQ(c.bImported, swfread::TagsWithCode(m.aTags, 39).empty());
        if (!c.bImported || aImports.empty())
        {
            continue;
        }
        // "shared.swf", count 1, the id, "Thing".
        const QByteArray body = aImports[0]->body;
        ASSERT_TRUE(body.startsWith(QByteArray("shared.swf\0\x01\0", 13)));
        const uint16_t nId = uint16_t(uint8_t(body[13]) | uint8_t(body[14]) << 8);
        EXPECT_EQ(QByteArray("Thing\0", 6), body.mid(15));
        const auto aPlaces = swfread::TagsWithCode(m.aTags, 26);
        ASSERT_EQ(1u, aPlaces.size());
        EXPECT_EQ(nId, swfread::ReadPlaceObject2(aPlaces[0]->body).nCharacterId);
    }
}

// The same movie in an independent player: it accepts every tag, the frame scripts of the scenes and
// of the nested clips run in order, and the movie stops at its end.
TEST(SymbolSwfOracle, ScenesClipsAndButtonsPlay)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    BuildShowcase(app.GetDocObj());
    const QByteArray movie = ExportMovie(app);
    const QStringList aArgs = {QStringLiteral("--frames"), QStringLiteral("6")};
    const bztest::SOracleResult check = bztest::RunOracle(QStringLiteral("check"), movie, aArgs);
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aArgs);
    EXPECT_EQ(QStringList({"inner", "clip", "one", "one end", "two"}).join(u'\n').toStdString(),
              trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

namespace
{
// A named button with one square in its Up state, and a function of its own, which makes it an instance
// in its own wrapper sprite.
CButtonObj* AddNamedButton(CSceneObj* pScene, const QString& strName, double x)
{
    auto* pButton = new CButtonObj;
    pScene->AddChildTail(pButton);
    pButton->CreateDefaultStates();
    AddSquare(pButton->GetStateChild(CButtonObj::STATE_UP), 0xFF808080 + uint32_t(x), 0, 0);
    pButton->SetNameRaw(strName);
    pButton->SetScriptText(QStringLiteral("function hello() { return 1; }"));
    pButton->SetLocalMatrix(At(x, 400));
    return pButton;
}

// The names ExportAssets records give: "id:name" each.
QStringList ExportedNames(const std::vector<STag>& aTags)
{
    QStringList a;
    for (const STag* t : swfread::TagsWithCode(aTags, 56))
    {
        const QByteArray body = t->body;
        for (int i = 0, nAt = 2; i < int(swfread::U16(body, 0)) && nAt + 2 <= body.size(); ++i)
        {
            const uint16_t nId = swfread::U16(body, nAt);
            const QByteArray name = body.mid(nAt + 2).split('\0').value(0);
            a << QStringLiteral("%1:%2").arg(nId).arg(QString::fromLatin1(name));
            nAt += 2 + int(name.size()) + 1;
        }
    }
    return a;
}
} // namespace

// Wrapped buttons in a movie that exposes the SWF 6 properties belong to the class "BUTTONWRAPPER": its
// holder sprite and init actions come once, whatever the number of buttons, and each wrapper is exported
// as "_" and its id in hexadecimal with the class; its six properties forward to "_button". Without the
// option, or below SWF 6, the wrappers stay plain sprites.
TEST(SymbolSwf, WrappedButtonsForwardTheirPropertiesThroughTheirClass)
{
    struct SCase
    {
        const char* pName;
        int nVersion;
        bool bExpose;
        bool bClass;
    };
    for (const SCase& c : {SCase{"SWF 6, exposed", 6, true, true}, SCase{"not exposed", 6, false, false},
                           SCase{"SWF 5", 5, true, false}})
    {
        SCOPED_TRACE(c.pName);
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = c.nVersion;
        app.GetDocObj()->EditSettings().m_nExposeSwf6Properties = c.bExpose ? 1 : 0;
        CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
        AddNamedButton(pScene, QStringLiteral("first"), 0);
        AddNamedButton(pScene, QStringLiteral("second"), 2000);
        const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
        ASSERT_TRUE(m.bOk);
        std::vector<uint16_t> aHolders, aWrappers;
        for (const STag* t : swfread::TagsWithCode(m.aTags, 39))
        {
            if (swfread::FrameLabels(t->aChildren) == std::vector<QString>{QStringLiteral("BUTTONWRAPPER")})
            {
                aHolders.push_back(swfread::U16(t->body, 0));
            }
            for (const STag* p : swfread::TagsWithCode(t->aChildren, 26))
            {
                if (swfread::ReadPlaceObject2(p->body).strName == QStringLiteral("_button"))
                {
                    aWrappers.push_back(swfread::U16(t->body, 0));
                }
            }
        }
        EXPECT_EQ(aHolders.size(), c.bClass ? 1u : 0u);
        ASSERT_EQ(aWrappers.size(), 2u) << "each button keeps its wrapper";
        const QStringList aExports = ExportedNames(m.aTags);
        for (uint16_t nWrapper : aWrappers)
        {
            EXPECT_EQ(aExports.contains(QStringLiteral("%1:_%2").arg(nWrapper).arg(nWrapper, 0, 16)),
                      c.bClass)
                << aExports.join(u' ').toStdString();
        }
        const auto aInits = swfread::TagsWithCode(m.aTags, 59);
        int nClassInits = 0;
        for (const STag* t : aInits)
        {
            if (!aHolders.empty() && swfread::U16(t->body, 0) == aHolders[0])
            {
                ++nClassInits;
                for (const char* pszName :
                     {"menu", "tabEnabled", "tabIndex", "enabled", "trackAsMenu", "useHandCursor"})
                {
                    EXPECT_TRUE(t->body.contains(QByteArray(pszName) + '\0')) << pszName;
                }
                EXPECT_TRUE(t->body.contains(QByteArray("_button\0", 8)));
                EXPECT_TRUE(t->body.contains(QByteArray("addProperty\0", 12)));
            }
        }
        EXPECT_EQ(nClassInits, c.bClass ? 1 : 0);
    }
}

// A button shared from another movie at run time is imported, its export name kept; no DefineButton2
// is written for it, and its placement uses the imported id.
TEST(SymbolSwf, RuntimeSharedButtonIsImported)
{
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    auto* pButton = new CButtonObj;
    pScene->AddChildTail(pButton);
    pButton->CreateDefaultStates();
    AddSquare(pButton->GetStateChild(CButtonObj::STATE_UP), 0xFF808080, 0, 0);
    pButton->SetLinkageImportForRS(true);
    pButton->SetLinkageURL(QStringLiteral("library.swf"));
    pButton->SetLinkageImportName(QStringLiteral("OkButton"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_TRUE(swfread::TagsWithCode(m.aTags, 34).empty());
    const auto aImports = swfread::TagsWithCode(m.aTags, 57);
    ASSERT_EQ(aImports.size(), 1u);
    const QByteArray body = aImports[0]->body;
    ASSERT_TRUE(body.startsWith(QByteArray("library.swf\0\x01\0", 14)));
    const uint16_t nId = swfread::U16(body, 14);
    EXPECT_EQ(body.mid(16), QByteArray("OkButton\0", 9));
    const auto aPlaces = swfread::TagsWithCode(m.aTags, 26);
    ASSERT_EQ(aPlaces.size(), 1u);
    EXPECT_EQ(swfread::ReadPlaceObject2(aPlaces[0]->body).nCharacterId, nId);
}

// In an independent player a wrapped button answers its properties through the wrapper, and setting one
// on the wrapper sets the inner button's.
TEST(SymbolSwfOracle, WrapperForwardsTheButtonsProperties)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& s = app.GetDocObj()->EditSettings();
    s.m_nSwfVersion = 6;
    s.m_nExposeSwf6Properties = 1;
    s.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    AddNamedButton(pScene, QStringLiteral("b"), 0);
    AddFrameScript(
        pScene, 0,
        QStringLiteral("trace(b.enabled); b.enabled = false; trace(b._button.enabled); "
                       "b.useHandCursor = false; trace(b._button.useHandCursor); "
                       "b._button.tabIndex = 4; trace(b.tabIndex); trace(b instanceof BUTTONWRAPPER);"));
    const QByteArray movie = ExportMovie(app);
    const QStringList aArgs = {QStringLiteral("--frames"), QStringLiteral("2")};
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aArgs);
    EXPECT_EQ("true\nfalse\nfalse\n4\ntrue", trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}
