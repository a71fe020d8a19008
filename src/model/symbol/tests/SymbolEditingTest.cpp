// What the editor asks of a symbol before inserting effects, events and statements, where the
// reference point puts an object, and the small letter, picture and symbol-editor classes.
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/Profile.h"
#include "model/ContentList.h"
#include "model/EventObj.h"
#include "model/button/ButtonObj.h"
#include "model/letters/CharObj.h"
#include "model/letters/PictureObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "model/timeline/SymbolEditor.h"
#include "swf/model/ColorTransform.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

template <typename T = CSymbolObj>
T* Add(CBrivoObj* pParent, const char16_t* pszName, double tx = 0, double ty = 0)
{
    T* p = nullptr;
    if constexpr (std::is_same_v<T, CSpriteObj>)
    {
        p = new T(pParent, 0);
    }
    else
    {
        p = new T(pParent);
    }
    p->SetNameRaw(N(pszName));
    p->SetLocalTranslation(CDoublePoint(tx, ty));
    pParent->AddChildTail(p);
    return p;
}

// A symbol whose bounds are a single point.
class CPointSymbol : public CSymbolObj
{
public:
    using CSymbolObj::CSymbolObj;
    CDoubleRect ComputeBounds(int, bool) override { return CDoubleRect(100.0, 40.0, 100.0, 40.0); }
};

// The event and statement factories of the script editor: events carry their kind, statements are
// recorded with the header and frame of the event they went into. The symbol writes each new event's
// header into its script and reads the events back from it when its script lock ends, so the events
// that took statements are gone by then.
class CFakeScriptServices
{
public:
    struct SInsertion
    {
        int nCommand;
        QString strHeader;
        int nFrame;
        CEventObj* pEvent; // compared, never followed
        bool operator==(const SInsertion&) const = default;
    };
    CFakeScriptServices()
    {
        SScriptServices services = GetScriptServices();
        services.pfnCreateEvent = &CreateEvent;
        services.pfnStatementText = &StatementText;
        m_previous = SetScriptServices(services);
        s_aStatements.clear();
    }
    ~CFakeScriptServices() { SetScriptServices(m_previous); }
    static CEventObj* CreateEvent(int nCommand, CBrivoObj* pOwner)
    {
        if (nCommand == 35301)
        {
            return new CEventAtFrame(pOwner, TimelineCurrentFrame(pOwner));
        }
        auto* p = new CEventObj(pOwner);
        p->SetConditionFlags(EVENT_RELEASE);
        return p;
    }
    static bool StatementText(int nCommand, CEventObj* pEvent, QString& strText, bool& bHasOptions)
    {
        s_aStatements.push_back({nCommand, pEvent->GetHeaderText(), pEvent->GetFrame(), pEvent});
        strText = QStringLiteral("s%1();").arg(nCommand);
        bHasOptions = true;
        return true;
    }
    static inline std::vector<SInsertion> s_aStatements;

private:
    SScriptServices m_previous;
};

struct SFlush
{
    ~SFlush() { CBrivoObj::FlushPendingDeletes(); }
};
} // namespace

// ---- Insertion permissions ----

TEST(CSymbolObjInsertion, EffectCommandsAreAcceptedByIdAndPlace)
{
    SFlush flush;
    CSceneObj scene(nullptr);
    auto* pSymbol = Add(&scene, u"s");
    auto* pGroup = Add(&scene, u"g");
    auto* pInGroup = Add(pGroup, u"inner");
    const struct
    {
        int nCommand;
        bool bAccepted;
    } cases[] = {{35001, true},  {35006, false}, {35009, false}, {35020, true}, {35037, true},
                 {35042, false}, {35048, true},  {38000, true},  {39999, true}, {40000, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        EXPECT_EQ(pSymbol->CanInsertEffect(c.nCommand), c.bAccepted);
        // A symbol inside a group takes no effects at all.
        EXPECT_FALSE(pInGroup->CanInsertEffect(c.nCommand));
    }
    pSymbol->SetButtonState(CButtonObj::STATE_DOWN);
    EXPECT_FALSE(pSymbol->CanInsertEffect(35001));
}

TEST(CSymbolObjInsertion, EventCommandsFollowTheFamilyPermissions)
{
    SFlush flush;
    CSceneObj scene(nullptr);
    auto* pSymbol = Add(&scene, u"s");
    auto* pState = Add(&scene, u"state");
    pState->SetButtonState(CButtonObj::STATE_OVER);
    CSymbolEditor editor(nullptr);
    const struct
    {
        const char* pszName;
        bool (CSymbolObj::*pfn)(int);
        int nCommand;
        bool bPlain;
        bool bButtonState;
    } cases[] = {
        {"button mouse", &CSymbolObj::CanAddButtonMouseEvent, 35405, true, false},
        {"button mouse out of range", &CSymbolObj::CanAddButtonMouseEvent, 35409, false, false},
        {"self mouse", &CSymbolObj::CanAddSelfMouseEvent, 35601, true, false},
        {"frame", &CSymbolObj::CanAddFrameEvent, 35301, true, false},
        {"enter frame", &CSymbolObj::CanAddEnterFrameOrLoadEvent, 35304, true, false},
        {"load", &CSymbolObj::CanAddEnterFrameOrLoadEvent, 35306, true, false},
        {"changed", &CSymbolObj::CanAddChangedEvent, 35302, false, false},
        {"function", &CSymbolObj::CanAddFunction, 35305, true, false},
        {"class", &CSymbolObj::CanAddClass, 35312, true, false},
        {"statement", &CSymbolObj::CanAddStatement, 35101, true, false},
        {"statement gap", &CSymbolObj::CanAddStatement, 35147, false, false},
        {"statement 35174", &CSymbolObj::CanAddStatement, 35174, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ((pSymbol->*c.pfn)(c.nCommand), c.bPlain);
        EXPECT_EQ((pState->*c.pfn)(c.nCommand), c.bButtonState);
        EXPECT_FALSE((editor.*c.pfn)(c.nCommand));
    }
}

TEST(CSymbolObjInsertion, StatementsNeedAnEventAndAReadableScript)
{
    SFlush flush;
    CSceneObj scene(nullptr);
    auto* pState = Add(&scene, u"state");
    pState->SetButtonState(CButtonObj::STATE_OVER);
    bool bOptions = true;
    // No event to put it in, and a button state may not get one.
    EXPECT_FALSE(pState->AddStatementForCommand(35101, bOptions));
    auto* pSymbol = Add(&scene, u"s");
    pSymbol->SetReadonlyScript(true);
    EXPECT_FALSE(pSymbol->AddStatementForCommand(35101, bOptions));
    EXPECT_FALSE(pSymbol->AddMouseEvent(35405));
    EXPECT_FALSE(pSymbol->GetEventList().HasChildren());
}

TEST(CSymbolObjInsertion, AStatementForASymbolWithoutEventsGoesIntoANewReleaseEvent)
{
    SFlush flush;
    CFakeScriptServices services;
    CSceneObj scene(nullptr);
    auto* pSymbol = Add(&scene, u"s");
    bool bOptions = false;
    EXPECT_TRUE(pSymbol->AddStatementForCommand(35101, bOptions));
    EXPECT_TRUE(bOptions);
    // The statement is written into the script text, which is what is kept.
    EXPECT_EQ(pSymbol->GetScriptText(), N(u"on (release) {\n    s35101();\n}\n"));
    ASSERT_EQ(pSymbol->GetEventList().GetChildren().GetCount(), 1);
    EXPECT_TRUE(pSymbol->GetEventList().GetTailItem()->IsButtonEvent());
    ASSERT_EQ(CFakeScriptServices::s_aStatements.size(), 1u);
    EXPECT_EQ(CFakeScriptServices::s_aStatements[0].nCommand, 35101);
    EXPECT_EQ(CFakeScriptServices::s_aStatements[0].strHeader, N(u"on (release)"));
    EXPECT_EQ(pSymbol->GetGuidedSelection(0, false), -1);
    // A second statement goes into the event read from the script, after the first (the caret's line).
    EXPECT_TRUE(pSymbol->AddStatementForCommand(35102, bOptions));
    EXPECT_EQ(pSymbol->GetEventList().GetChildren().GetCount(), 1);
    ASSERT_EQ(CFakeScriptServices::s_aStatements.size(), 2u);
    EXPECT_EQ(CFakeScriptServices::s_aStatements[1].strHeader, N(u"on (release)"));
    EXPECT_EQ(pSymbol->GetScriptText(), N(u"on (release) {\n    s35101();\n    s35102();\n}\n"));
}

TEST(CSymbolObjInsertion, AStatementForASceneGoesIntoTheFrameEventOfEachSelectedFrame)
{
    SFlush flush;
    CFakeScriptServices services;
    CSceneObj scene(nullptr);
    Add(&scene, u"s")->AddHideEffect(10, true);
    scene.SetScriptText(N(u"onFrame (5) {\n    stop();\n}\n"), false);
    ASSERT_EQ(scene.GetEventList().GetChildren().GetCount(), 1);
    scene.SetFrameSelection(3, 5);
    bool bOptions = false;
    EXPECT_TRUE(scene.AddStatementForCommand(35101, bOptions));
    ASSERT_EQ(CFakeScriptServices::s_aStatements.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(CFakeScriptServices::s_aStatements[i].nFrame, 3 + i);
        EXPECT_EQ(CFakeScriptServices::s_aStatements[i].strHeader, QStringLiteral("onFrame (%1)").arg(4 + i));
    }
    // The new frame handlers stand in frame order around the one the script had, each with the statement.
    EXPECT_EQ(scene.GetScriptText(), N(u"onFrame (4) {\n    s35101();\n}\nonFrame (5) {\n    s35101();\n"
                                       u"    stop();\n}\nonFrame (6) {\n    s35101();\n}\n"));
    EXPECT_EQ(scene.GetEventList().GetChildren().GetCount(), 3);
}

// A statement inserted at the caret goes after the whole statement the caret is in, however many
// lines that statement runs over; on a block's opening line it goes first into the block, and on a
// blank line before the statement that follows it (the blank line is not kept).
TEST(CSymbolObjInsertion, AStatementGoesAfterTheWholeStatementAtTheCaret)
{
    SFlush flush;
    CFakeScriptServices services;
    struct
    {
        const char16_t* pszScript;
        const char16_t* pszCaretAt; // the caret stands just before this text
        const char16_t* pszAfter;
    } const cases[] = {
        {u"on (release) {\n    x = f(1,\n        2);\n    stop();\n}\n", u"1,",
         u"on (release) {\n    x = f(1,\n        2);\n    s35101();\n    stop();\n}\n"},
        {u"on (release) {\n    x = f(1,\n        2);\n    stop();\n}\n", u"2)",
         u"on (release) {\n    x = f(1,\n        2);\n    s35101();\n    stop();\n}\n"},
        {u"on (release) {\n    /* one\n       two */\n    stop();\n}\n", u"one",
         u"on (release) {\n    /* one\n       two */\n    s35101();\n    stop();\n}\n"},
        {u"on (release) {\n    trace(\"a\" +\n          \"b\");\n}\n", u"\"a",
         u"on (release) {\n    trace(\"a\" +\n          \"b\");\n    s35101();\n}\n"},
        {u"on (release) {\n    stop();\n    play();\n}\n", u"stop",
         u"on (release) {\n    stop();\n    s35101();\n    play();\n}\n"},
        {u"on (release) {\n    if (a) {\n        stop();\n    }\n}\n", u"if",
         u"on (release) {\n    if (a) {\n        s35101();\n        stop();\n    }\n}\n"},
        {u"on (release) {\n    stop();\n\n    play();\n}\n", u"\n    play",
         u"on (release) {\n    stop();\n    s35101();\n    play();\n}\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.pszAfter).toStdString());
        CSceneObj scene(nullptr);
        auto* pSymbol = Add(&scene, u"s");
        const QString strScript = N(c.pszScript);
        pSymbol->SetScriptText(strScript, false);
        ASSERT_EQ(pSymbol->GetEventList().GetChildren().GetCount(), 1);
        const int nCaret = int(strScript.indexOf(N(c.pszCaretAt)));
        ASSERT_GE(nCaret, 0);
        pSymbol->SetScriptSelection(nCaret, nCaret);
        bool bOptions = false;
        EXPECT_TRUE(pSymbol->AddStatementForCommand(35101, bOptions));
        EXPECT_EQ(pSymbol->GetScriptText().toStdString(), N(c.pszAfter).toStdString());
    }
}

// Script edits made while the script is locked wait in a queue kept in the order of their ranges,
// and go into the text when the lock ends: an edit touching a queued one joins it.
TEST(CSymbolObjScript, EditsQueuedWhileTheScriptIsLockedGoInWhenTheLockEnds)
{
    struct SEdit
    {
        int nStart;
        int nEnd;
        const char16_t* pszText;
    };
    struct SCase
    {
        const char* pszName;
        std::vector<SEdit> edits;
        int nQueued;
        const char16_t* pszAfter;
    };
    // "stop();\nplay();\n": the second line starts at 8.
    const SCase aCases[] = {
        {"in order", {{0, 0, u"a"}, {8, 8, u"b"}}, 2, u"astop();\nbplay();\n"},
        {"an earlier one goes first", {{8, 8, u"b"}, {0, 0, u"a"}}, 2, u"astop();\nbplay();\n"},
        {"two insertions at one place", {{8, 8, u"x"}, {8, 8, u"y"}}, 1, u"stop();\nxyplay();\n"},
        {"a removal and an edit reaching past it", {{0, 4, u""}, {2, 6, u"go"}}, 1, u"go;\nplay();\n"},
        {"an edit reaching before a queued one", {{4, 6, u"X"}, {2, 5, u"Y"}}, 1, u"stYX;\nplay();\n"},
        {"an edit inside a queued one", {{0, 6, u"X"}, {2, 4, u"Y"}}, 1, u"Y;\nplay();\n"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CSymbolObj symbol(nullptr);
        symbol.SetScriptText(N(u"stop();\nplay();\n"), false);
        symbol.LockScript();
        for (const SEdit& e : c.edits)
        {
            symbol.AddPendingScriptEdit(e.nStart, e.nEnd, N(e.pszText));
        }
        EXPECT_EQ(symbol.GetPendingEditCount(), c.nQueued);
        EXPECT_EQ(symbol.GetScriptText(), N(u"stop();\nplay();\n"));
        symbol.UnlockScript();
        EXPECT_EQ(symbol.GetPendingEditCount(), 0);
        EXPECT_EQ(symbol.GetScriptText(), N(c.pszAfter));
    }
}

// ---- Records of older versions ----

TEST(CSymbolObjRecord, AVersion19RecordKeepsTheEventsOfItsEventList)
{
    // Before version 29 the events were stored as a list of their own; later files keep only the
    // script text and parse it. A version 19 record has no protection block, a reference point in
    // whole twips and the old excluded value (0 meant excluded).
    SFlush flush;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CSymbolObj node;
        node.SetNameRaw(N(u"old"));
        node.CBrivoObj::Serialize(ar);
        ar << uint8_t(19);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(10, 5)); // pixels
        m.Serialize(ar);
        CEffectList effects;
        effects.Serialize(ar);
        CEventList events;
        events.AddChildTail(
            new CEventAtFrame(&events, 3)); // a frame event keeps its frame in its class's record
        events.Serialize(ar);
        ar << int32_t(1) << int32_t(10); // layout flags (hidden), reference anchor
        CColorTransform().Serialize(ar);
        ar << int32_t(2) << int32_t(1) << int32_t(0); // preload mode, targetable, uses physics
        ar << int32_t(40) << int32_t(20);             // reference point
        ar << uint8_t(1) << int32_t(0);               // track as menu; button state
        ar << QString();                              // script text
        ar << int32_t(0);                             // undo-snapshot mark
        ar << int32_t(0x123456) << int32_t(0);        // outline colour, outlines only
        ar << int32_t(1);                             // old "excluded": not excluded
        ar << int32_t(0x7E57);
        ar.Close();
    }
    CMemFile copy(file.GetBytes());
    CArchive ar(&copy, CArchive::load);
    CSymbolObj loaded;
    loaded.Serialize(ar);
    int32_t nMarker = 0;
    ar >> nMarker;
    EXPECT_EQ(nMarker, 0x7E57);
    EXPECT_EQ(loaded.GetName(), N(u"old"));
    ASSERT_EQ(loaded.GetEventList().GetChildren().GetCount(), 1);
    EXPECT_TRUE(loaded.GetEventList().GetTailItem()->IsFrameEvent());
    EXPECT_EQ(loaded.GetEventList().GetTailItem()->GetFrame(), 3);
    EXPECT_EQ(loaded.GetEventList().GetTailItem()->GetParent(), &loaded.GetEventList());
    EXPECT_EQ(loaded.GetLocalTranslation(), CDoublePoint(200, 100));
    EXPECT_TRUE(loaded.GetHideInLayout());
    EXPECT_TRUE(loaded.GetTargetable());
    EXPECT_TRUE(loaded.GetTrackAsMenu());
    EXPECT_EQ(loaded.GetPreloadMode(), 2);
    EXPECT_EQ(loaded.GetReferencePoint(), CDoublePoint(40, 20));
    EXPECT_EQ(loaded.GetStoredTransformAnchor(), 10);
    EXPECT_FALSE(loaded.GetExcluded());
    EXPECT_EQ(loaded.GetOutlineColor(), 0x123456u);
}

// ---- Reference point and anchors ----

TEST(CSymbolObjAnchors, TheReferencePointIsKeptAtHalfTwipsAndACornerAnchorDoesNotMoveTheObject)
{
    SFlush flush;
    CSceneObj scene(nullptr);
    auto* s = Add(&scene, u"s", 400, 200);
    s->SetReferencePosition(CDoublePoint(1.2, 3.3), false);
    EXPECT_EQ(s->GetReferencePoint(), CDoublePoint(1.0, 3.5));
    // An empty group's origin follows its anchor: to the top-left corner of its 26-pixel square.
    s->SetReferenceAnchor(1, false);
    EXPECT_EQ(s->GetLocalTranslation(), CDoublePoint(140, -60));
    s->SetReferencePosition(CDoublePoint(50, 60), false);
    EXPECT_EQ(s->GetReferencePoint(), CDoublePoint(50, 60));
    EXPECT_EQ(s->GetLocalTranslation(), CDoublePoint(140, -60));
    EXPECT_EQ(s->GetReferenceAnchor(), 1);
}

TEST(CSymbolObjAnchors, ReferencePositionNamesIgnoreCaseAndAPointIsItsOwnBottomRight)
{
    SFlush flush;
    CSceneObj scene(nullptr);
    auto* s = Add(&scene, u"s");
    const CDoubleRect rc = s->GetBounds(0, true, false);
    s->SetReferencePositionByName(N(u"TOPLEFT"));
    EXPECT_EQ(s->GetStoredReferenceAnchor(), 10);
    EXPECT_EQ(s->GetReferencePoint(), CDoublePoint(rc.left, rc.top) - rc.GetCenter());
    EXPECT_EQ(s->GetReferencePositionName(), N(u"topLeft"));
    s->SetReferencePositionByName(N(u"Center"));
    EXPECT_EQ(s->GetReferencePositionName(), N(u"center"));

    auto* p = Add<CPointSymbol>(&scene, u"point");
    EXPECT_EQ(p->GetReferencePositionName(), N(u"bottomRight"));
}

TEST(CSymbolObjAnchors, ACentreAnchorOnAPlainClipMovesItsOriginAndStaysCustom)
{
    SFlush flush;
    CSceneObj scene(nullptr);
    auto* pClip = Add<CSpriteObj>(&scene, u"clip");
    auto* pChild = Add(pClip, u"child", 1000, 600);
    const CDoublePoint before = pChild->GetLocalTranslation() + pClip->GetLocalTranslation();
    pClip->SetReferenceAnchor(5, true);
    EXPECT_EQ(pClip->GetStoredReferenceAnchor(), 0);
    EXPECT_EQ(pClip->GetLocalTranslation(), CDoublePoint(1000, 600));
    EXPECT_EQ(pChild->GetLocalTranslation() + pClip->GetLocalTranslation(), before);
}

TEST(CSymbolObjAnchors, AnAnchorSetOnALibraryInstanceReachesTheMasterAndTheOtherInstances)
{
    SFlush flush;
    CDocObj doc;
    doc.EnsureContentList();
    auto* pMaster = Add(doc.GetContentList(), u"item");
    auto* pScene = new CSceneObj(&doc);
    doc.AddChildTail(pScene);
    CSymbolObj* aInstances[2] = {};
    for (CSymbolObj*& p : aInstances)
    {
        p = AsSymbol(Add<CSpriteObj>(pScene, u"instance")->SetLibraryItemName(N(u"item")));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->GetLibraryMaster(), pMaster);
    }
    aInstances[0]->SetReferenceAnchor(3, true);
    EXPECT_EQ(pMaster->GetStoredReferenceAnchor(), 3);
    EXPECT_EQ(aInstances[0]->GetStoredReferenceAnchor(), 3);
    EXPECT_EQ(aInstances[1]->GetStoredReferenceAnchor(), 3);
    // Without propagation only the instance changes.
    aInstances[1]->SetReferenceAnchor(9, false);
    EXPECT_EQ(aInstances[1]->GetStoredReferenceAnchor(), 9);
    EXPECT_EQ(pMaster->GetStoredReferenceAnchor(), 3);
}

// ---- Letters ----

TEST(CCharObj, LineBreaksAndSpacesAnswerForThemselves)
{
    SGlyphLayout glyph;
    glyph.bHasOutline = true;
    const struct
    {
        const char16_t* pszChar;
        bool bCarriageReturn;
        bool bLineFeed;
        bool bDrawable;
    } cases[] = {
        {u"\r", true, false, true},
        {u"\n", false, true, true},
        {u" ", false, false, false},
        {u"A", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(N(c.pszChar).toStdString());
        CCharObj letter(N(c.pszChar), 0, &glyph, nullptr);
        EXPECT_EQ(letter.IsCarriageReturn(), c.bCarriageReturn);
        EXPECT_EQ(letter.IsLineFeed(), c.bLineFeed);
        EXPECT_EQ(letter.HasDrawableContent(), c.bDrawable);
    }
    CCharObj bare(N(u"A"), 0, nullptr, nullptr);
    EXPECT_FALSE(bare.HasDrawableContent());
    EXPECT_EQ(bare.GetGlyphPosition(), CDoublePoint(0, 0));
}

TEST(CCharObj, BoundsAreCentredAndScaledFromFontUnitsOutsideTextFields)
{
    SGlyphLayout glyph;
    glyph.rcGlyph = CDoubleRect(100.0, 0.0, 612.0, 0.0);
    glyph.dAscent = 800;
    glyph.dDescent = 224;
    glyph.dFontSize = 12;
    CCharObj letter(N(u"A"), 3, &glyph, nullptr);
    const struct
    {
        const char* pszName;
        bool bField;
        CDoubleRect expected;
    } cases[] = {
        {"static text: size x 20 / 1024", false, CDoubleRect(-60.0, -120.0, 60.0, 120.0)},
        {"text field: unscaled", true, CDoubleRect(-256.0, -512.0, 256.0, 512.0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        auto pfnOld = CCharObj::SetTextFieldTest(c.bField ? +[](const CBrivoObj*) { return true; }
                                                          : +[](const CBrivoObj*) { return false; });
        EXPECT_EQ(letter.ComputeBounds(0, false), c.expected);
        CCharObj::SetTextFieldTest(pfnOld);
    }
}

TEST(CCharObj, LettersAreNeverStoredAndAnOldLetterRecordIsConsumed)
{
    SFlush flush;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CCharObj letter(N(u"A"), 0, nullptr, nullptr);
        letter.Serialize(ar);
        CSymbolObj old;
        old.SetNameRaw(N(u"oldLetter"));
        old.SetScriptText(N(u"on (press) {\n}\n"));
        old.Serialize(ar);
        ar << int32_t(0x1234);
        ar.Close();
    }
    CMemFile copy(file.GetBytes());
    CArchive ar(&copy, CArchive::load);
    CCharObj letter;
    letter.Serialize(ar);
    int32_t nAfter = 0;
    ar >> nAfter;
    EXPECT_EQ(nAfter, 0x1234);
    EXPECT_TRUE(letter.GetName().isEmpty());
}

// ---- Pictures ----

TEST(CPictureObj, AnOldPictureRecordReadsBackAsAPictureThatCannotBeEntered)
{
    SFlush flush;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CPictureObj picture;
        picture.SetNameRaw(N(u"photo"));
        picture.SetLocalTranslation(CDoublePoint(200, 100));
        ar.WriteObject(&picture);
        ar.Close();
    }
    CMemFile copy(file.GetBytes());
    CArchive ar(&copy, CArchive::load);
    auto* pLoaded = ar.ReadObjectOf<CPictureObj>();
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetName(), N(u"photo"));
    EXPECT_EQ(pLoaded->GetLocalTranslation(), CDoublePoint(200, 100));
    EXPECT_FALSE(pLoaded->CanEnter());
    CBrivoObj::DeleteObject(pLoaded);
}

// ---- The symbol editor ----

TEST(CSymbolEditor, TheContextIsANeutralOpaqueFrameAroundTheEditedSymbol)
{
    SFlush flush;
    CSymbolEditor editor(nullptr);
    EXPECT_EQ(editor.GetInstanceName(), N(u"Symbol Editor"));
    EXPECT_FALSE(editor.HasTimeline());
    EXPECT_FALSE(editor.CanHaveEffects());
    EXPECT_FALSE(editor.AllowsEvents());
    EXPECT_FALSE(editor.IsCheckerboardBackgroundShown());
    Profile::WriteInt(N(u"Options"), N(u"BackgroundColor"), 0x00336699);
    const CColor c = editor.GetBackgroundColor(true);
    EXPECT_EQ(c.m_nAlpha, 255);
    EXPECT_EQ(c.GetColorRef(), 0x336699u);
}

TEST(CSymbolEditor, ASymbolOpenedInTheEditorIsEditedInPlaceAndSavedWithIt)
{
    SFlush flush;
    CSymbolEditor editor(nullptr);
    auto* pSymbol = Add(&editor, u"edited");
    pSymbol->OpenForEditing();
    EXPECT_TRUE(pSymbol->IsShownExpanded());
    EXPECT_TRUE(pSymbol->IsInSymbolEditor());
    // What is drawn inside while it is open belongs to the symbol.
    Add(pSymbol, u"stroke", 20, 40);
    pSymbol->CloseForEditing();
    EXPECT_FALSE(pSymbol->IsShownExpanded());

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&editor);
        ar.Close();
    }
    CMemFile copy(file.GetBytes());
    CArchive ar(&copy, CArchive::load);
    auto* pLoaded = ar.ReadObjectOf<CSymbolEditor>();
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_EQ(pLoaded->GetChildren().GetCount(), 1);
    CBrivoObj* pEdited = pLoaded->GetChildren().GetHead();
    EXPECT_EQ(pEdited->GetName(), N(u"edited"));
    ASSERT_EQ(pEdited->GetChildren().GetCount(), 1);
    EXPECT_EQ(AsSymbol(pEdited->GetChildren().GetHead())->GetLocalTranslation(), CDoublePoint(20, 40));
    CBrivoObj::DeleteObject(pLoaded);
}
