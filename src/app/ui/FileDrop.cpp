#include "app/ui/FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/StringIds.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"

namespace
{
QStringList LocalFiles(const QMimeData* pData)
{
    QStringList a;
    if (pData && pData->hasUrls())
    {
        for (const QUrl& url : pData->urls())
        {
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            {
                a.append(url.toLocalFile());
            }
        }
    }
    return a;
}

class CFileDropFilter : public QObject
{
public:
    CFileDropFilter(CBrivoApp& app, QWidget* pWindow)
        : QObject(pWindow)
        , m_app(app)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        {
            auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
            if (LocalFiles(pDrag->mimeData()).isEmpty())
            {
                return false;
            }
            pDrag->setDropAction(Qt::CopyAction);
            pDrag->accept();
            return true;
        }
        case QEvent::Drop:
        {
            auto* pDrop = static_cast<QDropEvent*>(pEvent);
            const QStringList aFiles = LocalFiles(pDrop->mimeData());
            if (aFiles.isEmpty())
            {
                return false;
            }
            pDrop->setDropAction(Qt::CopyAction);
            pDrop->accept();
            OpenDroppedFiles(m_app, aFiles);
            return true;
        }
        default:
            return false;
        }
    }

private:
    CBrivoApp& m_app;
};

bool IsOwnDocument(const QString& strPath)
{
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    return strSuffix == QLatin1String("bzm") || strSuffix == QLatin1String("bzk") ||
           strSuffix == QLatin1String("bzp");
}
} // namespace

int OpenDroppedFiles(CBrivoApp& app, const QStringList& aPaths)
{
    QStringList aOpen, aImport;
    for (const QString& strPath : aPaths)
    {
        if (!strPath.isEmpty())
        {
            (IsOwnDocument(strPath) ? aOpen : aImport).append(strPath);
        }
    }
    int nDone = 0;
    CBrivoFrame* pFrame = app.GetMainFrame();
    CBrivoDoc* pDoc = pFrame ? pFrame->GetActiveBrivoDoc() : nullptr;
    if (pDoc && !aImport.isEmpty())
    {
        // A movie without a scene gets a new movie to import into.
        if (pDoc->GetDocObj()->GetChildCount() == 0)
        {
            app.OnFileNew();
            pDoc = pFrame->GetActiveBrivoDoc();
        }
        CDocObj* pMovie = pDoc->GetDocObj();
        CDocUpdateScope scope(pMovie);
        std::vector<CBrivoObj*> aCreated;
        for (qsizetype i = 0; i < aImport.size(); ++i)
        {
            int nResult = 0;
            if (CBrivoObj* pObject = pMovie->InsertFile(-1, aImport[i], false, nResult))
            {
                aCreated.push_back(pObject);
                ++nDone;
                continue;
            }
            if (IsSilentInsertResult(nResult))
            {
                continue;
            }
            const QString strMessage = DescribeInsertFailure(nResult, aImport[i]);
            const QString strTitle = LoadResString(IDS_DROP_ERROR_TITLE);
            if (i + 1 == aImport.size())
            {
                BzTitledMessageBox(strMessage, strTitle, MB_OK | MB_ICONWARNING);
            }
            else if (BzTitledMessageBox(FormatResString(IDS_DROP_ADD_REMAINING, {strMessage}), strTitle,
                                        MB_YESNO | MB_ICONWARNING) != IDYES)
            {
                break;
            }
        }
        // What the drop made ends up selected.
        for (CBrivoObj* pObject : aCreated)
        {
            if (CBrivoObj* pParent = pObject->GetParent())
            {
                pParent->AddToSelection(pObject, false);
            }
        }
        pMovie->InvalidateView();
    }
    for (const QString& strPath : aOpen)
    {
        nDone += app.OpenDocumentFile(strPath) ? 1 : 0;
    }
    return nDone;
}

void InstallFileDrop(CBrivoApp& app, QWidget* pWindow)
{
    pWindow->setAcceptDrops(true);
    pWindow->installEventFilter(new CFileDropFilter(app, pWindow));
}
