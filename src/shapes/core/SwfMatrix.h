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
