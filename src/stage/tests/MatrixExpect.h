#pragma once

#include <gtest/gtest.h>

#include "foundation/Matrix3.h"

// The six affine coefficients of a matrix: rows 0 and 1, then the translation.
inline void ExpectMatrix(const CMatrix3& m, double a, double b, double c, double d, double tx, double ty)
{
    EXPECT_NEAR(m(0, 0), a, 1e-6);
    EXPECT_NEAR(m(0, 1), b, 1e-6);
    EXPECT_NEAR(m(1, 0), c, 1e-6);
    EXPECT_NEAR(m(1, 1), d, 1e-6);
    EXPECT_NEAR(m(2, 0), tx, 1e-6);
    EXPECT_NEAR(m(2, 1), ty, 1e-6);
}
