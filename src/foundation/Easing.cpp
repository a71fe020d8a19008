#include "foundation/Easing.h"

#include <algorithm>
#include <cmath>

#include "foundation/Numeric.h"

double ApplyEasing(double t, double dAmount, bool bEaseIn, bool bEaseOut)
{
    if (dAmount == 0.0 || (!bEaseIn && !bEaseOut))
    {
        return t;
    }
    // Ease out is ease in seen backwards, so a saturated amount answers 1 there, not 0.
    if (!bEaseIn)
    {
        return 1.0 - ApplyEasing(1.0 - t, dAmount, true, false);
    }
    if (bEaseOut)
    {
        return t < 0.5 ? ApplyEasing(2.0 * t, dAmount, true, false) * 0.5
                       : (ApplyEasing(2.0 * t - 1.0, dAmount, false, true) + 1.0) * 0.5;
    }
    constexpr double kHuge = 2147483647.0;
    const double g = dAmount < -32.0 ? 0.0 : dAmount > 32.0 ? kHuge : std::pow(2.0, dAmount * 0.5);
    if (IsWithinTolerance(g))
    {
        return 1.0;
    }
    if (g >= kHuge)
    {
        return 0.0;
    }
    const double r = std::pow(t, g);
    if (IsWithinTolerance(r))
    {
        return 0.0;
    }
    if (IsWithinTolerance(r - 1.0))
    {
        return 1.0;
    }
    return r;
}

double ComputeEasedProgress(double dFrame, double dCount, bool bLastFrameReachesEnd, double dStrength,
                            bool bEaseIn, bool bEaseOut)
{
    if (dCount <= 0.0 || (bLastFrameReachesEnd && dCount <= 1.0))
    {
        return 1.0;
    }
    double p = bLastFrameReachesEnd ? dFrame / (dCount - 1.0) : (dFrame + 1.0) / dCount;
    p = std::clamp(p, 0.0, 1.0);
    return ApplyEasing(p, dStrength, bEaseIn, bEaseOut);
}
