// Lookups per second of MmdbReader::lookupWithPrefix (value decoded) beside libmaxminddb's
// MMDB_lookup_string + MMDB_get_entry_data_list, on the same addresses in the same run.
//
// Database: $TOVREL_BENCH_DB, else ~/.local/share/Tovrel/ipinfo_lite.mmdb; when neither exists a
// comparable database is built with MmdbWriter into a temporary file.
//
// IPv6 addresses are drawn from those the database holds.
// "warm": 256 addresses looked up over and over, so after the first round every page they need
// is in the reader's cache (and in the OS page cache for libmaxminddb's mapping).
// "spread": 65536 addresses, more pages than the 256-page cache holds: most tree pages come
// from the file.
#include <benchmark/benchmark.h>
#include <maxminddb.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/mmdb/mmdb_reader.h"
#include "core/mmdb/mmdb_writer.h"

namespace {

using namespace tovrel;

// Compares two database readers by giving both the same addresses from the same file. The database
// path is settled once per process, and the address lists come from fixed seeds, so each pair of
// benchmarks walks an identical list. Each run opens its own reader, goes through the list once
// untimed, then cycles through it in the timed loop while counting hits. When no database is
// found, one is generated with random networks and repeating records. An IPv4 address takes the
// low 32 bits of one random number.
std::string randomIpv4(std::mt19937_64& random) {
    uint32_t v = static_cast<uint32_t>(random());
    return std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 255) + "." +
           std::to_string(v >> 8 & 255) + "." + std::to_string(v & 255);
}

// Picks the first group from the table and fills the other seven from two random numbers: groups
// two to four from the low 48 bits of the first, the last four from the second. Most results can
// miss the database, so addresses() filters them.
std::string randomIpv6(std::mt19937_64& random) {
    // Inside the regional registries' large allocations, where most IPv6 networks are.
    static const uint16_t kTops[] = {0x2001, 0x2400, 0x2401, 0x2404, 0x2405, 0x2406, 0x2408,
                                     0x2600, 0x2601, 0x2602, 0x2603, 0x2604, 0x2605, 0x2606,
                                     0x2607, 0x2800, 0x2801, 0x2803, 0x2804, 0x2a00, 0x2a01,
                                     0x2a02, 0x2a03, 0x2a04, 0x2a05, 0x2a06, 0x2a07, 0x2c0f};
    uint64_t high = random();
    uint64_t low = random();
    unsigned top = kTops[high % (sizeof kTops / sizeof kTops[0])];
    char text[64];
    std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x:%x:%x", top, unsigned(high >> 32 & 0xFFFF),
                  unsigned(high >> 16 & 0xFFFF), unsigned(high & 0xFFFF), unsigned(low >> 48),
                  unsigned(low >> 32 & 0xFFFF), unsigned(low >> 16 & 0xFFFF),
                  unsigned(low & 0xFFFF));
    return text;
}

std::string buildStandInDatabase() {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "tovrel_bench_mmdb.mmdb";
    // A file left by an earlier run is used as it is. After changing the generated networks or
    // records, delete it, or the change has no effect.
    if (std::filesystem::exists(path)) return path.string();
    std::fprintf(stderr, "No database found: building a stand-in at %s\n", path.c_str());
    MmdbWriter writer(
        {.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite", .aliasIpv4 = true});
    // The fixed seed makes the generated content repeatable, as long as the order of the draws
    // below stays the same.
    std::mt19937_64 random(7);
    const char* countries[][4] = {{"US", "United States", "NA", "North America"},
                                  {"DE", "Germany", "EU", "Europe"},
                                  {"FR", "France", "EU", "Europe"},
                                  {"JP", "Japan", "AS", "Asia"},
                                  {"BR", "Brazil", "SA", "South America"},
                                  {"AU", "Australia", "OC", "Oceania"}};
    // Derives a whole record from one number. 60000 is a multiple of 6, so a given operator number
    // comes with the same country each time: n = 12345 gives 12345 % 6 = 3, Japan, and AS13345. At
    // most 60,000 different records exist, far fewer than the networks inserted.
    auto record = [&](uint64_t n) {
        const auto& c = countries[n % 6];
        uint64_t asn = 1000 + n % 60000;
        return MmdbValue(MmdbMap{{"country_code", c[0]},
                                 {"country", c[1]},
                                 {"continent_code", c[2]},
                                 {"continent", c[3]},
                                 {"asn", "AS" + std::to_string(asn)},
                                 {"as_name", "Operator " + std::to_string(asn) + " Networks"},
                                 {"as_domain", "op" + std::to_string(asn) + ".example"}});
    };
    for (int i = 0; i < 400000; ++i) {
        uint32_t v = static_cast<uint32_t>(random());
        // Prefix lengths run from 16 to 24, which also keeps the shift below between 8 and 16,
        // well inside the 32-bit width.
        int prefix = 16 + static_cast<int>(random() % 9);
        // Clears the host bits so the text names a proper network. With prefix 20 the mask is
        // 0xFFF, and 0xC0A81234 becomes 0xC0A81000. Random networks may repeat or overlap, so
        // 400,000 is the number of insertions, not of distinct networks.
        v &= ~((uint32_t{1} << (32 - prefix)) - 1);
        std::string network = std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 255) + "." +
                              std::to_string(v >> 8 & 255) + "." + std::to_string(v & 255) + "/" +
                              std::to_string(prefix);
        writer.insert(network, record(random()));
    }
    for (int i = 0; i < 100000; ++i) {
        // This line and the next force the leading hex digit to 2, where the first groups used by
        // randomIpv6 also lie. 0xF12A0BCD becomes 0x212A0BCD and is written as 212a:bcd::/32.
        uint32_t top = static_cast<uint32_t>(random()) | 0x20000000u;
        top &= 0x2FFFFFFFu;
        char network[64];
        std::snprintf(network, sizeof network, "%x:%x::/32", top >> 16, top & 0xFFFF);
        writer.insert(network, record(random()));
    }
    writer.writeFile(path.string());
    return path.string();
}

// A path from the environment that does not exist is passed over without an error, so the line
// printed by database() is the way to tell which file was measured.
std::string databasePath() {
    if (const char* path = std::getenv("TOVREL_BENCH_DB"); path && std::filesystem::exists(path)) {
        return path;
    }
    if (const char* home = std::getenv("HOME")) {
        std::filesystem::path path =
            std::filesystem::path(home) / ".local/share/Tovrel/ipinfo_lite.mmdb";
        if (std::filesystem::exists(path)) return path.string();
    }
    return buildStandInDatabase();
}

// The static runs the search, and any building, on the first call only. That call comes during a
// benchmark's setup, outside the timed loops.
const std::string& database() {
    static const std::string path = [] {
        std::string p = databasePath();
        std::fprintf(stderr, "Database: %s\n", p.c_str());
        return p;
    }();
    return path;
}

// Random IPv4 addresses (most are in the database); random IPv6 addresses that the database
// holds, since most of the IPv6 space is empty and would measure only the tree walk.
std::vector<std::string> addresses(bool ipv6, size_t count) {
    // The seed depends only on the address family, so both libraries get the same list, and the
    // warm list is the beginning of the spread one.
    std::mt19937_64 random(ipv6 ? 66 : 44);
    std::vector<std::string> out;
    if (!ipv6) {
        for (size_t i = 0; i < count; ++i) out.push_back(randomIpv4(random));
        return out;
    }
    // A reader of its own, so probing neither fills the cache of the reader being timed nor adds
    // to its page reads.
    MmdbReader probe{PagedFileSource(database())};
    // The limit of 200 attempts per wanted address (51,200 for 256) ends the search in a sparse
    // database. The list may then be shorter than count, so callers must wrap at its size.
    for (size_t attempt = 0; out.size() < count && attempt < 200 * count; ++attempt) {
        std::string address = randomIpv6(random);
        if (probe.lookup(address)) out.push_back(address);
    }
    // The timed loops read list[0] straight away, so the list must not be empty. This fallback
    // lies in the prefix reserved for documentation.
    if (out.empty()) out.push_back("2001:db8::1");
    return out;
}

void tovrelLookup(benchmark::State& state, bool ipv6, size_t count) {
    const std::vector<std::string> list = addresses(ipv6, count);
    MmdbReader reader{PagedFileSource(database())};
    for (const std::string& a : list) reader.lookupWithPrefix(a);  // warm-up round
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        std::optional<MmdbMatch> match = reader.lookupWithPrefix(list[i]);
        found += match.has_value();
        benchmark::DoNotOptimize(match);
        if (++i == list.size()) i = 0;
    }
    // The division uses at least 1, so zero iterations cannot divide by zero. 750 hits in 1000
    // lookups give 75.
    state.counters["found%"] = 100.0 * static_cast<double>(found) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // Nothing here resets the source after the warm-up round, so page reads from that round are
    // included.
    state.counters["pageReads"] = static_cast<double>(reader.source().pageReads());
    state.SetItemsProcessed(state.iterations());
}

void libmaxminddbLookup(benchmark::State& state, bool ipv6, size_t count) {
    const std::vector<std::string> list = addresses(ipv6, count);
    MMDB_s mmdb;
    if (MMDB_open(database().c_str(), MMDB_MODE_MMAP, &mmdb) != MMDB_SUCCESS) {
        state.SkipWithError(MMDB_strerror(MMDB_open(database().c_str(), MMDB_MODE_MMAP, &mmdb)));
        return;
    }
    size_t i = 0;
    size_t found = 0;
    // One lookup as the other benchmark does it: find the entry, then decode its whole value.
    // Decoding allocates a list that must be freed each time, and that is part of the measured
    // cost. Only entries that decode successfully count as found.
    auto once = [&](const std::string& address) {
        int gaiError = 0;
        int mmdbError = 0;
        MMDB_lookup_result_s result =
            MMDB_lookup_string(&mmdb, address.c_str(), &gaiError, &mmdbError);
        if (result.found_entry) {
            MMDB_entry_data_list_s* entries = nullptr;
            if (MMDB_get_entry_data_list(&result.entry, &entries) == MMDB_SUCCESS) ++found;
            benchmark::DoNotOptimize(entries);
            MMDB_free_entry_data_list(entries);
        }
    };
    for (const std::string& a : list) once(a);
    // The warm-up round counted hits too. Left in, 256 of them would add 25.6 points to the
    // percentage over 1000 iterations.
    found = 0;
    for (auto _ : state) {
        once(list[i]);
        if (++i == list.size()) i = 0;
    }
    state.counters["found%"] = 100.0 * static_cast<double>(found) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
    MMDB_close(&mmdb);
}

constexpr size_t kWarm = 256;
constexpr size_t kSpread = 65536;

// Each case is registered for both libraries with the same family and count, next to each other. A
// new case needs both lines to stay comparable.
BENCHMARK_CAPTURE(tovrelLookup, ipv4_warm, false, kWarm);
BENCHMARK_CAPTURE(libmaxminddbLookup, ipv4_warm, false, kWarm);
BENCHMARK_CAPTURE(tovrelLookup, ipv6_warm, true, kWarm);
BENCHMARK_CAPTURE(libmaxminddbLookup, ipv6_warm, true, kWarm);
BENCHMARK_CAPTURE(tovrelLookup, ipv4_spread, false, kSpread);
BENCHMARK_CAPTURE(libmaxminddbLookup, ipv4_spread, false, kSpread);
BENCHMARK_CAPTURE(tovrelLookup, ipv6_spread, true, kSpread);
BENCHMARK_CAPTURE(libmaxminddbLookup, ipv6_spread, true, kSpread);

}  // namespace

BENCHMARK_MAIN();
