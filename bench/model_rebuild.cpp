// The model's share of the once-a-second rebuild: stripping local traffic, search and filter,
// and the summary, over a list far larger than a real machine's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/model/summary.h"
#include "app/model/traffic_search.h"
#include "app/model/traffic_totals.h"

namespace {

using namespace tovrel;

// Times three passes over a generated traffic list: removing local traffic, searching with a
// filter, and summing up. Each pass gets the unchanged list, not the result of the pass before it,
// so the three times are independent. The list is built before the loop, with a local destination
// first in each app and the app's totals kept equal to the sum over its destinations.
TrafficList makeList(int apps, int destinationsPerApp) {
    const std::vector<std::string> countries{"DE", "US", "FR", "JP", "GB", "NL", "IE", "CH"};
    auto list = std::make_shared<std::vector<AppTraffic>>();
    for (int a = 0; a < apps; ++a) {
        AppTraffic record;
        record.app.id = record.app.name = "App " + std::to_string(a);
        for (int d = 0; d < destinationsPerApp; ++d) {
            const auto& server = countries[static_cast<std::size_t>(d) % countries.size()];
            // The operator's country shifts with the app and often differs from the server's: app
            // 1, destination 5 pairs NL with DE.
            const auto& op = countries[static_cast<std::size_t>(d * 3 + a) % countries.size()];
            TrafficDestination destination =
                d == 0 ? TrafficDestination{"LOCAL", std::nullopt, "Local network"}
                       : TrafficDestination{server, op, "Operator " + std::to_string(d)};
            const ByteCounts bytes{1000 + d, 2000 + a};
            record.destinations[destination] += bytes;
            record.sent += bytes.sent;
            record.received += bytes.received;
        }
        list->push_back(std::move(record));
    }
    return list;
}

void BM_WithoutLocal(benchmark::State& state) {
    const TrafficList list = makeList(static_cast<int>(state.range(0)), 40);
    // The result is dropped within the iteration, so releasing it is timed as well.
    for (auto _ : state) benchmark::DoNotOptimize(withoutLocal(list));
}
// With 40 destinations per app these are 2,000 and 20,000 destinations, a tenfold step that shows
// how the cost grows.
BENCHMARK(BM_WithoutLocal)->Arg(50)->Arg(500);

void BM_SearchAndFilter(benchmark::State& state) {
    const TrafficList list = makeList(static_cast<int>(state.range(0)), 40);
    const TrafficFilter filter{DestinationScope::outsideEea, SizeFloor::any};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            searchAndFilter(list, "united operator", filter, MapView::location));
    }
}
BENCHMARK(BM_SearchAndFilter)->Arg(50)->Arg(500);

void BM_Summary(benchmark::State& state) {
    const TrafficList list = makeList(static_cast<int>(state.range(0)), 40);
    for (auto _ : state) benchmark::DoNotOptimize(Summary::of(*list, *list));
}
BENCHMARK(BM_Summary)->Arg(50)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
