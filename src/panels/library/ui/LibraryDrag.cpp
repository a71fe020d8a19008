#include "LibraryDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "images/ImageObj.h"
#include "media/MediaContentObj.h"
#include "panels/library/ui/ContentTree.h"

namespace librarydrag
{
const QString kMedia = QStringLiteral("BrivoZanth2.Media");
const QString kImage = QStringLiteral("BrivoZanth2.Image");
const QString kSymbol = QStringLiteral("BrivoZanth2.Symbol");
const QString kComponent = QStringLiteral("BrivoZanth2.Component");

QString FormatOf(const CBrivoObj* pItem)
{
    if (dynamic_cast<const CMediaContentObj*>(pItem))
    {
        return kMedia;
    }
    if (dynamic_cast<const CImageObj*>(pItem))
    {
        return kImage;
    }
    if (pItem && pItem->IsSymbol())
    {
        return kSymbol;
    }
    return QString();
}

QMimeData* CreateDragData(CContentTree* pSource, CBrivoObj* pItem)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint64(reinterpret_cast<quintptr>(pSource)) << quint64(reinterpret_cast<quintptr>(pItem))
           << CXTree::ProcessDragToken();
    auto* pData = new QMimeData;
    pData->setData(FormatOf(pItem), bytes);
    return pData;
}

bool Read(const QMimeData* pData, SDragged& dragged)
{
    if (!pData)
    {
        return false;
    }
    for (const QString& strFormat : {kMedia, kImage, kSymbol, kComponent})
    {
        if (!pData->hasFormat(strFormat))
        {
            continue;
        }
        QByteArray bytes = pData->data(strFormat);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        quint64 nSource = 0;
        quint64 nItem = 0;
        quint64 nToken = 0;
        stream >> nSource >> nItem >> nToken;
        if (stream.status() != QDataStream::Ok)
        {
            return false;
        }
        dragged.strFormat = strFormat;
        dragged.pSource = nullptr;
        dragged.pItem = nullptr;
        // Only a drag of this process is believed, of a tree that still lives, and only an item that the
        // tree still shows.
        for (CXTree* p : CXTree::AllTrees())
        {
            if (nToken == CXTree::ProcessDragToken() && reinterpret_cast<quintptr>(p) == nSource)
            {
                dragged.pSource = qobject_cast<CContentTree*>(p);
            }
        }
        if (dragged.pSource)
        {
            auto* pItem = reinterpret_cast<CBrivoObj*>(quintptr(nItem));
            if (dragged.pSource->FindObjectItem(static_cast<CObject*>(pItem)))
            {
                dragged.pItem = pItem;
            }
        }
        return true;
    }
    return false;
}
} // namespace librarydrag
