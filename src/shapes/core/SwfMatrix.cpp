#include "shapes/core/SwfMatrix.h"

#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

void WriteSwfMatrix(CSwf& swf, const CMatrix3& m)
{
    SSwfMatrixRecord r;
    r.nScaleX = RoundToInt(m(0, 0) * 65536.0);
    r.nRotateSkew0 = RoundToInt(m(0, 1) * 65536.0);
    r.nRotateSkew1 = RoundToInt(m(1, 0) * 65536.0);
    r.nScaleY = RoundToInt(m(1, 1) * 65536.0);
    r.nTranslateX = RoundToInt(m(2, 0));
    r.nTranslateY = RoundToInt(m(2, 1));
    swf.WriteMatrixRecord(&r);
}

CMatrix3 MatrixFromSwf(const SSwfMatrixFields& f)
{
    return CMatrix3(f.dScaleX, f.dRotateSkew0, 0.0, f.dRotateSkew1, f.dScaleY, 0.0, f.nTranslateX,
                    f.nTranslateY, 1.0);
}
