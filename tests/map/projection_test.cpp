/*
 * Checks the projection from degrees to world coordinates and the camera that maps those to a
 * view. World x spans -0.5 to 0.5 and y runs from -yMax in the north to yMax in the south. The
 * camera tests build on this square: they fit bounds into a view, convert points both ways and
 * keep the view within the edges.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "map/bounds.h"
#include "map/map_camera.h"
#include "map/mercator.h"

namespace tovrel {
namespace {

TEST(Mercator, ProjectsOntoTheWorldSquare) {
    struct Case {
        double lon, lat, x, y;
    };
    const Mercator m;
    const double yMax = 0.32270087904032907;
    // The map is centred on 10 degrees east, so x is (lon - 10) / 360, wrapped into the square:
    // longitude 0 gives -10 / 360, and 370 gives 0 again.
    const std::vector<Case> cases{
        {10, 0, 0, 0},
        {190, 0, 0.5, 0},  // the seam, from both sides
        {-170, 0, -0.5, 0},
        {0, 45, -10.0 / 360, -0.14027496308479503},
        {0, 89, -10.0 / 360, -yMax},  // clamped at 75 degrees
        {0, -90, -10.0 / 360, yMax},
        {370, 0, 0, 0},  // a full turn further is the same place
        {-350, 0, 0, 0},
        {550, 0, 0.5, 0},
        {-890, 0, -0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lon " << c.lon << " lat " << c.lat);
        const MapPoint p = m.toWorld(c.lon, c.lat);
        EXPECT_NEAR(p.x, c.x, 1e-12);
        EXPECT_NEAR(p.y, c.y, 1e-12);
    }
    EXPECT_DOUBLE_EQ(Mercator::yMax(), yMax);
    EXPECT_NEAR(m.toWorld(1e300, 0).x, 0, 0.5 + 1e-9);  // far values end, inside the square
}

TEST(MapCamera, FitsTheWorldAndTheDefaultRegion) {
    const Mercator m;
    const MapSize size{1000, 600};
    const MapCamera world = MapCamera::fit(Bounds::world(), size, m);
    // The tighter side decides: the width would allow 1000 / 1, but the height allows only 600 /
    // (2 * yMax) = 929.65.
    EXPECT_NEAR(world.scale, 929.6534948778616, 1e-9);
    EXPECT_NEAR(world.center.x, 0, 1e-12);
    EXPECT_NEAR(world.center.y, 0, 1e-12);

    const MapCamera region = MapCamera::fit({-125, 65, -33, 71}, size, m);
    EXPECT_NEAR(region.scale, 1571.8, 0.05);
    EXPECT_NEAR(region.center.x, -0.1111111111111111, 1e-12);
    // The centre lies halfway between the projected edges, not at the middle latitude, because
    // Mercator stretches towards the poles.
    EXPECT_NEAR(region.center.y, -0.09366144816359884, 1e-12);

    // A point drawn through translate comes back through toWorldPoint.
    const MapPoint worldPoint{0.2, -0.1};
    const MapPoint view = worldPoint * region.scale + region.translate(size);
    const MapPoint back = region.toWorldPoint(view, size);
    EXPECT_NEAR(back.x, 0.2, 1e-12);
    EXPECT_NEAR(back.y, -0.1, 1e-12);

    std::ostringstream text;
    text << MapCamera{{0, 0}, 1};
    EXPECT_EQ(text.str(), "MapCamera(center: (0, 0), scale: 1)");
}

TEST(MapCamera, ClampsToTheWorldsEdges) {
    const MapSize size{1000, 600};
    // Wider than the world: centred horizontally; taller: centred vertically.
    EXPECT_EQ(MapCamera({{0.3, 0.2}, 900}).clamped(size).center, (MapPoint{0, 0}));
    const MapCamera c = MapCamera({{0.49, -0.4}, 4000}).clamped(size);
    // Half the view is 500 / 4000 = 0.125 wide in world units, so the centre can go no further
    // right than 0.375.
    EXPECT_DOUBLE_EQ(c.center.x, 0.5 - 500.0 / 4000);
    EXPECT_DOUBLE_EQ(c.center.y, -Mercator::yMax() + 300.0 / 4000);
}

}  // namespace
}  // namespace tovrel
