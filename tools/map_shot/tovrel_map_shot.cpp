// Renders the map's four layers offscreen from the shipped country shapes and a fixed sample of
// traffic, at the default view (zoom level 0), for documentation and visual review:
//   tovrel-map-shot OUT.png [--size WxH] [--theme light|dark] [--ratio R] [--select APP]
//                           [--view location|jurisdiction]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/ui/theme_fonts.h"
#include "app/ui/values/map_theme.h"
#include "assets/assets.h"
#include "map/country_raster_plan.h"
#include "map/layers/arcs_painter.h"
#include "map/layers/countries_raster.h"
#include "map/layers/country_data_asset.h"
#include "map/layers/nodes_painter.h"
#include "map/layers/pulses_painter.h"
#include "map/map_camera.h"
#include "map/map_data.h"
#include "map/map_layout.h"

namespace {

using namespace tovrel;

// Width and height are logical pixels; the ratio multiplies them, so the defaults give a file of
// 2400 x 1440 pixels.
struct Options {
    std::string out;
    int width = 1200;
    int height = 720;
    bool dark = false;
    double ratio = 2;
    std::optional<std::string> selected;
    MapView view = MapView::location;
};

// Reads the command line into Options, or gives nothing for an unknown option, a missing or
// unusable value, or no output file; main() then prints the usage. Options may come before or
// after the output file.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            // Both numbers must be read and lie in 1 to 8000. With the largest ratio, 4, a side
            // can thus reach 32,000 pixels.
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 ||
                options.width <= 0 || options.height <= 0 || options.width > 8000 ||
                options.height > 8000) {
                return std::nullopt;
            }
        } else if (arg == "--theme" && hasValue) {
            const std::string theme = argv[++i];
            if (theme != "light" && theme != "dark") return std::nullopt;
            options.dark = theme == "dark";
        } else if (arg == "--ratio" && hasValue) {
            options.ratio = std::atof(argv[++i]);
            // Written as a negated range so that NaN, for which every comparison is false, is
            // refused too. Text that is no number reads as 0 and fails as well.
            if (!(options.ratio >= 1 && options.ratio <= 4)) return std::nullopt;
        } else if (arg == "--select" && hasValue) {
            options.selected = argv[++i];
        } else if (arg == "--view" && hasValue) {
            const std::string view = argv[++i];
            if (view != "location" && view != "jurisdiction") return std::nullopt;
            options.view = view == "location" ? MapView::location : MapView::jurisdiction;
        } else if (options.out.empty() && !arg.starts_with("--")) {
            // The first bare argument is the output file; a second one falls through to the
            // refusal below.
            options.out = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.out.empty()) return std::nullopt;
    return options;
}

// Builds one app's record and derives its totals from the destinations, so that the two can't
// disagree. Spotify's period gives 2 + 4 = 6 MiB sent and 1400 + 300 = 1700 MiB received. A
// destination listed twice would be added up, not replaced.
AppTraffic app(const std::string& name,
               std::vector<std::pair<TrafficDestination, ByteCounts>> destinations) {
    AppTraffic record;
    record.app = {name, name, {}};
    for (const auto& [destination, bytes] : destinations) {
        record.destinations[destination] += bytes;
        record.sent += bytes.sent;
        record.received += bytes.received;
    }
    return record;
}

// The server's country comes first, then the operator's. The two differ in entries such as ("IE",
// "US", "Amazon"), which give the location and jurisdiction views something different to show.
TrafficDestination to(std::string server, std::string operatorCc, std::string name) {
    return {std::move(server), std::move(operatorCc), std::move(name)};
}

// 1,048,576 bytes; a power of two, so fractions such as kMiB / 16 = 65,536 are exact.
constexpr int64_t kMiB = 1 << 20;

// A day of a laptop in Sweden: the period's bytes and the live five-second window.
std::vector<AppTraffic> samplePeriod() {
    return {
        app("Firefox", {{to("US", "US", "Google"), {60 * kMiB, 900 * kMiB}},
                        {to("IE", "US", "Amazon"), {12 * kMiB, 240 * kMiB}},
                        {to("DE", "DE", "Hetzner"), {3 * kMiB, 40 * kMiB}},
                        {to("NL", "US", "Cloudflare"), {8 * kMiB, 160 * kMiB}},
                        {to("FR", "FR", "OVHcloud"), {kMiB, 20 * kMiB}},
                        {to("JP", "JP", "NTT"), {kMiB / 2, 6 * kMiB}},
                        {to("BR", "BR", "Claro"), {kMiB / 4, 2 * kMiB}}}),
        app("Spotify", {{to("SE", "SE", "Telia"), {2 * kMiB, 1400 * kMiB}},
                        {to("GB", "US", "Google"), {4 * kMiB, 300 * kMiB}}}),
        app("Slack", {{to("US", "US", "Amazon"), {30 * kMiB, 80 * kMiB}},
                      {to("SG", "US", "Amazon"), {kMiB, 4 * kMiB}}}),
        app("Mail", {{to("FI", "FI", "Elisa"), {5 * kMiB, 9 * kMiB}},
                     {to("CH", "CH", "Proton"), {2 * kMiB, 7 * kMiB}},
                     {to("CA", "CA", "Bell"), {kMiB / 8, kMiB / 2}}}),
        app("Zoom", {{to("IN", "US", "Zoom"), {90 * kMiB, 110 * kMiB}},
                     {to("AU", "AU", "Telstra"), {kMiB / 2, kMiB}},
                     {to("ZA", "ZA", "MTN"), {kMiB / 16, kMiB / 8}}}),
    };
}

// Each destination here also occurs under the same app in samplePeriod(), with more bytes there,
// since the live window is part of the period. Keep it so when changing either sample.
std::vector<AppTraffic> sampleLive() {
    return {
        app("Firefox", {{to("US", "US", "Google"), {40'000, 3'000'000}},
                        {to("NL", "US", "Cloudflare"), {9'000, 400'000}},
                        {to("DE", "DE", "Hetzner"), {3'000, 20'000}}}),
        app("Spotify", {{to("SE", "SE", "Telia"), {5'000, 900'000}}}),
        app("Slack", {{to("US", "US", "Amazon"), {12'000, 6'000}}}),
        app("Zoom", {{to("IN", "US", "Zoom"), {1'500'000, 1'800'000}}}),
        app("Mail", {{to("CH", "CH", "Proton"), {4'000, 1'500}}}),
    };
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tovrel-map-shot OUT.png [--size WxH] [--theme light|dark] "
        "[--ratio R] [--select APP] [--view location|jurisdiction]\n"
        "Renders the world map with sample traffic into OUT.png (R: device pixel ratio, 1 to 4).\n";
    // Help is looked for among all arguments before parsing, so it works even beside a wrong
    // option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Has to happen before the application object exists, because Qt picks its platform plugin
    // while constructing it. A platform that the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    initAssets();
    // Qt's font handling needs the application object, and the fonts must be there before labels
    // are drawn.
    loadBundledFonts();

    CountryData countries;
    try {
        countries = loadCountryDataAsset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovrel-map-shot: %s\n", e.what());
        return 1;
    }
    const MapTheme& theme = options->dark ? MapTheme::dark() : MapTheme::light();
    const Mercator mercator;
    const MapSize size{static_cast<double>(options->width), static_cast<double>(options->height)};
    const MapCamera camera = MapCamera::fit({-125, 65, -33, 71}, size, mercator).clamped(size);

    const RasterPlan plan = planRaster(std::nullopt, false, camera, size, options->ratio, theme);
    // The raster is made at plan.scale, which may differ from the camera's scale; the painter's
    // transform below makes up the difference.
    const auto raster = CountriesRaster::render(countries, plan.wanted, mercator, theme,
                                                options->ratio, plan.scale);
    const MapData data =
        buildMapData("SE", sampleLive(), std::nullopt, options->selected, samplePeriod());
    // Takes the same plan.scale as the raster, so that arcs and nodes line up with the countries
    // under one common transform.
    const MapLayout layout =
        MapLayout::resolve(countries, data, options->view, mercator, options->view, plan.scale, 0);

    // Physical pixels, with fractions cut off: 1201 logical pixels at ratio 1.5 give 1801.
    QImage image(static_cast<int>(options->width * options->ratio),
                 static_cast<int>(options->height * options->ratio),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, so that painting uses logical units while the image holds
    // the full pixel count.
    image.setDevicePixelRatio(options->ratio);
    // Whatever the countries leave uncovered stays ocean.
    image.fill(QColor::fromRgba(theme.ocean));
    QPainter painter(&image);
    // Points are scaled first and then moved, so the origin itself isn't scaled. If plan.scale
    // were twice the camera's scale, a point at 100 would land 50 from the origin.
    const MapPoint origin = camera.translate(size);
    painter.translate(origin.x, origin.y);
    painter.scale(camera.scale / plan.scale, camera.scale / plan.scale);

    // Fresh state for a single picture; it has to outlive the painters below that use it.
    LabelCache labels;
    PulseClock clock;
    PulseBuffer out;
    PulseBuffer in;
    // Layers go from bottom to top: countries, arcs, pulses, nodes. Each one covers those before
    // it, so the order matters.
    RasterPainter(raster).paint(painter);
    ArcsPainter(layout.arcs, theme, layout.hasSelection).paint(painter);
    // Unlike the other painters, this one is also told the factor the painter is scaled by.
    PulsesPainter(layout.pulseArcs, &clock, true, out, in, camera.scale / plan.scale,
                  PulseSprites::build(theme, options->ratio), theme)
        .paint(painter);
    NodesPainter(layout.nodes, layout.origin, theme, std::nullopt, labels, layout.hasSelection)
        .paint(painter);
    // Painting has to end before the image is saved.
    painter.end();

    // No format is given, so Qt takes it from the file name's suffix; a name without a suffix it
    // knows fails here.
    if (!image.save(QString::fromStdString(options->out))) {
        std::fprintf(stderr, "tovrel-map-shot: cannot write %s\n", options->out.c_str());
        return 1;
    }
    return 0;
}
