// The map's hot paths: one frame of pulses, one layout resolve, one raster render of the default
// view and one decode of the shipped shapes file.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "map/country_data.h"
#include "map/country_raster_plan.h"
#include "map/layers/countries_raster.h"
#include "map/layers/pulses_painter.h"
#include "map/map_camera.h"
#include "map/map_data.h"
#include "map/map_layout.h"

namespace {

using namespace tovrel;

// Times four separate stages of drawing the map: decoding the country shapes, resolving a layout,
// rendering the country raster and painting a frame of pulses. The shapes are read from the source
// tree, and a file that cannot be opened yields an empty vector. One decoded copy is shared by the
// traffic fixture, the layouts and the raster, while the decode benchmark works on bytes of its
// own. The view size and default camera are shared too, so the drawing stages are measured at the
// same scale.
std::vector<std::byte> shippedBytes() {
    std::ifstream file(TOVREL_SOURCE_DIR "/map/assets/countries.bin", std::ios::binary);
    const std::vector<char> raw((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        bytes[i] = std::byte(static_cast<unsigned char>(raw[i]));
    return bytes;
}

// Decodes on the first call and returns the same object afterwards, so references to it stay valid
// until the program ends.
const CountryData& countries() {
    static const CountryData data = CountryData::decode(shippedBytes());
    return data;
}

const MapSize kView{1600, 1000};

MapCamera defaultCamera() {
    return MapCamera::fit({-125, 65, -33, 71}, kView, Mercator()).clamped(kView);
}

// 150 destinations in 150 countries, every one sending and receiving now.
MapData busyMapData() {
    // Both lists hold one app under the same id, so the live and period figures belong together.
    std::vector<AppTraffic> period(1);
    std::vector<AppTraffic> live(1);
    period[0].app.id = live[0].app.id = "Browser";
    int n = 0;
    for (const Country& country : countries().countries()) {
        // Sweden is the home country passed to buildMapData below, so it is no destination and
        // does not count towards the 150.
        if (country.code == "SE") continue;
        const TrafficDestination d{country.code, country.code, "Operator " + country.code};
        // Amounts double from one country to the next and start again after 24. For n = 10 the
        // scale is 1024, giving period figures of 3072 and 40960 and live figures of 2024 and
        // 12168.
        const int64_t scale = int64_t{1} << (n % 24);
        period[0].destinations[d] = {scale * 3, scale * 40};
        live[0].destinations[d] = {1000 + scale, 5000 + scale * 7};
        if (++n == 150) break;
    }
    return buildMapData("SE", live, std::nullopt, std::nullopt, period);
}

// Qt allows one application object per process, so each benchmark that paints calls this and only
// the first call creates it. The offscreen platform is chosen only when the environment names
// none, which lets the program run without a display.
void ensureGuiApp() {
    if (QGuiApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // must be static.
    static int argc = 1;
    static char name[] = "bench_map";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

void BM_PulsesFrame150Arcs(benchmark::State& state) {
    ensureGuiApp();
    const MapCamera camera = defaultCamera();
    const MapData data = busyMapData();
    const MapLayout layout = MapLayout::resolve(countries(), data, MapView::location, Mercator(),
                                                MapView::location, camera.scale, 0);
    const MapTheme& theme = MapTheme::light();
    PulseClock clock;
    PulseBuffer out;
    PulseBuffer in;
    const auto sprites = PulseSprites::build(theme, 1);
    const PulsesPainter painter(layout.pulseArcs, &clock, false, out, in, 1, sprites, theme);
    // The layer alone: the view under it is the cached layers' blit, not measured here.
    QImage frame(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    // Cleared once, outside the loop: frames are painted over one another, and the cost of
    // clearing is not part of the result.
    frame.fill(Qt::transparent);
    const MapPoint origin = camera.translate(kView);
    double seconds = 0;
    for (auto _ : state) {
        QPainter p(&frame);
        // A new QPainter starts with an identity transform, so the camera's offset has to be set
        // again for each frame.
        p.translate(origin.x, origin.y);
        // Moves the clock on by one frame at 60 per second, so successive iterations paint
        // different moments; 60 iterations cover one second.
        clock.setSeconds(seconds += 1.0 / 60);
        painter.paint(p);
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Reports what was really drawn, since fewer countries in the shapes file would mean fewer
    // arcs.
    state.counters["arcs"] = static_cast<double>(layout.pulseArcs->size());
    state.counters["pulses"] = static_cast<double>(out.count() + in.count());
}
BENCHMARK(BM_PulsesFrame150Arcs)->Unit(benchmark::kMillisecond);

void BM_ResolveLayout150Destinations(benchmark::State& state) {
    const MapData data = busyMapData();
    // Only the camera's scale enters the layout, so it is taken once and the loop times resolving
    // alone.
    const double scale = defaultCamera().scale;
    for (auto _ : state) {
        MapLayout layout = MapLayout::resolve(countries(), data, MapView::location, Mercator(),
                                              MapView::location, scale, 0);
        benchmark::DoNotOptimize(layout);
    }
    state.counters["destinations"] = static_cast<double>(data.destinations.size());
}
BENCHMARK(BM_ResolveLayout150Destinations)->Unit(benchmark::kMillisecond);

void BM_RasterDefaultView1600x1000(benchmark::State& state) {
    ensureGuiApp();
    const MapCamera camera = defaultCamera();
    // The view itself, without the margin: 1600 by 1000 device pixels.
    const RasterPlan plan = planRaster(std::nullopt, false, camera, kView, 1, MapTheme::light());
    for (auto _ : state) {
        auto raster = CountriesRaster::render(countries(), plan.visible, Mercator(),
                                              MapTheme::light(), 1, plan.scale);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_RasterDefaultView1600x1000)->Unit(benchmark::kMillisecond);

void BM_DecodeCountriesBin(benchmark::State& state) {
    // The file is read once here, so the loop measures decoding from memory without disk access.
    const auto bytes = std::make_shared<const std::vector<std::byte>>(shippedBytes());
    for (auto _ : state) {
        CountryData data = CountryData::decode(bytes, *bytes);
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = static_cast<double>(bytes->size());
}
BENCHMARK(BM_DecodeCountriesBin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
