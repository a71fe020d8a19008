#pragma once

class CArchive;

// One guide line of the movie or of a scene: vertical or horizontal, at a position in twips of the
// timeline it belongs to.
class CGuideLine
{
public:
    CGuideLine(bool bVertical, double dPosition)
        : m_bVertical(bVertical)
        , m_dPosition(dPosition)
    {
    }
    bool IsVertical() const { return m_bVertical; }
    double GetPosition() const { return m_dPosition; }
    void SetPosition(double d) { m_dPosition = d; }
    bool operator==(const CGuideLine& o) const
    {
        return m_bVertical == o.m_bVertical && m_dPosition == o.m_dPosition;
    }

    // The guide record: a 32-bit orientation (written 0 or 1; any non-zero value reads as 1) and
    // the position.
    void Serialize(CArchive& ar);

private:
    bool m_bVertical;
    double m_dPosition;
};
