// Imported actions, brought back as statements and compiled again, must do what they did: a table of
// action blocks covering every action the import reads is played as written and as recompiled, by
// our player and by an independent one, and both movies must trace the same lines.
#include <vector>

#include "ActionBytes.h"
#include "Oracle.h"
#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"
#include "script/statements/ActionObj.h"
#include "script/statements/swfimport/ActionDecompiler.h"
#include "swf/model/ActionRecords.h"
#include "swf/model/SwfCodes.h"

using namespace stmttest;
using namespace actionbytes;

namespace
{
constexpr int kFrames = 4;

// One case: actions for some frames of the test movie, the variables they set (traced after them)
// and the first SWF version that has its actions.
struct SCase
{
    const char* name;
    int nMinVersion;
    int nMaxVersion;
    int nFrame; // 0-based
    QByteArray actions;
    QStringList aTraced;
};

QString N(const char* psz)
{
    return QString::fromLatin1(psz);
}

// Numbers pushed as SWF 4 movies push them: as strings.
QByteArray Num(const char* psz)
{
    return Push({N(psz)});
}

QByteArray Assign(const char* pszName, const QByteArray& value)
{
    return Push({N(pszName)}) + value + Op(ACTION_SET_VARIABLE);
}

QByteArray Var(const char* pszName)
{
    return Push({N(pszName)}) + Op(ACTION_GET_VARIABLE);
}

std::vector<SCase> Cases()
{
    return {
        // ---- SWF 4 ----
        {"arithmetic",
         4,
         7,
         0,
         Assign("a", Num("5")) +
             Assign("r1", Var("a") + Num("2") + Op(ACTION_ADD) + Num("3") + Op(ACTION_MULTIPLY)) +
             Assign("r2", Num("1") + Num("2") + Num("3") + Op(ACTION_SUBTRACT) + Op(ACTION_SUBTRACT)) +
             Assign("r3", Num("10") + Num("4") + Op(ACTION_DIVIDE)) +
             Assign("r4", Num("7.5") + Op(ACTION_TO_INTEGER)),
         {"r1", "r2", "r3", "r4"}},
        {"comparisons",
         4,
         7,
         0,
         Assign("c1", Num("1") + Num("2") + Op(ACTION_LESS) + Op(ACTION_NOT)),
         {"c1"}},
        // SWF 4's And and Or give a boolean where the script's && and || of later versions give an
        // operand, so this one holds only for SWF 4 movies, the only ones whose compilers wrote them.
        {"logic",
         4,
         4,
         0,
         Assign("c2", Num("3") + Num("3") + Op(ACTION_EQUALS) + Num("0") + Op(ACTION_AND) + Num("1") +
                          Op(ACTION_OR)),
         {"c2"}},
        {"strings",
         4,
         7,
         0,
         Assign("s1", Push({N("ab"), N("ab")}) + Op(ACTION_STRING_EQUALS)) +
             Assign("s2", Push({N("a"), N("b")}) + Op(ACTION_STRING_ADD)) +
             Assign("s3", Push({N("a"), N("b")}) + Op(ACTION_STRING_LESS)),
         {"s1", "s2", "s3"}},
        {"paths and properties",
         4,
         7,
         0,
         Assign("p1", Push({N("/:a")}) + Op(ACTION_GET_VARIABLE)) + Push({N(""), N("6"), N("50")}) +
             Op(ACTION_SET_PROPERTY) + Assign("p2", Push({N(""), N("6")}) + Op(ACTION_GET_PROPERTY)),
         {"p1", "p2"}},
        {"actions without a trace of their own",
         4,
         7,
         0,
         Push({N("x")}) + Op(ACTION_POP) + Num("1") + If(0) + Jump(0) + Op(ACTION_STOP_SOUNDS) +
             GetUrl("FSCommand:quit", "") + GetUrl("", "_level5"),
         {}},
        {"wait for a loaded frame", 4, 7, 0, WaitForFrame(0, 3) + Assign("w", Push({N("in")})), {"w"}},
        {"jump on to the third frame", 4, 7, 0, GotoFrame(2) + Op(ACTION_PLAY), {}},
        {"stop in the second frame", 4, 7, 1, Op(ACTION_STOP), {}},
        {"jump to a label", 4, 7, 2, GotoLabel("four") + Op(ACTION_PLAY), {}},
        {"jump to a computed frame", 4, 7, 3, Num("2") + GotoFrame2(0), {}},
        // ---- SWF 5 on ----
        {"SWF 5 operators",
         5,
         7,
         0,
         Assign("e1", Push({1, N("a")}) + Op(ACTION_ADD2)) +
             Assign("e2", Push({2, 1}) + Op(ACTION_GREATER) + Push({1, 2}) + Op(ACTION_LESS2) +
                              Op(ACTION_EQUALS2)) +
             Assign("e3", Push({N("41")}) + Op(ACTION_TO_NUMBER) + Op(ACTION_INCREMENT)) +
             Assign("e4",
                    Push({7}) + Op(ACTION_DECREMENT) + Push({4}) + Op(ACTION_MODULO) + Op(ACTION_TO_STRING)) +
             Assign("e5", Push({N("b"), N("a")}) + Op(ACTION_STRING_GREATER)),
         {"e1", "e2", "e3", "e4", "e5"}},
        {"objects, calls and members",
         5,
         7,
         0,
         Assign("o", Push({0, N("Object")}) + Op(ACTION_NEW_OBJECT)) + Var("o") + Push({N("m"), 5}) +
             Op(ACTION_SET_MEMBER) + Assign("m1", Var("o") + Push({N("m")}) + Op(ACTION_GET_MEMBER)) +
             Assign("m2", Push({-3, 1}) + Var("Math") + Push({N("abs")}) + Op(ACTION_CALL_METHOD)) +
             Assign("m3", Push({N("12"), 1, N("parseInt")}) + Op(ACTION_CALL_FUNCTION)) +
             Assign("m4", Push({2, N("x"), 2}) + Op(ACTION_INIT_ARRAY)) +
             Assign("ob", Push({N("k"), 4, 1}) + Op(ACTION_INIT_OBJECT)) +
             Assign("m5", Var("ob") + Push({N("k")}) + Op(ACTION_GET_MEMBER)),
         {"m1", "m2", "m3", "m4", "m5"}},
        {"push types and the constant pool",
         5,
         7,
         0,
         Pool({"t1", "pooled"}) + PushPooled(0) + PushPooled(1) + Op(ACTION_SET_VARIABLE) +
             Assign("t2", Push({2.5, true}) + Op(ACTION_ADD2)) + Assign("t3", PushNull()) +
             Assign("t4", PushUndefined()),
         {"t1", "t2", "t3", "t4"}},
        {"wait for a computed frame",
         5,
         7,
         0,
         Push({2}) + WaitForFrame2(3) + Assign("w2", Push({N("in")})),
         {"w2"}},
    };
}

// Traces of the frame and of the variables its cases set, written with the Trace action itself so
// that every version traces the same way in both movies.
QByteArray Probe(int nFrame, const QStringList& aTraced)
{
    QByteArray out = Push({QStringLiteral("frame %1").arg(nFrame + 1)}) + Op(ACTION_TRACE);
    for (const QString& strName : aTraced)
    {
        out += Push({strName + u' ', strName}) + Op(ACTION_GET_VARIABLE) + Op(ACTION_STRING_ADD) +
               Op(ACTION_TRACE);
    }
    return out;
}

QByteArray Tag(int nCode, const QByteArray& body)
{
    QByteArray out = U16((nCode << 6) | 0x3F);
    const auto n = uint32_t(body.size());
    for (int i = 0; i < 4; ++i)
    {
        out += char((n >> (8 * i)) & 0xFF);
    }
    return out + body;
}

// Four frames, the fourth labelled "four", each with its DoAction body.
QByteArray MovieOf(int nVersion, const std::vector<QByteArray>& aBodies)
{
    QByteArray tags;
    for (int i = 0; i < kFrames; ++i)
    {
        if (i == 3)
        {
            tags += Tag(TAG_FRAME_LABEL, Z("four"));
        }
        tags += Tag(TAG_DO_ACTION, aBodies[size_t(i)]) + Tag(TAG_SHOW_FRAME, {});
    }
    tags += Tag(TAG_END, {});
    QByteArray movie("FWS");
    movie += char(nVersion);
    movie += QByteArray(4, '\0');
    movie += QByteArray::fromHex("500FA00007D0"); // 40 x 30 pixels
    movie += QByteArray::fromHex("000C") + U16(kFrames);
    movie += tags;
    const auto n = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = char((n >> (8 * i)) & 0xFF);
    }
    return movie;
}

struct SRoundTrip
{
    QByteArray original;
    QByteArray recompiled;
    QString strScripts; // the imported statements of every frame, for the failure message
};

// The movie as written, and as its frames' actions read back, decompiled, printed and compiled.
SRoundTrip RoundTrip(int nVersion)
{
    std::vector<QByteArray> aActions(kFrames);
    std::vector<QStringList> aTraced(kFrames);
    for (const SCase& c : Cases())
    {
        if (c.nMinVersion <= nVersion && nVersion <= c.nMaxVersion)
        {
            aActions[size_t(c.nFrame)] += c.actions;
            aTraced[size_t(c.nFrame)] += c.aTraced;
        }
    }
    SRoundTrip result;
    std::vector<QByteArray> aOriginal, aRecompiled;
    CActionDecompiler decompiler; // one per movie: the constant pool carries over
    for (int i = 0; i < kFrames; ++i)
    {
        const QByteArray probe = Probe(i, aTraced[size_t(i)]);
        aOriginal.push_back(aActions[size_t(i)] + probe + char(ACTION_END));

        CActionRecords records;
        const QByteArray block = aActions[size_t(i)] + char(ACTION_END);
        QString strError;
        EXPECT_TRUE(ReadActionRecords(reinterpret_cast<const uint8_t*>(block.constData()),
                                      size_t(block.size()), records, &strError))
            << strError.toStdString();
        CEventObj owner;
        decompiler.Decompile(records, &owner);
        QString strScript;
        for (POSITION pos = owner.GetChildren().GetHeadPosition(); pos;)
        {
            if (auto* p = DynamicDowncast<CActionObj>(owner.GetChildren().GetNext(pos)))
            {
                strScript += p->GetIndentedText(0) + u'\n';
            }
        }
        owner.DeleteAllChildren();
        result.strScripts += QStringLiteral("// frame %1\n").arg(i + 1) + strScript;
        const SScriptMovieResult compiled = CompileScriptMovie(strScript, nVersion);
        EXPECT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString() << "\n"
                                  << strScript.toStdString();
        // The compiled block ends with its End action; the probe goes before it.
        aRecompiled.push_back(compiled.actions.chopped(compiled.actions.isEmpty() ? 0 : 1) + probe +
                              char(ACTION_END));
    }
    CBrivoObj::FlushPendingDeletes();
    result.original = MovieOf(nVersion, aOriginal);
    result.recompiled = MovieOf(nVersion, aRecompiled);
    return result;
}

// What every version's movie traces: the variables of the first frame, then the frames in the order
// the jumps take (1, 3, 4, 2).
QStringList ExpectedStart()
{
    return {QStringLiteral("frame 1"), QStringLiteral("r1 21"), QStringLiteral("r2 2")};
}
} // namespace

TEST(ActionImport, RecompiledStatementsTraceAsTheActionsDidInOurPlayer)
{
    for (int nVersion = 4; nVersion <= 7; ++nVersion)
    {
        SCOPED_TRACE(nVersion);
        const SRoundTrip movies = RoundTrip(nVersion);
        SScriptRunRequest request;
        request.nFrames = 6;
        const SScriptRunResult original = RunSwfScripts(movies.original, request);
        const SScriptRunResult recompiled = RunSwfScripts(movies.recompiled, request);
        EXPECT_TRUE(original.strError.isEmpty()) << original.strError.toStdString();
        EXPECT_FALSE(original.bAborted) << original.aMessages.join(u'\n').toStdString();
        EXPECT_EQ(original.aTrace.mid(0, 3), ExpectedStart());
        EXPECT_TRUE(original.aTrace.contains(QStringLiteral("frame 2")));
        EXPECT_EQ(original.aTrace.join(u'\n').toStdString(), recompiled.aTrace.join(u'\n').toStdString())
            << movies.strScripts.toStdString();
    }
}

TEST(ActionImportOracle, RecompiledStatementsTraceAsTheActionsDid)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const QStringList aArgs = {QStringLiteral("--frames"), QStringLiteral("6")};
    for (int nVersion = 4; nVersion <= 7; ++nVersion)
    {
        SCOPED_TRACE(nVersion);
        const SRoundTrip movies = RoundTrip(nVersion);
        const bztest::SOracleResult original =
            bztest::RunOracle(QStringLiteral("trace"), movies.original, aArgs);
        const bztest::SOracleResult recompiled =
            bztest::RunOracle(QStringLiteral("trace"), movies.recompiled, aArgs);
        ASSERT_EQ(original.nExitCode, 0) << original.strErrors.toStdString();
        EXPECT_EQ(original.aLines.mid(0, 3), ExpectedStart());
        EXPECT_EQ(original.aLines.join(u'\n').toStdString(), recompiled.aLines.join(u'\n').toStdString())
            << movies.strScripts.toStdString();
    }
}
