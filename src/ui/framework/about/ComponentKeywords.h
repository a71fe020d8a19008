#pragma once

#include <QString>

// The keywords of the component and wizard definition files turned into the codes the component model
// stores. Keywords compare without regard to case; an unknown one gives -1 unless said otherwise.
int ParseParamType(const QString& str);
int ParseFileKind(const QString& str);
int ParseEditKind(const QString& str);
// The negative of kind code plus position code: "OnRect" with "Right" gives -37; unknown kinds count 112,
// unknown positions 0.
int ParseHandleHit(const QString& strKind, const QString& strPosition);
// "Yes", or what the definition files' general flag reading accepts: "true", "yes" or exactly "1".
bool ParseYes(const QString& str);
bool ParseEnable(const QString& str);
