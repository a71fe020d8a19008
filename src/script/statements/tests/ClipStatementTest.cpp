#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/OldExpressions.h"

using namespace stmttest;

namespace
{

template <typename T>
void LoadOlder(T& statement, const std::function<void(CArchive&)>& pfnFields)
{
    Load(statement, OlderRecord(
                        [&](CArchive& ar)
                        {
                            WriteStatementBase(ar, false);
                            pfnFields(ar);
                        }));
}
} // namespace

TEST(ClipStatements, PrintTheirLinesWithQuotedLiteralsAndExpressionsAsWritten)
{
    CActionDuplicateSprite copy;
    copy.SetTargetPath(S("ball"));
    copy.SetCopy(S("ball2"), false, S("2"));
    EXPECT_EQ(copy.GetText(), S("ball.duplicateMovieClip(\"ball2\", 2);"));
    copy.SetCopy(S("\"b\" + i"), true, S("i"));
    EXPECT_EQ(copy.GetText(), S("ball.duplicateMovieClip(\"b\" + i, i);"));

    CActionStartDrag drag;
    EXPECT_EQ(drag.GetText(), S("startDrag(_target, false);"));
    drag.SetTargetPath(S("_target"));
    drag.SetLockText(QString());
    EXPECT_EQ(drag.GetText(), S("startDrag(_target);"));
    drag.SetConstrained(true);
    drag.SetBounds(S("0"), QString(), S("10"), QString());
    EXPECT_EQ(drag.GetText(), S("startDrag(_target, 0, , 10, );"));
    EXPECT_EQ(drag.GetDisplayText(), S("startDrag(_target, 0, `expression`, 10, `expression`);"));

    CActionGotoURL url;
    EXPECT_EQ(url.GetText(), S("getURL(\"\", \"\");"));
    url.m_window.nExpression = 1;
    EXPECT_EQ(url.GetText(), S("getURL(\"\");"));
    url.m_nVariables = 1;
    EXPECT_EQ(url.GetText(), S("getURL(\"\", ,\"GET\");"));

    CActionFSCommand command;
    command.m_command.strText = S("quit");
    EXPECT_EQ(command.GetText(), S("fscommand(\"quit\");"));
    command.m_argument.strText = S("it's");
    EXPECT_EQ(command.GetText(), S("fscommand(\"quit\",\"it's\");"));
    EXPECT_FALSE(CActionStopDrag().HasOptions());
    EXPECT_EQ(CActionStopSounds().GetName(), S("Stops playing all sounds\nStop All Sounds"));
}

TEST(ClipStatements, RecordsRoundTrip)
{
    CActionDuplicateSprite copy;
    copy.SetTargetPath(S("a"));
    copy.SetCopy(S("n"), true, S("d"));
    CActionStartDrag drag;
    drag.SetLocked(true);
    drag.SetConstrained(true);
    drag.SetBounds(S("1"), S("2"), S("3"), S("4"));
    CActionGotoURL url;
    url.m_url = {S("u"), 1};
    url.m_window = {S("_top"), 0};
    url.m_nVariables = 2;
    CActionMailto mail;
    mail.m_aFields[2] = {S("subject"), 1};
    mail.m_aFields[3] = {S("body"), 0};
    CActionJavascript script;
    script.m_text = {S("go()"), 0};
    CActionFSCommand command;
    command.m_command = {S("c"), 1};
    command.m_argument = {S("x"), 0};
    CActionObj* aStatements[] = {&copy, &drag, &url, &mail, &script, &command};
    for (CActionObj* p : aStatements)
    {
        SCOPED_TRACE(p->GetRuntimeClass()->m_lpszClassName);
        std::unique_ptr<CActionObj> pLoaded(static_cast<CActionObj*>(p->GetRuntimeClass()->CreateObject()));
        Load(*pLoaded, Store(*p));
        EXPECT_EQ(pLoaded->GetText(), p->GetText());
    }
}

TEST(ClipStatements, OlderRecordsPickTheirLiteralOrExpressionTexts)
{
    ClearExpressionChanges();
    CActionStartDrag drag;
    LoadOlder(drag, [](CArchive& ar)
              { ar << uint8_t(1) << int32_t(1) << int32_t(1) << 0.0 << 550.5 << 0.0 << 400.0; });
    EXPECT_EQ(drag.GetText(), S("startDrag(_target, true, 0, 0, 550.5, 400);"));

    CActionGotoURL url;
    LoadOlder(url,
              [](CArchive& ar)
              {
                  ar << uint8_t(2) << QString(S("page.html")) << QString(S("_blank"));
                  ar << QString(S("w")) << QString(S("base & \"x.html\"")) << int32_t(0) << int32_t(1);
              });
    EXPECT_EQ(url.GetText(), S("getURL(base  add  \"x.html\", \"_blank\");"));

    CActionFSCommand command;
    LoadOlder(command,
              [](CArchive& ar)
              {
                  ar << uint8_t(2) << QString(S("quit")) << QString();
                  ar << int32_t(0) << int32_t(1) << QString() << QString(S("a & b"));
              });
    EXPECT_EQ(command.GetText(), S("fscommand(\"quit\",a  add  b);"));

    CActionDuplicateSprite copy;
    LoadOlder(copy,
              [](CArchive& ar) {
                  ar << uint8_t(2) << QString(S("lit")) << int32_t(1) << QString(S("\"c\" & i"))
                     << QString(S("i"));
              });
    EXPECT_EQ(copy.GetText(), S("duplicateMovieClip(\"c\"  add  i, i);"));

    CActionJavascript script;
    LoadOlder(script, [](CArchive& ar) { ar << uint8_t(0); });
    EXPECT_EQ(script.GetText(), S("javascript(\"\");"));
    ClearExpressionChanges();
}

namespace
{
QString PrintedStatements(const CBrivoObj& owner)
{
    QStringList aLines;
    for (POSITION pos = owner.GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CActionObj>(owner.GetChildren().GetNext(pos)))
        {
            aLines.append(p->GetIndentedText(0));
        }
    }
    return aLines.join(u'\n');
}

CActionTransform* NewTransform(CBrivoObj* pParent,
                               std::initializer_list<std::tuple<int, int, double, const char*>> aSet)
{
    auto* p = new CActionTransform;
    p->SetParent(pParent);
    for (const auto& [i, nMode, dValue, pszExpression] : aSet)
    {
        p->SetMode(i, nMode);
        p->SetValue(i, dValue);
        p->SetExpression(i, S(pszExpression));
    }
    pParent->AddChildTail(p);
    return p;
}
} // namespace

// The transform statement of the first movie files becomes one assignment per property it set, where it
// stood, in nested blocks too; one that set nothing disappears. Events of those files do this as they load.
TEST(CActionTransform, LoadingReplacesItByAssignments)
{
    CEventObj event;
    NewTransform(&event, {{0, 1, 10, ""}, {4, 2, 0, "step * 2"}, {6, 1, 0, ""}});
    auto* pIf = new CActionIf(&event);
    pIf->SetCondition(S("ready"));
    event.AddChildTail(pIf);
    NewTransform(pIf, {{5, 1, 50.5, ""}})->SetTargetPath(S("box"));
    NewTransform(&event, {});
    const char* const pszConverted = "_x = 10;\n_rotation += step * 2;\n_visible = 0;\nif (ready) {\n"
                                     "    box._alpha = 50.5;\n}";

    // An event record of version 2 holding these statements.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        event.CBrivoObj::Serialize(ar);
        ar << uint8_t(2) << uint32_t(0) << uint8_t(0);
        ar.Close();
    }
    CEventObj loaded;
    Load(loaded, file.GetBytes());
    EXPECT_EQ(PrintedStatements(loaded).toStdString(), pszConverted);

    ConvertTransformStatements(&event);
    EXPECT_EQ(PrintedStatements(event).toStdString(), pszConverted);
    loaded.DeleteAllChildren();
    event.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

TEST(CActionTransform, RecordsRoundTripAndOlderOnesLoad)
{
    CEventObj event;
    CActionTransform* p = NewTransform(&event, {{1, 3, 2, ""}, {2, 1, 0, "s"}});
    CActionTransform back;
    const Bytes bytes = Store(*p);
    Load(back, bytes);
    EXPECT_EQ(back.GetMode(1), 3);
    EXPECT_EQ(back.GetValueText(1), S("2"));
    EXPECT_EQ(back.GetValueText(2), S("s"));
    EXPECT_TRUE(bztest::BytesEqual(bytes, Store(back)));

    // Version 1 had the modes and values only; version 2 expressions went through both conversions.
    CActionTransform first;
    Load(first, OlderRecord(
                    [](CArchive& ar)
                    {
                        WriteStatementBase(ar, false);
                        ar << uint8_t(1);
                        for (int i = 0; i < CActionTransform::kPropertyCount; ++i)
                        {
                            ar << int32_t(i == 0 ? 1 : 0);
                        }
                        for (int i = 0; i < CActionTransform::kPropertyCount; ++i)
                        {
                            ar << double(i == 0 ? 7.5 : 0);
                        }
                    }));
    EXPECT_EQ(first.GetMode(0), 1);
    EXPECT_EQ(first.GetValueText(0), S("7.5"));
    CActionTransform second;
    Load(second, OlderRecord(
                     [](CArchive& ar)
                     {
                         WriteStatementBase(ar, false);
                         ar << uint8_t(2);
                         for (int i = 0; i < CActionTransform::kPropertyCount; ++i)
                         {
                             ar << int32_t(1);
                         }
                         for (int i = 0; i < CActionTransform::kPropertyCount; ++i)
                         {
                             ar << double(0);
                         }
                         for (int i = 0; i < CActionTransform::kPropertyCount; ++i)
                         {
                             ar << QString(i == 3 ? S("a&1") : QString());
                         }
                     }));
    EXPECT_EQ(second.GetValueText(3), S("a add 1"));
    ClearExpressionChanges();
    event.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}
