#pragma once

// The easing curve of the effects: t in [0, 1] shaped by an amount. Ease in alone gives t^g with
// g = 2^(amount / 2) (amount 2 gives t squared; a negative amount starts fast); ease out alone is
// its mirror 1 - f(1 - t); both join the two halves at the middle. Amounts beyond +-32 saturate:
// ease in then answers 0 (above 32) or 1 (below -32) for every t.
double ApplyEasing(double t, double dAmount, bool bEaseIn, bool bEaseOut);

// Progress of an effect at a frame, in [0, 1], shaped by its easing. Linear progress is
// (frame + 1) / count, or frame / (count - 1) when the last frame must reach the end.
double ComputeEasedProgress(double dFrame, double dCount, bool bLastFrameReachesEnd, double dStrength,
                            bool bEaseIn, bool bEaseOut);
