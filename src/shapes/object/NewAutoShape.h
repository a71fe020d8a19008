#pragma once

#include <QPoint>

class CGraphicObj;
class CSymbolObj;

// A new auto shape of a kind (1 to 10) in the symbol, dragged out from start to end (twips, in the
// order dragged, so that the outline follows the drag's direction): a shape on top of the symbol's
// children, selected, with the drawing settings' fill and line, holding the kind's parameters. Null
// for a kind outside 1 to 10 or a symbol whose children are read-only.
CGraphicObj* AddAutoShape(CSymbolObj* pSymbol, const QPoint& start, const QPoint& end, int nKind);
