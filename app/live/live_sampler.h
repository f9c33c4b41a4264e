#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/live/live_flow.h"
#include "app/model/app_traffic.h"
#include "app/model/destination.h"

namespace tovrel {

// The live feed's sample step, free of Qt: folds each list of flows into per-app traffic over
// the last five samples, with bars over the last twelve, and keeps the feed clock, which
// advances by exactly 1000 per sample. Every address is resolved once and every destination
// interned once for the sampler's life; apps are never removed.
class LiveSampler {
  public:
    static constexpr size_t kTotalsSamples = 5;
    static constexpr size_t kBarSamples = 12;

    // Resolves one remote address. Must not throw: an address that cannot be looked up is
    // the caller's to turn into a destination ("??").
    using Resolve = std::function<Destination(const std::string& address)>;

    explicit LiveSampler(Resolve resolve);

    // One sample: every active app's record, in the order the apps were first seen.
    TrafficList sample(const LiveFlows& flows);

    int64_t clockMs() const { return m_clockMs; }
    // The cached destination of an address, resolving it on first use.
    const Destination& destinationOf(const std::string& address);
    // The server country of an address; none for "LOCAL" and "??".
    std::optional<std::string> countryOf(const std::string& address);

  private:
    using DestinationIndex = uint32_t;

    using CountryIndex = int32_t;

    // One interned destination with what the bars need of it, decided once.
    struct Interned {
        TrafficDestination destination;
        bool local = false;
        bool home = false;         // EEA operator
        CountryIndex abroad = -1;  // operator country outside the EEA
    };
    struct Entry {
        DestinationIndex destination;
        ByteCounts bytes;
    };
    // One app's part of one sample, with its bar measures computed once.
    struct Sample {
        std::vector<Entry> entries;  // first-appearance order
        int64_t sent = 0;
        int64_t received = 0;
        int64_t home = 0;
        int64_t external = 0;
        std::vector<std::pair<CountryIndex, int64_t>> abroad;
    };
    struct App {
        TrafficApp app;
        std::deque<Sample> history;  // at most kBarSamples, oldest first
        std::set<int64_t> samplePids;
        Sample current;
        bool inSample = false;
        int64_t lastEventMs = 0;
        // Built once per change and copied into every record: cheaper than rehashing.
        DestinationSent latestSendTo;
        DestinationSent latestReceiveFrom;
        int64_t latestSendMs = 0;
        int64_t latestReceiveMs = 0;
    };
    struct Address {
        Destination destination;
        DestinationIndex interned = 0;
    };

    const Address& address(const std::string& remote);
    uint32_t& entryPosition(uint64_t key);
    void countFlow(const LiveFlow& flow, size_t appIndex);
    DestinationIndex intern(const Destination& destination);
    void measure(Sample& sample) const;
    // Fills `traffic` for the app; false when the app moved nothing in the last five samples.
    bool record(const App& app, AppTraffic& traffic);

    Resolve m_resolve;
    int64_t m_clockMs = 0;
    std::unordered_map<std::string, Address> m_addresses;
    std::unordered_map<TrafficDestination, DestinationIndex> m_destinationIndex;
    std::vector<Interned> m_destinations;
    std::vector<std::string> m_countries;  // operator countries outside the EEA
    std::unordered_map<std::string, CountryIndex> m_countryIndex;
    std::vector<App> m_apps;  // first-seen order
    std::unordered_map<std::string, size_t> m_appIndex;
    std::unordered_map<std::string, size_t> m_appByProcess;  // process name → app
    std::vector<size_t> m_sampleApps;  // apps with flows in the current sample
    // (app << 32 | destination) → entry of the app's current sample: open addressing,
    // emptied per sample, so that a flow costs no allocation.
    std::vector<uint64_t> m_entryKeys;
    std::vector<uint32_t> m_entryPositions;
    std::vector<int32_t> m_scratch;             // per destination: position in m_sums
    std::vector<Entry> m_sums;                  // the record being built, per destination
    std::vector<int64_t> m_countryBytes;        // per country: bytes of the slot being merged
    std::vector<CountryIndex> m_slotCountries;  // countries of that slot, first seen first
    std::vector<Sample> m_spareSamples;         // dropped samples whose storage is reused
};

}  // namespace tovrel
