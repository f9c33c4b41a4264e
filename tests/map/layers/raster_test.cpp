/*
 * Checks the country map as an image: the render tests build a raster from shipped or hand-made
 * data and read its pixels at layout points. Layout points are Mercator world coordinates, one
 * unit wide, times the scale `s`, with x = 0 at the central longitude. Expected colours come from
 * the theme, so a misplaced country shows as a wrong colour. The last test covers loading the data
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/country_raster_plan.h"
#include "map/layers/countries_raster.h"
#include "map/layers/country_data_asset.h"
#include "map/layers/map_qt.h"
#include "tests/map/country_file.h"
#include "tests/map/layers/gui_test_app.h"

namespace tovrel {
namespace {

using testing::CountryFile;

class CountriesRasterTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensureGuiApp(); }

    // The raster's colour at a layout point.
    static QRgb at(const CountriesRaster& raster, MapPoint p) {
        // The point is taken relative to the raster's corner before the ratio applies: with left
        // at -800 and ratio 2, x = 0 is pixel column 1600. The point has to lie inside the raster.
        const double x = (p.x - raster.rect.left) * raster.ratio;
        const double y = (p.y - raster.rect.top) * raster.ratio;
        return raster.image.pixel(static_cast<int>(x), static_cast<int>(y));
    }

    const MapTheme& theme = MapTheme::light();
    const Mercator mercator{};
};

TEST_F(CountriesRasterTest, DrawsTheShippedCountriesInTheirColours) {
    const CountryData data = loadCountryDataAsset();
    const double s = 1600;
    // The request is larger than the world, which at this scale spans -800 to 800 across; at ratio
    // 2 that gives 3200 pixels.
    const auto raster =
        CountriesRaster::render(data, {-900, -600, 800, 600}, mercator, theme, 2, s);
    EXPECT_DOUBLE_EQ(raster->rect.left, -800) << "clipped to the world";
    EXPECT_DOUBLE_EQ(raster->rect.top, -Mercator::yMax() * s);
    EXPECT_EQ(raster->image.size(),
              QSize(3200, static_cast<int>(std::ceil(2 * Mercator::yMax() * s * 2))));
    auto colourAt = [&](double lon, double lat) {
        return at(*raster, mercator.toWorld(lon, lat) * s);
    };
    EXPECT_EQ(colourAt(10.5, 51), toQColor(theme.homeLand).rgba()) << "Germany";
    EXPECT_EQ(colourAt(-98, 39), toQColor(theme.land).rgba()) << "the United States";
    EXPECT_EQ(colourAt(-40, 30), toQColor(theme.ocean).rgba()) << "the Atlantic";
    EXPECT_EQ(colourAt(8.0, 47.0), toQColor(theme.land).rgba()) << "Switzerland is outside the EEA";
    // Luxembourg is small: its dot covers its anchor's surroundings in the home colour.
    const auto lu = *data.anchor("LU");
    // The anchor holds latitude first while colourAt takes longitude first, hence the swap.
    EXPECT_EQ(colourAt(lu.second, lu.first - 0.3), toQColor(theme.homeLand).rgba());
}

TEST_F(CountriesRasterTest, AnOutlineAcrossTheSeamLeavesNoStripe) {
    // A box from 175 W to 165 W around the equator, a point every degree, not cut at the
    // seam (170 W).
    std::vector<std::pair<float, float>> ring;
    // Each side stops before the corner where the next one begins, so the 40 points hold no
    // duplicate.
    for (int lon = -175; lon < -165; ++lon) ring.emplace_back(lon, -5);
    for (int lat = -5; lat < 5; ++lat) ring.emplace_back(-165, lat);
    for (int lon = -165; lon > -175; --lon) ring.emplace_back(lon, 5);
    for (int lat = 5; lat > -5; --lat) ring.emplace_back(-175, lat);
    const CountryData data = CountryData::decode(CountryFile::of({{"KI", -168, 0, 0, {ring}}}));
    const double s = 1000;
    const auto raster = CountriesRaster::render(data, worldRect(s), mercator, theme, 1, s);
    const QRgb ocean = toQColor(theme.ocean).rgba();
    const QRgb land = toQColor(theme.land).rgba();
    const double y = mercator.toWorld(0, 0).y * s;
    EXPECT_EQ(at(*raster, {0, y}), ocean) << "the middle of the map";
    EXPECT_EQ(at(*raster, {-100, y}), ocean);
    // The box reaches 5 degrees to either side of the seam, about 13.9 layout pixels, so its
    // pieces cover roughly -500 to -486 and 486 to 500. An edge drawn unsplit across the seam
    // would run over the whole map between them.
    EXPECT_EQ(at(*raster, {-497, y}), land) << "the west edge piece";
    EXPECT_EQ(at(*raster, {488, y}), land) << "the east edge piece";
}

TEST_F(CountriesRasterTest, SmallCountryDotsJustOutsideTheRasterStillShow) {
    const double s = 1000;
    const MapRect rect{0, 0, 100, 100};
    // Anchors two layout pixels left of the raster and well inside it.
    auto lonAt = [s](double x) { return x / s * 360 + Mercator::kCentralLongitude; };
    const float lat = 0;
    // lonAt inverts the projection: x = -2 becomes 0.72 degrees west of the central longitude.
    // Neither country has an outline, so land colour can only come from its dot.
    const CountryData data = CountryData::decode(CountryFile::of({
        {"MC", static_cast<float>(lonAt(-2)), lat, 1, {}},
        {"SG", static_cast<float>(lonAt(50)), lat, 1, {}},
    }));
    const auto raster = CountriesRaster::render(data, rect, mercator, theme, 1, s);
    const QRgb ocean = toQColor(theme.ocean).rgba();
    EXPECT_NE(at(*raster, {0, 0}), ocean) << "the edge of MC's dot";
    EXPECT_EQ(at(*raster, {50, 0}), toQColor(theme.land).rgba());
    EXPECT_EQ(at(*raster, {50, 10}), ocean);
}

TEST_F(CountriesRasterTest, AssetLoadsOnALaterTurnOfTheEventLoop) {
    QObject context;
    std::shared_ptr<const CountryData> loaded;
    bool failed = false;
    loadCountryData(
        &context, [&](std::shared_ptr<const CountryData> data) { loaded = std::move(data); },
        [&](const QString&) { failed = true; });
    EXPECT_FALSE(loaded) << "not synchronously";
    // The callback runs from the event queue, so the check above must come before this call and
    // those below after it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(loaded->anchor("DE"));
}

}  // namespace
}  // namespace tovrel
