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
    // The farthest a guide may lie from the origin, in twips: the widest coordinate a movie's shapes
    // can hold.
    static constexpr double kLargestPosition = 1073741823;
    // A position the movie can hold: finite and within the largest coordinate either way.
    static bool IsPositionInMovie(double dTwips)
    {
        return dTwips >= -kLargestPosition && dTwips <= kLargestPosition; // false for NaN and infinity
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
