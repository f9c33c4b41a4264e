/*
 * Checks how a pointer position becomes the id of the node or arc under it. Each test lays out a
 * few shapes, runs a table of points through the hit function and compares the id, or nullopt for
 * a miss. Both distance limits are exclusive, and at equal distance the shape earlier in the list
 * wins.
 */
#include "map/hit_test.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

ResolvedNode nodeAt(const std::string& id, MapPoint p) {
    ResolvedNode n;
    n.id = id;
    n.position = p;
    return n;
}

TEST(HitTest, NodesWithinTwelvePixelsEarlierWinningTies) {
    const std::vector<ResolvedNode> nodes{nodeAt("SE", {0, 0}), nodeAt("DE", {100, 0}),
                                          nodeAt("AT", {100, 0}), nodeAt("FR", {120, 0})};
    struct Case {
        MapPoint point;
        std::optional<std::string> hit;
    };
    // {110, 0} is 10 from DE, AT and FR alike, so DE wins as the first of them, while {111, 0} is
    // 9 from FR and 11 from DE.
    for (const Case& c : std::vector<Case>{{{12, 0}, std::nullopt},
                                           {{11.9, 0}, "SE"},
                                           {{0, -11.9}, "SE"},
                                           {{100, 5}, "DE"},  // the same spot: the earlier one
                                           {{110, 0}, "DE"},  // as near to FR: the earlier
                                           {{111, 0}, "FR"},
                                           {{50, 50}, std::nullopt}}) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(hitNode(nodes, c.point), c.hit);
    }
    EXPECT_EQ(hitNode({}, {0, 0}), std::nullopt);
}

TEST(HitTest, ArcsWithinTenPixelsOfTheirPolyline) {
    ResolvedArc flat;
    flat.id = "flat";
    flat.from = {0, 0};
    flat.control = {100, 0};
    flat.to = {200, 0};
    ResolvedArc curved = flat;
    curved.id = "curved";
    curved.control = {100, -200};  // peaks at y = -100
    ResolvedArc dot = flat;
    dot.id = "dot";
    dot.from = dot.control = dot.to = {500, 500};
    const std::vector<ResolvedArc> arcs{flat, curved, dot};
    struct Case {
        MapPoint point;
        std::optional<std::string> hit;
    };
    // The middle of a quadratic curve lies halfway to its control point, so {100, -95} is 5 away
    // from the peak of "curved". {505, 505} is about 7.1 from "dot", whose three points coincide.
    for (const Case& c : std::vector<Case>{{{100, 9.9}, "flat"},
                                           {{100, 10}, std::nullopt},
                                           {{-9, 0}, "flat"},  // past the end, near the start
                                           {{100, -95}, "curved"},
                                           {{0, 0}, "flat"},     // both start here: the earlier
                                           {{505, 505}, "dot"},  // zero-length segments
                                           {{520, 500}, std::nullopt}}) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(hitArc(arcs, c.point), c.hit);
    }
}

}  // namespace
}  // namespace tovrel
