#include "images/ImageServices.h"

namespace
{
UndoCaptureQuery g_pfnUndoCapture = nullptr;
} // namespace

void SetUndoCaptureQuery(UndoCaptureQuery pfnQuery)
{
    g_pfnUndoCapture = pfnQuery;
}

bool IsArchiveUndoCapture(const CArchive& ar)
{
    return g_pfnUndoCapture && g_pfnUndoCapture(ar);
}
