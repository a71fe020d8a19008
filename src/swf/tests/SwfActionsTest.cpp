// Action blocks written by the emitters, byte by byte against hand-worked encodings.
#include <cstring>
#include <functional>

#include <QStringList>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "swf/model/ActionRecords.h"
#include "swf/writer/Swf.h"

using bztest::BytesEqual;
using bztest::Hex;
using swftest::Written;

namespace
{
struct SBlockCase
{
    const char* name;
    int nVersion;
    std::function<void(CSwf&)> write;
    const char* expected;
};

// A block written in place with its constant pool (the pool is written last and moved first).
void Pooled(CSwf& s, const std::function<void(CSwf&)>& write)
{
    s.BeginMainConstantPoolBlock();
    write(s);
    s.FinishMainActionBlock();
}

const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");

TEST(CSwfActions, WritesPushesOfEachTypeAndVersion)
{
    const SBlockCase cases[] = {
        {"SWF 6: strings and an integer share one Push after the pool", 6,
         [](CSwf& s)
         { Pooled(s, [](CSwf& t) { t.PushString(kA), t.PushString(kB), t.PushInteger(3), t.EmitStop(); }); },
         "88 06 00 02 00 61 00 62 00  96 09 00 08 00 08 01 07 03 00 00 00  07  00"},
        {"SWF 6: a, b, a gives a pool of two", 6,
         [](CSwf& s) { Pooled(s, [](CSwf& t) { t.PushString(kA), t.PushString(kB), t.PushString(kA); }); },
         "88 06 00 02 00 61 00 62 00  96 06 00 08 00 08 01 08 00  00"},
        {"SWF 6: a text pushed again, from the same storage or equal storage of its own, keeps its entry", 6,
         [](CSwf& s)
         {
             Pooled(s,
                    [](CSwf& t)
                    {
                        const QString strName = QString::fromLatin1("x1"); // texts with storage of their own
                        const QString strShared = strName;
                        const QString strApart = QString::fromLatin1("x1");
                        const QString strOther = QString::fromLatin1("y");
                        t.PushString(strName), t.PushString(strOther), t.PushString(strShared);
                        t.PushString(strApart), t.PushString(strOther);
                    });
         },
         "88 07 00 02 00 78 31 00 79 00  96 0A 00 08 00 08 01 08 00 08 00 08 01  00"},
        {"SWF 6: a block without strings gets no pool", 6,
         [](CSwf& s) { Pooled(s, [](CSwf& t) { t.PushInteger(1), t.EmitPop(); }); },
         "96 05 00 07 01 00 00 00 17 00"},
        {"SWF 4: one Push per value, a short integer as text", 4,
         [](CSwf& s) { Pooled(s, [](CSwf& t) { t.PushString(kA), t.PushString(kB), t.PushInteger(3); }); },
         "96 03 00 00 61 00  96 03 00 00 62 00  96 03 00 00 33 00  00"},
        {"SWF 4: integers of 4 to 6 digits as floats", 4,
         [](CSwf& s) { s.PushInteger(1000), s.PushInteger(1234567); },
         "96 05 00 01 00 00 7A 44  96 09 00 00 31 32 33 34 35 36 37 00"},
        {"SWF 4: doubles as floats when 4 to 8 characters and exact, else text", 4,
         [](CSwf& s) { s.PushDouble(100.5), s.PushDouble(0.5), s.PushDouble(1.0); },
         "96 05 00 01 00 00 C9 42  96 05 00 00 30 2E 35 00  96 03 00 00 31 00"},
        {"SWF 6: double, float, boolean, null, undefined, register", 6,
         [](CSwf& s)
         {
             s.PushDouble(1.5), s.PushFloat(2.25f), s.PushBoolean(true), s.PushNull(), s.PushUndefined();
             s.PushRegister(2), s.EmitPop();
         },
         "96 14 00 06 00 00 F8 3F 00 00 00 00 01 00 00 10 40 05 01 02 03 04 02 17"},
        {"SWF 4: boolean, null and register stand-ins", 4,
         [](CSwf& s) { s.PushBoolean(true), s.PushNull(), s.PushRegister(2); },
         "96 03 00 00 31 00  96 02 00 00 00  96 0D 00 00 5F 6C 65 76 65 6C 30 3A 5F 74 32 00 1C"},
        {"SWF 6: register stores", 6, [](CSwf& s) { s.EmitStoreRegister(1), s.EmitStoreRegisterPop(3); },
         "87 01 00 01  87 01 00 03 17"},
        {"SWF 4: register stores through _level0 variables", 4,
         [](CSwf& s)
         {
             s.PushTempVariablePath(1);
             s.PushInteger(9);
             s.EmitStoreRegisterPop(1);
         },
         "96 0D 00 00 5F 6C 65 76 65 6C 30 3A 5F 74 31 00  96 03 00 00 39 00  1D"},
        {"SWF 6: no temporary variable paths", 6, [](CSwf& s) { s.PushTempVariablePath(1); }, ""},
        {"SWF 4: increment and to-number emulations", 4, [](CSwf& s) { s.EmitIncrement(), s.EmitToNumber(); },
         "96 03 00 00 31 00 0A  96 03 00 00 30 00 0A"},
        {"SWF 6: increment, decrement, to-number, to-string, to-boolean", 6,
         [](CSwf& s)
         { s.EmitIncrement(), s.EmitDecrement(), s.EmitToNumber(), s.EmitToString(), s.EmitToBoolean(); },
         "50 51 4A 4B 12 12"},
        {"SWF 4: actions it lacks write nothing", 4,
         [](CSwf& s) { s.EmitModulo(), s.EmitBitAnd(), s.EmitPushDuplicate(), s.EmitStackSwap(); }, ""},
    };
    for (const SBlockCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(c.nVersion);
        c.write(swf);
        swf.CloseActionBlock();
        EXPECT_TRUE(BytesEqual(Hex(c.expected), Written(swf)));
    }
}

TEST(CSwfActions, WritesActionsWithPayloadsAndBranches)
{
    const SBlockCase cases[] = {
        {"GotoFrame, GetURL, GotoFrame2, WaitForFrame2, GetURL2, Call", 6,
         [](CSwf& s)
         {
             s.EmitGotoFrame(5), s.EmitGetURL(QStringLiteral("u"), QStringLiteral("t")), s.EmitGotoAndPlay();
             s.EmitWaitForFrame2(3), s.EmitGetURL2(0x40), s.EmitCall();
         },
         "81 02 00 05 00  83 04 00 75 00 74 00  9F 01 00 01  8D 01 00 03  9A 01 00 40  9E 00 00"},
        {"forward If resolved after the next action", 6,
         [](CSwf& s)
         {
             s.PushBoolean(true);
             const uint32_t nIf = s.EmitIfForward();
             s.EmitPlay();
             s.ResolveBranchHere(nIf);
         },
         "96 02 00 05 01  9D 02 00 01 00  06"},
        {"if-else: the If lands after the Jump, the Jump at the end", 6,
         [](CSwf& s)
         {
             s.PushBoolean(false);
             uint32_t nPending = s.EmitIfForward();
             s.EmitStop();
             s.EmitElse(nPending);
             s.EmitPlay();
             s.ResolveBranchHere(nPending);
         },
         "96 02 00 05 00  9D 02 00 06 00  07  99 02 00 01 00  06"},
        {"loop: continue jumps back, break jumps past the end", 6,
         [](CSwf& s)
         {
             s.BeginLoop();
             s.EmitBreak();
             s.EmitStop();
             s.EndLoop();
         },
         "99 02 00 06 00  07  99 02 00 F5 FF"},
        {"break without a loop writes nothing; break-if-true without a loop pops", 6,
         [](CSwf& s) { s.EmitBreak(), s.EmitBreakIfTrueOrPop(), s.EmitBranchIfTrueOrPop(); }, "17 17"},
        {"branch scope: Ifs resolved at the scope's end, else in scope", 6,
         [](CSwf& s)
         {
             s.OpenBranchScope();
             s.EmitBranchIfTrueOrPop();
             s.EmitStop();
             s.EmitElseInScope();
             s.EmitPlay();
             s.CloseBranchScope();
         },
         "9D 02 00 06 00  07  99 02 00 01 00  06"},
        {"DefineFunction with two parameters and its code size", 6,
         [](CSwf& s)
         {
             uint32_t nSize = 0;
             s.EmitDefineFunction(QStringLiteral("f"), {kA, kB}, nSize);
             s.PushInteger(1);
             s.EmitReturn();
             s.EndFunctionBody(nSize);
             s.EmitStop();
         },
         "9B 0A 00 66 00 02 00 61 00 62 00 09 00  96 05 00 07 01 00 00 00 3E  07"},
        {"With and its body size", 6,
         [](CSwf& s)
         {
             uint32_t nSize = 0;
             s.EmitWith(nSize);
             s.EmitStop();
             s.EndWithBody(nSize);
         },
         "94 02 00 01 00 07"},
        {"Try with a named catch: sizes and the exit jump", 7,
         [](CSwf& s)
         {
             SSwfTryFields f;
             s.BeginTry();
             s.EmitTry(-1, QStringLiteral("e"), true, false, f);
             uint32_t nBlock = f.nBodyStart;
             s.EmitStop();
             s.EndTryBlock(nBlock, f.nTrySizeField, true);
             s.EmitPlay();
             s.EndTryStatement(nBlock, f.nCatchSizeField, -1);
         },
         "8F 09 00 01 06 00 01 00 00 00 65 00  07  99 02 00 01 00  06"},
        {"Try with a catch register and a finally block", 7,
         [](CSwf& s)
         {
             SSwfTryFields f;
             s.EmitTry(2, QString(), true, true, f);
             uint32_t nBlock = f.nBodyStart;
             s.EmitStop();
             s.EndTryBlock(nBlock, f.nTrySizeField, false);
             s.BeginCatchBlock(QStringLiteral("e"), 2, -1);
             s.EndTryBlock(nBlock, f.nCatchSizeField, false);
             s.EmitPlay();
             s.EndTryBlock(nBlock, f.nFinallySizeField, false);
         },
         "8F 08 00 07 01 00 08 00 01 00 02  07  96 04 00 08 00 04 02 3C  06"},
        {"SetTarget in slash syntax, SetTarget2", 6,
         [](CSwf& s) { s.EmitSetTarget(QStringLiteral("a.b")), s.EmitSetTarget2(); },
         "8B 04 00 61 2F 62 00 20"},
        {"two requests of the same target write one SetTarget", 6,
         [](CSwf& s)
         {
             s.BeginTargetRequest();
             s.SetWantedTarget(QStringLiteral("clip"));
             s.EmitPlay();
             s.BeginTargetRequest();
             s.SetWantedTarget(QStringLiteral("clip"));
             s.EmitStop();
         },
         "8B 05 00 63 6C 69 70 00 06 07"},
        {"CallMethod on a global object through the pool", 6,
         [](CSwf& s)
         {
             Pooled(s, [](CSwf& t)
                    { t.EmitCallMethodOn(2, QStringLiteral("Object"), QStringLiteral("registerClass")); });
         },
         "88 17 00 02 00 4F 62 6A 65 63 74 00 72 65 67 69 73 74 65 72 43 6C 61 73 73 00"
         "  96 07 00 07 02 00 00 00 08 00  1C  96 02 00 08 01  52  00"},
        {"debug resolve suspends and restores _global.__resolve", 6,
         [](CSwf& s)
         {
             Pooled(s,
                    [](CSwf& t)
                    {
                        t.EnterDebugResolve();
                        t.EmitStop();
                        t.LeaveDebugResolve();
                        t.EmitPlay();
                    });
         },
         "88 23 00 03 00 5F 67 6C 6F 62 61 6C 00 5F 5F 72 65 73 6F 6C 76 65 00"
         " 5F 5F 64 65 62 75 67 52 65 73 6F 6C 76 65 00"
         "  96 02 00 08 00 1C 96 02 00 08 01 3A 17  07"
         "  96 02 00 08 00 1C 96 04 00 08 01 08 00 1C 96 02 00 08 02 4E 4F  06  00"},
        {"SWF 7: inheritance is one Extends", 7,
         [](CSwf& s) { s.EmitExtends(QStringLiteral("B"), QStringLiteral("A")); },
         "96 02 00 08 00 1C 96 02 00 08 01 1C 69"},
        {"PushFraction (1, 1) is one Push; (1, 6) divides", 6,
         [](CSwf& s) { s.PushFraction(1, 1), s.EmitPop(), s.PushFraction(1, 6); },
         "96 05 00 07 01 00 00 00 17  96 0A 00 07 01 00 00 00 07 06 00 00 00 0D"},
    };
    for (const SBlockCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(c.nVersion);
        c.write(swf);
        swf.CloseActionBlock();
        EXPECT_TRUE(BytesEqual(Hex(c.expected), Written(swf)));
    }
}

TEST(CSwfActions, ActionsAnswerTheNumberTheyStarted)
{
    CSwf swf;
    swf.SetVersion(6);
    EXPECT_EQ(1, swf.PushInteger(1));
    EXPECT_EQ(0, swf.PushInteger(2)); // appended to the open Push
    EXPECT_EQ(1, swf.EmitAdd());
    EXPECT_EQ(0, swf.EmitModulo() - 1); // SWF 6 has Modulo
    swf.SetVersion(4);
    EXPECT_EQ(0, swf.EmitModulo());
    EXPECT_EQ(2, swf.EmitIncrement()); // Push 1, Add
    swf.SetActive(false);
    EXPECT_EQ(0, swf.EmitStop());
    EXPECT_EQ(0, swf.PushString(kA));
}

TEST(CSwfActions, StringIndexAbove255UsesTheWideForm)
{
    CSwf swf;
    swf.SetVersion(6);
    swf.BeginMainConstantPoolBlock();
    for (int i = 0; i < 256; ++i)
    {
        swf.PushString(QString::number(i));
    }
    swf.CloseActionBlock();
    const uint32_t nAt = swf.GetBytePosition();
    swf.PushString(QStringLiteral("x"));
    swf.CloseActionBlock();
    EXPECT_TRUE(BytesEqual(Hex("96 03 00 09 00 01"), swftest::WrittenFrom(swf, nAt)));
}

TEST(CSwfActions, OverlongActionsAndBranchesSetTheOverflowFlag)
{
    CSwf push;
    push.SetVersion(6);
    push.BeginAction(0x96);
    const std::vector<uint8_t> payload(70000, 0);
    push.WriteBytes(payload.data(), payload.size());
    push.EndAction();
    EXPECT_TRUE(push.HasActionOverflow());

    CSwf branch;
    branch.SetVersion(6);
    const uint32_t nIf = branch.EmitIfForward();
    EXPECT_FALSE(branch.HasActionOverflow());
    branch.WriteBytes(payload.data(), 40000);
    branch.ResolveBranchHere(nIf);
    EXPECT_TRUE(branch.HasActionOverflow());
}

// The values a block pushes, in order, as texts: pool indices resolved through the block's pool,
// inline texts as they are, doubles as their decimal text.
QStringList PushedValues(const bztest::Bytes& block)
{
    CActionRecords records;
    QString strError;
    EXPECT_TRUE(ReadActionRecords(block.data(), block.size(), records, &strError)) << strError.toStdString();
    QStringList aPool;
    QStringList aValues;
    for (const CActionRecord& r : records.Records())
    {
        const auto* p = reinterpret_cast<const uint8_t*>(r.data.constData());
        const size_t n = size_t(r.data.size());
        size_t i = 0;
        auto text = [&]
        {
            const size_t nStart = i;
            while (i < n && p[i] != 0)
            {
                ++i;
            }
            return QString::fromUtf8(reinterpret_cast<const char*>(p + nStart), qsizetype(i++ - nStart));
        };
        if (r.code == 0x88)
        {
            i = 2;
            while (i < n)
            {
                aPool.append(text());
            }
        }
        while (r.code == 0x96 && i < n)
        {
            const uint8_t nType = p[i++];
            if (nType == 0)
            {
                aValues.append(text());
            }
            else if (nType == 8 || nType == 9)
            {
                const int nIndex = nType == 8 ? p[i] : p[i] | p[i + 1] << 8;
                i += nType == 8 ? 1 : 2;
                aValues.append(aPool.value(nIndex, QStringLiteral("?")));
            }
            else if (nType == 6)
            {
                double d = 0;
                const uint8_t aSwapped[8] = {p[i + 4], p[i + 5], p[i + 6], p[i + 7],
                                             p[i],     p[i + 1], p[i + 2], p[i + 3]};
                std::memcpy(&d, aSwapped, sizeof d);
                aValues.append(QString::number(d));
                i += 8;
            }
            else
            {
                ADD_FAILURE() << "unexpected push type " << int(nType);
                return aValues;
            }
        }
    }
    return aValues;
}

// Records are framed by 16-bit lengths: a pool or a Push that grows past 65,535 bytes is split (texts
// past the pool's room are pushed as they are, a Push goes on in a second one), so that every value
// comes back in its place; a single text too long for any Push cannot be written and is refused.
TEST(CSwfActions, LongPoolsAndPushesAreSplitToFitTheirLengthFields)
{
    struct SCase
    {
        const char* name;
        int nValues;
        std::function<QString(int)> value;
        bool bDouble;
    };
    const SCase cases[] = {
        {"70,000 distinct texts: a full pool, then texts in the Pushes", 70000,
         [](int i) { return QStringLiteral("text%1").arg(i); }, false},
        {"10,000 doubles in one run of Pushes", 10000, [](int i) { return QString::number(i + 0.5); }, true},
        {"long texts past the pool, two Pushes of them", 6,
         [](int i) { return QString(25000, QChar(u'a' + i)); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(6);
        QStringList aExpected;
        Pooled(swf,
               [&](CSwf& t)
               {
                   for (int i = 0; i < c.nValues; ++i)
                   {
                       aExpected.append(c.value(i));
                       c.bDouble ? t.PushDouble(c.value(i).toDouble()) : t.PushString(c.value(i));
                   }
               });
        EXPECT_FALSE(swf.HasActionOverflow());
        EXPECT_EQ(PushedValues(Written(swf)), aExpected);
    }
    CSwf tooLong;
    tooLong.SetVersion(6);
    Pooled(tooLong, [](CSwf& t) { t.PushString(QString(70000, u'x')); });
    EXPECT_TRUE(tooLong.HasActionOverflow());
}

TEST(CSwfActions, TraceFollowsTheTraceRule)
{
    // A scratch writer is a test generation (no output file): trace is allowed.
    CSwf swf;
    swf.SetVersion(6);
    swf.PushTraceDestination();
    swf.PushInteger(1);
    swf.EmitTraceCall();
    swf.CloseActionBlock();
    EXPECT_TRUE(BytesEqual(Hex("96 0C 00 07 01 00 00 00 07 01 00 00 00 08 00 3D 17"), Written(swf)));

    // In preview mode the traced value is only popped.
    const int aHost[4] = {};
    CSwf preview(nullptr, nullptr, nullptr, aHost, false);
    preview.SetVersion(6);
    preview.PushTraceDestination();
    preview.PushInteger(1);
    preview.EmitTraceCall();
    preview.EmitTrace();
    preview.CloseActionBlock();
    const bztest::Bytes all = Written(preview);
    EXPECT_TRUE(BytesEqual(Hex("96 05 00 07 01 00 00 00 17"),
                           swftest::WrittenFrom(preview, uint32_t(all.size() - 9))));
}

TEST(CSwfActions, MathSeriesHaveTheirTermCounts)
{
    // Count the Multiply/Subtract pairs of the sine and cosine series by their actions.
    auto countActions = [](const std::function<void(CSwf&)>& write, uint8_t nCode)
    {
        CSwf swf;
        swf.SetVersion(6);
        write(swf);
        swf.CloseActionBlock();
        const bztest::Bytes bytes = Written(swf);
        int n = 0;
        for (size_t i = 0; i < bytes.size();)
        {
            n += bytes[i] == nCode ? 1 : 0;
            i += bytes[i] >= 0x80 ? 3 + (bytes[i + 1] | bytes[i + 2] << 8) : 1;
        }
        return n;
    };
    EXPECT_EQ(5, countActions([](CSwf& s) { s.EmitSineSeries(); }, 0x0B)); // Subtract per term
    EXPECT_EQ(6, countActions([](CSwf& s) { s.EmitCosineSeries(); }, 0x0B));
    EXPECT_EQ(11, countActions([](CSwf& s) { s.EmitArcSineSeries(); }, 0x0A)); // Add per term
}
} // namespace
