#include "effects/EffectExpressions.h"

#include <gtest/gtest.h>

#include "ScriptErrorLines.h"
#include "model/EffectObj.h"

namespace
{
CEffectObj::SCustomRow Row(const char* pszName, const char* pszValue)
{
    CEffectObj::SCustomRow r;
    r.m_strName = QString::fromLatin1(pszName);
    r.m_strValue = QString::fromLatin1(pszValue);
    return r;
}

double Number(CKVObjectBase& object, const char* pszName)
{
    return object.GetPropertyValue(QString::fromLatin1(pszName), false).ToNumber();
}
} // namespace

TEST(EffectExpressions, RowsAreEvaluatedOnFirstReadAndAgainAfterRedefining)
{
    CEffectObj effect;
    effect.SetFrameCount(12);
    effect.CustomRows() = {Row("speed", "2*3"), Row("twice", "speed * 2"), Row("empty", "")};
    KVObjectHandle h = MakeEffectExpressions(effect);
    auto* p = static_cast<CEffectExpressionObject*>(h.Get());
    EXPECT_EQ(p->GetPropertyValue(QStringLiteral("_eduration"), false).ToInteger(), 12);
    EXPECT_FALSE(p->HasExpression(QStringLiteral("empty")));
    EXPECT_EQ(Number(*p, "twice"), 12.0); // reads speed on the way
    EXPECT_EQ(Number(*p, "speed"), 6.0);

    // The cached 6 goes when the rows are defined again.
    effect.CustomRows()[0].m_strValue = QStringLiteral("4");
    DefineEffectExpressions(effect, *p);
    EXPECT_EQ(Number(*p, "speed"), 4.0);
    EXPECT_EQ(Number(*p, "twice"), 8.0);
}

TEST(EffectExpressions, AWrongExpressionIsUndefinedAndReported)
{
    CScriptErrorLines errors;
    CEffectObj effect;
    effect.CustomRows() = {Row("bad", "2 * * 3"), Row("loop", "loop + 1"), Row("good", "1 + 1")};
    KVObjectHandle h = MakeEffectExpressions(effect);
    EXPECT_TRUE(h->GetPropertyValue(QStringLiteral("bad"), false).IsUndefined());
    EXPECT_FALSE(errors.m_aLines.empty());
    EXPECT_TRUE(h->GetPropertyValue(QStringLiteral("loop"), false).IsUndefined());
    EXPECT_EQ(Number(*h.Get(), "good"), 2.0);
}
