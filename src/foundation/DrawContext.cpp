#include "foundation/DrawContext.h"

#include <QPainter>
#include <QPainterPath>

void CDrawContext::LineTo(const QPoint& pt)
{
    if (m_pPainter)
    {
        m_pPainter->drawLine(m_ptCurrent, pt);
    }
    m_ptCurrent = pt;
}

void CDrawContext::PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end)
{
    if (m_pPainter)
    {
        QPainterPath path(m_ptCurrent);
        path.cubicTo(c1, c2, end);
        m_pPainter->strokePath(path, m_pPainter->pen());
    }
    m_ptCurrent = end;
}

void CDrawContext::Polygon(const QPoint* pPoints, int nCount)
{
    if (m_pPainter)
    {
        m_pPainter->drawPolygon(pPoints, nCount);
    }
}
