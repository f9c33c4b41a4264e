// The app list once a second with 200 apps: a rebuild (re-sort, blocks, row inputs), and a
// rebuild with one paint of the sidebar at 480 by 1000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/app_list.h"
#include "app/ui/app_rows_view.h"

namespace {

using namespace tovrel;

constexpr int kApps = 200;

TrafficList busyList(int second) {
    const char* countries[] = {"US", "DE", "IE", "NL", "JP", "GB", "FR", "SE"};
    std::vector<AppTraffic> records;
    records.reserve(kApps);
    for (int a = 0; a < kApps; ++a) {
        AppTraffic r;
        r.app = {"App " + std::to_string(a), "App " + std::to_string(a), {a + 100}};
        for (int d = 0; d < 8; ++d) {
            const std::string cc = countries[(a + d) % 8];
            const TrafficDestination destination{cc, cc, "Operator " + std::to_string(d)};
            const int64_t bytes = 1000 + ((a * 7919 + d * 104729 + second * 31) % 500000);
            r.destinations[destination] = {bytes, bytes * 3};
            r.sent += bytes;
            r.received += bytes * 3;
            if (d < 2) r.latestSendTo[destination] = bytes;
        }
        r.sentBars = {100, 2000, 30000, 400000, 5000, 600};
        r.receivedBars = {600, 5000, 400000, 30000, 2000, 100};
        r.latestSendMs = second * 1000;
        r.rate = static_cast<double>((a * 131 + second * 17) % 997);
        records.push_back(std::move(r));
    }
    return std::make_shared<const std::vector<AppTraffic>>(std::move(records));
}

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_app_list";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Sidebar {
    Sidebar() : list({}, [this] { return nowMs; }) {
        inputs.feedClockMs = 1000;
        inputs.total = kApps;
        list.resize(480, 1000);
        // A second passes between rebuilds, so the rows' moves have ended by the next one.
        list.rows().setFrameClock([this] { return nowMs; });
        list.show();
    }

    int64_t nowMs = 0;
    AppListInputs inputs;
    AppList list;
};

void BM_AppListRebuild(benchmark::State& state) {
    application();
    Sidebar sidebar;
    std::vector<TrafficList> seconds;
    for (int s = 0; s < 16; ++s) seconds.push_back(busyList(s));
    int second = 0;
    for (auto _ : state) {
        sidebar.inputs.records = seconds[static_cast<std::size_t>(second % 16)];
        sidebar.nowMs = ++second * 1000;  // a re-sort every time
        sidebar.list.setInputs(sidebar.inputs);
    }
}
BENCHMARK(BM_AppListRebuild)->Unit(benchmark::kMicrosecond);

// One second on screen: new figures for every app, a re-sort, and one paint of the sidebar,
// which draws only the rows in view. The figures change every second, so most texts are new.
void BM_AppListSecond(benchmark::State& state) {
    application();
    Sidebar sidebar;
    std::vector<TrafficList> seconds;
    for (int s = 0; s < 64; ++s) seconds.push_back(busyList(s));
    QImage image(480, 1000, QImage::Format_ARGB32_Premultiplied);
    // The rows replace the empty state once there are apps; the event loop shows them.
    sidebar.inputs.records = seconds[0];
    sidebar.list.setInputs(sidebar.inputs);
    QCoreApplication::processEvents();
    int second = 0;
    for (auto _ : state) {
        sidebar.inputs.records = seconds[static_cast<std::size_t>(second % 64)];
        sidebar.nowMs = ++second * 1000;
        sidebar.list.setInputs(sidebar.inputs);
        QPainter painter(&image);
        sidebar.list.render(&painter);
    }
    state.counters["rows painted"] = sidebar.list.rows().paintedBlocks();
}
BENCHMARK(BM_AppListSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
