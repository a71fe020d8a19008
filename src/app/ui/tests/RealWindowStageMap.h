#pragma once
// Where a stage point of the program under test lies on the screen of its virtual X server.

#include <cmath>

#include <QPointF>
#include <QRegularExpression>

#include "RealWindowSession.h"

namespace bztest_app
{
// Model pixels of the stage to screen pixels and back, measured from the pointer position the status
// bar shows ("x=12.5 y=40.0").
class CStageMap
{
public:
    bool Measure(CRealWindowSession& s)
    {
        const QRect rc = s.Find(QStringLiteral("BRIVOViewwnd"));
        if (rc.isEmpty())
        {
            return false;
        }
        const QPoint a = rc.center() - QPoint(100, 100), b = rc.center() + QPoint(100, 100);
        QPointF ma, mb;
        if (!ReadAt(s, a, &ma) || !ReadAt(s, b, &mb) || std::fabs(mb.x() - ma.x()) < 1)
        {
            return false;
        }
        m_dScale = (b.x() - a.x()) / (mb.x() - ma.x());
        m_origin = QPointF(a) - ma * m_dScale;
        return true;
    }
    QPoint ToScreen(double x, double y) const { return (m_origin + QPointF(x, y) * m_dScale).toPoint(); }

private:
    static bool ReadAt(CRealWindowSession& s, const QPoint& pt, QPointF* pModel)
    {
        static const QRegularExpression re(QStringLiteral("^x=(-?[0-9.]+) y=(-?[0-9.]+)$"));
        const QString strBefore = s.Ask(QStringLiteral("match x="));
        s.MoveTo(pt + QPoint(1, 1));
        s.MoveTo(pt);
        return s.WaitFor(
            [&]
            {
                const QRegularExpressionMatch m = re.match(s.Ask(QStringLiteral("match x=")));
                if (!m.hasMatch() || m.captured(0) == strBefore)
                {
                    return false;
                }
                *pModel = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
                return true;
            });
    }

    QPointF m_origin;
    double m_dScale = 1;
};
} // namespace bztest_app
