// One second of the traffic session with a month of history loaded: the feed's list is
// recorded and the window's refresh follows it (the period's list, LOCAL left out, the daily
// bars, the derivations of one rebuild), as MainWindow does on every delivered list. The month
// has the shape of tovrel-measure's: 200 apps, 3,000 destinations, 720 hour buckets behind a
// day of minute buckets, about 160,000 app-destination pairs. The argument is how many days of
// hour buckets are loaded, so that the figures show whether a second costs more with a longer
// history. Every 60th iteration is a minute turn.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/history/history_store.h"
#include "app/model/local_splits.h"
#include "app/platform/paths.h"
#include "app/session/traffic_session.h"
#include "app/settings/settings_store.h"
#include "app/ui/state/window_derivations.h"

namespace {

using namespace tovrel;

constexpr int kApps = 200;
constexpr int kDestinations = 3000;
constexpr int kHours = 720;
constexpr int kMinutes = 1440;
constexpr int kHourEntries = 150;
constexpr int kMinuteEntries = 40;
constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kStartMs = 1'766'224'813'000;  // 2025-12-20T09:46:53Z

TrafficDestination destination(int i) {
    static constexpr std::array<const char*, 12> kCountries{"US", "DE", "IE", "NL", "FR", "GB",
                                                            "SE", "JP", "SG", "FI", "CH", "CA"};
    const char* server = kCountries[static_cast<size_t>(i) % kCountries.size()];
    const char* jurisdiction = kCountries[static_cast<size_t>(i / 7) % kCountries.size()];
    std::optional<std::string> operatorCc;
    if (i % 11 != 0) operatorCc = jurisdiction;
    return {server, operatorCc, "Operator " + std::to_string(i % 400)};
}

HistoryChanges month(int hourDays) {
    std::mt19937_64 random(20251220);
    std::uniform_int_distribution<int> app(0, kApps - 1);
    std::uniform_int_distribution<int> dest(0, kDestinations - 1);
    std::uniform_int_distribution<int64_t> bytes(1, 2'000'000);
    HistoryChanges changes;
    const int64_t minuteStart = kStartMs - kStartMs % kMinuteMs - (kMinutes - 1) * kMinuteMs;
    const int64_t hourStart = minuteStart - minuteStart % kHourMs - kHours * kHourMs;
    auto fill = [&](int64_t start, int entries, std::vector<HistoryRecord>& records) {
        for (int e = 0; e < entries; ++e) {
            records.push_back({start, "App " + std::to_string(app(random)),
                               destination(dest(random)), bytes(random), bytes(random)});
        }
    };
    for (int h = kHours - 24 * hourDays; h < kHours; ++h) {
        const int64_t start = hourStart + h * kHourMs;
        changes.touchedHours.push_back(start);
        fill(start, kHourEntries, changes.hourRecords);
    }
    for (int m = 0; m < kMinutes; ++m) {
        const int64_t start = minuteStart + m * kMinuteMs;
        changes.touchedMinutes.push_back(start);
        fill(start, kMinuteEntries, changes.minuteRecords);
    }
    for (int a = 0; a < kApps; ++a) {
        const std::string id = "App " + std::to_string(a);
        changes.apps.push_back({TrafficApp{id, id, {}}, kStartMs - kMinuteMs});
    }
    return changes;
}

// A desktop in use: eight apps of the month moving a little to a few destinations, and one
// new app talking over loopback (what tovrel-measure's connections look like).
TrafficList liveList() {
    auto list = std::make_shared<std::vector<AppTraffic>>();
    for (int a = 0; a < 9; ++a) {
        AppTraffic& record = list->emplace_back();
        const std::string id = a < 8 ? "App " + std::to_string(a * 7) : "tovrel-measure";
        record.app = TrafficApp{id, id, {1000 + a}};
        if (a < 8) {
            for (int d = 0; d < 4; ++d) {
                record.destinations.try_emplace(destination(a * 31 + d), ByteCounts{4000, 9000});
            }
        } else {
            record.destinations.try_emplace(TrafficDestination{"LOCAL", std::nullopt, "LOCAL"},
                                            ByteCounts{320, 160});
        }
        for (const auto& [where, counts] : record.destinations) {
            record.sent += counts.sent;
            record.received += counts.received;
        }
        record.sentBars.assign(kBarSlots, 800);
        record.receivedBars.assign(kBarSlots, 1800);
        record.rate = 2600;
    }
    return list;
}

class BenchPaths : public Paths {
  public:
    explicit BenchPaths(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    std::filesystem::path supportDir() const override { return m_dir; }
    std::vector<std::filesystem::path> mmdbCandidates() const override { return {}; }

  private:
    std::filesystem::path m_dir;
};

void ingestSecond(benchmark::State& state, Period period) {
    QTemporaryDir home;
    const std::filesystem::path dir = home.path().toStdString();
    {
        auto store = HistoryStore::open(dir / "history.sqlite", kStartMs);
        store->apply(month(static_cast<int>(state.range(0))));
        store->close();
    }
    int64_t nowMs = kStartMs;
    BenchPaths paths(dir);
    SettingsStore settings(dir / "settings.json", Settings{});
    TrafficSession session({.settings = &settings,
                            .paths = &paths,
                            .makeFlowSource = {},
                            .sourceName = "bench",
                            .wallClockMs = [&] { return nowMs; }});
    // The feed is never started: the benchmark delivers the lists.
    session.start();

    WindowViewState view;
    view.period = period;
    size_t shown = 0;
    LocalSplits splits;  // the window's, kept from one refresh to the next
    QObject::connect(&session, &TrafficSession::trafficChanged, &session, [&] {
        const TrafficHistory& history = session.history();
        const TrafficList listed =
            splits.withoutLocal(history.query(view.period, nowMs, *session.liveList()));
        const auto bars = history.daily(barsApps(listed, view), history.retentionDays(), nowMs,
                                        view.selectedOperator, view.listView);
        const WindowDerivation derived = deriveWindow(listed, session.liveList(), view, splits);
        shown = derived.visible->size() + bars.size();
        benchmark::DoNotOptimize(derived.totalSent);
    });

    const TrafficList live = liveList();
    for (auto _ : state) {
        nowMs += 1000;
        session.ingest(live);
    }
    state.counters["apps_shown"] = static_cast<double>(shown);
}

void ingestShowAll(benchmark::State& state) { ingestSecond(state, Period::all); }
void ingestLastHour(benchmark::State& state) { ingestSecond(state, Period::hour); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (auto* registered :
         {benchmark::RegisterBenchmark("SessionIngest/ShowAll", ingestShowAll),
          benchmark::RegisterBenchmark("SessionIngest/LastHour", ingestLastHour)}) {
        registered->ArgName("hourDays")->Arg(0)->Arg(7)->Arg(30)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
