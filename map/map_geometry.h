#pragma once

namespace tovrel {

// A point in world coordinates or layout pixels; y grows southwards.
struct MapPoint {
    double x = 0;
    double y = 0;

    bool operator==(const MapPoint&) const = default;
    friend MapPoint operator+(MapPoint a, MapPoint b) { return {a.x + b.x, a.y + b.y}; }
    friend MapPoint operator-(MapPoint a, MapPoint b) { return {a.x - b.x, a.y - b.y}; }
    friend MapPoint operator*(MapPoint a, double k) { return {a.x * k, a.y * k}; }
    friend MapPoint operator/(MapPoint a, double k) { return {a.x / k, a.y / k}; }
};

struct MapSize {
    double width = 0;
    double height = 0;

    bool operator==(const MapSize&) const = default;
};

// An axis-aligned rectangle; `contains` includes the left and top edges and excludes the right
// and bottom ones.
struct MapRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const MapRect&) const = default;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool isEmpty() const { return !(right > left) || !(bottom > top); }
    bool contains(MapPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    MapRect intersected(const MapRect& o) const {
        return {left > o.left ? left : o.left, top > o.top ? top : o.top,
                right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    }
    MapRect inflated(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

}  // namespace tovrel
