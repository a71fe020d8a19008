#pragma once

#include "foundation/Matrix3.h"

class CSwf;
struct SSwfMatrixFields;

// A SWF MATRIX of a fill matrix: scale and skew terms in 16.16 fixed point, translation in twips. A fill
// matrix lies inside a definition, so neither the writer's current placement matrix nor its origin
// offsets apply to it.
void WriteSwfMatrix(CSwf& swf, const CMatrix3& matrix);
// The model matrix of a MATRIX read from SWF.
CMatrix3 MatrixFromSwf(const SSwfMatrixFields& fields);
// Whether a geometry matrix is the exact identity, which most shapes have: through it every point is
// itself, to the bit, so the writers skip mapping points through it.
inline bool IsExactIdentity(const CMatrix3& a)
{
    return a(0, 0) == 1.0 && a(1, 1) == 1.0 && a(2, 2) == 1.0 && a(0, 1) == 0.0 && a(0, 2) == 0.0 &&
           a(1, 0) == 0.0 && a(1, 2) == 0.0 && a(2, 0) == 0.0 && a(2, 1) == 0.0;
}
