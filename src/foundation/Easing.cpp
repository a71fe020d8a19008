#include "foundation/Easing.h"

#include <algorithm>
#include <cmath>

#include "foundation/Numeric.h"

double ComputeEasedProgress(double dFrame, double dCount, bool bLastFrameReachesEnd, double dStrength,
                            bool bEaseIn, bool bEaseOut)
{
    if (dCount <= 0.0 || (bLastFrameReachesEnd && dCount <= 1.0))
    {
        return 1.0;
    }
    double p = bLastFrameReachesEnd ? dFrame / (dCount - 1.0) : (dFrame + 1.0) / dCount;
    p = std::clamp(p, 0.0, 1.0);
    if (dStrength == 0.0 || (!bEaseIn && !bEaseOut))
    {
        return p;
    }
    double dEased;
    if (dStrength < -32.0)
    {
        dEased = 1.0;
    }
    else if (dStrength > 32.0)
    {
        dEased = 0.0;
    }
    else
    {
        const double h = std::pow(2.0, dStrength / 2.0);
        if (bEaseIn && bEaseOut)
        {
            dEased = p < 0.5 ? 0.5 * std::pow(2.0 * p, h) : 1.0 - 0.5 * std::pow(2.0 * (1.0 - p), h);
        }
        else if (bEaseIn)
        {
            dEased = std::pow(p, h);
        }
        else
        {
            dEased = 1.0 - std::pow(1.0 - p, h);
        }
    }
    if (IsWithinTolerance(dEased))
    {
        return 0.0;
    }
    if (IsWithinTolerance(dEased - 1.0))
    {
        return 1.0;
    }
    return dEased;
}
