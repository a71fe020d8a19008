#pragma once

// Progress of an effect at a frame, in [0, 1], shaped by its easing. Linear progress is
// (frame + 1) / count, or frame / (count - 1) when the last frame must reach the end. The easing
// exponent is 2^(strength / 2): ease in alone gives p^h, ease out alone 1 - (1 - p)^h, both join the
// two at the middle.
double ComputeEasedProgress(double dFrame, double dCount, bool bLastFrameReachesEnd, double dStrength,
                            bool bEaseIn, bool bEaseOut);
