// A busy month of history: 200 apps talking to 3,000 destinations for 30 days, held as 720 hour
// buckets of 500 entries behind 1,440 minute buckets of 100 entries (504,000 entries). Apps are
// ranked: the app of rank r talks to its own 3,000 / (r + 1) destinations (at least 15), so a
// browser reaches nearly all of them and a daemon a handful; busier apps and destinations are
// picked more often. The history keeps 31 days so that none of the 720 hours is dropped.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/history/history_store.h"
#include "app/history/traffic_history.h"

namespace {

using namespace tovrel;

constexpr int kApps = 200;
constexpr int kDestinations = 3000;
constexpr int kHourBuckets = 720;
constexpr int kHourEntries = 500;
constexpr int kMinuteBuckets = 1440;
constexpr int kMinuteEntries = 100;
constexpr int64_t kMinute = TrafficHistory::kMinuteMs;
constexpr int64_t kHour = TrafficHistory::kHourMs;
constexpr int64_t kDay = TrafficHistory::kDayMs;
// 720 hour buckets behind a day of minutes reach back 31 days: keep them all.
constexpr int kRetentionDays = 31;
constexpr int64_t kNow = 1'741'944'413'000;  // 2025-03-14T09:26:53Z

struct Month {
    std::vector<TrafficDestination> destinations;
    std::vector<std::vector<int>> pools;  // per app, indexes into destinations
    HistorySnapshot snapshot;
    std::vector<AppTraffic> live;
};

const Month& month() {
    static const Month built = [] {
        Month m;
        std::mt19937_64 random(7);
        const char* countries[] = {"US", "DE", "IE", "NL", "FR", "GB", "SE", "JP", "SG", "CA",
                                   "FI", "PL", "IT", "ES", "CH", "AU", "BR", "IN", "KR", "NO"};
        for (int i = 0; i < kDestinations; ++i) {
            const std::string server = countries[i % 20];
            std::optional<std::string> op;
            if (i % 7 != 0) op = countries[(i / 3) % 20];
            m.destinations.push_back({server, op, "Operator number " + std::to_string(i)});
        }
        std::uniform_int_distribution<int> anyDestination(0, kDestinations - 1);
        for (int app = 0; app < kApps; ++app) {
            std::vector<int>& pool = m.pools.emplace_back();
            const int size = std::max(15, kDestinations / (app + 1));
            for (int i = 0; i < size; ++i) pool.push_back(anyDestination(random));
        }
        // Few apps and few destinations carry most of the traffic.
        auto skewed = [&](int size) {
            const double u = std::uniform_real_distribution<double>(0, 1)(random);
            return std::min(size - 1, static_cast<int>(std::pow(u, 2.5) * size));
        };
        std::uniform_int_distribution<int64_t> bytes(100, 2'000'000);
        auto fill = [&](std::vector<HistoryRecord>& into, int64_t start, int entries) {
            std::set<std::pair<int, int>> used;
            while (static_cast<int>(used.size()) < entries) {
                const int app = skewed(kApps);
                const std::vector<int>& pool = m.pools[app];
                const int where = pool[skewed(static_cast<int>(pool.size()))];
                if (!used.insert({app, where}).second) continue;
                into.push_back({start, "App " + std::to_string(app), m.destinations[where],
                                bytes(random), bytes(random)});
            }
        };
        // The last hour bucket is the one the minutes that turn 24 hours old roll into.
        const int64_t lastHour = kNow - kDay - (kNow - kDay) % kHour;
        for (int i = kHourBuckets - 1; i >= 0; --i) {
            fill(m.snapshot.hourRecords, lastHour - i * kHour, kHourEntries);
        }
        const int64_t lastMinute = kNow - kNow % kMinute;
        for (int i = kMinuteBuckets - 1; i >= 0; --i) {
            fill(m.snapshot.minuteRecords, lastMinute - i * kMinute, kMinuteEntries);
        }
        for (int app = 0; app < kApps; ++app) {
            const std::string id = "App " + std::to_string(app);
            m.snapshot.apps.push_back({TrafficApp{id, id, {}}, kNow - app * 1000});
            // Every app live at once, three destinations each.
            AppTraffic& record = m.live.emplace_back();
            record.app = {id, id, {1000 + app}};
            record.sentBars.assign(6, 100);
            record.receivedBars.assign(6, 100);
            for (int i = 0; i < 3; ++i) {
                const TrafficDestination& where = m.destinations[m.pools[app][i]];
                record.destinations[where] = ByteCounts{5000 + i, 7000 + i};
                record.sent += 5000 + i;
                record.received += 7000 + i;
            }
            record.latestSendTo[m.destinations[m.pools[app][0]]] = 1000;
        }
        return m;
    }();
    return built;
}

TrafficHistory emptyHistory() {
    TrafficHistory history;
    history.setRetention(kRetentionDays, kNow);
    return history;
}

TrafficHistory fullHistory() {
    TrafficHistory history = emptyHistory();
    history.restore(month().snapshot, kNow);
    history.takeChanges();
    return history;
}

std::filesystem::path freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// A temporary folder, removed with what it holds when the program ends.
class ScratchFolder {
  public:
    ScratchFolder() : m_path(freshFolder()) {}
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The whole month on disk, written once per process.
const std::filesystem::path& monthFile() {
    static const ScratchFolder folder;
    static const std::filesystem::path path = [] {
        std::filesystem::path file = folder.path() / "history.sqlite";
        auto store = HistoryStore::open(file, kNow);
        HistoryChanges all;
        all.minuteRecords = month().snapshot.minuteRecords;
        all.hourRecords = month().snapshot.hourRecords;
        all.apps = month().snapshot.apps;
        for (const HistoryRecord& r : all.minuteRecords) {
            if (all.touchedMinutes.empty() || all.touchedMinutes.back() != r.start) {
                all.touchedMinutes.push_back(r.start);
            }
        }
        for (const HistoryRecord& r : all.hourRecords) {
            if (all.touchedHours.empty() || all.touchedHours.back() != r.start) {
                all.touchedHours.push_back(r.start);
            }
        }
        store->apply(all);
        if (store->message()) std::abort();
        store->close();
        return file;
    }();
    return path;
}

double heapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / 1e6; }

void BM_Record(benchmark::State& state) {
    TrafficHistory history = fullHistory();
    int64_t now = kNow;
    for (auto _ : state) {
        now += 1000;
        history.record(month().live, now);
    }
    state.counters["entries_per_list"] = kApps * 3;
}
BENCHMARK(BM_Record)->Unit(benchmark::kMicrosecond);

void BM_Query(benchmark::State& state) {
    const TrafficHistory history = fullHistory();
    const Period period = static_cast<Period>(state.range(0));
    state.SetLabel(std::string(label(period)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.query(period, kNow, month().live));
    }
}
BENCHMARK(BM_Query)
    ->Arg(static_cast<int>(Period::all))
    ->Arg(static_cast<int>(Period::hours24))
    ->Unit(benchmark::kMillisecond);

// The first query and daily bars after the minute turns over add up every bucket again.
void BM_AfterNewMinute(benchmark::State& state) {
    TrafficHistory history = fullHistory();
    const bool daily = state.range(0) == 1;
    state.SetLabel(daily ? "daily" : "query(all)");
    int64_t now = kNow;
    for (auto _ : state) {
        state.PauseTiming();
        now += kMinute;
        history.record(month().live, now);
        state.ResumeTiming();
        if (daily) {
            benchmark::DoNotOptimize(
                history.daily(std::nullopt, 30, now, std::nullopt, MapView::jurisdiction));
        } else {
            benchmark::DoNotOptimize(history.query(Period::all, now, month().live));
        }
    }
}
BENCHMARK(BM_AfterNewMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Daily(benchmark::State& state) {
    const TrafficHistory history = fullHistory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            history.daily(std::nullopt, 30, kNow, std::nullopt, MapView::jurisdiction));
    }
}
BENCHMARK(BM_Daily)->Unit(benchmark::kMillisecond);

// One save as the 60-second timer makes it: a minute of recording, with the roll-up of the
// minute that turned 24 hours old, into a store that holds the month.
void BM_SaveOneMinute(benchmark::State& state) {
    const ScratchFolder folder;
    std::filesystem::copy_file(monthFile(), folder.path() / "history.sqlite");
    auto store = HistoryStore::open(folder.path() / "history.sqlite", kNow);
    TrafficHistory history = fullHistory();
    int64_t now = kNow;
    std::size_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int second = 0; second < 60; ++second) history.record(month().live, now += 1000);
        state.ResumeTiming();
        HistoryChanges changes = history.takeChanges();
        store->apply(changes);
        records += changes.minuteRecords.size() + changes.hourRecords.size();
    }
    if (store->message()) state.SkipWithError(store->message()->c_str());
    state.counters["rows_per_save"] =
        static_cast<double>(records) / static_cast<double>(state.iterations());
    store->close();
}
BENCHMARK(BM_SaveOneMinute)->Unit(benchmark::kMillisecond);

// Start-up: open the month's file (with its quick check) and read it into an empty history.
// The file is in the page cache after the first run, so this measures SQLite and the rebuild,
// not the disk.
void BM_OpenAndLoadInto(benchmark::State& state) {
    const std::filesystem::path& file = monthFile();
    for (auto _ : state) {
        auto store = HistoryStore::open(file, kNow);
        TrafficHistory history = emptyHistory();
        store->loadInto(history, kNow);
        benchmark::DoNotOptimize(history.oldestMs());
    }
    state.counters["rows"] = static_cast<double>(month().snapshot.minuteRecords.size() +
                                                 month().snapshot.hourRecords.size());
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_OpenAndLoadInto)->Unit(benchmark::kMillisecond);

void BM_LoadInto(benchmark::State& state) {
    auto store = HistoryStore::open(monthFile(), kNow);
    for (auto _ : state) {
        TrafficHistory history = emptyHistory();
        store->loadInto(history, kNow);
        benchmark::DoNotOptimize(history.oldestMs());
    }
}
BENCHMARK(BM_LoadInto)->Unit(benchmark::kMillisecond);

// The same through a snapshot: load, then restore.
void BM_LoadThenRestore(benchmark::State& state) {
    auto store = HistoryStore::open(monthFile(), kNow);
    for (auto _ : state) {
        TrafficHistory history = emptyHistory();
        history.restore(store->load(), kNow);
        benchmark::DoNotOptimize(history.oldestMs());
    }
}
BENCHMARK(BM_LoadThenRestore)->Unit(benchmark::kMillisecond);

void BM_LoadOnly(benchmark::State& state) {
    auto store = HistoryStore::open(monthFile(), kNow);
    for (auto _ : state) benchmark::DoNotOptimize(store->load());
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond);

void BM_RestoreOnly(benchmark::State& state) {
    for (auto _ : state) {
        TrafficHistory history = emptyHistory();
        history.restore(month().snapshot, kNow);
        benchmark::DoNotOptimize(history.oldestMs());
    }
}
BENCHMARK(BM_RestoreOnly)->Unit(benchmark::kMillisecond);

void BM_MonthInMemory(benchmark::State& state) {
    month();
    const double before = heapMegabytes();
    TrafficHistory history = fullHistory();
    state.counters["history_mb"] = heapMegabytes() - before;
    std::size_t keys = 0;
    for (const AppTraffic& app : *history.query(Period::all, kNow, {}))
        keys += app.destinations.size();
    state.counters["keys"] = static_cast<double>(keys);
    for (auto _ : state) benchmark::DoNotOptimize(history.oldestMs());
}
BENCHMARK(BM_MonthInMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
