// Movies written by the writer directly, played by an independent player: it must accept them and
// trace what the actions compute.
#include <functional>
#include <vector>

#include <zlib.h>

#include "Oracle.h"
#include "TestSupport.h"
#include "swf/writer/ParallelDeflate.h"
#include "swf/writer/Swf.h"

namespace
{
// A movie of the given version and frame count: 200 x 150 pixels at 12 frames per second.
class CTestMovie
{
public:
    CTestMovie(int nVersion, int nFrames)
    {
        m_swf.SetVersion(nVersion);
        m_swf.WriteHeader();
        m_swf.WriteRect(0, 0, 4000, 3000);
        m_swf.WriteU16(12 << 8);
        m_swf.WriteU16(uint32_t(nFrames));
        m_swf.MarkBodyStart();
        m_swf.WriteSetBackgroundColor(0xFFFFFFFF);
        m_swf.SelectSegment(CSwf::kTimelineSegment);
    }
    CSwf& Swf() { return m_swf; }

    // Frame code collected in the deferred segment; ShowFrame writes it as one DoAction.
    void FrameCode(const std::function<void(CSwf&)>& write)
    {
        m_swf.BeginDeferredSegment();
        write(m_swf);
        m_swf.RestoreSegment();
    }
    void Trace(const std::function<void(CSwf&)>& pushValue)
    {
        m_swf.PushTraceDestination();
        pushValue(m_swf);
        m_swf.EmitTraceCall();
    }
    void TraceString(const QString& str)
    {
        Trace([&](CSwf& s) { s.PushString(str); });
    }
    // A one-frame sprite whose frame runs the code, staged in front of what uses it.
    uint16_t DefineSprite(const std::function<void(CSwf&)>& writeCode)
    {
        const uint16_t nId = m_swf.NewCharacterId();
        m_swf.BeginDefinitionStaging();
        m_swf.BeginSprite(nId, 1);
        FrameCode(writeCode);
        m_swf.EndSprite(true);
        m_swf.EndDefinitionStaging();
        return nId;
    }
    void Place(uint16_t nId, uint16_t nDepth, const QString& strName)
    {
        SSwfPlacement place;
        place.nCharacterId = nId;
        place.nDepth = nDepth;
        place.strName = strName;
        m_swf.WritePlaceObject2Record(place);
    }
    void Label(const QString& strLabel)
    {
        m_swf.BeginTag(43);
        m_swf.WriteString(strLabel);
        m_swf.EndTag();
    }
    QByteArray Finish(bool bCompress)
    {
        m_swf.WriteEndTag();
        m_swf.SelectSegment(0);
        m_swf.MergeSegments();
        return m_swf.GetFileBytes(bCompress);
    }

private:
    CSwf m_swf;
};

void StoreRegister(CSwf& s, int nRegister, const std::function<void(CSwf&)>& pushValue)
{
    s.PushTempVariablePath(nRegister);
    pushValue(s);
    s.EmitStoreRegisterPop(nRegister);
}

// The header's length field against the movie's real length: for CWS the inflated body plus the
// eight header bytes. The independent player plays a movie whose length field is wrong without a word,
// so the traces alone would not show it.
void ExpectHeaderLengthFits(const QByteArray& movie)
{
    ASSERT_GE(movie.size(), 8);
    const auto* p = reinterpret_cast<const uint8_t*>(movie.constData());
    const uint32_t nDeclared =
        uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    if (movie.startsWith("FWS"))
    {
        EXPECT_EQ(nDeclared, uint32_t(movie.size()));
        return;
    }
    ASSERT_TRUE(movie.startsWith("CWS"));
    std::vector<uint8_t> body(nDeclared > 8 ? nDeclared - 8 + 1 : 1);
    uLongf nBody = uLongf(body.size());
    const int nResult = uncompress(body.data(), &nBody, p + 8, uLong(movie.size() - 8));
    EXPECT_EQ(nResult, Z_OK) << "the body must inflate completely into the declared length";
    EXPECT_EQ(uint32_t(nBody) + 8, nDeclared);
}

// One oracle run per movie: each starts a browser, which is what the oracle tests spend their time on.
// The trace run reports the player's errors on its error stream, as the check command would count them.
void ExpectTraces(const QByteArray& movie, int nFrames, const QStringList& aExpected)
{
    ExpectHeaderLengthFits(movie);
    const bztest::SOracleResult trace = bztest::RunOracle(
        QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QString::number(nFrames)});
    EXPECT_EQ(0, trace.nExitCode) << trace.strErrors.toStdString();
    EXPECT_FALSE(trace.strErrors.contains(QStringLiteral("ruffle: ERROR"))) << trace.strErrors.toStdString();
    EXPECT_EQ(aExpected.join(u'\n').toStdString(), trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

// SWF 6: pushes of every type (undefined traces as the empty string before SWF 7) through one constant pool,
// variables and members, branches, a loop, a function, math sequences, a sprite placed by PlaceObject2 and
// removed by RemoveObject2, a frame label.
TEST(CSwfOracle, Swf6MovieTracesWhatItsActionsCompute)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CTestMovie movie(6, 4);
    const uint16_t nSprite = movie.DefineSprite(
        [](CSwf& s)
        {
            s.BeginStoreMember(QStringLiteral("_root"), QStringLiteral("spriteRan"));
            s.PushString(QStringLiteral("yes"));
            s.EmitSetMemberOrVariable(QStringLiteral("_root"), QStringLiteral("spriteRan"));
        });
    movie.Place(nSprite, 1, QStringLiteral("clip"));
    movie.FrameCode(
        [&](CSwf& s)
        {
            movie.TraceString(QStringLiteral("hello"));
            movie.Trace([](CSwf& s2) { s2.PushInteger(1), s2.PushInteger(2), s2.EmitAdd2(); });
            movie.Trace([](CSwf& s2) { s2.PushDouble(0.5), s2.PushInteger(3), s2.EmitMultiply(); });
            movie.Trace([](CSwf& s2) { s2.PushBoolean(true); });
            movie.Trace([](CSwf& s2) { s2.PushNull(); });
            movie.Trace([](CSwf& s2) { s2.PushUndefined(); });
            movie.Trace([](CSwf& s2) { s2.PushFloat(2.25f); });
            // x = "abc"; _root.y = 7;
            s.PushVariablePathDefault(QStringLiteral("x"));
            s.PushString(QStringLiteral("abc"));
            s.EmitSetVariable();
            s.BeginStoreMember(QStringLiteral("_root"), QStringLiteral("y"));
            s.PushInteger(7);
            s.EmitSetMemberOrVariable(QStringLiteral("_root"), QStringLiteral("y"));
            movie.Trace([](CSwf& s2) { s2.EmitGetVariableNamed(QStringLiteral("x")); });
            movie.Trace([](CSwf& s2)
                        { s2.EmitGetMemberOrVariable(QStringLiteral("_root"), QStringLiteral("y")); });
            // if (true) trace("taken") else trace("skipped"): If jumps to the else part when true.
            s.PushBoolean(true);
            uint32_t nPending = s.EmitIfForward();
            movie.TraceString(QStringLiteral("skipped"));
            s.EmitElse(nPending);
            movie.TraceString(QStringLiteral("taken"));
            s.ResolveBranchHere(nPending);
            // for (i = 0; i < 3; i++) trace(i);
            s.PushVariablePathDefault(QStringLiteral("i"));
            s.PushInteger(0);
            s.EmitSetVariable();
            s.BeginLoop();
            s.EmitGetVariableNamed(QStringLiteral("i"));
            s.PushInteger(3);
            s.EmitLess2();
            s.EmitNot();
            s.EmitBreakIfTrueOrPop();
            movie.Trace([](CSwf& s2) { s2.EmitGetVariableNamed(QStringLiteral("i")); });
            s.PushVariablePathDefault(QStringLiteral("i"));
            s.EmitGetVariableNamed(QStringLiteral("i"));
            s.EmitIncrement();
            s.EmitSetVariable();
            s.EndLoop();
            // function twice(a) { return a * 2; } trace(twice(21));
            uint32_t nSize = 0;
            s.EmitDefineFunction(QStringLiteral("twice"), {QStringLiteral("a")}, nSize);
            s.EmitGetVariableNamed(QStringLiteral("a"));
            s.PushInteger(2);
            s.EmitMultiply();
            s.EmitReturn();
            s.EndFunctionBody(nSize);
            movie.Trace([](CSwf& s2)
                        { s2.PushInteger(21), s2.EmitCallFunctionNamed(1, QStringLiteral("twice")); });
            // Math sequences on registers.
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushInteger(16); });
            movie.Trace([](CSwf& s2) { s2.EmitSquareRoot(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushDouble(-2.5); });
            movie.Trace([](CSwf& s2) { s2.EmitRound(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushInteger(2); });
            movie.Trace([](CSwf& s2) { s2.EmitCeil(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushInteger(-2); });
            movie.Trace([](CSwf& s2) { s2.EmitFloor(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushInteger(-1); });
            StoreRegister(s, 1, [](CSwf& s2) { s2.PushInteger(0); });
            movie.Trace([](CSwf& s2) { s2.EmitAtan2Degrees(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushString(QStringLiteral("Hello World")); });
            movie.Trace([](CSwf& s2) { s2.EmitToUpperCase(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushString(QStringLiteral("_root.a")); });
            StoreRegister(s, 1, [](CSwf& s2) { s2.PushString(QStringLiteral("b")); });
            movie.Trace([](CSwf& s2) { s2.EmitJoinTargetRegisters(0, 1, u'.'); });
            movie.Trace([](CSwf& s2) { s2.EmitGetVariableNamed(QStringLiteral("clip")), s2.EmitTypeOf(); });
            // Inheritance before SWF 7: B.prototype gets A.prototype as __proto__; new B().f() runs A's f.
            uint32_t nA = 0;
            s.BeginStoreMember(QStringLiteral("_global"), QStringLiteral("A"));
            s.EmitDefineFunction(QString(), {}, nA);
            s.EndFunctionBody(nA);
            s.EmitSetMemberOrVariable(QStringLiteral("_global"), QStringLiteral("A"));
            s.BeginStoreMember(QStringLiteral("A"), QStringLiteral("prototype.f"));
            s.EmitDefineFunction(QString(), {}, nA);
            movie.TraceString(QStringLiteral("A.f"));
            s.EndFunctionBody(nA);
            s.EmitSetMemberOrVariable(QStringLiteral("A"), QStringLiteral("prototype.f"));
            s.BeginStoreMember(QStringLiteral("_global"), QStringLiteral("B"));
            s.EmitDefineFunction(QString(), {}, nA);
            s.EndFunctionBody(nA);
            s.EmitSetMemberOrVariable(QStringLiteral("_global"), QStringLiteral("B"));
            s.EmitExtends(QStringLiteral("B"), QStringLiteral("A"));
            s.PushInteger(0);
            s.EmitNewObjectNamed(QStringLiteral("B"));
            s.PushString(QStringLiteral("f"));
            s.EmitCallMethod();
            s.EmitPop();
            s.PushString(QStringLiteral("last"));
            s.EmitGotoAndStop();
        });
    movie.Swf().ShowFrame();
    movie.FrameCode([&](CSwf&) { movie.TraceString(QStringLiteral("two")); });
    movie.Swf().ShowFrame();
    movie.FrameCode([&](CSwf&) { movie.TraceString(QStringLiteral("three")); });
    movie.Swf().ShowFrame();
    movie.Label(QStringLiteral("last"));
    movie.Swf().WriteRemoveObject2(1);
    movie.FrameCode(
        [&](CSwf& s)
        {
            movie.Trace([](CSwf& s2) { s2.EmitGetVariableNamed(QStringLiteral("_currentframe")); });
            movie.Trace(
                [](CSwf& s2)
                { s2.EmitGetMemberOrVariable(QStringLiteral("_root"), QStringLiteral("spriteRan")); });
            movie.Trace([](CSwf& s2) { s2.EmitGetVariableNamed(QStringLiteral("clip")), s2.EmitTypeOf(); });
            s.EmitStop();
        });
    movie.Swf().ShowFrame();
    const QByteArray bytes = movie.Finish(false);
    ASSERT_TRUE(bytes.startsWith("FWS\x06"));
    ExpectTraces(bytes, 6,
                 {"hello", "3",           "1.5",       "true",      "null", "",  "2.25", "abc",      "7",
                  "taken", "0",           "1",         "2",         "42",   "4", "-3",   "2",        "-2",
                  "-90",   "HELLO WORLD", "_root.a.b", "movieclip", "A.f",  "4", "yes",  "undefined"});
}

// SWF 4: one Push per value, numbers as floats or text, registers as _level0 variables, trace output
// also collected in _level0:SWFVGetVar, SetTarget into a placed sprite.
TEST(CSwfOracle, Swf4MovieUsesTheStandIns)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CTestMovie movie(4, 1);
    const uint16_t nSprite = movie.DefineSprite([](CSwf&) {});
    movie.Place(nSprite, 1, QStringLiteral("clip"));
    movie.FrameCode(
        [&](CSwf& s)
        {
            movie.TraceString(QStringLiteral("four"));
            movie.Trace([](CSwf& s2) { s2.PushInteger(1000); });
            movie.Trace([](CSwf& s2) { s2.PushInteger(12345678); });
            movie.Trace([](CSwf& s2) { s2.PushDouble(100.5); });
            movie.Trace([](CSwf& s2) { s2.PushBoolean(true); });
            movie.Trace([](CSwf& s2) { s2.PushInteger(2), s2.PushInteger(3), s2.EmitAdd(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushInteger(7); });
            movie.Trace([](CSwf& s2) { s2.PushRegister(0); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushDouble(-2.5); });
            movie.Trace([](CSwf& s2) { s2.EmitRound(); });
            StoreRegister(s, 0, [](CSwf& s2) { s2.PushString(QStringLiteral("aBc")); });
            movie.Trace([](CSwf& s2) { s2.EmitToUpperCase(); });
            s.EmitSetTarget(QStringLiteral("clip"));
            s.PushTargetAndProperty(QString(), 13);
            s.EmitGetProperty();
            s.EmitTrace();
            s.EmitSetTarget(QString());
            s.EmitGetVariablePath(QStringLiteral("SWFVGetVar"), QStringLiteral("_level0"));
            s.EmitTrace();
        });
    movie.Swf().ShowFrame();
    const QByteArray bytes = movie.Finish(false);
    ASSERT_TRUE(bytes.startsWith("FWS\x04"));
    ExpectTraces(bytes, 1,
                 {"four", "1000", "12345678", "100.5", "1", "5", "7", "-3", "ABC", "clip",
                  "four_S-X#41000_S-X#412345678_S-X#4100.5_S-X#41_S-X#45_S-X#47_S-X#4-3_S-X#4ABC_S-X#4"});
}

// SWF 7, compressed: a class registered for an exported sprite in its init actions, attachMovie,
// Extends, try/catch and with.
TEST(CSwfOracle, Swf7CompressedMovieRegistersAClass)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CTestMovie movie(7, 1);
    CSwf& swf = movie.Swf();
    const uint16_t nSprite = movie.DefineSprite([](CSwf&) {});
    swf.BeginSpriteInitSegment(nSprite);
    uint32_t nSize = 0;
    swf.BeginStoreMember(QStringLiteral("_global"), QStringLiteral("Widget"));
    swf.EmitDefineFunction(QString(), {}, nSize);
    swf.EndFunctionBody(nSize);
    swf.EmitSetMemberOrVariable(QStringLiteral("_global"), QStringLiteral("Widget"));
    swf.EmitExtends(QStringLiteral("Widget"), QStringLiteral("MovieClip"));
    swf.BeginStoreMember(QStringLiteral("Widget"), QStringLiteral("prototype.hello"));
    swf.EmitDefineFunction(QString(), {}, nSize);
    movie.Trace(
        [](CSwf& s)
        {
            s.PushString(QStringLiteral("hello from "));
            s.EmitGetMemberOrVariable(QStringLiteral("this"), QStringLiteral("_name"));
            s.EmitAdd2();
        });
    swf.EndFunctionBody(nSize);
    swf.EmitSetMemberOrVariable(QStringLiteral("Widget"), QStringLiteral("prototype.hello"));
    swf.EndSpriteInitSegment(nSprite);
    swf.WriteExportAssets(nSprite, QStringLiteral("WidgetSymbol"), QStringLiteral("Widget"));
    movie.FrameCode(
        [&](CSwf& s)
        {
            s.PushInteger(5);
            s.PushString(QStringLiteral("w"));
            s.PushString(QStringLiteral("WidgetSymbol"));
            s.EmitCallMethodOn(3, QStringLiteral("_root"), QStringLiteral("attachMovie"));
            s.EmitPop();
            s.EmitCallMethodOn(0, QStringLiteral("_root.w"), QStringLiteral("hello"));
            s.EmitPop();
            movie.Trace(
                [](CSwf& s2)
                {
                    s2.EmitGetMemberOrVariable(QStringLiteral("_root"), QStringLiteral("w"));
                    s2.EmitGetVariableNamed(QStringLiteral("Widget"));
                    s2.EmitInstanceOf();
                });
            movie.Trace([](CSwf& s2) { s2.PushUndefined(); });
            // try { throw "oops"; } catch (e) { trace("caught " + e); }
            SSwfTryFields fields;
            uint32_t nBlockStart = s.BeginTry();
            s.EmitTry(-1, QStringLiteral("e"), true, false, fields);
            nBlockStart = fields.nBodyStart;
            s.PushString(QStringLiteral("oops"));
            s.EmitThrow();
            s.EndTryBlock(nBlockStart, fields.nTrySizeField, true);
            s.BeginCatchBlock(QStringLiteral("e"), -1, -1);
            movie.Trace(
                [](CSwf& s2)
                {
                    s2.PushString(QStringLiteral("caught "));
                    s2.EmitGetVariableNamed(QStringLiteral("e"));
                    s2.EmitAdd2();
                });
            s.EndTryStatement(nBlockStart, fields.nCatchSizeField, -1);
            // with (_root.w) trace(_name);
            uint32_t nWith = 0;
            s.EmitGetMemberOrVariable(QStringLiteral("_root"), QStringLiteral("w"));
            s.EmitWith(nWith);
            movie.Trace([](CSwf& s2) { s2.EmitGetVariableNamed(QStringLiteral("_name")); });
            s.EndWithBody(nWith);
        });
    swf.ShowFrame();
    const QByteArray bytes = movie.Finish(true);
    ASSERT_TRUE(bytes.startsWith("CWS\x07"));
    ExpectTraces(bytes, 1, {"hello from w", "true", "undefined", "caught oops", "w"});
}
} // namespace

// A compressed movie of several 32 KiB pieces (frame labels of 3,000 letters each): the player inflates
// the pieces as one stream and runs every frame's script, the last one included.
TEST(CSwfOracle, Swf6MovieCompressedInPiecesPlaysToTheEnd)
{
    BZ_SKIP_WITHOUT_ORACLE();
    constexpr int kFrames = 40;
    CTestMovie movie(6, kFrames);
    uint32_t nSeed = 99;
    QStringList aExpected;
    for (int i = 0; i < kFrames; ++i)
    {
        QString strLabel = QStringLiteral("frame%1-").arg(i);
        for (int k = 0; k < 3000; ++k)
        {
            nSeed = nSeed * 1103515245u + 12345u;
            strLabel += QChar(u'a' + char16_t((nSeed >> 16) % 26));
        }
        movie.Label(strLabel);
        movie.FrameCode([&](CSwf&) { movie.TraceString(QString::number(i)); });
        movie.Swf().ShowFrame();
        aExpected << QString::number(i);
    }
    const QByteArray file = movie.Finish(true);
    ASSERT_TRUE(file.startsWith("CWS"));
    ASSERT_GT(movie.Swf().GetTotalLength(), 3 * CParallelDeflate::kBlockSize);
    ExpectTraces(file, kFrames, aExpected);
}
