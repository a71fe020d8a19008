#pragma once

#include <QPoint>

class QPainter;

// The drawing calls the editor's overlays make (selection outlines, handles, guides), with a current
// position as a Windows device context keeps one. Lines and curves are stroked with the painter's pen
// as they are drawn; polygons are filled with its brush and outlined with its pen. Coordinates are
// whole pixels.
class CDrawContext
{
public:
    // Without a painter nothing is drawn (a recording context in tests, a measuring pass).
    explicit CDrawContext(QPainter* pPainter)
        : m_pPainter(pPainter)
    {
    }
    virtual ~CDrawContext() = default;

    QPoint GetCurrentPosition() const { return m_ptCurrent; }
    virtual void MoveTo(const QPoint& pt) { m_ptCurrent = pt; }
    virtual void LineTo(const QPoint& pt);
    // One cubic Bezier segment from the current position; the end point becomes the current position.
    virtual void PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end);
    virtual void Polygon(const QPoint* pPoints, int nCount);

protected:
    QPainter* m_pPainter;
    QPoint m_ptCurrent;
};
