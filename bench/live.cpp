// The live feed's per-second work: parsing one nettop snapshot, and one sample step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/live/live_sampler.h"
#include "app/live/nettop_snapshot.h"

namespace {

// Times the two halves of a live update on made-up data: turning a snapshot text into flows, and
// turning a list of flows into a traffic list. The parser half writes 64 successive texts up front
// and feeds them in order through one FlowCounters, which carries over from call to call. The
// sampler half hands the same flow list to one LiveSampler again and again. Texts and flows are
// built before the timed loops, so only parsing and sampling are measured.
constexpr int kProcesses = 200;
constexpr int kConnectionsPerProcess = 10;  // 2,000 connections

// One nettop snapshot in which every connection's counters have grown by `round`.
std::string snapshot(int round) {
    std::string text = ",bytes_in,bytes_out,\n";
    for (int p = 0; p < kProcesses; ++p) {
        const int pid = 1000 + p;
        text += "Process " + std::to_string(p) + " Helper." + std::to_string(pid) + ",0,0,\n";
        for (int c = 0; c < kConnectionsPerProcess; ++c) {
            // Numbers the connections through the whole snapshot, 0 to 1999, so each has its own
            // local port and counters. Process 3, connection 4 in round 2 gives n = 34: local port
            // 40034, a remote address starting 54.34, and counters 34000 + 3000 = 37000 and 10200
            // + 1400 = 11600.
            const int n = p * kConnectionsPerProcess + c;
            const int64_t in = int64_t{1000} * n + 1500 * round;
            const int64_t out = int64_t{300} * n + 700 * round;
            // Connections 0, 3, 6 and 9 of each process are IPv6, with a dot before the port; the
            // other six are IPv4, with a colon.
            text += (c % 3 == 0 ? "tcp6 2a02:8108::5." : "tcp4 192.168.1.20:") +
                    std::to_string(40000 + n) + "<->" +
                    (c % 3 == 0
                         ? "2a00:1450:4001:" + std::to_string(n % 97) + "::200e."
                         : std::to_string(20 + n % 200) + "." + std::to_string(n % 250) + ".7.9:") +
                    "443," + std::to_string(in) + "," + std::to_string(out) + ",\n";
        }
    }
    return text;
}

void BM_ParseSnapshot(benchmark::State& state) {
    constexpr int kRounds = 64;
    std::vector<std::string> rounds;
    for (int r = 0; r < kRounds; ++r) rounds.push_back(snapshot(r));
    tovrel::FlowCounters counters;
    // Round 0 is parsed untimed, so the first timed parse already finds earlier counters for every
    // connection.
    tovrel::parseSnapshot(rounds[0], counters);
    size_t next = 1;
    size_t flows = 0;
    for (auto _ : state) {
        if (next == rounds.size()) {
            // Counters would go down at the wrap: start over, outside the measurement.
            state.PauseTiming();
            counters = tovrel::FlowCounters();
            tovrel::parseSnapshot(rounds[0], counters);
            next = 1;
            state.ResumeTiming();
        }
        const auto parsed = tovrel::parseSnapshot(rounds[next++], counters);
        flows = parsed.size();
        benchmark::DoNotOptimize(parsed.data());
    }
    state.counters["flows"] = static_cast<double>(flows);
    // The length of round 1 stands for every round. The texts grow slightly as counters gain
    // digits, so the byte rate is a close approximation.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rounds[1].size()));
}
BENCHMARK(BM_ParseSnapshot)->Unit(benchmark::kMicrosecond);

// 200 apps, 2,000 flows to 600 addresses spread over 40 countries and 60 operators.
void BM_FeedSample(benchmark::State& state) {
    const char* countries[] = {"US", "DE", "FR", "NL", "IE", "GB", "CN", "JP", "SE", "FI",
                               "CH", "CA", "BR", "IN", "SG", "KR", "AU", "IT", "ES", "PL",
                               "NO", "DK", "AT", "BE", "CZ", "PT", "RU", "TR", "ZA", "MX",
                               "AR", "HK", "TW", "IL", "AE", "UA", "RO", "HU", "GR", "LU"};
    tovrel::LiveSampler sampler([&](const std::string& address) {
        // Undoes the address encoding used for the flows below: second octet times 256 plus last
        // octet. Address 300 is written with second octet 1 and last octet 44, and 44 + 256 gives
        // 300 again. Changing one side means changing the other.
        const int n = std::stoi(address.substr(address.rfind('.') + 1)) +
                      256 * std::stoi(address.substr(address.find('.') + 1));
        if (n % 17 == 0) return tovrel::Destination::local();
        if (n % 23 == 0) return tovrel::Destination::unknown();
        const std::string cc = countries[n % 40];
        return tovrel::Destination::attributed(cc, 64000 + n % 60, "AS " + std::to_string(n % 60),
                                               "Operator " + std::to_string(n % 60),
                                               countries[(n % 60) % 40],
                                               tovrel::Attribution::network, n % 5 == 0);
    });
    // Arg 1 lists each process's flows together, as both sources do; arg 0 interleaves them.
    const bool grouped = state.range(0) == 1;
    tovrel::LiveFlows flows;
    for (int i = 0; i < 2000; ++i) {
        const int k = i % 10;
        // Both orders produce each f from 0 to 1999 once, so they differ only in sequence.
        // Grouped, ten neighbours share an app, the first five in its main process and the next
        // five in its helper: i = 13 gives f = 1201 (App 1, pid 10001) and i = 17 gives f = 1001
        // (App 1 Helper, pid 10201).
        const int f = grouped ? i / 10 + 200 * (k < 5 ? 2 * k : 2 * (k - 5) + 1) : i;
        const int app = f % 200;
        const int address = (f * 7) % 600;
        flows.push_back({"App " + std::to_string(app) + (f % 400 < 200 ? "" : " Helper"),
                         10000 + f % 400,
                         "10" + std::to_string(address / 256) + "." +
                             std::to_string(address / 256) + ".0." + std::to_string(address % 256),
                         100 + f, 1000 + 3 * f});
    }
    // Twelve untimed samples come first, so work that belongs to a new sampler's first calls stays
    // out of the result.
    for (int warm = 0; warm < 12; ++warm) sampler.sample(flows);
    size_t records = 0;
    for (auto _ : state) {
        const tovrel::TrafficList list = sampler.sample(flows);
        records = list->size();
        benchmark::DoNotOptimize(list.get());
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_FeedSample)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
