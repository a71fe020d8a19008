// A whole movie file of the builds whose symbols kept their event lists in their own records, before
// scripts were stored as text: written here record by record, then opened as a file is opened. Its
// events and statements come back with their expressions in the present syntax, printed into each
// symbol's script text so that saving keeps them, and the movie's after-load report names the changed
// words.
#include <memory>

#include "MovieBytes.h"
#include "StatementTestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/LoadFixups.h"
#include "foundation/Matrix3.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/OldExpressions.h"
#include "script/statements/Statements.h"
#include "script/statements/events/EventKinds.h"
#include "script/statements/locator/EventStatementPositions.h"
#include "swf/model/ColorTransform.h"

using namespace stmttest;

namespace
{
// The symbol records of those builds (schema 13): the node record, the matrix, the effects and the
// event list, then the layout, colour, preload, target, reference and button fields; no script text.
constexpr uint8_t kOlderSymbolSchema = 13;

// A statement typed as text, in the record of the first builds: the statement base of version 4 (its
// target), then the text of version 1, in the expression syntax of that time.
class COlderStatement : public CActionStatement
{
public:
    explicit COlderStatement(const QString& strText)
        : m_strOld(strText)
    {
    }
    const CRuntimeClass* GetRuntimeClass() const override { return RUNTIME_CLASS(CActionStatement); }
    void Serialize(CArchive& ar) override
    {
        CBrivoObj::Serialize(ar);
        ar << uint8_t(4) << QString();
        ar << uint8_t(1) << m_strOld;
    }

private:
    QString m_strOld;
};

// Script records as the first builds wrote them, each read back as the class it stands for.
// The statement record of the first builds, then a version 2 jump: scene word, kind 0, frame index 0,
// no label, play, no skip.
class COlderJump : public CActionGotoFrame
{
public:
    const CRuntimeClass* GetRuntimeClass() const override { return RUNTIME_CLASS(CActionGotoFrame); }
    void Serialize(CArchive& ar) override
    {
        CActionObj::Serialize(ar);
        ar << uint8_t(2) << QStringLiteral("_NEXT_SCENE_") << int32_t(0) << int32_t(0) << QString()
           << int32_t(1) << int32_t(0);
    }
};

// A version 2 transform with numbers and expressions of the first expression syntax ("&" joined texts).
class COlderTransform : public CActionTransform
{
public:
    const CRuntimeClass* GetRuntimeClass() const override { return RUNTIME_CLASS(CActionTransform); }
    void Serialize(CArchive& ar) override
    {
        CActionObj::Serialize(ar);
        ar << uint8_t(2);
        for (int i = 0; i < kPropertyCount; ++i)
        {
            ar << int32_t(i == 0 || i == 5 ? 1 : 0);
        }
        for (int i = 0; i < kPropertyCount; ++i)
        {
            ar << double(i == 0 ? 10 : 0);
        }
        for (int i = 0; i < kPropertyCount; ++i)
        {
            ar << (i == 5 ? QStringLiteral("a&1") : QString());
        }
    }
};

// A version 3 sound: content name, then the loop count and the stop flag.
class COlderSound : public CActionPlaySound
{
public:
    const CRuntimeClass* GetRuntimeClass() const override { return RUNTIME_CLASS(CActionPlaySound); }
    void Serialize(CArchive& ar) override
    {
        CActionObj::Serialize(ar);
        ar << uint8_t(1) << QStringLiteral("boom") << uint8_t(3) << uint16_t(2) << int32_t(0);
    }
};

// An event record of version 2, whose statements are its children: the condition word and the self
// flag; a frame handler or the load moment then adds the frame record of version 1 (the frame alone),
// the load moment its own version byte.
class COlderEvent : public CEventObj
{
public:
    COlderEvent(const CRuntimeClass* pClass, uint32_t nConditions, bool bSelf, int nFrame)
        : m_pClass(pClass)
        , m_nOldConditions(nConditions)
        , m_bOldSelf(bSelf)
        , m_nOldFrame(nFrame)
    {
    }
    const CRuntimeClass* GetRuntimeClass() const override { return m_pClass; }
    void Serialize(CArchive& ar) override
    {
        CBrivoObj::Serialize(ar);
        ar << uint8_t(2) << m_nOldConditions << uint8_t(m_bOldSelf ? 1 : 0);
        if (m_pClass != RUNTIME_CLASS(CEventObj))
        {
            ar << uint8_t(1) << int32_t(m_nOldFrame);
        }
        if (m_pClass == RUNTIME_CLASS(CEventLoad))
        {
            ar << uint8_t(1);
        }
    }
    void Add(CActionObj* pStatement)
    {
        pStatement->SetParent(this);
        AddChildTail(pStatement);
    }

private:
    const CRuntimeClass* m_pClass;
    uint32_t m_nOldConditions;
    bool m_bOldSelf;
    int m_nOldFrame;
};

// The part of a record that a class writes after the symbol's part, as this build writes it for an
// object of that class without children.
template <class T>
Bytes ClassTail()
{
    T full;
    T symbolOnly;
    const Bytes all = Store(full);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    symbolOnly.CSymbolObj::Serialize(ar);
    ar.Close();
    const Bytes part = file.GetBytes();
    return Bytes(all.begin() + long(part.size()), all.end());
}

// A scene or clip written with the older symbol record: its events go into the record itself.
template <class T>
class TOlderSymbol : public T
{
public:
    template <class... Args>
    explicit TOlderSymbol(Args&&... args)
        : T(std::forward<Args>(args)...)
    {
    }
    ~TOlderSymbol() override { m_events.DeleteAllChildren(); }
    const CRuntimeClass* GetRuntimeClass() const override { return T::GetThisClass(); }
    COlderEvent* AddEvent(COlderEvent* pEvent)
    {
        m_events.AddChildTail(pEvent);
        return pEvent;
    }
    void Serialize(CArchive& ar) override
    {
        CBrivoObj::Serialize(ar);
        ar << kOlderSymbolSchema;
        CMatrix3 m;
        m.SetTranslation(this->GetLocalMatrix().GetTranslation() / 20.0);
        m.Serialize(ar);
        CEffectList effects;
        effects.Serialize(ar);
        m_events.Serialize(ar);
        ar << int32_t(0) << int32_t(5); // layout flags, reference anchor
        CColorTransform colour;
        colour.Serialize(ar);
        ar << int32_t(4) << int32_t(0); // preload mode, targetable
        ar << int32_t(0) << int32_t(0); // reference point
        ar << uint8_t(0) << int32_t(0); // flags, button state
        const Bytes tail = ClassTail<T>();
        ar.Write(tail.data(), unsigned(tail.size()));
    }

private:
    CEventList m_events;
};

void OpenMovie(CBrivoDoc& app, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &app;
    app.Serialize(ar);
}

// A movie of those builds: a scene with two frame handlers, and a clip "ball" with a load handler
// and a press handler; their statements typed in the old expression syntax.
Bytes OlderMovieBytes()
{
    CBrivoDoc writer;
    CDocObj* pDoc = writer.GetDocObj();
    auto* pScene = new TOlderSymbol<CSceneObj>;
    pScene->SetNameRaw(QStringLiteral("Scene 1"));
    pDoc->AddChildTail(pScene);
    COlderEvent* pFrame = pScene->AddEvent(new COlderEvent(RUNTIME_CLASS(CEventAtFrame), 0, false, 0));
    pFrame->Add(new COlderStatement(QStringLiteral("greeting = \"hello \" & name")));
    pFrame->Add(new CActionStop(nullptr));
    COlderEvent* pThird = pScene->AddEvent(new COlderEvent(RUNTIME_CLASS(CEventAtFrame), 0, false, 2));
    pThird->Add(new COlderStatement(QStringLiteral("if (nearTarget(ball)) score = score + 1")));
    pThird->Add(new CActionPlay(nullptr));

    auto* pClip = new TOlderSymbol<CSpriteObj>(pScene, 0);
    pClip->SetNameRaw(QStringLiteral("ball"));
    pScene->AddChildTail(pClip);
    COlderEvent* pLoad = pClip->AddEvent(new COlderEvent(RUNTIME_CLASS(CEventLoad), 0, true, -1));
    pLoad->Add(new COlderStatement(QStringLiteral("label = \"ball \" & _name")));
    COlderEvent* pPress = pClip->AddEvent(new COlderEvent(RUNTIME_CLASS(CEventObj), 0x04, false, -1));
    pPress->Add(new CActionStop(nullptr));
    return bztest::SavedMovieBytes(writer);
}

struct SOpenedMovie
{
    CSceneObj* pScene = nullptr;
    CSpriteObj* pClip = nullptr;
};

void FindSceneAndClip(CBrivoDoc& app, SOpenedMovie& movie)
{
    CDocObj* pDoc = app.GetDocObj();
    movie.pScene =
        dynamic_cast<CSceneObj*>(pDoc->GetChildren().IsEmpty() ? nullptr : pDoc->GetChildren().GetHead());
    ASSERT_NE(movie.pScene, nullptr);
    EXPECT_EQ(movie.pScene->GetRuntimeClass(), RUNTIME_CLASS(CSceneObj));
    movie.pClip = dynamic_cast<CSpriteObj*>(
        movie.pScene->GetChildren().IsEmpty() ? nullptr : movie.pScene->GetChildren().GetHead());
    ASSERT_NE(movie.pClip, nullptr);
    EXPECT_EQ(movie.pClip->GetName(), QStringLiteral("ball"));
}

// The statements of an event, read from its body as the script panel reads them, one printed line each.
QStringList StatementLines(CEventObj* pEvent)
{
    AssignEventStatementPositions(pEvent, -1);
    QStringList a;
    for (POSITION pos = pEvent->GetChildren().GetHeadPosition(); pos;)
    {
        if (const auto* p = dynamic_cast<const CActionObj*>(pEvent->GetChildren().GetNext(pos)))
        {
            a << p->GetIndentedText(0);
        }
    }
    return a;
}

// Each event with its kind, its header and its statements' lines.
void ExpectEvents(const SOpenedMovie& movie)
{
    struct SEvent
    {
        CSymbolObj* pOwner;
        int nIndex;
        const CRuntimeClass* pClass;
        const char* pszHeader;
        const char* pszStatements;
    } const events[] = {
        // Frame handlers of those files ran after the handlers of the placed objects.
        {movie.pScene, 0, RUNTIME_CLASS(CEventAtFrame), "onFrame (1, afterPlacedObjectEvents)",
         "greeting = \"hello \"  add  name;\nstop();"},
        {movie.pScene, 1, RUNTIME_CLASS(CEventAtFrame), "onFrame (3, afterPlacedObjectEvents)",
         // The typed if of those files reads back as an if statement with its block.
         "if (isNearTarget(ball)) {\n    score = score + 1;\n}\nplay();"},
        {movie.pClip, 0, RUNTIME_CLASS(CEventLoad), "onSelfEvent (load)", "label = \"ball \"  add  _name;"},
        {movie.pClip, 1, RUNTIME_CLASS(CEventObj), "on (press)", "stop();"},
    };
    for (const SEvent& e : events)
    {
        SCOPED_TRACE(e.pszHeader);
        const CObjectList& list = e.pOwner->GetEventList().GetChildren();
        ASSERT_EQ(list.GetCount(), 2);
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetAt(list.FindIndex(e.nIndex)));
        ASSERT_NE(pEvent, nullptr);
        EXPECT_EQ(pEvent->GetRuntimeClass(), e.pClass);
        EXPECT_EQ(pEvent->FormatHeader().toStdString(), e.pszHeader);
        EXPECT_EQ(StatementLines(pEvent).join(u'\n').toStdString(), e.pszStatements);
    }
}

struct SReportReset
{
    SReportReset()
    {
        LoadFixups::ClearAll();
        ClearExpressionChanges();
    }
    ~SReportReset()
    {
        LoadFixups::ClearAll();
        ClearExpressionChanges();
    }
};
} // namespace

TEST(OlderMovieFile, EventListsOfSymbolRecordsLoadWithTheirStatementsConverted)
{
    SReportReset reset;
    const Bytes bytes = OlderMovieBytes();
    ASSERT_FALSE(bytes.empty());

    CBrivoDoc app;
    ASSERT_NO_THROW(OpenMovie(app, bytes));
    SOpenedMovie movie;
    ASSERT_NO_FATAL_FAILURE(FindSceneAndClip(app, movie));
    ExpectEvents(movie);

    // The after-load report names the words that changed.
    const QString strReport = app.GetDocObj()->GetChangeReport();
    EXPECT_TRUE(strReport.contains(QStringLiteral("This movie uses script that will no longer work")))
        << strReport.toStdString();
    EXPECT_TRUE(strReport.contains(QStringLiteral("&"))) << strReport.toStdString();
    EXPECT_TRUE(strReport.contains(QStringLiteral("isNearTarget(ball)"))) << strReport.toStdString();
}

// Those records kept no script text: the events and statements read from them are printed into each
// symbol's text, so that saving keeps every script and reading the saved movie gives the same events.
TEST(OlderMovieFile, ScriptsOfSymbolRecordsSurviveSavingAndReading)
{
    SReportReset reset;
    CBrivoDoc app;
    ASSERT_NO_THROW(OpenMovie(app, OlderMovieBytes()));
    SOpenedMovie movie;
    ASSERT_NO_FATAL_FAILURE(FindSceneAndClip(app, movie));
    EXPECT_EQ(movie.pScene->GetScriptText().toStdString(), "onFrame (1, afterPlacedObjectEvents) {\n"
                                                           "    greeting = \"hello \"  add  name;\n"
                                                           "    stop();\n"
                                                           "}\n"
                                                           "onFrame (3, afterPlacedObjectEvents) {\n"
                                                           "    if (isNearTarget(ball)) score = score + 1;\n"
                                                           "    play();\n"
                                                           "}\n");
    EXPECT_EQ(movie.pClip->GetScriptText().toStdString(), "onSelfEvent (load) {\n"
                                                          "    label = \"ball \"  add  _name;\n"
                                                          "}\n"
                                                          "on (press) {\n"
                                                          "    stop();\n"
                                                          "}\n");
    EXPECT_TRUE(movie.pScene->IsScriptValid());
    EXPECT_TRUE(movie.pClip->IsScriptValid());

    CBrivoDoc again;
    ASSERT_NO_THROW(OpenMovie(again, bztest::SavedMovieBytes(app)));
    SOpenedMovie reread;
    ASSERT_NO_FATAL_FAILURE(FindSceneAndClip(again, reread));
    EXPECT_EQ(reread.pScene->GetScriptText(), movie.pScene->GetScriptText());
    EXPECT_EQ(reread.pClip->GetScriptText(), movie.pClip->GetScriptText());
    ExpectEvents(reread);
}

// Statements of the first records in a frame handler: the transform becomes assignments, the
// expressions and the scene word take their present forms, and the jump into the next scene is settled
// by the loaded movie's walk before the scene's script text is printed.
TEST(OlderMovieFile, FirstStatementRecordsArePrintedAfterTheLoadedMovieIsFixedUp)
{
    SReportReset reset;
    Bytes bytes;
    {
        CBrivoDoc writer;
        auto* pScene = new TOlderSymbol<CSceneObj>;
        pScene->SetNameRaw(QStringLiteral("Scene 1"));
        writer.GetDocObj()->AddChildTail(pScene);
        COlderEvent* pFrame = pScene->AddEvent(new COlderEvent(RUNTIME_CLASS(CEventAtFrame), 0, false, 0));
        pFrame->Add(new COlderTransform);
        pFrame->Add(new COlderJump);
        pFrame->Add(new COlderSound);
        bytes = bztest::SavedMovieBytes(writer);
    }
    CBrivoDoc app;
    ASSERT_NO_THROW(OpenMovie(app, bytes));
    CDocObj* pDoc = app.GetDocObj();
    auto* pScene =
        dynamic_cast<CSceneObj*>(pDoc->GetChildren().IsEmpty() ? nullptr : pDoc->GetChildren().GetHead());
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(pScene->GetScriptText().toStdString(), "onFrame (1, afterPlacedObjectEvents) {\n"
                                                     "    _x = 10;\n"
                                                     "    _alpha = a add 1;\n"
                                                     "    nextSceneAndPlay();\n"
                                                     "    playSound(\"boom\",true,100,2);\n"
                                                     "}\n");
    const QString strReport = pDoc->GetChangeReport();
    EXPECT_TRUE(strReport.contains(QStringLiteral("This movie uses script that will no longer work")))
        << strReport.toStdString();
    EXPECT_TRUE(strReport.contains(QStringLiteral("* Changed script\n    a&1\n  to\n")))
        << strReport.toStdString();
}
