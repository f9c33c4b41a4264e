// The window's refresh, as it runs once a second: a live list of 200 apps is recorded into a
// month of history, the window queries the history for the period, rebuilds every pane (app
// list, summary, history strip, banners) and the whole window is painted once offscreen at
// 1600 x 1000. Goal: under 8 ms on the development machine.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

#include "app/history/history_store.h"
#include "app/live/flow_source.h"
#include "app/platform/paths.h"
#include "app/session/traffic_session.h"
#include "app/settings/settings_store.h"
#include "app/tovrel_app.h"
#include "app/ui/main_window.h"
#include "assets/assets.h"
#include "tools/measure/synthetic_month.h"

namespace {

using namespace tovrel;

constexpr int kApps = 200;

class BenchPaths : public Paths {
  public:
    explicit BenchPaths(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    std::filesystem::path supportDir() const override { return m_dir; }
    std::vector<std::filesystem::path> mmdbCandidates() const override { return {}; }

  private:
    std::filesystem::path m_dir;
};

// A flow source that never delivers: the benchmark hands the session its lists itself.
class QuietSource : public FlowSource {
  public:
    void start() override { emit started(); }
    void stop() override {}
    QString description() const override { return QStringLiteral("quiet"); }
};

// One second of traffic from every app of the synthetic month, three destinations each.
TrafficList liveList(int64_t second) {
    static const char* kCountries[] = {"US", "DE", "IE", "NL", "FR", "GB", "SE", "JP"};
    std::vector<AppTraffic> records;
    records.reserve(kApps);
    for (int a = 0; a < kApps; ++a) {
        AppTraffic record;
        const std::string id = "App " + std::to_string(a);
        record.app = {id, id, {}};
        for (int d = 0; d < 3; ++d) {
            const int k = (a * 7 + d * 13) % 400;
            const char* cc = kCountries[k % 8];
            const ByteCounts bytes{1000 + (a * 37 + second * 11 + d) % 50'000,
                                   4000 + (a * 53 + second * 7 + d) % 200'000};
            record.destinations[{cc, std::string(cc), "Operator " + std::to_string(k)}] = bytes;
            record.sent += bytes.sent;
            record.received += bytes.received;
        }
        record.sentBars.assign(6, record.sent / 5);
        record.receivedBars.assign(6, record.received / 5);
        record.rate = static_cast<double>(record.sent + record.received) / 5.0;
        records.push_back(std::move(record));
    }
    return std::make_shared<const std::vector<AppTraffic>>(std::move(records));
}

template <typename Done>
void runUntil(Done done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

void BM_WindowRefresh(benchmark::State& state) {
    QTemporaryDir home;
    const std::filesystem::path dir = home.path().toStdString();
    int64_t nowMs = 1'766'230'000'000;
    {
        auto store = HistoryStore::open(dir / "history.sqlite", nowMs);
        store->apply(syntheticMonth(nowMs));
        store->close();
    }
    const BenchPaths paths(dir);
    SettingsStore settings(dir / "settings.json", Settings{});
    TrafficSessionSetup sessionSetup{
        .settings = &settings,
        .paths = &paths,
        .makeFlowSource = [] { return std::make_unique<QuietSource>(); },
        .sourceName = "quiet",
        .wallClockMs = [&nowMs] { return nowMs; },
    };
    MainWindowSetup windowSetup;
    windowSetup.settings = &settings;
    windowSetup.runningVersion = "bench";
    TovrelApp app(settings, std::move(sessionSetup), std::move(windowSetup));
    MainWindow& window = app.window();
    window.resize(1600, 1000);
    window.show();
    runUntil([&] { return !app.session().starting(); }, 20000);

    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    int64_t second = 0;
    for (auto _ : state) {
        nowMs += 1000;
        app.session().ingest(liveList(++second));
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        window.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["apps on screen"] =
        static_cast<double>(window.derivation().visible ? window.derivation().visible->size() : 0);
}
BENCHMARK(BM_WindowRefresh)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The part of the refresh that is the history's: the month queried for the period on screen and
// the daily bars recomputed, as the window does on every list.
void BM_HistoryPart(benchmark::State& state) {
    QTemporaryDir home;
    const std::filesystem::path dir = home.path().toStdString();
    const int64_t nowMs = 1'766'230'000'000;
    TrafficHistory history;
    {
        auto store = HistoryStore::open(dir / "history.sqlite", nowMs);
        store->apply(syntheticMonth(nowMs));
        store->loadInto(history, nowMs);
        store->close();
    }
    const TrafficList live = liveList(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.query(Period::all, nowMs, *live));
        benchmark::DoNotOptimize(
            history.daily(std::nullopt, 30, nowMs, std::nullopt, MapView::jurisdiction));
    }
}
BENCHMARK(BM_HistoryPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initAssets();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
