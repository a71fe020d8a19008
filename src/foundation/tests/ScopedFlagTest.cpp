#include "foundation/ScopedFlag.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace
{
TEST(CScopedFlag, TheFlagHoldsForTheScopeAndTakesTheOppositeValueAfterItEvenOnAnException)
{
    const struct
    {
        const char* pszName;
        bool bBefore;
        bool bValue;
        bool bThrow;
    } kCases[] = {
        {"set, then cleared", false, true, false},
        {"set, then cleared when the scope throws", false, true, true},
        {"already set: cleared after, as the flag's own code always did", true, true, false},
        {"cleared for the scope, then set", true, false, false},
        {"cleared for the scope, then set when the scope throws", true, false, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        bool bFlag = c.bBefore;
        bool bInside = !c.bValue;
        try
        {
            const CScopedFlag guard(bFlag, c.bValue);
            bInside = bFlag;
            if (c.bThrow)
            {
                throw std::runtime_error("the guarded call failed");
            }
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(bInside, c.bValue);
        EXPECT_EQ(bFlag, !c.bValue);
    }
}
} // namespace
