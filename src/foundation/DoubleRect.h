#pragma once

#include "DoublePoint.h"

// An integer rectangle with inclusive-exclusive meaning left to the caller (right = left + width).
struct SIntRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const SIntRect&) const = default;
};

// A rectangle of model geometry in doubles: left, top, right, bottom. Nothing keeps it normalised;
// width is right - left and may be negative. The default rectangle is unset (both corners unset);
// accessors answer 0 for it.
//
// Anchor cells name the 3x3 grid of the rectangle row by row from the top-left: 0 top-left ... 4
// centre ... 8 bottom-right; codes outside 0-8 act as 4 unless an operation says otherwise.
class CDoubleRect
{
public:
    double left = CDoublePoint::kUnset;
    double top = CDoublePoint::kUnset;
    double right = CDoublePoint::kUnset;
    double bottom = CDoublePoint::kUnset;

    CDoubleRect() = default;
    CDoubleRect(int l, int t, int r, int b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    CDoubleRect(double l, double t, double r, double b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    // A zero-size rectangle at the point (unset for the unset point).
    explicit CDoubleRect(const CDoublePoint& pt);
    // Top-left corner and size; either unset gives the unset rectangle.
    CDoubleRect(const CDoublePoint& ptTopLeft, const CDoublePoint& size);
    void Set(double l, double t, double r, double b);

    bool IsUnset() const { return GetTopLeftRaw().IsUnset() && GetBottomRightRaw().IsUnset(); }
    double GetLeft() const { return IsUnset() ? 0.0 : left; }
    double GetTop() const { return IsUnset() ? 0.0 : top; }
    double GetRight() const { return IsUnset() ? 0.0 : right; }
    double GetBottom() const { return IsUnset() ? 0.0 : bottom; }
    // A rectangle with one corner unset is not unset: its size is the unset point, and its width and
    // height are the marker.
    double GetWidth() const { return GetSize().x; }
    double GetHeight() const { return GetSize().y; }
    CDoublePoint GetTopLeft() const { return IsUnset() ? CDoublePoint() : GetTopLeftRaw(); }
    CDoublePoint GetBottomRight() const { return IsUnset() ? CDoublePoint() : GetBottomRightRaw(); }
    // The other two corners from the side getters, not normalised: (right, top) and (left, bottom).
    CDoublePoint GetTopRight() const { return CDoublePoint(GetRight(), GetTop()); }
    CDoublePoint GetBottomLeft() const { return CDoublePoint(GetLeft(), GetBottom()); }
    CDoublePoint GetSize() const
    {
        return IsUnset() ? CDoublePoint() : GetBottomRightRaw() - GetTopLeftRaw();
    }
    CDoublePoint GetCenter() const;

    bool operator==(const CDoubleRect& r) const;
    bool operator!=(const CDoubleRect& r) const { return !(*this == r); }

    // ---- Arithmetic on both corners (the unset rectangle stays unset) ----
    CDoubleRect& operator*=(double d);
    CDoubleRect& operator/=(double d);
    CDoubleRect& operator*=(const CDoublePoint& p);
    CDoubleRect& operator+=(const CDoublePoint& p);
    CDoubleRect& operator-=(const CDoublePoint& p);
    CDoubleRect operator*(double d) const { return CDoubleRect(*this) *= d; }
    CDoubleRect operator/(double d) const { return CDoubleRect(*this) /= d; }
    CDoubleRect operator*(const CDoublePoint& p) const { return CDoubleRect(*this) *= p; }
    CDoubleRect operator+(const CDoublePoint& p) const { return CDoubleRect(*this) += p; }
    CDoubleRect operator-(const CDoublePoint& p) const { return CDoubleRect(*this) -= p; }
    // Intersection; disjoint rectangles give the unset one, touching ones a zero-size one.
    CDoubleRect& operator&=(const CDoubleRect& r);
    CDoubleRect operator&(const CDoubleRect& r) const { return CDoubleRect(*this) &= r; }
    void Union(const CDoubleRect& r);
    CDoubleRect& operator|=(const CDoubleRect& r)
    {
        Union(r);
        return *this;
    }
    CDoubleRect operator|(const CDoubleRect& r) const { return CDoubleRect(*this) |= r; }
    bool Intersects(const CDoubleRect& r) const { return !(*this & r).IsUnset(); }

    void Inflate(double d) { Inflate(d, d); }
    void Inflate(double dx, double dy);
    // Orders the corners; without bSwap a reversed edge collapses onto the other.
    void Normalize(bool bSwap);
    bool PtInRect(const CDoublePoint& p) const;
    void SetSize(const CDoublePoint& size);
    SIntRect ToRect() const; // right = rounded left + rounded width
    CDoubleRect Rounded() const;
    SIntRect ToBoundingRect(int nMargin) const;
    void GetCorners(CDoublePoint* pOut) const; // clockwise from the top-left
    void GetHandlePoints(CDoublePoint* pOut, int nCount) const;
    void BoundsOfPoints(const CDoublePoint* pPoints, int nCount);
    // Snaps a rectangle in twips to whole pixels; bCentredOdd gives an odd pixel width centred on x = 0.
    void SnapToPixelGrid(bool bCentredOdd);
    CDoublePoint MapPoint(const CDoublePoint& p, const CDoubleRect& from) const;

    // ---- Anchor cells (each answers the unset point for the unset rectangle) ----
    CDoublePoint GetAnchorPoint(int nCell) const;
    CDoublePoint GetOffsetFromAnchor(const CDoublePoint& p, int nCell) const;
    double GetDistanceFromAnchor(const CDoublePoint& p, int nCell) const;
    double GetAngleFromAnchor(const CDoublePoint& p, int nCell) const;
    // (radius, angle in radians) about the centre, the inscribed ellipse having radius 1.
    CDoublePoint GetNormalizedPolar(const CDoublePoint& p) const;
    CDoublePoint FromNormalizedPolar(double dRadius, double dAngle) const;
    CDoublePoint ClampToAnchorRegion(const CDoublePoint& p, int nCell) const;
    CDoublePoint ClampToAnchorHalfPlanes(const CDoublePoint& p, int nCell) const;
    CDoublePoint ClampToEllipse(const CDoublePoint& p, int nCell) const;
    CDoublePoint ProjectToEllipse(const CDoublePoint& p, int nCell) const;
    CDoublePoint SnapToAnchorEdge(const CDoublePoint& p, int nCell) const;
    CDoublePoint SnapToNearestEdge(const CDoublePoint& p, int nCell) const;

private:
    CDoublePoint GetTopLeftRaw() const { return CDoublePoint(left, top); }
    CDoublePoint GetBottomRightRaw() const { return CDoublePoint(right, bottom); }
    void SetCorners(const CDoublePoint& tl, const CDoublePoint& br);
    CDoublePoint SnapCornerCell(const CDoublePoint& p, int nCell) const;
};
