#include "images/ImageServices.h"

#include <QString>

#include "foundation/MessageService.h"
#include "images/BitsObj.h"
#include "model/MovieDocument.h"

namespace
{
IImageStatus* g_pStatus = nullptr;

SSnapshotContext* UndoCaptureOf(CArchive& ar)
{
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    return pDoc ? pDoc->GetSnapshotContext() : nullptr;
}
} // namespace

bool IsArchiveUndoCapture(CArchive& ar)
{
    return UndoCaptureOf(ar) != nullptr;
}

void KeepImageForUndoCapture(CArchive& ar, const BitsObjHandle& image)
{
    if (SSnapshotContext* pContext = UndoCaptureOf(ar); pContext && image)
    {
        pContext->m_aKeepAlive.push_back(std::make_shared<const BitsObjHandle>(image));
    }
}

IImageStatus* SetImageStatus(IImageStatus* pStatus)
{
    IImageStatus* pOld = g_pStatus;
    g_pStatus = pStatus;
    return pOld;
}

void ShowImageStatus(const QString& strText)
{
    if (g_pStatus)
    {
        g_pStatus->ShowStatusText(strText);
    }
}

void IImageStatus::ShowWarning(unsigned /*nKey*/, const QString& strText)
{
    BzMessageBox(strText, MB_OK | MB_ICONWARNING);
}

void ShowDoNotDisplayAgainWarning(unsigned nKey, const QString& strText)
{
    if (g_pStatus)
    {
        g_pStatus->ShowWarning(nKey, strText);
        return;
    }
    BzMessageBox(strText, MB_OK | MB_ICONWARNING);
}
