// The syntax tree: node handles in the shared table, completeness, effect, assignability, constant
// values, key constants, the SWF 4 comparison rules, the collection pass of mode 4 and the walk.
#include <QStringList>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/tree/ScriptNodes.h"

using scripttest::ParseExpressionText;

namespace
{
CScriptHandle Expression(const char* pszText)
{
    const auto result = ParseExpressionText(QString::fromUtf8(pszText));
    EXPECT_TRUE(result.tree) << pszText << ": " << result.strError.toStdString();
    return result.tree;
}

// A node that notes its destruction.
class CCountedNode : public CScript_Empty
{
public:
    explicit CCountedNode(int& nDestroyed)
        : m_nDestroyed(nDestroyed)
    {
    }
    ~CCountedNode() override { ++m_nDestroyed; }

private:
    int& m_nDestroyed;
};
} // namespace

TEST(CScriptHandles, FreeASubtreeWithItsLastReference)
{
    int nDestroyed = 0;
    CScriptHandle child(new CCountedNode(nDestroyed));
    const uint32_t nChildIndex = child.GetIndex();
    {
        CScriptHandle parent(new CScript_Not(child));
        EXPECT_EQ(CScriptHandle::GetRefCount(nChildIndex), 2);
        CScriptHandle weak(parent, true);
        EXPECT_EQ(CScriptHandle::GetRefCount(parent.GetIndex()), 1);
        CScriptHandle copy = parent;
        copy = parent; // the same entry: the count stays balanced
        EXPECT_EQ(CScriptHandle::GetRefCount(parent.GetIndex()), 2);
    }
    EXPECT_EQ(nDestroyed, 0);
    EXPECT_EQ(CScriptHandle::GetRefCount(nChildIndex), 1);
    child = CScriptHandle();
    EXPECT_EQ(nDestroyed, 1);
    EXPECT_EQ(CScriptHandle::Get(nChildIndex), nullptr);
    // The freed entry is the next one handed out.
    CScriptHandle next(new CScript_Empty);
    EXPECT_EQ(next.GetIndex(), nChildIndex);
    EXPECT_EQ(CScriptHandle::Get(0), nullptr);
}

// A chain far higher than any parse makes is freed without a call per level (a million nested calls
// overran the stack), and its height stops at the most a node can hold.
TEST(CScriptHandles, FreeAMillionLevelChainWithoutRecursion)
{
    int nDestroyed = 0;
    CScriptHandle chain(new CCountedNode(nDestroyed));
    for (int i = 0; i < 1000000; ++i)
    {
        chain =
            CScriptHandle(new CScript_Add(chain, CScriptHandle(new CScript_Variable(QStringLiteral("a")))));
    }
    EXPECT_EQ(chain->GetHeight(), CScript::kMaxHeight);
    chain.Reset();
    EXPECT_EQ(nDestroyed, 1);
}

TEST(CScriptTree, CountsTheHeightOfEachSubtree)
{
    struct
    {
        const char* pszText;
        int nHeight;
    } const cases[] = {
        {"a", 1},           {"a + b", 2},       {"a + b * c", 3},
        {"f(a, b[c])", 3},  {"a ? b : -c", 3},  {"[1, [2]]", 3},
        {"{a: {b: 1}}", 3}, {"(a - b) - c", 4}, {"function () { x = a + b; }", 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(Expression(c.pszText)->GetHeight(), c.nHeight);
    }
    // Statements that gather their children after they are made count them as they come.
    const auto result =
        scripttest::ParseStatements(QStringLiteral("if (a) { x = 1; } else if (b) { x = a + b * c; }\n"
                                                   "switch (a) { case 1: y = a + b * c; }\n"
                                                   "try { z = 1; } catch (e) { z = a + b * c; }\n"
                                                   "var v = a + b * c;"));
    ASSERT_TRUE(result.tree) << result.strError.toStdString();
    const auto* pList = dynamic_cast<const CScript_Nary*>(result.tree.Get());
    ASSERT_NE(pList, nullptr);
    for (const CScriptHandle& statement : pList->children)
    {
        SCOPED_TRACE(scripttest::KindName(*statement.Get()).toStdString());
        EXPECT_GE(statement->GetHeight(), 4);
    }
}

TEST(CScriptTree, TellsWhetherANodeIsComplete)
{
    EXPECT_TRUE(CScript_For(CScriptHandle(), CScriptHandle(), CScriptHandle(), CScriptHandle()).IsValid());
    CScriptHandle x = Expression("x");
    EXPECT_TRUE(CScript_ForIn(x, x, CScriptHandle()).IsValid());
    EXPECT_FALSE(CScript_ForIn(x, CScriptHandle(), x).IsValid());
    EXPECT_FALSE(CScript_Add(x, CScriptHandle()).IsValid());
    EXPECT_TRUE(CScript_Return(CScriptHandle()).IsValid());
    EXPECT_FALSE(CScript_MethodCall(x, {x, CScriptHandle()}).IsValid());
    CScript_IfElse ifElse;
    ifElse.AddBranch(x, x);
    ifElse.AddElse(x);
    EXPECT_TRUE(ifElse.IsValid());
    CScript_IfElse broken;
    broken.AddElse(x);
    broken.AddBranch(x, x);
    EXPECT_FALSE(broken.IsValid());
    EXPECT_TRUE(CScript_IfElse().IsValid());
}

TEST(CScriptTree, KnowsWhichExpressionsHaveAnEffect)
{
    struct
    {
        const char* pszText;
        bool bNoEffect;
    } const cases[] = {
        {"a + b", true}, {"!x", true},        {"(a)", true},    {"a.b", true},       {"-x", true},
        {"a[1]", false}, {"f()", false},      {"a = 1", false}, {"typeof x", false}, {"a && b", false},
        {"x++", false},  {"delete x", false}, {"5", true},      {"a ? b : c", true}, {"a, f()", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(Expression(c.pszText)->HasNoEffect(), c.bNoEffect);
    }
}

TEST(CScriptTree, KnowsWhatMayBeAssigned)
{
    struct
    {
        const char* pszText;
        bool bAssignable;
    } const cases[] = {
        {"x", true},     {"_x", true},      {"eval(s)", true}, {"a.Key", true}, {"Key.UP", false},
        {"_root", true}, {"length", false}, {"NaN", false},    {"Math", false}, {"$export", false},
        {"a[1]", true},  {"f()", false},    {"(x)", false},    {"5", false},    {"a.b.c", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(Expression(c.pszText)->IsAssignable(), c.bAssignable);
    }
    // _root parses as a property, which is assignable; as a plain variable the special name is not.
    EXPECT_FALSE(CScript_Variable(QStringLiteral("_root")).IsAssignable());
}

TEST(CScriptTree, FindsKeyConstants)
{
    struct
    {
        const char* pszText;
        int nCode;
    } const cases[] = {{"Key.LEFT", 37}, {"Key.left", 37}, {"Key.A", 65},
                       {"Key.a", 65},    {"Key.N5", 53},   {"Key.DELETEKEY", 46},
                       {"Key.F1", -1},   {"key.LEFT", -1}, {"Key.NN", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        CScriptHandle tree = Expression(c.pszText);
        auto* pDot = dynamic_cast<CScript_Dot*>(tree.Get());
        ASSERT_NE(pDot, nullptr);
        EXPECT_EQ(pDot->GetKeyConstantCode(), c.nCode);
        EXPECT_EQ(pDot->IsConstantWithoutContext(), c.nCode >= 0);
    }
}

TEST(CScriptTree, DecidesConstantValues)
{
    struct
    {
        const char* pszText;
        bool bConstant;
    } const cases[] = {
        {"1 + 2", true},      {"$export", true},        {"x", false},
        {"Array", false},     {"void x", true},         {"eval('a')", false},
        {"f(1)", false},      {"sin(0.5)", true},       {"getTimer()", false},
        {"max(a, 1)", false}, {"Math.max(1, 2)", true}, {"-(1)", true},
        {"x++", false},       {"[1, 2]", false},        {"1, 2", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        CScriptCompileContext ctx;
        EXPECT_EQ(Expression(c.pszText)->IsConstant(&ctx), c.bConstant);
    }
}

TEST(CScriptTree, ChoosesTheSwf4FormOfComparisons)
{
    CSwf* const pAnyWriter = reinterpret_cast<CSwf*>(&CScriptHandle::GetRefCount); // never dereferenced
    auto context = [pAnyWriter](int nVersion)
    {
        CScriptCompileContext ctx;
        ctx.writer = pAnyWriter;
        ctx.swfVersion = nVersion;
        return ctx;
    };
    const CScriptCompileContext swf4 = context(4);
    const CScriptCompileContext swf5 = context(5);
    const CScriptCompileContext swf6 = context(6);
    auto comparison = [](const char* pszText)
    {
        CScriptHandle tree = Expression(pszText);
        return std::make_pair(tree, static_cast<CScript_Comparison*>(tree.Get()));
    };
    auto [lessNumber, pLessNumber] = comparison("'s' < length(b)");
    EXPECT_FALSE(pLessNumber->ComparesAsStrings(&swf4));
    auto [lessNumeric, pLessNumeric] = comparison("'s' < 5");
    EXPECT_FALSE(pLessNumeric->ComparesAsStrings(&swf4));
    EXPECT_TRUE(pLessNumeric->ComparesAsNumbers(&swf4));
    auto [lessUnknown, pLessUnknown] = comparison("'s' < b");
    EXPECT_TRUE(pLessUnknown->ComparesAsStrings(&swf4));
    EXPECT_FALSE(pLessUnknown->ComparesAsStrings(&swf5));
    EXPECT_FALSE(pLessUnknown->ComparesAsStrings(nullptr));
    auto [eqString, pEqString] = comparison("a eq b");
    EXPECT_TRUE(pEqString->ComparesAsStrings(&swf6));
    auto [greater, pGreater] = comparison("a > b");
    EXPECT_TRUE(static_cast<CScript_ComparisonReversed*>(pGreater)->SwapsOperands(&swf5));
    EXPECT_FALSE(static_cast<CScript_ComparisonReversed*>(pGreater)->SwapsOperands(&swf6));
    EXPECT_FALSE(static_cast<CScript_ComparisonReversed*>(pGreater)->SwapsOperands(nullptr));
    auto [lessEqual, pLessEqual] = comparison("a <= 1");
    EXPECT_TRUE(static_cast<CScript_ComparisonReversed*>(pLessEqual)->SwapsOperands(&swf4));
}

namespace
{
// Calls and names that note when the mode-4 pass compiles them.
class CNotedCall : public CScript_MethodCall
{
public:
    CNotedCall(QStringList& aLog, const QString& strName, CScriptHandleArray aArguments)
        : CScript_MethodCall(CScriptHandle(new CScript_Variable(strName)), std::move(aArguments))
        , m_aLog(aLog)
    {
    }
    int Compile(CScriptCompileContext& ctx) override
    {
        m_aLog << QString::number(ctx.mode) + u':' + GetCalleeName() + QStringLiteral("()");
        return 1;
    }

private:
    QStringList& m_aLog;
};

class CNotedName : public CScript_Variable
{
public:
    CNotedName(QStringList& aLog, const QString& strName)
        : CScript_Variable(strName)
        , m_aLog(aLog)
    {
    }
    int Compile(CScriptCompileContext& ctx) override
    {
        m_aLog << QString::number(ctx.mode) + u':' + name;
        return 1;
    }

private:
    QStringList& m_aLog;
};
} // namespace

TEST(CScriptTree, CollectionPassOfMode4ReachesCallsAndLeavesOnly)
{
    QStringList aLog;
    CScriptHandle x(new CNotedName(aLog, QStringLiteral("x")));
    CScriptHandle h(new CNotedCall(aLog, QStringLiteral("h"), {}));
    CScriptHandle sum(new CScript_Add(x, h));
    CScriptCompileContext ctx;
    EXPECT_EQ(sum->CompileInMode4(ctx), 2);
    EXPECT_EQ(aLog, QStringList({"4:x", "4:h()"}));
    aLog.clear();
    CScriptHandle g(new CNotedCall(aLog, QStringLiteral("g"), {CScriptHandle(new CScript_Number(1))}));
    CScriptHandle f(new CNotedCall(aLog, QStringLiteral("f"), {g, sum}));
    EXPECT_EQ(f->CompileInMode4(ctx), 1);
    EXPECT_EQ(aLog, QStringList({"4:f()"}));
}

namespace
{
class CWalkedName : public CScript_Not
{
public:
    CWalkedName(QStringList& aLog, CScriptHandle operand)
        : CScript_Not(std::move(operand))
        , m_aLog(aLog)
    {
    }
    void OnWalk(int nDepth) override { m_aLog << QString::number(nDepth); }

private:
    QStringList& m_aLog;
};
} // namespace

TEST(CScriptTree, WalksOperandsDepthFirst)
{
    QStringList aLog;
    CScriptHandle inner(new CWalkedName(aLog, Expression("x")));
    CScriptHandle outer(new CWalkedName(aLog, CScriptHandle(new CScript_Add(Expression("y"), inner))));
    outer->Walk(0);
    EXPECT_EQ(aLog, QStringList({"0", "2"}));
}

TEST(CScriptTree, SplitsPackageAndClassNames)
{
    EXPECT_EQ(scripttest::TreeText(CScriptHandle(new CScript_PackageAndClass(QStringLiteral("a/b.c")))),
              QStringLiteral("(Package a/b c)"));
    EXPECT_EQ(scripttest::TreeText(CScriptHandle(new CScript_PackageAndClass(QStringLiteral("a.b/c")))),
              QStringLiteral("(Package a.b c)"));
    EXPECT_EQ(scripttest::TreeText(CScriptHandle(new CScript_PackageAndClass(QStringLiteral("C")))),
              QStringLiteral("(Package  C)"));
    CScript_Property quality(QStringLiteral("_quality"));
    EXPECT_EQ(quality.propertyNumber, 19);
    EXPECT_FALSE(quality.HasPropertyNumber());
    CScript_Property root(QStringLiteral("_root"));
    EXPECT_EQ(root.propertyNumber, -1);
    CScript_Number number(7);
    EXPECT_EQ(number.text, QStringLiteral("7"));
    EXPECT_TRUE(number.isInteger);
    EXPECT_EQ(number.value, 7.0);
}
