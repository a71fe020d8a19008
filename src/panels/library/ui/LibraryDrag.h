#pragma once

#include <QString>

class CBrivoObj;
class CContentTree;
class QMimeData;

// The data of a library item dragged out of the library tree: under the format of the item's kind,
// the addresses of the source tree and of the item. It means something only inside this process.
namespace librarydrag
{
extern const QString kMedia;
extern const QString kImage;
extern const QString kSymbol;
extern const QString kComponent;

// The format an item is dragged under; empty for kinds that are not dragged.
QString FormatOf(const CBrivoObj* pItem);
QMimeData* CreateDragData(CContentTree* pSource, CBrivoObj* pItem);

struct SDragged
{
    QString strFormat;
    CContentTree* pSource = nullptr; // a live tree, or null
    CBrivoObj* pItem = nullptr;
};
// The first format offered, in the order Media, Image, Symbol, Component; false when none is.
bool Read(const QMimeData* pData, SDragged& dragged);
} // namespace librarydrag
