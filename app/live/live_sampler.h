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

    // One interned destination with what the bars need of it, decided once.
    struct Interned {
        TrafficDestination destination;
        bool local = false;
        bool home = false;                      // EEA operator
        const std::string* abroad = nullptr;    // operator country outside the EEA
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
        std::vector<std::pair<const std::string*, int64_t>> abroad;
    };
    struct App {
        TrafficApp app;
        std::deque<Sample> history;  // at most kBarSamples, oldest first
        std::set<int64_t> samplePids;
        Sample current;
        bool inSample = false;
        int64_t lastEventMs = 0;
        std::vector<std::pair<DestinationIndex, int64_t>> latestSendTo;
        std::vector<std::pair<DestinationIndex, int64_t>> latestReceiveFrom;
        int64_t latestSendMs = 0;
        int64_t latestReceiveMs = 0;
    };
    struct Address {
        Destination destination;
        DestinationIndex interned = 0;
    };

    const Address& address(const std::string& remote);
    DestinationIndex intern(const Destination& destination);
    void measure(Sample& sample) const;
    std::optional<AppTraffic> record(const App& app);

    Resolve m_resolve;
    int64_t m_clockMs = 0;
    std::unordered_map<std::string, Address> m_addresses;
    std::unordered_map<TrafficDestination, DestinationIndex> m_destinationIndex;
    std::deque<Interned> m_destinations;  // stable addresses for the abroad pointers
    std::vector<App> m_apps;               // first-seen order
    std::unordered_map<std::string, size_t> m_appIndex;
    std::unordered_map<std::string, size_t> m_appByProcess;  // process name → app
    std::vector<size_t> m_sampleApps;  // apps with flows in the current sample
    // (app << 32 | destination) → entry of the app's current sample.
    std::unordered_map<uint64_t, size_t> m_sampleEntries;
    std::vector<int32_t> m_scratch;  // per destination: position in a record being built
};

}  // namespace tovrel
