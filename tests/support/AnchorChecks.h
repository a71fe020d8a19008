#pragma once

#include <gtest/gtest.h>

#include "model/symbol/SymbolObj.h"

namespace bztest
{
// For an object placed at (5000, 3000) twips whose origin stays where it is (a shape, a text): each
// reference anchor names a point of its bounds and moves nothing, a custom reference point moves
// nothing, and placing the object puts the anchor's point where asked.
inline void ExpectAnchorsNameBoxPointsAndMoveNothing(CSymbolObj& obj)
{
    const CMatrix3 m = obj.GetMatrix();
    ASSERT_EQ(m.GetTranslation(), CDoublePoint(5000, 3000));
    const CDoubleRect box = obj.ComputeBounds(0, false);
    ASSERT_GT(box.GetWidth(), 0);
    for (int nCode = 1; nCode <= 10; ++nCode)
    {
        SCOPED_TRACE(nCode);
        obj.SetReferenceAnchor(nCode, false);
        EXPECT_EQ(obj.GetMatrix().GetTranslation(), CDoublePoint(5000, 3000));
        EXPECT_EQ(obj.ComputeBounds(0, false), box);
        if (nCode == 10)
        {
            obj.SetReferencePosition(CDoublePoint(100, -60), false);
            EXPECT_EQ(obj.GetMatrix().GetTranslation(), CDoublePoint(5000, 3000));
            continue;
        }
        const CDoublePoint corner = CSimpleSymbolObj::GetAnchorPointOfRect(nCode, box);
        const CDoublePoint at = obj.GetAnchorPosition(false) * 20.0;
        EXPECT_NEAR(at.x, 5000 + corner.x, 0.5);
        EXPECT_NEAR(at.y, 3000 + corner.y, 0.5);
        obj.SetPosition(CDoublePoint(300, 200));
        const CDoublePoint placed = obj.GetMatrix().TransformPoint(corner);
        EXPECT_NEAR(placed.x, 6000, 0.5);
        EXPECT_NEAR(placed.y, 4000, 0.5);
        EXPECT_EQ(obj.ComputeBounds(0, false), box);
        obj.SetMatrix(m);
    }
}
} // namespace bztest
